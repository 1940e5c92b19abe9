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
    return walkTileRunsOf<T>(out, in, inPlace, rect, progress,
                             [&f](const std::array<T*, N>& o, const std::array<const T*, M>& s, std::size_t at,
                                  std::size_t count) {
                                 std::array<T*, N> ro;
                                 std::array<const T*, M> rs;
                                 for (std::size_t i = 0; i < N; ++i)
                                     ro[i] = o[i] + at;
                                 for (std::size_t i = 0; i < M; ++i)
                                     rs[i] = s[i] + at;
                                 f(ro, rs, int(count));
                             });
}

// walkRectsOf by rows.
template <class T, std::size_t N, std::size_t M, class F>
bool walkRectRowsOf(const std::array<DataStorage::DataChannel*, N>& out,
                    const std::array<const DataStorage::DataChannel*, M>& in, bool inPlace, const RectList& rects,
                    DataStorage::ProgressData* progress, F&& f)
{
    return walkEachRectOf(rects, progress,
                          [&](const IRect& r) { return walkTileRowsOf<T>(out, in, inPlace, r, progress, f); });
}

} // namespace Zenfa::Document
