/*
 * Paints a thumbnail cell in two steps: a coloured frame along the cell's edge, then the picture
 * centred inside the margin. The picture comes from the model's decoration role as a QImage, and
 * an item without one is left to the base class. sizeHint() and paint() both start from the
 * option's decorationSize, so the view's icon size sets the size of the cell.
 */
#include "product/cListDelegate.h"

#include "widgets/DialogScale.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QStyleOptionViewItem>

#include <cmath>

namespace Zenfa::ZipViewer {

// The scaled values replace the header's defaults of 6 and 4.
cListDelegate::cListDelegate(QObject* parent)
    : QItemDelegate(parent), margin(GUI::roundedPixels(6)), frameWidth(GUI::roundedPixels(4))
{
}

QSize cListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The margin is added once, not per side: a decoration of 100 with a margin of 6 asks for 106,
    // while paint() draws a cell of 100 and leaves the rest as a gap.
    return option.decorationSize + QSize(margin, margin);
}

void cListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const
{
    const QImage image = index.isValid() ? index.data(Qt::DecorationRole).value<QImage>() : QImage();
    if (image.isNull()) {
        QItemDelegate::paint(painter, option, index);
        return;
    }
    const QSize cellSize = option.decorationSize;
    const QRect area = option.rect;
    QRect cell(QPoint(0, 0), cellSize);
    switch (option.decorationPosition) {
    case QStyleOptionViewItem::Left:
        cell.moveTo(area.left(), area.top() + (area.height() - cellSize.height()) / 2);
        break;
    case QStyleOptionViewItem::Right:
        // QRect::right() is left + width - 1, hence the + 1 to make the cell end flush with the
        // area; bottom() below works the same way.
        cell.moveTo(area.right() + 1 - cellSize.width(),
                    area.top() + (area.height() - cellSize.height()) / 2);
        break;
    case QStyleOptionViewItem::Top:
        cell.moveTo(area.left() + (area.width() - cellSize.width()) / 2, area.top());
        break;
    case QStyleOptionViewItem::Bottom:
        cell.moveTo(area.left() + (area.width() - cellSize.width()) / 2,
                    area.bottom() + 1 - cellSize.height());
        break;
    }
    // A pen is centred on the outline it draws, so moving in by half its width keeps the frame
    // within the cell.
    const int inset = frameWidth / 2;
    const QRect frame = cell.adjusted(inset, inset, -inset, -inset);

    painter->save();
    QColor colour;
    const bool selected = option.state & QStyle::State_Selected;
    if (usePalette) {
        const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (option.state & QStyle::State_Active) ? QPalette::Active
                                                                                   : QPalette::Inactive;
        colour = option.palette.brush(group, selected ? selectedRole : normalRole).color();
    } else {
        colour = selected ? selectedColor : normalColor;
    }
    painter->setPen(QPen(QBrush(colour), frameWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter->setBrush(Qt::NoBrush);
    // Drawn before the window and viewport change below, because the frame is in the view's
    // coordinates.
    painter->drawRect(frame);

    const QRect imageArea = cell.adjusted(margin, margin, -margin, -margin);
    QSize target = image.size();
    // Pictures are only shrunk, never enlarged. In a cell of 100 with margin 6 the room is 88 by
    // 88, so a 100 by 50 picture becomes 88 by 44 and starts 6 + 22 = 28 pixels below the cell's
    // top.
    if (target.width() > imageArea.width() || target.height() > imageArea.height())
        target.scale(imageArea.size(), Qt::KeepAspectRatio);
    const QRect placed(QPoint(imageArea.left() + (imageArea.width() - target.width()) / 2,
                              imageArea.top() + (imageArea.height() - target.height()) / 2),
                       target);
    // The image's own rectangle mapped onto the target, so the painter scales it smoothly.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->setWindow(image.rect());
    painter->setViewport(placed);
    painter->drawImage(0, 0, image);
    // Also undoes the coordinate mapping, which would otherwise misplace whatever is painted next
    // with this painter.
    painter->restore();
}

} // namespace Zenfa::ZipViewer
