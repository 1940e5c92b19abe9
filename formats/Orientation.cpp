#include "formats/Orientation.h"

#include "pixels/ChannelTile.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"

#include <algorithm>
#include <vector>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::ChannelTile;
using Zenfa::DataStorage::DataChannel;
using Zenfa::DataStorage::PixelPlane;

template <class T>
void OrientChannel(bool flipRows, bool flipColumns, bool transpose, const DataChannel& source, DataChannel& destination)
{
    T value{};
    if (source.isUniform(&value)) {
        destination.fillRect(destination.rect(), &value);
        return;
    }
    const int W = source.width();
    const int H = source.height();
    if (H < 1 || W < 1)
        return;
    constexpr int side = ChannelTile::kSide;
    std::vector<T> buffer(size_t(side) * side);
    uint32_t tileNum = 0;
    for (int y0 = 0; y0 < H; y0 += side) {
        for (int x0 = 0; x0 < W; x0 += side, ++tileNum) {
            const int tw = std::min(side, W - x0);
            const int th = std::min(side, H - y0);
            DataChannel::TileReadOnly tile(&source, tileNum);
            const int cx = flipColumns ? W - x0 - tw : x0;
            const int cy = flipRows ? H - y0 - th : y0;
            const Zenfa::IRect rect = transpose ? Zenfa::IRect(cy, cx, cy + th, cx + tw)
                                                : Zenfa::IRect(cx, cy, cx + tw, cy + th);
            if (tile.tile()->state() != ChannelTile::Mixed) {
                T v{};
                tile.value(&v);
                destination.fillRect(rect, &v);
                continue;
            }
            const T* src = tile.elements<T>();
            T* out = buffer.data();
            if (!transpose) {
                for (int r = 0; r < th; ++r) {
                    const T* row = src + size_t(flipRows ? th - 1 - r : r) * side;
                    if (flipColumns) {
                        for (int c = 0; c < tw; ++c)
                            *out++ = row[tw - 1 - c];
                    } else {
                        std::copy(row, row + tw, out);
                        out += tw;
                    }
                }
            } else {
                for (int c = 0; c < tw; ++c) {
                    const T* column = src + (flipColumns ? tw - 1 - c : c);
                    if (flipRows) {
                        for (int r = th - 1; r >= 0; --r)
                            *out++ = column[size_t(r) * side];
                    } else {
                        for (int r = 0; r < th; ++r)
                            *out++ = column[size_t(r) * side];
                    }
                }
            }
            Zenfa::DataStorage::setData(destination, rect, buffer.data(),
                                        unsigned((rect.right - rect.left) * sizeof(T)), 1);
        }
    }
}

template void OrientChannel<uint8_t>(bool, bool, bool, const DataChannel&, DataChannel&);
template void OrientChannel<uint16_t>(bool, bool, bool, const DataChannel&, DataChannel&);
template void OrientChannel<float>(bool, bool, bool, const DataChannel&, DataChannel&);
template void OrientChannel<double>(bool, bool, bool, const DataChannel&, DataChannel&);

void ApplyOrientation(PixelPlane& plane, int orientation)
{
    if (orientation == 1)
        return;
    bool flipRows = false, flipColumns = false, transpose = false;
    switch (orientation) {
    case 2: flipColumns = true; break;
    case 3: flipRows = flipColumns = true; break;
    case 4: flipRows = true; break;
    case 5: transpose = true; break;
    case 6: flipRows = transpose = true; break;
    case 7: flipRows = flipColumns = transpose = true; break;
    case 8: flipColumns = transpose = true; break;
    default: break;
    }
    // A copy shares the channels, palette and profile; resizing without keeping gives zero
    // channels of each one's own type, and overwriting detaches any channel the copy still shares.
    PixelPlane result(plane);
    const Zenfa::ISize size = transpose ? Zenfa::ISize{plane.height(), plane.width()} : plane.size();
    result.resize(size, false);
    const uint32_t ids = plane.channels(0x7FFFFFFEu);
    for (uint32_t id = 1; id <= 30; ++id) {
        if (!(ids & (1u << id)))
            continue;
        const DataChannel* source = plane.channel(id);
        DataChannel* destination = result.channelForOverwrite(id);
        if (!source || !destination)
            continue;
        switch (plane.channelType(id)) {
        case -1: OrientChannel<uint8_t>(flipRows, flipColumns, transpose, *source, *destination); break;
        case -2: OrientChannel<uint16_t>(flipRows, flipColumns, transpose, *source, *destination); break;
        case -3: OrientChannel<float>(flipRows, flipColumns, transpose, *source, *destination); break;
        case -4: OrientChannel<double>(flipRows, flipColumns, transpose, *source, *destination); break;
        default: break;
        }
    }
    plane.swap(result);
}

} // namespace Zenfa::Document::FileFormat
