// Solid gradient map: the stop curve (merging, ends, midpoint, alternating segments), the pixels
// of every colour kind, what is left alone, and the adjustment's record.

#include "document/adjustments/Adjustment_GradientMapSolid.h"

#include "document/adjustments/AdjustmentFixtures.h"
#include "frame/ProgressData.h"
#include "frame/RoundHalfAwayIndefinite.h"
#include "frame/SettingsGroup.h"
#include "frame/SettingsMap.h"
#include "pixels/OperatorRows.h"

#include <QColor>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace Zenfa::Document::Filters::nsGradientMap;
using namespace adjtest;
using DataStorage::ColorExchange;

namespace {

using GM = Adjustment_GradientMapSolid;
using Px4 = std::array<std::uint8_t, 4>;

GradientPoint stop(float position, QColor colour, int opacity = 100, bool opacityEnabled = true)
{
    GradientPoint p;
    p.Position = position;
    p.Color = ColorExchange(colour);
    p.Opacity = opacity;
    p.OpacityEnabled = opacityEnabled;
    return p;
}

GM gradient(std::vector<GradientPoint> points, float smoothness = 100.0f, bool useAlpha = false)
{
    GM a;
    a.Params.gradient.Points = std::move(points);
    a.Params.Smoothness = smoothness;
    a.Params.UseAlpha = useAlpha;
    return a;
}

template <class T, std::size_t N>
std::vector<std::array<T, N>> run(const GM& a, ChannelSet set, int type, std::uint32_t firstId,
                                  const std::vector<std::array<T, N>>& px)
{
    PixelPlane p = makePlane(set, type, ISize(int(px.size()), 1));
    // Colour channels, then alpha as the last element.
    for (std::uint32_t c = 0; c + 1 < N; ++c) {
        std::vector<T> v;
        for (const auto& q : px)
            v.push_back(q[c]);
        writeChannel(p, firstId + c, v);
    }
    std::vector<T> alpha;
    for (const auto& q : px)
        alpha.push_back(q[N - 1]);
    writeChannel(p, 13, alpha);
    runInPlace(a, p, set);
    std::vector<std::array<T, N>> out(px.size());
    for (std::uint32_t c = 0; c + 1 < N; ++c) {
        const auto v = readChannel<T>(p, firstId + c);
        for (std::size_t i = 0; i < v.size(); ++i)
            out[i][c] = v[i];
    }
    const auto a13 = readChannel<T>(p, 13);
    for (std::size_t i = 0; i < a13.size(); ++i)
        out[i][N - 1] = a13[i];
    return out;
}

std::vector<Px4> rgba8(const GM& a, const std::vector<Px4>& px)
{
    return run<std::uint8_t, 4>(a, 0x201C, -1, 2, px);
}

} // namespace

