#include "document/RasterLayer.h"

namespace Zenfa::Document {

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
    UpdateBoundsFrom(m_plane ? m_plane->channel(DataStorage::ChannelAlpha) : nullptr, changed);
}

const DataStorage::PixelPlane& RasterLayer::PixelPlane() const
{
    return m_plane ? *m_plane : Layer::PixelPlane();
}

void RasterLayer::SetPixelPlane(const PlaneHandle& plane)
{
    MarkContentChanged();
    if (plane && plane->width() > 0 && plane->size().height > 0)
        m_plane = plane;
    else
        m_plane.reset();
}

} // namespace Zenfa::Document
