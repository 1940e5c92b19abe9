// The emboss family's rendering: the gradient kernel, the derived values, the chunking, and what
// a render draws for each band position, light and depth, what it clears and what it leaves.

#include "EffectFixtures.h"

#include "document/effects/BaseEmboss.h"
#include "document/effects/EffectStop.h"
#include "document/effects/EmbossRender.h"
#include "document/effects/GaussianGradient.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

using namespace fxtest;

constexpr ISize kSize{128, 96};
const IRect kShape(32, 24, 96, 72);

TEST(EmbossRender, GradientTapsAndValues)
{
    struct Taps {
        int smooth, n;
    };
    for (const Taps& t : {Taps{2, 4}, Taps{3, 6}, Taps{4, 7}, Taps{5, 9}, Taps{6, 10}, Taps{7, 12},
                          Taps{8, 13}, Taps{15, 13}})
        EXPECT_EQ(gaussianGradientTaps(t.smooth), t.n) << t.smooth;

    const int w = 40, h = 30;
    const IRect frame(100, 50, 100 + w, 50 + h);
    std::vector<float> ramp(std::size_t(w) * h), flat(ramp.size(), 7.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ramp[std::size_t(y) * w + x] = float(x);
    RectList region;
    region.unite(IRect(100, 55, 140, 70)); // full width, some rows
    const float marker = -99.0f;
    for (int smooth : {2, 5, 9}) {
        SCOPED_TRACE(smooth);
        Buffers buffers;
        std::vector<float> gx(ramp.size(), marker), gy(ramp.size(), marker);
        gaussianGradient(smooth, frame, flat.data(), gx.data(), gy.data(), region, &buffers);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool in = y >= 5 && y < 20;
                ASSERT_EQ(gx[std::size_t(y) * w + x], in ? 0.0f : marker) << x << "," << y;
                ASSERT_EQ(gy[std::size_t(y) * w + x], in ? 0.0f : marker) << x << "," << y;
            }
        gaussianGradient(smooth, frame, ramp.data(), gx.data(), gy.data(), region, &buffers);
        const int n = gaussianGradientTaps(smooth);
        const double sigma = smooth / 3.0;
        const float middle = gx[std::size_t(10) * w + w / 2];
        EXPECT_NEAR(middle, sigma * std::sqrt(2.0 * M_PI), 0.03 * sigma * std::sqrt(2.0 * M_PI));
        for (int y = 5; y < 20; ++y)
            for (int x = 0; x < w; ++x) {
                const float v = gx[std::size_t(y) * w + x];
                ASSERT_EQ(gy[std::size_t(y) * w + x], 0.0f);
                if (x >= n - 1 && x < w - n + 1)
                    ASSERT_NEAR(v, middle, 1e-4f) << x;
                else
                    ASSERT_LT(v, middle) << "clamped at the edge: " << x;
                ASSERT_GT(v, 0.0f);
            }
    }
}

// The vector form against the one-element-at-a-time form, to the bit: random signed values, frames
// narrower and wider than the kernel, regions touching the frame's edges and lying inside it, with
// an odd number of columns so that every column remainder is met.
TEST(EmbossRender, GradientVectorFormMatchesScalarForm)
{
    struct Case {
        int w, h;
        std::vector<IRect> parts; // frame-local
    };
    const std::vector<Case> cases = {
        {53, 41, {IRect(0, 0, 53, 41)}},
        // Parts narrower than the kernel's reach at either edge, and one across the inner columns.
        {53, 41, {IRect(3, 2, 50, 9), IRect(17, 20, 40, 41), IRect(0, 30, 7, 35), IRect(48, 12, 53, 16)}},
        {9, 30, {IRect(0, 0, 9, 30)}},   // narrower than the widest kernel: no inner column
        {27, 5, {IRect(1, 1, 26, 4)}},   // fewer rows than taps
        {130, 7, {IRect(60, 3, 61, 4)}}, // one pixel
    };
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-40.0f, 40.0f);
    const IRect origin(200, 64, 200, 64);
    for (const Case& c : cases)
        for (int smooth : {1, 2, 5, 9, 40}) {
            SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " smooth " << smooth);
            const IRect frame(origin.left, origin.top, origin.left + c.w, origin.top + c.h);
            std::vector<float> field(std::size_t(c.w) * c.h);
            for (float& f : field)
                f = value(random);
            RectList region;
            for (const IRect& r : c.parts)
                region.unite(IRect(r.left + frame.left, r.top + frame.top, r.right + frame.left,
                                   r.bottom + frame.top));
            Buffers scalarBuffers, vectorBuffers;
            std::vector<float> sx(field.size(), -99.0f), sy = sx, vx = sx, vy = sx;
            gaussianGradientScalar(smooth, frame, field.data(), sx.data(), sy.data(), region, &scalarBuffers);
            gaussianGradient(smooth, frame, field.data(), vx.data(), vy.data(), region, &vectorBuffers);
            ASSERT_EQ(0, std::memcmp(sx.data(), vx.data(), sx.size() * sizeof(float)));
            ASSERT_EQ(0, std::memcmp(sy.data(), vy.data(), sy.size() * sizeof(float)));
            EXPECT_NE(sx[std::size_t(c.parts[0].top) * c.w + c.parts[0].left], -99.0f);
        }
}

