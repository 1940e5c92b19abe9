#include "pixels/BlockReduction.h"

#include "pixels/OperatorRows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <limits>
#include <optional>
#include <type_traits>
#include <xmmintrin.h>

namespace Zenfa::DataStorage {

namespace {

template <class T> constexpr float alphaScale()
{
    return std::is_same<T, std::uint8_t>::value    ? 255.0f
           : std::is_same<T, std::uint16_t>::value ? 65535.0f
                                                   : 1.0f;
}

template <class T> T storeWeighted(float v)
{
    if constexpr (std::is_same<T, float>::value) {
        return v;
    } else {
        // In range for every weighted mean of valid samples; the clamp only keeps the conversion
        // defined for whatever rounding leaves at the ends.
        const float r = v >= 0.0f ? v + 0.5f : v - 0.5f;
        if (!(r > 0.0f))
            return T(0);
        if (r >= float(std::numeric_limits<T>::max()))
            return std::numeric_limits<T>::max();
        return T(r);
    }
}

__m128 load4(const float* p)
{
    return _mm_loadu_ps(p);
}

__m128 load4(const std::uint16_t* p)
{
    const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(v, _mm_setzero_si128()));
}

__m128 load4(const std::uint8_t* p)
{
    std::uint32_t bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    const __m128i zero = _mm_setzero_si128();
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(bytes)), zero), zero));
}

bool validBlockArgs(int fx, int fy, int w, int h, int channels, int c)
{
    return fx >= 1 && fy >= 1 && w >= 1 && h >= 1 && channels >= 1 && c >= 0 && c < channels;
}

// float(a) / 255 of every byte, computed once.
const float* byteWeights()
{
    static const std::vector<float> table = [] {
        std::vector<float> t(256);
        for (int a = 0; a < 256; ++a)
            t[size_t(a)] = float(a) / alphaScale<std::uint8_t>();
        return t;
    }();
    return table.data();
}

// The weights of n alpha samples, float(a) / scale each: the division of the element loop,
// looked up for bytes, four lanes at a time for the other types.
template <class T> void alphaWeights(const T* a, int n, float* out)
{
    const float scale = alphaScale<T>();
    int x = 0;
    if constexpr (sizeof(T) == 1) {
        const float* table = byteWeights();
        for (; x < n; ++x)
            out[x] = table[a[x]];
    } else {
        const __m128 vscale = _mm_set1_ps(scale);
        for (; x + 4 <= n; x += 4)
            _mm_storeu_ps(out + x, _mm_div_ps(load4(a + x), vscale));
    }
    for (; x < n; ++x)
        out[x] = float(a[x]) / scale;
}

// A pixel's C channels as floats, 1 in the last lane.
template <int C, class T> __m128 weightedPixel(const T* p)
{
    return _mm_setr_ps(float(p[0]), C > 1 ? float(p[1]) : 0.0f, C > 2 ? float(p[2]) : 0.0f, 1.0f);
}

// The same from one load of four elements, the fourth (the next pixel's) replaced by 1: only
// where four elements can be read.
template <class T> __m128 loadedPixel3(const T* p)
{
    const __m128 keep = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
    const __m128 one = _mm_setr_ps(0.0f, 0.0f, 0.0f, 1.0f);
    __m128 v;
    if constexpr (std::is_same<T, float>::value) {
        v = _mm_loadu_ps(p);
    } else if constexpr (sizeof(T) == 2) {
        v = load4(p);
    } else {
        std::uint32_t bytes;
        std::memcpy(&bytes, p, sizeof bytes);
        const __m128i zero = _mm_setzero_si128();
        v = _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(bytes)), zero), zero));
    }
    return _mm_or_ps(_mm_and_ps(v, keep), one);
}

// Adds the products of a row's w pixels to the vector sums of their ow blocks (fx pixels wide) in
// row, each block taking its pixels one by one in order. The first `wide` blocks go four side by
// side, so that their chains of additions overlap, with wideProduct(x); the rest take product(x).
template <class WideProduct, class Product>
void addBlockProducts(float* row, std::size_t ow, std::size_t wide, std::size_t fx, std::size_t w,
                      WideProduct&& wideProduct, Product&& product)
{
    std::size_t ox = 0;
    for (; ox + 4 <= wide; ox += 4) {
        __m128 acc[4];
        for (int b = 0; b < 4; ++b)
            acc[b] = _mm_loadu_ps(row + (ox + std::size_t(b)) * 4);
        const std::size_t x0 = ox * fx;
        for (std::size_t j = 0; j < fx; ++j)
            for (std::size_t b = 0; b < 4; ++b)
                acc[b] = _mm_add_ps(acc[b], wideProduct(x0 + b * fx + j));
        for (int b = 0; b < 4; ++b)
            _mm_storeu_ps(row + (ox + std::size_t(b)) * 4, acc[b]);
    }
    for (std::size_t x = ox * fx; ox < ow; ++ox) {
        const std::size_t end = std::min(w, x + fx);
        __m128 acc = _mm_loadu_ps(row + ox * 4);
        for (; x < end; ++x)
            acc = _mm_add_ps(acc, product(x));
        _mm_storeu_ps(row + ox * 4, acc);
    }
}

