/*
 * Checks how a filter with two four-value tonal ranges lowers a layer's alpha by pixel value, and
 * how that filter compares, copies and saves. The pixel tests fill small planes, call run, which
 * hands over one plane both as the destination alpha and as this layer's colours, and read the
 * alpha back. Expected values are literal tables or the ramp rule recomputed in the test, so the
 * formulas here must round exactly as the filter does. Alpha changes in place, so a second run on
 * the same plane starts from the first one's result.
 */
#include "document/LayerCombinerFilter.h"
#include "frame/RectList.h"
#include "frame/SettingsGroup.h"
#include "frame/SettingsMap.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using namespace Zenfa::Document;

namespace {

// Used both as a channel id and, through setOf, as a bit position in a channel set.
constexpr uint32_t kAlpha = 13;

// Channel id n becomes bit n, so ids must stay below 32; {1, 13} gives 0x2002.
uint32_t setOf(std::initializer_list<uint32_t> ids)
{
    uint32_t s = 0;
    for (uint32_t id : ids)
        s |= 1u << id;
    return s;
}

// v must hold width x height elements, row by row, and E must match the channel's element type,
// because the stride is counted in bytes of E.
template <class E> void fill(PixelPlane& plane, uint32_t id, const std::vector<E>& v)
{
    DataChannel* ch = plane.channelForWrite(id);
    setData(*ch, ch->rect(), v.data(), unsigned(ch->width() * sizeof(E)));
}

template <class E> std::vector<E> read(const DataChannel& ch)
{
    std::vector<E> v(size_t(ch.width()) * ch.height());
    getData(ch, ch.rect(), v.data(), unsigned(ch.width() * sizeof(E)));
    return v;
}

RectList whole(const PixelPlane& p)
{
    RectList r;
    r.unite(IRect(0, 0, p.width(), p.height()));
    return r;
}

// The layer itself sits at the origin; only the underlying plane can be shifted. A negative offset
// makes the destination read further into that plane.
void run(const LayerCombinerFilter& f, PixelPlane& own, const PixelPlane& under, IPoint underOffset = {})
{
    const IPoint origin;
    CreateBlendIfProcessing(f, own.channelForWrite(kAlpha), whole(own), &own, &origin, &under, &underOffset);
}

// The 8-bit rule for one pass.
uint8_t pass8(const BlendIfRange& r, uint32_t x, uint32_t a)
{
    // Both ends are inclusive: a value equal to MinBeg or MaxEnd goes on to the ramp test.
    if (x < r.MinBeg || x > r.MaxEnd)
        return 0;
    // Equal ends mean a hard edge; testing for that first also avoids a division by zero. With the
    // range (20, 120, 180, 240), x = 70 gives 50 * 255 / 100 = 127, and x = 210 gives 255 - 127 =
    // 128.
    uint32_t f;
    if (r.MinBeg != r.MinEnd && x <= r.MinEnd)
        f = (x - r.MinBeg) * 255 / (r.MinEnd - r.MinBeg);
    else if (r.MaxBeg != r.MaxEnd && x >= r.MaxBeg)
        f = 255 - (x - r.MaxBeg) * 255 / (r.MaxEnd - r.MaxBeg);
    else
        return uint8_t(a);
    // Adding 127 rounds to nearest, whereas the factor above is truncated. Factor 127 on alpha 200
    // gives 25527 / 255 = 100.
    return uint8_t((f * a + 127) / 255);
}

} // namespace

TEST(LayerCombinerFilter, DefaultIsNeutralAndEqualitySeesEveryValue)
{
    LayerCombinerFilter f;
    EXPECT_TRUE(f.isNeutral());
    EXPECT_EQ(f.ThisLayer, (BlendIfRange{0, 0, 255, 255}));
    EXPECT_EQ(f.UnderlyingLayer, (BlendIfRange{0, 0, 255, 255}));
    // No handle holds this filter, so nothing has counted a reference yet.
    EXPECT_EQ(f.refCount(), 0);

    uint8_t BlendIfRange::*const fields[] = {&BlendIfRange::MinBeg, &BlendIfRange::MinEnd,
                                             &BlendIfRange::MaxBeg, &BlendIfRange::MaxEnd};
    // Two sides by four fields: each of the eight values is changed alone. 100 differs from both
    // defaults, 0 and 255, so every change must break equality and neutrality.
    for (BlendIfRange LayerCombinerFilter::*side :
         {&LayerCombinerFilter::ThisLayer, &LayerCombinerFilter::UnderlyingLayer})
        for (auto field : fields) {
            LayerCombinerFilter g;
            (g.*side).*field = 100;
            EXPECT_FALSE(g == f);
            EXPECT_TRUE(g != f);
            EXPECT_FALSE(g.isNeutral());
            LayerCombinerFilter h(g);
            EXPECT_TRUE(h == g);
        }
}

