/*
 * Checks which folders Locations derives from HOME, the XDG variables and the place of the
 * executable, and how find, path and writable use these candidate lists. The fixture prepares a
 * temporary home and a known environment, then each case compares whole lists or single entries
 * with paths built by h and installedShare. The environment has to be complete before the first
 * query, because later changes no longer reach the computed base folders. The free tests at the
 * end check helpers that work on the paths they are given and need no such setup.
 */
#include "frame/Locations.h"

#include "support/SelfProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <pwd.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

using Zenfa::Locations;

namespace {

// Base folders are computed once per process: each case runs in a process of its own (ctest's, or
// a child when the program runs more cases) and points the environment at a fresh temporary home
// before its first query.
class LocationsTest : public ::testing::Test {
protected:
    // Runs before each test body. The ASSERT lines end the set-up early when there is no temporary
    // folder, so no case goes on with a half-prepared home.
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // canonicalPath resolves symbolic links, so the text comparisons hold even where the
        // temporary folder is reached through a link. It gives an empty string for a folder that
        // does not exist, hence the isValid check first.
        home = QDir(tmp.path()).canonicalPath() + QStringLiteral("/home");
        ASSERT_TRUE(QDir().mkpath(home));
        setenv("HOME", QFile::encodeName(home).constData(), 1);
        // With these three unset, the defaults below HOME apply: .local/share, .config and
        // .local/state. A value inherited from the caller's session would change the expected
        // lists.
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_STATE_HOME");
        // Two absolute folders with a relative and an empty entry between them. Only the absolute
        // ones may show up, and the trailing slash must not double: "/opt/vf-a/" becomes
        // "/opt/vf-a/vestiform".
        setenv("XDG_DATA_DIRS", "/opt/vf-a/:relative/share::/opt/vf-b", 1);
    }

    QString h(const char* rest) const { return home + QLatin1Char('/') + QLatin1String(rest); }

    // Works out the installed folder from the running test program: an executable /x/bin/t gives
    // /x/bin/../share/vestiform, which cleanPath shortens to /x/share/vestiform.
    static QString installedShare()
    {
        char buffer[4096];
        // readlink writes no terminating zero, so its result is passed on as the length; a failure
        // (-1) becomes length 0.
        const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        const QString exe = QString::fromLocal8Bit(buffer, n > 0 ? int(n) : 0);
        return QDir::cleanPath(QFileInfo(exe).absolutePath() + QStringLiteral("/../share/vestiform"));
    }

    // The mask drops the file type and keeps the permission, set-id and sticky bits. A path that
    // cannot be examined gives 0, which no check for 0700 accepts.
    static mode_t modeOf(const QString& path)
    {
        struct stat st {};
        if (stat(QFile::encodeName(path).constData(), &st) != 0)
            return 0;
        return st.st_mode & 07777;
    }

    // Deletes its folder when the fixture is destroyed; home lies inside it, so each case leaves
    // nothing behind.
    QTemporaryDir tmp;
    QString home;
};

} // namespace

TEST_F(LocationsTest, CandidatesByKindUnderDefaultXdgFolders)
{
    // Has to stay ahead of any Locations query in the body: a query made first would fix the base
    // folders for the rest of this process.
    if (vftest::ranInFreshProcess())
        return;
    const QString inst = installedShare();
    const QStringList installed{inst, "/opt/vf-a/vestiform", "/opt/vf-b/vestiform"};
    const QString user = h(".local/share/ZENFA/Vestiform");
    const QString shared = h(".local/share/ZENFA");
    // Appends one subfolder to each installed folder and keeps their order: each("help") ends with
    // /opt/vf-a/vestiform/help and /opt/vf-b/vestiform/help.
    auto each = [&](const char* sub) {
        QStringList r;
        for (const QString& i : installed)
            r << i + QLatin1Char('/') + QLatin1String(sub);
        return r;
    };

    EXPECT_EQ(Locations::dirs(Locations::InstalledData), installed);
    EXPECT_EQ(Locations::dirs(Locations::Binaries), installed);
    EXPECT_EQ(Locations::dirs(Locations::NN), installed);
    EXPECT_EQ(Locations::dirs(Locations::Textures), installed);
    EXPECT_EQ(Locations::dirs(Locations::UserData), QStringList{user});
    // The user's folder comes before the installed ones. Since a search takes the first hit, a
    // user's own file hides an installed one of the same name.
    EXPECT_EQ(Locations::dirs(Locations::CommonData), QStringList{user} + installed);
    EXPECT_EQ(Locations::dirs(Locations::CommonDoc), QStringList{shared});
    EXPECT_EQ(Locations::dirs(Locations::Log),
              (QStringList{h(".local/state/ZENFA/Logs"), h(".local/share/ZENFA/Logs"), shared}));
    EXPECT_EQ(Locations::dirs(Locations::Help), each("help"));
    EXPECT_EQ(Locations::dirs(Locations::Config), (QStringList{h(".config"), h(".local/share")}));
    // The cache is a sibling of the user folder, with a suffix on the name, and not a folder
    // inside it.
    EXPECT_EQ(Locations::dirs(Locations::Cache), QStringList{user + ".x64"});
    EXPECT_EQ(Locations::dirs(Locations::UserPresets), (QStringList{user + "/Presets", user}));
    EXPECT_EQ(Locations::dirs(Locations::ZenfaPresets), each("Presets"));
    EXPECT_EQ(Locations::dirs(Locations::Presets), (QStringList{user + "/Presets", user} + each("Presets")));
    EXPECT_EQ(Locations::dirs(Locations::FramePacks), QStringList{shared} + installed);
    EXPECT_EQ(Locations::dirs(Locations::ZenfaActions), each("Presets/Actions"));
    EXPECT_EQ(Locations::dirs(Locations::UserActions), QStringList{user + "/Actions"});
    EXPECT_EQ(Locations::dirs(Locations::Plugins), each("plugins"));
}

