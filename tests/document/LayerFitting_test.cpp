/*
 * Checks how layers are fitted to a document: storage grown or clipped around its content, masks
 * and pixel planes moved with it, and channel sets, profiles, thumbnails and adjustments brought
 * into line. The pure functions fitStorage and layerColourModel are tested with tables first, and
 * the same numbers then reappear in Validate, Move and MoveMask. Gradient planes store each
 * pixel's own coordinates, so a test can tell where a pixel came from. Pointer comparisons show
 * whether storage was replaced, and clones taken beforehand show whether shared storage was
 * written to.
 */
#include "colour/BuiltinProfiles.h"
#include "document/AdjustLayer.h"
#include "document/DocumentData.h"
#include "document/LayerFitting.h"
#include "document/RasterLayer.h"
#include "document/Thumbnails.h"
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
using DataStorage::PixelPlane;

namespace {

constexpr std::uint32_t Alpha = DataStorage::ChannelAlpha;
// Red, green and blue are 0x1C and alpha is 0x2000, which together make 0x201C.
constexpr DataStorage::ChannelSet RGBA = 0x201C;

// Reads one element through a rectangle one pixel wide and high, with the size of T as the row
// length in bytes. T should match the channel's element type, because the result is written
// straight into v.
template <class T> T elementAt(const DataChannel& c, int x, int y)
{
    T v{};
    DataStorage::getData(c, IRect(x, y, x + 1, y + 1), &v, sizeof(T), 1);
    return v;
}

// The fill value is passed by address, so its type has to match the channel's element type, here
// one byte.
DataChannel::shared_ptr_t filledChannel(ISize size, std::uint8_t value)
{
    DataChannel::shared_ptr_t c(new DataChannel(size, DataStorage::TypeU8));
    c->fillRect(c->rect(), &value);
    return c;
}

// Builds a document with a size, channels and a data type but sets no profile. Tests that depend
// on a profile set one themselves.
DocumentData::ptr_t document(ISize size, DataStorage::ChannelSet channels = RGBA)
{
    DocumentData::ptr_t d(new DocumentData);
    d->SetSize(size);
    d->SetChannelSet(channels);
    d->SetDataType(DataStorage::TypeU8);
    return d;
}

// An 8-bit RGBA plane whose red is x, green y (both mod 256), blue 7 and alpha opaque.
PixelPlane::shared_ptr_t gradientPlane(ISize size, const Zenfa::CMM::cProfile::ptr_t& profile = {})
{
    PixelPlane::shared_ptr_t p(new PixelPlane(RGBA, DataStorage::TypeU8, size, profile));
    std::vector<std::uint8_t> row(std::size_t(size.width));
    for (int y = 0; y < size.height; ++y) {
        // One row is enough for red, since its value depends on x alone. The same buffer is then
        // written to every y.
        for (int x = 0; x < size.width; ++x)
            row[std::size_t(x)] = std::uint8_t(x);
        DataStorage::setData(*p->channelForWrite(DataStorage::ChannelRed), IRect(0, y, size.width, y + 1),
                             row.data(), unsigned(size.width), 1);
    }
    for (int y = 0; y < size.height; ++y) {
        // Green is constant along a row, so each row is a fill one pixel high. Together with red
        // this lets a test identify the source pixel.
        std::uint8_t g = std::uint8_t(y);
        p->channelForWrite(DataStorage::ChannelGreen)->fillRect(IRect(0, y, size.width, y + 1), &g);
    }
    const std::uint8_t blue = 7, opaque = 255;
    p->channelForWrite(DataStorage::ChannelBlue)->fillRect(IRect(0, 0, size.width, size.height), &blue);
    p->channelForWrite(Alpha)->fillRect(IRect(0, 0, size.width, size.height), &opaque);
    return p;
}

} // namespace

