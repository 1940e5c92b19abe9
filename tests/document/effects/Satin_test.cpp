// The satin: settings, scaling, reach, its difference operator, what a render draws against the
// untiled model, and what it leaves alone.

#include "EffectFixtures.h"

#include "document/effects/EffectScaling.h"
#include "document/effects/EffectStop.h"
#include "document/effects/InnerShadow.h"
#include "document/effects/Satin.h"
#include "document/effects/SatinDifference.h"
#include "frame/SettingsGroup.h"
#include "frame/SettingsMap.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

using namespace fxtest;
using DataStorage::ColorExchange;

// Wide enough to hold the whole of shape(): its disc spans x 40 to 100 and y 30 to 90, and its bar
// ends at x 140 and y 110.
constexpr ISize kSize{160, 128};
// Used as the dirty region in the scratch and stop tests. What gets drawn starts from its overlap
// with the request: with a request of (0, 0, 100, 128) that is (40, 30, 100, 100).
const IRect kLayer(40, 30, 120, 100);

// Builds an effect with the given numbers exactly as passed, so negative and huge values reach the
// code under test. Fields not named here, the colour and the combiner among them, keep their
// constructor defaults.
Satin satin(int distance, int angle, int size, bool invert = false)
{
    Satin e;
    Satin::sParams& p = e.ParamsForEdit();
    p.Distance = distance;
    p.Angle = angle;
    p.Size = size;
    p.Invert = invert;
    return e;
}

// A disc and a bar, soft edged, so that the two copies differ in many ways.
Grid shape(ISize size)
{
    Grid g(size.width, size.height);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            // Distance is measured from pixel centres to (70, 60), and the edge falls from 1 to 0
            // over one pixel. The centre of pixel (99, 60) lies about 29.504 away and gets 0.996;
            // that of (100, 60) lies about 30.504 away and gets 0.
            const double disc = std::clamp(30.5 - std::hypot(x + 0.5 - 70, y + 0.5 - 60), 0.0, 1.0);
            // The bar's flat 0.75 gives differences other than full and none. It starts at x 100,
            // so a grid 96 wide has no bar at all, only the disc cut off at its right and bottom.
            const double bar = x >= 100 && x < 140 && y >= 20 && y < 110 ? 0.75 : 0.0;
            // The larger value is taken instead of the sum, which keeps coverage within 0 to 1.
            g.ref(x, y) = std::max(disc, bar);
        }
    return g;
}

