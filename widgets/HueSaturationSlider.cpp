/*
 * Keeps four cyclic bounds and lets the mouse shift them. A press picks a handle or, failing that,
 * a band; each move turns the pointer's step into a shift of one or more bounds, with neighbours
 * pushed along to keep a minimum gap. Moves also start a timer and reset its count, so a pause in
 * the drag announces the change, and the release announces what is still unannounced. Painting and
 * hit testing use the same handle geometry and must be changed together.
 */
#include "widgets/HueSaturationSlider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

namespace Zenfa::GUI {

namespace {

constexpr float kMinimumGap = 0.01f;
constexpr int kTickMs = 32;
// Ticks without a drag step before a pending change is announced (about a quarter second).
constexpr int kRestTicks = 7;

// Back onto the circle: a value any distance outside [0, 1] returns into it (1 itself stays 1),
// and what is not a number becomes 0, so no drag can store a value off the strip.
float wrap(float x)
{
    if (!std::isfinite(x))
        return 0.0f;
    if (x >= 0.0f && x <= 1.0f)
        return x;
    // -0.25 becomes 0.75 and 1.3 becomes 0.3.
    const float r = x - std::floor(x);
    return r >= 0.0f && r <= 1.0f ? r : 0.0f;
}

QImage handleImage(int h, const QPolygon& shape)
{
    const int q = h / 4;
    QImage image(2 * q + 1, std::max(h, 1), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(200, 200, 200));
    painter.drawPolygon(shape, Qt::OddEvenFill);
    return image;
}

} // namespace

HueSaturationSlider::HueSaturationSlider(QWidget* parent) : QWidget(parent)
{
    setMaximumHeight(8);
    // Moves therefore arrive without a button held too, which mouseMoveEvent filters out by the
    // pressed flag.
    setMouseTracking(true);
}

HueSaturationSlider::~HueSaturationSlider()
{
    if (timerId)
        killTimer(timerId);
}

void HueSaturationSlider::SetValues(float b0, float b1, float b2, float b3)
{
    // Wrapped before the comparison, so an input that lands on the stored bounds causes no
    // repaint.
    const std::array<float, 4> next{{wrap(b0), wrap(b1), wrap(b2), wrap(b3)}};
    if (next == values)
        return;
    values = next;
    update();
}

void HueSaturationSlider::Activate()
{
    if (active)
        return;
    active = true;
    update();
}

void HueSaturationSlider::Deactivate()
{
    if (!active)
        return;
    active = false;
    update();
}

// All three images are 2q + 1 wide, 5 pixels at height 8. The left one slopes up towards its
// bound, the middle one is pointed, and the right one slopes down away from its bound.
std::array<QImage, 3> HueSaturationSlider::HandleImages(int h)
{
    const int q = h / 4;
    const QImage left = handleImage(h, QPolygon({QPoint(0, h - 1), QPoint(0, 2 * q - 1), QPoint(2 * q - 1, 0),
                                                 QPoint(2 * q - 1, h - 1)}));
    const QImage middle = handleImage(h, QPolygon({QPoint(0, h - 1), QPoint(0, 2 * q), QPoint(q, -1),
                                                   QPoint(2 * q, 2 * q), QPoint(2 * q, h - 1)}));
    const QImage right = handleImage(
        h, QPolygon({QPoint(1, h - 1), QPoint(1, 0), QPoint(2 * q, 2 * q - 1), QPoint(2 * q, h - 1)}));
    return {left, middle, right};
}

// The pointer as a fraction of the width, from whole pixels. Callers must rule out a width of 0
// first.
float HueSaturationSlider::position(const QMouseEvent* event) const
{
    return float(qRound(event->localPos().x())) / float(width());
}

// Shifts bound i and pushes the next one in that direction by whatever would break the minimum
// gap, and so on along the circle. The depth limits the chain: 5 - depth bounds at most, so 4
// moves a single bound. With b1 = 0.3, b2 = 0.35 and delta 0.1, b1 goes to 0.4 and b2 is pushed by
// 0.1 + 0.01 - 0.05 = 0.06 to 0.41.
void HueSaturationSlider::MoveHandle(int i, int depth, float delta)
{
    auto& b = values;
    for (int k = depth; k <= 4; ++k) {
        if (delta > 0.0f) {
            const int n = (i + 1) % 4;
            // Measured before the bound moves, since the push is worked out from the old gap. A
            // neighbour beyond the right edge gives a negative difference: from 0.9 to 0.1 is -0.8
            // + 1 = 0.2.
            float gap = b[size_t(n)] - b[size_t(i)];
            if (gap <= 0.0f)
                gap += 1.0f;
            b[size_t(i)] = wrap(b[size_t(i)] + delta);
            delta = std::max(0.0f, delta + kMinimumGap - gap);
            i = n;
        } else if (delta < 0.0f) {
            const int p = (i + 3) % 4;
            float gap = b[size_t(i)] - b[size_t(p)];
            if (gap <= 0.0f)
                gap += 1.0f;
            b[size_t(i)] = wrap(b[size_t(i)] + delta);
            delta = -std::max(0.0f, kMinimumGap - gap - delta);
            i = p;
        } else {
            return;
        }
    }
}

void HueSaturationSlider::mousePressEvent(QMouseEvent* event)
{
    // A strip without width has no positions to hit.
    if (event->button() != Qt::LeftButton || !active || width() <= 0)
        return;
    pressed = true;
    const float w = float(width());
    const float t = position(event);
    if (middleImage.height() != height())
        middleImage = QPixmap::fromImage(HandleImages(height())[1]);
    // The hit zone is the image plus 2 pixels, 7 in all for a strip 8 high. The outer handles lie
    // outside their bounds and overlap them by 2 pixels, while the middle ones are centred. Where
    // zones overlap, the lower index wins.
    const float hw = float(middleImage.width() + 2) / w;
    const float e = 2.0f / w;
    const auto& b = values;
    int handle = -1;
    if (b[0] - hw + e < t && t < b[0] + e)
        handle = 0;
    else if (b[1] - hw / 2 < t && t < b[1] + hw / 2)
        handle = 1;
    else if (b[2] - hw / 2 < t && t < b[2] + hw / 2)
        handle = 2;
    else if (b[3] - e < t && t < b[3] - e + hw)
        handle = 3;
    if (handle >= 0) {
        activeHandle = handle;
        lastPosition = t;
        return;
    }
    activeHandle = -1;
    activeBand = -1;
    for (int i = 0; i < 3; ++i) {
        const float s = b[size_t(i)], n = b[size_t(i + 1)];
        // A band whose end is not past its start crosses the right edge: from 0.9 to 0.1 it takes
        // in 0.95 and 0.05.
        if (n > s ? (s < t && t < n) : (t > s || t < n)) {
            activeBand = i;
            lastPosition = t;
            return;
        }
    }
}

void HueSaturationSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed)
        return;
    // The button is already up although no release came here, so one is made up to stop the timer
    // and announce the drag.
    if (!(event->buttons() & Qt::LeftButton)) {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(event->localPos().toPoint()), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        mouseReleaseEvent(&release);
        return;
    }
    if ((activeHandle < 0 && activeBand < 0) || !active || width() <= 0) {
        event->ignore();
        return;
    }
    const float t = position(event);
    const float d = t - lastPosition;
    if (activeHandle >= 0) {
        MoveHandle(activeHandle, 0, d);
    } else if (activeBand == 1) {
        // All bounds shift by the same step, which keeps the widths of the range.
        for (float& v : values)
            v = wrap(v + d);
    } else {
        const int s = activeBand;
        // The leading edge goes first to make room for the trailing one. Depth 2 lets it push two
        // more bounds, which is every bound but the trailing edge; depth 4 then moves the trailing
        // edge alone.
        if (d > 0.0f) {
            MoveHandle((s + 1) % 4, 2, d);
            MoveHandle(s, 4, d);
        } else {
            MoveHandle(s, 2, d);
            MoveHandle((s + 1) % 4, 4, d);
        }
    }
    lastPosition = t;
    update();
    // Each step restarts the rest count, while a running timer is kept until the release.
    ticks = 0;
    if (!timerId)
        timerId = startTimer(kTickMs, Qt::CoarseTimer);
}

