/*
 * Fills, copies and transfers rectangles of channel elements by cutting them at tile borders and
 * reaching each piece through an accessor that keeps its tile pinned. Rectangles are clipped to
 * the channel before a tile number is computed, because the tile arithmetic is unsigned. The
 * region copies go through copyRect, which settles the clipped rectangles and leaves the work to
 * copyPieces. setData and getData number the touched tiles row by row and split that range among
 * pool workers. The accessors take the channel's lock when they bind, so code here must not hold
 * it at that point.
 */
#include "pixels/DataChannel_ops.h"

#include "frame/JobsPool.h"
#include "frame/PixelFill.h"
#include "pixels/DataChannel.h"
#include "pixels/DataConvert.h"
#include "pixels/DataTypes.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>

namespace Zenfa::DataStorage {

namespace {

constexpr int kSide = DataChannel::TileSide;

using Guard = std::lock_guard<Zenfa::SpinLock>;

// Inside a piece of a pool job the transfer runs on the calling thread: the pool's threads are
// busy with the outer job already.
uint32_t pieceLimit(uint32_t maxThreads)
{
    return JobsPool::insideJob() ? 1 : maxThreads;
}

// Copies rows of bytes each; a whole tile row of 1, 2, 4 or 8-byte elements with a copy of fixed
// size, which the compiler inlines instead of calling memcpy 64 times per tile.
template <size_t N>
void copyFixedRows(uint8_t* d, int64_t dStride, const uint8_t* s, int64_t sStride, int32_t rows)
{
    for (int32_t y = 0; y < rows; ++y, d += dStride, s += sStride)
        std::memcpy(d, s, N);
}

void copyRows(uint8_t* d, int64_t dStride, const uint8_t* s, int64_t sStride, int32_t rows, size_t bytes)
{
    // The byte count alone picks the case. Half a row of 4-byte elements therefore also takes the
    // 2 * kSide copy, with the same result, since the strides are passed separately.
    switch (bytes) {
    case kSide:
        return copyFixedRows<kSide>(d, dStride, s, sStride, rows);
    case 2 * kSide:
        return copyFixedRows<2 * kSide>(d, dStride, s, sStride, rows);
    case 4 * kSide:
        return copyFixedRows<4 * kSide>(d, dStride, s, sStride, rows);
    case 8 * kSide:
        return copyFixedRows<8 * kSide>(d, dStride, s, sStride, rows);
    default:
        for (int32_t y = 0; y < rows; ++y, d += dStride, s += sStride)
            std::memcpy(d, s, bytes);
    }
}

// The tile range that a non-empty rectangle inside the channel touches.
struct TileRange {
    uint32_t col0, cols, row0, rows;

