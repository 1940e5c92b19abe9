#pragma once
// A dock of panels shown one at a time behind a tab bar; it can blink to draw the eye.

#include "widgets/BaseDock.h"

#include <QColor>
#include <QPointer>
#include <QVariantAnimation>

namespace Zenfa::GUI {

class DockPanelGroupLayout;

class DockPanelGroup : public BaseDock {
    Q_OBJECT

public:
    explicit DockPanelGroup(QWidget* parent = nullptr);

    DockPanelGroupLayout* groupLayout() const { return group; }
    // The running blink, null when none.
    QVariantAnimation* blinkAnimation() const { return blink; }
    // Starts a blink from colour to transparent over duration milliseconds.
    void startBlink(const QColor& colour, int duration);
    QColor blinkColor() const { return blinkColour; }

signals:
    void currentChanged(int index);
    void scrollGroup();
    void forcePushing();

public slots:
    void On_BlickColorFinished();
    void On_BlickColorChanged(const QColor& value);

private:
    DockPanelGroupLayout* group;
    QPointer<QVariantAnimation> blink;
    QColor blinkColour;
};

} // namespace Zenfa::GUI
