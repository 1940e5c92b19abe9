/*
 * Keeps two real values a gap apart and translates between real values, integer user values and
 * pixels on the groove. Mouse events find a part with partAt, turn x into a value with realAt and
 * go through the setters, which clamp, store, announce and request a repaint. Painting goes the
 * other way, from the values through trackPosition to positions handed to the style. The geometry
 * depends on the handle width, so readHandleMetrics runs in the constructor and again on a style
 * change.
 */
#include "widgets/ZenfaDualSlider.h"

#include "frame/RoundHalfUp.h"
#include "styles/InterfaceScaling.h"
#include "styles/StyleElements.h"

#include <QApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <climits>
#include <cmath>

using Zenfa::roundHalfUp;

namespace {

// lo and hi as bounds in this order, as the toolkit's qBound does, without its check.
double clampInto(double v, double lo, double hi)
{
    // With lo above hi the result is lo: 5 between 8 and 3 gives 8. This order can arise when the
    // gap is wider than the real range.
    return std::max(lo, std::min(hi, v));
}

// Spreads the colours evenly from corner to corner: three colours sit at 0, 0.5 and 1. Fewer than
// two give a transparent brush, which also keeps n - 1 from being zero.
QBrush gradientBrush(const QList<QColor>& colors, const QRect& rect, bool darken)
{
    if (colors.size() < 2)
        return QBrush(Qt::transparent, Qt::SolidPattern);
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    const int n = colors.size();
    for (int i = 0; i < n; ++i)
        gradient.setColorAt(double(i) / (n - 1), darken ? colors[i].darker(150) : colors[i]);
    return QBrush(gradient);
}

} // namespace

ZenfaDualSlider::ZenfaDualSlider(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    // Moves without a button must arrive, because they set hover, and a press acts on hover.
    setAttribute(Qt::WA_MouseTracking);
    Zenfa::Style::setIgnoreScale(this, true, false);
    readHandleMetrics();
}

void ZenfaDualSlider::readHandleMetrics()
{
    QStyle* style = QApplication::style();
    handleWidth = style->pixelMetric(QStyle::PM_SliderLength, nullptr, this);
    handleHeight = style->pixelMetric(QStyle::PM_SliderThickness, nullptr, this);
    // The right handle sits this much further right, so equal values put the handles side by side
    // instead of on top of each other.
    handleSpacing = handleWidth;
    setFixedHeight(handleHeight);
}

QSize ZenfaDualSlider::sizeHint() const
{
    return QSize(100, handleHeight);
}

QSize ZenfaDualSlider::minimumSizeHint() const
{
    // Handles 10 pixels wide give a minimum of 30, which still leaves a track of 29 - 10 - 10 = 9
    // pixels.
    return QSize(2 * handleWidth + handleSpacing, sizeHint().height());
}

bool ZenfaDualSlider::event(QEvent* event)
{
    if (event->type() == QEvent::StyleChange)
        readHandleMetrics();
    return QWidget::event(event);
}

// Maps linearly and gives the user ends for values at or beyond the real ends; an empty or
// reversed real range gives userMin. With user 0 to 200 and real 0.0 to 1.0, 0.25 becomes 50.
// Subtracting in double keeps a very wide integer range from overflowing.
int ZenfaDualSlider::userFromReal(double r) const
{
    if (realMin < realMax && r > realMin) {
        if (r >= realMax)
            return userMax;
        return roundHalfUp(double(userMax - (double)userMin) * (r - realMin) / (realMax - realMin), INT_MIN,
                           INT_MAX, 0) +
               userMin;
    }
    return userMin;
}

double ZenfaDualSlider::realFromUser(int u) const
{
    if (userMax > userMin && u > userMin) {
        if (u >= userMax)
            return realMax;
        return (realMax - realMin) * (double(u) - userMin) / (double(userMax) - userMin) + realMin;
    }
    return realMin;
}

void ZenfaDualSlider::announceLeft()
{
    emit leftRealValueChanged(left);
    emit leftUserValueChanged(userFromReal(left));
}

void ZenfaDualSlider::announceRight()
{
    emit rightRealValueChanged(right);
    emit rightUserValueChanged(userFromReal(right));
}

// realMin is applied last and so wins over the gap. With right at 50 and a gap of 3, a request for
// 49 stores 47. Slots read the new value because it is stored first, and an unchanged value emits
// nothing, which ends feedback between connected widgets.
void ZenfaDualSlider::setLeftRealValue(double r)
{
    const double v = std::max(std::min(right - gap, r), realMin);
    if (v == left)
        return;
    left = v;
    announceLeft();
    update();
}

void ZenfaDualSlider::setRightRealValue(double r)
{
    const double v = std::max(left + gap, std::min(r, realMax));
    if (v == right)
        return;
    right = v;
    announceRight();
    update();
}

