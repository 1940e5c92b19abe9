/*
 * Draws its own window frame on a translucent, frameless dialog and does the work of a title bar
 * by hand. The contents margins (3 left and top, 20 right and bottom) leave room for the shadow,
 * and painting and button placement both start from contentsRect() inside them. Minimising and
 * maximising work by changing size limits and geometry, not window states, with the earlier size
 * kept in members until the second click restores it. Mouse presses that no child takes drag the
 * dialog.
 */
#include "widgets/RoundedShadowdedDialog.h"

#include "stylecolors/CustomColor.h"
#include "styles/CustomColorRole.h"
#include "styles/StyleIcons.h"
#include "widgets/DialogScale.h"
#include "windowshadow/WindowShadow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace Zenfa::GUI {

namespace {

constexpr int titleBarHeight = 25;

// The usable area of the primary screen, whichever screen the dialog is on; an empty rectangle
// when there is no screen.
QRect availableGeometry()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

RoundedShadowdedDialog::RoundedShadowdedDialog(QWidget* parent, uint buttons)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint), buttonFlags(buttons)
{
    setAutoFillBackground(false);
    setAttribute(Qt::WA_Hover);
    // Pixels that paintEvent leaves untouched stay see-through, which the shadow and the rounded
    // corners depend on.
    setAttribute(Qt::WA_TranslucentBackground);
    setContentsMargins(3, 3, 20, 20);
    mainLayout = new QVBoxLayout(this);
    mainLayout->setContentsMargins(0, titleBarHeight, 0, 0);
    central = new QWidget(this);
    central->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    mainLayout->addWidget(central);

    // The buttons are children of the dialog but not in its layout, so resizeEvent has to place
    // them. A button that was not asked for stays null.
    const auto makeButton = [this](const char* prefix) {
        auto* button = new QToolButton(this);
        Zenfa::Style::setShapeIcon(button, prefix, "None", QSize(15, 15));
        return button;
    };
    if (buttons & MinimizeButton) {
        minimizeButton = makeButton("skin/top-icon-minw");
        connect(minimizeButton, &QToolButton::clicked, this, &RoundedShadowdedDialog::minimizeWindow);
    }
    if (buttons & MaximizeButton) {
        maximizeButton = makeButton("skin/top-icon-maxw");
        connect(maximizeButton, &QToolButton::clicked, this, &RoundedShadowdedDialog::maximizeWindow);
    }
    if (buttons & CloseButton) {
        closeButton = makeButton("skin/top-icon-closew");
        connect(closeButton, &QToolButton::clicked, this, &QWidget::close);
    }
}

// The central widget takes ownership of the layout. Call this once: Qt refuses a second layout on
// a widget that already has one.
void RoundedShadowdedDialog::setCentralLayout(QLayout* layout)
{
    central->setLayout(layout);
}

void RoundedShadowdedDialog::minimizeWindow()
{
    if (!minimized) {
        savedHeight = height();
        minimized = true;
        // Equal limits force the height at once. At scale 1, 48 is the top margin 3, the title bar
        // 25 and the bottom margin 20.
        setMinimumHeight(scaledPixels(48));
        setMaximumHeight(scaledPixels(48));
        return;
    }
    minimized = false;
    if (savedHeight >= 1) {
        // Raising the minimum above the current height is what makes the dialog grow back. The
        // minimum then stays there, so the user can't make it lower than this afterwards.
        setMinimumHeight(savedHeight);
        setMaximumHeight(availableGeometry().height());
    }
}

