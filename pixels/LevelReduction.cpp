#include "pixels/LevelReduction.h"

#include "frame/ProgressData.h"
#include "pixels/DataChannel.h"
#include "pixels/DataConvert.h"
#include "pixels/DataTypes.h"
#include "pixels/OperatorRows.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <tmmintrin.h>
#endif

namespace Zenfa::DataStorage {

namespace {

constexpr int kSide = DataChannel::TileSide;

template <class T> struct BoxBlocks {
    static T four(T tl, T tr, T bl, T br) { return T((uint32_t(tl) + tr + bl + br + 2) >> 2); }
    static T pair(T a, T b) { return T((uint32_t(a) + b + 1) >> 1); }
};

template <> struct BoxBlocks<float> {
    static float four(float tl, float tr, float bl, float br) { return (((tl + tr) + bl) + br) * 0.25f; }
    static float pair(float a, float b) { return (a + b) * 0.5f; }
};

template <> struct BoxBlocks<double> {
    static double four(double tl, double tr, double bl, double br) { return (((tl + tr) + bl) + br) * 0.25; }
    static double pair(double a, double b) { return (a + b) * 0.5; }
};

template <class T> uint32_t keyOf(T v)
{
    return uint32_t(v);
}
template <> uint32_t keyOf<float>(float v)
{
    return selectionKey(double(v));
}
template <> uint32_t keyOf<double>(double v)
{
    return selectionKey(v);
}

template <class T> struct SelectBlocks {
    static T four(T tl, T tr, T bl, T br)
    {
        const uint32_t x = keyOf(tl) ^ keyOf(tr) ^ keyOf(bl) ^ keyOf(br);
        switch (((x >> 16) & 3) ^ 1) {
        case 0:
            return tl;
        case 1:
            return tr;
        case 2:
            return bl;
        default:
            return br;
        }
    }
    static T pair(T a, T b)
    {
        const uint32_t x = keyOf(a) ^ keyOf(b);
        return (((x >> 16) & 1) ^ 1) ? b : a;
    }
};

// Integer samples lie below 65536, so the exclusive or never reaches bit 16: the choice is fixed.
template <> struct SelectBlocks<uint8_t> {
    static uint8_t four(uint8_t, uint8_t tr, uint8_t, uint8_t) { return tr; }
    static uint8_t pair(uint8_t, uint8_t b) { return b; }
};
template <> struct SelectBlocks<uint16_t> {
    static uint16_t four(uint16_t, uint16_t tr, uint16_t, uint16_t) { return tr; }
    static uint16_t pair(uint16_t, uint16_t b) { return b; }
};

// The 8-bit rows 16 destination samples (32 source samples) at a time; each answers how many
// source columns it took, a multiple of 32 below n, and leaves the rest to the scalar rule.
// Their results equal the scalar formulas bit for bit.
#if defined(__SSE2__)
// (TL + TR + BL + BR + 2) >> 2 in 16-bit lanes: at most 1022, no overflow.
int boxRowsU8(const uint8_t* r0, const uint8_t* r1, uint8_t* d, int n)
{
    const __m128i low = _mm_set1_epi16(0x00FF);
    const __m128i two = _mm_set1_epi16(2);
    int x = 0;
    for (; x + 32 <= n; x += 32, d += 16) {
        __m128i half[2];
        for (int k = 0; k < 2; ++k) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + x + 16 * k));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + x + 16 * k));
            const __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_and_si128(a, low), _mm_srli_epi16(a, 8)),
                                              _mm_add_epi16(_mm_and_si128(b, low), _mm_srli_epi16(b, 8)));
            half[k] = _mm_srli_epi16(_mm_add_epi16(sum, two), 2);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(half[0], half[1]));
    }
    return x;
}

// (A + B + 1) >> 1 of the pairs of one row: the bottom row of an odd part.
int boxPairsU8(const uint8_t* r0, uint8_t* d, int n)
{
    const __m128i low = _mm_set1_epi16(0x00FF);
    const __m128i one = _mm_set1_epi16(1);
    int x = 0;
    for (; x + 32 <= n; x += 32, d += 16) {
        __m128i half[2];
        for (int k = 0; k < 2; ++k) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + x + 16 * k));
            const __m128i sum = _mm_add_epi16(_mm_and_si128(a, low), _mm_srli_epi16(a, 8));
            half[k] = _mm_srli_epi16(_mm_add_epi16(sum, one), 1);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(half[0], half[1]));
    }
    return x;
}

