#pragma once
// A private world for a test that builds the application object: HOME and the XDG folders in a
// temporary folder, the system-scope settings in another one, no language variables, the debug
// lines of "lib.kernel" enabled and the main log in the temporary folder. Build it before any
// toolkit settings object or the logger is used in the process.

#include <QString>
#include <QTemporaryDir>

namespace vftest {

class AppEnvironment {
public:
    AppEnvironment();

    QString path(const QString& name) const { return dir.filePath(name); }
    // The user's settings file of the program.
    QString settingsFile() const;
    // Writes a value into the user's settings (the object reads them when it is built).
    void setUserSetting(const QString& key, const QString& value) const;
    // Writes a value into the system-wide settings of the program ("ForceLang").
    void setSystemSetting(const QString& key, const QString& value) const;
    // Everything the logger wrote to the main log so far.
    QString mainLog() const;

private:
    QTemporaryDir dir;
};

// The first line of text that contains what; empty when none does.
QString lineContaining(const QString& text, const QString& what);

} // namespace vftest
