#include "formats/tiff/TiffSampleWalk.h"

#include "formats/BaseCodec.h"
#include "formats/FileFormatError.h"
#include "formats/FileFormatHelpers.h"
#include "formats/tiff/HalfSamples.h"
#include "formats/tiff/SampleDepth.h"
#include "formats/tiff/TiffFileStruct.h"
#include "formats/tiff/TiffSampleLayout.h"
#include "formats/tiff/WideIntegerSamples.h"
#include "frame/ProgressData.h"
#include "pixels/DataChannel.h"
#include "pixels/DataConvert.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <QIODevice>

#include <cpuid.h>
#include <emmintrin.h>
#include <immintrin.h>
#include <tmmintrin.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

namespace Zenfa::Document::FileFormat {

using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::DataStorage::ChannelSet;
using Zenfa::DataStorage::DataChannel;
using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;
using Zenfa::DataStorage::ProgressData;

namespace {

ChannelSet classChannels(uint32_t colorClass)
{
    switch (colorClass) {
    case 1:
        return 0x2002;
    case 2:
        return 0x201C;
    case 3:
        return 0x21E0;
    case 4:
        return 0x2E00;
    default:
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Unsupported color space!"));
    }
}

int32_t clampedSteps(uint64_t steps)
{
    return int32_t(std::min<uint64_t>(steps, uint64_t(std::numeric_limits<int32_t>::max())));
}

std::atomic<TiffRowRoad> g_rowRoad{TiffRowRoad::Widest};

TiffRowRoad rowRoad()
{
    return g_rowRoad.load(std::memory_order_relaxed);
}

// 1-bit samples, most significant bit first, as bytes of 0 and 255 (255 and 0 when inverted),
// 64 a step: the mask of a 64-bit word gives one byte per bit, whose order within each byte's
// eight is then reversed. The last step stores only the pixels left and loads only their bytes.
__attribute__((target("avx512f,avx512bw"))) void unpackBitsAvx512(const uint8_t* row, uint8_t* dst,
                                                                  uint32_t count, bool invert)
{
    alignas(64) static constexpr uint8_t kReverse[64] = {
        7,  6,  5,  4,  3,  2,  1,  0,  15, 14, 13, 12, 11, 10, 9,  8,  7,  6,  5,  4,  3,  2,
        1,  0,  15, 14, 13, 12, 11, 10, 9,  8,  7,  6,  5,  4,  3,  2,  1,  0,  15, 14, 13, 12,
        11, 10, 9,  8,  7,  6,  5,  4,  3,  2,  1,  0,  15, 14, 13, 12, 11, 10, 9,  8};
    const __m512i reverse = _mm512_load_si512(kReverse);
    const __m512i flip = _mm512_set1_epi8(invert ? char(-1) : char(0));
    uint32_t x = 0;
    for (; x + 64 <= count; x += 64) {
        uint64_t bits;
        std::memcpy(&bits, row + x / 8, 8);
        const __m512i bytes = _mm512_shuffle_epi8(_mm512_movm_epi8(bits), reverse);
        _mm512_storeu_si512(dst + x, _mm512_xor_si512(bytes, flip));
    }
    if (const uint32_t rest = count - x) {
        uint64_t bits = 0;
        std::memcpy(&bits, row + x / 8, (rest + 7) / 8);
        const __m512i bytes = _mm512_shuffle_epi8(_mm512_movm_epi8(bits), reverse);
        _mm512_mask_storeu_epi8(dst + x, ~uint64_t(0) >> (64 - rest), _mm512_xor_si512(bytes, flip));
    }
}

// 1-bit samples as unpackBitsAvx512 makes them, 32 a step: the step's four bytes broadcast, each
// byte moved to the eight bytes of its pixels, then a byte is 255 where its pixel's bit is set
// (and the bit masks, 128 for the first pixel of each source byte down to 1 for the last, are
// kept). The last step loads only the bytes of the pixels left and stores only those pixels.
__attribute__((target("avx2"), always_inline)) inline void unpackBitsAvx2(const uint8_t* row, uint8_t* dst,
                                                                          uint32_t count, bool invert)
{
    const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, //
                                            2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3);
    const __m256i masks = _mm256_set1_epi64x(0x0102040810204080);
    const __m256i flip = _mm256_set1_epi8(invert ? char(-1) : char(0));
    uint32_t x = 0;
    for (; x + 32 <= count; x += 32) {
        uint32_t bits;
        std::memcpy(&bits, row + x / 8, 4);
        const __m256i bytes = _mm256_shuffle_epi8(_mm256_set1_epi32(int32_t(bits)), spread);
        const __m256i lit = _mm256_cmpeq_epi8(_mm256_and_si256(bytes, masks), masks);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), _mm256_xor_si256(lit, flip));
    }
    if (const uint32_t rest = count - x) {
        uint32_t bits = 0;
        std::memcpy(&bits, row + x / 8, (rest + 7) / 8);
        const __m256i bytes = _mm256_shuffle_epi8(_mm256_set1_epi32(int32_t(bits)), spread);
        const __m256i lit = _mm256_cmpeq_epi8(_mm256_and_si256(bytes, masks), masks);
        alignas(32) uint8_t last[32];
        _mm256_store_si256(reinterpret_cast<__m256i*>(last), _mm256_xor_si256(lit, flip));
        std::memcpy(dst + x, last, rest);
    }
}

// `rows` rows of 1-bit samples (rawRow bytes apart) as unpackBitsAvx2 makes each, into rows
// dstStride bytes apart.
__attribute__((target("avx2"))) void unpackBitRowsAvx2(const uint8_t* row, size_t rawRow, uint8_t* dst,
                                                       size_t dstStride, uint32_t rows, uint32_t count,
                                                       bool invert)
{
    for (uint32_t r = 0; r < rows; ++r, row += rawRow, dst += dstStride)
        unpackBitsAvx2(row, dst, count, invert);
}

// The OR and AND over `rows` rows (rawRow bytes apart) of the 64-bit words of columns 0 .. 8n
// of whole 64-pixel columns, eight columns at a time in four registers; returns 8n, the columns
// done (at most `whole`).
__attribute__((target("avx2"))) uint32_t columnBitsAvx2(const uint8_t* row, size_t rawRow, uint32_t rows,
                                                        uint32_t whole, uint64_t* any, uint64_t* all)
{
    uint32_t c0 = 0;
    for (; c0 + 8 <= whole; c0 += 8) {
        __m256i a0 = _mm256_setzero_si256(), a1 = a0;
        __m256i b0 = _mm256_set1_epi8(char(-1)), b1 = b0;
        const uint8_t* at = row + size_t(c0) * 8;
        for (uint32_t r = 0; r < rows; ++r, at += rawRow) {
            const __m256i w0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
            const __m256i w1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
            a0 = _mm256_or_si256(a0, w0);
            a1 = _mm256_or_si256(a1, w1);
            b0 = _mm256_and_si256(b0, w0);
            b1 = _mm256_and_si256(b1, w1);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(any + c0), a0);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(any + c0 + 4), a1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(all + c0), b0);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(all + c0 + 4), b1);
    }
    return c0;
}

// 12-bit samples widened to 16 bits as floor(v x 65535 / 4095) = 16v + floor(v / 273), sixteen
// at a time: each pair of samples' three bytes are shuffled into two big-endian words, whose top
// (first sample) and bottom (second sample) 12 bits give 16v; floor(v / 273) is the high half of
// 16v x 3841 shifted right by 8, exact for every v below 4096. Returns the samples done, an even
// count; the last 16-byte load ends at least 8 bytes before the row's last byte.
__attribute__((target("ssse3"))) uint32_t Unpack12Ssse3(const uint8_t* row, uint16_t* dst, uint32_t samples)
{
    const __m128i pick = _mm_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10);
    const __m128i evenMask = _mm_set1_epi32(0x0000FFF0);
    const __m128i factor = _mm_set1_epi16(short(3841));
    uint32_t i = 0;
    for (; i + 16 <= samples; i += 8) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + size_t(i / 2) * 3));
        const __m128i words = _mm_shuffle_epi8(bytes, pick);
        const __m128i even = _mm_and_si128(words, evenMask);
        const __m128i odd = _mm_andnot_si128(evenMask, _mm_slli_epi16(words, 4));
        const __m128i x = _mm_or_si128(even, odd);
        const __m128i wide = _mm_add_epi16(x, _mm_srli_epi16(_mm_mulhi_epu16(x, factor), 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), wide);
    }
    return i;
}

// Four pixels of four floats each, given as rows, stored as four floats of each channel.
inline void storeTransposed(__m128 a, __m128 b, __m128 c, __m128 d, float* const* dst, size_t at)
{
    _MM_TRANSPOSE4_PS(a, b, c, d);
    _mm_storeu_ps(dst[0] + at, a);
    _mm_storeu_ps(dst[1] + at, b);
    _mm_storeu_ps(dst[2] + at, c);
    _mm_storeu_ps(dst[3] + at, d);
}