template <int C, class T>
void weightedRows(int fx, int fy, int w, int h, const T* data, float* sums, const T* alpha,
                  std::vector<float>& rowWeights)
{
    const std::size_t ow = (std::size_t(w) + fx - 1) / fx;
    const std::size_t whole = std::size_t(w) / std::size_t(fx);
    rowWeights.resize(std::size_t(w));
    float* const wgts = rowWeights.data();
    // Bytes look their weights up where they are used; other types divide a row at a time.
    const float* const table = sizeof(T) == 1 ? byteWeights() : nullptr;
    for (int y = 0; y < h; ++y) {
        float* row = sums + std::size_t(y / fy) * ow * 4;
        const T* src = data + std::size_t(y) * w * C;
        const T* a = alpha + std::size_t(y) * w;
        if (!table)
            alphaWeights(a, w, wgts);
        auto weight = [=](std::size_t x) {
            if constexpr (sizeof(T) == 1)
                return table[a[x]];
            else
                return wgts[x];
        };
        // The last pixel of the buffer is never loaded as four elements.
        const std::size_t wide = y == h - 1 && whole * std::size_t(fx) == std::size_t(w) ? whole - 1 : whole;
        addBlockProducts(
            row, ow, wide, std::size_t(fx), std::size_t(w),
            [&](std::size_t x) {
                const __m128 v = C == 3 ? loadedPixel3(src + x * C) : weightedPixel<C>(src + x * C);
                return _mm_mul_ps(v, _mm_set1_ps(weight(x)));
            },
            [&](std::size_t x) { return _mm_mul_ps(weightedPixel<C>(src + x * C), _mm_set1_ps(weight(x))); });
    }
}

// rows(c) with decltype(c)::value the channel count, 1 to 3 (above 1 and 2, 3).
template <class Rows> void byChannels(int channels, Rows&& rows)
{
    if (channels == 1)
        rows(std::integral_constant<int, 1>());
    else if (channels == 2)
        rows(std::integral_constant<int, 2>());
    else
        rows(std::integral_constant<int, 3>());
}

// The means of ow x oh blocks of vector sums (the channels' sums, the weights' in the last lane)
// into out, interleaved, rows outPitch pixels apart.
template <class T>
void storeWeightedMeans(std::size_t ow, std::size_t oh, const float* sums, int channels, T* out,
                        std::size_t outPitch)
{
    const std::size_t step = std::size_t(channels);
    for (std::size_t oy = 0; oy < oh; ++oy) {
        T* dst = out + oy * outPitch * step;
        for (std::size_t ox = 0; ox < ow; ++ox) {
            const float* b = sums + (oy * ow + ox) * 4;
            const float d = b[3] < 1e-5f ? 1.0f : b[3];
            for (int c = 0; c < channels; ++c)
                dst[ox * step + std::size_t(c)] = storeWeighted<T>(b[c] / d);
        }
    }
}

// All channels of up to three at once: one vector per block holds the channels' sums and, in its
// last lane, the sum of the weights, so each pixel costs one multiply and one add. Every lane
// still takes its products one by one in pixel order, as the channel loop does, so the results
// are the same.
template <class T>
bool reduceBlocksWeightedRows(int fx, int fy, int w, int h, T* data, std::vector<float>& sums, const T* alpha,
                              int channels)
{
    if (channels < 1 || channels > 3 || simdLevel() == 0 || Simd::scalarRowsForced())
        return false;
    const std::size_t ow = (std::size_t(w) + fx - 1) / fx;
    const std::size_t oh = (std::size_t(h) + fy - 1) / fy;
    sums.assign(ow * oh * 4, 0.0f);
    thread_local std::vector<float> rowWeights;
    byChannels(channels, [&](auto c) {
        weightedRows<decltype(c)::value>(fx, fy, w, h, data, sums.data(), alpha, rowWeights);
    });
    storeWeightedMeans(ow, oh, sums.data(), channels, data, std::size_t(w));
    return true;
}

