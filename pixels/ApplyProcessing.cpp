#include "pixels/ApplyProcessing.h"

#include "frame/PixelFill.h"
#include "frame/ProgressData.h"
#include "pixels/BaseDataProcessing.h"
#include "pixels/ChannelTile.h"
#include "pixels/DataChannel.h"
#include "pixels/DataConvert.h"
#include "pixels/DataTypes.h"
#include "pixels/ElementwiseProcessing.h"
#include "pixels/OperatorRows.h"

#include <QtGlobal>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace Zenfa::DataStorage {

namespace {

constexpr int kSide = DataChannel::TileSide;
constexpr int kMaxSources = 5;
// The most tiles of one tile row bound together (see Driver::processRun).
constexpr int kRun = 16;

int32_t floorDiv(int32_t v)
{
    return v >= 0 ? v / kSide : -((-(int64_t(v)) + kSide - 1) / kSide);
}

int32_t ceilDiv(int32_t v)
{
    return v >= 0 ? int32_t((int64_t(v) + kSide - 1) / kSide) : -(-v / kSide);
}

bool isAligned(const IPoint& origin)
{
    return (origin.x & (kSide - 1)) == 0 && (origin.y & (kSide - 1)) == 0;
}

// Tile columns (or rows) that [lo, hi) touches, at least one.
int64_t tilesSpanned(int32_t lo, int32_t hi)
{
    return std::max<int64_t>(1, int64_t(ceilDiv(hi)) - floorDiv(lo));
}

// 64-bit clamp of an extent moved by an origin, so that far-away origins cannot wrap.
IRect movedExtent(const DataChannel& ch, const IPoint& origin)
{
    auto clamp = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    return {clamp(origin.x), clamp(origin.y), clamp(int64_t(origin.x) + ch.width()),
            clamp(int64_t(origin.y) + ch.height())};
}

// Reads a one-line record of the system (at most 63 bytes) without its line end; false when it
// cannot be read or is longer.
bool readSmallFile(const std::string& path, std::string& out)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    char buf[64];
    const size_t n = std::fread(buf, 1, sizeof buf, f);
    std::fclose(f);
    if (n == 0 || n == sizeof buf)
        return false;
    out.assign(buf, n);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return true;
}

// A decimal count, with a K, M or G suffix when sized; 0 for anything else or above 2^40.
int64_t parseRecordNumber(const std::string& text, bool sized)
{
    constexpr int64_t kMost = int64_t(1) << 40;
    int64_t v = 0;
    size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        if (v > kMost)
            return 0;
    }
    if (i == 0)
        return 0;
    int shift = 0;
    if (sized && i + 1 == text.size()) {
        const char unit = text[i];
        shift = unit == 'K' ? 10 : unit == 'M' ? 20 : unit == 'G' ? 30 : -1;
        if (shift < 0)
            return 0;
        ++i;
    }
    if (i != text.size())
        return 0;
    return v > (kMost >> shift) ? 0 : v << shift;
}

// Bytes of the last-level cache of the processor, from the system's cache records (the largest
// level that holds data), else from the C library; 0 when neither tells. Read once per process.
int64_t lastLevelCacheBytes()
{
    static const int64_t bytes = [] {
        int bestLevel = 0;
        int64_t best = 0;
        for (int index = 0; index < 16; ++index) {
            const std::string dir = "/sys/devices/system/cpu/cpu0/cache/index" + std::to_string(index) + "/";
            std::string type, level, size;
            if (!readSmallFile(dir + "type", type) || !readSmallFile(dir + "level", level) ||
                !readSmallFile(dir + "size", size))
                break;
            if (type == "Instruction")
                continue;
            const int64_t l = parseRecordNumber(level, false), b = parseCacheSize(size);
            if (l > bestLevel && b > 0) {
                bestLevel = int(l);
                best = b;
            }
        }
        if (best > 0)
            return best;
#if defined(_SC_LEVEL3_CACHE_SIZE) && defined(_SC_LEVEL2_CACHE_SIZE)
        for (const int name : {_SC_LEVEL3_CACHE_SIZE, _SC_LEVEL2_CACHE_SIZE}) {
            const long v = sysconf(name);
            if (v > 0)
                return int64_t(v);
        }
#endif
        return int64_t(0);
    }();
    return bytes;
}