// The same two rules in fewer instructions: one multiply-add against ones sums each horizontal
// pair into a 16-bit lane, and the rounding multiply by 2^13 (or 2^14) gives (s + 2) >> 2 (or
// (s + 1) >> 1) exactly for 0 <= s < 2^15: it computes ((s * 2^13 >> 14) + 1) >> 1. Here the 16
// averages of the blocks of 32 samples of the rows r0 and r1.
__attribute__((target("ssse3"), always_inline)) inline __m128i
boxSixteenU8(const uint8_t* r0, const uint8_t* r1, __m128i ones, __m128i quarter)
{
    const __m128i* a = reinterpret_cast<const __m128i*>(r0);
    const __m128i* b = reinterpret_cast<const __m128i*>(r1);
    const __m128i low = _mm_add_epi16(_mm_maddubs_epi16(_mm_loadu_si128(a), ones),
                                      _mm_maddubs_epi16(_mm_loadu_si128(b), ones));
    const __m128i high = _mm_add_epi16(_mm_maddubs_epi16(_mm_loadu_si128(a + 1), ones),
                                       _mm_maddubs_epi16(_mm_loadu_si128(b + 1), ones));
    return _mm_packus_epi16(_mm_mulhrs_epi16(low, quarter), _mm_mulhrs_epi16(high, quarter));
}

__attribute__((target("ssse3"))) int boxRowsU8Ssse3(const uint8_t* r0, const uint8_t* r1, uint8_t* d, int n)
{
    const __m128i ones = _mm_set1_epi8(1);
    const __m128i quarter = _mm_set1_epi16(1 << 13);
    int x = 0;
    for (; x + 32 <= n; x += 32, d += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), boxSixteenU8(r0 + x, r1 + x, ones, quarter));
    return x;
}

__attribute__((target("ssse3"))) int boxPairsU8Ssse3(const uint8_t* r0, uint8_t* d, int n)
{
    const __m128i ones = _mm_set1_epi8(1);
    const __m128i half = _mm_set1_epi16(1 << 14);
    int x = 0;
    for (; x + 32 <= n; x += 32, d += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + x + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                         _mm_packus_epi16(_mm_mulhrs_epi16(_mm_maddubs_epi16(a, ones), half),
                                          _mm_mulhrs_epi16(_mm_maddubs_epi16(b, ones), half)));
    }
    return x;
}

// Two source tiles side by side, both wholly inside the reduced rectangle, into 32 destination
// rows of 64 samples, each destination line written whole at once. next0 and next1 (or null):
// the two tiles reduced after these, asked for ahead. With writeAhead the 32 destination lines of
// the pair after these (nextDst) are asked for too, with intent to write, one per row pair: a
// store to a line that is not in the cache waits for the line to be read first, and the
// destination tiles are separate pages, which the processor's own prefetching does not run into
// (the first level of the benchmark's image: 7.9 ms against 8.5, all levels 10.3 against 11.1).
// With stream the lines go straight to memory instead (see kStreamedBytes), which spares reading
// the lines they replace; a store fence must follow before the destination is read elsewhere.
// With keepLast too the last line (the last 64 bytes of the destination tile when these are its
// bottom 32 rows) is asked for at the start and stored through the cache: the release of the
// destination tile reads it back at once (its quick uniformity check), which would otherwise wait
// for the line to come back from memory.
template <bool writeAhead, bool stream = false>
__attribute__((target("ssse3"), always_inline)) inline void
boxTilePairU8Body(const uint8_t* left, const uint8_t* right, uint8_t* d, const uint8_t* next0,
                  const uint8_t* next1, uint8_t* nextDst, bool keepLast = false)
{
    const __m128i ones = _mm_set1_epi8(1);
    const __m128i quarter = _mm_set1_epi16(1 << 13);
    uint8_t* const last = d + (kSide / 2 - 1) * kSide;
    if (stream && keepLast)
        __builtin_prefetch(last, 1, 3);
    for (int y = 0; y < kSide; y += 2, d += kSide) {
        if constexpr (writeAhead && !stream)
            __builtin_prefetch(nextDst + y / 2 * kSide, 1, 3);
        // Two rows of each next tile per row pair: the whole tile by the last pair.
        if (next0) {
            _mm_prefetch(reinterpret_cast<const char*>(next0 + y * kSide), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(next0 + (y + 1) * kSide), _MM_HINT_T0);
        }
        if (next1) {
            _mm_prefetch(reinterpret_cast<const char*>(next1 + y * kSide), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(next1 + (y + 1) * kSide), _MM_HINT_T0);
        }
        const uint8_t* a = left + y * kSide;
        const uint8_t* b = right + y * kSide;
        const __m128i out[4] = {
            boxSixteenU8(a, a + kSide, ones, quarter), boxSixteenU8(a + 32, a + kSide + 32, ones, quarter),
            boxSixteenU8(b, b + kSide, ones, quarter), boxSixteenU8(b + 32, b + kSide + 32, ones, quarter)};
        for (int k = 0; k < 4; ++k) {
            if (stream && !(keepLast && d == last))
                _mm_stream_si128(reinterpret_cast<__m128i*>(d + 16 * k), out[k]);
            else
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16 * k), out[k]);
        }
    }
}