// Pins the constructor's defaults, the key names in the store, the fallbacks Load uses for missing
// keys, and what IsEqual compares.
TEST(Satin, DefaultsKeysAndEquality)
{
    const Satin e;
    EXPECT_EQ(e.EffectType(), 4);
    EXPECT_EQ(e.Placement(), LayerEffect::OnLayer);
    EXPECT_STREQ(e.metaObject()->className(), "Zenfa::Document::Satin");
    EXPECT_EQ(e.Params().Distance, 10);
    EXPECT_EQ(e.Params().Angle, 45);
    EXPECT_EQ(e.Params().Size, 10);
    EXPECT_FALSE(e.Params().Invert);

    // New: black, saved as such; loaded without a colour: red.
    SettingsMap store;
    {
        // The inner scope ends the group before the store is read.
        SettingsGroupRW group(&store, QStringLiteral("Layer"));
        e.Save(group);
    }
    for (const char* key :
         {"Disabled", "Combiner/Mode", "Combiner/OpacityCoeff", "Distance", "Angle", "Size", "Invert"})
        EXPECT_TRUE(store.contains(QStringLiteral("Layer/Satin/") + key)) << key;
    // The colour is looked up by prefix, because it is stored as keys beneath OverlayColor and not
    // as one value under that name.
    EXPECT_FALSE(store.keysUnder(QStringLiteral("Layer/Satin/OverlayColor")).isEmpty());
    // Starts from numbers that differ from the defaults, so equality after Load shows that each of
    // them was overwritten.
    Satin back = satin(1, 2, 3, true);
    back.Load(SettingsGroupRO(&store, QStringLiteral("Layer")));
    EXPECT_TRUE(back.IsEqual(e));
    // A missing colour would load as red, so black here shows that the saved colour was really
    // read.
    EXPECT_TRUE(back.Params().OverlayColor == ColorExchange(ColorExchange::KindRGB));

    // With no keys at all, the numbers fall back to the constructor's values, but the colour does
    // not: a new effect is black, one loaded without a colour is red.
    Satin loaded = satin(1, 2, 3, true);
    SettingsMap empty;
    loaded.Load(SettingsGroupRO(&empty, QStringLiteral("Layer")));
    EXPECT_TRUE(loaded.Params().OverlayColor == ColorExchange(QColor(Qt::red)));
    EXPECT_EQ(loaded.Params().Distance, 10);
    EXPECT_EQ(loaded.Params().Size, 10);
    EXPECT_FALSE(loaded.Params().Invert);

    // Stored values of any size come back as they were.
    const Satin odd = satin(5000, -700, -3, true);
    SettingsMap oddStore;
    {
        SettingsGroupRW group(&oddStore, QStringLiteral("Layer"));
        odd.Save(group);
    }
    // Neither Save nor Load clamps: 5000, -700 and -3 survive the round trip. Limits are applied
    // later, when sizes are scaled.
    Satin oddBack;
    oddBack.Load(SettingsGroupRO(&oddStore, QStringLiteral("Layer")));
    EXPECT_TRUE(oddBack.IsEqual(odd));

    std::unique_ptr<Satin> clone(odd.Clone());
    EXPECT_TRUE(clone->IsEqual(odd));
    // The two are equal while holding different combiner objects, so equality does not rest on the
    // combiner's address.
    EXPECT_NE(clone->Params().combiner.get(), odd.Params().combiner.get());
    clone->ParamsForEdit().Invert = false;
    EXPECT_FALSE(clone->IsEqual(odd)) << "Invert alone makes them unequal";

    // Another kind with the same numbers and colour is not equal.
    InnerShadow other;
    other.ParamsForEdit().Distance = 10;
    other.ParamsForEdit().Size = 10;
    EXPECT_FALSE(e.IsEqual(other));
}

// Covers three separate things: Scale, which rewrites the parameters; EffectBounds, which computes
// a reach for a given scale; and ExpandDirtyRegion, which widens a region in place.
TEST(Satin, ScalingReachAndBounds)
{
    struct Scaled {
        float f;
        int distance, size, wantDistance, wantSize;
    };
    // Halves round up (3 * 0.5 = 1.5 gives 2), and results are held to 0 to 300. The limit comes
    // after the multiplication: 500 * 0.9 = 450 gives 300, whereas limiting first would give 270.
    // A factor of 1.0 still limits, and a NaN factor gives 0 for both.
    for (const Scaled& c : {Scaled{0.5f, 10, 10, 5, 5}, Scaled{0.5f, 3, 1, 2, 1}, Scaled{0.4f, 10, 1, 4, 0},
                            Scaled{0.9f, 500, 500, 300, 300}, Scaled{1.0f, 500, -3, 300, 0},
                            Scaled{0.5f, INT_MAX, INT_MIN, 300, 0},
                            Scaled{std::numeric_limits<float>::quiet_NaN(), 10, 10, 0, 0}}) {
        Satin e = satin(c.distance, 45, c.size, true);
        e.Scale(c.f);
        EXPECT_EQ(e.Params().Distance, c.wantDistance) << c.f;
        EXPECT_EQ(e.Params().Size, c.wantSize) << c.f;
        EXPECT_EQ(e.Params().Angle, 45);
        EXPECT_TRUE(e.Params().Invert);
    }

    struct Bounds {
        int distance, angle, size;
        float scale;
        IRect want;
    };
    // The wanted rectangle is the union of the base shifted by plus and by minus the offset, grown
    // by the size on each side. Offsets are cut towards zero, not rounded: 5 at 45 degrees is 3.54
    // and becomes 3, so the left edge is -3 - 5 = -8.
    const Bounds bounds[] = {
        {10, 45, 10, 1.0f, {-17, -17, 117, 117}},   // offset (-7, 7), both ways, grown by 10
        {10, 0, 0, 1.0f, {-10, 0, 110, 100}},       // offset (-10, 0)
        {10, 90, 2, 1.0f, {-2, -12, 102, 112}},     // offset (0, 10)
        {10, 45, 10, 0.5f, {-8, -8, 108, 108}},     // 5 and 5: offset (-3, 3)
        {500, 45, 0, 1.0f, {-353, -353, 453, 453}}, // the stored distance at exactly 1.0
        {500, 45, 0, 0.9f, {-212, -212, 312, 312}}, // 300 at 0.9
    };
    for (const Bounds& b : bounds)
        EXPECT_EQ(satin(b.distance, b.angle, b.size).EffectBounds(IRect(0, 0, 100, 100), b.scale), b.want)
            << b.distance << " " << b.angle << " " << b.scale;
    // Edges stop at the ends of the int range instead of wrapping round, which would turn a huge
    // reach into an inverted rectangle.
    const IRect big = satin(INT_MAX, 45, INT_MAX).EffectBounds(IRect(0, 0, 10, 10), 1.0f);
    EXPECT_EQ(big.left, INT_MIN);
    EXPECT_EQ(big.right, INT_MAX);

    // The dirty region's reach: both copies, grown, clipped, on the colour channels only.
    ChannelRegions r = regionOf({40, 40, 60, 60});
    // The offset is (-10, 0) and the size 5, so x grows by 15 each way (40 to 25, 60 to 75) and y
    // by 5 (40 to 35, 60 to 65). The mask 0x201C has bits 2, 3, 4 and 13 set: the three colour
    // channels and the alpha.
    satin(10, 0, 5).ExpandDirtyRegion(IRect(0, 0, 100, 100), 0x201C, r);
    EXPECT_EQ(r.UnitedRectList().boundingRect(), IRect(25, 35, 75, 65));
    EXPECT_EQ(r.region(13).boundingRect(), IRect(40, 40, 60, 60)) << "the alpha's part is not widened";
    ChannelRegions alphaOnly = regionOf({40, 40, 60, 60});
    // The mask 0x2000 has only bit 13, so there is no colour channel to widen.
    satin(10, 0, 5).ExpandDirtyRegion(IRect(0, 0, 100, 100), 0x2000, alphaOnly);
    EXPECT_EQ(alphaOnly.UnitedRectList().boundingRect(), IRect(40, 40, 60, 60)) << "{13} adds nothing";
}