// Whether a run over this many tiles, each taking tileBytes of all its planes, stores through
// the cache: up to twice the size of the last-level cache. Runs that fit store faster through it
// (the benchmark's u8 minimum over 12 MiB of planes in a 32 MiB cache: 0.29 ms cached against
// 0.51 streamed; invert over 32 MiB: 0.94 against 1.43), and so do runs a little larger, whose
// sources pass through the cache anyway (minimum over 48 MiB: 1.8 against 1.95; multiply 2.3
// against 2.55). Far beyond it streaming wins (minimum over 192 MiB: 8.8 against 9.0), and a
// run of planes many times the cache must not empty it for everything else.
bool storesThroughCache(int64_t tiles, int64_t tileBytes)
{
    const int64_t forced = Simd::cachedStoreLimitOverride.load(std::memory_order_relaxed);
    const int64_t limit = forced >= 0 ? forced : 2 * lastLevelCacheBytes();
    return tiles <= limit / tileBytes;
}

[[noreturn]] void typeMismatch(int index, int channelType, int opType)
{
    qFatal("Different type of argument%d ( DataChannel: %d, Function: %d )\n", index, channelType, opType);
}

// The last source tile opened for the destination tile in work.
struct SourceCache {
    DataChannel::TileReadOnly reader;
    uint32_t tileNum = DataChannel::NoTile;
    bool uniform = false;
};

class Driver {
public:
    Driver(BaseDataProcessing& op, const ProcessingTarget& target, const ProcessingSource* const* sources,
           int count, ProgressData* progress)
        : m_op(op), m_target(target), m_sources(sources), m_count(count), m_progress(progress)
    {
    }

    void run();

private:
    void splitPiece(const IRect& t);
    bool processTileOfRegion(const IRect& r, int32_t tx, int32_t ty);
    bool finishTile();
    void bindAhead(const IRect& r, int32_t tx, int32_t ty, SourceCache* set);
    void releaseSources();
    void processPiece(const IRect& p, uint32_t tile);
    void finishPiece(const IRect& p, uint32_t tile, const void* const* s, const void* const* u,
                     const uint32_t* srcTile, int32_t code);
    void kernelPiece(const IRect& p, uint32_t tile, const void* const* s);
    void fillOutside(const RectList& clipped, bool wasClipped);
    int runWholeTiles(const IRect& r, int32_t tx, int32_t ty);
    void processRunOf(int32_t tx, int32_t ty, int n);
    template <int N> void processRun(int32_t tx, int32_t ty, int n);
    int32_t askShortcut(const void* const* u);
    void callKernel(void* dst, const void* const* s, const ISize& dims, int32_t tile);
    template <int N> int32_t askShortcutOf(const void* const* u);
    template <int N> void callKernelOf(void* dst, const void* const* s, const ISize& dims, int32_t tile);
    void fillPiece(uint32_t tile, const IRect& p, const void* value);

    BaseDataProcessing& m_op;
    const ProcessingTarget& m_target;
    const ProcessingSource* const* m_sources;
    const int m_count;
    ProgressData* const m_progress;

    DataChannel* m_dst = nullptr;
    IRect m_work;
    bool m_allAligned = true;
    bool m_always = false;
    // The element-wise operators' road for a whole pinned tile, chosen once per call; null for
    // the other operators, whose processTile is called.
    WholeTileRoad::Rows m_wholeTile = nullptr;
    std::vector<IRect> m_pieces;
    // Two caches of source tiles, taking turns: the one of the destination tile in work
    // (m_cache), and the other, bound ahead to the source tiles of the next destination tile.
    SourceCache m_caches[2][kMaxSources];
    SourceCache* m_cache = m_caches[0];
};

// Walks the destination tiles of the region's rectangles in the driver's order.
struct TileWalk {
    std::vector<IRect>::const_iterator rect, end;
    int32_t tx = 0, ty = 0, tx0 = 0, tx1 = 0, ty1 = 0;

    // Positions the walk on the first tile of the current rectangle; false past the last one.
    bool start()
    {
        if (rect == end)
            return false;
        tx0 = tx = floorDiv(rect->left);
        tx1 = std::max(ceilDiv(rect->right), tx0 + 1);
        ty = floorDiv(rect->top);
        ty1 = std::max(ceilDiv(rect->bottom), ty + 1);
        return true;
    }

