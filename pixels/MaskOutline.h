#pragma once
// The selection outline: the boundary between selected and unselected pixels of an 8-bit mask,
// first as unit-grid segments, then as closed contours on the boundary pixels, then as thinned
// polygons for drawing.

#include "frame/Rect.h"

#include <cstdint>
#include <vector>

namespace Zenfa::DataStorage {

class DataChannel;

// An axis-parallel piece of the boundary on the pixel grid (grid line x lies between pixel
// columns x - 1 and x). Always x0 <= x1 and y0 <= y1, and either x0 == x1 or y0 == y1.
struct OutlineSegment {
    // Set when the selection lies above a horizontal or left of a vertical segment; clear when
    // it lies below or to the right.
    static constexpr uint32_t SideFlag = 1u;
    // Set for a horizontal segment.
    static constexpr uint32_t HorizontalFlag = 2u;
    // Scratch bit of traceContours.
    static constexpr uint32_t VisitedFlag = 1u << 30;

    int32_t x0;
    int32_t y0;
    int32_t x1;
    int32_t y1;
    uint32_t flags;
};

// A point of a contour array. Each contour starts with a separator (x = SeparatorX,
// flags = SeparatorFlags) whose y is the array index just past the contour's last point; the
// other points carry the flags of the segment that leaves them, the last one repeating those of
// the last segment.
struct ContourPoint {
    static constexpr int32_t SeparatorX = -777;
    static constexpr uint32_t SeparatorFlags = 0x80000000u;

    int32_t x;
    int32_t y;
    uint32_t flags;

    bool isSeparator() const { return x == SeparatorX && flags == SeparatorFlags; }
};

// Empties segments and fills it with the boundary of the pixels whose value is greater than the
// threshold, clipped to rect (itself clipped to the channel; segments on its edges are kept).
// Pixels outside the channel count as unselected. A channel whose elements are not 8-bit
// unsigned (type -1), or an empty clipped rectangle, gives no segments.
void maskContoursForRect(const DataChannel& mask, const IRect& rect, uint8_t threshold,
                         std::vector<OutlineSegment>& segments);

// Empties contours and joins the segments into contours, moved from the grid lines onto the
// selected boundary pixels; uses and leaves the visited bits of the segments. Returns the number
// of contours. Unclipped segments give contours that are closed on the grid; the move onto the
// pixels can leave the two ends of a hole's contour a diagonal step apart. Where several segments
// meet at one point (pixels touching at a corner) the lowest segment number is taken; a contour
// that passes no such point runs clockwise on screen (y down), outer boundaries and holes alike.
// More segments than a 32-bit contour array can index throw std::length_error.
int traceContours(std::vector<OutlineSegment>& segments, std::vector<ContourPoint>& contours);

// Appends the thinned form of the traced contours to polygons: every contour keeps its first and
// last point and those corners that stray more than about one pixel from the chords between
// them. With count below 1 every contour of the array is taken, otherwise at most count.
// Contours of fewer than two points are skipped, and the walk stops at a malformed separator.
// Returns the number of contours appended.
int contourPolygons(std::vector<ContourPoint>& polygons, const std::vector<ContourPoint>& contours,
                    int count);

} // namespace Zenfa::DataStorage
