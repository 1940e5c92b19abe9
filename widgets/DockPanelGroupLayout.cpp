/*
 * Shows one panel's widget at a time below a tab bar. The panel list and the tabs share one index,
 * so adding, removing and moving must change both in the same order, and current must follow its
 * panel through each change. Tab bar signals arrive in currentTabChanged, tabMoved and onCloseTab;
 * the code blocks those signals whenever it alters the bar itself. Panel widgets become children
 * of the group without entering the item list, so count and itemAt do not see them.
 */
#include "widgets/DockPanelGroupLayout.h"

#include "widgets/DockPanel.h"
#include "widgets/DockPanelGroup.h"

#include <QTabBar>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

namespace Zenfa::GUI {

DockPanelGroupLayout::DockPanelGroupLayout(DockPanelGroup* group)
    : QLayout(group), owner(group), tabs(new QTabBar(group)), expander(new QToolButton(group))
{
    setContentsMargins(0, 0, 0, 0);
    expander->setCheckable(true);
    tabs->setMovable(true);
    connect(tabs, &QTabBar::currentChanged, this, &DockPanelGroupLayout::currentTabChanged);
    connect(tabs, &QTabBar::tabMoved, this, &DockPanelGroupLayout::tabMoved);
    connect(tabs, &QTabBar::tabCloseRequested, this, &DockPanelGroupLayout::onCloseTab);
    updateTabBar();
}

DockPanelGroupLayout::~DockPanelGroupLayout()
{
    // Items still in the list belong to the layout; one handed out by takeAt has left the list and
    // is the caller's to delete.
    qDeleteAll(items);
}

void DockPanelGroupLayout::addItem(QLayoutItem* item)
{
    items.append(item);
}

QLayoutItem* DockPanelGroupLayout::itemAt(int index) const
{
    return index >= 0 && index < items.size() ? items.at(index) : nullptr;
}

QLayoutItem* DockPanelGroupLayout::takeAt(int index)
{
    return index >= 0 && index < items.size() ? items.takeAt(index) : nullptr;
}

int DockPanelGroupLayout::count() const
{
    return items.size();
}

QWidget* DockPanelGroupLayout::currentWidget() const
{
    return current >= 0 && current < panelList.size() ? panelList.at(current)->widget() : nullptr;
}

QSize DockPanelGroupLayout::sizeHint() const
{
    QSize size = tabs->isVisible() ? tabs->sizeHint() : QSize(0, 0);
    if (QWidget* w = currentWidget())
        size = QSize(std::max(size.width(), w->sizeHint().width()), size.height() + w->sizeHint().height());
    return size;
}

QSize DockPanelGroupLayout::minimumSize() const
{
    QSize size = tabs->isVisible() ? tabs->minimumSizeHint() : QSize(0, 0);
    if (QWidget* w = currentWidget())
        size = QSize(std::max(size.width(), w->minimumSizeHint().width()),
                     size.height() + w->minimumSizeHint().height());
    return size;
}

void DockPanelGroupLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    // A hidden bar takes no height. With a bar 25 pixels high, a rectangle 200 high leaves 175 for
    // the widget, starting 25 below the top.
    const int tabHeight = tabs->isVisible() ? tabs->sizeHint().height() : 0;
    tabs->setGeometry(rect.x(), rect.y(), rect.width(), tabHeight);
    if (QWidget* w = currentWidget())
        w->setGeometry(rect.x(), rect.y() + tabHeight, rect.width(), rect.height() - tabHeight);
}

void DockPanelGroupLayout::addPanel(DockPanel* panel)
{
    if (!panel || panelList.contains(panel))
        return;
    panelList.append(panel);
    if (QWidget* w = panel->widget()) {
        addChildWidget(w);
        w->hide();
    }
    // QTabBar selects the first tab added and would signal it from inside addTab; the explicit
    // call at the end makes that selection once the bar and the owner are shown.
    const bool blocked = tabs->blockSignals(true);
    tabs->addTab(panel->title());
    tabs->blockSignals(blocked);
    updateTabBar();
    owner->show();
    if (current < 0)
        currentTabChanged(panelList.size() - 1);
}

void DockPanelGroupLayout::removePanel(DockPanel* panel)
{
    const int index = panelList.indexOf(panel);
    if (index < 0)
        return;
    // Removing the selected tab makes QTabBar signal another one while panelList still holds the
    // removed panel, so the indexes would not match yet.
    const bool blocked = tabs->blockSignals(true);
    tabs->removeTab(index);
    tabs->blockSignals(blocked);
    panelList.removeAt(index);
    if (index == current) {
        current = -1;
        if (QWidget* w = panel->widget())
            w->hide();
    } else if (current > index) {
        // Panels behind the removed one move down a place: with panel 3 current, removing panel 1
        // makes it panel 2.
        --current;
    }
    updateTabBar();
    if (panelList.isEmpty())
        owner->hide();
}

void DockPanelGroupLayout::updateTabBar()
{
    tabs->setAttribute(Qt::WA_TransparentForMouseEvents, tabs->count() == 1);
    tabs->setVisible(tabs->count() >= 2);
}

void DockPanelGroupLayout::currentTabChanged(int visibleIndex)
{
    if (visibleIndex < 0 || visibleIndex >= panelList.size())
        return;
    QWidget* next = panelList.at(visibleIndex)->widget();
    QWidget* previous = currentWidget();
    // A panel whose widget is gone cannot become current, and choosing the current one again
    // changes nothing and emits nothing.
    if (!next || next == previous)
        return;
    if (previous) {
        previous->clearFocus();
        previous->hide();
    }
    current = visibleIndex;
    // Needed when the change did not come from the bar: setCurrentIndex would otherwise signal
    // back into this slot.
    const bool blocked = tabs->blockSignals(true);
    tabs->setCurrentIndex(visibleIndex);
    tabs->blockSignals(blocked);
    expander->setChecked(true);
    next->show();
    // The size hints depend on the current widget, so cached layout sizes are stale after a
    // switch.
    invalidate();
    emit currentChanged(visibleIndex);
}

void DockPanelGroupLayout::tabMoved(int from, int to)
{
    if (from < 0 || from >= panelList.size() || to < 0 || to >= panelList.size())
        return;
    panelList.move(from, to);
    // The current panel keeps its selection while its index shifts. With current 2, moving tab 0
    // to 3 turns A B C D into B C D A, so C is now at 1; moving tab 3 to 0 puts C at 3.
    if (current == from)
        current = to;
    else if (from < current && to >= current)
        --current;
    else if (from > current && to <= current)
        ++current;
}

void DockPanelGroupLayout::onCloseTab(int visibleIndex)
{
    // Closing only hides the panel's widget and lets the panel announce it; the panel and its tab
    // stay until removePanel is called.
    if (visibleIndex >= 0 && visibleIndex < panelList.size())
        panelList.at(visibleIndex)->hide_by_close();
}

void DockPanelGroupLayout::buttonCloseClick()
{
    // With no current panel the index is -1, which onCloseTab ignores.
    onCloseTab(current);
}

void DockPanelGroupLayout::buttonMinimizeClick(bool checked)
{
    if (QWidget* w = currentWidget())
        w->setVisible(!checked);
}

void DockPanelGroupLayout::buttonMenuClick() {}

void DockPanelGroupLayout::buttonPinnedClick(bool checked)
{
    if (current >= 0 && current < panelList.size())
        panelList.at(current)->setPinned(checked);
}

} // namespace Zenfa::GUI
