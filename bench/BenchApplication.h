#pragma once
// The program's application object for the benchmarks of the interface: offscreen, with its
// settings in a folder of the run rather than the user's. Created on the first call and kept.

#include "application/ZenfaApplication.h"

#include <QFile>
#include <QTemporaryDir>

namespace vfbench {

inline ZenfaApplication& programApplication()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    static ZenfaApplication* app = new ZenfaApplication;
    return *app;
}

} // namespace vfbench
