#pragma once
// A private world for a test that builds the application object: HOME and the XDG folders in a
// temporary folder, the system-scope settings in another one, no language variables, the debug
// lines of "lib.kernel" enabled and the main log in the temporary folder. Build it before any
// toolkit settings object or the logger is used in the process.
//
// The folder is the same for every case of a program, and each environment starts it empty (the
// main log emptied in place): the program's folder lookup, the toolkit's settings paths and the
// logger's open file are fixed at their first use in the process, so a folder of each case's own
// would leave the later cases reading and writing the first one's, settings and log included.

#include <QString>

namespace vftest {

class AppEnvironment {
public:
    AppEnvironment();

    QString path(const QString& name) const;
    // The user's settings file of the program.
    QString settingsFile() const;
    // Writes a value into the user's settings (the object reads them when it is built).
    void setUserSetting(const QString& key, const QString& value) const;
    // Writes a value into the system-wide settings of the program ("ForceLang").
    void setSystemSetting(const QString& key, const QString& value) const;
    // Everything the logger wrote to the main log so far.
    QString mainLog() const;

private:
    QString root;
};

// The first line of text that contains what; empty when none does.
QString lineContaining(const QString& text, const QString& what);

} // namespace vftest