    // Left to right, top to bottom, rectangle after rectangle; false past the last tile.
    bool advance()
    {
        if (++tx < tx1)
            return true;
        tx = tx0;
        if (++ty < ty1)
            return true;
        ++rect;
        return start();
    }
};

void Driver::run()
{
    if (m_progress && m_progress->cancel.load())
        return;
    m_dst = m_target.channel;
    if (m_op.planeType(0) != m_dst->type())
        typeMismatch(0, m_dst->type(), m_op.planeType(0));
    if (m_target.region.isEmpty())
        return;
    const IRect bounds = m_target.region.boundingRect();
    for (int k = 0; k < m_count; ++k) {
        const int type = m_sources[k]->channel->type();
        if (m_op.planeType(k + 1) != type)
            typeMismatch(k + 1, type, m_op.planeType(k + 1));
    }

    m_work = bounds.intersected(m_dst->rect());
    for (int k = 0; k < m_count; ++k)
        m_work = m_work.intersected(movedExtent(*m_sources[k]->channel, m_sources[k]->origin));
    if (m_work.isEmpty())
        return;

    RectList clipped = m_target.region;
    const bool wasClipped = m_work != bounds;
    if (wasClipped) {
        // Every edge of the work rectangle lies inside the bounds, so clipping only shrinks.
        clipped.clipTo(m_work);
        if (clipped.boundingRect().isEmpty())
            return;
    }

    for (int k = 0; k < m_count; ++k) {
        m_allAligned = m_allAligned && isAligned(m_sources[k]->origin);
        for (SourceCache* set : m_caches)
            set[k].reader = DataChannel::TileReadOnly(m_sources[k]->channel, DataChannel::NoTile);
    }

    int64_t total = 0;
    for (const IRect& r : clipped)
        total += tilesSpanned(r.left, r.right) * tilesSpanned(r.top, r.bottom);
    if (m_progress)
        m_progress->setTotal(int32_t(std::min<int64_t>(total, INT32_MAX)));

    m_always = m_op.alwaysCheckShortcut();
    if (const auto* road = dynamic_cast<const WholeTileRoad*>(&m_op))
        m_wholeTile = road->wholeTileRows();
    m_pieces.reserve(size_t(m_count + 1) * (m_count + 1));

    // The tiles of every plane this run touches, against the cache they would stay in. A run in
    // place always stores through the cache: its kernel has just read the line it writes, and
    // reads the rest of that line next; a streaming store would send the line to memory first and
    // each following read of it would wait for memory again (measured: several times slower).
    int64_t elementBytes = m_dst->elementSize();
    bool inPlace = false;
    for (int k = 0; k < m_count; ++k) {
        elementBytes += m_sources[k]->channel->elementSize();
        inPlace = inPlace || m_sources[k]->channel == m_dst;
    }
    const Simd::CachedStoresScope road(inPlace ||
                                       storesThroughCache(total, elementBytes * ChannelTile::kElements));
    TileWalk walk{clipped.begin(), clipped.end()};
    bool more = walk.start();
    // Runs of whole tiles need every source on the destination's tile grid, no source that the
    // destination's tiles being written could change, and no progress record (a cancel stops after
    // one tile, not after a run).
    if (m_allAligned && !inPlace && !m_progress) {
        while (more) {
            const int n = runWholeTiles(*walk.rect, walk.tx, walk.ty);
            if (n > 0) {
                processRunOf(walk.tx, walk.ty, n);
            } else {
                m_cache = m_caches[0];
                processTileOfRegion(*walk.rect, walk.tx, walk.ty);
            }
            // A run lies in the walk's current tile row, before the rectangle's last column.
            walk.tx += std::max(n, 1) - 1;
            more = walk.advance();
        }
        releaseSources();
        fillOutside(clipped, wasClipped);
        return;
    }
    for (int turn = 0; more; turn ^= 1) {
        const TileWalk current = walk;
        more = walk.advance();
        if (more)
            bindAhead(*walk.rect, walk.tx, walk.ty, m_caches[turn ^ 1]);
        m_cache = m_caches[turn];
        if (!processTileOfRegion(*current.rect, current.tx, current.ty))
            return;
    }
    releaseSources();
    fillOutside(clipped, wasClipped);
}

