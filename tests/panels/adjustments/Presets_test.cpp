// The presets store: the ".presets" file it writes, byte for byte; what loading, importing and
// exporting keep and drop; its notifications; when it writes the user file.

#include "PresetFixtures.h"
#include "panels/adjustments/AdjustmentPreset.h"
#include "panels/adjustments/PanelRecords.h"

#include "frame/Locations.h"
#include "frame/SettingsGroup.h"
#include "frame/SettingsMap.h"
#include "frame/SettingsXML.h"
#include "support/AppEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace Zenfa;
using namespace Zenfa::Document;
using vftest::threshold;
using vftest::thresholdOf;

namespace {

using BwStore = PresetsStore<BlackAndWhiteRecord>;
using BwPreset = AdjustmentPreset<BlackAndWhiteRecord>;
using ThresholdStore = PresetsStore<ThresholdRecord>;

// Built at the first call and kept until the program ends, so the tests and main share one
// environment.
const vftest::AppEnvironment& environment()
{
    static const vftest::AppEnvironment env;
    return env;
}

// A missing file gives a text of its own, so that a failed comparison does not look like one with
// an empty file.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Makes the folders on the way and replaces old content. The ASSERT needs a function without a
// result, and on failure it leaves only this function, not the calling test.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A presets file in the exported form (keys beside "Name") for the Threshold store.
QByteArray thresholdFile(const std::vector<std::pair<QString, int>>& entries,
                         const char* root = "ThresholdPreset")
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Zenfa>\n<group name=\"";
    out += root;
    out += "\"><group name=\"presets\">\n";
    // Elements count from 1, as in the files the store writes.
    int i = 1;
    for (const auto& e : entries) {
        out += "<group name=\"" + QByteArray::number(i++) + "\">";
        // A null name leaves the Name item out altogether, while an empty one is written as an
        // empty Name. The loading test uses both.
        if (!e.first.isNull())
            out += "<item Name=\"" + e.first.toUtf8() + "\"/>";
        out += "<item Threshold=\"" + QByteArray::number(e.second) + "\"/></group>\n";
    }
    // The closing size item gives the number of entries, including those the store will skip.
    out += "<item size=\"" + QByteArray::number(int(entries.size())) + "\"/></group></group></Zenfa>\n";
    return out;
}

// Starts each test without user files of the kinds used here. userFile is the file a
// ThresholdStore writes by itself; files a test makes for import or export go into dir.
class PresetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        environment();
        userFile = Locations::path(Locations::UserPresets, QStringLiteral("Threshold.presets"));
        QFile::remove(userFile);
        QFile::remove(Locations::path(Locations::UserPresets, QStringLiteral("BlackAndWhite.presets")));
    }
    // A modified store also writes its file when destroyed. Stores local to a test are gone before
    // this runs, so the file they leave is removed too.
    void TearDown() override { QFile::remove(userFile); }

    QTemporaryDir dir;
    QString userFile;
};

// The element text of one Black & White preset as the file format lays it out.
QByteArray bwElement(int number, const QByteArray& name, const char* coloration, const char* hue,
                     const char* saturation)
{
    const QByteArray i8(16, ' ');
    QByteArray out = "            <group name=\"" + QByteArray::number(number) + "\">\n";
    out += "                <item Name=\"" + name + "\"/>\n";
    // The saved form keeps the values in a PresetData group, in the order of their keys:
    // Coloration, Hue, MixerParams, Saturation. MixerParams is an array of its own with six
    // elements and a size.
    out += "                <group name=\"PresetData\">\n";
    out += "                    <item Coloration=\"" + QByteArray(coloration) + "\"/>\n";
    out += "                    <item Hue=\"" + QByteArray(hue) + "\"/>\n";
    out += "                    <group name=\"MixerParams\">\n";
    for (int m = 1; m <= 6; ++m)
        out += "                        <group name=\"" + QByteArray::number(m) +
               "\">\n                            <item V=\"0.5\"/>\n                        </group>\n";
    out += "                        <item size=\"6\"/>\n";
    out += "                    </group>\n";
    out += "                    <item Saturation=\"" + QByteArray(saturation) + "\"/>\n";
    out += "                </group>\n";
    out += "            </group>\n";
    return out;
}