void RoundedShadowdedDialog::maximizeWindow()
{
    if (!maximized) {
        maximized = true;
        // QRect's corners are inclusive, hence the -1: an 800 by 600 dialog gives corner (799,
        // 599) and a size of 800 by 600.
        savedSize = QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1));
        // The far edges move out by the 20-pixel shadow margin, so the body ends on the last
        // usable pixel: with a right edge at 1919 the dialog reaches 1939 and the body 1919.
        const QRect target = availableGeometry().adjusted(3, 3, 20, 20);
        // The limits first: a maximum height left at the available height by a restore would
        // otherwise cut the new geometry short.
        setMinimumHeight(savedSize.height());
        setMaximumHeight(target.height());
        setGeometry(target);
        return;
    }
    maximized = false;
    if (savedSize.isValid()) {
        const QRect available = availableGeometry();
        QRect restored(QPoint(0, 0), savedSize.size());
        // Only the size was saved, so the dialog returns centred on the primary screen's usable
        // area, not where it was before.
        restored.moveCenter(available.center());
        setGeometry(restored);
        setMinimumHeight(savedSize.height());
        setMaximumHeight(available.height());
    }
}

void RoundedShadowdedDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect r = contentsRect();
    // The shadow comes first so that the body covers its middle.
    drawWindowShadow(&painter, r, 8, 6, 0.3);
    const QColor border = Zenfa::Style::customColor(Zenfa::Style::TabBorder, QColor());
    painter.setPen(QPen(border, 1));
    painter.setBrush(QBrush(Zenfa::Style::customColor(Zenfa::Style::WindowBase, QColor())));
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The half-pixel offset puts the one-pixel pen on pixel centres, which keeps the left and top
    // border lines sharp under antialiasing.
    painter.drawRoundedRect(QRectF(r.x() + 0.5, r.y() + 0.5, r.width(), r.height()), 6, 6);
    painter.setRenderHint(QPainter::Antialiasing, false);

    QFont font = QApplication::font();
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(Zenfa::Style::customColor(Zenfa::Style::WindowTitle, QColor()));
    const QFontMetrics metrics(font);
    const int barHeight = scaledPixels(titleBarHeight);
    // The point is the text's baseline. At scale 1, with a font 16 high and an ascent of 13, it is
    // (25 - 16) / 2 + 13 + 3 + 1 = 21.
    painter.drawText(
        QPoint(r.x() + scaledPixels(12), (barHeight - metrics.height()) / 2 + metrics.ascent() + r.y() + 1),
        windowTitle());
    if (!minimized) {
        painter.setPen(border);
        // The last row of the title bar: 3 + 25 - 1 = 27 at scale 1.
        const int y = r.y() + barHeight - 1;
        painter.drawLine(r.left(), y, r.right(), y);
    }
}

void RoundedShadowdedDialog::resizeEvent(QResizeEvent* e)
{
    if (minimized && maximized)
        return;
    QDialog::resizeEvent(e);
    central->setGeometry(mainLayout->contentsRect());
    const QRect r = contentsRect();
    // Each button has a fixed slot 23 pixels wide, 15 for the button and 8 for the gap to its
    // right, so a missing button leaves its slot empty and the others stay put.
    const int side = scaledPixels(15);
    const int top = r.y() + scaledPixels(6);
    if (minimizeButton)
        minimizeButton->setGeometry(r.right() - scaledPixels(69) + 1, top, side, side);
    if (maximizeButton)
        maximizeButton->setGeometry(r.right() - scaledPixels(46) + 1, top, side, side);
    if (closeButton)
        closeButton->setGeometry(r.right() - scaledPixels(23) + 1, top, side, side);
}

void RoundedShadowdedDialog::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        dragStart = e->pos();
        setCursor(Qt::ClosedHandCursor);
    }
    QDialog::mousePressEvent(e);
}

// The grab point is in dialog coordinates. Pressed at x 50 and moved to 58, the dialog shifts by 8
// and the cursor is over 50 again, so dragStart needs no update during the drag.
void RoundedShadowdedDialog::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() & Qt::LeftButton)
        move(pos() + (e->pos() - dragStart));
    QDialog::mouseMoveEvent(e);
}

void RoundedShadowdedDialog::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        setCursor(Qt::ArrowCursor);
    QDialog::mouseReleaseEvent(e);
}

} // namespace Zenfa::GUI