TEST(LayerFitting, GeometryTable)
{
    // An unclipped origin is aligned down to a multiple of 64, and the storage then reaches far
    // enough to cover both canvas and content. In the first row -10 becomes -64, the width becomes
    // 1000 + 64 = 1064, and the content lands at -10 + 64 = 54. With an empty canvas, x = 70
    // becomes 64, the width is 70 + 10 - 64 = 16 and the placement is 6.
    struct Case {
        ISize storage;
        IRect content;
        IPoint origin, offset;
        ISize canvas;
        bool clip;
        ISize size;
        IPoint newOrigin, placement;
        bool unchanged;
    };
    const Case cases[] = {
        // Content partly left of the document: aligned to -64, 54 columns more than needed.
        {{100, 50}, {0, 0, 100, 50}, {-10, 0}, {}, {1000, 800}, false, {1064, 800}, {-64, 0}, {54, 0}, false},
        // Content at -64 keeps that origin.
        {{1064, 800}, {0, 0, 100, 50}, {-64, 0}, {}, {1000, 800}, false, {1064, 800}, {-64, 0}, {0, 0}, true},
        // Already framed to the canvas.
        {{1000, 800}, {10, 10, 20, 20}, {0, 0}, {}, {1000, 800}, false, {1000, 800}, {0, 0}, {10, 10}, true},
        // Clipping: exactly the canvas, the content at its moved place.
        {{100, 100}, {0, 0, 100, 100}, {0, 0}, {-50, 0}, {1000, 800}, true, {1000, 800}, {0, 0}, {-50, 0}, false},
        // Empty content: the whole storage counts as content.
        {{64, 64}, {}, {0, 0}, {0, 0}, {100, 100}, false, {100, 100}, {0, 0}, {0, 0}, false},
        // Empty canvas: the content alone, origin its own top-left aligned down.
        {{10, 10}, {0, 0, 10, 10}, {70, 5}, {}, {0, 0}, false, {16, 15}, {64, 0}, {6, 5}, false},
        // No storage and no canvas.
        {{0, 0}, {}, {0, 0}, {}, {0, 0}, false, {0, 0}, {0, 0}, {0, 0}, true},
    };
    for (const Case& c : cases) {
        const StorageFit fit = fitStorage(c.storage, c.content, c.origin, c.offset, c.canvas, c.clip);
        EXPECT_EQ(fit.size, c.size) << fit.size.width << "x" << fit.size.height;
        EXPECT_EQ(fit.origin, c.newOrigin) << fit.origin.x << "," << fit.origin.y;
        EXPECT_EQ(fit.placement, c.placement) << fit.placement.x << "," << fit.placement.y;
        EXPECT_EQ(fit.unchanged, c.unchanged);
        // Content keeps its document position.
        if (!c.content.isEmpty() && !c.clip) {
            // New origin plus placement must equal old origin plus offset plus the content's
            // corner. For the first row that is -64 + 54 = -10 + 0 + 0.
            EXPECT_EQ(fit.origin + fit.placement, c.origin + c.offset + c.content.topLeft());
        }
    }
}

// Alpha is ignored, and part of a colour group is enough: 0x0C counts as 2 like the full 0x1C, and
// 0x20 counts as 3 like 0x1E0. Bits from two groups give 0, as with 0x6, which mixes 0x2 with 0x4
// from the 0x1C group.
TEST(LayerFitting, ColourModelTable)
{
    EXPECT_EQ(layerColourModel(0), 0);
    EXPECT_EQ(layerColourModel(0x2000), 0);
    EXPECT_EQ(layerColourModel(0x2), 1);
    EXPECT_EQ(layerColourModel(0x0C), 2);
    EXPECT_EQ(layerColourModel(0x201C), 2);
    EXPECT_EQ(layerColourModel(0x1E0), 3);
    EXPECT_EQ(layerColourModel(0x20), 3);
    EXPECT_EQ(layerColourModel(0xE00), 4);
    EXPECT_EQ(layerColourModel(0x1000), 5);
    EXPECT_EQ(layerColourModel(0x6), 0);
    EXPECT_EQ(layerColourModel(0x3C), 0);
}