__attribute__((target("ssse3"))) void boxTilePairU8Ssse3(const uint8_t* left, const uint8_t* right,
                                                         uint8_t* d, const uint8_t* next0,
                                                         const uint8_t* next1)
{
    boxTilePairU8Body<false>(left, right, d, next0, next1, nullptr);
}

__attribute__((target("ssse3,prfchw"))) void boxTilePairU8Prefetchw(const uint8_t* left, const uint8_t* right,
                                                                    uint8_t* d, const uint8_t* next0,
                                                                    const uint8_t* next1, uint8_t* nextDst)
{
    boxTilePairU8Body<true>(left, right, d, next0, next1, nextDst);
}

__attribute__((target("ssse3"))) void boxTilePairU8Stream(const uint8_t* left, const uint8_t* right,
                                                          uint8_t* d, const uint8_t* next0,
                                                          const uint8_t* next1, bool keepLast)
{
    boxTilePairU8Body<false, true>(left, right, d, next0, next1, nullptr, keepLast);
}

// Every second byte of a row (the top-right sample of a block, the right one of a pair).
int selectRowsU8(const uint8_t* r0, uint8_t* d, int n)
{
    int x = 0;
    for (; x + 32 <= n; x += 32, d += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + x + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                         _mm_packus_epi16(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8)));
    }
    return x;
}
#endif

// How many source columns of a row pair (r1 null: a single bottom row) the vector road reduced
// into d; 0 for other types, without SSE2 or with the scalar road forced.
template <class T, class Blocks> int vectorColumns(const T* r0, const T* r1, T* d, int n)
{
#if defined(__SSE2__)
    if constexpr (std::is_same_v<T, uint8_t>) {
        if (n < 32 || Simd::scalarRowsForced())
            return 0;
        if constexpr (std::is_same_v<Blocks, SelectBlocks<uint8_t>>)
            return selectRowsU8(r0, d, n);
        else if (processorHasSsse3())
            return r1 ? boxRowsU8Ssse3(r0, r1, d, n) : boxPairsU8Ssse3(r0, d, n);
        else
            return r1 ? boxRowsU8(r0, r1, d, n) : boxPairsU8(r0, d, n);
    }
#endif
    (void)r0;
    (void)r1;
    (void)d;
    (void)n;
    return 0;
}

template <class T> void prefetchRows(const T* tile, int row, int rows);

// Reduces the part p (source coordinates, inside one source tile whose origin is so) into the
// destination tile whose origin is dso. p.left and p.top are even. next: the tile reduced after
// this one (or null), asked for ahead.
template <class T, class Blocks>
void reducePart(T* dst, const IPoint& dso, const T* src, const IPoint& so, const IRect& p, const T* next)
{
    const int pairEnd = p.top + ((p.bottom - p.top) & ~1);
    // The next tile's rows spread over this part's row pairs: the whole tile by the last pair.
    const int pairs = std::max(1, (pairEnd - p.top) / 2);
    const int ahead = (kSide + pairs - 1) / pairs;
    int fetched = 0;
    for (int y = p.top; y < pairEnd; y += 2) {
        if (fetched < kSide) {
            prefetchRows(next, fetched, std::min(ahead, kSide - fetched));
            fetched += ahead;
        }
        const T* r0 = src + (y - so.y) * kSide + (p.left - so.x);
        const T* r1 = r0 + kSide;
        T* d = dst + (y / 2 - dso.y) * kSide + (p.left / 2 - dso.x);
        const int done = vectorColumns<T, Blocks>(r0, r1, d, p.right - p.left);
        r0 += done;
        r1 += done;
        d += done / 2;
        int x = p.left + done;
        for (; x + 1 < p.right; x += 2, r0 += 2, r1 += 2)
            *d++ = Blocks::four(r0[0], r0[1], r1[0], r1[1]);
        if (x < p.right)
            *d = Blocks::pair(r0[0], r1[0]);
    }
    if (pairEnd < p.bottom) {
        const T* r0 = src + (pairEnd - so.y) * kSide + (p.left - so.x);
        T* d = dst + (pairEnd / 2 - dso.y) * kSide + (p.left / 2 - dso.x);
        const int done = vectorColumns<T, Blocks>(r0, nullptr, d, p.right - p.left);
        r0 += done;
        d += done / 2;
        int x = p.left + done;
        for (; x + 1 < p.right; x += 2, r0 += 2)
            *d++ = Blocks::pair(r0[0], r0[1]);
        if (x < p.right)
            *d = r0[0];
    }
}

