// The pop-up twin of a parameter panel: what each twin copies, how changes travel between twin
// and source, defaults, accept and cancel, the keys that end it, and where it opens.

#include "product/tools/TwinPropertyUI.h"
#include "support/EventWait.h"
#include "support/QtApplication.h"
#include "support/StyleGallery.h"
#include "widgets/ContextUiEvent.h"
#include "widgets/PowerParam.h"
#include "widgets/ZenfaParam.h"
#include "widgets/ZenfaParamDouble.h"
#include "widgets/ZenfaSlider.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Zenfa::TwinPropertyUI;

// Builds pop-up copies of a small parameter panel, changes them as a user would, and checks both
// sides. Build fills a list of twins that has the same indices as the sources; a change in a twin
// is written to its source, and PropertyUpdated tells the owner. Accepting keeps the values,
// cancelling puts back those present at Build. The ending empties the twin list at once but leaves
// the widgets to a deferred delete, which flushDeletes delivers itself, so that a test can see the
// objects go and they do not linger into the next one.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A docked panel with a source of each kind, a separator and a widget of no twinned kind.
struct Panel {
    // Declared first because the others take it as their parent. It deletes them, so the bare
    // pointers need no delete.
    QWidget widget;
    QToolButton* tool = new QToolButton(&widget);
    QCheckBox* check = new QCheckBox(&widget);
    QComboBox* combo = new QComboBox(&widget);
    ZenfaParam* param = new ZenfaParam(&widget);
    ZenfaParamDouble* real = new ZenfaParamDouble(&widget);
    PowerParam* power = new PowerParam(&widget);
    QLabel* label = new QLabel(QStringLiteral("plain"), &widget);

    // The window title of the combo box becomes its caption in the pop-up, and its empty item text
    // a separator. The real row maps slider steps 0 to 100 to 0.0 to 10.0 with one decimal, so one
    // step is 0.1.
    Panel()
    {
        tool->setObjectName(QStringLiteral("bnTool"));
        tool->setText(QStringLiteral("Tool"));
        tool->setStatusTip(QStringLiteral("tool tip"));
        tool->setCheckable(true);
        tool->setChecked(true);
        check->setObjectName(QStringLiteral("ui_chAntialias"));
        check->setText(QStringLiteral("Antialias"));
        check->setStatusTip(QStringLiteral("check tip"));
        combo->setObjectName(QStringLiteral("cbBoundsStyle"));
        combo->setWindowTitle(QStringLiteral("Style:"));
        combo->setStatusTip(QStringLiteral("combo tip"));
        combo->addItems({QStringLiteral("Normal"), QString(), QStringLiteral("Fixed size")});
        combo->setCurrentIndex(2);
        param->setObjectName(QStringLiteral("ui_chFeather"));
        param->setText(QStringLiteral("Feather"));
        param->setStatusTip(QStringLiteral("feather tip"));
        param->setRange(0, 250);
        param->setIntValue(17);
        param->spinBox()->setMinimumWidth(45);
        real->setObjectName(QStringLiteral("ui_real"));
        real->setText(QStringLiteral("Strength"));
        real->setStatusTip(QStringLiteral("real tip"));
        real->setRange(0, 100);
        real->setDoubleRange(1, 0.0, 10.0);
        real->setDoubleValue(2.5);
        real->spinBox()->setMinimumWidth(55);
        power->setObjectName(QStringLiteral("ui_size"));
        power->setText(QStringLiteral("Size"));
        power->setStatusTip(QStringLiteral("size tip"));
        power->setRange(1, 1000, 50);
        power->setValue(120);
        power->spinBox()->setMinimumWidth(60);
    }

    // The tests address twins by these positions: 0 tool button, 1 check box, 2 combo box, 3
    // integer row, 4 real row, 5 power row. The null pointer at 6 asks for a separator line and
    // the label at 7 gets no twin, yet both keep their place in the twin list.
    std::vector<QWidget*> sources() const { return {tool, check, combo, param, real, power, nullptr, label}; }
};

