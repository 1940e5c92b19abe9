// The preset bar driven as a user drives it: the list it shows for a store, saving under a typed
// name (refused, overriding, numbered), cancelling by key, deleting, refused presets, and a second
// bar of the same store following the first.

#include "panels/adjustments/PresetsUI.h"

#include "PresetFixtures.h"
#include "panels/adjustments/AdjustmentPreset.h"
#include "panels/adjustments/PanelRecords.h"
#include "support/StyleFixture.h"

// The gallery header names the program's style class without its namespace.
#include "styles/ZenfaStyle.h"
using Zenfa::Style::ZenfaStyle;
#include "support/StyleGallery.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Zenfa;
using namespace Zenfa::Document;
using vftest::threshold;
using vftest::thresholdOf;

namespace {

using Store = PresetsStore<ThresholdRecord>;

} // namespace

// The panel's side of the bar: the values it offers and the presets it accepts.
class Receiver : public QObject {
    Q_OBJECT
public:
    // The threshold handed out when the bar asks for the current values. 70 is not the default of
    // 50, so a save has something to store.
    int value = 70;
    // The threshold to refuse, as text: "30" refuses presets equal to threshold 30. Empty refuses
    // nothing.
    QString refused;
    // The names the bar reported as chosen, in order. It stays empty when a choice was turned down
    // before reaching the panel.
    QStringList activated;

public slots:
    void Preset_Activated(const QString& name) { activated << name; }
    // Builds a new preset at each call from the value of that moment, so a test can change the
    // value between opening the name editor and pressing Return.
    void Preset_GetParams(Zenfa::Document::Presets::Preset::ptr_t& handle) { handle = threshold(value); }
    void Preset_Validate(bool, const Zenfa::Document::Presets::Preset* preset, bool& ok)
    {
        // A null preset is accepted, as is everything while refused is empty. Otherwise the
        // comparison is by value and not by name.
        ok = !(preset && !refused.isEmpty() && preset->IsEqual(*threshold(refused.toInt())));
    }
};

// A panel whose base class reports through the bar while it is taken down, after the panel's own
// part is gone (as the bar's name editor can when the toolkit takes the focus from it).
class BarHolder : public QWidget {
    Q_OBJECT
public:
    // A child of this widget, so it still exists while the destructor body below runs; QWidget
    // deletes its children later.
    PresetsUI* bar = new PresetsUI(this);
    // By now the destructor of the derived class has finished, and the object is just a BarHolder.
    // Both ways from the bar to the panel are tried here: an activation and a request for values.
    // Neither may reach a slot of the derived class.
    ~BarHolder() override
    {
        bar->OnCbPresets_activated(0);
        Presets::Preset::ptr_t handle;
        emit bar->getParams(handle);
    }
};

// The derived part whose slots must go quiet. Both slots raise one counter, which lives outside
// the panel so that it can be read after the panel is deleted.
class BarPanel : public BarHolder {
    Q_OBJECT
public:
    explicit BarPanel(int* calls) : calls(calls) {}
    int* calls;

public slots:
    void Preset_Activated(const QString&) { ++*calls; }
    void Preset_GetParams(Zenfa::Document::Presets::Preset::ptr_t&) { ++*calls; }
};