// The vector loops equal the scalar loop over every pair of a table of values, at every length
// and misalignment, both ways.
TEST(Satin, DifferenceRowsEqualTheScalarForm)
{
    // The values crowd the places where a vector form can part from the scalar one: zero, byte
    // boundaries, full scale, and 32767 against 32768, where a signed 16-bit comparison changes
    // its answer.
    const std::uint16_t words[] = {0, 1, 2, 127, 128, 255, 256, 32767, 32768, 32769, 65534, 65535};
    // Values outside 0 to 1 and a negative zero are included, so the two forms must also agree on
    // input that is not proper coverage.
    const float floats[] = {0.0f, 1e-8f, 0.25f, 0.5f, 0.75f, 1.0f, -0.5f, 2.0f, -0.0f, 0.999999f};
    for (bool invert : {false, true}) {
        std::vector<std::uint16_t> a16, b16;
        // Pairs each value with every other and with itself in both orders, giving 144 pairs of
        // words; the floats below give 100.
        for (std::uint16_t x : words)
            for (std::uint16_t y : words) {
                a16.push_back(x);
                b16.push_back(y);
            }
        std::vector<float> af, bf;
        for (float x : floats)
            for (float y : floats) {
                af.push_back(x);
                bf.push_back(y);
            }
        // Skipping 0 to 3 elements moves the start address and shortens the row together: 144,
        // 143, 142 and 141 words. That varies both the alignment and the remainder left after
        // whole vectors.
        for (std::size_t skip = 0; skip < 4; ++skip) {
            // The first row is both input and output, so each form needs a new copy of it on every
            // pass.
            std::vector<std::uint16_t> v = a16, s = a16;
            satinDifferenceRow(v.data() + skip, b16.data() + skip, v.size() - skip, invert);
            satinDifferenceRowScalar(s.data() + skip, b16.data() + skip, s.size() - skip, invert);
            EXPECT_EQ(v, s) << invert << " " << skip;
            std::vector<float> vf = af, sf = af;
            satinDifferenceRow(vf.data() + skip, bf.data() + skip, vf.size() - skip, invert);
            satinDifferenceRowScalar(sf.data() + skip, bf.data() + skip, sf.size() - skip, invert);
            // Bytes are compared because == treats 0.0 and -0.0 as equal and would hide a
            // difference in sign.
            EXPECT_EQ(0, std::memcmp(vf.data(), sf.data(), vf.size() * sizeof(float)))
                << invert << " " << skip;
        }
    }
    // Without invert the result is full scale minus the difference: 255 - |10 - 250| = 15. With
    // invert it is the difference itself, 240.
    EXPECT_EQ(satinValue<std::uint8_t>(10, 250, false), 15);
    EXPECT_EQ(satinValue<std::uint8_t>(250, 10, true), 240);
    EXPECT_EQ(satinValue<std::uint16_t>(0, 65535, false), 0);
    EXPECT_EQ(satinValue<float>(0.25f, 1.0f, false), 0.25f);
}

