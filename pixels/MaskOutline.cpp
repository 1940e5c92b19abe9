#include "pixels/MaskOutline.h"

#include "pixels/ChannelTile.h"
#include "pixels/DataChannel.h"
#include "pixels/DataTypes.h"
#include "pixels/OperatorRows.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <stdexcept>

#include <sys/mman.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Zenfa::DataStorage {

namespace {

constexpr int32_t kTileSide = ChannelTile::kSide;
// Two rows carried over from the previous band, the rows of one tile row, one closing row.
constexpr int kRowLists = 2 + kTileSide + 1;

// The boundary scan of one maskContoursForRect call.
//
// Every row of the scan rectangle becomes a transition list [0, t1, t2, ..., t2k, S]: pairs read
// from the start are the unselected runs, pairs read from the second entry the selected runs.
// The rows are gathered one tile row (band) at a time, so that each tile is bound once; the last
// two rows of a band are carried into the next, since the edges of a row need both neighbours.
// Horizontal edges are emitted as the overlaps of a row's selected runs with the unselected runs
// of the row above or below. Their ends open and close the vertical edges: the column table keeps,
// per vertical grid line, the height at which the edge now open on it began.
class ContourScan {
public:
    ContourScan(const DataChannel& mask, const IRect& clip, uint8_t threshold,
                std::vector<OutlineSegment>& out)
        : m_mask(mask), m_clip(clip), m_threshold(threshold), m_out(out)
    {
        // The clip lies inside the channel, so growing it by one never leaves the int32 range.
        m_x0 = std::max(0, clip.left - 1);
        m_x1 = clip.right < mask.width() ? clip.right + 1 : mask.width();
        m_y0 = std::max(0, clip.top - 1);
        m_y1 = clip.bottom < mask.height() ? clip.bottom + 1 : mask.height();
        // Any end at or beyond x1 serves the last unselected run; x1 + 1 only when it exists.
        m_sentinel = m_x1 < std::numeric_limits<int32_t>::max() ? m_x1 + 1 : m_x1;
    }

    void run();

private:
    void scanBand(int32_t tileRow, int32_t bandTop, int32_t bandBottom, int base);
    uint64_t selectedBits(const uint8_t* row) const;
    void closeRow(int list);
    void rowEdges(int list, int32_t y);
    void runEdges(int32_t a, int32_t b, const std::vector<int32_t>& other, size_t& pair, int32_t y,
                  uint32_t side);
    void toggleColumn(int32_t x, int32_t y, uint32_t side);
    void addSegment(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t side);

    const DataChannel& m_mask;
    const IRect m_clip;
    const uint8_t m_threshold;
    std::vector<OutlineSegment>& m_out;

