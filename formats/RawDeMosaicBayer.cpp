#include "formats/RawDeMosaicBayer.h"

#include "formats/RawCfaPattern.h"
#include "formats/RawDeMosaicRows.h"
#include "pixels/ChannelTile.h"
#include "pixels/DataChannel.h"
#include "pixels/DataConvert.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"
#include "pixels/TileMemory.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Zenfa::DataStorage {

namespace {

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
    // Pixels 2j and 2j + 1 from entry j of the two halves; the second only when there is one.
    static void storeMaskPair(uint32_t* p, Mask even, Mask odd, bool hasOdd)
    {
        storeMask(p, even);
        if (hasOdd)
            storeMask(p + 1, odd);
    }
    // Whether pixel x has the column parity `parity`.
    static Mask parityAt(int x, int parity) { return (x & 1) == parity; }
    friend One operator+(One a, One b) { return {a.v + b.v}; }
    friend One operator-(One a, One b) { return {a.v - b.v}; }
    friend One operator*(One a, One b) { return {a.v * b.v}; }
    friend One operator/(One a, One b) { return {a.v / b.v}; }
    friend One magnitude(One a) { return {std::fabs(a.v)}; }
    friend One atLeastZero(One a) { return {std::max(0.0f, a.v)}; }
    friend Mask greater(One a, One b) { return a.v > b.v; }
    friend One choose(Mask m, One a, One b) { return m ? a : b; }
};

// Four floats in an SSE2 register: four neighbouring pixels, or with `kSpread` four pixels two
// apart (the sites of one colour in a row), gathered from and merged back into eight floats.
template <bool kSpread> struct Lanes {
    __m128 v;
    using Mask = __m128;
    static constexpr int kWidth = 4;
    static Lanes load(const float* p)
    {
        if constexpr (kSpread)
            return {_mm_shuffle_ps(_mm_loadu_ps(p), _mm_loadu_ps(p + 4), _MM_SHUFFLE(2, 0, 2, 0))};
        else
            return {_mm_loadu_ps(p)};
    }
    static Lanes all(float f) { return {_mm_set1_ps(f)}; }
    void store(float* p) const
    {
        if constexpr (kSpread) {
            // Pixels 1, 3, 5 and 7 are written back as they are.
            const __m128 between =
                _mm_shuffle_ps(_mm_loadu_ps(p), _mm_loadu_ps(p + 4), _MM_SHUFFLE(3, 1, 3, 1));
            _mm_storeu_ps(p, _mm_unpacklo_ps(v, between));
            _mm_storeu_ps(p + 4, _mm_unpackhi_ps(v, between));
        } else {
            _mm_storeu_ps(p, v);
        }
    }
    static Mask loadMask(const uint32_t* p) { return load(reinterpret_cast<const float*>(p)).v; }
    static void storeMask(uint32_t* p, Mask m) { Lanes{m}.store(reinterpret_cast<float*>(p)); }
    // Eight pixels from four entries of the two halves.
    static void storeMaskPair(uint32_t* p, Mask even, Mask odd, bool)
    {
        _mm_storeu_ps(reinterpret_cast<float*>(p), _mm_unpacklo_ps(even, odd));
        _mm_storeu_ps(reinterpret_cast<float*>(p) + 4, _mm_unpackhi_ps(even, odd));
    }
    // x is a multiple of four, lanes 0 and 2 at even columns; spread lanes are all of the parity.
    static Mask parityAt(int, int parity)
    {
        if (kSpread)
            return _mm_castsi128_ps(_mm_set1_epi32(-1));
        return parity ? _mm_castsi128_ps(_mm_setr_epi32(0, -1, 0, -1))
                      : _mm_castsi128_ps(_mm_setr_epi32(-1, 0, -1, 0));
    }
    friend Lanes operator+(Lanes a, Lanes b) { return {_mm_add_ps(a.v, b.v)}; }
    friend Lanes operator-(Lanes a, Lanes b) { return {_mm_sub_ps(a.v, b.v)}; }
    friend Lanes operator*(Lanes a, Lanes b) { return {_mm_mul_ps(a.v, b.v)}; }
    friend Lanes operator/(Lanes a, Lanes b) { return {_mm_div_ps(a.v, b.v)}; }
    friend Lanes magnitude(Lanes a)
    {
        return {_mm_and_ps(a.v, _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF)))};
    }
    // max(0, a) as std::max gives it: 0 unless a > 0.
    friend Lanes atLeastZero(Lanes a) { return {_mm_max_ps(a.v, _mm_setzero_ps())}; }
    friend Mask greater(Lanes a, Lanes b) { return _mm_cmpgt_ps(a.v, b.v); }
    friend Lanes choose(Mask m, Lanes a, Lanes b)
    {
        return {_mm_or_ps(_mm_and_ps(m, a.v), _mm_andnot_ps(m, b.v))};
    }
};
using Four = Lanes<false>;
using Spread = Lanes<true>;

