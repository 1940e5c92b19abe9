// Drives the bicubic layer transform with fuzzed matrices (singular, NaN, infinite, W crossing 0,
// extreme perspective), sizes, rectangles and alpha. Any crash, sanitizer report, or change of a
// destination element outside the rectangle is a finding.

#include "fuzz/FuzzReader.h"
#include "fuzz/TileSweep.h"
#include "geometry/DAffineTransform.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/LayerTransform.h"
#include "pixels/PixelPlane.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

using fuzz::Reader;

// Nine doubles and a shape byte give the matrix and the element type, and run() does the rest for
// that type. It builds a source and a destination of independent sizes, fills the destination with
// a marker, transforms, and reads each destination channel back to compare the pixels outside the
// rectangle with the marker. Pixel values inside the rectangle are not checked.
template <class T> constexpr int typeOf()
{
    return std::is_same<T, uint8_t>::value ? TypeU8 : std::is_same<T, uint16_t>::value ? TypeU16 : TypeFloat;
}

// Repeatable noise from a wrapping 32-bit generator. An element is forced to zero when the state's
// top byte is below zeros: 0 forces none, 128 about half.
template <class T> void fillPattern(DataChannel& ch, uint8_t seed, uint8_t zeros)
{
    std::vector<T> v(size_t(ch.width()) * ch.height());
    uint32_t s = seed * 2654435761u + 1;
    for (size_t i = 0; i < v.size(); ++i) {
        s = s * 1664525u + 1013904223u;
        if ((s >> 24) < zeros)
            v[i] = T(0);
        else if constexpr (std::is_same<T, float>::value)
            v[i] = float(s >> 8) / float(1 << 24);
        else
            v[i] = T(s >> 8);
    }
    setData(ch, ch.rect(), v.data(), unsigned(ch.width() * sizeof(T)));
}

template <class T> void run(Reader& r, const DAffineTransform& m)
{
    // Bit 0 gives the source alpha, bit 1 the destination alpha, bit 2 makes the source flat, bit
    // 3 passes a background.
    const uint8_t flags = r.take<uint8_t>();
    const int sw = 1 + r.take<uint8_t>() % 150, sh = 1 + r.take<uint8_t>() % 150;
    const int dw = 1 + r.take<uint8_t>() % 150, dh = 1 + r.take<uint8_t>() % 150;
    // Taken unclamped, so the rectangle may be negative, inverted or far outside the destination.
    // When inverted, no pixel counts as inside and the whole destination must keep the marker.
    const IRect rect(r.take<int16_t>(), r.take<int16_t>(), r.take<int16_t>(), r.take<int16_t>());
    const uint8_t seed = r.take<uint8_t>(), zeros = r.take<uint8_t>();

    const ChannelSet srcSet = RgbSet | ((flags & 1) ? channelBit(ChannelAlpha) : 0);
    const ChannelSet dstSet = RgbSet | ((flags & 2) ? channelBit(ChannelAlpha) : 0);
    PixelPlane src(srcSet, typeOf<T>(), ISize(sw, sh), {});
    for (uint32_t id = 1; id < 31; ++id)
        if (srcSet & channelBit(id)) {
            if (flags & 4) {
                const T v = T(seed);
                src.channelForWrite(id)->fillRect(IRect(0, 0, sw, sh), &v);
            } else {
                // The id shifts the seed so that channels differ. Only alpha gets forced zeros.
                fillPattern<T>(*src.channelForWrite(id), uint8_t(seed + id), id == ChannelAlpha ? zeros : 0);
            }
        }
    PixelPlane dst(dstSet, typeOf<T>(), ISize(dw, dh), {});
    // Differs from the background values 1, 2 and 3, so background written outside the rectangle
    // shows up.
    const T marker = T(7);
    for (uint32_t id = 1; id < 31; ++id)
        if (dstSet & channelBit(id))
            dst.channelForWrite(id)->fillRect(IRect(0, 0, dw, dh), &marker);
    const T background[3] = {T(1), T(2), T(3)};
    transformLayerPlanes<T>(src, dst, rect, m, nullptr, (flags & 8) ? background : nullptr);

    for (uint32_t id = 1; id < 31; ++id) {
        if (!(dstSet & channelBit(id)))
            continue;
        std::vector<T> out(size_t(dw) * dh);
        getData(*dst.channel(id), IRect(0, 0, dw, dh), out.data(), unsigned(dw * sizeof(T)));
        for (int y = 0; y < dh; ++y)
            for (int x = 0; x < dw; ++x) {
                const bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
                if (!inside && !(out[size_t(y) * dw + x] == marker))
                    std::abort();
            }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::TileSweep sweep;
    Reader r{data, size};
    double e[9];
    for (double& v : e)
        v = r.take<double>();
    // Most inputs keep ordinary entries around a fuzzed core, so deep paths are reached too.
    const uint8_t shape = r.take<uint8_t>();
    DAffineTransform m(e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8]);
    // The low two bits choose the matrix: 1 removes the perspective terms, 2 builds a mild matrix
    // with a first entry from 1 to 4.15, and 0 and 3 keep the raw doubles.
    if (shape % 4 == 1) {
        m.m13 = m.m23 = 0;
        m.m33 = 1;
    } else if (shape % 4 == 2) {
        m = DAffineTransform(1 + (shape >> 2) * 0.05, 0.1, e[2] * 1e-3, -0.1, 1, e[5] * 1e-3, 5, 5, 1);
    }
    // The top two bits choose the type, and 3 wraps to 0, so uint8_t gets two of the four values.
    // These bits also feed the scale above: with a mild matrix, uint16_t sees only 1.8 to 2.55.
    switch ((shape >> 6) % 3) {
    case 0:
        run<uint8_t>(r, m);
        break;
    case 1:
        run<uint16_t>(r, m);
        break;
    default:
        run<float>(r, m);
        break;
    }
    return 0;
}