TEST(LayerCombinerFilter, CopyTakesTheRangesOnly)
{
    LayerCombinerFilterHandle a(new LayerCombinerFilter);
    // Named so that the check below can tell a copy of the ranges from a copy of the whole object.
    a->setObjectName("layer filter");
    a->ThisLayer = {10, 20, 30, 40};
    LayerCombinerFilterHandle b = a;
    ASSERT_EQ(a->refCount(), 2);

    // A writer that finds the filter shared writes into a copy; the other holder keeps the old ranges.
    if (b->refCount() >= 2)
        b = new LayerCombinerFilter(*b);
    b->UnderlyingLayer.MaxEnd = 200;
    // Reassigning b released its hold on the first filter, so each filter is left with one handle.
    EXPECT_EQ(a->refCount(), 1);
    EXPECT_EQ(b->refCount(), 1);
    EXPECT_EQ(a->UnderlyingLayer.MaxEnd, 255);
    EXPECT_EQ(b->UnderlyingLayer.MaxEnd, 200);
    EXPECT_EQ(b->ThisLayer, (BlendIfRange{10, 20, 30, 40}));
    EXPECT_TRUE(b->objectName().isEmpty());
    EXPECT_EQ(b->parent(), nullptr);
}

TEST(LayerCombinerFilter, SaveWritesEveryKey)
{
    // The second case uses eight different numbers, so a swapped key or side shows up; the first
    // shows that defaults are written too.
    struct Case {
        const char* name;
        BlendIfRange own, under;
    } cases[] = {{"default", {}, {}}, {"set", {1, 2, 3, 4}, {250, 251, 252, 253}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsMap map;
        SettingsGroupRW root(&map, "Layer");
        LayerCombinerFilter f;
        f.ThisLayer = c.own;
        f.UnderlyingLayer = c.under;
        f.Save(root);
        // Two groups of four keys, and nothing else in the map.
        EXPECT_EQ(map.allKeys().size(), 8);
        const struct {
            const char* group;
            const BlendIfRange& r;
        } groups[] = {{"ThisLayer", c.own}, {"UnderlyingLayer", c.under}};
        for (const auto& g : groups) {
            const QString path = QString("Layer/CombinerFilter/") + g.group + "/";
            EXPECT_EQ(map.value(path + "MinBeg").toInt(), g.r.MinBeg);
            EXPECT_EQ(map.value(path + "MinEnd").toInt(), g.r.MinEnd);
            EXPECT_EQ(map.value(path + "MaxBeg").toInt(), g.r.MaxBeg);
            EXPECT_EQ(map.value(path + "MaxEnd").toInt(), g.r.MaxEnd);
        }
    }
}

// Both neutral: no pass at all. A float value above 1 would lose its alpha in any pass.
TEST(LayerCombinerFilter, NeutralFilterRunsNoPass)
{
    PixelPlane own(setOf({1, kAlpha}), TypeFloat, ISize(4, 1), nullptr);
    fill<float>(own, 1, {1.5f, -0.5f, 0.5f, 2.0f});
    fill<float>(own, kAlpha, {1.0f, 0.5f, 0.25f, 1.0f});
    run(LayerCombinerFilter(), own, own);
    EXPECT_EQ(read<float>(*own.channel(kAlpha)), (std::vector<float>{1.0f, 0.5f, 0.25f, 1.0f}));

    // One side set: the neutral side still runs no pass, so only the set side's hard edge counts.
    LayerCombinerFilter f;
    // The limit is 128 / 255, about 0.502: 0.75 lies above it and loses its alpha, while 0.5 just
    // stays inside. This layer's 1.5 and 2.0 keep theirs, which a pass on that side would have
    // zeroed.
    f.UnderlyingLayer = {0, 0, 128, 128};
    PixelPlane under(setOf({1}), TypeFloat, ISize(4, 1), nullptr);
    fill<float>(under, 1, {0.25f, 0.75f, 0.5f, 0.0f});
    run(f, own, under);
    EXPECT_EQ(read<float>(*own.channel(kAlpha)), (std::vector<float>{1.0f, 0.0f, 0.25f, 1.0f}));
}

TEST(LayerCombinerFilter, OnlyTheUnderlyingPassRuns)
{
    LayerCombinerFilter f;
    f.UnderlyingLayer = {0, 0, 128, 128};
    PixelPlane own(setOf({1, kAlpha}), TypeU8, ISize(5, 1), nullptr);
    // These values must not matter, since this layer's range is neutral; the underlying 129 and
    // 255 alone clear alpha.
    fill<uint8_t>(own, 1, {0, 255, 200, 10, 129});
    fill<uint8_t>(own, kAlpha, {255, 255, 200, 9, 255});
    PixelPlane under(setOf({1}), TypeU8, ISize(5, 1), nullptr);
    fill<uint8_t>(under, 1, {128, 129, 0, 255, 100});
    run(f, own, under);
    EXPECT_EQ(read<uint8_t>(*own.channel(kAlpha)), (std::vector<uint8_t>{255, 0, 200, 0, 255}));
}

// Both passes act on the same alpha one after the other, each rounding on its own; the underlying
// plane is read at its offset.
TEST(LayerCombinerFilter, TwoPassesWithAnOffset)
{
    LayerCombinerFilter f;
    f.ThisLayer = {20, 120, 180, 240};
    f.UnderlyingLayer = {10, 90, 150, 250};
    // The width goes past 64, so a row spans two tiles. The underlying plane is larger by exactly
    // the offset, so every shifted read stays inside it.
    const int w = 70, h = 3;
    PixelPlane own(setOf({2, 3, 4, kAlpha}), TypeU8, ISize(w, h), nullptr);
    PixelPlane under(setOf({2, 3, 4}), TypeU8, ISize(w + 5, h + 2), nullptr);
    std::vector<uint8_t> r(w * h), g(w * h), b(w * h), a(w * h);
    // The casts wrap modulo 256, which spreads the values over the ramps, the flat part and the
    // rejected ends.
    for (size_t i = 0; i < a.size(); ++i) {
        r[i] = uint8_t(i * 5);
        g[i] = uint8_t(i * 3 + 7);
        b[i] = uint8_t(255 - i);
        a[i] = uint8_t(i * 11);
    }
    fill(own, 2, r);
    fill(own, 3, g);
    fill(own, 4, b);
    fill(own, kAlpha, a);
    std::vector<uint8_t> ur(size_t(w + 5) * (h + 2)), ug(ur.size()), ub(ur.size());
    for (size_t i = 0; i < ur.size(); ++i) {
        ur[i] = uint8_t(i * 7);
        ug[i] = uint8_t(i * 2);
        ub[i] = uint8_t(i * 13 + 1);
    }
    fill(under, 2, ur);
    fill(under, 3, ug);
    fill(under, 4, ub);
    // Destination (x, y) reads the underlying plane at (x + 5, y + 2).
    run(f, own, under, IPoint(-5, -2));
    const std::vector<uint8_t> out = read<uint8_t>(*own.channel(kAlpha));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // For x = 10, y = 0: i = 10 has mean 110 and alpha 110, factor 229, so the first pass
            // gives 99. Then u = 165 has mean 101, in the flat part between 90 and 150, and 99
            // stays.
            const size_t i = size_t(y * w + x), u = size_t((y + 2) * (w + 5) + x + 5);
            const uint8_t first = pass8(f.ThisLayer, (r[i] + g[i] + b[i]) / 3u, a[i]);
            const uint8_t want = pass8(f.UnderlyingLayer, (ur[u] + ug[u] + ub[u]) / 3u, first);
            ASSERT_EQ(int(out[i]), int(want)) << x << ", " << y;
        }
}

