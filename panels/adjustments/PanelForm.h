#pragma once
// What every adjustment panel's form starts with, and the conversions that put stored values into
// its controls.

#include <QMargins>
#include <QSize>

#include <climits>
#include <cmath>

class QString;
class QVBoxLayout;
class QWidget;

namespace Zenfa::Document {

class PresetsUI;

// Names and sizes the panel, gives it the vertical layout "verticalLayout" with the spacing and
// margins, and puts the preset bar "Presets" first in it.
QVBoxLayout* beginAdjustmentForm(QWidget* panel, const char* objectName, const QSize& size, int spacing,
                                 const QMargins& margins, PresetsUI*& bar);

// A stored real as an integer control shows it: truncated toward zero, with the processor's rule
// for what no integer holds (NaN and values out of range give INT_MIN, which any row clamps).
inline int truncatedControlValue(double v)
{
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return INT_MIN;
    return int(v);
}

// A stored real in a real control: NaN shows as 0; the row limits the rest to its range.
inline double realControlValue(double v)
{
    return std::isnan(v) ? 0.0 : v;
}

} // namespace Zenfa::Document
