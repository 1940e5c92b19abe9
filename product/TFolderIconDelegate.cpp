/*
 * Paints one cell in layers: a cached gradient, a tint for the cell's state, a grey border, then
 * either the thumbnail with its texts or the row number. The record comes from TFolderIconModel as
 * a copy, and asking for it also requests a missing thumbnail. Geometry flows from the cell
 * rectangle through an inner box to the picture, and the texts are placed against the box or the
 * picture.
 */
#include "product/TFolderIconDelegate.h"

#include "product/TFolderIconModel.h"

#include <QAbstractItemView>
#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QStyleOptionViewItem>

namespace Zenfa {

namespace {

// A one-pixel outline through the pixels from (x1, y1) to (x2, y2), both included.
void outline(QPainter& painter, int x1, int y1, int x2, int y2, const QColor& colour)
{
    painter.setPen(QPen(colour, 0));
    painter.setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's size, hence no + 1:
    // 10 to 14 gives width 4 and covers pixels 10 to 14.
    painter.drawRect(QRect(x1, y1, x2 - x1, y2 - y1));
}

// Four nested lines make a band of black, white, white, black. Around pixels 0 to 99 they run -2
// to 100, -1 to 99, 0 to 98 and 1 to 97, so the band reaches outside by two pixels at the left and
// top and by one at the right and bottom.
void selectionFrame(QPainter& painter, const QRect& around)
{
    const int x1 = around.left(), y1 = around.top(), x2 = around.right(), y2 = around.bottom();
    outline(painter, x1 - 2, y1 - 2, x2 + 1, y2 + 1, Qt::black);
    outline(painter, x1 + 1, y1 + 1, x2 - 2, y2 - 2, Qt::black);
    outline(painter, x1 - 1, y1 - 1, x2, y2, Qt::white);
    outline(painter, x1, y1, x2 - 1, y2 - 1, Qt::white);
}

// Left of the reference when the text fits it, centred in the cell when it fits the cell, else
// elided to the cell's width.
void placeText(QPainter& painter, const QRect& cell, const QRect& reference, int baseline, QString text,
               Qt::TextElideMode elide)
{
    const QFontMetrics metrics(painter.font());
    const int width = metrics.boundingRect(text).width();
    // Two pixels stay free at each side: a cell 99 wide leaves 95, and a centred text 61 wide
    // starts at 2 + 17 = 19.
    const int avail = cell.right() - cell.left() - 3;
    int x;
    if (width <= reference.width()) {
        x = reference.left();
    } else if (width <= avail) {
        x = cell.left() + 2 + (avail - width) / 2;
    } else {
        text = metrics.elidedText(text, elide, avail);
        x = cell.left() + 2;
    }
    painter.drawText(QPoint(x, baseline), text);
}

// Rounds an odd remainder up: 27 gives 14, 26 gives 13.
int halfUp(int difference)
{
    return (difference + 1) / 2;
}

} // namespace

TFolderIconDelegate::TFolderIconDelegate(QObject* parent) : QAbstractItemDelegate(parent) {}

TFolderIconDelegate::~TFolderIconDelegate() = default;

QSize TFolderIconDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    Q_UNUSED(option);
    Q_UNUSED(index);
    return itemSize;
}

void TFolderIconDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    if (!index.isValid())
        return;
    painter->save();
    // The first row and column of pixels stay unpainted, which leaves a gap between neighbouring
    // cells.
    const QRect r = option.rect.adjusted(1, 1, 0, 0);
    const int w = r.width();
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const bool current = view && view->currentIndex() == index;
    const bool selected = option.state & QStyle::State_Selected;
    const bool hovered = option.state & QStyle::State_MouseOver;

    // Cells of one size share this pixmap; it is drawn anew only when the size changes.
    if (background.size() != r.size()) {
        background = QPixmap(r.size());
        background.fill(Qt::transparent);
        QPainter gradientPainter(&background);
        QLinearGradient gradient(0, 0, 0, r.height());
        gradient.setColorAt(0.0, topColor);
        gradient.setColorAt(0.3, topColor);
        gradient.setColorAt(1.0, bottomColor);
        gradientPainter.fillRect(QRect(QPoint(0, 0), r.size()), gradient);
    }
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->drawPixmap(r.topLeft(), background);

    QColor tint;
    if (current || selected)
        tint = QColor::fromRgbF(1, 1, 1, 0.5);
    else if (hovered)
        tint = QColor::fromRgbF(1, 1, 1, 0.25);
    else
        tint = QColor::fromRgbF(0, 0, 0, 0.45);
    // Overlay lightens the gradient under white and darkens it under black, so its shading stays
    // visible.
    painter->setCompositionMode(QPainter::CompositionMode_Overlay);
    painter->fillRect(r, tint);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);

    outline(*painter, r.left(), r.top(), r.right() - 1, r.bottom() - 1, QColor(120, 120, 120));

    const int s = w < 160 ? 0 : w < 240 ? 1 : w < 320 ? 2 : 4;
    const int t = 10 + s;
    // A default cell of 100 gives r 99 by 99 and s 0, so this box is 84 by 69, with room above and
    // below for the texts.
    const QRect b(QPoint(r.left() + 5, r.top() + 15 + s), QPoint(r.right() - 10, r.bottom() - 15 - s));

    // record() is not const because it may request a thumbnail, hence the cast. With another model
    // type the cell shows just its number.
    auto* model = qobject_cast<TFolderIconModel*>(const_cast<QAbstractItemModel*>(index.model()));
    const std::optional<FileRecord> record = model ? model->record(index, true) : std::nullopt;

    QFont textFont = painter->font();
    textFont.setPixelSize(t);
    textFont.setStyleStrategy(QFont::PreferAntialias);
    textFont.setWeight(QFont::Normal);
    const QColor textColour(60, 60, 60);

    if (record && record->loadState == 2 && !record->thumbnail.isNull()) {
        // The whole image's shape; a size that could not be read leaves the thumbnail's own.
        const bool knownSize = record->size.width() >= 1 && record->size.height() >= 1;
        // An image of 400 by 200 in a box of 84 by 69 becomes 84 by 42 and starts 14 pixels below
        // the box's top.
        const QSize shape =
            (knownSize ? record->size : record->thumbnail.size()).scaled(b.size(), Qt::KeepAspectRatio);
        const QRect p(QPoint(b.left() + halfUp(b.width() - shape.width()),
                             b.top() + halfUp(b.height() - shape.height())),
                      shape);
        painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter->drawImage(p, record->thumbnail);
        if (current)
            selectionFrame(*painter, p);
        else
            outline(*painter, p.left() - 1, p.top() - 1, p.right(), p.bottom(), Qt::black);

        painter->setFont(textFont);
        painter->setPen(textColour);
        // Eliding in the middle keeps the start of the name and its extension.
        placeText(*painter, r, p, p.top() - 5, record->name, Qt::ElideMiddle);
        if (knownSize)
            placeText(*painter, r, p, p.bottom() + s + 11,
                      QStringLiteral("%1 x %2").arg(record->size.width()).arg(record->size.height()),
                      Qt::ElideRight);
    } else {
        if (current)
            selectionFrame(*painter, b);
        QFont numberFont = painter->font();
        const int numberSize = std::min(w >= 150 ? 32 : 24, r.height() / 2);
        numberFont.setPixelSize(numberSize);
        numberFont.setWeight(QFont::Bold);
        numberFont.setStyleStrategy(QFont::PreferAntialias);
        painter->setFont(numberFont);
        painter->setPen(QColor(120, 120, 120));
        painter->drawText(QPoint(b.left() + 5, b.top() + numberSize), QString::number(index.row() + 1));
        if (record && !record->name.isEmpty()) {
            painter->setFont(textFont);
            painter->setPen(textColour);
            placeText(*painter, r, b, b.top() - 5, record->name, Qt::ElideMiddle);
        }
    }
    painter->restore();
}

} // namespace Zenfa
