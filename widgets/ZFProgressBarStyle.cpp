/*
 * Paints progress bars from pixmaps and keeps busy ones moving with a single timer shared by the
 * bars using the style. polish hooks an event filter onto each bar, and the filter adds bars to
 * animatedBars and takes them out as they are shown and hidden; the timer runs while that list has
 * entries. Each tick derives animationStep from the clock and requests repaints, and drawContents
 * turns the step into the stripe's position. Drawing splits a bar into groove, contents and label,
 * and works in a rotated frame so that one left-to-right calculation serves both orientations and
 * directions.
 */
#include "widgets/ZFProgressBarStyle.h"

#include "styles/StyleIcons.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QProgressBar>
#include <QStyleOptionProgressBar>
#include <QTimerEvent>

#include <algorithm>

namespace Zenfa::GUI {

namespace {

// Sets up the painter so that the bar is drawn from left to right into the returned rectangle,
// whatever its orientation and direction in rect.
QRect orientPainter(QPainter* painter, const QRect& rect, bool vertical, bool reversed)
{
    // The transform is left on the painter, so callers need a save before this call and a restore
    // after drawing.
    if (!vertical) {
        if (reversed) {
            // With the origin in the bottom right corner and a half turn, growing x runs from
            // right to left on screen.
            painter->translate(rect.left() + rect.width(), rect.top() + rect.height());
            painter->rotate(180);
        } else {
            painter->translate(rect.topLeft());
        }
        return QRect(0, 0, rect.width(), rect.height());
    }
    // Reversed starts at the bottom left corner with x running upwards; otherwise x runs down from
    // the top right corner. Width and height swap in the result: a bar of 20 by 200 is drawn as
    // 200 by 20.
    if (reversed) {
        painter->translate(rect.left(), rect.top() + rect.height());
        painter->rotate(-90);
    } else {
        painter->translate(rect.left() + rect.width(), rect.top());
        painter->rotate(90);
    }
    return QRect(0, 0, rect.height(), rect.width());
}

const QStyleOptionProgressBar* progressOption(const QStyleOption* option)
{
    // The type and version are checked before the cast because orientation and invertedAppearance
    // are read from the result. On null the drawing methods paint nothing.
    if (!option || option->type != QStyleOption::SO_ProgressBar || option->version < 2)
        return nullptr;
    return static_cast<const QStyleOptionProgressBar*>(option);
}

} // namespace

ZFProgressBarStyle::ZFProgressBarStyle()
    : rightCap(Zenfa::Style::resolveResourcePath(QStringLiteral("skin/progress_bar_right.png"))),
      leftCap(Zenfa::Style::resolveResourcePath(QStringLiteral("skin/progress_bar_left.png"))),
      emptyGroove(Zenfa::Style::resolveResourcePath(QStringLiteral("skin/progress_bar_no_bar.png"))),
      bar(Zenfa::Style::resolveResourcePath(QStringLiteral("skin/progress_bar_bar.png"))),
      busyStripe(QStringLiteral(":/png/Resources/workbar.png"))
{
    // Sizes come from the images, so other skin images move the fill area with them. A pixmap that
    // did not load has size 0, and its cap then takes no room.
    leftCapWidth = leftCap.width();
    rightCapWidth = rightCap.width();
    grooveHeight = emptyGroove.height();
}

ZFProgressBarStyle::~ZFProgressBarStyle()
{
    qDebug("~ZFProgressBarStyle() exec\n");
}

void ZFProgressBarStyle::polish(QWidget* widget)
{
    QCommonStyle::polish(widget);
    if (qobject_cast<QProgressBar*>(widget))
        widget->installEventFilter(this);
}

void ZFProgressBarStyle::unpolish(QWidget* widget)
{
    QCommonStyle::unpolish(widget);
    if (qobject_cast<QProgressBar*>(widget)) {
        // Once the filter is gone no Hide event arrives here, so the bar has to leave the list now
        // or it would keep the timer running.
        widget->removeEventFilter(this);
        removeAnimated(widget);
    }
}

void ZFProgressBarStyle::addAnimated(QWidget* widget)
{
    // A bar can get several Show and StyleChange events; one entry is enough, and a second would
    // outlive nothing but cost an extra update per tick.
    if (animatedBars.contains(widget))
        return;
    animatedBars.append(widget);
    if (animatedBars.size() == 1 && timerId == 0) {
        // The clock is started once and runs on while the timer is stopped, so the step never
        // jumps back when animation resumes.
        if (!clock.isValid())
            clock.start();
        // At a frameRate of 25 this is a tick every 40 ms.
        timerId = startTimer(1000 / frameRate, Qt::CoarseTimer);
    }
}

void ZFProgressBarStyle::removeAnimated(QWidget* widget)
{
    animatedBars.removeAll(widget);
    // Entries whose bar was deleted have become null. They are swept here, since a leftover would
    // keep the list from becoming empty and the timer from stopping.
    animatedBars.removeAll(QPointer<QWidget>());
    if (animatedBars.isEmpty() && timerId != 0) {
        killTimer(timerId);
        timerId = 0;
    }
}

bool ZFProgressBarStyle::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return QCommonStyle::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::Show:
    // Qt sends StyleChange after setStyle, which picks up a bar that was already visible when it
    // got this style.
    case QEvent::StyleChange:
        if (qobject_cast<QProgressBar*>(widget))
            addAnimated(widget);
        break;
    case QEvent::Hide:
    case QEvent::Destroy:
        // Removal goes by pointer, without a cast: when the QWidget destructor sends Destroy, the
        // QProgressBar part no longer exists.
        removeAnimated(widget);
        break;
    default:
        break;
    }
    return QCommonStyle::eventFilter(watched, event);
}