// Uses the numbers of the first geometry row, now with real mask storage. The 100 source columns
// land in columns 54 to 153, and the new space around them reads 0.
TEST(LayerValidate, MaskLeftOfDocumentGrowsToTileGrid)
{
    RasterLayer layer;
    layer.SetMask(filledChannel({100, 50}, 255));
    layer.SetMaskOffset({-10, 0});
    layer.Validate(*document({1000, 800}), true);
    ASSERT_TRUE(layer.Mask());
    EXPECT_EQ(layer.MaskOffset(), IPoint(-64, 0));
    EXPECT_EQ(layer.Mask()->size(), ISize(1064, 800));
    // Each pair of reads straddles an edge of the content: 53 and 54 on the left, 153 and 154 on
    // the right. A shift by a single column would fail one of them.
    EXPECT_EQ(elementAt<std::uint8_t>(*layer.Mask(), 53, 0), 0);
    EXPECT_EQ(elementAt<std::uint8_t>(*layer.Mask(), 54, 0), 255);
    EXPECT_EQ(elementAt<std::uint8_t>(*layer.Mask(), 153, 49), 255);
    EXPECT_EQ(elementAt<std::uint8_t>(*layer.Mask(), 154, 49), 0);
    EXPECT_EQ(layer.MaskBounds(), IRect(54, 0, 154, 50));
    EXPECT_FALSE(layer.Flags() & Layer::MaskRefitPending);
}

TEST(LayerValidate, FramedMaskOnlyClearsPendingFlag)
{
    RasterLayer layer;
    DataChannel::shared_ptr_t mask(new DataChannel({1000, 800}, DataStorage::TypeU8));
    const std::uint8_t v = 200;
    mask->fillRect(IRect(10, 10, 300, 200), &v);
    layer.SetMask(mask);
    // SetMask itself raises the flag, so the later check shows that Validate cleared it.
    ASSERT_TRUE(layer.Flags() & Layer::MaskRefitPending);
    layer.Validate(*document({1000, 800}), true);
    // The mask already covers the canvas from its origin, so the same channel object must stay and
    // no copy is made.
    EXPECT_EQ(layer.Mask().get(), mask.get());
    EXPECT_EQ(layer.MaskOffset(), IPoint(0, 0));
    EXPECT_FALSE(layer.Flags() & Layer::MaskRefitPending);

    // maskOnly with nothing pending returns at once, without reading the document's channels.
    layer.SetChannelMask(0x1C);
    // The document's set is CMYK, which a full Validate would carry over into the channel mask.
    // The unchanged 0x1C therefore proves the early return.
    layer.Validate(*document({1000, 800}, 0x1E0), true);
    EXPECT_EQ(layer.ChannelMask(), 0x1Cu);
}

TEST(LayerMoveMask, OffsetOnlyAndClipModes)
{
    RasterLayer layer;
    DataChannel::shared_ptr_t mask = filledChannel({100, 100}, 255);
    layer.SetMask(mask);
    // SetMask has raised the flag already. It is cleared here so that the check below shows that
    // MoveMask raises it again.
    layer.SetFlags(layer.Flags() & ~Layer::MaskRefitPending);
    // With a last argument of 2, just the offset changes: storage stays as it is, and the pending
    // flag leaves the refit to a later Validate.
    layer.MoveMask({5, 7}, {1000, 800}, nullptr, 2);
    EXPECT_EQ(layer.Mask().get(), mask.get());
    EXPECT_EQ(layer.MaskOffset(), IPoint(5, 7));
    EXPECT_TRUE(layer.Flags() & Layer::MaskRefitPending);

    RasterLayer clipped;
    clipped.SetMask(filledChannel({100, 100}, 255));
    // A last argument of 1 clips to the canvas at once. The mask moves 50 columns left, so its
    // columns 50 to 99 remain as columns 0 to 49, and no refit is left pending.
    clipped.MoveMask({-50, 0}, {1000, 800}, nullptr, 1);
    ASSERT_TRUE(clipped.Mask());
    EXPECT_EQ(clipped.Mask()->size(), ISize(1000, 800));
    EXPECT_EQ(clipped.MaskOffset(), IPoint(0, 0));
    EXPECT_EQ(elementAt<std::uint8_t>(*clipped.Mask(), 49, 99), 255);
    EXPECT_EQ(elementAt<std::uint8_t>(*clipped.Mask(), 50, 0), 0);
    EXPECT_EQ(clipped.MaskBounds(), IRect(0, 0, 50, 100));
    EXPECT_FALSE(clipped.Flags() & Layer::MaskRefitPending);

    RasterLayer none;
    // Without a mask the offset is dropped instead of being stored for a mask set later.
    none.MoveMask({3, 3}, {10, 10}, nullptr, 0);
    EXPECT_FALSE(none.Mask());
    EXPECT_EQ(none.MaskOffset(), IPoint(0, 0));
}