void Driver::fillOutside(const RectList& clipped, bool wasClipped)
{
    if (!wasClipped || !m_target.fillOutside)
        return;
    uint8_t value[16] = {};
    const uint8_t fill = m_target.fillValue;
    if (m_dst->type() == TypeU8 || !convertMemory(value, &fill, m_dst->type(), TypeU8, 1))
        value[0] = fill;
    RectList outside = m_target.region;
    subtractRegion(outside, clipped);
    for (const IRect& r : outside)
        m_dst->fillRect(r, value, sizeof value);
}

// The number of tiles from (tx, ty) on, along the tile row, whose squares lie whole in r and in
// the work rectangle (at most kRun): 0 when the tile at (tx, ty) is not one of them.
int Driver::runWholeTiles(const IRect& r, int32_t tx, int32_t ty)
{
    const int64_t top = int64_t(ty) * kSide, left = int64_t(tx) * kSide;
    if (top < std::max(r.top, m_work.top) || top + kSide > std::min(r.bottom, m_work.bottom) ||
        left < std::max(r.left, m_work.left))
        return 0;
    const int64_t right = std::min(r.right, m_work.right);
    return int(std::clamp<int64_t>((right - left) / kSide, 0, kRun));
}

// The run's loops over the sources, and the calls to the operation, take the count of sources as
// known: per tile of a run they are all the driver does besides the kernel.
void Driver::processRunOf(int32_t tx, int32_t ty, int n)
{
    switch (m_count) {
    case 1:
        return processRun<1>(tx, ty, n);
    case 2:
        return processRun<2>(tx, ty, n);
    case 3:
        return processRun<3>(tx, ty, n);
    case 4:
        return processRun<4>(tx, ty, n);
    default:
        return processRun<5>(tx, ty, n);
    }
}

