#pragma once
// The tile walk that the effects' tile operators share: the head of every operator's job record
// and the walk over the 64 x 64 tiles of one rectangle, row by row. A tile that lies wholly
// inside the rectangle may be handled by value (a uniform tile) without touching its elements.

#include "frame/Rect.h"
#include "frame/RectList.h"

#include <atomic>
#include <cstdint>

namespace Zenfa::Document {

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

} // namespace Zenfa::Document