// Uniform input tiles wholly inside the rectangle become uniform results; cut ones are walked.
TEST(Satin, DifferenceOverUniformAndCutTiles)
{
    // Channel a is the first copy and also receives the result; b is only read.
    DataChannel a(ISize(200, 130), DataStorage::TypeU8), b(ISize(200, 130), DataStorage::TypeU8);
    const std::uint8_t va = 200, vb = 50;
    for (std::uint32_t t = 0; t < a.tileCount(); ++t) {
        a.setTileValue(t, &va);
        b.setTileValue(t, &vb);
    }
    // One element of B's second tile differs: that tile is walked element by element.
    const std::uint8_t one = 0;
    DataStorage::setData(b, IRect(70, 5, 71, 6), &one, 1, 1);
    RectList r;
    // Leaves out the rows from 128 down and, together with the next rectangle, the right-hand
    // columns below row 10. Elements there must keep their old value.
    r.unite(IRect(0, 0, 192, 128));
    r.unite(IRect(192, 0, 200, 10));
    SatinDifference<std::uint8_t> job(a, b, false);
    SatinDifference<std::uint8_t>::RunRegion(job, r);
    // Two uniform inputs leave a uniform tile, so the result was stored as one value and not
    // spread over the elements.
    EXPECT_TRUE(a.isTileUniform(0));
    EXPECT_FALSE(a.isTileUniform(1));
    const Grid g = unitValues(a);
    for (int y = 0; y < 130; ++y)
        for (int x = 0; x < 200; ++x) {
            const bool inside = x < 192 ? y < 128 : y < 10;
            // Outside the region a keeps 200. Inside, 255 - |200 - 50| = 105, and at the one
            // changed element 255 - |200 - 0| = 55.
            const double want = !inside ? 200.0 : x == 70 && y == 5 ? 55.0 : 105.0;
            ASSERT_EQ(g.at(x, y) * 255.0, want) << x << "," << y;
        }
}