// Interleaved pixels of N channels, count of them from src, into N separate rows dst[c] (the
// move into the plane then copies contiguous runs instead of stepping through the pixels).
template <class E, uint32_t N> void splitPixels(const E* src, E* const* dst, size_t at, uint32_t count)
{
    uint32_t x = 0;
    if constexpr (std::is_same_v<E, float> && N == 4) {
        for (; x + 4 <= count; x += 4) {
            __m128 a = _mm_loadu_ps(src + size_t(x) * 4), b = _mm_loadu_ps(src + size_t(x) * 4 + 4),
                   c = _mm_loadu_ps(src + size_t(x) * 4 + 8), d = _mm_loadu_ps(src + size_t(x) * 4 + 12);
            storeTransposed(a, b, c, d, dst, at + x);
        }
    }
    for (; x < count; ++x)
        for (uint32_t c = 0; c < N; ++c)
            dst[c][at + x] = src[size_t(x) * N + c];
}

template <class E> void splitPixels(const E* src, uint32_t n, E* const* dst, size_t at, uint32_t count)
{
    switch (n) {
    case 2:
        return splitPixels<E, 2>(src, dst, at, count);
    case 3:
        return splitPixels<E, 3>(src, dst, at, count);
    case 4:
        return splitPixels<E, 4>(src, dst, at, count);
    case 5:
        return splitPixels<E, 5>(src, dst, at, count);
    default:
        for (uint32_t x = 0; x < count; ++x)
            for (uint32_t c = 0; c < n; ++c)
                dst[c][at + x] = src[size_t(x) * n + c];
    }
}

// Whole rows of samples packed at 1, 2, 4 or 12 bits, unpacked and widened in order with no
// per-sample dispatch: the sub-byte depths through a table of each byte's widened samples, 12 bits
// three bytes (two samples) at a time. Values are M::Widen's exactly.
template <class M> struct RowUnpacker {
    static constexpr bool Has = false;
};

template <int D> struct RowUnpacker<SampleDepth<D>> {
    using M = SampleDepth<D>;
    using E = typename M::Element;
    static constexpr bool Has = D == 1 || D == 2 || D == 4 || D == 12;
    static constexpr uint32_t PerByte = D < 8 ? 8 / D : 1;

    struct Table {
        E entries[256][PerByte];
        Table()
        {
            for (uint32_t b = 0; b < 256; ++b)
                for (uint32_t i = 0; i < PerByte; ++i)
                    entries[b][i] = M::Widen((b >> (8 - D - i * D)) & M::MaxSample);
        }
    };

    // Every 12-bit value widened, so that a sample costs a load instead of a division.
    struct Wide12 {
        E entries[4096];
        Wide12()
        {
            for (uint32_t v = 0; v < 4096; ++v)
                entries[v] = M::Widen(v);
        }
    };

    // `samples` samples of `row` into dst[0 .. samples).
    static void unpack(const uint8_t* row, E* dst, uint32_t samples)
    {
        if constexpr (D == 12) {
            static const Wide12 wide;
            static const bool shuffles = Zenfa::DataStorage::processorHasSsse3();
            const E* w = wide.entries;
            uint32_t i = shuffles ? Unpack12Ssse3(row, dst, samples) : 0;
            row += size_t(i / 2) * 3;
            for (; i + 2 <= samples; i += 2, row += 3) {
                dst[i] = w[uint32_t(row[0]) << 4 | uint32_t(row[1]) >> 4];
                dst[i + 1] = w[(uint32_t(row[1]) & 15) << 8 | row[2]];
            }
            if (i < samples)
                dst[i] = w[uint32_t(row[0]) << 4 | uint32_t(row[1]) >> 4];
        } else {
            static const Table table;
            const uint32_t whole = samples / PerByte;
            for (uint32_t b = 0; b < whole; ++b)
                std::memcpy(dst + size_t(b) * PerByte, table.entries[row[b]], sizeof(table.entries[0]));
            if (const uint32_t rest = samples % PerByte)
                std::memcpy(dst + size_t(whole) * PerByte, table.entries[row[whole]], rest * sizeof(E));
        }
    }
};

// Rows of half or single floats limited to 0..1 four samples at a time with SSE2, each lane as
// HalfToFloat and LimitToUnit compute it (NaN passes, -0 becomes +0).
template <class M> struct RowWidener {
    static constexpr bool Has = false;
};

inline __m128 limitToUnit(__m128 v)
{
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    const __m128 above = _mm_cmpgt_ps(v, one);
    const __m128 kept = _mm_or_ps(_mm_and_ps(above, one), _mm_andnot_ps(above, _mm_add_ps(v, zero)));
    return _mm_andnot_ps(_mm_cmplt_ps(v, zero), kept);
}

// Four half patterns, zero-extended to 32 bits, as floats.
inline __m128 halvesToFloats(__m128i h)
{
    const __m128i exponent = _mm_and_si128(_mm_srli_epi32(h, 10), _mm_set1_epi32(0x1F));
    const __m128i fraction = _mm_and_si128(h, _mm_set1_epi32(0x3FF));
    const __m128 small = _mm_mul_ps(_mm_cvtepi32_ps(fraction), _mm_set1_ps(0x1p-24f));
    const __m128i normal = _mm_or_si128(_mm_slli_epi32(_mm_add_epi32(exponent, _mm_set1_epi32(112)), 23),
                                        _mm_slli_epi32(fraction, 13));
    const __m128i zero = _mm_cmpeq_epi32(exponent, _mm_setzero_si128());
    const __m128i magnitude =
        _mm_or_si128(_mm_and_si128(zero, _mm_castps_si128(small)), _mm_andnot_si128(zero, normal));
    const __m128i sign = _mm_slli_epi32(_mm_and_si128(h, _mm_set1_epi32(0x8000)), 16);
    return _mm_castsi128_ps(_mm_or_si128(magnitude, sign));
}

// The processor's half-to-single conversion (F16C, with the AVX registers saved by the system).
bool processorConvertsHalves()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    return Zenfa::DataStorage::processorHasAvx() && __get_cpuid(1, &a, &b, &c, &d) && (c & bit_F16C);
}

__attribute__((target("avx"))) inline __m256 limitConverted(__m256 v)
{
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
    const __m256 nan = _mm256_cmp_ps(v, v, _CMP_UNORD_Q);
    v = _mm256_blendv_ps(v, _mm256_blendv_ps(one, zero, v), nan);
    return _mm256_min_ps(_mm256_max_ps(v, zero), one);
}

// Eight pixels of four half samples at a time through the processor's conversion. It is exact for
// every exponent below 31; exponent 31 gives an infinity or a NaN where the decode gives a finite
// value of at least 65536, which the limit takes to 1 (positive) or 0 (negative) alike: NaNs are
// replaced by that limit from their sign, infinities are limited as they are. The limit is then
// max(v, +0) (the second operand wins for zeros, so -0 becomes +0) and min(., 1). Returns the
// pixels done, a multiple of eight.
__attribute__((target("avx,f16c"))) uint32_t widenSplit4F16c(const uint16_t* row, float* const* dst,
                                                             size_t at, uint32_t count)
{
    uint32_t x = 0;
    for (; x + 8 <= count; x += 8) {
        const __m128i* p = reinterpret_cast<const __m128i*>(row + size_t(x) * 4);
        // a = pixels 0 and 1, b = 2 and 3, c = 4 and 5, d = 6 and 7, one per 128-bit half.
        const __m256 a = limitConverted(_mm256_cvtph_ps(_mm_loadu_si128(p)));
        const __m256 b = limitConverted(_mm256_cvtph_ps(_mm_loadu_si128(p + 1)));
        const __m256 c = limitConverted(_mm256_cvtph_ps(_mm_loadu_si128(p + 2)));
        const __m256 d = limitConverted(_mm256_cvtph_ps(_mm_loadu_si128(p + 3)));
        // Rows of pixels (0, 4), (1, 5), (2, 6), (3, 7), then a 4 x 4 transpose in each half.
        const __m256 r0 = _mm256_permute2f128_ps(a, c, 0x20), r1 = _mm256_permute2f128_ps(a, c, 0x31);
        const __m256 r2 = _mm256_permute2f128_ps(b, d, 0x20), r3 = _mm256_permute2f128_ps(b, d, 0x31);
        const __m256 t0 = _mm256_unpacklo_ps(r0, r1), t1 = _mm256_unpackhi_ps(r0, r1);
        const __m256 t2 = _mm256_unpacklo_ps(r2, r3), t3 = _mm256_unpackhi_ps(r2, r3);
        _mm256_storeu_ps(dst[0] + at + x, _mm256_shuffle_ps(t0, t2, 0x44));
        _mm256_storeu_ps(dst[1] + at + x, _mm256_shuffle_ps(t0, t2, 0xEE));
        _mm256_storeu_ps(dst[2] + at + x, _mm256_shuffle_ps(t1, t3, 0x44));
        _mm256_storeu_ps(dst[3] + at + x, _mm256_shuffle_ps(t1, t3, 0xEE));
    }
    return x;
}

