#include "frame/SettingsGroup.h"

#include "frame/Settings.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

using namespace Zenfa;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace {

// Groups over the toolkit store on a settings file of their own; reopen() rereads the file, so
// that what a test checks has been through the file.
class SettingsGroupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        file = tmp.path() + "/settings.ini";
        open();
    }

    void open()
    {
        store = std::make_unique<QSettings>(file, QSettings::IniFormat);
        backend = std::make_unique<TSettings<QSettings>>(store.get());
    }

    void reopen()
    {
        backend->sync();
        backend.reset();
        store.reset();
        open();
    }

    QStringList keys() const
    {
        QStringList k = backend->allKeys();
        k.sort();
        return k;
    }

    QTemporaryDir tmp;
    QString file;
    std::unique_ptr<QSettings> store;
    std::unique_ptr<TSettings<QSettings>> backend;
};

} // namespace

TEST(SettingsPath, Normalisation)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"//a/b//", "a/b"}, {"/", ""}, {"", ""}, {"///", ""}, {"a", "a"}, {"a//b", "a//b"}};
    for (const auto& c : cases)
        EXPECT_EQ(normalizeSettingsPath(c.in), QString(c.out)) << c.in;
}

TEST_F(SettingsGroupTest, PathsAndKeysAreNormalised)
{
    SettingsGroupRW group(backend.get(), "/a/b/");
    EXPECT_EQ(group.path(), QString("a/b"));
    group.setValue("/c/", 3);
    reopen();
    EXPECT_EQ(keys(), QStringList{"a/b/c"});
    SettingsGroupRO again(backend.get(), "a/b");
    EXPECT_EQ(again.value("/c/").toInt(), 3);
    EXPECT_TRUE(again.contains("c"));
    EXPECT_EQ(again.value("d", "none").toString(), QString("none"));
}

TEST_F(SettingsGroupTest, SubGroupsAndTheRootGroup)
{
    SettingsGroupRW root(backend.get(), "/");
    EXPECT_EQ(root.path(), QString());
    root.setValue("top", 1);
    SettingsGroupRW options(root, "FileOptions");
    options.setValue("k", 2);
    SettingsGroupRW deeper(options, "/x/y/");
    EXPECT_EQ(deeper.path(), QString("FileOptions/x/y"));
    deeper.setValue("z", 3);
    reopen();

    EXPECT_EQ(keys(), (QStringList{"FileOptions/k", "FileOptions/x/y/z", "top"}));
    SettingsGroupRO all(backend.get(), "");
    EXPECT_THAT(all.allKeys(), UnorderedElementsAre("top", "FileOptions/k", "FileOptions/x/y/z"));
    EXPECT_THAT(all.childKeys(), ElementsAre("top"));
    EXPECT_THAT(all.childGroups(), ElementsAre("FileOptions"));
}

TEST_F(SettingsGroupTest, KeyListingIgnoresLetterCaseOfThePrefix)
{
    store->setValue("A/x", 1);
    store->setValue("a/y", 2);
    store->setValue("A/B/z", 3);
    store->setValue("Ab/w", 4);
    reopen();
    SettingsGroupRO group(backend.get(), "A");
    EXPECT_THAT(group.allKeys(), UnorderedElementsAre("x", "y", "B/z"));
    EXPECT_THAT(group.childKeys(), UnorderedElementsAre("x", "y"));
    EXPECT_THAT(group.childGroups(), ElementsAre("B"));
}

TEST_F(SettingsGroupTest, ChildGroupsOnceEachInOrder)
{
    SettingsGroupRW g(backend.get(), "g");
    g.setValue("1/k", 1);
    g.setValue("1/m", 1);
    g.setValue("2/k", 1);
    reopen();
    SettingsGroupRO group(backend.get(), "g");
    EXPECT_THAT(group.childGroups(), ElementsAre("1", "2"));
    EXPECT_TRUE(group.childKeys().isEmpty());
}

TEST_F(SettingsGroupTest, ExistsAndRemovalOfAWholeGroup)
{
    SettingsGroupRW a(backend.get(), "a");
    a.setValue("x", 1);
    a.setValue("sub/y", 2);
    SettingsGroupRW(backend.get(), "ab").setValue("z", 3);
    SettingsGroupRW(backend.get(), "a2").setValue("v", 4);

    EXPECT_TRUE(a.exists());
    EXPECT_TRUE(SettingsGroupRO(a, "sub").exists());
    EXPECT_FALSE(SettingsGroupRO(backend.get(), "nothing").exists());
    EXPECT_FALSE(SettingsGroupRO(a, "x").exists());

    a.remove("");
    reopen();
    EXPECT_EQ(keys(), (QStringList{"a2/v", "ab/z"}));
    EXPECT_FALSE(SettingsGroupRO(backend.get(), "a").exists());
}

