/*
 * Keeps one shared pixel plane in step with the layer's position, bounds and document format. Move
 * and Validate take size, origin and placement from fitStorage, copy the content into a new plane
 * and adopt it through SetPixelPlane, so other owners of the old plane see no change. ApplyMask
 * and AdoptProfile change the plane in place and therefore copy it first when it has another
 * owner.
 */
#include "document/RasterLayer.h"

#include "document/DocumentData.h"
#include "document/LayerFitting.h"
#include "frame/RectList.h"
#include "pixels/ApplyProcessing.h"
#include "pixels/ColorConversion.h"
#include "pixels/DataProcessing_mul.h"
#include "pixels/PixelPlane_ops.h"

namespace Zenfa::Document {

using DataStorage::PixelPlane;

RasterLayer::RasterLayer()
{
    setObjectName(QStringLiteral("RasterLayer"));
}

RasterLayer::RasterLayer(const RasterLayer& other) : Layer(other), m_plane(other.m_plane) {}

RasterLayer::~RasterLayer() = default;

RasterLayer* RasterLayer::Clone() const
{
    return new RasterLayer(*this);
}

void RasterLayer::UpdateBounds(const IRect* changed)
{
    // The size is tested although SetPixelPlane drops planes without elements, because a writer
    // can install one directly through PixelPlaneHandle.
    if (m_plane && m_plane->width() > 0 && m_plane->height() > 0)
        UpdateBoundsFrom(m_plane->channel(DataStorage::ChannelAlpha), changed);
    else
        UpdateBoundsFrom(nullptr, nullptr);
}

const PixelPlane& RasterLayer::PixelPlane() const
{
    return m_plane ? *m_plane : Layer::PixelPlane();
}

void RasterLayer::SetPixelPlane(const PlaneHandle& plane)
{
    MarkContentChanged();
    if (plane && plane->width() > 0 && plane->height() > 0)
        m_plane = plane;
    else
        m_plane.reset();
}

void RasterLayer::AdoptProfile(const PixelPlane::ProfilePtr& profile)
{
    if (!m_plane)
        return;
    // A plane shared with a snapshot keeps its profile there: ours becomes a channel-sharing copy.
    if (m_plane->refCount() >= 2)
        m_plane = PlaneHandle(new DataStorage::PixelPlane(*m_plane));
    m_plane->setProfile(profile);
}

void RasterLayer::Move(const IPoint& offset, const ISize& canvas, const void* context, std::uint32_t mode)
{
    if ((mode & 3) == 2 || !m_plane) {
        Layer::Move(offset, canvas, context, mode);
        return;
    }
    // Read before anything changes: the fit and the copy both work from the old bounds and
    // position.
    const IRect content = Bounds();
    const StorageFit fit = fitStorage(m_plane->size(), content, Position(), offset, canvas, (mode & 1) != 0);
    if (fit.unchanged) {
        SetFlags(Flags() & ~Moved);
        return;
    }
    const DataStorage::ChannelSet all = m_plane->channels(DataStorage::PixelPlane::AllChannels);
    PlaneHandle plane(new DataStorage::PixelPlane(m_plane->pixelFormat(DataStorage::PixelPlane::AllChannels),
                                                  fit.size, m_plane->profile()));
    if (!content.isEmpty())
        DataStorage::copyRect(*plane, *m_plane, all, content, fit.placement);
    SetPixelPlane(plane);
    SetPosition(fit.origin);
    // The fit already gives the new bounds, so they are stored without measuring the alpha again.
    SetBounds(fit.bounds, true);
    SetFlags(Flags() & ~Moved);
}

void RasterLayer::Validate(const DocumentData& document, bool maskOnly)
{
    Layer::Validate(document, maskOnly);
    // A mask-only pass still refits the plane when the Moved flag is set.
    if (maskOnly && !(Flags() & Moved))
        return;
    const IRect content = Bounds();
    const ISize size = m_plane ? m_plane->size() : ISize(0, 0);
    const StorageFit fit = fitStorage(size, content, Position(), IPoint(0, 0), document.Size(), false);
    // The null test comes first so that the later terms can use m_plane. Profiles are compared by
    // object, so an equal profile held in another object also leads to a conversion.
    const bool differs = !m_plane || m_plane->channelType(0) != document.DataType() ||
                         m_plane->channels(0x1FFFEu) != document.Channels() ||
                         m_plane->profile().get() != document.Profile().get();
    if (fit.unchanged && !differs) {
        SetFlags(Flags() & ~Moved);
        return;
    }
    PlaneHandle plane(
        new DataStorage::PixelPlane(document.Channels(), document.DataType(), fit.size, document.Profile()));
    if (!content.isEmpty() && m_plane)
        DataStorage::copyRectConverted(*plane, *m_plane, content, fit.placement);
    SetPixelPlane(plane);
    // With an unchanged fit only the format was converted, and the layer stays where it is.
    if (!fit.unchanged)
        SetPosition(fit.origin);
    SetBounds(fit.bounds, true);
    SetFlags(Flags() & ~Moved);
}

void RasterLayer::ApplyMask()
{
    if (!m_plane || !Mask() || !m_plane->hasChannel(DataStorage::ChannelAlpha))
        return;
    if (m_plane->refCount() >= 2)
        m_plane = PlaneHandle(new DataStorage::PixelPlane(*m_plane));
    DataStorage::DataChannel* alpha = m_plane->channelForWrite(DataStorage::ChannelAlpha);
    const DataStorage::DataChannel& mask = *Mask();
    DataStorage::BaseDataProcessing::shared_ptr_t op =
        DataStorage::makeMulProcessing(alpha->type(), alpha->type(), mask.type());
    // Without an operation for these element types the alpha values stay as they are and no change
    // is marked.
    if (!op)
        return;
    DataStorage::ProcessingTarget target;
    target.channel = alpha;
    target.region.unite(alpha->rect());
    DataStorage::ProcessingSource first;
    // Alpha is both the first source and the target, so the product replaces it in place.
    first.channel = alpha;
    DataStorage::ProcessingSource second;
    second.channel = &mask;
    // The mask's corner relative to the plane's: a mask offset of (70, 10) on a layer at (64, 0)
    // gives (6, 10).
    second.origin = MaskOffset() - Position();
    DataStorage::applyProcessing(*op, target, first, second);
    MarkContentChanged();
}

} // namespace Zenfa::Document
