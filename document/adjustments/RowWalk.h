#pragma once
// The tile walk of TileWalk.h a row at a time: the callback gets the element pointers of one run
// of the rectangle inside a tile and its length. A part that spans the tile's whole width is one
// run of its rows together, since a tile's rows follow each other. Tiles, their order, progress
// steps and cancellation are those of walkTilesOf and walkRectsOf, so a row kernel that gives
// each pixel the per-pixel result gives the same planes.

#include "document/adjustments/TileWalk.h"

namespace Zenfa::Document {

template <class T, std::size_t N, std::size_t M, class F>
bool walkTileRowsOf(const std::array<DataStorage::DataChannel*, N>& out,
                    const std::array<const DataStorage::DataChannel*, M>& in, bool inPlace, const IRect& rect,
                    DataStorage::ProgressData* progress, F&& f)
{
    const IRect r = rect.intersected(out[0]->rect());
    DataStorage::ProgressStage stage(progress);
    if (progress)
        progress->setTotal(std::int32_t(tileCountOf(r)));
    bool go = true;
    forEachTileOf(*out[0], r, [&](std::uint32_t tileNum, const IRect& part, IPoint origin) {
        if (!progressStep(progress)) {
            go = false;
            return false;
        }
        std::array<DataStorage::DataChannel::TileReadWrite, N> w;
        std::array<T*, N> o;
        for (std::size_t i = 0; i < N; ++i) {
            w[i] = DataStorage::DataChannel::TileReadWrite(out[i], tileNum);
            o[i] = w[i].template elements<T>();
        }
        std::array<DataStorage::DataChannel::TileReadOnly, M> rd;
        std::array<const T*, M> s;
        for (std::size_t i = 0; i < M; ++i) {
            if (inPlace && i < N) {
                s[i] = o[i];
            } else {
                rd[i] = DataStorage::DataChannel::TileReadOnly(in[i], tileNum);
                s[i] = rd[i].template elements<T>();
            }
        }
        constexpr int side = DataStorage::DataChannel::TileSide;
        const int x0 = part.left - origin.x, width = part.right - part.left;
        const int y0 = part.top - origin.y, y1 = part.bottom - origin.y;
        auto run = [&](std::size_t at, int count) {
            std::array<T*, N> ro;
            std::array<const T*, M> rs;
            for (std::size_t i = 0; i < N; ++i)
                ro[i] = o[i] + at;
            for (std::size_t i = 0; i < M; ++i)
                rs[i] = s[i] + at;
            f(ro, rs, count);
        };
        if (width == side)
            run(std::size_t(y0 * side), (y1 - y0) * side);
        else
            for (int y = y0; y < y1; ++y)
                run(std::size_t(y * side + x0), width);
        return true;
    });
    return go;
}

// walkRectsOf by rows.
template <class T, std::size_t N, std::size_t M, class F>
bool walkRectRowsOf(const std::array<DataStorage::DataChannel*, N>& out,
                    const std::array<const DataStorage::DataChannel*, M>& in, bool inPlace, const RectList& rects,
                    DataStorage::ProgressData* progress, F&& f)
{
    DataStorage::ProgressStage stage(progress);
    std::int64_t total = 0;
    for (const IRect& r : rects)
        total += r.area();
    for (const IRect& r : rects) {
        if (DataStorage::progressCancelled(progress))
            return false;
        if (progress)
            progress->setNextWeight(total > 0 ? double(r.area()) / double(total) : 0.0);
        if (!walkTileRowsOf<T>(out, in, inPlace, r, progress, f) || DataStorage::progressCancelled(progress))
            return false;
    }
    return true;
}

} // namespace Zenfa::Document
