#pragma once
// Colours as the screen shows them: an unprofiled (sRGB) colour converted into the profile of the
// screen a widget lies on.

#include <QColor>
#include <QRgb>

class QWidget;

namespace Zenfa::GUI {

// The colour's red, green and blue converted with the default intent into the profile of the
// widget's screen (the primary screen without a widget); opaque. The colour itself when the
// screen needs no conversion or none can be made.
QColor screenColor(const QColor& color, const QWidget* widget);

// Converts count ARGB32 pixels in place, the same way, keeping their alpha; they stay as they
// are when the screen needs no conversion. One conversion set-up for the whole run.
void convertToScreen(QRgb* pixels, long long count, const QWidget* widget);

} // namespace Zenfa::GUI
