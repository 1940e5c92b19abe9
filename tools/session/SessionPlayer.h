#pragma once
// Plays a session script (SessionScript.h) in a window through its widgets, found by object name,
// with the mouse and key events a person would cause. Polled by a timer, it also runs inside the
// nested event loops of the window (a run's polling, a modal box): there it only answers boxes and
// waits, and leaves clicks and typing for the time the window's own handler has returned. Every
// box or question that appears is written to the error stream with its title and text.

#include "tools/session/SessionScript.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QTimer;

namespace Session {

class SessionPlayer : public QObject {
    Q_OBJECT

public:
    // Called once when a step misses its time or cannot be done, with a message naming it.
    using FailureHandler = std::function<void(const QString& message)>;

    // The player belongs to the window and ends with it.
    SessionPlayer(QWidget* window, std::vector<SessionStep> steps, FailureHandler onFailure);
    ~SessionPlayer() override;

    void start();
    bool done() const { return m_next >= m_steps.size(); }

signals:
    void finished();

private:
    enum class Outcome { Pending, Done, Failed };

    void tick();
    Outcome perform(const SessionStep& step, QString& why);
    bool idle() const;
    QWidget* named(const std::string& name) const;
    Outcome chooseTexture(const std::string& path, QString& why);
    Outcome complete(const std::function<void()>& action);
    void fail(const QString& message);

    QPointer<QWidget> m_window;
    std::vector<SessionStep> m_steps;
    FailureHandler m_onFailure;
    QTimer* m_timer = nullptr;
    std::size_t m_next = 0;
    qint64 m_stepStarted = 0;
    int m_actionDepth = 0; // actions of this player still on the stack
    bool m_sawLoading = false;
    bool m_failed = false;
    QImage m_grabbed; // the last grab of a grab step, taken at m_grabbedAt
    qint64 m_grabbedAt = 0;
    QObject* m_boxReporter = nullptr;
};

} // namespace Session