void HueSaturationSlider::notifyIfMoved()
{
    // Compares pointer positions, not bounds, so a release right after a rest does not announce
    // the same position twice.
    if (lastPosition != lastNotified) {
        lastNotified = lastPosition;
        emit valueChanged();
    }
}

void HueSaturationSlider::Tick()
{
    // Seven ticks only count and the eighth announces: 8 x 32 ms = 256 ms after the last step.
    if (ticks < kRestTicks) {
        ++ticks;
        return;
    }
    ticks = 0;
    notifyIfMoved();
}

void HueSaturationSlider::timerEvent(QTimerEvent* event)
{
    if (timerId && event->timerId() == timerId)
        Tick();
    else
        QWidget::timerEvent(event);
}

void HueSaturationSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressed)
        return;
    pressed = false;
    // A timer exists only if the drag moved, so a plain click emits nothing.
    if (timerId) {
        killTimer(timerId);
        timerId = 0;
        notifyIfMoved();
    }
    activeHandle = -1;
}

void HueSaturationSlider::paintEvent(QPaintEvent*)
{
    if (!active)
        return;
    QPainter painter(this);
    const int w = width(), h = height();
    painter.fillRect(rect(), palette().brush(QPalette::Window));
    int ix[4];
    for (int k = 0; k < 4; ++k)
        ix[k] = int(values[size_t(k)] * float(w));
    const auto band = [&](int a, int b, const QColor& colour) {
        if (b > a) {
            painter.fillRect(QRect(a, 0, b - a, h), colour);
        } else {
            painter.fillRect(QRect(a, 0, w - a, h), colour);
            painter.fillRect(QRect(0, 0, b, h), colour);
        }
    };
    const QColor falloff(150, 150, 150), core(120, 120, 120);
    band(ix[0], ix[1], falloff);
    band(ix[2], ix[3], falloff);
    band(ix[1], ix[2], core);
    // A press may have refreshed the middle image alone, so the left one is checked as well.
    if (middleImage.height() != h || leftImage.height() != h) {
        const auto images = HandleImages(h);
        leftImage = QPixmap::fromImage(images[0]);
        middleImage = QPixmap::fromImage(images[1]);
        rightImage = QPixmap::fromImage(images[2]);
    }
    painter.drawPixmap(ix[0] - leftImage.width() + 2, 0, leftImage);
    const float half = float(middleImage.width()) / 2.0f;
    painter.drawPixmap(int(float(ix[1]) - half), 0, middleImage);
    painter.drawPixmap(int(float(ix[2]) - half), 0, middleImage);
    painter.drawPixmap(ix[3] - 2, 0, rightImage);
}

} // namespace Zenfa::GUI