template <> struct RowWidener<HalfSamples> {
    static constexpr bool Has = true;
    static void widen(const uint16_t* row, float* dst, uint32_t samples)
    {
        uint32_t i = 0;
        for (; i + 8 <= samples; i += 8) {
            const __m128i h = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
            const __m128i zero = _mm_setzero_si128();
            _mm_storeu_ps(dst + i, limitToUnit(halvesToFloats(_mm_unpacklo_epi16(h, zero))));
            _mm_storeu_ps(dst + i + 4, limitToUnit(halvesToFloats(_mm_unpackhi_epi16(h, zero))));
        }
        for (; i < samples; ++i)
            dst[i] = HalfSamples::Widen(HalfSamples::Fetch(row, i));
    }
    // Pixels of four samples, widened as above and split into the rows dst[0 .. 3] from `at` on.
    static void widenSplit4(const uint16_t* row, float* const* dst, size_t at, uint32_t count)
    {
        static const bool convertsHalves = processorConvertsHalves();
        uint32_t x = convertsHalves ? widenSplit4F16c(row, dst, at, count) : 0;
        const __m128i zero = _mm_setzero_si128();
        for (; x + 4 <= count; x += 4) {
            const __m128i h0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + size_t(x) * 4));
            const __m128i h1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + size_t(x) * 4 + 8));
            __m128 a = limitToUnit(halvesToFloats(_mm_unpacklo_epi16(h0, zero)));
            __m128 b = limitToUnit(halvesToFloats(_mm_unpackhi_epi16(h0, zero)));
            __m128 c = limitToUnit(halvesToFloats(_mm_unpacklo_epi16(h1, zero)));
            __m128 d = limitToUnit(halvesToFloats(_mm_unpackhi_epi16(h1, zero)));
            storeTransposed(a, b, c, d, dst, at + x);
        }
        for (; x < count; ++x)
            for (uint32_t k = 0; k < 4; ++k)
                dst[k][at + x] = HalfSamples::Widen(HalfSamples::Fetch(row, x * 4 + k));
    }
};

template <> struct RowWidener<Float32> {
    static constexpr bool Has = true;
    static void widen(const float* row, float* dst, uint32_t samples)
    {
        uint32_t i = 0;
        for (; i + 4 <= samples; i += 4)
            _mm_storeu_ps(dst + i, limitToUnit(_mm_loadu_ps(row + i)));
        for (; i < samples; ++i)
            dst[i] = Float32::Widen(row[i]);
    }
};

// A band of strip rows holds at most a tile row of rows and, past one row, at most 16 MB, however
// tall the image. Rows reach a tile in several bands where a tile row takes several: a tile the
// fresh plane shares stays shared while the bands' rows in it hold one value (held back, not
// written, until a band brings another value or completes the tile, which then takes the shared
// tile of that value), and a tile that has to be written is examined once, by the band that
// completes it. A short wide image of one colour so costs no private tile, and a wide one of
// real content no more than one tile row of them.
constexpr uint64_t kBandRowsMax = 64;
constexpr uint64_t kBandBytes = uint64_t(16) << 20;
// Uncompressed 1-bit rows are read as many bands at a time as fit in this many bytes (one band
// when a band alone is larger).
constexpr uint64_t kPlainReadBytes = uint64_t(256) << 10;

