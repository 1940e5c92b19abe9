#include "document/LayerPlaneTransformAvx2.h"

#include "pixels/EightPixelsAvx2.h"

#include <immintrin.h>
#include <type_traits>

namespace Zenfa::Document {

namespace {

// AVX2 only: with FMA enabled the compiler could fuse a product and its sum, which rounds once
// where the pixel-by-pixel road rounds twice.
#define VF_AVX2 __attribute__((target("avx2")))

// Local grid positions of four pixels: (q - origin) times the reciprocal, or divided by the
// factor, in double precision as the pixel road forms them.
VF_AVX2 inline __m256d local(__m256d q, __m256d origin, __m256d s, bool divide)
{
    const __m256d d = _mm256_sub_pd(q, origin);
    return divide ? _mm256_div_pd(d, s) : _mm256_mul_pd(d, s);
}

// The pixel road's value of one channel from its four taps, the products and sums in its order.
VF_AVX2 inline __m256 interpolate(__m256 c00, __m256 c10, __m256 c01, __m256 c11, __m256 tx, __m256 ty,
                                  __m256 ux, __m256 uy)
{
    __m256 v =
        _mm256_add_ps(_mm256_mul_ps(_mm256_mul_ps(c11, tx), ty), _mm256_mul_ps(_mm256_mul_ps(c01, ux), ty));
    v = _mm256_add_ps(v, _mm256_mul_ps(_mm256_mul_ps(c10, tx), uy));
    return _mm256_add_ps(v, _mm256_mul_ps(_mm256_mul_ps(c00, ux), uy));
}

// The four taps of each lane's cell: at index in the upper row (and the next element), and the
// same in the lower one.
template <class T>
VF_AVX2 inline void gatherCorners(const T* upper, const T* lower, __m256i index, __m256& c00, __m256& c10,
                                  __m256& c01, __m256& c11)
{
    if constexpr (std::is_same<T, float>::value) {
        c00 = _mm256_i32gather_ps(upper, index, 4);
        c10 = _mm256_i32gather_ps(upper + 1, index, 4);
        c01 = _mm256_i32gather_ps(lower, index, 4);
        c11 = _mm256_i32gather_ps(lower + 1, index, 4);
    } else {
        // Each pair of side-by-side taps as one 32-bit word, its first tap in the low bits; 8-bit
        // words carry two more bytes, at worst the spare elements after the cells.
        constexpr int bits = 8 * sizeof(T);
        const __m256i mask = _mm256_set1_epi32((1 << bits) - 1);
        const __m256i p = _mm256_i32gather_epi32(reinterpret_cast<const int*>(upper), index, sizeof(T));
        const __m256i q = _mm256_i32gather_epi32(reinterpret_cast<const int*>(lower), index, sizeof(T));
        c00 = _mm256_cvtepi32_ps(_mm256_and_si256(p, mask));
        c10 = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(p, bits), mask));
        c01 = _mm256_cvtepi32_ps(_mm256_and_si256(q, mask));
        c11 = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(q, bits), mask));
    }
}