class TwinPropertyUITest : public ::testing::Test {
protected:
    // Runs before the members are destroyed, so pop-ups that a test has ended are deleted while
    // their parent and sources still exist.
    void TearDown() override { flushDeletes(); }

    // Hands in neither a pop-up nor ready twins, so Build has to make both. While a pop-up is
    // open, a further call returns that same one.
    QWidget* build() { return twin.Build(panel.sources(), &parent, nullptr, {}); }
    // Gives a null pointer for an entry that is empty or of another widget class.
    template <class T> T* twinOf(int index) const { return qobject_cast<T*>(twin.Twins().at(index)); }

    // The application comes before the members' widgets.
    QApplication& app = vftest::offscreenApplication<QApplication>();
    QWidget parent;
    Panel panel;
    // Declared last, so it is destroyed first, while the sources and the pop-up's parent are still
    // there.
    TwinPropertyUI twin;
};

TEST_F(TwinPropertyUITest, EachTwinCopiesItsSource)
{
    QWidget* popup = build();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->parentWidget(), &parent);
    EXPECT_TRUE(popup->windowFlags().testFlag(Qt::Popup));
    EXPECT_TRUE(popup->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(popup->minimumWidth(), 200);
    auto* layout = popup->findChild<QVBoxLayout*>(QStringLiteral("paramsLayout"));
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->contentsMargins(), QMargins(6, 6, 6, 6));
    EXPECT_EQ(layout->spacing(), 2);
    ASSERT_EQ(twin.Twins().size(), 8u);
    EXPECT_EQ(twin.Twins()[6], nullptr); // separator
    EXPECT_EQ(twin.Twins()[7], nullptr); // a label has no twin
    // Only the combo box's caption: the label source has no twin.
    EXPECT_EQ(popup->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);

    // Indices 0 to 5 are the twinned sources. A twin has to be a widget of its own inside the
    // pop-up's window, not the source moved there.
    for (int i = 0; i < 6; ++i) {
        QWidget* t = twin.Twins()[i];
        ASSERT_NE(t, nullptr) << i;
        EXPECT_NE(t, panel.sources()[i]);
        EXPECT_EQ(t->window(), popup) << i;
        EXPECT_EQ(t->objectName(), panel.sources()[i]->objectName());
        EXPECT_EQ(t->statusTip(), panel.sources()[i]->statusTip());
    }
    auto* tool = twinOf<QToolButton>(0);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->text(), QStringLiteral("Tool"));
    EXPECT_TRUE(tool->isChecked());

    auto* check = twinOf<QCheckBox>(1);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->text(), QStringLiteral("Antialias"));
    EXPECT_FALSE(check->isChecked());

    auto* combo = twinOf<QComboBox>(2);
    ASSERT_NE(combo, nullptr);
    // The separator takes up an index of its own, so index 2 names the same item in source and
    // twin.
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Normal"));
    // An empty item text becomes a separator at that index.
    EXPECT_EQ(combo->itemData(1, Qt::AccessibleDescriptionRole).toString(), QStringLiteral("separator"));
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(combo->iconSize(), QSize(0, 0));
    auto* caption = popup->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), QStringLiteral("Style:"));
    EXPECT_EQ(caption->statusTip(), QStringLiteral("combo tip"));
    EXPECT_EQ(caption->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);

    auto* param = twinOf<ZenfaParam>(3);
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(param->text(), QStringLiteral("Feather"));
    EXPECT_EQ(param->slider()->minimum(), 0);
    EXPECT_EQ(param->slider()->maximum(), 250);
    EXPECT_EQ(param->value(), 17);
    EXPECT_EQ(param->spinBox()->minimumWidth(), 45);

    auto* real = twinOf<ZenfaParamDouble>(4);
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(real->text(), QStringLiteral("Strength"));
    EXPECT_EQ(real->spinBox()->decimals(), 1);
    EXPECT_DOUBLE_EQ(real->spinBox()->maximum(), 10.0);
    EXPECT_EQ(real->slider()->maximum(), 100);
    EXPECT_DOUBLE_EQ(real->doubleValue(), 2.5);
    EXPECT_EQ(real->spinBox()->minimumWidth(), 55);

    auto* power = twinOf<PowerParam>(5);
    ASSERT_NE(power, nullptr);
    int minimum = 0, maximum = 0, knee = 0;
    power->getRange(&minimum, &maximum, &knee);
    EXPECT_EQ(minimum, 1);
    EXPECT_EQ(maximum, 1000);
    EXPECT_EQ(knee, 50);
    EXPECT_EQ(power->value(), 120);
    EXPECT_EQ(power->spinBox()->minimumWidth(), 60);

    // The separator of the null source and the one after the rows.
    int lines = 0;
    // Labels are QFrames as well, so shape and shadow are needed to pick out the separator lines.
    for (auto* frame : popup->findChildren<QFrame*>()) {
        if (frame->frameShape() == QFrame::HLine && frame->frameShadow() == QFrame::Sunken)
            ++lines;
    }
    EXPECT_EQ(lines, 2);
    auto* defaults = popup->findChild<QPushButton*>(QStringLiteral("Defaults"));
    ASSERT_NE(defaults, nullptr);
    EXPECT_EQ(defaults->text(), QStringLiteral("Set Defaults"));
    ASSERT_NE(twin.Filter(), nullptr);
    // The filter belongs to the parent widget, so deleting the pop-up does not delete it; it has
    // to be removed separately.
    EXPECT_EQ(twin.Filter()->parent(), &parent);
    EXPECT_FALSE(twin.Filter()->isFinished());
    // A second build without an ending returns the same pop-up.
    EXPECT_EQ(build(), popup);
}

