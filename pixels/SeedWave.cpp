#include "pixels/SeedWave.h"

#include "pixels/DataChannel.h"
#include "pixels/OperatorRows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Zenfa::DataStorage {

namespace {

constexpr int kSide = 64;
constexpr std::size_t kInitialRoom = 256;
// Up, left, right, down: the order every step uses.
constexpr IPoint kOffsets[4] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};

inline int markIndex(const IPoint& p)
{
    return (p.y & 63) * kSide + (p.x & 63);
}

void grow(IRect& r, const IRect& by)
{
    if (by.isEmpty())
        return;
    r = r.isEmpty() ? by : r.united(by);
}

inline void grow(IRect& r, const IPoint& p)
{
    grow(r, IRect(p.x, p.y, p.x + 1, p.y + 1));
}

// A run of pixels [left, right) of one row.
struct Span {
    int y, left, right;
};

// The unvisited marks along a tile's borders: its first and last rows (bit x for column x) and
// its first and last columns (bit y for row y), valid once the tile has been scanned in the run;
// and whether its mark tile then held a rejected mark anywhere.
// Pixels waiting to enter it from the neighbours that the row masks filled: its first and last
// rows (bit x for column x) and its first and last columns (bit y for row y).
struct TileEdges {
    std::uint64_t top = 0, bottom = 0, left = 0, right = 0;
    std::uint64_t enterTop = 0, enterBottom = 0, enterLeft = 0, enterRight = 0;
    bool known = false;
    bool rejects = true;
    bool entering() const { return (enterTop | enterBottom | enterLeft | enterRight) != 0; }
    void clearEntering() { enterTop = enterBottom = enterLeft = enterRight = 0; }
};

} // namespace

struct cSeedWavePrivate {
    cSeedWavePrivate(cSeedWave* o, DataChannel* ch)
        : owner(o), channel(ch), writer(ch, DataChannel::NoTile, DataChannel::TileReadWrite::QuickCheck),
          pixelRect(ch->rect()), tileRect(0, 0, int(ch->tilesAcross()), int(ch->tilesDown()))
    {
    }

    int tileNumber(const IPoint& tile) const { return tile.y * tileRect.right + tile.x; }
    IRect tilePixels(const IPoint& tile) const
    {
        return IRect(tile.x * kSide, tile.y * kSide, tile.x * kSide + kSide, tile.y * kSide + kSide)
            .intersected(pixelRect);
    }

    void reserve(std::vector<IPoint>& q)
    {
        if (q.capacity() < kInitialRoom)
            q.reserve(kInitialRoom);
    }

    // Tests an unvisited point of the bound tile and marks it; accepted points join the next front.
    void visit(const IPoint& q, std::vector<IPoint>& front)
    {
        std::uint8_t& m = tileData[markIndex(q)];
        if (m != unvisitedMark)
            return;
        if (owner->testPoint(q)) {
            m = acceptedMark;
            front.push_back(q);
            grow(owner->filledRect, q);
        } else {
            m = rejectedMark;
        }
    }

    void processTile(const IPoint& tile)
    {
        const int n = tileNumber(tile);
        if (owner->isTileUniform(n)) {
            fillUniformTile(tile);
            return;
        }
        writer.switchTo(std::uint32_t(n));
        tileData = writer.elements<std::uint8_t>();
        startWaveInTile(tile);
    }

    void startWaveInTile(const IPoint& tile)
    {
        const IRect k = tilePixels(tile);
        const int n = tileNumber(tile);
        std::vector<IPoint> local;
        local.reserve(kInitialRoom);
        owner->prepareTile(n);
        std::vector<IPoint>& queue = tileQueues[std::size_t(n)];
        for (const IPoint& p : queue)
            visit(p, local);
        queue.swap(local);
        local.clear();
        while (!queue.empty()) {
            if (stepCount >= maxSteps)
                return;
            local.clear();
            local.swap(queue);
            for (const IPoint& p : local) {
                if (p.x > k.left && p.x < k.right - 1 && p.y > k.top && p.y < k.bottom - 1) {
                    for (const IPoint& d : kOffsets)
                        visit(p + d, queue);
                    continue;
                }
                for (const IPoint& d : kOffsets) {
                    const IPoint q = p + d;
                    if (k.contains(q)) {
                        visit(q, queue);
                    } else if (pixelRect.contains(q)) {
                        std::vector<IPoint>& other = tileQueues[std::size_t(tileNumber(tile + d))];
                        other.push_back(q);
                    }
                }
            }
            if (maxSteps > 0)
                ++stepCount;
        }
    }

