/*
 * Floats a small tool window beside a point of the drawing area and paints the style's panel frame
 * behind one content widget. The content sits at index 0 of the panel's layout: SetContent swaps
 * it there, and GetContent and PlaceNear read it back. A caller fills the label from GetLabel
 * first and calls ShowNear afterwards, because the place depends on the content's size hint. Units
 * and resolution come from the owner, with fixed fallbacks when there is none.
 */
#include "view/MouseInfoPanel.h"

#include "display/GPUWidget.h"
#include "styles/StyleElements.h"
#include "styles/StyleRegistry.h"
#include "view/ImageWindow.h"
#include "view/ViewOverlays.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace Zenfa::DataView {

MouseInfoPanel::MouseInfoPanel(ViewOverlays* ownerIn, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), owner(ownerIn)
{
    if (Style::isModernStyle()) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAutoFillBackground(false);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 7, 7);
    layout->setSpacing(2);
    setFocusProxy(parent);
}

MouseInfoPanel::~MouseInfoPanel() = default;

void MouseInfoPanel::SetContent(QWidget* content)
{
    QLayout* l = layout();
    if (QLayoutItem* item = l->takeAt(0)) {
        // The layout gives up the item but not the widget, which is still a child of the panel, so
        // both have to be disposed of here.
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    if (content) {
        content->setFocusProxy(parentWidget());
        l->addWidget(content);
    } else {
        hide();
    }
}

QWidget* MouseInfoPanel::GetContent() const
{
    QLayoutItem* item = layout()->itemAt(0);
    return item ? item->widget() : nullptr;
}

QLabel* MouseInfoPanel::GetLabel()
{
    if (auto* label = qobject_cast<QLabel*>(GetContent()))
        return label;
    auto* label = new QLabel();
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    label->setScaledContents(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetContent(label);
    return label;
}

void MouseInfoPanel::ShowNear(const QPoint& point, int offset)
{
    // Moved before it is shown, so it does not flash up at its previous place.
    move(PlaceNear(point, offset));
    if (isHidden()) {
        show();
        raise();
    }
}

QPoint MouseInfoPanel::PlaceNear(const QPoint& point, int offset) const
{
    QWidget* gpu = nullptr;
    if (auto* window = qobject_cast<ImageWindow*>(parentWidget()))
        gpu = window->GetGPUWidget();
    const QPoint g =
        gpu ? gpu->mapToGlobal(point) : (parentWidget() ? parentWidget()->mapToGlobal(point) : point);
    QScreen* screen = QGuiApplication::screenAt(g);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect A = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 20, 1 << 20);
    QLayoutItem* item = layout()->itemAt(0);
    QSize size = item && item->widget() ? item->widget()->sizeHint() : sizeHint();
    size = size.expandedTo(minimumSize()).boundedTo(maximumSize());
    const int w = size.width();
    const int h = size.height();
    const int x = g.x() + std::abs(offset);
    // For a negative offset the bottom edge ends 5 pixels below the point, whatever the offset's
    // size: y 500 and height 20 give 485.
    const int y = offset >= 0 ? g.y() + std::abs(offset) : g.y() + 5 - h;
    // Returns the shift that brings the extent inside the limits. With a right limit of 1919, x
    // 1900 and width 100 give 1918 - 2000 = -82, so x becomes 1818.
    auto fit = [](int at, int extent, int low, int high) {
        if (at < low + 2)
            return low + 2 - at;
        if (at + extent > high - 1)
            return high - 1 - (at + extent);
        return 0;
    };
    const int dx = fit(x, w, A.left(), A.right());
    int dy = fit(y, h, A.top(), A.bottom());
    // A panel pushed left drops below the point if it fits there: 485 becomes 505.
    if (offset < 0 && dx < 0 && y + 2 * h <= A.bottom() - 1)
        dy += h;
    return QPoint(x + dx, y + dy);
}

void MouseInfoPanel::HideIfVisible()
{
    if (isVisible())
        hide();
}

int MouseInfoPanel::GetUnits() const
{
    return owner ? owner->GetRulerScheme().units : 0;
}

std::pair<double, double> MouseInfoPanel::GetResolution() const
{
    return owner ? owner->GetResolution() : std::pair<double, double>(72.0, 72.0);
}

void MouseInfoPanel::paintEvent(QPaintEvent* event)
{
    QStyleOptionFrame option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawControl(Style::CE_ZenfaPanelFrame, &option, &painter, this);
    // Ended first, because a widget takes only one active painter at a time.
    painter.end();
    QWidget::paintEvent(event);
}

} // namespace Zenfa::DataView
