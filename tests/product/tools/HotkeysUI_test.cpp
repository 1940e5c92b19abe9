// The shortcut registry: the lookup of the window's actions by name, the hint in the tool tips,
// installing the keys on a window so that they work whatever has the focus, and the entries
// going with their window.

#include "application/ZenfaApplication.h"
#include "product/tools/HotkeysUI.h"
#include "support/AppEnvironment.h"
#include "support/EventWait.h"
#include "support/QtApplication.h"
#include "support/SelfProcess.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Zenfa::HotkeysUI;

// The list is the process's: the entries a case adds without a window of its own go when it ends,
// with a window that takes them over.
struct EntriesOfTheCase {
    ~EntriesOfTheCase()
    {
        QWidget owner;
        HotkeysUI::install(&owner);
        HotkeysUI::uninstall(&owner);
    }
};

TEST(HotkeysUI, FindsARegisteredActionByName)
{
    vftest::offscreenApplication<QApplication>();
    QAction deselect(QStringLiteral("Deselect"));
    deselect.setShortcut(QKeySequence(Qt::CTRL + Qt::Key_D));
    QAction second(QStringLiteral("Deselect again"));
    const EntriesOfTheCase entries;
    EXPECT_EQ(HotkeysUI::actionByName("Deselect"), nullptr);

    HotkeysUI::addEntry("Deselect", nullptr, &deselect);
    HotkeysUI::addEntry("Deselect", nullptr, &second); // the first entry of a name wins
    HotkeysUI::addEntry("Inverse select", nullptr, nullptr);

    EXPECT_EQ(HotkeysUI::actionByName("Deselect"), &deselect);
    EXPECT_EQ(HotkeysUI::entries().front().keys, QList<QKeySequence>{QKeySequence(Qt::CTRL + Qt::Key_D)});
    // An entry without an action yet, a different case, an unknown name and a null name.
    for (const char* name :
         {"Inverse select", "deselect", "Deselect ", "All select", static_cast<const char*>(nullptr)})
        EXPECT_EQ(HotkeysUI::actionByName(name), nullptr) << (name ? name : "(null)");
}

TEST(HotkeysUI, AnActionDestroyedWithItsWindowIsNoLongerFound)
{
    vftest::offscreenApplication<QApplication>();
    auto action = std::make_unique<QAction>(QStringLiteral("Deselect"));
    const EntriesOfTheCase entries;
    HotkeysUI::addEntry("Deselect", nullptr, action.get());
    ASSERT_EQ(HotkeysUI::actionByName("Deselect"), action.get());
    action.reset();
    EXPECT_EQ(HotkeysUI::actionByName("Deselect"), nullptr);
}

TEST(HotkeysUI, TheHintReplacesOnlyAnEarlierHint)
{
    vftest::offscreenApplication<QApplication>();
    const QList<QKeySequence> ctrlZ{QKeySequence(Qt::CTRL + Qt::Key_Z)};
    struct Case {
        const char* text;
        QList<QKeySequence> keys;
        const char* want;
    };
    const Case cases[] = {
        {"Undo", ctrlZ, "Undo (Ctrl+Z)"},
        {"Undo (Ctrl+Z)", {QKeySequence(Qt::CTRL + Qt::Key_Y)}, "Undo (Ctrl+Y)"},
        // ")" 8 after " (" and no "+": part of the text.
        {"Brush (Softer)", {QKeySequence(Qt::Key_R)}, "Brush (Softer) (R)"},
        // ")" 6 after " (": a short tail, cut.
        {"Brush (Soft)", {QKeySequence(Qt::Key_R)}, "Brush (R)"},
        // A "+" inside: a key, cut.
        {"Zoom (Ctrl++)", {QKeySequence(Qt::Key_Z)}, "Zoom (Z)"},
        // " (" at the start is not a hint.
        {" (x)", {QKeySequence(Qt::Key_H)}, " (x) (H)"},
        // Only the first key is told; without keys only the cut.
        {"Zoom In", {QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal)}, "Zoom In (+)"},
        {"Undo (Ctrl+Z)", {}, "Undo"},
        {"Hand", {}, "Hand"},
        {"", ctrlZ, " (Ctrl+Z)"},
    };
    for (const Case& cs : cases)
        EXPECT_EQ(HotkeysUI::withShortcutHint(QString::fromUtf8(cs.text), cs.keys).toStdString(), cs.want)
            << cs.text;
}

