/*
 * Draws and drives a window without a system frame. Everything is placed relative to contentsRect,
 * the area inside the margins set in the constructor: the painted body, the buttons and the resize
 * zones. Hover and press events go through hitTest, which records the zone and sets the cursor; a
 * left press then starts either a resize, if it hit a zone, or a move. Mouse moves carry that on
 * until the release, and resizeStep turns each pointer step into new geometry using the recorded
 * zone. The title flags given at construction decide which parts exist and which gestures work.
 */
#include "widgets/FileOptionsDialog.h"

#include "config/ProductInfo.h"
#include "stylecolors/CustomColor.h"
#include "styles/CustomColorRole.h"
#include "styles/StyleIcons.h"
#include "widgets/DialogScale.h"
#include "windowshadow/WindowShadow.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QHoverEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolButton>

#include <algorithm>

namespace Zenfa::GUI {

namespace {

constexpr int titleBarHeight = 27;

QColor roleColor(int role)
{
    return Zenfa::Style::customColor(role, QColor());
}

} // namespace

FileOptionsDialog::FileOptionsDialog(QWidget* parent, uint flags)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint), titleFlags(flags)
{
    setAutoFillBackground(false);
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_TranslucentBackground);
    // The uneven margins leave the wider strip at the right and bottom, where the shadow shows.
    setContentsMargins(3, 3, 9, 9);

    if (flags & CloseButton) {
        closeButton = new QToolButton(this);
        closeButton->setFocusPolicy(Qt::NoFocus);
        Zenfa::Style::setShapeIcon(closeButton, "skin/top-icon-closew", "None", QSize(16, 16));
        connect(closeButton, &QToolButton::clicked, this, &FileOptionsDialog::closeWindow);
    }
    if (flags & MaximizeButton) {
        maximizeButton = new QToolButton(this);
        maximizeButton->setFocusPolicy(Qt::NoFocus);
        Zenfa::Style::setShapeIcon(maximizeButton, "skin/top-icon-maxw", "None", QSize(16, 16));
        connect(maximizeButton, &QToolButton::clicked, this, &FileOptionsDialog::maximizeWindow);
    }
    if (flags & AppIcon) {
        // The sizes form a ladder: the first missing size ends the icon.
        for (int size : {16, 24, 32, 48, 64, 96, 128, 256}) {
            const QString path = QStringLiteral(":/appicon/Resources/") + productName() +
                                 QStringLiteral("_%1x%1.png").arg(size);
            if (!QFile::exists(path))
                break;
            applicationIcon.addFile(path, QSize(size, size));
        }
    }
}

void FileOptionsDialog::AddTitleBarMargin(QLayout* layout, uint flags)
{
    // Movable and Resizable alone reserve nothing, since neither draws anything in the bar.
    if (!layout || !(flags & (AppIcon | Title | CloseButton | TitleBar | MaximizeButton)))
        return;
    QMargins margins = layout->contentsMargins();
    margins.setTop(margins.top() + titleBarHeight);
    layout->setContentsMargins(margins);
}

void FileOptionsDialog::closeWindow()
{
    close();
}

void FileOptionsDialog::maximizeWindow()
{
    if (!maximized) {
        maximized = true;
        // QRect corners are inclusive, so a 400 pixel wide dialog is stored as 0 to 399 and
        // savedSize.size() gives back 400.
        savedSize = QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1));
        savedPosition = pos();
        // The left and top edges move in by 3 while the right and bottom move out by 20, so the
        // window ends up 17 pixels larger than the available area each way.
        if (QScreen* screen = QGuiApplication::primaryScreen())
            setGeometry(screen->availableGeometry().adjusted(3, 3, 20, 20));
        if (maximizeButton)
            Zenfa::Style::setShapeIcon(maximizeButton, "skin/top-icon-restoresize", "None", QSize(16, 16));
        return;
    }
    maximized = false;
    if (savedSize.isValid()) {
        setGeometry(QRect(savedPosition, savedSize.size()));
        if (maximizeButton)
            Zenfa::Style::setShapeIcon(maximizeButton, "skin/top-icon-maxw", "None", QSize(16, 16));
    }
}