TEST_F(SettingsGroupTest, RemoveOfOneKeyTakesItsChildren)
{
    SettingsGroupRW a(backend.get(), "a");
    a.setValue("k", 1);
    a.setValue("k/c", 2);
    a.setValue("kk", 3);
    a.remove("k");
    reopen();
    EXPECT_EQ(keys(), QStringList{"a/kk"});
}

TEST_F(SettingsGroupTest, Writability)
{
    EXPECT_FALSE(SettingsGroupRO(backend.get(), "a").isWritable());
    EXPECT_TRUE(SettingsGroupRW(backend.get(), "a").isWritable());
    SettingsGroupRW rw(backend.get(), "a");
    EXPECT_FALSE(SettingsArrayRO(rw, "list").isWritable());
    SettingsArrayRW array(rw, "list", 0);
    EXPECT_TRUE(array.isWritable());
}

TEST_F(SettingsGroupTest, ArrayWithCountGivenWritesTheSizeOnce)
{
    SettingsGroupRW root(backend.get(), "Components");
    {
        SettingsArrayRW presets(root, "presets", 3);
        presets.setArrayIndex(0);
        presets.setValue("Name", "first");
        presets.setArrayIndex(7);
        presets.setValue("Name", "eighth");
    }
    reopen();
    EXPECT_EQ(keys(), (QStringList{"Components/presets/1/Name", "Components/presets/8/Name",
                                   "Components/presets/size"}));
    SettingsArrayRO presets(SettingsGroupRO(backend.get(), "Components"), "presets");
    EXPECT_EQ(presets.size(), 3);
    presets.setArrayIndex(0);
    EXPECT_EQ(presets.value("Name").toString(), QString("first"));
    // Reading beyond the size is not prevented.
    presets.setArrayIndex(7);
    EXPECT_EQ(presets.value("Name").toString(), QString("eighth"));
    presets.setArrayIndex(1);
    EXPECT_EQ(presets.value("Name", "default").toString(), QString("default"));
}

TEST_F(SettingsGroupTest, AutoSizedArrayWritesOneMoreThanTheHighestSelection)
{
    SettingsGroupRW root(backend.get(), "");
    store->setValue("list/size", 9);
    {
        SettingsArrayRW list(root, "list", -1);
        EXPECT_FALSE(store->contains("list/size"));
        for (int i : {0, 1, 4}) {
            list.setArrayIndex(i);
            list.setValue("v", i * 10);
        }
        list.setArrayIndex(2);
        // The toolkit's layout: element i under the sub-path i + 1.
        SettingsGroupRW element(list, "sub");
        EXPECT_EQ(element.path(), QString("list/3/sub"));
        element.setValue("w", true);
    }
    reopen();
    EXPECT_EQ(keys(), (QStringList{"list/1/v", "list/2/v", "list/3/sub/w", "list/5/v", "list/size"}));
    SettingsArrayRO list(SettingsGroupRO(backend.get(), ""), "list");
    EXPECT_EQ(list.size(), 5);
    for (int i : {0, 1, 4}) {
        list.setArrayIndex(i);
        EXPECT_EQ(list.value("v").toInt(), i * 10);
    }
}

TEST_F(SettingsGroupTest, ArrayListingsAreThoseOfTheSelectedElement)
{
    SettingsGroupRW root(backend.get(), "r");
    {
        SettingsArrayRW list(root, "list", 2);
        list.setArrayIndex(1);
        list.setValue("a", 1);
        list.setValue("g/b", 2);
        EXPECT_TRUE(list.exists());
        list.setArrayIndex(0);
        EXPECT_FALSE(list.exists());
    }
    reopen();
    SettingsArrayRO list(SettingsGroupRO(backend.get(), "r"), "list");
    EXPECT_THAT(list.childGroups(), ElementsAre("2"));
    EXPECT_THAT(list.childKeys(), ElementsAre("size"));
    list.setArrayIndex(1);
    EXPECT_THAT(list.childKeys(), ElementsAre("a"));
    EXPECT_THAT(list.childGroups(), ElementsAre("g"));
}

TEST_F(SettingsGroupTest, ArraySizeThatIsMissingOrNotANumberIsZero)
{
    store->setValue("bad/size", "many");
    SettingsGroupRO root(backend.get(), "");
    EXPECT_EQ(SettingsArrayRO(root, "missing").size(), 0);
    EXPECT_EQ(SettingsArrayRO(root, "bad").size(), 0);
}
