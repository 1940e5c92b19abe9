#pragma once
// Demosaic kernels of the RAW development: each fills in the missing colours of a mosaic plane
// in place, streaming it row by row through a few row buffers, with one progress step per row
// (a nested stage of the record, when there is one) and a cancel test after every row. A cancel
// throws FileFormatError "Canceled by user"; the rows above then are finished and the rest are
// still mosaic.

#include <QByteArray>

namespace Zenfa::DataStorage {

class PixelPlane;
class ProgressData;

// RGB Bayer mosaics, by colour differences with a horizontal or vertical choice per pixel. The
// pattern is the 2 x 8 layout; planes of fewer than 8 rows are left as they are.
void DeMosaicBayer(PixelPlane& plane, const QByteArray& pattern, ProgressData* progress);

} // namespace Zenfa::DataStorage
