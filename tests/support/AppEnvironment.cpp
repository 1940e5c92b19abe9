/*
 * Points the process at one temporary folder and offers the tests access to the settings and the
 * log kept there. The constructor sets the environment variables first, then the settings paths,
 * then the log file, all below the same root. The setters write through short-lived settings
 * objects to the places fixed by those paths, so values must be stored before the code under test
 * reads them. The log is read back from disk at each call.
 */
#include "support/AppEnvironment.h"

#include "frame/Logger.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdlib>

namespace vftest {

namespace {

// The process's one environment folder, removed at exit.
const QString& environmentRoot()
{
    static QTemporaryDir dir;
    static const QString path = dir.path();
    return path;
}

} // namespace

AppEnvironment::AppEnvironment() : root(environmentRoot())
{
    // What an earlier case left goes; the log, which the logger keeps open, is emptied in place.
    QDir folder(root);
    for (const QString& name : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (name == QLatin1String("main.log"))
            QFile::resize(folder.filePath(name), 0);
        else if (!QDir(folder.filePath(name)).removeRecursively())
            QFile::remove(folder.filePath(name));
    }
    // setenv() copies its arguments, so the temporary strings may go at the end of each statement.
    const QByteArray base = QFile::encodeName(root);
    ::setenv("HOME", (base + "/home").constData(), 1);
    ::setenv("XDG_CONFIG_HOME", (base + "/config").constData(), 1);
    ::setenv("XDG_DATA_HOME", (base + "/data").constData(), 1);
    ::setenv("XDG_STATE_HOME", (base + "/state").constData(), 1);
    ::setenv("XDG_CACHE_HOME", (base + "/cache").constData(), 1);
    ::setenv("XDG_DATA_DIRS", (base + "/shared").constData(), 1);
    ::setenv("XDG_CONFIG_DIRS", (base + "/system").constData(), 1);
    ::setenv("XDG_RUNTIME_DIR", (base + "/runtime").constData(), 1);
    // The language variables of the machine would otherwise choose the language of the program
    // under test.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG", "ZENFA_LOG_RULES"})
        ::unsetenv(name);
    ::setenv("ZENFA_LOG_RULES", "lib.kernel=debug", 1);
    QDir().mkpath(path(QStringLiteral("home")));
    QDir().mkpath(path(QStringLiteral("system")));
    QDir().mkpath(path(QStringLiteral("runtime")));
    // The XDG rules require the runtime folder to be accessible to its owner only.
    QFile::setPermissions(path(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // setPath() affects only settings objects created afterwards.
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, path(QStringLiteral("system")));
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, path(QStringLiteral("system")));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, path(QStringLiteral("config")));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path(QStringLiteral("config")));
    setLogFileName(QFile::encodeName(path(QStringLiteral("main.log"))).constData());
}

QString AppEnvironment::path(const QString& name) const
{
    // Only joins the names and creates nothing; an absolute name comes back unchanged.
    return QDir(root).filePath(name);
}

QString AppEnvironment::settingsFile() const
{
    return path(QStringLiteral("config/ZENFA/Vestiform.conf"));
}

void AppEnvironment::setUserSetting(const QString& key, const QString& value) const
{
    // The value reaches the file at the latest when store is destroyed on return.
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("ZENFA"),
                    QStringLiteral("Vestiform"));
    store.setValue(key, value);
}

void AppEnvironment::setSystemSetting(const QString& key, const QString& value) const
{
    // A user setting with the same key takes precedence over this one when read through user
    // scope.
    QSettings store(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("ZENFA"),
                    QStringLiteral("Vestiform"));
    store.setValue(key, value);
}

QString AppEnvironment::mainLog() const
{
    QFile file(path(QStringLiteral("main.log")));
    // A log that cannot be opened reads as empty, the same as one without lines.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QString lineContaining(const QString& text, const QString& what)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // The line comes back without its line break, and an empty search text matches the first
        // line.
        if (line.contains(what))
            return line;
    }
    return QString();
}

} // namespace vftest
