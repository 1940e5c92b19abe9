#pragma once
// Demosaic kernels of the RAW development: each fills in the missing colours of a mosaic plane
// in place, streaming it row by row through a few row buffers, with one progress step per row
// (a nested stage of the record, when there is one) and a cancel test after every row. A cancel
// throws FileFormatError "Canceled by user"; the rows above then are finished and the rest are
// still mosaic.

#include "frame/Rect.h"

#include <QByteArray>

namespace Zenfa::DataStorage {

class PixelPlane;
class ProgressData;

// RGB Bayer mosaics, by colour differences with a horizontal or vertical choice per pixel. The
// pattern is the 2 x 8 layout; planes of fewer than 8 rows are left as they are.
void DeMosaicBayer(PixelPlane& plane, const QByteArray& pattern, ProgressData* progress);
// Green, cyan, magenta and yellow mosaics (channels 3, 5, 6, 7), through luminance and two
// smoothed chrominance differences. The pattern is the 2 x 8 layout of slot numbers; a plane of
// one row takes that row for the row below it too.
void DeMosaicGMCY(PixelPlane& plane, const QByteArray& pattern, ProgressData* progress);
// Fuji SuperCCD data in its zig-zag rows, by colour differences along the two axes of the turned
// lattice, the axis with the smaller nine-pixel gradient sum winning. The pattern is the rotated
// 4 x 4 layout; planes of fewer than 6 rows or 4 columns are left as they are.
void DeMosaicDiagonal(PixelPlane& plane, const QByteArray& pattern, ProgressData* progress);
// Turns a demosaiced SuperCCD plane into an upright picture of RotatedDiagonalSize with square
// pixels: midpoints of lattice neighbours resampled with four-point Lagrange weights, negative
// overshoots cut to 0. The result is red, green, blue and an opaque alpha in 32-bit float, swapped
// into the plane; planes of fewer than 6 rows or 3 columns are left as they are.
void RotateDiagonal(PixelPlane& plane, ProgressData* progress);
// W / sqrt(2) by H x sqrt(2), rounded.
Zenfa::ISize RotatedDiagonalSize(int width, int height);
// A pattern shorter than its lookup, or naming a colour the plane's layout lacks, leaves the
// plane as it is.

} // namespace Zenfa::DataStorage
