#include "formats/raw/RawCfaPattern.h"
#include "formats/raw/RawDeMosaicBayer.h"
#include "formats/raw/RawDeMosaicBayerLanes.h"
#include "formats/raw/RawDeMosaicRows.h"
#include "pixels/PixelPlane.h"

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// The Bayer kernel on planes and through the pattern lookup eight pixels at a time, for processors
// with AVX2; everything defined between the two markers is compiled for them and runs only behind
// the processor check. AVX2 alone fuses no product and sum, so each operation still rounds on its
// own. Every header the kernels include is included above, so that nothing but the kernels and
// their lanes is compiled for AVX2.
VF_DEMOSAIC_AVX2_BEGIN
// Members of a class template take the target only when marked.
#define VF_AVX2 __attribute__((target("avx2")))
namespace Zenfa::DataStorage::BayerLanes {
namespace {

// Eight floats: eight neighbouring entries of a row.
struct Lanes8 {
    __m256 v;
    using Mask = __m256;
    static constexpr int kWidth = 8;
    VF_AVX2 static Lanes8 load(const float* p) { return {_mm256_loadu_ps(p)}; }
    VF_AVX2 static Lanes8 all(float f) { return {_mm256_set1_ps(f)}; }
    VF_AVX2 void store(float* p) const { _mm256_storeu_ps(p, v); }
    // As bytes, as BayerLanes::Four moves its masks.
    VF_AVX2 static Mask loadMask(const uint32_t* p)
    {
        Mask m;
        std::memcpy(&m, p, sizeof m);
        return m;
    }
    VF_AVX2 static void storeMask(uint32_t* p, Mask m) { std::memcpy(p, &m, sizeof m); }
    VF_AVX2 static __m256i strides(int stride)
    {
        return _mm256_mullo_epi32(_mm256_set1_epi32(stride), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    }
    VF_AVX2 static Lanes8 gather(const float* p, int stride)
    {
        return {_mm256_i32gather_ps(p, strides(stride), 4)};
    }
    VF_AVX2 static void transpose(Lanes8 v[8])
    {
        __m256 a[8], b[8];
        for (int i = 0; i < 8; i += 2) {
            a[i] = _mm256_unpacklo_ps(v[i].v, v[i + 1].v);
            a[i + 1] = _mm256_unpackhi_ps(v[i].v, v[i + 1].v);
        }
        for (int i = 0; i < 8; i += 4) {
            b[i] = _mm256_shuffle_ps(a[i], a[i + 2], _MM_SHUFFLE(1, 0, 1, 0));
            b[i + 1] = _mm256_shuffle_ps(a[i], a[i + 2], _MM_SHUFFLE(3, 2, 3, 2));
            b[i + 2] = _mm256_shuffle_ps(a[i + 1], a[i + 3], _MM_SHUFFLE(1, 0, 1, 0));
            b[i + 3] = _mm256_shuffle_ps(a[i + 1], a[i + 3], _MM_SHUFFLE(3, 2, 3, 2));
        }
        for (int i = 0; i < 4; ++i) {
            v[i].v = _mm256_permute2f128_ps(b[i], b[i + 4], 0x20);
            v[i + 4].v = _mm256_permute2f128_ps(b[i], b[i + 4], 0x31);
        }
    }
    VF_AVX2 friend Lanes8 operator+(Lanes8 a, Lanes8 b) { return {_mm256_add_ps(a.v, b.v)}; }
    VF_AVX2 friend Lanes8 operator-(Lanes8 a, Lanes8 b) { return {_mm256_sub_ps(a.v, b.v)}; }
    VF_AVX2 friend Lanes8 operator*(Lanes8 a, Lanes8 b) { return {_mm256_mul_ps(a.v, b.v)}; }
    VF_AVX2 friend Lanes8 operator/(Lanes8 a, Lanes8 b) { return {_mm256_div_ps(a.v, b.v)}; }
    VF_AVX2 friend Lanes8 magnitude(Lanes8 a)
    {
        return {_mm256_and_ps(a.v, _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF)))};
    }
    // max(0, a) as std::max gives it: 0 unless a > 0.
    VF_AVX2 friend Lanes8 atLeastZero(Lanes8 a) { return {_mm256_max_ps(a.v, _mm256_setzero_ps())}; }
    VF_AVX2 friend Mask greater(Lanes8 a, Lanes8 b) { return _mm256_cmp_ps(a.v, b.v, _CMP_GT_OQ); }
    VF_AVX2 friend Lanes8 choose(Mask m, Lanes8 a, Lanes8 b) { return {_mm256_blendv_ps(b.v, a.v, m)}; }
    // Where the sign bit is set: the lanes themselves, since choose reads only their sign bits.
    VF_AVX2 static Mask signs(Lanes8 a) { return a.v; }
};
} // namespace
} // namespace Zenfa::DataStorage::BayerLanes

#include "formats/raw/RawDeMosaicBayerLookup.h"
#include "formats/raw/RawDeMosaicBayerPlanes.h"

namespace Zenfa::DataStorage::BayerLanes {
template class BayerPlanes<Lanes8>;
template class BayerLookup<Lanes8>;
} // namespace Zenfa::DataStorage::BayerLanes
#undef VF_AVX2
VF_DEMOSAIC_AVX2_END

namespace Zenfa::DataStorage::BayerLanes {

void RunBayerPlanesAvx2(PixelPlane& plane, const int rowSlots[8][2], ProgressData* progress)
{
    BayerPlanes<Lanes8> kernel(plane, rowSlots, true);
    RunBayerPasses(kernel, plane.height(), progress);
}

void RunBayerLookupAvx2(PixelPlane& plane, const QByteArray& pattern, ProgressData* progress)
{
    BayerLookup<Lanes8> kernel(plane, pattern, true);
    RunBayerPasses(kernel, plane.height(), progress);
}

} // namespace Zenfa::DataStorage::BayerLanes