TEST(Adjustment_GradientMapSolid, StopCurve)
{
    // f = 0.33 of a segment is half-way for every smoothing factor.
    const float pos[2] = {0.0f, 1.0f}, val[2] = {0.0f, 1.0f}, mid[1] = {0.33f};
    for (float s : {0.0f, 0.25f, 0.5f, 1.0f}) {
        float out;
        EvaluateStops(pos, val, mid, 1, 2, &out, 0.33f, s);
        EXPECT_FLOAT_EQ(out, 0.5f) << s;
        // Smoothness 100: w = 0.5 u + 0.5 smoothstep(u).
        EvaluateStops(pos, val, mid, 1, 2, &out, 0.8f, 0.5f);
        const float u = (0.8f - 0.33f) / 0.67f * 0.5f + 0.5f;
        EXPECT_NEAR(out, 0.5f * u + 0.5f * (3 * u * u - 2 * u * u * u), 1e-6);
    }
    // Ends and one stop.
    const float p3[3] = {0.2f, 0.5f, 0.9f}, v3[3] = {0.1f, 0.7f, 0.3f}, m3[2] = {0.33f, 0.33f};
    float out;
    EvaluateStops(p3, v3, m3, 1, 3, &out, 0.0f, 0.5f);
    EXPECT_EQ(out, 0.1f);
    EvaluateStops(p3, v3, m3, 1, 3, &out, 2.0f, 0.5f);
    EXPECT_EQ(out, 0.3f);
    EvaluateStops(p3, v3, m3, 1, 1, &out, 0.7f, 0.5f);
    EXPECT_EQ(out, 0.1f);
    // Odd segments are the mirror image of even ones: above the line where even ones are below.
    const float pl[3] = {0.0f, 0.5f, 1.0f}, vl[3] = {0.0f, 1.0f, 0.0f}, ml[2] = {0.5f, 0.5f};
    float first, second;
    EvaluateStops(pl, vl, ml, 1, 3, &first, 0.1f, 1.0f);
    EvaluateStops(pl, vl, ml, 1, 3, &second, 0.6f, 1.0f);
    EXPECT_LT(first, 0.2f);
    EXPECT_LT(second, 0.8f); // the second segment falls faster than the line 1 - 2 (t - 0.5)

    // A run of stops each within 0.001 of the one before keeps only its last, at its place.
    const float mp[4] = {0.1f, 0.5f, 0.5004f, 0.5008f}, mv[4] = {1, 2, 3, 4}, mm[3] = {0.2f, 0.3f, 0.4f};
    float ov[4], op[4], om[3];
    int kept = 0;
    MergeStops(1, mv, mp, mm, 4, ov, op, om, &kept);
    ASSERT_EQ(kept, 2);
    EXPECT_EQ(op[1], 0.5008f);
    EXPECT_EQ(ov[1], 4.0f);
    EXPECT_EQ(om[0], 0.4f);
    MergeStops(1, mv, mp, mm, 0, ov, op, om, &kept);
    EXPECT_EQ(kept, 0);

    EXPECT_EQ(Zenfa::roundHalfAwayIndefinite(2.5f), 3);
    EXPECT_EQ(Zenfa::roundHalfAwayIndefinite(-2.5f), -3);
    EXPECT_EQ(Zenfa::roundHalfAwayIndefinite(std::numeric_limits<float>::quiet_NaN()),
              std::numeric_limits<std::int32_t>::min());
}

