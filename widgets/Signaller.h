#pragma once
// One object per process through which the gradient library panels tell each other to reload:
// made with the first panel, counted by the panels, deleted with the last one.

#include <QObject>

namespace Zenfa::GUI {

class Signaller : public QObject {
    Q_OBJECT

public:
    // The shared instance, made on the first call; each call counts one holder.
    static Signaller* acquire();
    // Drops one holder; the last one deletes the instance.
    static void release();

signals:
    void notify();

private:
    Signaller() = default;
};

} // namespace Zenfa::GUI
