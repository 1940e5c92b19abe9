// The gradient library: presets first and read-only, new names, the settings store and its ids,
// ".gradlib" export byte for byte and import that either replaces the library or changes nothing,
// two panels reloading each other, and a rename typed by the user.

#include "application/ZenfaApplication.h"
#include "gradient/GradientData.h"
#include "frame/SettingsGroup.h"
#include "support/AppEnvironment.h"
#include "support/BuildPaths.h"
#include "support/ColorValues.h"
#include "support/PointerScript.h"
#include "widgets/GradientLibrary.h"

#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

namespace {

using Zenfa::Document::GradientData;
using Zenfa::Document::GradientPoint;
using Zenfa::GUI::GradientLibrary;

// An unreadable file and an empty one both come back as an empty array, so a caller that compares
// two results has to rule out emptiness first, as the export test does with its fixture.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folders first, because opening a file for writing does not. The ASSERT leaves
// this helper alone: a failure is recorded, but the calling test runs on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Points into the source tree and not into the test's own folder. Tests import from here in place,
// so dialogAnswer has to be moved elsewhere before an export.
QString fixture(const char* name)
{
    return QString::fromStdString(vftest::sourceDir()) + QStringLiteral("/tests/widgets/fixtures/gradients/") +
           QLatin1String(name);
}

// Relies on a default GradientData already holding its stops and changes just the colour of the
// first. Any r above 0 therefore gives a gradient that equals neither preset.
GradientData twoStops(float r)
{
    GradientData g;
    g.Points[0].Color = vftest::rgbValue(r, 0.0f, 0.0f);
    return g;
}

// The names of the list, top to bottom, and their ids.
std::vector<std::pair<int, QString>> listed(const GradientLibrary& lib)
{
    std::vector<std::pair<int, QString>> out;
    for (int row = 0; row < lib.list()->count(); ++row) {
        const QListWidgetItem* item = lib.list()->item(row);
        // The id is kept under UserRole, and the name is read from the tooltip role, so a wrong
        // tooltip fails these comparisons too.
        out.emplace_back(item->data(Qt::UserRole).toInt(), item->data(Qt::ToolTipRole).toString());
    }
    return out;
}

// What the alerts said while f ran: offscreen they are lines on stderr.
std::string alertsOf(const std::function<void()>& f)
{
    // gtest allows one stderr capture at a time, so f must not start another. The capture goes
    // through a temporary file, which means a FileSizeLimit in force applies to the alert text as
    // well.
    testing::internal::CaptureStderr();
    f();
    return testing::internal::GetCapturedStderr();
}

// Files of this process cannot grow past the limit while it lives; writes beyond it fail
// instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    // Lowers the limit for the whole process, so the object should live just around the call under
    // test.
    explicit FileSizeLimit(rlim_t bytes)
    {
        // Comes before the limit is lowered: with the default action, the first write past it
        // would end the test program.
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old);
        // Starts from the current limits so that the hard limit stays as it was. With the soft
        // limit alone lowered, the destructor can raise it again without privileges.
        rlimit limit = old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the constructor in reverse: the limit goes back up while the signal is still ignored,
    // then the earlier handler returns.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }

private:
    rlimit old{};
    void (*oldHandler)(int) = nullptr;
};

// The ids 1 and 2 written here are expected in the library as -999 and -998. Preset A differs from
// a default GradientData in its last colour alone, which SetGradientSelectsTheEqualEntry uses, and
// the Smooth of 50 marks copies made from Preset B.
const QByteArray kPresets =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GradientLibrary>\n"
    "<Gradient Name=\"Preset A\" Id=\"1\" Smooth=\"100\">"
    "<Point Position=\"0\" ColorEnabled=\"1\" OpacityEnabled=\"1\" Opacity=\"100\" Color=\"0;0;0\"/>"
    "<Point Position=\"1\" ColorEnabled=\"1\" OpacityEnabled=\"1\" Opacity=\"100\" Color=\"9;9;9\"/>"
    "</Gradient>"
    "<Gradient Name=\"Preset B\" Id=\"2\" Smooth=\"50\">"
    "<Point Position=\"0\" ColorEnabled=\"1\" OpacityEnabled=\"1\" Opacity=\"100\" Color=\"1;2;3\"/>"
    "<Point Position=\"1\" ColorEnabled=\"1\" OpacityEnabled=\"1\" Opacity=\"100\" Color=\"4;5;6\"/>"
    "</Gradient></GradientLibrary>\n";