// The products of the row's pixels as the vector rows form them, (c0, c1, c2, 1) x weight with
// the missing channels 0, from C planes: four pixels' channels converted and multiplied side by
// side, then turned into four pixel vectors. Each product is one rounding of the same operands.
template <int C, class T>
void planarProducts(const T* const* planes, std::size_t offset, const float* wgts, int w, float* out)
{
    int x = 0;
    for (; x + 4 <= w; x += 4) {
        const __m128 wv = _mm_loadu_ps(wgts + x);
        __m128 p[4];
        for (int c = 0; c < 3; ++c)
            p[c] = _mm_mul_ps(c < C ? load4(planes[c] + offset + std::size_t(x)) : _mm_setzero_ps(), wv);
        p[3] = wv;
        _MM_TRANSPOSE4_PS(p[0], p[1], p[2], p[3]);
        for (int k = 0; k < 4; ++k)
            _mm_storeu_ps(out + std::size_t(x + k) * 4, p[k]);
    }
    for (; x < w; ++x) {
        alignas(16) T px[4] = {};
        for (int c = 0; c < C; ++c)
            px[c] = planes[c][offset + std::size_t(x)];
        _mm_storeu_ps(out + std::size_t(x) * 4, _mm_mul_ps(weightedPixel<C>(px), _mm_set1_ps(wgts[x])));
    }
}

// The vector sums of a row of blocks over byte rows y0 to y1 whose alphas are all 0 or 255: every
// product is then a whole number (the sample or 0, with the weight 1 or 0) and every partial sum
// a whole number below 2^24, so each float addition is exact and integer sums give the bits the
// chain of float additions gives, in any order. Answers false, leaving row alone, when an alpha
// lies between or a block could pass 2^24; otherwise row holds the sums.
template <int C, class T>
bool binaryBlockRow(int fx, int w, int y0, int y1, const T* const* planes, const T* alpha, float* row,
                    std::vector<std::uint32_t>& columns)
{
    const int rows = y1 - y0;
    // 16-bit column sums take up to 257 rows of 255.
    if (rows > 256 || std::int64_t(fx) * rows * 255 >= (std::int64_t(1) << 24))
        return false;
    const std::size_t n = std::size_t(w);
    // Per column: the sums of the C channels where alpha is 255, then the count of such pixels.
    columns.resize(n * (C + 1));
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi8(char(0xFF)), one = _mm_set1_epi8(1);
    std::size_t x = 0;
    for (; x + 16 <= n; x += 16) {
        __m128i lo[C + 1], hi[C + 1], between = zero;
        for (int c = 0; c <= C; ++c)
            lo[c] = hi[c] = zero;
        for (int y = y0; y < y1; ++y) {
            const std::size_t at = std::size_t(y) * n + x;
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(alpha + at));
            const __m128i opaque = _mm_cmpeq_epi8(a, full);
            between =
                _mm_or_si128(between, _mm_andnot_si128(_mm_or_si128(opaque, _mm_cmpeq_epi8(a, zero)), full));
            for (int c = 0; c <= C; ++c) {
                const __m128i v =
                    c < C ? _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(planes[c] + at)),
                                          opaque)
                          : _mm_and_si128(opaque, one);
                lo[c] = _mm_add_epi16(lo[c], _mm_unpacklo_epi8(v, zero));
                hi[c] = _mm_add_epi16(hi[c], _mm_unpackhi_epi8(v, zero));
            }
        }
        if (_mm_movemask_epi8(between))
            return false;
        for (int c = 0; c <= C; ++c) {
            std::uint32_t* to = columns.data() + std::size_t(c) * n + x;
            const __m128i parts[4] = {_mm_unpacklo_epi16(lo[c], zero), _mm_unpackhi_epi16(lo[c], zero),
                                      _mm_unpacklo_epi16(hi[c], zero), _mm_unpackhi_epi16(hi[c], zero)};
            for (int k = 0; k < 4; ++k)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 4 * k), parts[k]);
        }
    }
    for (; x < n; ++x) {
        std::uint32_t sum[C + 1] = {};
        for (int y = y0; y < y1; ++y) {
            const std::size_t at = std::size_t(y) * n + x;
            if (alpha[at] != 0 && alpha[at] != 255)
                return false;
            if (alpha[at] == 255) {
                for (int c = 0; c < C; ++c)
                    sum[c] += planes[c][at];
                ++sum[C];
            }
        }
        for (int c = 0; c <= C; ++c)
            columns[std::size_t(c) * n + x] = sum[c];
    }
    for (std::size_t ox = 0, x0 = 0; x0 < n; ++ox, x0 += std::size_t(fx)) {
        const std::size_t x1 = std::min(n, x0 + std::size_t(fx));
        for (int c = 0; c <= C; ++c) {
            const std::uint32_t* from = columns.data() + std::size_t(c) * n;
            std::uint32_t sum = 0;
            for (std::size_t k = x0; k < x1; ++k)
                sum += from[k];
            // The lane of a channel beyond C keeps the float road's 0.
            row[ox * 4 + std::size_t(c < C ? c : 3)] = float(sum);
        }
    }
    return true;
}