    int32_t m_x0 = 0, m_x1 = 0, m_y0 = 0, m_y1 = 0, m_sentinel = 0;
    std::vector<int32_t> m_columns;
    std::vector<int32_t> m_rows[kRowLists];
    int8_t m_last[kRowLists] = {};
};

void ContourScan::run()
{
    m_columns.assign(size_t(m_x1 - m_x0) + 1, -1);
    const size_t rowRoom = std::max<size_t>(3, size_t(m_x1 - m_x0) / 3);
    for (int i = 0; i < kRowLists; ++i) {
        m_rows[i].reserve(rowRoom);
        m_rows[i].assign(1, 0);
        m_last[i] = -1;
    }
    // An unselected row above the scan.
    m_rows[0].push_back(m_sentinel);

    const int32_t firstTileRow = m_y0 / kTileSide;
    const int32_t lastTileRow = (m_y1 - 1) / kTileSide;
    for (int32_t tileRow = firstTileRow; tileRow <= lastTileRow; ++tileRow) {
        const int64_t tileTop = int64_t(tileRow) * kTileSide;
        const int32_t bandTop = int32_t(std::max<int64_t>(m_y0, tileTop));
        const int32_t bandBottom = int32_t(std::min<int64_t>(m_y1, tileTop + kTileSide));
        const int base = tileRow == firstTileRow ? 1 : 2;
        const bool lastBand = tileRow == lastTileRow;

        scanBand(tileRow, bandTop, bandBottom, base);
        int lists = base + (bandBottom - bandTop);
        for (int i = base; i < lists; ++i)
            closeRow(i);
        if (lastBand) {
            // An unselected row below the scan.
            m_rows[lists].assign({0, m_sentinel});
            ++lists;
        }
        for (int r = 1; r + 1 < lists; ++r)
            rowEdges(r, bandTop + (r - base));
        if (lastBand)
            break;

        m_rows[0].swap(m_rows[lists - 2]);
        m_rows[1].swap(m_rows[lists - 1]);
        for (int i = 2; i < kRowLists; ++i) {
            m_rows[i].assign(1, 0);
            m_last[i] = -1;
        }
    }
}

void ContourScan::scanBand(int32_t tileRow, int32_t bandTop, int32_t bandBottom, int base)
{
    const uint32_t across = m_mask.tilesAcross();
    DataChannel::TileReadOnly reader(&m_mask, DataChannel::NoTile);
    const int32_t firstTileCol = m_x0 / kTileSide;
    const int32_t lastTileCol = (m_x1 - 1) / kTileSide;
    for (int32_t tileCol = firstTileCol; tileCol <= lastTileCol; ++tileCol) {
        const int64_t tileLeft = int64_t(tileCol) * kTileSide;
        const int32_t left = int32_t(std::max<int64_t>(m_x0, tileLeft));
        const int32_t right = int32_t(std::min<int64_t>(m_x1, tileLeft + kTileSide));
        reader.switchTo(uint32_t(tileRow) * across + uint32_t(tileCol));

        const ChannelTile* tile = reader.tile();
        if (!tile || tile->rawState() == ChannelTile::Uniform) {
            uint8_t value = 0;
            if (tile)
                reader.value(&value);
            const int8_t s = value > m_threshold ? 1 : -1;
            for (int32_t y = bandTop; y < bandBottom; ++y) {
                const int list = base + (y - bandTop);
                if (m_last[list] != s) {
                    m_last[list] = s;
                    m_rows[list].push_back(left);
                }
            }
            continue;
        }

        const uint8_t* data = reader.elements<uint8_t>();
        const int32_t tileX = int32_t(tileLeft);
#if defined(__SSE2__)
        if (!Simd::scalarRowsForced()) {
            const int lo = left - tileX, hi = right - tileX;
            const uint64_t window = (hi - lo == kTileSide ? ~uint64_t(0) : ((uint64_t(1) << (hi - lo)) - 1))
                                    << lo;
            for (int32_t y = bandTop; y < bandBottom; ++y) {
                const int list = base + (y - bandTop);
                const uint64_t bits =
                    selectedBits(data + size_t(y - tileRow * kTileSide) * kTileSide) & window;
                // Bit x set where element x differs from element x - 1, the first one compared
                // with the row's last state.
                const uint64_t before = m_last[list] > 0 ? uint64_t(1) << lo : 0;
                uint64_t changes = (bits ^ (bits << 1 | before)) & window;
                std::vector<int32_t>& transitions = m_rows[list];
                while (changes) {
                    transitions.push_back(tileX + __builtin_ctzll(changes));
                    changes &= changes - 1;
                }
                m_last[list] = (bits >> (hi - 1) & 1) ? 1 : -1;
            }
            continue;
        }
#endif
        for (int32_t y = bandTop; y < bandBottom; ++y) {
            const int list = base + (y - bandTop);
            const uint8_t* row = data + size_t(y - tileRow * kTileSide) * kTileSide;
            std::vector<int32_t>& transitions = m_rows[list];
            int8_t last = m_last[list];
            for (int32_t x = left; x < right; ++x) {
                const int8_t s = row[x - tileX] > m_threshold ? 1 : -1;
                if (s != last) {
                    last = s;
                    transitions.push_back(x);
                }
            }
            m_last[list] = last;
        }
    }
}

#if defined(__SSE2__)
// The elements of a tile row above the threshold as bits (bit x for element x).
uint64_t ContourScan::selectedBits(const uint8_t* row) const
{
    if (m_threshold == 255)
        return 0;
    // v > t exactly when max(v, t + 1) == v, in unsigned bytes.
    const __m128i above = _mm_set1_epi8(char(m_threshold + 1));
    uint64_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 16 * i));
        const __m128i selected = _mm_cmpeq_epi8(_mm_max_epu8(v, above), v);
        bits |= uint64_t(uint32_t(_mm_movemask_epi8(selected))) << (16 * i);
    }
    return bits;
}
#endif

