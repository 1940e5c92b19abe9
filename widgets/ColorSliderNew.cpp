/*
 * Takes the handle half-length from the interface scale at construction and again on a style
 * change, and hands that stored number to the style at each paint.
 */
#include "widgets/ColorSliderNew.h"

#include "styles/InterfaceScaling.h"
#include "styles/StyleElements.h"

#include <QEvent>
#include <QPainter>

namespace Zenfa::GUI {

namespace {
int smallHalfHandle()
{
    // The cast drops the fraction: a scale of 1.25 gives 6, not 6.25.
    return int(5 * Zenfa::Style::uiScale());
}
} // namespace

ColorSliderNew::ColorSliderNew(QWidget* parent) : GeneralSlider(parent)
{
    halfHandle = smallHalfHandle();
}

bool ColorSliderNew::event(QEvent* event)
{
    if (event->type() == QEvent::StyleChange) {
        halfHandle = smallHalfHandle();
        // The stored length alone changes nothing on screen, so a repaint is requested.
        update();
    }
    return QSlider::event(event);
}

void ColorSliderNew::paintEvent(QPaintEvent*)
{
    Zenfa::Style::ColorSliderStyleOption option;
    option.initFrom(this);
    option.value = value();
    option.halfHandle = halfHandle;
    option.grooveBrush = grooveBrush;
    QPainter painter(this);
    style()->drawComplexControl(Zenfa::Style::CC_ZenfaColorSlider, &option, &painter, this);
}

} // namespace Zenfa::GUI