void ZFProgressBarStyle::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timerId || timerId == 0) {
        QCommonStyle::timerEvent(event);
        return;
    }
    // Taken from elapsed time and not from counted ticks, so a late tick moves the stripe further
    // instead of slowing it down: 1000 ms give step 25. The 40 is separate from frameRate, which
    // alters smoothness but not speed.
    animationStep = static_cast<int>(clock.elapsed() / 40);
    for (const QPointer<QWidget>& widget : qAsConst(animatedBars)) {
        auto* progress = qobject_cast<QProgressBar*>(widget.data());
        // The list holds shown bars of any range, so one that turns busy later is animated without
        // a further event.
        if (progress && progress->minimum() == 0 && progress->maximum() == 0)
            progress->update();
    }
    event->ignore();
}

void ZFProgressBarStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                     const QWidget* widget) const
{
    switch (element) {
    case CE_ProgressBar:
        if (const QStyleOptionProgressBar* bar = progressOption(option)) {
            // Each part gets a copy of the option with its own rectangle, computed from the whole
            // bar's option. The order matters: the contents cover the groove, and the label comes
            // on top.
            QStyleOptionProgressBar part = *bar;
            part.rect = subElementRect(SE_ProgressBarGroove, bar, widget);
            drawControl(CE_ProgressBarGroove, &part, painter, widget);
            part.rect = subElementRect(SE_ProgressBarContents, bar, widget);
            drawControl(CE_ProgressBarContents, &part, painter, widget);
            if (bar->textVisible) {
                part.rect = subElementRect(SE_ProgressBarLabel, bar, widget);
                // The label has no case of its own here and ends up in the application style
                // below.
                drawControl(CE_ProgressBarLabel, &part, painter, widget);
            }
        }
        return;
    case CE_ProgressBarGroove:
        drawGroove(option, painter);
        return;
    case CE_ProgressBarContents:
        drawContents(option, painter);
        return;
    default:
        break;
    }
    // Forwarding to the application style would recurse if this style were installed as it.
    const QStyle* application = QApplication::style();
    if (application && application != this)
        application->drawControl(element, option, painter, widget);
    else
        QCommonStyle::drawControl(element, option, painter, widget);
}