void ContourScan::closeRow(int list)
{
    if (m_last[list] > 0) {
        m_last[list] = -1;
        m_rows[list].push_back(m_x1);
    }
    m_rows[list].push_back(m_sentinel);
}

void ContourScan::rowEdges(int list, int32_t y)
{
    const std::vector<int32_t>& row = m_rows[list];
    size_t abovePair = 0, belowPair = 0;
    for (size_t i = 1; i + 2 < row.size(); i += 2) {
        const int32_t a = row[i], b = row[i + 1];
        runEdges(a, b, m_rows[list - 1], abovePair, y, 1);
        runEdges(a, b, m_rows[list + 1], belowPair, y + 1, 0);
    }
}

// The unselected runs of the other row are visited with a cursor that only moves forward across
// the selected runs of one row, so a row costs the length of both lists.
void ContourScan::runEdges(int32_t a, int32_t b, const std::vector<int32_t>& other, size_t& pair, int32_t y,
                           uint32_t side)
{
    while (2 * pair + 1 < other.size() && other[2 * pair + 1] <= a)
        ++pair;
    for (size_t k = pair; 2 * k + 1 < other.size() && other[2 * k] < b; ++k) {
        const int32_t x0 = std::max(a, other[2 * k]);
        const int32_t x1 = std::min(b, other[2 * k + 1]);
        if (x0 >= x1)
            continue;
        toggleColumn(x0, y, side);
        toggleColumn(x1, y, 1 - side);
        addSegment(x0, y, x1, y, 1 - side);
    }
}

void ContourScan::toggleColumn(int32_t x, int32_t y, uint32_t side)
{
    int32_t& start = m_columns[size_t(x - m_x0)];
    if (start >= 0) {
        addSegment(x, start, x, y, side);
        start = -1;
    } else {
        start = y;
    }
}

void ContourScan::addSegment(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t side)
{
    const uint32_t horizontal = y0 == y1 ? OutlineSegment::HorizontalFlag : 0u;
    if (m_clip.left > x0) {
        if (m_clip.left >= x1)
            return;
        x0 = m_clip.left;
    }
    if (m_clip.top > y0) {
        if (m_clip.top >= y1)
            return;
        y0 = m_clip.top;
    }
    if (m_clip.right < x1) {
        if (m_clip.right <= x0)
            return;
        x1 = m_clip.right;
    }
    if (m_clip.bottom < y1) {
        if (m_clip.bottom <= y0)
            return;
        y1 = m_clip.bottom;
    }
    m_out.push_back({x0, y0, x1, y1, side | horizontal});
}

void maskContours(const DataChannel& mask, const IRect& clip, uint8_t threshold,
                  std::vector<OutlineSegment>& out)
{
    ContourScan(mask, clip, threshold, out).run();
}

// ---- tracing ----

// An end of a segment in the endpoint index: the point as one key that sorts by y, then x
// (signs flipped so that unsigned order is signed order), and 2 x segment + 1 for its end.
struct EndPoint {
    uint64_t point;
    uint32_t ref;
};

uint64_t pointKey(int32_t x, int32_t y)
{
    return uint64_t(uint32_t(y) ^ 0x80000000u) << 32 | (uint32_t(x) ^ 0x80000000u);
}

constexpr uint32_t kFirstAtPoint = 0x80000000u;

int bitWidth(uint64_t v)
{
    int bits = 0;
    while (v) {
        ++bits;
        v >>= 1;
    }
    return bits;
}

// The trace's working memory, kept by each thread from one trace to the next: a large trace needs
// tens of megabytes, and faulting fresh pages in would cost more than the trace itself. When a
// trace ends its pages become the kernel's to take back (MADV_FREE): while memory is plentiful
// they stay in place and the next trace writes them without a fault; under memory pressure the
// kernel reclaims them and the next trace simply faults fresh zero pages in. The mapping is
// aligned to and sized in 2 MiB steps and asks for huge pages: far fewer faults on a first trace,
// and far fewer address translations for the walk's scattered reads. Contents are undefined at
// the start of every trace: every element is written before it is read.
class TraceScratch {
public:
    TraceScratch() = default;
    TraceScratch(const TraceScratch&) = delete;
    TraceScratch& operator=(const TraceScratch&) = delete;
    ~TraceScratch()
    {
        if (m_base)
            ::munmap(m_base, m_bytes);
    }

