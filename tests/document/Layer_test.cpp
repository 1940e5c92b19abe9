/*
 * Checks how a layer keeps its flags, cached bounds, effects, thumbnails, geometry and mask
 * consistent as content changes. Most tests drive a minimal layer whose coverage channel they
 * write directly, then compare the cached answers with a brute-force scan or with pointer
 * identity. Writes to a channel do not pass through the layer, so a test marks the content as
 * changed before it expects a fresh answer. The mask tests share a fixture with a patterned source
 * mask and run it through TransformMask into a separate target, or into the source itself.
 */
#include "document/Layer.h"
#include "document/LayerEffect.h"
#include "document/RasterLayer.h"
#include "document/Thumbnails.h"
#include "frame/ProgressData.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::Document;
using DataStorage::DataChannel;

namespace {

// A kind whose coverage is a channel of its own.
class CoverageLayer : public Layer {
public:
    // The copy constructor copies the coverage pointer, so a clone starts out on the same channel
    // as its origin.
    CoverageLayer* Clone() const override { return new CoverageLayer(*this); }
    int Kind() const override { return 2; }
    std::uint32_t Capabilities() const override { return 0; }
    // The pointer is null when there is no coverage; UpdateBoundsFrom then records the layer as
    // empty, which the end of the bounds test relies on.
    void UpdateBounds(const IRect* changed) override { UpdateBoundsFrom(coverage.get(), changed); }

    // Public so that tests can replace or edit it behind the layer's back; neither action raises a
    // flag.
    DataChannel::shared_ptr_t coverage;
};

// The smallest effect that can be inserted: its placement is the one value the tests vary, and
// scaling does nothing.
class TestEffect : public LayerEffect {
public:
    explicit TestEffect(int p) : placement(p) {}
    TestEffect* Clone() const override { return new TestEffect(*this); }
    int Placement() const override { return placement; }
    void Scale(float) override {}
    LayerCombinerHandle Combiner() const override { return combiner; }
    LayerCombinerHandle& CombinerRef() override { return combiner; }
    int EffectType() const override { return 0; }
    int placement;
    LayerCombinerHandle combiner;
};

// Writes a one-element rectangle straight into the channel. A layer holding the channel is not
// told, so its cached bounds stay as they were.
void setPixel(DataChannel& c, int x, int y, std::uint8_t v)
{
    DataStorage::setData(c, IRect(x, y, x + 1, y + 1), &v, 1, 1);
}

std::uint8_t pixel(const DataChannel& c, int x, int y)
{
    std::uint8_t v = 0;
    DataStorage::getData(c, IRect(x, y, x + 1, y + 1), &v, 1, 1);
    return v;
}

// The bounding box of the non-zero elements inside r, element by element.
IRect bruteBounds(const DataChannel& c, const IRect& r)
{
    // The whole channel is read with a row step of its width, so element (x, y) sits at y * width
    // + x. The loops below clip r to the channel, so r may reach outside it.
    std::vector<std::uint8_t> v(std::size_t(c.width()) * c.height());
    DataStorage::getData(c, c.rect(), v.data(), unsigned(c.width()), 1);
    int l = INT32_MAX, t = INT32_MAX, ri = INT32_MIN, b = INT32_MIN;
    for (int y = std::max(0, r.top); y < std::min(c.height(), r.bottom); ++y)
        for (int x = std::max(0, r.left); x < std::min(c.width(), r.right); ++x)
            if (v[std::size_t(y) * c.width() + x]) {
                l = std::min(l, x);
                t = std::min(t, y);
                // Right and bottom are exclusive, hence the + 1: a single element at (30, 30)
                // gives (30, 30, 31, 31).
                ri = std::max(ri, x + 1);
                b = std::max(b, y + 1);
            }
    // l keeps its start value exactly when no element was found, and the result is then the
    // default rectangle.
    return l == INT32_MAX ? IRect() : IRect(l, t, ri, b);
}

DataChannel::shared_ptr_t channel(int w, int h)
{
    return DataChannel::shared_ptr_t(new DataChannel(ISize(w, h), DataStorage::TypeU8));
}

} // namespace