// Every element type against the untiled model, at a level's scale, inverted and not, and the
// two cases whose result is known exactly.
TEST(Satin, RendersMatchTheModel)
{
    struct Case {
        int distance, angle, size, type;
        bool invert;
        float scale;
    };
    // The rows mix angles, element types and invert with two special cases: distance 0, where both
    // copies coincide, and size 0, where nothing is blurred.
    const Case cases[] = {
        {10, 45, 10, DataStorage::TypeU8, false, 1.0f},   {14, 120, 16, DataStorage::TypeU16, true, 1.0f},
        {10, 0, 12, DataStorage::TypeFloat, false, 0.5f}, {7, 90, 0, DataStorage::TypeU8, false, 1.0f},
        {0, 45, 8, DataStorage::TypeU16, false, 1.0f},    {0, 45, 8, DataStorage::TypeFloat, true, 1.0f},
        {20, 200, 6, DataStorage::TypeFloat, true, 1.0f},
    };
    const Grid cover = shape(kSize);
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.distance << " " << k.angle << " " << k.size << " " << k.type
                                        << " " << k.invert << " " << k.scale);
        const DataChannel::shared_ptr_t c = channelOf(cover, k.type);
        PixelPlane target = markedPlane(kSize, k.type);
        Buffers buffers;
        IRect request(0, 0, kSize.width, kSize.height);
        Satin e = satin(k.distance, k.angle, k.size, k.invert);
        e.ParamsForEdit().OverlayColor = ColorExchange(QColor(0, 255, 0));
        e.Render(regionOf(request), *c, target, request, nullptr, k.scale, buffers);
        EXPECT_EQ(request, IRect(0, 0, kSize.width, kSize.height));
        int d = 0, s = 0;
        // The model works in pixels of the level being drawn, so it is given the scaled numbers:
        // at 0.5, a distance of 10 and a size of 12 become 5 and 6.
        shadowSizesAt(k.distance, k.size, k.scale, d, s);
        const IPoint off = shadowOffset(k.angle, d);
        // The model reads the coverage back from the channel, not from the grid it was made from,
        // so rounding on the way into the element type is not counted as an error.
        const Grid model = vftest::oracle::satinAlpha(unitValues(*c), off.x, off.y, s, k.invert);
        const Grid alpha = unitValues(*target.channel(13));
        // Each copy is rounded once in the element type; the difference then is exact.
        const double tolerance = 1.0 / fullScale(k.type) + 3e-6;
        for (int y = 0; y < kSize.height; ++y)
            for (int x = 0; x < kSize.width; ++x) {
                // With distance 0 the two copies are the same whatever the blur, so the difference
                // is 0 and the alpha is full everywhere, even where the coverage is empty, or 0
                // when inverted. With size 0 no blur rounding enters, so the model must be met
                // almost exactly.
                if (k.distance == 0 || k.size == 0) // exact: max - |shape(p + off) - shape(p - off)|
                    ASSERT_NEAR(alpha.at(x, y), k.distance == 0 ? (k.invert ? 0.0 : 1.0) : model.at(x, y),
                                1e-9)
                        << x << "," << y;
                else
                    ASSERT_NEAR(alpha.at(x, y), model.at(x, y), tolerance) << x << "," << y;
            }
        // Pixel (5, 5) lies outside the shape and still has the green: the colour is filled in
        // regardless of coverage, and only the alpha carries the satin's form.
        EXPECT_EQ(unitValues(*target.channel(3)).at(5, 5), 1.0);
        EXPECT_EQ(unitValues(*target.channel(2)).at(80, 60), 0.0);
    }
}

// A dirty part draws its reach around it: the same pixels there as a whole render, and nothing
// beyond it.
TEST(Satin, PartialRenderEqualsTheWholeOverItsReach)
{
    const DataChannel::shared_ptr_t c = channelOf(shape(kSize), DataStorage::TypeU16);
    const Satin e = satin(9, 30, 7);
    PixelPlane whole = markedPlane(kSize, DataStorage::TypeU16);
    Buffers buffers;
    IRect all(0, 0, kSize.width, kSize.height);
    e.Render(regionOf(all), *c, whole, all, nullptr, 1.0f, buffers);

    PixelPlane part = markedPlane(kSize, DataStorage::TypeU16);
    // Kept to show that pixels beyond the reach hold their earlier values.
    const PixelPlane before = part;
    IRect request(50, 40, 90, 70);
    RectList dirty;
    dirty.unite(IRect(0, 0, 70, 55)); // clipped to the request: (50, 40, 70, 55)
    e.Render(ChannelRegions(0x201C, dirty), *c, part, request, nullptr, 1.0f, buffers);
    const IPoint off = shadowOffset(30, 9); // (-7, 4)
    const Grid got = unitValues(*part.channel(13)), want = unitValues(*whole.channel(13)),
               old = unitValues(*before.channel(13));
    bool beyondRequest = false;
    for (int y = 0; y < kSize.height; ++y)
        for (int x = 0; x < kSize.width; ++x) {
            const IPoint p(x, y);
            const IRect base(50, 40, 70, 55);
            // Tests a point against the clipped dirty part grown by the size, 7: (43, 33, 77, 62).
            const auto near = [&](IPoint q) {
                return q.x >= base.left - 7 && q.x < base.right + 7 && q.y >= base.top - 7 &&
                       q.y < base.bottom + 7;
            };
            // The reach is three rectangles, the grown one and its two shifts by the offset, and
            // not the box around them. Pixel (36, 29) is a corner of that box but lies in none of
            // the three, so it must keep its old value.
            const bool inR =
                near(p) || near(IPoint(p.x + off.x, p.y + off.y)) || near(IPoint(p.x - off.x, p.y - off.y));
            // Equality is exact: drawing a part must not change the rounding of any pixel in it.
            ASSERT_EQ(got.at(x, y), inR ? want.at(x, y) : old.at(x, y)) << x << "," << y;
            beyondRequest = beyondRequest || (inR && !request.contains(p));
        }
    // Makes sure the comparison above really met drawn pixels outside the request.
    EXPECT_TRUE(beyondRequest) << "the reach around the request is drawn too";
    EXPECT_EQ(request, IRect(50, 40, 90, 70));
}

