// The raster layer's pixel transform: the source layer's plane resampled through the composite of
// the source's geometry and the target geometry into a plane placed on the document's tile grid.

#include "document/LayerPlaneTransform.h"
#include "document/RasterLayer.h"
#include "document/ResamplingGeometry.h"
#include "frame/ProgressData.h"
#include "frame/RectList.h"
#include "pixels/ChannelRegions.h"
#include "pixels/DataChannel.h"
#include "pixels/LayerTransform.h"

#include <cstdint>

namespace Zenfa::Document {

using Plane = DataStorage::PixelPlane;

namespace {

// Same channels, each of the same element type.
bool sameChannels(const Plane& a, const Plane& b)
{
    // The sets must be equal first, since the loop below then needs to test only the bits of one
    // of them.
    const DataStorage::ChannelSet set = a.channels(Plane::AllChannels);
    if (set != b.channels(Plane::AllChannels))
        return false;
    for (std::uint32_t id = 1; id < Plane::SlotCount; ++id)
        if ((set & DataStorage::channelBit(id)) && a.channelType(id) != b.channelType(id))
            return false;
    return true;
}

// T must be the element type of both planes. Bicubic leaves the switch for the general kernel
// after it. On false the caller throws the target plane away.
template <class T>
bool runKernel(ResampleMode mode, const Plane& source, Plane& target, const IRect& rect,
               const DAffineTransform& m, DataStorage::ProgressData* progress)
{
    switch (mode) {
    case ResampleMode::Nearest:
        return transformLayerPlanesNearest<T>(source, target, rect, m, progress, nullptr);
    case ResampleMode::Bilinear:
        return transformLayerPlanesBilinear<T>(source, target, rect, m, progress, nullptr);
    case ResampleMode::Bicubic:
        break;
    }
    return DataStorage::transformLayerPlanes<T>(source, target, rect, m, progress, nullptr);
}

// The offsets stand in the last row, their place when points are row vectors.
DAffineTransform translation(double tx, double ty)
{
    return DAffineTransform(1, 0, 0, 0, 1, 0, tx, ty, 1);
}

} // namespace

// Finds where the source bounds land under the composite, then has a kernel fill that rectangle by
// taking target pixels back through the inverse. The source may be this layer itself: its plane is
// only read, and is replaced after the kernel has finished.
void RasterLayer::Transform(Layer& source, const LayerGeometry& target, const ISize& canvas, const void* context,
                            std::uint32_t flags, DataStorage::ProgressData* progress)
{
    if (target.IsNull())
        return;
    const IRect sourceBounds = source.Bounds();
    const Plane& sourcePlane = source.PixelPlane();
    const int type = sourcePlane.channelType(0);
    // Tested before anything is changed, so another type leaves the layer untouched, and the last
    // branch of the kernel choice below can only mean float.
    if (type != DataStorage::TypeU8 && type != DataStorage::TypeU16 && type != DataStorage::TypeFloat)
        return;
    DAffineTransform composite, inverse;
    if (!maskComposite(source.Geometry(context, true).matrix, target, composite, inverse))
        return;

    IRect landed;
    ISize size = canvas;
    IPoint origin, placement;
    transformedExtent(sourceBounds, composite, (flags & 0x1) != 0, landed, size, origin, placement);
    if (size.width < 1 || size.height < 1) {
        SetPosition(origin);
        SetFlags(Flags() & ~Moved);
        return;
    }

    // Our plane is written only through a tile-sharing copy, adopted on success, so a cancel
    // leaves the layer as it was.
    const bool reuse = m_plane && m_plane->size() == size && m_plane->refCount() == 1 &&
                       m_plane.get() != &sourcePlane && m_plane->hasChannel(DataStorage::ChannelAlpha) &&
                       sameChannels(*m_plane, sourcePlane);
    PlaneHandle plane(reuse ? new Plane(*m_plane)
                            : new Plane(sourcePlane.pixelFormat(Plane::AllChannels), size,
                                             sourcePlane.profile()));
    // Takes a plane pixel to its landed position first, then through the inverse to the source.
    // With landed.left 100 and placement.x 36 the offset is 64, so plane column 36 stands for
    // column 100.
    const DAffineTransform toSource =
        multiplyTransforms(translation(double(landed.left) - placement.x, double(landed.top) - placement.y), inverse);
    const IRect rect(placement, landed.size());
    // A reused plane still holds its previous pixels and the kernel is given only rect, so the
    // alpha around it is reset here. The other channels keep their old values there.
    if (reuse) {
        RectList outside;
        outside.unite(IRect(0, 0, size.width, size.height));
        outside.subtract(rect);
        DataStorage::alignTo(outside, 64, true);
        DataStorage::DataChannel* alpha = plane->channelForWrite(DataStorage::ChannelAlpha);
        for (const IRect& r : outside)
            alpha->fillRect(r, nullptr);
    }

    const ResampleMode mode = resampleModeFromFlags(flags);
    bool done = true;
    if (type == DataStorage::TypeU8)
        done = runKernel<std::uint8_t>(mode, sourcePlane, *plane, rect, toSource, progress);
    else if (type == DataStorage::TypeU16)
        done = runKernel<std::uint16_t>(mode, sourcePlane, *plane, rect, toSource, progress);
    else
        done = runKernel<float>(mode, sourcePlane, *plane, rect, toSource, progress);
    // A pending cancel discards the result even when the kernel reports success. The new plane
    // then goes with its handle, and position, flags and m_plane have not been touched yet.
    if (!done || DataStorage::progressCancelled(progress))
        return;
    SetPixelPlane(plane);
    SetPosition(origin);
    SetFlags(Flags() & ~Moved);
}

} // namespace Zenfa::Document