TEST_F(PresetsTest, ElevenPresetsAreWrittenInKeyPathOrderWithTheValueEncodings)
{
    {
        BwStore store;
        // The names are padded to two digits, P01 to P10, so that their text order is also their
        // number order.
        for (int i = 1; i <= 10; ++i) {
            auto* p = new BwPreset();
            p->params.Hue = 0.5f;
            p->params.Saturation = 12.0f;
            p->params.Coloration = float(i);
            store.AddPreset(QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0')), Presets::Preset::ptr_t(p));
        }
        auto* at = new BwPreset();
        // A third has no short decimal form; the file gets 0.333333, with six decimals. A whole
        // number such as 12 is written as 12.0.
        at->params.Coloration = 1.0f / 3.0f;
        // A leading at sign is doubled in the file, so this name is expected as "@@night".
        store.AddPreset(QStringLiteral("@night"), Presets::Preset::ptr_t(at));
        // A maker preset never reaches the user file and takes no element number.
        auto* maker = new BwPreset();
        maker->params.Hue = 0.25f;
        store.AddPreset(QStringLiteral(".Maker"), Presets::Preset::ptr_t(maker));
        store.Save();
        // Saving clears the modified mark, so the store has no reason to write again when it is
        // destroyed.
        EXPECT_FALSE(store.IsModified());
    }
    // Keys sort "@night", "P01" .. "P10"; elements appear as 1, 10, 11, 2 .. 9 and then "size".
    std::map<QString, QByteArray> elements;
    elements[QStringLiteral("1")] = bwElement(1, "@@night", "0.333333", "0.0", "0.0");
    for (int i = 1; i <= 10; ++i) {
        const QByteArray c = QByteArray::number(i) + ".0";
        // "@night" sorts first and takes number 1, so P01 is element 2 and P10 is element 11.
        elements[QString::number(i + 1)] = bwElement(
            i + 1, "P" + QByteArray::number(i).rightJustified(2, '0'), c.constData(), "0.5", "12.0");
    }
    QByteArray expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Zenfa>\n"
                          "    <group name=\"BlackAndWhitePreset\">\n        <group name=\"presets\">\n";
    for (const auto& e : elements)
        expected += e.second;
    // Eleven, although the store holds twelve presets: the maker preset is not counted.
    expected += "            <item size=\"11\"/>\n        </group>\n    </group>\n</Zenfa>\n";
    const QByteArray written =
        readFile(Locations::path(Locations::UserPresets, QStringLiteral("BlackAndWhite.presets")));
    // Compared as std::string, which the test library prints as text when the two differ.
    EXPECT_EQ(written.toStdString(), expected.toStdString());
}

TEST_F(PresetsTest, StoreOperationsKeepAndDropWhatTheFileRulesSay)
{
    // One row: an action on an empty store and the keys it must leave. Keys come sorted, with
    // maker keys first because of their leading point.
    struct Case {
        const char* name;
        std::function<void(ThresholdStore&)> act;
        QStringList keys;
    };
    const QString file = dir.filePath(QStringLiteral("in.presets"));
    // Returns an action and does nothing yet. The inner function copies its arguments, as it runs
    // after this call has ended, and writes the file just before reading it because the rows share
    // one path.
    auto importFile = [file](const QByteArray& bytes, QStringList names, bool replace, bool deleteAll) {
        return [=](ThresholdStore& s) {
            writeFile(file, bytes);
            SettingsXML x(file, true);
            s.Import(&x, names, replace, deleteAll);
        };
    };
    // Saves the store, reads the user file into a second one, and then makes the first hold what
    // came through, so the caller can compare its keys.
    auto reload = [](ThresholdStore& s) {
        s.Save();
        ThresholdStore fresh;
        fresh.LoadFile(false);
        for (const QString& k : s.Keys())
            s.RemovePreset(k);
        for (const QString& k : fresh.Keys())
            s.AddPreset(k, fresh.Find(k));
    };
    const std::vector<Case> cases = {
        {"a default added directly is dropped by a save and a load",
         [&](ThresholdStore& s) {
             // 50 equals the defaults and is not written, 7 is. In memory both are kept until the
             // save.
             s.AddPreset(QStringLiteral("A"), threshold(50));
             s.AddPreset(QStringLiteral("B"), threshold(7));
             reload(s);
         },
         {QStringLiteral("B")}},
        {"a typed leading point stays in memory but is never saved",
         [&](ThresholdStore& s) {
             // The leading point makes it look like a maker preset, and those are left out of the
             // user file.
             s.AddPreset(QStringLiteral(".typed"), threshold(3));
             s.AddPreset(QStringLiteral("user"), threshold(4));
             reload(s);
         },
         {QStringLiteral("user")}},
        {"two elements of one name: the first wins",
         [&](ThresholdStore& s) {
             writeFile(file, thresholdFile({{"Twice", 10}, {"Twice", 20}}));
             SettingsXML x(file, true);
             s.LoadFrom(&x, false);
         },
         {QStringLiteral("Twice")}},
        {"a maker name and a user name may show the same text",
         [&](ThresholdStore& s) {
             writeFile(file, thresholdFile({{"Same", 10}}));
             SettingsXML x(file, true);
             // The flag says whose presets these are. True puts the leading point before each
             // name, so one file loaded both ways gives two different keys.
             s.LoadFrom(&x, true);
             s.LoadFrom(&x, false);
         },
         {QStringLiteral(".Same"), QStringLiteral("Same")}},
        {"defaults and empty names are skipped on load",
         [&](ThresholdStore& s) {
             // Of the four entries one has an empty name, one has no name and one holds the
             // default 50. Only the last is taken.
             writeFile(file, thresholdFile({{"", 10}, {QString(), 11}, {"Def", 50}, {"Kept", 12}}));
             SettingsXML x(file, true);
             s.LoadFrom(&x, false);
         },
         {QStringLiteral("Kept")}},
        {"an import of a taken name renames with 1, then 2",
         [&](ThresholdStore& s) {
             s.AddPreset(QStringLiteral("Mine"), threshold(1));
             // The first import finds "Mine" taken and adds "Mine1". The second finds both taken
             // and adds "Mine2".
             importFile(thresholdFile({{"Mine", 9}}), {QStringLiteral("Mine")}, false, false)(s);
             importFile(thresholdFile({{"Mine", 9}}), {QStringLiteral("Mine")}, false, false)(s);
         },
         {QStringLiteral("Mine"), QStringLiteral("Mine1"), QStringLiteral("Mine2")}},
        {"a replacing import of the defaults removes the preset",
         [&](ThresholdStore& s) {
             s.AddPreset(QStringLiteral("Mine"), threshold(1));
             s.AddPreset(QStringLiteral("Other"), threshold(2));
             // "Mine" comes in with 50, the defaults, which are not kept as a preset, so replacing
             // it means removing it. "Other" is replaced by 70 and keeps its key.
             importFile(thresholdFile({{"Mine", 50}, {"Other", 70}}),
                        {QStringLiteral("Mine"), QStringLiteral("Other")}, true, false)(s);
         },
         {QStringLiteral("Other")}},
        {"delete-all with no matching name still empties the user presets",
         [&](ThresholdStore& s) {
             s.AddPreset(QStringLiteral(".maker"), threshold(1));
             s.AddPreset(QStringLiteral("user"), threshold(2));
             // The file has no preset named "Nothing", so nothing is added, but the deletion still
             // happens. It spares the maker preset.
             importFile(thresholdFile({{"Else", 9}}), {QStringLiteral("Nothing")}, false, true)(s);
         },
         {QStringLiteral(".maker")}},
        {"an empty name list imports nothing",
         [&](ThresholdStore& s) {
             // The list chooses what to import. An empty one means nothing, not everything.
             importFile(thresholdFile({{"Else", 9}}), {}, false, false)(s);
         },
         {}},
        {"a file of another store holds nothing for this one",
         [&](ThresholdStore& s) {
             importFile(thresholdFile({{"Else", 9}}, "PosterizePreset"), {QStringLiteral("Else")}, false,
                        false)(s);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThresholdStore store;
        // Every row starts from its own new store, so the rows do not depend on their order.
        c.act(store);
        EXPECT_EQ(store.Keys(), c.keys);
        QFile::remove(userFile);
    }
}

TEST_F(PresetsTest, ImportedValuesAndTheReplacedOnesAreTheFilesOwn)
{
    const QString file = dir.filePath(QStringLiteral("in.presets"));
    // One element in the saved form (PresetData), one in the exported form.
    writeFile(file,
              "<?xml version=\"1.0\"?><Zenfa><group name=\"ThresholdPreset\"><group name=\"presets\">"
              "<group name=\"1\"><item Name=\"Saved\"/><group name=\"PresetData\"><item Threshold=\"31\"/>"
              "</group></group><group name=\"2\"><item Name=\"Exported\"/><item Threshold=\"32\"/></group>"
              "<item size=\"2\"/></group></group></Zenfa>");
    ThresholdStore store;
    // Holds 1 before the import, so the 32 found later must have come from the file.
    store.AddPreset(QStringLiteral("Exported"), threshold(1));
    SettingsXML x(file, true);
    QStringList names;
    // Collects the names in element order, whichever of the two forms an element has.
    EXPECT_TRUE(store.ReadNames(&x, names));
    EXPECT_EQ(names, (QStringList{QStringLiteral("Saved"), QStringLiteral("Exported")}));
    // Replacing is on, so "Exported" keeps its key and takes the file's value instead of coming in
    // as "Exported1".
    store.Import(&x, names, true, false);
    EXPECT_EQ(thresholdOf(store, QStringLiteral("Saved")), 31);
    EXPECT_EQ(thresholdOf(store, QStringLiteral("Exported")), 32);
    EXPECT_TRUE(store.IsModified());
}

TEST_F(PresetsTest, AnExportImportsBackRenamedAndAnEmptyStoreExportsNoGroup)
{
    ThresholdStore store;
    store.AddPreset(QStringLiteral("A"), threshold(10));
    store.AddPreset(QStringLiteral("B"), threshold(20));
    store.AddPreset(QStringLiteral(".M"), threshold(30));
    const QString file = dir.filePath(QStringLiteral("out.presets"));
    {
        SettingsXML x(file, false);
        // The given order counts, not the key order: B becomes element 1 and A element 2. The
        // unknown name is passed over without using up a number.
        store.Export(&x, {QStringLiteral("B"), QStringLiteral("missing"), QStringLiteral("A")});
    }
    SettingsXML back(file, true);
    QStringList names;
    ASSERT_TRUE(store.ReadNames(&back, names));
    EXPECT_EQ(names, (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    // The exported form puts the values beside the name, without the PresetData group of the user
    // file.
    EXPECT_EQ(back.value(QStringLiteral("ThresholdPreset/presets/1/Threshold")).toInt(), 20);
    EXPECT_FALSE(back.contains(QStringLiteral("ThresholdPreset/presets/1/PresetData/")));
    store.Import(&back, names, false, false);
    EXPECT_EQ(store.Keys(), (QStringList{QStringLiteral(".M"), QStringLiteral("A"), QStringLiteral("A1"),
                                         QStringLiteral("B"), QStringLiteral("B1")}));
    // 20 is B's value, which shows that the renamed preset took the values of its own element.
    EXPECT_EQ(thresholdOf(store, QStringLiteral("B1")), 20);

    ThresholdStore empty;
    SettingsMap map;
    // A leftover in this store's group. An export first clears that group and, with nothing to
    // write, leaves it out; groups of other stores are not touched.
    map.setValue(QStringLiteral("ThresholdPreset/old"), 1);
    map.setValue(QStringLiteral("Other/keep"), 1);
    empty.Export(&map, {QStringLiteral("A")});
    EXPECT_EQ(map.allKeys(), QStringList{QStringLiteral("Other/keep")});
}

TEST_F(PresetsTest, ARealKeepsSixDecimalsThroughTheFile)
{
    using BcPreset = AdjustmentPreset<BrightnessContrastRecord>;
    PresetsStore<BrightnessContrastRecord> store;
    auto* p = new BcPreset();
    // The nearest float to a third is about 0.33333334 as a double. The file keeps 0.333333, so
    // what is read back is lower by about 0.00000034.
    p->params.Brightness = double(0.33333334f);
    // Kept beside the store's own handle, for comparison with the value that went through the
    // file.
    const Presets::Preset::ptr_t saved(p);
    store.AddPreset(QStringLiteral("third"), saved);
    const QString file = dir.filePath(QStringLiteral("bc.presets"));
    {
        SettingsXML x(file, false);
        store.Export(&x, {QStringLiteral("third")});
    }
    PresetsStore<BrightnessContrastRecord> other;
    SettingsXML x(file, true);
    other.LoadFrom(&x, false);
    const auto back = other.Find(QStringLiteral("third"));
    ASSERT_TRUE(back);
    EXPECT_EQ(static_cast<const BcPreset&>(*back).params.Brightness, 0.333333);
    EXPECT_FALSE(back->IsEqual(*saved));
    // The search compares values. The rounded preset matches no stored one and so counts as
    // Custom, the original is found under its key, and an untouched record is Default.
    EXPECT_EQ(store.FindName(*back), QStringLiteral("Custom"));
    EXPECT_EQ(store.FindName(*saved), QStringLiteral("third"));
    EXPECT_EQ(store.FindName(BcPreset()), QStringLiteral("Default"));
}

QStringList g_warnings;
// Qt takes a plain function as message handler, which can carry no data of its own, so the
// warnings are gathered in a global list.
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        g_warnings << text;
}

TEST_F(PresetsTest, AClaimedSizeCostsNothingBeyondTheStoredElements)
{
    const QString file = dir.filePath(QStringLiteral("huge.presets"));
    // The size item claims over two thousand million elements, and one element has a number almost
    // as high. Counting up to either would take very long, so the store must go by the elements
    // that are there.
    writeFile(file, "<Zenfa><group name=\"ThresholdPreset\"><group name=\"presets\">"
                    "<group name=\"2000000000\"><item Name=\"Far\"/><item Threshold=\"9\"/></group>"
                    "<group name=\"02\"><item Name=\"Padded\"/><item Threshold=\"8\"/></group>"
                    "<group name=\"1\"><item Name=\"Near\"/><item Threshold=\"7\"/></group>"
                    "<item size=\"2147483647\"/></group></group></Zenfa>");
    ThresholdStore store;
    SettingsXML x(file, true);
    QStringList names;
    EXPECT_TRUE(store.ReadNames(&x, names));
    // In number order, not file order: 1 before 2000000000. "02" is no proper element number
    // because of its leading zero, so "Padded" does not appear.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Near"), QStringLiteral("Far")}));
    store.LoadFrom(&x, false);
    // The load has already taken both names, so the import adds them once more as "Near1" and
    // "Far1".
    store.Import(&x, names, false, false);
    EXPECT_EQ(store.Keys(), (QStringList{QStringLiteral("Far"), QStringLiteral("Far1"),
                                         QStringLiteral("Near"), QStringLiteral("Near1")}));
}

TEST_F(PresetsTest, AMalformedFileIsReportedAndAddsNothing)
{
    const QString file = dir.filePath(QStringLiteral("bad.presets"));
    // The text ends with three groups still open, so it is not well-formed XML.
    writeFile(file, "<Zenfa><group name=\"ThresholdPreset\"><group name=\"presets\"><item size=\"1\"/>");
    g_warnings.clear();
    // Installed before the file is opened, so that a warning given while loading is caught. The
    // previous handler is put back before the checks.
    const QtMessageHandler previous = qInstallMessageHandler(&collectWarnings);
    ThresholdStore store;
    {
        SettingsXML x(file, true);
        store.LoadFrom(&x, false);
        // Asks for delete-all as well. Even so, the store must not count as modified afterwards,
        // or it would write a user file because of a broken one.
        store.Import(&x, {QStringLiteral("x")}, false, true);
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(store.Keys().isEmpty());
    EXPECT_FALSE(store.IsModified());
    // Stops the test if the list is empty, since front() below needs an entry.
    ASSERT_FALSE(g_warnings.isEmpty());
    EXPECT_TRUE(g_warnings.front().startsWith(QStringLiteral("SettingsXML::load(%1): ").arg(file)))
        << g_warnings.front().toStdString();
}

TEST_F(PresetsTest, ChangesAreAnnouncedWithTheirCodes)
{
    ThresholdStore store;
    QSignalSpy spy(&store, &Presets::changed);
    // The code tells what happened: 0 for added, 1 for replaced, 2 for removed.
    store.AddPreset(QStringLiteral("A"), threshold(1));
    store.ReplacePreset(QStringLiteral("A"), threshold(2));
    // Removing an unknown key changes nothing and is not announced, so five calls make four
    // signals.
    store.RemovePreset(QStringLiteral("unknown"));
    store.RemovePreset(QStringLiteral("A"));
    SettingsMap empty;
    // An import announces itself once for the whole store, with an empty name and code 0, even
    // when it brought nothing.
    store.Import(&empty, {}, false, false);
    ASSERT_EQ(spy.count(), 4);
    const std::vector<std::pair<QString, int>> expected = {
        {QStringLiteral("A"), 0}, {QStringLiteral("A"), 1}, {QStringLiteral("A"), 2}, {QString(), 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(spy.at(i).at(0).toString(), expected[std::size_t(i)].first);
        EXPECT_EQ(spy.at(i).at(1).toInt(), expected[std::size_t(i)].second);
    }
}

TEST_F(PresetsTest, TheUserFileIsWrittenOncePerChangeAndAnEmptyStoreLeavesTheRootOnly)
{
    ThresholdStore store;
    // Nothing has changed yet, so no file may appear.
    store.Flush();
    EXPECT_FALSE(QFile::exists(userFile));
    store.AddPreset(QStringLiteral("A"), threshold(1));
    store.Flush();
    EXPECT_TRUE(QFile::exists(userFile));
    // With the file taken away, the next flush shows whether the store still thinks it has
    // something to write. It does not, as the flush before cleared the mark.
    QFile::remove(userFile);
    store.Flush();
    EXPECT_FALSE(QFile::exists(userFile));
    // Taking the last preset out is a change too. The file is written again, now with just the
    // root, so the removed preset does not return at the next load.
    store.RemovePreset(QStringLiteral("A"));
    store.Flush();
    EXPECT_EQ(readFile(userFile), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Zenfa/>\n"));
    QFile::remove(userFile);
    {
        // Not flushed by hand: leaving the block destroys the store, and that must write the file.
        ThresholdStore modified;
        modified.AddPreset(QStringLiteral("B"), threshold(3));
    }
    EXPECT_TRUE(QFile::exists(userFile));
}

TEST_F(PresetsTest, ADefaultInTheMapKeepsItsElementNumberButWritesNothing)
{
    ThresholdStore store;
    // 50 is the default. A sorts first and takes number 1, but no group is written for it, so the
    // file holds only group 2 while its size says 2.
    store.AddPreset(QStringLiteral("A"), threshold(50));
    store.AddPreset(QStringLiteral("B"), threshold(7));
    store.Save();
    SettingsXML file(userFile, true);
    EXPECT_EQ(file.value(QStringLiteral("ThresholdPreset/presets/size")).toInt(), 2);
    // The closing slash asks for anything below the group and not for a value of that name.
    EXPECT_FALSE(file.contains(QStringLiteral("ThresholdPreset/presets/1/")));
    EXPECT_EQ(file.value(QStringLiteral("ThresholdPreset/presets/2/Name")).toString(), QStringLiteral("B"));
    EXPECT_EQ(file.value(QStringLiteral("ThresholdPreset/presets/2/PresetData/Threshold")).toInt(), 7);
}

TEST_F(PresetsTest, NewCustomNamesSkipKeysAndCountEveryTry)
{
    ThresholdStore store;
    store.AddPreset(QStringLiteral("Custom_2"), threshold(1));
    // The counter moves on with every try, not with every saved name. The first call gives 1. The
    // second tries 2, finds it taken and gives 3, though "Custom_1" was not stored.
    EXPECT_EQ(store.NewCustomName(), QStringLiteral("Custom_1"));
    EXPECT_EQ(store.NewCustomName(), QStringLiteral("Custom_3"));
}

TEST_F(PresetsTest, TheKindsStoreLoadsTheMakerFileThenTheUserFile)
{
    // Both files must be in place before the first call of instance(), which loads them. The store
    // it returns is kept, so a later change to the files would not show here.
    const QString maker = environment().path(QStringLiteral("shared/vestiform/Presets/Posterize.presets"));
    writeFile(maker, "<Zenfa><group name=\"PosterizePreset\"><group name=\"presets\">"
                     "<group name=\"1\"><item Name=\"Fine\"/><item Sample=\"4\"/></group>"
                     "<item size=\"1\"/></group></group></Zenfa>");
    const QString user = Locations::path(Locations::UserPresets, QStringLiteral("Posterize.presets"));
    // The same name as in the maker file, but in the saved form and with only one value, Simple.
    writeFile(user,
              "<Zenfa><group name=\"PosterizePreset\"><group name=\"presets\">"
              "<group name=\"1\"><item Name=\"Fine\"/><group name=\"PresetData\"><item Simple=\"5\"/></group>"
              "</group><item size=\"1\"/></group></group></Zenfa>");
    auto* store = PresetsStore<PosterizeRecord>::instance();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store, PresetsStore<PosterizeRecord>::instance());
    // The maker preset got its leading point while loading, so the two do not clash.
    EXPECT_EQ(store->Keys(), (QStringList{QStringLiteral(".Fine"), QStringLiteral("Fine")}));
    const auto& fine =
        static_cast<const AdjustmentPreset<PosterizeRecord>&>(*store->Find(QStringLiteral("Fine")));
    // The user file gives no Sample, so the record's own 32 stays. The 4 of the maker preset must
    // not leak into it.
    EXPECT_EQ(fine.params.Sample, 32);
    EXPECT_EQ(fine.params.Simple, 5);
    // Loading is no change, so the store has no reason to write the user file again.
    EXPECT_FALSE(store->IsModified());
    QFile::remove(maker);
    QFile::remove(user);
}

} // namespace

int main(int argc, char** argv)
{
    // Comes before the application object is made, and so before any store or location is used.
    environment();
    // Lives until the tests have run, as they use Qt classes that expect an application object.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
