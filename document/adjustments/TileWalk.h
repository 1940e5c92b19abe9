#pragma once
// Visits the 64 x 64 tiles that a rectangle touches, tile rows from top to bottom and tiles from
// left to right, with the part of the rectangle inside each tile. The rectangle must lie inside
// the channel.

#include "frame/ProgressData.h"
#include "frame/Rect.h"
#include "pixels/DataChannel.h"

#include <array>
#include <cstdint>

namespace Zenfa::Document {

template <class F> void forEachTileOf(const DataStorage::DataChannel& channel, const IRect& rect, F&& f)
{
    if (rect.isEmpty())
        return;
    constexpr int side = DataStorage::DataChannel::TileSide;
    const int across = int(channel.tilesAcross());
    for (int ty = rect.top / side; ty * side < rect.bottom; ++ty)
        for (int tx = rect.left / side; tx * side < rect.right; ++tx) {
            const IRect tile(tx * side, ty * side, tx * side + side, ty * side + side);
            if (!f(std::uint32_t(ty * across + tx), tile.intersected(rect), tile.topLeft()))
                return;
        }
}

// The number of tiles forEachTileOf visits.
inline std::int64_t tileCountOf(const IRect& rect)
{
    if (rect.isEmpty())
        return 0;
    constexpr int side = DataStorage::DataChannel::TileSide;
    return std::int64_t((rect.right - 1) / side - rect.left / side + 1) *
           std::int64_t((rect.bottom - 1) / side - rect.top / side + 1);
}

// Walks rect tile by tile with the destination channels bound for writing and the source
// channels for reading (when working in place, the first N inputs are the written tiles
// themselves); f gets the output and input element pointers and the element index inside the
// tile. One progress step per tile.
template <class T, std::size_t N, std::size_t M, class F>
bool walkTilesOf(const std::array<DataStorage::DataChannel*, N>& out, const std::array<const DataStorage::DataChannel*, M>& in, bool inPlace,
              const IRect& rect, DataStorage::ProgressData* progress, F&& f)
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
        for (int y = part.top - origin.y; y < part.bottom - origin.y; ++y)
            for (int x = part.left - origin.x; x < part.right - origin.x; ++x)
                f(o, s, std::size_t(y * side + x));
        return true;
    });
    return go;
}

} // namespace Zenfa::Document
