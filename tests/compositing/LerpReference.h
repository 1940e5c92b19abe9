#pragma once
// Per-element references of the lerp row kernels, written from their formulas: the kernels' own
// conversions (float to integer rounds ties to even, low bits kept), and the operators' loop forms
// (float to integer adds 0.5 and truncates, the float lerp adds 0.0), which differ from the
// kernels only there. Plus the tiles, value pools and comparisons the kernel tests share.

#include "compositing/CompositingRows.h"
#include "pixels/DataConvert.h"
#include "pixels/DataTypes.h"
#include "pixels/OperatorElements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace lerpref {

using namespace Zenfa::DataStorage;

inline float bitsToFloat(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

inline const float c8 = bitsToFloat(0x3B808081);
inline const float c16 = bitsToFloat(0x37800080);

// p rounded to nearest with ties to even as a 32-bit integer; NaN, infinities and values outside
// the range give INT32_MIN.
inline int32_t roundEven(float p)
{
    if (!(p >= -2147483648.0f && p < 2147483648.0f))
        return std::numeric_limits<int32_t>::min();
    const double r = std::nearbyint(double(p)); // p is exact in double; default mode ties to even
    if (r >= 2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return int32_t(r);
}

inline uint8_t floatTo8(float x)
{
    int32_t q = roundEven(x * 255.0f);
    q = q < -32768 ? -32768 : q > 32767 ? 32767 : q;
    return uint8_t(uint32_t(q) & 0xFF);
}
inline uint16_t floatTo16(float x)
{
    return uint16_t(uint32_t(roundEven(x * 65535.0f)) & 0xFFFF);
}

// trunc(fl(fl(x x scale) + 0.5)), INT32_MIN for NaN and out of range, low bits kept.
inline int32_t truncHalfUp(float x, float scale)
{
    const float s = x * scale + 0.5f;
    if (!(s > -2147483649.0f && s < 2147483648.0f))
        return std::numeric_limits<int32_t>::min();
    return int32_t(s);
}
inline uint8_t loopFloatTo8(float x)
{
    return uint8_t(uint32_t(truncHalfUp(x, 255.0f)) & 0xFF);
}
inline uint16_t loopFloatTo16(float x)
{
    return uint16_t(uint32_t(truncHalfUp(x, 65535.0f)) & 0xFFFF);
}

// A value changing type as the kernels change it (Loop: as the operators' loops do).
template <int To, int From, bool Loop = false> ElementType<To> conv(ElementType<From> x)
{
    if constexpr (To == From)
        return x;
    else if constexpr (To == TypeU16 && From == TypeU8)
        return uint16_t(x * 257u);
    else if constexpr (To == TypeU8 && From == TypeU16)
        return uint8_t((x + 127u) / 257u);
    else if constexpr (To == TypeFloat && From == TypeU8)
        return float(x) * c8;
    else if constexpr (To == TypeFloat && From == TypeU16)
        return float(x) * c16;
    else if constexpr (To == TypeU8)
        return Loop ? loopFloatTo8(x) : floatTo8(x);
    else
        return Loop ? loopFloatTo16(x) : floatTo16(x);
}

template <int W, bool Loop = false>
ElementType<W> lerp(ElementType<W> a, ElementType<W> b, ElementType<W> m, ElementType<W> mc)
{
    if constexpr (W == TypeU8) {
        return uint8_t((uint32_t(a) * mc + uint32_t(b) * m + 127u) / 255u);
    } else if constexpr (W == TypeU16) {
        return uint16_t((uint64_t(a) * mc + uint64_t(b) * m + 32767u) / 65535u);
    } else {
        const float u = b * m;
        const float t = mc * a;
        const float r = u + t;
        return Loop ? r + 0.0f : r;
    }
}

template <int W> ElementType<W> complementOf(ElementType<W> m)
{
    if constexpr (W == TypeU8)
        return uint8_t(255 - m);
    else if constexpr (W == TypeU16)
        return uint16_t(65535 - m);
    else
        return 1.0f - m;
}

template <int D, int A, int B, int M, bool Loop = false>
ElementType<D> lerpByMask(ElementType<A> a, ElementType<B> b, ElementType<M> m)
{
    constexpr int W = workingType<A, B>;
    const auto mw = conv<W, M, Loop>(m);
    const auto r = lerp<W, Loop>(conv<W, A, Loop>(a), conv<W, B, Loop>(b), mw, complementOf<W>(mw));
    return conv<D, W, Loop>(r);
}

template <int A, int B, int M> using WeightOf = ElementType<quantisedOpacityType<A, B, M>>;

template <int D, int A, int B, int M, bool Loop = false>
ElementType<D> lerpByConstant(WeightOf<A, B, M> w, ElementType<A> a, ElementType<B> b)
{
    constexpr int W = workingType<A, B>;
    const auto ww = conv<W, quantisedOpacityType<A, B, M>>(w); // never float to integer
    const auto r = lerp<W, Loop>(conv<W, A, Loop>(a), conv<W, B, Loop>(b), ww, complementOf<W>(ww));
    return conv<D, W, Loop>(r);
}

template <int A, int B, int M> using OpacityOf = Simd::WeightedMaskOpacity<A, B, M>;

// The lerp by m x q in q's working type: only q's low 8 or 16 bits count for the integer types.
template <int D, int A, int B, int M, bool Loop = false>
ElementType<D> lerpByWeightedMask(OpacityOf<A, B, M> q, ElementType<A> a, ElementType<B> b, ElementType<M> m)
{
    constexpr int W = quantisedOpacityType<A, B, M>;
    const auto mw = conv<W, M, Loop>(m);
    ElementType<W> w;
    if constexpr (W == TypeU8) {
        const uint32_t p = uint32_t(mw) * uint8_t(q);
        w = uint8_t(Loop ? (p * 32897u + 4177919u) >> 23 : (p + 127u) / 255u);
    } else if constexpr (W == TypeU16) {
        w = uint16_t((uint64_t(mw) * uint16_t(q) + 32767u) / 65535u);
    } else {
        const float p = mw * q;
        w = Loop ? p + 0.0f : p;
    }
    const auto r = lerp<W, Loop>(conv<W, A, Loop>(a), conv<W, B, Loop>(b), w, complementOf<W>(w));
    return conv<D, W, Loop>(r);
}

// Bit for bit, except that any two NaNs match (which NaN a sum of NaNs keeps is the processor's).
template <class T> bool same(T x, T y)
{
    if constexpr (sizeof(T) == 4) {
        if (std::isnan(x) && std::isnan(y))
            return true;
    }
    return std::memcmp(&x, &y, sizeof(T)) == 0;
}

template <class T> std::string show(T v)
{
    if constexpr (sizeof(T) == 4) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.9g", double(v));
        return buf;
    } else {
        return std::to_string(unsigned(v));
    }
}

inline std::string tuple(int d, int a, int b, int m)
{
    return "<" + std::to_string(d) + ", " + std::to_string(a) + ", " + std::to_string(b) + ", " +
           std::to_string(m) + ">";
}

// Values that matter for a type: full scale and zero, the 255 and 257 steps, the products with
// exact halves, values outside 0..1, non-finite floats, then random ones.
template <class T> std::vector<T> valuePool(uint32_t seed, size_t count)
{
    std::vector<T> v;
    std::mt19937 rng(seed);
    if constexpr (sizeof(T) == 1) {
        v = {0, 0, 1, 2, 127, 128, 129, 254, 255, 255};
        while (v.size() < count)
            v.push_back(T(rng()));
    } else if constexpr (sizeof(T) == 2) {
        v = {0,   0,   1,     127,   128,   129,   130,   256,   257,
             386, 387, 32767, 32768, 65407, 65408, 65534, 65535, 65535};
        while (v.size() < count)
            v.push_back(T(rng()));
    } else {
        const float inf = std::numeric_limits<float>::infinity();
        v = {0.0f,
             0.0f,
             -0.0f,
             1.0f,
             1.0f,
             0.5f,
             0.3f,
             2.5f / 255.0f,
             0.5f / 255.0f,
             -1.2f / 255.0f,
             -0.005f,
             1.5f,
             1.7f,
             1.002f,
             200.0f,
             -1.0f,
             0.5f / 65535.0f,
             2.5f / 65535.0f,
             std::nextafter(0.5f / 255.0f, 0.0f),
             std::numeric_limits<float>::quiet_NaN(),
             inf,
             -inf,
             1e30f};
        std::uniform_real_distribution<float> inRange(0.0f, 1.0f), wide(-0.5f, 1.5f);
        while (v.size() < count)
            v.push_back((rng() & 3) ? inRange(rng) : wide(rng));
    }
    return v;
}

// What a destination holds before a member runs, so that a test sees which elements it wrote.
template <class T> T sentinel()
{
    if constexpr (sizeof(T) == 4)
        return -1234.5f;
    else
        return T(77);
}

// Fills the 4096 elements of a member's sources from their value pools, in one random order per
// seed; m may be null for the members without a mask.
template <class TA, class TB, class TM = uint8_t>
void fillSources(uint32_t seed, TA* a, TB* b, TM* m = nullptr)
{
    const auto pa = valuePool<TA>(seed, 97);
    const auto pb = valuePool<TB>(seed + 1, 89);
    const auto pm = m ? valuePool<TM>(seed + 2, 83) : std::vector<TM>();
    std::mt19937 rng(seed);
    for (int i = 0; i < 4096; ++i) {
        a[i] = pa[rng() % pa.size()];
        b[i] = pb[rng() % pb.size()];
        if (m)
            m[i] = pm[rng() % pm.size()];
    }
}

// One 64 x 64 tile of a plane with room around it, so that it can start at any element offset
// from a 16-byte boundary.
template <class T> struct TileBuffer {
    std::vector<T> storage;
    T* tile;
    TileBuffer(int misalign = 0) : storage(64 * 64 + 64)
    {
        uintptr_t p = reinterpret_cast<uintptr_t>(storage.data());
        const size_t skip = ((16 - p % 16) % 16) / sizeof(T);
        tile = storage.data() + skip + misalign;
    }
};

// Whether element i of a tile lies in the piece dims starting at element offset 0.
inline bool insidePiece(int i, int width, int rows)
{
    if (rows == 1)
        return i < width;
    return i % 64 < width && i / 64 < rows;
}

} // namespace lerpref
