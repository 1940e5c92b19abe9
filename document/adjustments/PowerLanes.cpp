#include "document/adjustments/PowerLanes.h"
#include "document/adjustments/LibraryLanes.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

// After the C library's headers, which define __GLIBC__.
#if defined(__x86_64__) && defined(__GLIBC__)
#include <immintrin.h>
#endif

namespace Zenfa::Document {

#if defined(__x86_64__) && defined(__GLIBC__)
namespace {

bool checkedExponent(float y)
{
    return y == 2.5f || y == 1.5f || y == 1.2f;
}

#define VF_POWER_WIDE __attribute__((target("avx2,fma")))

// The logarithm's table over sixteen parts of [0.7, 1.4): 1/c and log2(c) for a c of each part.
alignas(32) const double kInvC[16] = {
    0x1.661ec79f8f3bep+0, 0x1.571ed4aaf883dp+0, 0x1.49539f0f010bp+0, 0x1.3c995b0b80385p+0,
    0x1.30d190c8864a5p+0, 0x1.25e227b0b8eap+0, 0x1.1bb4a4a1a343fp+0, 0x1.12358f08ae5bap+0,
    0x1.0953f419900a7p+0, 0x1p+0, 0x1.e608cfd9a47acp-1, 0x1.ca4b31f026aap-1,
    0x1.b2036576afce6p-1, 0x1.9c2d163a1aa2dp-1, 0x1.886e6037841edp-1, 0x1.767dcf5534862p-1};
alignas(32) const double kLogC[16] = {
    -0x1.efec65b963019p-2, -0x1.b0b6832d4fca4p-2, -0x1.7418b0a1fb77bp-2, -0x1.39de91a6dcf7bp-2,
    -0x1.01d9bf3f2b631p-2, -0x1.97c1d1b3b7afp-3, -0x1.2f9e393af3c9fp-3, -0x1.960cbbf788d5cp-4,
    -0x1.a6f9db6475fcep-5, 0x0p+0, 0x1.338ca9f24f53dp-4, 0x1.476a9543891bap-3,
    0x1.e840b4ac4e4d2p-3, 0x1.40645f0c6651cp-2, 0x1.88e9c2c1b9ff8p-2, 0x1.ce0a44eb17bccp-2};
alignas(32) const std::uint64_t kExp2[32] = {
    0x3ff0000000000000, 0x3fefd9b0d3158574, 0x3fefb5586cf9890f, 0x3fef9301d0125b51,
    0x3fef72b83c7d517b, 0x3fef54873168b9aa, 0x3fef387a6e756238, 0x3fef1e9df51fdee1,
    0x3fef06fe0a31b715, 0x3feef1a7373aa9cb, 0x3feedea64c123422, 0x3feece086061892d,
    0x3feebfdad5362a27, 0x3feeb42b569d4f82, 0x3feeab07dd485429, 0x3feea47eb03a5585,
    0x3feea09e667f3bcd, 0x3fee9f75e8ec5f74, 0x3feea11473eb0187, 0x3feea589994cce13,
    0x3feeace5422aa0db, 0x3feeb737b0cdc5e5, 0x3feec49182a3f090, 0x3feed503b23e255d,
    0x3feee89f995ad3ad, 0x3feeff76f2fb5e47, 0x3fef199bdd85529c, 0x3fef3720dcef9069,
    0x3fef5818dcfba487, 0x3fef7c97337b9b5f, 0x3fefa4afa2a490da, 0x3fefd0765b6e4540};

// Four entries of a table by four indices: scalar loads, which on many processors cost less than
// a gather of four.
template <class I> VF_POWER_WIDE inline __m256d lookUp(const double* table, const I (&at)[4])
{
    const __m128d lo = _mm_loadh_pd(_mm_load_sd(table + at[0]), table + at[1]);
    const __m128d hi = _mm_loadh_pd(_mm_load_sd(table + at[2]), table + at[3]);
    return _mm256_insertf128_pd(_mm256_castpd128_pd256(lo), hi, 1);
}
template <class I> VF_POWER_WIDE inline __m256i lookUp(const std::uint64_t* table, const I (&at)[4])
{
    auto one = [table](I k) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(table + k)); };
    const __m128i lo = _mm_unpacklo_epi64(one(at[0]), one(at[1]));
    const __m128i hi = _mm_unpacklo_epi64(one(at[2]), one(at[3]));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

// The logarithms of four normal floats in (0, 1]: log2 x = k + log2 c + log1p(z/c - 1) / ln 2
// with the float x = 2^k z, z in [0.7, 1.4).
VF_POWER_WIDE inline __m256d log2Lanes(__m128 xf)
{
    // The logarithm: the part i of x's mantissa above 0.7, the exponent k, and z.
    const __m128i ix = _mm_castps_si128(xf);
    const __m128i tmp = _mm_sub_epi32(ix, _mm_set1_epi32(0x3f330000));
    const __m128i i = _mm_and_si128(_mm_srli_epi32(tmp, 19), _mm_set1_epi32(15));
    const __m128i top = _mm_and_si128(tmp, _mm_set1_epi32(int(0xff800000u)));
    const __m128i iz = _mm_sub_epi32(ix, top);
    const __m128i k = _mm_srai_epi32(top, 23);
    alignas(16) int at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), i);
    const __m256d invc = lookUp(kInvC, at);
    const __m256d logc = lookUp(kLogC, at);
    const __m256d z = _mm256_cvtps_pd(_mm_castsi128_ps(iz));
    const __m256d r = _mm256_fmadd_pd(z, invc, _mm256_set1_pd(-1.0));
    const __m256d y0 = _mm256_add_pd(logc, _mm256_cvtepi32_pd(k));
    const __m256d r2 = _mm256_mul_pd(r, r);
    __m256d y = _mm256_fmadd_pd(_mm256_set1_pd(0x1.27616c9496e0bp-2), r, _mm256_set1_pd(-0x1.71969a075c67ap-2));
    const __m256d p =
        _mm256_fmadd_pd(_mm256_set1_pd(0x1.ec70a6ca7baddp-2), r, _mm256_set1_pd(-0x1.7154748bef6c8p-1));
    const __m256d r4 = _mm256_mul_pd(r2, r2);
    __m256d q = _mm256_fmadd_pd(_mm256_set1_pd(0x1.71547652ab82bp0), r, y0);
    q = _mm256_fmadd_pd(p, r2, q);
    return _mm256_fmadd_pd(y, r4, q);
}

