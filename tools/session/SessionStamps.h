#pragma once
// Timing stamps of a scripted session, for the benchmarks. With VESTIFORM_SESSION_STAMPS set (to
// anything but "" or "0"), the worker writes one line per event to the error stream:
//     vestiform-session: at NANOSECONDS EVENT
// on the steady clock (CLOCK_MONOTONIC), the clock the test host stamps its transfers with, so
// that the two sides' events can be laid on one line. Without the variable nothing is written.
//
// Events: "PU.1" to "PU.99" (the window's construction markers), "PUI.lHI.*", "HLT.run.*" and
// "hLFE.*" (the host load's start, its thread's stages and its hand-over to the window), "show" (the window has been
// shown), "paint" (its first frame has been painted), "loaded" (the host's image has been loaded
// and the window enabled again), "shown" (the first frame of the image view after that), and
// "click NAME" / "done NAME" around the player's clicks (a click's handler may run the whole run
// or the write-back before it returns).

#include <QObject>

class QWidget;

namespace Session {

bool stampsEnabled();
// Writes the event's line when stamps are enabled.
void stamp(const QString& event);

// From the start call on: the window's construction markers, which the log carries, become
// stamps. Installs a message handler in front of the one present; call it once the log is set up.
void stampConstructionMarkers();

// Stamps the window's shown, first-paint, loaded and shown-image events. Belongs to the window.
class WindowStamps : public QObject {
    Q_OBJECT

public:
    explicit WindowStamps(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void viewPainted();

private:
    void watchViews();

    QWidget* m_window;
    bool m_painted = false;
    bool m_sawDisabled = false;
    bool m_loaded = false;
    bool m_imageShown = false;
};

} // namespace Session