// weightedRows from planes: the same products added in the same order, block by block.
template <int C, class T>
void weightedPlanarRows(int fx, int fy, int w, int h, const T* const* planes, float* sums, const T* alpha,
                        std::vector<float>& scratch)
{
    const std::size_t ow = (std::size_t(w) + fx - 1) / fx;
    const std::size_t whole = std::size_t(w) / std::size_t(fx);
    scratch.resize(std::size_t(w) * 5);
    float* const wgts = scratch.data();
    float* const products = wgts + w;
    std::vector<std::uint32_t> columns;
    for (int y0 = 0; y0 < h; y0 += fy) {
        const int y1 = std::min(h, y0 + fy);
        float* row = sums + std::size_t(y0 / fy) * ow * 4;
        if constexpr (sizeof(T) == 1) {
            if (binaryBlockRow<C>(fx, w, y0, y1, planes, alpha, row, columns))
                continue;
        }
        for (int y = y0; y < y1; ++y) {
            const std::size_t offset = std::size_t(y) * std::size_t(w);
            alphaWeights(alpha + offset, w, wgts);
            planarProducts<C>(planes, offset, wgts, w, products);
            const auto product = [products](std::size_t x) { return _mm_loadu_ps(products + x * 4); };
            addBlockProducts(row, ow, whole, std::size_t(fx), std::size_t(w), product, product);
        }
    }
}

} // namespace

void projectiveScaleFactors(const DAffineTransform& m, double* sx, double* sy)
{
    const DPoint o = m.map(0.0, 0.0);
    const DPoint ex = m.map(1.0, 0.0);
    const DPoint ey = m.map(0.0, 1.0);
    *sx = std::hypot(ex.x - o.x, ex.y - o.y);
    *sy = std::hypot(ey.x - o.x, ey.y - o.y);
}

namespace {

// Adds a row of n elements to 32-bit column sums, sixteen bytes of the row at a time.
template <class T> void addRow(std::uint32_t* acc, const T* row, std::size_t n)
{
    std::size_t i = 0;
    constexpr std::size_t kStep = 16 / sizeof(T);
    const __m128i zero = _mm_setzero_si128();
    for (; i + kStep <= n; i += kStep) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        __m128i* a = reinterpret_cast<__m128i*>(acc + i);
        if constexpr (sizeof(T) == 1) {
            const __m128i lo = _mm_unpacklo_epi8(v, zero), hi = _mm_unpackhi_epi8(v, zero);
            _mm_storeu_si128(a, _mm_add_epi32(_mm_loadu_si128(a), _mm_unpacklo_epi16(lo, zero)));
            _mm_storeu_si128(a + 1, _mm_add_epi32(_mm_loadu_si128(a + 1), _mm_unpackhi_epi16(lo, zero)));
            _mm_storeu_si128(a + 2, _mm_add_epi32(_mm_loadu_si128(a + 2), _mm_unpacklo_epi16(hi, zero)));
            _mm_storeu_si128(a + 3, _mm_add_epi32(_mm_loadu_si128(a + 3), _mm_unpackhi_epi16(hi, zero)));
        } else {
            _mm_storeu_si128(a, _mm_add_epi32(_mm_loadu_si128(a), _mm_unpacklo_epi16(v, zero)));
            _mm_storeu_si128(a + 1, _mm_add_epi32(_mm_loadu_si128(a + 1), _mm_unpackhi_epi16(v, zero)));
        }
    }
    for (; i < n; ++i)
        acc[i] += row[i];
}

// Exact truncating division of sums below 2^32 by a count below 2^32: a shift for a power of
// two, otherwise the product with the reciprocal, which lies within one of the quotient (its
// relative error is near 2^-52), corrected by one integer test each way.
struct BlockDivisor {
    explicit BlockDivisor(std::uint32_t count)
        : count(count), reciprocal(1.0 / double(count)),
          shift((count & (count - 1)) == 0 ? __builtin_ctz(count) : -1)
    {
    }
    std::uint32_t quotient(std::uint32_t s) const
    {
        if (shift >= 0)
            return s >> shift;
        std::uint64_t q = std::uint64_t(double(s) * reciprocal);
        if ((q + 1) * count <= s)
            ++q;
        else if (q * count > s)
            --q;
        return std::uint32_t(q);
    }
    std::uint64_t count;
    double reciprocal;
    int shift;
};

