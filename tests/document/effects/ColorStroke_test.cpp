// The colour stroke: its record, settings, scaling and reach, its band inside, across and outside
// the edge, and its combiner's alpha rule after the blend.

#include "EffectFixtures.h"

#include "document/effects/ColorOverlay.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/EffectStop.h"
#include "frame/SettingsGroup.h"
#include "frame/SettingsMap.h"

#include <gtest/gtest.h>

#include <QColor>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <random>

namespace {

using namespace fxtest;
using DataStorage::ColorExchange;

// The handle's static type is the base combiner, so only a dynamic cast shows whether the stroke's
// own class stands behind it. The null test comes first, which makes an empty handle give false.
// Comparing mode and opacity alone would not reveal a replaced class.
bool isStrokeCombiner(const LayerCombinerHandle& h)
{
    return h && dynamic_cast<const ColorStroke::StrokeCombiner*>(h.get()) != nullptr;
}

// Pins the values of a freshly built record. The colour is black here, while a load from an empty
// store gives red, so the two sets of defaults have to be kept apart.
TEST(ColorStroke, RecordDefaultsAndKind)
{
    const ColorStroke s;
    EXPECT_EQ(s.EffectType(), 7);
    EXPECT_EQ(s.Placement(), LayerEffect::OnLayer);
    EXPECT_TRUE(s.IsStroke());
    EXPECT_FALSE(ColorOverlay().IsStroke());
    EXPECT_STREQ(s.metaObject()->className(), "Zenfa::Document::ColorStroke");
    const ColorStroke::Params& p = s.params();
    EXPECT_TRUE(p.OverlayColor == ColorExchange(QColor(Qt::black)));
    EXPECT_EQ(p.Size, 10);
    EXPECT_EQ(p.Opacity, 100);
    EXPECT_EQ(p.Smooth, 0);
    EXPECT_EQ(p.Border, 10);
    EXPECT_EQ(p.Position, 1);
    ASSERT_TRUE(isStrokeCombiner(p.combiner));
    EXPECT_EQ(p.combiner->Mode(), BlendNormal);
    EXPECT_EQ(p.combiner->OpacityCoeff(), 1.0f);
}

// Follows the chain from Size to reach. Across the edge (Position 1) the radius is half of Size
// plus 0.5, at the other positions it is Size itself; the whole radius drops the fraction, the
// margin adds Smooth and 1, and the reach is twice the margin. Size 10, Smooth 0, Position 1 gives
// 5.5, 5, 6 and 12; Size 10, Smooth 3, Position 0 gives 10, 10, 14 and 28.
TEST(ColorStroke, RadiusMarginReachAndBounds)
{
    struct Case {
        int size, smooth, position;
        float r;
        int whole, margin;
    };
    // The last two cases hold the ends of the range. With INT_MAX the float radius is 2147483648,
    // one more than an int can hold, so the whole radius and the margin saturate. Size 0 with
    // Smooth -10 gives 0 - 10 + 1 = -9: a negative margin is kept and not raised to zero.
    for (const Case& c :
         {Case{10, 0, 1, 5.5f, 5, 6}, Case{1, 0, 1, 1.0f, 1, 2}, Case{10, 3, 0, 10.0f, 10, 14},
          Case{7, 2, 2, 7.0f, 7, 10}, Case{4, 0, 5, 4.0f, 4, 5},
          Case{INT_MAX, INT_MAX, 0, 2147483648.0f, INT_MAX, INT_MAX}, Case{0, -10, 1, 0.5f, 0, -9}}) {
        SCOPED_TRACE(testing::Message() << c.size << " " << c.smooth << " " << c.position);
        ColorStroke s;
        s.paramsForEdit().Size = c.size;
        s.paramsForEdit().Smooth = c.smooth;
        s.paramsForEdit().Position = c.position;
        EXPECT_EQ(s.params().radius(), c.r);
        EXPECT_EQ(s.params().wholeRadius(), c.whole);
        EXPECT_EQ(s.params().margin(), c.margin);
        // The doubling runs in 64 bits because twice INT_MAX does not fit an int; the clamp
        // afterwards brings it back to INT_MAX.
        const std::int64_t g = std::clamp<std::int64_t>(2 * std::int64_t(c.margin), INT_MIN, INT_MAX);
        EXPECT_EQ(s.params().reach(), g);
        // For the saturated case the expected rectangle itself would overflow in 100 + int(g), so
        // its bounds are skipped. The margin -9 does go through: a reach of -18 shrinks the
        // rectangle to 18, 18, 82, 82.
        if (g < 1000) {
            const IRect b = s.EffectBounds(IRect(0, 0, 100, 100), 1.0f);
            EXPECT_EQ(b, IRect(-int(g), -int(g), 100 + int(g), 100 + int(g)));
        }
    }
    // At another scale the bounds follow the scaled record: Size 10 at 0.5 is 5, r 3, R 3, M 4.
    const ColorStroke s;
    EXPECT_EQ(s.EffectBounds(IRect(0, 0, 10, 10), 0.5f), IRect(-8, -8, 18, 18));
}

TEST(ColorStroke, Scaling)
{
    struct Case {
        float factor;
        int size, smooth;
    };
    // Size is rounded and kept within 1 to 200, Smooth within 0 to 50. At 0.25 the default Size 10
    // becomes 2.5 and then 3, and Smooth 3 becomes 0.75 and then 1. At 0.01 Size is raised to 1
    // while Smooth falls to 0, and at 100 both stop at their upper limits.
    for (const Case& c : {Case{0.25f, 3, 1}, Case{0.01f, 1, 0}, Case{100.0f, 200, 50}, Case{1.0f, 10, 3}}) {
        ColorStroke s;
        s.paramsForEdit().Smooth = 3;
        s.Scale(c.factor);
        EXPECT_EQ(s.params().Size, c.size) << c.factor;
        EXPECT_EQ(s.params().Smooth, c.smooth) << c.factor;
    }
    // Exactly 1.0 keeps the stored values for rendering; any other scale limits them.
    ColorStroke::Params p;
    // Both values lie outside the limits, so they tell a record passed through unchanged from a
    // limited one. At 0.5 they come to 2500 and -2 and end as 200 and 0.
    p.Size = 5000;
    p.Smooth = -4;
    EXPECT_EQ(ColorStroke::at(p, 1.0f).Size, 5000);
    EXPECT_EQ(ColorStroke::at(p, 1.0f).Smooth, -4);
    EXPECT_EQ(ColorStroke::at(p, 0.5f).Size, 200);
    EXPECT_EQ(ColorStroke::at(p, 0.5f).Smooth, 0);
}

TEST(ColorStroke, SettingsRoundTripAndLoadDefaults)
{
    ColorStroke s;
    ColorStroke::Params& p = s.paramsForEdit();
    p.OverlayColor = ColorExchange(QColor(10, 20, 30));
    // Size, Opacity, Smooth and Border are set far out on purpose: if Save or Load limited any of
    // them, the comparison of the loaded effect with this one would fail.
    p.Size = 5000;
    p.Opacity = -7;
    p.Smooth = 60;
    p.Border = 200;
    p.Position = 2;
    p.combiner->SetMode(BlendMultiply);
    p.combiner->SetOpacityCoeff(0.25f);
    s.SetDisabled(true);
    SettingsMap store;
    {
        // The inner block ends the writing group before the store is read.
        SettingsGroupRW group(&store, QStringLiteral("Layer"));
        s.Save(group);
    }
    for (const char* key : {"Disabled", "Combiner/Mode", "Combiner/OpacityCoeff", "Size", "Position",
                            "Opacity", "Smooth", "Border"})
        EXPECT_TRUE(store.contains(QStringLiteral("Layer/ColorStroke/") + key)) << key;
    // The colour is stored as keys below its own name. The test asks only that something is there,
    // so it does not depend on how the colour is split up.
    EXPECT_FALSE(store.keysUnder(QStringLiteral("Layer/ColorStroke/OverlayColor")).isEmpty());
    ColorStroke back;
    back.Load(SettingsGroupRO(&store, QStringLiteral("Layer")));
    EXPECT_TRUE(back.IsEqual(s));
    EXPECT_TRUE(back.Disabled());
    EXPECT_EQ(back.params().Size, 5000) << "nothing is limited on load";
    EXPECT_TRUE(isStrokeCombiner(back.params().combiner)) << "the loaded combiner keeps its class";

    ColorStroke empty;
    // Size 3 differs from the default, so finding 10 after the load proves that a missing key
    // overwrites the member instead of leaving the old value.
    empty.paramsForEdit().Size = 3;
    SettingsMap none;
    empty.Load(SettingsGroupRO(&none, QStringLiteral("Layer")));
    EXPECT_TRUE(empty.params().OverlayColor == ColorExchange(QColor(Qt::red)));
    EXPECT_EQ(empty.params().Size, 10);
    EXPECT_EQ(empty.params().Position, 1);
    EXPECT_EQ(empty.params().Opacity, 100);
    EXPECT_EQ(empty.params().Smooth, 0);
    EXPECT_EQ(empty.params().Border, 10);
    EXPECT_FALSE(empty.Disabled());
}

TEST(ColorStroke, EqualityAndCopies)
{
    // One constant effect is the reference for every change below, which only works if the clones
    // share no state with it.
    const ColorStroke s;
    EXPECT_FALSE(s.IsEqual(ColorOverlay()));
    using Change = void (*)(ColorStroke::Params&);
    // Each function changes a single field, so a field forgotten in IsEqual fails by itself. The
    // unary plus turns each lambda into a plain function pointer, which gives the list the one
    // common type it needs.
    for (Change change :
         {+[](ColorStroke::Params& p) { p.Size = 11; }, +[](ColorStroke::Params& p) { p.Opacity = 1; },
          +[](ColorStroke::Params& p) { p.Smooth = 1; }, +[](ColorStroke::Params& p) { p.Border = 1; },
          +[](ColorStroke::Params& p) { p.Position = 0; },
          +[](ColorStroke::Params& p) { p.OverlayColor = ColorExchange(QColor(Qt::blue)); },
          +[](ColorStroke::Params& p) { p.combiner->SetOpacityCoeff(0.5f); },
          +[](ColorStroke::Params& p) { p.combiner->SetMode(BlendNormal + 1); }}) {
        // A new clone per round keeps the changes from adding up. It is equal before the change
        // and unequal after, so the difference comes from that one field. The last two changes
        // write through the combiner: if the clone shared it, the reference would change too and
        // the two would still compare equal.
        std::unique_ptr<ColorStroke> c(s.Clone());
        EXPECT_TRUE(c->IsEqual(s));
        EXPECT_NE(c->params().combiner.get(), s.params().combiner.get()) << "a clone has its own combiner";
        EXPECT_TRUE(isStrokeCombiner(c->params().combiner));
        change(c->paramsForEdit());
        EXPECT_FALSE(c->IsEqual(s));
    }
    // Copies of a record made from a plain combiner still carry the stroke's rule.
    ColorStroke::Params p;
    // This handle gets the base class. The copy below must build a stroke combiner in its place
    // and still carry over the opacity of 0.5.
    p.combiner = new LayerCombiner;
    p.combiner->SetOpacityCoeff(0.5f);
    const ColorStroke::Params q = p;
    EXPECT_TRUE(isStrokeCombiner(q.combiner));
    EXPECT_EQ(q.combiner->OpacityCoeff(), 0.5f);
}

TEST(ColorStroke, ExpandDirtyRegion)
{
    const ColorStroke s; // reach 12
    RectList l;
    l.unite(IRect(20, 20, 30, 30));
    // Bit n of a channel set stands for channel n: 0x1C is channels 2, 3 and 4, and 0x2000 is
    // channel 13, which holds the alpha.
    ChannelRegions regions(0x1C, l);
    // The rectangle 20 to 30 grows by 12 to 8 to 42 in both directions, and the image then cuts
    // the bottom at 40.
    s.ExpandDirtyRegion(IRect(0, 0, 100, 40), 0x1C, regions);
    EXPECT_EQ(regions.UnitedRectList().boundingRect(), IRect(8, 8, 42, 40));
    EXPECT_TRUE(regions.set() & 0x2000) << "the alpha channel joins the set";
    ChannelRegions outside(0x1C, l);
    // The grown region ends at 42 and this image begins at 200, so the intersection is empty and
    // the set must stay as it was.
    s.ExpandDirtyRegion(IRect(200, 200, 300, 300), 0x1C, outside);
    EXPECT_EQ(outside.set(), 0x1Cu) << "nothing within the image: no alpha";
}

const ISize kSize(64, 48);
const IRect kAll(0, 0, 64, 48);
// At least 14 pixels stay free on each side, more than the default margin of 6, so a default
// stroke fits inside the image without being cut.
const IRect kShape(20, 14, 44, 34);

// The request is what Render left in it, not what the caller passed; the three grids are the
// alpha, red and green of the target as values from 0 to 1.
struct Render {
    PixelPlane target;
    IRect request;
    Grid alpha, red, green;
};

// Draws one stroke into a marked plane, so pixels that were not written can be told from drawn
// ones. The request is taken by value and copied into the result, because Render changes it in
// place.
Render render(const ColorStroke& e, const DataChannel& cover, const IRect& dirty, IRect request,
              Buffers* shared = nullptr, float scale = 1.0f)
{
    // Used when the caller gives no shared scratch, so that such a render cannot depend on an
    // earlier one.
    Buffers own;
    Render out{markedPlane(cover.size(), cover.type()), request, Grid(), Grid(), Grid()};
    e.Render(regionOf(dirty), cover, out.target, out.request, nullptr, scale, shared ? *shared : own);
    out.alpha = unitValues(*out.target.channel(13));
    out.red = unitValues(*out.target.channel(2));
    out.green = unitValues(*out.target.channel(3));
    return out;
}

// Builds a pure red stroke, so wherever colour was written channel 2 reads 1 and channel 3 reads
// 0.
ColorStroke stroke(int size, int position, int smooth = 0, int border = 10)
{
    ColorStroke e;
    e.paramsForEdit().Size = size;
    e.paramsForEdit().Position = position;
    e.paramsForEdit().Smooth = smooth;
    e.paramsForEdit().Border = border;
    e.paramsForEdit().OverlayColor = ColorExchange(QColor(255, 0, 0));
    return e;
}

// The band at distance d from a straight edge: full up to r - 1, a linear fall-off to r; for the
// inner and outer strokes the far side of the edge gets 1 - d within one pixel.
double bandModel(double d, double r, bool farSide, int position)
{
    // With r = 4 on the near side, distance 2.9 gives 1, 3.9 gives 0.1 and 4.9 gives 0. On the far
    // side the radius plays no part: distance 0.1 gives 0.9. A stroke across the edge has no far
    // side, so both sides take the radius rule.
    if (position != 1 && farSide)
        return d < 1.0 ? 1.0 - d : 0.0;
    if (d >= r)
        return 0.0;
    return d <= r - 1.0 ? 1.0 : r - d;
}

// Along the middle row of an opaque square, with its left edge: the threshold 10% puts the edge
// 0.9 pixels outside the first opaque pixel.
TEST(ColorStrokeRender, BandAcrossInsideAndOutsideTheEdge)
{
    for (int type : {DataStorage::TypeU8, DataStorage::TypeU16, DataStorage::TypeFloat})
        for (int position : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << type << " " << position);
            const DataChannel::shared_ptr_t c = channelOf(square(kSize, kShape), type);
            // Size 10 across the edge gives r = 5.5, and Size 4 on one side gives r = 4.
            const ColorStroke e = stroke(position == 1 ? 10 : 4, position);
            const Render out = render(e, *c, kAll, kAll);
            const double r = e.params().radius();
            // The outer stroke measures from the outside: its edge pixel is the last transparent
            // one, 0.1 pixels from the threshold crossing.
            const double edge = position == 2 ? kShape.left - 1 + 0.1 : kShape.left - 0.9;
            // Row 24 is ten rows from the top and the bottom of the shape, farther than either
            // radius, so only the vertical edges count. The loop stops at column 32, well before
            // the right edge can matter.
            const int y = (kShape.top + kShape.bottom) / 2;
            const double tolerance = 1.0 / fullScale(type) + 1e-6;
            // Distances reach R = 5 (Size 10 across) or 4 pixels from the edge pixel's column.
            const int edgeColumn = position == 2 ? kShape.left - 1 : kShape.left;
            // The window cuts the band where the radius alone would still draw. Across the edge,
            // column 24 is 4.9 from the crossing at 19.1 and gets 5.5 - 4.9 = 0.6. Column 14 is
            // 5.1 away and would get 0.4, but it lies six columns from column 20 while the window
            // is 5, so 0 is expected.
            const int window = e.params().wholeRadius();
            for (int x = 0; x < (kShape.left + kShape.right) / 2; ++x) {
                const double d = std::fabs(x - edge);
                const bool inside = x >= kShape.left;
                // Position 2 draws outside the shape, which makes the inside its far side; for
                // Position 0 it is the other way round. The model ignores the flag for Position 1.
                const bool farSide = position == 2 ? inside : !inside;
                const double model =
                    std::abs(x - edgeColumn) <= window ? bandModel(d, r, farSide, position) : 0.0;
                EXPECT_NEAR(out.alpha.at(x, y), model, tolerance) << x;
            }
            // The colour covers the drawn area; the request grew by M and stayed in the image.
            EXPECT_EQ(out.red.at(0, 0), 1.0);
            EXPECT_EQ(out.green.at(30, 20), 0.0);
            EXPECT_EQ(out.request, kAll);
        }
}

