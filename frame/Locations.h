#pragma once
// Where the program's files live. Each kind of folder has an ordered list of candidate folders:
// a file of the kind is looked for in them in order, and new files go to the first one.
//
// Folders on this platform: the installed, read-only data lies in the installation's
// "share/vestiform" folder and in "vestiform" below each folder of $XDG_DATA_DIRS; the user's
// data in $XDG_DATA_HOME/ZENFA/<product>; settings in $XDG_CONFIG_HOME; logs in
// $XDG_STATE_HOME/ZENFA/Logs. No folder the program writes is shared between users: the kinds
// that are shared between the users of a machine elsewhere have per-user folders here.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace Zenfa {

class Locations {
public:
    enum Kind : uint32_t {
        InstalledData = 0,
        UserData = 1,
        CommonData = 2,
        CommonDoc = 3,
        Log = 4,
        Binaries = 6,
        Help = 7,
        Config = 8,
        NN = 9,
        Cache = 10,
        Textures = 11,
        Presets = 12,
        UserPresets = 13,
        ZenfaPresets = 14,
        FramePacks = 15,
        ZenfaActions = 16,
        UserActions = 17,
        Plugins = 18,
    };

    // The candidate folders, in order. Throws std::runtime_error for an unknown kind.
    static QStringList dirs(Kind kind);
    // The first candidate holding name (file or folder); empty when none does.
    static QString find(Kind kind, const QString& name);
    // Like find, but the path in the first candidate when none holds name.
    static QString path(Kind kind, const QString& name);
    // The first candidate, created when missing. Throws std::logic_error for the read-only kinds
    // InstalledData and Binaries.
    static QString writable(Kind kind);
};

// name when folder is empty; otherwise folder and name with one "/" between them.
QString joinPath(const QString& folder, const QString& name);
// Creates path and its missing parents (user-only, like every folder the program makes); a
// failure shows in the caller's later file operation. Returns path.
QString ensurePath(const QString& path);
// "ZENFA", the maker's name in the folder names, the settings root and the window titles.
QString makerName();

} // namespace Zenfa