// The pop-up and the tool button's twin come from the caller here. Build returns that pop-up,
// enters the given button as twin 0 and makes no second one for the same source, while the other
// sources still get theirs.
TEST_F(TwinPropertyUITest, CallerTwinnedSourcesAddNoRow)
{
    auto* popup = new QWidget(nullptr, Qt::Popup);
    auto* layout = new QVBoxLayout(popup);
    layout->setObjectName(QStringLiteral("paramsLayout"));
    auto* own = new QToolButton(popup);
    own->setCheckable(true);
    own->setChecked(true);
    // Connected after setChecked, so that setting the starting state does not call
    // ChangeContextUI. The names in SIGNAL and SLOT are resolved at run time, so a misspelt one
    // would still compile.
    QObject::connect(own, SIGNAL(toggled(bool)), &twin, SLOT(ChangeContextUI()));
    QSignalSpy updated(&twin, &TwinPropertyUI::PropertyUpdated);
    ASSERT_EQ(twin.Build(panel.sources(), &parent, popup, {{panel.tool, own}}), popup);
    EXPECT_EQ(twin.Twins()[0], own);
    EXPECT_EQ(popup->findChildren<QToolButton*>().size(), 1);
    EXPECT_NE(twinOf<QCheckBox>(1), nullptr);
    // The caller's twin still drives its source.
    own->setChecked(false);
    EXPECT_FALSE(panel.tool->isChecked());
    EXPECT_EQ(updated.count(), 1);
    // Cancel puts it back; the caller's pop-up has no parent, so destruction deletes it.
    twin.AcceptContextUI(false);
    EXPECT_TRUE(panel.tool->isChecked());
    flushDeletes();
}

