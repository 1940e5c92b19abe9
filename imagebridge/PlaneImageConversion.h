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

// Renders the whole plane into out. Unless forceRgb, a plane with a gray or an indexed channel, or
// with one channel only, gives an Indexed8 image (a 256-step grey ramp, or the plane's palette);
// otherwise RGB32, or ARGB32 when the plane has alpha, converted from the plane's colour space and
// profile into the default RGB profile. A plane with no pixels gives a null image. Always true.
bool qimageFromPixelPlane(QImage& out, const Zenfa::DataStorage::PixelPlane& plane, bool forceRgb);
