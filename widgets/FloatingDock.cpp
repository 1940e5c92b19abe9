/*
 * Makes a line dock a frameless tool window that refits itself whenever its layout requests it.
 * The layout's limits plus the contents margins become the window's limits, and the size is then
 * clamped to them; visibility follows the parent window's state.
 */
#include "widgets/FloatingDock.h"

#include "widgets/LineDockLayout.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace Zenfa::GUI {

FloatingDock::FloatingDock(QWidget* parent) : LineDock(parent)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    connect(lineLayout(), &LineDockLayout::adjustRequested, this, &FloatingDock::adjustSize);
}

void FloatingDock::adjustSize()
{
    if (!isVisible())
        return;
    constexpr int limit = 16777215;
    const QMargins m = contentsMargins();
    const QSize margins(m.left() + m.right(), m.top() + m.bottom());
    const QSize minimum = (lineLayout()->minimumSize() + margins).boundedTo(QSize(limit, limit));
    // Raising the maximum to at least the minimum keeps the bounds in order, which std::clamp
    // below requires.
    const QSize maximum =
        (lineLayout()->maximumSize() + margins).expandedTo(minimum).boundedTo(QSize(limit, limit));
    setMinimumSize(minimum);
    setMaximumSize(maximum);
    QScreen* here = screen() ? screen() : QGuiApplication::primaryScreen();
    const int screenHeight = here ? here->geometry().height() : limit;
    // On a screen 1000 high a line preferring 1200 gets 900, unless the minimum is larger.
    const int preferred =
        std::min(screenHeight * 9 / 10, lineLayout()->sizeHint().height() + margins.height());
    resize(std::clamp(width(), minimum.width(), maximum.width()),
           std::clamp(preferred, minimum.height(), maximum.height()));
}

void FloatingDock::onParentStateChanged(Qt::WindowStates states)
{
    if (states & Qt::WindowMinimized)
        hide();
    else
        setVisible(lineLayout()->hasVisibleItems());
}

} // namespace Zenfa::GUI