// A twin writes to its source silently: the source's own signal stays at 0 while PropertyUpdated
// comes once. Code that listens to the docked widgets hears nothing of such a change, so an owner
// has to act on PropertyUpdated.
TEST_F(TwinPropertyUITest, ATwinChangeReachesItsSourceWithItsSignalsBlocked)
{
    build();
    // SIGNAL strings let one table hold signals with different argument types. A row is edited in
    // two steps, the number in the spin box and then the end of editing, and the pair still gives
    // one update.
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<bool()> reached;
        QObject* source;
        const char* sourceSignal;
    };
    const std::vector<Case> cases = {
        {"tool button", [&] { twinOf<QToolButton>(0)->setChecked(false); },
         [&] { return !panel.tool->isChecked(); }, panel.tool, SIGNAL(toggled(bool))},
        {"check box", [&] { twinOf<QCheckBox>(1)->setChecked(true); },
         [&] { return panel.check->isChecked(); }, panel.check, SIGNAL(toggled(bool))},
        {"combo box", [&] { twinOf<QComboBox>(2)->setCurrentIndex(0); },
         [&] { return panel.combo->currentIndex() == 0; }, panel.combo, SIGNAL(currentIndexChanged(int))},
        {"int row",
         [&] {
             twinOf<ZenfaParam>(3)->spinBox()->setValue(40);
             twinOf<ZenfaParam>(3)->ParamBoxEndEditing();
         },
         [&] { return panel.param->value() == 40; }, panel.param, SIGNAL(valueChanged(int))},
        {"real row",
         [&] {
             twinOf<ZenfaParamDouble>(4)->spinBox()->setValue(7.5);
             twinOf<ZenfaParamDouble>(4)->ParamBoxEndEditing();
         },
         [&] { return panel.real->doubleValue() == 7.5; }, panel.real, SIGNAL(valueChanged(double))},
        {"power row",
         [&] {
             twinOf<PowerParam>(5)->spinBox()->setValue(300);
             twinOf<PowerParam>(5)->ParamBoxEndEditing();
         },
         [&] { return panel.power->value() == 300; }, panel.power, SIGNAL(valueChanged(int))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both spies are new in each round. The pop-up stays open throughout, so a shared spy
        // would add up the updates of the earlier cases.
        QSignalSpy updated(&twin, &TwinPropertyUI::PropertyUpdated);
        QSignalSpy sourceSignal(c.source, c.sourceSignal);
        c.change();
        EXPECT_TRUE(c.reached());
        EXPECT_EQ(updated.count(), 1);
        EXPECT_EQ(sourceSignal.count(), 0);
    }
}

// A slider move needs no end of editing. Position 80 of 100 on the range 0.0 to 10.0 gives 8.0.
// The power slider's positions are not its values and may not hit 400 exactly, so twin and source
// are compared with each other.
TEST_F(TwinPropertyUITest, SliderMovesOfARowReachTheSourceAtOnce)
{
    build();
    twinOf<ZenfaParam>(3)->slider()->setValue(99);
    EXPECT_EQ(panel.param->value(), 99);
    twinOf<ZenfaParamDouble>(4)->slider()->setValue(80);
    EXPECT_DOUBLE_EQ(panel.real->doubleValue(), 8.0);
    auto* power = twinOf<PowerParam>(5);
    power->slider()->setValue(power->positionOf(400));
    EXPECT_GT(power->value(), 300);
    EXPECT_EQ(panel.power->value(), power->value());
}

// Once the pop-up has ended, its twins (alive until their deferred deletion) are cut off: neither
// a value nor a slider move reaches a source, and the panel announces nothing.
TEST_F(TwinPropertyUITest, AnEndedPopupsTwinsNoLongerReachTheirSources)
{
    build();
    // Taken before the ending, which empties the list of twins. A QPointer turns null when its
    // widget is deleted, and the conditions below then skip that twin.
    std::vector<QPointer<QWidget>> twins(twin.Twins().begin(), twin.Twins().end());
    // Accepting without a change leaves the sources at their starting values, 17 and 120 for the
    // two rows, so a late write from a twin would show.
    twin.AcceptContextUI(true);
    QSignalSpy updated(&twin, &TwinPropertyUI::PropertyUpdated);
    if (auto* t = qobject_cast<QCheckBox*>(twins.at(1).data()))
        t->setChecked(true);
    if (auto* t = qobject_cast<ZenfaParam*>(twins.at(3).data())) {
        t->slider()->setValue(99);
        t->spinBox()->setValue(40);
        t->ParamBoxEndEditing();
    }
    if (auto* t = qobject_cast<PowerParam*>(twins.at(5).data()))
        t->slider()->setValue(t->positionOf(400));
    EXPECT_FALSE(panel.check->isChecked());
    EXPECT_EQ(panel.param->value(), 17);
    EXPECT_EQ(panel.power->value(), 120);
    EXPECT_EQ(updated.count(), 0);
}