// A handle that already reads u keeps its finer position: on user 0 to 100 and real 0.0 to 1.0, a
// left of 0.254 reads 25, and a call with 25 does not pull it to 0.25.
void ZenfaDualSlider::setLeftUserValue(int u)
{
    if (userFromReal(left) == u)
        return;
    setLeftRealValue(realFromUser(u));
}

void ZenfaDualSlider::setRightUserValue(int u)
{
    if (userFromReal(right) == u)
        return;
    setRightRealValue(realFromUser(u));
}

// Clamps the new values against the range and each other, not against the old pair. From 10 and 20
// with a gap of 3, the single setter would hold a left of 40 at 17; here 40 and 60 go in as given.
// Both are stored before either is announced, so slots see no mixed pair.
void ZenfaDualSlider::setUserValues(int l, int u)
{
    const double newLeft = std::max(std::min(realMax - gap, realFromUser(l)), realMin);
    const double newRight = std::max(newLeft + gap, clampInto(realFromUser(u), realMin + gap, realMax));
    const bool leftChanged = newLeft != left;
    const bool rightChanged = newRight != right;
    left = newLeft;
    right = newRight;
    if (leftChanged || rightChanged)
        update();
    if (leftChanged)
        announceLeft();
    if (rightChanged)
        announceRight();
}

// The real values stay, so their integer reading changes with the scale and both are announced
// again: a left in the middle of the real range reads 100 instead of 50 when 0 to 100 becomes 0 to
// 200.
void ZenfaDualSlider::setUserRange(int minimum, int maximum)
{
    if (minimum == userMin && maximum == userMax)
        return;
    userMin = minimum;
    userMax = maximum;
    emit userRangeChanged(minimum, maximum);
    emit leftUserValueChanged(userFromReal(left));
    emit rightUserValueChanged(userFromReal(right));
    update();
}

void ZenfaDualSlider::setRealRange(double minimum, double maximum)
{
    if (minimum == realMin && maximum == realMax)
        return;
    realMin = minimum;
    realMax = maximum;
    emit realRangeChanged(minimum, maximum);
    // Values survive where the new range allows it: without a gap, 20 and 80 become 20 and 50 on a
    // range of 0 to 50.
    const double oldLeft = left;
    const double oldRight = right;
    // Out of reach of any value in the range, so that both setters below see a change.
    left = minimum - 1.0;
    right = maximum + 1.0;
    setLeftRealValue(clampInto(oldLeft, minimum, maximum));
    setRightRealValue(clampInto(oldRight, minimum, maximum));
    update();
}

// The right handle gives way first, and the left one moves only if the range end leaves too little
// room. In 0 to 100 with values 95 and 97, a gap of 10 moves right to 100 and then left to 90.
// Signals wait until both values are final.
void ZenfaDualSlider::setMinimumGap(double g)
{
    gap = g;
    const bool rightMoved = left + g > right;
    if (rightMoved) {
        right = clampInto(left + g, realMin, realMax);
        update();
    }
    if (left > right - g) {
        left = clampInto(right - g, realMin, realMax);
        update();
        announceLeft();
    }
    if (rightMoved)
        announceRight();
}

void ZenfaDualSlider::setColors(const QList<QColor>& list)
{
    colors = list;
    update();
}

// The pixels a handle can travel: a width of 101 with handles of 10 gives 100 - 10 - 10 = 80.
int ZenfaDualSlider::trackLength() const
{
    return (width() - 1) - 2 * halfHandle() - handleSpacing;
}

int ZenfaDualSlider::trackPosition(double value) const
{
    // A range without width, or a track without length, has every value at the track's start.
    const int U = trackLength();
    const double span = realMax - realMin;
    if (U <= 0 || !(span > 0))
        return 0;
    const double x = U * (value - realMin) / span;
    // The negated test also catches NaN. With the limit at U it keeps x within int before the
    // conversion, which is undefined for a double outside that range.
    if (!(x > 0))
        return 0;
    return x >= U ? U : int(x);
}

// Reverses trackPosition: on a track of 80 pixels and a range of 0 to 100, 20 gives 25. An x off
// the track is not limited here; the setters clamp the result.
double ZenfaDualSlider::realAt(int trackX) const
{
    const int U = trackLength();
    if (U <= 0)
        return realMin;
    return realMin + trackX * (realMax - realMin) / U;
}

int ZenfaDualSlider::leftPosition() const
{
    return trackPosition(left) + halfHandle();
}

// Contains the spacing, which mouse code must take off again before calling realAt. With handles
// of 10 and a track of 80 pixels, the value 25 of 0 to 100 puts a left handle at 25 and a right
// one at 35.
int ZenfaDualSlider::rightPosition() const
{
    return trackPosition(right) + halfHandle() + handleSpacing;
}

