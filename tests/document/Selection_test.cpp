/*
 * Checks how a selection keeps its mask, offset, cached bounds and thumbnails consistent while it
 * is moved, reframed or transformed. The mask is a one-byte channel in its own coordinates, and
 * adding the offset gives document coordinates, so most position checks compare the sum rather
 * than either part. Changing the offset marks bounds and frame as out of date; Bounds() then
 * recomputes on demand, and Validate() rebuilds the frame so that it covers document and content.
 * The flag bits are checked directly because they decide whether that later work happens.
 */
#include "document/DocumentData.h"
#include "document/Selection.h"
#include "document/Thumbnails.h"
#include "frame/ProgressData.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>

using namespace Zenfa;
using namespace Zenfa::Document;
using DataStorage::DataChannel;

namespace {

// The fill takes a pointer to one pixel's value, which is a single byte for this channel type. A
// size with a zero side gives a channel without pixels.
DataChannel::shared_ptr_t filled(ISize size, std::uint8_t value)
{
    DataChannel::shared_ptr_t c(new DataChannel(size, DataStorage::TypeU8));
    c->fillRect(c->rect(), &value);
    return c;
}

std::uint8_t pixel(const DataChannel& c, int x, int y)
{
    std::uint8_t v = 0;
    // Rectangles exclude their right and bottom edges, so this one covers exactly one pixel.
    DataStorage::getData(c, IRect(x, y, x + 1, y + 1), &v, 1, 1);
    return v;
}

// The content's rectangle in document coordinates.
IRect documentBounds(Selection& s)
{
    return s.Bounds().translated(s.Offset());
}

} // namespace

TEST(Selection, NewSelectionAndBoundsFlags)
{
    Selection s;
    EXPECT_EQ(s.Flags(), 0xAu);
    EXPECT_EQ(s.objectName(), "Selection");
    EXPECT_TRUE(s.Bounds().isEmpty());
    // Asking for the bounds without a mask leaves bit 0x2 set; once there is a mask, the same call
    // clears 0x2 and 0x4, as checked further down.
    EXPECT_TRUE(s.Flags() & 0x2u);

    // A mask with a zero side is not kept, so the selection still has none afterwards.
    s.SetMask(filled(ISize(0, 10), 255));
    EXPECT_FALSE(s.Mask());

    DataChannel::shared_ptr_t m = filled(ISize(20, 20), 0);
    m->fillRect(IRect(3, 4, 8, 9), nullptr);
    const std::uint8_t v = 200;
    m->fillRect(IRect(3, 4, 8, 9), &v);
    s.SetMask(m);
    EXPECT_EQ(s.Bounds(), IRect(3, 4, 8, 9));
    EXPECT_EQ(s.Flags() & 0x6u, 0u);
    s.SetOffset(IPoint(5, 5));
    EXPECT_EQ(s.Flags() & 0xCu, 0xCu);
    // The selection shares this channel, so drawing into it changes the mask behind its back. The
    // new pixel shows up in the bounds because SetOffset has just raised bit 0x4, which makes the
    // next Bounds() scan again.
    m->fillRect(IRect(0, 0, 1, 1), &v);
    EXPECT_EQ(s.Bounds(), IRect(0, 0, 8, 9)) << "recomputed after the offset change";

    s.SetStored(true);
    EXPECT_TRUE(s.IsStored());
    Selection::ptr_t copy(s.Clone());
    // A clone shares the pixels with its source, though it has its own tag.
    EXPECT_EQ(copy->Mask().get(), m.get());
    EXPECT_EQ(copy->Offset(), IPoint(5, 5));
    EXPECT_NE(copy->tag(), s.tag());
    s.SetStored(false);
    EXPECT_FALSE(s.IsStored());
}

