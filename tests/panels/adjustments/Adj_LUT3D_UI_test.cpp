// The 3D LUT panel over a small workspace and temporary LUT folders: its list, choosing a LUT as
// one undo step that renders like the LUT's own processor, import, export and delete with their
// questions and failures, accept without a change, and the popup kept open while a dialog runs.

#include "AdjustmentScene.h"
#include "LUTPanelFixture.h"
#include "document/lut/DP_LUT3D.h"
#include "document/lut/LUTFile.h"
#include "panels/PanelRegistry.h"
#include "panels/adjustments/Adj_LUT3D_UI.h"
#include "support/EventWait.h"
#include "widgets/CurvesWidget.h"
#include "widgets/PopupDialog.h"

// The gallery header names the program's style class without its namespace.
#include "styles/ZenfaStyle.h"
using Zenfa::Style::ZenfaStyle;
#include "support/StyleGallery.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

// Registers the panels while static objects are initialised, before gtest runs a case, so it is
// done when a scene's layer is asked for its panel. The tests then follow one path: LUT files are
// written to the folders, scan() picks them up, and a panel is opened on a layer and driven
// through its slots and child widgets while dialogs and questions get prepared answers. accept()
// ends a session, keeping the edit or dropping it. Results are read from the list, Record(), the
// files, the undo steps and the composite.
[[maybe_unused]] const bool kPanelsRegistered = (Zenfa::Document::RegisterPanels(), true);

using namespace vftest;

namespace {

Adjustment::ptr_t lutAdjustment(const Adjustment_LUT3D::sParams& params = {})
{
    auto* a = new Adjustment_LUT3D;
    a->Params = params;
    return Adjustment::ptr_t(a);
}

// Sets the name alone and no tables, so a panel opened on this adjustment shows whether a LUT is
// found and loaded by its name.
Adjustment::ptr_t lutNamed(const char* name)
{
    Adjustment_LUT3D::sParams params;
    params.Name = QLatin1String(name);
    return lutAdjustment(params);
}

// The cast is unchecked: it holds because the scenes here are built with lutAdjustment() or
// lutNamed().
const Adjustment_LUT3D& lutOf(const Adjustment& a)
{
    return static_cast<const Adjustment_LUT3D&>(a);
}

// The scene's background gradient run through the LUT's own processor, channel by channel.
std::vector<uint8_t> processed(const cLUT_1D3_3D* lut)
{
    // Columns 0 to 15 give 0, 16, ... 240, the same in every row and channel, so the largest value
    // still fits in a byte.
    const auto gradient = [](int x, int, uint32_t) { return uint8_t(x * 16); };
    const Layer::ptr_t source = rasterLayer(RgbSet, ISize(16, 8), gradient);
    // The output starts as a copy of the same gradient, so a pixel the processor skipped would
    // keep its source value.
    const Layer::ptr_t target = rasterLayer(RgbSet, ISize(16, 8), gradient);
    RectList region;
    region.unite(IRect(0, 0, 16, 8));
    PixelPlane out(target->PixelPlane());
    runLUT3D(-1, region, nullptr, source->PixelPlane(), out, lut);
    std::vector<uint8_t> bytes;
    // Channels are appended whole, one after another: 3 x 128 = 384 bytes, with byte 15 the last
    // pixel of the first channel's top row. The tests compare this directly with the scene's
    // composite(), so the order and layout must match it.
    for (uint32_t id : {2u, 3u, 4u}) {
        std::vector<uint8_t> channel(16 * 8);
        getData(*out.channel(id), IRect(0, 0, 16, 8), channel.data(), 16u);
        bytes.insert(bytes.end(), channel.begin(), channel.end());
    }
    return bytes;
}

class LUTPanelTest : public LUTFixture {
protected:
    // One panel session: builds the scene, has the layer create its panel, starts the panel on the
    // workspace and looks up the list. Slots are invoked by name, and since everything lives on
    // one thread they finish before the call returns.
    struct Open {
        explicit Open(const Adjustment::ptr_t& adjustment) : scene(adjustedDocument(adjustment))
        {
            // Created without a parent, so the unique_ptr is the panel's only owner.
            panel.reset(static_cast<Adj_LUT3D_UI*>(scene.layer()->CreateUI(nullptr)));
            // The argument type is matched by its spelled name, so it has to stay written as in
            // the slot's signature; a mismatch fails at run time, not when compiling.
            QMetaObject::invokeMethod(panel.get(), "start", Q_ARG(Zenfa::Document::WorkSpace*, &scene.ws));
            list = panel->findChild<QComboBox*>(QStringLiteral("cbLUTs"));
        }
        // A separator counts as a row and shows up as an empty string, so the expected lists
        // contain "" where one stands.
        QStringList items() const
        {
            QStringList out;
            for (int i = 0; i < list->count(); ++i)
                out << list->itemText(i);
            return out;
        }
        // Gives null for an unknown name or a wrong type, and callers use the result at once, so
        // names must match the panel's widgets.
        template <class W> W* child(const char* name) { return panel->findChild<W*>(QLatin1String(name)); }
        void invoke(const char* slot) { QMetaObject::invokeMethod(panel.get(), slot); }
        // Calls the handler directly and does not itself move the combo box's current index. The
        // index counts the separator row too.
        void choose(int index) { QMetaObject::invokeMethod(panel.get(), "OnCbLUTs_activated", Q_ARG(int, index)); }
        void accept(bool ok) { QMetaObject::invokeMethod(panel.get(), "accept", Q_ARG(bool, ok)); }