// The grip radius is at least 5 pixels, so narrow handles can still be caught. Handles of 10 at 25
// and 35 share the zone: 20 to 30 is left and 31 to 40 right, the middle going left because that
// test comes first.
int ZenfaDualSlider::partAt(int x) const
{
    const int xL = leftPosition();
    const int xR = rightPosition();
    const int h = halfHandle();
    const int r = h < 6 ? 5 : h;
    if (xR - xL <= handleWidth) {
        // Handles close together share the zone between them at its middle.
        const int middle = (xL + xR) / 2;
        if (xL - r <= x && x <= middle)
            return LeftHandle;
        if (middle <= x && x <= xR + r)
            return RightHandle;
        return NoPart;
    }
    if (std::abs(x - xL) < r)
        return LeftHandle;
    if (std::abs(x - xR) < r)
        return RightHandle;
    if (xL < x && x < xR && dragRange)
        return Range;
    return NoPart;
}

void ZenfaDualSlider::paintEvent(QPaintEvent*)
{
    Zenfa::Style::DualSliderStyleOption opt;
    opt.initFrom(this);
    opt.grooveBrush = gradientBrush(colors, opt.rect, true);
    opt.lightGrooveBrush = gradientBrush(colors, opt.rect, false);
    opt.reserved = 3;
    opt.handleBrush = opt.palette.brush(QPalette::Button);
    opt.rangeBrush = QBrush(opt.palette.color(QPalette::Midlight), Qt::SolidPattern);
    opt.halfHandle = halfHandle();
    // The remainder rather than a second half: a width of 11 splits into 5 and 6.
    opt.otherHalf = handleWidth - halfHandle();
    opt.handleTop = 0;
    opt.leftPosition = leftPosition();
    opt.rightPosition = rightPosition();
    opt.hovered = hover != NoPart;
    opt.pressed = active != NoPart;
    opt.rightHandleHovered = hover == RightHandle;
    opt.rightHandlePressed = active == RightHandle;
    opt.leftHandleHovered = hover == LeftHandle;
    opt.leftHandlePressed = active == LeftHandle;
    opt.handleWidth = handleWidth;
    opt.scale = int(Zenfa::Style::uiScale());
    QPainter painter(this);
    style()->drawComplexControl(Zenfa::Style::CC_ZenfaDualSlider, &opt, &painter, this);
}

// Takes hold of the part found by the last move without the left button, so hover must be current
// by then.
void ZenfaDualSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || hover == NoPart)
        return;
    pressed = true;
    active = hover;
    update();
    sumAtPress = left + right;
    lastX = qRound(event->localPos().x());
}

void ZenfaDualSlider::mouseMoveEvent(QMouseEvent* event)
{
    int x = qRound(event->localPos().x());
    if (!(event->buttons() & Qt::LeftButton)) {
        const int part = partAt(x);
        if (part != hover) {
            hover = part;
            update();
        }
        if (pressed) {
            // The button went up where the release did not reach us: end the drag here.
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(event->localPos().toPoint()),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            mouseReleaseEvent(&release);
        }
        return;
    }
    if (!pressed)
        return;
    const int h = halfHandle();
    const int lo = h;
    const int hi = width() - 1 - h;
    // The cursor is beyond an end the drag has already reached. This test works because lastX
    // stores the clamped x.
    if ((x < lo && lastX == lo) || (x > hi && lastX == hi))
        return;
    x = std::max(lo, std::min(hi, x));
    switch (active) {
    case LeftHandle:
        // A single handle passes through the integer scale and so snaps to user steps during the
        // drag.
        setLeftUserValue(userFromReal(realAt(x - h)));
        break;
    case RightHandle:
        setRightUserValue(userFromReal(realAt(x - h - handleSpacing)));
        break;
    case Range: {
        // The stretch moves in real values and snaps only at release. The leading handle goes
        // first and may stop at the range end, and the other is set from it to keep the span: 20
        // and 60 moved by 50 in 0 to 100 become 100 on the right, then 60 on the left.
        const double d = realAt(x - h) - realAt(lastX - h);
        const double span = right - left;
        if (x >= lastX) {
            setRightRealValue(right + d);
            setLeftRealValue(right - span);
        } else {
            setLeftRealValue(left + d);
            setRightRealValue(left + span);
        }
        break;
    }
    default:
        break;
    }
    lastX = x;
}

void ZenfaDualSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressed)
        return;
    pressed = false;
    if (active == NoPart)
        return;
    // Puts both ends on user steps while activePart still reports Range to the slots this calls.
    if (active == Range)
        setUserValues(userFromReal(left), userFromReal(right));
    active = NoPart;
    update();
    // A drag moves one value, or both in the same direction, so the sum shows whether they
    // changed. A drag back to its starting values stays silent.
    if (left + right != sumAtPress) {
        sumAtPress = left + right;
        emit editingFinished();
    }
}

void ZenfaDualSlider::leaveEvent(QEvent*)
{
    if (hover != NoPart) {
        hover = NoPart;
        update();
    }
}
