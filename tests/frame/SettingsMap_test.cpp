/*
 * Tests the in-memory settings map, first alone with small fixed tables and then side by side with
 * QSettings over an INI file. The differential fixture keeps one map and one wrapped store, sends
 * each random call to both and compares all keys and values after every step, so state builds up
 * over a run. Groups and arrays are laid over both backends through the interface they share. The
 * last test pins the answers in which the two differ.
 */
#include "frame/SettingsMap.h"

#include "frame/Settings.h"
#include "frame/SettingsGroup.h"

#include "support/QtPrint.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>

using namespace Zenfa;
using ::testing::ElementsAre;

namespace {

// Used where two backends are compared, so that the set of names counts and not the order in which
// each backend lists them.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

TEST(SettingsMapTest, StartsEmptyAndTracksModification)
{
    SettingsMap map;
    EXPECT_FALSE(map.hasKeys());
    EXPECT_FALSE(map.isModified());
    EXPECT_TRUE(map.isWritable());
    EXPECT_EQ(map.status(), 0);
    EXPECT_EQ(map.group(), QString());

    map.setValue("k", 1);
    EXPECT_TRUE(map.isModified());
    map.sync(); // only a file-backed map writes; the flag is the base's bookkeeping
    EXPECT_TRUE(map.hasKeys());
    EXPECT_EQ(map.value("k").toInt(), 1);
    // A missing key gives the caller's default, or an invalid QVariant when there is none, so
    // absence can be told from a stored 0.
    EXPECT_EQ(map.value("missing", 7).toInt(), 7);
    EXPECT_FALSE(map.value("missing").isValid());
}

TEST(SettingsMapTest, ListsKeysInCodeUnitOrder)
{
    SettingsMap map;
    for (const char* k : {"b", "a/z", "B", "a.x", "a/b", "\xc3\xa4", "a"})
        map.setValue(QString::fromUtf8(k), 0);
    // "." (0x2E) sorts before "/" (0x2F); upper case before lower case; non-ASCII last.
    EXPECT_EQ(map.allKeys(),
              (QStringList{"B", "a", "a.x", "a/b", "a/z", "b", QString::fromUtf8("\xc3\xa4")}));
}

// One call of remove and the keys that must be left. They are compared with allKeys as a list, so
// they have to be written in code-unit order.
struct RemoveCase {
    const char* removed;
    QStringList left;
};

TEST(SettingsMapTest, RemoveTakesTheKeyAndWhatLiesBelowIt)
{
    const QStringList keys{"a", "a/b", "a/b/c", "a/b/c/d", "a/bc", "ab", "z"};
    // All cases start from the same seven keys. "a/b" takes "a/b", "a/b/c" and "a/b/c/d" but not
    // "a/bc", which shares the text and not the path. With a trailing "/" the key itself stays and
    // what lies below it goes. The empty name removes everything, and "A" removes nothing because
    // case counts.
    const RemoveCase cases[] = {
        {"a/b", {"a", "a/bc", "ab", "z"}},
        {"a/b/", {"a", "a/b", "a/bc", "ab", "z"}},
        {"a", {"ab", "z"}},
        {"a/", {"a", "ab", "z"}},
        {"", {}},
        {"a/x", keys},
        {"A", keys},
    };
    for (const RemoveCase& c : cases) {
        SettingsMap map;
        for (const QString& k : keys)
            map.setValue(k, k);
        map.remove(c.removed);
        EXPECT_EQ(map.allKeys(), c.left) << "remove " << c.removed;
        // The setValue calls above have already set the flag, so it also holds for "a/x", which
        // matches no key.
        EXPECT_TRUE(map.isModified());
    }
}

TEST(SettingsMapTest, ContainsAnswersForKeysAndForGroups)
{
    SettingsMap map;
    map.setValue("a/b/c", 1);
    map.setValue("x/bc", 1);
    // A group exists only through the keys below it: "x/b" is false although "x/bc" begins with
    // the same text, and "a/b/c/" is false because nothing lies under that key. The empty name is
    // false even in a filled map.
    const std::pair<const char*, bool> cases[] = {
        {"a/b/c", true}, {"a/b", true},  {"a/b/", true},    {"a", true},      {"a/", true}, {"x/b", false},
        {"x/b/", false}, {"x/bc", true}, {"a/b/c/", false}, {"A/b/c", false}, {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(map.contains(c.first), c.second) << c.first;
}

TEST(SettingsMapTest, ClearRemovesEverything)
{
    SettingsMap map;
    map.setValue("a/b", 1);
    map.clear();
    EXPECT_FALSE(map.hasKeys());
    EXPECT_TRUE(map.isModified());
}

// The same sequence of calls on the map and on the toolkit's store over an INI file must give the
// same answers wherever both backends define them alike. Left out: "contains" of a group name
// without its trailing "/" (the map answers for the keys below it, the toolkit store does not) and
// "remove" of a key ending with "/" (the toolkit drops the "/" and removes the key itself too).
class SettingsDifferentialTest : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        store = std::make_unique<QSettings>(tmp.path() + "/diff.ini", QSettings::IniFormat);
        toolkit = std::make_unique<TSettings<QSettings>>(store.get());
    }

    // Joins one to maxDepth names out of five, for example "a/B/size". At depth 3 there are 5 + 25
    // + 125 = 155 possible keys, so 400 steps hit the same keys again and often make one name both
    // a key and a group. "b" and "B" bring in keys that differ in case alone.
    QString randomKey(std::mt19937& rng, int maxDepth = 3)
    {
        static const char* const names[] = {"a", "b", "B", "c1", "size"};
        const int depth = std::uniform_int_distribution<int>(1, maxDepth)(rng);
        QStringList parts;
        for (int i = 0; i < depth; ++i)
            parts << names[std::uniform_int_distribution<int>(0, 4)(rng)];
        return parts.join('/');
    }

    // Values are compared as text because an INI file stores text, so a number may come back from
    // the store as a string. A fatal assertion leaves only this function; the text in what
    // identifies the step in the output.
    void expectSame(const QString& what)
    {
        ASSERT_EQ(sorted(map.allKeys()), sorted(toolkit->allKeys())) << qPrintable(what);
        ASSERT_EQ(map.hasKeys(), toolkit->hasKeys()) << qPrintable(what);
        for (const QString& k : map.allKeys())
            ASSERT_EQ(map.value(k).toString(), toolkit->value(k).toString())
                << qPrintable(what) << " key " << qPrintable(k);
    }

    // The order of these members matters on destruction, which runs backwards. The wrapper was
    // given a raw pointer to store and must go first, and QSettings writes pending changes when it
    // is destroyed, so the folder has to outlive it.
    QTemporaryDir tmp;
    std::unique_ptr<QSettings> store;
    std::unique_ptr<TSettings<QSettings>> toolkit;
    SettingsMap map;
};

TEST_P(SettingsDifferentialTest, RandomOperationsGiveTheSameAnswers)
{
    std::mt19937 rng(GetParam());
    std::uniform_int_distribution<int> op(0, 99);
    for (int step = 0; step < 400; ++step) {
        const QString key = randomKey(rng);
        // The ranges below act as percentages: 40 set, 12 remove, 1 remove everything by the empty
        // name, 1 clear, 4 sync, 12 contains, 10 value and 20 groups and arrays. Wiping is rare so
        // that keys can pile up between two wipes.
        const int o = op(rng);
        QString what = QString("step %1 op %2 key %3").arg(step).arg(o).arg(key);
        if (o < 40) {
            // Odd numbers store an int and even ones a string, so both kinds reach both backends.
            const QVariant v = (o % 2) ? QVariant(step) : QVariant(QString("v%1").arg(step));
            map.setValue(key, v);
            toolkit->setValue(key, v);
        } else if (o < 52) {
            map.remove(key);
            toolkit->remove(key);
        } else if (o < 53) {
            map.remove("");
            toolkit->remove("");
        } else if (o < 54) {
            map.clear();
            toolkit->clear();
        } else if (o < 58) {
            map.sync();
            toolkit->sync();
        } else if (o < 70) {
            if (!map.contains(key + "/")) {
                ASSERT_EQ(map.contains(key), toolkit->contains(key)) << qPrintable(what);
            }
            ASSERT_EQ(map.contains(key + "/"), toolkit->contains(key + "/")) << qPrintable(what);
        } else if (o < 80) {
            ASSERT_EQ(map.value(key, "dflt").toString(), toolkit->value(key, "dflt").toString())
                << qPrintable(what);
        } else {
            // Groups and arrays over each backend.
            const QString path = randomKey(rng, 2);
            // Both groups use the same path, which has at most two names, so there are often keys
            // below it.
            SettingsGroupRW gm(&map, path), gt(toolkit.get(), path);
            what += " group " + path;
            ASSERT_EQ(gm.exists(), gt.exists()) << qPrintable(what);
            ASSERT_EQ(sorted(gm.allKeys()), sorted(gt.allKeys())) << qPrintable(what);
            ASSERT_EQ(sorted(gm.childKeys()), sorted(gt.childKeys())) << qPrintable(what);
            ASSERT_EQ(sorted(gm.childGroups()), sorted(gt.childGroups())) << qPrintable(what);
            // Values 80 to 89 write an array before the comparison; 90 to 99 compare what earlier
            // steps have left.
            if (o < 90) {
                // Everything random is drawn before the loop over the backends. Drawing inside it
                // would give each backend a different array.
                const int count = std::uniform_int_distribution<int>(-1, 3)(rng);
                const int picks = std::uniform_int_distribution<int>(0, 3)(rng);
                std::vector<int> indices;
                // Indices run to 5 while count ends at 3, so writes past the stated size are
                // compared too.
                for (int i = 0; i < picks; ++i)
                    indices.push_back(std::uniform_int_distribution<int>(0, 5)(rng));
                for (ISettings* backend :
                     {static_cast<ISettings*>(&map), static_cast<ISettings*>(toolkit.get())}) {
                    // The group and the array end with each pass, so the readers below are built
                    // after both writers are gone.
                    SettingsGroupRW g(backend, path);
                    SettingsArrayRW array(g, "arr", count);
                    for (int i : indices) {
                        array.setArrayIndex(i);
                        array.setValue("e", i * 10);
                    }
                }
            }
            SettingsArrayRO am(gm, "arr"), at(gt, "arr");
            ASSERT_EQ(am.size(), at.size()) << qPrintable(what);
            // Covers each index that can be drawn. Elements never written must give the default -1
            // on both sides.
            for (int i = 0; i < 6; ++i) {
                am.setArrayIndex(i);
                at.setArrayIndex(i);
                ASSERT_EQ(am.value("e", -1).toString(), at.value("e", -1).toString()) << qPrintable(what);
            }
        }
        // Comparing after every step names the first step that parts the two, not a later one that
        // merely shows it.
        expectSame(what);
    }
}

// Range leaves out its end, so the seeds are 1 to 8, which makes 3200 steps in all.
INSTANTIATE_TEST_SUITE_P(Seeds, SettingsDifferentialTest, ::testing::Range(1u, 9u));

// Where the backends part ways, the map keeps the answers its own callers rely on.
TEST(SettingsMapTest, DiffersFromTheToolkitStoreOnlyWhereDocumented)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    QSettings store(tmp.path() + "/d.ini", QSettings::IniFormat);
    TSettings<QSettings> toolkit(&store);
    SettingsMap map;
    // "g" is made both a value and a group in each backend, which is what lets the two kinds of
    // remove below show a difference.
    for (ISettings* s : {static_cast<ISettings*>(&map), static_cast<ISettings*>(&toolkit)}) {
        s->setValue("g", 1);
        s->setValue("g/k", 2);
    }
    EXPECT_TRUE(map.contains("g/k/") == toolkit.contains("g/k/"));
    map.remove("g/");
    toolkit.remove("g/");
    EXPECT_THAT(map.allKeys(), ElementsAre("g"));
    EXPECT_TRUE(toolkit.allKeys().isEmpty());

    map.setValue("h/k", 1);
    toolkit.setValue("h/k", 1);
    EXPECT_TRUE(map.contains("h"));
    EXPECT_FALSE(toolkit.contains("h"));
}

} // namespace