        // Declared before the panel because members are destroyed in reverse order: the panel goes
        // first, while its layer and workspace still exist.
        Scene scene;
        std::unique_ptr<Adj_LUT3D_UI> panel;
        QComboBox* list = nullptr;
    };
};

TEST_F(LUTPanelTest, ListsBuiltInNamesThenOneSeparatorThenUserNames)
{
    struct Case {
        const char* name;
        QStringList builtIn;
        QStringList user;
        QStringList items;
        QStringList data;
    };
    // Four files in both folders make five rows, the separator standing between the groups; one
    // group alone gets none. Sorting is case-sensitive, so "Zed.3dl" comes before "mine.cube". The
    // item data marks a built-in LUT with a leading dot that the shown text leaves out.
    const Case cases[] = {
        {"both folders",
         {"Film.cube", "Amber.3dl"},
         {"mine.cube", "Zed.3dl"},
         {"Amber.3dl", "Film.cube", "", "Zed.3dl", "mine.cube"},
         {".Amber.3dl", ".Film.cube", "", "Zed.3dl", "mine.cube"}},
        {"built-in only", {"Film.cube", "Amber.3dl"}, {}, {"Amber.3dl", "Film.cube"}, {".Amber.3dl", ".Film.cube"}},
        {"user only", {}, {"mine.cube"}, {"mine.cube"}, {"mine.cube"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folders are shared by all cases of the loop: without this, "built-in only" would
        // still list the user files of the case before.
        for (const QString& d : {userFolder, builtInFolder})
            for (const QString& f : QDir(d).entryList(QDir::Files))
                QFile::remove(d + "/" + f);
        for (const QString& f : c.builtIn)
            writeCube(builtInFolder + "/" + f, 1);
        for (const QString& f : c.user)
            writeCube(userFolder + "/" + f, 1);
        scan();
        Open o(lutAdjustment());
        EXPECT_EQ(o.items(), c.items);
        QStringList data;
        for (int i = 0; i < o.list->count(); ++i)
            data << o.list->itemData(i).toString();
        EXPECT_EQ(data, c.data);
        EXPECT_EQ(o.list->currentIndex(), -1);
        EXPECT_FALSE(o.child<QToolButton>("bnExport")->isEnabled());
        EXPECT_FALSE(o.child<QToolButton>("bnDelete")->isEnabled());
        EXPECT_TRUE(o.child<QToolButton>("bnImport")->isEnabled());
        // The panel is never shown here, so isVisible() would be false for every child;
        // isVisibleTo() asks whether the child would appear with its panel.
        EXPECT_FALSE(o.child<QWidget>("boxEditLUT")->isVisibleTo(o.panel.get()));
        EXPECT_FALSE(o.child<QLabel>("sStatus")->isVisibleTo(o.panel.get()));
        EXPECT_EQ(o.child<QLabel>("sStatus")->text(), QStringLiteral("Empty LUT"));
        o.accept(false);
    }
}

TEST_F(LUTPanelTest, ChoosingALUTIsOneUndoStepRenderedAsTheProcessorDoes)
{
    writeCube(userFolder + "/half.cube", 0.5f, 0.25f);
    writeCube(userFolder + "/same.cube", 1);
    scan();
    Open o(lutNamed("same.cube"));
    ASSERT_EQ(o.items(), QStringList({"half.cube", "same.cube"}));
    EXPECT_EQ(o.list->currentIndex(), 1);
    EXPECT_TRUE(o.child<QToolButton>("bnExport")->isEnabled());
    EXPECT_TRUE(o.child<QToolButton>("bnDelete")->isEnabled());
    // The adjustment was given only a name, so these tables were loaded from the file.
    ASSERT_TRUE(o.panel->Record().Lut);

    QSignalSpy pushed(o.panel.get(), &Adj_LUT3D_UI::DefferedUpdate);
    o.choose(1);
    EXPECT_EQ(pushed.count(), 0) << "the current entry chosen again does nothing";
    EXPECT_FALSE(o.panel->EditedAdjustment());

    o.panel->recording = true;
    std::vector<QStringList> commands;
    QObject::connect(o.panel.get(), &BaseAutomationUI::WriteCommand,
                     [&](const char* tag, WorkSpace*, SettingsGroupRO* g) {
                         commands.push_back({QString::fromLatin1(tag), g ? g->allKeys().join(' ') : QString(),
                                             g ? g->value("LUT3D/Name").toString() : QString()});
                     });
    // By keyboard: the first entry.
    o.panel->show();
    // The Up key moves from row 1 to row 0 and makes the combo box emit its own activation signal,
    // which covers the connection that choose() bypasses.
    o.list->setFocus();
    QTest::keyClick(o.list, Qt::Key_Up);
    EXPECT_EQ(pushed.count(), 1);
    EXPECT_EQ(o.panel->Record().Name, QStringLiteral("half.cube"));
    o.accept(true);
    EXPECT_EQ(o.scene.undoSteps(), 1u);
    EXPECT_EQ(o.scene.lastStep(), QStringLiteral("Adjustment Property"));
    EXPECT_EQ(lutOf(o.scene.adjustment()).Params.Name, QStringLiteral("half.cube"));
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0][0], QStringLiteral("SetAdjustLayerParams"));
    EXPECT_EQ(commands[0][2], QStringLiteral("half.cube")) << commands[0][1].toStdString();

    // The rendered layer equals the LUT's processor on the background's own plane.
    const std::vector<uint8_t> expected = processed(o.panel->Record().Lut.get());
    EXPECT_EQ(o.scene.composite(), expected);
    // Byte 15 is 240 in the plain gradient. With a LUT that changes nothing, the comparison above
    // would pass even if the layer ignored it.
    EXPECT_NE(expected[15], uint8_t(15 * 16)) << "the LUT changes the gradient";
}

// Goes from a.cube to b.cube and back, so the panel has been edited but ends with the LUT it
// started with. Accepting that must leave neither an undo step nor a recorded command.
TEST_F(LUTPanelTest, AcceptWithTheSameNameAndCounterCancels)
{
    writeCube(userFolder + "/a.cube", 0.5f);
    writeCube(userFolder + "/b.cube", 1);
    scan();
    Open o(lutNamed("a.cube"));
    o.panel->recording = true;
    int commands = 0;
    QObject::connect(o.panel.get(), &BaseAutomationUI::WriteCommand, [&] { ++commands; });
    o.choose(1);
    o.choose(0);
    // Shows that the edit was noticed, so the zero steps below come from comparing the result with
    // the start, not from a missed choice.
    ASSERT_TRUE(o.panel->EditedAdjustment());
    o.accept(true);
    EXPECT_EQ(o.scene.undoSteps(), 0u);
    EXPECT_EQ(commands, 0);
}

TEST_F(LUTPanelTest, ImportAsksBeforeReplacingAndCreatesTheUserFolder)
{
    QDir().mkpath(dir.path());
    writeCube(dir.filePath("old.cube"), 0.5f);
    writeCube(dir.filePath("new.3dl"), 0.5f);
    // A ".3dl" needs its own layout: write one through the writer.
    {
        Adjustment_LUT3D::sParams p;
        p.Lut = std::make_shared<cLUT_1D3_3D>();
        p.Lut->Resize3D(2);
        for (float& v : p.Lut->Cube.values)
            v = 0.5f;
        ASSERT_TRUE(writeLUTFile(p, dir.filePath("new.3dl")));
    }
    writeCube(userFolder + "/old.cube", 1);
    const QByteArray before = [&] {
        QFile f(userFolder + "/old.cube");
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    scan();
    Open o(lutAdjustment());
    QSignalSpy pushed(o.panel.get(), &Adj_LUT3D_UI::DefferedUpdate);
    // The first file collides with one in the user folder and the second does not, so refusing the
    // first must skip that file alone and still import the other.
    openAnswer = QStringList{dir.filePath("old.cube"), dir.filePath("new.3dl")};
    answers = {1}; // No to the first.
    o.child<QToolButton>("bnImport")->click();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].text, QStringLiteral("3D LUT \"%1\"\nalready exist, override ?").arg(userFolder + "/old.cube"));
    EXPECT_EQ(dialogCaptions, QStringList({"Import LUT"}));
    EXPECT_TRUE(dialogStarts[0].endsWith('/'));
    QFile kept(userFolder + "/old.cube");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), before);
    EXPECT_TRUE(QFile::exists(userFolder + "/new.3dl"));
    EXPECT_EQ(o.panel->Record().Name, QStringLiteral("new.3dl"));
    EXPECT_EQ(o.list->currentText(), QStringLiteral("new.3dl"));
    // Two files were picked, but only one update is sent, for the LUT that ends up selected.
    EXPECT_EQ(pushed.count(), 1);
    // The remembered path is the first picked file, even though its import was refused.
    EXPECT_EQ(app->settings(QString()).value("Filters/LastLUTsPath").toString(), dir.filePath("old.cube"));
    // Hidden files are listed too, as a leftover temporary file with a leading dot would otherwise
    // go unnoticed.
    EXPECT_TRUE(QDir(userFolder).entryList({"*.tmp"}, QDir::Files | QDir::Hidden).isEmpty());
    o.accept(false);

    // Without the user folder: it is made.
    QDir(userFolder).removeRecursively();
    // Scanning again makes the library forget the files removed with the folder, so the import
    // below has no existing LUT to ask about.
    scan();
    Open p(lutAdjustment());
    alerts.clear();
    openAnswer = QStringList{dir.filePath("old.cube")};
    p.invoke("OnImport_clicked");
    EXPECT_TRUE(alerts.empty());
    EXPECT_TRUE(QFile::exists(userFolder + "/old.cube"));
    EXPECT_EQ(p.panel->Record().Name, QStringLiteral("old.cube"));
    EXPECT_EQ(p.list->currentText(), QStringLiteral("old.cube"));
    p.accept(false);
}