    // At least bytes of memory at a 2 MiB boundary; throws std::bad_alloc when none can be had.
    uint8_t* take(size_t bytes)
    {
        if (bytes > m_bytes) {
            if (bytes > std::numeric_limits<size_t>::max() / 2)
                throw std::bad_alloc();
            if (m_base)
                ::munmap(m_base, m_bytes);
            m_base = nullptr;
            m_bytes = 0;
            // Some room beyond the ask, so that slowly growing traces do not map anew each time.
            const size_t want = roundUp(bytes + bytes / 8);
            void* p =
                ::mmap(nullptr, want + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p == MAP_FAILED)
                throw std::bad_alloc();
            auto* raw = static_cast<uint8_t*>(p);
            uint8_t* aligned = reinterpret_cast<uint8_t*>(roundUp(reinterpret_cast<uintptr_t>(raw)));
            if (aligned != raw)
                ::munmap(raw, size_t(aligned - raw));
            const size_t tail = kHuge - size_t(aligned - raw);
            if (tail)
                ::munmap(aligned + want, tail);
#ifdef MADV_HUGEPAGE
            ::madvise(aligned, want, MADV_HUGEPAGE);
#endif
            m_base = aligned;
            m_bytes = want;
        }
        m_used = std::max(m_used, bytes);
        return m_base;
    }

    // Ends a trace: the pages it wrote may be reclaimed.
    void release() noexcept
    {
        if (!m_used)
            return;
        const size_t used = std::min(m_bytes, roundUp(m_used));
        m_used = 0;
#ifdef MADV_FREE
        if (::madvise(m_base, used, MADV_FREE) == 0)
            return;
#endif
        // Kernels without lazy freeing get the pages back at once.
        ::madvise(m_base, used, MADV_DONTNEED);
    }

private:
    static constexpr size_t kHuge = size_t(2) << 20;
    static size_t roundUp(size_t v)
    {
        return (v + kHuge - 1) & ~(kHuge - 1);
    }

    uint8_t* m_base = nullptr;
    size_t m_bytes = 0;
    size_t m_used = 0;
};

TraceScratch& traceScratch()
{
    static thread_local TraceScratch scratch;
    return scratch;
}

// Releases the thread's scratch at the end of a trace, on every path.
struct ScratchUse {
    TraceScratch& scratch = traceScratch();
    ~ScratchUse() { scratch.release(); }
};