// Colour bits follow the document's colour model, but a layer with no colour bits stays without
// them: A in an RGB document remains A. Alpha is added where it was absent. The mask bit is
// removed when there is no mask, yet having a mask does not add it, as the row from RGB | A to RGB
// | A shows.
TEST(LayerValidate, ChannelMaskTable)
{
    constexpr DataStorage::ChannelSet CMYK = 0x1E0, RGB = 0x1C, A = 0x2000, M = 0x4000;
    struct Case {
        DataStorage::ChannelSet before, documentSet;
        bool hasMask;
        DataStorage::ChannelSet after;
    };
    const Case cases[] = {
        {RGB | A, CMYK | A, false, CMYK | A},
        {A, RGB | A, false, A},
        {RGB, RGB | A, false, RGB | A},
        {0, RGB | A, false, A},
        {0x6, RGB | A, false, RGB | A},   // mixed colour bits take the document's set
        {RGB | A | M, RGB | A, false, RGB | A},
        {RGB | A | M, RGB | A, true, RGB | A | M},
        {RGB | A, RGB | A, true, RGB | A},
        {RGB | A | M, CMYK | A, true, CMYK | A | M},
    };
    // A new layer for each row keeps one row's channel mask and mask from affecting the next.
    for (const Case& c : cases) {
        RasterLayer layer;
        layer.SetChannelMask(c.before);
        if (c.hasMask)
            layer.SetMask(filledChannel({64, 64}, 1));
        layer.Validate(*document({64, 64}, c.documentSet), false);
        EXPECT_EQ(layer.ChannelMask(), c.after) << std::hex << c.before << " in " << c.documentSet;
    }
}

// A plane without a profile takes the document's profile if the channels suit it, and the pixels
// are then just labelled. The plane may be shared with a clone, so the layer needs its own plane
// before the profile is set.
TEST(LayerValidate, ProfileAdoptedOnlyWhenCompatibleAndOnAPrivatePlane)
{
    DocumentData::ptr_t doc = document({64, 64});
    doc->SetProfile(Zenfa::CMM::makeSrgbProfile());
    RasterLayer layer;
    layer.SetPixelPlane(gradientPlane({64, 64}));
    // The clone is taken before Validate. If the profile were written into a shared plane, it
    // would show up in the clone too.
    RasterLayer::ptr_t snapshot(layer.Clone());
    layer.Validate(*doc, false);
    EXPECT_EQ(layer.PixelPlane().profile().get(), doc->Profile().get());
    EXPECT_FALSE(snapshot->PixelPlane().profile());

    DocumentData::ptr_t cmyk = document({64, 64});
    // The document still has RGB channels but a CMYK profile, so the profile does not suit the RGB
    // plane and must not be attached to it.
    cmyk->SetProfile(Zenfa::CMM::makeCmykProfile());
    RasterLayer other;
    other.SetPixelPlane(gradientPlane({64, 64}));
    const PixelPlane* before = &other.PixelPlane();
    // The qualified call runs the base class step alone, without the virtual override of the
    // derived class. This isolates the decision about adopting a profile.
    other.Layer::Validate(*cmyk, false);
    EXPECT_FALSE(other.PixelPlane().profile());
    EXPECT_EQ(&other.PixelPlane(), before);
}

