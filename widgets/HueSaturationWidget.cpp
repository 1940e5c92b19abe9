/*
 * Maps between a point on a wheel and a hue and saturation, in both directions. Pointer events go
 * through applyPointer to setHueSaturation, which stores the pair, repaints and either emits at
 * once or, during a press, leaves a flag for the release to act on. Painting reuses a cached wheel
 * image and sets a marker by the inverse of the pointer formula. The inner tenth of the radius and
 * the 0.9 scale beyond it recur in rendering, painting and picking and must stay equal.
 */
#include "widgets/HueSaturationWidget.h"

#include "styles/InterfaceScaling.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Zenfa::GUI {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The pixel of hue sextant h (0 to 6, clockwise from red) at saturation s and lightness 0.5.
QRgb hslPixel(double h, double s)
{
    // At lightness 0.5 the channels spread evenly around the middle, and their span equals s. One
    // channel sits at max, one at min, and the third ramps between them: h = 0.5 with s = 1 gives
    // red 255, green 128, blue 0.
    const double max = 0.5 + s / 2;
    const double min = 0.5 - s / 2;
    const double k = s;
    double red, green, blue;
    if (h <= 1 || h > 5) {
        // Sextant 5 to 6 is taken as -1 to 0, so both sides of red share one branch.
        const double t = h > 5 ? h - 6 : h;
        red = max;
        if (t >= 0) {
            green = min + k * t;
            blue = min;
        } else {
            green = min;
            blue = min - k * t;
        }
    } else if (h > 3) {
        blue = max;
        if (h >= 4) {
            red = min + k * (h - 4);
            green = min;
        } else {
            red = min;
            green = min - k * (h - 4);
        }
    } else {
        green = max;
        if (h < 2) {
            red = min - k * (h - 2);
            blue = min;
        } else {
            red = min;
            blue = min + k * (h - 2);
        }
    }
    return qRgba(int(red * 255 + 0.5), int(green * 255 + 0.5), int(blue * 255 + 0.5), 255);
}

} // namespace

HueSaturationWidget::HueSaturationWidget(QWidget* parent) : QWidget(parent) {}

QImage HueSaturationWidget::renderWheel(int diameter)
{
    // A negative diameter is treated as 0; the image is then null and the loops below do not run,
    // so r0 is never a zero divisor.
    QImage image(std::max(diameter, 0), std::max(diameter, 0), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const double r0 = diameter / 2.0;
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const int dy = int(y - r0);
        for (int x = 0; x < image.width(); ++x) {
            const int dx = int(x - r0);
            const double dist = std::sqrt(double(dx * dx + dy * dy));
            if (dist > r0)
                continue;
            const double q = dist / r0;
            // Saturation starts at the grey disc's edge: halfway out, at q = 0.55, it is 0.45 /
            // 0.9 = 0.5.
            const double s = q < 0.1 ? 0.0 : std::min((q - 0.1) / 0.9, 1.0);
            if (s == 0.0) {
                row[x] = 0xFF808080;
                continue;
            }
            // Rows grow downwards, so the angle runs clockwise. Straight up gives -1.5, which
            // becomes 4.5.
            double h = std::atan2(double(dy), double(dx)) / (2 * kPi) * 6;
            if (h < 0)
                h += 6;
            row[x] = hslPixel(h, s);
        }
    }
    return image;
}

// Values are stored as given, without clamping, so callers must keep to the ranges. During a
// press, a call from code is held back for the release just like a drag.
void HueSaturationWidget::setHueSaturation(float hue, float saturation)
{
    if (hue == hueValue && saturation == saturationValue)
        return;
    hueValue = hue;
    saturationValue = saturation;
    update();
    if (pressed)
        changePending = true;
    else
        emit changed();
}

QPointF HueSaturationWidget::centre() const
{
    return QPointF((width() - 1) / 2.0, (height() - 1) / 2.0);
}

void HueSaturationWidget::paintEvent(QPaintEvent*)
{
    const int diameter = std::min(width(), height()) - 1;
    if (diameter < 1)
        return;
    // The wheel depends on the diameter alone, so a new hue or saturation redraws only the marker
    // over it.
    if (wheel.width() != diameter || wheel.height() != diameter)
        wheel = renderWheel(diameter);

    QPainter painter(this);
    const QPoint corner((width() - diameter) / 2, (height() - diameter) / 2);
    painter.drawImage(corner, wheel);

    painter.setRenderHint(QPainter::Antialiasing);
    const QPen outline(Qt::black, 1.5);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(QPointF(corner) + QPointF(0.5, 0.5), QSizeF(diameter, diameter)));

    const QPointF c = centre();
    const double grey = 0.1 * diameter;
    painter.setPen(QPen(Qt::black, 0.5));
    painter.setBrush(Qt::transparent);
    painter.drawEllipse(c, grey / 2, grey / 2);

    const double r0 = diameter / 2.0;
    // The inverse of the picking formula: saturation 0.5 lies at 0.55 of the radius, and 0 goes to
    // the exact centre instead of the grey edge.
    const double rho = saturationValue > 0 ? r0 * (0.9 * saturationValue + 0.1) : 0.0;
    const double angle = 2 * kPi * hueValue;
    const double marker = 5 * Zenfa::Style::uiScale();
    painter.setPen(outline);
    painter.setBrush(Qt::white);
    painter.drawEllipse(c + QPointF(rho * std::cos(angle), rho * std::sin(angle)), marker / 2, marker / 2);
}

void HueSaturationWidget::applyPointer(QPoint position)
{
    const QPointF p = QPointF(position) - centre();
    float hue = float(std::atan2(p.y(), p.x()) / (2 * kPi));
    if (hue < 0)
        hue += 1.0f;
    // A tiny negative angle plus 1 can round to exactly 1 in single precision, which is outside
    // [0, 1).
    if (hue >= 1.0f)
        hue = 0.0f;
    const double radius = (std::min(width(), height()) - 1) * 0.5;
    float saturation = 0.0f;
    // A wheel under 2 pixels has no radius to measure against: it is all centre.
    if (radius > 0) {
        const double q = std::hypot(p.x(), p.y()) / radius;
        // A pointer beyond the rim counts as full saturation, so a drag can leave the wheel and
        // still steer the hue.
        saturation = q >= 1 ? 1.0f : q < 0.1 ? 0.0f : float((q - 0.1) / 0.9);
    }
    setHueSaturation(hue, saturation);
}

void HueSaturationWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Set before the pointer is applied; otherwise the press itself would emit at once.
    pressed = true;
    applyPointer(event->pos());
}

void HueSaturationWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    applyPointer(event->pos());
}

void HueSaturationWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    pressed = false;
    if (changePending) {
        // Cleared before the signal, so a slot that sets a new colour finds no press or pending
        // change left over.
        changePending = false;
        emit changed();
    }
}

} // namespace Zenfa::GUI