TEST(EmbossRender, DerivedValuesAndChunks)
{
    BaseEmboss::sParams p;
    struct Margin {
        int size, smooth, margin, cs;
    };
    for (const Margin& c : {Margin{10, 5, 21, 5}, Margin{10, 0, 13, 2}, Margin{10, 20, 46, 15}}) {
        p.Size = c.size;
        p.Smooth = c.smooth;
        const EmbossSetup s = EmbossSetup::of(p, 255.0f);
        EXPECT_EQ(s.margin, c.margin);
        EXPECT_EQ(s.cs, c.cs);
    }
    p = BaseEmboss::sParams();
    p.Border = 50;
    EXPECT_EQ(EmbossSetup::of(p, 255.0f).thr, 127.5f);
    p.Border = 10;
    EXPECT_EQ(EmbossSetup::of(p, 255.0f).thr, 25.499998f);
    EXPECT_EQ(EmbossSetup::of(p, 65535.0f).thr, 6553.4995f);
    EXPECT_EQ(EmbossSetup::of(p, 1.0f).thr, 0.099999994f);
    p.Size = 10;
    p.Position = 1;
    EXPECT_EQ(EmbossSetup::of(p, 255.0f).r, 5.5f);
    EXPECT_EQ(EmbossSetup::of(p, 255.0f).rI, 6);
    p.Position = 0;
    p.Size = -7;
    EXPECT_EQ(EmbossSetup::of(p, 255.0f).rI, 0) << "no window for a negative band";
    p.Size = INT_MAX;
    EXPECT_EQ(EmbossSetup::of(p, 255.0f).margin, INT_MAX);

    // The default light: highlight 195 on flat relief, 173 and shadow 45 on slopes.
    const EmbossSetup s = EmbossSetup::of(BaseEmboss::sParams(), 255.0f);
    EXPECT_NEAR(s.lx, -0.4545f, 1e-4f);
    EXPECT_NEAR(s.ly, 0.4545f, 1e-4f);
    EXPECT_NEAR(s.lz, 0.7660f, 1e-4f);
    struct Shade {
        float gx, gy;
        int highlight, shadow;
    };
    for (const Shade& c : {Shade{0, 0, 195, 0}, Shade{-0.5f, 0, 173, 0}, Shade{0.5f, 0, 0, 45},
                           Shade{0, 0.5f, 173, 0}, Shade{0.9f, 0.9f, 0, 0}}) {
        float hi = 0, lo = 0;
        s.shade(c.gx, c.gy, 1.0f, hi, lo);
        EXPECT_EQ(int(hi * 255.0f), c.highlight) << c.gx << " " << c.gy;
        EXPECT_EQ(int(lo * 255.0f), c.shadow) << c.gx << " " << c.gy;
    }
    BaseEmboss::sParams flat;
    flat.Depth = 0;
    float hi = 1, lo = 1;
    EmbossSetup::of(flat, 255.0f).shade(0.1f, 0.2f, 1.0f, hi, lo);
    EXPECT_EQ(hi, 0.0f);
    EXPECT_EQ(lo, 0.0f);

    for (int length : {3000, 1500, 1025, 1024, 1, 2049})
        EXPECT_EQ(embossChunkLength(length), length == 3000   ? 1000
                                             : length == 1500 ? 750
                                             : length == 1025 ? 513
                                             : length == 2049 ? 683
                                                              : length)
            << length;
}

