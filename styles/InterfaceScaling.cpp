#include "styles/InterfaceScaling.h"

#include "styles/ZenfaStyle.h"

#include <QApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace Zenfa::Style {

namespace {

// Below 0 until the first autoScale call of the process has measured the screen.
double rememberedDpiRatio = -1.0;

} // namespace

double uiScale()
{
    // QApplication::style() is only defined while a widget application object exists.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return 1.0;
    if (const auto* style = qobject_cast<const ZenfaStyle*>(QApplication::style()))
        return style->scaleFactor();
    return 1.0;
}

double quantiseScale(double x)
{
    double perUnit = 4.0;
    double step = 0.25;
    if (x > 2.0) {
        perUnit = 2.0;
        step = 0.5;
    }
    // Computed in double so that no value, however large, overflows an integer conversion.
    const double product = x * perUnit;
    const double steps = product < 0.0 ? std::trunc(product - 0.5) : std::trunc(product + 0.5);
    return steps * step;
}

double maximumScale()
{
    double ratio = 1.0;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize desktop = screen->virtualSize();
        ratio = std::min(desktop.height() / 500.0, desktop.width() / 900.0);
        ratio = std::max(1.0, std::min(3.0, ratio));
    }
    return quantiseScale(ratio);
}

double autoScale()
{
    if (rememberedDpiRatio < 0.0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const double dpi = screen ? std::trunc(screen->logicalDotsPerInch()) : 72.0;
        rememberedDpiRatio = dpi / 72.0;
    }
    const double measured = rememberedDpiRatio >= 1.0 ? rememberedDpiRatio : 1.0;
    const double limited = std::min(maximumScale(), measured);
    rememberedDpiRatio = limited;
    return quantiseScale(limited);
}

} // namespace Zenfa::Style
