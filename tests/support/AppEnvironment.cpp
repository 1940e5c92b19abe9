#include "support/AppEnvironment.h"

#include "frame/Logger.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <cstdlib>

namespace vftest {

AppEnvironment::AppEnvironment()
{
    const QByteArray root = QFile::encodeName(dir.path());
    ::setenv("HOME", (root + "/home").constData(), 1);
    ::setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
    ::setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
    ::setenv("XDG_STATE_HOME", (root + "/state").constData(), 1);
    ::setenv("XDG_CACHE_HOME", (root + "/cache").constData(), 1);
    ::setenv("XDG_DATA_DIRS", (root + "/shared").constData(), 1);
    ::setenv("XDG_CONFIG_DIRS", (root + "/system").constData(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root + "/runtime").constData(), 1);
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG", "ZENFA_LOG_RULES"})
        ::unsetenv(name);
    ::setenv("ZENFA_LOG_RULES", "lib.kernel=debug", 1);
    QDir().mkpath(dir.filePath(QStringLiteral("home")));
    QDir().mkpath(dir.filePath(QStringLiteral("system")));
    QDir().mkpath(dir.filePath(QStringLiteral("runtime")));
    QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope,
                       dir.filePath(QStringLiteral("system")));
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, dir.filePath(QStringLiteral("system")));
    setLogFileName(QFile::encodeName(dir.filePath(QStringLiteral("main.log"))).constData());
}

QString AppEnvironment::settingsFile() const
{
    return dir.filePath(QStringLiteral("config/ZENFA/Vestiform.conf"));
}

void AppEnvironment::setUserSetting(const QString& key, const QString& value) const
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("ZENFA"),
                    QStringLiteral("Vestiform"));
    store.setValue(key, value);
}

void AppEnvironment::setSystemSetting(const QString& key, const QString& value) const
{
    QSettings store(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("ZENFA"),
                    QStringLiteral("Vestiform"));
    store.setValue(key, value);
}

QString AppEnvironment::mainLog() const
{
    QFile file(dir.filePath(QStringLiteral("main.log")));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QString lineContaining(const QString& text, const QString& what)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.contains(what))
            return line;
    }
    return QString();
}

} // namespace vftest