struct Render {
    PixelPlane target;
    IRect request;
    Grid alpha, red, blue;
};

Render render(const BaseEmboss& e, const DataChannel& cover, const IRect& dirty, IRect request,
              Buffers* shared = nullptr, const RenderStopFlag* stop = nullptr)
{
    Buffers own;
    Render out{markedPlane(cover.size(), cover.type()), request, Grid(), Grid(), Grid()};
    e.Render(regionOf(dirty), cover, out.target, out.request, stop, 1.0f, shared ? *shared : own);
    out.alpha = unitValues(*out.target.channel(13));
    out.red = unitValues(*out.target.channel(2));
    out.blue = unitValues(*out.target.channel(4));
    return out;
}

Emboss emboss(int position, int angle = 45, int altitude = 50, int depth = 50)
{
    Emboss e;
    e.ParamsForEdit().Position = position;
    e.ParamsForEdit().Size = 6;
    e.ParamsForEdit().Smooth = 2;
    e.ParamsForEdit().Angle = angle;
    e.ParamsForEdit().Altitude = altitude;
    e.ParamsForEdit().Depth = depth;
    e.ParamsForEdit().HighlightColor = DataStorage::ColorExchange(QColor(255, 0, 0));
    e.ParamsForEdit().ShadowColor = DataStorage::ColorExchange(QColor(0, 0, 255));
    return e;
}

const IRect kAll(0, 0, kSize.width, kSize.height);

// Alpha over a pixel and whether its colour is the highlight's (red).
struct Px {
    double alpha;
    bool red, blue;
};
Px at(const Render& r, int x, int y)
{
    return {r.alpha.at(x, y), r.red.at(x, y) == 1.0, r.blue.at(x, y) == 1.0};
}

TEST(EmbossRender, SidesOfTheLight)
{
    for (int type : {DataStorage::TypeU8, DataStorage::TypeU16, DataStorage::TypeFloat}) {
        SCOPED_TRACE(type);
        const DataChannel::shared_ptr_t c = channelOf(square(kSize, kShape), type);
        // Angle 0: the light from the right; the right edge is lit, the left in shadow.
        const Render a0 = render(emboss(0, 0), *c, kAll, kAll);
        EXPECT_TRUE(at(a0, kShape.right - 2, 48).red);
        EXPECT_GT(at(a0, kShape.right - 2, 48).alpha, 0.1);
        EXPECT_TRUE(at(a0, kShape.left + 1, 48).blue);
        EXPECT_GT(at(a0, kShape.left + 1, 48).alpha, 0.1);
        EXPECT_NEAR(at(a0, 64, 48).alpha, 0.0, 1e-6) << "flat inside, beyond the band and the blur";
        EXPECT_EQ(at(a0, 5, 5).alpha, 0.0) << "outside the bevel";
        // Angle 90: the upper edge is lit.
        const Render a90 = render(emboss(0, 90), *c, kAll, kAll);
        EXPECT_TRUE(at(a90, 64, kShape.top + 1).red);
        EXPECT_TRUE(at(a90, 64, kShape.bottom - 2).blue);
        // Altitude 90: only the highlight colour, full on flat relief inside the band.
        const Render top = render(emboss(1, 45, 90), *c, kAll, kAll);
        for (int y = 0; y < kSize.height; ++y)
            for (int x = 0; x < kSize.width; ++x) {
                if (at(top, x, y).alpha > 0.0) {
                    ASSERT_TRUE(at(top, x, y).red) << x << "," << y;
                }
            }
        // The scarf lies outside the edge, the emboss across it.
        const Render scarf = render(emboss(2, 0), *c, kAll, kAll);
        EXPECT_GT(at(scarf, kShape.right + 2, 48).alpha, 0.1);
        EXPECT_EQ(at(scarf, kShape.right - 5, 48).alpha, 0.0);
        const Render across = render(emboss(1, 0), *c, kAll, kAll);
        EXPECT_GT(at(across, kShape.right + 1, 48).alpha, 0.0);
        EXPECT_GT(at(across, kShape.right - 2, 48).alpha, 0.0);
    }
}

