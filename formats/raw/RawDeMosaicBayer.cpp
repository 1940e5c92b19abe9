/*
 * Moves rows between a plane and float buffers for the Bayer loops, and chooses which loops run.
 * RgbFloatRows gives rows out interleaved, per channel or split into even and odd columns, and
 * takes results back in the same forms. For 16-bit and float planes it keeps one band of rows read
 * and one of rows written, so the plane is reached in blocks. A row still waiting in the write
 * band is what a later read returns, and flush() has to bring the last band into the plane. The
 * two entry functions announce the tiles to be copied, then start the AVX2 or the four-lane loops.
 */
#include "formats/raw/RawDeMosaicBayer.h"

#include "formats/raw/RawCfaPattern.h"
#include "formats/raw/RawDeMosaicBayerLanes.h"
#include "formats/raw/RawDeMosaicRows.h"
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

// The colours of the even and odd columns of each pattern row, as the lookup gives them; false
// when one names no colour of the three.
bool patternRows(const CfaPattern2x8& lookup, int rowSlots[8][2])
{
    // On false the table is filled only as far as the refused entry, so the caller must not use
    // it.
    for (int r = 0; r < 8; ++r)
        for (int q = 0; q < 2; ++q) {
            rowSlots[r][q] = lookup.Color(uint32_t(q), uint32_t(r));
            if (rowSlots[r][q] > 2)
                return false;
        }
    return true;
}

// x x 65535 + 0.5 truncated, 0x80000000 out of range as the scalar rule's cvttss; the samples
// keep its low 16 bits.
inline __m128i truncated(__m128 x)
{
    return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(x, _mm_set1_ps(65535.0f)), _mm_set1_ps(0.5f)));
}

// The samples as 32-bit pairs: the even sample in the low 16 bits, the odd one in the high.
// Samples i to n, eight at a time; returns where the loop ended.
int u16ToFloatHalvesFour(const uint16_t* in, float* even, float* odd, int i, int n)
{
    const __m128 scale = _mm_set1_ps(1.0f / 65535.0f);
    const __m128i low = _mm_set1_epi32(0xFFFF);
    for (; i + 8 <= n; i += 8) {
        // Two neighbouring samples 10 and 20 load as 0x0014000A: the mask leaves 10 for the even
        // half, the shift leaves 20 for the odd one. The shift is a logical one, so samples from
        // 0x8000 up stay positive.
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        _mm_storeu_ps(even + i / 2, _mm_mul_ps(_mm_cvtepi32_ps(_mm_and_si128(v, low)), scale));
        _mm_storeu_ps(odd + i / 2, _mm_mul_ps(_mm_cvtepi32_ps(_mm_srli_epi32(v, 16)), scale));
    }
    return i;
}

int floatHalvesToU16Four(const float* even, const float* odd, uint16_t* out, int i, int n)
{
    const __m128i low = _mm_set1_epi32(0xFFFF);
    for (; i + 8 <= n; i += 8) {
        const __m128i e = _mm_and_si128(truncated(_mm_loadu_ps(even + i / 2)), low);
        // The shift drops the upper 16 bits by itself, so the odd half needs no mask. An
        // out-of-range 0x80000000 leaves 0 in either half.
        const __m128i o = _mm_slli_epi32(truncated(_mm_loadu_ps(odd + i / 2)), 16);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(e, o));
    }
    return i;
}

// The functions from here to the END macro use AVX2 instructions and may run only where the
// processor has them; their callers ask wideHalves() first.
VF_DEMOSAIC_AVX2_BEGIN

inline __m256i truncatedWide(__m256 x)
{
    return _mm256_cvttps_epi32(
        _mm256_add_ps(_mm256_mul_ps(x, _mm256_set1_ps(65535.0f)), _mm256_set1_ps(0.5f)));
}

// Sixteen at a time.
int u16ToFloatHalvesWide(const uint16_t* in, float* even, float* odd, int i, int n)
{
    const __m256 scale = _mm256_set1_ps(1.0f / 65535.0f);
    const __m256i low = _mm256_set1_epi32(0xFFFF);
    for (; i + 16 <= n; i += 16) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        _mm256_storeu_ps(even + i / 2, _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_and_si256(v, low)), scale));
        _mm256_storeu_ps(odd + i / 2, _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_srli_epi32(v, 16)), scale));
    }
    return i;
}