// Rows of W + 4 floats (pixel x at index x + 2) in a ring of a power-of-two number of rows indexed
// by the image row, rows above the image at negative numbers. Zero-filled.
class Rows {
public:
    Rows(int width, int rows)
        : m_stride(size_t(width) + 4), m_mask(rows - 1), m_data(m_stride * size_t(rows), 0.0f)
    {
    }
    float* operator()(int r) { return m_data.data() + size_t(r & m_mask) * m_stride + 2; }
    void copy(int to, int from) { std::memcpy((*this)(to)-2, (*this)(from)-2, sizeof(float) * m_stride); }

private:
    size_t m_stride;
    int m_mask;
    std::vector<float> m_data;
};

// A row of W pixels split by column parity: entry j of half 0 is pixel 2j, of half 1 pixel
// 2j + 1, with four entries beside each half; in a ring like Rows. Zero-filled.
class Halves {
public:
    Halves(int width, int rows)
        : m_half(size_t(width + 1) / 2 + 8), m_mask(rows - 1), m_data(m_half * 2 * size_t(rows), 0.0f)
    {
    }
    float* operator()(int r, int q)
    {
        return m_data.data() + (size_t(r & m_mask) * 2 + size_t(q)) * m_half + 4;
    }

private:
    size_t m_half;
    int m_mask;
    std::vector<float> m_data;
};

// The non-green parity and colour of each pattern row, when every row alternates green with red or
// blue. Neighbouring rows may have any phases: each row takes its own.
bool bayerRows(const CfaPattern2x8& lookup, int parity[8], int colour[8])
{
    for (int r = 0; r < 8; ++r) {
        parity[r] = lookup.Color(0, uint32_t(r)) == 1 ? 1 : 0;
        colour[r] = lookup.Color(uint32_t(parity[r]), uint32_t(r));
        if (lookup.Color(uint32_t(1 - parity[r]), uint32_t(r)) != 1 || (colour[r] != 0 && colour[r] != 2))
            return false;
    }
    return true;
}

constexpr float kWeight = 255.0f * 0.5f;

namespace sse2 {
using Wide = Four;
using WideSpread = Spread;
#include "formats/RawDeMosaicBayerPlanes.h"
} // namespace sse2

// The same kernel eight pixels at a time, for processors with AVX2; everything defined here is
// compiled for them and runs only behind the processor check. AVX2 alone fuses no product and sum,
// so each operation still rounds on its own.
VF_DEMOSAIC_AVX2_BEGIN
// Members of a class template take the target only when marked.
#define VF_AVX2 __attribute__((target("avx2")))
namespace avx2 {

// Eight floats: eight neighbouring pixels, or with `kSpread` eight pixels two apart, gathered from
// and merged back into fifteen floats. Every operation works lane by lane, so the spread lanes may
// take the pixels in any order all loads and stores share: lanes 0, 2, 4 and 6 hold pixels 0, 2, 4
// and 6, lanes 1, 3, 5 and 7 pixels 8, 10, 12 and 14, which two loads and a blend give without
// moving a float across lanes.
template <bool kSpread> struct Lanes8 {
    __m256 v;
    using Mask = __m256;
    static constexpr int kWidth = 8;
    VF_AVX2 static Lanes8 load(const float* p)
    {
        if constexpr (kSpread)
            return {_mm256_blend_ps(_mm256_loadu_ps(p), _mm256_loadu_ps(p + 7), 0xAA)};
        else
            return {_mm256_loadu_ps(p)};
    }
    VF_AVX2 static Lanes8 all(float f) { return {_mm256_set1_ps(f)}; }
    VF_AVX2 void store(float* p) const
    {
        if constexpr (kSpread) {
            // The pixels between are written back as they are; both loads come before the stores,
            // which overlap at pixel 7.
            const __m256 low = _mm256_loadu_ps(p), high = _mm256_loadu_ps(p + 7);
            _mm256_storeu_ps(p, _mm256_blend_ps(low, v, 0x55));
            _mm256_storeu_ps(p + 7, _mm256_blend_ps(high, v, 0xAA));
        } else {
            _mm256_storeu_ps(p, v);
        }
    }
    VF_AVX2 static Mask loadMask(const uint32_t* p) { return load(reinterpret_cast<const float*>(p)).v; }
    VF_AVX2 static void storeMask(uint32_t* p, Mask m) { Lanes8{m}.store(reinterpret_cast<float*>(p)); }
    // Sixteen pixels from eight entries of the two halves; the interleave works within each
    // 128-bit half, whose pairs of four pixels are put back in order.
    VF_AVX2 static void storeMaskPair(uint32_t* p, Mask even, Mask odd, bool)
    {
        const __m256 low = _mm256_unpacklo_ps(even, odd), high = _mm256_unpackhi_ps(even, odd);
        _mm256_storeu_ps(reinterpret_cast<float*>(p), _mm256_permute2f128_ps(low, high, 0x20));
        _mm256_storeu_ps(reinterpret_cast<float*>(p) + 8, _mm256_permute2f128_ps(low, high, 0x31));
    }
    // x is even, so the even lanes are at even columns; spread lanes are all of the parity.
    VF_AVX2 static Mask parityAt(int, int parity)
    {
        if (kSpread)
            return _mm256_castsi256_ps(_mm256_set1_epi32(-1));
        return parity ? _mm256_castsi256_ps(_mm256_setr_epi32(0, -1, 0, -1, 0, -1, 0, -1))
                      : _mm256_castsi256_ps(_mm256_setr_epi32(-1, 0, -1, 0, -1, 0, -1, 0));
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
};
using Wide = Lanes8<false>;
using WideSpread = Lanes8<true>;
#include "formats/RawDeMosaicBayerPlanes.h"

} // namespace avx2
#undef VF_AVX2
VF_DEMOSAIC_AVX2_END

} // namespace

