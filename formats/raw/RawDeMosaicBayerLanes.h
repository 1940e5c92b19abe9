#pragma once
// The vector types of the Bayer kernel on planes (RawDeMosaicBayerPlanes.h): one float, or four
// in an SSE2 register, behind the same operations; the rows split by column parity that its
// passes read; and the two roads it runs, one file per instruction set.

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

class QByteArray;

namespace Zenfa::DataStorage {

class PixelPlane;
class ProgressData;

namespace BayerLanes {

// One float, or four in an SSE2 register, behind the same operations, so that each formula is
// written once for the vector loop and the one-pixel loop. Every operation rounds on its own, in
// the order written; the masks only choose between values.
struct One {
    float v;
    using Mask = bool;
    static One load(const float* p) { return {*p}; }
    static One all(float f) { return {f}; }
    void store(float* p) const { *p = v; }
    static Mask loadMask(const uint32_t* p) { return *p != 0; }
    static void storeMask(uint32_t* p, Mask m) { *p = m ? ~0u : 0u; }
    // Lane k from p[k * stride]: the one lane from *p.
    static One gather(const float* p, int) { return {*p}; }
    friend One operator+(One a, One b) { return {a.v + b.v}; }
    friend One operator-(One a, One b) { return {a.v - b.v}; }
    friend One operator*(One a, One b) { return {a.v * b.v}; }
    friend One operator/(One a, One b) { return {a.v / b.v}; }
    friend One magnitude(One a) { return {std::fabs(a.v)}; }
    friend One atLeastZero(One a) { return {std::max(0.0f, a.v)}; }
    friend Mask greater(One a, One b) { return a.v > b.v; }
    friend One choose(Mask m, One a, One b) { return m ? a : b; }
    // Where the sign bit is set.
    static Mask signs(One a) { return std::signbit(a.v); }
};

// Four floats in an SSE2 register: four neighbouring entries of a row.
struct Four {
    __m128 v;
    using Mask = __m128;
    static constexpr int kWidth = 4;
    static Four load(const float* p) { return {_mm_loadu_ps(p)}; }
    static Four all(float f) { return {_mm_set1_ps(f)}; }
    void store(float* p) const { _mm_storeu_ps(p, v); }
    // The masks are kept as uint32_t, and move as bytes: a load or store through a float pointer
    // would reach integer storage as floats. The copies compile to the same unaligned moves.
    static Mask loadMask(const uint32_t* p)
    {
        Mask m;
        std::memcpy(&m, p, sizeof m);
        return m;
    }
    static void storeMask(uint32_t* p, Mask m) { std::memcpy(p, &m, sizeof m); }
    static Four gather(const float* p, int stride)
    {
        return {_mm_setr_ps(p[0], p[stride], p[2 * stride], p[3 * stride])};
    }
    // Rows to columns: entry k of vector i to entry i of vector k.
    static void transpose(Four v[4]) { _MM_TRANSPOSE4_PS(v[0].v, v[1].v, v[2].v, v[3].v); }
    friend Four operator+(Four a, Four b) { return {_mm_add_ps(a.v, b.v)}; }
    friend Four operator-(Four a, Four b) { return {_mm_sub_ps(a.v, b.v)}; }
    friend Four operator*(Four a, Four b) { return {_mm_mul_ps(a.v, b.v)}; }
    friend Four operator/(Four a, Four b) { return {_mm_div_ps(a.v, b.v)}; }
    friend Four magnitude(Four a) { return {_mm_and_ps(a.v, _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF)))}; }
    // max(0, a) as std::max gives it: 0 unless a > 0.
    friend Four atLeastZero(Four a) { return {_mm_max_ps(a.v, _mm_setzero_ps())}; }
    friend Mask greater(Four a, Four b) { return _mm_cmpgt_ps(a.v, b.v); }
    friend Four choose(Mask m, Four a, Four b)
    {
        return {_mm_or_ps(_mm_and_ps(m, a.v), _mm_andnot_ps(m, b.v))};
    }
    // Where the sign bit is set, all bits set.
    static Mask signs(Four a) { return _mm_castsi128_ps(_mm_srai_epi32(_mm_castps_si128(a.v), 31)); }
};

// A row of W pixels split by column parity: entry j of half 0 is pixel 2j, of half 1 pixel
// 2j + 1, with four entries before each half and `after` after it (rows that the lanes of a row's
// chains read past its end, for values they drop, keep more); in a ring of a power-of-two number of
// rows indexed by the image row, rows above the image at negative numbers. Zero-filled.
template <class T> class HalvesOf {
public:
    HalvesOf(int width, int rows, int after = 4)
        : m_half(size_t(width + 1) / 2 + 4 + size_t(after)), m_mask(rows - 1),
          m_data(m_half * 2 * size_t(rows), T(0))
    {
    }
    T* operator()(int r, int q) { return m_data.data() + (size_t(r & m_mask) * 2 + size_t(q)) * m_half + 4; }
    // Both halves with the entries beside them.
    void copy(int to, int from)
    {
        std::memcpy((*this)(to, 0) - 4, (*this)(from, 0) - 4, sizeof(T) * 2 * m_half);
    }

private:
    size_t m_half;
    int m_mask;
    std::vector<T> m_data;
};
using Halves = HalvesOf<float>;

constexpr float kWeight = 255.0f * 0.5f;

// The kernel's passes over the plane, four pixels at a time with SSE2 or, without `vector`, one
// at a time (RawDeMosaicBayerSse2.cpp), and eight at a time for processors with AVX2
// (RawDeMosaicBayerAvx2.cpp), which only a processor check may call. rowSlots are the colours of
// the even and odd columns of the eight pattern rows.
void RunBayerPlanesFour(PixelPlane& plane, const int rowSlots[8][2], bool vector, ProgressData* progress);
void RunBayerPlanesAvx2(PixelPlane& plane, const int rowSlots[8][2], ProgressData* progress);
// The kernel through the pattern lookup (RawDeMosaicBayerLookup.h), four pixels at a time with SSE2
// or eight with AVX2, on the same terms.
void RunBayerLookupFour(PixelPlane& plane, const QByteArray& pattern, ProgressData* progress);
void RunBayerLookupAvx2(PixelPlane& plane, const QByteArray& pattern, ProgressData* progress);

} // namespace BayerLanes

} // namespace Zenfa::DataStorage
