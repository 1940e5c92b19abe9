#include "support/GLDisplay.h"

#include <QApplication>

#include <atomic>
#include <cstdlib>

#include <dlfcn.h>

namespace vftest {

namespace {

// A program that closes its last window-system connection has the toolkit unload Mesa's driver;
// what the driver leaked is then reported from an unknown module, out of reach of the
// suppressions that name the driver's library. Held open here, its frames keep their names.
void keepSoftwareDriverLoaded()
{
    static const bool held = [] {
        const char* dir = std::getenv("LIBGL_DRIVERS_PATH");
        const QByteArray path =
            QByteArray(dir && *dir ? dir : "/usr/lib/x86_64-linux-gnu/dri") + "/swrast_dri.so";
        return dlopen(path.constData(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE) != nullptr;
    }();
    (void)held;
}

} // namespace

bool useXDisplay()
{
    keepSoftwareDriverLoaded();
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
    // The software renderer draws on the calling thread: its rasteriser threads, still winding
    // down when the process exits, now and then crash LeakSanitizer's exit-time tracer (signal 11
    // in the tracer after a passing test, mostly on a loaded machine).
    if (!qEnvironmentVariableIsSet("LP_NUM_THREADS"))
        qputenv("LP_NUM_THREADS", "0");
    // Likewise the shader cache's disk thread, which the driver stops only at exit; the tests
    // compile few shaders, and a cache shared between parallel test processes helps none of them.
    if (!qEnvironmentVariableIsSet("MESA_SHADER_CACHE_DISABLE"))
        qputenv("MESA_SHADER_CACHE_DISABLE", "true");
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

QApplication* glApplication()
{
    static int argc = 1;
    static char name[] = "vestiform-gltest";
    static char* argv[] = {name, nullptr};
    static QApplication* app = useXDisplay() ? new QApplication(argc, argv) : nullptr;
    return app;
}

const char* noDisplayMessage()
{
    return "no X display for the OpenGL tests: run them under xvfb-run -a (make test does)";
}

namespace {
std::atomic<MessageCapture*> active{nullptr};
}

MessageCapture::MessageCapture()
{
    active.store(this);
    previous = qInstallMessageHandler(&MessageCapture::handler);
}

MessageCapture::~MessageCapture()
{
    qInstallMessageHandler(previous);
    active.store(nullptr);
}

void MessageCapture::handler(QtMsgType kind, const QMessageLogContext& context, const QString& text)
{
    MessageCapture* self = active.load();
    if (!self)
        return;
    std::lock_guard<std::mutex> guard(self->lock);
    self->collected.push_back({QString::fromUtf8(context.category ? context.category : ""), kind, text});
}

std::vector<MessageCapture::Message> MessageCapture::messages() const
{
    std::lock_guard<std::mutex> guard(lock);
    return collected;
}

std::vector<QString> MessageCapture::texts(const QString& category, int kind) const
{
    std::vector<QString> out;
    for (const Message& m : messages())
        if (m.category == category && (kind < 0 || m.kind == kind))
            out.push_back(m.text);
    return out;
}

void MessageCapture::clear()
{
    std::lock_guard<std::mutex> guard(lock);
    collected.clear();
}

} // namespace vftest