// Each case must return with the whole plane, colour channels included, byte for byte as it was.
TEST(Satin, NothingToDrawLeavesTheTarget)
{
    const DataChannel::shared_ptr_t c = channelOf(shape(kSize), DataStorage::TypeU8);
    const PixelPlane before = markedPlane(kSize, DataStorage::TypeU8);
    struct Case {
        const char* what;
        ChannelRegions region;
        IRect request;
    };
    // In the last two cases even the reach of 7 + 10 = 17 pixels meets nothing: a dirty region
    // ending at 10 gets to 27, short of 100, and a request ending at -300 gets to -283, short of
    // 0.
    const Case cases[] = {
        {"empty channel set", regionOf({0, 0, 160, 128}, 0), {0, 0, 160, 128}},
        {"empty request", regionOf({0, 0, 160, 128}), {}},
        {"dirty region off the request", regionOf({0, 0, 10, 10}), {100, 100, 160, 128}},
        {"reach off the coverage", regionOf({0, 0, 160, 128}), {-400, -400, -300, -300}},
    };
    for (const Case& k : cases) {
        PixelPlane t = before;
        Buffers buffers;
        IRect request = k.request;
        satin(10, 45, 10).Render(k.region, *c, t, request, nullptr, 1.0f, buffers);
        EXPECT_EQ(planeBytes(t), planeBytes(before)) << k.what;
    }
}

// A coverage of 64-bit floats draws nothing: no colour over an unblurred copy.
TEST(Satin, OtherElementTypesDrawNothing)
{
    DataChannel c(kSize, DataStorage::TypeDouble);
    const double one = 1.0;
    // Full coverage everywhere, so the untouched target cannot be put down to an empty shape.
    for (std::uint32_t t = 0; t < c.tileCount(); ++t)
        c.setTileValue(t, &one);
    // The target has an element type that does get drawn in other tests; only the coverage's type
    // is different here.
    const PixelPlane before = markedPlane(kSize, DataStorage::TypeFloat);
    PixelPlane t = before;
    Buffers buffers;
    IRect request(0, 0, kSize.width, kSize.height);
    satin(10, 45, 10).Render(regionOf(request), c, t, request, nullptr, 1.0f, buffers);
    EXPECT_EQ(planeBytes(t), planeBytes(before));
}

// Whatever an earlier effect left in the shared scratch plane, the result is the same.
TEST(Satin, NoiseInTheScratchPlaneChangesNothing)
{
    for (int type : {DataStorage::TypeU8, DataStorage::TypeFloat}) {
        const DataChannel::shared_ptr_t c = channelOf(shape(kSize), type);
        auto run = [&](Buffers& buffers) {
            PixelPlane t = markedPlane(kSize, type);
            // This request contains kLayer entirely, so the dirty region alone decides what is
            // drawn.
            IRect request(30, 20, 130, 110);
            satin(12, 60, 9).Render(regionOf(kLayer), *c, t, request, nullptr, 1.0f, buffers);
            return planeBytes(t);
        };
        Buffers fresh, noisy;
        // The noise matters only if the render asks for this same plane, so the name and element
        // type have to match its own request. The mask 0x2C00 is channels 10, 11 and 13, the ones
        // filled below.
        PixelPlane& scratch = noisy.GetBuffer(QStringLiteral("tmp_pp"), type, ISize(300, 300), 0x2C00, false);
        // The fixed seed gives the same noise on each run.
        std::mt19937 rng(11);
        std::vector<std::uint8_t> raw(300 * 300 * elementBytes(type));
        // With each byte at most 0x3F, the largest float pattern is 0x3F3F3F3F, about 0.75. No
        // infinity or NaN can arise, though leftover values would still change the result if they
        // were read.
        for (std::uint8_t& v : raw)
            v = std::uint8_t(rng() & 0x3F); // finite floats among them
        for (std::uint32_t id : {10u, 11u, 13u})
            DataStorage::setData(*scratch.channelForWrite(id), IRect(0, 0, 300, 300), raw.data(),
                                 unsigned(300 * elementBytes(type)), 1);
        EXPECT_EQ(run(noisy), run(fresh)) << type;
    }
}