// Gives each test a folder with two presets and replaces the library's dialogs by canned answers.
// A test sets dialogAnswer or answer, calls the slot, then looks at Entries(), storedItems() and
// questions. The presets are written in SetUp, before the test body creates its application and
// library.
class GradientLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.setUserSetting(QStringLiteral("NoInternet"), QStringLiteral("true"));
        writeFile(env.path(QStringLiteral("shared/vestiform/Presets/gradient.presets")), kPresets);
        // Stands in for the yes/no box: it keeps the text for later checks and returns answer, so
        // no modal box holds up the test.
        GradientLibrary::questionHook = [this](QWidget*, const QString&, const QString& text) {
            questions << text;
            return answer;
        };
        GradientLibrary::saveFileHook = [this](QWidget*, const QString&, const QString&, const QString&) {
            return dialogAnswer;
        };
        // Saving and opening share one hook and so one dialogAnswer. A test that imports and then
        // exports must set the path in between.
        GradientLibrary::openFileHook = GradientLibrary::saveFileHook;
    }
    void TearDown() override
    {
        // The hooks are static and captured this fixture, which gtest destroys after the test.
        // Left in place, they would use a dead object in whatever opens a dialog next.
        GradientLibrary::questionHook = nullptr;
        GradientLibrary::saveFileHook = nullptr;
        GradientLibrary::openFileHook = nullptr;
    }
    // The stored user gradients: group names under Gradient/GradientLibrary.
    static QStringList storedItems()
    {
        // Needs a living ZenfaApplication, since the settings come from it. Sorting makes
        // comparisons independent of the order in which the store lists its groups; zero-padded
        // names then sort by id.
        QStringList out = zenfaApp()->settings(QStringLiteral("Gradient/GradientLibrary")).childGroups();
        out.sort();
        return out;
    }

    // As a fixture member it is built before the ZenfaApplication in a test body and destroyed
    // after it, so the environment outlasts the application.
    vftest::AppEnvironment env;
    QStringList questions;
    bool answer = true;
    QString dialogAnswer;
};

TEST_F(GradientLibraryTest, PresetsComeFirstAndStayReadOnly)
{
    ZenfaApplication app;
    GradientLibrary lib;
    lib.Update();
    // Presets carry negative ids, which keeps them apart from user entries, whose ids start at 0.
    ASSERT_EQ(listed(lib), (std::vector<std::pair<int, QString>>{{-999, "Preset A"}, {-998, "Preset B"}}));
    EXPECT_EQ(lib.CurrentName(), QStringLiteral("New Gradient"));

    lib.OnGradientSelected(-999);
    EXPECT_FALSE(lib.deleteButton()->isEnabled());
    // The slot is called directly although the button is disabled, so the slot itself has to
    // refuse a preset, and do so before asking anything.
    lib.OnDeleteClicked();
    EXPECT_EQ(lib.list()->count(), 2);
    EXPECT_TRUE(questions.isEmpty());

    // A first stop of 0.5 red matches no preset. New then stores it under the first free user id,
    // 0, as Item_00000.
    lib.SetGradient(twoStops(0.5f));
    lib.OnNewClicked();
    EXPECT_EQ(storedItems(), QStringList{QStringLiteral("Item_00000")});
    EXPECT_TRUE(lib.deleteButton()->isEnabled());

    // A rename of a picked preset with Return makes a user copy under the new name.
    lib.list()->setCurrentItem(lib.list()->item(1));
    lib.OnItemChanged(lib.list()->item(1));
    lib.nameField()->setText(QStringLiteral("Mine"));
    lib.OnNameChanged();
    // The preset keeps its name and the copy gets the next user id, 1. Its Smooth of 50 proves
    // that the gradient came from Preset B and not from the entry made earlier.
    EXPECT_EQ(lib.Entries().at(-998).name, QStringLiteral("Preset B"));
    EXPECT_EQ(lib.Entries().at(1).name, QStringLiteral("Mine"));
    EXPECT_EQ(lib.Entries().at(1).gradient.Smooth, 50);
    EXPECT_EQ(storedItems(), (QStringList{QStringLiteral("Item_00000"), QStringLiteral("Item_00001")}));
}

