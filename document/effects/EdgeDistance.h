#pragma once
// The local distance transform that the emboss family and the colour stroke share: from a
// sub-pixel edge point, squared distances are carried into the neighbourhood along walks that
// pixels of class 2 block, and that end where the distance passes a limit.

#include <cstdint>

namespace Zenfa::Document {

// dist and cls are row-major maps of stride elements a row. Lowers dist along the walk from
// (x0, y0) toward (x1, y1) to the squared distance (single precision) from (cx, cy):
// - one pixel (x1, y1) = (x0, y0): that pixel, without class or limit test;
// - a column or row: each pixel after the start up to the end; a pixel of class 2 stops the walk
//   before it, and a pixel beyond the limit after it;
// - a quadrant: columns from x0 + sx, each of rows from y0 + sy. A pixel of class 2 at column
//   index k and row index j ends the walk after this column when k >= j and ends this column
//   after it, and every later column at its row, when k <= j; it is lowered itself. A pixel
//   beyond the limit ends its column only.
// The start pixel is never touched by a walk of more than one pixel. Every visited pixel must
// lie inside the maps.
void propagateSquaredDistance(float* dist, const std::uint8_t* cls, int x0, int y0, int stride, int x1,
                              int y1, float cx, float cy, float limit);

} // namespace Zenfa::Document
