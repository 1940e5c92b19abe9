#include "pixels/SeedWave.h"

#include "pixels/DataChannel.h"

#include <algorithm>
#include <cstdint>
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

    void fillUniformTile(const IPoint& tile)
    {
        const int n = tileNumber(tile);
        tileQueues[std::size_t(n)].clear();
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
            const IRect seg = k.translated(d).intersected(tilePixels(nb));
            std::vector<IPoint>& q = tileQueues[std::size_t(nn)];
            reserve(q);
            for (int y = seg.top; y < seg.bottom; ++y)
                for (int x = seg.left; x < seg.right; ++x)
                    q.emplace_back(x, y);
        }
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
    std::vector<IPoint>& seedQueue = p.tileQueues[std::size_t(p.tileNumber(seedTile))];
    p.reserve(seedQueue);
    seedQueue.push_back(seed);
    filledRect = IRect(seed.x, seed.y, seed.x + 1, seed.y + 1);
    setSeed(seed);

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