// One call's walk over the strips or tiles of the directory.
template <class M> class SampleWalk {
    using E = typename M::Element;
    using Raw = typename M::Raw;

public:
    SampleWalk(TiffFileStruct& info, uint32_t colorClass, PixelPlane& plane, const TiffSampleLayout& layout,
               PixelPlane* preview, uint32_t previewDivisor)
        : m_info(info), m_plane(plane), m_preview(preview), m_f(previewDivisor), m_layout(layout)
    {
        m_extras = !info.ExtraSamples.empty();
        m_format = plane.pixelFormat(m_extras ? 131070 : 8190);
        m_channels = m_format.count();
        m_read = std::min(m_channels, layout.samplesPerPixel);
        m_palette = info.PhotometricInterpretation == 3 && colorClass == 2;
        m_lab = colorClass == 4;
        m_whiteIsZero = info.PhotometricInterpretation == 0;
        m_predictor = info.Predictor == 2;
        // A palette's alpha sample exists only when the file has a second sample per pixel.
        m_paletteAlpha = m_palette && m_extras && layout.samplesPerPixel >= 2;
    }

    void run(ProgressData* progress)
    {
        const TiffSampleLayout& L = m_layout;
        const uint64_t perPlane = L.tiled ? L.tilesPerPlane : L.outHeight;
        ProgressSteps steps(progress,
                            clampedSteps(L.planar ? uint64_t(L.samplesPerPixel) * perPlane : perPlane));
        m_info.NextBlock = 0;
        {
            // A strip pass makes its own row buffers, and only those its road uses.
            std::vector<Raw> raw(L.tiled ? M::RawElements(L.tileBytes) : 0, 0);
            const uint64_t pixels = L.tiled ? uint64_t(L.tileOutWidth) * L.tileOutHeight : 0;
            std::vector<E> out(size_t(pixels * m_channels), 0);
            std::vector<E> small;
            if (m_preview) {
                const uint64_t previewPixels = L.tiled
                                                   ? uint64_t(L.tileOutWidth / m_f) * (L.tileOutHeight / m_f)
                                                   : (uint64_t(L.outWidth) + m_f - 1) / m_f;
                small.assign(size_t(previewPixels * m_channels), 0);
            }
            m_raw = L.tiled ? raw.data() : nullptr;
            m_out = out.data();
            m_small = small.data();
            if (m_palette) {
                pass(0, Mode::PaletteIndex, false, !m_paletteAlpha || !L.planar, steps);
                if (L.planar && m_paletteAlpha)
                    pass(1, Mode::Plane, true, true, steps, m_channels - 1);
            } else if (!L.planar) {
                pass(0, Mode::Chunky, false, true, steps);
            } else {
                for (uint32_t p = 0; p < m_read; ++p)
                    pass(p, Mode::Plane, true, p + 1 == m_read, steps, p);
            }
        }
        if (!m_extras) {
            fillAlpha(m_plane);
            if (m_preview)
                fillAlpha(*m_preview);
        }
    }

private:
    enum class Mode { Chunky, Plane, PaletteIndex };

    static void fillAlpha(PixelPlane& plane)
    {
        if (auto* alpha = plane.channelForOverwrite(13))
            alpha->fillRectMax(IRect(0, 0, plane.width(), plane.height()));
    }

    // A block whose byte count runs past the file's end has lost data even where its codec would
    // make whole rows of what is left, as libtiff refuses it ("can't read strip").
    bool blockInFile(size_t block) const
    {
        const uint64_t count = block < m_info.BlockByteCounts.size() ? m_info.BlockByteCounts[block] : 0;
        return uint64_t(m_info.BlockOffsets[block]) + count <= m_fileSize;
    }

    void openBlock()
    {
        if (m_info.NextBlock >= m_info.BlockOffsets.size())
            ThrowReadError();
        const size_t block = m_info.NextBlock++;
        if (!blockInFile(block) || !m_info.Seek(m_info.BlockOffsets[block]))
            ThrowReadError();
        if (const auto codec = m_info.GetCodec())
            codec->Start();
    }

    void decode(uint32_t bytes, Raw* into)
    {
        if (!M::Decode(m_info, into, bytes))
            ThrowReadError();
    }
    void decode(uint32_t bytes) { decode(bytes, m_raw); }

    void readStripRow(Raw* into)
    {
        if (m_info.RowsReadInStrip == m_layout.rowsPerStrip) {
            m_info.RowsReadInStrip = 0;
            openBlock();
        }
        decode(m_layout.rowBytes, into);
        ++m_info.RowsReadInStrip;
    }
    void readStripRow() { readStripRow(m_raw); }

    // Source pixels 0, division, 2 x division ... of a row into `count` output pixels. With
    // Predictor 2 every source pixel up to the last one kept adds to the sums.
    template <class Put> void walkRow(uint32_t count, uint32_t samples, const Raw* row, Put put)
    {
        const uint32_t div = m_layout.division;
        typename M::Sum sums[PixelFormat::MaxEntries] = {};
        if (!m_predictor) {
            for (uint32_t x = 0; x < count; ++x) {
                const uint32_t base = x * div * m_layout.rowSamples;
                put(x, [&](uint32_t k) { return M::Fetch(row, base + k); });
            }
            return;
        }
        const uint32_t last = (count - 1) * div;
        for (uint32_t X = 0; X <= last; ++X) {
            const uint32_t base = X * m_layout.rowSamples;
            for (uint32_t k = 0; k < samples; ++k)
                sums[k] = M::Accumulate(sums[k], M::Fetch(row, base + k));
            if (X % div == 0)
                put(X / div, [&](uint32_t k) { return sums[k]; });
        }
    }

    // A sample or running sum of the given channel as its element; members that re-centre CIELab
    // a* and b* before the scaling do it here.
    template <class V> E widen(uint32_t channel, V v) const
    {
        if constexpr (M::LabOnSamples) {
            if (m_lab && (channel == 1 || channel == 2))
                return M::WidenLab(v);
        }
        return M::Widen(v);
    }

    void convertRow(Mode mode, uint32_t channel, const Raw* row, E* dst, uint32_t count)
    {
        const uint32_t n = m_channels;
        switch (mode) {
        case Mode::Chunky:
            if constexpr (M::Verbatim) {
                if (!m_predictor && m_layout.division == 1 && m_read == n && m_layout.rowSamples == n) {
                    std::memcpy(dst, row, size_t(count) * n * sizeof(E));
                    return;
                }
            }
            if (!m_predictor && m_layout.division == 1 && m_read == n && m_layout.rowSamples == n) {
                if constexpr (RowUnpacker<M>::Has) {
                    RowUnpacker<M>::unpack(row, dst, count * n);
                    return;
                }
                // Every sample of the row in order, widened alike (CIELab a* and b* aside).
                if (!(M::LabOnSamples && m_lab)) {
                    const uint32_t total = count * n;
                    if constexpr (RowWidener<M>::Has) {
                        RowWidener<M>::widen(row, dst, total);
                        return;
                    }
                    for (uint32_t i = 0; i < total; ++i)
                        dst[i] = M::Widen(M::Fetch(row, i));
                    return;
                }
            }
            walkRow(count, m_read, row, [&](uint32_t x, auto sample) {
                E* px = dst + size_t(x) * n;
                for (uint32_t k = 0; k < m_read; ++k)
                    px[k] = widen(k, sample(k));
            });
            return;
        case Mode::Plane:
            walkRow(count, 1, row, [&](uint32_t x, auto sample) {
                dst[size_t(x) * n + channel] = widen(channel, sample(0));
            });
            return;
        case Mode::PaletteIndex: {
            const auto& map = m_info.ColorMap;
            const bool alpha = !m_layout.planar && m_paletteAlpha;
            walkRow(count, alpha ? 2 : 1, row, [&](uint32_t x, auto sample) {
                E* px = dst + size_t(x) * n;
                const uint32_t index = M::PaletteIndex(sample(0));
                if (index < map.size()) {
                    px[0] = M::PaletteValue(map[index].red);
                    px[1] = M::PaletteValue(map[index].green);
                    px[2] = M::PaletteValue(map[index].blue);
                } else {
                    px[0] = px[1] = px[2] = 0; // past the ColorMap: black
                }
                if (alpha)
                    px[3] = M::Widen(sample(1));
            });
            return;
        }
        }
    }

    // CIELab re-centring and the WhiteIsZero complement of the non-palette cases; a planar pass
    // converts only its own channel, so each is converted exactly once.
    void convertColours(Mode mode, uint32_t channel, E* buffer, uint64_t pixels)
    {
        if (mode == Mode::PaletteIndex || m_palette)
            return;
        const uint32_t n = m_channels;
        const bool chunky = mode == Mode::Chunky;
        if constexpr (!M::LabOnSamples) {
            if (m_lab)
                for (uint32_t c = 1; c <= 2; ++c)
                    if (chunky || channel == c)
                        for (uint64_t i = 0; i < pixels; ++i)
                            buffer[i * n + c] = M::LabRecentre(buffer[i * n + c]);
        }
        if (m_whiteIsZero && (chunky || channel == 0))
            for (uint64_t i = 0; i < pixels; ++i)
                buffer[i * n] = M::InvertWhiteIsZero(buffer[i * n]);
    }

    void pass(uint32_t samplePlane, Mode mode, bool merge, bool makesPreview, ProgressSteps& steps,
              uint32_t channel = 0)
    {
        const bool preview = makesPreview && m_preview;
        if (m_layout.tiled)
            tilePass(samplePlane, mode, merge, preview, steps, channel);
        else
            stripPass(samplePlane, mode, merge, preview, steps, channel);
    }

    // Rows reach the plane in bands of up to a tile row (64 rows, fewer when a band would pass
    // kBandBytes), stored tile by tile (storeBand). A failure or a cancel stores the rows of the
    // band completed so far, and the rows held back for shared tiles, before it leaves. The band
    // grows with the rows decoded into it (to twice their number, at most the band's rows):
    // before its first row a pass holds one raw row, so a directory that claims wide rows and
    // then fails costs no band it never filled. A row whose pixels are all alike (one run, as a
    // fax row completed white is) is converted once and takes no room in the band.
    //
    // A planar pass stores only its own channel: the others hold what earlier passes stored.
    void stripPass(uint32_t samplePlane, Mode mode, bool merge, bool preview, ProgressSteps& steps,
                   uint32_t channel)
    {
        const TiffSampleLayout& L = m_layout;
        m_info.NextBlock = samplePlane * L.stripsPerPlane;
        m_info.RowsReadInStrip = L.rowsPerStrip;
        const size_t n = m_channels;
        const size_t rowElements = size_t(L.outWidth) * n;
        const unsigned stride = unsigned(rowElements * sizeof(E));
        const uint32_t previewWidth = (L.outWidth + m_f - 1) / m_f;
        const uint32_t bandRows =
            uint32_t(std::clamp<uint64_t>(kBandBytes / std::max(stride, 1u), 1, kBandRowsMax));
        const bool planar = mode == Mode::Plane;
        m_stored = planar ? 1 : m_channels;
        m_firstStored = planar ? channel : 0;
        m_held.assign(size_t(m_stored) * tilesAcross(), E(0));
        m_storedEnd = 0;
        // Rows converted straight into the tiles keep a band of decoded rows instead of one of
        // converted rows.
        const bool intoTiles = convertsIntoTiles(mode, merge, preview);
        if (!intoTiles && m_rawRow.empty())
            m_rawRow.assign(M::RawElements(L.rowBytes), 0);
        m_raw = m_rawRow.data();
        std::vector<E> band;
        // Wide elements are converted a row at a time and split into one band per channel, which
        // reach the tiles as contiguous runs; a planar pass keeps its channel's band alone.
        const bool split = splits() || planar;
        std::vector<E> row;
        E* planes[PixelFormat::MaxEntries] = {};
        // Whether each row of the band is one run, and then its pixel's stored channels.
        std::vector<uint8_t> runs(intoTiles ? 0 : bandRows, 0);
        std::vector<E> runValues(intoTiles ? 0 : size_t(bandRows) * m_stored, E(0));
        const uint32_t pixelBytes = (L.rowSamples * M::Bits) % 8 ? 0 : L.rowSamples * M::Bits / 8;
        const bool runsFound = !intoTiles && !m_predictor && pixelBytes > 0 && L.rowBytes > pixelBytes;
        // Uncompressed 1-bit rows go into the band a strip's share at a time, so they lie in it as
        // in the file, without the spare element after each (their conversion reads no further).
        const bool plainRows = std::is_same_v<M, SampleDepth<1>> && intoTiles && m_info.Compression == 1 &&
                               m_info.PhotometricInterpretation != 6;
        const size_t rawRow = plainRows ? L.rowBytes : M::RawElements(L.rowBytes);
        // Those rows are read several bands at a time where the strips lie one after another in
        // the file: the band of rows from `top` on then lies at row top % held of the buffer (held
        // is the image's height or a whole number of bands).
        const uint64_t reads =
            plainRows ? std::max<uint64_t>(1, kPlainReadBytes / (uint64_t(bandRows) * rawRow)) : 1;
        const uint32_t held = uint32_t(std::min<uint64_t>(reads * bandRows, L.outHeight));
        std::vector<Raw> rawBand(plainRows ? rawRow * held : 0, 0);
        uint32_t top = 0, filled = 0;
        // The rows the band has room for, and the most it takes.
        uint32_t room = 0;
        const uint32_t most = std::min(bandRows, L.outHeight);
        // Room for row `filled` of the band (rows past the room held so far are runs, which keep
        // nothing in it).
        const auto makeRoom = [&] {
            if (filled < room)
                return;
            const uint32_t rows = std::min(most, std::max(filled + 1, room * 2));
            if (intoTiles) {
                rawBand.resize(rawRow * rows, 0);
            } else if (split) {
                std::vector<E> wider(size_t(L.outWidth) * rows * m_stored, 0);
                for (size_t k = 0; k < m_stored; ++k) {
                    E* const to = wider.data() + k * size_t(L.outWidth) * rows;
                    if (room)
                        std::memcpy(to, planes[k], size_t(std::min(filled, room)) * L.outWidth * sizeof(E));
                    planes[k] = to;
                }
                band.swap(wider);
            } else {
                band.resize(rowElements * rows, 0);
            }
            room = rows;
        };
        const auto store = [&] {
            if (filled && intoTiles) {
                storeIntoTiles(top, filled, rawBand.data() + (plainRows ? size_t(top % held) * rawRow : 0),
                               rawRow);
            } else if (filled) {
                BandRows rows{top,
                              filled,
                              runs.data(),
                              runValues.data(),
                              {},
                              split ? 1u : uint32_t(n),
                              split ? size_t(L.outWidth) : rowElements,
                              room};
                for (uint32_t k = 0; k < m_stored; ++k)
                    rows.base[k] = split ? planes[k] : band.data() + m_firstStored + k;
                storeBand(rows, band.data(), stride);
            }
            filled = 0;
        };
        // The plane's pixels of row y into the converted row, for a planar pass's preview.
        const auto fetchRow = [&](uint32_t y) {
            if (row.empty())
                row.assign(rowElements, 0);
            Zenfa::DataStorage::tGetData<PixelPlane>(
                m_plane, IRect(0, int32_t(y), int32_t(L.outWidth), int32_t(y + 1)), row.data(), stride,
                m_format);
        };
        try {
            for (uint32_t y = 0; y < L.outHeight; ++y) {
                if (filled == 0)
                    top = y;
                if (intoTiles) {
                    if constexpr (std::is_same_v<M, SampleDepth<1>>) {
                        if (plainRows) {
                            y += readPlainRows(rawBand.data(), held, top, filled, bandRows, y, store, steps) -
                                 1;
                            continue;
                        }
                    }
                    makeRoom();
                    readStripRow(rawBand.data() + filled * rawRow);
                    ++filled;
                    if (filled == bandRows)
                        store();
                    StepProgress(steps);
                    continue;
                }
                readStripRow();
                const bool previewRow = preview && y % m_f == 0;
                const E* out = nullptr;
                if (runsFound && oneRun(pixelBytes)) {
                    E pixel[PixelFormat::MaxEntries] = {};
                    convertRow(mode, channel, m_raw, pixel, 1);
                    convertColours(mode, channel, pixel, 1);
                    runs[filled] = 1;
                    for (uint32_t k = 0; k < m_stored; ++k)
                        runValues[size_t(filled) * m_stored + k] = pixel[m_firstStored + k];
                    if (previewRow && planar) {
                        fetchRow(y);
                        for (uint32_t x = 0; x < L.outWidth; x += m_f)
                            row[size_t(x) * n + channel] = pixel[channel];
                        out = row.data();
                    } else if (previewRow) {
                        for (uint32_t i = 0; i < previewWidth; ++i)
                            std::memcpy(m_small + i * n, pixel, n * sizeof(E));
                    }
                } else {
                    makeRoom();
                    runs[filled] = 0;
                    if (split && row.empty())
                        row.assign(rowElements, 0);
                    E* const to = split ? row.data() : band.data() + filled * rowElements;
                    if (previewRow && planar)
                        fetchRow(y);
                    if (split && !planar && widensSplit(mode, preview)) {
                        if constexpr (std::is_same_v<M, HalfSamples>)
                            RowWidener<M>::widenSplit4(m_raw, planes, size_t(filled) * L.outWidth,
                                                       L.outWidth);
                    } else {
                        convertRow(mode, channel, m_raw, to, L.outWidth);
                        convertColours(mode, channel, to, L.outWidth);
                        if (planar) {
                            E* const dst = planes[0] + size_t(filled) * L.outWidth;
                            for (uint32_t x = 0; x < L.outWidth; ++x)
                                dst[x] = to[size_t(x) * n + channel];
                        } else if (split) {
                            splitPixels(to, m_channels, planes, size_t(filled) * L.outWidth, L.outWidth);
                        }
                    }
                    out = to;
                }
                ++filled;
                if (previewRow && out)
                    for (uint32_t i = 0; i < previewWidth; ++i)
                        std::memcpy(m_small + i * n, out + size_t(i) * m_f * n, n * sizeof(E));
                if (previewRow)
                    storePreviewRow(y / m_f, previewWidth);
                if (filled == bandRows)
                    store();
                if (L.division >= 2 && y + 1 < L.outHeight)
                    for (uint32_t k = 1; k < L.division; ++k)
                        readStripRow();
                StepProgress(steps);
            }
        } catch (...) {
            store();
            flushHeld();
            flushPreviewRun(previewWidth);
            throw;
        }
        store();
        flushPreviewRun(previewWidth);
    }

    // Preview row `at` (in m_small) into the preview. Rows of one pixel throughout that follow
    // each other with the same pixel are held back and filled in at once, when a row of other
    // pixels comes or the pass ends: rows written one at a time leave every tile they reach
    // private until the row that completes it, and a preview less tall than a tile would keep
    // all its tiles so.
    void storePreviewRow(uint32_t at, uint32_t previewWidth)
    {
        const size_t n = m_channels;
        const bool uniform =
            previewWidth < 2 || std::memcmp(m_small, m_small + n, (previewWidth - 1) * n * sizeof(E)) == 0;
        if (uniform && m_previewRunRows && std::memcmp(m_small, m_previewRunValue, n * sizeof(E)) == 0 &&
            m_previewRunTop + m_previewRunRows == at) {
            ++m_previewRunRows;
            return;
        }
        flushPreviewRun(previewWidth);
        if (uniform) {
            std::memcpy(m_previewRunValue, m_small, n * sizeof(E));
            m_previewRunTop = at;
            m_previewRunRows = 1;
            return;
        }
        Zenfa::DataStorage::tSetData<PixelPlane>(
            *m_preview, IRect(0, int32_t(at), int32_t(previewWidth), int32_t(at + 1)), m_small,
            unsigned(previewWidth * n * sizeof(E)), m_format);
    }

    // The preview rows held back, filled with their pixel channel by channel.
    void flushPreviewRun(uint32_t previewWidth)
    {
        if (!m_previewRunRows)
            return;
        const IRect rows(0, int32_t(m_previewRunTop), int32_t(previewWidth),
                         int32_t(m_previewRunTop + m_previewRunRows));
        m_previewRunRows = 0;
        for (uint32_t k = 0; k < m_channels; ++k)
            if (DataChannel* const ch = m_preview->channelForWrite(m_format.channelId(k)))
                ch->fillRect(rows, &m_previewRunValue[k]);
    }

    // Uncompressed rows from row y on into the buffer of `held` rows (at row y % held), in one
    // read: the rest of the current strip, and on a random-access device the strips that follow it
    // in the file (whose offsets continue where the strip before ends), as far as the buffer and
    // the image go. Each row read whole is then counted (stored with the band when it completes
    // it, and a progress step) as readStripRow's row would be, and a short read fails after them
    // as the first row it left short would. Returns the rows counted.
    template <class Store>
    uint32_t readPlainRows(Raw* buffer, uint32_t held, uint32_t& top, uint32_t& filled, uint32_t bandRows,
                           uint32_t y, Store& store, ProgressSteps& steps)
    {
        const TiffSampleLayout& L = m_layout;
        if (m_info.RowsReadInStrip == L.rowsPerStrip) {
            m_info.RowsReadInStrip = 0;
            openBlock();
        }
        const uint32_t at = y % held;
        const uint32_t room = std::min(held - at, L.outHeight - y);
        uint32_t want = std::min(room, L.rowsPerStrip - m_info.RowsReadInStrip);
        uint32_t block = m_info.NextBlock, lastRows = m_info.RowsReadInStrip + want;
        if (want < room && !m_info.Device()->isSequential()) {
            const uint64_t stripBytes = uint64_t(L.rowsPerStrip) * L.rowBytes;
            uint64_t end = uint64_t(m_info.BlockOffsets[block - 1]) + stripBytes;
            for (; want < room && block < m_info.BlockOffsets.size() && m_info.BlockOffsets[block] == end &&
                   blockInFile(block);
                 ++block, end += stripBytes) {
                lastRows = std::min(L.rowsPerStrip, room - want);
                want += lastRows;
            }
        }
        const int64_t bytes =
            m_info.DecodeUInt8(buffer + size_t(at) * L.rowBytes, int32_t(want * L.rowBytes));
        const uint32_t got = bytes > 0 ? uint32_t(uint64_t(bytes) / L.rowBytes) : 0;
        if (block != m_info.NextBlock) {
            m_info.NextBlock = block;
            m_info.RowsReadInStrip = lastRows;
        } else {
            m_info.RowsReadInStrip += got;
        }
        for (uint32_t i = 0; i < got; ++i) {
            ++filled;
            if (filled == bandRows) {
                store();
                top = y + i + 1;
            }
            StepProgress(steps);
        }
        if (got < want)
            ThrowReadError();
        return got;
    }

    // Wide elements of several channels move into the plane one channel at a time.
    bool splits() const { return sizeof(E) >= 2 && m_channels >= 2; }

    // Whether a strip row of four half samples a pixel goes from the decoded words straight into
    // the split bands: every sample widened alike in order, no colour step and no preview.
    bool widensSplit(Mode mode, bool preview) const
    {
        if constexpr (std::is_same_v<M, HalfSamples>)
            return mode == Mode::Chunky && !preview && !m_predictor && !m_lab && !m_whiteIsZero &&
                   m_layout.division == 1 && m_channels == 4 && m_read == 4 && m_layout.rowSamples == 4;
        else
            return false;
    }

    // Whether strip rows go from the decoded words straight into the plane's tiles: four half
    // samples a pixel under the conditions of widensSplit, or 1-bit gray without extra samples,
    // each row whole and stored alone.
    bool convertsIntoTiles(Mode mode, bool merge, bool preview) const
    {
        if (rowRoad() == TiffRowRoad::Band || merge || preview || mode != Mode::Chunky || m_predictor ||
            m_layout.division != 1 || m_read != m_channels || m_layout.rowSamples != m_channels)
            return false;
        if constexpr (std::is_same_v<M, HalfSamples>)
            return widensSplit(mode, preview);
        else if constexpr (std::is_same_v<M, SampleDepth<1>>)
            return m_channels == 1 && !m_palette && !m_lab;
        else
            return false;
    }

    // Pixels x0 .. x0 + count of `rows` decoded rows (rawRow elements apart) into the tile rows
    // dst[k] of the channels (a tile side apart), as convertRow and convertColours make them.
    void convertIntoTile(const Raw* row, size_t rawRow, uint32_t rows, uint32_t x0, E* const* dst,
                         uint32_t count) const
    {
        constexpr size_t side = size_t(DataChannel::TileSide);
        if constexpr (std::is_same_v<M, HalfSamples>) {
            for (uint32_t r = 0; r < rows; ++r, row += rawRow) {
                E* at[4];
                for (uint32_t k = 0; k < 4; ++k)
                    at[k] = dst[k] + r * side;
                RowWidener<M>::widenSplit4(row + size_t(x0) * 4, at, 0, count);
            }
        } else if constexpr (std::is_same_v<M, SampleDepth<1>>) {
            static const bool widest = Zenfa::DataStorage::processorHasAvx512();
            static const bool wide = Zenfa::DataStorage::processorHasAvx2();
            const uint8_t* bits = row + x0 / 8;
            const TiffRowRoad road = rowRoad();
            if (widest && road == TiffRowRoad::Widest) {
                for (uint32_t r = 0; r < rows; ++r)
                    unpackBitsAvx512(bits + r * rawRow, dst[0] + r * side, count, m_whiteIsZero);
                return;
            }
            if (wide && road != TiffRowRoad::Narrow) {
                unpackBitRowsAvx2(bits, rawRow, dst[0], side, rows, count, m_whiteIsZero);
                return;
            }
            for (uint32_t r = 0; r < rows; ++r) {
                E* at = dst[0] + r * side;
                RowUnpacker<M>::unpack(bits + r * rawRow, at, count);
                if (m_whiteIsZero)
                    for (uint32_t i = 0; i < count; ++i)
                        at[i] = M::InvertWhiteIsZero(at[i]);
            }
        } else {
            (void)row, (void)rawRow, (void)rows, (void)x0, (void)dst, (void)count;
        }
    }

    // Rows top .. top + count of a band by stored channel: row r of channel k starts at
    // base[k] + r x rowStride and its pixels lie step elements apart; a row marked in runs holds
    // one value a channel (runValues, `stored` a row) and nothing in the band, which has room
    // for its first `room` rows only.
    struct BandRows {
        uint32_t top;
        uint32_t count;
        const uint8_t* runs;
        const E* runValues;
        E* base[PixelFormat::MaxEntries];
        uint32_t step;
        size_t rowStride;
        uint32_t room;
    };

    static bool sameBits(const E& a, const E& b) { return std::memcmp(&a, &b, sizeof(E)) == 0; }

    uint32_t tilesAcross() const
    {
        return (m_layout.outWidth + uint32_t(DataChannel::TileSide) - 1) / uint32_t(DataChannel::TileSide);
    }

    // Whether the decoded row repeats its first pixel throughout (whole-byte pixels).
    bool oneRun(uint32_t pixelBytes) const
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(m_raw);
        return std::memcmp(bytes, bytes + pixelBytes, m_layout.rowBytes - pixelBytes) == 0;
    }

    // Whether the rows y0 .. y1 of the band hold one value in tile column col of stored channel k
    // (bitwise, as uniform tiles are found), and that value.
    bool segmentValue(const BandRows& b, uint32_t k, uint32_t col, uint32_t y0, uint32_t y1, E& out) const
    {
        constexpr uint32_t side = uint32_t(DataChannel::TileSide);
        const uint32_t x0 = col * side, count = std::min(side, m_layout.outWidth - x0);
        bool have = false;
        E first{};
        for (uint32_t y = y0; y < y1; ++y) {
            const uint32_t r = y - b.top;
            if (b.runs[r]) {
                const E v = b.runValues[size_t(r) * m_stored + k];
                if (have && !sameBits(v, first))
                    return false;
                first = v;
                have = true;
                continue;
            }
            const E* p = b.base[k] + r * b.rowStride + size_t(x0) * b.step;
            if (!have)
                first = p[0];
            have = true;
            if (b.step == 1) {
                if (!sameBits(p[0], first) || std::memcmp(p, p + 1, (count - 1) * sizeof(E)) != 0)
                    return false;
            } else {
                for (uint32_t i = 0; i < count; ++i)
                    if (!sameBits(p[size_t(i) * b.step], first))
                        return false;
            }
        }
        out = first;
        return true;
    }

    // The tile of stored channel k in tile column col that the band rows y0 .. y1 (one tile row)
    // reach. A tile that holds the shared tile of a value keeps it while the rows it has been
    // given hold one value (`segment`, null when the rows differ): rows of another value than the
    // shared one are held back, and the band that completes the tile gives it the shared tile of
    // their value. Otherwise the tile is bound for writing with the rows held back filled in, and
    // its elements are returned for the band's rows; only the band that completes it asks for its
    // examination (one that is written before holds two values until then). Null when nothing is
    // to be written.
    E* prepareTile(uint32_t k, uint32_t col, uint32_t y0, uint32_t y1, const E* segment,
                   std::optional<DataChannel::TileReadWrite>& writer)
    {
        using Writer = DataChannel::TileReadWrite;
        constexpr uint32_t side = uint32_t(DataChannel::TileSide);
        DataChannel* const ch = m_targets[k];
        const uint32_t across = tilesAcross();
        const uint32_t tileTop = y0 / side * side;
        const uint32_t tileEnd = std::min(tileTop + side, m_layout.outHeight);
        const uint32_t tileNum = y0 / side * across + col;
        const uint32_t count = std::min(side, m_layout.outWidth - col * side);
        const bool completes = y1 == tileEnd;
        const uint32_t check = completes ? Writer::FullCheck : Writer::NoCheck;
        const Zenfa::DataStorage::ChannelTile* tile = ch->tileAt(tileNum);
        if (!tile->isSharedValueTile())
            return writer.emplace(ch, tileNum, check, Writer::KeepContent).template elements<E>();
        E shared;
        tile->value(&shared);
        E& held = m_held[size_t(k) * across + col];
        const bool above = y0 > tileTop;
        if (segment && (!above || sameBits(*segment, held))) {
            held = *segment;
            if (completes && !sameBits(held, shared))
                ch->setTileValue(tileNum, &held);
            return nullptr;
        }
        const bool fill = above && !sameBits(held, shared);
        const bool whole = completes && (!above || fill);
        E* const data =
            writer.emplace(ch, tileNum, check, whole ? Writer::OverwriteContent : Writer::KeepContent)
                .template elements<E>();
        if (fill)
            for (uint32_t y = tileTop; y < y0; ++y)
                std::fill_n(data + size_t(y - tileTop) * side, count, held);
        return data;
    }

    // The band's rows into the plane's stored channels, one tile row at a time. The rows of a
    // tile row whose every tile is to be written go through block writes (one for interleaved
    // rows, one a stored channel for split ones), runs filled into the band first; any other
    // rows go tile by tile (prepareTile).
    void storeBand(const BandRows& b, E* interleaved, unsigned stride)
    {
        constexpr uint32_t side = uint32_t(DataChannel::TileSide);
        for (uint32_t k = 0; k < m_stored; ++k)
            if (!(m_targets[k] = m_plane.channelForWrite(m_format.channelId(m_firstStored + k))))
                return;
        const uint32_t width = m_layout.outWidth, across = tilesAcross();
        const size_t rowElements = size_t(width) * m_channels;
        for (uint32_t y0 = b.top; y0 < b.top + b.count;) {
            const uint32_t tileTop = y0 / side * side;
            const uint32_t y1 = std::min(b.top + b.count, tileTop + side);
            if (y0 == tileTop)
                m_clean = true;
            // The block write needs every row in the band: rows of one run past its room (which
            // they never asked for) go tile by tile, and so does the rest of the tile row.
            if (y1 - b.top > b.room)
                m_clean = false;
            // A block write examines every tile it writes: only while no tile of the tile row
            // has been left shared or held back can its examination stop within the rows stored.
            if (m_clean) {
                for (uint32_t k = 0; k < m_stored && m_clean; ++k)
                    for (uint32_t col = 0; col < across && m_clean; ++col) {
                        E value;
                        m_clean =
                            !(m_targets[k]->tileAt(tileTop / side * across + col)->isSharedValueTile() &&
                              segmentValue(b, k, col, y0, y1, value));
                    }
            }
            if (b.step > 1 && m_clean) {
                for (uint32_t y = y0; y < y1; ++y) {
                    const uint32_t r = y - b.top;
                    if (!b.runs[r])
                        continue;
                    E* const to = interleaved + r * rowElements;
                    for (uint32_t x = 0; x < width; ++x)
                        std::memcpy(to + size_t(x) * m_channels, b.runValues + size_t(r) * m_stored,
                                    m_channels * sizeof(E));
                }
                Zenfa::DataStorage::tSetData<PixelPlane>(
                    m_plane, IRect(0, int32_t(y0), int32_t(width), int32_t(y1)),
                    interleaved + (y0 - b.top) * rowElements, stride, m_format);
                y0 = y1;
                continue;
            }
            // Channels split one band each go through one block write a stored channel.
            if (m_clean) {
                for (uint32_t y = y0; y < y1; ++y) {
                    const uint32_t r = y - b.top;
                    if (b.runs[r])
                        for (uint32_t k = 0; k < m_stored; ++k)
                            std::fill_n(b.base[k] + r * b.rowStride, width,
                                        b.runValues[size_t(r) * m_stored + k]);
                }
                for (uint32_t k = 0; k < m_stored; ++k) {
                    const uint32_t c = m_firstStored + k;
                    const PixelFormat one(ChannelSet(1u << m_format.channelId(c)), m_format.type(c));
                    Zenfa::DataStorage::tSetData<PixelPlane>(
                        m_plane, IRect(0, int32_t(y0), int32_t(width), int32_t(y1)),
                        b.base[k] + (y0 - b.top) * b.rowStride, unsigned(width * sizeof(E)), one);
                }
                y0 = y1;
                continue;
            }
            for (uint32_t k = 0; k < m_stored; ++k)
                for (uint32_t col = 0; col < across; ++col) {
                    E value;
                    const bool uniform = segmentValue(b, k, col, y0, y1, value);
                    std::optional<DataChannel::TileReadWrite> writer;
                    E* const tile = prepareTile(k, col, y0, y1, uniform ? &value : nullptr, writer);
                    if (!tile)
                        continue;
                    const uint32_t x0 = col * side, count = std::min(side, width - x0);
                    for (uint32_t y = y0; y < y1; ++y) {
                        const uint32_t r = y - b.top;
                        E* const dst = tile + size_t(y % side) * side;
                        const E* const src = b.base[k] + r * b.rowStride + size_t(x0) * b.step;
                        if (b.runs[r])
                            std::fill_n(dst, count, b.runValues[size_t(r) * m_stored + k]);
                        else if (b.step == 1)
                            std::memcpy(dst, src, count * sizeof(E));
                        else
                            for (uint32_t i = 0; i < count; ++i)
                                dst[i] = src[size_t(i) * b.step];
                    }
                }
            y0 = y1;
        }
        m_storedEnd = b.top + b.count;
    }

    // After a failure: the rows of the unfinished tile row that shared tiles hold back are
    // written in, so that the plane holds every row stored.
    void flushHeld()
    {
        using Writer = DataChannel::TileReadWrite;
        constexpr uint32_t side = uint32_t(DataChannel::TileSide);
        const uint32_t end = m_storedEnd, tileTop = end / side * side;
        if (end == tileTop || end >= m_layout.outHeight)
            return;
        const uint32_t across = tilesAcross();
        for (uint32_t k = 0; k < m_stored && m_targets[k]; ++k)
            for (uint32_t col = 0; col < across; ++col) {
                DataChannel* const ch = m_targets[k];
                const uint32_t tileNum = tileTop / side * across + col;
                const Zenfa::DataStorage::ChannelTile* tile = ch->tileAt(tileNum);
                if (!tile->isSharedValueTile())
                    continue;
                E shared;
                tile->value(&shared);
                const E held = m_held[size_t(k) * across + col];
                if (sameBits(held, shared))
                    continue;
                Writer writer(ch, tileNum, Writer::FullCheck, Writer::KeepContent);
                E* const data = writer.elements<E>();
                const uint32_t count = std::min(side, m_layout.outWidth - col * side);
                for (uint32_t y = tileTop; y < end; ++y)
                    std::fill_n(data + size_t(y - tileTop) * side, count, held);
            }
    }

    // Decoded rows top .. top + rows (rawRow elements apart) converted into the tiles they
    // cover, one tile of each channel at a time, as prepareTile keeps, holds back or binds them;
    // the channels a tile column does not write are converted into a scratch tile.
    void storeIntoTiles(uint32_t top, uint32_t rows, const Raw* raw, size_t rawRow)
    {
        using Writer = DataChannel::TileReadWrite;
        constexpr uint32_t side = uint32_t(DataChannel::TileSide);
        const uint32_t n = m_channels;
        for (uint32_t k = 0; k < n; ++k)
            if (!(m_targets[k] = m_plane.channelForWrite(m_format.channelId(k))))
                return;
        const uint32_t width = m_layout.outWidth;
        const uint32_t across = tilesAcross();
        std::optional<Writer> writers[PixelFormat::MaxEntries];
        std::vector<uint64_t> any, all;
        if constexpr (std::is_same_v<M, SampleDepth<1>>)
            any.resize(across), all.resize(across);
        for (uint32_t y = top; y < top + rows;) {
            const uint32_t tileRow = y / side;
            const uint32_t end = std::min(top + rows, (tileRow + 1) * side);
            const Raw* const first = raw + size_t(y - top) * rawRow;
            if constexpr (std::is_same_v<M, SampleDepth<1>>)
                columnBits(first, rawRow, end - y, width, any.data(), all.data());
            for (uint32_t col = 0; col < across; ++col) {
                const uint32_t x0 = col * side, count = std::min(side, width - x0);
                E values[PixelFormat::MaxEntries] = {};
                bool uniform = false;
                if constexpr (std::is_same_v<M, SampleDepth<1>>) {
                    // Bits all clear or all set give one value throughout.
                    const bool set = all[col] == ~uint64_t(0);
                    uniform = any[col] == 0 || set;
                    values[0] = M::Widen(set ? 1u : 0u);
                    if (m_whiteIsZero)
                        values[0] = M::InvertWhiteIsZero(values[0]);
                } else if constexpr (std::is_same_v<M, HalfSamples>) {
                    // One pixel's four halves throughout, widened once.
                    const Raw* const pixel = first + size_t(x0) * 4;
                    uniform = true;
                    for (uint32_t r = 0; r < end - y && uniform; ++r) {
                        const Raw* const p = pixel + r * rawRow;
                        uniform = std::memcmp(p, pixel, 4 * sizeof(Raw)) == 0 &&
                                  std::memcmp(p, p + 4, size_t(count - 1) * 4 * sizeof(Raw)) == 0;
                    }
                    if (uniform) {
                        E* const to[4] = {values, values + 1, values + 2, values + 3};
                        RowWidener<M>::widenSplit4(pixel, to, 0, 1);
                    }
                }
                E* at[PixelFormat::MaxEntries];
                bool writes = false;
                for (uint32_t k = 0; k < n; ++k) {
                    at[k] = prepareTile(k, col, y, end, uniform ? &values[k] : nullptr, writers[k]);
                    writes = writes || at[k];
                }
                if (!writes)
                    continue;
                for (uint32_t k = 0; k < n; ++k) {
                    if (!at[k]) {
                        if (m_scratch.empty())
                            m_scratch.assign(size_t(n) * side * side, E(0));
                        at[k] = m_scratch.data() + size_t(k) * side * side;
                    }
                    at[k] += size_t(y % side) * side;
                }
                convertIntoTile(first, rawRow, end - y, x0, at, count);
                for (uint32_t k = 0; k < n; ++k)
                    writers[k].reset();
            }
            y = end;
        }
        m_storedEnd = top + rows;
    }

    // The bits of `rows` rows of 1-bit samples (rawRow bytes apart, `width` pixels each) by
    // column of tiles: any[c] the OR of column c's 64 bits over the rows, all[c] their AND, with
    // the bits after the row's last pixel set in all and clear in any.
    static void columnBits(const uint8_t* row, size_t rawRow, uint32_t rows, uint32_t width, uint64_t* any,
                           uint64_t* all)
    {
        static const bool wide = Zenfa::DataStorage::processorHasAvx2();
        const uint32_t whole = width / 64, rest = width % 64;
        uint64_t mask = 0;
        for (uint32_t i = 0; i * 8 < rest; ++i)
            mask |= uint64_t(uint8_t(0xFF00u >> std::min(8u, rest - i * 8))) << (i * 8);
        // Eight columns at a time down the rows, their sums held in registers.
        constexpr uint32_t kBlock = 8;
        uint32_t c0 =
            wide && rowRoad() != TiffRowRoad::Narrow ? columnBitsAvx2(row, rawRow, rows, whole, any, all) : 0;
        for (; c0 + kBlock <= whole; c0 += kBlock) {
            uint64_t a[kBlock] = {}, b[kBlock];
            std::fill(b, b + kBlock, ~uint64_t(0));
            const uint8_t* at = row + size_t(c0) * 8;
            for (uint32_t r = 0; r < rows; ++r, at += rawRow)
                for (uint32_t c = 0; c < kBlock; ++c) {
                    uint64_t word;
                    std::memcpy(&word, at + c * 8, 8);
                    a[c] |= word;
                    b[c] &= word;
                }
            std::copy(a, a + kBlock, any + c0);
            std::copy(b, b + kBlock, all + c0);
        }
        for (uint32_t c = c0; c < whole + (rest ? 1 : 0); ++c) {
            uint64_t a = 0, b = ~uint64_t(0);
            const uint8_t* at = row + size_t(c) * 8;
            for (uint32_t r = 0; r < rows; ++r, at += rawRow) {
                uint64_t word = 0;
                if (c < whole) {
                    std::memcpy(&word, at, 8);
                    a |= word;
                    b &= word;
                } else {
                    std::memcpy(&word, at, (rest + 7) / 8);
                    a |= word & mask;
                    b &= word | ~mask;
                }
            }
            any[c] = a;
            all[c] = b;
        }
    }

    // Each channel's rows at planes[k] (stride bytes apart) into the plane's channel k.
    void storeSplit(PixelPlane& plane, const IRect& rect, E* const* planes, unsigned stride) const
    {
        for (uint32_t k = 0; k < m_channels; ++k) {
            const PixelFormat one(ChannelSet(1u << m_format.channelId(k)), m_format.type(k));
            Zenfa::DataStorage::tSetData<PixelPlane>(plane, rect, planes[k], stride, one);
        }
    }

    void tilePass(uint32_t samplePlane, Mode mode, bool merge, bool preview, ProgressSteps& steps,
                  uint32_t channel)
    {
        const TiffSampleLayout& L = m_layout;
        m_info.NextBlock = samplePlane * L.tilesPerPlane;
        const uint32_t tw = L.tileOutWidth, th = L.tileOutHeight;
        const size_t n = m_channels;
        const unsigned stride = unsigned(tw * n * sizeof(E));
        const bool split = splits() && !merge;
        std::vector<E> tilePlanes(split ? size_t(tw) * th * n : 0, 0);
        E* planes[PixelFormat::MaxEntries] = {};
        if (split)
            for (size_t k = 0; k < n; ++k)
                planes[k] = tilePlanes.data() + k * size_t(tw) * th;
        const uint32_t pw = tw / m_f, ph = th / m_f;
        const size_t rawRow = L.tileRowBytes / sizeof(Raw);
        for (uint64_t top = 0; top < L.outHeight; top += th) {
            for (uint64_t left = 0; left < L.outWidth; left += tw) {
                openBlock();
                decode(L.tileBytes);
                const IRect rect(int32_t(left), int32_t(top), int32_t(left + tw), int32_t(top + th));
                if (merge)
                    Zenfa::DataStorage::tGetData<PixelPlane>(m_plane, rect, m_out, stride, m_format);
                for (uint32_t r = 0; r < th; ++r)
                    convertRow(mode, channel, m_raw + size_t(r) * L.division * rawRow, m_out + r * tw * n,
                               tw);
                convertColours(mode, channel, m_out, uint64_t(tw) * th);
                if (split) {
                    splitPixels(m_out, m_channels, planes, 0, tw * th);
                    storeSplit(m_plane, rect, planes, unsigned(tw * sizeof(E)));
                } else {
                    Zenfa::DataStorage::tSetData<PixelPlane>(m_plane, rect, m_out, stride, m_format);
                }
                if (preview) {
                    for (uint32_t j = 0; j < ph; ++j)
                        for (uint32_t i = 0; i < pw; ++i)
                            std::memcpy(m_small + (size_t(j) * pw + i) * n,
                                        m_out + (size_t(j) * m_f * tw + size_t(i) * m_f) * n, n * sizeof(E));
                    const IRect small(int32_t(left / m_f), int32_t(top / m_f), int32_t((left + tw) / m_f),
                                      int32_t((top + th) / m_f));
                    Zenfa::DataStorage::tSetData<PixelPlane>(*m_preview, small, m_small,
                                                             unsigned(pw * n * sizeof(E)), m_format);
                }
                StepProgress(steps);
            }
        }
    }

    TiffFileStruct& m_info;
    PixelPlane& m_plane;
    PixelPlane* m_preview;
    uint32_t m_f;
    const TiffSampleLayout& m_layout;
    PixelFormat m_format;
    uint32_t m_channels = 0;
    uint32_t m_read = 0;
    bool m_extras = false;
    bool m_palette = false;
    bool m_paletteAlpha = false;
    bool m_lab = false;
    bool m_whiteIsZero = false;
    bool m_predictor = false;
    // A sequential device does not know its end.
    uint64_t m_fileSize = m_info.Device() && m_info.Device()->isSequential()
                              ? UINT64_MAX
                              : uint64_t(std::max<int64_t>(m_info.GetSize(), 0));
    // The raw row of the strip passes that decode into one.
    std::vector<Raw> m_rawRow;
    // A strip pass's stored channels (all, or a planar pass's own), their channels in the plane,
    // by stored channel and tile column the value of the rows held back for a shared tile of the
    // tile row being stored, the end of the rows stored, whether no tile of the tile row has been
    // kept shared or held back yet, and a tile for the channels a tile column converts in vain.
    uint32_t m_stored = 0;
    uint32_t m_firstStored = 0;
    DataChannel* m_targets[PixelFormat::MaxEntries] = {};
    std::vector<E> m_held;
    uint32_t m_storedEnd = 0;
    bool m_clean = true;
    std::vector<E> m_scratch;
    Raw* m_raw = nullptr;
    E* m_out = nullptr;
    E* m_small = nullptr;
    // The preview rows held back as rows of one pixel (storePreviewRow).
    uint32_t m_previewRunTop = 0;
    uint32_t m_previewRunRows = 0;
    E m_previewRunValue[PixelFormat::MaxEntries] = {};
};

