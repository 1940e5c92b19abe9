#include "worker/GlueMain.h"

#include "hostbridge/RpcTrace.h"
#include "worker/SlaveLoop.h"
#include "frame/Logger.h"
#include "frame/NativeApplication.h"
#include "platform/Alert.h"
#include "platform/SystemInfo.h"

#include <QApplication>

#include <cstdio>
#include <memory>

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