// x^y from log2 x: 2^(y log2 x) = 2^(n/32) 2^r with n the nearest integer to 32 y log2 x (by
// adding 1.5 * 2^47) and |r| <= 1/64; 0 when y log2 x <= -150.
VF_POWER_WIDE inline __m128 powerOfLog(__m256d logx, double yexp)
{
    // The exponential of y log2 x.
    const __m256d ylogx = _mm256_mul_pd(_mm256_set1_pd(yexp), logx);
    const __m256d shift = _mm256_set1_pd(0x1.8p+52 / 32);
    __m256d kd = _mm256_add_pd(ylogx, shift);
    const __m256i ki = _mm256_castpd_si256(kd);
    kd = _mm256_sub_pd(kd, shift);
    const __m256d rr = _mm256_sub_pd(ylogx, kd);
    alignas(32) long long at[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), _mm256_and_si256(ki, _mm256_set1_epi64x(31)));
    const __m256i t0 = lookUp(kExp2, at);
    const __m256d s = _mm256_castsi256_pd(_mm256_add_epi64(t0, _mm256_slli_epi64(ki, 47)));
    const __m256d zz =
        _mm256_fmadd_pd(_mm256_set1_pd(0x1.c6af84b912394p-5), rr, _mm256_set1_pd(0x1.ebfce50fac4f3p-3));
    const __m256d rr2 = _mm256_mul_pd(rr, rr);
    __m256d e = _mm256_fmadd_pd(_mm256_set1_pd(0x1.62e42ff0c52d6p-1), rr, _mm256_set1_pd(1.0));
    e = _mm256_fmadd_pd(zz, rr2, e);
    e = _mm256_mul_pd(e, s);
    const __m256d under = _mm256_cmp_pd(ylogx, _mm256_set1_pd(-150.0), _CMP_LE_OQ);
    e = _mm256_andnot_pd(under, e);
    return _mm256_cvtpd_ps(e);
}

// The lanes of four floats that are normal and in (0, 1], or +0 (whose power is +0).
VF_POWER_WIDE inline bool inDomain(__m128i bits, __m128i& zero)
{
    // bits - 2^23 below 0x3f800000 - 2^23 + 1, unsigned (compared with the sign bit flipped).
    const __m128i flip = _mm_set1_epi32(int(0x80000000u));
    const __m128i normal = _mm_cmplt_epi32(_mm_xor_si128(_mm_sub_epi32(bits, _mm_set1_epi32(0x00800000)), flip),
                                           _mm_xor_si128(_mm_set1_epi32(0x3f800000 - 0x00800000 + 1), flip));
    zero = _mm_cmpeq_epi32(bits, _mm_setzero_si128());
    return _mm_movemask_ps(_mm_castsi128_ps(_mm_or_si128(normal, zero))) == 15;
}

// The logarithms of four floats in the domain; a zero lane goes through the steps as 1 and is
// set to +0 after.
VF_POWER_WIDE inline __m256d logOfDomain(__m128i bits, __m128i zero)
{
    return log2Lanes(_mm_castsi128_ps(_mm_or_si128(bits, _mm_and_si128(zero, _mm_set1_epi32(0x3f800000)))));
}