TEST(Adjustment_GradientMapSolid, RgbPixels)
{
    const std::vector<Px4> px{{0, 0, 0, 255}, {255, 255, 255, 100}, {10, 200, 90, 7}};
    // One stop: every pixel takes its colour; with UseAlpha its opacity scales alpha.
    const auto one = rgba8(gradient({stop(0.4f, QColor(30, 60, 90), 50)}, 100, true), px);
    for (std::size_t i = 0; i < px.size(); ++i) {
        EXPECT_EQ(one[i][0], 30);
        EXPECT_EQ(one[i][1], 60);
        EXPECT_EQ(one[i][2], 90);
        EXPECT_EQ(one[i][3], std::uint8_t(float(px[i][3]) / 255 * 0.5f * 255));
    }
    // Ends of the curve; alpha kept exactly without UseAlpha.
    const auto ends = rgba8(gradient({stop(0.2f, QColor(200, 0, 0)), stop(0.8f, QColor(0, 0, 200))}), px);
    EXPECT_EQ(ends[0], (Px4{200, 0, 0, 255}));
    EXPECT_EQ(ends[1], (Px4{0, 0, 200, 100}));
    EXPECT_EQ(ends[2][3], 7);
    // Stops at 0.5 and 0.5004: only the second counts.
    const GM merged = gradient({stop(0, Qt::black), stop(0.5f, Qt::red), stop(0.5004f, Qt::green), stop(1, Qt::white)});
    const GM without = gradient({stop(0, Qt::black), stop(0.5004f, Qt::green), stop(1, Qt::white)});
    std::vector<Px4> ramp;
    for (int v = 0; v < 256; v += 5)
        ramp.push_back({std::uint8_t(v), std::uint8_t(v), std::uint8_t(v), 255});
    EXPECT_EQ(rgba8(merged, ramp), rgba8(without, ramp));
    // Truncation: 0.999 is written as 254.
    const auto nearly = rgba8(gradient({stop(0, QColor::fromRgbF(0.999, 0.999, 0.999))}), {{0, 0, 0, 255}});
    EXPECT_EQ(nearly[0][0], 254);
    // A stop without its colour flag still counts; the gradient's own smoothness does not.
    GM flagged = gradient({stop(0, Qt::black), stop(0.5f, Qt::red), stop(1, Qt::white)});
    flagged.Params.gradient.Points[1].ColorEnabled = 0;
    EXPECT_NE(rgba8(flagged, ramp), rgba8(gradient({stop(0, Qt::black), stop(1, Qt::white)}), ramp));
    GM smooth = flagged;
    smooth.Params.gradient.Smooth = 3;
    EXPECT_EQ(rgba8(smooth, ramp), rgba8(flagged, ramp));
    // Float: alpha only clamped; values beyond the stops take the end stops.
    const auto f = run<float, 4>(gradient({stop(0, Qt::black), stop(1, Qt::white)}), 0x201C, -3, 2,
                                 {{2.0f, 2.0f, 2.0f, 1.5f}, {-1.0f, 0.0f, 0.0f, 0.25f}});
    EXPECT_EQ(f[0], (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_EQ(f[1], (std::array<float, 4>{0, 0, 0, 0.25f}));
}

TEST(Adjustment_GradientMapSolid, OtherKinds)
{
    const GM map = gradient({stop(0, QColor(255, 0, 0)), stop(0.5f, QColor(0, 255, 0)), stop(1, QColor(0, 0, 255))});
    // CMYK with K = 1 is t = 0: the first stop's colour.
    using Px5 = std::array<std::uint8_t, 5>;
    const auto cmyk = run<std::uint8_t, 5>(map, 0x21E0, -1, 5, {{0, 0, 0, 255, 255}, {200, 10, 10, 255, 255}});
    const auto first = run<std::uint8_t, 5>(gradient({stop(0, QColor(255, 0, 0))}), 0x21E0, -1, 5, {{0, 0, 0, 0, 255}});
    EXPECT_EQ(cmyk[0], first[0]);
    EXPECT_EQ(cmyk[1], first[0]);
    EXPECT_NE(first[0], (Px5{0, 0, 0, 0, 255}));
    // Lab maps by L alone.
    const auto lab = run<std::uint8_t, 4>(map, 0x2E00, -1, 9, {{120, 0, 255, 255}, {120, 200, 3, 255}, {250, 128, 128, 255}});
    EXPECT_EQ(lab[0], lab[1]);
    EXPECT_NE(lab[0], lab[2]);
    // Gray: one component, the stop colours' gray.
    using Px2 = std::array<std::uint8_t, 2>;
    const auto g = run<std::uint8_t, 2>(gradient({stop(0, Qt::white)}), 0x2002, -1, 1, {{0, 255}});
    EXPECT_EQ(g[0], (Px2{255, 255}));
    // Indexed and other colour sets are left as they are.
    for (ChannelSet set : {ChannelSet(0x1000), ChannelSet(0xC), ChannelSet(0x3C)}) {
        PixelPlane p = makePlane(set, -1, ISize(3, 1));
        for (std::uint32_t id = 1; id <= 12; ++id) {
            if (set & (1u << id))
                fillChannel<std::uint8_t>(p, id, std::uint8_t(id));
        }
        runInPlace(map, p, set);
        for (std::uint32_t id = 1; id <= 12; ++id) {
            if (set & (1u << id)) {
                EXPECT_EQ(readChannel<std::uint8_t>(p, id), std::vector<std::uint8_t>(3, std::uint8_t(id)));
            }
        }
    }
}

TEST(Adjustment_GradientMapSolid, WhatStaysUnchanged)
{
    const std::vector<Px4> px{{9, 99, 199, 55}, {1, 2, 3, 4}};
    // No stops: the pixels stay. UseAlpha without opacity stops multiplies alpha by 1.
    EXPECT_EQ(rgba8(gradient({}), px), px);
    const auto noOpacity = rgba8(gradient({stop(0, Qt::red, 10, false)}, 100, true), px);
    EXPECT_EQ(noOpacity[0], (Px4{255, 0, 0, 55}));
    // Without alpha the colours map and no alpha appears.
    PixelPlane rgb = makePlane(0x1C, -1, ISize(2, 1));
    runInPlace(gradient({stop(0, Qt::blue)}), rgb, 0x1C);
    EXPECT_FALSE(rgb.hasChannel(13));
    EXPECT_EQ(readChannel<std::uint8_t>(rgb, 4), (std::vector<std::uint8_t>{255, 255}));
    // Only the region's rectangles are written, not the gap inside their bounds.
    PixelPlane p = makePlane(0x201C, -1, ISize(5, 1));
    RectList two;
    two.unite(IRect(0, 0, 1, 1));
    two.unite(IRect(3, 0, 5, 1));
    Adjustment::ProcessingCaches caches;
    gradient({stop(0, Qt::white)}).Process(p, p, ChannelRegions(0x201C, two), 0, nullptr, caches);
    EXPECT_EQ(readChannel<std::uint8_t>(p, 2), (std::vector<std::uint8_t>{255, 0, 0, 255, 255}));
    // A cancel writes nothing and leaves the record alone when set on entry.
    DataStorage::ProgressData cancelled;
    cancelled.cancel = true;
    PixelPlane q = makePlane(0x201C, -1, ISize(2, 1));
    runInPlace(gradient({stop(0, Qt::white)}), q, 0x201C, &cancelled);
    EXPECT_EQ(readChannel<std::uint8_t>(q, 2), (std::vector<std::uint8_t>{0, 0}));
}

TEST(Adjustment_GradientMapSolid, RecordFormatAndCopies)
{
    SettingsMap map;
    SettingsGroupRW root(&map, QStringLiteral("Layer"));
    GM a = gradient({stop(0.1f, QColor(255, 0, 0), 40), stop(0.9f, QColor(0, 0, 255), 70, false)}, 42.5f, true);
    a.Params.gradient.Smooth = 17;
    a.Save(root);
    EXPECT_EQ(map.value(QStringLiteral("Layer/gradientsPoints/size")).toInt(), 2);
    EXPECT_EQ(map.value(QStringLiteral("Layer/GradientMapSolid/GradientSmooth")).toInt(), 17);
    EXPECT_FALSE(map.contains(QStringLiteral("Layer/GradientMapSolid/gradientsPoints/size")));
    GM loaded;
    loaded.Load(root);
    EXPECT_TRUE(loaded.IsEqual(a));

    // Only the group: no points. A point without keys between held ones: black at 0, opacity 0,
    // both flags off. A count past the last held element makes up no points, however large.
    SettingsGroupRW(&map, QStringLiteral("Only/GradientMapSolid")).setValue(QStringLiteral("UseAlpha"), true);
    {
        SettingsGroupRW bare(&map, QStringLiteral("Bare"));
        SettingsArrayRW points(bare, QStringLiteral("gradientsPoints"), 1);
    }
    {
        SettingsGroupRW gap(&map, QStringLiteral("Gap"));
        SettingsArrayRW points(gap, QStringLiteral("gradientsPoints"), std::numeric_limits<int>::max());
        for (int i : {0, 2}) {
            points.setArrayIndex(i);
            points.setValue(QStringLiteral("position"), 0.5f * float(i));
        }
    }
    loaded.Load(SettingsGroupRO(&map, QStringLiteral("Only")));
    EXPECT_TRUE(loaded.Params.gradient.Points.empty());
    EXPECT_TRUE(loaded.Params.UseAlpha);
    loaded.Load(SettingsGroupRO(&map, QStringLiteral("Bare")));
    EXPECT_TRUE(loaded.Params.gradient.Points.empty());
    loaded.Load(SettingsGroupRO(&map, QStringLiteral("Gap")));
    ASSERT_EQ(loaded.Params.gradient.Points.size(), 3u);
    EXPECT_EQ(loaded.Params.gradient.Points[0].Position, 0.0f);
    EXPECT_EQ(loaded.Params.gradient.Points[2].Position, 1.0f);
    const GradientPoint& p = loaded.Params.gradient.Points[1];
    EXPECT_EQ(p.Position, 0.0f);
    EXPECT_EQ(p.Opacity, 0);
    EXPECT_FALSE(p.ColorEnabled);
    EXPECT_FALSE(p.OpacityEnabled);
    EXPECT_EQ(p.Color.toQColor(), QColor(0, 0, 0));

    // Positions within 1e-6 are equal; Smoothness compares exactly.
    GM near = a;
    near.Params.gradient.Points[0].Position += 1e-7f;
    EXPECT_TRUE(near.IsEqual(a));
    near.Params.Smoothness = std::nextafter(a.Params.Smoothness, 1000.0f);
    EXPECT_FALSE(near.IsEqual(a));
    GM smooth = a;
    smooth.Params.gradient.Smooth = 18;
    EXPECT_FALSE(smooth.IsEqual(a));

    smooth.Reset();
    EXPECT_TRUE(smooth.IsEqual(GM()));
    ASSERT_EQ(GM().Params.gradient.Points.size(), 2u);
    EXPECT_TRUE(GM().ChangesAlpha());
    std::unique_ptr<Adjustment> copy(a.Clone());
    EXPECT_TRUE(copy->IsEqual(a));
    EXPECT_EQ(copy->TypeId(), 11);
    EXPECT_TRUE(copy->IsApplicable(1));
}

// 8-bit RGB pixels run four or eight at a time; they must give the per-pixel values exactly, alpha
// included: every red and green value beside a spread of blues and alphas, through curves of one
// stop, two, several (even and odd segments, stops closer than the merge distance, unsorted
// positions), smoothness at and beyond its ends, with opacity stops, and stored positions that are
// infinite or NaN, and more segments than the wide road selects by masks.
TEST(Adjustment_GradientMapSolid, FourPixelsAtATimeGiveThePixelValuesFor8BitRgb)
{
    // 0 the widest road the processor has, 1 SSE2, 2 the pixel loop.
    using Road = adjtest::AdjustmentRoad;
    constexpr int side = 256;
    std::vector<Px4> px(side * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            px[std::size_t(y * side + x)] = {std::uint8_t(x), std::uint8_t(y),
                                             std::uint8_t((x * 7 + y * 13) & 255),
                                             std::uint8_t((x * 3 + y) & 255)};
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const QColor red(200, 40, 10), teal(0, 128, 128), white(255, 255, 255), black(0, 0, 0);
    const std::vector<GM> cases = {
        gradient({stop(0.4f, red)}),
        gradient({stop(0, black), stop(1, white)}),
        gradient({stop(0, black), stop(0.5f, red), stop(1, white)}, 100, true),
        gradient({stop(0.1f, teal, 30), stop(0.3f, red, 80), stop(0.3005f, white), stop(0.55f, black, 10),
                  stop(0.9f, teal, 60)},
                 0, true),
        gradient({stop(0.7f, red, 20), stop(0.2f, white, 90), stop(0.5f, teal)}, 200, true),
        gradient({stop(0, black), stop(0.6f, red), stop(1, white)}, 350),
        gradient({stop(-inf, red, 40), stop(0.5f, teal), stop(inf, white, 70)}, 100, true),
        gradient({stop(0, black), stop(nan, red, 50), stop(0.8f, white)}, 60, true),
        gradient({stop(0.05f, black, 10), stop(0.2f, red), stop(0.3f, teal, 70), stop(0.45f, white),
                  stop(0.6f, red, 30), stop(0.75f, black), stop(0.95f, teal, 90)},
                 140, true),
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        std::vector<Px4> results[3];
        for (const int r : {0, 1, 2}) {
            const Road road(r);
            results[r] = rgba8(cases[c], px);
        }
        for (const int r : {0, 1})
            for (std::size_t i = 0; i < px.size(); ++i)
                ASSERT_EQ(results[r][i], results[2][i])
                    << "case " << c << " road " << r << " pixel " << int(px[i][0]) << ", " << int(px[i][1])
                    << ", " << int(px[i][2]) << ", " << int(px[i][3]);
    }
    // Square planes with and without alpha, in place and into another plane, over a region of two
    // rectangles whose edges cut tiles and blocks: the pixels inside change alike, those outside stay.
    RectList region;
    region.unite(IRect(1, 2, 100, 255));
    region.unite(IRect(130, 0, 256, 200));
    const auto once = [&](const GM& map, ChannelSet set, bool inPlace, int r) {
        const Road road(r);
        PixelPlane src = makePlane(set, -1, ISize(side, side));
        PixelPlane dst = makePlane(set, -1, ISize(side, side));
        for (std::uint32_t c = 0; c < 4; ++c) {
            if (c == 3 && !(set & (1u << 13)))
                break;
            std::vector<std::uint8_t> v;
            for (const Px4& q : px)
                v.push_back(q[c]);
            writeChannel(src, c == 3 ? 13 : 2 + c, v);
        }
        PixelPlane& out = inPlace ? src : dst;
        Adjustment::ProcessingCaches caches;
        map.Process(src, out, ChannelRegions(set, region), 0, nullptr, caches);
        std::vector<std::vector<std::uint8_t>> channels;
        for (std::uint32_t id : {2u, 3u, 4u, 13u})
            if (out.hasChannel(id))
                channels.push_back(readChannel<std::uint8_t>(out, id));
        return channels;
    };
    for (const std::size_t c : {std::size_t(2), std::size_t(3), std::size_t(6)})
        for (const ChannelSet set : {ChannelSet(0x201C), ChannelSet(0x1C)})
            for (const bool inPlace : {true, false}) {
                const auto plain = once(cases[c], set, inPlace, 2);
                ASSERT_EQ(plain.size(), (set & (1u << 13)) ? 4u : 3u);
                for (const int r : {0, 1}) {
                    const auto fast = once(cases[c], set, inPlace, r);
                    ASSERT_EQ(fast, plain) << "case " << c << " road " << r << " set " << set
                                           << (inPlace ? " in place" : " into another plane");
                }
            }
}

// The 8-bit RGB roads, with and without the table of colours by luminance, must give the pixel
// loop's bytes for any curve: random stops (one to eight, at 0 and 1, at
// equal positions, closer than the merge distance, outside 0..1, unsorted), smoothness at zero, at
// its ends and far beyond, with and without opacity stops, over the extreme pixels and random ones;
// and a curve of more stops than a table serves.
TEST(Adjustment_GradientMapSolid, LookedUpColoursAreThePixelLoopsForRandomCurves)
{
    using Road = adjtest::AdjustmentRoad;
    std::mt19937 rng(20261231);
    const auto byte = [&rng] { return std::uint8_t(rng() & 255); };
    std::vector<Px4> px;
    for (const int v : {0, 1, 2, 127, 128, 253, 254, 255}) {
        const std::uint8_t b = std::uint8_t(v);
        px.push_back({b, b, b, 255});
        px.push_back({b, 0, 0, b});
        px.push_back({0, b, 0, 255});
        px.push_back({0, 0, b, 0});
        px.push_back({255, 255, b, 128});
    }
    while (px.size() < 12000)
        px.push_back({byte(), byte(), byte(), byte()});
    const auto uniform = [&rng](float lo, float hi) {
        return lo + (hi - lo) * float(rng() % 1000001) / 1000000.0f;
    };
    const auto colour = [&byte] { return QColor(byte(), byte(), byte()); };
    std::vector<GM> cases;
    const float smoothness[] = {0.0f, 100.0f, 200.0f, 1000.0f, -60.0f};
    for (int c = 0; c < 30; ++c) {
        const int count = 1 + int(rng() % 8);
        std::vector<GradientPoint> points;
        for (int j = 0; j < count; ++j) {
            float position = uniform(0.0f, 1.0f);
            switch (rng() % 8) {
            case 0:
                position = 0.0f;
                break;
            case 1:
                position = 1.0f;
                break;
            case 2:
                position = points.empty() ? 0.5f : points.back().Position;
                break;
            case 3:
                position = points.empty() ? 0.25f : points.back().Position + 0.0005f;
                break;
            case 4:
                position = uniform(-0.3f, 1.3f);
                break;
            default:
                break;
            }
            points.push_back(stop(position, colour(), int(rng() % 101), rng() % 3 != 0));
        }
        if (c % 2 == 0)
            std::sort(points.begin(), points.end(),
                      [](const GradientPoint& a, const GradientPoint& b) { return a.Position < b.Position; });
        const float s = c < 5 ? smoothness[c] : uniform(0.0f, 200.0f);
        cases.push_back(gradient(std::move(points), s, c % 3 == 0));
    }
    std::vector<GradientPoint> many;
    for (int j = 0; j < 70; ++j)
        many.push_back(stop(float(j) / 69.0f, colour(), j % 100));
    cases.push_back(gradient(std::move(many), 150.0f, true));

    struct TableRoad {
        explicit TableRoad(bool on) { placeTableForced.store(on); }
        ~TableRoad() { placeTableForced.store(false); }
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        const std::vector<Px4> plain = [&] {
            const Road road(2);
            return rgba8(cases[c], px);
        }();
        for (const bool table : {true, false})
            for (const int r : {0, 1}) {
                const Road road(r);
                const TableRoad forced(table);
                const std::vector<Px4> fast = rgba8(cases[c], px);
                for (std::size_t i = 0; i < px.size(); ++i)
                    ASSERT_EQ(fast[i], plain[i])
                        << "case " << c << " road " << r << (table ? " with" : " without") << " the table, pixel "
                        << int(px[i][0]) << ", " << int(px[i][1]) << ", " << int(px[i][2]) << ", " << int(px[i][3]);
            }
    }
}