// Blocks two or four bytes wide (fx) of one channel over rows y0 to y1 (at most 64) of rows n
// bytes long, sixteen columns at a time: the rows added as 16-bit column sums, then pairs of
// columns once or twice. Stores each group's means after reading it, so out may lie in the rows
// read, at or before them. Answers the number of blocks done.
template <class T>
std::size_t byteBlocks(int fx, const T* in, std::size_t n, std::size_t y0, std::size_t y1,
                       const BlockDivisor& divisor, T* out)
{
    const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi16(1);
    const std::size_t perGroup = 16 / std::size_t(fx);
    // Block sums of bytes stay below 2^16 (at most 4 x 64 x 255). A power-of-two count is a
    // shift; any other count d < 2^16 the product with m = ceil(2^(16 + l) / d), l = ceil(log2 d),
    // shifted right by 16 + l, which is the truncated quotient for every dividend below 2^16:
    // m d = 2^(16 + l) + e with 0 <= e < d, so m n / 2^(16 + l) exceeds n / d by less than 1 / d.
    int l = 0;
    while ((std::uint64_t(1) << l) < divisor.count)
        ++l;
    const std::uint64_t magic = ((std::uint64_t(1) << (16 + l)) + divisor.count - 1) / divisor.count;
    const __m128i shift = _mm_cvtsi32_si128(divisor.shift >= 0 ? divisor.shift : 16 + l);
    const __m128i factor = _mm_set1_epi32(std::int32_t(std::uint32_t(magic)));
    auto quotients = [&](__m128i v) {
        if (divisor.shift >= 0)
            return _mm_srl_epi32(v, shift);
        // The products of the even lanes and of the odd ones, each quotient in its low half.
        const __m128i even = _mm_srl_epi64(_mm_mul_epu32(v, factor), shift);
        const __m128i odd = _mm_srl_epi64(_mm_mul_epu32(_mm_srli_epi64(v, 32), factor), shift);
        return _mm_or_si128(even, _mm_slli_epi64(odd, 32));
    };
    std::size_t ox = 0;
    for (std::size_t x = 0; x + 16 <= n; x += 16, ox += perGroup) {
        __m128i lo = zero, hi = zero;
        for (std::size_t y = y0; y < y1; ++y) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + y * n + x));
            lo = _mm_add_epi16(lo, _mm_unpacklo_epi8(v, zero));
            hi = _mm_add_epi16(hi, _mm_unpackhi_epi8(v, zero));
        }
        // Pair sums reach 2 x 64 x 255, within 16 signed bits for the second pairing.
        __m128i sums[2] = {_mm_madd_epi16(lo, ones), _mm_madd_epi16(hi, ones)};
        if (fx == 4)
            sums[0] = _mm_madd_epi16(_mm_packs_epi32(sums[0], sums[1]), ones);
        // Means of bytes fit a byte: packed down and stored as one word of perGroup bytes.
        const __m128i lo32 = quotients(sums[0]);
        const __m128i hi32 = fx == 4 ? lo32 : quotients(sums[1]);
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(lo32, hi32), zero);
        if (fx == 4) {
            const std::int32_t word = _mm_cvtsi128_si32(bytes);
            std::memcpy(out + ox, &word, sizeof word);
        } else {
            const std::int64_t word = _mm_cvtsi128_si64(bytes);
            std::memcpy(out + ox, &word, sizeof word);
        }
    }
    return ox;
}