TEST_F(LUTPanelTest, ImportNeverLosesTheLUTItReplaces)
{
    writeCube(userFolder + "/mine.cube", 0.5f);
    const auto contents = [&] {
        QFile f(userFolder + "/mine.cube");
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    const QByteArray before = contents();
    scan();
    Open o(lutAdjustment());
    QSignalSpy pushed(o.panel.get(), &Adj_LUT3D_UI::DefferedUpdate);

    // A file picked from the user folder itself is registered, neither asked about nor copied.
    openAnswer = QStringList{userFolder + "/mine.cube"};
    o.invoke("OnImport_clicked");
    EXPECT_TRUE(alerts.empty());
    // Source and target are the same file here: clearing the target before copying would destroy
    // the only copy, hence the comparison of its bytes.
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(o.panel->Record().Name, QStringLiteral("mine.cube"));
    EXPECT_EQ(pushed.count(), 1);

    // A copy that fails after Yes keeps the old file and stops the import.
    QDir().mkpath(dir.filePath("src"));
    writeCube(dir.filePath("src/later.cube"), 1);
    // Only the folder is made, not a mine.cube in it. The name collides with the user's LUT, so
    // the question comes first, and the copy then fails for lack of a source.
    QDir().mkpath(dir.filePath("gone"));
    openAnswer = QStringList{dir.filePath("gone/mine.cube"), dir.filePath("src/later.cube")};
    // Answers are button indexes: 0 is Yes here, 1 was No in the test above.
    answers = {0};
    o.invoke("OnImport_clicked");
    // The question comes first, then the error. later.cube is a good file placed second, so its
    // absence below shows that the import stopped at the failure.
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[1].icon, Zenfa::Platform::AlertIcon::Critical);
    EXPECT_EQ(alerts[1].text, QStringLiteral("Error copy the LUT file to:\n\"%1\"").arg(userFolder));
    EXPECT_EQ(contents(), before);
    EXPECT_FALSE(QFile::exists(userFolder + "/later.cube"));
    // Still the one update from registering mine.cube; the failed import added none.
    EXPECT_EQ(pushed.count(), 1);
    o.accept(false);
}