int floatHalvesToU16Wide(const float* even, const float* odd, uint16_t* out, int i, int n)
{
    const __m256i low = _mm256_set1_epi32(0xFFFF);
    // Stops at the last full sixteen; the caller goes on from the returned index with the
    // four-lane loop and then single pairs.
    for (; i + 16 <= n; i += 16) {
        const __m256i e = _mm256_and_si256(truncatedWide(_mm256_loadu_ps(even + i / 2)), low);
        const __m256i o = _mm256_slli_epi32(truncatedWide(_mm256_loadu_ps(odd + i / 2)), 16);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_or_si256(e, o));
    }
    return i;
}

VF_DEMOSAIC_AVX2_END

// Pixel x of a row of w pixels `step` floats apart to entry x / 2 of the half of its parity, and
// back.
void split(const float* row, int step, float* even, float* odd, int w)
{
    // With an odd width the even half gets one entry more: w = 5 fills even[0] to even[2] and
    // odd[0] to odd[1].
    for (int x = 0; x < w; x += 2)
        even[x / 2] = row[size_t(x) * size_t(step)];
    for (int x = 1; x < w; x += 2)
        odd[x / 2] = row[size_t(x) * size_t(step)];
}

void merge(const float* even, const float* odd, float* row, int step, int w)
{
    for (int x = 0; x < w; x += 2)
        row[size_t(x) * size_t(step)] = even[x / 2];
    for (int x = 1; x < w; x += 2)
        row[size_t(x) * size_t(step)] = odd[x / 2];
}

bool wideHalves()
{
    // Asked once and kept, since this is called for every converted row.
    static const bool avx2 = processorHasAvx2();
    return avx2;
}