    // The rectangle must be non-empty with no negative coordinate: the casts to unsigned would
    // turn -1 into a huge column. The end is rounded up, so with a side of 64 the span 70 to 130
    // gives col0 = 1 and cols = 193 / 64 - 1 = 2.
    explicit TileRange(const IRect& r)
        : col0(uint32_t(r.left) / kSide), cols((uint32_t(r.right) + kSide - 1) / kSide - col0),
          row0(uint32_t(r.top) / kSide), rows((uint32_t(r.bottom) + kSide - 1) / kSide - row0)
    {
    }
};

// The full square, also for a tile at the channel's edge, where it may reach beyond the channel.
IRect tileSquare(uint32_t col, uint32_t row)
{
    return {int32_t(col) * kSide, int32_t(row) * kSide, int32_t(col) * kSide + kSide,
            int32_t(row) * kSide + kSide};
}

// Byte offset of channel element (x, y) inside the tile whose square is sq.
size_t offsetInTile(const IRect& sq, int32_t x, int32_t y, uint32_t size)
{
    // The point must lie in the square, or the unsigned casts wrap. With a side of 64, element
    // (70, 3) in the square at (64, 0) with 4-byte elements gives (3 * 64 + 6) * 4 = 792.
    return (size_t(y - sq.top) * kSide + size_t(x - sq.left)) * size;
}

// Places the clipped source rectangle at the destination point, all in 64 bits so that extreme
// points cannot overflow; returns the destination rectangle clipped to bounds (maybe empty).
IRect placeClipped(const IRect& source, int64_t x, int64_t y, const IRect& bounds)
{
    const int64_t l = std::max<int64_t>(x, bounds.left);
    const int64_t t = std::max<int64_t>(y, bounds.top);
    const int64_t r = std::min<int64_t>(x + source.width(), bounds.right);
    const int64_t b = std::min<int64_t>(y + source.height(), bounds.bottom);
    if (r <= l || b <= t)
        return {};
    // The narrowing loses nothing: each edge now lies within bounds, which are 32-bit themselves.
    // A source 10 wide placed at x = -4 with bounds from 0 comes out as 0 to 6.
    return {int32_t(l), int32_t(t), int32_t(r), int32_t(b)};
}

// Requires a non-empty srcRect inside the source whose translation by offset lies inside the
// destination; copyRect sees to both. The outer loops walk source tiles and the inner ones the
// destination tiles on which each source tile lands, so a piece has exactly one tile on either
// side.
void copyPieces(DataChannel& dst, const DataChannel& src, const IRect& srcRect, const IPoint& offset)
{
    const uint32_t dSize = dst.elementSize();
    const uint32_t sSize = src.elementSize();
    const TileRange sRange(srcRect);
    for (uint32_t sr = sRange.row0; sr < sRange.row0 + sRange.rows; ++sr) {
        for (uint32_t sc = sRange.col0; sc < sRange.col0 + sRange.cols; ++sc) {
            const IRect sSquare = tileSquare(sc, sr);
            const uint32_t sNum = sr * src.tilesAcross() + sc;
            const IRect dPart = sSquare.intersected(srcRect).translated(offset);
            // Up to four destination tiles when the offset is no multiple of the tile side: with a
            // side of 64 and an offset of 10, source columns 0 to 64 land on 10 to 74 and touch
            // destination columns 0 and 1.
            const TileRange dRange(dPart);
            for (uint32_t dr = dRange.row0; dr < dRange.row0 + dRange.rows; ++dr) {
                for (uint32_t dc = dRange.col0; dc < dRange.col0 + dRange.cols; ++dc) {
                    const IRect dSquare = tileSquare(dc, dr);
                    const uint32_t dNum = dr * dst.tilesAcross() + dc;
                    const IRect dPiece = dSquare.intersected(dPart);
                    if (dPiece.isEmpty())
                        continue;
                    const IRect sPiece = dPiece.translated(-offset);
                    // One source tile can fill a whole destination square only if it lies exactly
                    // on it, so the entire source tile is meant and no element offset is needed.
                    // An edge tile cut by the channel's border does not qualify, because dPiece
                    // ends at the border; it is written below.
                    if (dPiece == dSquare && dSize == sSize) {
                        dst.shareTile(dNum, src, sNum);
                        continue;
                    }
                    // The writer is bound before the reader. If both name the same tile of one
                    // channel, binding the writer has already marked it Mixed, so the reader takes
                    // the element-wise branch below and not the single-value one.
                    DataChannel::TileReadWrite writer(&dst, dNum, DataChannel::TileReadWrite::QuickCheck);
                    DataChannel::TileReadOnly reader(&src, sNum);
                    uint8_t* d = static_cast<uint8_t*>(writer.data()) +
                                 offsetInTile(dSquare, dPiece.left, dPiece.top, dSize);
                    // A uniform tile needs one conversion for its single value, however many
                    // elements the piece has.
                    if (reader.tile()->rawState() == ChannelTile::Uniform) {
                        uint8_t value[256], converted[256];
                        reader.value(value);
                        const uint8_t* fill = value;
                        if (dst.type() != src.type()) {
                            // A failed conversion skips the fill, so the bound tile keeps what it
                            // held.
                            if (!convertMemory(converted, value, dst.type(), src.type(), 1))
                                continue;
                            fill = converted;
                        }
                        fillPixels(d, fill, dSize, uint32_t(dPiece.width()), uint32_t(dPiece.height()),
                                   int32_t(kSide * dSize));
                    } else {
                        const uint8_t* s = static_cast<const uint8_t*>(reader.data()) +
                                           offsetInTile(sSquare, sPiece.left, sPiece.top, sSize);
                        // The strides are those of full tile rows, whatever the width of the
                        // piece.
                        convertBlock(d, s, dst.type(), src.type(), dPiece.width(), dPiece.height(),
                                     int(dSize), int(sSize), int(kSide * dSize), int(kSide * sSize));
                    }
                }
            }
        }
    }
}

} // namespace

// A null value fills with zero bytes. Wholly covered tiles are handed over in runs to
// fillWholeTiles, and the partly covered ones around them are written through an accessor.
void DataChannel::fillRect(const IRect& rect, const void* value, size_t valueSize)
{
    const uint32_t size = m_elementSize;
    // Checked ahead of the rectangle, so a value that is too short throws even when there is
    // nothing to fill.
    if (value && valueSize < size)
        throw std::invalid_argument("DataChannel::fillRect: a value of " + std::to_string(valueSize) +
                                    " bytes for elements of " + std::to_string(size));
    if (rect.isEmpty())
        return;
    const IRect r = rect.intersected(this->rect());
    if (r.isEmpty())
        return;
    uint8_t v[256] = {};
    if (value)
        std::memcpy(v, value, size);
    const TileRange range(r);
    // A rectangle that reaches the channel's right or bottom edge covers the edge tiles
    // entirely, so that they too become the shared tile of the value.
    const auto extentOf = [&](uint32_t col, uint32_t row) {
        IRect extent = tileSquare(col, row);
        // In a channel 200 wide with a side of 64, the last column's square 192 to 256 shrinks to
        // 192 to 200 once the rectangle reaches 200. Otherwise it keeps its full width, which the
        // clipped rectangle cannot contain, so the tile counts as partly covered.
        if (col == m_tilesAcross - 1 && r.right >= m_size.width)
            extent.right = m_size.width;
        if (row == m_tilesDown - 1 && r.bottom >= m_size.height)
            extent.bottom = m_size.height;
        return extent;
    };
    // The value's shared tile, taken from the registry once for all the whole tiles.
    TileRef shared;
    const uint32_t colEnd = range.col0 + range.cols;
    // The columns whose tiles the rectangle covers wholly in a row that it covers wholly.
    const uint32_t wholeCol0 = (uint32_t(r.left) + kSide - 1) / kSide;
    // For a rectangle from 10 to 150 and a side of 64 in a wider channel, wholeCol0 is 1 and this
    // is 2, so only column 1 is whole. A narrow one from 10 to 50 gives 1 and 0, an empty range.
    const uint32_t wholeColEnd = r.right >= m_size.width ? m_tilesAcross : uint32_t(r.right) / kSide;
    for (uint32_t row = range.row0; row < range.row0 + range.rows; ++row) {
        // One tile answers for the row: the whole columns are covered horizontally by their
        // choice, and tiles of one row share top and bottom. The first test keeps an empty range
        // of columns from being taken for a run.
        const bool wholeRow = wholeCol0 < wholeColEnd && r.contains(extentOf(wholeCol0, row));
        // The body advances col itself, by one tile or past the whole run.
        for (uint32_t col = range.col0; col < colEnd;) {
            const uint32_t n = row * m_tilesAcross + col;
            if (wholeRow && col == wholeCol0) {
                fillWholeTiles(n, wholeColEnd - col, v, shared);
                col = wholeColEnd;
                continue;
            }
            const IRect extent = extentOf(col, row);
            // Advanced here because the continue below would otherwise repeat the same tile; c
            // keeps the current column.
            const uint32_t c = col++;
            {
                // The guard must end with this block, since binding the writer below takes the
                // same lock.
                Guard guard(m_lock);
                // A tile already holding the value throughout is left alone, which spares a shared
                // tile its private copy.
                if (resolveLocked(n)->isUniformWith(v))
                    continue;
            }
            const IRect part = extent.intersected(r);
            TileReadWrite writer(this, n, TileReadWrite::QuickCheck);
            fillPixels(static_cast<uint8_t*>(writer.data()) +
                           offsetInTile(tileSquare(c, row), part.left, part.top, size),
                       v, size, uint32_t(part.width()), uint32_t(part.height()), int32_t(kSide * size));
        }
    }
}

// The maximum is all bits set for the integer types but 1.0 for the floating-point ones. The type
// is examined before the rectangle, so other types throw even for an empty one.
void DataChannel::fillRectMax(const IRect& rect)
{
    switch (m_type) {
    case TypeU8: {
        const uint8_t v = 0xFF;
        fillRect(rect, &v);
        break;
    }
    case TypeU16: {
        const uint16_t v = 0xFFFF;
        fillRect(rect, &v);
        break;
    }
    case TypeFloat: {
        const float v = 1.0f;
        fillRect(rect, &v);
        break;
    }
    case TypeDouble: {
        const double v = 1.0;
        fillRect(rect, &v);
        break;
    }
    default:
        throw std::logic_error("fillRectMax() for user channel type called");
    }
}

// Clips the source, moves the destination point along, clips the destination, and maps that result
// back to the source, so that copyPieces gets two rectangles of equal size inside their channels.
void copyRect(DataChannel& destination, const DataChannel& source, const IRect& sourceRect,
              const IPoint& destinationPoint)
{
    if (sourceRect.isEmpty())
        return;
    const IRect s = sourceRect.intersected(source.rect());
    if (s.isEmpty())
        return;
    // Clipping at the left and top moves the destination point along.
    const int64_t x = int64_t(destinationPoint.x) + (int64_t(s.left) - sourceRect.left);
    const int64_t y = int64_t(destinationPoint.y) + (int64_t(s.top) - sourceRect.top);
    const IRect d = placeClipped(s, x, y, destination.rect());
    if (d.isEmpty())
        return;
    // A source rectangle from -5 to 20 sent to 10 gives s.left = 0 and x = 15. In a destination 30
    // wide, d runs from 15 to 30 and the source part from 0 to 15.
    const IRect shrunk(int32_t(s.left + (d.left - x)), int32_t(s.top + (d.top - y)),
                       int32_t(s.left + (d.right - x)), int32_t(s.top + (d.bottom - y)));
    // Both corners lie inside their channels and are not negative, so the difference fits in 32
    // bits.
    const IPoint offset(d.left - shrunk.left, d.top - shrunk.top);
    // Within one channel overlapping rectangles would read pieces already written; a sharing
    // copy is a snapshot that costs one reference per tile, and the writes copy the tiles.
    if (&destination == &source && d.intersects(shrunk)) {
        // Needed only for one and the same channel. Two channels that merely share tiles do
        // without it, as a writer gets its own copy of a tile that is referenced elsewhere.
        const DataChannel snapshot(source);
        copyPieces(destination, snapshot, shrunk, offset);
        return;
    }
    copyPieces(destination, source, shrunk, offset);
}

void copyRects(DataChannel& destination, const DataChannel& source, const RectList& sourceRects,
               const IPoint& offset)
{
    // Within one channel a later rectangle reads what the earlier ones wrote: a snapshot covers a
    // single copyRect call, not the region.
    for (const IRect& r : sourceRects)
        copyRect(destination, source, r,
                 {int32_t(int64_t(r.left) + offset.x), int32_t(int64_t(r.top) + offset.y)});
}

void copyRects(DataChannel& destination, const RectList& destinationRects, const DataChannel& source,
               const IPoint& offset)
{
    for (const IRect& r : destinationRects) {
        IRect s = r.translated(-offset);
        if (s.isEmpty())
            continue;
        s = s.intersected(source.rect());
        if (s.isEmpty())
            continue;
        // The point is taken from the clipped s, so it follows the clipping. For r from 0 to 20
        // and an offset of 5, s is -5 to 15, clipped to 0 to 15, and lands at 5.
        copyRect(destination, source, s, s.topLeft() + offset);
    }
}

void setData(DataChannel& channel, const IRect& rect, const void* buffer, unsigned stride,
             uint32_t maxThreads)
{
    const IRect bounds = channel.rect();
    const IRect r = rect.intersected(bounds);
    if (rect.isEmpty() || r.isEmpty())
        return;
    const uint32_t size = channel.elementSize();
    const TileRange range(r);
    const auto* base = static_cast<const uint8_t*>(buffer);
    // Each index stands for a different tile, so workers never write the same tile or read the
    // same buffer elements. The captures by reference hold because parallelFor returns only when
    // the work is done.
    auto job = [&](uint32_t from, uint32_t to) {
        // Full check: tiles that receive one value become shared at once.
        DataChannel::TileReadWrite writer(&channel, DataChannel::NoTile,
                                          DataChannel::TileReadWrite::FullCheck);
        // One writer serves the whole piece of the job: switchTo commits the previous tile, and
        // the destructor commits the last.
        for (uint32_t i = from; i < to; ++i) {
            // Indices run row by row over the touched tiles: with cols = 3, index 4 is the second
            // column of the second row.
            const uint32_t col = range.col0 + i % range.cols;
            const uint32_t row = range.row0 + i / range.cols;
            const IRect square = tileSquare(col, row);
            const IRect part = square.intersected(r);
            // A part that covers every element of the tile inside the channel needs nothing of
            // what the tile held: a fresh private tile skips the copy of the shared one.
            writer.switchTo(row * channel.tilesAcross() + col,
                            part == square.intersected(bounds) ? DataChannel::TileReadWrite::OverwriteContent
                                                               : DataChannel::TileReadWrite::KeepContent);
            const size_t bytes = size_t(part.width()) * size;
            auto* d = static_cast<uint8_t*>(writer.data());
            // The buffer position is counted from rect and not from the clipped r. With rect.left
            // = -3 and 4-byte elements, the channel's column 0 is read 12 bytes into the buffer
            // row.
            copyRows(d + offsetInTile(square, part.left, part.top, size), int64_t(kSide) * size,
                     base + (int64_t(part.top) - rect.top) * int64_t(stride) +
                         (int64_t(part.left) - rect.left) * int64_t(size),
                     int64_t(stride), part.height(), bytes);
        }
    };
    JobsPool::parallelFor(0, range.cols * range.rows, job, 1, pieceLimit(maxThreads));
}

void getData(const DataChannel& channel, const IRect& rect, void* buffer, unsigned stride,
             uint32_t maxThreads)
{
    const IRect r = rect.intersected(channel.rect());
    if (rect.isEmpty() || r.isEmpty())
        return;
    const uint32_t size = channel.elementSize();
    const TileRange range(r);
    auto* base = static_cast<uint8_t*>(buffer);
    auto job = [&](uint32_t from, uint32_t to) {
        // Tiles are bound a group at a time, under one hold of the channel's lock: the pieces
        // of all workers bind tiles of this one channel.
        constexpr uint32_t kGroup = 8;
        DataChannel::TileReadOnly readers[kGroup];
        DataChannel::TileReadOnly* group[kGroup];
        for (uint32_t k = 0; k < kGroup; ++k) {
            // Each reader gets its channel up front, without a tile, because switchGroup asks the
            // reader's channel for its tile count before binding.
            readers[k] = DataChannel::TileReadOnly(&channel, DataChannel::NoTile);
            group[k] = &readers[k];
        }
        for (uint32_t first = from; first < to; first += kGroup) {
            // The last group may be short: 20 tiles go as 8, 8 and 4. Readers beyond n then keep
            // their previous tiles pinned until the piece ends.
            const uint32_t n = std::min(kGroup, to - first);
            uint32_t nums[kGroup];
            for (uint32_t k = 0; k < n; ++k) {
                const uint32_t i = first + k;
                nums[k] = (range.row0 + i / range.cols) * channel.tilesAcross() + range.col0 + i % range.cols;
            }
            // The tiles stay pinned until the next switch, so the copying below runs without the
            // channel's lock.
            DataChannel::TileReadOnly::switchGroup(group, nums, int(n));
            for (uint32_t k = 0; k < n; ++k) {
                const uint32_t i = first + k;
                const uint32_t col = range.col0 + i % range.cols;
                const uint32_t row = range.row0 + i / range.cols;
                const IRect square = tileSquare(col, row);
                const IRect part = square.intersected(r);
                const size_t bytes = size_t(part.width()) * size;
                const auto* s = static_cast<const uint8_t*>(readers[k].data());
                copyRows(base + (int64_t(part.top) - rect.top) * int64_t(stride) +
                             (int64_t(part.left) - rect.left) * int64_t(size),
                         int64_t(stride), s + offsetInTile(square, part.left, part.top, size),
                         int64_t(kSide) * size, part.height(), bytes);
            }
        }
    };
    JobsPool::parallelFor(0, range.cols * range.rows, job, 1, pieceLimit(maxThreads));
}

} // namespace Zenfa::DataStorage
