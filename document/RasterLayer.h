#pragma once
// The layer kind that holds pixels: one pixel plane, placed at the layer's position and shared on
// copy. Its content bounds are those of the plane's Alpha channel. Validation and fitting moves
// keep the plane around its content and the document rectangle, on the document's tile grid and
// in the document's format; the mask can be baked into the alpha; the pixels resample through
// any projective transform.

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
    std::uint32_t Capabilities() const override { return RasterCapabilities; }
    // Mode & 3 == 2 only shifts the position and leaves the refit to validation; otherwise the
    // plane is moved and fitted at once, bit 0 cutting it to exactly the canvas at (0, 0). A
    // layer without a plane only moves its position.
    void Move(const IPoint& offset, const ISize& canvas, const void* context, std::uint32_t mode) override;
    // Replaces the plane and position by source's pixels resampled through source's geometry,
    // then target's transform (see RasterTransform.cpp). Flags: 0x1 clip to the canvas at (0, 0),
    // 0x2 fast modes (with 0x800 Bilinear, else Nearest), neither Bicubic. A null target, a
    // singular composite, an unsupported element type or a cancel leaves the layer as it was.
    void Transform(Layer& source, const LayerGeometry& target, const ISize& canvas, const void* context,
                   std::uint32_t flags, DataStorage::ProgressData* progress) override;
    void UpdateBounds(const IRect* changed) override;
    // The plane, or the base's empty plane when there is none.
    const DataStorage::PixelPlane& PixelPlane() const override;
    // The base validation, then the plane re-fitted and converted to the document's channels,
    // element type and profile when any of them differs.
    void Validate(const DocumentData& document, bool maskOnly) override;
    // Alpha := alpha x mask / max where the mask covers the plane; the mask stays. Nothing
    // without a plane, an Alpha channel or a mask.
    void ApplyMask() override;
    void Accept(LayerVisitor& visitor) override { visitor.VisitRasterLayer(*this); }

    // Marks the content changed, then takes the handle; a plane without elements is not kept.
    void SetPixelPlane(const PlaneHandle& plane);
    // Marks the content changed, then hands out the handle itself, for writers: they install a
    // plane through it or detach it before changing the pixels.
    PlaneHandle& PixelPlaneHandle()
    {
        MarkContentChanged();
        return m_plane;
    }

protected:
    void AdoptProfile(const DataStorage::PixelPlane::ProfilePtr& profile) override;

private:
    PlaneHandle m_plane;
};

} // namespace Zenfa::Document