int typeOfColours(const PixelPlane& plane)
{
    // 0 matches neither of the two types the constructor looks for, so a plane lacking one of the
    // three channels is handled as Kind::Other.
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
        // When the channel itself is shared, all of its tiles count, whatever their own reference
        // counts are.
        if (channel->refCount() > 1) {
            count += channel->tileCount();
            continue;
        }
        for (uint32_t t = 0; t < channel->tileCount(); ++t) {
            const ChannelTile* tile = channel->tileAt(t);
            // A tile that is absent needs fresh memory as well, so it counts like a shared one.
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
    // Room for kBand rows of three channels in the plane's own sample type. Kind::Other gets no
    // bands: its rows go straight to and from the plane as interleaved floats.
    const size_t entries = 3 * kBand * size_t(m_w);
    if (m_kind == Kind::Words) {
        m_read.words.resize(entries);
        m_written.words.resize(entries);
    } else if (m_kind == Kind::Floats) {
        m_read.floats.resize(entries);
        m_written.floats.resize(entries);
    }
    if (m_kind != Kind::Other)
        m_held.assign(kBand, false);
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

// Names one channel in the sample type the plane already has, so the bands hold samples as stored
// and the change to and from float is left to the row functions.
PixelFormat RgbFloatRows::channelFormat(int k) const
{
    // Red, green and blue are channels 2, 3 and 4.
    return PixelFormat(ChannelSet(1u << (2 + k)), m_kind == Kind::Words ? -2 : -3);
}

// Writes each run of neighbouring held rows with one call per channel. If rows 0, 1 and 3 of the
// band are held, rows 0 to 1 go out together and row 3 by itself; row 2 was not placed, so its
// buffer must not reach the plane.
void RgbFloatRows::flush()
{
    for (int i = 0; i < m_writtenCount;) {
        if (!m_held[size_t(i)]) {
            ++i;
            continue;
        }
        int end = i;
        // The flags are cleared before the write, so a second flush() does not write the rows
        // again, not even after an exception from the plane.
        while (end < m_writtenCount && m_held[size_t(end)])
            m_held[size_t(end++)] = false;
        const IRect rows(0, m_writtenFrom + i, m_w, m_writtenFrom + end);
        for (int k = 0; k < 3; ++k)
            tSetData<PixelPlane>(m_plane, rows, at(m_written, k, i), uint32_t(m_rowBytes), channelFormat(k));
        // The read band's copies of these rows are out of date from now on.
        const int from = std::max(m_writtenFrom + i, m_readFrom);
        // Only the part that overlaps the read band matters, since other rows are loaded anew
        // anyway. The stale rows are kept as one range, so rows between two runs may count as
        // stale too; that costs another load but does not give wrong values.
        const int to = std::min(m_writtenFrom + end, m_readFrom + m_readCount);
        if (from < to) {
            m_staleFrom = m_staleFrom < m_staleTo ? std::min(m_staleFrom, from) : from;
            m_staleTo = std::max(m_staleTo, to);
        }
        i = end;
    }
}

// Gives pointers into a band, not copies. They hold only until a later call loads or reuses that
// band, so the caller converts the row at once.
void RgbFloatRows::fetch(int y, const void* rows[3])
{
    int i = y - m_readFrom;
    // A new band starts at the wanted row and not at a multiple of kBand, so reading downwards
    // loads once per kBand rows. Near the end it is cut to the rows that are left.
    if (i < 0 || i >= m_readCount || (y >= m_staleFrom && y < m_staleTo)) {
        m_readFrom = y;
        m_readCount = std::min(kBand, m_h - y);
        m_staleFrom = m_staleTo = 0;
        const IRect band(0, y, m_w, y + m_readCount);
        for (int k = 0; k < 3; ++k)
            tGetData<PixelPlane>(m_plane, band, at(m_read, k, 0), uint32_t(m_rowBytes), channelFormat(k));
        i = 0;
    }
    // A row written but not yet in the plane is read as written.
    const int j = y - m_writtenFrom;
    // This test comes after the load because the plane still has the old samples of a held row,
    // and so has a band just read from it.
    const bool held = j >= 0 && j < m_writtenCount && m_held[size_t(j)];
    for (int k = 0; k < 3; ++k)
        rows[k] = held ? at(m_written, k, j) : at(m_read, k, i);
}

// Gives the caller the buffers for row y and counts the row as written from then on, so all three
// channels must be filled before the next flush().
void RgbFloatRows::place(int y, void* rows[3])
{
    int i = y - m_writtenFrom;
    // Leaving the band writes it out first, as its buffers are used again for the rows from y on.
    // Placing a row of the current band twice just overwrites it.
    if (i < 0 || i >= m_writtenCount) {
        flush();
        m_writtenFrom = y;
        m_writtenCount = std::min(kBand, m_h - y);
        i = 0;
    }
    m_held[size_t(i)] = true;
    for (int k = 0; k < 3; ++k)
        rows[k] = at(m_written, k, i);
}

void RgbFloatRows::read(int y, float* const channels[3])
{
    // The call below picks the interleaved overload, which for this kind reads the plane directly.
    // The two overloads call each other, but for opposite kinds, so this does not recurse without
    // end.
    if (m_kind == Kind::Other) {
        const float* p = m_values.data();
        read(y, m_values.data());
        for (int x = 0; x < m_w; ++x)
            for (int k = 0; k < 3; ++k)
                channels[k][x] = p[x * 3 + k];
        return;
    }
    const void* rows[3];
    fetch(y, rows);
    for (int k = 0; k < 3; ++k) {
        if (m_kind == Kind::Words)
            U16ToFloatRow(static_cast<const uint16_t*>(rows[k]), channels[k], m_w);
        else
            std::memcpy(channels[k], rows[k], m_rowBytes);
    }
}

void RgbFloatRows::write(int y, const float* const channels[3])
{
    if (m_kind == Kind::Other) {
        float* p = m_values.data();
        for (int x = 0; x < m_w; ++x)
            for (int k = 0; k < 3; ++k)
                p[x * 3 + k] = channels[k][x];
        // p is m_values itself; for this kind the interleaved overload hands it straight to the
        // plane and does not use m_values as scratch.
        write(y, p);
        return;
    }
    void* rows[3];
    place(y, rows);
    for (int k = 0; k < 3; ++k) {
        if (m_kind == Kind::Words)
            FloatToU16Row(channels[k], static_cast<uint16_t*>(rows[k]), m_w);
        else
            std::memcpy(rows[k], channels[k], m_rowBytes);
    }
}

void RgbFloatRows::read(int y, float* const even[3], float* const odd[3])
{
    if (m_kind == Kind::Other) {
        read(y, m_values.data());
        // Channel k starts at float k of the first pixel and repeats every 3 floats.
        for (int k = 0; k < 3; ++k)
            split(m_values.data() + k, 3, even[k], odd[k], m_w);
        return;
    }
    const void* rows[3];
    fetch(y, rows);
    for (int k = 0; k < 3; ++k) {
        if (m_kind == Kind::Words) {
            U16ToFloatHalves(static_cast<const uint16_t*>(rows[k]), even[k], odd[k], m_w);
        } else {
            split(static_cast<const float*>(rows[k]), 1, even[k], odd[k], m_w);
        }
    }
}

void RgbFloatRows::write(int y, const float* const even[3], const float* const odd[3])
{
    if (m_kind == Kind::Other) {
        // Together the three passes fill every float of m_values, so nothing from an earlier row
        // is left when it is written.
        for (int k = 0; k < 3; ++k)
            merge(even[k], odd[k], m_values.data() + k, 3, m_w);
        write(y, m_values.data());
        return;
    }
    void* rows[3];
    place(y, rows);
    for (int k = 0; k < 3; ++k) {
        if (m_kind == Kind::Words) {
            FloatHalvesToU16(even[k], odd[k], static_cast<uint16_t*>(rows[k]), m_w);
        } else {
            merge(even[k], odd[k], static_cast<float*>(rows[k]), 1, m_w);
        }
    }
}

void RgbFloatRows::read(int y, float* triples)
{
    if (m_kind == Kind::Other) {
        tGetData<PixelPlane>(m_plane, IRect(0, y, m_w, y + 1), triples, 12u * uint32_t(m_w),
                             PixelFormat(RgbSet, -3));
        return;
    }
    // Here m_values serves as three channel rows one after the other, not as interleaved pixels.
    // The per-channel overload leaves it alone for the two banded kinds, so the buffer is free.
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

void U16ToFloatHalves(const uint16_t* in, float* even, float* odd, int n, bool vector)
{
    int i = 0;
    if (vector) {
        // The loops hand the index on: for n = 30 the wide one does samples 0 to 15, the next 16
        // to 23, and the pairs below 24 to 29. The index stays even throughout, so i / 2 is the
        // exact place in each half.
        if (wideHalves())
            i = u16ToFloatHalvesWide(in, even, odd, i, n);
        i = u16ToFloatHalvesFour(in, even, odd, i, n);
    }
    for (; i + 2 <= n; i += 2) {
        even[i / 2] = ScalarConvert::u16ToFloat(in[i]);
        odd[i / 2] = ScalarConvert::u16ToFloat(in[i + 1]);
    }
    // An odd count leaves one sample over. Its index is even, so it belongs to the even half.
    if (i < n)
        even[i / 2] = ScalarConvert::u16ToFloat(in[i]);
}

void FloatHalvesToU16(const float* even, const float* odd, uint16_t* out, int n, bool vector)
{
    int i = 0;
    if (vector) {
        if (wideHalves())
            i = floatHalvesToU16Wide(even, odd, out, i, n);
        // Runs after the wide loop as well, to take a remaining group of eight, and does the whole
        // vector part where AVX2 is absent.
        i = floatHalvesToU16Four(even, odd, out, i, n);
    }
    for (; i + 2 <= n; i += 2) {
        out[i] = ScalarConvert::scalarFloatTo16(even[i / 2]);
        out[i + 1] = ScalarConvert::scalarFloatTo16(odd[i / 2]);
    }
    if (i < n)
        out[i] = ScalarConvert::scalarFloatTo16(even[i / 2]);
}

bool DeMosaicBayerPlanes(PixelPlane& plane, const QByteArray& pattern, ProgressData* progress,
                         BayerLoops loops)
{
    // The lookup is built without a length check here; DeMosaicBayer has made sure of 16 entries
    // before the call.
    const CfaPattern2x8 lookup(pattern);
    int rowSlots[8][2];
    // Each of these refusals comes before the plane is touched, so the caller can go on with the
    // lookup loops. Widths of 1 to 3 always take that way.
    if (loops == BayerLoops::Lookup || loops == BayerLoops::LookupSse2 || plane.width() < 4 ||
        !patternRows(lookup, rowSlots))
        return false;
    // Announced only once the plane loops are sure to run; after a refusal DeMosaicBayerLookup
    // makes the announcement itself, so it is made once per plane.
    announceCopiedTiles(plane);
    // Only BayerLoops::Vector may use AVX2. Other choices, and processors without it, take the
    // four-lane build, which is told to go one pixel at a time for BayerLoops::OnePixel.
    if (loops == BayerLoops::Vector && processorHasAvx2())
        BayerLanes::RunBayerPlanesAvx2(plane, rowSlots, progress);
    else
        BayerLanes::RunBayerPlanesFour(plane, rowSlots, loops != BayerLoops::OnePixel, progress);
    return true;
}

// Takes the pattern itself instead of a table of row colours, and has no refusal of its own. With
// wide false the four-lane build runs even where AVX2 is present.
void DeMosaicBayerLookup(PixelPlane& plane, const QByteArray& pattern, ProgressData* progress, bool wide)
{
    announceCopiedTiles(plane);
    if (wide && processorHasAvx2())
        BayerLanes::RunBayerLookupAvx2(plane, pattern, progress);
    else
        BayerLanes::RunBayerLookupFour(plane, pattern, progress);
}

} // namespace Zenfa::DataStorage