// Whole tiles tx to tx + n - 1 of tile row ty, every source aligned and none the destination:
// each channel's tiles of the run are pinned with one hold of its lock, in one pass over their
// slots, as one hold on the channel for the whole run (not a count on each tile), and the kernels
// then run over the pinned tiles as over plain memory; the pins are let go together at the end of
// the run. Per tile, only what differs from tile to tile is looked at (its records, once). Tiles
// that a shortcut settles, and tiles shared with another holder (whose private copy is made
// outside any lock), take the per-tile road of finishPiece and kernelPiece; a tile whose one
// computed element the pin found its slot already holding as a shared tile is left as it is.
template <int N> void Driver::processRun(int32_t tx, int32_t ty, int n)
{
    // What the run holds, let go of on every way out. The arrays are filled as far as the counts
    // say (left unset: clearing them costs more than the rest of a short run's set-up), and hold
    // the run's own count of sources: each record's members start set, in every run.
    struct Pins {
        DataChannel* dst;
        int sources = 0;
        bool writing = false;
        const DataChannel* srcChannels[N];
        DataChannel::PinnedRun src[N];
        DataChannel::PinnedRun run;
        explicit Pins(DataChannel* d) : dst(d) {}
        ~Pins()
        {
            for (int k = 0; k < sources; ++k)
                srcChannels[k]->unpinRunForReading(src[k]);
            if (writing)
                dst->unpinRunForWriting(run);
        }
    } pins(m_dst);
    static_assert(kRun <= DataChannel::PinnedRun::kMost);
    uint32_t srcFirst[kMaxSources];
    for (int k = 0; k < N; ++k) {
        const ProcessingSource& src = *m_sources[k];
        const DataChannel* ch = src.channel;
        const uint32_t col = uint32_t(tx - floorDiv(src.origin.x)),
                       row = uint32_t(ty - floorDiv(src.origin.y));
        srcFirst[k] = row * ch->tilesAcross() + col;
        ch->pinRunForReading(srcFirst[k], n, pins.src[k]);
        pins.srcChannels[k] = ch;
        pins.sources = k + 1;
    }
    const uint32_t first = uint32_t(ty) * m_dst->tilesAcross() + uint32_t(tx);
    // The tiles with a uniform source, as bits; the pins recorded each tile's elements and state,
    // so the tiles' records are not read again here.
    uint32_t anyUniform = 0;
    for (int k = 0; k < N; ++k)
        anyUniform |= pins.src[k].uniform;
    // Every private tile is pinned, also one that a shortcut may settle: the shortcut is asked
    // only right before the tile's own kernel call, since an operation may leave in its answer
    // what its next call is to do.
    bool all[kRun];
    std::fill_n(all, n, true);
    m_dst->pinRunForWriting(first, n, all, pins.run);
    pins.writing = true;

    const ISize dims(kSide * kSide, 1);
    const size_t tileBytes = size_t(m_dst->elementSize()) * ChannelTile::kElements;
    for (int i = 0; i < n; ++i) {
        const uint32_t tile = first + uint32_t(i);
        const void* s[kMaxSources];
        for (int k = 0; k < N; ++k)
            s[k] = pins.src[k].data[i];
        int32_t code = 0;
        const void* u[kMaxSources] = {};
        if ((anyUniform >> i & 1) || m_always) {
            for (int k = 0; k < N; ++k)
                u[k] = pins.src[k].uniform >> i & 1 ? s[k] : nullptr;
            code = askShortcutOf<N>(u);
        }
        uint8_t* const d = pins.run.data[i];
        if (d && code == 0) {
            // As in kernelPiece: the release reads the tile's first and last 64 bytes back.
            __builtin_prefetch(d, 1);
            __builtin_prefetch(d + tileBytes - 64, 1);
            if (m_wholeTile)
                m_wholeTile(d, s);
            else
                callKernelOf<N>(d, s, dims, int32_t(tile));
            continue;
        }
        if (d) {
            // Settled otherwise: the tile goes back unwritten before its slot is changed.
            m_dst->unpinRunTile(pins.run, i);
        } else if (code == -1 && (pins.run.holding >> i & 1)) {
            // The pin found the slot holding the shared tile of a value: when the tile's value is
            // that one, the slot keeps it, as setTileValue would leave it, without that call's
            // lock (the tile's result then takes effect as of the pin, which held the lock).
            alignas(16) uint8_t value[16] = {};
            callKernelOf<N>(value, s, ISize(1, 1), int32_t(tile));
            if (std::memcmp(value, &pins.run.heldValue[i], m_dst->elementSize()) != 0)
                m_dst->setTileValue(tile, value);
            continue;
        }
        const IRect square(int32_t(tx + i) * kSide, ty * kSide, int32_t(tx + i) * kSide + kSide,
                           ty * kSide + kSide);
        if (code == 0) {
            kernelPiece(square, tile, s);
            continue;
        }
        uint32_t srcTile[kMaxSources] = {};
        for (int k = 0; k < N; ++k)
            srcTile[k] = srcFirst[k] + uint32_t(i);
        finishPiece(square, tile, s, u, srcTile, code);
    }
}

// Returns false when the run was cancelled.
bool Driver::processTileOfRegion(const IRect& r, int32_t tx, int32_t ty)
{
    // The cache starts with the tiles bound ahead for this tile, tested now. A source that is the
    // destination starts empty: the driver may have rewritten the tile since it was bound.
    for (int k = 0; k < m_count; ++k) {
        SourceCache& cache = m_cache[k];
        if (m_sources[k]->channel == m_dst || !cache.reader.isBound()) {
            cache.reader.switchTo(DataChannel::NoTile);
            cache.tileNum = DataChannel::NoTile;
        } else {
            cache.tileNum = cache.reader.tileNumber();
            cache.uniform = cache.reader.tile()->rawState() == ChannelTile::Uniform;
        }
    }
    const uint32_t tile = uint32_t(ty) * m_dst->tilesAcross() + uint32_t(tx);
    const IRect square =
        IRect(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide).intersected(m_work);

    if (m_allAligned && r.contains(square)) {
        // The common case: one piece, the tile's square.
        if (!square.isEmpty())
            processPiece(square, tile);
        return finishTile();
    }
    m_pieces.clear();
    if (!square.isEmpty()) {
        if (m_allAligned)
            m_pieces.push_back(square);
        else
            splitPiece(square);
    }
    for (const IRect& piece : m_pieces) {
        const IRect p = piece.intersected(r);
        if (!p.isEmpty())
            processPiece(p, tile);
    }
    return finishTile();
}

bool Driver::finishTile()
{
    if (m_progress) {
        m_progress->step();
        if (m_progress->cancel.load()) {
            releaseSources();
            return false;
        }
    }
    return true;
}

