/*
 * Checks how settings groups and arrays turn relative keys into full backend paths, and what they
 * list, remove and report as existing. A group joins its path to each key and passes it to the
 * backend; an array adds the number of its selected element between the two. The first fixture
 * writes through one store, reopens it and compares the raw keys. The second runs the same listing
 * checks over the in-memory map and over the toolkit store, so that both must give the same keys
 * in the same order.
 */
#include "frame/SettingsGroup.h"

#include "frame/Settings.h"
#include "frame/SettingsMap.h"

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

    // The backend works on a raw pointer to the store, so the store is made first and has to
    // outlive it.
    void open()
    {
        store = std::make_unique<QSettings>(file, QSettings::IniFormat);
        backend = std::make_unique<TSettings<QSettings>>(store.get());
    }

    // The backend goes before the store it points to. Groups made before this call hold the old
    // backend's pointer, so the tests build new ones afterwards.
    void reopen()
    {
        backend->sync();
        backend.reset();
        store.reset();
        open();
    }

    // Sorted, so that the expected lists don't depend on the order in which the backend returns
    // its keys. Capitals sort before small letters.
    QStringList keys() const
    {
        QStringList k = backend->allKeys();
        k.sort();
        return k;
    }

    // Members are destroyed in reverse order: the backend, then the store, which may still write
    // its file, and the directory last.
    QTemporaryDir tmp;
    QString file;
    std::unique_ptr<QSettings> store;
    std::unique_ptr<TSettings<QSettings>> backend;
};

} // namespace

// Slashes are stripped at both ends, however many there are, but a double slash inside a path is
// kept.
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
    // The parent's path and the normalised sub-path are joined by one slash, although the sub-path
    // was given with slashes at both ends.
    EXPECT_EQ(deeper.path(), QString("FileOptions/x/y"));
    deeper.setValue("z", 3);
    reopen();

    EXPECT_EQ(keys(), (QStringList{"FileOptions/k", "FileOptions/x/y/z", "top"}));
    SettingsGroupRO all(backend.get(), "");
    EXPECT_THAT(all.allKeys(), UnorderedElementsAre("top", "FileOptions/k", "FileOptions/x/y/z"));
    EXPECT_THAT(all.childKeys(), ElementsAre("top"));
    EXPECT_THAT(all.childGroups(), ElementsAre("FileOptions"));
}

// The prefix A takes in A/x and a/y, but not Ab/w: a match has to end at a slash. The remainder of
// a key keeps its own letter case.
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
    // Two keys lie below 1, yet the group 1 is to be listed once.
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
    // a/x holds a value but has no key below it, and a value alone does not make a group.
    EXPECT_FALSE(SettingsGroupRO(a, "x").exists());

    // An empty key stands for the group's own path, so everything below a goes. The siblings ab
    // and a2 merely share the first letter and have to stay.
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
    // Removes a/k and a/k/c, while a/kk, which has no slash after the k, stays.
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
        // With a count given, the stored size is that count whatever is selected later: index 7
        // writes the sub-path 8, and the size remains 3.
        SettingsArrayRW presets(root, "presets", 3);
        presets.setArrayIndex(0);
        presets.setValue("Name", "first");
        presets.setArrayIndex(7);
        presets.setValue("Name", "eighth");
    }
    reopen();
    EXPECT_EQ(keys(), (QStringList{"Components/presets/1/Name", "Components/presets/8/Name",
                                   "Components/presets/size"}));
    // The parent group is a temporary that ends with this statement, so the reads below run
    // without it.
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
    // A size left from an earlier, longer list. The array opened with -1 removes it on
    // construction, so that a stale 9 can't be taken for the new size.
    store->setValue("list/size", 9);
    {
        SettingsArrayRW list(root, "list", -1);
        EXPECT_FALSE(store->contains("list/size"));
        for (int i : {0, 1, 4}) {
            list.setArrayIndex(i);
            list.setValue("v", i * 10);
        }
        // Selecting a lower element after 4 must not shrink the size: the highest index selected
        // is still 4, so 5 is stored.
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
    // Until an element is selected, an array lists its own level, which is the size and the
    // numbered groups; afterwards it lists inside the element. Only index 1 is written here, so
    // the group 2 is the sole one and index 0 does not exist, although the size is 2.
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
    // The text can't be converted to a number, which has to read as 0 elements, just like a
    // missing size.
    store->setValue("bad/size", "many");
    SettingsGroupRO root(backend.get(), "");
    EXPECT_EQ(SettingsArrayRO(root, "missing").size(), 0);
    EXPECT_EQ(SettingsArrayRO(root, "bad").size(), 0);
}

// Listings from the in-memory map and from the toolkit store, each after writes through the
// backend, after listings and after removals that the backend's index must follow.
class SettingsGroupListingTest : public ::testing::TestWithParam<bool> {
protected:
    // The parameter picks the backend: true for the toolkit store on a file, false for the map.
    // The plain pointer owns nothing; the members above it do.
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        if (GetParam()) {
            store = std::make_unique<QSettings>(tmp.path() + "/listing.ini", QSettings::IniFormat);
            toolkit = std::make_unique<TSettings<QSettings>>(store.get());
            backend = toolkit.get();
        } else {
            backend = &map;
        }
    }

    QTemporaryDir tmp;
    std::unique_ptr<QSettings> store;
    std::unique_ptr<TSettings<QSettings>> toolkit;
    SettingsMap map;
    ISettings* backend = nullptr;
};