// A slider move of a power row reaches the source at once, but PropertyUpdated follows only after
// about 500 ms. The clock starts before the move, so the measured time cannot leave out a part of
// the delay.
TEST_F(TwinPropertyUITest, APowerRowTwinAnnouncesItsValueAfterHalfASecond)
{
    build();
    auto* power = twinOf<PowerParam>(5);
    QSignalSpy updated(&twin, &TwinPropertyUI::PropertyUpdated);
    QElapsedTimer clock;
    clock.start();
    power->slider()->setValue(power->positionOf(200));
    ASSERT_TRUE(vftest::processEventsUntil(5000, [&] { return updated.count() > 0; }));
    // Timers may fire a few per cent early, never half as early.
    EXPECT_GE(clock.elapsed(), 450);
}

// The connected lambda resets the sources. It runs inside the click, before the twins are
// refreshed, so the check box twin is still unticked there while its source is already ticked.
// Afterwards the twins show the new source values: index 0, 0 and 10.
TEST_F(TwinPropertyUITest, SetDefaultsResetsSourcesThenRefreshesTwins)
{
    build();
    QSignalSpy updated(&twin, &TwinPropertyUI::PropertyUpdated);
    QSignalSpy defaults(&twin, &TwinPropertyUI::SetDefaults);
    bool twinsStaleDuringReset = false;
    QObject::connect(&twin, &TwinPropertyUI::SetDefaults, [&] {
        panel.check->setChecked(true);
        panel.combo->setCurrentIndex(0);
        panel.param->setIntValue(0);
        panel.power->setValue(10);
        twinsStaleDuringReset = !twinOf<QCheckBox>(1)->isChecked();
    });
    QTest::mouseClick(twin.Popup()->findChild<QPushButton*>(QStringLiteral("Defaults")), Qt::LeftButton);
    EXPECT_EQ(defaults.count(), 1);
    EXPECT_TRUE(twinsStaleDuringReset);
    EXPECT_TRUE(twinOf<QCheckBox>(1)->isChecked());
    EXPECT_EQ(twinOf<QComboBox>(2)->currentIndex(), 0);
    EXPECT_EQ(twinOf<ZenfaParam>(3)->value(), 0);
    EXPECT_EQ(twinOf<PowerParam>(5)->value(), 10);
    // The refresh is silent: the twins' changes do not come back as updates.
    EXPECT_EQ(updated.count(), 0);
}

