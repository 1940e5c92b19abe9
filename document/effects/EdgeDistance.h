#pragma once
// The local distance transform that the emboss family and the colour stroke share: from a
// sub-pixel edge point, squared distances are carried into the neighbourhood along walks that
// pixels of class 2 block, and that end where the distance passes a limit.

#include "document/LayerEffect.h"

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

// The class map of a coverage at a threshold and the local squared distances to its edge, over
// one row-major work rectangle of w x h elements. Class 1 is the side being measured (at or above
// the threshold, or below it when the outside is measured), 0 the other side, and 2 a pixel of
// class 1 next to one of class 0: a border pixel. A pixel beyond the rectangle counts as class 1
// when the outside is measured, else 0.
template <class T> struct EdgeMap {
    const T* data = nullptr;
    std::uint8_t* cls = nullptr;
    float* dist = nullptr;
    int w = 0, h = 0;
    float thr = 0.0f;
    float limit = 0.0f; // the squared reach: every distance starts there
    int window = 0;     // how far a border pixel's walks reach on each axis
    bool measureOutside = false;

    // Classes, border marking and the starting distances; false after a stop.
    bool classify(const RenderStopFlag* cancel) const;
    // Carries every border pixel's sub-pixel edge point into its window; false after a stop.
    bool spread(const RenderStopFlag* cancel) const;

    std::uint8_t classAt(int x, int y) const;
};

extern template struct EdgeMap<std::uint8_t>;
extern template struct EdgeMap<std::uint16_t>;
extern template struct EdgeMap<float>;

} // namespace Zenfa::Document
