// Drives channel resampling with fuzzed matrices (random, singular, NaN, infinite, W crossing 0,
// strong perspective), modes, element types, sizes and rectangles. Any crash, sanitizer report,
// or change of a target element outside the rectangle is a finding.

#include "document/TransformedChannel.h"
#include "fuzz/FuzzReader.h"
#include "fuzz/TileSweep.h"
#include "geometry/DAffineTransform.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using Zenfa::Document::ResampleMode;

namespace {

using fuzz::Reader;

// A matrix, a resampling mode and an element type are taken from the front of the input, and run
// then resamples one generated channel into another. The target is filled with a marker beforehand
// and scanned afterwards, so a stray write shows up as a lost marker. The source elements come
// from a 4-byte seed, which keeps inputs short even for channels of 160 by 160.
template <class T> constexpr int typeOf()
{
    return std::is_same<T, uint8_t>::value ? TypeU8 : std::is_same<T, uint16_t>::value ? TypeU16 : TypeFloat;
}

template <class T> void run(Reader& r, const DAffineTransform& m, ResampleMode mode)
{
    const uint8_t flags = r.take<uint8_t>();
    const int sw = 1 + r.take<uint8_t>() % 160, sh = 1 + r.take<uint8_t>() % 160;
    const int tw = 1 + r.take<uint8_t>() % 160, th = 1 + r.take<uint8_t>() % 160;
    const IRect rect(r.take<int16_t>(), r.take<int16_t>(), r.take<int16_t>(), r.take<int16_t>());
    // The clip is read even when bit 2 of the flags leaves it unused, so the seed stays at the
    // same place in the input.
    const IRect clip(r.take<int16_t>(), r.take<int16_t>(), r.take<int16_t>(), r.take<int16_t>());
    // Setting the lowest bit keeps the seed odd, so a constant source is not 0.
    uint32_t s = r.take<uint32_t>() | 1;

    DataChannel::shared_ptr_t source(new DataChannel(ISize(sw, sh), typeOf<T>()));
    if (flags & 1) {
        const T v = T(s & 0xFF);
        source->fillRect(source->rect(), &v);
    } else {
        std::vector<T> v(size_t(sw) * sh);
        for (T& e : v) {
            s = s * 1664525u + 1013904223u;
            // Bit 1 selects floats across the signed 32-bit range in place of fractions below 1.
            if constexpr (std::is_same<T, float>::value)
                e = (flags & 2) ? float(int32_t(s)) : float(s >> 8) / float(1 << 24);
            else
                e = T(s >> 8);
        }
        setData(*source, source->rect(), v.data(), unsigned(sw * sizeof(T)), 1);
    }
    DataChannel::shared_ptr_t target(new DataChannel(ISize(tw, th), typeOf<T>()));
    const T marker = T(7);
    target->fillRect(target->rect(), &marker);

    // The source area is either the full channel or the fuzzed clip, which can be inverted or lie
    // outside the source. The raw pointers stay valid because both shared pointers live until run
    // returns.
    Document::renderTransformedChannel(source.get(), target.get(), (flags & 4) ? clip : source->rect(), rect,
                                       m, mode, nullptr);

    std::vector<T> out(size_t(tw) * th);
    getData(*target, target->rect(), out.data(), unsigned(tw * sizeof(T)), 1);
    // With tw = 10, column 3 of row 2 is element 23. Positions inside the rectangle may hold
    // anything.
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x)
            if (!rect.contains(IPoint(x, y)) && !(out[size_t(y) * tw + x] == marker))
                std::abort();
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
    // A shape divisible by 4 keeps this raw matrix, with whatever NaN, infinite or singular
    // entries the doubles bring.
    DAffineTransform m(e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8]);
    // Most inputs keep ordinary entries around a fuzzed core, so the deep paths are reached too.
    if (shape % 4 == 1) {
        m.m13 = m.m23 = 0;
        m.m33 = 1;
    } else if (shape % 4 == 2) {
        // The two perspective entries are a thousandth of fuzzed doubles, so they can still be
        // huge or non-finite, while the other entries stay ordinary.
        m = DAffineTransform(0.2 + (shape >> 2) * 0.1, 0.1, e[2] * 1e-3, -0.1, 1, e[5] * 1e-3, 5, 5, 1);
    }
    // The mode and type share the upper bits of the shape. Shape 80 keeps the raw matrix, gives
    // mode 5 % 3 = 2, and 80 >> 6 = 1 selects 16-bit elements.
    const ResampleMode mode = ResampleMode((shape >> 4) % 3);
    switch ((shape >> 6) % 3) {
    case 0:
        run<uint8_t>(r, m, mode);
        break;
    case 1:
        run<uint16_t>(r, m, mode);
        break;
    default:
        run<float>(r, m, mode);
        break;
    }
    return 0;
}