// Integer elements, all channels at once: the rows of a block row are added column by column
// into 32-bit sums, then each block adds its columns. Integer sums do not depend on their order,
// so the means are those of the channel loop; the division is exact without a 64-bit divide.
template <class T>
bool reduceBlocksRows(int fx, int fy, int w, int h, const T* in, int channels, int c0, int c1, T* out,
                      std::size_t outPitch)
{
    if constexpr (std::is_same<T, float>::value) {
        return false;
    } else {
        constexpr std::uint64_t maxT = std::numeric_limits<T>::max();
        // Output rows wider than the input's could reach rows not read yet when out is in.
        if (channels < 1 || outPitch > std::size_t(w) ||
            std::uint64_t(fx) * std::uint64_t(fy) * maxT >= (std::uint64_t(1) << 32) || simdLevel() == 0 ||
            Simd::scalarRowsForced())
            return false;
        const std::size_t step = std::size_t(channels), n = std::size_t(w) * step;
        const std::size_t ow = (std::size_t(w) + fx - 1) / fx, oh = (std::size_t(h) + fy - 1) / fy;
        // Four spare sums: the pairs road below loads whole vectors up to three past the row.
        std::vector<std::uint32_t> acc(n + 4), pairs;
        for (std::size_t oy = 0; oy < oh; ++oy) {
            const std::size_t y0 = oy * fy, y1 = std::min(std::size_t(h), y0 + fy);
            // In place, output row oy ends at or before the first row of the next block row
            // (outPitch is at most w): the rows still to be read are untouched.
            T* dst = out + oy * outPitch * step;
            const BlockDivisor full(std::uint32_t(fx) * std::uint32_t(y1 - y0));
            std::size_t ox = 0;
            if constexpr (sizeof(T) == 1) {
                if ((fx == 2 || fx == 4) && channels == 1 && y1 - y0 <= 64)
                    ox = byteBlocks(fx, in, n, y0, y1, full, dst);
            }
            // The column sums of what the roads above left.
            const std::size_t done = ox * std::size_t(fx) * step;
            std::fill(acc.begin() + std::ptrdiff_t(done), acc.end(), 0u);
            for (std::size_t y = y0; y < y1; ++y)
                addRow(acc.data() + done, in + y * n + done, n - done);
            if (fx == 4 && channels == 1 && full.shift >= 0) {
                // Quads of one channel: the sixteen column sums of four blocks transposed and
                // added, a power-of-two count a shift.
                const __m128i shift = _mm_cvtsi32_si128(full.shift);
                for (; 4 * ox + 16 <= std::size_t(w); ox += 4) {
                    auto column = [&](std::size_t k) {
                        return _mm_castsi128_ps(
                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(&acc[4 * ox + 4 * k])));
                    };
                    __m128 r0 = column(0), r1 = column(1), r2 = column(2), r3 = column(3);
                    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
                    const __m128i sum =
                        _mm_add_epi32(_mm_add_epi32(_mm_castps_si128(r0), _mm_castps_si128(r1)),
                                      _mm_add_epi32(_mm_castps_si128(r2), _mm_castps_si128(r3)));
                    alignas(16) std::uint32_t q[4];
                    _mm_store_si128(reinterpret_cast<__m128i*>(q), _mm_srl_epi32(sum, shift));
                    for (int k = 0; k < 4; ++k)
                        dst[ox + std::size_t(k)] = T(q[k]);
                }
            }
            if (fx == 2 && channels > 1 && c1 - c0 == channels && full.shift >= 0 && w >= 2) {
                // Pairs of interleaved pixels: each sum plus the one a pixel further, shifted, four
                // at a time (the odd pixels' sums are formed too and not used), then every
                // other pixel's channels kept.
                const std::size_t whole = std::size_t(w) / 2, end = (2 * whole - 1) * step;
                pairs.resize(end + 4);
                const __m128i shift = _mm_cvtsi32_si128(full.shift);
                for (std::size_t i = 0; i < end; i += 4) {
                    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&acc[i]));
                    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&acc[i + step]));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(&pairs[i]),
                                     _mm_srl_epi32(_mm_add_epi32(a, b), shift));
                }
                for (; ox < whole; ++ox)
                    for (std::size_t c = 0; c < step; ++c)
                        dst[ox * step + c] = T(pairs[2 * ox * step + c]);
            }
            if (fx == 4 && channels > 1 && c1 - c0 == channels && full.shift >= 0 && w >= 4) {
                // Quads of interleaved pixels, as the pairs above: each sum plus those of the
                // next three pixels, shifted, four at a time (the loads reach at most two sums
                // past the row, into the spares), then every fourth pixel's channels kept.
                const std::size_t whole = std::size_t(w) / 4, end = (4 * whole - 3) * step;
                pairs.resize(end + 4);
                const __m128i shift = _mm_cvtsi32_si128(full.shift);
                for (std::size_t i = 0; i < end; i += 4) {
                    auto sum = [&](std::size_t k) {
                        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(&acc[i + k * step]));
                    };
                    const __m128i quad =
                        _mm_add_epi32(_mm_add_epi32(sum(0), sum(1)), _mm_add_epi32(sum(2), sum(3)));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(&pairs[i]), _mm_srl_epi32(quad, shift));
                }
                for (; ox < whole; ++ox)
                    for (std::size_t c = 0; c < step; ++c)
                        dst[ox * step + c] = T(pairs[4 * ox * step + c]);
            }
            if (fx == 2 && channels == 1 && full.shift >= 0) {
                // Pairs of one channel: four blocks per vector, a power-of-two count a shift.
                const __m128i shift = _mm_cvtsi32_si128(full.shift);
                for (; 2 * ox + 8 <= std::size_t(w); ox += 4) {
                    const __m128 a =
                        _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&acc[2 * ox])));
                    const __m128 b =
                        _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&acc[2 * ox + 4])));
                    const __m128i sum =
                        _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0))),
                                      _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))));
                    alignas(16) std::uint32_t q[4];
                    _mm_store_si128(reinterpret_cast<__m128i*>(q), _mm_srl_epi32(sum, shift));
                    for (int k = 0; k < 4; ++k)
                        dst[ox + std::size_t(k)] = T(q[k]);
                }
            }
            for (; ox < ow; ++ox) {
                const std::size_t x0 = ox * fx, x1 = std::min(std::size_t(w), x0 + fx);
                // Only the last block of a row can be narrower: its divisor is made only then.
                std::optional<BlockDivisor> partial;
                if (x1 - x0 != std::size_t(fx))
                    partial.emplace(std::uint32_t((x1 - x0) * (y1 - y0)));
                const BlockDivisor& divisor = partial ? *partial : full;
                for (std::size_t c = std::size_t(c0); c < std::size_t(c1); ++c) {
                    std::uint32_t s = 0;
                    for (std::size_t x = x0; x < x1; ++x)
                        s += acc[x * step + c];
                    dst[ox * step + c] = T(divisor.quotient(s));
                }
            }
        }
        return true;
    }
}

} // namespace