    // The whole-tile decision of both roads; push(tile number, segment) queues the border segment
    // of a neighbour that may still take part.
    template <class Push> void decideUniformTile(const IPoint& tile, Push push)
    {
        const int n = tileNumber(tile);
        std::uint8_t mark = 0;
        if (channel->isTileUniform(std::uint32_t(n))) {
            channel->tileValue(std::uint32_t(n), &mark);
            if (mark != unvisitedMark)
                return;
        }
        if (!owner->testTile(n)) {
            channel->setTileValue(std::uint32_t(n), &rejectedMark);
            return;
        }
        channel->setTileValue(std::uint32_t(n), &acceptedMark);
        const IRect k = tilePixels(tile);
        grow(owner->filledRect, k);
        for (const IPoint& d : kOffsets) {
            const IPoint nb = tile + d;
            if (!tileRect.contains(nb))
                continue;
            const int nn = tileNumber(nb);
            if (owner->isTileUniform(nn) && channel->isTileUniform(std::uint32_t(nn))) {
                channel->tileValue(std::uint32_t(nn), &mark);
                if (mark != unvisitedMark)
                    continue;
            }
            push(nn, k.translated(d).intersected(tilePixels(nb)));
        }
    }

    void fillUniformTile(const IPoint& tile)
    {
        tileQueues[std::size_t(tileNumber(tile))].clear();
        decideUniformTile(tile, [this](int nn, const IRect& seg) {
            std::vector<IPoint>& q = tileQueues[std::size_t(nn)];
            reserve(q);
            for (int y = seg.top; y < seg.bottom; ++y)
                for (int x = seg.left; x < seg.right; ++x)
                    q.emplace_back(x, y);
        });
    }

    void clearRejected(const IRect& r)
    {
        int tx0 = r.left >> 6, tx1 = (r.right + 63) >> 6;
        int ty0 = r.top >> 6, ty1 = (r.bottom + 63) >> 6;
        if (tx1 <= tx0)
            tx1 = tx0 + 1;
        if (ty1 <= ty0)
            ty1 = ty0 + 1;
        tx0 = std::max(tx0, 0);
        ty0 = std::max(ty0, 0);
        tx1 = std::min(tx1, tileRect.right);
        ty1 = std::min(ty1, tileRect.bottom);
        DataChannel::TileReadWrite clearer(channel, DataChannel::NoTile);
        for (int ty = ty0; ty < ty1; ++ty)
            for (int tx = tx0; tx < tx1; ++tx) {
                const std::uint32_t n = std::uint32_t(tileNumber(IPoint(tx, ty)));
                // A tile scanned by the span road knows it holds nothing to clear; only its own
                // scans change its marks during the run.
                if (n < edges.size() && edges[n].known && !edges[n].rejects)
                    continue;
                if (channel->isTileUniform(n)) {
                    std::uint8_t mark = 0;
                    channel->tileValue(n, &mark);
                    if (mark == rejectedMark)
                        channel->setTileValue(n, &unvisitedMark);
                    continue;
                }
                clearer.switchTo(n);
                std::uint8_t* data = clearer.elements<std::uint8_t>();
                const IRect part = tilePixels(IPoint(tx, ty)).intersected(r);
                for (int y = part.top; y < part.bottom; ++y)
                    for (int x = part.left; x < part.right; ++x) {
                        std::uint8_t& m = data[markIndex(IPoint(x, y))];
                        if (m == rejectedMark)
                            m = unvisitedMark;
                    }
            }
    }

    // The road without a step limit: a scan-line fill inside each tile. Its result does not depend
    // on the order in which pixels are reached, so it matches the pixel wave exactly while it
    // tests each pixel once and reads each mark a bounded number of times (its own span and the
    // scans of the rows above and below). Pending work is kept as spans: rows entering a tile from
    // above or below arrive as one span, columns from the side as one-pixel spans. A subclass that
    // answers testRows has each tile filled from row masks instead (fillTileByRows), and the pixels
    // such a tile sends on wait as masks on the neighbour's borders.
    void processTileSpans(const IPoint& tile)
    {
        const int n = tileNumber(tile);
        if (owner->isTileUniform(n)) {
            fillUniformTileSpans(tile);
            return;
        }
        bool prepared = false;
        if (rowsRoad != 0 && fillTileByRows(tile, prepared))
            return;
        writer.switchTo(std::uint32_t(n));
        tileData = writer.elements<std::uint8_t>();
        scanTile(tile, prepared);
    }