namespace {

int typeOfColours(const PixelPlane& plane)
{
    const PixelFormat format = plane.pixelFormat(RgbSet);
    return format.count() == 3 ? format.commonType() : 0;
}

// The kernel works in place, and its writes copy every red, green and blue tile that the plane
// shares (a plane just copied from another, a channel held elsewhere too, the shared uniform
// tiles): a large fill of fresh tiles, announced so that their pages are faulted in ahead, in
// bulk and on huge pages where new memory is mapped, instead of page by page as the rows reach
// them. A plane whose tiles are all its own writes into them and announces nothing.
void announceCopiedTiles(const PixelPlane& plane)
{
    std::size_t count = 0;
    uint32_t elementSize = 0;
    for (uint32_t id = 2; id <= 4; ++id) {
        const DataChannel* channel = plane.channel(id);
        if (!channel)
            continue;
        elementSize = channel->elementSize();
        if (channel->refCount() > 1) {
            count += channel->tileCount();
            continue;
        }
        for (uint32_t t = 0; t < channel->tileCount(); ++t) {
            const ChannelTile* tile = channel->tileAt(t);
            count += !tile || tile->refCount() > 1 ? 1 : 0;
        }
    }
    if (count > 0)
        reserveFreshTiles(count, elementSize);
}

} // namespace

RgbFloatRows::RgbFloatRows(PixelPlane& plane)
    : m_plane(plane), m_w(plane.width()), m_h(plane.height()),
      m_kind(typeOfColours(plane) == -2   ? Kind::Words
             : typeOfColours(plane) == -3 ? Kind::Floats
                                          : Kind::Other),
      m_rowBytes(size_t(m_w) * (m_kind == Kind::Words ? 2 : 4)), m_values(size_t(m_w) * 3)
{
    if (m_kind != Kind::Other) {
        m_read.resize(3 * kBand * m_rowBytes);
        m_written.resize(3 * kBand * m_rowBytes);
        m_held.assign(kBand, false);
    }
}

RgbFloatRows::~RgbFloatRows()
{
    // The kernels flush before they finish or rethrow; this only catches a forgotten flush, and a
    // destructor must not throw.
    try {
        flush();
    } catch (...) {
    }
}

PixelFormat RgbFloatRows::channelFormat(int k) const
{
    // Red, green and blue are channels 2, 3 and 4.
    return PixelFormat(ChannelSet(1u << (2 + k)), m_kind == Kind::Words ? -2 : -3);
}

void RgbFloatRows::flush()
{
    for (int i = 0; i < m_writtenCount;) {
        if (!m_held[size_t(i)]) {
            ++i;
            continue;
        }
        int end = i;
        while (end < m_writtenCount && m_held[size_t(end)])
            m_held[size_t(end++)] = false;
        const IRect rows(0, m_writtenFrom + i, m_w, m_writtenFrom + end);
        for (int k = 0; k < 3; ++k)
            tSetData<PixelPlane>(m_plane, rows, at(m_written, k, i), uint32_t(m_rowBytes), channelFormat(k));
        // The read band's copies of these rows are out of date from now on.
        const int from = std::max(m_writtenFrom + i, m_readFrom);
        const int to = std::min(m_writtenFrom + end, m_readFrom + m_readCount);
        if (from < to) {
            m_staleFrom = m_staleFrom < m_staleTo ? std::min(m_staleFrom, from) : from;
            m_staleTo = std::max(m_staleTo, to);
        }
        i = end;
    }
}

