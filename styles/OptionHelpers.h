#pragma once
// Small helpers of the styles' drawing and geometry: typed access to an option of at least a
// version, rectangles by their inclusive edges, shape names and flags, and the families of tab shapes.

#include <QObject>
#include <QRect>
#include <QString>
#include <QStyleOption>
#include <QTabBar>
#include <QVariant>

#include <algorithm>
#include <cstdint>
#include <initializer_list>

namespace Zenfa::Style {

// The option as T when it is one and at least that version; null otherwise.
template <class T> const T* typedOption(const QStyleOption* option, int version)
{
    const T* o = qstyleoption_cast<const T*>(option);
    return o && o->version >= version ? o : nullptr;
}

// A custom sub-element's place: left, top and side in multiples of the interface scale; a
// negative side is a fixed size that the scale leaves alone. Each style keeps its own table.
struct CustomElement {
    double left, top, side;
    int fixedWidth, fixedHeight;
};

inline QRect customElementRect(const CustomElement& e, double scale)
{
    const int left = int(e.left * scale), top = int(e.top * scale);
    if (e.side < 0)
        return QRect(left, top, e.fixedWidth, e.fixedHeight);
    const int side = int(e.side * scale);
    return QRect(left, top, side, side);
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

// True when shape is one of names (exact, case-sensitive).
inline bool shapeIsOneOf(const QString& shape, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (shape == QLatin1String(name))
            return true;
    }
    return false;
}

// The object's boolean dynamic property; false for a null object or a missing property.
inline bool propertyFlag(const QObject* object, const char* name)
{
    return object && object->property(name).toBool();
}

// The flag on the widget's parent; false without a widget or a parent.
inline bool parentPropertyFlag(const QWidget* widget, const char* name)
{
    return widget && propertyFlag(widget->parentWidget(), name);
}

// The direction of drawArrowLines for an arrow type: 0 left, 1 up, 2 right, 3 down (up for none).
inline int arrowLinesDirection(Qt::ArrowType type)
{
    switch (type) {
    case Qt::LeftArrow:
        return 0;
    case Qt::RightArrow:
        return 2;
    case Qt::DownArrow:
        return 3;
    default:
        return 1;
    }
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
