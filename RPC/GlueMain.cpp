#include "RPC/GlueMain.h"

#include "RPC/RpcTrace.h"
#include "RPC/SlaveLoop.h"
#include "frame/Logger.h"
#include "frame/NativeApplication.h"
#include "platform/Alert.h"
#include "platform/SystemInfo.h"

#include <QApplication>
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

void showInstallationMessage(int argc, char** argv)
{
    // Without a display the box is one line on the standard error stream and needs no toolkit.
    std::unique_ptr<QApplication> app;
    if (Zenfa::Platform::alertsInteractive())
        app = std::make_unique<QApplication>(argc, argv);
    Zenfa::Platform::showAlert(
        Zenfa::Platform::AlertIcon::Critical, QApplication::translate("PluginErrorMessage", "Installation"),
        QApplication::translate(
            "PluginErrorMessage",
            "Please drag this file into the Plugins folder of Photoshop or Photoshop Elements."));
}

std::string systemInformation(const Zenfa::Platform::SystemVersion& version, const std::string& architecture,
                              int processorCount, std::uint64_t physicalMemoryBytes)
{
    char text[256];
    // The processor and memory part is gated by a check of the macOS version on that system; no
    // such check applies here, so the part is always written.
    std::snprintf(text, sizeof text, "MacOS X %d.%d.%d (%s)  Processors:%d RAM:%lluMb", version.major,
                  version.minor, version.patch, architecture.c_str(), processorCount,
                  static_cast<unsigned long long>(physicalMemoryBytes >> 20));
    return text;
}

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
    const QString rpcError = QStringLiteral("RPC Error");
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
                               {QStringLiteral("Ok")}, 0, text);
}

int glueMain(int argc, char** argv)
{
    // Before anything touches the application, whether or not the arguments are there.
    installNativeApplication();

    if (argc < 4) {
        showInstallationMessage(argc, argv);
        return -1;
    }
    const char* padPath = argv[1];
    const char* tracePath = argv[2];
    const char* mainLogPath = argv[3];

    set_rpc_log_files(tracePath, mainLogPath);
    setLogFileName(mainLogPath);
    initLogger();

    const std::string info =
        systemInformation(Zenfa::Platform::systemVersion(), Zenfa::Platform::processorArchitecture(),
                          Zenfa::Platform::processorCount(), Zenfa::Platform::physicalMemoryBytes());
    rpc_trace("System info:\n\t%s\n", info.c_str());

    rpc_trace("[GlueMain] Start\n");
    // Bringing the application in front of all others is the host window system's business here:
    // nothing to do.

    const int result = work_as_slave(padPath);
    rpc_trace("[GlueMain] Finish\n");
    return result;
}