// Binds the source tiles under the top-left corner of tile (tx, ty), so that their state is known
// when the tile's turn comes. Their elements are not requested ahead: tiles made one after the
// other lie forwards in memory, where the processor's own prefetchers run on from one tile into
// the next, and requests of the next tile's first lines only compete with them (a u8 minimum over
// 4096 x 4096 planes: 1.9 ms without, 2.1 ms with the first 1 KiB of each source requested).
void Driver::bindAhead(const IRect& r, int32_t tx, int32_t ty, SourceCache* set)
{
    const IRect square = IRect(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide)
                             .intersected(m_work)
                             .intersected(r);
    if (square.isEmpty())
        return;
    for (int k = 0; k < m_count; ++k) {
        const ProcessingSource& src = *m_sources[k];
        const DataChannel* ch = src.channel;
        const int32_t x = square.left - src.origin.x, y = square.top - src.origin.y;
        set[k].reader.switchTo(uint32_t(y / kSide) * ch->tilesAcross() + uint32_t(x / kSide));
    }
}

void Driver::releaseSources()
{
    for (SourceCache* set : m_caches)
        for (int k = 0; k < m_count; ++k)
            set[k].reader.switchTo(DataChannel::NoTile);
}

// Cuts t along every source's tile grid: first the piece that holds t's top-left corner, then,
// depth first, the rest of t in the order of rectSubtract (right of it, then the band below).
void Driver::splitPiece(const IRect& t)
{
    IRect q = t;
    for (int k = 0; k < m_count && !q.isEmpty(); ++k) {
        const IPoint o = m_sources[k]->origin;
        const int32_t sx = floorDiv(q.left - o.x) * kSide + o.x;
        const int32_t sy = floorDiv(q.top - o.y) * kSide + o.y;
        q = q.intersected({sx, sy, sx + kSide, sy + kSide});
    }
    if (!q.isEmpty())
        q = q.intersected(m_work);
    m_pieces.push_back(q);
    IRect rest[4];
    const int n = rectSubtract(t, q, rest);
    for (int i = 0; i < n; ++i)
        splitPiece(rest[i]);
}

void Driver::processPiece(const IRect& p, uint32_t tile)
{
    const void* s[kMaxSources] = {};
    const void* u[kMaxSources] = {};
    uint32_t srcTile[kMaxSources] = {};
    bool anyUniform = false;
    for (int k = 0; k < m_count; ++k) {
        const ProcessingSource& src = *m_sources[k];
        const DataChannel* ch = src.channel;
        const int32_t x = p.left - src.origin.x, y = p.top - src.origin.y;
        const uint32_t n = uint32_t(y / kSide) * ch->tilesAcross() + uint32_t(x / kSide);
        SourceCache& cache = m_cache[k];
        bool uniform;
        if (cache.tileNum == n) {
            // The destination may have rewritten its own tile since it was tested.
            uniform = cache.uniform && ch != m_dst;
        } else {
            // Binding resolves the slot's state under the channel's lock (a tile found uniform
            // is swapped for the shared one first), so the bound tile's state answers the
            // uniformity test without taking the lock a second time.
            cache.reader.switchTo(n);
            cache.uniform = cache.reader.tile()->rawState() == ChannelTile::Uniform;
            cache.tileNum = n;
            uniform = cache.uniform;
        }
        srcTile[k] = n;
        s[k] = static_cast<const uint8_t*>(cache.reader.data()) +
               (size_t(y % kSide) * kSide + size_t(x % kSide)) * ch->elementSize();
        u[k] = uniform ? s[k] : nullptr;
        anyUniform = anyUniform || uniform;
    }

    const int32_t code = anyUniform || m_always ? askShortcut(u) : 0;
    if (code == 0)
        kernelPiece(p, tile, s);
    else
        finishPiece(p, tile, s, u, srcTile, code);
}