template <class T>
void reduceBlockChannel(int fx, int fy, int w, int h, const T* in, int channels, int c, T* out,
                        std::size_t outPitch, std::vector<BlockSumT<T>>& sums)
{
    if (!validBlockArgs(fx, fy, w, h, channels, c))
        return;
    if (reduceBlocksRows(fx, fy, w, h, in, channels, c, c + 1, out, outPitch))
        return;
    using S = BlockSumT<T>;
    const std::size_t ow = (std::size_t(w) + fx - 1) / fx;
    const std::size_t oh = (std::size_t(h) + fy - 1) / fy;
    sums.assign(ow * oh, S(0));
    const std::size_t step = std::size_t(channels);
    for (int y = 0; y < h; ++y) {
        S* row = sums.data() + std::size_t(y / fy) * ow;
        const T* src = in + std::size_t(y) * w * step + c;
        int x = 0;
        for (std::size_t ox = 0; ox < ow; ++ox) {
            const int end = std::min(w, x + fx);
            S s = row[ox];
            for (; x < end; ++x)
                s += S(src[std::size_t(x) * step]);
            row[ox] = s;
        }
    }
    for (std::size_t oy = 0; oy < oh; ++oy) {
        const std::size_t bh = std::min<std::size_t>(fy, std::size_t(h) - oy * fy);
        T* dst = out + oy * outPitch * step + c;
        for (std::size_t ox = 0; ox < ow; ++ox) {
            const std::size_t bw = std::min<std::size_t>(fx, std::size_t(w) - ox * fx);
            const S n = S(bw * bh);
            dst[ox * step] = T(sums[oy * ow + ox] / n);
        }
    }
}

template <class T>
void reduceBlockChannelWeighted(int fx, int fy, int w, int h, const T* in, int channels, int c,
                                const T* alpha, T* out, std::size_t outPitch, std::vector<float>& sums,
                                std::vector<float>& weights)
{
    if (!validBlockArgs(fx, fy, w, h, channels, c))
        return;
    const std::size_t ow = (std::size_t(w) + fx - 1) / fx;
    const std::size_t oh = (std::size_t(h) + fy - 1) / fy;
    sums.assign(ow * oh, 0.0f);
    weights.assign(ow * oh, 0.0f);
    const std::size_t step = std::size_t(channels);
    const float scale = alphaScale<T>();
    // One channel of 16-bit or float samples: weights and products four at a time; the sums
    // still take them one by one in pixel order, so the results equal the scalar ones.
    const bool vector = channels == 1 && !std::is_same<T, std::uint8_t>::value && ow > 3;
    float products[4], wgts[4];
    for (int y = 0; y < h; ++y) {
        const std::size_t b0 = std::size_t(y / fy) * ow;
        const T* src = in + std::size_t(y) * w * step + c;
        const T* a = alpha + std::size_t(y) * w;
        int x = 0;
        if constexpr (!std::is_same<T, std::uint8_t>::value) {
            const __m128 vscale = _mm_set1_ps(scale);
            for (; vector && x + 4 <= w; x += 4) {
                const __m128 wv = _mm_div_ps(load4(a + x), vscale);
                _mm_storeu_ps(products, _mm_mul_ps(load4(src + x), wv));
                _mm_storeu_ps(wgts, wv);
                for (int k = 0; k < 4; ++k) {
                    const std::size_t b = b0 + std::size_t((x + k) / fx);
                    sums[b] += products[k];
                    weights[b] += wgts[k];
                }
            }
        }
        for (; x < w; ++x) {
            const std::size_t b = b0 + std::size_t(x / fx);
            const float wgt = float(a[x]) / scale;
            sums[b] += float(src[std::size_t(x) * step]) * wgt;
            weights[b] += wgt;
        }
    }
    for (std::size_t oy = 0; oy < oh; ++oy) {
        T* dst = out + oy * outPitch * step + c;
        for (std::size_t ox = 0; ox < ow; ++ox) {
            const std::size_t b = oy * ow + ox;
            const float d = weights[b] < 1e-5f ? 1.0f : weights[b];
            dst[ox * step] = storeWeighted<T>(sums[b] / d);
        }
    }
}

