/*
 * Turns a kind of file into an ordered list of candidate folders and resolves names against it.
 * The base folders are worked out once per process from the environment, the password database and
 * the program's own location; dirs() then assembles each kind's list from them. find(), path() and
 * writable() all build on dirs(), so the order there decides both which of several equally named
 * files wins and where new files go. Only writable(), through ensurePath(), changes the disk; the
 * others just look.
 */
#include "frame/Locations.h"

#include "config/ProductInfo.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <pwd.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Zenfa {

namespace {

// Used for the texts of exceptions. A value without an enumerator, such as 5, falls out of the
// switch and gives an empty string, so this can be called with the very value that dirs() rejects.
const char* kindName(uint32_t kind)
{
    switch (kind) {
    case Locations::InstalledData:
        return "InstalledData";
    case Locations::UserData:
        return "UserData";
    case Locations::CommonData:
        return "CommonData";
    case Locations::CommonDoc:
        return "CommonDoc";
    case Locations::Log:
        return "Log";
    case Locations::Binaries:
        return "Binaries";
    case Locations::Help:
        return "Help";
    case Locations::Config:
        return "Config";
    case Locations::NN:
        return "NN";
    case Locations::Cache:
        return "Cache";
    case Locations::Textures:
        return "Textures";
    case Locations::Presets:
        return "Presets";
    case Locations::UserPresets:
        return "UserPresets";
    case Locations::ZenfaPresets:
        return "ZenfaPresets";
    case Locations::FramePacks:
        return "FramePacks";
    case Locations::ZenfaActions:
        return "ZenfaActions";
    case Locations::UserActions:
        return "UserActions";
    case Locations::Plugins:
        return "Plugins";
    }
    return "";
}

// $HOME takes precedence over the password database, so a caller can redirect the default folders
// by setting it before the first lookup.
QString homeFolder()
{
    const QByteArray home = qgetenv("HOME");
    if (!home.isEmpty())
        return QFile::decodeName(home);
    // getpwuid_r with a buffer of the size the system asks for; the result is not shared.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no size; that and anything above 1 MiB (1 << 20) are
    // replaced by 16 KiB.
    if (size <= 0 || size > (1 << 20))
        size = 16384;
    std::vector<char> buffer(static_cast<size_t>(size));
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry is reported as success with a null result, hence the test of found
    // besides the return value. pw_dir points into buffer, so it has to be decoded before the
    // buffer goes.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return QFile::decodeName(found->pw_dir);
    return QString();
}

// An XDG base folder: the variable when it holds an absolute path (relative ones are invalid and
// ignored), else the default below home.
QString xdgFolder(const char* variable, const QString& home, const char* fallback)
{
    const QString value = QFile::decodeName(qgetenv(variable));
    // An unset or empty variable decodes to an empty string, which is not absolute, and so takes
    // the default as well.
    if (QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(joinPath(home, QLatin1String(fallback)));
}

// The folder of the running program, from the kernel's link; empty when it cannot be read whole.
QString programFolder()
{
    char buffer[4096];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink cuts a long target silently and adds no terminator. A result that fills the buffer
    // may therefore be cut and is refused; a shorter one is passed on with its explicit length.
    if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer)
        return QString();
    return QFileInfo(QFile::decodeName(QByteArray(buffer, static_cast<int>(length)))).absolutePath();
}

struct BaseFolders {
    QString home;
    QString dataHome;
    QString configHome;
    QString stateHome;
    // The installation's read-only data: its own share folder, then those of $XDG_DATA_DIRS.
    QStringList installed;
    // The user's data folder of the product. The machine-wide data folder of other platforms
    // ("common") is this same folder here, since the program writes there.
    QString user;
    // The per-user stand-in for the folder all users of a machine share elsewhere.
    QString shared;
};

BaseFolders computeBaseFolders()
{
    // home comes first because the three XDG defaults are built on it.
    BaseFolders b;
    b.home = homeFolder();
    b.dataHome = xdgFolder("XDG_DATA_HOME", b.home, ".local/share");
    b.configHome = xdgFolder("XDG_CONFIG_HOME", b.home, ".config");
    b.stateHome = xdgFolder("XDG_STATE_HOME", b.home, ".local/state");

    const QLatin1String packageFolder("vestiform");
    const QString program = programFolder();
    // The cleaning resolves the ".." in the text alone: a program in /opt/app/bin gives
    // /opt/app/share/vestiform.
    if (!program.isEmpty())
        b.installed << QDir::cleanPath(program + QLatin1String("/../share/") + packageFolder);
    QStringList dataDirs;
    const QStringList listed =
        QFile::decodeName(qgetenv("XDG_DATA_DIRS")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& dir : listed) {
        if (QDir::isAbsolutePath(dir))
            dataDirs << dir;
    }
    // Reached also when the variable is set but holds only relative entries, since those were
    // dropped above.
    if (dataDirs.isEmpty())
        dataDirs << QStringLiteral("/usr/local/share") << QStringLiteral("/usr/share");
    // Cleaned paths compare equal as strings, even if an entry was written with a trailing slash.
    // For a program in /usr/bin, /usr/share/vestiform is already listed, so the defaults add only
    // /usr/local/share/vestiform, after it.
    for (const QString& dir : dataDirs) {
        const QString folder = QDir::cleanPath(joinPath(dir, packageFolder));
        if (!b.installed.contains(folder))
            b.installed << folder;
    }

    b.user = joinPath(joinPath(b.dataHome, makerName()), productName());
    b.shared = b.dataHome;
    return b;
}

// The static is initialised on the first call, once even with several threads. Later changes to
// $HOME or the XDG variables have no effect in this process.
const BaseFolders& baseFolders()
{
    static const BaseFolders folders = computeBaseFolders();
    return folders;
}

QStringList joinedEach(const QStringList& folders, const QString& name)
{
    QStringList result;
    result.reserve(folders.size());
    for (const QString& folder : folders)
        result << joinPath(folder, name);
    return result;
}

} // namespace

