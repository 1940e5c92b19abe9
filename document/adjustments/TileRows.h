#pragma once
// Row-shaped tile walks for the adjustments whose per-pixel work runs over runs of elements (vector
// rows, table lookups): the same tiles, order, progress steps and cancellation as walkTilesOf, but
// f receives runs of consecutive elements of a tile instead of single elements. A part of a tile
// that spans the tile's whole width is one run of height x 64 elements.

#include "document/adjustments/TileWalk.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Zenfa::Document {

// f(o, s, first, count): the elements first .. first + count - 1 of the tile buffers o (written) and
// s (read; when working in place the first N inputs are the written buffers themselves). The run
// may be written in any order inside: every output element depends only on the input elements at
// its own index.
template <class T, std::size_t N, std::size_t M, class F>
bool walkTileRunsOf(const std::array<DataStorage::DataChannel*, N>& out,
                    const std::array<const DataStorage::DataChannel*, M>& in, bool inPlace, const IRect& rect,
                    DataStorage::ProgressData* progress, F&& f)
{
    const IRect r = rect.intersected(out[0]->rect());
    DataStorage::ProgressStage stage(progress);
    if (progress)
        progress->setTotal(std::int32_t(tileCountOf(r)));
    bool go = true;
    forEachTileOf(*out[0], r, [&](std::uint32_t tileNum, const IRect& part, IPoint origin) {
        if (!DataStorage::progressStep(progress)) {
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
        const int left = part.left - origin.x, width = part.width();
        const int top = part.top - origin.y, bottom = part.bottom - origin.y;
        if (width == side) {
            f(o, s, std::size_t(top * side), std::size_t(bottom - top) * side);
        } else {
            for (int y = top; y < bottom; ++y)
                f(o, s, std::size_t(y * side + left), std::size_t(width));
        }
        return true;
    });
    return go;
}

} // namespace Zenfa::Document
