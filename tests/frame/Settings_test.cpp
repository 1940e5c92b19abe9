/*
 * Exercises a settings wrapper over a real QSettings store, each test on an INI file in its own
 * temporary directory. Values go in through the wrapper and reach disk either by an explicit sync
 * or when the store is destroyed. The tests then read the file back with a second QSettings or
 * check its permission bits with stat. Inner scopes end the writing store's life before those
 * checks.
 */
#include "frame/Settings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using Zenfa::TSettings;

namespace {

// Returns 0 when stat fails, so a missing file cannot match the non-zero modes expected here. The
// mask drops the file type bits: 0100600 becomes 0600.
mode_t modeOf(const QString& path)
{
    struct stat st {};
    if (stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

class TSettingsTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a directory.
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
    QTemporaryDir tmp;
};

} // namespace

TEST_F(TSettingsTest, ForwardsToTheStoreAndTracksModification)
{
    const QString file = tmp.path() + "/s.ini";
    {
        QSettings store(file, QSettings::IniFormat);
        TSettings<QSettings> settings(&store);
        EXPECT_FALSE(settings.isModified());
        EXPECT_FALSE(settings.hasKeys());
        EXPECT_TRUE(settings.isWritable());
        EXPECT_EQ(settings.group(), QString());

        settings.setValue("a/b", 5);
        EXPECT_TRUE(settings.isModified());
        settings.sync();
        EXPECT_FALSE(settings.isModified());
        // Zero is QSettings::NoError.
        EXPECT_EQ(settings.status(), 0);

        settings.setValue("a/c/d", "t");
        settings.setValue("ab/x", true);
        // Removing a group takes the keys below it, here a/c/d, but leaves its sibling a/b.
        settings.remove("a/c");
        EXPECT_TRUE(settings.isModified());
        EXPECT_EQ(settings.allKeys(), (QStringList{"a/b", "ab/x"}));
        EXPECT_EQ(settings.value("a/b").toInt(), 5);
        EXPECT_EQ(settings.value("a/zz", 7).toInt(), 7);
        settings.sync();
    }
    QSettings reread(file, QSettings::IniFormat);
    EXPECT_EQ(reread.allKeys(), (QStringList{"a/b", "ab/x"}));
    EXPECT_EQ(reread.value("a/b").toInt(), 5);

    TSettings<QSettings> settings(&reread);
    settings.clear();
    EXPECT_TRUE(settings.isModified());
    EXPECT_FALSE(settings.hasKeys());
}

TEST_F(TSettingsTest, AGroupIsContainedWhenAnyKeyLiesBelowIt)
{
    QSettings store(tmp.path() + "/s.ini", QSettings::IniFormat);
    TSettings<QSettings> settings(&store);
    settings.setValue("a/b/c", 1);
    settings.setValue("ab/x", 1);

    EXPECT_TRUE(settings.contains("a/b/c"));
    EXPECT_FALSE(settings.contains("a/b"));
    // The trailing slash asks for a group: a/b/ matches through a/b/c, while a/b without it would
    // have to be a key itself.
    EXPECT_TRUE(settings.contains("a/b/"));
    EXPECT_TRUE(settings.contains("a/"));
    EXPECT_FALSE(settings.contains("a/c/"));
    EXPECT_FALSE(settings.contains("a/b/c/"));
}

TEST_F(TSettingsTest, ANewFileIsUserOnly)
{
    // Missing folders included, whatever the umask.
    const QString file = tmp.path() + "/ZENFA/sub/Vestiform.conf";
    // The umask belongs to the whole process, so it is put back before the checks. With 0 it
    // strips no bits, and a 0600 result must come from the mode the file was given.
    const mode_t old = umask(0);
    {
        QSettings store(file, QSettings::IniFormat);
        TSettings<QSettings> settings(&store);
        settings.setValue("k", 1);
        settings.sync();
    }
    umask(old);
    EXPECT_EQ(modeOf(file), mode_t(0600));
    EXPECT_EQ(modeOf(tmp.path() + "/ZENFA"), mode_t(0700));
    EXPECT_EQ(modeOf(tmp.path() + "/ZENFA/sub"), mode_t(0700));
    EXPECT_EQ(QSettings(file, QSettings::IniFormat).value("k").toInt(), 1);
}

TEST_F(TSettingsTest, TheStoreWritingByItselfKeepsTheFileUserOnly)
{
    // The toolkit store also writes when it is destroyed, without a sync of ours.
    const QString file = tmp.path() + "/s.ini";
    const mode_t old = umask(0);
    {
        QSettings store(file, QSettings::IniFormat);
        // Declared after the store, so it is destroyed first and the store's final write happens
        // without it.
        TSettings<QSettings> settings(&store);
        settings.setValue("k", 1);
    }
    umask(old);
    EXPECT_EQ(modeOf(file), mode_t(0600));
    EXPECT_EQ(QSettings(file, QSettings::IniFormat).value("k").toInt(), 1);
}

TEST_F(TSettingsTest, AnExistingFileKeepsItsPermissions)
{
    const QString file = tmp.path() + "/s.ini";
    // 0640 would show a file being tightened to user-only. Each round truncates the file, so g/new
    // from the first is gone.
    for (mode_t mode : {mode_t(0640), mode_t(0600)}) {
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("[g]\nold=1\n");
        }
        // Set explicitly because truncating keeps the previous round's mode, and chmod ignores the
        // umask.
        ASSERT_EQ(chmod(QFile::encodeName(file).constData(), mode), 0);
        {
            QSettings store(file, QSettings::IniFormat);
            TSettings<QSettings> settings(&store);
            settings.setValue("g/new", 2);
            settings.sync();
        }
        EXPECT_EQ(modeOf(file), mode);
        QSettings reread(file, QSettings::IniFormat);
        EXPECT_EQ(reread.value("g/old").toInt(), 1);
        EXPECT_EQ(reread.value("g/new").toInt(), 2);
    }
}
