#pragma once
// The demosaic kernel of 6 x 6 X-Trans mosaics: per pixel a horizontal and a vertical full-colour
// candidate from directional green estimates and colour differences, the one that varies less
// along its own direction over a 3 x 3 block winning (a tie takes the horizontal one). The plane
// is streamed in place: an upward pass over the top 13 rows makes rows 5 to 0, then a downward
// pass makes rows 6 and below, with one progress step and cancel test per row of that pass.
// Every pixel keeps its own sample in its own channel.

#include <QByteArray>

namespace Zenfa::DataStorage {

class PixelPlane;
class ProgressData;

// Red, green and blue mosaics; the pattern holds 36 colour numbers (0 red, 1 green, 2 blue), row
// by row. Planes of fewer than 8 rows or 6 columns, and shorter or other patterns, are left as
// they are.
void DeMosaicXTrans(PixelPlane& plane, const QByteArray& pattern, ProgressData* progress);

} // namespace Zenfa::DataStorage
