/*
 * Holds a mask channel with its offset in the document and keeps the two consistent as the
 * selection is edited, moved or transformed. Bounds are in mask coordinates and are computed
 * lazily: setters raise BoundsStale, and Bounds() scans the mask when it is next asked.
 * RefitPending says that the channel may no longer frame the content and the document; Validate
 * and MoveEx settle it by laying out a new channel through frameFor and copying the content
 * across.
 */
#include "document/Selection.h"

#include "document/DocumentData.h"
#include "document/Layer.h"
#include "document/ResamplingGeometry.h"
#include "document/Thumbnails.h"
#include "document/TransformedChannel.h"
#include "frame/ProgressData.h"
#include "frame/RectList.h"
#include "pixels/ChannelRegions.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/MaskBounds.h"

namespace Zenfa::Document {

using DataStorage::DataChannel;

namespace {

// Clearing the low six bits rounds towards negative infinity, also below zero: 70 gives 64 and -1
// gives -64.
std::int32_t alignDown64(std::int32_t v)
{
    return std::int32_t(std::int64_t(v) & ~std::int64_t(63));
}

// origin is the document position of the channel's top-left pixel, and placement is the content's
// top-left inside the channel, so origin + placement is where the content lies in the document.
struct Frame {
    IPoint origin;
    ISize size;
    IPoint placement;
};

// The channel frame holding the content at contentOffset and the document: the content's
// top-left goes to placement inside a channel of size whose origin is a multiple of 64. A
// document without pixels frames the content alone, from its own top-left, so it keeps its place.
Frame frameFor(const IPoint& start, const IPoint& end, const IPoint& contentOffset, const ISize& document,
               bool clipToDocument)
{
    const std::int32_t left = start.x + contentOffset.x;
    const std::int32_t top = start.y + contentOffset.y;
    IRect frame(0, 0, document.width, document.height);
    if (!clipToDocument && start.x < end.x && start.y < end.y) {
        const IRect content(left, top, end.x + contentOffset.x, end.y + contentOffset.y);
        frame = (document.width >= 1 && document.height >= 1) ? content.united(frame) : content;
    }
    // When clipping, the frame is the document itself, so placement turns negative for content
    // that starts left of or above it.
    Frame f;
    f.origin = clipToDocument ? IPoint(0, 0) : frame.topLeft();
    f.size = frame.size();
    f.placement = IPoint(left - frame.left, top - frame.top);
    // Moving the origin back must enlarge size and placement by the same amount, or the content
    // would shift. With a 100 x 80 document and content at (-10, 10), the frame starts at (-10, 0)
    // and is 110 x 80; the origin becomes (-64, 0), the size 164 x 80 and the placement (54, 10).
    const IPoint aligned(alignDown64(f.origin.x), alignDown64(f.origin.y));
    if (aligned != f.origin) {
        const IPoint grow = f.origin - aligned;
        f.size = ISize(f.size.width + grow.x, f.size.height + grow.y);
        f.placement = f.placement + grow;
        f.origin = aligned;
    }
    return f;
}

} // namespace

// An empty operand is passed over, so its coordinates cannot stretch the result.
IRect unitedRect(const IRect& a, const IRect& b)
{
    if (b.isEmpty())
        return a;
    if (a.isEmpty())
        return b;
    return a.united(b);
}

Selection::Selection()
{
    setObjectName(QStringLiteral("Selection"));
}

// The copy shares the mask channel with other, so pixels may be written in place only after
// checking that nobody else holds the channel, as TransformMask does.
Selection::Selection(const Selection& other)
    : Scriptable(other), m_id(other.m_id), m_name(other.m_name), m_flags(other.m_flags),
      m_offset(other.m_offset), m_bounds(other.m_bounds), m_mask(other.m_mask),
      m_thumbnails(other.m_thumbnails)
{
}

Selection::~Selection() = default;

Selection* Selection::Clone() const
{
    return new Selection(*this);
}

void Selection::SetStored(bool stored)
{
    m_flags = stored ? (m_flags | Stored) : (m_flags & ~std::uint32_t(Stored));
}

void Selection::SetOffset(const IPoint& offset)
{
    m_offset = offset;
    m_flags |= BoundsStale | RefitPending;
}

// The flags are raised before the caller edits. A call to Bounds() between this and the last write
// would clear BoundsStale and cache bounds of the old pixels.
Selection::ChannelHandle& Selection::MaskForEdit()
{
    m_flags |= BoundsStale | RefitPending;
    return m_mask;
}

void Selection::SetMask(const ChannelHandle& mask)
{
    m_flags |= BoundsStale | RefitPending;
    if (mask && mask->width() >= 1 && mask->height() >= 1)
        m_mask = mask;
    else
        m_mask.reset();
}

// With valid false the flags stay as they are, so bounds already marked stale are computed again
// at the next Bounds().
void Selection::SetBounds(const IRect& bounds, bool valid)
{
    m_bounds = bounds;
    if (valid)
        m_flags &= ~std::uint32_t(BoundsEmpty | BoundsStale);
}

const IRect& Selection::Bounds()
{
    if (!(m_flags & (BoundsEmpty | BoundsStale)))
        return m_bounds;
    if (m_mask && m_mask->width() >= 1 && m_mask->height() >= 1) {
        m_bounds = DataStorage::maskBounds(*m_mask, m_mask->rect());
        m_flags &= ~std::uint32_t(BoundsEmpty | BoundsStale);
    } else if (!(m_flags & BoundsEmpty)) {
        // BoundsEmpty records that there was no mask to scan. It does not end the search: later
        // calls look at the mask again and compute real bounds once there is one.
        m_flags |= BoundsEmpty;
        m_flags &= ~std::uint32_t(BoundsStale);
        m_bounds = IRect();
    }
    return m_bounds;
}

// Takes and returns r in document coordinates. The result is 0 when r is unchanged, 1 when nothing
// is left and 2 when it was cut. With bounds (10, 10)-(50, 50) and offset (64, 0), r (0, 0)-(100,
// 100) becomes (74, 10)-(100, 50) and the result is 2.
int Selection::ClipRect(IRect& r)
{
    const IRect b = Bounds();
    if (b.isEmpty() || r.isEmpty()) {
        r = IRect();
        return 1;
    }
    const IRect local = r.translated(-m_offset);
    if (!local.intersects(b)) {
        r = IRect();
        return 1;
    }
    if (b.contains(local))
        return 0;
    r = local.intersected(b).translated(m_offset);
    return 2;
}

LayerGeometry Selection::MaskGeometry(const void*, bool withOffset)
{
    LayerGeometry g;
    if (Bounds().isEmpty() || !m_mask)
        return g;
    // The rectangle spans the whole channel, not just the bounds, so that the matrix refers to
    // channel pixels.
    g.SetRect(withOffset ? m_offset : IPoint(0, 0), m_mask->size());
    return g;
}

// The own mask is rendered into directly when it can be reused; a cancel leaves what was written
// there and keeps the offset and flags.
void Selection::TransformMask(Selection& source, const LayerGeometry& target, const ISize& documentSize,
                              const void* context, int flags, DataStorage::ProgressData* progress)
{
    if (target.IsNull() || !source.m_mask)
        return;
    const IRect sourceBounds = source.Bounds();
    // This handle keeps the source pixels alive when source is this very selection and SetMask
    // replaces its channel below.
    const ChannelHandle sourceMask = source.m_mask;
    DAffineTransform composite, inverse;
    if (!maskComposite(source.MaskGeometry(context, true).matrix, target, composite, inverse))
        return;
    IRect targetRect;
    ISize size = documentSize;
    IPoint origin, placement;
    transformedExtent(sourceBounds, composite, (flags & 0x1) != 0, targetRect, size, origin, placement);
    if (size.width >= 1 && size.height >= 1) {
        // Writing in place needs a channel of the right size that no snapshot or other selection
        // holds and that is not the one being read.
        const bool reuse =
            m_mask && m_mask->size() == size && m_mask->refCount() == 1 && m_mask != sourceMask;
        ChannelHandle channel = reuse ? m_mask : ChannelHandle(new DataChannel(size, DataStorage::TypeU8));
        // Maps a destination channel pixel to target coordinates and from there back to the
        // source. With targetRect.left 100 and placement.x 36 the shift is 64, so channel column
        // 36 stands for column 100.
        const DAffineTransform toSource =
            multiplyTransforms(DAffineTransform(1, 0, 0, 0, 1, 0, double(targetRect.left) - placement.x,
                                                double(targetRect.top) - placement.y, 1),
                               inverse);
        const IRect destination(placement, targetRect.size());
        // A reused channel still holds the former mask around the destination. It is cleared
        // before the render, so the clearing cannot erase new pixels.
        if (reuse) {
            RectList outside;
            outside.unite(channel->rect());
            outside.subtract(destination);
            DataStorage::alignTo(outside, 64, true);
            for (const IRect& r : outside)
                channel->fillRect(r, nullptr);
        }
        const bool done =
            renderTransformedChannel(sourceMask.get(), channel.get(), sourceBounds, destination, toSource,
                                     resampleModeFromFlags(std::uint32_t(flags)), progress);
        // A cancel here drops a newly made channel and leaves m_mask as it was.
        if (!done || DataStorage::progressCancelled(progress))
            return;
        if (reuse)
            MarkChanged();
        else
            SetMask(channel);
    }
    // SetOffset marks the bounds stale, which an in-place render needs because it bypasses
    // SetMask. It also raises RefitPending, which is cleared afterwards since the channel was
    // already laid out for this extent.
    SetOffset(origin);
    m_flags &= ~std::uint32_t(RefitPending);
}

void Selection::SetThumbnail(const QImage& image, const QString& key)
{
    setThumbnailList(m_thumbnails, image, key);
}

bool Selection::GetThumbnail(QImage& out, int side)
{
    return getThumbnailFromList(m_thumbnails, out, side);
}

void Selection::Validate(const DocumentData* document, bool onlyWhenPending)
{
    if (onlyWhenPending && !(m_flags & RefitPending))
        return;
    if (!m_mask)
        return;
    const IRect b = Bounds();
    // A mask with no selected pixels is framed by its whole channel, so that frameFor still gets
    // an area to place.
    const IPoint start = b.isEmpty() ? IPoint(0, 0) : b.topLeft();
    const IPoint end = b.isEmpty() ? IPoint(m_mask->width(), m_mask->height()) : b.bottomRight();
    const ISize docSize = document ? document->Size() : ISize();
    const Frame f = frameFor(start, end, m_offset, docSize, false);
    // A channel that already has the wanted layout is kept, which saves an allocation and a copy.
    if (!(f.size == m_mask->size() && f.origin == m_offset && f.placement == start)) {
        ChannelHandle channel(new DataChannel(f.size, DataStorage::TypeU8));
        DataStorage::copyRect(*channel, *m_mask, b, f.placement);
        // SetBounds must come last, because SetMask and SetOffset both mark the bounds stale. The
        // content is only shifted, so its new bounds are known without a scan.
        SetMask(channel);
        SetOffset(f.origin);
        SetBounds(IRect(f.placement, b.size()), true);
    }
    m_flags &= ~std::uint32_t(RefitPending);
    // The key is computed after the refit, from the selection's final state.
    if (!onlyWhenPending && document && !m_thumbnails.empty() && m_thumbnails.key.isEmpty())
        m_thumbnails.setKey(ThumbnailKeyForSelection(*document, *this));
}

// When the low two bits of mode equal 2, only the offset moves and the refit is left to a later
// Validate. Otherwise the channel is laid out at once, and bit 0 cuts the content to the document.
void Selection::MoveEx(const IPoint& delta, const ISize& documentSize, const void*, int mode)
{
    if ((mode & 3) == 2) {
        // Bounds are relative to the mask, so a plain shift leaves them valid.
        m_offset = m_offset + delta;
        m_flags |= RefitPending;
        return;
    }
    if (!m_mask)
        return;
    const IRect b = Bounds();
    const IPoint start = b.isEmpty() ? IPoint(0, 0) : b.topLeft();
    const IPoint end = b.isEmpty() ? IPoint(m_mask->width(), m_mask->height()) : b.bottomRight();
    const bool clip = (mode & 1) != 0;
    const Frame f = frameFor(start, end, m_offset + delta, documentSize, clip);
    if (!(f.size == m_mask->size() && f.origin == m_offset && f.placement == start)) {
        // Clipping to a document without pixels leaves no area for a channel, so the mask is
        // dropped.
        if (f.size.width < 1 || f.size.height < 1) {
            SetMask(ChannelHandle());
            SetOffset(f.origin);
        } else {
            ChannelHandle channel(new DataChannel(f.size, DataStorage::TypeU8));
            DataStorage::copyRect(*channel, *m_mask, b, f.placement);
            IRect bounds(f.placement, b.size());
            // Content pushed past the edge is lost, and the bounds must shrink with it: columns 60
            // to 90 moved by 30 in a document 100 wide would be 90 to 120 and become 90 to 100.
            if (clip && !b.isEmpty())
                bounds = bounds.intersected(IRect(0, 0, documentSize.width, documentSize.height));
            SetMask(channel);
            SetOffset(f.origin);
            SetBounds(bounds, true);
        }
    }
    m_flags &= ~std::uint32_t(RefitPending);
}

} // namespace Zenfa::Document