// A ramp of alpha: at Border 50 the edge lies where the ramp crosses half, between two pixels.
TEST(ColorStrokeRender, EdgeBetweenPixelsOnARamp)
{
    Grid g(40, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            g.ref(x, y) = std::min(1.0, 20.0 * x / 255.0);
    // Alpha rises by 20 steps of 255 per column, so neighbouring pixels lie on either side of the
    // threshold and the crossing has to be interpolated.
    const DataChannel::shared_ptr_t c = channelOf(g, DataStorage::TypeU8);
    const Render out = render(stroke(3, 1, 0, 50), *c, IRect(0, 0, 40, 40), IRect(0, 0, 40, 40));
    // Alphas 120 and 140 at x 6 and 7 around 127.5: the edge is at 6.375; r = 2.
    const int expected[] = {0, 159, 255, 255, 95, 0};
    // Column 5 is 1.375 from the edge, so it gets 2 - 1.375 = 0.625, or 159 of 255. Column 8 is
    // 1.625 away and gets 0.375, or 95. Columns 6 and 7 are nearer than r - 1 = 1 and stay full.
    for (int x = 4; x <= 9; ++x)
        EXPECT_NEAR(out.alpha.at(x, 20) * 255.0, expected[x - 4], 1.0) << x;
}

TEST(ColorStrokeRender, DirtyRegionsAndWhatIsLeft)
{
    const DataChannel::shared_ptr_t c = channelOf(square(kSize, kShape), DataStorage::TypeU8);
    const PixelPlane before = markedPlane(kSize, DataStorage::TypeU8);
    {
        // No dirty region: nothing is written, the request still grows by M (6).
        Buffers buffers;
        PixelPlane target = markedPlane(kSize, DataStorage::TypeU8);
        IRect request(20, 20, 30, 30);
        ColorStroke().Render(ChannelRegions(), *c, target, request, nullptr, 1.0f, buffers);
        EXPECT_EQ(request, IRect(14, 14, 36, 36));
        EXPECT_EQ(planeBytes(target), planeBytes(before));
    }
    {
        // A dirty region far from the request: only the alpha around it is cleared.
        const Render out = render(stroke(10, 1), *c, IRect(50, 40, 52, 42), IRect(0, 0, 10, 10));
        for (int y = 0; y < kSize.height; ++y)
            for (int x = 0; x < kSize.width; ++x) {
                // The dirty rectangle grown by the margin 6 runs from 44, 34 to 58, 48, where the
                // image ends, so no lower bound on y is needed. The comparison works both ways:
                // outside this area the alpha must not be zero, which relies on the marked plane
                // holding no zero there.
                const bool cleared = x >= 44 && x < 58 && y >= 34;
                EXPECT_EQ(out.alpha.at(x, y) == 0.0, cleared) << x << " " << y;
            }
        // Clearing concerns the alpha only, so the colour must keep its marked bytes.
        EXPECT_EQ(bytesOf(*out.target.channel(2)), bytesOf(*before.channel(2)));
    }
    {
        // A dirty region inside the request: the stroke within its reach, the rest untouched.
        const Render out = render(stroke(10, 1), *c, IRect(20, 14, 21, 15), kAll);
        // The dirty pixel grown by 6 covers 14, 8 to 27, 21, and this is its first corner.
        EXPECT_EQ(out.red.at(14, 8), 1.0);
        // With one byte per pixel, index 40 is column 40 of the top row, outside the grown area
        // although inside the request.
        EXPECT_EQ(bytesOf(*out.target.channel(2)).at(40), bytesOf(*before.channel(2)).at(40));
    }
    {
        // A Position beyond the three fills the colour and draws no alpha.
        const Render out = render(stroke(4, 5), *c, kAll, kAll);
        // The alpha has to be cleared here and not merely skipped, as the marked values would
        // otherwise remain.
        for (double v : out.alpha.v)
            EXPECT_EQ(v, 0.0);
        EXPECT_EQ(out.red.at(10, 10), 1.0);
    }
}

TEST(ColorStrokeRender, SmoothSoftensTheBand)
{
    const DataChannel::shared_ptr_t c = channelOf(square(kSize, kShape), DataStorage::TypeFloat);
    const Render hard = render(stroke(4, 0), *c, kAll, kAll);
    const Render soft = render(stroke(4, 0, 3), *c, kAll, kAll);
    const int y = 24;
    // Inside the band (r = 4 from 19.1) the hard band is flat; the soft one falls off gradually.
    EXPECT_EQ(hard.alpha.at(21, y), 1.0);
    // The hard band ends at 19.1 + 4 = 23.1, so anything found in column 25 of the soft render
    // comes from the blur.
    EXPECT_EQ(hard.alpha.at(25, y), 0.0);
    EXPECT_GT(soft.alpha.at(25, y), 0.0);
    EXPECT_LT(soft.alpha.at(21, y), 1.0);
    EXPECT_GT(soft.alpha.at(21, y), soft.alpha.at(25, y));
}

// Whatever an earlier effect left in the shared scratch plane (larger than this source) and
// memory, the result is the same: the blur repeats this source's edge, it does not read beyond.
TEST(ColorStrokeRender, NoiseInTheScratchChangesNothing)
{
    for (int type : {DataStorage::TypeU8, DataStorage::TypeU16, DataStorage::TypeFloat}) {
        // The shape touches the right and bottom edges.
        const DataChannel::shared_ptr_t c = channelOf(square(kSize, IRect(30, 20, 64, 48)), type);
        const ColorStroke e = stroke(6, 1, 5);
        Buffers noisy;
        // The noise only counts if it lies under the name, type and channel that the render asks
        // for, so this call has to change together with the effect's own scratch use.
        PixelPlane& scratch = noisy.GetBuffer(QStringLiteral("tmp_pp"), type, ISize(200, 200), 0x2000, false);
        std::mt19937 rng(9);
        std::vector<std::uint8_t> raw(200 * 200 * elementBytes(type));
        for (std::uint8_t& v : raw)
            v = std::uint8_t(rng() & 0x3F);
        DataStorage::setData(*scratch.channelForWrite(13), IRect(0, 0, 200, 200), raw.data(),
                             unsigned(200 * elementBytes(type)), 1);
        for (const char* name : {"Data_buf", "Float_buf", "Mask_buf"}) {
            // These blocks get unmasked bytes, so a float read before it is written may turn out
            // as anything, NaN included.
            auto* m = noisy.GetMemory<std::uint8_t>(QString::fromLatin1(name), 1 << 18, true);
            for (int i = 0; i < (1 << 18); ++i)
                m[i] = std::uint8_t(rng());
        }
        // The reference render uses its own empty scratch. Whole planes are compared byte by byte,
        // so one stale pixel is enough to fail.
        EXPECT_EQ(planeBytes(render(e, *c, kAll, kAll, &noisy).target),
                  planeBytes(render(e, *c, kAll, kAll).target))
            << type;
    }
}

TEST(ColorStrokeRender, StopsAndOtherElementTypes)
{
    const DataChannel::shared_ptr_t c = channelOf(square(kSize, kShape), DataStorage::TypeU8);
    const PixelPlane before = markedPlane(kSize, DataStorage::TypeU8);
    // The flag stays 0 throughout; the stop comes from the test hook set on the next line, at the
    // first check.
    const RenderStopFlag clear{0};
    setEffectStopAtTest(1);
    Buffers buffers;
    PixelPlane target = markedPlane(kSize, DataStorage::TypeU8);
    IRect request = kAll;
    stroke(10, 1).Render(regionOf(kAll), *c, target, request, &clear, 1.0f, buffers);
    // The setting outlasts the call, so it is put back to 0 before the next render.
    setEffectStopAtTest(0);
    EXPECT_EQ(planeBytes(target), planeBytes(before)) << "a stop before the first chunk";

    DataChannel wide(kSize, DataStorage::TypeDouble);
    PixelPlane other = markedPlane(kSize, DataStorage::TypeU8);
    // Render changes the request in place, so it is set again before the second call.
    request = kAll;
    stroke(10, 1).Render(regionOf(kAll), wide, other, request, nullptr, 1.0f, buffers);
    EXPECT_EQ(planeBytes(other), planeBytes(before)) << "a 64-bit float coverage draws nothing";
}

// Stored values of any size give defined regions and renders that run clean.
TEST(ColorStrokeRender, ExtremeValues)
{
    const DataChannel::shared_ptr_t c = channelOf(square({40, 32}, {10, 10, 30, 24}), DataStorage::TypeU8);
    for (int v : {INT_MAX, INT_MIN, -5, 0, 1000})
        for (float scale : {1.0f, 0.5f, std::numeric_limits<float>::quiet_NaN()})
            for (int field = 0; field < 4; ++field) {
                SCOPED_TRACE(testing::Message() << v << " " << scale << " " << field);
                ColorStroke e;
                ColorStroke::Params& p = e.paramsForEdit();
                // Pointers to the four fields let the loop set one at a time while the others keep
                // their defaults. With five values and three scales that makes 60 renders.
                int* fields[] = {&p.Size, &p.Smooth, &p.Border, &p.Position};
                *fields[field] = v;
                PixelPlane target = markedPlane({40, 32}, DataStorage::TypeU8);
                Buffers buffers;
                IRect request(4, 4, 36, 28);
                e.Render(regionOf({0, 0, 40, 32}), *c, target, request, nullptr, scale, buffers);
                // The drawn pixels are not compared. The rule checked is that the request ends up
                // empty or within the image.
                EXPECT_TRUE(request.isEmpty() || IRect(0, 0, 40, 32).contains(request));
            }
}

// The combiner after the blend: an RGBA layer and a stroke plane with its coverage.
struct Composite {
    PixelPlane below;
    PixelPlane strokePlane;
};

// Gives both planes one constant alpha each, so a combined pixel can be worked out from two
// numbers.
Composite composite(int type, double belowAlpha, double strokeAlpha)
{
    Composite c{markedPlane({80, 70}, type), markedPlane({80, 70}, type)};
    // The pairs are copied into the binding, but they hold pointers, so the writes still reach the
    // planes in c.
    for (auto [plane, a] : {std::pair{&c.below, belowAlpha}, std::pair{&c.strokePlane, strokeAlpha}}) {
        Grid g(80, 70);
        std::fill(g.v.begin(), g.v.end(), a);
        DataStorage::copyRect(*plane->channelForWrite(13), *channelOf(g, type), IRect(0, 0, 80, 70),
                              IPoint());
    }
    return c;
}

TEST(StrokeCombiner, CoversWhatLiesBelow)
{
    struct Case {
        int type;
        double below, stroke, opacity, expected;
    };
    // Under a full stroke the alpha below drops out and the stroke's opacity takes its place: 0.2
    // below with opacity 0.5 gives 32767 of 65535, where ordinary source-over would give 0.2 + 0.5
    // * 0.8 = 0.6. Where the stroke is 0 the alpha below stays, whatever the opacity. The product
    // is cut down, not rounded: 127.5 becomes 127.
    for (const Case& k : {Case{DataStorage::TypeU8, 1.0, 0.0, 1.0, 1.0},
                          Case{DataStorage::TypeU8, 1.0, 1.0, 0.5, 127 / 255.0},
                          Case{DataStorage::TypeU8, 0.0, 128 / 255.0, 1.0, 128 / 255.0},
                          Case{DataStorage::TypeU16, 1.0, 0.0, 0.3, 1.0},
                          Case{DataStorage::TypeU16, 0.2, 1.0, 0.5, 32767 / 65535.0},
                          Case{DataStorage::TypeFloat, 1.0, 1.0, 0.25, 0.25},
                          Case{DataStorage::TypeFloat, 1.0, 0.0, 0.5, 1.0}}) {
        SCOPED_TRACE(testing::Message() << k.type << " " << k.below << " " << k.stroke << " " << k.opacity);
        ColorStroke::StrokeCombiner plain;
        plain.SetOpacityCoeff(float(k.opacity));
        // The clone, saved and loaded, applies the same rule.
        std::unique_ptr<LayerCombiner> clone(plain.Clone());
        SettingsMap store;
        {
            SettingsGroupRW group(&store, QStringLiteral("S"));
            clone->Save(group);
        }
        clone->Load(SettingsGroupRO(&store, QStringLiteral("S")));
        // Both are called through the base class, so the stroke's rule must be reached by virtual
        // dispatch, as it is from a record's handle.
        for (const LayerCombiner* combiner :
             {static_cast<const LayerCombiner*>(&plain), static_cast<const LayerCombiner*>(clone.get())}) {
            // Combine writes into the lower plane, so each combiner starts from a new pair.
            Composite c = composite(k.type, k.below, k.stroke);
            RectList all;
            all.unite(IRect(0, 0, 80, 70));
            combiner->Combine(c.below, all, 0x201C, c.strokePlane, *c.strokePlane.channel(13), IPoint(),
                              false, nullptr);
            const Grid a = unitValues(*c.below.channel(13));
            EXPECT_NEAR(a.at(0, 0), k.expected, 1e-6);
            EXPECT_NEAR(a.at(79, 69), k.expected, 1e-6);
        }
    }
}

TEST(StrokeCombiner, CutTilesAndWhereNothingIsCombined)
{
    // Only the rectangle changes, a tile cut by it included.
    Composite c = composite(DataStorage::TypeU8, 1.0, 1.0);
    ColorStroke::StrokeCombiner half;
    half.SetOpacityCoeff(0.5f);
    RectList part;
    // The rectangle stays clear of all four sides of the 80 by 70 plane, so each side has pixels
    // that must keep their alpha of 1.
    part.unite(IRect(10, 5, 70, 66));
    half.Combine(c.below, part, 0x201C, c.strokePlane, *c.strokePlane.channel(13), IPoint(), false, nullptr);
    const Grid a = unitValues(*c.below.channel(13));
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 80; ++x)
            ASSERT_EQ(a.at(x, y), IRect(10, 5, 70, 66).contains(IPoint(x, y)) ? 127 / 255.0 : 1.0)
                << x << " " << y;

    // Pass Through combines nothing and adds no alpha step.
    Composite pass = composite(DataStorage::TypeU8, 1.0, 1.0);
    const std::vector<std::uint8_t> was = planeBytes(pass.below);
    ColorStroke::StrokeCombiner through;
    // With the normal rule, opacity 0.5 over these planes would lower the alpha to 127 of 255, so
    // unchanged bytes show that the alpha step is left out as well as the blend.
    through.SetMode(BlendPassThrough);
    through.SetOpacityCoeff(0.5f);
    RectList all;
    all.unite(IRect(0, 0, 80, 70));
    through.Combine(pass.below, all, 0x201C, pass.strokePlane, *pass.strokePlane.channel(13), IPoint(), false,
                    nullptr);
    EXPECT_EQ(planeBytes(pass.below), was);

    // A target without alpha: nothing either.
    PixelPlane noAlpha(PixelFormat(0x1C, DataStorage::TypeU8), ISize(80, 70), PixelPlane::ProfilePtr());
    const std::vector<std::uint8_t> plain = planeBytes(noAlpha);
    // The channel set leaves out 0x2000 to match the target's format, although the stroke plane
    // still supplies its own coverage.
    half.Combine(noAlpha, all, 0x1C, pass.strokePlane, *pass.strokePlane.channel(13), IPoint(), false,
                 nullptr);
    EXPECT_EQ(planeBytes(noAlpha), plain);
}

} // namespace
