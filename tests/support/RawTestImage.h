#pragma once
// An RGB float picture held as row-major triples, and its trips into and out of a float plane: the
// demosaic tests build their mosaics and compare their references in it.

#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <vector>

namespace vftest {

struct RawImage {
    int w = 0, h = 0;
    std::vector<float> rgb; // row-major triples
    float& at(int x, int y, int k) { return rgb[(size_t(y) * w + x) * 3 + k]; }
    float at(int x, int y, int k) const { return rgb[(size_t(y) * w + x) * 3 + k]; }
};

inline const Zenfa::DataStorage::PixelFormat& rgbFloatFormat()
{
    static const Zenfa::DataStorage::PixelFormat format(Zenfa::DataStorage::RgbSet, -3);
    return format;
}

inline Zenfa::DataStorage::PixelPlane planeOf(const RawImage& image)
{
    using namespace Zenfa::DataStorage;
    PixelPlane plane(RgbSet, -3, Zenfa::ISize(image.w, image.h), nullptr);
    tSetData<PixelPlane>(plane, Zenfa::IRect(0, 0, image.w, image.h), image.rgb.data(), 0, rgbFloatFormat());
    return plane;
}

inline RawImage imageOf(const Zenfa::DataStorage::PixelPlane& plane)
{
    using namespace Zenfa::DataStorage;
    RawImage image;
    image.w = plane.width();
    image.h = plane.height();
    image.rgb.resize(size_t(image.w) * image.h * 3);
    tGetData<PixelPlane>(plane, Zenfa::IRect(0, 0, image.w, image.h), image.rgb.data(), 0, rgbFloatFormat());
    return image;
}

} // namespace vftest
