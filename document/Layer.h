#pragma once
// The base of every layer kind: identity, flag word, position, cached content and mask bounds,
// the optional 8-bit layer mask, the blending objects, the channel mask, the effects and the two
// thumbnail lists, and the operations through which every kind is treated alike. Layers are
// shared copy-on-write document objects: a writer detaches its handle first.

#include "document/LayerCombiner.h"
#include "document/LayerCombinerFilter.h"
#include "document/LayerGeometry.h"
#include "document/LayerVisitor.h"
#include "document/Scriptable.h"
#include "document/Thumbnails.h"
#include "frame/Rect.h"
#include "pixels/DataChannel.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

namespace Zenfa::DataStorage {
class ProgressData;
}

namespace Zenfa::Document {

class DocumentData;

class Layer : public Scriptable {
public:
    using ptr_t = Zenfa::IntrusivePtr<Layer>;
    using ChannelSet = DataStorage::ChannelSet;
    using ChannelHandle = DataStorage::DataChannel::shared_ptr_t;

    enum Kinds : int {
        GroupKind = 0,
        RasterKind = 1,
        TextKind = 3,
        AdjustKind = 4,
        ShapesKind = 5,
        TextOnPathKind = 7
    };

    // Flag bits; the others (0x002 and 0x800 of the default word among them) are only carried.
    enum Flag : std::uint32_t {
        Visible = 0x001,
        EffectsSwitch = 0x004,
        MaskBoundsEmpty = 0x008,
        MaskBoundsStale = 0x010,
        MaskRefitPending = 0x020,
        BoundsEmpty = 0x040,
        BoundsStale = 0x080,
        Moved = 0x100,
        Clipped = 0x400,
    };
    static constexpr std::uint32_t DefaultFlags = 0x96B;

    // The base of the kinds' shared content holders: counted across threads, and tagged anew by
    // every copy, so that caches keyed on the tag never see a changed holder under an old tag.
    class base_data_holder_t : public Zenfa::RefCounted<Zenfa::MultiThreadedLocks>, public Zenfa::Tagged {
    public:
        base_data_holder_t() = default;
        base_data_holder_t(const base_data_holder_t&) = default;
        base_data_holder_t& operator=(const base_data_holder_t&) = delete;
        ~base_data_holder_t() override = default;
    };
    // The longer side of a thumbnail list's master image.
    static constexpr int ThumbnailSide = 256;

    Layer();
    // Copies the plain fields and the thumbnail lists; shares the mask, combiner, filter and
    // effects. The copy has a new tag.
    Layer(const Layer& other);
    ~Layer() override;

    Layer* Clone() const override = 0;
    // Capability bits of a layer kind (`Capabilities`). Only CapEditablePixels is read by the
    // document model; the other bits are carried for the layer's users, unchanged, and mean
    // nothing to the layer classes.
    enum CapabilityBits : std::uint32_t {
        // The layer's own pixels can be edited in place: the render graph takes Alpha as a
        // working channel only for a layer with this bit.
        CapEditablePixels = 0x01,
        CapCarried02 = 0x02,
        CapCarried04 = 0x04,
        CapCarried08 = 0x08,
        CapCarried10 = 0x10,
    };
    // The word of each kind: group and adjustment layers have none.
    static constexpr std::uint32_t RasterCapabilities = CapEditablePixels | CapCarried02 | CapCarried08;
    static constexpr std::uint32_t ShapesCapabilities = CapCarried02 | CapCarried04;
    static constexpr std::uint32_t TextCapabilities = CapCarried02 | CapCarried04 | CapCarried10;

    virtual int Kind() const = 0;
    // The kind's capability word, a fixed value per kind (see CapabilityBits).
    virtual std::uint32_t Capabilities() const = 0;
    // The visible flag and a non-empty channel mask.
    virtual bool IsVisible() const;
    // Moves the position by offset and marks the plane for re-fitting; canvas, context and mode
    // are for the kinds that re-fit at once.
    virtual void Move(const IPoint& offset, const ISize& canvas, const void* context, std::uint32_t mode);
    // The whole plane as a geometry record, at position or at (0, 0); the null record while the
    // content bounds are empty.
    virtual LayerGeometry Geometry(const void* context, bool withPosition);
    // Pixel transform of the kinds that have pixels; nothing here.
    virtual void Transform(Layer& source, const LayerGeometry& target, const ISize& canvas,
                           const void* context, std::uint32_t flags, DataStorage::ProgressData* progress);
    // Brings the content bounds up to date after a change of the rectangle (null: anywhere).
    virtual void UpdateBounds(const IRect* changed) = 0;
    // The layer's pixels; kinds without pixels answer one shared empty plane.
    virtual const DataStorage::PixelPlane& PixelPlane() const;
    // The whole mask channel as a geometry record, at the mask offset or at (0, 0); the null
    // record without a mask or while the mask bounds are empty.
    virtual LayerGeometry MaskGeometry(bool withOffset);
    // Resamples source's mask through source's mask geometry, then target's transform, into this
    // layer's mask (see the source file). Changes nothing for a null target, a source without a
    // mask, a singular composite or a cancel.
    virtual void TransformMask(Layer& source, const LayerGeometry& target, const ISize& canvas,
                               const void* context, std::uint32_t flags, DataStorage::ProgressData* progress);
    // Bakes the mask into the pixels; nothing here.
    virtual void ApplyMask();
    // Makes the layer consistent with its document: fits the mask, then (unless maskOnly) gives
    // the plane the document's profile when it has none, brings the channel mask into line with
    // the document's colour model and stamps keys on thumbnails without one. With maskOnly it
    // does nothing unless the mask refit is pending.
    virtual void Validate(const DocumentData& document, bool maskOnly);
    // Mode & 3 == 2 only shifts the mask offset and leaves the fit pending; otherwise the mask is
    // moved and fitted at once, bit 0 clipping it to exactly the canvas at (0, 0).
    virtual void MoveMask(const IPoint& offset, const ISize& canvas, const void* context, std::uint32_t mode);
    virtual void SetCombiner(const LayerCombinerHandle& combiner);
    virtual void SetChannelMask(ChannelSet set);
    virtual void SetCombinerFilter(const LayerCombinerFilterHandle& filter);
    // Leaves find nothing: references to process-wide null handles, never to be assigned through.
    virtual const ptr_t& FindLayer(std::uint32_t id) const;
    virtual ptr_t& FindLayerForWrite(std::uint32_t id);
    virtual void Accept(LayerVisitor& visitor);