TEST_F(LUTPanelTest, ExportCopiesTheFileAndNeverReplacesOne)
{
    writeCube(userFolder + "/mine.cube", 0.5f);
    scan();
    Open o(lutNamed("mine.cube"));
    // Given without an extension: the export adds the one of the LUT's own file, giving out.cube.
    saveAnswer = dir.filePath("out");
    o.child<QToolButton>("bnExport")->click();
    EXPECT_EQ(dialogCaptions, QStringList({"Export LUT"}));
    EXPECT_EQ(dialogFilters, QStringList({"3D LUTs (*.cube)"}));
    EXPECT_TRUE(dialogStarts[0].endsWith("/mine.cube"));
    EXPECT_TRUE(QFile::exists(dir.filePath("out.cube")));
    EXPECT_TRUE(alerts.empty());
    // Again onto the same file: refused with the target's path.
    o.child<QToolButton>("bnExport")->click();
    // saveAnswer is still "out", which leads to out.cube again, and that file now exists.
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].text, QStringLiteral("Error copy the LUT file to:\n\"%1\"").arg(dir.filePath("out.cube")));
    EXPECT_EQ(dialogStarts[1], dir.path() + "/mine.cube") << "starts in the folder of the last path";
    o.accept(false);
}

TEST_F(LUTPanelTest, DeletingTheOnlyUserLUTRemovesItsSeparator)
{
    writeCube(builtInFolder + "/Film.cube", 1);
    writeCube(userFolder + "/mine.cube", 0.5f);
    scan();
    Open o(lutNamed("mine.cube"));
    ASSERT_EQ(o.items(), QStringList({"Film.cube", "", "mine.cube"}));
    QSignalSpy pushed(o.panel.get(), &Adj_LUT3D_UI::DefferedUpdate);
    o.child<QToolButton>("bnDelete")->click();
    // Row 1, the separator, goes along with the last user LUT; otherwise the list would end in an
    // empty row.
    EXPECT_EQ(o.items(), QStringList({"Film.cube"}));
    EXPECT_EQ(o.list->currentIndex(), -1);
    EXPECT_FALSE(QFile::exists(userFolder + "/mine.cube"));
    EXPECT_TRUE(o.panel->Record().Name.isEmpty());
    EXPECT_FALSE(o.panel->Record().Lut);
    EXPECT_FALSE(o.child<QToolButton>("bnExport")->isEnabled());
    EXPECT_FALSE(o.child<QToolButton>("bnDelete")->isEnabled());
    EXPECT_FALSE(o.child<QPushButton>("btnEditLUT")->isEnabled());
    EXPECT_EQ(o.child<QLabel>("sStatus")->text(), QStringLiteral("Empty LUT"));
    EXPECT_EQ(pushed.count(), 1);
    EXPECT_TRUE(alerts.empty()) << "no confirmation";
    // A built-in LUT is never deleted.
    o.choose(0);
    EXPECT_FALSE(o.child<QToolButton>("bnDelete")->isEnabled());
    // A disabled button ignores click(), so the slot is invoked directly to show that it refuses a
    // built-in LUT by itself.
    o.invoke("OnBnDelete_clicked");
    EXPECT_TRUE(QFile::exists(builtInFolder + "/Film.cube"));
    EXPECT_EQ(o.items(), QStringList({"Film.cube"}));
    o.accept(true);
    // The layer stores the dotted name from the item data, not the text shown in the list.
    EXPECT_EQ(lutOf(o.scene.adjustment()).Params.Name, QStringLiteral(".Film.cube"));
}