template <class T>
VF_AVX2 inline bool group8(const LayerBilinearAvx2<T>& t, const double* px, const double* py, std::size_t o)
{
    const __m256d left = _mm256_set1_pd(t.left), top = _mm256_set1_pd(t.top);
    const __m256d sx = _mm256_set1_pd(t.sx), sy = _mm256_set1_pd(t.sy);
    const __m256d u0 = local(_mm256_loadu_pd(px), left, sx, t.divideX);
    const __m256d u1 = local(_mm256_loadu_pd(px + 4), left, sx, t.divideX);
    const __m256d v0 = local(_mm256_loadu_pd(py), top, sy, t.divideY);
    const __m256d v1 = local(_mm256_loadu_pd(py + 4), top, sy, t.divideY);
    // 0 <= u < lw - 1 and 0 <= v < lh - 1 in every lane (false for NaN), as the pixel road tests.
    const __m256d zero = _mm256_setzero_pd();
    const __m256d lastU = _mm256_set1_pd(double(t.lw - 1)), lastV = _mm256_set1_pd(double(t.lh - 1));
    const __m256d in0 = _mm256_and_pd(
        _mm256_and_pd(_mm256_cmp_pd(u0, zero, _CMP_GE_OQ), _mm256_cmp_pd(v0, zero, _CMP_GE_OQ)),
        _mm256_and_pd(_mm256_cmp_pd(u0, lastU, _CMP_LT_OQ), _mm256_cmp_pd(v0, lastV, _CMP_LT_OQ)));
    const __m256d in1 = _mm256_and_pd(
        _mm256_and_pd(_mm256_cmp_pd(u1, zero, _CMP_GE_OQ), _mm256_cmp_pd(v1, zero, _CMP_GE_OQ)),
        _mm256_and_pd(_mm256_cmp_pd(u1, lastU, _CMP_LT_OQ), _mm256_cmp_pd(v1, lastV, _CMP_LT_OQ)));
    if ((_mm256_movemask_pd(in0) & _mm256_movemask_pd(in1)) != 15)
        return false;
    // int(u) truncates; float(u) - float(i) in single precision.
    const __m256i i = _mm256_set_m128i(_mm256_cvttpd_epi32(u1), _mm256_cvttpd_epi32(u0));
    const __m256i j = _mm256_set_m128i(_mm256_cvttpd_epi32(v1), _mm256_cvttpd_epi32(v0));
    const __m256 fu = _mm256_set_m128(_mm256_cvtpd_ps(u1), _mm256_cvtpd_ps(u0));
    const __m256 fv = _mm256_set_m128(_mm256_cvtpd_ps(v1), _mm256_cvtpd_ps(v0));
    const __m256 tx = _mm256_sub_ps(fu, _mm256_cvtepi32_ps(i)), ty = _mm256_sub_ps(fv, _mm256_cvtepi32_ps(j));
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 ux = _mm256_sub_ps(one, tx), uy = _mm256_sub_ps(one, ty);
    // j lw + i + lw + 1 stays below lw lh + lw, an int.
    const __m256i index = _mm256_add_epi32(_mm256_mullo_epi32(j, _mm256_set1_epi32(t.lw)), i);
    for (int c = 0; c < t.channels; ++c) {
        const T* upper = t.cells[c];
        const T* lower = upper + t.lw;
        __m256 c00, c10, c01, c11;
        gatherCorners(upper, lower, index, c00, c10, c01, c11);
        DataStorage::storeRounded8(t.out[c] + o, interpolate(c00, c10, c01, c11, tx, ty, ux, uy));
    }
    return true;
}

// Inside the source with its margin of one reduction step (false for NaN).
VF_AVX2 inline __m256d inside(__m256d px, __m256d py, __m256d right, __m256d bottom, __m256d leftEdge,
                              __m256d topEdge)
{
    return _mm256_and_pd(
        _mm256_and_pd(_mm256_cmp_pd(px, right, _CMP_LE_OQ), _mm256_cmp_pd(py, bottom, _CMP_LE_OQ)),
        _mm256_and_pd(_mm256_cmp_pd(px, leftEdge, _CMP_GE_OQ), _mm256_cmp_pd(py, topEdge, _CMP_GE_OQ)));
}

// float(((p - 0.5) - origin) / factor) of eight positions.
VF_AVX2 inline __m256 gridCell(__m256d p0, __m256d p1, __m256d half, __m256d origin, __m256d f)
{
    const __m128 a = _mm256_cvtpd_ps(_mm256_div_pd(_mm256_sub_pd(_mm256_sub_pd(p0, half), origin), f));
    const __m128 b = _mm256_cvtpd_ps(_mm256_div_pd(_mm256_sub_pd(_mm256_sub_pd(p1, half), origin), f));
    return _mm256_set_m128(b, a);
}