    std::uint32_t Id() const { return m_id; }
    void SetId(std::uint32_t id) { m_id = id; }
    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    std::uint32_t Flags() const { return m_flags; }
    void SetFlags(std::uint32_t flags) { m_flags = flags; }
    std::uint32_t ExtraFlags() const { return m_extraFlags; }
    void SetExtraFlags(std::uint32_t flags) { m_extraFlags = flags; }
    const IPoint& Position() const { return m_position; }
    void SetPosition(const IPoint& position);
    const IPoint& MaskOffset() const { return m_maskOffset; }
    void SetMaskOffset(const IPoint& offset);
    const ChannelHandle& Mask() const { return m_mask; }
    // A channel without elements is not kept.
    void SetMask(const ChannelHandle& mask);
    const LayerCombinerHandle& Combiner() const { return m_combiner; }
    ChannelSet ChannelMask() const { return m_channelMask; }
    const LayerCombinerFilterHandle& CombinerFilter() const { return m_combinerFilter; }

    void SetBounds(const IRect& bounds, bool valid);
    void SetMaskBounds(const IRect& bounds, bool valid);
    void MarkContentChanged() { m_flags |= BoundsStale | Moved; }
    void MarkMaskChanged() { m_flags |= MaskBoundsStale | MaskRefitPending; }
    // The content bounds in plane coordinates, recomputed first when stale or known empty.
    const IRect& Bounds();
    // The bounds of the non-zero mask elements in mask coordinates, recomputed first when due.
    const IRect& MaskBounds();
    // The incremental update the kinds' UpdateBounds run with their coverage channel.
    void UpdateBoundsFrom(const DataStorage::DataChannel* coverage, const IRect* changed);

    const std::vector<Scriptable::ptr_t>& Effects() const { return m_effects; }
    // Placement 3 counts every effect, any other value the effects drawn there.
    int EffectCount(int placement) const;
    // Before the element at index; an index < 0 or past the end appends. Returns the position.
    int InsertEffect(const Scriptable::ptr_t& effect, int index);
    // The handle at index, for replacing or detaching the effect; null for an index outside the
    // list.
    Scriptable::ptr_t* EffectSlot(int index);

    // Replaces the chosen list with the image (scaled to a longer side of 256 when larger)
    // carrying key as its "Thumbnail" text. A mask thumbnail of a layer without mask, or a null
    // image without key, leaves the list empty.
    void SetThumbnail(const QImage& image, bool mask, const QString& key);
    // The master for size < 0, else the list's image of that longer side (or a null one),
    // scaled from the master and appended on first request. False without a thumbnail.
    bool GetThumbnail(QImage& out, bool mask, int size);
    QString ThumbnailKey(bool mask) const;
    // The whole lists, for the validation that stamps keys on them.
    ThumbnailList& Thumbnails(bool mask) { return mask ? m_maskThumbnails : m_thumbnails; }

protected:
    // For kinds whose UpdateBounds sets the cache directly.
    IRect& boundsRef() { return m_bounds; }
    // Gives the layer's own plane the profile; kinds with pixels make the plane private first.
    virtual void AdoptProfile(const DataStorage::PixelPlane::ProfilePtr& profile);
    // Fits the mask around the canvas and its content after a move by offset.
    void FitMask(const IPoint& offset, const ISize& canvas, bool clip);

private:
    std::uint32_t m_id = 0;
    QString m_name;
    std::uint32_t m_flags = DefaultFlags;
    std::uint32_t m_extraFlags = 0;
    IPoint m_position;
    IRect m_bounds;
    IPoint m_maskOffset;
    IRect m_maskBounds;
    ChannelHandle m_mask;
    LayerCombinerHandle m_combiner;
    ChannelSet m_channelMask = 0;
    LayerCombinerFilterHandle m_combinerFilter;
    std::vector<Scriptable::ptr_t> m_effects;
    ThumbnailList m_thumbnails;
    ThumbnailList m_maskThumbnails;
};

// The composite of a mask transform, source mask coordinates to target coordinates:
// sourceGeometry, then a shift by minus target's top-left, then target's matrix (its trailing
// words too), with its inverse. False when the composite is singular or either is not finite.
bool maskComposite(const DAffineTransform& sourceGeometry, const LayerGeometry& target,
                   DAffineTransform& composite, DAffineTransform& inverse);

} // namespace Zenfa::Document