TEST(EmbossRender, SourcesThatDrawNothingOrOnlyAtTheEdge)
{
    const DataChannel::shared_ptr_t opaque = channelOf(square(kSize, kAll), DataStorage::TypeU8);
    // Opaque with Position 0: a band along the edges of the coverage only.
    const Render bevel = render(emboss(0), *opaque, kAll, kAll);
    EXPECT_GT(at(bevel, 1, 48).alpha + at(bevel, kSize.width - 2, 48).alpha, 0.0);
    EXPECT_EQ(at(bevel, 64, 48).alpha, 0.0);
    // With Position 2 nothing is outside: alpha 0 everywhere.
    const Render none = render(emboss(2), *opaque, kAll, kAll);
    EXPECT_TRUE(none.target.channel(13)->isRectUniform(kAll, nullptr));
    EXPECT_EQ(at(none, 3, 3).alpha, 0.0);
    // Nothing at or above the threshold with Position 0, Depth 0 and an unknown Position: no alpha.
    const DataChannel::shared_ptr_t faint = channelOf(square(kSize, kShape), DataStorage::TypeU8);
    Grid low = square(kSize, kShape);
    for (double& v : low.v)
        v *= 0.05;
    const DataChannel::shared_ptr_t under = channelOf(low, DataStorage::TypeU8);
    const Render below = render(emboss(0), *under, kAll, kAll);
    const Render flat = render(emboss(1, 45, 50, 0), *faint, kAll, kAll);
    const Render odd = render(emboss(7), *faint, kAll, kAll);
    for (const Render* r : {&below, &flat, &odd})
        for (int y = 0; y < kSize.height; ++y)
            for (int x = 0; x < kSize.width; ++x)
                ASSERT_EQ(at(*r, x, y).alpha, 0.0) << x << "," << y;
}

TEST(EmbossRender, RequestDirtyRegionAndWhatIsLeft)
{
    const DataChannel::shared_ptr_t c = channelOf(square(kSize, kShape), DataStorage::TypeU8);
    const PixelPlane before = markedPlane(kSize, DataStorage::TypeU8);
    const Emboss e = emboss(1); // reach 6 + 2 + 2 + 1 = 11
    // An empty dirty region: untouched, the request still grown and cut.
    {
        Buffers b;
        PixelPlane t = before;
        IRect request(5, 5, 60, 60);
        e.Render(ChannelRegions(0x201C, RectList()), *c, t, request, nullptr, 1.0f, b);
        EXPECT_EQ(request, IRect(0, 0, 71, 71));
        EXPECT_EQ(planeBytes(t), planeBytes(before));
    }
    // A dirty region whose reach misses the request: its reach's alpha cleared within the coverage.
    {
        const Render r = render(e, *c, IRect(110, 80, 128, 96), IRect(0, 0, 30, 30));
        const Grid alpha = unitValues(*r.target.channel(13)), old = unitValues(*before.channel(13));
        const IRect reach(99, 69, 128, 96);
        for (int y = 0; y < kSize.height; ++y)
            for (int x = 0; x < kSize.width; ++x)
                ASSERT_EQ(alpha.at(x, y), reach.contains(IPoint(x, y)) ? 0.0 : old.at(x, y)) << x << "," << y;
        EXPECT_EQ(bytesOf(*r.target.channel(2)), bytesOf(*before.channel(2)));
    }
    // A 64-bit float coverage changes nothing, the request included.
    {
        DataChannel d(kSize, DataStorage::TypeDouble);
        Buffers b;
        PixelPlane t = before;
        IRect request(5, 5, 60, 60);
        e.Render(regionOf(kAll), d, t, request, nullptr, 1.0f, b);
        EXPECT_EQ(request, IRect(5, 5, 60, 60));
        EXPECT_EQ(planeBytes(t), planeBytes(before));
    }
    // Equal records draw the same whatever the kind.
    Bevel bevel;
    bevel.ParamsForEdit() = BaseEmboss::sParams(e.Params());
    EXPECT_EQ(planeBytes(render(bevel, *c, kAll, kAll).target), planeBytes(render(e, *c, kAll, kAll).target));
}

