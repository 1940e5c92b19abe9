#pragma once
// A line dock torn off into a window of its own. While dragged it reports where it is
// (showDockZone) so that the dock manager can highlight a target, and asks to be taken (takeMe)
// when dropped.

#include "widgets/LineDock.h"

namespace Zenfa::GUI {

class FloatingDock : public LineDock {
    Q_OBJECT

public:
    explicit FloatingDock(QWidget* parent = nullptr);

signals:
    void showDockZone(const QPoint& globalPos, Zenfa::GUI::fDockType type, Zenfa::GUI::DockAreas areas);
    void takeMe();

public slots:
    // Fits the window to its line: width kept within the limits, height the line's preferred one
    // up to nine tenths of the screen. Only while visible.
    void adjustSize();
    void onParentStateChanged(Qt::WindowStates states);
};

} // namespace Zenfa::GUI
