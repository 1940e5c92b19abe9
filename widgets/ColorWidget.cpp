/*
 * Keeps a colour value next to the screen-converted copy that is painted, and announces changes by
 * signals. A new colour enters through setColor, which drops also use, or through the dialog,
 * whose callback ends in onColorSelected. Emptiness lives in the painted copy alone, as alpha 0,
 * so the value itself outlasts clearColor. The mouse handlers choose between selecting, clearing
 * and opening the dialog from clickMode and rightClickClears, and do so only while the widget is
 * enabled.
 */
#include "widgets/ColorWidget.h"

#include "pixels/DragAndDropColorExchange.h"
#include "styles/StyleElements.h"
#include "widgets/ScreenColor.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace Zenfa::GUI {

using Zenfa::DataStorage::ColorExchange;

ColorDialogHook ColorWidget::colorDialogHook = runDefaultColorDialog;

namespace {
const QString kColorMime = QStringLiteral("application/zenfa-color-drag&drop");
} // namespace

ColorWidget::ColorWidget(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAcceptDrops(true);
}

void ColorWidget::setColor(ColorExchange color)
{
    // An equal colour only repaints, so two swatches connected both ways stop echoing each other.
    // An empty swatch must go on even for an equal colour, because its painted copy has to be
    // rebuilt.
    if (value.isEqual(color, true) && !isEmpty()) {
        update();
        return;
    }
    value = color;
    shown = screenColor(value.toQColor(), this);
    emit colorChanged(value);
    if (id >= 0)
        emit changed(id);
    update();
}

void ColorWidget::onColorSelected(ColorExchange color)
{
    // The dialog reports a choice without a valid colour as transparent black.
    if (color == ColorExchange(QColor(Qt::transparent)))
        return;
    // Unlike setColor there is no test for equality: choosing the present colour again is still
    // announced. Both copies are set before the signals, so slots that read the widget see the new
    // colour.
    value = color;
    shown = screenColor(value.toQColor(), this);
    update();
    emit colorSelected(value);
    emit colorChanged(value);
    if (id >= 0)
        emit changed(id);
}

void ColorWidget::SetFrameStyle(const ColorFrameStyle& style)
{
    frame = style;
    if (frame.frameColor.alpha() == 0)
        frame.frameWidth = 0;
    update();
}

void ColorWidget::clearColor()
{
    if (isEmpty())
        return;
    // Only the painted copy changes; color() and ExchangeColor still give the former value.
    shown.setAlpha(0);
    update();
    emit colorDropped();
    if (id >= 0)
        emit changed(id);
}

bool ColorWidget::ExchangeColor(int, int, ColorExchange& color)
{
    color = value;
    return true;
}

void ColorWidget::callColorDlg()
{
    colorDialogHook(value, this, QCoreApplication::translate("ColorDialog", "Select Color"),
                    [this](const ColorExchange& color) { onColorSelected(color); });
}

void ColorWidget::openDialogLater()
{
    // The zero timer opens the dialog from the event loop, after the mouse handler has returned;
    // with this as context, the call is dropped if the widget is destroyed first.
    QTimer::singleShot(0, this, &ColorWidget::callColorDlg);
}

void ColorWidget::paintEvent(QPaintEvent*)
{
    Zenfa::Style::ZenfaColorSwatchOption option;
    option.initFrom(this);
    option.color = shown;
    option.colorEnabled = isEnabled();
    option.borderColor = frame.frameColor;
    option.borderWidth = frame.frameWidth;
    option.radius = frame.cornerRadius;
    option.raisedLook = frame.bevel;
    option.innerFrame = frame.innerGap;
    QPainter painter(this);
    style()->drawControl(Zenfa::Style::CE_ZenfaColorWidget, &option, &painter, this);
}

void ColorWidget::mousePressEvent(QMouseEvent* event)
{
    if (isEnabled() && event->button() == Qt::LeftButton && clickMode != 0 && !isEmpty())
        emit colorSelected(value);
    QWidget::mousePressEvent(event);
}

void ColorWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (isEnabled()) {
        if (event->button() == Qt::RightButton) {
            // A right press dragged off the swatch before the release clears nothing.
            if (rightClickClears && rect().contains(event->pos()))
                clearColor();
        } else if (event->button() == Qt::LeftButton && clickMode == 0) {
            openDialogLater();
        }
    }
    QWidget::mouseReleaseEvent(event);
}

void ColorWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // QWidget's own handler would forward to mousePressEvent and emit colorSelected a second time,
    // so it is not called.
    if (isEnabled() && event->button() == Qt::LeftButton && clickMode == 1)
        openDialogLater();
}

void ColorWidget::enterEvent(QEvent*)
{
    if (isEnabled())
        emit colorHoverEnter(value);
}

void ColorWidget::leaveEvent(QEvent*)
{
    if (isEnabled())
        emit colorHoverLeave();
}

bool ColorWidget::event(QEvent* event)
{
    // Accepting the event keeps the right click that empties the swatch from also opening a
    // parent's context menu.
    if (event->type() == QEvent::ContextMenu && rightClickClears && isEnabled()) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void ColorWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (!isEnabled())
        return;
    if (event->mimeData() && event->mimeData()->hasFormat(kColorMime))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ColorWidget::dropEvent(QDropEvent* event)
{
    if (!isEnabled())
        return;
    // dragEnterEvent tested only the format name, so the drop must still cope with data that
    // yields no colour.
    const ColorExchange* carried =
        Zenfa::DataStorage::DragAndDropColorExchange::fromMimeData(event->mimeData());
    if (!carried) {
        event->ignore();
        return;
    }
    setColor(*carried);
    event->acceptProposedAction();
}

} // namespace Zenfa::GUI
