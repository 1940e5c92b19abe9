#pragma once
// The tile walk that the effects' tile operators share: the head of every operator's job record
// and the walk over the 64 x 64 tiles of one rectangle, row by row. A tile that lies wholly
// inside the rectangle may be handled by value (a uniform tile) without touching its elements.

#include "frame/Rect.h"
#include "frame/RectList.h"
#include "pixels/DataChannel.h"
#include "pixels/ElementCode.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace Zenfa::Document {

// The full value of an element type: 255, 65535, 1.0.
template <class T> constexpr T fullScaleOf()
{
    if constexpr (std::is_same<T, float>::value)
        return 1.0f;
    else
        return std::numeric_limits<T>::max();
}

struct TileIndex {
    std::uint32_t column = 0;
    std::uint32_t row = 0;
};

// Told of every tile before it is processed; the walk stops after a tile once cancel is set.
class TileWalkObserver {
public:
    virtual ~TileWalkObserver() = default;
    virtual void Tile(std::uint32_t firstColumn, std::uint32_t endColumn, const IRect& rect) = 0;
    std::atomic<bool> cancel{false};
};

struct EffectTileJob {
    TileIndex CurrentTile;
    IRect Rect;
    TileIndex FirstTile;
    // One past the last tile on each axis.
    TileIndex EndTile;
    TileWalkObserver* Observer = nullptr;
};

// The tiles of r: first rounded down, end rounded up but at least one past first.
inline void setTileRange(EffectTileJob& job, const IRect& r)
{
    job.Rect = r;
    const auto down = [](int v) { return std::uint32_t(std::max(v, 0) / 64); };
    const auto up = [](int v) { return std::uint32_t((std::int64_t(std::max(v, 0)) + 63) / 64); };
    job.FirstTile = {down(r.left), down(r.top)};
    job.EndTile = {std::max(up(r.right), job.FirstTile.column + 1),
                   std::max(up(r.bottom), job.FirstTile.row + 1)};
}

// Op provides TryUniformTile(job) -> 0 when the tile at job.CurrentTile was handled whole, and
// Elements(job, part) for the tile's part of the rectangle.
template <class Job, class Op> void walkTiles(Job& job, Op& op)
{
    for (std::uint32_t row = job.FirstTile.row; row < job.EndTile.row; ++row)
        for (std::uint32_t column = job.FirstTile.column; column < job.EndTile.column; ++column) {
            if (job.Observer)
                job.Observer->Tile(job.FirstTile.column, job.EndTile.column, job.Rect);
            job.CurrentTile = {column, row};
            if (op.TryUniformTile(job) != 0) {
                const IRect tile(int(column * 64), int(row * 64), int(column * 64 + 64), int(row * 64 + 64));
                const IRect part = tile.intersected(job.Rect);
                if (!part.isEmpty())
                    op.Elements(job, part);
            }
            if (job.Observer && job.Observer->cancel.load())
                return;
        }
}

// The walk of a value curve over a float channel in place: Job has a TileReadWrite `Writer` and
// a static Curve(v, factor, threshold); Factor names its factor field. Uniform tiles wholly inside
// the rectangle are reshaped by value.
template <class Job, float Job::*Factor> struct CurveTileWalk {
    static int TryUniformTile(Job& job)
    {
        DataStorage::DataChannel* channel = job.Writer.channel();
        const int left = int(job.CurrentTile.column * 64), top = int(job.CurrentTile.row * 64);
        if (left < job.Rect.left || left + 64 > job.Rect.right || top < job.Rect.top ||
            top + 64 > job.Rect.bottom)
            return 1;
        const std::uint32_t tile = job.CurrentTile.row * channel->tilesAcross() + job.CurrentTile.column;
        if (!channel->isTileUniform(tile))
            return 1;
        // The writer must not hold the tile whose slot is replaced.
        if (job.Writer.tileNumber() == tile)
            job.Writer.switchTo(DataStorage::DataChannel::NoTile);
        float v = 0.0f;
        channel->tileValue(tile, &v);
        const float result = Job::Curve(v, job.*Factor, job.Threshold);
        channel->setTileValue(tile, &result);
        return 0;
    }

    void Elements(Job& job, const IRect& part)
    {
        DataStorage::DataChannel* channel = job.Writer.channel();
        const std::uint32_t tile = job.CurrentTile.row * channel->tilesAcross() + job.CurrentTile.column;
        job.Writer.switchTo(tile);
        float* e = job.Writer.template elements<float>();
        const int x0 = part.left - int(job.CurrentTile.column * 64),
                  x1 = part.right - int(job.CurrentTile.column * 64);
        for (int y = part.top; y < part.bottom; ++y) {
            float* row = e + std::size_t(y - int(job.CurrentTile.row * 64)) * 64;
            for (int x = x0; x < x1; ++x)
                row[x] = Job::Curve(row[x], job.*Factor, job.Threshold);
        }
    }

    static void Run(Job& job, const IRect& rect)
    {
        DataStorage::DataChannel* channel = job.Writer.channel();
        if (!channel)
            return;
        const IRect r = rect.intersected(channel->rect());
        if (r.isEmpty())
            return;
        setTileRange(job, r);
        CurveTileWalk op;
        walkTiles(job, op);
    }

    static void RunRegion(Job& job, const RectList& region)
    {
        for (const IRect& r : region) {
            job.Observer = nullptr;
            Run(job, r);
        }
    }
};