// The piece p of the destination tile, settled by the shortcut's code (not 0).
void Driver::finishPiece(const IRect& p, uint32_t tile, const void* const* s, const void* const* u,
                         const uint32_t* srcTile, int32_t code)
{
    const int32_t w = p.width(), h = p.height();
    const bool full = w == kSide && h == kSide;
    if (code == -2)
        return;
    if (code == -1) {
        alignas(16) uint8_t value[16] = {};
        callKernel(value, s, ISize(1, 1), int32_t(tile));
        if (full)
            m_dst->setTileValue(tile, value);
        else
            fillPiece(tile, p, value);
        return;
    }
    if (code >= 1 && code <= m_count) {
        const int k = code - 1;
        const ProcessingSource& src = *m_sources[k];
        if (src.channel == m_dst && srcTile[k] == tile && src.origin == IPoint(0, 0)) {
            DataChannel::TileReadWrite unchanged(m_dst, tile);
            return;
        }
        const int dstType = m_dst->type(), srcType = src.channel->type();
        if (!u[k]) {
            if (dstType == srcType && full) {
                m_dst->shareTile(tile, *src.channel, srcTile[k]);
                return;
            }
            DataChannel::TileReadWrite writer(m_dst, tile);
            const uint32_t dSize = m_dst->elementSize(), sSize = src.channel->elementSize();
            uint8_t* d =
                writer.elements<uint8_t>() + (size_t(p.top % kSide) * kSide + size_t(p.left % kSide)) * dSize;
            convertBlock(d, s[k], dstType, srcType, w, h, int(dSize), int(sSize), int(dSize) * kSide,
                         int(sSize) * kSide);
            return;
        }
        alignas(16) uint8_t value[16] = {};
        if (dstType == srcType || !convertMemory(value, u[k], dstType, srcType, 1))
            std::memcpy(value, u[k], std::min<uint32_t>(m_dst->elementSize(), sizeof value));
        if (full)
            m_dst->setTileValue(tile, value);
        else
            fillPiece(tile, p, value);
        return;
    }
    kernelPiece(p, tile, s);
}

// The kernel over the piece p of the destination tile, through a writer bound to the tile.
void Driver::kernelPiece(const IRect& p, uint32_t tile, const void* const* s)
{
    const int32_t w = p.width(), h = p.height();
    const bool full = w == kSide && h == kSide;
    // A piece of whole tile rows goes to the kernel as one long row.
    const ISize dims = w == kSide ? ISize(kSide * h, 1) : ISize(w, h);
    // A source that is the destination was bound above, before the writer: it reads the tile as
    // it was, even where the writer gets a private tile of its own.
    DataChannel::TileReadWrite writer(m_dst, tile, DataChannel::TileReadWrite::QuickCheck,
                                      full && m_target.overwrites
                                          ? DataChannel::TileReadWrite::OverwriteContent
                                          : DataChannel::TileReadWrite::KeepContent);
    uint8_t* const data = writer.elements<uint8_t>();
    const size_t size = m_dst->elementSize();
    // The release of the writer reads the tile's first and last 64 bytes back; kernels that stream
    // store those through the cache. Asking for the two lines now lets their loading overlap the
    // kernel instead of holding up its last stores.
    __builtin_prefetch(data, 1);
    __builtin_prefetch(data + size * ChannelTile::kElements - 64, 1);
    uint8_t* d = data + (size_t(p.top % kSide) * kSide + size_t(p.left % kSide)) * size;
    callKernel(d, s, dims, int32_t(tile));
}

void Driver::fillPiece(uint32_t tile, const IRect& p, const void* value)
{
    DataChannel::TileReadWrite writer(m_dst, tile);
    const uint32_t size = m_dst->elementSize();
    uint8_t* d = writer.elements<uint8_t>() + (size_t(p.top % kSide) * kSide + size_t(p.left % kSide)) * size;
    fillPixels(d, value, size, uint32_t(p.width()), uint32_t(p.height()), int32_t(size) * kSide);
}

template <int N> int32_t Driver::askShortcutOf(const void* const* u)
{
    if constexpr (N == 1)
        return m_op.checkShortcut(u[0]);
    else if constexpr (N == 2)
        return m_op.checkShortcut(u[0], u[1]);
    else if constexpr (N == 3)
        return m_op.checkShortcut(u[0], u[1], u[2]);
    else if constexpr (N == 4)
        return m_op.checkShortcut(u[0], u[1], u[2], u[3]);
    else
        return m_op.checkShortcut(u[0], u[1], u[2], u[3], u[4]);
}

