#include "tools/session/SessionStamps.h"

#include "display/GPUWidget.h"

#include <QEvent>
#include <QMetaObject>
#include <QString>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Session {

namespace {

QtMessageHandler s_previousHandler = nullptr;

void markerHandler(QtMsgType kind, const QMessageLogContext& context, const QString& text)
{
    // The window's construction markers and those of the host load (its thread's stages and the
    // hand-over to the window) are short words without spaces.
    const QString marker = text.trimmed();
    if (!marker.contains(QLatin1Char(' ')) &&
        (marker.startsWith(QLatin1String("PU.")) || marker.startsWith(QLatin1String("PUI.lHI.")) ||
         marker.startsWith(QLatin1String("HLT.run.")) || marker.startsWith(QLatin1String("hLFE."))))
        stamp(marker);
    if (s_previousHandler)
        s_previousHandler(kind, context, text);
}

} // namespace

bool stampsEnabled()
{
    static const bool enabled = [] {
        const char* value = std::getenv("VESTIFORM_SESSION_STAMPS");
        return value && *value && std::strcmp(value, "0") != 0;
    }();
    return enabled;
}

void stamp(const QString& event)
{
    if (!stampsEnabled())
        return;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    std::fprintf(stderr, "vestiform-session: at %lld %s\n", static_cast<long long>(ns), qPrintable(event));
    std::fflush(stderr);
}

void stampConstructionMarkers()
{
    static bool installed = false;
    if (installed || !stampsEnabled())
        return;
    installed = true;
    s_previousHandler = qInstallMessageHandler(markerHandler);
}

WindowStamps::WindowStamps(QWidget* window) : QObject(window), m_window(window)
{
    stamp(QStringLiteral("show"));
    if (!window->isEnabled())
        m_sawDisabled = true;
    window->installEventFilter(this);
    watchViews();
}

void WindowStamps::watchViews()
{
    // The image view draws with OpenGL in native windows of its own: its frames are its GPU
    // widgets' paints, which the top-level window's paint events do not include.
    for (auto* w : m_window->findChildren<Zenfa::GPU::GPUWidget*>())
        connect(w, &Zenfa::GPU::GPUWidget::PaintGPU, this, &WindowStamps::viewPainted, Qt::UniqueConnection);
}

void WindowStamps::viewPainted()
{
    if (!m_loaded || m_imageShown)
        return;
    m_imageShown = true;
    // The frame is presented after its paint signal: stamp once the frame's handler has returned.
    QMetaObject::invokeMethod(
        this, [] { stamp(QStringLiteral("shown")); }, Qt::QueuedConnection);
}

bool WindowStamps::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window)
        return false;
    if (event->type() == QEvent::Paint && !m_painted) {
        m_painted = true;
        // The backing store is flushed after the paint events of one update.
        QMetaObject::invokeMethod(
            this, [] { stamp(QStringLiteral("paint")); }, Qt::QueuedConnection);
    } else if (event->type() == QEvent::EnabledChange) {
        if (!m_window->isEnabled()) {
            m_sawDisabled = true;
        } else if (m_sawDisabled && !m_loaded) {
            m_loaded = true;
            stamp(QStringLiteral("loaded"));
            watchViews();
        }
    }
    return false;
}

} // namespace Session