// Eight elements at dst where the lanes of keep are set, the others left as they are.
template <class T> VF_AVX2 inline void storeMasked8(T* dst, __m256 v, __m256i keep)
{
    alignas(32) T values[8];
    DataStorage::storeRounded8(values, v);
    alignas(32) std::int32_t lanes[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), keep);
    for (int k = 0; k < 8; ++k)
        if (lanes[k])
            dst[k] = values[k];
}

template <class T>
VF_AVX2 inline unsigned edge8(const LayerBilinearEdgeAvx2<T>& t, int x, int y, std::size_t o)
{
    const LayerBilinearAvx2<T>& g = t.grid;
    // position(x + 0.5, y + 0.5) of each pixel.
    const DataStorage::EightCentres p =
        DataStorage::affineCentres8(t.m11, t.m12, t.m21, t.m22, t.m31, t.m32, x, y);
    const __m256d px0 = p.px0, px1 = p.px1, py0 = p.py0, py1 = p.py1;
    const __m256d half = _mm256_set1_pd(0.5);
    const __m256d fx = _mm256_set1_pd(t.fx), fy = _mm256_set1_pd(t.fy);
    const __m256d right = _mm256_add_pd(_mm256_set1_pd(t.width), fx),
                  bottom = _mm256_add_pd(_mm256_set1_pd(t.height), fy);
    const __m256d leftEdge = _mm256_sub_pd(_mm256_setzero_pd(), fx),
                  topEdge = _mm256_sub_pd(_mm256_setzero_pd(), fy);
    const unsigned in = unsigned(_mm256_movemask_pd(inside(px0, py0, right, bottom, leftEdge, topEdge))) |
                        unsigned(_mm256_movemask_pd(inside(px1, py1, right, bottom, leftEdge, topEdge))) << 4;
    if (in == 0)
        return 0;
    // The cell by truncation, one step down where the fraction is negative.
    const __m256d left = _mm256_set1_pd(g.left), top = _mm256_set1_pd(g.top);
    const __m256 u = gridCell(px0, px1, half, left, fx), v = gridCell(py0, py1, half, top, fy);
    __m256i i = _mm256_cvttps_epi32(u), j = _mm256_cvttps_epi32(v);
    __m256 tx = _mm256_sub_ps(u, _mm256_cvtepi32_ps(i)), ty = _mm256_sub_ps(v, _mm256_cvtepi32_ps(j));
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
    const __m256 bx = _mm256_cmp_ps(tx, zero, _CMP_LT_OQ), by = _mm256_cmp_ps(ty, zero, _CMP_LT_OQ);
    i = _mm256_add_epi32(i, _mm256_castps_si256(bx));
    j = _mm256_add_epi32(j, _mm256_castps_si256(by));
    tx = _mm256_blendv_ps(tx, _mm256_add_ps(tx, one), bx);
    ty = _mm256_blendv_ps(ty, _mm256_add_ps(ty, one), by);
    // Within a step of the grid (else nothing is written), and with both cells inside it.
    const __m256i minus1 = _mm256_set1_epi32(-1);
    const __m256i lw = _mm256_set1_epi32(g.lw), lh = _mm256_set1_epi32(g.lh);
    const __m256i near = _mm256_andnot_si256(
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpgt_epi32(minus1, i), _mm256_cmpgt_epi32(i, lw)),
                        _mm256_or_si256(_mm256_cmpgt_epi32(minus1, j), _mm256_cmpgt_epi32(j, lh))),
        minus1);
    const __m256i interior =
        _mm256_and_si256(_mm256_and_si256(_mm256_cmpgt_epi32(i, minus1),
                                          _mm256_cmpgt_epi32(_mm256_sub_epi32(lw, _mm256_set1_epi32(1)), i)),
                         _mm256_and_si256(_mm256_cmpgt_epi32(j, minus1),
                                          _mm256_cmpgt_epi32(_mm256_sub_epi32(lh, _mm256_set1_epi32(1)), j)));
    const unsigned nearBits = in & unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(near)));
    const unsigned interiorBits = nearBits & unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(interior)));
    const unsigned rest = nearBits & ~interiorBits;
    if (interiorBits == 0)
        return rest;
    alignas(32) static const std::int32_t bitOf[8] = {1, 2, 4, 8, 16, 32, 64, 128};
    const __m256i keep =
        _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(int(interiorBits)),
                                            _mm256_load_si256(reinterpret_cast<const __m256i*>(bitOf))),
                           _mm256_load_si256(reinterpret_cast<const __m256i*>(bitOf)));
    const __m256 ux = _mm256_sub_ps(one, tx), uy = _mm256_sub_ps(one, ty);
    const __m256 w00 = _mm256_mul_ps(ux, uy), w10 = _mm256_mul_ps(tx, uy), w01 = _mm256_mul_ps(ux, ty),
                 w11 = _mm256_mul_ps(tx, ty);
    // Lanes left alone read the first cell.
    const __m256i index = _mm256_and_si256(_mm256_add_epi32(_mm256_mullo_epi32(j, lw), i), keep);
    const __m256 total = one, a = _mm256_mul_ps(one, total);
    for (int c = 0; c < g.channels; ++c) {
        const T* upper = g.cells[c];
        const T* lower = upper + g.lw;
        __m256 c00, c10, c01, c11;
        gatherCorners(upper, lower, index, c00, c10, c01, c11);
        __m256 value = _mm256_add_ps(_mm256_mul_ps(w00, c00), _mm256_mul_ps(w10, c10));
        value = _mm256_add_ps(value, _mm256_mul_ps(w01, c01));
        value = _mm256_add_ps(value, _mm256_mul_ps(w11, c11));
        value = _mm256_div_ps(value, total);
        if (!t.alpha) {
            const __m256 fill = _mm256_set1_ps(t.fill[c]);
            value = _mm256_add_ps(_mm256_mul_ps(value, a), _mm256_mul_ps(fill, _mm256_sub_ps(one, a)));
        }
        storeMasked8(g.out[c] + o, value, keep);
    }
    if (t.alpha)
        for (int k = 0; k < 8; ++k)
            if (interiorBits >> k & 1u)
                t.alpha[o + std::size_t(k)] = t.alphaValue;
    return rest;
}