inline void powersByLibrary(float* a, float* b, int at, int n, float ya, float yb)
{
    for (int l = at; l < at + n; ++l) {
        if (b)
            b[l] = std::pow(a[l], yb);
        a[l] = std::pow(a[l], ya);
    }
}

// Both powers of the first array's floats from one logarithm: a[i] = a[i]^ya, b[i] = a[i]^yb
// (b may be null). Groups of four floats go kGroups at a time, independent of each other, so
// that the processor has the other groups' steps to run while one waits on its own.
constexpr int kGroups = 4;
VF_POWER_WIDE void powersWide(float* a, float* b, int n, float ya, float yb)
{
    const double yda = double(ya), ydb = double(yb);
    int i = 0;
    for (; i + 4 * kGroups <= n; i += 4 * kGroups) {
        __m128i bits[kGroups], zero[kGroups];
        bool lanes = true;
        for (int g = 0; g < kGroups; ++g) {
            bits[g] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i + 4 * g));
            lanes = inDomain(bits[g], zero[g]) && lanes;
        }
        if (!lanes) {
            powersByLibrary(a, b, i, 4 * kGroups, ya, yb);
            continue;
        }
        __m256d logs[kGroups];
        for (int g = 0; g < kGroups; ++g)
            logs[g] = logOfDomain(bits[g], zero[g]);
        if (b)
            for (int g = 0; g < kGroups; ++g)
                _mm_storeu_ps(b + i + 4 * g, _mm_andnot_ps(_mm_castsi128_ps(zero[g]), powerOfLog(logs[g], ydb)));
        for (int g = 0; g < kGroups; ++g)
            _mm_storeu_ps(a + i + 4 * g, _mm_andnot_ps(_mm_castsi128_ps(zero[g]), powerOfLog(logs[g], yda)));
    }
    for (; i + 4 <= n; i += 4) {
        const __m128i bits = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        __m128i zero;
        if (!inDomain(bits, zero)) {
            powersByLibrary(a, b, i, 4, ya, yb);
            continue;
        }
        const __m256d logx = logOfDomain(bits, zero);
        if (b)
            _mm_storeu_ps(b + i, _mm_andnot_ps(_mm_castsi128_ps(zero), powerOfLog(logx, ydb)));
        _mm_storeu_ps(a + i, _mm_andnot_ps(_mm_castsi128_ps(zero), powerOfLog(logx, yda)));
    }
}

#undef VF_POWER_WIDE

bool checkedAgainstLibrary()
{
    if (!libraryLanesApply(true))
        return false;
    // Every part of the logarithm's table, both ends, the smallest normal and +0, per exponent.
    float probe[256];
    for (int i = 0; i < 256; ++i)
        probe[i] = std::ldexp(1.0f + float(i % 64) / 64.0f, -(i / 64) * 9 - 1);
    probe[0] = 0.0f;
    probe[1] = 1.0f;
    probe[2] = 0x1p-126f;
    probe[3] = 0x1p-60f;
    for (float y : {2.5f, 1.5f, 1.2f}) {
        float lanes[256], second[256];
        std::memcpy(lanes, probe, sizeof probe);
        powersWide(lanes, second, 256, y, 2.5f);
        for (int i = 0; i < 256; ++i) {
            const float want = std::pow(probe[i], y), wantSecond = std::pow(probe[i], 2.5f);
            if (std::memcmp(&want, &lanes[i], sizeof want) != 0 ||
                std::memcmp(&wantSecond, &second[i], sizeof want) != 0)
                return false;
        }
    }
    return true;
}

} // namespace

bool powerLanesMatchLibrary()
{
    static const bool same = checkedAgainstLibrary();
    return same;
}

void powersOf(float* v, int n, float y)
{
    if (checkedExponent(y) && powerLanesMatchLibrary()) {
        powersWide(v, nullptr, n, y, y);
        return;
    }
    for (int i = 0; i < n; ++i)
        v[i] = std::pow(v[i], y);
}

void powersOf(float* a, float* b, int n, float ya, float yb)
{
    if (checkedExponent(ya) && checkedExponent(yb) && powerLanesMatchLibrary()) {
        powersWide(a, b, n, ya, yb);
        return;
    }
    for (int i = 0; i < n; ++i) {
        b[i] = std::pow(a[i], yb);
        a[i] = std::pow(a[i], ya);
    }
}

#else

bool powerLanesMatchLibrary()
{
    return false;
}

void powersOf(float* v, int n, float y)
{
    for (int i = 0; i < n; ++i)
        v[i] = std::pow(v[i], y);
}

void powersOf(float* a, float* b, int n, float ya, float yb)
{
    for (int i = 0; i < n; ++i) {
        b[i] = std::pow(a[i], yb);
        a[i] = std::pow(a[i], ya);
    }
}

#endif

} // namespace Zenfa::Document