bool FileOptionsDialog::hitTest(const QPoint& pos)
{
    const QRect r = contentsRect();
    // Without the Resizable flag each position counts as zone 0, which also keeps a press from
    // starting a resize.
    if (!r.contains(pos) || !(titleFlags & Resizable)) {
        setCursor(Qt::ArrowCursor);
        zone = 0;
        return false;
    }
    const int L = r.left();
    const int T = r.top();
    const int Wc = r.width();
    const int Hc = r.height();
    const int b = roundedPixels(8);
    // Right, bottom and corner zones reach past the contents rectangle; only their part inside it
    // can be hit.
    const struct {
        QRect area;
        Qt::CursorShape cursor;
    } zones[] = {
        {QRect(L, T + b, 10, Hc - 2 * b), Qt::SizeHorCursor},
        {QRect(L + b, T, Wc - 2 * b, 10), Qt::SizeVerCursor},
        {QRect(Wc - 10, T + b, Wc, Hc - 2 * b), Qt::SizeHorCursor},
        {QRect(L + b, Hc - 10, Wc - 2 * b, Hc), Qt::SizeVerCursor},
        {QRect(L, T, L + b, T + b), Qt::SizeFDiagCursor},
        {QRect(Wc - b, T, Wc, T + b), Qt::SizeBDiagCursor},
        {QRect(L, Hc - b, L + b, Hc), Qt::SizeBDiagCursor},
        {QRect(Wc - b, Hc - b, Wc, Hc), Qt::SizeFDiagCursor},
    };
    // The first match wins, so where an edge strip overlaps a corner the edge, listed earlier, is
    // taken. The zone is the index plus one: the entry at index 5 is the top-right corner, zone 6.
    for (int i = 0; i < 8; ++i) {
        if (zones[i].area.contains(pos)) {
            zone = i + 1;
            setCursor(zones[i].cursor);
            return true;
        }
    }
    setCursor(Qt::ArrowCursor);
    zone = 0;
    return false;
}

bool FileOptionsDialog::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
        // Hover events are swallowed during a resize, because hitTest would replace the zone being
        // dragged as soon as the pointer left it.
        if (resizing)
            return true;
        return hitTest(static_cast<QHoverEvent*>(e)->posF().toPoint());
    default:
        return QDialog::event(e);
    }
}

void FileOptionsDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect r = contentsRect();
    const int R = roundedPixels(8);
    // The shadow goes first so that the body painted next covers its inner part.
    drawWindowShadow(&painter, r, 8, R, 0.3);

    painter.setPen(QPen(roleColor(Zenfa::Style::TabBorder), 1, Qt::SolidLine));
    painter.setBrush(QBrush(roleColor(Zenfa::Style::WindowBase)));
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The half-pixel offset centres the one-pixel antialiased outline on whole pixels; without it
    // the line would blur over two.
    painter.drawRoundedRect(QRectF(r.x() + 0.5, r.y() + 0.5, r.width(), r.height()), R, R, Qt::AbsoluteSize);
    painter.setRenderHint(QPainter::Antialiasing, false);

    const int barHeight = scaledPixels(titleBarHeight);
    // Stands in for the icon when there is none, since the title starts just right of this
    // rectangle. Unscaled, that puts the text at 7 + 4 = 11; with an icon and contents starting at
    // 3, the icon spans 11 to 26 and the text starts at 30.
    QRect iconRect(0, 0, scaledPixels(8), 1);
    if (titleFlags & AppIcon) {
        const int side = scaledPixels(16);
        iconRect = QRect(r.x() + scaledPixels(8), r.y() + (barHeight - side) / 2, side, side);
        applicationIcon.paint(&painter, iconRect, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    }
    if (titleFlags & Title) {
        QFont font = QApplication::font();
        font.setWeight(QFont::Bold);
        painter.setFont(font);
        painter.setPen(roleColor(Zenfa::Style::WindowTitle));
        const QFontMetrics metrics(font);
        const int x = iconRect.right() + scaledPixels(4);
        // drawText takes the baseline, so the ascent is added to the centred top. For a bar of 27,
        // a font height of 15 and an ascent of 12, that is 6 + 12 = 18, plus the contents' top and
        // one pixel.
        const int y = (barHeight - metrics.height()) / 2 + metrics.ascent() + r.y() + 1;
        painter.drawText(QPoint(x, y), windowTitle());
        font.setWeight(QFont::Normal);
        painter.setFont(font);
    }
    if (titleFlags & (AppIcon | Title | CloseButton | MaximizeButton)) {
        painter.setPen(roleColor(Zenfa::Style::TabBorder));
        const int y = r.y() + barHeight - 1;
        painter.drawLine(r.left(), y, r.right(), y);
    }
}

