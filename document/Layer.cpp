/*
 * Records changes to a layer's content, mask and position as flag bits and does the costly scans
 * when a result is asked for. Setters and moves raise stale or pending bits; Bounds and MaskBounds
 * rescan when theirs are set, and Validate or a mask fit settles the pending refit. A new mask is
 * built aside and then put in place together with its offset. SetMask and SetMaskOffset raise the
 * pending bit themselves, so code that has finished a fit must clear it last.
 */
#include "document/Layer.h"

#include "document/DocumentData.h"
#include "document/LayerEffect.h"
#include "document/LayerFitting.h"
#include "document/ResamplingGeometry.h"
#include "document/Selection.h"
#include "document/Thumbnails.h"
#include "document/TransformedChannel.h"
#include "frame/ProgressData.h"
#include "frame/RectList.h"
#include "pixels/ChannelRegions.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/MaskBounds.h"

#include <cmath>

namespace Zenfa::Document {

using DataStorage::DataChannel;

namespace {

// The shift sits in the third row, so points are row vectors and products read left to right: in
// multiplyTransforms(a, b), a is applied first.
DAffineTransform translation(double tx, double ty)
{
    return DAffineTransform(1, 0, 0, 0, 1, 0, tx, ty, 1);
}

bool allFinite(const DAffineTransform& m)
{
    double v[9];
    m.toArray(v);
    for (double x : v) {
        if (!std::isfinite(x))
            return false;
    }
    return true;
}

} // namespace

bool maskComposite(const DAffineTransform& sourceGeometry, const LayerGeometry& target,
                   DAffineTransform& composite, DAffineTransform& inverse)
{
    composite = multiplyTransforms(
        multiplyTransforms(sourceGeometry, translation(-double(target.rect.left), -double(target.rect.top))),
        target.matrix);
    // The trailing words are target's own, whatever the product put there.
    composite.extra1 = target.matrix.extra1;
    composite.extra2 = target.matrix.extra2;
    const double det = composite.determinant();
    // A NaN determinant compares unequal to zero, so the finiteness test is needed to catch it. On
    // this return composite is already overwritten while inverse is untouched.
    if (det == 0.0 || !std::isfinite(det) || !allFinite(composite))
        return false;
    // A tiny but non-zero determinant can still overflow the inverse, hence a second check on the
    // result.
    inverse = composite.inverted();
    return allFinite(inverse);
}

// Starts from DefaultFlags, 0x96B, which holds Visible, Moved, MaskRefitPending and both empty
// bits, so the first call of Bounds goes through UpdateBounds.
Layer::Layer() = default;

// Sharing the mask handle raises its reference count, which makes TransformMask on either layer
// render into a new channel instead of reusing the shared one.
Layer::Layer(const Layer& other)
    : Scriptable(other), m_id(other.m_id), m_name(other.m_name), m_flags(other.m_flags),
      m_extraFlags(other.m_extraFlags), m_position(other.m_position), m_bounds(other.m_bounds),
      m_maskOffset(other.m_maskOffset), m_maskBounds(other.m_maskBounds), m_mask(other.m_mask),
      m_combiner(other.m_combiner), m_channelMask(other.m_channelMask),
      m_combinerFilter(other.m_combinerFilter), m_effects(other.m_effects), m_thumbnails(other.m_thumbnails),
      m_maskThumbnails(other.m_maskThumbnails)
{
}

Layer::~Layer()
{
    m_maskThumbnails = ThumbnailList();
    m_thumbnails = ThumbnailList();
    // Popping from the back releases the effect handles last to first, an order the vector's own
    // destructor does not promise.
    while (!m_effects.empty())
        m_effects.pop_back();
}

bool Layer::IsVisible() const
{
    return (m_flags & Visible) && m_channelMask != 0;
}

void Layer::Move(const IPoint& offset, const ISize&, const void*, std::uint32_t)
{
    // Bounds are in plane coordinates, so a shift of the position leaves them valid and
    // BoundsStale is not raised here.
    m_position = m_position + offset;
    m_flags |= Moved;
}

LayerGeometry Layer::Geometry(const void*, bool withPosition)
{
    LayerGeometry g;
    if (m_flags & (BoundsEmpty | BoundsStale))
        UpdateBounds(nullptr);
    // The bounds merely decide between the null record and a real one; the rectangle takes the
    // size of the whole plane.
    if (!m_bounds.isEmpty())
        g.SetRect(withPosition ? m_position : IPoint(0, 0), PixelPlane().size());
    return g;
}

void Layer::Transform(Layer&, const LayerGeometry&, const ISize&, const void*, std::uint32_t,
                      DataStorage::ProgressData*)
{
}

const DataStorage::PixelPlane& Layer::PixelPlane() const
{
    static const DataStorage::PixelPlane empty;
    return empty;
}

LayerGeometry Layer::MaskGeometry(bool withOffset)
{
    LayerGeometry g;
    if (!m_mask)
        return g;
    if (!MaskBounds().isEmpty())
        g.SetRect(withOffset ? m_maskOffset : IPoint(0, 0), m_mask->size());
    return g;
}

// The composite maps source mask coordinates to document space (the source's mask geometry),
// then relative to the target rectangle's top-left, then through the target's transform. When
// the own mask can be reused, a tile-sharing copy of it is rendered and swapped in only on
// success, so a cancel keeps the old mask and offset.
void Layer::TransformMask(Layer& source, const LayerGeometry& target, const ISize& canvas, const void*,
                          std::uint32_t flags, DataStorage::ProgressData* progress)
{
    if (target.IsNull() || !source.m_mask)
        return;
    const IRect sourceBounds = source.MaskBounds();
    // A handle of its own keeps the source channel alive through the render and the later SetMask,
    // even when source is this very layer.
    const ChannelHandle sourceMask = source.m_mask;
    DAffineTransform composite, inverse;
    if (!maskComposite(source.MaskGeometry(true).matrix, target, composite, inverse))
        return;

    IRect targetRect;
    ISize size = canvas;
    IPoint origin, placement;
    transformedExtent(sourceBounds, composite, (flags & 0x1) != 0, targetRect, size, origin, placement);
    if (size.width < 1 || size.height < 1) {
        // SetMaskOffset raises MaskRefitPending, so the bit is cleared after it. The mask channel
        // itself stays as it was.
        SetMaskOffset(origin);
        m_flags &= ~MaskRefitPending;
        return;
    }

    // Reuse needs a mask of the right size that no other handle holds and that is not the one
    // being read; otherwise a new 8-bit channel is made.
    const bool reuse = m_mask && m_mask->size() == size && m_mask->refCount() == 1 && m_mask != sourceMask;
    ChannelHandle channel(reuse ? new DataChannel(*m_mask) : new DataChannel(size, DataStorage::TypeU8));
    // Takes an element of the new channel to target coordinates, then through the inverse to the
    // source mask. With targetRect.left 100 and placement.x 0, column 0 becomes target column 100
    // before the inverse is applied.
    const DAffineTransform toSource = multiplyTransforms(
        translation(double(targetRect.left) - placement.x, double(targetRect.top) - placement.y), inverse);
    const IRect destination(placement, targetRect.size());
    // The reused copy still carries the old mask, so the area outside the destination is cleared,
    // on rectangles aligned to 64. This precedes the render so that nothing rendered can be
    // cleared.
    if (reuse) {
        RectList outside;
        outside.unite(channel->rect());
        outside.subtract(destination);
        DataStorage::alignTo(outside, 64, true);
        for (const IRect& r : outside)
            channel->fillRect(r, nullptr);
    }
    const bool done = renderTransformedChannel(sourceMask.get(), channel.get(), sourceBounds, destination,
                                               toSource, resampleModeFromFlags(flags), progress);
    if (!done || DataStorage::progressCancelled(progress))
        return;
    // The swap changes the contents behind the existing handle without going through SetMask, so
    // the mask has to be marked changed by hand. The other branch gets the same marks from
    // SetMask.
    if (reuse) {
        m_mask->swap(*channel);
        MarkMaskChanged();
    } else {
        SetMask(channel);
    }
    // MaskBoundsStale stays raised after this, so the next MaskBounds call scans the new contents.
    SetMaskOffset(origin);
    m_flags &= ~MaskRefitPending;
}

void Layer::ApplyMask() {}

void Layer::AdoptProfile(const DataStorage::PixelPlane::ProfilePtr&) {}

void Layer::FitMask(const IPoint& offset, const ISize& canvas, bool clip)
{
    if (!m_mask)
        return;
    // In mask coordinates, independent of m_maskOffset; the call may rescan the mask first.
    const IRect content = MaskBounds();
    const StorageFit fit = fitStorage(m_mask->size(), content, m_maskOffset, offset, canvas, clip);
    if (fit.unchanged) {
        m_flags &= ~MaskRefitPending;
        return;
    }
    // Built and filled before anything of the layer changes.
    ChannelHandle channel(new DataChannel(fit.size, DataStorage::TypeU8));
    if (!content.isEmpty())
        copyRect(*channel, *m_mask, content, fit.placement);
    // The order matters: SetMask and SetMaskOffset both mark the bounds stale, and SetMaskBounds
    // then stores the bounds already known from the fit and lifts that mark, which saves a rescan.
    SetMask(channel);
    SetMaskOffset(fit.origin);
    SetMaskBounds(fit.bounds, true);
    m_flags &= ~MaskRefitPending;
}

void Layer::MoveMask(const IPoint& offset, const ISize& canvas, const void*, std::uint32_t mode)
{
    // Modes 2 and 6 take this branch, while 3 goes on to a clipped fit and 0 to an unclipped one.
    // The offset is written directly, not through SetMaskOffset, because the cached mask bounds
    // remain valid under a shift.
    if ((mode & 3) == 2) {
        m_maskOffset = m_maskOffset + offset;
        m_flags |= MaskRefitPending;
        return;
    }
    FitMask(offset, canvas, (mode & 1) != 0);
}

void Layer::Validate(const DocumentData& document, bool maskOnly)
{
    if (maskOnly && !(m_flags & MaskRefitPending))
        return;
    if (m_mask)
        FitMask(IPoint(0, 0), document.Size(), false);
    // FitMask clears the bit when there is a mask; this covers the layer without one, which would
    // otherwise stay pending.
    m_flags &= ~MaskRefitPending;
    if (maskOnly)
        return;

    const DataStorage::PixelPlane& plane = PixelPlane();
    if (!plane.profile() && plane.channelCount() > 0 && document.Profile() &&
        plane.isProfileCompatible(document.Profile()))
        AdoptProfile(document.Profile());

    const ChannelSet alphaBit = DataStorage::channelBit(DataStorage::ChannelAlpha);
    const ChannelSet maskBit = DataStorage::channelBit(DataStorage::ChannelMask);
    const ChannelSet old = m_channelMask;
    const ChannelSet documentSet = document.Channels();
    ChannelSet next = old;
    // A differing colour model makes the layer take the document's set, except when the old set
    // has model 0 and no bits beyond alpha and mask: such a set names no colour channels to
    // convert and is kept.
    const int model = layerColourModel(old);
    if (model != layerColourModel(documentSet)) {
        if (model != 0 || (old & ~(alphaBit | maskBit)) != 0)
            next = documentSet;
    }
    // A mask bit the layer had before survives only while there is a mask, also when the set was
    // just replaced by the document's.
    if (old & maskBit)
        next = m_mask ? (next | maskBit) : (next & ~maskBit);
    // Alpha is added in every case, so the set compared below is never empty.
    next |= alphaBit;
    if (next != m_channelMask)
        SetChannelMask(next);

    for (bool mask : {true, false}) {
        ThumbnailList& list = Thumbnails(mask);
        if (list.empty())
            continue;
        // The front image stands for the whole list; if it has no key, the list is stamped with
        // the one made for this layer.
        const QImage& first = list.images.front();
        // A null image carries no text: its key is the one kept beside the list.
        const QString text = first.isNull() ? list.key : first.text(ThumbnailTextKey);
        if (text.isEmpty())
            list.setKey(ThumbnailKeyForLayer(document, *this));
    }
}

void Layer::SetCombiner(const LayerCombinerHandle& combiner)
{
    m_combiner = combiner;
}

void Layer::SetChannelMask(ChannelSet set)
{
    m_channelMask = set;
}

void Layer::SetCombinerFilter(const LayerCombinerFilterHandle& filter)
{
    m_combinerFilter = filter;
}

const Layer::ptr_t& Layer::FindLayer(std::uint32_t) const
{
    static const ptr_t none;
    return none;
}

Layer::ptr_t& Layer::FindLayerForWrite(std::uint32_t)
{
    static ptr_t none;
    return none;
}

void Layer::Accept(LayerVisitor& visitor)
{
    visitor.VisitLayer(*this);
}

void Layer::SetPosition(const IPoint& position)
{
    // Unlike Move, this also marks the content bounds stale.
    m_position = position;
    m_flags |= BoundsStale | Moved;
}

void Layer::SetMaskOffset(const IPoint& offset)
{
    m_maskOffset = offset;
    m_flags |= MaskBoundsStale | MaskRefitPending;
}

void Layer::SetMask(const ChannelHandle& mask)
{
    // Raised before the channel is looked at, so dropping the mask invalidates the cached bounds
    // as well.
    m_flags |= MaskBoundsStale | MaskRefitPending;
    if (mask && mask->width() > 0 && mask->height() > 0)
        m_mask = mask;
    else
        m_mask.reset();
}

void Layer::SetBounds(const IRect& bounds, bool valid)
{
    m_bounds = bounds;
    // With valid false the rectangle is stored but the flags stay, so if either bit is set, Bounds
    // still recomputes it.
    if (valid)
        m_flags &= ~(BoundsEmpty | BoundsStale);
}

void Layer::SetMaskBounds(const IRect& bounds, bool valid)
{
    m_maskBounds = bounds;
    if (valid)
        m_flags &= ~(MaskBoundsEmpty | MaskBoundsStale);
}

const IRect& Layer::Bounds()
{
    if (m_flags & (BoundsEmpty | BoundsStale))
        UpdateBounds(nullptr);
    return m_bounds;
}

const IRect& Layer::MaskBounds()
{
    // MaskBoundsEmpty means that there is no mask, not that the mask is all zero: a scan that
    // finds nothing clears both bits and its empty result is cached. While the bit is set and no
    // mask exists, the cached empty rectangle is returned as it is; once a mask appears, it is
    // scanned.
    if (m_flags & (MaskBoundsEmpty | MaskBoundsStale)) {
        if (m_mask && m_mask->width() > 0 && m_mask->height() > 0) {
            m_maskBounds = DataStorage::maskBounds(*m_mask, m_mask->rect());
            m_flags &= ~(MaskBoundsEmpty | MaskBoundsStale);
        } else if (!(m_flags & MaskBoundsEmpty)) {
            m_flags |= MaskBoundsEmpty;
            m_flags &= ~MaskBoundsStale;
            m_maskBounds = IRect();
        }
    }
    return m_maskBounds;
}

// Narrows the scan by how the changed rectangle lies to the cached bounds. BoundsStale is not
// consulted, so the rectangle must cover everything that changed since the bounds were last right;
// without that knowledge, pass null for a full scan.
void Layer::UpdateBoundsFrom(const DataChannel* coverage, const IRect* changed)
{
    if (!coverage || coverage->width() <= 0 || coverage->height() <= 0) {
        if (!(m_flags & BoundsEmpty)) {
            m_flags |= BoundsEmpty;
            m_flags &= ~BoundsStale;
            m_bounds = IRect();
        }
        return;
    }
    const std::uint32_t both = BoundsEmpty | BoundsStale;
    if (!changed || changed->isEmpty() || (m_flags & BoundsEmpty)) {
        m_bounds = DataStorage::maskBounds(*coverage, coverage->rect());
        m_flags &= ~both;
        return;
    }
    const IRect b = m_bounds;
    const IRect& r = *changed;
    // Nothing was set before, so new content can lie only inside the changed rectangle.
    if (b.isEmpty()) {
        m_bounds = DataStorage::maskBounds(*coverage, r);
        m_flags &= ~both;
        return;
    }
    // A change strictly inside leaves the outermost rows and columns untouched, and these hold the
    // elements that define the bounds. With bounds from 10 to 50, a change from 11 to 49 needs no
    // scan, but one from 10 to 49 may have cleared column 10.
    if (r.left > b.left && r.right < b.right && r.top > b.top && r.bottom < b.bottom) {
        m_flags &= ~BoundsStale;
        return;
    }
    // An overlapping change can shrink the bounds as well as grow them, so the union of both is
    // scanned.
    if (r.intersects(b)) {
        m_bounds = DataStorage::maskBounds(*coverage, unitedRect(b, r));
        m_flags &= ~both;
        return;
    }
    // A separate change cannot shrink the old bounds, so scanning it alone is enough: bounds from
    // 10 to 50 and content found from 65 to 70 unite to 10 to 70.
    const IRect n = DataStorage::maskBounds(*coverage, r);
    if (n.isEmpty())
        return;
    m_bounds = unitedRect(b, n);
    m_flags &= ~both;
}

int Layer::EffectCount(int placement) const
{
    if (placement == 3)
        return int(m_effects.size());
    int n = 0;
    for (const Scriptable::ptr_t& e : m_effects) {
        // Entries that are not a LayerEffect are skipped here, though placement 3 counts them.
        const auto* effect = dynamic_cast<const LayerEffect*>(e.get());
        if (effect && effect->Placement() == placement)
            ++n;
    }
    return n;
}

int Layer::InsertEffect(const Scriptable::ptr_t& effect, int index)
{
    const int count = int(m_effects.size());
    // With three effects, index 1 inserts before the second and returns 1, while -1 or 3 appends
    // and returns 3.
    if (index < 0 || index >= count) {
        m_effects.push_back(effect);
        return count;
    }
    m_effects.insert(m_effects.begin() + index, effect);
    return index;
}

Scriptable::ptr_t* Layer::EffectSlot(int index)
{
    if (index < 0 || std::size_t(index) >= m_effects.size())
        return nullptr;
    // Points into the vector, so it must not be kept across an InsertEffect, which may move the
    // elements.
    return &m_effects[std::size_t(index)];
}

void Layer::SetThumbnail(const QImage& image, bool mask, const QString& key)
{
    ThumbnailList& list = Thumbnails(mask);
    // A layer without a mask also loses any mask thumbnails left from before.
    if (mask && !m_mask) {
        list = ThumbnailList();
        return;
    }
    setThumbnailList(list, image, key);
}

bool Layer::GetThumbnail(QImage& out, bool mask, int size)
{
    if (mask && !m_mask) {
        out = QImage();
        return false;
    }
    return getThumbnailFromList(Thumbnails(mask), out, size);
}

QString Layer::ThumbnailKey(bool mask) const
{
    const ThumbnailList& list = mask ? m_maskThumbnails : m_thumbnails;
    // A list without images answers a null string, even if a key is still kept beside it.
    return list.empty() ? QString() : list.key;
}

} // namespace Zenfa::Document