TEST_F(LUTPanelTest, APopupAroundThePanelStaysOpenWhileADialogRuns)
{
    scan();
    Scene scene(adjustedDocument(lutAdjustment()));
    Zenfa::GUI::PopupDialog popup(nullptr, false);
    // The popup is the parent and deletes the panel. The scene is declared before the popup, so it
    // outlives both.
    auto* panel = new Adj_LUT3D_UI(scene.layer(), &popup);
    panel->start(&scene.ws);
    QVariant during;
    // Looks at the popup from inside the dialog call, the only moment the property is expected to
    // be set. It refers to this test's locals and so may be called only while the test runs.
    LUTDialogHooks::openFiles = [&](QWidget*, const QString&, const QString&, const QString&) {
        during = popup.property("IgnoreAll");
        // An empty list stands for a cancelled dialog, so nothing is imported.
        return QStringList();
    };
    panel->OnImport_clicked();
    // Stays invalid if the hook never ran, so this also proves that the dialog was reached.
    EXPECT_TRUE(during.isValid());
    EXPECT_TRUE(during.toBool());
    // Afterwards the property must be gone, not merely false.
    EXPECT_FALSE(popup.property("IgnoreAll").isValid());
    panel->accept(false);
}

// Runs the editor the panel opens: once its deferred start ran, act, then close it.
void whileEditorRuns(Adj_LUT3D_UI* panel, const std::function<void(Adj_LUTedit_UI&)>& act)
{
    // Queued before the slot that opens the editor is invoked, and run by the event loop while the
    // editor is open. act is copied, since the caller's temporary is gone by then; with the panel
    // as context, the call is dropped if the panel dies first.
    QTimer::singleShot(0, panel, [panel, act] {
        auto* editor = panel->findChild<Adj_LUTedit_UI*>();
        // An ASSERT in this lambda leaves only the lambda; the test itself goes on, so callers
        // check what act should have produced.
        ASSERT_TRUE(editor);
        ASSERT_TRUE(vftest::processQueuedCalls());
        act(*editor);
        // An editor that act left open would keep the opening slot from returning. One closed by
        // saving or cancelling is not cancelled again.
        if (editor->isVisible())
            editor->on_btnCancel_clicked();
    });
}