// Stops after each step: nothing before the colour; the colour without the alpha after it.
TEST(Satin, StopsLeaveWhatWasWrittenSoFar)
{
    const DataChannel::shared_ptr_t c = channelOf(shape(kSize), DataStorage::TypeU8);
    const PixelPlane before = markedPlane(kSize, DataStorage::TypeU8);
    auto run = [&](PixelPlane& t, const RenderStopFlag* stop) {
        Buffers b;
        // Narrower than the plane, so the drawn part is cut on the right at x 100 before the reach
        // is added.
        IRect request(0, 0, 100, 128);
        satin(10, 45, 6).Render(regionOf(kLayer), *c, t, request, stop, 1.0f, b);
    };
    PixelPlane whole = before;
    run(whole, nullptr);
    // If a full render changed nothing, the comparisons below would pass without showing anything.
    ASSERT_NE(planeBytes(whole), planeBytes(before));
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        PixelPlane t = before;
        // The flag itself stays clear; the stop comes from the test setting, which picks the check
        // at which the render gives up.
        const RenderStopFlag clear{0};
        setEffectStopAtTest(k);
        run(t, &clear);
        // The setting belongs to neither the plane nor the flag, so it must be put back to 0 or
        // later renders would stop as well.
        setEffectStopAtTest(0);
        for (std::uint32_t id : {2u, 3u, 4u})
            EXPECT_EQ(bytesOf(*t.channel(id)), bytesOf(*(k == 5 ? whole : before).channel(id))) << id;
        // The alpha is unchanged at all five stops, so it is written after the last of them.
        EXPECT_EQ(bytesOf(*t.channel(13)), bytesOf(*before.channel(13)));
    }
    const RenderStopFlag set{1};
    PixelPlane t = before;
    // A flag raised beforehand ends the render before it writes anything, without help from the
    // test setting.
    run(t, &set);
    EXPECT_EQ(planeBytes(t), planeBytes(before));
}

// Stored values of any size: defined reach and renders that run clean.
TEST(Satin, ExtremeValues)
{
    const DataChannel::shared_ptr_t c = channelOf(shape({96, 80}), DataStorage::TypeU8);
    for (int v : {INT_MAX, INT_MIN, -5, 100000})
        for (float scale : {1.0f, 0.5f, std::numeric_limits<float>::infinity()}) {
            SCOPED_TRACE(testing::Message() << v << " " << scale);
            // Puts the value into distance, angle and size one at a time, then into all three with
            // invert, so one extreme field cannot hide the handling of another.
            for (const Satin& e : {satin(v, 45, 5), satin(5, v, 5), satin(5, 45, v), satin(v, v, v, true)}) {
                PixelPlane target = markedPlane({96, 80}, DataStorage::TypeU8);
                Buffers buffers;
                IRect request(8, 8, 60, 50);
                e.Render(regionOf({0, 0, 96, 80}), *c, target, request, nullptr, scale, buffers);
                // Render takes the request by reference, yet must leave it as given even when the
                // reach is enormous.
                EXPECT_EQ(request, IRect(8, 8, 60, 50));
                ChannelRegions r = regionOf({10, 10, 20, 20});
                e.ExpandDirtyRegion(IRect(0, 0, 96, 80), 0x201C, r);
                // However large the stored numbers, the widened region stays within the bounds
                // passed in; an empty region is accepted too.
                EXPECT_TRUE(IRect(0, 0, 96, 80).contains(r.UnitedRectList().boundingRect()) ||
                            r.UnitedRectList().isEmpty());
            }
        }
}

} // namespace
