// The effect planes of a coverage with the cases that matter to a blur (an antialiased disc, a
// ring, a hairline and a shape on the edge), in 8-bit, 16-bit and float, at full resolution and
// on the pyramid's first reduction at scale 0.5: each first against the untiled model, within
// the bound stated per element type, then pinned byte for byte.

#include "EffectFixtures.h"

#include "document/LayerCombiner.h"
#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/DropShadow.h"
#include "document/effects/EffectScaling.h"
#include "document/effects/Glow.h"
#include "document/effects/InnerShadow.h"
#include "document/effects/Satin.h"
#include "pixels/DataPyramid.h"
#include "support/Fingerprint.h"

#include <QColor>

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>

namespace {

using namespace fxtest;
using DataStorage::ColorExchange;

// The shapes in coverage() have fixed pixel positions for this size: the corner block ends at the
// right edge, x = 299, only because the width is 300. Another size changes the pinned fingerprints
// as well.
constexpr ISize kSize{300, 200};

double clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

// The round shapes and the hairline turn a distance, taken at pixel centres, into a ramp; the
// corner block is hard-edged. The result has to stay bit for bit the same, because the
// fingerprints below rest on it.
Grid coverage()
{
    Grid g(kSize.width, kSize.height);
    for (int y = 0; y < kSize.height; ++y)
        for (int x = 0; x < kSize.width; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            // Radius 45 around (70, 100): coverage is 1 up to a distance of 44.5, 0.5 at 45 and 0
            // from 45.5 on.
            const double disc = clamp01(45.5 - std::hypot(px - 70, py - 100));
            const double dr = std::hypot(px - 185, py - 85);
            // The product of two ramps: the outer one falls from 49.5 to 50.5, the inner one rises
            // from 31.5 to 32.5, which leaves a band between radius 32 and 50.
            const double ring = clamp01(50.5 - dr) * clamp01(dr - 31.5);
            // A hairline from (15, 185) to (285, 160).
            const double lx = 270, ly = -25, len = std::hypot(lx, ly);
            // t is the foot of the perpendicular on the segment, 0 at its start and 1 at its end.
            // The clamp makes pixels past an end measure their distance to that end, so the line
            // stops there instead of running on.
            const double t = std::clamp(((px - 15) * lx + (py - 185) * ly) / (len * len), 0.0, 1.0);
            const double hair = clamp01(1.0 - std::hypot(px - 15 - t * lx, py - 185 - t * ly));
            // A 38 by 38 block at the top right, flush with two borders of the channel, so blurs
            // and offsets reach past the coverage there.
            const double edge = x >= 262 && y < 38 ? 1.0 : 0.0;
            g.ref(x, y) = std::max({disc, ring, hair, edge});
        }
    return g;
}

// The coverage at the level: itself, or its reduction by the pyramid.
DataChannel::shared_ptr_t coverageAt(int type, int level)
{
    const DataChannel::shared_ptr_t full = channelOf(coverage(), type);
    if (level == 0)
        return full;
    // 0x2000 sets bit 13 alone, so the plane has just the channel the pyramid is asked to reduce.
    PixelPlane plane(PixelFormat(0x2000, type), kSize, PixelPlane::ProfilePtr());
    DataStorage::copyRect(*plane.channelForWrite(13), *full, full->rect(), IPoint());
    DataStorage::DataPyramid pyramid(plane);
    DataStorage::PyramidLevel& l = pyramid.level(level);
    l.compute(l.rect(), 13);
    // The pyramid and its plane end with this function, so the caller gets a channel object of its
    // own, constructed from the level's.
    return DataChannel::shared_ptr_t(new DataChannel(*l.channel(l.rect(), 13)));
}

// One set of inner shadow parameters. choke is a percentage, scaled by 0.01 for the model;
// distance and size are in full-resolution pixels and are reduced for level 1 before the model
// sees them.
struct Settings {
    const char* name;
    int distance, angle, choke, size;
    QColor colour;
};

// Cases refer to these rows by index, so their order is fixed. The first has neither choke nor
// blur size; the second turns on both, with choke 35 reaching the model as 0.35.
const Settings kSettings[] = {
    {"defaults", 10, 45, 0, 0, QColor(Qt::black)},
    {"soft", 14, 120, 35, 16, QColor(51, 102, 153)},
};

// settings indexes kSettings, level is 0 for full resolution or 1 for the reduction rendered at
// scale 0.5, and the three hashes are fingerprints of the channel bytes of a plane.
struct Case {
    int settings, type, level;
    std::uint64_t shadow, overlay, composite;
};

// Largest difference from the model allowed per element type, a little above what was measured:
// 8 bits 0.5 / 255 (the one rounding), 16 bits 8.5e-6, float 1.4e-6 (the box passes run in single
// precision with running sums; the model in double with parameters of its own).
double boundFor(int type)
{
    // For scale: one 8-bit step is 1 / 255, so 0.6 of a step lets the rounding through but not a
    // value that is a full step off. In 16 bits 1.5e-5 sits just under a step of 1.53e-5.
    return type == DataStorage::TypeU8 ? 0.6 / 255 : type == DataStorage::TypeU16 ? 1.5e-5 : 3e-6;
}

// Rows have the form the test prints. The overlay column repeats between the two settings for the
// same type and level, because the overlay render takes nothing from kSettings; the shadow and the
// composite change.
const Case kCases[] = {
    {0, -1, 0, 0xabf2f484a1aa9f33ull, 0xc0e787554d4ee525ull, 0x5d4c7f07646d7ea0ull},
    {0, -2, 0, 0xe1f44872047b5f25ull, 0xfad5777ff8ffcb25ull, 0xafea11136888948bull},
    {0, -3, 0, 0x70ab41d17a0d9809ull, 0x71d5b9bd929b8265ull, 0x0fd8859597cbe633ull},
    {0, -1, 1, 0xe3b753fd2aa8c70full, 0xa51460c48dd4d325ull, 0x6d308a46dbee25a6ull},
    {0, -2, 1, 0x3073f2b90dc8b129ull, 0x7b2ffa37fa502a25ull, 0xd68c307e4e6d8149ull},
    {0, -3, 1, 0xafeb89958051b800ull, 0x97333d6edf977eb5ull, 0xe9ea6ab2caaf1872ull},
    {1, -1, 0, 0x0a2e067eb7c38f79ull, 0xc0e787554d4ee525ull, 0x367bfd54867fc1cbull},
    {1, -2, 0, 0x10323d7ca6d9483cull, 0xfad5777ff8ffcb25ull, 0xef899c11e6c87eb1ull},
    {1, -3, 0, 0xf7b83dcb62507995ull, 0x71d5b9bd929b8265ull, 0xce2bcfd0177805e2ull},
    {1, -1, 1, 0x9b1f3b358da80ebdull, 0xa51460c48dd4d325ull, 0x272aae7704853463ull},
    {1, -2, 1, 0xbf37cfbea649748eull, 0x7b2ffa37fa502a25ull, 0x3c01ed275d37f640ull},
    {1, -3, 1, 0xef142261452072a8ull, 0x97333d6edf977eb5ull, 0x77c5ebff7f734ad1ull},
};

TEST(EffectGoldens, ShadowAndOverlayPlanes)
{
    // Set at the first mismatch and left set, so the rows from there on are printed, matching ones
    // included. Rows before it are not printed.
    bool record = false;
    for (const Case& c : kCases) {
        const Settings& s = kSettings[c.settings];
        SCOPED_TRACE(testing::Message() << s.name << " type " << c.type << " level " << c.level);
        const DataChannel::shared_ptr_t cover = coverageAt(c.type, c.level);
        const ISize size = cover->size();
        const float scale = c.level == 0 ? 1.0f : 0.5f;
        const IRect whole(IPoint(), size);

        InnerShadow e;
        e.ParamsForEdit().Distance = s.distance;
        e.ParamsForEdit().Angle = s.angle;
        e.ParamsForEdit().Choke = s.choke;
        e.ParamsForEdit().Size = s.size;
        e.ParamsForEdit().OverlayColor = ColorExchange(s.colour);
        PixelPlane target = markedPlane(size, c.type);
        Buffers buffers;
        IRect request = whole;
        e.Render(regionOf(whole), *cover, target, request, nullptr, scale, buffers);

        // The model is given no scale, so distance and size are reduced first and the offset is
        // then derived from the reduced distance.
        const int d = c.level == 0 ? s.distance : scaledShadowSize(s.distance, scale);
        const int sz = c.level == 0 ? s.size : scaledShadowSize(s.size, scale);
        const IPoint p = shadowOffset(s.angle, d);
        const Grid model = vftest::oracle::innerShadowAlpha(unitValues(*cover), p.x, p.y, sz, s.choke * 0.01);
        const Grid got = unitValues(*target.channel(13));
        double worst = 0.0;
        for (std::size_t i = 0; i < got.v.size(); ++i)
            worst = std::max(worst, std::fabs(got.v[i] - model.v[i]));
        EXPECT_LE(worst, boundFor(c.type));
        const Grid red = unitValues(*target.channel(2));
        // The colour is checked apart from the alpha, at the middle of the plane. For the soft
        // setting red is 51 / 255 = 0.2, while an unwritten marker would read about 0.265 and
        // fail.
        EXPECT_NEAR(red.at(size.width / 2, size.height / 2), s.colour.redF(), 1.0 / 255);

        ColorOverlay o;
        o.ParamsForEdit().OverlayColor = ColorExchange(QColor(200, 100, 50, 150));
        PixelPlane overlay = markedPlane(size, c.type);
        o.Render(regionOf(whole), *cover, overlay, request, nullptr, scale, buffers);
        // The coverage is 0 at (3, 3), yet the expected alpha is the colour's own 150 / 255, about
        // 0.588: at this pixel the overlay plane's alpha does not follow the layer's shape.
        EXPECT_NEAR(unitValues(*overlay.channel(13)).at(3, 3), 150.0 / 255, 1.0 / 255 + 1e-6);

        // Both planes composited, in Normal, onto a grey layer whose alpha is the coverage.
        PixelPlane layer = markedPlane(size, c.type, 0.45);
        DataStorage::copyRect(*layer.channelForWrite(13), *cover, cover->rect(), IPoint());
        RectList all;
        all.unite(whole);
        const LayerCombiner normal;
        // 0x1C sets bits 2, 3 and 4, so channel 13 is left out of the mask and each effect's alpha
        // is passed as an argument of its own. The shadow goes in first and the overlay lands on
        // the result, so the order of the two calls is part of what the composite fingerprint
        // pins.
        normal.Combine(layer, all, 0x1C, target, *target.channel(13), IPoint(), true, &buffers);
        normal.Combine(layer, all, 0x1C, overlay, *overlay.channel(13), IPoint(), true, &buffers);

        const std::uint64_t fs = vftest::fingerprint(planeBytes(target));
        const std::uint64_t fo = vftest::fingerprint(planeBytes(overlay));
        const std::uint64_t fc = vftest::fingerprint(planeBytes(layer));
        if (fs != c.shadow || fo != c.overlay || fc != c.composite) {
            record = true;
            ADD_FAILURE() << "fingerprints";
        }
        if (record)
            std::printf("    {%d, %d, %d, 0x%016" PRIx64 "ull, 0x%016" PRIx64 "ull, 0x%016" PRIx64
                        "ull}, // worst %.3g\n",
                        c.settings, c.type, c.level, fs, fo, fc, worst);
    }
    EXPECT_FALSE(record);
}

// stretch serves as the outer glow's Spread and the inner glow's Choke; dropSpread and dropSize
// belong to the drop shadow. Both percentages have to stay below 100, since the bounds divide by 1
// - k. colour goes to the glows; the drop shadow keeps its default colour.
struct GlowSettings {
    const char* name;
    int stretch, size, distance, angle, dropSpread, dropSize;
    QColor colour;
};

const GlowSettings kGlowSettings[] = {
    {"defaults", 50, 10, 10, 45, 0, 0, QColor(Qt::red)},
    {"wide", 20, 16, 14, 120, 30, 12, QColor(51, 102, 153)},
};

struct GlowCase {
    int settings, type, level;
    std::uint64_t outer, inner, drop;
};

const GlowCase kGlowCases[] = {
    {0, -1, 0, 0x633a7a0fbffefbd9ull, 0x2c21a0129c7fc01full, 0x7c9c697ffba21eb5ull},
    {0, -2, 0, 0x11f1e59240d3a68full, 0xfdd8b8c407ef71f5ull, 0xe0633188e55b7386ull},
    {0, -3, 0, 0x8ab2cca0368bf205ull, 0xb921456d282b2fbfull, 0x83fc444d7233f70full},
    {0, -1, 1, 0xc1205f968bace692ull, 0xd5164fe0aa5221caull, 0x02f439ac6159ee39ull},
    {0, -2, 1, 0x1acc059f69c6b609ull, 0x9397c4d0c7ee5e85ull, 0x01994fd97286bb06ull},
    {0, -3, 1, 0xa706f6c4427710bdull, 0x12af31cd5c91d710ull, 0x72f9c03b67b49670ull},
    {1, -1, 0, 0x77230501ca13eac2ull, 0x13dced344961bff7ull, 0xf1274449defab42aull},
    {1, -2, 0, 0x60c206a7acbecf39ull, 0xa3e94204ae8450c6ull, 0xbc23f7ce807fc2b0ull},
    {1, -3, 0, 0x0f0b86b4882a4e31ull, 0x83ac7a2ecdd43e4dull, 0x73787df1fc2ce4a9ull},
    {1, -1, 1, 0x6cf3f0e8375ae681ull, 0x69beab3ede30a3d8ull, 0x85a0d0ccf978d9f3ull},
    {1, -2, 1, 0x72f5701d7c26cec8ull, 0x44a41b16b867d60eull, 0xe1359898058a0d2full},
    {1, -3, 1, 0x7eaf97ecace640d0ull, 0xc363b0984b850102ull, 0x01f427b862090934ull},
};

double worstDifference(const Grid& got, const Grid& model)
{
    double worst = 0.0;
    for (std::size_t i = 0; i < got.v.size(); ++i)
        worst = std::max(worst, std::fabs(got.v[i] - model.v[i]));
    return worst;
}

TEST(EffectGoldens, GlowAndDropShadowPlanes)
{
    bool record = false;
    for (const GlowCase& c : kGlowCases) {
        const GlowSettings& s = kGlowSettings[c.settings];
        SCOPED_TRACE(testing::Message() << s.name << " type " << c.type << " level " << c.level);
        const DataChannel::shared_ptr_t cover = coverageAt(c.type, c.level);
        const ISize size = cover->size();
        const float scale = c.level == 0 ? 1.0f : 0.5f;
        const IRect whole(IPoint(), size);
        const Grid unit = unitValues(*cover);
        // The curves stretch the blur's error by 1 / (1 - k).
        const double bound = boundFor(c.type) * (1.0 + 1.0 / (1.0 - s.stretch * 0.01));
        Buffers buffers;

        OuterGlow outer;
        outer.ParamsForEdit().Spread = s.stretch;
        outer.ParamsForEdit().Size = s.size;
        outer.ParamsForEdit().GlowColor = ColorExchange(s.colour);
        PixelPlane outerPlane = markedPlane(size, c.type);
        IRect request = whole;
        outer.Render(regionOf(whole), *cover, outerPlane, request, nullptr, scale, buffers);
        // One reduced size serves both glows: the two model calls differ in the last argument
        // alone, false for the outer glow and true for the inner.
        const int gs = glowSizeAt(s.size, scale);
        const double wo = worstDifference(unitValues(*outerPlane.channel(13)),
                                          vftest::oracle::glowAlpha(unit, gs, s.stretch * 0.01, false));
        // With stretch 50 the bound's factor is 1 + 1 / 0.5 = 3, with stretch 20 it is 1 + 1 / 0.8
        // = 2.25; in 8 bits that allows 1.8 / 255 and 1.35 / 255.
        EXPECT_LE(wo, bound) << "outer";

        InnerGlow inner;
        inner.ParamsForEdit().Choke = s.stretch;
        inner.ParamsForEdit().Size = s.size;
        inner.ParamsForEdit().GlowColor = ColorExchange(s.colour);
        PixelPlane innerPlane = markedPlane(size, c.type);
        // request is set again before each further render in this loop, so a change made to it by
        // one cannot reach the next.
        request = whole;
        inner.Render(regionOf(whole), *cover, innerPlane, request, nullptr, scale, buffers);
        const double wi = worstDifference(unitValues(*innerPlane.channel(13)),
                                          vftest::oracle::glowAlpha(unit, gs, s.stretch * 0.01, true));
        EXPECT_LE(wi, bound) << "inner";

        DropShadow drop;
        drop.ParamsForEdit().Distance = s.distance;
        drop.ParamsForEdit().Angle = s.angle;
        drop.ParamsForEdit().Spread = s.dropSpread;
        drop.ParamsForEdit().Size = s.dropSize;
        PixelPlane dropPlane = markedPlane(size, c.type);
        request = whole;
        drop.Render(regionOf(whole), *cover, dropPlane, request, nullptr, scale, buffers);
        int d = 0, ds = 0;
        shadowSizesAt(s.distance, s.dropSize, scale, d, ds);
        const IPoint p = shadowOffset(s.angle, d);
        // The moved coverage with a margin: what moves in from beyond the edge shapes the shadow.
        const int m = std::abs(p.x) + std::abs(p.y) + 1;
        // m exceeds the offset in either direction: an offset of (7, -7) gives m = 15, and a 300
        // by 200 coverage grows to 330 by 230. The loop then asks for unit positions outside the
        // coverage, from -m - p.x on, as well as inside.
        Grid moved(unit.w + 2 * m, unit.h + 2 * m);
        for (int y = 0; y < moved.h; ++y)
            for (int x = 0; x < moved.w; ++x)
                moved.ref(x, y) = unit.at(x - m - p.x, y - m - p.y);
        const Grid padded = vftest::oracle::glowAlpha(moved, ds, s.dropSpread * 0.01, false);
        Grid model(unit.w, unit.h);
        // Cuts the margin off again. Padded pixel (x + m, y + m) stands for unit pixel (x - p.x, y
        // - p.y), so the crop lines the shadow up with the rendered plane.
        for (int y = 0; y < unit.h; ++y)
            for (int x = 0; x < unit.w; ++x)
                model.ref(x, y) = padded.at(x + m, y + m);
        const double wd = worstDifference(unitValues(*dropPlane.channel(13)), model);
        // The drop shadow's factor uses its own spread: 0 gives 2, and 30 gives 1 + 1 / 0.7, about
        // 2.43.
        EXPECT_LE(wd, boundFor(c.type) * (1.0 + 1.0 / (1.0 - s.dropSpread * 0.01))) << "drop";

        const std::uint64_t fo = vftest::fingerprint(planeBytes(outerPlane));
        const std::uint64_t fi = vftest::fingerprint(planeBytes(innerPlane));
        const std::uint64_t fd = vftest::fingerprint(planeBytes(dropPlane));
        // One mismatch among the three marks the whole row; the printed row then holds all three
        // fingerprints, with the worst difference of each plane after it as a note.
        if (fo != c.outer || fi != c.inner || fd != c.drop) {
            record = true;
            ADD_FAILURE() << "fingerprints";
        }
        if (record)
            std::printf("    {%d, %d, %d, 0x%016" PRIx64 "ull, 0x%016" PRIx64 "ull, 0x%016" PRIx64
                        "ull}, // worst %.3g %.3g %.3g\n",
                        c.settings, c.type, c.level, fo, fi, fd, wo, wi, wd);
    }
    EXPECT_FALSE(record);
}

struct SatinSettings {
    const char* name;
    int distance, angle, size;
    bool invert;
    QColor colour;
};

const SatinSettings kSatinSettings[] = {
    {"defaults", 10, 45, 10, false, QColor(Qt::black)},
    {"inverted", 16, 200, 6, true, QColor(51, 102, 153)},
};

// settings indexes kSatinSettings; satin is the fingerprint of the rendered plane, colour channels
// included.
struct SatinCase {
    int settings, type, level;
    std::uint64_t satin;
};

const SatinCase kSatinCases[] = {
    {0, -1, 0, 0x453b84031b2df540ull}, {0, -2, 0, 0xfe61a10c8ecd642eull}, {0, -3, 0, 0x17e7b3abf3832a8dull},
    {0, -1, 1, 0x7c11c421a6d9f2e6ull}, {0, -2, 1, 0xe14458c210dfbe3cull}, {0, -3, 1, 0xe40aa37fa05987d9ull},
    {1, -1, 0, 0xafc0d40845bf8ca2ull}, {1, -2, 0, 0x6695dc5f3d12a22aull}, {1, -3, 0, 0x1fbc5e73f63b5738ull},
    {1, -1, 1, 0x7f76f140df75dbf4ull}, {1, -2, 1, 0x00b3b5823a4a713dull}, {1, -3, 1, 0x730df90cc13421feull},
};

TEST(EffectGoldens, SatinPlanes)
{
    bool record = false;
    for (const SatinCase& c : kSatinCases) {
        const SatinSettings& s = kSatinSettings[c.settings];
        SCOPED_TRACE(testing::Message() << s.name << " type " << c.type << " level " << c.level);
        const DataChannel::shared_ptr_t cover = coverageAt(c.type, c.level);
        const ISize size = cover->size();
        const float scale = c.level == 0 ? 1.0f : 0.5f;
        const IRect whole(IPoint(), size);
        Satin e;
        e.ParamsForEdit().Distance = s.distance;
        e.ParamsForEdit().Angle = s.angle;
        e.ParamsForEdit().Size = s.size;
        e.ParamsForEdit().Invert = s.invert;
        e.ParamsForEdit().OverlayColor = ColorExchange(s.colour);
        PixelPlane target = markedPlane(size, c.type);
        Buffers buffers;
        IRect request = whole;
        e.Render(regionOf(whole), *cover, target, request, nullptr, scale, buffers);
        int d = 0, sz = 0;
        shadowSizesAt(s.distance, s.size, scale, d, sz);
        const IPoint p = shadowOffset(s.angle, d);
        // Two blurred copies, each within the blur's bound, and in 8 bits each rounded once (measured:
        // 0.99 / 255 in 8 bits, 1.55e-5 in 16 bits, 1.43e-6 in float).
        const double bound = 2.0 * boundFor(c.type) + (c.type == DataStorage::TypeU8 ? 0.5 / 255 : 0.0);
        const double w =
            worstDifference(unitValues(*target.channel(13)),
                            vftest::oracle::satinAlpha(unitValues(*cover), p.x, p.y, sz, s.invert));
        // In 8 bits the bound comes to 1.2 / 255 + 0.5 / 255 = 1.7 / 255; the other types get
        // twice their blur bound and nothing more.
        EXPECT_LE(w, bound);
        // Blue is read here, from channel 4: for the inverted setting 153 / 255 = 0.6, against a
        // marker of about 0.281.
        EXPECT_NEAR(unitValues(*target.channel(4)).at(size.width / 2, size.height / 2), s.colour.blueF(),
                    1.0 / 255);

        const std::uint64_t f = vftest::fingerprint(planeBytes(target));
        if (f != c.satin) {
            record = true;
            ADD_FAILURE() << "fingerprint";
        }
        if (record)
            std::printf("    {%d, %d, %d, 0x%016" PRIx64 "ull}, // worst %.3g\n", c.settings, c.type, c.level,
                        f, w);
    }
    EXPECT_FALSE(record);
}

// There is no settings index: the kinds are rendered with their default parameters, so a changed
// default can show here as a changed fingerprint.
struct ReliefCase {
    int type, level;
    std::uint64_t bevel, emboss, scarf;
};

const ReliefCase kReliefCases[] = {
    {-1, 0, 0xa1aa0232bf876eabull, 0x2f19202e7869fb3full, 0xd3d168fe859b223aull},
    {-2, 0, 0xa677b0e261b3a7a7ull, 0x4a7fe85086cff239ull, 0x2fdba32ec3221b91ull},
    {-3, 0, 0x44e8a15a92403661ull, 0x2982b21a3d61769cull, 0xc890059ad6983e6eull},
    {-1, 1, 0x7f223de001b0e29dull, 0x97fce64b4c1f1f63ull, 0xeb6078eace7f6682ull},
    {-2, 1, 0x5ddac37dc222a656ull, 0x072a4adf7d5676cdull, 0xdedc25326aea7c38ull},
    {-3, 1, 0x39842765b3c2f105ull, 0x3a5966deb0d97d42ull, 0x3ab51e20e8e5892dull},
};

// The channel's elements as the models read them, in element units.
std::vector<float> elementsOf(const DataChannel& c)
{
    // Multiplying by the full scale undoes unitValues' division, and rounding removes what the
    // division left over, so an 8-bit 128 comes back as exactly 128. Float elements are already
    // unit values and are not rounded.
    const Grid unit = unitValues(c);
    const double full = fullScale(c.type());
    std::vector<float> out(unit.v.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = c.type() == DataStorage::TypeFloat ? float(unit.v[i]) : float(std::round(unit.v[i] * full));
    return out;
}

// The emboss family against its untiled model in each position, at its defaults (Smooth 5) and
// unblurred (Smooth 0). Largest differences measured: unblurred 0 in 8 bits, one step (1.53e-5) in
// 16 bits (an amount truncated on the other side of a step), 2e-7 in float; blurred 0.99 / 255,
// 1.56e-5 and 1.25e-6. The bound: one step of the integer types, and the blur's own bound when
// blurred.
TEST(EffectGoldens, ReliefPlanesAgainstTheModel)
{
    for (int type : {DataStorage::TypeU8, DataStorage::TypeU16, DataStorage::TypeFloat})
        for (int level : {0, 1}) {
            const DataChannel::shared_ptr_t cover = coverageAt(type, level);
            const ISize size = cover->size();
            const float scale = level == 0 ? 1.0f : 0.5f;
            const double full = fullScale(type);
            const std::vector<float> elements = elementsOf(*cover);
            for (int smooth : {0, 5})
                for (int position = 0; position < 3; ++position) {
                    Emboss emboss;
                    emboss.ParamsForEdit().Position = position;
                    emboss.ParamsForEdit().Smooth = smooth;
                    vftest::oracle::EmbossModel model;
                    model.position = position;
                    // The model's size and smooth come out of SizesAt, so the model runs at the
                    // level's resolution. These and the position are set; the model's other
                    // parameters stay at its own defaults, which have to agree with those of
                    // Emboss.
                    BaseEmboss::SizesAt(emboss.Params(), scale, model.size, model.smooth);
                    // The last argument is true for the integer types, whose amounts are cut to
                    // whole elements rather than rounded.
                    const Grid want = model.alpha(elements, size.width, size.height, float(full),
                                                  type != DataStorage::TypeFloat);
                    PixelPlane target = markedPlane(size, type);
                    Buffers buffers;
                    IRect request(IPoint(), size);
                    emboss.Render(regionOf(IRect(IPoint(), size)), *cover, target, request, nullptr, scale,
                                  buffers);
                    const Grid alpha = unitValues(*target.channel(13));
                    double worst = 0.0;
                    for (std::size_t i = 0; i < alpha.v.size(); ++i)
                        worst = std::max(worst, std::fabs(alpha.v[i] - want.v[i]));
                    // Without this, a model and a render that are both blank would agree and pass.
                    EXPECT_GT(*std::max_element(want.v.begin(), want.v.end()), 0.3) << "lit somewhere";
                    const double step = type == DataStorage::TypeFloat ? 0.0 : 1.0 / full;
                    // Blurred 8-bit planes may differ by 1 / 255 + 0.6 / 255 = 1.6 / 255,
                    // unblurred ones by one step and 1e-6. In float the step is 0, so unblurred
                    // planes have the 1e-6 alone.
                    EXPECT_LE(worst, step + (smooth > 0 ? boundFor(type) : 1e-6))
                        << "type " << type << " level " << level << " smooth " << smooth << " position "
                        << position;
                }
        }
}

// The emboss family with its defaults (Size 20, Smooth 5) in each of the three positions, pinned
// byte for byte; the light falls from the upper left, so the upper left rims of the disc and ring
// take the highlight.
TEST(EffectGoldens, ReliefPlanes)
{
    bool record = false;
    for (const ReliefCase& c : kReliefCases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " level " << c.level);
        const DataChannel::shared_ptr_t cover = coverageAt(c.type, c.level);
        const ISize size = cover->size();
        const float scale = c.level == 0 ? 1.0f : 0.5f;
        const IRect whole(IPoint(), size);
        std::uint64_t f[3];
        const Bevel bevel;
        const Emboss emboss;
        const Scarf scarf;
        // The order bevel, emboss, scarf fixes the indexes of f and the point checks on k below.
        const BaseEmboss* kinds[] = {&bevel, &emboss, &scarf};
        for (int k = 0; k < 3; ++k) {
            PixelPlane target = markedPlane(size, c.type);
            Buffers buffers;
            IRect request = whole;
            kinds[k]->Render(regionOf(whole), *cover, target, request, nullptr, scale, buffers);
            // A render over the whole plane must leave the request as it was.
            EXPECT_EQ(request, whole);
            const Grid alpha = unitValues(*target.channel(13));
            const Grid red = unitValues(*target.channel(2));
            // The disc's upper left rim inside (bevel) or outside (scarf) its edge is lit white.
            const int x = c.level == 0 ? 43 : 21, y = c.level == 0 ? 73 : 36;
            // The points lie on the diagonal from the disc's centre (70, 100). (43, 73) is about
            // 37.5 pixels away, 7.5 inside the radius of 45; (34, 64) is about 50 away, 5 outside.
            // The level 1 points are roughly the same places at half size.
            const int xo = c.level == 0 ? 34 : 17, yo = c.level == 0 ? 64 : 32;
            if (k == 0) {
                EXPECT_GT(alpha.at(x, y), 0.05);
                EXPECT_EQ(red.at(x, y), 1.0);
            }
            if (k == 2) {
                EXPECT_GT(alpha.at(xo, yo), 0.05);
                EXPECT_EQ(red.at(xo, yo), 1.0);
            }
            f[k] = vftest::fingerprint(planeBytes(target));
        }
        if (f[0] != c.bevel || f[1] != c.emboss || f[2] != c.scarf) {
            record = true;
            ADD_FAILURE() << "fingerprints";
        }
        if (record)
            std::printf("    {%d, %d, 0x%016" PRIx64 "ull, 0x%016" PRIx64 "ull, 0x%016" PRIx64 "ull},\n",
                        c.type, c.level, f[0], f[1], f[2]);
    }
    EXPECT_FALSE(record);
}

// The colour stroke against the untiled model (class map, nearest sub-pixel edge point by brute
// force within the window, the band), unblurred and at Smooth 2 through the blur's model. Largest
// differences measured: unblurred one step of 8 and 16 bits (the coverage is truncated) and 4.7e-7
// in float; blurred 1.22 / 255, 2e-5 and 1.9e-6. The bound: the step and 2e-5, and the blur's own
// bound on top.
TEST(EffectGoldens, StrokePlanesAgainstTheModel)
{
    for (int type : {DataStorage::TypeU8, DataStorage::TypeU16, DataStorage::TypeFloat})
        for (int level : {0, 1}) {
            const DataChannel::shared_ptr_t cover = coverageAt(type, level);
            const ISize size = cover->size();
            const float scale = level == 0 ? 1.0f : 0.5f;
            const double full = fullScale(type);
            const std::vector<float> elements = elementsOf(*cover);
            const double truncation = type == DataStorage::TypeFloat ? 0.0 : 1.0 / full;
            for (int smooth : {0, 2})
                for (int position = 0; position < 3; ++position) {
                    SCOPED_TRACE(testing::Message() << "type " << type << " level " << level << " smooth "
                                                    << smooth << " position " << position);
                    ColorStroke stroke;
                    stroke.paramsForEdit().Position = position;
                    stroke.paramsForEdit().Smooth = smooth;
                    // The scaled parameters feed the model only; Render gets the unscaled stroke
                    // together with scale and has to arrive at the same sizes.
                    const ColorStroke::Params scaled = ColorStroke::at(stroke.params(), scale);
                    Grid model = vftest::oracle::strokeAlpha(elements, size.width, size.height, float(full),
                                                             10, position, scaled.Size);
                    double bound = truncation + 2e-5;
                    if (scaled.Smooth > 0) {
                        // The model's blur takes Smooth / 3 as its width: a scaled Smooth of 2
                        // gives about 0.667. The band is blurred after it is built, and the clamp
                        // then keeps it in the unit range.
                        model = vftest::oracle::blurred(model, scaled.Smooth / 3.0);
                        for (double& v : model.v)
                            v = clamp01(v);
                        // An 8-bit blurred plane is thus allowed 1.6 / 255 plus 2e-5.
                        bound += boundFor(type);
                    }
                    PixelPlane target = markedPlane(size, type);
                    Buffers buffers;
                    IRect request(IPoint(), size);
                    stroke.Render(regionOf(IRect(IPoint(), size)), *cover, target, request, nullptr, scale,
                                  buffers);
                    const Grid alpha = unitValues(*target.channel(13));
                    double worst = 0.0;
                    for (std::size_t i = 0; i < alpha.v.size(); ++i)
                        worst = std::max(worst, std::fabs(alpha.v[i] - model.v[i]));
                    EXPECT_LE(worst, bound);
                }
        }
}

// The fields follow the Position values 0, 1 and 2, the order in which the test fills f.
struct StrokeCase {
    int type, level;
    std::uint64_t inner, center, outer;
};

const StrokeCase kStrokeCases[] = {
    {-1, 0, 0x074bbfa256204187ull, 0xd24bf5b6396071f3ull, 0xc3c9257ac7f773e4ull},
    {-2, 0, 0x385d98ed37ae0476ull, 0x3e4d739f0d839b46ull, 0x7d407118ccf25521ull},
    {-3, 0, 0xe2ffc2d4cbf4e527ull, 0x296b905051227191ull, 0x024437fee29bae1bull},
    {-1, 1, 0x30101b9d26f67937ull, 0x8a437a06d67998dbull, 0x6872cf671c96b3f9ull},
    {-2, 1, 0x798b4eb69b203f11ull, 0xefdc6142b5530d5eull, 0x145eb63cb30e747cull},
    {-3, 1, 0x2ab1d16d35c15d02ull, 0x0c7c17b2afc33476ull, 0x5de1c626f5f90d33ull},
};

// The colour stroke at Size 10, Smooth 2, in each of the three positions, pinned byte for byte.
TEST(EffectGoldens, StrokePlanes)
{
    bool record = false;
    for (const StrokeCase& c : kStrokeCases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " level " << c.level);
        const DataChannel::shared_ptr_t cover = coverageAt(c.type, c.level);
        const ISize size = cover->size();
        const float scale = c.level == 0 ? 1.0f : 0.5f;
        const IRect whole(IPoint(), size);
        std::uint64_t f[3];
        for (int position = 0; position < 3; ++position) {
            // A fresh stroke for each position, so nothing carries over. Size is not set and comes
            // from the default, so a change of that default changes the fingerprints.
            ColorStroke stroke;
            stroke.paramsForEdit().Position = position;
            stroke.paramsForEdit().Smooth = 2;
            stroke.paramsForEdit().OverlayColor = DataStorage::ColorExchange(QColor(255, 0, 0));
            PixelPlane target = markedPlane(size, c.type);
            Buffers buffers;
            IRect request = whole;
            stroke.Render(regionOf(whole), *cover, target, request, nullptr, scale, buffers);
            EXPECT_EQ(request, whole);
            const Grid alpha = unitValues(*target.channel(13));
            // A fingerprint alone would also pin an empty band; this makes sure that a stroke was
            // drawn.
            EXPECT_GT(*std::max_element(alpha.v.begin(), alpha.v.end()), 0.9)
                << "the band is near opaque somewhere";
            f[position] = vftest::fingerprint(planeBytes(target));
        }
        if (f[0] != c.inner || f[1] != c.center || f[2] != c.outer) {
            record = true;
            ADD_FAILURE() << "fingerprints";
        }
        if (record)
            std::printf("    {%d, %d, 0x%016" PRIx64 "ull, 0x%016" PRIx64 "ull, 0x%016" PRIx64 "ull},\n",
                        c.type, c.level, f[0], f[1], f[2]);
    }
    EXPECT_FALSE(record);
}

} // namespace