TEST_F(LUTPanelTest, EditorsStoreTheirLUTAndTheLayerFollows)
{
    writeCurves(userFolder + "/mine.cube", 17, 0.5f, true);
    writeCube(userFolder + "/other.cube", 0.5f);
    scan();
    Adjustment_LUT3D::sParams stored;
    stored.Name = QStringLiteral("mine.cube");
    // Loaded here so that the layer starts with a known table object. oldTables keeps it alive, so
    // its address cannot be reused and the pointer comparisons below stay meaningful.
    ASSERT_TRUE(library->Load(stored));
    const auto oldTables = stored.Lut;
    Open o(lutAdjustment(stored));

    // A new LUT stored with "OK" is listed and selected.
    whileEditorRuns(o.panel.get(), [](Adj_LUTedit_UI& editor) {
        editor.findChild<QLineEdit*>("lineFName")->setText("fresh");
        auto* box = editor.findChild<Zenfa::GUI::CurvesWidget*>("curveBox");
        box->SetCurvePoints(box->ActiveCurve(), {{0, 0}, {0.5f, 0.8f}, {1, 1}});
        editor.OnCurveBoxChanged(box->ActiveCurve());
        editor.on_btnSave_clicked();
    });
    o.invoke("On_btnNewLUT_clicked");
    EXPECT_TRUE(alerts.empty()) << alertTexts().join('|').toStdString();
    EXPECT_EQ(o.list->currentText(), QStringLiteral("fresh.3dl"));
    EXPECT_EQ(o.panel->Record().Name, QStringLiteral("fresh.3dl"));
    EXPECT_TRUE(QFile::exists(userFolder + "/fresh.3dl"));

    // Back to the first LUT, edited and stored over its file.
    o.choose(o.list->findData("mine.cube"));
    ASSERT_EQ(o.panel->Record().Name, QStringLiteral("mine.cube"));
    answers = {0};
    whileEditorRuns(o.panel.get(), [](Adj_LUTedit_UI& editor) {
        auto* box = editor.findChild<Zenfa::GUI::CurvesWidget*>("curveBox");
        box->SetCurvePoints(box->ActiveCurve(), {{0, 0}, {0.5f, 0.2f}, {1, 1}});
        editor.OnCurveBoxChanged(box->ActiveCurve());
        editor.on_btnSave_clicked();
    });
    o.invoke("On_btnEditLUT_clicked");
    // Another LUT and back: the stored file's tables, under the name and counter the layer had.
    o.choose(o.list->findData("other.cube"));
    // Rows are found by their stored name because adding fresh.3dl moved mine.cube from row 0 to
    // row 1.
    o.choose(o.list->findData("mine.cube"));
    ASSERT_TRUE(o.panel->Record().Lut);
    EXPECT_NE(o.panel->Record().Lut, oldTables);
    // Name and counter now equal those the layer started with, so only the tables themselves can
    // tell accept() that something changed.
    EXPECT_EQ(o.panel->Record().Modified, 0);
    // With 17 entries, index 8 is the input 8 / 16 = 0.5, where the stored curve passes through
    // 0.2; the limit of 0.4 leaves room for rounding.
    EXPECT_LT(o.panel->Record().Lut->CurveR[8], 0.4f);
    o.accept(true);
    ASSERT_EQ(o.scene.undoSteps(), 1u) << "other tables under the same name and counter are a change";
    EXPECT_EQ(lutOf(o.scene.adjustment()).Params.Lut, o.panel->Record().Lut);
    o.scene.ws.Undo();
    // Undo brings back the very same table object, although the file of that name now holds other
    // values.
    EXPECT_EQ(lutOf(o.scene.adjustment()).Params.Lut, oldTables);
}

