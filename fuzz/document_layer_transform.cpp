// Drives both raster layer kernel families (Nearest, Bilinear) with fuzzed matrices (random,
// singular, non-finite, projective), element types, plane sizes, alpha states, target formats
// and rectangles. Any crash, sanitizer report, or change of a target element outside the
// rectangle is a finding.

#include "document/LayerPlaneTransform.h"
#include "fuzz/FuzzReader.h"
#include "fuzz/TileSweep.h"
#include "geometry/DAffineTransform.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

using fuzz::Reader;

// The input's first 73 bytes, nine doubles and a shape byte, settle the matrix, the kernel family
// and the element type; run reads the rest. It builds a source plane from a small seed and a
// target plane holding one marker value, calls the kernel, and then scans the target. Because fill
// generates the elements from the seed, a short input can describe large planes. The template type
// must match the planes' element type, which typeOf ensures.
template <class T> constexpr int typeOf()
{
    return std::is_same<T, uint8_t>::value ? TypeU8 : std::is_same<T, uint16_t>::value ? TypeU16 : TypeFloat;
}

// The generator state is passed by reference and carries over from channel to channel, so
// generated channels differ from one another. The state must not be reset between them.
template <class T> void fill(PixelPlane& p, uint32_t& s, uint8_t flags)
{
    for (uint32_t id = 1; id < 14; ++id) {
        if (!p.hasChannel(id))
            continue;
        DataChannel& c = *p.channelForWrite(id);
        // Bit 0 makes constant channels, and bit 1 then makes Alpha fully zero. The state does not
        // advance here, so the other channels share one value; run makes the seed odd, so that
        // value is not 0. A seed of 0x1235 gives 0x35 = 53.
        if (flags & 1) {
            const T v = id == ChannelAlpha && (flags & 2) ? T(0) : T(s & 0xFF);
            c.fillRect(c.rect(), &v);
            continue;
        }
        std::vector<T> v(size_t(c.width()) * size_t(c.height()));
        for (T& e : v) {
            // Unsigned arithmetic wraps by definition, so the overflow is harmless. The values
            // below skip the low 8 bits, which repeat with a short period in this kind of
            // generator.
            s = s * 1664525u + 1013904223u;
            // Floats are either whole numbers across the signed 32-bit range or fractions from 0
            // to just under 1: 24 bits divided by 2^24, which a float holds exactly.
            if constexpr (std::is_same<T, float>::value)
                e = (flags & 4) ? float(int32_t(s)) : float(s >> 8) / float(1 << 24);
            else
                e = T(s >> 8);
        }
        setData(c, c.rect(), v.data(), unsigned(c.width() * sizeof(T)), 1);
    }
}

template <class T> void run(Reader& r, const DAffineTransform& m, bool bilinear)
{
    // One byte steers the whole run: bits 0 to 2 the source contents, 3 and 4 the source channels,
    // 5 and 6 the target channels, and 7 the fill values.
    const uint8_t flags = r.take<uint8_t>();
    const int sw = 1 + r.take<uint8_t>() % 160, sh = 1 + r.take<uint8_t>() % 160;
    const int tw = 1 + r.take<uint8_t>() % 160, th = 1 + r.take<uint8_t>() % 160;
    // The corners are raw 16-bit numbers, so the rectangle may be inverted, empty or far outside
    // the target.
    const IRect rect(r.take<int16_t>(), r.take<int16_t>(), r.take<int16_t>(), r.take<int16_t>());
    uint32_t s = r.take<uint32_t>() | 1;
    // The sets stand for ids 2, 3, 4 and 13, ids 1 and 13, or ids 2 to 4 without Alpha.
    const ChannelSet sourceSet = (flags & 8) ? 0x201C : (flags & 16) ? 0x2002 : 0x1C;
    // The target may lack a channel or Alpha, or hold one the source has not.
    const ChannelSet targetSet = (flags & 32) ? 0x201C : (flags & 64) ? 0x000C : 0x2002;

    PixelPlane source(sourceSet, typeOf<T>(), ISize(sw, sh), {});
    fill<T>(source, s, flags);
    PixelPlane target(targetSet, typeOf<T>(), ISize(tw, th), {});
    const T marker = T(7);
    for (uint32_t id = 1; id < 14; ++id)
        if (target.hasChannel(id))
            target.channelForWrite(id)->fillRect(target.channelForWrite(id)->rect(), &marker);
    const T fills[12] = {T(1), T(2), T(3), T(4), T(5), T(6), T(7), T(8), T(9), T(10), T(11), T(12)};
    const T* fillValues = (flags & 128) ? fills : nullptr;

    if (bilinear)
        Document::transformLayerPlanesBilinear<T>(source, target, rect, m, nullptr, fillValues);
    else
        Document::transformLayerPlanesNearest<T>(source, target, rect, m, nullptr, fillValues);

    std::vector<T> out(size_t(tw) * size_t(th));
    for (uint32_t id = 1; id < 14; ++id) {
        if (!target.hasChannel(id))
            continue;
        // The whole channel is read back, but elements inside the rectangle are not judged, since
        // the kernel may write there.
        getData(*target.channel(id), IRect(0, 0, tw, th), out.data(), unsigned(tw * sizeof(T)), 1);
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x)
                if (!rect.contains(IPoint(x, y)) && !(out[size_t(y) * size_t(tw) + size_t(x)] == marker))
                    std::abort();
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
    const uint8_t shape = r.take<uint8_t>();
    DAffineTransform m(e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8]);
    // Most inputs keep ordinary entries around a fuzzed core, so the deep paths are reached too.
    if (shape % 4 == 1) {
        // These entries make the matrix affine: W stays 1 for any point, whatever the other six
        // entries are.
        m.m13 = m.m23 = 0;
        m.m33 = 1;
    } else if (shape % 4 == 2) {
        // The first entry runs from 0.2 to 6.5 as shape >> 2 goes from 0 to 63, while two fuzzed
        // entries add perspective.
        m = DAffineTransform(0.2 + (shape >> 2) * 0.1, 0.1, e[2] * 1e-3, -0.1, 1, e[5] * 1e-3, 5, 5, 1);
    } else if (shape % 4 == 3) {
        // A shrink by a fuzzed factor, so that the pre-reduction runs.
        const double f = 1.0 + double((shape >> 2) % 8);
        // The factor is 1 to 8; shape 15 gives 1 + 3 = 4. Multiplying by 1e-300 brings even the
        // largest finite double, about 1.8e308, down to about 1.8e8, though NaN and infinity pass
        // through.
        m = DAffineTransform(f, 0, 0, 0, f, 0, e[6] * 1e-300, e[7] * 1e-300, 1);
    }
    const bool bilinear = (shape >> 4) & 1;
    // The top two bits give 0 to 3, and 3 wraps round to the 8-bit case.
    switch ((shape >> 6) % 3) {
    case 0:
        run<uint8_t>(r, m, bilinear);
        break;
    case 1:
        run<uint16_t>(r, m, bilinear);
        break;
    default:
        run<float>(r, m, bilinear);
        break;
    }
    return 0;
}
