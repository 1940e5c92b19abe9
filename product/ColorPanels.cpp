/*
 * Draws the three panels and handles their mouse and drop events. The grid and the palette build a
 * CellGrid from their current size for painting and for finding the clicked cell alike, so both
 * follow one geometry. Picks leave through colorSelected, while colours travel from the swatch as
 * the colour data of a drag. The swatch and the palette load their values in the constructor and
 * write them back in the destructor, so a change made in between reaches the store only then.
 */
#include "product/ColorPanels.h"

#include "frame/Locations.h"
#include "frame/RoundAddedHalfIndefinite.h"
#include "product/tools/HslToRgb.h"
#include "config/ProductInfo.h"
#include "resources/cursors/CursorResources.h"

#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSettings>

#include <algorithm>

namespace {

const QColor kStartColor(192, 220, 192);
const QString kLastMonoColorKey = QStringLiteral("lastMonoColor");
const QString kColorPropsArray = QStringLiteral("color props");
const QString kUserColorKey = QStringLiteral("userColor");

ViewColor::DragRunner s_dragRunner = nullptr;
// One swatch drag at a time, whichever swatch started it.
bool s_swatchDragRunning = false;

// The panels' values live in the toolkit's store of the maker and the product, not in the
// program's settings tree.
QSettings panelStore()
{
    // QSettings cannot be copied; returning the temporary directly builds it in the caller's
    // variable.
    return QSettings(Zenfa::makerName(), productName());
}

QCursor eyeDropCursor()
{
    // The resources must be registered before the pixmap looks the image up by its path.
    Zenfa::registerCursorResources();
    return QCursor(QPixmap(QStringLiteral(":/cursors/Resources/EyeDrop_32x32.png")), 16, 16);
}

// The cells of a grid of columns x rows over the widget: the last pixel column and row are the
// right and bottom edges of the last cells.
class CellGrid {
public:
    // The outer lines lie on pixels 0 and size - 1, hence the 1 taken off. A width of 181 with 18
    // columns gives cells 10 wide and lines at 0, 10 and so on up to 180.
    CellGrid(const QWidget& widget, int columns, int rows)
        : columns(columns), rows(rows), cw(static_cast<float>(widget.width() - 1) / columns),
          ch(static_cast<float>(widget.height() - 1) / rows)
    {
    }

    int left(int column) const { return qRound(column * cw); }
    int top(int row) const { return qRound(row * ch); }

    // The cell under a point as row x columns + column, or -1 off the grid. A widget under 2
    // pixels on a side has cells of size 0 and no cell under any point.
    int cellAt(const QPointF& position) const
    {
        // Keeps the divisions below from dividing by 0.
        if (!(cw > 0.0f) || !(ch > 0.0f))
            return -1;
        const int x = qRound(position.x());
        const int y = qRound(position.y());
        if (x < 0 || y < 0)
            return -1;
        // The last pixel belongs to the last cell: with 18 cells 10 wide, x = 180 gives 18, which
        // the limit brings back to column 17.
        const int column = std::min(columns - 1, static_cast<int>(x / cw));
        const int row = std::min(rows - 1, static_cast<int>(y / ch));
        return row * columns + column;
    }

    void drawLines(QPainter& painter, const QWidget& widget) const
    {
        painter.setPen(Qt::black);
        for (int k = 0; k <= columns; ++k)
            painter.drawLine(left(k), 0, left(k), widget.height());
        for (int k = 0; k <= rows; ++k)
            painter.drawLine(0, top(k), widget.width(), top(k));
    }

    const int columns;
    const int rows;

private:
    const float cw;
    const float ch;
};

// A dropped colour; data that is not a colour gives an invalid one.
QColor droppedColor(const QDropEvent& event)
{
    const QMimeData* mime = event.mimeData();
    return mime ? qvariant_cast<QColor>(mime->colorData()) : QColor();
}

void acceptColorDrags(QDragEnterEvent* event)
{
    if (event->mimeData() && event->mimeData()->hasColor())
        event->acceptProposedAction();
    else
        event->ignore();
}

} // namespace