    // The runs of c (bit sets of one row) that hold a bit of s, s inside c: the seeds spread
    // towards bit 0 by doubling steps, then towards bit 63 through the carry of an addition.
    static std::uint64_t runsHolding(std::uint64_t c, std::uint64_t s)
    {
        if (c == ~std::uint64_t(0))
            return c;
        std::uint64_t m = c, d = s;
        d |= (d >> 1) & m;
        m &= m >> 1;
        d |= (d >> 2) & m;
        m &= m >> 2;
        d |= (d >> 4) & m;
        m &= m >> 4;
        d |= (d >> 8) & m;
        m &= m >> 8;
        d |= (d >> 16) & m;
        m &= m >> 16;
        d |= (d >> 32) & m;
        return (((c + d) ^ c) | d) & c;
    }

    // Rows of the bound mark tile as bits: unvisited[r] (inside the clip columns, rows below h)
    // and whether any byte of the whole tile is the rejected mark.
    bool readMarkRows(int h, std::uint64_t clip)
    {
        bool rejects = false;
#if defined(__SSE2__)
        if (!Simd::scalarRowsForced()) {
            const __m128i u = _mm_set1_epi8(char(unvisitedMark)), j = _mm_set1_epi8(char(rejectedMark));
            __m128i any = _mm_setzero_si128();
            for (int r = 0; r < kSide; ++r) {
                const std::uint8_t* row = tileData + r * kSide;
                std::uint64_t bits = 0;
                for (int i = 0; i < 4; ++i) {
                    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 16 * i));
                    bits |= std::uint64_t(std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(b, u)))) << (16 * i);
                    any = _mm_or_si128(any, _mm_cmpeq_epi8(b, j));
                }
                if (r < h)
                    rowU[r] = bits & clip;
            }
            return _mm_movemask_epi8(any) != 0;
        }