TEST(LayerValidate, ThumbnailKeysStampedOnEveryImage)
{
    DocumentData::ptr_t doc = document({64, 64});
    RasterLayer layer;
    QImage image(300, 200, QImage::Format_ARGB32);
    image.fill(Qt::red);
    layer.SetThumbnail(image, false, QString());
    QImage small;
    // Asking for a smaller size adds a second image beside the 300 by 200 one, so the stamping
    // below has more than one image to reach.
    ASSERT_TRUE(layer.GetThumbnail(small, false, 32));
    ASSERT_EQ(layer.Thumbnails(false).size(), 2u);
    layer.Validate(*doc, false);
    const QString key = layer.ThumbnailKey(false);
    EXPECT_FALSE(key.isEmpty());
    for (const QImage& i : layer.Thumbnails(false).images)
        EXPECT_EQ(i.text(ThumbnailTextKey), key);
    // A second pass with nothing changed must give the same key, otherwise the stored thumbnails
    // would look outdated after every Validate.
    layer.Validate(*doc, false);
    EXPECT_EQ(layer.ThumbnailKey(false), key);
}

TEST(RasterLayerValidate, FittedLayerKeepsItsPlane)
{
    DocumentData::ptr_t doc = document({200, 100});
    RasterLayer layer;
    layer.SetPixelPlane(gradientPlane({200, 100}));
    const PixelPlane* plane = &layer.PixelPlane();
    layer.Validate(*doc, false);
    // The plane matches the document in size, position and channels, so Validate must not replace
    // it.
    EXPECT_EQ(&layer.PixelPlane(), plane);
    EXPECT_FALSE(layer.Flags() & Layer::Moved);
}

// The position (-10, 5) is aligned down to (-64, 0). The plane grows to 200 + 64 = 264 columns,
// and the content starts at (54, 5) within it.
TEST(RasterLayerValidate, MisplacedLayerKeepsEveryPixelAtItsDocumentPosition)
{
    DocumentData::ptr_t doc = document({200, 100});
    RasterLayer layer;
    PixelPlane::shared_ptr_t original = gradientPlane({100, 50});
    layer.SetPixelPlane(original);
    layer.SetPosition({-10, 5});
    layer.Validate(*doc, false);
    EXPECT_EQ(layer.Position(), IPoint(-64, 0));
    const PixelPlane& plane = layer.PixelPlane();
    EXPECT_EQ(plane.size(), ISize(264, 100));
    EXPECT_EQ(layer.Bounds(), IRect(54, 5, 154, 55));
    // The steps sample the grid sparsely but still reach the last row and column, since 7 * 7 = 49
    // and 9 * 11 = 99.
    for (int y = 0; y < 50; y += 7) {
        for (int x = 0; x < 100; x += 9) {
            // Converts a source column to a column of the new plane by way of its document
            // position: x = 0 is at -10 in the document and at 54 in the plane.
            const int px = x - 10 + 64, py = y + 5;
            ASSERT_EQ(elementAt<std::uint8_t>(*plane.channel(DataStorage::ChannelRed), px, py), std::uint8_t(x));
            ASSERT_EQ(elementAt<std::uint8_t>(*plane.channel(DataStorage::ChannelGreen), px, py), std::uint8_t(y));
            ASSERT_EQ(elementAt<std::uint8_t>(*plane.channel(Alpha), px, py), 255);
        }
    }
    EXPECT_EQ(elementAt<std::uint8_t>(*plane.channel(Alpha), 53, 10), 0);
    EXPECT_FALSE(layer.Flags() & Layer::Moved);
}

