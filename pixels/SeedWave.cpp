#include "pixels/SeedWave.h"

#include "pixels/DataChannel.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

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
    // above or below arrive as one span, columns from the side as one-pixel spans.
    void processTileSpans(const IPoint& tile)
    {
        const int n = tileNumber(tile);
        if (owner->isTileUniform(n)) {
            fillUniformTileSpans(tile);
            return;
        }
        writer.switchTo(std::uint32_t(n));
        tileData = writer.elements<std::uint8_t>();
        scanTile(tile);
    }

    // Tests the unvisited pixels of row y in [a, b) (inside the clip rectangle); every accepted one
    // grows into the whole run of passing unvisited pixels around it, which joins the stack.
    void scanRow(int y, int a, int b, const IRect& k)
    {
        std::uint8_t* row = tileData + (y & 63) * kSide;
        const std::uint8_t unvisited = unvisitedMark, accepted = acceptedMark, rejected = rejectedMark;
        // Eight marks at a time, to pass over rows already filled or walled quickly.
        const std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
        const std::uint64_t pattern = ones * unvisited;
        int x = a;
        while (x < b) {
            if (x + 8 <= b) {
                std::uint64_t word;
                std::memcpy(&word, row + (x & 63), 8);
                word ^= pattern;
                if (((word - ones) & ~word & highs) == 0) {
                    x += 8;
                    continue;
                }
            }
            std::uint8_t& m = row[x & 63];
            if (m != unvisited) {
                ++x;
                continue;
            }
            if (!owner->testPoint(IPoint(x, y))) {
                m = rejected;
                ++x;
                continue;
            }
            m = accepted;
            int left = x;
            while (left > k.left && row[(left - 1) & 63] == unvisited) {
                std::uint8_t& l = row[(left - 1) & 63];
                if (!owner->testPoint(IPoint(left - 1, y))) {
                    l = rejected;
                    break;
                }
                l = accepted;
                --left;
            }
            int right = x + 1;
            while (right < k.right && row[right & 63] == unvisited) {
                std::uint8_t& r = row[right & 63];
                if (!owner->testPoint(IPoint(right, y))) {
                    r = rejected;
                    break;
                }
                r = accepted;
                ++right;
            }
            stack.push_back({y, left, right});
            // The pixel at right is not an unvisited one any more (or lies beyond the clip).
            x = right + 1;
        }
    }

    void deferSpan(const IPoint& tile, const IPoint& d, const Span& s)
    {
        std::vector<Span>& q = spanQueues[std::size_t(tileNumber(tile + d))];
        q.push_back(s);
    }

    void scanTile(const IPoint& tile)
    {
        const IRect k = tilePixels(tile);
        const int n = tileNumber(tile);
        owner->prepareTile(n);
        entries.clear();
        entries.swap(spanQueues[std::size_t(n)]);
        stack.clear();
        for (const Span& e : entries)
            scanRow(e.y, std::max(e.left, k.left), std::min(e.right, k.right), k);
        while (!stack.empty()) {
            const Span s = stack.back();
            stack.pop_back();
            grow(owner->filledRect, IRect(s.left, s.y, s.right, s.y + 1));
            if (s.y > k.top)
                scanRow(s.y - 1, s.left, s.right, k);
            else if (s.y > pixelRect.top)
                deferSpan(tile, kOffsets[0], {s.y - 1, s.left, s.right});
            if (s.left == k.left && s.left > pixelRect.left)
                deferSpan(tile, kOffsets[1], {s.y, s.left - 1, s.left});
            if (s.right == k.right && s.right < pixelRect.right)
                deferSpan(tile, kOffsets[2], {s.y, s.right, s.right + 1});
            if (s.y < k.bottom - 1)
                scanRow(s.y + 1, s.left, s.right, k);
            else if (s.y + 1 < pixelRect.bottom)
                deferSpan(tile, kOffsets[3], {s.y + 1, s.left, s.right});
        }
        // The tile's queue keeps the larger of the two storages, empty.
        entries.clear();
        if (entries.capacity() > spanQueues[std::size_t(n)].capacity())
            entries.swap(spanQueues[std::size_t(n)]);
    }

    void fillUniformTileSpans(const IPoint& tile)
    {
        spanQueues[std::size_t(tileNumber(tile))].clear();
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
                    if (!tileRect.contains(nb) || spanQueues[std::size_t(tileNumber(nb))].empty())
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
};

cSeedWave::cSeedWave(DataChannel* marks) : d(std::make_unique<cSeedWavePrivate>(this, marks)) {}

cSeedWave::~cSeedWave() = default;

void cSeedWave::setSeed(const IPoint&) {}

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
        p.spanQueues.resize(p.tileQueues.size());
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
}

} // namespace Zenfa::DataStorage
