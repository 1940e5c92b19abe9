#include "RPC/GlueMain.h"

#include "platform/Alert.h"

#include <QApplication>

#include <memory>

void showInstallationMessage(int argc, char** argv)
{
    // Without a display the box is one line on the standard error stream and needs no toolkit.
    std::unique_ptr<QApplication> app;
    if (Zenfa::Platform::alertsInteractive())
        app = std::make_unique<QApplication>(argc, argv);
    Zenfa::Platform::showAlert(
        Zenfa::Platform::AlertIcon::Critical,
        QApplication::translate("PluginErrorMessage", "Installation"),
        QApplication::translate("PluginErrorMessage",
                                "Please drag this file into the Plugins folder of Photoshop or Photoshop Elements."));
}

int glueMain(int argc, char** argv)
{
    if (argc < 4) {
        showInstallationMessage(argc, argv);
        return -1;
    }
    return 0;
}