// A plane that already has a different profile needs its pixels converted, so a new plane is
// expected, in contrast to the case where a missing profile is filled in. Position and channel set
// stay the same.
TEST(RasterLayerValidate, OtherProfileConvertsWithoutMoving)
{
    DocumentData::ptr_t doc = document({64, 64});
    doc->SetProfile(Zenfa::CMM::makeSrgbProfile());
    RasterLayer layer;
    layer.SetPixelPlane(gradientPlane({64, 64}, Zenfa::CMM::makeXyzIdentityProfile()));
    const PixelPlane* before = &layer.PixelPlane();
    layer.Validate(*doc, false);
    EXPECT_NE(&layer.PixelPlane(), before);
    EXPECT_EQ(layer.PixelPlane().profile().get(), doc->Profile().get());
    EXPECT_EQ(layer.Position(), IPoint(0, 0));
    EXPECT_EQ(layer.PixelPlane().channels(0x1FFFE), RGBA);
}

// Size, channels and element type all come from the document. The bounds are still empty, because
// they follow the content and a blank plane has none.
TEST(RasterLayerValidate, PlanelessLayerGetsABlankDocumentPlane)
{
    DocumentData::ptr_t doc = document({100, 70}, 0x2002);
    doc->SetDataType(DataStorage::TypeU16);
    RasterLayer layer;
    layer.Validate(*doc, false);
    EXPECT_EQ(layer.PixelPlane().size(), ISize(100, 70));
    EXPECT_EQ(layer.PixelPlane().channels(), 0x2002u);
    EXPECT_EQ(layer.PixelPlane().channelType(0), DataStorage::TypeU16);
    EXPECT_TRUE(layer.Bounds().isEmpty());
}

// The last argument picks the mode: 1 clips to the canvas, 2 changes the position alone, and 0
// refits without clipping. Modes 0 and 1 finish the work at once, while mode 2 leaves the Moved
// flag set.
TEST(RasterLayerMove, ClipAndOffsetOnlyModes)
{
    RasterLayer layer;
    layer.SetPixelPlane(gradientPlane({100, 100}));
    layer.Move({-50, 10}, {80, 60}, nullptr, 1);
    EXPECT_EQ(layer.Position(), IPoint(0, 0));
    EXPECT_EQ(layer.PixelPlane().size(), ISize(80, 60));
    EXPECT_EQ(layer.Bounds(), IRect(0, 10, 50, 60));
    // Source column 50 is now column 0, and red holds the source x, so the value is 50. Row 10 is
    // the first one with content after the move down.
    EXPECT_EQ(elementAt<std::uint8_t>(*layer.PixelPlane().channel(DataStorage::ChannelRed), 0, 10), 50);
    EXPECT_EQ(elementAt<std::uint8_t>(*layer.PixelPlane().channel(Alpha), 50, 10), 0);
    EXPECT_FALSE(layer.Flags() & Layer::Moved);

    const PixelPlane* plane = &layer.PixelPlane();
    layer.Move({3, 4}, {80, 60}, nullptr, 2);
    EXPECT_EQ(layer.Position(), IPoint(3, 4));
    // The same plane must remain, since this mode touches no pixels. The offset is added to the
    // position (0, 0) left by the clipping.
    EXPECT_EQ(&layer.PixelPlane(), plane);
    EXPECT_TRUE(layer.Flags() & Layer::Moved);

    // Unclipped: the plane grows to the tile grid and the content moves with the offset.
    RasterLayer grown;
    grown.SetPixelPlane(gradientPlane({100, 100}));
    grown.Move({-1, 0}, {100, 100}, nullptr, 0);
    EXPECT_EQ(grown.Position(), IPoint(-64, 0));
    EXPECT_EQ(grown.PixelPlane().size(), ISize(164, 100));
    EXPECT_EQ(elementAt<std::uint8_t>(*grown.PixelPlane().channel(DataStorage::ChannelRed), 63, 0), 0);
    // Column 63 holds source column 0, whose red is 0 just like blank space. The 1 in column 64 is
    // what proves the alignment.
    EXPECT_EQ(elementAt<std::uint8_t>(*grown.PixelPlane().channel(DataStorage::ChannelRed), 64, 0), 1);

    RasterLayer empty;
    // With no plane there is nothing to clip, so even the clipping mode just adds the offset. This
    // differs from MoveMask, which ignores the offset when there is no mask.
    empty.Move({5, 6}, {10, 10}, nullptr, 1);
    EXPECT_EQ(empty.Position(), IPoint(5, 6));
    EXPECT_EQ(empty.PixelPlane().size(), ISize(0, 0));
}