TEST(Layer, NewLayerIsInvisibleUntilItsChannelMaskIsSet)
{
    CoverageLayer l;
    // 0x96B has bit 0x1 set, yet the layer is invisible because its channel mask is still empty.
    // Visibility needs both: 0x96A below differs by that one bit and hides the layer again.
    EXPECT_EQ(l.Flags(), 0x96Bu);
    EXPECT_EQ(l.Id(), 0u);
    EXPECT_FALSE(l.IsVisible());
    l.SetChannelMask(1u << 13);
    EXPECT_TRUE(l.IsVisible());
    l.SetFlags(0x96A);
    EXPECT_FALSE(l.IsVisible());
}

TEST(Layer, SettersRaiseTheirFlags)
{
    CoverageLayer l;
    l.SetFlags(0);
    l.SetPosition(IPoint(3, 4));
    // 0x180 is 0x100 together with 0x80, the stale bit of the content bounds. Mask setters raise
    // 0x30 instead, so a mask change leaves the content bounds valid.
    EXPECT_EQ(l.Flags(), 0x180u);
    l.SetFlags(0);
    l.SetMaskOffset(IPoint(1, 1));
    EXPECT_EQ(l.Flags(), 0x30u);
    l.SetFlags(0);
    l.SetMask(channel(0, 10));
    EXPECT_FALSE(l.Mask()) << "a mask without elements is not kept";
    EXPECT_EQ(l.Flags(), 0x30u);
    l.Move(IPoint(1, -1), ISize(), nullptr, 0);
    EXPECT_EQ(l.Position(), IPoint(4, 3));
    EXPECT_TRUE(l.Flags() & 0x100u);
    // This read must come before the flag check: it resolves the stale mask bit 0x10 raised by
    // SetMask and leaves 0x8 in its place.
    EXPECT_TRUE(l.MaskBounds().isEmpty());
    EXPECT_EQ(l.Flags() & 0x18u, 0x8u) << "no mask: known empty";
}

TEST(Layer, BoundsCacheFollowsTheChangedRectangle)
{
    CoverageLayer l;
    l.coverage = channel(200, 200);
    DataChannel& c = *l.coverage;
    c.fillRect(IRect(50, 60, 100, 120), nullptr);
    const std::uint8_t v = 9;
    c.fillRect(IRect(50, 60, 100, 120), &v);
    // The coverage was assigned without marking a change, yet the first read still scans it and
    // clears both bits of 0xC0.
    EXPECT_EQ(l.Bounds(), IRect(50, 60, 100, 120));
    EXPECT_EQ(l.Bounds(), bruteBounds(c, c.rect()));
    EXPECT_EQ(l.Flags() & 0xC0u, 0u);

    // Content that a rescan would find, outside every rectangle named below.
    setPixel(c, 150, 150, 1);

    // Strictly inside: nothing is scanned, only the stale bit goes.
    l.MarkContentChanged();
    // A change that touches no edge of the bounds cannot move one, so skipping the scan loses
    // nothing. The element at (150, 150) would show up in the result if a full scan ran.
    const IRect inside(60, 70, 90, 110);
    l.UpdateBounds(&inside);
    EXPECT_EQ(l.Bounds(), IRect(50, 60, 100, 120));
    EXPECT_EQ(l.Flags() & 0xC0u, 0u);

    // Touching the border: the union of the bounds and the change is rescanned.
    setPixel(c, 45, 55, 1);
    l.MarkContentChanged();
    const IRect border(40, 50, 60, 70);
    l.UpdateBounds(&border);
    // The change (40, 50, 60, 70) joined with the bounds (50, 60, 100, 120) gives the scanned area
    // (40, 50, 100, 120). The new element at (45, 55) moves left and top, while (150, 150) lies
    // outside and stays unnoticed.
    EXPECT_EQ(l.Bounds(), bruteBounds(c, IRect(40, 50, 100, 120)));
    EXPECT_EQ(l.Bounds(), IRect(45, 55, 100, 120));
    EXPECT_EQ(l.Flags() & 0xC0u, 0u);

    // Disjoint over transparency: the stale bit stays, so the next read rescans everything.
    l.MarkContentChanged();
    const IRect clear(170, 10, 190, 30);
    l.UpdateBounds(&clear);
    // Look at the flag before calling Bounds(), since that read rescans and clears it.
    EXPECT_EQ(l.Flags() & 0x80u, 0x80u);
    EXPECT_EQ(l.Bounds(), bruteBounds(c, c.rect()));
    // The full scan finally meets (150, 150), which pushes right and bottom to 151.
    EXPECT_EQ(l.Bounds(), IRect(45, 55, 151, 151));

    // Disjoint with content: the bounds grow by what the change holds.
    setPixel(c, 10, 190, 3);
    l.MarkContentChanged();
    const IRect corner(0, 180, 20, 200);
    l.UpdateBounds(&corner);
    // The old bounds (45, 55, 151, 151) joined with the element at (10, 190) give (10, 55, 151,
    // 191), equal to a full scan because nothing else has changed.
    EXPECT_EQ(l.Bounds(), bruteBounds(c, c.rect()));
    EXPECT_EQ(l.Flags() & 0xC0u, 0u);

    // No coverage: known empty.
    l.coverage.reset();
    l.MarkContentChanged();
    EXPECT_TRUE(l.Bounds().isEmpty());
    // 0x40 alone means the bounds are up to date and empty; 0x80 would mean they still have to be
    // computed.
    EXPECT_EQ(l.Flags() & 0xC0u, 0x40u);
}