void FileOptionsDialog::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    const QRect r = contentsRect();
    const int side = scaledPixels(16);
    const int top = r.y() + scaledPixels(6);
    // QRect::right() is the last pixel inside, hence the + 1. Unscaled, with right at 390, the
    // button covers 367 to 382 and leaves 8 pixels free.
    if (closeButton)
        closeButton->setGeometry(r.right() - scaledPixels(24) + 1, top, side, side);
    if (maximizeButton) {
        // The maximise button takes the corner place when there is no close button.
        const int offset = closeButton ? scaledPixels(48) : scaledPixels(24);
        maximizeButton->setGeometry(r.right() - offset + 1, top, side, side);
    }
}

void FileOptionsDialog::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(e);
        return;
    }
    // Testing again here makes the zone match the press itself rather than the last hover event.
    if (hitTest(e->pos())) {
        resizing = true;
        // Global coordinates are kept for resizing because dialog coordinates shift whenever the
        // left or top edge moves.
        lastGlobal = e->globalPos();
    } else if (!resizing && (titleFlags & Movable)) {
        dragStart = e->pos();
        setCursor(Qt::ArrowCursor);
    }
}

void FileOptionsDialog::mouseMoveEvent(QMouseEvent* e)
{
    if (resizing && (titleFlags & Resizable)) {
        resizeStep(e->globalPos());
    } else if ((titleFlags & Movable) && (e->buttons() & Qt::LeftButton)) {
        // Dialog coordinates travel with the window, so the offset from dragStart is just the
        // distance still to go. Pressed at x 50 and now at 53, the window moves by 3 and the
        // pointer is over 50 again.
        move(pos() + (e->pos() - dragStart));
    }
}

void FileOptionsDialog::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        resizing = false;
        setCursor(Qt::ArrowCursor);
    }
    QDialog::mouseReleaseEvent(e);
}

void FileOptionsDialog::resizeStep(const QPoint& p)
{
    int x = geometry().x();
    int y = geometry().y();
    int w = width();
    int h = height();
    // The deltas count from the previous step, not from the press, as the size they are added to
    // already includes the earlier steps.
    const int dx = p.x() - lastGlobal.x();
    const int dy = p.y() - lastGlobal.y();
    int cx = 0;
    int cy = 0;
    // Corner zones 5 to 8 set one horizontal and one vertical flag, so both blocks below run for
    // them.
    const bool left = zone == 1 || zone == 5 || zone == 7;
    const bool right = zone == 3 || zone == 6 || zone == 8;
    const bool top = zone == 2 || zone == 5 || zone == 6;
    const bool bottom = zone == 4 || zone == 7 || zone == 8;
    // The size an edge asks for, within the limits; correction is how far the limit stopped it.
    const auto bounded = [](int wanted, int minimum, int maximum, int& correction) {
        // std::clamp requires its lower bound not to exceed the upper one, so a maximum below the
        // minimum is raised to it.
        const int size = std::clamp(wanted, minimum, std::max(minimum, maximum));
        correction = size - wanted;
        return size;
    };
    int stopped = 0;
    if (left || right) {
        const int nw = bounded(left ? w - dx : w + dx, minimumWidth(), maximumWidth(), stopped);
        // A stopped left edge pulls the pointer the other way.
        cx = left ? -stopped : stopped;
        // The right edge must stay put. With width 200 and minimum 150, dragging the left edge 70
        // to the right asks for 130 and gets 150: x grows by 50, the correction is 20, and the
        // pointer goes back 20 to sit on the edge.
        if (left)
            x = x + w - nw;
        w = nw;
    }
    if (top || bottom) {
        const int nh = bounded(top ? h - dy : h + dy, minimumHeight(), maximumHeight(), stopped);
        cy = top ? -stopped : stopped;
        if (top)
            y = y + h - nh;
        h = nh;
    }
    QPoint corrected = p;
    if (cx != 0 || cy != 0) {
        corrected = QPoint(p.x() + cx, p.y() + cy);
        QCursor::setPos(corrected);
    }
    setGeometry(x, y, w, h);
    // The corrected position is the next step's start; keeping p would count the pointer's jump
    // back as a drag.
    lastGlobal = corrected;
}

} // namespace Zenfa::GUI
