/*
 * Shows a gradient track with one or more handles whose values run from 0 to 1, and lets the mouse
 * drag them. A press chooses the handle, moves go through SetValue(), which applies the order and
 * pair rules, and release() sends the last report and valueCommit. In deferred mode a drag reports
 * through a timer once the handle rests. The per-handle vectors share one index, and drawingOrder
 * lists those indexes from the topmost handle down, for both painting and hit testing.
 */
#include "widgets/RangeGradientSlider.h"

#include "styles/InterfaceScaling.h"

#include <QImage>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

namespace Zenfa::GUI {

namespace {

constexpr float kEpsilon = 1e-6f;
constexpr int kRestTicks = 8;

bool near(float a, float b)
{
    return std::fabs(a - b) <= kEpsilon;
}

int scaled(double n)
{
    return int(std::lround(n * Zenfa::Style::uiScale()));
}

} // namespace

RangeGradientSlider::RangeGradientSlider(QWidget* parent) : QWidget(parent)
{
    // Moves then arrive without a button held, which lets mouseMoveEvent() notice a drag whose
    // release never reached the widget.
    setMouseTracking(true);
    SetValues({0.0f});
}

int RangeGradientSlider::margin() const
{
    // Also half the width of a handle picture, so handles at 0 and 1 still fit inside the widget.
    return scaled(4);
}

int RangeGradientSlider::handleHeight() const
{
    return scaled(8);
}

int RangeGradientSlider::trackLength() const
{
    // Pixels between value 0 and value 1: a width of 209 with a margin of 4 gives 200. It is
    // negative in a very narrow widget, so callers test it before use.
    return width() - 1 - 2 * margin();
}

// Replaces the handles and resets their colours, locks and pictures, so those must be set again
// afterwards. No signal is emitted. Apart from NaN, which becomes 0, values are stored as given;
// the limits in SetValue() rely on them being ascending unless free order is on.
void RangeGradientSlider::SetValues(const std::vector<float>& newValues)
{
    values.clear();
    for (float v : newValues)
        values.push_back(std::isnan(v) ? 0.0f : v);
    const size_t n = values.size();
    committed = values;
    drawingOrder.resize(n);
    for (size_t i = 0; i < n; ++i)
        drawingOrder[i] = float(i);
    locked.assign(n, false);
    fillColors.assign(n, QColor(Qt::white));
    outlineColors.assign(n, QColor(Qt::black));
    pictures.assign(n, QPixmap());
    pictureShapes.assign(n, -1);
    // A drag may be in progress, so indexes beyond the new count are dropped before anything uses
    // them on the shorter vectors.
    if (grabbed >= int(n))
        grabbed = -1;
    if (partner >= int(n))
        partner = -1;
    if (pending >= int(n))
        pending = -1;
    update();
}

void RangeGradientSlider::SetHandleColors(int i, const QColor& fill, const QColor& outline)
{
    if (i < 0 || i >= Count())
        return;
    fillColors[size_t(i)] = fill;
    outlineColors[size_t(i)] = outline;
    dropPicture(i);
    update();
}

void RangeGradientSlider::SetColors(const QColor& start, const QColor& end)
{
    if (start == gradientStart && end == gradientEnd)
        return;
    gradientStart = start;
    gradientEnd = end;
    // No real width equals -1, so the next paint rebuilds the gradient brush.
    gradientWidth = -1;
    update();
}

void RangeGradientSlider::SetPaired(bool on)
{
    if (on == paired)
        return;
    paired = on;
    for (int i = 0; i < Count(); ++i)
        dropPicture(i);
    update();
}

void RangeGradientSlider::SetFreeOrder(bool on)
{
    if (on == freeOrder)
        return;
    freeOrder = on;
    for (int i = 0; i < Count(); ++i)
        dropPicture(i);
    // SetValue() limits a handle by its neighbours' values, which needs ascending order. Just the
    // values are sorted; colours and locks stay with their index.
    if (!freeOrder)
        std::sort(values.begin(), values.end());
    update();
}

void RangeGradientSlider::SetDeferred(bool on)
{
    deferred = on ? 1 : 0;
}

void RangeGradientSlider::SetLocked(int i, bool on)
{
    // The lock is read when a press looks for a handle; SetValue() ignores it, so code can still
    // move a locked handle.
    if (i >= 0 && i < Count())
        locked[size_t(i)] = on;
}

float RangeGradientSlider::Value(int i) const
{
    return i >= 0 && i < Count() ? values[size_t(i)] : 0.0f;
}

// Pairs are 0 and 1, 2 and 3, and so on. With an odd count the last handle has no partner and
// gives -1.
int RangeGradientSlider::partnerOf(int i) const
{
    if (!paired || i < 0 || i >= Count())
        return -1;
    if (i % 2)
        return i - 1;
    return i + 1 < Count() ? i + 1 : -1;
}

void RangeGradientSlider::dropPicture(int i)
{
    if (i >= 0 && i < Count()) {
        pictures[size_t(i)] = QPixmap();
        pictureShapes[size_t(i)] = -1;
    }
}

// Moves one handle and, in paired mode, perhaps its partner. The signal names a single handle even
// when both moved, so a listener reads the partner through Value(). With separate set, a handle
// leaves a partner at the same value instead of taking it along.
void RangeGradientSlider::SetValue(int i, bool separate, float v)
{
    const int n = Count();
    if (i < 0 || i >= n || std::isnan(v))
        return;
    v = std::clamp(v, 0.0f, 1.0f);
    if (near(v, values[size_t(i)]))
        return;
    if (!freeOrder) {
        float lower = 0.0f;
        float upper = 1.0f;
        int p = -1;
        auto at = [this](int k, float fallback) {
            return k >= 0 && k < Count() ? values[size_t(k)] : fallback;
        };
        // The limits are the nearest handles outside the pair, not the partner. With four handles,
        // 2 and 3 may both move between the values of handle 1 and the upper end 1.
        if (!paired) {
            lower = at(i - 1, 0.0f);
            upper = at(i + 1, 1.0f);
        } else if (i % 2) {
            p = i - 1;
            lower = at(i - 2, 0.0f);
            upper = at(i + 1, 1.0f);
        } else if (i < n - 1) {
            p = i + 1;
            lower = at(i - 1, 0.0f);
            upper = at(i + 2, 1.0f);
        } else {
            lower = at(i - 1, 0.0f);
        }
        v = std::max(lower, std::min(v, upper));
        // Tested again after limiting: a handle pressed against its neighbour does not change and
        // must not report.
        if (near(v, values[size_t(i)]))
            return;
        if (p >= 0) {
            float& mine = values[size_t(i)];
            float& theirs = values[size_t(p)];
            const bool together = near(mine, theirs);
            const bool even = i % 2 == 0;
            // The even handle is the lower one of a pair, so moving away from the partner means
            // down for it and up for the odd one.
            const bool away = even ? v < mine : v > mine;
            const bool onto = even ? v >= theirs : v <= theirs;
            if (away && together && !separate) {
                theirs = v;
            } else if (onto) {
                if (together && joinedDrag && separate) {
                    // The pair splits the other way: the drag carries on with the partner, and
                    // the handle first grabbed stays where the pair was.
                    std::swap(grabbed, partner);
                    std::swap(grabbedStart, partnerStart);
                    joinedDrag = false;
                    i = p;
                } else {
                    // The handle pushes its partner ahead. With a pair at 0.4 and 0.6, moving the
                    // lower one to 0.7 puts both at 0.7, which keeps the pair in order.
                    theirs = v;
                }
            }
        }
        // Cleared by the first real move, so a pair can change which handle is dragged only at the
        // start of a drag.
        joinedDrag = false;
    }
    values[size_t(i)] = v;
    update();
    if (signalsBlocked()) {
        // With signals blocked the value counts as known, so reportPending() will not announce it
        // later.
        committed[size_t(i)] = v;
        return;
    }
    // Only a drag is deferred; a value set while no handle is grabbed is reported at once.
    if (!deferred || grabbed < 0) {
        emit valueChanged(i, v);
        return;
    }
    pending = i;
    // Every change restarts the count. Eight ticks of 32 ms mean a report after roughly a quarter
    // of a second without movement.
    ticks = 0;
    if (!timerId)
        timerId = startTimer(32, Qt::CoarseTimer);
}

void RangeGradientSlider::reportPending()
{
    if (pending < 0 || pending >= Count())
        return;
    const float v = values[size_t(pending)];
    // A handle that went away and came back to the last reported value is not reported. An exact
    // comparison fits here, as committed holds plain copies.
    if (v == committed[size_t(pending)])
        return;
    committed[size_t(pending)] = v;
    emit valueChanged(pending, v);
    emit defferedValueChanged();
}

void RangeGradientSlider::restTick()
{
    if (++ticks < kRestTicks)
        return;
    ticks = 0;
    reportPending();
}

void RangeGradientSlider::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == timerId && timerId)
        restTick();
    else
        QWidget::timerEvent(event);
}

void RangeGradientSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int m = margin();
    const int length = trackLength();
    if (grabbed >= 0 || pressed || values.empty() || length < 0 || height() - 1 - m < 1)
        return;
    const bool control = event->modifiers() & Qt::ControlModifier;
    // Converted to track pixels, where 0 is value 0, and clamped so that a press on the margin can
    // still reach a handle at the end.
    const int px = std::clamp(int(std::lround(event->localPos().x())) - m, 0, length);
    auto pixelOf = [this, length](int k) { return int(std::lround(values[size_t(k)] * float(length))); };
    grabbed = partner = -1;
    grabOffset = 0;
    joinedDrag = false;
    // The first match wins, and the front of drawingOrder is painted last, so overlapping handles
    // give the press to the visible one.
    for (float order : drawingOrder) {
        const int k = int(order);
        if (k < 0 || k >= Count() || locked[size_t(k)])
            continue;
        const int kp = pixelOf(k);
        const int q = partnerOf(k);
        int hit = -1;
        int hitPartner = -1;
        // A lone handle, or a pair at one value without Ctrl, is hit as a whole: with a margin of
        // 4, from 5 pixels left to 5 pixels right of its pixel.
        if (q < 0 || (!control && near(values[size_t(q)], values[size_t(k)]))) {
            if (kp - (m + 1) <= px && px <= kp + m + 1)
                hit = k;
        } else {
            const int qp = pixelOf(q);
            // A split pair shows two half handles, the even one left of its value and the odd one
            // right of it. Ctrl on a joined pair uses the same halves, so the side pressed chooses
            // the handle to pull out.
            const bool even = k % 2 == 0;
            const bool inMine = even ? kp - (m + 1) <= px && px <= kp : kp <= px && px <= kp + m + 1;
            const bool inTheirs = even ? qp <= px && px <= qp + m + 1 : qp - (m + 1) <= px && px <= qp;
            if (inMine) {
                hit = k;
                hitPartner = q;
            } else if (inTheirs) {
                hit = q;
                hitPartner = k;
            }
        }
        if (hit >= 0) {
            grabbed = hit;
            partner = hitPartner;
            grabbedStart = values[size_t(hit)];
            partnerStart = hitPartner >= 0 ? values[size_t(hitPartner)] : 0.0f;
            // Keeps the handle from jumping to the pointer: with the handle at pixel 100 and a
            // press at 103, the offset is -3, and a pointer at 113 later puts it at 110.
            grabOffset = pixelOf(hit) - px;
            break;
        }
    }
    if (grabbed < 0)
        return;
    pressed = true;
    joinedDrag = true;
    if (paired) {
        // Pairs stacked at an end: take a handle that can still move inwards.
        const int g = grabbed;
        const float gv = values[size_t(g)];
        // With handles 1 and 2 both at 1, handle 2 cannot go below handle 1 and is stuck, so
        // handle 1 is taken, which can move down. The branch below does the same at 0, taking
        // handle 2 in place of handle 1.
        if (g % 2 == 0 && g > 0 && g < Count() - 1 && gv == 1.0f && values[size_t(g - 1)] == 1.0f &&
            !locked[size_t(g - 1)]) {
            grabbed = g - 1;
            partner = -1;
            grabbedStart = 1.0f;
            joinedDrag = false;
        } else if (g % 2 == 1 && near(gv, 0.0f) && g + 1 < Count() && values[size_t(g + 1)] == gv &&
                   !locked[size_t(g + 1)]) {
            grabbed = g + 1;
            partner = -1;
            grabbedStart = values[size_t(g + 1)];
            joinedDrag = false;
        }
    }
    // The grabbed handle comes to the front with its partner behind it, and the others keep their
    // sequence: grabbing 2 turns 0 1 2 3 into 2 3 0 1.
    std::vector<float> order;
    order.push_back(float(grabbed));
    const int neighbour =
        paired ? (grabbed % 2 ? grabbed - 1 : (grabbed + 1 < Count() ? grabbed + 1 : -1)) : -1;
    if (neighbour >= 0)
        order.push_back(float(neighbour));
    for (float k : drawingOrder)
        if (int(k) != grabbed && int(k) != neighbour)
            order.push_back(k);
    if (order != drawingOrder) {
        drawingOrder = order;
        update();
    }
}

void RangeGradientSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed)
        return;
    const bool control = event->modifiers() & Qt::ControlModifier;
    if (!(event->buttons() & Qt::LeftButton)) {
        // The button went up without a release event reaching the widget, so the drag is finished
        // here instead of following a pointer with no button held.
        release(int(std::lround(event->localPos().x())), control);
        return;
    }
    const int length = trackLength();
    if (length > 0)
        SetValue(grabbed, control,
                 float(int(std::lround(event->localPos().x())) + grabOffset - margin()) / float(length));
}

void RangeGradientSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    if (pressed)
        release(int(std::lround(event->localPos().x())), event->modifiers() & Qt::ControlModifier);
}

void RangeGradientSlider::release(int x, bool separate)
{
    pressed = false;
    const int length = trackLength();
    // The last position is applied while grabbed is still set, so a deferred change becomes
    // pending and is sent by reportPending() below, before valueCommit. The timer is stopped
    // afterwards because this call may have started it.
    if (length > 0)
        SetValue(grabbed, separate, float(x + grabOffset - margin()) / float(length));
    if (timerId) {
        killTimer(timerId);
        timerId = 0;
        ticks = 0;
    }
    reportPending();
    const int n = Count();
    // A grabbed index lost through SetValues() during the drag counts as moved, since its start
    // value can no longer be compared.
    bool moved = grabbed < 0 || grabbed >= n;
    if (!moved) {
        moved = std::fabs(values[size_t(grabbed)] - grabbedStart) > kEpsilon;
        if (!moved && partner >= 0)
            moved = partner >= n || std::fabs(values[size_t(partner)] - partnerStart) > kEpsilon;
    }
    // A drag that ends where it began gives no commit, even if values were reported on the way.
    if (moved)
        emit valueCommit();
    grabbed = -1;
}

