#pragma once
// The toolkit application object of a test program that needs one but no display: created on
// the first call, on the offscreen platform unless the caller chose another, and kept for the
// whole process (the toolkit allows one per process).

#include <QByteArray>
#include <QtGlobal>

namespace vftest {

template <class App> App& offscreenApplication()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "vestiform-test";
    static char* argv[] = {name, nullptr};
    static App* instance = new App(argc, argv);
    return *instance;
}

} // namespace vftest
