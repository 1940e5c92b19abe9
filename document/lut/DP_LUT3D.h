#pragma once
// Applies a LUT to the red, green and blue channels (ids 2, 3, 4) of a pixel plane, tile by tile
// on the calling thread.

#include "frame/RectList.h"
#include "pixels/DataChannel.h"

#include <memory>

namespace Zenfa::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Zenfa::DataStorage

namespace Zenfa::Document {

class cLUT_1D3_3D;

// One run over one element type T (uint8_t, uint16_t, float or double). Source and destination
// may be the same plane; both need channels 2, 3 and 4 of type T and equal sizes.
template <class T> class DP_LUT3D {
public:
    DP_LUT3D(const cLUT_1D3_3D* lut, const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination);
    ~DP_LUT3D();
    DP_LUT3D(const DP_LUT3D&) = delete;
    DP_LUT3D& operator=(const DP_LUT3D&) = delete;

    void Run(const RectList& region, DataStorage::ProgressData* progress);

private:
    // False when the run must stop.
    bool ProcessRect(const IRect& rect);
    void SwitchTile(std::uint32_t tileNum);
    void ProcessTile(const IRect& part);

    // The cube laid out for the vector rows of one run, when the run takes them.
    struct Rows;
    std::unique_ptr<const Rows> m_rows;
    const cLUT_1D3_3D* m_lut;
    bool m_inPlace;
    bool m_valid = false;
    DataStorage::DataChannel::TileReadOnly m_read[3];
    DataStorage::DataChannel::TileReadWrite m_write[3];
    IRect m_rect;
    IRect m_bounds;
    std::uint32_t m_tilesAcross = 0;
    DataStorage::ProgressData* m_progress = nullptr;
};

extern template class DP_LUT3D<std::uint8_t>;
extern template class DP_LUT3D<std::uint16_t>;
extern template class DP_LUT3D<float>;
extern template class DP_LUT3D<double>;

// Element type codes -1 8-bit, -2 16-bit, -3 float, -4 double; any other code, a null or empty
// LUT, or planes without fitting colour channels leave the destination untouched.
void runLUT3D(int elementType, const RectList& region, DataStorage::ProgressData* progress,
              const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination, const cLUT_1D3_3D* lut);

} // namespace Zenfa::Document