TEST(Selection, ClipRectInDocumentCoordinates)
{
    Selection s;
    DataChannel::shared_ptr_t m = filled(ISize(100, 100), 0);
    const std::uint8_t v = 255;
    m->fillRect(IRect(10, 10, 50, 50), &v);
    s.SetMask(m);
    s.SetOffset(IPoint(100, 0));
    // Bounds in document coordinates: (110, 10, 150, 50).
    struct Case {
        IRect in;
        // 0 means the rectangle already lay inside and is unchanged, 2 that it was cut, and 1 that
        // nothing is left and it was reset to empty. For example (100, 0, 130, 30) is cut to (110,
        // 10, 130, 30), while a rectangle of zero width gives 1 even inside the bounds.
        int result;
        IRect out;
    } cases[] = {
        {{120, 20, 130, 30}, 0, {120, 20, 130, 30}}, {{110, 10, 150, 50}, 0, {110, 10, 150, 50}},
        {{100, 0, 130, 30}, 2, {110, 10, 130, 30}},  {{0, 0, 100, 100}, 1, {0, 0, 0, 0}},
        {{20, 20, 30, 30}, 1, {0, 0, 0, 0}},         {{130, 30, 130, 40}, 1, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        IRect r = c.in;
        EXPECT_EQ(s.ClipRect(r), c.result) << c.in.left << "," << c.in.top;
        EXPECT_EQ(r, c.out) << c.in.left << "," << c.in.top;
    }
    Selection empty;
    IRect r(0, 0, 5, 5);
    EXPECT_EQ(empty.ClipRect(r), 1);
    EXPECT_EQ(r, IRect());
}

TEST(Selection, Thumbnails)
{
    Selection s;
    QImage img(1024, 512, QImage::Format_ARGB32);
    img.fill(Qt::green);
    s.SetThumbnail(img, "k");
    ASSERT_EQ(s.Thumbnails().size(), 1u);
    // The longer side is limited to 256 and the shape is kept, so 1024 x 512 is stored as 256 x
    // 128.
    EXPECT_EQ(s.Thumbnails().images[0].size(), QSize(256, 128));
    EXPECT_EQ(s.Thumbnails().images[0].text(ThumbnailTextKey), "k");
    QImage out;
    ASSERT_TRUE(s.GetThumbnail(out, 64));
    EXPECT_EQ(out.size(), QSize(64, 32));
    EXPECT_EQ(s.Thumbnails().size(), 2u);
    QImage again;
    s.GetThumbnail(again, 64);
    // Equal cache keys mean both images share the same data: the 64-pixel version was stored by
    // the first request and is handed out again.
    EXPECT_EQ(again.cacheKey(), out.cacheKey());
    EXPECT_EQ(s.Thumbnails().size(), 2u);

    s.SetThumbnail(QImage(), QString());
    EXPECT_TRUE(s.Thumbnails().empty());
    EXPECT_FALSE(s.GetThumbnail(out, -1));
    // A null picture with a key is stored as an entry, unlike the null picture without one above,
    // which emptied the list.
    s.SetThumbnail(QImage(), "n");
    ASSERT_EQ(s.Thumbnails().size(), 1u);
    EXPECT_TRUE(s.Thumbnails().images[0].isNull());
    EXPECT_EQ(s.Thumbnails().key, "n");
}

TEST(Selection, ValidateFramesTheDocumentOnA64Grid)
{
    DocumentData doc;
    doc.SetSize(ISize(1000, 800));
    struct Case {
        IPoint offset;
        IPoint expectedOffset;
        ISize expectedSize;
        IPoint expectedContent;
    } cases[] = {
        {{10, 10}, {0, 0}, {1000, 800}, {10, 10}},
        {{-10, 5}, {-64, 0}, {1064, 800}, {54, 5}},
        {{950, 750}, {0, 0}, {1050, 850}, {950, 750}},
        {{-130, -1}, {-192, -64}, {1192, 864}, {62, 63}},
    };
    // The frame is the union of document and content, with its left and top rounded down to a
    // multiple of 64; right and bottom are not rounded. For offset (-130, -1) the frame starts at
    // (-192, -64), which makes it 1000 + 192 by 800 + 64, and the content then sits at (-130 +
    // 192, -1 + 64) = (62, 63) in the mask.
    for (const Case& c : cases) {
        Selection s;
        s.SetMask(filled(ISize(100, 100), 255));
        s.SetOffset(c.offset);
        s.Validate(&doc, true);
        EXPECT_EQ(s.Offset(), c.expectedOffset);
        EXPECT_EQ(s.Mask()->size(), c.expectedSize);
        EXPECT_EQ(s.Bounds(), IRect(c.expectedContent, ISize(100, 100)));
        EXPECT_EQ(documentBounds(s), IRect(c.offset, ISize(100, 100))) << "the content keeps its place";
        EXPECT_EQ(pixel(*s.Mask(), c.expectedContent.x, c.expectedContent.y), 255);
        EXPECT_EQ(s.Flags() & 0x8u, 0u);
    }

    // Already framed: nothing is copied.
    Selection s;
    s.SetMask(filled(ISize(1000, 800), 255));
    const DataChannel* before = s.Mask().get();
    s.Validate(&doc, false);
    EXPECT_EQ(s.Mask().get(), before);

    // Not pending: nothing happens at all.
    Selection q;
    q.SetMask(filled(ISize(10, 10), 255));
    q.Validate(&doc, true);
    q.MaskForEdit();
    q.Validate(&doc, true);
    EXPECT_EQ(q.Mask()->size(), ISize(1000, 800));
    Selection idle;
    idle.SetMask(filled(ISize(10, 10), 255));
    idle.Validate(&doc, true);
    const DataChannel* kept = idle.Mask().get();
    // Setting the bounds to what they already are does not ask for a new frame, so the channel
    // stays the same object.
    idle.SetBounds(idle.Bounds(), true);
    idle.Validate(&doc, true);
    EXPECT_EQ(idle.Mask().get(), kept);
}

TEST(Selection, ValidateWithoutDocumentPixelsKeepsTheContentInPlace)
{
    DocumentData doc; // 0 x 0
    Selection s;
    s.SetMask(filled(ISize(20, 10), 255));
    s.SetOffset(IPoint(100, 30));
    s.Validate(&doc, true);
    // With no document area to cover, the content alone sets the frame: 100 rounds down to 64 and
    // 30 to 0.
    EXPECT_EQ(s.Offset(), IPoint(64, 0));
    EXPECT_EQ(documentBounds(s), IRect(100, 30, 120, 40));
}

TEST(Selection, ValidateStampsThumbnailKeys)
{
    DocumentData doc;
    doc.SetSize(ISize(10, 10));
    Selection::ptr_t s(new Selection);
    s->SetMask(filled(ISize(10, 10), 255));
    doc.InsertSelection(s, 0, 0);
    QImage img(10, 10, QImage::Format_ARGB32);
    s->SetThumbnail(img, QString());
    EXPECT_EQ(s->Thumbnails().size(), 1u) << "a picture without key is stored";
    s->Validate(&doc, true);
    EXPECT_TRUE(s->Thumbnails().key.isEmpty()) << "only without onlyWhenPending";
    s->Validate(&doc, false);
    // The key kept for the set and the text inside the picture are stamped together and must
    // agree.
    EXPECT_TRUE(s->Thumbnails().key.startsWith("ShapeCache_"));
    EXPECT_EQ(s->Thumbnails().images[0].text(ThumbnailTextKey), s->Thumbnails().key);
}

TEST(Selection, MoveEx)
{
    const ISize doc(200, 100);
    // Mode 2: the offset alone.
    Selection s;
    s.SetMask(filled(ISize(200, 100), 255));
    s.SetBounds(IRect(0, 0, 200, 100), true);
    s.MoveEx(IPoint(5, 6), doc, nullptr, 2);
    EXPECT_EQ(s.Offset(), IPoint(5, 6));
    EXPECT_EQ(s.Mask()->size(), ISize(200, 100));
    // The frame no longer matches the document after a bare offset change, so bit 0x8 leaves the
    // reframing to a later Validate.
    EXPECT_TRUE(s.Flags() & 0x8u);

    // Mode 1: clipped to the document.
    Selection c;
    DataChannel::shared_ptr_t m = filled(ISize(200, 100), 0);
    const std::uint8_t v = 255;
    m->fillRect(IRect(150, 20, 190, 60), &v);
    c.SetMask(m);
    c.MoveEx(IPoint(30, 0), doc, nullptr, 1);
    EXPECT_EQ(c.Offset(), IPoint(0, 0));
    EXPECT_EQ(c.Mask()->size(), doc);
    // Moving by 30 takes the columns 150 to 190 to 180 to 220, and the document's width cuts them
    // at 200. The mask is already document-sized, so bit 0x8 is clear afterwards.
    EXPECT_EQ(c.Bounds(), IRect(180, 20, 200, 60));
    EXPECT_EQ(pixel(*c.Mask(), 199, 30), 255);
    EXPECT_EQ(pixel(*c.Mask(), 179, 30), 0);
    EXPECT_EQ(c.Flags() & 0x8u, 0u);

    // Mode 0: the content moves and the frame grows over it.
    Selection g;
    g.SetMask(filled(ISize(50, 50), 255));
    g.MoveEx(IPoint(-20, 70), doc, nullptr, 0);
    EXPECT_EQ(g.Offset(), IPoint(-64, 0));
    EXPECT_EQ(documentBounds(g), IRect(-20, 70, 30, 120));
    // The content now spans (-20, 70) to (30, 120). Left rounds down to -64, giving a width of 200
    // + 64, and the bottom reaches past the document's 100 to 120.
    EXPECT_EQ(g.Mask()->size(), ISize(264, 120));
}

TEST(Selection, TransformMask)
{
    Selection source;
    DataChannel::shared_ptr_t m = filled(ISize(64, 64), 0);
    const std::uint8_t v = 180;
    m->fillRect(IRect(10, 10, 20, 30), &v);
    source.SetMask(m);
    LayerGeometry g;
    g.SetRect(IPoint(0, 0), ISize(64, 64));
    g.centre = DPoint(g.centre.x + 40, g.centre.y + 5);
    // Called after each direct edit of the geometry so that its matrices agree with the new centre
    // or scale.
    g.UpdateMatrices();

    Selection target;
    target.TransformMask(source, g, ISize(128, 128), nullptr, 0x2, nullptr);
    ASSERT_TRUE(target.Mask());
    // Shifting the centre by (40, 5) without scaling moves the drawn block from (10, 10, 20, 30)
    // to (50, 15, 60, 35).
    EXPECT_EQ(documentBounds(target), IRect(50, 15, 60, 35));
    EXPECT_EQ(target.Flags() & 0x8u, 0u);

    // Nothing to do: no change.
    Selection keep;
    keep.SetMask(filled(ISize(8, 8), 1));
    keep.SetOffset(IPoint(3, 3));
    const DataChannel* before = keep.Mask().get();
    const std::uint32_t flags = keep.Flags();
    // Three calls that must leave the target alone: a default geometry, a source without a mask,
    // and a geometry whose vertical scale of 0 flattens the content to nothing.
    keep.TransformMask(source, LayerGeometry(), ISize(128, 128), nullptr, 0x2, nullptr);
    Selection noMask;
    keep.TransformMask(noMask, g, ISize(128, 128), nullptr, 0x2, nullptr);
    LayerGeometry flat = g;
    flat.scale = DPoint(1, 0);
    flat.UpdateMatrices();
    keep.TransformMask(source, flat, ISize(128, 128), nullptr, 0x2, nullptr);
    EXPECT_EQ(keep.Mask().get(), before);
    EXPECT_EQ(keep.Offset(), IPoint(3, 3));
    EXPECT_EQ(keep.Flags(), flags);

    // A cancel keeps offset and flags.
    Selection cancelled;
    cancelled.SetMask(filled(ISize(8, 8), 1));
    cancelled.SetOffset(IPoint(64, 64));
    DataStorage::ProgressData progress;
    // Set before the call, so the transform finds the cancel already raised. Bit 0x8 staying set
    // means the pending reframing is not lost.
    progress.cancel = true;
    cancelled.TransformMask(source, g, ISize(128, 128), nullptr, 0x2, &progress);
    EXPECT_EQ(cancelled.Offset(), IPoint(64, 64));
    EXPECT_TRUE(cancelled.Flags() & 0x8u);
}