TEST_F(LocationsTest, XdgVariablesChooseTheUserFoldersAndRelativeOnesAreIgnored)
{
    if (vftest::ranInFreshProcess())
        return;
    // Neither folder is created, so the expectations also show that dirs names candidates whether
    // or not they exist.
    const QString data = tmp.path() + "/data";
    const QString config = tmp.path() + "/config";
    setenv("XDG_DATA_HOME", QFile::encodeName(data).constData(), 1);
    setenv("XDG_CONFIG_HOME", QFile::encodeName(config).constData(), 1);
    // A relative value counts as unset, so the log folder below is expected at its default place
    // under home.
    setenv("XDG_STATE_HOME", "relative/state", 1);
    unsetenv("XDG_DATA_DIRS");

    EXPECT_EQ(Locations::dirs(Locations::UserData), QStringList{data + "/ZENFA/Vestiform"});
    EXPECT_EQ(Locations::dirs(Locations::Config), (QStringList{config, data}));
    // value(0) gives an empty string for an empty list, so a wrong result fails the comparison
    // instead of reading past the end.
    EXPECT_EQ(Locations::dirs(Locations::Log).value(0), h(".local/state/ZENFA/Logs"));
    const QStringList installed = Locations::dirs(Locations::InstalledData);
    EXPECT_EQ(installed.value(0), installedShare());
    EXPECT_TRUE(installed.contains("/usr/local/share/vestiform"));
    EXPECT_TRUE(installed.contains("/usr/share/vestiform"));
}

TEST_F(LocationsTest, NoFolderTheProgramWritesLiesOutsideTheUsersFolders)
{
    if (vftest::ranInFreshProcess())
        return;
    // The prefix ends with a slash, so a sibling such as "home2" would not pass. writable also
    // creates what it returns, which here happens inside the temporary home.
    for (auto kind : {Locations::UserData, Locations::CommonData, Locations::CommonDoc, Locations::Log,
                      Locations::Config, Locations::Cache, Locations::Presets, Locations::UserPresets,
                      Locations::FramePacks, Locations::UserActions}) {
        EXPECT_TRUE(Locations::writable(kind).startsWith(home + "/")) << kind;
    }
    for (const QString& dir : Locations::dirs(Locations::Log))
        EXPECT_TRUE(dir.startsWith(home + "/")) << qPrintable(dir);
}

TEST_F(LocationsTest, HomeFromTheUserDatabaseWhenHomeIsUnset)
{
    if (vftest::ranInFreshProcess())
        return;
    unsetenv("HOME");
    // The expected folder is in the account's real home, so this case only asks for names and
    // never calls writable. getpwuid returns null when the user has no entry.
    const passwd* pw = getpwuid(getuid());
    ASSERT_NE(pw, nullptr);
    EXPECT_EQ(Locations::dirs(Locations::Config).value(0), QFile::decodeName(pw->pw_dir) + "/.config");
}