// The segment ends grouped by point, and at one point ordered by ref, as the refs in order, bit 31
// set on the first ref at each point (refs need 31 bits). Which group comes first does not matter to
// the walk, so the usual spans are keyed by 16 x 16 blocks of points (block row, block column,
// then the point inside the block): a contour's next end then mostly lies close by in memory. Such
// keys (at most 33 bits beside the 31-bit ref) go through a stable radix sort of their digits; the
// rest, by y then x, through a comparison sort.
//
// refs receives the 2n refs; a and b are room for 2n keys each.
void sortEnds(const std::vector<OutlineSegment>& segments, uint32_t* refs, uint64_t* a, uint64_t* b)
{
    const size_t n = segments.size(), entries = 2 * n;
    int64_t minX = segments[0].x0, maxX = minX, minY = segments[0].y0, maxY = minY;
    for (const OutlineSegment& s : segments) {
        minX = std::min<int64_t>(minX, std::min(s.x0, s.x1));
        maxX = std::max<int64_t>(maxX, std::max(s.x0, s.x1));
        minY = std::min<int64_t>(minY, std::min(s.y0, s.y1));
        maxY = std::max<int64_t>(maxY, std::max(s.y0, s.y1));
    }
    constexpr int kBlock = 4; // bits of the block side
    const int highX = std::max(0, bitWidth(uint64_t(maxX - minX)) - kBlock);
    const int highY = std::max(0, bitWidth(uint64_t(maxY - minY)) - kBlock);
    const int keyBits = highX + highY + 2 * kBlock;
    if (keyBits > 33) {
        std::vector<EndPoint> index;
        index.reserve(entries);
        for (size_t s = 0; s < n; ++s) {
            index.push_back({pointKey(segments[s].x0, segments[s].y0), uint32_t(2 * s)});
            index.push_back({pointKey(segments[s].x1, segments[s].y1), uint32_t(2 * s + 1)});
        }
        std::sort(index.begin(), index.end(), [](const EndPoint& p, const EndPoint& q) {
            return p.point != q.point ? p.point < q.point : p.ref < q.ref;
        });
        for (size_t k = 0; k < entries; ++k)
            refs[k] = index[k].ref | (k == 0 || index[k].point != index[k - 1].point ? kFirstAtPoint : 0u);
        return;
    }
    // key << 31 | ref, in ref order; each pass orders by one digit of the key and keeps the order
    // of equal digits, so equal points stay in ref order.
    constexpr uint64_t kInside = (uint64_t(1) << kBlock) - 1;
    auto packed = [&](int32_t x, int32_t y, size_t ref) {
        const uint64_t rx = uint64_t(int64_t(x) - minX), ry = uint64_t(int64_t(y) - minY);
        const uint64_t block = (ry >> kBlock) << highX | (rx >> kBlock);
        const uint64_t key = block << (2 * kBlock) | (ry & kInside) << kBlock | (rx & kInside);
        return key << 31 | ref;
    };
    for (size_t s = 0; s < n; ++s) {
        a[2 * s] = packed(segments[s].x0, segments[s].y0, 2 * s);
        a[2 * s + 1] = packed(segments[s].x1, segments[s].y1, 2 * s + 1);
    }
    // Digits of at most 13 bits (count tables that stay in cache), as few passes as that allows;
    // the counts of every pass are taken in one read.
    const int passes = std::max(1, (keyBits + 12) / 13);
    const int digit = std::max(1, (keyBits + passes - 1) / passes);
    const size_t buckets = size_t(1) << digit;
    const uint64_t mask = buckets - 1;
    std::vector<size_t> count(buckets * size_t(passes), 0);
    for (size_t k = 0; k < entries; ++k)
        for (int p = 0; p < passes; ++p)
            ++count[size_t(p) * buckets + ((a[k] >> (31 + p * digit)) & mask)];
    for (int p = 0; p < passes; ++p) {
        size_t* c = &count[size_t(p) * buckets];
        size_t sum = 0;
        for (size_t i = 0; i < buckets; ++i) {
            const size_t here = c[i];
            c[i] = sum;
            sum += here;
        }
        const int shift = 31 + p * digit;
        for (size_t k = 0; k < entries; ++k)
            b[c[(a[k] >> shift) & mask]++] = a[k];
        std::swap(a, b);
    }
    for (size_t k = 0; k < entries; ++k)
        refs[k] =
            uint32_t(a[k] & 0x7FFFFFFFu) | (k == 0 || a[k] >> 31 != a[k - 1] >> 31 ? kFirstAtPoint : 0u);
}

// One sorted segment end as the walk of traceContours reads it.
struct TraceEnd {
    uint32_t ref;
    uint32_t field;
    uint32_t partner;
    int32_t x;
    int32_t y;
    uint32_t flags;
};

// Wrapping, so that any input coordinates give a defined result.
int32_t minusOne(int32_t v)
{
    return int32_t(uint32_t(v) - 1u);
}

// ---- simplification ----

bool isFlat(const std::vector<ContourPoint>& points, size_t i, size_t j)
{
    const ContourPoint& a = points[i];
    const ContourPoint& b = points[j];
    if (a.x == b.x && a.y == b.y) {
        // Squared distance 0 or 1 from a; a diagonal neighbour is already a corner.
        for (size_t k = i + 1; k < j; ++k) {
            const int64_t ax = std::llabs(int64_t(points[k].x) - a.x);
            const int64_t ay = std::llabs(int64_t(points[k].y) - a.y);
            if (ax + ay > 1)
                return false;
        }
        return true;
    }
    const int64_t dx = int64_t(b.x) - a.x;
    const int64_t dy = int64_t(b.y) - a.y;
    const int64_t tolerance = int64_t(std::sqrt(double(dx) * double(dx) + double(dy) * double(dy)) + 0.5);
    for (size_t k = i + 1; k < j; ++k) {
        // |cross product| / chord length is the distance from the chord; differences of int32
        // values need 33 bits, so their products need more than 64.
        const __int128 cross =
            __int128(int64_t(points[k].x) - a.x) * dy + __int128(int64_t(a.y) - points[k].y) * dx;
        if ((cross < 0 ? -cross : cross) > tolerance)
            return false;
    }
    return true;
}