// Comparing pointers rather than contents proves the sharing. A holder that wants to edit a shared
// object must therefore detach it first, or the other layer changes too.
TEST(Layer, CopySharesHeavyMembersWithANewTag)
{
    CoverageLayer l;
    l.SetId(7);
    l.SetName("a");
    l.SetMask(channel(4, 4));
    l.SetCombiner(LayerCombinerHandle(new LayerCombiner));
    l.SetCombinerFilter(LayerCombinerFilterHandle(new LayerCombinerFilter));
    l.InsertEffect(Scriptable::ptr_t(new TestEffect(0)), -1);
    l.SetThumbnail(QImage(8, 8, QImage::Format_ARGB32), false, "k");
    Layer::ptr_t copy(l.Clone());
    EXPECT_NE(copy->tag(), l.tag());
    EXPECT_EQ(copy->Id(), 7u);
    EXPECT_EQ(copy->Name(), "a");
    EXPECT_EQ(copy->Mask().get(), l.Mask().get());
    EXPECT_EQ(copy->Combiner().get(), l.Combiner().get());
    EXPECT_EQ(copy->CombinerFilter().get(), l.CombinerFilter().get());
    EXPECT_EQ(copy->Effects().at(0).get(), l.Effects().at(0).get());
    EXPECT_EQ(copy->ThumbnailKey(false), "k");
}