TEST_F(GradientLibraryTest, NewNamesCountUp)
{
    ZenfaApplication app;
    GradientLibrary lib;
    lib.Update();
    for (int i = 0; i < 3; ++i)
        lib.OnNewClicked();
    // The first name carries no number; the count starts at (1) with the second entry.
    EXPECT_EQ(lib.Entries().at(0).name, QStringLiteral("New Gradient"));
    EXPECT_EQ(lib.Entries().at(1).name, QStringLiteral("New Gradient (1)"));
    EXPECT_EQ(lib.Entries().at(2).name, QStringLiteral("New Gradient (2)"));

    // The third New left entry 2 current, so the rename falls on it. The next New continues from
    // the name in the field: "Sky (4)" gives "Sky (5)", not "Sky (4) (1)".
    lib.nameField()->setText(QStringLiteral("Sky (4)"));
    lib.OnNameChanged();
    lib.OnNewClicked();
    EXPECT_EQ(lib.Entries().at(2).name, QStringLiteral("Sky (4)"));
    EXPECT_EQ(lib.Entries().at(3).name, QStringLiteral("Sky (5)"));
    EXPECT_EQ(lib.nameField()->text(), QStringLiteral("Sky (5)"));
}

TEST_F(GradientLibraryTest, StoreIdsAndNames)
{
    ZenfaApplication app;
    {
        // The inner block closes the writing groups before the library is created and reads the
        // store.
        Zenfa::SettingsGroupRW store = app.settings(QStringLiteral("Gradient/GradientLibrary"));
        store.setValue(QStringLiteral("Timestamp"), 5);
        struct Stored {
            const char* group;
            const char* name;
        };
        // Two of the five groups survive: Item_7 and the twelve-digit form of 12, since leading
        // zeros do not matter. 2147483647 is the largest int and leaves no id for a following
        // entry, 99999999999999 does not fit an int, and Item_x has no number. With two presets
        // that makes four entries.
        for (const Stored& s : {Stored{"Item_7", "seven"}, Stored{"Item_000000000012", "twelve"},
                                Stored{"Item_2147483647", "no next id"},
                                Stored{"Item_99999999999999", "too big"}, Stored{"Item_x", "no digits"}}) {
            Zenfa::SettingsGroupRW item(store, QLatin1String(s.group));
            item.setValue(QStringLiteral("Name"), QLatin1String(s.name));
            twoStops(0.25f).Save(item);
        }
    }
    GradientLibrary lib;
    lib.Update();
    ASSERT_EQ(lib.Entries().size(), 4u);
    EXPECT_EQ(lib.Entries().at(7).name, QStringLiteral("seven"));
    EXPECT_EQ(lib.Entries().at(12).name, QStringLiteral("twelve"));
    EXPECT_NEAR(lib.Entries().at(7).gradient.Points[0].Color.component(0), 0.25f, 1e-6f);

    lib.OnNewClicked();
    // New takes the highest id plus one, 12 + 1 = 13, and does not fill gaps. The write also
    // brings the store into shape: 7 and 12 reappear with five digits and the three rejected
    // groups are gone.
    EXPECT_EQ(storedItems(), (QStringList{QStringLiteral("Item_00007"), QStringLiteral("Item_00012"),
                                          QStringLiteral("Item_00013")}));
    // The stored value was 5, so a write has to leave a larger Timestamp behind.
    EXPECT_GT(
        app.settings(QStringLiteral("Gradient/GradientLibrary")).value(QStringLiteral("Timestamp")).toUInt(),
        5u);
}