template <class T> void fillPart(T* dst, const IPoint& dso, const IRect& area, T value)
{
    for (int y = area.top; y < area.bottom; ++y) {
        T* d = dst + (y - dso.y) * kSide + (area.left - dso.x);
        std::fill(d, d + area.width(), value);
    }
}

// Asks for the lines of a source tile ahead of its use, a few rows per call, so that the next
// tile of a group arrives while the current one is reduced: tiles are separate blocks of memory,
// which the processor's own prefetching does not run across.
template <class T> void prefetchRows(const T* tile, int row, int rows)
{
#if defined(__SSE2__)
    if (!tile)
        return;
    const char* p = reinterpret_cast<const char*>(tile + size_t(row) * kSide);
    const char* const end = p + size_t(rows) * kSide * sizeof(T);
    for (; p < end; p += 64)
        _mm_prefetch(p, _MM_HINT_T0);
#else
    (void)tile;
    (void)row;
    (void)rows;
#endif
}

// An 8-bit destination channel of at least this many bytes has its paired tiles streamed to
// memory. Its level is read back from memory by the next one anyway: the benchmark's 6000 x 4000
// image writes 24 MB of level 1 in four channels of 6 MB before level 2 reads the first, and
// streamed the first level takes 7.6 ms against 8.6, all levels 10.9 against 11.6 (and 10.6
// against 11.3 with the four channels asked for together). A smaller channel (level 2, 1.5 MB a
// channel) is still in the caches when the level after it reads it: streamed from 1 MiB on, all
// levels took 11.1 ms against 10.5.
constexpr size_t kStreamedBytes = size_t(4) << 20;

// Ends the streamed stores of a reduction, on every way out, so that they are ordered before
// whatever tells another thread that the destination is written.
struct StoreFence {
    bool streamed = false;
    ~StoreFence()
    {
#if defined(__SSE2__)
        if (streamed)
            _mm_sfence();
#endif
    }
};

#if defined(__SSE2__)
constexpr bool kPairRoadBuilt = true;
void boxTilePairU8(const uint8_t* left, const uint8_t* right, uint8_t* d, const uint8_t* next0,
                   const uint8_t* next1, uint8_t* nextDst, bool stream, bool keepLast)
{
    if (stream)
        boxTilePairU8Stream(left, right, d, next0, next1, keepLast);
    else if (nextDst && processorHasPrefetchw())
        boxTilePairU8Prefetchw(left, right, d, next0, next1, nextDst);
    else
        boxTilePairU8Ssse3(left, right, d, next0, next1);
}
#else
constexpr bool kPairRoadBuilt = false;
void boxTilePairU8(const uint8_t*, const uint8_t*, uint8_t*, const uint8_t*, const uint8_t*, uint8_t*, bool,
                   bool)
{
}
#endif

// The source tiles of one destination row's band, numbered 0, 1, ... row after row of width tiles,
// pinned for reading in runs of up to PinnedRun::kMost tiles of one tile row instead of a reader
// bound per tile: two holds of the channel per run rather than three atomic operations per tile.
// Each of those waits for the stores before it to drain, the streamed lines of a reduced pair
// among them. The last kRing runs asked for stay pinned, so that a tile and the three after it,
// asked for ahead, are pinned together (they lie in at most four runs). Asked for in rising order.
class SourceRuns {
public:
    // The band's first tile is (col0, row0), its rows width tiles wide.
    SourceRuns(const DataChannel* channel, int col0, int row0, int width)
        : m_channel(channel), m_col0(col0), m_row0(row0), m_width(width), m_perRow((width + kRun - 1) / kRun)
    {
    }
    SourceRuns(const SourceRuns&) = delete;
    SourceRuns& operator=(const SourceRuns&) = delete;
    ~SourceRuns()
    {
        for (int k = 0; k < kRing; ++k)
            if (m_held[k] >= 0)
                m_channel->unpinRunForReading(m_runs[k]);
    }

