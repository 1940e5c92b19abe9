/*
 * Writes one fill value into a colour channel where the mask is at or below a threshold, tile by
 * tile. run settles a uniform mask tile with a single comparison and leaves the others to
 * fillTile, which compares element by element. The area, tile range and current tile are members
 * that run sets and fillTile reads, so fillTile depends on run, and one object cannot serve two
 * runs at once.
 */
#include "workimages/ThresholdFill.h"

#include "frame/ProgressData.h"
#include "pixels/DataStorageLog.h"
#include "pixels/DataTypes.h"
#include "pixels/ElementCode.h"
#include "pixels/TileAccessors.h"

#include <algorithm>
#include <memory>

namespace Zenfa {

using namespace DataStorage;

namespace {

constexpr int kSide = DataChannel::TileSide;

} // namespace

template <class TColour, class TMask>
ThresholdFill<TColour, TMask>::ThresholdFill(DataChannel* colour, const DataChannel* mask, TColour fill,
                                             TMask limit)
    : destination(colour, DataChannel::NoTile), maskReader(mask, DataChannel::NoTile), fillValue(fill),
      threshold(limit)
{
}

template <class TColour, class TMask> bool ThresholdFill<TColour, TMask>::channelsMatch() const
{
    // The null tests must come first, as the rest dereferences both channels. The type codes have
    // to match because fillTile reads and writes through typed pointers; equal sizes let one tile
    // number and one offset serve both channels.
    const DataChannel* colour = destination.channel();
    const DataChannel* mask = maskReader.channel();
    return colour && mask && colour->type() == typeCodeOf<TColour>() && mask->type() == typeCodeOf<TMask>() &&
           colour->size() == mask->size();
}

template <class TColour, class TMask>
bool ThresholdFill<TColour, TMask>::run(IPoint origin, IPoint end, ProgressData* record)
{
    if (!channelsMatch()) {
        qCWarning(dataStorageLog, "ThresholdFill: colour and mask channels do not match");
        return false;
    }
    DataChannel* colour = destination.channel();
    const DataChannel* mask = maskReader.channel();

    // Tile numbers are computed from the area, so it must lie inside the channels.
    areaOrigin = IPoint(std::max(origin.x, 0), std::max(origin.y, 0));
    areaEnd = IPoint(std::min(end.x, colour->width()), std::min(end.y, colour->height()));
    // An empty area succeeds, but only after the channels have been found to match.
    if (areaEnd.x <= areaOrigin.x || areaEnd.y <= areaOrigin.y)
        return true;
    // tileEnd is exclusive and rounded up. With a tile side of 64, x from 70 to 130 gives first
    // tile 1 and end 193 / 64 = 3, so tiles 1 and 2.
    firstTile = IPoint(areaOrigin.x / kSide, areaOrigin.y / kSide);
    tileEnd = IPoint(std::max((areaEnd.x + kSide - 1) / kSide, firstTile.x + 1),
                     std::max((areaEnd.y + kSide - 1) / kSide, firstTile.y + 1));
    progress = record;

    std::unique_ptr<ProgressStageGuard> stage;
    if (progress) {
        progress->pushStage();
        stage = std::make_unique<ProgressStageGuard>(progress);
        progress->setTotal((tileEnd.x - firstTile.x) * (tileEnd.y - firstTile.y));
    }

    for (currentTile.y = firstTile.y; currentTile.y < tileEnd.y; ++currentTile.y) {
        for (currentTile.x = firstTile.x; currentTile.x < tileEnd.x; ++currentTile.x) {
            if (progress)
                progress->step();
            const uint32_t tileNum = uint32_t(currentTile.y) * mask->tilesAcross() + uint32_t(currentTile.x);
            // Asking the channel resolves an untested tile under its lock before the reader pins it.
            const bool uniform = mask->isTileUniform(tileNum);
            switchTo(maskReader, currentTile);
            if (uniform) {
                TMask value;
                maskReader.value(&value);
                // The limit itself counts as a hit: with threshold 10, a mask value of 10 is
                // filled and 11 leaves the colour tile untouched.
                if (threshold >= value) {
                    // The accessor may still be on a tile from an earlier fillTile, so it is moved
                    // off before the channel sets a tile directly.
                    destination.switchTo(DataChannel::NoTile);
                    colour->setTileValue(tileNum, &fillValue);
                }
            } else {
                fillTile();
            }
            // Tiles filled before a cancel keep their new values.
            if (progress && progress->cancel.load())
                return false;
        }
    }
    return true;
}

template <class TColour, class TMask> void ThresholdFill<TColour, TMask>::fillTile()
{
    switchTo(destination, currentTile);
    TColour* d = destination.template elements<TColour>();
    const TMask* m = maskReader.template elements<TMask>();
    const int32_t tx = currentTile.x * kSide, ty = currentTile.y * kSide;
    // The bounds are relative to the tile's corner. With a side of 64 and x from 70 to 130, tile 1
    // covers 6 to 64 and tile 2 covers 0 to 2.
    const int32_t x0 = std::max(areaOrigin.x, tx) - tx, x1 = std::min(areaEnd.x, tx + kSide) - tx;
    const int32_t y0 = std::max(areaOrigin.y, ty) - ty, y1 = std::min(areaEnd.y, ty + kSide) - ty;
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x)
            if (threshold >= m[y * kSide + x])
                d[y * kSide + x] = fillValue;
}

template class ThresholdFill<uint8_t, uint8_t>;
template class ThresholdFill<uint16_t, uint16_t>;
template class ThresholdFill<float, float>;
// In the mixed forms the threshold has the mask's 8-bit type, while the fill value has the
// colour's.
template class ThresholdFill<uint16_t, uint8_t>;
template class ThresholdFill<float, uint8_t>;

} // namespace Zenfa