// The first entry of each list is the one writable() creates and path() falls back to; reordering
// a list moves where files are written.
QStringList Locations::dirs(Kind kind)
{
    const BaseFolders& b = baseFolders();
    const QString& common = b.user;
    const QString sharedMaker = joinPath(b.shared, makerName());
    QStringList list;
    switch (kind) {
    case InstalledData:
    case Binaries:
    case NN:
    case Textures:
        list = b.installed;
        break;
    case UserData:
        list << b.user << common;
        break;
    case CommonData:
        list << common << b.installed;
        break;
    case CommonDoc:
        list << sharedMaker;
        break;
    case Log:
        // New logs go to the state folder, while a file such as the logger's rules is also found
        // in the two folders after it.
        list << joinPath(b.stateHome, makerName() + QLatin1String("/Logs"))
             << joinPath(b.dataHome, makerName() + QLatin1String("/Logs")) << sharedMaker;
        break;
    case Help:
        list = joinedEach(b.installed, QStringLiteral("help"));
        break;
    case Config:
        list << b.configHome << b.shared;
        break;
    case Cache:
        // The suffix extends the folder's own name, so the cache lies beside the user's data
        // folder, not inside it.
        list << b.user + QLatin1String(".x64");
        break;
    case Presets:
        // The user's folders come first, so a user preset hides an installed one of the same name.
        list << dirs(UserPresets) << dirs(ZenfaPresets);
        break;
    case UserPresets:
        list << joinPath(b.user, QStringLiteral("Presets")) << b.user;
        break;
    case ZenfaPresets:
        list = joinedEach(b.installed, QStringLiteral("Presets"));
        break;
    case FramePacks:
        list << sharedMaker << b.installed;
        break;
    case ZenfaActions:
        list = joinedEach(b.installed, QStringLiteral("Presets/Actions"));
        break;
    case UserActions:
        list << joinPath(b.user, QStringLiteral("Actions"));
        break;
    case Plugins:
        list = joinedEach(b.installed, QStringLiteral("plugins"));
        break;
    default:
        throw std::runtime_error(std::string("Locations::dirs(") + kindName(kind) + "): unhandled value");
    }
    // Folders that coincide here (the user's and the machine's data folder, an installation under
    // one of $XDG_DATA_DIRS) are looked at once.
    list.removeDuplicates();
    return list;
}

// Candidates are tested on disk at every call, so a file created since the last call is found.
QString Locations::find(Kind kind, const QString& name)
{
    const QStringList candidates = dirs(kind);
    for (const QString& dir : candidates) {
        const QString candidate = joinPath(dir, name);
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return QString();
}

QString Locations::path(Kind kind, const QString& name)
{
    const QString found = find(kind, name);
    if (!found.isEmpty())
        return found;
    // Nothing is created here, so the returned path and its folder may not exist.
    const QStringList candidates = dirs(kind);
    return candidates.isEmpty() ? QString() : joinPath(candidates.first(), name);
}

QString Locations::writable(Kind kind)
{
    // Refused before any folder is touched.
    if (kind == InstalledData || kind == Binaries)
        throw std::logic_error(std::string("Locations::writable(") + kindName(kind) + ") called; it's RO");
    const QStringList candidates = dirs(kind);
    return candidates.isEmpty() ? QString() : ensurePath(candidates.first());
}

QString joinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QString ensurePath(const QString& path)
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    // Folder by folder, so that every folder made here is user-only whatever the umask; existing
    // folders keep their permissions.
    const QByteArray native = QFile::encodeName(path);
    // Starting at 1 skips the leading slash, which would give an empty first part. For "/a/b" the
    // slash at 2 makes "/a", then from is 3, no slash follows, and the whole "/a/b" is made last.
    int from = 1;
    for (;;) {
        const int slash = native.indexOf('/', from);
        const QByteArray part = slash < 0 ? native : native.left(slash);
        // EEXIST is the normal case for the upper folders, and also covers another process making
        // the same folder meanwhile. After any other error the deeper folders could not be made
        // either, so the loop stops.
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST)
            break;
        if (slash < 0)
            break;
        from = slash + 1;
    }
    return path;
}

QString makerName()
{
    return QStringLiteral("ZENFA");
}

} // namespace Zenfa
