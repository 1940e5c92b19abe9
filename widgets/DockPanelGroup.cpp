/*
 * Relays the layout's currentChanged as the group's own signal and runs the blink. An animation
 * fades a colour to transparent, each step stores its colour and asks for a repaint, and the
 * finishing slot drops the animation and resets the colour.
 */
#include "widgets/DockPanelGroup.h"

#include "widgets/DockPanelGroupLayout.h"

#include <QVariantAnimation>

namespace Zenfa::GUI {

DockPanelGroup::DockPanelGroup(QWidget* parent) : BaseDock(parent), group(new DockPanelGroupLayout(this))
{
    connect(group, &DockPanelGroupLayout::currentChanged, this, &DockPanelGroup::currentChanged);
}

void DockPanelGroup::startBlink(const QColor& colour, int duration)
{
    if (blink)
        On_BlickColorFinished();
    blink = new QVariantAnimation(this);
    blink->setStartValue(colour);
    blink->setEndValue(QColor(Qt::transparent));
    blink->setDuration(duration);
    connect(blink, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { On_BlickColorChanged(v.value<QColor>()); });
    connect(blink, &QVariantAnimation::finished, this, &DockPanelGroup::On_BlickColorFinished);
    blink->start();
}

void DockPanelGroup::On_BlickColorFinished()
{
    QVariantAnimation* animation = blink;
    const bool fromAnimation = animation && sender() == animation;
    if (animation) {
        animation->disconnect(this);
        // Deletion is deferred because this slot can run inside the animation's own finished
        // signal. The disconnect before it keeps a replaced blink from writing its colour over the
        // new one.
        animation->deleteLater();
    }
    blink = nullptr;
    blinkColour = QColor();
    if (!fromAnimation)
        update();
}

void DockPanelGroup::On_BlickColorChanged(const QColor& value)
{
    blinkColour = value;
    update();
}

} // namespace Zenfa::GUI