// The fewest bytes a plane's data can take under the directory's compression, well below what
// any whole file holds: no codec packs more samples into a byte than these bounds allow (PackBits 128 bytes
// in 2, a Deflate match of 258 bytes in 2 bits, an LZW code of 9 bits for at most 4096 bytes, a byte-aligned
// row of CCITT RLE codes of at most 2560 pixels, a bit a row of two-dimensional CCITT coding, a bit an 8 x 8
// JPEG block). 0 where no bound is known.
uint64_t fewestDataBytes(const TiffFileStruct& info, const TiffSampleLayout& L)
{
    const uint64_t width = info.ImageWidth;
    const uint64_t height = info.ImageLength;
    const uint64_t raw =
        L.tiled ? uint64_t(L.tileBytes) * L.tilesPerPlane : uint64_t(L.rowBytes) * uint64_t(height);
    switch (info.Compression) {
    case 1:
        // Subsampled YCbCr takes as little as a sixteenth of the decoded row.
        return raw / 16;
    case 32773:
        return raw / 64;
    case 8:
    case 32946:
        return raw / 1032;
    case 5:
        return raw / 4096;
    case 2:
    case 32771:
        return height * ((width + 10239) / 10240);
    case 3:
    case 4:
        return height / 8;
    case 6:
    case 7:
        return (width / 8) * (height / 8) / 8;
    default:
        return 0;
    }
}

