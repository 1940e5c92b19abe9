/*
 * Paints in one of two ways: custom style colours under the modern style, palette colours
 * otherwise.
 */
#include "view/ScrollBarsJoint.h"

#include "stylecolors/CustomColor.h"
#include "styles/CustomColorRole.h"
#include "styles/StyleRegistry.h"

#include <QPainter>

namespace Zenfa::DataView {

ScrollBarsJoint::ScrollBarsJoint(QWidget* parent) : QWidget(parent) {}

void ScrollBarsJoint::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    if (Style::isModernStyle()) {
        painter.fillRect(QRect(0, 0, w, h),
                         Style::customColor(int(Style::ImageWindowCentralWidgetColor), QColor()));
        painter.setPen(Style::customColor(int(Style::ScrollAreaDelimeter), QColor()));
        // The delimiter lies on the last pixel row, h - 1.
        painter.drawLine(-1, h - 1, w - 1, h - 1);
        return;
    }
    painter.setPen(palette().color(QPalette::Midlight));
    painter.setBrush(palette().color(QPalette::Window));
    // The pen adds one pixel, so a width of 16 covers columns 0 to 14.
    painter.drawRect(0, 0, w - 2, h - 2);
    painter.drawLine(0, 0, w - 2, h - 2);
}

} // namespace Zenfa::DataView