// The integer row goes from 17 to 200, to 0 by the defaults and then to 120. Cancelling returns to
// 17, the value at Build, and not to the default; accepting keeps 120. The defaults here do not
// touch the combo box or the real row, so accepting keeps their edits, 0 and 9.0. The check box
// ends unticked either way.
TEST_F(TwinPropertyUITest, CancelRestoresBuildValuesAndAcceptKeepsChanges)
{
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        // New objects in each pass, so the second starts from the same values. owner is declared
        // after local and is therefore destroyed first, while its sources still exist.
        Panel local;
        TwinPropertyUI owner;
        QObject::connect(&owner, &TwinPropertyUI::SetDefaults, [&] {
            local.check->setChecked(false);
            local.param->setIntValue(0);
        });
        QPointer<QWidget> popup = owner.Build(local.sources(), &parent, nullptr, {});
        QPointer<Zenfa::GUI::ContextUiEvent> filter = owner.Filter();
        auto* check = qobject_cast<QCheckBox*>(owner.Twins()[1]);
        auto* param = qobject_cast<ZenfaParam*>(owner.Twins()[3]);
        check->setChecked(true);
        param->spinBox()->setValue(200);
        param->ParamBoxEndEditing();
        qobject_cast<QComboBox*>(owner.Twins()[2])->setCurrentIndex(0);
        QTest::mouseClick(popup->findChild<QPushButton*>(QStringLiteral("Defaults")), Qt::LeftButton);
        param->spinBox()->setValue(120);
        param->ParamBoxEndEditing();
        qobject_cast<QDoubleSpinBox*>(owner.Twins()[4]->findChild<QDoubleSpinBox*>())->setValue(9.0);
        qobject_cast<ZenfaParamDouble*>(owner.Twins()[4])->ParamBoxEndEditing();

        // The spies are created after the edits, so they count what the ending sends:
        // AcceptContext once, and PropertyUpdated just for a cancel, which has changed the sources
        // again.
        QSignalSpy ended(&owner, &TwinPropertyUI::AcceptContext);
        QSignalSpy updated(&owner, &TwinPropertyUI::PropertyUpdated);
        owner.AcceptContextUI(accept);
        ASSERT_EQ(ended.count(), 1);
        EXPECT_EQ(ended.at(0).at(0).toBool(), accept);
        EXPECT_EQ(updated.count(), accept ? 0 : 1);
        EXPECT_EQ(local.check->isChecked(), false);
        EXPECT_EQ(local.combo->currentIndex(), accept ? 0 : 2);
        EXPECT_EQ(local.param->value(), accept ? 120 : 17);
        EXPECT_DOUBLE_EQ(local.real->doubleValue(), accept ? 9.0 : 2.5);
        EXPECT_EQ(owner.Popup(), nullptr);
        EXPECT_TRUE(owner.Twins().empty());
        // Deleted later, not at once: the ending may come from the filter's own event.
        EXPECT_FALSE(popup.isNull());
        flushDeletes();
        EXPECT_TRUE(popup.isNull());
        EXPECT_TRUE(filter.isNull());
        // A second ending has nothing left to end.
        owner.AcceptContextUI(!accept);
        EXPECT_EQ(ended.count(), 1);
        // The next build makes a fresh pop-up with a fresh filter.
        EXPECT_NE(owner.Build(local.sources(), &parent, nullptr, {}), nullptr);
        EXPECT_NE(owner.Filter(), nullptr);
        // Ends this last pop-up while its owner and its sources are still in scope.
        owner.AcceptContextUI(true);
    }
}

// Return and the keypad's Enter accept, Escape and Ctrl with the period key cancel. Each round
// ends its pop-up, so the next build makes a new one instead of returning the old.
TEST_F(TwinPropertyUITest, KeysEndThePopup)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool accepted;
    };
    const Case cases[] = {
        {Qt::Key_Return, Qt::NoModifier, true},
        {Qt::Key_Enter, Qt::KeypadModifier, true},
        {Qt::Key_Escape, Qt::NoModifier, false},
        {Qt::Key_Period, Qt::ControlModifier, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        QWidget* popup = build();
        QSignalSpy ended(&twin, &TwinPropertyUI::AcceptContext);
        // A key click is a press and a release sent to the same widget. The deferred delete keeps
        // the pop-up alive for the release even if the press has already ended it.
        QTest::keyClick(popup, c.key, c.modifiers);
        ASSERT_EQ(ended.count(), 1);
        EXPECT_EQ(ended.at(0).at(0).toBool(), c.accepted);
        EXPECT_EQ(twin.Popup(), nullptr);
        flushDeletes();
    }
}

// The enabled state of a source is not followed live. It is read again when a twin changes, here
// the check box, so the integer row's twin stays usable until then. Enabling the source again
// travels the same way.
TEST_F(TwinPropertyUITest, ADisabledSourceDisablesItsTwinAtTheNextChange)
{
    build();
    panel.param->setEnabled(false);
    EXPECT_TRUE(twinOf<ZenfaParam>(3)->isEnabled());
    twinOf<QCheckBox>(1)->setChecked(true);
    EXPECT_FALSE(twinOf<ZenfaParam>(3)->isEnabled());
    panel.param->setEnabled(true);
    twinOf<QCheckBox>(1)->setChecked(false);
    EXPECT_TRUE(twinOf<ZenfaParam>(3)->isEnabled());
}