// ViewColor

ViewColor::ViewColor(QWidget* parent) : QWidget(parent), current(kStartColor)
{
    setAcceptDrops(true);
    // name() gives the colour as text without its alpha, the same form the destructor stores.
    current = QColor(panelStore().value(kLastMonoColorKey, kStartColor.name()).toString());
}

ViewColor::~ViewColor()
{
    panelStore().setValue(kLastMonoColorKey, current.name());
}

void ViewColor::setDragRunnerForTests(DragRunner runner)
{
    s_dragRunner = runner;
}

void ViewColor::setCurColor(QColor color)
{
    if (color == current)
        return;
    current = color;
    repaint();
}

void ViewColor::setText(QString) {}

void ViewColor::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        QWidget::mousePressEvent(event);
}

void ViewColor::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        emit clicked();
        event->accept();
    } else {
        QWidget::mouseReleaseEvent(event);
    }
}

void ViewColor::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The signal passes on the toolkit's own event, which is gone once its delivery ends, so
    // receivers need a direct connection.
    emit MouseDblClicked(event);
}

void ViewColor::mouseMoveEvent(QMouseEvent* event)
{
    // A move event names no button of its own, so the held buttons are asked. The drag loop can
    // deliver further moves, which must not start a second drag inside the first.
    if (!(event->buttons() & Qt::LeftButton) || s_swatchDragRunning)
        return;
    static const QPixmap dragging = [] {
        Zenfa::registerCursorResources();
        return QPixmap(QStringLiteral(":/png/Resources/Dragging_32x32.png"));
    }();
    auto* mime = new QMimeData;
    mime->setColorData(current);
    QDrag drag(this);
    drag.setMimeData(mime);
    drag.setDragCursor(dragging, Qt::CopyAction);
    drag.setDragCursor(dragging, Qt::MoveAction);
    // Set around the whole run, the test runner's included, and cleared after it; left set, no
    // swatch could be dragged again.
    s_swatchDragRunning = true;
    if (s_dragRunner)
        s_dragRunner(drag);
    else
        drag.exec(Qt::CopyAction | Qt::MoveAction);
    s_swatchDragRunning = false;
}

void ViewColor::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), current);
    painter.setPen(Qt::black);
    // A one-pixel outline reaches one pixel past the given size, so the sizes are one less to keep
    // the right and bottom edges inside.
    painter.drawRect(0, 0, width() - 1, height() - 1);
}

void ViewColor::dragEnterEvent(QDragEnterEvent* event)
{
    acceptColorDrags(event);
}

void ViewColor::dropEvent(QDropEvent* event)
{
    const QColor color = droppedColor(*event);
    if (color != current) {
        current = color;
        update();
    }
    event->acceptProposedAction();
    update();
}

// ViewGrid

ViewGrid::ViewGrid(QWidget* parent) : QWidget(parent)
{
    setCursor(eyeDropCursor());
}

// Row 0 of the grey column is 11 / 11, white, and row 11 is 0, black. In the other columns the hue
// runs from 0 / 17 to 16 / 17, so 1, the same hue as 0, is not reached, and the saturation falls
// from 14 / 14 to 3 / 14, short of grey.
QColor ViewGrid::cellColor(int column, int row)
{
    Zenfa::RgbF rgb;
    if (column == 0)
        rgb = Zenfa::hslToRgb(0.0f, 0.0f, static_cast<float>(rows - 1 - row) / (rows - 1));
    else
        rgb = Zenfa::hslToRgb(static_cast<float>(column - 1) / (columns - 1),
                              static_cast<float>(rows + 2 - row) / (rows + 2), 0.5f);
    return QColor(Zenfa::roundAddedHalfIndefinite(rgb.r * 255.0f),
                  Zenfa::roundAddedHalfIndefinite(rgb.g * 255.0f),
                  Zenfa::roundAddedHalfIndefinite(rgb.b * 255.0f));
}

void ViewGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The cell number is taken apart again below: with 18 columns, cell 20 is column 2 in row 1.
    const int cell = CellGrid(*this, columns, rows).cellAt(event->localPos());
    if (cell >= 0)
        emit colorSelected(cellColor(cell % columns, cell / columns));
}

void ViewGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const CellGrid grid(*this, columns, rows);
    // QRect takes its corner points as inclusive, so each cell ends one pixel before the next
    // begins. The lines come last, over the fills.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            painter.fillRect(
                QRect(QPoint(grid.left(c), grid.top(r)), QPoint(grid.left(c + 1) - 1, grid.top(r + 1) - 1)),
                cellColor(c, r));
    grid.drawLines(painter, *this);
}

void ViewGrid::resizeEvent(QResizeEvent*)
{
    update();
}

// ViewProp

ViewProp::ViewProp(QWidget* parent) : QWidget(parent)
{
    setAcceptDrops(true);
    setCursor(eyeDropCursor());
    QSettings store = panelStore();
    const int count = store.beginReadArray(kColorPropsArray);
    for (int i = 0; i < count; ++i) {
        store.setArrayIndex(i);
        colors.append(QColor(store.value(kUserColorKey).toString()));
    }
    store.endArray();
    // Clicks, drops and painting index this list without checking its size, so it must hold at
    // least 25 colours.
    while (colors.size() < columns * rows)
        colors.append(QColor(Qt::transparent));
}

ViewProp::~ViewProp()
{
    QSettings store = panelStore();
    // Elements of a longer earlier palette would otherwise stay behind the new count.
    store.remove(kColorPropsArray);
    store.beginWriteArray(kColorPropsArray, columns * rows);
    for (int i = 0; i < columns * rows; ++i) {
        store.setArrayIndex(i);
        const QColor& color = colors.at(i);
        // name() carries no alpha: an empty cell would be stored as opaque black, so it is written
        // as a word that the constructor reads back as transparent.
        store.setValue(kUserColorKey, color.alpha() != 0 ? color.name() : QStringLiteral("transparent"));
    }
    store.endArray();
}

void ViewProp::mousePressEvent(QMouseEvent* event)
{
    const int cell = CellGrid(*this, columns, rows).cellAt(event->localPos());
    // An empty cell has nothing to pick and nothing to clear, whatever the button.
    if (cell < 0 || colors.at(cell) == QColor(Qt::transparent))
        return;
    if (event->button() == Qt::RightButton) {
        colors[cell] = QColor(Qt::transparent);
        update();
    } else if (event->button() == Qt::LeftButton) {
        emit colorSelected(colors.at(cell));
    }
}

void ViewProp::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const CellGrid grid(*this, columns, rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // With cells 20 wide, cell 0 has xl = 0 and xr = 20: the fill covers 1 to 18, the
            // bevel's far edge is at 19 and the grid line at 20. Dark top and left edges with
            // white right and bottom ones make the cell look sunken.
            const int xl = grid.left(c);
            const int xr = grid.left(c + 1);
            const int yt = grid.top(r);
            const int yb = grid.top(r + 1);
            painter.fillRect(QRect(QPoint(xl + 1, yt + 1), QPoint(xr - 2, yb - 2)),
                             colors.at(r * columns + c));
            painter.setPen(Qt::darkGray);
            painter.drawLine(xl + 1, yt + 1, xr - 1, yt + 1);
            painter.drawLine(xl + 1, yt + 1, xl + 1, yb - 1);
            painter.setPen(Qt::white);
            painter.drawLine(xr - 1, yt + 1, xr - 1, yb - 1);
            painter.drawLine(xl + 1, yb - 1, xr - 1, yb - 1);
        }
    }
    grid.drawLines(painter, *this);
}

void ViewProp::dragEnterEvent(QDragEnterEvent* event)
{
    acceptColorDrags(event);
}

void ViewProp::dropEvent(QDropEvent* event)
{
    const int cell = CellGrid(*this, columns, rows).cellAt(event->posF());
    if (cell < 0) {
        event->ignore();
        return;
    }
    colors[cell] = droppedColor(*event);
    event->acceptProposedAction();
    update();
}