#endif
        for (int r = 0; r < kSide; ++r) {
            const std::uint8_t* row = tileData + r * kSide;
            std::uint64_t bits = 0;
            for (int x = 0; x < kSide; ++x) {
                bits |= std::uint64_t(row[x] == unvisitedMark) << x;
                rejects |= row[x] == rejectedMark;
            }
            if (r < h)
                rowU[r] = bits & clip;
        }
        return rejects;
    }

    // Writes the accepted mark where f has a bit and the rejected mark where j has one, in row r
    // of the bound mark tile.
    void writeMarkRow(int r, std::uint64_t f, std::uint64_t j)
    {
        std::uint8_t* row = tileData + r * kSide;
#if defined(__SSE2__)
        if (!Simd::scalarRowsForced()) {
            const __m128i select = _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
            const __m128i acc = _mm_set1_epi8(char(acceptedMark)), rej = _mm_set1_epi8(char(rejectedMark));
            // Byte i of the result is 0xFF when bit i of the sixteen bits is set.
            auto bytes = [&select](std::uint32_t bits) {
                const __m128i x =
                    _mm_unpacklo_epi64(_mm_set1_epi8(char(bits & 0xFF)), _mm_set1_epi8(char(bits >> 8)));
                return _mm_cmpeq_epi8(_mm_and_si128(x, select), select);
            };
            for (int i = 0; i < 4; ++i) {
                const std::uint32_t fb = std::uint32_t(f >> (16 * i)) & 0xFFFFu;
                const std::uint32_t jb = std::uint32_t(j >> (16 * i)) & 0xFFFFu;
                __m128i* at = reinterpret_cast<__m128i*>(row + 16 * i);
                if (fb == 0xFFFFu) {
                    _mm_storeu_si128(at, acc);
                    continue;
                }
                if ((fb | jb) == 0)
                    continue;
                const __m128i mf = bytes(fb), mj = bytes(jb);
                const __m128i keep = _mm_andnot_si128(_mm_or_si128(mf, mj), _mm_loadu_si128(at));
                _mm_storeu_si128(
                    at, _mm_or_si128(keep, _mm_or_si128(_mm_and_si128(mf, acc), _mm_and_si128(mj, rej))));
            }
            return;
        }
#endif
        for (int x = 0; x < kSide; ++x) {
            if (f >> x & 1)
                row[x] = acceptedMark;
            else if (j >> x & 1)
                row[x] = rejectedMark;
        }
    }

    // Adds bits to the pixels waiting on one border of the neighbouring tile nn, but for those
    // that its edge, as its last scan left it, shows visited already.
    void enter(int nn, std::uint64_t bits, std::uint64_t TileEdges::*edge, std::uint64_t TileEdges::*entry)
    {
        TileEdges& e = edges[std::size_t(nn)];
        if (e.known)
            bits &= e.*edge;
        e.*entry |= bits;
    }

    // The tile of the scan-line road filled from the pass bits of testRows: the same accepted and
    // rejected marks, edges, filled bounds and queued spans as scanTile, found with row masks.
    // The accepted pixels are the runs of passing unvisited pixels reached from the entries through
    // rows above and below; the rejected ones are the failing unvisited pixels next to them or at
    // an entry. False when the subclass does not answer testRows (nothing changed then, but the
    // tile may have been prepared: then prepared is set).
    bool fillTileByRows(const IPoint& tile, bool& prepared)
    {
        const IRect k = tilePixels(tile);
        const int n = tileNumber(tile);
        const int h = k.bottom - k.top;
        const std::uint64_t clip = columnBits(k.left, k.right);

        // The marks: a uniform mark tile is read without binding it.
        const bool bound = writer.tileNumber() == std::uint32_t(n);
        bool uniform = false, rejects = false;
        std::uint8_t value = 0;
        if (!bound && channel->isTileUniform(std::uint32_t(n))) {
            uniform = true;
            channel->tileValue(std::uint32_t(n), &value);
            std::fill(rowU, rowU + h, value == unvisitedMark ? clip : 0);
            rejects = value == rejectedMark;
        } else {
            writer.switchTo(std::uint32_t(n));
            tileData = writer.elements<std::uint8_t>();
            rejects = readMarkRows(h, clip);
        }
        std::uint64_t open = 0;
        for (int r = 0; r < h; ++r)
            open |= rowU[r];

        std::vector<Span>& queue = spanQueues[std::size_t(n)];
        TileEdges& e = edges[std::size_t(n)];
        if (open) {
            owner->prepareTile(n);
            prepared = true;
            if (!owner->testRows(k.top, h, rowP)) {
                rowsRoad = 0;
                return false;
            }
            rowsRoad = 1;
        } else {
            std::fill(rowP, rowP + h, 0);
        }

        // Entries, then the runs they reach.
        std::fill(rowE, rowE + h, 0);
        for (const Span& entry : queue) {
            const int a = std::max(entry.left, k.left), b = std::min(entry.right, k.right),
                      r = entry.y - k.top;
            if (a < b && r >= 0 && r < h)
                rowE[r] |= columnBits(a, b);
        }
        queue.clear();
        if (e.entering()) {
            rowE[0] |= e.enterTop;
            rowE[h - 1] |= e.enterBottom;
            for (std::uint64_t rows = e.enterLeft; rows; rows &= rows - 1)
                rowE[__builtin_ctzll(rows)] |= 1;
            for (std::uint64_t rows = e.enterRight; rows; rows &= rows - 1)
                rowE[__builtin_ctzll(rows)] |= std::uint64_t(1) << 63;
            e.clearEntering();
            for (int r = 0; r < h; ++r)
                rowE[r] &= clip;
        }
        std::uint64_t down = 0, up = 0, seeded = 0;
        bool everyPixel = true;
        for (int r = 0; r < h; ++r) {
            const std::uint64_t c = rowU[r] & rowP[r];
            rowC[r] = c;
            everyPixel &= c == clip;
            seeded |= rowE[r] & c;
        }
        if (everyPixel) {
            // One rectangle of candidates: any entry takes all of it.
            std::fill(rowF, rowF + h, seeded ? clip : 0);
        } else {
            for (int r = 0; r < h; ++r) {
                const std::uint64_t c = rowC[r], s = rowE[r] & c;
                rowF[r] = s ? runsHolding(c, s) : 0;
                if (s) {
                    down |= std::uint64_t(1) << r;
                    up |= std::uint64_t(1) << r;
                }
            }
        }
        // Rows in down still have to pass their new pixels to the row below, rows in up to the row
        // above; a row that grows joins both.
        while (down | up) {
            while (down) {
                const int r = __builtin_ctzll(down);
                down &= down - 1;
                if (r + 1 >= h)
                    continue;
                const std::uint64_t add = rowF[r] & rowC[r + 1] & ~rowF[r + 1];
                if (add) {
                    rowF[r + 1] |= runsHolding(rowC[r + 1], add);
                    down |= std::uint64_t(1) << (r + 1);
                    up |= std::uint64_t(1) << (r + 1);
                }
            }
            while (up) {
                const int r = 63 - __builtin_clzll(up);
                up &= ~(std::uint64_t(1) << r);
                if (r == 0)
                    continue;
                const std::uint64_t add = rowF[r] & rowC[r - 1] & ~rowF[r - 1];
                if (add) {
                    rowF[r - 1] |= runsHolding(rowC[r - 1], add);
                    up |= std::uint64_t(1) << (r - 1);
                    down |= std::uint64_t(1) << (r - 1);
                }
            }
        }

        // Rejected marks, filled bounds and the question of whether the tile is now one mark.
        // And the edges as the fill leaves them.
        bool anyRejected = false, whole = uniform && value == unvisitedMark;
        int top = h, bottom = 0;
        std::uint64_t columns = 0, leftFilled = 0, rightFilled = 0, leftOpen = 0, rightOpen = 0;
        if (everyPixel && seeded) {
            // Every pixel of the clip filled: no rejected mark, no unvisited one left.
            std::fill(rowJ, rowJ + h, 0);
            std::fill(rowU, rowU + h, 0);
            top = 0;
            bottom = h;
            columns = clip;
            leftFilled = h == kSide ? ~std::uint64_t(0) : (std::uint64_t(1) << h) - 1;
            rightFilled = clip >> 63 ? leftFilled : 0;
        } else {
            whole = false;
            for (int r = 0; r < h; ++r) {
                const std::uint64_t f = rowF[r];
                std::uint64_t near = f << 1 | f >> 1 | rowE[r];
                if (r > 0)
                    near |= rowF[r - 1];
                if (r + 1 < h)
                    near |= rowF[r + 1];
                const std::uint64_t j = near & rowU[r] & ~rowP[r];
                rowJ[r] = j;
                anyRejected |= j != 0;
                if (f) {
                    top = std::min(top, r);
                    bottom = r + 1;
                    columns |= f;
                }
                const std::uint64_t left = rowU[r] & ~f & ~j;
                rowU[r] = left;
                leftOpen |= (left & 1) << r;
                rightOpen |= (left >> 63) << r;
                leftFilled |= (f & 1) << r;
                rightFilled |= (f >> 63) << r;
            }
        }
        const bool anyFilled = columns != 0;
        if (whole) {
            channel->setTileValue(std::uint32_t(n), &acceptedMark);
        } else if (anyFilled || anyRejected) {
            if (uniform) {
                writer.switchTo(std::uint32_t(n));
                tileData = writer.elements<std::uint8_t>();
            }
            for (int r = 0; r < h; ++r)
                if (rowF[r] | rowJ[r])
                    writeMarkRow(r, rowF[r], rowJ[r]);
        }
        if (anyFilled)
            grow(owner->filledRect, IRect(k.left + __builtin_ctzll(columns), k.top + top,
                                          k.left + 64 - __builtin_clzll(columns), k.top + bottom));

        e.left = leftOpen;
        e.right = rightOpen;
        e.top = rowU[0];
        e.bottom = rowU[h - 1];
        e.known = true;
        e.rejects = rejects || anyRejected;

        // The filled pixels on the tile's borders wake the neighbours.
        if (anyFilled) {
            const int across = tileRect.right;
            if (k.top > pixelRect.top)
                enter(n - across, rowF[0], &TileEdges::bottom, &TileEdges::enterBottom);
            if (k.left > pixelRect.left)
                enter(n - 1, leftFilled, &TileEdges::right, &TileEdges::enterRight);
            if (k.right - k.left == kSide && k.right < pixelRect.right)
                enter(n + 1, rightFilled, &TileEdges::left, &TileEdges::enterLeft);
            if (h == kSide && k.bottom < pixelRect.bottom)
                enter(n + across, rowF[h - 1], &TileEdges::top, &TileEdges::enterTop);
        }
        return true;
    }

    // Bit x set when the mark at x of the bound tile's row is unvisited, inside the clip columns.
    std::uint64_t unvisitedBits(int y)
    {
        const int r = y & 63;
        if (rowsKnown & (std::uint64_t(1) << r))
            return rowBits[r];
        const std::uint8_t* row = tileData + r * kSide;
        std::uint64_t bits = 0;
#if defined(__SSE2__)
        if (!Simd::scalarRowsForced()) {
            const __m128i v = _mm_set1_epi8(char(unvisitedMark));
            for (int i = 0; i < 4; ++i) {
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 16 * i));
                bits |= std::uint64_t(std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(b, v)))) << (16 * i);
            }
        } else
