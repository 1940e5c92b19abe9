// Sigmas, values, rectangles and element types from fuzzed bytes, NaN, infinite and extreme
// ones included, through the tiled Gaussian blur of a channel and of a plane's channels, the recursive blur
// of 8-bit buffers and the Gaussian kernel. Any crash, hang or sanitizer report is a finding.

#include "fuzz/FuzzReader.h"
#include "fuzz/TileSweep.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/GaussianBlurChannel.h"
#include "pixels/GaussianBlurPlane.h"
#include "pixels/PixelPlane.h"
#include "pixels/RecursiveGaussian.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

using fuzz::Reader;

template <class T> void blurChannel(Reader& r, int w, int h, float sx, float sy)
{
    DataChannel src(ISize(w, h), sizeof(T) == 1 ? TypeU8 : sizeof(T) == 2 ? TypeU16 : TypeFloat);
    std::vector<T> v(size_t(w) * h);
    for (T& e : v)
        e = r.take<T>();
    setData(src, src.rect(), v.data(), unsigned(w * sizeof(T)), 1);
    const T u = r.take<T>();
    const uint32_t uniformBits = r.take<uint32_t>();
    for (uint32_t t = 0; t < src.tileCount() && t < 32; ++t)
        if (uniformBits & (1u << t))
            src.setTileValue(t, &u);
    const IRect rect(r.take<int16_t>(), r.take<int16_t>(), r.take<int16_t>(), r.take<int16_t>());
    const bool clamp = r.take<uint8_t>() & 1;
    DataChannel dst(src.size(), src.type());
    gaussianBlurChannel<T>(src, dst, sx, sy, rect, src.rect(), nullptr, clamp);
    gaussianBlurChannel<T>(src, src, sx, sy, rect, src.rect(), nullptr, clamp);

    // The plane blur: chosen channels (alpha and absent ones included), weighting, any clip, and
    // the source as its own destination.
    PixelPlane plane(0x2C00, src.type(), src.size(), nullptr);
    plane.setChannel(10, src);
    plane.setChannel(11, dst);
    if (r.take<uint8_t>() & 1)
        plane.setChannel(13, dst);
    const ChannelSet set = r.take<uint32_t>();
    const IRect clip(r.take<int16_t>(), r.take<int16_t>(), r.take<int16_t>(), r.take<int16_t>());
    const bool weighted = r.take<uint8_t>() & 1;
    PixelPlane out(0x2C00, src.type(), src.size(), nullptr);
    gaussianBlurPlane<T>(plane, out, sx, sy, rect, set, clip, nullptr, clamp, weighted);
    gaussianBlurPlane<T>(plane, plane, sx, sy, rect, set, clip, nullptr, clamp, weighted);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::TileSweep sweep;
    Reader r{data, size};
    const int w = 1 + r.take<uint8_t>() % 150;
    const int h = 1 + r.take<uint8_t>() % 150;
    const float sx = r.take<float>();
    const float sy = r.take<float>();
    switch (r.take<uint8_t>() % 3) {
    case 0:
        blurChannel<uint8_t>(r, w, h, sx, sy);
        break;
    case 1:
        blurChannel<uint16_t>(r, w, h, sx, sy);
        break;
    default:
        blurChannel<float>(r, w, h, sx, sy);
        break;
    }

    const int bw = 1 + r.take<uint8_t>() % 48, bh = 1 + r.take<uint8_t>() % 48;
    std::vector<uint8_t> img(size_t(bw) * bh);
    for (uint8_t& b : img)
        b = r.take<uint8_t>();
    std::vector<uint8_t> out(img.size());
    const bool enable = r.take<uint8_t>() & 1;
    separableGaussianBlur(bw, bh, img.data(), bw, out.data(), bw, sx, enable, nullptr, nullptr);
    separableGaussianBlur(bw, bh, img.data(), bw, img.data(), bw, sy, enable, nullptr, nullptr);

    std::vector<float> kernel;
    gaussianKernel(kernel, int(r.take<int16_t>()), sx);
    return 0;
}