// The cases run in order on one list, and each result depends on those before it. Index -1 appends
// and 7 is cut down to the end. The placements end up as 0, 0, 2, 1, 2, 1: the index decides the
// position, and effects are not grouped by placement.
TEST(Layer, InsertEffectAndCountByPlacement)
{
    CoverageLayer l;
    struct Case {
        int placement, index, expected;
    } cases[] = {{0, -1, 0}, {1, -1, 1}, {2, 7, 2}, {1, 3, 3}, {0, 0, 0}, {2, 2, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(l.InsertEffect(Scriptable::ptr_t(new TestEffect(c.placement)), c.index), c.expected);
    ASSERT_EQ(l.Effects().size(), 6u);
    EXPECT_EQ(static_cast<TestEffect*>(l.Effects()[0].get())->placement, 0);
    EXPECT_EQ(static_cast<TestEffect*>(l.Effects()[2].get())->placement, 2);
    // 3 counts the effects of every placement, while 5 matches none.
    EXPECT_EQ(l.EffectCount(3), 6);
    EXPECT_EQ(l.EffectCount(0), 2);
    EXPECT_EQ(l.EffectCount(1), 2);
    EXPECT_EQ(l.EffectCount(2), 2);
    EXPECT_EQ(l.EffectCount(5), 0);
}

TEST(Layer, ThumbnailListKeepsAMasterAndScaledCopies)
{
    CoverageLayer l;
    QImage big(1000, 400, QImage::Format_ARGB32);
    big.fill(Qt::red);
    l.SetThumbnail(big, false, "key1");
    QImage out;
    ASSERT_TRUE(l.GetThumbnail(out, false, -1));
    // The master is limited to 256 on its longer side: 400 * 256 / 1000 is 102.4, so the height
    // becomes 102. Size -1 asks for this master.
    EXPECT_EQ(out.size(), QSize(256, 102));
    EXPECT_EQ(out.text(ThumbnailTextKey), "key1");
    EXPECT_EQ(l.ThumbnailKey(false), "key1");

    ASSERT_TRUE(l.GetThumbnail(out, false, 64));
    EXPECT_EQ(out.size(), QSize(64, 26));
    EXPECT_EQ(out.text(ThumbnailTextKey), "key1");
    // Asking for 64 added a scaled copy beside the master. The equal cache key below shows that a
    // second request returns that copy instead of scaling again.
    EXPECT_EQ(l.Thumbnails(false).size(), 2u);
    QImage again;
    ASSERT_TRUE(l.GetThumbnail(again, false, 64));
    EXPECT_EQ(again.cacheKey(), out.cacheKey()) << "the stored copy is returned";
    EXPECT_EQ(l.Thumbnails(false).size(), 2u);

    l.SetThumbnail(QImage(), false, "nullkey");
    // A null image with a key replaces the master and its copies by one entry. Lookups then
    // succeed with a null image, which differs from having no thumbnail at all; without a key as
    // well, the list is emptied.
    ASSERT_EQ(l.Thumbnails(false).size(), 1u);
    EXPECT_TRUE(l.GetThumbnail(out, false, 32));
    EXPECT_TRUE(out.isNull());
    EXPECT_EQ(l.ThumbnailKey(false), "nullkey");

    l.SetThumbnail(QImage(), false, QString());
    EXPECT_TRUE(l.Thumbnails(false).empty());
    EXPECT_FALSE(l.GetThumbnail(out, false, -1));
    EXPECT_TRUE(out.isNull());

    // A mask thumbnail needs a mask.
    l.SetThumbnail(big, true, "m");
    EXPECT_TRUE(l.Thumbnails(true).empty());
    EXPECT_FALSE(l.GetThumbnail(out, true, -1));
    l.SetMask(channel(3, 3));
    l.SetThumbnail(big, true, "m");
    EXPECT_TRUE(l.GetThumbnail(out, true, -1));
    EXPECT_EQ(l.ThumbnailKey(true), "m");
}

TEST(Layer, GeometryCoversTheWholePlaneOnceThereIsContent)
{
    RasterLayer r;
    EXPECT_TRUE(r.Geometry(nullptr, true).IsNull()) << "no plane";
    DataStorage::PixelPlane::shared_ptr_t plane(
        new DataStorage::PixelPlane(DataStorage::GraySet | (1u << 13), DataStorage::TypeU8, ISize(100, 50),
                                    DataStorage::PixelPlane::ProfilePtr()));
    r.SetPixelPlane(plane);
    r.SetPosition(IPoint(10, 20));
    EXPECT_TRUE(r.Geometry(nullptr, true).IsNull()) << "transparent plane: empty bounds";
    // The plane was created with bit 13 in its channel set, so channel 13 exists. The empty bounds
    // were already read above, so the change must be marked or the old answer could persist.
    setPixel(*plane->channelForWrite(13), 30, 30, 255);
    r.MarkContentChanged();
    const LayerGeometry g = r.Geometry(nullptr, true);
    // Position (10, 20) plus the plane size 100 x 50 gives (10, 20, 110, 70), although one element
    // is set. Passing false leaves the position out, and Bounds() stays tight around the element
    // in plane coordinates.
    EXPECT_EQ(g.rect, IRect(10, 20, 110, 70));
    EXPECT_EQ(r.Geometry(nullptr, false).rect, IRect(0, 0, 100, 50));
    EXPECT_EQ(r.Bounds(), IRect(30, 30, 31, 31));
}

namespace {

// A source layer holding a 100 x 80 mask with a pattern at the offset.
struct MaskFixture {
    MaskFixture()
    {
        source.SetMask(channel(100, 80));
        // Forty elements run from (5, 3) to (83, 42) with values 10 to 205. They all differ and
        // fit a byte, so a shifted or swapped element is noticed.
        for (int i = 0; i < 40; ++i)
            setPixel(*source.Mask(), 5 + 2 * i, 3 + i, std::uint8_t(10 + 5 * i));
        source.SetMaskOffset(IPoint(0, 0));
    }
    // Moves the mask rectangle by whole pixels.
    LayerGeometry translation(IPoint d) const
    {
        LayerGeometry g;
        g.SetRect(source.MaskOffset(), source.Mask()->size());
        // Moving the centre after SetRect shifts the destination and keeps the source rectangle.
        // The matrices do not follow by themselves, so UpdateMatrices must come last.
        g.centre = DPoint(g.centre.x + d.x, g.centre.y + d.y);
        g.UpdateMatrices();
        return g;
    }
    CoverageLayer source;
};

} // namespace

TEST(LayerTransformMask, WholePixelNearestTranslationReproducesTheMask)
{
    MaskFixture f;
    CoverageLayer target;
    const IPoint d(-100, 10);
    target.TransformMask(f.source, f.translation(d), ISize(200, 200), nullptr, 0x2, nullptr);
    ASSERT_TRUE(target.Mask());
    const IPoint o = target.MaskOffset();
    // The offset is a multiple of 64 even when negative. With content starting at x = -100 it can
    // be at most -128.
    EXPECT_EQ(o.x % 64, 0);
    EXPECT_EQ(o.y % 64, 0);
    EXPECT_LE(o.x, -100);
    EXPECT_EQ(target.Flags() & 0x20u, 0u);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) {
            // Goes through document coordinates, as the two masks have different origins. Source
            // element (5, 3) lands at (-95, 13); with an offset of -128 its column in the target
            // is 33.
            const IPoint doc(x + d.x, y + d.y);
            ASSERT_EQ(pixel(*target.Mask(), doc.x - o.x, doc.y - o.y), pixel(*f.source.Mask(), x, y))
                << x << "," << y;
        }
    // Width plus offset is the mask's right edge in the document. The moved content ends at x = 0,
    // but the mask must still reach the canvas edge at 200.
    EXPECT_GE(target.Mask()->width() + o.x, 200) << "the canvas stays covered";
}

// Four inputs must leave pointer, offset and flags alone: a default geometry, a source without a
// mask, a zero scale that cannot be inverted, and a centre that is not a number.
TEST(LayerTransformMask, NothingChangesWithoutWorkToDo)
{
    MaskFixture f;
    CoverageLayer target;
    target.SetMask(channel(10, 10));
    target.SetMaskOffset(IPoint(3, 4));
    const DataChannel* before = target.Mask().get();
    const std::uint32_t flags = target.Flags();

    target.TransformMask(f.source, LayerGeometry(), ISize(200, 200), nullptr, 0x2, nullptr);
    CoverageLayer noMask;
    target.TransformMask(noMask, f.translation(IPoint(1, 1)), ISize(200, 200), nullptr, 0x2, nullptr);
    LayerGeometry singular = f.translation(IPoint(1, 1));
    singular.scale = DPoint(0, 1);
    singular.UpdateMatrices();
    target.TransformMask(f.source, singular, ISize(200, 200), nullptr, 0x2, nullptr);
    LayerGeometry nan = f.translation(IPoint(1, 1));
    nan.centre.x = std::numeric_limits<double>::quiet_NaN();
    nan.UpdateMatrices();
    target.TransformMask(f.source, nan, ISize(200, 200), nullptr, 0x2, nullptr);

    EXPECT_EQ(target.Mask().get(), before);
    EXPECT_EQ(target.MaskOffset(), IPoint(3, 4));
    EXPECT_EQ(target.Flags(), flags);
}

TEST(LayerTransformMask, EmptySizeOnlySetsTheOffset)
{
    MaskFixture f;
    CoverageLayer target;
    target.SetMask(channel(10, 10));
    target.SetMaskOffset(IPoint(3, 4));
    const DataChannel* before = target.Mask().get();
    target.TransformMask(f.source, f.translation(IPoint(1, 1)), ISize(0, 0), nullptr, 0x3, nullptr);
    EXPECT_EQ(target.Mask().get(), before);
    // The offset is replaced even though the channel is kept, so an empty size is not the same as
    // a call that does nothing.
    EXPECT_EQ(target.MaskOffset(), IPoint(0, 0));
    EXPECT_EQ(target.Flags() & 0x20u, 0u);
}

TEST(LayerTransformMask, OwnChannelReusedOnlyWhenPrivateSizedAndNotTheSource)
{
    MaskFixture f;
    CoverageLayer probe;
    const LayerGeometry g = f.translation(IPoint(7, 9));
    probe.TransformMask(f.source, g, ISize(200, 200), nullptr, 0x2, nullptr);
    // The probe reveals which size the transform picks for this geometry, so the cases need not
    // repeat its rounding.
    const ISize z = probe.Mask()->size();

    struct Case {
        const char* name;
        ISize size;
        bool shared;
        bool reused;
    } cases[] = {
        {"private, same size", z, false, true},
        {"shared", z, true, false},
        {"other size", ISize(z.width + 1, z.height), false, false},
    };
    for (const Case& c : cases) {
        CoverageLayer target;
        target.SetMask(channel(c.size.width, c.size.height));
        // Filling the old mask with a non-zero value makes leftovers visible: any that survived in
        // a reused channel would widen the bounds beyond the probe's.
        const std::uint8_t junk = 77;
        target.Mask()->fillRect(target.Mask()->rect(), &junk);
        DataChannel::shared_ptr_t other;
        if (c.shared)
            other = target.Mask();
        const DataChannel* before = target.Mask().get();
        target.TransformMask(f.source, g, ISize(200, 200), nullptr, 0x2, nullptr);
        EXPECT_EQ(target.Mask().get() == before, c.reused) << c.name;
        EXPECT_EQ(target.MaskBounds(), probe.MaskBounds()) << c.name << ": old content cleared";
        if (c.shared) {
            EXPECT_EQ(pixel(*other, 0, 0), junk) << "the other holder's channel is untouched";
        }
    }

    // The source's own mask is never the target.
    const DataChannel* before = f.source.Mask().get();
    // Source and target are the same layer here, so writing in place would overwrite elements
    // still to be read; a new channel is required even for a zero shift.
    f.source.TransformMask(f.source, f.translation(IPoint(0, 0)), ISize(100, 80), nullptr, 0x2, nullptr);
    EXPECT_NE(f.source.Mask().get(), before);
}

TEST(LayerTransformMask, CancelKeepsTheOldMaskAndOffset)
{
    MaskFixture f;
    const LayerGeometry g = f.translation(IPoint(7, 9));
    CoverageLayer probe;
    probe.TransformMask(f.source, g, ISize(200, 200), nullptr, 0x2, nullptr);
    const ISize z = probe.Mask()->size();

    // Size z allows the target's own channel to be reused, while 5 x 5 calls for a new one.
    // Cancelling must preserve the old mask on both paths.
    for (ISize size : {z, ISize(5, 5)}) {
        CoverageLayer target;
        target.SetMask(channel(size.width, size.height));
        const std::uint8_t junk = 77;
        target.Mask()->fillRect(target.Mask()->rect(), &junk);
        target.SetMaskOffset(IPoint(64, 64));
        const DataChannel* before = target.Mask().get();
        DataStorage::ProgressData progress;
        progress.cancel = true;
        target.TransformMask(f.source, g, ISize(200, 200), nullptr, 0x2, &progress);
        EXPECT_EQ(target.Mask().get(), before);
        EXPECT_EQ(target.MaskOffset(), IPoint(64, 64));
        // Uniform content together with the value at (0, 0) proves that every element still holds
        // 77.
        EXPECT_TRUE(target.Mask()->isRectUniform(target.Mask()->rect(), nullptr));
        EXPECT_EQ(pixel(*target.Mask(), 0, 0), junk);
        // SetMaskOffset raised 0x20 and a completed transform clears it, so finding it set shows
        // that the cancelled call did not finish its update.
        EXPECT_TRUE(target.Flags() & 0x20u);
    }
}