TEST_F(GradientLibraryTest, ExportWritesTheFileByteForByte)
{
    ZenfaApplication app;
    GradientLibrary lib;
    lib.Update();
    // The import brings in two user gradients beside the two presets, hence four entries. They are
    // what the export below must reproduce.
    dialogAnswer = fixture("two-gradients.gradlib");
    lib.OnImportClicked();
    ASSERT_EQ(lib.Entries().size(), 4u);

    // Exported under exactly the chosen name, presets included with their negative ids.
    dialogAnswer = env.path(QStringLiteral("out/library"));
    // The export does not create folders, as the missing folder further down shows, so this one
    // has to exist beforehand.
    QDir().mkpath(env.path(QStringLiteral("out")));
    lib.OnExportClicked();
    const QByteArray written = readAll(dialogAnswer);
    const QByteArray expected = readAll(fixture("two-gradients.gradlib"));
    // Without this check a missing fixture would read as empty and weaken the comparisons that
    // follow.
    ASSERT_FALSE(expected.isEmpty());
    // The presets are written ahead of the user gradients, so the first "Sky" marks where the part
    // that must match the fixture begins.
    const int presetEnd = written.indexOf("<Gradient Name=\"Sky");
    ASSERT_GT(presetEnd, 0);
    EXPECT_TRUE(written.contains("<Gradient Name=\"Preset A\" Id=\"-999\" Smooth=\"100\">"));
    // Compares the head of the file, up to the first gradient. The presets between head and user
    // gradients are not in the fixture and are left out.
    EXPECT_EQ(QByteArray(written.left(presetEnd).left(expected.indexOf("    <Gradient"))),
              expected.left(expected.indexOf("    <Gradient")));
    // Steps back over the four spaces of indentation before the tag, so that both sides start at
    // the same byte. From there everything must agree, the closing tag included.
    EXPECT_EQ(written.mid(presetEnd - 4), expected.mid(expected.indexOf("    <Gradient")));
    EXPECT_EQ(
        app.settings(QStringLiteral("Gradient")).value(QStringLiteral("lastGradientsLibraryFile")).toString(),
        dialogAnswer);

    // The import dialog's answer gets the extension unless it has it in any case.
    QFile::copy(fixture("two-gradients.gradlib"), env.path(QStringLiteral("out/copy.GRADLIB")));
    QFile::copy(fixture("two-gradients.gradlib"), env.path(QStringLiteral("out/plain.gradlib")));
    // "copy.GRADLIB" has to be opened as it stands, while "plain" has to become "plain.gradlib",
    // the file copied above.
    for (const char* answerName : {"out/copy.GRADLIB", "out/plain"}) {
        lib.SetGradient(GradientData());
        dialogAnswer = env.path(QLatin1String(answerName));
        lib.OnImportClicked();
        EXPECT_EQ(lib.Entries().size(), 4u) << answerName;
    }

    // A folder that does not exist: nothing written, nothing else changed.
    dialogAnswer = env.path(QStringLiteral("missing/folder/x.gradlib"));
    const std::string said = alertsOf([&] { lib.OnExportClicked(); });
    EXPECT_FALSE(QFile::exists(dialogAnswer));
    EXPECT_EQ(lib.Entries().size(), 4u);
    const std::string head = "Gradients Library: Cannot write file " + dialogAnswer.toStdString() + ": ";
    // rfind with position 0 can match at the very start alone, so this is a prefix test.
    EXPECT_EQ(said.rfind(head, 0), 0u) << said;
    // An alert closes with a full stop and a line break. More than two characters after the head
    // therefore means that a reason was given.
    EXPECT_GT(said.size(), head.size() + 2) << "the file's error follows: " << said;
}

