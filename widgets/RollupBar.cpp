/*
 * Moves one content widget between the bar's own layout and a pop-up window, depending on whether
 * the bar is rolled up. A click on the built-in or an external button ends in SetExpanded, which
 * shows or hides the content, swaps the buttons and emits the signal. While the bar is collapsed,
 * enter and leave events of the bar and the pop-up drive two single-shot timers that call
 * showPopup and hidePopup. The content's current parent tells which of the two layouts holds it,
 * and both paths check it before they move the widget.
 */
#include "widgets/RollupBar.h"

#include "styles/InterfaceScaling.h"
#include "styles/StyleIcons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QCursor>
#include <QStatusTipEvent>
#include <QToolButton>

namespace Zenfa::GUI {

namespace {

// Shared by all bars: set when a bar without external buttons collapses, so that the pointer
// that just clicked the roll-up control does not pop the content up again at once.
bool justCollapsed = false;

// An expanded bar gets the arrow towards its docked edge, a collapsed one the arrow away from it:
// docked left, that is "left" when expanded and "right" when collapsed. A side that is none of the
// four areas gives an empty suffix.
QString iconSuffix(int side, bool expandedState)
{
    switch (side) {
    case Qt::LeftDockWidgetArea:
        return expandedState ? QStringLiteral("left") : QStringLiteral("right");
    case Qt::RightDockWidgetArea:
        return expandedState ? QStringLiteral("right") : QStringLiteral("left");
    case Qt::TopDockWidgetArea:
        return expandedState ? QStringLiteral("top") : QStringLiteral("bottom");
    case Qt::BottomDockWidgetArea:
        return expandedState ? QStringLiteral("bottom") : QStringLiteral("top");
    default:
        return QString();
    }
}

QIcon sideIcon(int side, bool expandedState)
{
    return Zenfa::Style::iconByPrefix(QStringLiteral("png/expand_to_") + iconSuffix(side, expandedState),
                                      QSize(-1, -1));
}

} // namespace

RollupBar::RollupBar(QWidget* parent, int side, QWidget* content)
    : QWidget(parent), showTimer(this), hideTimer(this)
{
    // The popup flag makes this a window of its own, but as a child of the bar it is still deleted
    // with it.
    popup = new QWidget(this, Qt::Popup | Qt::FramelessWindowHint);
    button = new QToolButton(this);
    button->setObjectName(QStringLiteral("rollupBtn"));
    button->setCheckable(false);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIconSize(QSize(16, 16));
    button->setProperty("zenfaShape", QStringLiteral("None"));
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, &RollupBar::my_rollupBtn_clicked);

    expandedBrush = button->palette().brush(QPalette::Window);
    collapsedBrush = expandedBrush;

    Zenfa::Style::setIgnoreScale(this, true, false);

    auto* layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    // The button goes in before any content, so the layout direction chosen in SetSide alone
    // decides at which end it sits.
    layout->addWidget(button);

    auto* inner = new QBoxLayout(QBoxLayout::LeftToRight, popup);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    popup->installEventFilter(this);

    // Both calls use the layouts through barLayout and popupLayout, so they must come after the
    // layouts are created.
    if (side != 0)
        SetSide(side);
    SetContent(content);

    showTimer.setSingleShot(true);
    showTimer.setInterval(250);
    connect(&showTimer, &QTimer::timeout, this, &RollupBar::showPopup);
    hideTimer.setSingleShot(true);
    hideTimer.setInterval(350);
    connect(&hideTimer, &QTimer::timeout, this, &RollupBar::hidePopup);
}

// Child widgets are destroyed later, by the QWidget destructor, when the RollupBar part is already
// gone. Cutting the timers, buttons and event filter loose here keeps late signals and events from
// reaching a half-destroyed bar.
RollupBar::~RollupBar()
{
    showTimer.stop();
    hideTimer.stop();
    showTimer.disconnect();
    hideTimer.disconnect();
    button->disconnect(this);
    if (firstExternal)
        firstExternal->disconnect(this);
    if (secondExternal)
        secondExternal->disconnect(this);
    popup->removeEventFilter(this);
    qWarning("~RollupBar() exec\n");
}