// The fixture is empty and exists to run one test body for each element type.
template <class T> class RasterApplyMask : public ::testing::Test {};
using ElementTypes = ::testing::Types<std::uint8_t, std::uint16_t, float>;
TYPED_TEST_SUITE(RasterApplyMask, ElementTypes);

TYPED_TEST(RasterApplyMask, LeftHalfZeroClearsLeftAlpha)
{
    using T = TypeParam;
    const int type = std::is_same<T, std::uint8_t>::value ? DataStorage::TypeU8
                     : std::is_same<T, std::uint16_t>::value ? DataStorage::TypeU16
                                                             : DataStorage::TypeFloat;
    // Full opacity is 1 for float and the largest integer for the other two types.
    const T max = std::is_same<T, float>::value ? T(1) : T(std::is_same<T, std::uint8_t>::value ? 255 : 65535);
    RasterLayer layer;
    PixelPlane::shared_ptr_t plane(new PixelPlane(RGBA, type, {128, 64}, {}));
    plane->channelForWrite(Alpha)->fillRect(IRect(0, 0, 128, 64), &max);
    layer.SetPixelPlane(plane);
    // The clone shares the plane at this point, so ApplyMask has to write to a private copy of it.
    RasterLayer::ptr_t snapshot(layer.Clone());
    // The mask has 8 bits whatever the plane's type is. Mask value 255 must therefore leave alpha
    // at exactly max, also for 16-bit and float planes, and 0 must give exactly 0.
    DataChannel::shared_ptr_t mask = filledChannel({128, 64}, 255);
    const std::uint8_t zero = 0;
    mask->fillRect(IRect(0, 0, 64, 64), &zero);
    layer.SetMask(mask);
    layer.ApplyMask();
    const DataChannel& alpha = *layer.PixelPlane().channel(Alpha);
    EXPECT_EQ(elementAt<T>(alpha, 0, 0), T(0));
    // Columns 63 and 64 lie on both sides of the mask's edge, so an error of one column would
    // show.
    EXPECT_EQ(elementAt<T>(alpha, 63, 63), T(0));
    EXPECT_EQ(elementAt<T>(alpha, 64, 0), max);
    EXPECT_EQ(elementAt<T>(alpha, 127, 63), max);
    // Applying the mask does not remove it. The layer keeps the same mask object.
    EXPECT_EQ(layer.Mask().get(), mask.get());
    // The snapshot's pixels are not touched.
    EXPECT_EQ(elementAt<T>(*snapshot->PixelPlane().channel(Alpha), 0, 0), max);
}

// The first two masks are all zero, so any effect on alpha would be visible. ApplyMask must
// neither create a plane nor add an alpha channel.
TEST(RasterApplyMaskEdges, NothingWithoutPlaneAlphaOrMask)
{
    RasterLayer noPlane;
    noPlane.SetMask(filledChannel({8, 8}, 0));
    noPlane.ApplyMask();
    EXPECT_EQ(noPlane.PixelPlane().size(), ISize(0, 0));

    RasterLayer noAlpha;
    PixelPlane::shared_ptr_t plane(new PixelPlane(0x1C, DataStorage::TypeU8, {8, 8}, {}));
    noAlpha.SetPixelPlane(plane);
    noAlpha.SetMask(filledChannel({8, 8}, 0));
    noAlpha.ApplyMask();
    EXPECT_FALSE(noAlpha.PixelPlane().hasChannel(Alpha));

    RasterLayer noMask;
    noMask.SetPixelPlane(gradientPlane({8, 8}));
    noMask.ApplyMask();
    EXPECT_EQ(elementAt<std::uint8_t>(*noMask.PixelPlane().channel(Alpha), 0, 0), 255);
}