template <class T>
VF_AVX2 inline int row8(const LayerBilinearAvx2<T>& tile, const double* px, const double* py, int count,
                        std::size_t o)
{
    int done = 0;
    while (done + 8 <= count && group8(tile, px + done, py + done, o + std::size_t(done)))
        done += 8;
    return done;
}

} // namespace

VF_AVX2 int layerBilinearRowAvx2(const LayerBilinearAvx2<std::uint8_t>& tile, const double* px,
                                 const double* py, int count, std::size_t o)
{
    return row8(tile, px, py, count, o);
}

VF_AVX2 unsigned layerBilinearEdgeAvx2(const LayerBilinearEdgeAvx2<std::uint8_t>& tile, int x, int y,
                                       std::size_t o)
{
    return edge8(tile, x, y, o);
}

VF_AVX2 int layerBilinearRowAvx2(const LayerBilinearAvx2<std::uint16_t>& tile, const double* px,
                                 const double* py, int count, std::size_t o)
{
    return row8(tile, px, py, count, o);
}

VF_AVX2 unsigned layerBilinearEdgeAvx2(const LayerBilinearEdgeAvx2<std::uint16_t>& tile, int x, int y,
                                       std::size_t o)
{
    return edge8(tile, x, y, o);
}

VF_AVX2 int layerBilinearRowAvx2(const LayerBilinearAvx2<float>& tile, const double* px, const double* py,
                                 int count, std::size_t o)
{
    return row8(tile, px, py, count, o);
}

VF_AVX2 unsigned layerBilinearEdgeAvx2(const LayerBilinearEdgeAvx2<float>& tile, int x, int y, std::size_t o)
{
    return edge8(tile, x, y, o);
}

#undef VF_AVX2

} // namespace Zenfa::Document