// The cast holds because the constructor installs a QBoxLayout; replacing the bar's layout with
// another kind would break it. The same goes for popupLayout.
QBoxLayout* RollupBar::barLayout() const
{
    return static_cast<QBoxLayout*>(layout());
}

QBoxLayout* RollupBar::popupLayout() const
{
    return static_cast<QBoxLayout*>(popup->layout());
}

// The direction puts the button against the docked edge and the content on its inner side; for a
// right dock that means laying out from right to left. Bars at the left and right have a fixed
// width and stretch in height, the others the reverse.
void RollupBar::SetSide(int side)
{
    if (side == barSide)
        return;
    barSide = side;
    QBoxLayout::Direction direction = QBoxLayout::LeftToRight;
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    switch (side) {
    case Qt::LeftDockWidgetArea:
        policy = QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        break;
    case Qt::RightDockWidgetArea:
        direction = QBoxLayout::RightToLeft;
        policy = QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        break;
    case Qt::TopDockWidgetArea:
        direction = QBoxLayout::TopToBottom;
        break;
    case Qt::BottomDockWidgetArea:
        direction = QBoxLayout::BottomToTop;
        break;
    default:
        break;
    }
    barLayout()->setDirection(direction);
    setSizePolicy(policy);
    button->setSizePolicy(policy);
    updateIcons();
}

// The bar owns its content: the old widget is deleted once control returns to the event loop, and
// null just leaves the bar empty. New content goes into the bar's layout even while collapsed,
// hidden until showPopup or SetExpanded needs it.
void RollupBar::SetContent(QWidget* content)
{
    if (content == contentWidget)
        return;
    if (contentWidget) {
        if (expanded)
            contentWidget->hide();
        // The old content may sit in either layout, depending on whether the pop-up was used last.
        // Removing it from the one that does not hold it does nothing.
        barLayout()->removeWidget(contentWidget);
        popupLayout()->removeWidget(contentWidget);
        contentWidget->deleteLater();
    }
    contentWidget = content;
    if (contentWidget) {
        contentWidget->setParent(this);
        barLayout()->addWidget(contentWidget);
        contentWidget->setVisible(expanded);
    }
}

// The signal is emitted on every call, even when the state stays the same. Without content the
// buttons are left alone and only the flag, the icons and the background follow.
void RollupBar::SetExpanded(bool expand)
{
    if (contentWidget) {
        if (expand) {
            if (contentWidget->parentWidget() == popup) {
                popupLayout()->removeWidget(contentWidget);
                // Changing the parent hides a widget, so the show() further down is needed even if
                // the content was visible in the pop-up.
                contentWidget->setParent(this);
                barLayout()->addWidget(contentWidget);
            }
            if (buttonShown && externalAlive()) {
                button->hide();
                // A single shared external button stays visible in both states, so only a pair is
                // swapped.
                if (firstExternal != secondExternal) {
                    firstExternal->show();
                    secondExternal->hide();
                }
            }
            contentWidget->show();
        } else {
            contentWidget->hide();
            if (buttonShown && externalAlive()) {
                button->show();
                if (firstExternal != secondExternal) {
                    firstExternal->hide();
                    secondExternal->show();
                }
            }
            if (!externalSet)
                justCollapsed = true;
        }
        if (popup->isVisible())
            popup->hide();
    }
    // Must be set before the two updates, which choose icon and brush by this flag.
    expanded = expand;
    updateIcons();
    updateButtonBackground();
    emit expandChanged(expanded);
}