TEST_F(LocationsTest, FindAndPathLookThroughTheCandidatesInOrder)
{
    if (vftest::ranInFreshProcess())
        return;
    // Nothing exists yet: find reports that with an empty string, while path falls back to the
    // first candidate so that the caller has a place to create the file.
    EXPECT_EQ(Locations::find(Locations::Log, "LogRules.txt"), QString());
    EXPECT_EQ(Locations::path(Locations::Log, "LogRules.txt"), h(".local/state/ZENFA/Logs/LogRules.txt"));

    // Only the last candidate holds it.
    ASSERT_TRUE(QDir().mkpath(h(".local/share/ZENFA")));
    QFile third(h(".local/share/ZENFA/LogRules.txt"));
    ASSERT_TRUE(third.open(QIODevice::WriteOnly));
    third.close();
    EXPECT_EQ(Locations::find(Locations::Log, "LogRules.txt"), third.fileName());
    EXPECT_EQ(Locations::path(Locations::Log, "LogRules.txt"), third.fileName());

    // A folder counts as well, and an earlier candidate wins.
    ASSERT_TRUE(QDir().mkpath(h(".local/share/ZENFA/Logs/LogRules.txt")));
    EXPECT_EQ(Locations::find(Locations::Log, "LogRules.txt"), h(".local/share/ZENFA/Logs/LogRules.txt"));
}

TEST_F(LocationsTest, WritableCreatesTheFirstCandidateUserOnly)
{
    if (vftest::ranInFreshProcess())
        return;
    // With no umask, 0700 can only come from the mode the code asks for; an inherited 077 would
    // hide folders created too open. The old mask returns right after the call.
    const mode_t old = umask(0);
    const mode_t homeMode = modeOf(home);
    const QString logs = Locations::writable(Locations::Log);
    umask(old);

    EXPECT_EQ(logs, h(".local/state/ZENFA/Logs"));
    EXPECT_TRUE(QFileInfo(logs).isDir());
    for (const char* made : {".local", ".local/state", ".local/state/ZENFA", ".local/state/ZENFA/Logs"})
        EXPECT_EQ(modeOf(h(made)), mode_t(0700)) << made;
    EXPECT_EQ(modeOf(home), homeMode);
}

TEST_F(LocationsTest, ReadOnlyKindsRefuseWritable)
{
    if (vftest::ranInFreshProcess())
        return;
    try {
        Locations::writable(Locations::InstalledData);
        // FAIL returns from the test at once and throws nothing, so the handler below cannot
        // swallow it.
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Locations::writable(InstalledData) called; it's RO");
    }
    try {
        Locations::writable(Locations::Binaries);
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Locations::writable(Binaries) called; it's RO");
    }
}

TEST_F(LocationsTest, UnknownKindsAreUnhandled)
{
    if (vftest::ranInFreshProcess())
        return;
    for (uint32_t code : {5u, 19u, 0xFFFFFFFFu}) {
        const auto kind = static_cast<Locations::Kind>(code);
        try {
            Locations::dirs(kind);
            FAIL() << code;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Locations::dirs(): unhandled value") << code;
        }
        // runtime_error and logic_error are unrelated types, so these lines also tell an unknown
        // kind from a known read-only one, which writable refuses with logic_error.
        EXPECT_THROW(Locations::find(kind, "x"), std::runtime_error);
        EXPECT_THROW(Locations::writable(kind), std::runtime_error);
    }
}

TEST(LocationsFree, JoinPath)
{
    // A slash goes in between unless the folder is empty or already ends with one. An empty name
    // changes nothing: "/a" with "" gives "/a/".
    struct Case {
        const char* folder;
        const char* name;
        const char* joined;
    } cases[] = {
        {"", "x", "x"},   {"", "", ""},      {"/a/", "x", "/a/x"},  {"/a", "x", "/a/x"},
        {"/", "x", "/x"}, {"/a", "", "/a/"}, {"a", "b/c", "a/b/c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Zenfa::joinPath(c.folder, c.name), QString(c.joined)) << c.folder << " + " << c.name;
}

TEST(LocationsFree, EnsurePathCreatesMissingFoldersAndKeepsExistingOnes)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString deep = tmp.path() + "/a/b/c";
    // The argument comes back unchanged in each situation tested, so a caller can use the call
    // inside a path expression.
    EXPECT_EQ(Zenfa::ensurePath(deep), deep);
    EXPECT_TRUE(QFileInfo(deep).isDir());
    EXPECT_EQ(Zenfa::ensurePath(deep), deep);

    // A file in the way: nothing is reported, the caller's file operation fails later.
    QFile file(tmp.path() + "/file");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(Zenfa::ensurePath(file.fileName() + "/sub"), file.fileName() + "/sub");
    EXPECT_FALSE(QFileInfo::exists(file.fileName() + "/sub"));
}

TEST(LocationsFree, MakerName)
{
    EXPECT_EQ(Zenfa::makerName(), QString("ZENFA"));
}
