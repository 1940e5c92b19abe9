#pragma once
// Writes a fill value into every element of a colour channel whose mask element is at or below a
// threshold, walking the tiles of both channels together. Used with the alpha channel as the mask,
// threshold 0 and white as the fill value, to make fully transparent pixels white.

#include "frame/Rect.h"
#include "pixels/DataChannel.h"

#include <cstdint>

namespace Zenfa {

namespace DataStorage {
class ProgressData;
}

// Instances: (u8, u8), (u16, u16), (float, float), (u16, u8), (float, u8). One object per run.
template <class TColour, class TMask> class ThresholdFill {
public:
    // Both accessors start unbound on their channels.
    ThresholdFill(DataStorage::DataChannel* colour, const DataStorage::DataChannel* mask, TColour fill,
                  TMask limit);

    // Fills the elements of [origin, end) (clipped to the colour channel). A mask tile that is
    // uniform and at or below the threshold replaces the whole destination tile by the shared
    // tile of the fill value, also where the tile reaches beyond the area, so callers pass the
    // whole channel. "At or below" is threshold >= mask: a NaN mask element is never filled.
    // False when cancelled through the progress record (the tiles before the cancel point stay
    // filled) or when the channels do not match the instance's types and each other's size, in
    // which case nothing is written.
    bool run(IPoint origin, IPoint end, DataStorage::ProgressData* progress);

    // Column and row of the tile in work.
    IPoint currentTile;
    // The area to fill and the tile range, ends exclusive.
    IPoint areaOrigin;
    IPoint areaEnd;
    IPoint firstTile;
    IPoint tileEnd;
    DataStorage::ProgressData* progress = nullptr;
    DataStorage::DataChannel::TileReadWrite destination;
    DataStorage::DataChannel::TileReadOnly maskReader;
    TColour fillValue;
    TMask threshold;

private:
    bool channelsMatch() const;
    void fillTile();
};

extern template class ThresholdFill<uint8_t, uint8_t>;
extern template class ThresholdFill<uint16_t, uint16_t>;
extern template class ThresholdFill<float, float>;
extern template class ThresholdFill<uint16_t, uint8_t>;
extern template class ThresholdFill<float, uint8_t>;

} // namespace Zenfa
