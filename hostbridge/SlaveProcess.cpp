#include "hostbridge/SlaveProcess.h"

#include "hostbridge/RpcTrace.h"
#include "platform/Alert.h"

#include <QApplication>
#include <QCoreApplication>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/types.h>
#include <unistd.h>

namespace {

bool onMainThread()
{
    // The main thread's id is the process id.
    return gettid() == getpid();
}

} // namespace

bool is_host_running(int pid)
{
    // kill() reads 0 as the caller's process group and negative ids as groups or everything.
    if (pid <= 0)
        return false;
    // Signal 0 only asks the process table; a process of another user still exists.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

int slave_process_id()
{
    return static_cast<int>(getpid());
}

void show_rpc_error(const char* utf8Text)
{
    rpc_trace("__Show string to user__\n");
    showRpcErrorAlert(utf8Text);
}

void showRpcErrorAlert(const char* utf8Text)
{
    const QString rpcError = QCoreApplication::translate("SlaveProcess", "RPC Error");
    const QString text = QString::fromUtf8(utf8Text ? utf8Text : "");
    QCoreApplication* existing = QCoreApplication::instance();

    // Widgets live on the toolkit's main thread only. A report from another thread (the host-load
    // thread, say) must neither build a box there nor wait for the main thread, which may itself
    // wait for that thread; it gets the same one-line form as a run without a display.
    if (existing && QThread::currentThread() != existing->thread()) {
        const QString line = rpcError + QStringLiteral(": ") + rpcError + QStringLiteral(" ") + text;
        std::fprintf(stderr, "%s\n",
                     QString(line).replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8().constData());
        std::fflush(stderr);
        return;
    }

    // The alert may come before or after the per-call application object; without one, a
    // temporary toolkit application carries the box. Without a toolkit application the alert is
    // the one-line form.
    std::unique_ptr<QApplication> temporary;
    static int argc = 1;
    static char name[] = "vestiform";
    static char* argv[] = {name, nullptr};
    if (!existing && onMainThread() && Zenfa::Platform::alertsInteractive())
        temporary = std::make_unique<QApplication>(argc, argv);
    Zenfa::Platform::showAlert(Zenfa::Platform::AlertIcon::Warning, rpcError, rpcError,
                               {QCoreApplication::translate("SlaveProcess", "Ok")}, 0, text);
}