// A directory that describes more picture than its blocks can hold is refused before any plane
// is made for it: a tiny file cannot ask for the work of a huge picture.
void checkDataCanHold(TiffFileStruct& info, const TiffSampleLayout& layout)
{
    if (!info.Device() || info.Device()->isSequential())
        return;
    const uint64_t fileSize = uint64_t(std::max<int64_t>(info.GetSize(), 0));
    uint64_t available = 0;
    for (size_t i = 0; i < info.BlockOffsets.size() && available < fileSize; ++i) {
        const uint64_t offset = info.BlockOffsets[i];
        if (offset >= fileSize)
            continue;
        const uint64_t rest = fileSize - offset;
        available +=
            i < info.BlockByteCounts.size() ? std::min<uint64_t>(info.BlockByteCounts[i], rest) : rest;
    }
    if (fewestDataBytes(info, layout) > std::min(available, fileSize))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

// The blocks the walk opens at most: every strip or tile of each sample plane it reads.
uint64_t blocksRead(const TiffFileStruct& info, const TiffSampleLayout& layout, uint32_t colorClass,
                    uint32_t channels)
{
    const uint64_t perPlane = layout.tiled ? layout.tilesPerPlane : layout.stripsPerPlane;
    if (!layout.planar)
        return perPlane;
    if (info.PhotometricInterpretation == 3 && colorClass == 2)
        return perPlane * (!info.ExtraSamples.empty() && layout.samplesPerPixel >= 2 ? 2 : 1);
    return perPlane * std::min(channels, layout.samplesPerPixel);
}

// Compressed data ends where its byte count says: a block the walk would decode that has no
// count, or a count of 0, has lost its data (libtiff refuses such a strip too), and is refused
// before anything is made for the picture its directory claims. Uncompressed blocks take their
// size from the geometry, and old-style JPEG writers often left the counts out of a single strip,
// which libtiff reads without them; both keep being read. Blocks past the last offset or past the
// end of the file fail when the walk reaches them, after the blocks before them are stored.
void checkByteCounts(const TiffFileStruct& info, const TiffSampleLayout& layout, uint32_t colorClass,
                     uint32_t channels)
{
    if (info.Compression == 1 || info.Compression == 6)
        return;
    const uint64_t read =
        std::min<uint64_t>(blocksRead(info, layout, colorClass, channels), info.BlockOffsets.size());
    for (uint64_t i = 0; i < read; ++i)
        if (i >= info.BlockByteCounts.size() || info.BlockByteCounts[size_t(i)] == 0)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

} // namespace

template <class M>
void RunTiffSampleWalk(TiffFileStruct& info, uint32_t colorClass, PixelPlane& plane, uint32_t division,
                       PixelPlane* preview, uint32_t previewDivisor, ProgressData* progress)
{
    const ChannelSet set = classChannels(colorClass);
    const TiffSampleLayout layout(info, M::Bits, division);
    const uint32_t channels = uint32_t(__builtin_popcount(set)) - (info.ExtraSamples.empty() ? 1 : 0);
    layout.CheckTransfer(channels, sizeof(typename M::Element));
    const uint32_t f = preview ? previewDivisor : 1;
    if (f == 0 || (layout.tiled && (layout.tileOutWidth % f || layout.tileOutHeight % f)))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    checkByteCounts(info, layout, colorClass, channels);
    checkDataCanHold(info, layout);
    {
        PixelPlane fresh(set, M::ElementType, ISize(int32_t(layout.outWidth), int32_t(layout.outHeight)),
                         PixelPlane::ProfilePtr());
        plane.swap(fresh);
    }
    if (preview) {
        const ISize size(int32_t((layout.outWidth + f - 1) / f), int32_t((layout.outHeight + f - 1) / f));
        PixelPlane fresh(set, M::ElementType, size, PixelPlane::ProfilePtr());
        preview->swap(fresh);
    }
    SampleWalk<M> walk(info, colorClass, plane, layout, preview, f);
    walk.run(progress);
}

TiffRowRoad SetTiffRowRoad(TiffRowRoad road)
{
    return g_rowRoad.exchange(road, std::memory_order_relaxed);
}

#define VF_TIFF_WALK_INSTANCE(M)                                                                             \
    template void RunTiffSampleWalk<M>(TiffFileStruct&, uint32_t, PixelPlane&, uint32_t, PixelPlane*,        \
                                       uint32_t, ProgressData*);
VF_TIFF_SAMPLE_MEMBERS(VF_TIFF_WALK_INSTANCE)
#undef VF_TIFF_WALK_INSTANCE

} // namespace Zenfa::Document::FileFormat
