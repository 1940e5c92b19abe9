/*
 * A slider whose values are pixel offsets along its groove, painted with a colour gradient. Each
 * resize picks the orientation, sets the range from the length and rebuilds the groove brush,
 * which painting hands to the style. Mouse handling replaces the base slider's: a left press, drag
 * and release set the value from the pointer through valueAt. While pressed is set, OnValueChanged
 * stays silent and the mouse handlers decide when finalizedValue goes out; other value changes are
 * reported at once.
 */
#include "widgets/GeneralSlider.h"

#include "styles/StyleElements.h"
#include "widgets/ScreenColor.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Zenfa::GUI {

GeneralSlider::GeneralSlider(QWidget* parent) : QSlider(parent)
{
    halfHandle = styleHalfHandle();
    setMouseTracking(true);
    // With tracking off, a drag reports finalizedValue only on release; mouseMoveEvent checks this
    // setting to report each move as well.
    setTracking(false);
    connect(this, &QSlider::valueChanged, this, &GeneralSlider::OnValueChanged);
}

int GeneralSlider::styleHalfHandle()
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->pixelMetric(QStyle::PM_SliderLength, &option, this) / 2;
}

int GeneralSlider::length() const
{
    return orientation() == Qt::Horizontal ? width() : height();
}

int GeneralSlider::PixelLength() const
{
    // The number of handle positions, one more than the range's maximum because the range starts
    // at 0.
    return length() - 2 * halfHandle;
}

void GeneralSlider::SetColors(const QColor* newColors, size_t count)
{
    colors.assign(newColors, newColors + count);
    ConvertColorsToScreen();
    UpdateGroove();
    update();
}

void GeneralSlider::SetColors(const std::vector<QColor>& newColors)
{
    colors = newColors;
}

void GeneralSlider::ConvertColorsToScreen()
{
    // The conversion overwrites the stored colours, so a second call would convert them again.
    for (QColor& color : colors)
        color = screenColor(color, this);
}

void GeneralSlider::UpdateGroove()
{
    const int end = length() - 1 - 2 * halfHandle;
    QLinearGradient gradient = orientation() == Qt::Horizontal ? QLinearGradient(halfHandle, 0, end, 0)
                                                               : QLinearGradient(0, halfHandle, 0, end);
    const size_t n = colors.size();
    if (n == 0) {
        grooveBrush = QBrush(Qt::transparent, Qt::SolidPattern);
        return;
    }
    // A single colour needs its own case, as the spacing below would divide by n - 1 = 0. Three
    // colours land at 0, 0.5 and 1.
    if (n == 1) {
        gradient.setColorAt(0, colors[0]);
        gradient.setColorAt(1, colors[0]);
    } else {
        for (size_t i = 0; i < n; ++i)
            gradient.setColorAt(double(i) / double(n - 1), colors[i]);
    }
    grooveBrush = QBrush(gradient);
}

void GeneralSlider::OnValueChanged(int)
{
    if (!pressed)
        emit finalizedValue(value());
}

void GeneralSlider::OnReleasedValue()
{
    if (!pressed)
        emit finalizedValue(value());
}

int GeneralSlider::valueAt(const QPointF& position) const
{
    const double p = std::round(orientation() == Qt::Horizontal ? position.x() : position.y());
    const int span = length() - 1 - 2 * halfHandle;
    // A slider no longer than its handle has one position.
    if (span <= 0)
        return minimum();
    // The handle's centre follows the pointer. With length 211 and half handle 5 the span is 200,
    // and over a range of 0 to 200 a pointer at 55 gives 50.
    const double v = minimum() + double(maximum() - minimum()) * (p - halfHandle) / span;
    // Converting a double outside int's range is undefined, so it is clamped first. A pointer
    // beyond the ends still gives a value outside the slider's range, which setValue then bounds.
    return int(std::trunc(std::clamp(v, double(INT_MIN), double(INT_MAX))));
}

bool GeneralSlider::event(QEvent* event)
{
    if (event->type() == QEvent::StyleChange) {
        // A new style may have another handle length, on which the position arithmetic depends.
        halfHandle = styleHalfHandle();
        update();
    }
    return QSlider::event(event);
}

void GeneralSlider::resizeEvent(QResizeEvent* event)
{
    QSlider::resizeEvent(event);
    // Must come before the range, because length() reads the orientation.
    setOrientation(height() > width() ? Qt::Vertical : Qt::Horizontal);
    // A shrinking range can pull the value down, and the valueChanged from that would report a
    // finalized value nobody chose. rangeChanged is blocked too, so it is emitted by hand
    // afterwards, even when the range stayed the same.
    blockSignals(true);
    setRange(0, length() - 1 - 2 * halfHandle);
    blockSignals(false);
    emit rangeChanged(minimum(), maximum());
    UpdateGroove();
}

void GeneralSlider::paintEvent(QPaintEvent*)
{
    Zenfa::Style::ZenfaSliderStyleOption option;
    initStyleOption(&option);
    option.grooveBrush = grooveBrush;
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    if (tickPosition() != QSlider::NoTicks)
        option.subControls |= QStyle::SC_SliderTickmarks;
    option.activeSubControls = hovered || pressed ? QStyle::SC_SliderHandle : QStyle::SC_None;
    if (pressed)
        option.state |= QStyle::State_Sunken;
    QPainter painter(this);
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
}

void GeneralSlider::mousePressEvent(QMouseEvent* event)
{
    // Other buttons neither move the handle nor reach the base slider.
    if (event->button() != Qt::LeftButton)
        return;
    // Set before setValue so that the change does not go out through OnValueChanged.
    pressed = true;
    setValue(valueAt(event->localPos()));
    update();
}

void GeneralSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressed)
        return;
    // The last value is set while pressed still holds, so the release reports once, through the
    // emit below, even if the value did not change.
    setValue(valueAt(event->localPos()));
    pressed = false;
    hovered = true;
    emit finalizedValue(value());
    update();
}

void GeneralSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (pressed) {
        if (!(event->buttons() & Qt::LeftButton)) {
            // The release went elsewhere: this move ends the drag as a release here would.
            QMouseEvent release(QEvent::MouseButtonRelease, event->localPos(), event->windowPos(),
                                event->screenPos(), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            mouseReleaseEvent(&release);
            return;
        }
        setValue(valueAt(event->localPos()));
        if (hasTracking())
            emit finalizedValue(value());
        update();
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    const bool over = style()
                          ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this)
                          .contains(event->pos());
    // Mouse tracking delivers moves without a button too; repainting only when the pointer enters
    // or leaves the handle keeps them cheap.
    if (over != hovered) {
        hovered = over;
        update();
    }
}

} // namespace Zenfa::GUI