TEST_F(GradientLibraryTest, ExportThatFailsLeavesTheOldFileAlone)
{
    ZenfaApplication app;
    GradientLibrary lib;
    lib.Update();
    const QByteArray old = "an older library the user keeps\n";
    dialogAnswer = env.path(QStringLiteral("kept.gradlib"));
    writeFile(dialogAnswer, old);
    // A file size limit makes the write itself fail, whoever runs the test (root ignores
    // permissions). The presets alone are well over it; the alert line is under it.
    ASSERT_GT(GradientLibrary::LibraryBytes(lib.Entries()).size(), 500);
    std::string said;
    {
        // Covers the export and its captured alert. The limit is lifted at the end of the block,
        // before the results are read.
        FileSizeLimit limit(300);
        said = alertsOf([&] { lib.OnExportClicked(); });
    }
    EXPECT_EQ(readAll(dialogAnswer), old) << "a short write must not replace it";
    // The pattern also catches a temporary file whose name starts with that of the target, so a
    // leftover from the failed write would show up as a second entry.
    EXPECT_EQ(QDir(env.path(QString())).entryList({QStringLiteral("kept*")}, QDir::Files),
              QStringList{QStringLiteral("kept.gradlib")})
        << "no half-written copy beside it";
    const std::string head = "Gradients Library: Cannot write file " + dialogAnswer.toStdString() + ": ";
    EXPECT_EQ(said.rfind(head, 0), 0u) << said;

    // Without the limit the same export replaces it.
    lib.OnExportClicked();
    EXPECT_EQ(readAll(dialogAnswer), GradientLibrary::LibraryBytes(lib.Entries()));
}