RangeGradientSlider::Shape RangeGradientSlider::shapeOf(int i) const
{
    if (!paired)
        return Full;
    const int p = partnerOf(i);
    const bool onPartner = p >= 0 && near(values[size_t(i)], values[size_t(p)]);
    // The even handle draws the full shape for a pair at one value and the odd one is hidden, so
    // the pair looks like one handle.
    if (i % 2 == 0)
        return p < 0 || onPartner ? FullJoined : LeftHalf;
    return onPartner ? Hidden : RightHalf;
}

const QPixmap& RangeGradientSlider::pictureOf(int i, Shape shape)
{
    QPixmap& picture = pictures[size_t(i)];
    // The picture is reused while the shape stays the same; setters that change its look empty it
    // through dropPicture().
    if (!picture.isNull() && pictureShapes[size_t(i)] == shape)
        return picture;
    const int m = margin();
    const int h = handleHeight();
    // The odd width gives a middle column at x m, where the tip sits and where the two half shapes
    // meet.
    QImage image(2 * m + 1, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(outlineColors[size_t(i)]);
    painter.setBrush(fillColors[size_t(i)]);
    QPolygon polygon;
    switch (shape) {
    case LeftHalf:
        polygon << QPoint(m, 0) << QPoint(0, m) << QPoint(0, h - 1) << QPoint(m, h - 1);
        break;
    case RightHalf:
        polygon << QPoint(m, 0) << QPoint(m, h - 1) << QPoint(2 * m, h - 1) << QPoint(2 * m, m);
        break;
    default:
        polygon << QPoint(m, 0) << QPoint(0, m) << QPoint(0, h - 1) << QPoint(2 * m, h - 1)
                << QPoint(2 * m, m);
        break;
    }
    painter.drawPolygon(polygon);
    if (shape == FullJoined)
        painter.drawLine(m, h - 1, m, h - 1 - scaled(3));
    painter.end();
    picture = QPixmap::fromImage(image);
    pictureShapes[size_t(i)] = shape;
    return picture;
}

void RangeGradientSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int m = margin();
    const int w = width();
    const int h = height();
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const int length = trackLength();
    if (length < 0 || h - 1 - m < 1)
        return;
    QPen frame(palette().color(QPalette::Midlight));
    frame.setJoinStyle(Qt::MiterJoin);
    painter.setPen(frame);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(m - 1, 0, (w - 1 - m) - (m - 1), h - 1 - m);

    // The brush is kept between paints and rebuilt only after a change of width or colours.
    if (gradientWidth != w - 2 * m) {
        gradientWidth = w - 2 * m;
        QLinearGradient gradient(0, 0, gradientWidth, 0);
        gradient.setColorAt(0, gradientStart);
        gradient.setColorAt(1, gradientEnd);
        gradientBrush = QBrush(gradient);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradientBrush);
    // Without a pen the rectangle covers exactly its size, which leaves the one pixel frame
    // visible all round.
    painter.drawRect(m, 1, (w - 1 - m) - m, (h - 1 - m) - 1);

    // Painted from the back of the list, so that the handle grabbed last ends up on top.
    for (auto it = drawingOrder.rbegin(); it != drawingOrder.rend(); ++it) {
        const int k = int(*it);
        if (k < 0 || k >= Count())
            continue;
        const Shape shape = shapeOf(k);
        if (shape == Hidden)
            continue;
        // No margin is added to x: the tip is m pixels inside the picture, so it lands at the
        // margin plus the value's track pixel.
        painter.drawPixmap(int(std::lround(values[size_t(k)] * float(length))), h - handleHeight(),
                           pictureOf(k, shape));
    }
}

} // namespace Zenfa::GUI
