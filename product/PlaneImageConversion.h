#pragma once
// Moving pixels between toolkit images and pixel planes.

class QImage;

namespace Zenfa::DataStorage {
class PixelPlane;
}

// Fills plane from image. With keepLayout false the plane is replaced by a new one in the image's
// layout (red, green, blue, alpha for 32-bit images; gray for grey indexed ones, with an opaque
// alpha added when addAlpha is set). With keepLayout true the plane keeps its channels and
// profile and takes the image's size and pixels. Always true.
bool pixelPlaneFromQImage(Zenfa::DataStorage::PixelPlane& plane, const QImage& image, bool keepLayout,
                          bool addAlpha);

// Renders plane into out: Indexed8 for indexed, grey and single-channel planes (unless forceRgb),
// otherwise RGB32, or ARGB32 when an alpha that is not uniformly opaque must show. A plane with no
// pixels gives a null image. Always true.
bool qimageFromPixelPlane(QImage& out, const Zenfa::DataStorage::PixelPlane& plane, bool forceRgb);