template <class T>
void reduceBlocks(int fx, int fy, int w, int h, T* data, std::vector<BlockSumT<T>>& sums, int channels)
{
    if (fx >= 1 && fy >= 1 && w >= 1 && h >= 1) {
        sums.resize(((std::size_t(w) + fx - 1) / fx) * ((std::size_t(h) + fy - 1) / fy));
        if (reduceBlocksRows(fx, fy, w, h, data, channels, 0, channels, data, std::size_t(w)))
            return;
    }
    for (int c = 0; c < channels; ++c)
        reduceBlockChannel(fx, fy, w, h, data, channels, c, data, std::size_t(w), sums);
}

template <class T>
void reduceBlocksWeighted(int fx, int fy, int w, int h, T* data, std::vector<float>& sums, const T* alpha,
                          std::vector<float>& weights, int channels)
{
    if (fx >= 1 && fy >= 1 && w >= 1 && h >= 1) {
        if (reduceBlocksWeightedRows(fx, fy, w, h, data, sums, alpha, channels))
            return;
        const std::size_t n = ((std::size_t(w) + fx - 1) / fx) * ((std::size_t(h) + fy - 1) / fy);
        sums.resize(n);
        weights.resize(n);
    }
    for (int c = 0; c < channels; ++c)
        reduceBlockChannelWeighted(fx, fy, w, h, data, channels, c, alpha, data, std::size_t(w), sums,
                                   weights);
}

template <class T>
void reduceBlocksWeightedPlanes(int fx, int fy, int w, int h, const T* const* planes, const T* alpha, T* out,
                                std::vector<float>& sums, std::vector<float>& weights, int channels)
{
    if (fx < 1 || fy < 1 || w < 1 || h < 1 || channels < 1)
        return;
    const std::size_t pixels = std::size_t(w) * std::size_t(h), step = std::size_t(channels);
    if (channels <= 3 && simdLevel() > 0 && !Simd::scalarRowsForced()) {
        const std::size_t ow = (std::size_t(w) + fx - 1) / fx, oh = (std::size_t(h) + fy - 1) / fy;
        sums.assign(ow * oh * 4, 0.0f);
        byChannels(channels, [&](auto c) {
            weightedPlanarRows<decltype(c)::value>(fx, fy, w, h, planes, sums.data(), alpha, weights);
        });
        storeWeightedMeans(ow, oh, sums.data(), channels, out, std::size_t(w));
        return;
    }
    for (std::size_t i = 0; i < pixels; ++i)
        for (std::size_t c = 0; c < step; ++c)
            out[i * step + c] = planes[c][i];
    reduceBlocksWeighted(fx, fy, w, h, out, sums, alpha, weights, channels);
}

#define VF_BLOCK_REDUCTION_INSTANTIATE(T)                                                                    \
    template void reduceBlockChannel<T>(int, int, int, int, const T*, int, int, T*, std::size_t,             \
                                        std::vector<BlockSumT<T>>&);                                         \
    template void reduceBlockChannelWeighted<T>(int, int, int, int, const T*, int, int, const T*, T*,        \
                                                std::size_t, std::vector<float>&, std::vector<float>&);      \
    template void reduceBlocks<T>(int, int, int, int, T*, std::vector<BlockSumT<T>>&, int);                  \
    template void reduceBlocksWeighted<T>(int, int, int, int, T*, std::vector<float>&, const T*,             \
                                          std::vector<float>&, int);                                         \
    template void reduceBlocksWeightedPlanes<T>(int, int, int, int, const T* const*, const T*, T*,           \
                                                std::vector<float>&, std::vector<float>&, int);
VF_BLOCK_REDUCTION_INSTANTIATE(std::uint8_t)
VF_BLOCK_REDUCTION_INSTANTIATE(std::uint16_t)
VF_BLOCK_REDUCTION_INSTANTIATE(float)

} // namespace Zenfa::DataStorage
