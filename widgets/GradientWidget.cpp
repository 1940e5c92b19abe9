/*
 * Builds the ramp brush when the size changes and keeps it, so painting only fills the contents
 * rectangle with it.
 */
#include "widgets/GradientWidget.h"

#include <QLinearGradient>
#include <QPainter>

namespace Zenfa::GUI {

GradientWidget::GradientWidget(QWidget* parent) : QFrame(parent) {}

void GradientWidget::SetInverted(bool value)
{
    inverted = value;
}

void GradientWidget::RebuildGradient()
{
    const int w = width();
    const int h = height();
    QLinearGradient gradient;
    if (w >= h) {
        // The ramp ends just inside the edges: at width 100 it runs from x = 1 to x = 98, and the
        // gradient's default pad spread carries the end colours over the outermost pixels.
        gradient = QLinearGradient(1, 0, w - 2, 0);
        gradient.setColorAt(0, inverted ? Qt::white : Qt::black);
        gradient.setColorAt(1, inverted ? Qt::black : Qt::white);
    } else {
        gradient = QLinearGradient(0, 1, 0, h - 2);
        gradient.setColorAt(0, inverted ? Qt::black : Qt::white);
        gradient.setColorAt(1, inverted ? Qt::white : Qt::black);
    }
    brush = QBrush(gradient);
}

void GradientWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    RebuildGradient();
}

void GradientWidget::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(contentsRect(), brush);
}

} // namespace Zenfa::GUI
