/*
 * Places a palette's items side by side in one row and owns them. Items enter through insertAction
 * or addItem; sizeHint and setGeometry then walk the same list, skip empty items and advance by
 * width plus spacing. The two walks have to stay in step, or the width reported to the parent no
 * longer fits the positions handed out.
 */
#include "widgets/ToolPaletteLayout.h"

#include "widgets/ToolPaletteItem.h"

#include <QWidget>

namespace Zenfa::GUI {

ToolPaletteLayout::ToolPaletteLayout(QWidget* parent) : QLayout(parent) {}

ToolPaletteLayout::~ToolPaletteLayout()
{
    // QLayout leaves its items to the subclass. One removed through takeAt has left the list and
    // belongs to the caller.
    qDeleteAll(items);
}

void ToolPaletteLayout::addItem(QLayoutItem* item)
{
    // Only action items belong here; anything else is dropped rather than leaked.
    if (auto* entry = dynamic_cast<ToolPaletteItem*>(item))
        items.append(entry);
    else
        delete item;
}

QLayoutItem* ToolPaletteLayout::itemAt(int index) const
{
    // Qt walks a layout by raising the index until null comes back, so an index past the end is a
    // normal call.
    return index >= 0 && index < items.size() ? items.at(index) : nullptr;
}

QLayoutItem* ToolPaletteLayout::takeAt(int index)
{
    if (index < 0 || index >= items.size())
        return nullptr;
    return items.takeAt(index);
}

int ToolPaletteLayout::count() const
{
    return items.size();
}

QSize ToolPaletteLayout::sizeHint() const
{
    QSize size(0, 0);
    for (const ToolPaletteItem* item : items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // The last visible item adds its spacing too: widths 24 and 30 with spacing 2 give 58
        // before the margins.
        size.rwidth() += hint.width() + spacing();
        size.setHeight(qMax(size.height(), hint.height()));
    }
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize ToolPaletteLayout::minimumSize() const
{
    return sizeHint();
}

void ToolPaletteLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    int x = rect.x() + contentsMargins().left();
    const int y = rect.y() + contentsMargins().top();
    for (ToolPaletteItem* item : items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + spacing();
    }
}

void ToolPaletteLayout::insertAction(int index, QAction* action, QWidget* widget)
{
    addChildWidget(widget);
    auto* item = new ToolPaletteItem(action, widget);
    // An index equal to the size still inserts, at the end; a negative or larger one appends.
    if (index < 0 || index > items.size())
        items.append(item);
    else
        items.insert(index, item);
    invalidate();
}

int ToolPaletteLayout::indexOf(QAction* action) const
{
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i)->action() == action)
            return i;
    return -1;
}

} // namespace Zenfa::GUI
