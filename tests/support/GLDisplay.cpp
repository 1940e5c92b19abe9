#include "support/GLDisplay.h"

#include <QApplication>

#include <atomic>
#include <cstdlib>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// Programs on the X display load GL libraries with thread-local storage at run time, and the
// leak checker's exit-time scan of that storage now and then crashes on a slot those libraries
// left behind (the test passed, the checker reports a fatal error). These programs scan the
// threads' stacks and the heap but not their thread-local storage; a block that only thread-local
// storage holds then shows as a leak, so nothing is hidden by it.
extern "C" const char* __lsan_default_options()
{
    return "use_tls=0";
}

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
        // The vendor library of the GL dispatcher, loaded and unloaded with each display
        // connection, holds thread-local storage: once unloaded, its stale slot made
        // LeakSanitizer's exit-time scan of the main thread's storage crash now and then.
        dlopen("libGLX_mesa.so.0", RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
        return dlopen(path.constData(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE) != nullptr;
    }();
    (void)held;
}

// Test programs running side by side on one X server see each other's windows come and go:
// crossing events they did not cause, pop-ups losing their pointer grab. Each program that uses
// the display therefore gets a server of its own, which ends with it. VF_SHARED_DISPLAY keeps
// the caller's display instead (to watch a test run, say).
void startOwnDisplay(const char* screen)
{
    static const bool once = [screen] {
        if (qEnvironmentVariableIsSet("VF_SHARED_DISPLAY"))
            return false;
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        const pid_t pid = fork();
        if (pid == 0) {
            // The server goes when the test program has ended, however it ends: stopping it any
            // earlier would wake the toolkit's connection thread while LeakSanitizer's exit-time
            // check suspends the threads, which that check does not survive.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            close(fds[0]);
            const int quiet = open("/dev/null", O_RDWR);
            if (quiet >= 0) {
                dup2(quiet, 0);
                dup2(quiet, 1);
                dup2(quiet, 2);
            }
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            return false;
        }
        // The server writes its display number once it accepts connections, which on a busy
        // machine can take long; a server that ends first closes the pipe. The bound only ends a
        // server that hangs.
        std::string number;
        bool ended = false;
        pollfd wait{fds[0], POLLIN, 0};
        for (int seconds = 0; seconds < 300;) {
            const int ready = poll(&wait, 1, 1000);
            if (ready < 0 && errno != EINTR)
                break;
            if (ready <= 0) {
                ++seconds;
                continue;
            }
            char c = 0;
            if (read(fds[0], &c, 1) != 1)
                break;
            if (c == '\n') {
                ended = true;
                break;
            }
            number += c;
        }
        close(fds[0]);
        if (!ended || number.empty()) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return false;
        }
        qputenv("DISPLAY", QByteArray(":") + number.c_str());
        return true;
    }();
    (void)once;
}

} // namespace

bool useXDisplay(const char* screen)
{
    startOwnDisplay(screen);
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