namespace {

// Counts Reset calls so that a test can tell a reset copy from the original. The copy constructor
// carries the count over, so a clone of an adjustment that was not reset starts at 0.
class CountingAdjustment : public Adjustment {
public:
    explicit CountingAdjustment(int type) : Adjustment(type) {}
    CountingAdjustment* Clone() const override { return new CountingAdjustment(*this); }
    void Reset() override { ++resets; }
    int resets = 0;
};

} // namespace

TEST(AdjustLayer, KindMoveAndBounds)
{
    AdjustLayer layer;
    EXPECT_EQ(layer.objectName(), QStringLiteral("AdjustLayer"));
    EXPECT_EQ(layer.Kind(), Layer::AdjustKind);
    layer.SetPosition({4, 5});
    // An adjustment layer has no pixels to shift, so Move leaves position and flags alone. Its
    // bounds and geometry are empty for the same reason.
    layer.Move({100, -3}, {10, 10}, nullptr, 0);
    EXPECT_EQ(layer.Position(), IPoint(4, 5));
    EXPECT_FALSE(layer.Flags() & Layer::Moved);
    EXPECT_TRUE(layer.Bounds().isEmpty());
    EXPECT_TRUE(layer.Geometry(nullptr, true).IsNull());
    EXPECT_EQ(layer.CreateUI(nullptr), nullptr);
}

// Unlike layerColourModel, this table wants the complete colour group: 0xC gives 0 here and 2
// there. Alpha may still be added, as 0x201C gives 2. IsApplicable takes such a code, and code 0
// is refused by type 1.
TEST(AdjustLayer, ColourCodeTableAndApplicability)
{
    const std::pair<DataStorage::ChannelSet, int> table[] = {
        {0x2, 1}, {0x1C, 2}, {0x201C, 2}, {0x1E0, 3}, {0xE00, 4}, {0x1000, 5}, {0xC, 0}, {0x2000, 0}, {0x1E, 0}};
    for (const auto& [set, code] : table)
        EXPECT_EQ(adjustmentColourModel(set), code) << std::hex << set;
    EXPECT_FALSE(Adjustment(1).IsApplicable(0));
    EXPECT_TRUE(Adjustment(1).IsApplicable(1));
    EXPECT_FALSE(Adjustment(3).IsApplicable(1));
    EXPECT_TRUE(Adjustment(3).IsApplicable(2));
    EXPECT_FALSE(Adjustment(14).IsApplicable(1));
}

TEST(AdjustLayer, UnsuitedAdjustmentBecomesAResetCopy)
{
    AdjustLayer layer;
    Adjustment::ptr_t shared(new CountingAdjustment(1));
    layer.SetAdjustment(shared);
    // The clone shares the adjustment pointer, so resetting that object in place would also change
    // the snapshot.
    AdjustLayer::ptr_t snapshot(layer.Clone());

    layer.Validate(*document({8, 8}, 0x201C), false);
    EXPECT_EQ(layer.GetAdjustment().get(), shared.get());

    // Red and Green only: the base calls it RGB, the adjustment's exact table calls it 0.
    layer.Validate(*document({8, 8}, 0x200C), false);
    ASSERT_TRUE(layer.GetAdjustment());
    EXPECT_NE(layer.GetAdjustment().get(), shared.get());
    // The cast relies on Clone being overridden to return a CountingAdjustment. The copy starts
    // with 0 resets, so 1 means that it was cloned first and then reset once, while the shared
    // object stays at 0.
    EXPECT_EQ(static_cast<CountingAdjustment*>(layer.GetAdjustment().get())->resets, 1);
    EXPECT_EQ(static_cast<CountingAdjustment*>(shared.get())->resets, 0);
    EXPECT_EQ(snapshot->GetAdjustment().get(), shared.get());
}
