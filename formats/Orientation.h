#pragma once
// Turning a decoded plane into its viewing position by the TIFF/EXIF Orientation value (1-8):
// mirrored, turned by 180 degrees, transposed or turned by 90 degrees, tile by tile.

#include <cstdint>

namespace Zenfa::DataStorage {
class DataChannel;
class PixelPlane;
} // namespace Zenfa::DataStorage

namespace Zenfa::Document::FileFormat {

// Rewrites the plane in place. 1 returns at once and leaves the plane untouched; 5 to 8 exchange
// width and height; any other value rebuilds the plane with the same content. Each channel is
// moved with the kernel of its own element type (8-bit, 16-bit, float, double; a channel of any
// other type stays zero), and the result keeps the plane's palette and profile. An error of the
// plane services leaves the plane unchanged.
void ApplyOrientation(Zenfa::DataStorage::PixelPlane& plane, int orientation);

// Moves the source channel into the destination, which already has the result size: the element
// at column x, row y goes to x1 = flipColumns ? W - 1 - x : x, y1 = flipRows ? H - 1 - y : y, and
// lands at (x1, y1), or at (y1, x1) with transpose. Uniform channels and tiles become fills.
template <class T>
void OrientChannel(bool flipRows, bool flipColumns, bool transpose, const Zenfa::DataStorage::DataChannel& source,
                   Zenfa::DataStorage::DataChannel& destination);

extern template void OrientChannel<uint8_t>(bool, bool, bool, const Zenfa::DataStorage::DataChannel&,
                                            Zenfa::DataStorage::DataChannel&);
extern template void OrientChannel<uint16_t>(bool, bool, bool, const Zenfa::DataStorage::DataChannel&,
                                             Zenfa::DataStorage::DataChannel&);
extern template void OrientChannel<float>(bool, bool, bool, const Zenfa::DataStorage::DataChannel&,
                                          Zenfa::DataStorage::DataChannel&);
extern template void OrientChannel<double>(bool, bool, bool, const Zenfa::DataStorage::DataChannel&,
                                           Zenfa::DataStorage::DataChannel&);

} // namespace Zenfa::Document::FileFormat