#endif
        {
            for (int x = 0; x < kSide; ++x)
                bits |= std::uint64_t(row[x] == unvisitedMark) << x;
        }
        bits &= clipBits;
        rowsKnown |= std::uint64_t(1) << r;
        rowBits[r] = bits;
        return bits;
    }

    // Whether any byte of the bound mark tile is the given mark.
    bool holdsMark(std::uint8_t mark) const
    {
#if defined(__SSE2__)
        if (!Simd::scalarRowsForced()) {
            const __m128i v = _mm_set1_epi8(char(mark));
            __m128i any = _mm_setzero_si128();
            for (int i = 0; i < kSide * kSide; i += 16)
                any = _mm_or_si128(
                    any, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(tileData + i)), v));
            return _mm_movemask_epi8(any) != 0;
        }
#endif
        return std::memchr(tileData, mark, kSide * kSide) != nullptr;
    }

    // Whether row y may hold unvisited marks in [a, b); a row read once is answered from its bits.
    bool rowOpen(int y, int a, int b) const
    {
        const int r = y & 63;
        return !(rowsKnown >> r & 1) || (rowBits[r] & columnBits(a, b)) != 0;
    }

    // Tests the unvisited pixels of row y in [a, b) (inside the clip rectangle); every accepted one
    // grows into the whole run of passing unvisited pixels around it, which joins the stack. The
    // row's marks are read as bits, so rows already filled or walled cost one mask.
    void scanRow(int y, int a, int b)
    {
        if (a >= b)
            return;
        const int r = y & 63;
        const int tileLeft = a & ~63;
        std::uint8_t* row = tileData + r * kSide;
        std::uint64_t bits = unvisitedBits(y);
        const int oa = a - tileLeft, ob = b - tileLeft;
        // Offsets [oa, ob) of the row; ob may be 64.
        const std::uint64_t range =
            (ob >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << ob) - 1) & ~((std::uint64_t(1) << oa) - 1);
        std::uint64_t todo = bits & range;
        while (todo) {
            const int x = __builtin_ctzll(todo);
            // The unvisited pixels from x on end at the first clear bit (the clip's end at most).
            const std::uint64_t after = ~bits >> x;
            const int end = after ? x + __builtin_ctzll(after) : 64;
            // A count beyond the run would write past the row.
            const int n = std::clamp(owner->testRun(y, tileLeft + x, tileLeft + end), 0, end - x);
            if (n == 0) {
                row[x] = rejectedMark;
                bits &= ~(std::uint64_t(1) << x);
                todo &= ~(std::uint64_t(1) << x);
                continue;
            }
            const int right = x + n;
            const int stop = right < end ? right + 1 : right;
            if (right < end)
                row[right] = rejectedMark;
            std::memset(row + x, acceptedMark, std::size_t(n));
            int left = x, first = x;
            if (x > 0 && (bits >> (x - 1) & 1)) {
                // Unvisited pixels reach to the left of x only where the scan starts.
                const std::uint64_t before = ~bits & ((std::uint64_t(1) << x) - 1);
                const int start = before ? 64 - __builtin_clzll(before) : 0;
                const int m =
                    std::clamp(owner->testRun(y, tileLeft + x - 1, tileLeft + start - 1), 0, x - start);
                left = first = x - m;
                std::memset(row + left, acceptedMark, std::size_t(m));
                if (left > start)
                    row[--first] = rejectedMark;
            }
            stack.push_back({y, tileLeft + left, tileLeft + right});
            // Every bit from the first changed mark to the last is a visited mark now.
            const std::uint64_t done = (stop >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << stop) - 1) &
                                       ~((std::uint64_t(1) << first) - 1);
            bits &= ~done;
            todo &= ~done;
        }
        rowBits[r] = bits;
    }

    // Queues a span for the neighbouring tile nn unless that tile's edge, as its last scan left
    // it, holds no unvisited mark where the span enters (marks only leave the unvisited state
    // during a run, so a known edge never hides an unvisited pixel).
    void deferSpan(int nn, std::uint64_t entering, std::uint64_t TileEdges::*edge, const Span& s)
    {
        const TileEdges& e = edges[std::size_t(nn)];
        if (e.known && (e.*edge & entering) == 0)
            return;
        std::vector<Span>& q = spanQueues[std::size_t(nn)];
        if (q.capacity() == 0)
            q.reserve(kSide);
        q.push_back(s);
    }

    static std::uint64_t columnBits(int left, int right)
    {
        const int a = left & 63, width = right - left;
        return (width >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << width) - 1) << a;
    }

    void scanTile(const IPoint& tile, bool prepared)
    {
        const IRect k = tilePixels(tile);
        const int n = tileNumber(tile);
        if (!prepared)
            owner->prepareTile(n);
        rowsKnown = 0;
        clipBits = columnBits(k.left, k.right);
        entries.clear();
        entries.swap(spanQueues[std::size_t(n)]);
        takeEntering(n, k, entries);
        stack.clear();
        for (const Span& e : entries)
            scanRow(e.y, std::max(e.left, k.left), std::min(e.right, k.right));
        const int across = tileRect.right;
        int left = k.right, right = k.left, top = k.bottom, bottom = k.top;
        while (!stack.empty()) {
            const Span s = stack.back();
            stack.pop_back();
            left = std::min(left, s.left);
            right = std::max(right, s.right);
            top = std::min(top, s.y);
            bottom = std::max(bottom, s.y + 1);
            const std::uint64_t row = std::uint64_t(1) << (s.y & 63);
            if (s.y > k.top) {
                if (rowOpen(s.y - 1, s.left, s.right))
                    scanRow(s.y - 1, s.left, s.right);
            } else if (s.y > pixelRect.top)
                deferSpan(n - across, columnBits(s.left, s.right), &TileEdges::bottom,
                          {s.y - 1, s.left, s.right});
            if (s.left == k.left && s.left > pixelRect.left)
                deferSpan(n - 1, row, &TileEdges::right, {s.y, s.left - 1, s.left});
            if (s.right == k.right && s.right < pixelRect.right)
                deferSpan(n + 1, row, &TileEdges::left, {s.y, s.right, s.right + 1});
            if (s.y < k.bottom - 1) {
                if (rowOpen(s.y + 1, s.left, s.right))
                    scanRow(s.y + 1, s.left, s.right);
            } else if (s.y + 1 < pixelRect.bottom)
                deferSpan(n + across, columnBits(s.left, s.right), &TileEdges::top,
                          {s.y + 1, s.left, s.right});
        }
        if (left < right)
            grow(owner->filledRect, IRect(left, top, right, bottom));
        // The edges as this scan leaves them, for the spans the neighbours would send back.
        TileEdges& e = edges[std::size_t(n)];
        e.left = e.right = 0;
        const int height = k.bottom - k.top;
        for (int r = 0; r < height; ++r) {
            const std::uint64_t bits = unvisitedBits(k.top + r);
            e.left |= (bits & 1) << r;
            e.right |= (bits >> 63) << r;
        }
        e.top = rowBits[0];
        e.bottom = rowBits[height - 1];
        e.known = true;
        e.rejects = holdsMark(rejectedMark);
        // The tile's queue keeps the larger of the two storages, empty.
        entries.clear();
        if (entries.capacity() > spanQueues[std::size_t(n)].capacity())
            entries.swap(spanQueues[std::size_t(n)]);
    }

    // The pixels waiting on the tile's borders as spans.
    void takeEntering(int n, const IRect& k, std::vector<Span>& out)
    {
        TileEdges& e = edges[std::size_t(n)];
        if (!e.entering())
            return;
        auto row = [&out, &k](std::uint64_t bits, int y) {
            for (; bits; bits &= bits - 1) {
                const int x = k.left + __builtin_ctzll(bits);
                out.push_back({y, x, x + 1});
            }
        };
        auto column = [&out, &k](std::uint64_t rows, int x) {
            for (; rows; rows &= rows - 1)
                out.push_back({k.top + __builtin_ctzll(rows), x, x + 1});
        };
        row(e.enterTop, k.top);
        row(e.enterBottom, k.bottom - 1);
        column(e.enterLeft, k.left);
        column(e.enterRight, k.left + kSide - 1);
        e.clearEntering();
    }

    bool pending(int n) const
    {
        return !spanQueues[std::size_t(n)].empty() || edges[std::size_t(n)].entering();
    }

    void fillUniformTileSpans(const IPoint& tile)
    {
        spanQueues[std::size_t(tileNumber(tile))].clear();
        edges[std::size_t(tileNumber(tile))].clearEntering();
        decideUniformTile(tile, [this](int nn, const IRect& seg) {
            std::vector<Span>& q = spanQueues[std::size_t(nn)];
            for (int y = seg.top; y < seg.bottom; ++y)
                q.push_back({y, seg.left, seg.right});
        });
    }

    void runSpans(const IPoint& seedTile)
    {
        processTileSpans(seedTile);
        std::vector<IPoint> current{seedTile}, next;
        while (!current.empty()) {
            for (const IPoint& t : current)
                for (const IPoint& off : kOffsets) {
                    const IPoint nb = t + off;
                    if (!tileRect.contains(nb) || !pending(tileNumber(nb)))
                        continue;
                    processTileSpans(nb);
                    next.push_back(nb);
                }
            current.swap(next);
            next.clear();
        }
        std::vector<std::vector<Span>>().swap(spanQueues);
        std::vector<Span>().swap(entries);
        std::vector<Span>().swap(stack);
    }

    cSeedWave* owner;
    DataChannel* channel;
    DataChannel::TileReadWrite writer;
    std::uint8_t* tileData = nullptr;
    IRect pixelRect;
    IRect tileRect;
    std::uint8_t unvisitedMark = 0;
    std::uint8_t acceptedMark = 1;
    std::uint8_t rejectedMark = 2;
    std::vector<std::vector<IPoint>> tileQueues;
    int maxSteps = 0;
    int stepCount = -1;
    std::vector<std::vector<Span>> spanQueues;
    std::vector<Span> entries;
    std::vector<Span> stack;
    std::vector<TileEdges> edges;
    // The bound tile's rows as unvisited bits (see unvisitedBits), valid where rowsKnown has a bit.
    std::uint64_t rowBits[kSide] = {};
    std::uint64_t rowsKnown = 0;
    std::uint64_t clipBits = 0;
    // Whether the subclass answers testRows in this run: -1 not asked yet, 0 no, 1 yes.
    int rowsRoad = -1;
    // The tile of fillTileByRows as row masks: unvisited, passing, entries, candidates (unvisited
    // and passing), filled and rejected.
    std::uint64_t rowU[kSide] = {}, rowP[kSide] = {}, rowE[kSide] = {}, rowC[kSide] = {}, rowF[kSide] = {},
                  rowJ[kSide] = {};
};