// A small window of the registry's kinds of targets: tool buttons clicked by their keys, a button
// whose key calls the window instead, keys without a target, and a text field and a push button
// to hold the focus.
class KeyWindow : public QWidget {
    Q_OBJECT

public:
    explicit KeyWindow(QAction* runAction = nullptr)
    {
        auto* layout = new QVBoxLayout(this);
        for (QWidget* w :
             std::initializer_list<QWidget*>{edit, push, btnUndo, btnSelQuickTool, btnSelectMenu, btnRun})
            layout->addWidget(w);
        btnUndo->setToolTip(QStringLiteral("Undo"));
        btnUndo->setStatusTip(QStringLiteral("Undoes the last step"));
        btnSelectMenu->setToolTip(QStringLiteral("Selection tools"));
        btnSelQuickTool->setToolTip(QStringLiteral("Quick Selection"));
        btnRun->setToolTip(QStringLiteral("Run"));
        btnRun->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_K));
        btnSelQuickTool->setShortcut(QKeySequence(Qt::Key_K));
        if (runAction)
            HotkeysUI::addEntry("Run", btnRun, runAction);
        HotkeysUI::addEntry("Zoom In", nullptr,
                            {QKeySequence(Qt::Key_Plus), QKeySequence(Qt::CTRL + Qt::Key_Plus),
                             QKeySequence(Qt::Key_Equal), QKeySequence(Qt::CTRL + Qt::Key_Equal)},
                            this, &KeyWindow::zoomIn);
        HotkeysUI::addEntry("Zoom Out", nullptr,
                            {QKeySequence(Qt::Key_Minus), QKeySequence(Qt::CTRL + Qt::Key_Minus),
                             QKeySequence(Qt::Key_Underscore), QKeySequence(Qt::CTRL + Qt::Key_Underscore)},
                            this, &KeyWindow::zoomOut);
        HotkeysUI::addEntry("Undo", btnUndo, QKeySequence(Qt::CTRL + Qt::Key_Z));
        HotkeysUI::addEntry("Quick Selection", btnSelQuickTool, QKeySequence(Qt::Key_Q));
        HotkeysUI::addEntry("Next Selection Tool", btnSelectMenu, QKeySequence(Qt::Key_V), this,
                            &KeyWindow::NextSelectTool);
        HotkeysUI::addEntry("Deselect", nullptr, QKeySequence(Qt::CTRL + Qt::Key_D), this, &KeyWindow::DeSelect);
        HotkeysUI::install(this);
    }

    QLineEdit* edit = new QLineEdit(this);
    QPushButton* push = new QPushButton(QStringLiteral("Push"), this);
    QToolButton* btnUndo = new QToolButton(this);
    QToolButton* btnSelQuickTool = new QToolButton(this);
    QToolButton* btnSelectMenu = new QToolButton(this);
    QToolButton* btnRun = new QToolButton(this);
    int zoomIns = 0;
    int zoomOuts = 0;
    int nextTools = 0;
    int deselects = 0;

public slots:
    void zoomIn() { ++zoomIns; }
    void zoomOut() { ++zoomOuts; }
    void NextSelectTool() { ++nextTools; }
    void DeSelect() { ++deselects; }
};

class HotkeysWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(HotkeysUI::entries().isEmpty()); }

    // Shown, active and with the focus on widget, as a user's window is before a key press.
    static void showWithFocus(KeyWindow& window, QWidget* widget)
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(
            vftest::processEventsUntil(5000, [&] { return QApplication::activeWindow() == &window; }));
        widget->setFocus();
        ASSERT_TRUE(vftest::processEventsUntil(5000, [&] { return QApplication::focusWidget() == widget; }));
    }

    QApplication& application = vftest::offscreenApplication<QApplication>();
};

