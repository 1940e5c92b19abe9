#pragma once
// Turns a tool's floating parameter panel into a small accept-or-cancel pop-up: installed as an
// event filter on the panel, it frames the panel and reports its outcome once per showing through
// accept (true for Return, Enter, hiding or losing activation; false for Escape and
// Control-period). The owner clears the finished mark before showing the panel again. Status
// tips of the panel go on to the filter's parent widget.

#include "widgets/PointerDrag.h"

#include <QObject>

namespace Zenfa::GUI {

class ContextUiEvent : public QObject {
    Q_OBJECT

public:
    explicit ContextUiEvent(QObject* parent);

    bool isFinished() const { return finished; }
    void setFinished(bool value) { finished = value; }
    void setMovable(bool value) { movable = value; }

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void accept(bool accepted);

private:
    void finish(bool accepted);

    bool finished = false;
    PointerDrag drag;
    bool movable = false;
};

} // namespace Zenfa::GUI