void RgbFloatRows::read(int y, float* const channels[3])
{
    if (m_kind == Kind::Other) {
        const float* p = m_values.data();
        read(y, m_values.data());
        for (int x = 0; x < m_w; ++x)
            for (int k = 0; k < 3; ++k)
                channels[k][x] = p[x * 3 + k];
        return;
    }
    int i = y - m_readFrom;
    if (i < 0 || i >= m_readCount || (y >= m_staleFrom && y < m_staleTo)) {
        m_readFrom = y;
        m_readCount = std::min(kBand, m_h - y);
        m_staleFrom = m_staleTo = 0;
        const IRect rows(0, y, m_w, y + m_readCount);
        for (int k = 0; k < 3; ++k)
            tGetData<PixelPlane>(m_plane, rows, at(m_read, k, 0), uint32_t(m_rowBytes), channelFormat(k));
        i = 0;
    }
    // A row written but not yet in the plane is read as written.
    const int j = y - m_writtenFrom;
    const bool held = j >= 0 && j < m_writtenCount && m_held[size_t(j)];
    for (int k = 0; k < 3; ++k) {
        const uint8_t* row = held ? at(m_written, k, j) : at(m_read, k, i);
        if (m_kind == Kind::Words)
            U16ToFloatRow(reinterpret_cast<const uint16_t*>(row), channels[k], m_w);
        else
            std::memcpy(channels[k], row, m_rowBytes);
    }
}

void RgbFloatRows::write(int y, const float* const channels[3])
{
    if (m_kind == Kind::Other) {
        float* p = m_values.data();
        for (int x = 0; x < m_w; ++x)
            for (int k = 0; k < 3; ++k)
                p[x * 3 + k] = channels[k][x];
        write(y, p);
        return;
    }
    int i = y - m_writtenFrom;
    if (i < 0 || i >= m_writtenCount) {
        flush();
        m_writtenFrom = y;
        m_writtenCount = std::min(kBand, m_h - y);
        i = 0;
    }
    m_held[size_t(i)] = true;
    for (int k = 0; k < 3; ++k) {
        uint8_t* row = at(m_written, k, i);
        if (m_kind == Kind::Words)
            FloatToU16Row(channels[k], reinterpret_cast<uint16_t*>(row), m_w);
        else
            std::memcpy(row, channels[k], m_rowBytes);
    }
}

void RgbFloatRows::read(int y, float* triples)
{
    if (m_kind == Kind::Other) {
        tGetData<PixelPlane>(m_plane, IRect(0, y, m_w, y + 1), triples, 12u * uint32_t(m_w),
                             PixelFormat(RgbSet, -3));
        return;
    }
    float* const channels[3] = {m_values.data(), m_values.data() + m_w, m_values.data() + 2 * m_w};
    read(y, channels);
    for (int x = 0; x < m_w; ++x)
        for (int k = 0; k < 3; ++k)
            triples[x * 3 + k] = channels[k][x];
}

void RgbFloatRows::write(int y, const float* triples)
{
    if (m_kind == Kind::Other) {
        tSetData<PixelPlane>(m_plane, IRect(0, y, m_w, y + 1), triples, 12u * uint32_t(m_w),
                             PixelFormat(RgbSet, -3));
        return;
    }
    float* const channels[3] = {m_values.data(), m_values.data() + m_w, m_values.data() + 2 * m_w};
    for (int x = 0; x < m_w; ++x)
        for (int k = 0; k < 3; ++k)
            channels[k][x] = triples[x * 3 + k];
    write(y, channels);
}

bool DeMosaicBayerPlanes(PixelPlane& plane, const QByteArray& pattern, ProgressData* progress,
                         BayerLoops loops)
{
    const CfaPattern2x8 lookup(pattern);
    int parity[8], colour[8];
    if (loops == BayerLoops::Lookup || plane.width() < 4 || !bayerRows(lookup, parity, colour))
        return false;
    announceCopiedTiles(plane);
    if (loops == BayerLoops::Vector && processorHasAvx2()) {
        avx2::BayerPlanes kernel(plane, parity, colour, true);
        RunBayerPasses(kernel, plane.height(), progress);
    } else {
        sse2::BayerPlanes kernel(plane, parity, colour, loops != BayerLoops::OnePixel);
        RunBayerPasses(kernel, plane.height(), progress);
    }
    return true;
}

} // namespace Zenfa::DataStorage
