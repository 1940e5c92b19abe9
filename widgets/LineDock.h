#pragma once
// A dock whose panels are stacked in one scrolling line.

#include "widgets/BaseDock.h"

namespace Zenfa::GUI {

class LineDockLayout;

class LineDock : public BaseDock {
    Q_OBJECT

public:
    explicit LineDock(QWidget* parent = nullptr);

    LineDockLayout* lineLayout() const { return line; }

private:
    LineDockLayout* line;
};

} // namespace Zenfa::GUI