template <int N> void Driver::callKernelOf(void* dst, const void* const* s, const ISize& dims, int32_t tile)
{
    if constexpr (N == 1)
        m_op.processTile(dst, s[0], dims, tile);
    else if constexpr (N == 2)
        m_op.processTile(dst, s[0], s[1], dims, tile);
    else if constexpr (N == 3)
        m_op.processTile(dst, s[0], s[1], s[2], dims, tile);
    else if constexpr (N == 4)
        m_op.processTile(dst, s[0], s[1], s[2], s[3], dims, tile);
    else
        m_op.processTile(dst, s[0], s[1], s[2], s[3], s[4], dims, tile);
}

int32_t Driver::askShortcut(const void* const* u)
{
    switch (m_count) {
    case 1:
        return askShortcutOf<1>(u);
    case 2:
        return askShortcutOf<2>(u);
    case 3:
        return askShortcutOf<3>(u);
    case 4:
        return askShortcutOf<4>(u);
    default:
        return askShortcutOf<5>(u);
    }
}

void Driver::callKernel(void* dst, const void* const* s, const ISize& dims, int32_t tile)
{
    switch (m_count) {
    case 1:
        return callKernelOf<1>(dst, s, dims, tile);
    case 2:
        return callKernelOf<2>(dst, s, dims, tile);
    case 3:
        return callKernelOf<3>(dst, s, dims, tile);
    case 4:
        return callKernelOf<4>(dst, s, dims, tile);
    default:
        return callKernelOf<5>(dst, s, dims, tile);
    }
}

void drive(BaseDataProcessing& op, const ProcessingTarget& target, const ProcessingSource* const* sources,
           int count, ProgressData* progress)
{
    Driver(op, target, sources, count, progress).run();
}

} // namespace

void applyProcessing(BaseDataProcessing& op, const ProcessingTarget& target, const ProcessingSource& s1,
                     ProgressData* progress)
{
    const ProcessingSource* sources[] = {&s1};
    drive(op, target, sources, 1, progress);
}

void applyProcessing(BaseDataProcessing& op, const ProcessingTarget& target, const ProcessingSource& s1,
                     const ProcessingSource& s2, ProgressData* progress)
{
    const ProcessingSource* sources[] = {&s1, &s2};
    drive(op, target, sources, 2, progress);
}

void applyProcessing(BaseDataProcessing& op, const ProcessingTarget& target, const ProcessingSource& s1,
                     const ProcessingSource& s2, const ProcessingSource& s3, ProgressData* progress)
{
    const ProcessingSource* sources[] = {&s1, &s2, &s3};
    drive(op, target, sources, 3, progress);
}

void applyProcessing(BaseDataProcessing& op, const ProcessingTarget& target, const ProcessingSource& s1,
                     const ProcessingSource& s2, const ProcessingSource& s3, const ProcessingSource& s4,
                     ProgressData* progress)
{
    const ProcessingSource* sources[] = {&s1, &s2, &s3, &s4};
    drive(op, target, sources, 4, progress);
}

void applyProcessing(BaseDataProcessing& op, const ProcessingTarget& target, const ProcessingSource& s1,
                     const ProcessingSource& s2, const ProcessingSource& s3, const ProcessingSource& s4,
                     const ProcessingSource& s5, ProgressData* progress)
{
    const ProcessingSource* sources[] = {&s1, &s2, &s3, &s4, &s5};
    drive(op, target, sources, 5, progress);
}

int64_t parseCacheSize(const std::string& text)
{
    return parseRecordNumber(text, true);
}

int rectSubtract(const IRect& a, const IRect& b, IRect out[4])
{
    if (a.isEmpty() || b.isEmpty() || a == b)
        return 0;
    const IRect i = a.intersected(b);
    if (i.isEmpty()) {
        out[0] = a;
        return 1;
    }
    int n = 0;
    if (i.top > a.top)
        out[n++] = {a.left, a.top, a.right, i.top};
    if (i.left > a.left)
        out[n++] = {a.left, i.top, i.left, i.bottom};
    if (i.right < a.right)
        out[n++] = {i.right, i.top, a.right, i.bottom};
    if (i.bottom < a.bottom)
        out[n++] = {a.left, i.bottom, a.right, a.bottom};
    return n;
}

void subtractRegion(RectList& a, const RectList& b)
{
    if (&a == &b) {
        a.clear();
        return;
    }
    if (a.isEmpty() || b.isEmpty())
        return;
    for (const IRect& r : b)
        a.subtract(r);
}

} // namespace Zenfa::DataStorage