namespace {

// The items as the list shows them, "-" for a separator.
QStringList items(const PresetsUI& bar)
{
    // QComboBox marks a separator by the text "separator" in the accessible description role,
    // which is how one is told from an item with an empty text.
    QStringList out;
    const QComboBox* combo = bar.Combo();
    for (int i = 0; i < combo->count(); ++i)
        out << (combo->itemData(i, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator")
                    ? QStringLiteral("-")
                    : combo->itemText(i));
    return out;
}

QToolButton* button(PresetsUI& bar, const char* name)
{
    // The lookup is by object name and gives null for an unknown one.
    return bar.findChild<QToolButton*>(QString::fromLatin1(name));
}

bool (*const kNoHook)(const QString&) = nullptr;
// The question hook below captures nothing, so its count and its answer live in globals. SetUp
// resets the count but not the answer, so a test that expects a question sets the answer first.
int g_questions = 0;
bool g_answer = false;

class PresetsUITest : public vftest::StyleFixture {
protected:
    void SetUp() override
    {
        StyleFixture::SetUp();
        // The tests compare item texts and tool tips with their English wording.
        app->switchLanguage(QStringLiteral("en"));
        g_questions = 0;
        // Stands in for the message box that asks whether to override a preset, which would
        // otherwise wait for a user.
        PresetsUI::overrideQuestionHook = [](const QString&) {
            ++g_questions;
            return g_answer;
        };
    }
    void TearDown() override
    {
        // The hook is static, so it has to be cleared for whatever uses the bar next.
        PresetsUI::overrideQuestionHook = kNoHook;
        StyleFixture::TearDown();
    }

    void init(PresetsUI& bar, Store& store, bool validate = false)
    {
        // Without a validator the bar is set up through the shorter call and no preset is refused.
        // The bars of one test share the one receiver.
        if (validate)
            bar.Init(&store, &receiver, &Receiver::Preset_Activated, &Receiver::Preset_GetParams,
                     &Receiver::Preset_Validate);
        else
            bar.Init(&store, &receiver, &Receiver::Preset_Activated, &Receiver::Preset_GetParams);
    }
    // Starts a save from "Custom": the bar's name editor holds the proposed name.
    QLineEdit* beginSave(PresetsUI& bar)
    {
        // The action button does what the selection calls for: on Custom it starts a save, on a
        // user preset it deletes, and on Default it is disabled. Custom must therefore be selected
        // before the click.
        bar.ActivatePreset(QStringLiteral("Custom"));
        QTest::mouseClick(button(bar, "bnCustomAction"), Qt::LeftButton);
        // Null if the save did not start, since a combo box has a line edit only while it is
        // editable.
        return bar.Combo()->lineEdit();
    }
    // Needs an open name editor, so beginSave comes first. Return hands the name over; once it is
    // accepted the combo box is no longer editable, so the editor is fetched anew at each call and
    // not used after the key.
    void typeName(PresetsUI& bar, const QString& name)
    {
        QLineEdit* editor = bar.Combo()->lineEdit();
        // Typed keys replace a selection, so neither the proposed name nor an earlier attempt is
        // left in front of the new one.
        editor->selectAll();
        QTest::keyClicks(editor, name);
        QTest::keyClick(editor, Qt::Key_Return);
    }

    Receiver receiver;
};

TEST_F(PresetsUITest, TheListShowsDefaultMakerAndUserPresetsAndCustom)
{
    struct Case {
        const char* name;
        QStringList keys;
        QStringList shown;
        bool exportEnabled;
    };
    const Case cases[] = {
        {"empty store", {}, {"Default", "-", "Custom"}, false},
        {"maker presets only", {".Dark", ".Light"}, {"Default", "-", "Dark", "Light", "-", "Custom"}, false},
        {"maker then user",
         {".Dark", "Mine", "Yours"},
         {"Default", "-", "Dark", "-", "Mine", "Yours", "-", "Custom"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store store;
        int v = 1;
        // The values run 1, 2, 3, so no preset here equals the default of 50.
        for (const QString& key : c.keys)
            store.AddPreset(key, threshold(v++));
        PresetsUI bar;
        init(bar, store);
        // As a panel's start reports the values it shows.
        bar.ActivatePreset(QStringLiteral("Default"));
        EXPECT_EQ(items(bar), c.shown);
        // State 0 stands for Default, and also for a chosen maker preset as the deletion test
        // shows: there is nothing to save or delete.
        EXPECT_EQ(bar.State(), 0);
        // Maker presets do not count for the export. The button needs at least one user preset.
        EXPECT_EQ(button(bar, "bnExport")->isEnabled(), c.exportEnabled);
        EXPECT_TRUE(button(bar, "bnImport")->isEnabled());
        EXPECT_FALSE(button(bar, "bnCustomAction")->isEnabled());
    }
}

TEST_F(PresetsUITest, SavingTakesTheTypedNameAndTheReturnKey)
{
    Store store;
    PresetsUI bar;
    init(bar, store);
    QLineEdit* editor = beginSave(bar);
    ASSERT_NE(editor, nullptr);
    // State 3 lasts while a name is being typed. Import and export are locked for that time, and
    // the action button turns into a cancel button.
    EXPECT_EQ(bar.State(), 3);
    EXPECT_EQ(editor->text(), QStringLiteral("Custom_1"));
    // The proposal is fully selected, so a user can type over it at once.
    EXPECT_EQ(editor->selectedText(), QStringLiteral("Custom_1"));
    EXPECT_FALSE(button(bar, "bnImport")->isEnabled());
    EXPECT_FALSE(button(bar, "bnExport")->isEnabled());
    EXPECT_EQ(button(bar, "bnCustomAction")->toolTip(), QStringLiteral("Cancel save custom preset"));
    // Created just before the name is entered, so the single change counted below belongs to the
    // save.
    QSignalSpy changes(&store, &Presets::changed);
    typeName(bar, QStringLiteral("Bright"));
    EXPECT_EQ(store.Keys(), QStringList{QStringLiteral("Bright")});
    EXPECT_EQ(thresholdOf(store, QStringLiteral("Bright")), 70);
    EXPECT_EQ(changes.count(), 1);
    // State 1 is a selected user preset, for which the action button offers deletion.
    EXPECT_EQ(bar.State(), 1);
    EXPECT_FALSE(bar.Combo()->isEditable());
    EXPECT_EQ(bar.Combo()->currentText(), QStringLiteral("Bright"));
    EXPECT_EQ(items(bar), (QStringList{"Default", "-", "Bright", "-", "Custom"}));
    EXPECT_TRUE(button(bar, "bnExport")->isEnabled());
    EXPECT_EQ(button(bar, "bnCustomAction")->toolTip(), QStringLiteral("Delete custom preset"));
}

TEST_F(PresetsUITest, ReservedAndMakerFormNamesAreRefusedAndEditingGoesOn)
{
    for (const QString& name :
         {QStringLiteral("Default"), QStringLiteral("Custom"), QStringLiteral(".Hidden")}) {
        // A fresh store and bar for each name, so an editor left open by one refusal does not
        // reach the next. "Default" and "Custom" are entries of the list itself, and a leading
        // point is the form of maker keys.
        SCOPED_TRACE(name.toStdString());
        Store store;
        PresetsUI bar;
        init(bar, store);
        beginSave(bar);
        typeName(bar, name);
        EXPECT_TRUE(store.Keys().isEmpty());
        EXPECT_EQ(bar.State(), 3);
        EXPECT_TRUE(bar.Combo()->isEditable());
    }
}

TEST_F(PresetsUITest, EscapeAndControlPeriodCancelOnlyWhileANameIsTyped)
{
    for (const auto& key : {std::make_pair(Qt::Key_Escape, Qt::NoModifier),
                            std::make_pair(Qt::Key_Period, Qt::ControlModifier)}) {
        Store store;
        PresetsUI bar;
        // The widget must be visible to take the focus set below.
        bar.show();
        init(bar, store);
        beginSave(bar);
        bar.Combo()->setFocus();
        // Waits for the window to become active, but a platform that does not activate it does not
        // fail the test.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&bar) || true);
        QTest::keyClick(bar.Combo(), key.first, key.second);
        // Gives a cancel that is carried out through the event loop its turn before the state is
        // read.
        QCoreApplication::processEvents();
        // State 2 is Custom selected with no editor open, the state from which the save was
        // started.
        EXPECT_EQ(bar.State(), 2);
        EXPECT_FALSE(bar.Combo()->isEditable());
        EXPECT_TRUE(store.Keys().isEmpty());
        // At any other time the key does nothing to the bar.
        QTest::keyClick(bar.Combo(), key.first, key.second);
        QCoreApplication::processEvents();
        EXPECT_EQ(bar.State(), 2);
    }
}

TEST_F(PresetsUITest, AnExistingNameAsksAndAMakerNameIsNumbered)
{
    Store store;
    store.AddPreset(QStringLiteral(".Dark"), threshold(10));
    store.AddPreset(QStringLiteral("Mine"), threshold(20));
    PresetsUI bar;
    init(bar, store);
    QSignalSpy changes(&store, &Presets::changed);
    beginSave(bar);
    // Answering no keeps the editor open and the stored value at 20, so the same name can be
    // entered again with the other answer.
    g_answer = false;
    typeName(bar, QStringLiteral("Mine"));
    EXPECT_EQ(g_questions, 1);
    EXPECT_EQ(bar.State(), 3);
    EXPECT_EQ(thresholdOf(store, QStringLiteral("Mine")), 20);
    g_answer = true;
    typeName(bar, QStringLiteral("Mine"));
    EXPECT_EQ(thresholdOf(store, QStringLiteral("Mine")), 70);
    // One change for two attempts: the declined one announced nothing.
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(1).toInt(), 1) << "a replacement";
    EXPECT_EQ(bar.State(), 1);

    beginSave(bar);
    // Set after the editor was opened. The 80 found below shows that the values are fetched when
    // the name is accepted and not when the save begins.
    receiver.value = 80;
    // No key "Dark" exists, but ".Dark" is shown under that text. The new preset gets a number, so
    // the list does not show two equal names.
    typeName(bar, QStringLiteral("Dark"));
    EXPECT_EQ(thresholdOf(store, QStringLiteral("Dark1")), 80);
    EXPECT_EQ(thresholdOf(store, QStringLiteral(".Dark")), 10);
    EXPECT_EQ(bar.Combo()->currentText(), QStringLiteral("Dark1"));
    EXPECT_EQ(items(bar), (QStringList{"Default", "-", "Dark", "-", "Dark1", "Mine", "-", "Custom"}));
}

TEST_F(PresetsUITest, DefaultValuesAreSavedNowhere)
{
    Store store;
    PresetsUI bar;
    init(bar, store);
    // 50 is the default threshold. Saving it would only repeat the Default entry, so the bar drops
    // the typed name and goes to Default, state 0.
    receiver.value = 50;
    beginSave(bar);
    typeName(bar, QStringLiteral("Plain"));
    EXPECT_TRUE(store.Keys().isEmpty());
    EXPECT_EQ(bar.State(), 0);
    EXPECT_FALSE(bar.Combo()->isEditable());
}

TEST_F(PresetsUITest, DeletingAUserPresetLeavesCustomSelected)
{
    Store store;
    store.AddPreset(QStringLiteral(".Dark"), threshold(10));
    store.AddPreset(QStringLiteral("Mine"), threshold(20));
    PresetsUI bar;
    init(bar, store);
    bar.Combo()->setCurrentIndex(bar.Combo()->findText(QStringLiteral("Mine")));
    // setCurrentIndex does not emit activated, which a combo box sends only for a user's choice,
    // so the handler is called directly.
    bar.OnCbPresets_activated(bar.Combo()->currentIndex());
    EXPECT_EQ(receiver.activated, QStringList{QStringLiteral("Mine")});
    EXPECT_EQ(bar.State(), 1);
    ASSERT_TRUE(button(bar, "bnCustomAction")->isEnabled());
    QTest::mouseClick(button(bar, "bnCustomAction"), Qt::LeftButton);
    EXPECT_EQ(store.Keys(), QStringList{QStringLiteral(".Dark")});
    EXPECT_EQ(items(bar), (QStringList{"Default", "-", "Dark", "-", "Custom"}));
    EXPECT_EQ(bar.Combo()->currentText(), QStringLiteral("Custom"));
    // The panel's values are still those of the deleted preset, but no entry names them any more,
    // hence Custom.
    EXPECT_EQ(bar.State(), 2);
    EXPECT_FALSE(button(bar, "bnExport")->isEnabled());
    // A maker preset can be chosen but not deleted.
    bar.Combo()->setCurrentIndex(2);
    // Index 2 is "Dark": Default is 0 and the first separator is 1.
    bar.OnCbPresets_activated(2);
    EXPECT_EQ(bar.State(), 0);
    EXPECT_FALSE(button(bar, "bnCustomAction")->isEnabled());
}

TEST_F(PresetsUITest, ARefusedPresetIsGreyedAndFallsBackToCustom)
{
    Store store;
    store.AddPreset(QStringLiteral("Good"), threshold(20));
    store.AddPreset(QStringLiteral("Bad"), threshold(30));
    receiver.refused = QStringLiteral("30");
    PresetsUI bar;
    init(bar, store, true);
    const int bad = bar.Combo()->findText(QStringLiteral("Bad"));
    const int good = bar.Combo()->findText(QStringLiteral("Good"));
    // The refused item carries its own foreground colour, the disabled text colour of the bar. An
    // accepted one has no such entry, so the view's colour applies.
    EXPECT_EQ(bar.Combo()->itemData(bad, Qt::ForegroundRole).value<QColor>(),
              bar.palette().color(QPalette::Disabled, QPalette::WindowText));
    EXPECT_FALSE(bar.Combo()->itemData(good, Qt::ForegroundRole).isValid());
    bar.Combo()->setCurrentIndex(bad);
    bar.OnCbPresets_activated(bad);
    // The panel is not told about a refused choice, so its values do not change.
    EXPECT_TRUE(receiver.activated.isEmpty());
    EXPECT_EQ(bar.Combo()->currentText(), QStringLiteral("Custom"));
    // The text is Custom but the state is 0, unlike the 2 that ActivatePreset("Custom") leads to.
    EXPECT_EQ(bar.State(), 0);
}

TEST_F(PresetsUITest, ASecondBarFollowsTheFirstAndKeepsItsSelection)
{
    Store store;
    store.AddPreset(QStringLiteral("Mine"), threshold(20));
    PresetsUI first;
    PresetsUI second;
    init(first, store);
    init(second, store);
    second.ActivatePreset(QStringLiteral("Mine"));
    EXPECT_EQ(second.State(), 1);
    beginSave(first);
    typeName(first, QStringLiteral("Another"));
    // "Another" sorts before "Mine", so the selected item moved from index 2 to 3. The second bar
    // has to find its selection again by name and not by index.
    EXPECT_EQ(items(second), (QStringList{"Default", "-", "Another", "Mine", "-", "Custom"}));
    EXPECT_EQ(second.Combo()->currentText(), QStringLiteral("Mine"));
    EXPECT_EQ(second.State(), 1);
    // The first bar's own change did not refill it behind its back: its new item stays current.
    EXPECT_EQ(first.Combo()->currentText(), QStringLiteral("Another"));
    // Removed in the store directly, without either bar asking for it. The second bar had it
    // selected and must fall back.
    store.RemovePreset(QStringLiteral("Mine"));
    EXPECT_EQ(second.Combo()->currentText(), QStringLiteral("Custom"));
    EXPECT_EQ(second.State(), 2);
}

TEST_F(PresetsUITest, LooksLikeItsGoldensInItsStates)
{
    ASSERT_TRUE(vftest::useGalleryStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    Store store;
    store.AddPreset(QStringLiteral(".Dark"), threshold(10));
    store.AddPreset(QStringLiteral("Mine"), threshold(20));
    // State 0 is what init alone leaves; the other two are brought about below.
    for (int state : {0, 2, 3}) {
        SCOPED_TRACE(state);
        PresetsUI bar;
        init(bar, store);
        if (state == 2)
            bar.ActivatePreset(QStringLiteral("Custom"));
        if (state == 3)
            beginSave(bar);
        // Stops here in a wrong state, rather than comparing a picture that belongs to another
        // one.
        ASSERT_EQ(bar.State(), state);
        // A fixed width, so that the picture does not vary with the width the bar would ask for.
        bar.resize(265, bar.sizeHint().height());
        const QImage picture = vftest::grabPage(bar);
        EXPECT_TRUE(vftest::matchesGolden(
            picture,
            vftest::goldenPath(
                "panels/adjustments",
                vftest::goldenName("Fusion", 1, QStringLiteral("PresetsUI-state%1").arg(state))),
            8));
    }
}

TEST_F(PresetsUITest, APanelIsNoLongerCalledOnceItsOwnPartIsGone)
{
    Store store;
    int calls = 0;
    // A plain pointer, because the moment of deletion is what the test is about.
    auto* panel = new BarPanel(&calls);
    panel->bar->Init(&store, panel, &BarPanel::Preset_Activated, &BarPanel::Preset_GetParams);
    // One activation and one request give a count of 2, which proves that both connections worked
    // while the panel was whole.
    panel->bar->OnCbPresets_activated(0);
    Presets::Preset::ptr_t handle;
    emit panel->bar->getParams(handle);
    EXPECT_EQ(calls, 2);
    // The base destructor repeats the same two calls. Had the connections still led to the panel's
    // slots, the count would be 4.
    delete panel;
    EXPECT_EQ(calls, 2);
}

} // namespace

#include "PresetsUI_test.moc"
