#pragma once
// A guideline: an endless straight line over the image, stored as one point it passes through
// and its direction (its text form in geometry/GuideLineText.h); the piece of it visible
// inside a rectangle, and the default drawing style of guidelines.

#include "frame/Rect.h"
#include "geometry/GuideLineText.h"
#include "geometry/MapBoundingRect.h"

#include <QColor>

#include <cstdint>

namespace Zenfa::DataView {

struct GuideStyle {
    QColor colour{0, 255, 255};
    // Low 16 bits the stipple pattern, bits 16 to 23 its repeat factor.
    std::uint32_t pattern = 0x1FFFF;
};

// (x0, y0) to (x1, y1); all four 0 stands for no segment.
struct GuideSegment {
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;

    bool isNone() const { return x0 == 0.0 && y0 == 0.0 && x1 == 0.0 && y1 == 0.0; }
};

// One entry of the guideline list: the line and the part of it visible in the area last drawn.
struct GuideLineItem {
    GuideLine line;
    GuideSegment segment;
};

// An angle of exactly this value marks an entry that drawing, snapping and hit tests skip.
constexpr float kGuidePlaceholderAngle = 777.0f;

inline bool isGuidePlaceholder(const GuideLineItem& item)
{
    return item.line.angle == kGuidePlaceholderAngle;
}

// The part of the line inside the rectangle (x1, y1, x2, y2 as left, top, right, bottom), or the
// all-zero segment.
GuideSegment GuideLineToSegment(const GuideLine& line, const DRect& rect);
// Liang-Barsky clip of a-b to the closed rectangle, in place; false when nothing of it is inside.
bool ClipSegmentToRect(DPoint& a, DPoint& b, const DRect& rect);

} // namespace Zenfa::DataView