// Emits a subset of i .. j - 1 that starts with i. The split is at the middle of the index range,
// so the recursion depth stays logarithmic.
void simplify(const std::vector<ContourPoint>& points, size_t i, size_t j, std::vector<ContourPoint>& out)
{
    while (j - i >= 2) {
        if (isFlat(points, i, j)) {
            out.push_back(points[i]);
            return;
        }
        const size_t m = (i + j) / 2;
        simplify(points, i, m, out);
        i = m;
    }
    out.push_back(points[i]);
}

} // namespace

void maskContoursForRect(const DataChannel& mask, const IRect& rect, uint8_t threshold,
                         std::vector<OutlineSegment>& segments)
{
    // The outline of a selection is traced again after every change to it, mostly on the same
    // thread and at a similar length: room for what this thread's last scan found (and some)
    // spares the list the copies and page faults of growing to it step by step. Room that is
    // never written costs address space only.
    static thread_local size_t lastCount = 0;
    segments.clear();
    const size_t room = std::max<size_t>(1024, lastCount + lastCount / 8);
    if (segments.capacity() < room)
        segments.reserve(room);
    if (rect.isEmpty() || mask.type() != TypeU8)
        return;
    const IRect clip = rect.intersected(mask.rect());
    if (clip.isEmpty())
        return;
    maskContours(mask, clip, threshold, segments);
    lastCount = segments.size();
}

int traceContours(std::vector<OutlineSegment>& segments, std::vector<ContourPoint>& contours)
{
    contours.clear();
    const size_t n = segments.size();
    if (n == 0)
        return 0;
    // Every contour adds a separator and a closing point to its segments' points, so the array
    // holds at most 3n points, and the separators index it with int32 values.
    if (n > size_t(std::numeric_limits<int32_t>::max()) / 3)
        throw std::length_error("traceContours: too many segments");
    // One point per segment and three per contour: about n, as contours are rarely tiny.
    contours.reserve(n + n / 8 + 3);

    // The walk keeps its own visited bits (one per segment, small enough to stay in cache) and
    // sets the segments' bits once at the end: every segment ends up in some contour.
    for (OutlineSegment& seg : segments)
        seg.flags &= ~OutlineSegment::VisitedFlag;
    std::vector<uint64_t> visited((n + 63) / 64, 0);
    auto isVisited = [&](size_t s) { return (visited[s >> 6] >> (s & 63) & 1u) != 0; };
    auto setVisited = [&](size_t s) { visited[s >> 6] |= uint64_t(1) << (s & 63); };

    // The ends sorted by point, then ref. Each sorted end carries what one step of the walk needs,
    // so that a step touches one place: its ref, a visited mark, the position of the first end at
    // its point - or, on that first end itself, the cursor: the first end at the point whose
    // segment may still be unvisited (never before it, so the two cases differ) -, the position of
    // the other end of its segment, its point and its segment's flags. A lookup of the ends at a
    // point is always the lookup of a segment end in the index, so it starts from that end's
    // position. Visits are final, so a busy point is never rescanned.
    constexpr uint32_t kMarked = 0x80000000u;
    const size_t entries = 2 * n;
    // One piece of the thread's scratch: the ends, whose room holds the sort's two key arrays
    // until the ends are built from the sorted refs, then the positions and the refs.
    static_assert(sizeof(TraceEnd) >= 2 * sizeof(uint64_t), "the sort's keys share the ends' room");
    const size_t endsBytes = (entries * sizeof(TraceEnd) + 63) & ~size_t(63);
    const size_t positionBytes = (entries * sizeof(uint32_t) + 63) & ~size_t(63);
    ScratchUse use;
    uint8_t* memory = use.scratch.take(endsBytes + 2 * positionBytes);
    auto* ends = reinterpret_cast<TraceEnd*>(memory);
    auto* position = reinterpret_cast<uint32_t*>(memory + endsBytes);
    auto* refs = reinterpret_cast<uint32_t*>(memory + endsBytes + positionBytes);
    {
        auto* keys = reinterpret_cast<uint64_t*>(memory);
        sortEnds(segments, refs, keys, keys + entries);
        for (size_t k = 0; k < entries; ++k)
            position[refs[k] & ~kFirstAtPoint] = uint32_t(k);
        uint32_t first = 0;
        for (size_t k = 0; k < entries; ++k) {
            if (refs[k] & kFirstAtPoint)
                first = uint32_t(k);
            const uint32_t ref = refs[k] & ~kFirstAtPoint;
            const OutlineSegment& seg = segments[ref / 2];
            // The end's point without a branch: which end comes is as good as random.
            const uint32_t far = 0u - (ref & 1u);
            const int32_t x = int32_t(uint32_t(seg.x0) + ((uint32_t(seg.x1) - uint32_t(seg.x0)) & far));
            const int32_t y = int32_t(uint32_t(seg.y0) + ((uint32_t(seg.y1) - uint32_t(seg.y0)) & far));
            ends[k] = {ref, first, position[ref ^ 1u], x, y, seg.flags};
        }
    }
    // Marks the end at position p as visited (its segment is) and returns the position of the end
    // to take at its point, or entries when none is left.
    auto takeAt = [ends, entries](uint32_t p) -> size_t {
        ends[p].ref |= kMarked;
        const uint32_t g = ends[p].field < p ? ends[p].field : p;
        size_t j = ends[g].field;
        while (j < entries && (j == g || ends[j].field == g) && (ends[j].ref & kMarked))
            ++j;
        const bool found = j < entries && (j == g || ends[j].field == g);
        ends[g].field = uint32_t(found ? j : entries);
        return found ? j : entries;
    };

    int count = 0;
    for (size_t s = 0; s < n; ++s) {
        if (isVisited(s))
            continue;
        const OutlineSegment& seg = segments[s];
        setVisited(s);
        ends[position[2 * s]].ref |= kMarked;
        uint32_t flags = seg.flags;
        const size_t separator = contours.size();
        contours.push_back({ContourPoint::SeparatorX, 0, ContourPoint::SeparatorFlags});
        const size_t first = contours.size();
        contours.push_back({seg.x0, seg.y0, flags});
        uint32_t at = position[2 * s + 1];
        for (size_t next = takeAt(at); next < entries; next = takeAt(at)) {
            TraceEnd& taken = ends[next];
            taken.ref |= kMarked;
            setVisited((taken.ref & ~kMarked) / 2);
            flags = taken.flags;
            contours.push_back({taken.x, taken.y, flags});
            // Leave by the other end.
            at = taken.partner;
        }
        contours.push_back({ends[at].x, ends[at].y, flags});

        // Onto the selected pixels: a segment with the selection above or left of it moves up or
        // left by one, carrying both of its end points.
        for (size_t k = first; k + 1 < contours.size(); ++k) {
            if (!(contours[k].flags & OutlineSegment::SideFlag))
                continue;
            if (contours[k].flags & OutlineSegment::HorizontalFlag) {
                contours[k].y = minusOne(contours[k].y);
                contours[k + 1].y = minusOne(contours[k + 1].y);
            } else {
                contours[k].x = minusOne(contours[k].x);
                contours[k + 1].x = minusOne(contours[k + 1].x);
            }
        }
        contours[separator].y = int32_t(contours.size());
        ++count;
    }
    for (OutlineSegment& seg : segments)
        seg.flags |= OutlineSegment::VisitedFlag;
    return count;
}