    const ChannelTile* tile(int i)
    {
        const int row = i / m_width, k = (i % m_width) / kRun;
        const int run = row * m_perRow + k;
        for (int j = 0; j < kRing; ++j)
            if (m_held[j] == run)
                return m_runs[j].tiles[i - (row * m_width + k * kRun)];
        const int slot = m_nextSlot;
        m_nextSlot = (m_nextSlot + 1) % kRing;
        if (m_held[slot] >= 0) {
            m_held[slot] = -1;
            m_channel->unpinRunForReading(m_runs[slot]);
        }
        const int start = row * m_width + k * kRun;
        const uint32_t first =
            uint32_t(m_row0 + row) * m_channel->tilesAcross() + uint32_t(m_col0 + k * kRun);
        m_channel->pinRunForReading(first, std::min(kRun, m_width - k * kRun), m_runs[slot]);
        m_held[slot] = run;
        return m_runs[slot].tiles[i - start];
    }

private:
    static constexpr int kRun = DataChannel::PinnedRun::kMost;
    static constexpr int kRing = 4;
    const DataChannel* m_channel;
    int m_col0, m_row0, m_width, m_perRow;
    DataChannel::PinnedRun m_runs[kRing];
    int m_held[kRing] = {-1, -1, -1, -1};
    int m_nextSlot = 0;
};

template <class T, template <class> class Blocks>
bool reduceTyped(DataChannel* destination, const DataChannel* source, const IRect& sr, ProgressData* progress)
{
    const int col0 = sr.left / kSide;
    const int col1 = std::max(col0 + 1, (sr.right + kSide - 1) / kSide);
    const int row0 = sr.top / kSide;
    const int row1 = std::max(row0 + 1, (sr.bottom + kSide - 1) / kSide);

    if (progress)
        progress->pushStage();
    ProgressStageGuard stage(progress);
    if (progress)
        progress->setTotal((col1 - col0) * (row1 - row0));

    // The destination tiles of one row stay bound while the source tiles under them are reduced
    // one source tile row after the other, each row in the order its tiles lie in memory: the
    // source is then read as one stream per tile row rather than two interleaved ones, and the
    // tile read next is asked for ahead while the current one is reduced.
    const int dx0 = col0 / 2, dx1 = (col1 - 1) / 2 + 1;
    std::vector<DataChannel::TileReadWrite> writers(
        size_t(dx1 - dx0), DataChannel::TileReadWrite(destination, DataChannel::NoTile));
    constexpr bool pairRoadBuilt = std::is_same_v<Blocks<T>, BoxBlocks<uint8_t>> && kPairRoadBuilt;
    // Not with a progress record: a cancel must stop after a single tile.
    const bool pairRoad = pairRoadBuilt && !progress && !Simd::scalarRowsForced() && processorHasSsse3();
    const uint32_t dstAcross = destination->tilesAcross();
    // A destination tile whose part inside the channel lies wholly in the reduced rectangle gets
    // every element written here: made private, it need not copy what it held. Not when the work
    // may be cancelled, which leaves tiles partly written.
    const IRect dr = progress ? IRect() : halvedRect(sr);
    const IRect destinationArea = destination->rect();
    const int width = col1 - col0;
    const StoreFence fence{pairRoad &&
                           size_t(destination->tileCount()) * ChannelTile::kElements >= kStreamedBytes};
    const bool stream = fence.streamed;
    for (int dy = row0 / 2; dy <= (row1 - 1) / 2; ++dy) {
        for (int dx = dx0; dx < dx1; ++dx) {
            const IRect dt = IRect(dx * kSide, dy * kSide, dx * kSide + kSide, dy * kSide + kSide)
                                 .intersected(destinationArea);
            writers[size_t(dx - dx0)].switchTo(uint32_t(dy) * dstAcross + uint32_t(dx),
                                               dr.contains(dt) ? DataChannel::TileReadWrite::OverwriteContent
                                                               : DataChannel::TileReadWrite::KeepContent);
        }
        const int ty0 = std::max(row0, 2 * dy), ty1 = std::min(row1, 2 * dy + 2);
        const int count = (ty1 - ty0) * width;
        SourceRuns runs(source, col0, ty0, width);
        // The elements of the source tile i, or null when uniform (or past the band).
        auto bindAhead = [&](int i) -> const T* {
            if (i >= count)
                return nullptr;
            const ChannelTile* t = runs.tile(i);
            return t->rawState() != ChannelTile::Uniform ? reinterpret_cast<const T*>(t->data()) : nullptr;
        };
        for (int i = 0; i < count;) {
            const ChannelTile* const tile = runs.tile(i);
            const int tx = col0 + i % width, ty = ty0 + i / width;
            const int dx = tx / 2;
            T* dst = writers[size_t(dx - dx0)].elements<T>();
            const IPoint dso(dx * kSide, dy * kSide);
            const IPoint so(tx * kSide, ty * kSide);
            const T* next = bindAhead(i + 1);
            if constexpr (pairRoadBuilt) {
                const bool wholePair = pairRoad && (tx & 1) == 0 && i % width + 1 < width &&
                                       so.x >= sr.left && so.y >= sr.top && so.x + 2 * kSide <= sr.right &&
                                       so.y + kSide <= sr.bottom;
                if (wholePair && next && tile->rawState() != ChannelTile::Uniform) {
                    uint8_t* d = dst + (so.y / 2 - dso.y) * kSide;
                    uint8_t* nextDst = dx + 1 < dx1 ? writers[size_t(dx + 1 - dx0)].elements<uint8_t>() +
                                                          (so.y / 2 - dso.y) * kSide
                                                    : nullptr;
                    boxTilePairU8(tile->data(), next, d, bindAhead(i + 2), bindAhead(i + 3), nextDst, stream,
                                  so.y / 2 - dso.y == kSide / 2);
                    i += 2;
                    continue;
                }
            }
            ++i;
            const IRect p = sr.intersected({so.x, so.y, so.x + kSide, so.y + kSide});
            if (tile->rawState() == ChannelTile::Uniform) {
                T value;
                tile->value(&value);
                fillPart(dst, dso, halvedRect(p), value);
            } else {
                reducePart<T, Blocks<T>>(dst, dso, reinterpret_cast<const T*>(tile->data()), so, p, next);
            }
            if (progress) {
                if (progress->cancel.load())
                    return false;
                progress->step();
            }
        }
    }
    return true;
}