// With external buttons, the built-in one is visible only while collapsed. Of a pair, the first is
// visible while expanded and the second while collapsed; a shared button just follows show.
void RollupBar::SetButtonVisible(bool show)
{
    buttonShown = show;
    if (externalAlive() && firstExternal != secondExternal) {
        button->setVisible(!expanded && show);
        firstExternal->setVisible(expanded && show);
        secondExternal->setVisible(!expanded && show);
    } else if (externalAlive()) {
        firstExternal->setVisible(show);
        button->setVisible(!expanded && show);
    } else {
        button->setVisible(show);
    }
    // Without controls a collapsed bar could never be opened again.
    if (!show && !expanded)
        SetExpanded(true);
}

// If one argument is null, the other button serves both states; if both are null, the bar drops
// its external buttons. The old connections are cut first, because passing the same button again
// would otherwise connect it twice and each click would toggle the bar back. Visibility is not
// touched here.
void RollupBar::SetExternalButtons(QAbstractButton* whenExpanded, QAbstractButton* whenCollapsed)
{
    if (firstExternal)
        disconnect(firstExternal.data(), &QAbstractButton::clicked, this, &RollupBar::my_rollupBtn_clicked);
    if (secondExternal && secondExternal != firstExternal)
        disconnect(secondExternal.data(), &QAbstractButton::clicked, this, &RollupBar::my_rollupBtn_clicked);
    firstExternal = whenExpanded ? whenExpanded : whenCollapsed;
    secondExternal = whenCollapsed ? whenCollapsed : whenExpanded;
    externalSet = firstExternal != nullptr;
    if (!externalSet)
        return;
    connect(firstExternal.data(), &QAbstractButton::clicked, this, &RollupBar::my_rollupBtn_clicked);
    firstExternal->setProperty("zenfaShape", QStringLiteral("None"));
    if (secondExternal != firstExternal) {
        connect(secondExternal.data(), &QAbstractButton::clicked, this, &RollupBar::my_rollupBtn_clicked);
        secondExternal->setProperty("zenfaShape", QStringLiteral("None"));
        // Each button of a pair belongs to one state and gets a fixed icon, while a shared button
        // copies the built-in one and is kept current by updateIcons.
        firstExternal->setIcon(sideIcon(barSide, true));
        secondExternal->setIcon(sideIcon(barSide, false));
    } else {
        firstExternal->setIcon(button->icon());
    }
}

void RollupBar::SetBrushes(const QBrush& expandedArg, const QBrush& collapsedArg)
{
    expandedBrush = expandedArg;
    collapsedBrush = collapsedArg;
    updateButtonBackground();
}

void RollupBar::updateIcons()
{
    button->setIcon(sideIcon(barSide, expanded));
    if (externalAlive() && firstExternal == secondExternal)
        firstExternal->setIcon(button->icon());
}

void RollupBar::updateButtonBackground()
{
    QPalette palette = button->palette();
    palette.setBrush(QPalette::Window, expanded ? expandedBrush : collapsedBrush);
    button->setPalette(palette);
    // Without this a child widget does not paint its Window brush, and the colours set through
    // SetBrushes would not show.
    button->setAutoFillBackground(true);
}

// The guarded pointers turn null when a button is deleted elsewhere, while externalSet stays true.
// Testing all three lets the built-in button take over again.
bool RollupBar::externalAlive() const
{
    return externalSet && firstExternal && secondExternal;
}

void RollupBar::my_rollupBtn_clicked()
{
    SetExpanded(!expanded);
}

void RollupBar::enterEvent(QEvent* e)
{
    if (!expanded) {
        // Coming back to the bar cancels a hide already counting down.
        hideTimer.stop();
        const QWidget* top = window();
        if (hoverPopup && !popup->isVisible() && top && top->isActiveWindow()) {
            // The first entry after a collapse only uses up the flag; the next one starts the 250
            // ms wait.
            if (justCollapsed)
                justCollapsed = false;
            else
                showTimer.start();
        }
    }
    QWidget::enterEvent(e);
}