int contourPolygons(std::vector<ContourPoint>& polygons, const std::vector<ContourPoint>& contours, int count)
{
    const size_t size = contours.size();
    const size_t limit = count < 1 ? std::numeric_limits<size_t>::max() : size_t(count);
    const size_t room = size / 3 * 2 + size % 3 * 2 / 3;
    if (polygons.capacity() < room)
        polygons.reserve(room);

    // A separator must point past itself and not beyond the array, or the walk would loop or
    // read past the end.
    auto contourEnd = [&](size_t p) -> size_t {
        if (p >= size || !contours[p].isSeparator())
            return 0;
        const int64_t end = contours[p].y;
        return end > int64_t(p) && uint64_t(end) <= size ? size_t(end) : 0;
    };

    int appended = 0;
    size_t p = 0;
    for (size_t c = 0; c < limit; ++c) {
        const size_t end = contourEnd(p);
        if (end == 0)
            break;
        if (end - p - 1 >= 2) {
            if (polygons.size() + (end - p) > size_t(std::numeric_limits<int32_t>::max()))
                throw std::length_error("contourPolygons: too many points");
            const size_t separator = polygons.size();
            polygons.push_back(contours[p]);
            simplify(contours, p + 1, end - 1, polygons);
            polygons.push_back(contours[end - 1]);
            polygons[separator].y = int32_t(polygons.size());
            ++appended;
        }
        p = end;
    }
    return appended;
}

} // namespace Zenfa::DataStorage