void ZFProgressBarStyle::drawGroove(const QStyleOption* option, QPainter* painter) const
{
    const QStyleOptionProgressBar* bar = progressOption(option);
    if (!bar || !painter)
        return;
    painter->save();
    // The groove ignores the fill direction; only the orientation turns it.
    const QRect area = orientPainter(painter, bar->rect, bar->orientation == Qt::Vertical, false);
    const int y = area.top() + (area.height() - grooveHeight) / 2;
    // With width 200, insets of 2 and caps 5 wide, the right cap starts at 193 and the middle runs
    // from 7 for 186 pixels. On a very narrow bar the middle is not positive and is skipped.
    const int rightCapX = area.width() - rightInset - rightCapWidth;
    painter->drawPixmap(leftInset, y, leftCap);
    painter->drawPixmap(rightCapX, y, rightCap);
    const int middleX = leftInset + leftCapWidth;
    const int middleWidth = rightCapX - middleX;
    if (middleWidth > 0 && !emptyGroove.isNull())
        painter->drawPixmap(QRect(middleX, y, middleWidth, grooveHeight), emptyGroove);
    painter->restore();
}

void ZFProgressBarStyle::drawContents(const QStyleOption* option, QPainter* painter) const
{
    const QStyleOptionProgressBar* bar = progressOption(option);
    if (!bar || !painter)
        return;
    const bool busy = bar->minimum == 0 && bar->maximum == 0;
    if (!busy && bar->progress == -1)
        return;

    const bool vertical = bar->orientation == Qt::Vertical;
    // A vertical bar fills upwards by default and a horizontal one follows the text direction;
    // invertedAppearance flips either.
    const bool reversed = (bar->direction == Qt::RightToLeft || vertical) != bar->invertedAppearance;

    painter->save();
    const QRect area = orientPainter(painter, bar->rect, vertical, reversed);
    const int fillLeft = leftInset + leftCapWidth;
    const int fillRight = area.width() - rightCapWidth - rightInset;
    const QRect fillArea(fillLeft, area.top() + (area.height() - grooveHeight) / 2,
                         std::max(0, fillRight - fillLeft), grooveHeight);
    painter->setPen(Qt::NoPen);
    // Cuts the stripe off at the caps while it slides in and out, within whatever clip the painter
    // already had.
    painter->setClipRect(fillArea, Qt::IntersectClip);

    if (!busy) {
        // 64-bit, and an empty or inverted range fills nothing: a range such as 50..50, which the
        // progress window's setMinimum can leave, must not divide by zero.
        const qint64 range = std::max<qint64>(1, qint64(bar->maximum) - bar->minimum);
        const qint64 steps = qint64(bar->progress) - bar->minimum;
        // With a range of 0..200, progress 50 and a fill area 186 wide, 9300 / 200 gives 46
        // pixels. The clamp keeps a progress outside the range from drawing past either end.
        const qint64 width = std::clamp<qint64>(steps * fillArea.width() / range, 0, fillArea.width());
        // The local bar is the style option; this->bar is the texture.
        if (width > 0 && !this->bar.isNull()) {
            painter->setBrushOrigin(fillArea.topLeft());
            painter->fillRect(QRect(fillArea.left(), fillArea.top(), int(width), fillArea.height()),
                              QBrush(this->bar));
        }
    } else if (fillArea.width() > 0 && !busyStripe.isNull()) {
        const int stripeWidth = busyStripe.width();
        const int period = fillArea.width() + stripeWidth;
        // One step is one pixel. With a fill area of 186 and a stripe of 40 the period is 226: x
        // starts at -40, just out of sight, reaches 185 at step 225 and begins again at -40.
        const int x = (animationStep % period) - stripeWidth;
        const QRect stripe(fillArea.left() + x,
                           fillArea.top() + (fillArea.height() - busyStripe.height()) / 2, stripeWidth,
                           busyStripe.height());
        // The texture is anchored to the stripe so that the image travels with it.
        painter->setBrushOrigin(stripe.topLeft());
        painter->fillRect(stripe, QBrush(busyStripe));
    }
    painter->restore();
}

} // namespace Zenfa::GUI
