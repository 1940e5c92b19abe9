#pragma once
// Small helpers of the classic style's drawing and geometry: typed access to an option of at least
// a version, rectangles by their inclusive edges, and the families of tab shapes.

#include <QRect>
#include <QStyleOption>
#include <QTabBar>

#include <algorithm>
#include <cstdint>

namespace Zenfa::Style {

// The option as T when it is one and at least that version; null otherwise.
template <class T> const T* typedOption(const QStyleOption* option, int version)
{
    const T* o = qstyleoption_cast<const T*>(option);
    return o && o->version >= version ? o : nullptr;
}

// A rectangle from its inclusive edges, as QRect keeps them.
inline QRect rectFromEdges(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// An int field of a widget's own option, taken as a coordinate: options arrive from their widgets
// unchecked, so sums of fields are formed in 64 bits and kept within a range that neither QRect's
// arithmetic nor the raster engine can overflow.
inline int clampedCoordinate(std::int64_t value)
{
    constexpr std::int64_t limit = 1 << 24;
    return int(std::clamp(value, -limit, limit));
}

inline bool isTriangularTab(int shape)
{
    return shape >= QTabBar::TriangularNorth && shape <= QTabBar::TriangularEast;
}

inline bool isVerticalTab(int shape)
{
    return shape == QTabBar::RoundedWest || shape == QTabBar::RoundedEast ||
           shape == QTabBar::TriangularWest || shape == QTabBar::TriangularEast;
}

} // namespace Zenfa::Style