// The colour model comes from this layer's colour channels alone.
TEST(LayerCombinerFilter, ColourModels)
{
    LayerCombinerFilter f;
    // A hard lower limit at 100 with no upper ramp: alpha stays 200 when the model's value reaches
    // 100 and becomes 0 below it.
    f.ThisLayer = {100, 100, 255, 255};
    // Paired cases sit on either side of the limit: 300 / 3 = 100 passes, 299 / 3 truncates to 99
    // and fails. In the cases with no matching model the zeros would fail too, so an alpha of 200
    // shows that no pass ran.
    struct Case {
        const char* name;
        std::vector<uint32_t> colours;
        std::vector<uint8_t> values; // per colour channel, one pixel each
        uint8_t alphaOut;
    } cases[] = {
        {"gray", {1}, {99}, 0},
        {"RGB mean", {2, 3, 4}, {99, 100, 101}, 200},
        {"RGB mean below", {2, 3, 4}, {99, 99, 101}, 0},
        {"CMYK", {5, 6, 7, 8}, {30, 30, 30, 130}, 200},
        {"CMYK below", {5, 6, 7, 8}, {30, 30, 33, 130}, 0},
        {"Lab by L", {9, 10, 11}, {100, 0, 0}, 200},
        {"Lab by L below", {9, 10, 11}, {99, 255, 255}, 0},
        {"gray and RGB match no model", {1, 2, 3, 4}, {0, 0, 0, 0}, 200},
        {"two RGB channels", {2, 3}, {0, 0}, 200},
        {"no colour channel", {}, {}, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Channel 14 is in every set, yet must not change which model is chosen.
        uint32_t set = setOf({kAlpha, 14});
        for (uint32_t id : c.colours)
            set |= 1u << id;
        PixelPlane plane(set, TypeU8, ISize(1, 1), nullptr);
        for (size_t i = 0; i < c.colours.size(); ++i)
            fill<uint8_t>(plane, c.colours[i], {c.values[i]});
        fill<uint8_t>(plane, kAlpha, {200});
        run(f, plane, plane);
        EXPECT_EQ(int(read<uint8_t>(*plane.channel(kAlpha))[0]), int(c.alphaOut));
    }
}

// Over every 16-bit value: the range (10, 20, 200, 255) becomes 2570, 5140, 51400, 65535.
TEST(LayerCombinerFilter, SixteenBitValuesAreScaled)
{
    LayerCombinerFilter f;
    f.ThisLayer = {10, 20, 200, 255};
    // 256 x 256 pixels hold each 16-bit value exactly once.
    PixelPlane plane(setOf({1, kAlpha}), TypeU16, ISize(256, 256), nullptr);
    // With full alpha the result equals the ramp factor itself, so its truncation is checked
    // directly.
    std::vector<uint16_t> v(65536), a(65536, 65535);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = uint16_t(i);
    fill(plane, 1, v);
    fill(plane, kAlpha, a);
    run(f, plane, plane);
    const std::vector<uint16_t> out = read<uint16_t>(*plane.channel(kAlpha));
    // A 32-bit counter, as a 16-bit one would wrap before reaching 65536. The products below also
    // fit: the largest is 14135 * 65535, about 926 million. Halfway up the first ramp, x = 3855
    // gives 32767.
    for (uint32_t x = 0; x < 65536; ++x) {
        uint32_t want;
        if (x < 2570)
            want = 0;
        else if (x <= 5140)
            want = (x - 2570) * 65535 / 2570;
        else if (x >= 51400)
            want = 65535 - (x - 51400) * 65535 / 14135;
        else
            want = 65535;
        ASSERT_EQ(out[x], want) << x;
    }
}

TEST(LayerCombinerFilter, FloatValuesAreScaled)
{
    const float k8 = 0.003921569f;
    uint32_t bits;
    std::memcpy(&bits, &k8, 4);
    EXPECT_EQ(bits, 0x3B808081u);
    // The product must round to exactly 1, otherwise a pixel value of 1.0 could fall outside a
    // range ending at 255.
    EXPECT_EQ(255.0f * k8, 1.0f);

    LayerCombinerFilter f;
    f.ThisLayer = {0, 51, 204, 255};
    const float minEnd = 51.0f * k8, maxBeg = 204.0f * k8;
    std::vector<float> v, a;
    // Multiples of 1/256 are exact in float. The run goes from -0.03125 to 1.03125, so both
    // rejected sides are covered.
    for (int i = -8; i <= 264; ++i) {
        v.push_back(float(i) / 256.0f);
        a.push_back(0.75f);
    }
    // The ramp ends are not multiples of 1/256, so they are added to test the inclusive
    // comparisons.
    v.push_back(minEnd);
    v.push_back(maxBeg);
    a.resize(v.size(), 0.75f);
    PixelPlane plane(setOf({1, kAlpha}), TypeFloat, ISize(int(v.size()), 1), nullptr);
    fill(plane, 1, v);
    fill(plane, kAlpha, a);
    run(f, plane, plane);
    const std::vector<float> out = read<float>(*plane.channel(kAlpha));
    for (size_t i = 0; i < v.size(); ++i) {
        const float x = v[i];
        float want;
        if (x < 0.0f || x > 1.0f)
            want = 0.0f;
        else if (x <= minEnd)
            want = (x - 0.0f) / (minEnd - 0.0f) * 0.75f;
        else if (x >= maxBeg)
            want = 0.75f * (1.0f - (x - maxBeg) / (1.0f - maxBeg));
        else
            want = 0.75f;
        // Compared for exact equality, so the order of operations in the formulas above matters.
        // For x = 0.9375 the result is about 0.75 * 0.3125 = 0.234.
        ASSERT_EQ(out[i], want) << x;
    }
}

TEST(LayerCombinerFilter, OtherAlphaTypesAreLeftAlone)
{
    LayerCombinerFilter f;
    // Both pixel values, 0.0 and 1.0, lie outside this range, so a pass would clear both alphas;
    // unchanged values show that double alpha is skipped.
    f.ThisLayer = {100, 100, 100, 100};
    PixelPlane plane(setOf({1, kAlpha}), TypeDouble, ISize(2, 1), nullptr);
    fill<double>(plane, 1, {0.0, 1.0});
    fill<double>(plane, kAlpha, {0.5, 1.0});
    run(f, plane, plane);
    EXPECT_EQ(read<double>(*plane.channel(kAlpha)), (std::vector<double>{0.5, 1.0}));
}
