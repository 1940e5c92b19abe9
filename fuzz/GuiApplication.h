#pragma once
// The toolkit application object of a fuzz target whose inputs reach fonts or text layout: made on
// the first call, on the offscreen platform, with the toolkit's messages silenced.

#include <QGuiApplication>
#include <QtGlobal>

namespace fuzz {

inline void guiApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    }
}

} // namespace fuzz
