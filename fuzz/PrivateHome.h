#pragma once
// The application object of a fuzz target, in a world of its own: the offscreen platform, HOME
// and the XDG folders inside a temporary folder, and "NoInternet" stored, so that nothing the
// target does reaches the user's settings or the network.

#include "application/ZenfaApplication.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QThreadPool>

#include <cstdlib>

namespace fuzz {

// The object lives until the process ends, as the toolkit's application object of a fuzz run.
inline ZenfaApplication* applicationInPrivateHome(const QTemporaryDir& home)
{
    const QByteArray root = QFile::encodeName(home.path());
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("HOME", root.constData(), 1);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        setenv(name, (root + "/" + name).constData(), 1);
    setenv("XDG_DATA_DIRS", (root + "/shared").constData(), 1);
    auto* app = new ZenfaApplication;
    app->settings(QString()).setValue(QStringLiteral("NoInternet"), true);
    // The object starts its secure-socket warm-up on the toolkit's pool before the setting above
    // can stop it, and it is never destroyed, so nothing would wait for that thread: a run that
    // ends while it still works crashes in the toolkit's teardown. Waiting here ends it first.
    QThreadPool::globalInstance()->waitForDone();
    return app;
}

} // namespace fuzz
