#pragma once
// Visits the 64 x 64 tiles that a rectangle touches, tile rows from top to bottom and tiles from
// left to right, with the part of the rectangle inside each tile. The rectangle must lie inside
// the channel.

#include "frame/ProgressData.h"
#include "frame/Rect.h"
#include "frame/RectList.h"
#include "pixels/DataChannel.h"
#include "pixels/ColorConversion.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"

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
// themselves); f(o, s, first, count) gets the output and input element pointers of the tile and
// a run of consecutive elements first .. first + count - 1 inside it, row by row from the top. A
// part of a tile that spans its whole width is one run of height x 64 elements. Every output
// element may depend only on the input elements at its own index. One progress step per tile.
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

// walkTileRunsOf an element at a time: f(o, s, index) for each element inside the tile, in the
// runs' order.
template <class T, std::size_t N, std::size_t M, class F>
bool walkTilesOf(const std::array<DataStorage::DataChannel*, N>& out, const std::array<const DataStorage::DataChannel*, M>& in, bool inPlace,
              const IRect& rect, DataStorage::ProgressData* progress, F&& f)
{
    return walkTileRunsOf<T>(out, in, inPlace, rect, progress, [&f](auto& o, auto& s, std::size_t first, std::size_t count) {
        for (std::size_t i = first; i < first + count; ++i)
            f(o, s, i);
    });
}

// walkOne(rect) over each rectangle in list order inside one progress stage, each rectangle
// taking its share of the total area (0 when every rectangle is empty). False when cancelled.
template <class W>
bool walkEachRectOf(const RectList& rects, DataStorage::ProgressData* progress, W&& walkOne)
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
        if (!walkOne(r) || DataStorage::progressCancelled(progress))
            return false;
    }
    return true;
}

// walkTilesOf over each rectangle of the list (walkEachRectOf).
template <class T, std::size_t N, std::size_t M, class F>
bool walkRectsOf(const std::array<DataStorage::DataChannel*, N>& out, const std::array<const DataStorage::DataChannel*, M>& in,
                 bool inPlace, const RectList& rects, DataStorage::ProgressData* progress, F&& f)
{
    return walkEachRectOf(rects, progress,
                          [&](const IRect& r) { return walkTilesOf<T>(out, in, inPlace, r, progress, f); });
}

// Copies the channels 13-30 that both planes hold over the rectangles, in id order, when the
// planes differ. False when the progress record was cancelled after a channel.
inline bool copyExtraChannels(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                              const RectList& rects, DataStorage::ProgressData* progress)
{
    if (&source == &destination)
        return true;
    for (std::uint32_t id = 13; id <= 30; ++id) {
        if (!source.hasChannel(id) || !destination.hasChannel(id))
            continue;
        DataStorage::copyRects(*destination.channelForWrite(id), *source.channel(id), rects, IPoint());
        if (DataStorage::progressCancelled(progress))
            return false;
    }
    return true;
}

// The rectangles clipped to both planes.
inline RectList clippedToPlanes(const RectList& rects, const DataStorage::PixelPlane& a, const DataStorage::PixelPlane& b)
{
    RectList r = rects;
    r.clipTo(IRect(0, 0, a.width(), a.height()));
    r.clipTo(IRect(0, 0, b.width(), b.height()));
    return r;
}

// A plane of the channel set in the source's common element type without a profile, holding
// the source converted over the bounding rectangle of the rectangles (the part that goes back).
inline DataStorage::PixelPlane workingPlane(const DataStorage::PixelPlane& source, DataStorage::ChannelSet set,
                                            const RectList& rects)
{
    DataStorage::PixelPlane work(set, source.channelType(0), source.size(), DataStorage::PixelPlane::ProfilePtr());
    DataStorage::copyRectConverted(work, source, rects.boundingRect(), rects.boundingRect().topLeft());
    return work;
}

} // namespace Zenfa::Document