// While a menu or drop-down list opened from the content is the active popup, nothing is started
// and the content stays open. Otherwise the cursor must be outside both rectangles, in screen
// coordinates, so crossing straight from bar to pop-up does not start the timer. A short gap is
// bridged by the 350 ms delay, which entering either one cancels.
void RollupBar::startHideIfLeft()
{
    if (!popup->isVisible() || QApplication::activePopupWidget() != popup)
        return;
    const QPoint cursor = QCursor::pos();
    const QRect barRect(mapToGlobal(QPoint(0, 0)), size());
    if (!barRect.contains(cursor) && !popup->geometry().contains(cursor))
        hideTimer.start();
}

void RollupBar::leaveEvent(QEvent* e)
{
    if (!expanded) {
        showTimer.stop();
        startHideIfLeft();
    }
    QWidget::leaveEvent(e);
}

bool RollupBar::eventFilter(QObject* watched, QEvent* e)
{
    if (watched != popup)
        return QWidget::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::Enter:
        hideTimer.stop();
        break;
    case QEvent::Leave:
        startHideIfLeft();
        break;
    case QEvent::ContextMenu:
    case QEvent::StatusTip:
        // Status tips and context menus inside the pop-up belong to the main window.
        if (QWidget* target = parentWidget()) {
            if (e->type() == QEvent::StatusTip) {
                // A copy on the stack is enough because sendEvent returns only after delivery. The
                // context menu copy also needs its local position recomputed for the target.
                QStatusTipEvent copy(static_cast<QStatusTipEvent*>(e)->tip());
                QApplication::sendEvent(target, &copy);
            } else {
                auto* menu = static_cast<QContextMenuEvent*>(e);
                QContextMenuEvent copy(menu->reason(), target->mapFromGlobal(menu->globalPos()),
                                       menu->globalPos(), menu->modifiers());
                QApplication::sendEvent(target, &copy);
            }
        }
        break;
    default:
        break;
    }
    // The pop-up's events are only watched, so it still handles them itself.
    return false;
}

void RollupBar::showPopup()
{
    if (expanded || popup->isVisible())
        return;
    if (contentWidget) {
        // Hiding the pop-up leaves the content inside it, so a second showing must not add it to
        // the layout again. SetExpanded takes it back.
        if (contentWidget->parentWidget() != popup) {
            barLayout()->removeWidget(contentWidget);
            contentWidget->setParent(popup);
            popupLayout()->addWidget(contentWidget);
        }
        contentWidget->show();
    }
    // The size hint below is read after this pass, so that it reflects the content just moved in.
    Zenfa::Style::relayoutWidgetTree(popup);
    const QSize hint = popup->sizeHint();
    const int w = hint.width();
    const int h = hint.height();
    const int W = width();
    const int H = height();
    QSize size(w, h);
    QPoint place(0, 0);
    // The pop-up takes the bar's length along the edge and its own hint across it. For a left bar
    // of 20 by 400 and a hint of 200 by 150, it is 200 by 400 at x = 20, beside the bar; with
    // external buttons it starts at x = 0 and covers the bar. On the right, x is -200, or 20 - 200
    // = -180 with external buttons.
    switch (barSide) {
    case Qt::LeftDockWidgetArea:
        size = QSize(w, H);
        place = externalSet ? QPoint(0, 0) : QPoint(W, 0);
        break;
    case Qt::RightDockWidgetArea:
        size = QSize(w, H);
        place = externalSet ? QPoint(W - w, 0) : QPoint(-w, 0);
        break;
    case Qt::TopDockWidgetArea:
        size = QSize(W, h);
        place = externalSet ? QPoint(0, 0) : QPoint(0, H);
        break;
    case Qt::BottomDockWidgetArea:
        size = QSize(W, h);
        place = externalSet ? QPoint(0, H - h) : QPoint(0, -h);
        break;
    default:
        break;
    }
    popup->setFixedSize(size);
    popup->move(mapToGlobal(place));
    popup->show();
}

void RollupBar::hidePopup()
{
    popup->hide();
}

} // namespace Zenfa::GUI