cSeedWave::cSeedWave(DataChannel* marks) : d(std::make_unique<cSeedWavePrivate>(this, marks)) {}

cSeedWave::~cSeedWave() = default;

void cSeedWave::setSeed(const IPoint&) {}

bool cSeedWave::testRows(int, int, std::uint64_t*)
{
    return false;
}

int cSeedWave::testRun(int y, int from, int to)
{
    const int step = to > from ? 1 : -1;
    int count = 0;
    for (int x = from; x != to && testPoint(IPoint(x, y)); x += step)
        ++count;
    return count;
}

void cSeedWave::setParameters(int unvisited, int accepted, int rejected)
{
    d->unvisitedMark = std::uint8_t(unvisited);
    d->acceptedMark = std::uint8_t(accepted);
    d->rejectedMark = std::uint8_t(rejected);
}

void cSeedWave::run(const IPoint& seed, int maxSteps)
{
    cSeedWavePrivate& p = *d;
    if (p.channel->elementSize() != 1)
        return;
    if (p.unvisitedMark == p.acceptedMark || p.unvisitedMark == p.rejectedMark ||
        p.acceptedMark == p.rejectedMark)
        return;
    const int across = p.tileRect.right, down = p.tileRect.bottom;
    p.tileQueues.clear();
    p.tileQueues.resize(across > 0 && down > 0 ? std::size_t(across) * std::size_t(down) : 0);
    if (maxSteps > 0) {
        p.maxSteps = maxSteps;
        p.stepCount = 0;
    } else {
        p.maxSteps = 0;
        p.stepCount = -1;
    }
    if (!p.pixelRect.contains(seed))
        return;
    const IPoint seedTile(seed.x >> 6, seed.y >> 6);
    const std::size_t seedTileNumber = std::size_t(p.tileNumber(seedTile));
    if (maxSteps > 0) {
        std::vector<IPoint>& seedQueue = p.tileQueues[seedTileNumber];
        p.reserve(seedQueue);
        seedQueue.push_back(seed);
    } else {
        // Without a step limit the order of the walk does not show in the result, and the
        // scan-line road takes over; the queue table of the pixel wave stays empty.
        p.rowsRoad = -1;
        p.spanQueues.resize(p.tileQueues.size());
        p.edges.assign(p.tileQueues.size(), TileEdges());
        p.spanQueues[seedTileNumber].push_back({seed.y, seed.x, seed.x + 1});
    }
    filledRect = IRect(seed.x, seed.y, seed.x + 1, seed.y + 1);
    setSeed(seed);

    if (maxSteps > 0) {
        p.processTile(seedTile);
        std::vector<IPoint> current{seedTile}, next;
        while (!current.empty()) {
            for (const IPoint& t : current)
                for (const IPoint& off : kOffsets) {
                    const IPoint nb = t + off;
                    if (!p.tileRect.contains(nb) || p.tileQueues[std::size_t(p.tileNumber(nb))].empty())
                        continue;
                    p.processTile(nb);
                    next.push_back(nb);
                }
            current.swap(next);
            next.clear();
        }
    } else {
        p.runSpans(seedTile);
    }
    p.writer.switchTo(DataChannel::NoTile);
    p.tileData = nullptr;
    std::vector<std::vector<IPoint>>().swap(p.tileQueues);

    auto down64 = [](int v) { return v & ~63; };
    auto up64 = [](int v) { return int((std::int64_t(v) + 63) & ~std::int64_t(63)); };
    const IRect area(std::max(down64(filledRect.left) - kSide, 0),
                     std::max(down64(filledRect.top) - kSide, 0),
                     std::min(up64(filledRect.right) + kSide, p.pixelRect.right),
                     std::min(up64(filledRect.bottom) + kSide, p.pixelRect.bottom));
    p.clearRejected(area);
    std::vector<TileEdges>().swap(p.edges);
}

} // namespace Zenfa::DataStorage