TEST_F(GradientLibraryTest, ImportRepairsStopsOrChangesNothing)
{
    ZenfaApplication app;
    GradientLibrary lib;
    lib.Update();
    // Puts a user entry in the library, so that a failed import has something to lose: two presets
    // and this one make the three entries expected below.
    lib.OnNewClicked();
    const QStringList before = storedItems();

    struct Bad {
        const char* name;
        QByteArray bytes;
    };
    // The truncated file opens correctly and breaks off after a gradient has begun. An import that
    // changed the library while still reading would fail here.
    const Bad bad[] = {
        {"truncated",
         "<?xml version=\"1.0\"?><GradientLibrary><Gradient Name=\"a\" Id=\"4\"><Point Position=\"0\"/>"},
        {"not XML", "just text"},
        {"mismatched", "<GradientLibrary><Gradient></Point></GradientLibrary>"},
    };
    for (const Bad& b : bad) {
        writeFile(env.path(QStringLiteral("bad.gradlib")), b.bytes);
        dialogAnswer = env.path(QStringLiteral("bad.gradlib"));
        const std::string said = alertsOf([&] { lib.OnImportClicked(); });
        EXPECT_EQ(storedItems(), before) << b.name;
        EXPECT_EQ(lib.Entries().size(), 3u) << b.name;
        // Offscreen the box is one line: title, then the text with its line break as a space.
        const std::string head = "Gradients Library: Cannot read file " + dialogAnswer.toStdString() + ": ";
        EXPECT_EQ(said.rfind(head, 0), 0u) << b.name << ": " << said;
        EXPECT_GT(said.size(), head.size() + 2) << "the reader's error follows: " << said;
        EXPECT_EQ(said.substr(said.size() - 2), ".\n") << said;
    }
    // Here the file cannot be opened at all, so the reason is the file error and not one from the
    // XML reader. Its text is known, and the whole line is compared.
    dialogAnswer = env.path(QStringLiteral("absent.gradlib"));
    const std::string said = alertsOf([&] { lib.OnImportClicked(); });
    EXPECT_EQ(lib.Entries().size(), 3u);
    EXPECT_EQ(said, "Gradients Library: Cannot read file " + dialogAnswer.toStdString() +
                        ": No such file or directory.\n");

    // Of the four gradients just the one with id 5 can be kept. The first has a single stop, and
    // the last two have ids without a successor or beyond an int. The kept one mixes values out of
    // range, missing and not numeric.
    writeFile(env.path(QStringLiteral("odd.gradlib")),
              "<GradientLibrary>"
              "<Gradient Name=\"one stop\" Id=\"1\" Smooth=\"100\"><Point Position=\"0.5\" "
              "Color=\"1;2;3\"/></Gradient>"
              "<Gradient Name=\"&lt;b&gt;odd&lt;/b&gt;\" Id=\"5\" Smooth=\"nan\">"
              "<Point Position=\"0.9\" ColorEnabled=\"1\" Opacity=\"900\" Color=\"300;-4\"/>"
              "<Point Position=\"nan\" OpacityEnabled=\"7\" Opacity=\"-3\" Color=\"1;;2;3;4\"/>"
              "<Point Position=\"2\" Color=\"\"/>"
              "<Point Position=\"0.9\" Opacity=\"50\"/>"
              "</Gradient>"
              "<Gradient Name=\"no next id\" Id=\"2147483647\"><Point/><Point/></Gradient>"
              "<Gradient Name=\"huge\" Id=\"99999999999\"><Point/><Point/></Gradient>"
              "</GradientLibrary>");
    dialogAnswer = env.path(QStringLiteral("odd.gradlib"));
    lib.OnImportClicked();
    ASSERT_EQ(lib.Entries().size(), 3u); // two presets and the repaired one
    const GradientData& g = lib.Entries().at(5).gradient;
    // Smooth was "nan" and falls back to 100.
    EXPECT_EQ(g.Smooth, 100);
    // The stops come out sorted by position. In the file they stand at 0.9, nan, 2 and 0.9; nan
    // becomes 0 and 2 is cut to 1, which gives 0, 0.9, 0.9, 1.
    ASSERT_EQ(g.Points.size(), 4u);
    EXPECT_EQ(g.Points[0].Position, 0.0f);
    // Opacity is clamped to 0..100: -3 gives 0 here and 900 gives 100 on the next stop. The flag
    // "7" counts as on.
    EXPECT_EQ(g.Points[0].Opacity, 0);
    EXPECT_TRUE(g.Points[0].OpacityEnabled);
    // From "1;;2;3;4" the empty part is skipped and the surplus 4 ignored, leaving 1, 2, 3.
    EXPECT_EQ(g.Points[0].Color.toQColor(), QColor(1, 2, 3));
    EXPECT_EQ(g.Points[1].Position, 0.9f);
    EXPECT_EQ(g.Points[1].Opacity, 100);
    EXPECT_EQ(g.Points[1].Color.toQColor(), QColor(255, 0, 0)); // blue missing: 0
    EXPECT_EQ(g.Points[2].Opacity, 50);                         // equal positions keep file order
    EXPECT_EQ(g.Points[3].Position, 1.0f);
    EXPECT_EQ(g.Points[3].Color.toQColor(), QColor(0, 0, 0));
    // The successful import replaced the user entries, so the Item_00000 made at the start is
    // gone.
    EXPECT_EQ(storedItems(), QStringList{QStringLiteral("Item_00005")});

    // The name from the file shows as text, not markup, in its tooltip and in the question.
    lib.resize(300, 300);
    ASSERT_TRUE(vftest::showActive(&lib));
    const QRect row = lib.list()->visualItemRect(lib.list()->item(2));
    // Item views answer tooltip events through their viewport, so the event goes there, with the
    // position in viewport coordinates and again in global ones.
    QHelpEvent help(QEvent::ToolTip, row.center(), lib.list()->viewport()->mapToGlobal(row.center()));
    QApplication::sendEvent(lib.list()->viewport(), &help);
    // The leading <qt> makes Qt treat the text as rich text, which is why the name has to be
    // escaped: its tags must appear as typed characters.
    EXPECT_EQ(QToolTip::text(), QStringLiteral("<qt>&lt;b&gt;odd&lt;/b&gt;"));
    lib.OnGradientSelected(5);
    // A "no" must leave the entry in place; the "yes" below removes it from the library and from
    // the store.
    answer = false;
    lib.OnDeleteClicked();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0], QStringLiteral("<qt>Do you want to delete &lt;b&gt;odd&lt;/b&gt;?"));
    EXPECT_EQ(lib.Entries().size(), 3u);
    answer = true;
    lib.OnDeleteClicked();
    EXPECT_EQ(lib.Entries().size(), 2u);
    EXPECT_TRUE(storedItems().isEmpty());
}