TEST_P(SettingsGroupListingTest, ListingsFollowTheCaseInsensitivePrefixInCodeUnitOrder)
{
    SettingsGroupRW root(backend, "");
    for (const char* key :
         {"a/b/x", "a/B/y", "A/b/z", "a/b/sub/deep", "a/b/Sub/k", "a/b", "a/bc", "a/bc/w", "ab/q", "top"})
        root.setValue(key, 1);
    // A listing before the last write must not be what the next one answers.
    EXPECT_THAT(SettingsGroupRO(backend, "a/bc").allKeys(), ElementsAre("w"));
    root.setValue("a/bc/v", 1);
    // In code unit order A comes before a, and the slash before any letter, so a/b/x precedes
    // a/bc.
    const QStringList kAll = {"A/b/z", "a/B/y",  "a/b",    "a/b/Sub/k", "a/b/sub/deep", "a/b/x",
                              "a/bc",  "a/bc/v", "a/bc/w", "ab/q",      "top"};

    // exists() asks the backend for the path itself, so it keeps letter case, unlike the listings.
    struct Case {
        // Listings leave out the key equal to the path itself: a/b has a value, but its own list
        // starts with z, from A/b/z. Groups come in order of first appearance, so a gives b (from
        // A/b/z), B, then bc. The root lists everything and yet does not exist, and t finds
        // nothing, because top is not below it.
        const char* path;
        QStringList all, keys, groups;
        bool exists;
    } cases[] = {
        {"a/b", {"z", "y", "Sub/k", "sub/deep", "x"}, {"z", "y", "x"}, {"Sub", "sub"}, true},
        {"A/B/", {"z", "y", "Sub/k", "sub/deep", "x"}, {"z", "y", "x"}, {"Sub", "sub"}, false},
        {"a/bc", {"v", "w"}, {"v", "w"}, {}, true},
        {"A/b/SUB", {"k", "deep"}, {"k", "deep"}, {}, false},
        {"a",
         {"b/z", "B/y", "b", "b/Sub/k", "b/sub/deep", "b/x", "bc", "bc/v", "bc/w"},
         {"b", "bc"},
         {"b", "B", "bc"},
         true},
        {"", kAll, {"top"}, {"A", "a", "ab"}, false},
        {"/", kAll, {"top"}, {"A", "a", "ab"}, false},
        {"a/b/x", {}, {}, {}, false},
        {"a/b/", {"z", "y", "Sub/k", "sub/deep", "x"}, {"z", "y", "x"}, {"Sub", "sub"}, true},
        {"nothing", {}, {}, {}, false},
        {"t", {}, {}, {}, false},
    };
    for (const Case& c : cases) {
        const SettingsGroupRO group(backend, c.path);
        EXPECT_EQ(group.allKeys(), c.all) << c.path;
        EXPECT_EQ(group.childKeys(), c.keys) << c.path;
        EXPECT_EQ(group.childGroups(), c.groups) << c.path;
        EXPECT_EQ(group.exists(), c.exists) << c.path;
    }

    // Removal keeps letter case where listing does not: a/b/Sub/k survives the first call, and the
    // second takes A/b/z but nothing below a. With A/b/z gone, a/B/y comes first, so B now
    // precedes b in the groups of a.
    root.remove("a/b/sub");
    root.remove("A");
    EXPECT_THAT(SettingsGroupRO(backend, "a/b").allKeys(), ElementsAre("y", "Sub/k", "x"));
    EXPECT_THAT(SettingsGroupRO(backend, "a").childGroups(), ElementsAre("B", "b", "bc"));
    EXPECT_FALSE(SettingsGroupRO(backend, "A").exists());
    EXPECT_TRUE(SettingsGroupRO(backend, "a").exists());
    root.remove("");
    EXPECT_TRUE(SettingsGroupRO(backend, "a").allKeys().isEmpty());
    // A write after everything was removed has to show up again, here through a prefix in the
    // other letter case.
    root.setValue("a/n", 1);
    EXPECT_THAT(SettingsGroupRO(backend, "A").allKeys(), ElementsAre("n"));
    backend->clear();
    EXPECT_TRUE(SettingsGroupRO(backend, "a").allKeys().isEmpty());
    EXPECT_FALSE(SettingsGroupRO(backend, "a").exists());
}

// Elements of an array list their own keys, and element 1 is not a prefix of element 10.
TEST_P(SettingsGroupListingTest, ArrayElementsListOnlyTheirOwnKeys)
{
    SettingsGroupRW root(backend, "");
    {
        // Indices 0, 9 and 10 are stored under 1, 10 and 11, so the prefix of the first is also
        // the start of the other two numbers. The array is written as List and read as list and
        // LIST, which works for listings because they ignore letter case.
        SettingsArrayRW list(root, "List", 11);
        for (int i : {0, 9, 10}) {
            list.setArrayIndex(i);
            list.setValue("v", i);
            list.setValue("g/w", i);
        }
    }
    SettingsArrayRO list(SettingsGroupRO(backend, ""), "list");
    list.setArrayIndex(0);
    EXPECT_THAT(list.allKeys(), ElementsAre("g/w", "v"));
    EXPECT_THAT(SettingsGroupRO(backend, "LIST").childGroups(), ElementsAre("1", "10", "11"));
    EXPECT_THAT(SettingsGroupRO(backend, "LIST").childKeys(), ElementsAre("size"));
}

INSTANTIATE_TEST_SUITE_P(Backends, SettingsGroupListingTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Names the two runs in the test output; GoogleTest requires such
                             // names to be unique and free of spaces.
                             return info.param ? std::string("ToolkitStore") : std::string("Map");
                         });