TEST(EmbossRender, StopsDuringTheChunksLeaveTheTarget)
{
    const DataChannel::shared_ptr_t c = channelOf(square(kSize, kShape), DataStorage::TypeU16);
    const PixelPlane before = markedPlane(kSize, DataStorage::TypeU16);
    const Render whole = render(emboss(0), *c, kAll, kAll);
    ASSERT_NE(planeBytes(whole.target), planeBytes(before));
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        const RenderStopFlag clear{0};
        setEffectStopAtTest(k);
        const Render r = render(emboss(0), *c, kAll, kAll, nullptr, &clear);
        setEffectStopAtTest(0);
        // 1: the first chunk; 2: after the blur (one chunk here); 3: after the split, before the
        // alpha: the colour is written, the alpha not.
        EXPECT_EQ(bytesOf(*r.target.channel(13)), bytesOf(*before.channel(13)));
        EXPECT_EQ(bytesOf(*r.target.channel(2)), bytesOf(*(k == 3 ? whole.target : before).channel(2)));
    }
}

// Whatever an earlier effect left in the shared scratch plane and memory, the result is the same.
TEST(EmbossRender, NoiseInTheScratchChangesNothing)
{
    for (int type : {DataStorage::TypeU8, DataStorage::TypeFloat}) {
        const DataChannel::shared_ptr_t c = channelOf(square(kSize, kShape), type);
        Emboss e = emboss(1);
        e.ParamsForEdit().Smooth = 5;
        Buffers noisy;
        PixelPlane& scratch = noisy.GetBuffer(QStringLiteral("tmp_pp"), type, ISize(200, 200), 0xC00, false);
        std::mt19937 rng(5);
        std::vector<std::uint8_t> raw(200 * 200 * elementBytes(type));
        for (std::uint8_t& v : raw)
            v = std::uint8_t(rng() & 0x3F);
        for (std::uint32_t id : {10u, 11u})
            DataStorage::setData(*scratch.channelForWrite(id), IRect(0, 0, 200, 200), raw.data(),
                                 unsigned(200 * elementBytes(type)), 1);
        for (const char* name :
             {"Data_buf", "Data_buf2", "Float_buf", "Float_buf2", "Float_buf3", "Mask_buf"}) {
            auto* m = noisy.GetMemory<std::uint8_t>(QString::fromLatin1(name), 1 << 20, true);
            for (int i = 0; i < (1 << 20); ++i)
                m[i] = std::uint8_t(rng());
        }
        const IRect request(20, 10, 110, 90);
        EXPECT_EQ(planeBytes(render(e, *c, kShape, request, &noisy).target),
                  planeBytes(render(e, *c, kShape, request).target))
            << type;
    }
}

// Stored values of any size: defined reach and renders that run clean (no undefined conversion).
TEST(EmbossRender, ExtremeValues)
{
    const DataChannel::shared_ptr_t c = channelOf(square({48, 40}, {10, 10, 30, 30}), DataStorage::TypeU8);
    for (int v : {INT_MAX, INT_MIN, -5, 0, 100000})
        for (float scale : {1.0f, 0.5f, std::numeric_limits<float>::quiet_NaN()}) {
            SCOPED_TRACE(testing::Message() << v << " " << scale);
            for (int field = 0; field < 8; ++field) {
                Emboss e;
                BaseEmboss::sParams& p = e.ParamsForEdit();
                int* fields[] = {&p.Size,  &p.Smooth, &p.Angle,    &p.Altitude,
                                 &p.Depth, &p.Border, &p.Position, &p.HighlightOpacity};
                *fields[field] = v;
                if (field <= 1 && (v == INT_MAX || v == 100000) && scale == 1.0f)
                    continue; // whole-coverage windows: slow under the sanitizers, covered by the fuzz target
                PixelPlane target = markedPlane({48, 40}, DataStorage::TypeU8);
                Buffers buffers;
                IRect request(4, 4, 40, 36);
                e.Render(regionOf({0, 0, 48, 40}), *c, target, request, nullptr, scale, buffers);
                EXPECT_TRUE(request.isEmpty() || IRect(0, 0, 48, 40).contains(request));
            }
        }
}

} // namespace