// The walk of an operator that changes a channel of element type T in place from its own values
// and a second channel's: Job has a TileReadWrite `Writer`, a TileReadOnly `Reader`, a static
// Uniform(job, written, read) -> T for one pair of values and a static Row(job, written, read, n)
// for n elements. The channels may differ in size: each tile is found on its channel's own grid,
// and the rectangle is cut to both.
template <class Job, class T> struct PairTileWalk {
    static std::uint32_t tileOf(const Job& job, const DataStorage::DataChannel& c)
    {
        return job.CurrentTile.row * c.tilesAcross() + job.CurrentTile.column;
    }

    static int TryUniformTile(Job& job)
    {
        DataStorage::DataChannel* a = job.Writer.channel();
        const DataStorage::DataChannel* b = job.Reader.channel();
        const int left = int(job.CurrentTile.column * 64), top = int(job.CurrentTile.row * 64);
        if (left < job.Rect.left || left + 64 > job.Rect.right || top < job.Rect.top ||
            top + 64 > job.Rect.bottom)
            return 1;
        const std::uint32_t at = tileOf(job, *a), bt = tileOf(job, *b);
        if (!a->isTileUniform(at) || !b->isTileUniform(bt))
            return 1;
        // The writer must not hold the tile whose slot is replaced.
        if (job.Writer.tileNumber() == at)
            job.Writer.switchTo(DataStorage::DataChannel::NoTile);
        T va{}, vb{};
        a->tileValue(at, &va);
        b->tileValue(bt, &vb);
        const T result = Job::Uniform(job, va, vb);
        a->setTileValue(at, &result);
        return 0;
    }

    // The part row by row, or as one run when it spans the tile's width.
    void Elements(Job& job, const IRect& part)
    {
        job.Writer.switchTo(tileOf(job, *job.Writer.channel()));
        job.Reader.switchTo(tileOf(job, *job.Reader.channel()));
        T* a = job.Writer.template elements<T>();
        const T* b = job.Reader.template elements<T>();
        if (!a || !b)
            return;
        const std::size_t first = std::size_t(part.top & 63) * 64 + std::size_t(part.left & 63);
        if (part.width() == 64) {
            Job::Row(job, a + first, b + first, std::size_t(part.height()) * 64);
            return;
        }
        for (int y = 0; y < part.height(); ++y)
            Job::Row(job, a + first + std::size_t(y) * 64, b + first + std::size_t(y) * 64,
                     std::size_t(part.width()));
    }

    static void Run(Job& job, const IRect& rect)
    {
        const DataStorage::DataChannel* a = job.Writer.channel();
        const DataStorage::DataChannel* b = job.Reader.channel();
        if (!a || !b || a->type() != DataStorage::typeCodeOf<T>() || b->type() != a->type())
            return;
        const IRect r = rect.intersected(a->rect()).intersected(b->rect());
        if (r.isEmpty())
            return;
        setTileRange(job, r);
        PairTileWalk op;
        walkTiles(job, op);
        job.Writer.switchTo(DataStorage::DataChannel::NoTile);
        job.Reader.switchTo(DataStorage::DataChannel::NoTile);
    }

    static void RunRegion(Job& job, const RectList& region)
    {
        for (const IRect& r : region) {
            job.Observer = nullptr;
            Run(job, r);
        }
    }
};

} // namespace Zenfa::Document
