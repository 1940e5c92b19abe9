#pragma once
// One selection of a document: an 8-bit mask channel (0 unselected, 255 fully selected) placed at
// an offset in document coordinates, with a name, an id, cached bounds of its non-zero elements
// and a thumbnail list. Re-framing keeps the offset on multiples of 64 and makes the channel
// cover the document besides the selected content.

#include "document/LayerGeometry.h"
#include "document/Scriptable.h"
#include "document/Thumbnails.h"
#include "frame/Rect.h"
#include "pixels/DataChannel.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

namespace Zenfa::DataStorage {
class ProgressData;
}

namespace Zenfa::Document {

class DocumentData;

class Selection : public Scriptable {
public:
    using ptr_t = Zenfa::IntrusivePtr<Selection>;
    using ChannelHandle = DataStorage::DataChannel::shared_ptr_t;

    enum Flag : std::uint32_t { Stored = 0x1, BoundsEmpty = 0x2, BoundsStale = 0x4, RefitPending = 0x8 };

    // No mask, offset (0, 0), id 0, flags 0xA.
    Selection();
    // Copies the plain fields and the thumbnails and shares the mask.
    Selection(const Selection& other);
    ~Selection() override;

    Selection* Clone() const override;

    // The whole mask channel as a geometry record, at the offset or at (0, 0); the null record
    // while the bounds are empty. The first argument is not read.
    virtual LayerGeometry MaskGeometry(const void* context, bool withOffset);
    // Draws source's mask, through its mask geometry and then target's transform, into this
    // selection (see the source file). Nothing changes for a null target, a source without mask
    // or a singular composite.
    virtual void TransformMask(Selection& source, const LayerGeometry& target, const ISize& documentSize,
                               const void* context, int flags, DataStorage::ProgressData* progress);

    std::uint32_t Id() const { return m_id; }
    void SetId(std::uint32_t id) { m_id = id; }
    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    std::uint32_t Flags() const { return m_flags; }
    bool IsStored() const { return m_flags & Stored; }
    void SetStored(bool stored);
    const IPoint& Offset() const { return m_offset; }
    void SetOffset(const IPoint& offset);
    void MarkChanged() { m_flags |= BoundsStale | RefitPending; }
    const ChannelHandle& Mask() const { return m_mask; }
    // Marks the selection changed; the caller detaches the channel before writing.
    ChannelHandle& MaskForEdit();
    // A channel without elements is dropped.
    void SetMask(const ChannelHandle& mask);
    void SetBounds(const IRect& bounds, bool valid);
    // The bounds of the non-zero mask elements in mask coordinates, recomputed when due.
    const IRect& Bounds();
    // r in document coordinates: 0 inside the bounds (unchanged), 2 clipped to them, 1 outside or
    // with empty bounds (r becomes (0, 0, 0, 0)).
    int ClipRect(IRect& r);

    void SetThumbnail(const QImage& image, const QString& key);
    bool GetThumbnail(QImage& out, int side);
    const ThumbnailList& Thumbnails() const { return m_thumbnails; }

    // Re-frames the mask to cover the document and the content with a 64-aligned offset; with
    // onlyWhenPending only when a re-fit is pending. Without onlyWhenPending, thumbnails without
    // key get a fresh one.
    void Validate(const DocumentData* document, bool onlyWhenPending);
    // Mode 2 (of the low two bits) only moves the offset and leaves re-framing pending; otherwise
    // the content is moved and re-framed at once, cut to the document with mode bit 0x1.
    void MoveEx(const IPoint& delta, const ISize& documentSize, const void* context, int mode);

private:
    std::uint32_t m_id = 0;
    QString m_name;
    std::uint32_t m_flags = BoundsEmpty | RefitPending;
    IPoint m_offset;
    IRect m_bounds;
    ChannelHandle m_mask;
    ThumbnailList m_thumbnails;
};

// b when a is empty, a when b is empty, else the smallest rectangle holding both.
IRect unitedRect(const IRect& a, const IRect& b);

} // namespace Zenfa::Document