// Without a parent widget and without an ending, the destruction of owner is what has to get rid
// of the pop-up and the filter. The QPointers outlive the inner scope and turn null once the
// deferred deletes are delivered.
TEST_F(TwinPropertyUITest, DestructionDeletesAnOrphanPopup)
{
    QPointer<QWidget> popup = new QWidget(nullptr, Qt::Popup);
    new QVBoxLayout(popup);
    QPointer<Zenfa::GUI::ContextUiEvent> filter;
    {
        TwinPropertyUI owner;
        owner.Build(panel.sources(), nullptr, popup, {});
        filter = owner.Filter();
        ASSERT_FALSE(filter.isNull());
    }
    flushDeletes();
    EXPECT_TRUE(popup.isNull());
    EXPECT_TRUE(filter.isNull());
}

// PlaceAt puts the corner 2 pixels left of and above the pointer, then limits it at the right and
// bottom. For an area of 800 by 600 from (0, 0), right() is 799 and bottom() 599, so the limits
// are 799 - 220 - 1 = 578 and 599 - 150 - 1 = 448. Left and top are not limited: a pointer at x
// -500 gives -502.
TEST_F(TwinPropertyUITest, PlacementKeepsThePopupOnItsScreen)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    const QSize size(220, 150);
    const int right = area.right() - size.width() - 1;
    const int bottom = area.bottom() - size.height() - 1;
    struct Case {
        const char* name;
        QPoint cursor;
        QPoint expected;
    };
    const QPoint c = area.center();
    const Case cases[] = {
        {"middle", c, c - QPoint(2, 2)},
        {"right edge", QPoint(area.right() - 10, c.y()), QPoint(right, c.y() - 2)},
        {"bottom edge", QPoint(c.x(), area.bottom()), QPoint(c.x() - 2, bottom)},
        {"bottom right", area.bottomRight(), QPoint(right, bottom)},
        // No screen at the corner minus (2, 2): the pointer's own screen decides.
        {"top left", area.topLeft(), area.topLeft() - QPoint(2, 2)},
        // Off every screen: the primary screen decides.
        {"outside", QPoint(-500, area.bottom() + 500), QPoint(-502, bottom)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(TwinPropertyUI::PlaceAt(k.cursor, size), k.expected);
    }
}

TEST_F(TwinPropertyUITest, ShowAtCursorShowsThePopupAtThePointer)
{
    QWidget* popup = build();
    const QPoint pointer = QGuiApplication::primaryScreen()->availableGeometry().center();
    QCursor::setPos(pointer);
    TwinPropertyUI::ShowAtCursor(popup);
    EXPECT_TRUE(popup->isVisible());
    // The pointer is read back instead of taken from the request, so the test does not depend on
    // setPos having moved it there. The size is the pop-up's hint raised to its minimum, so the
    // width given to PlaceAt is at least 200.
    EXPECT_EQ(popup->pos(),
              TwinPropertyUI::PlaceAt(QCursor::pos(), popup->sizeHint().expandedTo(popup->minimumSize())));
    twin.AcceptContextUI(true);
}

TEST_F(TwinPropertyUITest, PictureOfATwin)
{
    // The style is in place before Build, so the twins are created and measured with it. Fusion
    // does not take the native look of the platform, which a comparison with a stored picture
    // needs.
    ASSERT_TRUE(vftest::useGalleryStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    QWidget* popup = build();
    // The pop-up is painted into a picture without appearing on the screen. Nothing here shows it
    // at the pointer, so adjustSize has to give it its size before the grab.
    popup->setAttribute(Qt::WA_DontShowOnScreen);
    popup->adjustSize();
    EXPECT_TRUE(
        vftest::matchesGolden(vftest::grabPage(*popup), vftest::goldenPath("product/tools", "TwinPropertyUI.png")));
    twin.AcceptContextUI(true);
}

} // namespace