TEST_F(GradientLibraryTest, PanelsReloadEachOther)
{
    ZenfaApplication app;
    GradientLibrary first;
    GradientLibrary second;
    first.Update();
    second.Update();
    QSignalSpy changed(&first, &GradientLibrary::LibraryChanged);

    struct Step {
        const char* name;
        std::function<void()> act;
        size_t entries;
    };
    // The steps build on each other, and the counts include two presets: 3, 4, 4 after the rename,
    // 3 after the delete. The import replaces the user entries, so it gives 2 + 2 = 4 whatever
    // stood there. The second New is there because a time in whole seconds may not have moved
    // since the first.
    const Step steps[] = {
        {"new", [&] { first.OnNewClicked(); }, 3},
        {"second new in the same second", [&] { first.OnNewClicked(); }, 4},
        {"rename",
         [&] {
             first.nameField()->setText(QStringLiteral("Renamed"));
             first.OnNameChanged();
         },
         4},
        {"delete", [&] { first.OnDeleteClicked(); }, 3},
        {"import",
         [&] {
             dialogAnswer = fixture("two-gradients.gradlib");
             first.OnImportClicked();
         },
         4},
    };
    for (const Step& s : steps) {
        s.act();
        // Nothing is called on the second panel, so its count can change just by following the
        // first one's write.
        EXPECT_EQ(second.Entries().size(), s.entries) << s.name;
        EXPECT_EQ(first.Entries().size(), s.entries) << s.name;
    }
    EXPECT_EQ(second.Entries().at(3).name, QStringLiteral("Ember"));
    // One signal for each of the five steps.
    EXPECT_EQ(changed.count(), 5);
}

TEST_F(GradientLibraryTest, SetGradientSelectsTheEqualEntry)
{
    ZenfaApplication app;
    GradientLibrary lib;
    lib.Update();
    GradientData preset;
    // With this colour the default gradient equals Preset A. The match compares a colour made from
    // a QColor with one parsed from "9;9;9".
    preset.Points[1].Color = Zenfa::DataStorage::ColorExchange(QColor(9, 9, 9));
    lib.SetGradient(preset);
    ASSERT_TRUE(lib.list()->currentItem());
    EXPECT_EQ(lib.list()->currentItem()->data(Qt::UserRole).toInt(), -999);
    EXPECT_EQ(lib.nameField()->text(), QStringLiteral("Preset A"));

    // A shift of 0.0001 is already a different gradient. With no match the panel drops its
    // selection, goes back to the default name and disables Delete.
    preset.Points[1].Position = 0.9999f;
    lib.SetGradient(preset);
    EXPECT_FALSE(lib.list()->currentItem());
    EXPECT_EQ(lib.nameField()->text(), QStringLiteral("New Gradient"));
    EXPECT_FALSE(lib.deleteButton()->isEnabled());
}

TEST_F(GradientLibraryTest, RenameTypedByTheUser)
{
    ZenfaApplication app;
    GradientLibrary lib;
    lib.resize(300, 300);
    lib.Update();
    lib.OnNewClicked();
    ASSERT_TRUE(vftest::showActive(&lib));
    // Attached after New, so that the count covers the click alone.
    QSignalSpy selected(&lib, &GradientLibrary::GradientSelected);
    // Row 2 follows the two presets and holds the user entry with id 0.
    const QRect row = lib.list()->visualItemRect(lib.list()->item(2));
    vftest::pointerClick(lib.list()->viewport(), row.center());
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected[0][0].toInt(), 0);

    vftest::pointerClick(lib.nameField(), QPoint(5, 5));
    // Selects the old name, so that the typed letters replace it instead of being inserted into
    // it.
    QTest::keyClick(lib.nameField(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(lib.nameField(), QStringLiteral("Dusk"));
    QTest::keyClick(lib.nameField(), Qt::Key_Return);
    EXPECT_EQ(lib.Entries().at(0).name, QStringLiteral("Dusk"));
    EXPECT_EQ(lib.list()->item(2)->data(Qt::ToolTipRole).toString(), QStringLiteral("Dusk"));
    // Return commits the name and also gives up the focus. The rename must by then have reached
    // the entry, the list and the settings.
    EXPECT_FALSE(lib.nameField()->hasFocus());
    EXPECT_EQ(
        app.settings(QStringLiteral("Gradient/GradientLibrary/Item_00000")).value(QStringLiteral("Name")),
        QStringLiteral("Dusk"));
}

} // namespace