template <template <class> class Blocks>
bool reduce(DataChannel* destination, const DataChannel* source, const IRect& dr, const IRect& sr,
            ProgressData* progress)
{
    if (!destination || !source || destination == source)
        return false;
    const IRect h = halvedRect(sr);
    if (dr.left != h.left || dr.top != h.top || dr.right != h.right || dr.bottom != h.bottom)
        return false;
    const int type = source->type();
    if (!isStandardType(type))
        return false;
    // Callers meet these; checked so that a wrong call cannot write outside a tile or misread the
    // element size.
    if (destination->type() != type)
        return false;
    if (sr.isEmpty())
        return true;
    if ((sr.left & 1) || (sr.top & 1) || !source->rect().contains(sr) || !destination->rect().contains(dr))
        return false;
    switch (type) {
    case TypeU8:
        return reduceTyped<uint8_t, Blocks>(destination, source, sr, progress);
    case TypeU16:
        return reduceTyped<uint16_t, Blocks>(destination, source, sr, progress);
    case TypeFloat:
        return reduceTyped<float, Blocks>(destination, source, sr, progress);
    default:
        return reduceTyped<double, Blocks>(destination, source, sr, progress);
    }
}

} // namespace

uint32_t selectionKey(double sample)
{
    if (sample >= 0.0 && sample < 4294967296.0)
        return uint32_t(sample);
    // The range and the result of a 64-bit truncating conversion (cvttsd2si): NaN and values
    // outside the signed 64-bit range give 0x8000000000000000, whose low word is 0.
    if (!(sample >= -9223372036854775808.0 && sample < 9223372036854775808.0))
        return 0;
    return uint32_t(uint64_t(int64_t(sample)));
}

bool reduceBox(DataChannel* destination, const DataChannel* source, const IRect& destinationRect,
               const IRect& sourceRect, ProgressData* progress)
{
    return reduce<BoxBlocks>(destination, source, destinationRect, sourceRect, progress);
}

bool reduceSelect(DataChannel* destination, const DataChannel* source, const IRect& destinationRect,
                  const IRect& sourceRect, ProgressData* progress)
{
    return reduce<SelectBlocks>(destination, source, destinationRect, sourceRect, progress);
}

} // namespace Zenfa::DataStorage