TEST_F(HotkeysWindowTest, ZoomKeysWorkWhileATextFieldHasTheFocus)
{
    KeyWindow window;
    showWithFocus(window, window.edit);
    QTest::keyClick(window.edit, Qt::Key_Equal, Qt::ControlModifier);
    QTest::keyClick(window.edit, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(window.zoomIns, 2);
    // The field keeps the keys it types: the toolkit's shortcut override stays.
    QTest::keyClick(window.edit, Qt::Key_Minus);
    QTest::keyClick(window.edit, Qt::Key_Equal);
    EXPECT_EQ(window.edit->text(), QStringLiteral("-="));
    EXPECT_EQ(window.zoomOuts, 0);
    EXPECT_EQ(window.zoomIns, 2);
    QTest::keyClick(window.edit, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(window.zoomOuts, 1);
}

TEST_F(HotkeysWindowTest, ButtonKeysWorkWhileAnotherButtonHasTheFocus)
{
    KeyWindow window;
    QSignalSpy quick(window.btnSelQuickTool, &QToolButton::clicked);
    QSignalSpy menu(window.btnSelectMenu, &QToolButton::clicked);
    QSignalSpy undo(window.btnUndo, &QToolButton::clicked);
    showWithFocus(window, window.push);
    QTest::keyClick(window.push, Qt::Key_V);
    EXPECT_EQ(window.nextTools, 1);
    EXPECT_EQ(menu.count(), 0); // the key calls the window, not the button
    QTest::keyClick(window.push, Qt::Key_Q);
    EXPECT_EQ(quick.count(), 1);
    QTest::keyClick(window.push, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(undo.count(), 1);
    QTest::keyClick(window.push, Qt::Key_Equal);
    EXPECT_EQ(window.zoomIns, 1);
    // The buttons' own shortcuts are cleared: K does nothing now.
    QTest::keyClick(window.push, Qt::Key_K);
    EXPECT_EQ(quick.count(), 1);
    EXPECT_TRUE(window.btnSelQuickTool->shortcut().isEmpty());
}

TEST_F(HotkeysWindowTest, AnExistingActionCarriesItsKeysOnTheWindow)
{
    QAction run(QStringLiteral("&Run"));
    run.setShortcut(QKeySequence(Qt::CTRL + Qt::Key_R));
    QSignalSpy runs(&run, &QAction::triggered);
    KeyWindow window(&run);
    EXPECT_TRUE(window.actions().contains(&run));
    EXPECT_TRUE(window.btnRun->shortcut().isEmpty());
    EXPECT_EQ(HotkeysUI::actionByName("Run"), &run);
    showWithFocus(window, window.edit);
    QTest::keyClick(window.edit, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(runs.count(), 1);
    HotkeysUI::uninstall(&window);
    EXPECT_FALSE(window.actions().contains(&run));
}

TEST_F(HotkeysWindowTest, TipsTellTheFirstKeyOnceAcrossRetranslations)
{
    KeyWindow window;
    EXPECT_EQ(HotkeysUI::actionByName("Deselect")->text(), QString());
    for (int round = 0; round < 2; ++round) {
        HotkeysUI::retranslate();
        EXPECT_EQ(window.btnUndo->toolTip(), QStringLiteral("Undo (Ctrl+Z)"));
        EXPECT_EQ(window.btnSelQuickTool->toolTip(), QStringLiteral("Quick Selection (Q)"));
        QAction* undo = HotkeysUI::actionByName("Undo");
        ASSERT_NE(undo, nullptr);
        EXPECT_EQ(undo->toolTip(), QStringLiteral("Undo (Ctrl+Z)"));
        EXPECT_EQ(undo->statusTip(), QStringLiteral("Undoes the last step"));
        EXPECT_EQ(HotkeysUI::actionByName("Deselect")->text(), QStringLiteral("Deselect"));
        EXPECT_EQ(HotkeysUI::actionByName("Zoom In")->text(), QStringLiteral("Zoom In"));
    }
    // A rewritten tip gets its hint back.
    window.btnSelectMenu->setToolTip(QStringLiteral("Lasso Selection"));
    EXPECT_TRUE(HotkeysUI::updateButtonTip(window.btnSelectMenu));
    EXPECT_EQ(window.btnSelectMenu->toolTip(), QStringLiteral("Lasso Selection (V)"));
    QToolButton stranger;
    stranger.setToolTip(QStringLiteral("Stranger"));
    EXPECT_FALSE(HotkeysUI::updateButtonTip(&stranger));
    EXPECT_EQ(stranger.toolTip(), QStringLiteral("Stranger"));
    EXPECT_FALSE(HotkeysUI::updateButtonTip(nullptr));
}

TEST_F(HotkeysWindowTest, AnActionTargetCarriesTheKeysItself)
{
    QWidget window;
    QAction inverse(QStringLiteral("Inverse select"), &window);
    inverse.setShortcut(QKeySequence(Qt::Key_F9));
    HotkeysUI::addEntry("Inverse select", &inverse, QKeySequence(Qt::CTRL + Qt::Key_I));
    HotkeysUI::install(&window);
    EXPECT_EQ(inverse.shortcuts(), QList<QKeySequence>{QKeySequence(Qt::CTRL + Qt::Key_I)});
    EXPECT_TRUE(window.actions().contains(&inverse));
    HotkeysUI::retranslate();
    EXPECT_EQ(inverse.toolTip(), QStringLiteral("Inverse select (Ctrl+I)"));
    HotkeysUI::uninstall(&window);
    EXPECT_TRUE(HotkeysUI::entries().isEmpty());
}

TEST_F(HotkeysWindowTest, ASecondWindowInstallsOnlyItsOwnEntries)
{
    auto first = std::make_unique<KeyWindow>();
    const int firstActions = first->actions().size();
    EXPECT_EQ(firstActions, 6);
    QPointer<QAction> firstZoom = HotkeysUI::actionByName("Zoom In");
    ASSERT_FALSE(firstZoom.isNull());

    // While the first lives, a second registers and installs beside it.
    auto second = std::make_unique<KeyWindow>();
    EXPECT_EQ(first->actions().size(), firstActions);
    EXPECT_EQ(second->actions().size(), 6);
    EXPECT_EQ(HotkeysUI::entries().size(), 12);
    for (const Zenfa::HotkeyEntry& entry : HotkeysUI::entries())
        EXPECT_EQ(entry.action->parent(), entry.window);
    HotkeysUI::install(second.get()); // again: the keys only
    EXPECT_EQ(second->actions().size(), 6);

    // The first window's uninstall takes its entries and the actions made for them.
    HotkeysUI::uninstall(first.get());
    EXPECT_TRUE(firstZoom.isNull());
    EXPECT_EQ(first->actions().size(), 0);
    EXPECT_EQ(HotkeysUI::entries().size(), 6);
    first.reset();

    // Destroying the second without an uninstall empties the list too; a third window after it
    // works on its own entries only (the sanitizer watches for the freed buttons).
    second.reset();
    EXPECT_TRUE(HotkeysUI::entries().isEmpty());
    KeyWindow third;
    HotkeysUI::retranslate();
    EXPECT_EQ(HotkeysUI::entries().size(), 6);
    showWithFocus(third, third.push);
    QSignalSpy quick(third.btnSelQuickTool, &QToolButton::clicked);
    QTest::keyClick(third.push, Qt::Key_Q);
    QTest::keyClick(third.push, Qt::Key_V);
    EXPECT_EQ(quick.count(), 1);
    EXPECT_EQ(third.nextTools, 1);
}

TEST(HotkeysUITexts, NamesAreTranslatedInTheirOwnContext)
{
    // The program's application object cannot share a process with the toolkit's that the other
    // cases keep for the whole process.
    if (vftest::ranInFreshProcess())
        return;
    vftest::AppEnvironment environment;
    environment.setUserSetting(QStringLiteral("NoInternet"), QStringLiteral("true"));
    ZenfaApplication app; // English, the program's translations installed
    QWidget window;
    QObject receiver;
    HotkeysUI::addEntry("All select", nullptr, QKeySequence(Qt::CTRL + Qt::Key_A), &receiver,
                        &QObject::deleteLater);
    HotkeysUI::addEntry("Inverse select", nullptr, QKeySequence(Qt::CTRL + Qt::Key_I), &receiver,
                        &QObject::deleteLater);
    HotkeysUI::install(&window);
    HotkeysUI::retranslate();
    EXPECT_EQ(HotkeysUI::actionByName("All select")->text(), QStringLiteral("Select All"));
    EXPECT_EQ(HotkeysUI::actionByName("Inverse select")->text(), QStringLiteral("Invert Selection"));
    HotkeysUI::uninstall(&window);
}

} // namespace

#include "HotkeysUI_test.moc"
