#pragma once
// The layer kind that holds pixels: one pixel plane, placed at the layer's position and shared on
// copy. Its content bounds are those of the plane's Alpha channel.

#include "document/Layer.h"

namespace Zenfa::Document {

class RasterLayer : public Layer {
public:
    using ptr_t = Zenfa::IntrusivePtr<RasterLayer>;
    using PlaneHandle = DataStorage::PixelPlane::shared_ptr_t;

    RasterLayer();
    RasterLayer(const RasterLayer& other);
    ~RasterLayer() override;

    RasterLayer* Clone() const override;
    int Kind() const override { return RasterKind; }
    std::uint32_t Capabilities() const override { return 11; }
    void UpdateBounds(const IRect* changed) override;
    // The plane, or the base's empty plane when there is none.
    const DataStorage::PixelPlane& PixelPlane() const override;
    void Accept(LayerVisitor& visitor) override { visitor.VisitRasterLayer(*this); }

    // Marks the content changed, then takes the handle; a plane without elements is not kept.
    void SetPixelPlane(const PlaneHandle& plane);
    // The handle itself, for writers: they detach it before changing the pixels.
    PlaneHandle& PixelPlaneHandle() { return m_plane; }

private:
    PlaneHandle m_plane;
};

} // namespace Zenfa::Document
