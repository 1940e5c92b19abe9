/*
 * Stacks items from top to bottom at their hinted heights and scrolls them when they outgrow the
 * area. The bar's value is the single source of the scroll position: a change sets the offset to
 * its negative and lays everything out again. Requests to reveal a widget only set the bar and let
 * that path do the moving. Empty items take no part in sizes or placement.
 */
#include "widgets/LineDockLayout.h"

#include <QScrollBar>
#include <QWidget>

#include <algorithm>

namespace Zenfa::GUI {

LineDockLayout::LineDockLayout(QWidget* parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    bar = new QScrollBar(Qt::Vertical, parent);
    bar->hide();
    connect(bar, &QScrollBar::valueChanged, this, &LineDockLayout::onValueChanged);
    connect(this, &LineDockLayout::scrollToWidget, this, &LineDockLayout::onScrollToWidget);
}

LineDockLayout::~LineDockLayout()
{
    // Frees the items still held; one removed by takeAt belongs to its caller.
    qDeleteAll(items);
}

void LineDockLayout::addItem(QLayoutItem* item)
{
    items.append(item);
    invalidate();
}

QLayoutItem* LineDockLayout::itemAt(int index) const
{
    return index >= 0 && index < items.size() ? items.at(index) : nullptr;
}

QLayoutItem* LineDockLayout::takeAt(int index)
{
    if (index < 0 || index >= items.size())
        return nullptr;
    QLayoutItem* item = items.takeAt(index);
    invalidate();
    return item;
}

int LineDockLayout::count() const
{
    return items.size();
}

bool LineDockLayout::hasVisibleItems() const
{
    return std::any_of(items.begin(), items.end(), [](const QLayoutItem* i) { return !i->isEmpty(); });
}

int LineDockLayout::contentHeight() const
{
    int h = 0;
    for (const QLayoutItem* item : items)
        if (!item->isEmpty())
            h += item->sizeHint().height() + spacing();
    // The sum has one spacing too many after the last item, and with no visible item the clamp
    // keeps the result at 0.
    return std::max(0, h - spacing());
}

QSize LineDockLayout::sizeHint() const
{
    int w = 0;
    for (const QLayoutItem* item : items)
        if (!item->isEmpty())
            w = std::max(w, item->sizeHint().width());
    const QMargins m = contentsMargins();
    return QSize(w + m.left() + m.right(), contentHeight() + m.top() + m.bottom());
}

QSize LineDockLayout::minimumSize() const
{
    int w = 0;
    int h = 0;
    // Takes the largest single item, not the sum, since the rest can be scrolled to.
    for (const QLayoutItem* item : items) {
        if (item->isEmpty())
            continue;
        w = std::max(w, item->minimumSize().width());
        h = std::max(h, item->minimumSize().height());
    }
    const QMargins m = contentsMargins();
    return QSize(w + m.left() + m.right(), h + m.top() + m.bottom());
}

QSize LineDockLayout::maximumSize() const
{
    return QSize(QLAYOUTSIZE_MAX, QLAYOUTSIZE_MAX);
}

void LineDockLayout::setGeometry(const QRect& rect)
{
    // Must come before the bar is touched. A smaller range can clamp the bar's value, which calls
    // onValueChanged and so this method again with geometry(), by then the new rectangle.
    QLayout::setGeometry(rect);
    const QRect area = contentsRect();
    const int total = contentHeight();
    const bool scrolling = total > area.height();
    const int barWidth = scrolling ? bar->sizeHint().width() : 0;
    // Content 500 high in an area of 300 gives a range of 0 to 200; at 200 the last item ends at
    // the area's bottom.
    bar->setRange(0, std::max(0, total - area.height()));
    bar->setPageStep(area.height());
    // QRect's right() is the last column inside, hence the + 1.
    bar->setGeometry(area.right() - barWidth + 1, area.top(), barWidth, area.height());
    bar->setVisible(scrolling);
    // Read after the range is set, so a clamped scroll position is already in the offset.
    int y = area.top() + offset;
    for (QLayoutItem* item : items) {
        if (item->isEmpty())
            continue;
        const int h = item->sizeHint().height();
        // Scrolled items lie partly above the area; the toolkit's widget item would pull them
        // back inside it, so widgets are placed directly.
        const QRect place(area.left(), y, area.width() - barWidth, h);
        if (QWidget* w = item->widget())
            w->setGeometry(place);
        else
            item->setGeometry(place);
        y += h + spacing();
    }
}

void LineDockLayout::onValueChanged(int value)
{
    offset = -value;
    setGeometry(geometry());
}

// Scrolls by the least amount that shows the whole widget and does nothing if it is already in
// view. A widget taller than the page is aligned by its top.
void LineDockLayout::onScrollToWidget(const QWidget* widget)
{
    if (!widget)
        return;
    const int s = bar->value();
    const int page = bar->pageStep();
    // The widget's top within the visible page, and within the whole line.
    const int top = widget->geometry().top() - contentsRect().top();
    const int height = widget->height();
    if (top >= 0 && top + height <= page)
        return;
    const int lineTop = top + s;
    // With page 300, bar at 100 and a widget 80 high at top 250, lineTop is 350 and the bar goes
    // to 130, so the widget ends at the page's bottom.
    if (height <= page)
        bar->setValue(top < 0 ? lineTop : lineTop + height - page);
    else
        bar->setValue(lineTop);
}

void LineDockLayout::onChildGroupTabChanged(int)
{
    // The widget is whichever object sent the signal; a direct call has no sender and is ignored
    // as null.
    onScrollToWidget(qobject_cast<const QWidget*>(sender()));
}

void LineDockLayout::onShowScrollBar()
{
    setGeometry(geometry());
}

void LineDockLayout::onScrollGroup()
{
    onScrollToWidget(qobject_cast<const QWidget*>(sender()));
}

} // namespace Zenfa::GUI