// Editor previews published and pushed while the render graph renders the layer and the panel
// refreshes its list: the picture ends as the last preview's.
TEST_F(LUTPanelTest, PreviewsWhileTheGraphRenders)
{
    writeCurves(userFolder + "/mine.cube", 17, 1.0f, true);
    writeCube(builtInFolder + "/Film.cube", 1);
    scan();
    Open o(lutNamed("mine.cube"));
    std::vector<uint8_t> seen;
    cLUT_1D3_3D::shared_ptr_t last;
    whileEditorRuns(o.panel.get(), [&](Adj_LUTedit_UI& editor) {
        auto* box = editor.findChild<Zenfa::GUI::CurvesWidget*>("curveBox");
        // The middle point rises from 0.2 to 0.2 + 0.015 x 39 = 0.785, so every preview differs
        // from the last and an outdated picture would show.
        for (int i = 0; i < 40; ++i) {
            box->SetCurvePoints(box->ActiveCurve(), {{0, 0}, {0.5f, 0.2f + 0.015f * float(i)}, {1, 1}});
            editor.OnCurveBoxChanged(box->ActiveCurve());
            // Called directly so that each step pushes its preview at once.
            editor.OnDefferedUpdate();
            // Pyramid requests come at steps 0, 5, ... 35 and list refreshes at 0, 9, ... 36, so
            // they coincide only at step 0 and otherwise meet the previews at different points.
            if (i % 5 == 0)
                o.scene.ws.ImagePyramid(2);
            if (i % 9 == 0)
                o.panel->RefreshLUTList();
            QCoreApplication::processEvents();
        }
        // Taken before Cancel, which puts the source tables back. The shared pointer in last keeps
        // the preview's tables alive for the comparison after the editor has closed.
        seen = o.scene.composite();
        last = o.panel->Record().Lut;
        editor.on_btnCancel_clicked();
    });
    o.invoke("On_btnEditLUT_clicked");
    // Null if the editor was never reached, which would leave nothing to compare.
    ASSERT_TRUE(last);
    EXPECT_EQ(seen, processed(last.get()));
    EXPECT_EQ(o.scene.composite(), processed(o.panel->Record().Lut.get())) << "Cancel restored the source tables";
    o.accept(false);
}

TEST_F(LUTPanelTest, LooksLikeItsGolden)
{
    // Set before the panel is built, so that its size hint and picture both come from this style.
    ASSERT_TRUE(vftest::useGalleryStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    writeCube(builtInFolder + "/Film.cube", 1);
    writeCube(userFolder + "/mine.cube", 0.5f);
    scan();
    Open o(lutNamed("mine.cube"));
    // Takes the size hint but at least 265 x 108, each dimension on its own.
    o.panel->resize(o.panel->sizeHint().expandedTo(QSize(265, 108)));
    const QImage picture = vftest::grabPage(*o.panel);
    EXPECT_TRUE(vftest::matchesGolden(
        picture, vftest::goldenPath("panels/adjustments", vftest::goldenName("Fusion", 1, QStringLiteral("Adj_LUT3D_UI"))),
        8));
    o.accept(false);
}

} // namespace
