// The split panel over a real image window (its GPU viewport needs the X display): what Setup
// builds, the settings read and written as tables, the swap, the menus by right button, the
// custom colour's menu and dialog, icons over a style change, and the buttons' picture.

#include "view/SplitPanel.h"

#include "display/FastViewport.h"
#include "styles/ZenfaStyle.h"
#include "support/GLDisplay.h"
#include "support/ModalAnswer.h"
#include "support/QtPrint.h"
#include "support/StyleFixture.h"
#include "view/ImageWindow.h"

// The gallery header names the program's style class without its namespace.
#include "styles/ZenfaStyle.h"
using Zenfa::Style::ZenfaStyle;
#include "support/StyleGallery.h"

#include <QAction>
#include <QColorDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using Zenfa::DataView::ImageWindow;
using Zenfa::GUI::SplitPanel;

namespace {

// Every icon prefix of the panel is one colour, so that a button's icon tells its prefix.
const struct {
    // It is also a file name: SetUp saves each entry under splitmodes as a PNG of that name.
    const char* prefix;
    // Opaque and different for each prefix, so one pixel read back is enough to name the icon.
    QRgb colour;
} icons[] = {
    {"split_tabs", 0xFF100000},        {"split_vert1", 0xFF200000},     {"split_vert2", 0xFF300000},
    {"split_hor1", 0xFF400000},        {"split_hor2", 0xFF500000},      {"split_swap", 0xFF600000},
    {"split_back_white", 0xFF000010},  {"split_back_gray", 0xFF000020}, {"split_back_black", 0xFF000030},
    {"split_back_custom", 0xFF000040},
};

// The prefix has to be one from the table: the 0 for an unknown one is also what iconColour gives
// for a null icon.
QRgb prefixColour(const char* prefix)
{
    for (const auto& icon : icons)
        if (QLatin1String(icon.prefix) == QLatin1String(prefix))
            return icon.colour;
    return 0;
}

QRgb iconColour(const QIcon& icon)
{
    return icon.isNull() ? 0 : icon.pixmap(QSize(16, 16)).toImage().pixel(8, 8);
}

// The fixture makes a directory of one-colour icons, points the style at it and then creates the
// panel, with a real window and a container whose layout takes the panel's buttons. Setup is left
// to the tests, so that each can prepare the window or the stored settings before it.
class SplitPanelTest : public vftest::StyleFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(vftest::useXDisplay()) << vftest::noDisplayMessage();
        StyleFixture::SetUp();
        // Tool tips, menu entries and the dialog's title are compared with their English texts.
        app->switchLanguage(QStringLiteral("en"));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("splitmodes")));
        for (const auto& icon : icons) {
            QImage image(16, 16, QImage::Format_ARGB32);
            image.fill(QColor::fromRgba(icon.colour));
            ASSERT_TRUE(image.save(dir.filePath(QStringLiteral("splitmodes/%1.png").arg(icon.prefix))));
        }
        auto* style = new Zenfa::Style::ZenfaStyle;
        // The path is set before the style is put to use, because the icons are found through it.
        style->setProperty("ResourcePath", dir.path() + QLatin1Char('/'));
        ASSERT_TRUE(vftest::useGalleryStyle(style));

        container = std::make_unique<QWidget>();
        new QHBoxLayout(container.get());
        window = std::make_unique<ImageWindow>();
        panel = std::make_unique<SplitPanel>();
    }
    void TearDown() override
    {
        // Setup hands the panel raw pointers to the window and the container, so the panel goes
        // first.
        panel.reset();
        window.reset();
        container.reset();
        StyleFixture::TearDown();
    }

    // The empty name makes the panel keep its values in the root group, the one root() opens.
    void setUp() { panel->Setup(container.get(), window.get(), QString()); }
    Zenfa::SettingsGroupRW root() { return app->settings(QString()); }
    QColor background() const { return window->GetMasterViewport()->GetBackgroundColor(); }
    int checkedMode() const
    {
        // The index of the first checked button counts, and -1 says that none is checked.
        for (int i = 0; i < 5; ++i)
            if (panel->modeChoice(i)->isChecked())
                return i;
        return -1;
    }
    int checkedColour() const
    {
        for (int i = 0; i < 4; ++i)
            if (panel->colorChoice(i)->isChecked())
                return i;
        return -1;
    }

    std::unique_ptr<QWidget> container;
    std::unique_ptr<ImageWindow> window;
    std::unique_ptr<SplitPanel> panel;
};

TEST_F(SplitPanelTest, SetupBuildsThreeButtonsAndTwoMenus)
{
    setUp();
    QLayout* layout = container->layout();
    ASSERT_EQ(layout->count(), 3);
    EXPECT_EQ(layout->itemAt(0)->widget(), panel->modeButton());
    EXPECT_EQ(layout->itemAt(1)->widget(), panel->swapButton());
    EXPECT_EQ(layout->itemAt(2)->widget(), panel->backgroundButton());
    for (QToolButton* b : {panel->modeButton(), panel->swapButton(), panel->backgroundButton()}) {
        EXPECT_TRUE(b->autoRaise());
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(b->property("zenfaShape").toString(), QStringLiteral("None"));
    }
    EXPECT_EQ(panel->modeMenu()->property("zenfaShape").toString(), QStringLiteral("ToolType"));
    EXPECT_EQ(panel->colorMenu()->property("zenfaShape").toString(), QStringLiteral("ToolType"));
    // The window starts in mode 0: the tabs button stands for it; the grey background is chosen.
    EXPECT_EQ(checkedMode(), 0);
    // The colour buttons are, from 0, white, grey, black and the custom colour.
    EXPECT_EQ(checkedColour(), 1);
    EXPECT_EQ(iconColour(panel->modeButton()->icon()), prefixColour("split_tabs"));
    EXPECT_EQ(iconColour(panel->swapButton()->icon()), prefixColour("split_swap"));
    EXPECT_EQ(iconColour(panel->backgroundButton()->icon()), prefixColour("split_back_gray"));
    EXPECT_EQ(panel->modeButton()->toolTip(), QStringLiteral("To set a tab mode or anything split mode"));
    EXPECT_EQ(panel->swapButton()->toolTip(), QStringLiteral("To swap views in split mode"));
    EXPECT_EQ(panel->backgroundButton()->toolTip(), QStringLiteral("To set a color of view background"));
    EXPECT_EQ(panel->colorChoice(3)->palette().color(QPalette::Button), QColor(28, 12, 88));
}

TEST_F(SplitPanelTest, NothingStoredGivesTabsNoSwapGreyAndTheDefaultCustomColour)
{
    // The window starts in mode 2 so that the load has something to change: with no mode number
    // stored it goes to mode 1, the tabs, and direction 1 stays as it was.
    window->SetSplitMode(2, 1);
    setUp();
    panel->LoadSettings();
    EXPECT_EQ(window->GetSplitMode(), 1);
    EXPECT_EQ(window->GetSplitDirection(), 1);
    EXPECT_FALSE(window->IsSplitSwapped());
    EXPECT_EQ(checkedMode(), 0);
    EXPECT_EQ(checkedColour(), 1);
    EXPECT_EQ(background().rgba(), 0xFF888888u);
    // 0x1C0C58 is the (28, 12, 88) that the custom button shows.
    EXPECT_EQ(panel->customColor().rgba(), 0xFF1C0C58u);
}

TEST_F(SplitPanelTest, WorkspaceGreyComesFromTheSettings)
{
    // The grey is stored before Setup, in the workspace's group and not in the panel's own.
    app->settings(QStringLiteral("WorkSpace/Viewport")).setValue(QStringLiteral("BgrColor"), 0xFF404142u);
    setUp();
    panel->LoadSettings();
    EXPECT_EQ(panel->workspaceGrey().rgba(), 0xFF404142u);
    EXPECT_EQ(background().rgba(), 0xFF404142u);
}

// Numbers 2 and 3 are modes 2 and 3 in direction 0, and 4 and 5 are the same modes in direction 1;
// the checked button is the number less one. So 4 gives mode 2, direction 1 and button 3. The
// other numbers tried fall back to mode 1 and button 0.
TEST_F(SplitPanelTest, StoredModeNumbers)
{
    struct Case {
        int stored;
        int mode;
        int direction;
        int checked;
    };
    // The window starts with direction 1 in mode 0; numbers outside 2..5 keep that direction.
    const Case cases[] = {
        {1, 1, 1, 0}, {2, 2, 0, 1}, {3, 3, 0, 2}, {4, 2, 1, 3},
        {5, 3, 1, 4}, {0, 1, 1, 0}, {6, 1, 1, 0}, {-1, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each case has its own window and panel, so no mode or direction carries over from the
        // one before.
        ImageWindow w;
        w.SetSplitMode(0, 1);
        QWidget box;
        new QHBoxLayout(&box);
        SplitPanel p;
        p.Setup(&box, &w, QString());
        root().setValue(QStringLiteral("splitModeNum"), c.stored);
        p.LoadSettings();
        EXPECT_EQ(w.GetSplitMode(), c.mode);
        EXPECT_EQ(w.GetSplitDirection(), c.direction);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(p.modeChoice(i)->isChecked(), i == c.checked) << i;
        EXPECT_EQ(iconColour(p.modeButton()->icon()), iconColour(p.modeChoice(c.checked)->icon()));
    }
}

// Numbers 1 to 4 choose white, grey, black and the custom colour. The numbers tried outside that
// range give white, whereas no stored number at all gives grey, so a bad value and a missing one
// are different cases.
TEST_F(SplitPanelTest, StoredColourNumbers)
{
    struct Case {
        int stored;
        QRgb background; // 0: the workspace grey
        int checked;
    };
    const Case cases[] = {
        {1, 0xFFFFFFFF, 0}, {2, 0xFF888888, 1}, {3, 0xFF000000, 2},  {4, 0xFF102030, 3},
        {0, 0xFFFFFFFF, 0}, {5, 0xFFFFFFFF, 0}, {-1, 0xFFFFFFFF, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ImageWindow w;
        QWidget box;
        new QHBoxLayout(&box);
        SplitPanel p;
        // The name given to Setup picks the settings group: the values written below go to Split,
        // not to the root.
        p.Setup(&box, &w, QStringLiteral("Split"));
        app->settings(QStringLiteral("Split")).setValue(QStringLiteral("splitColored"), c.stored);
        app->settings(QStringLiteral("Split")).setValue(QStringLiteral("splitCustomColor"), 0xFF102030u);
        p.LoadSettings();
        EXPECT_EQ(w.GetMasterViewport()->GetBackgroundColor().rgba(),
                  c.background ? c.background : p.workspaceGrey().rgba());
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(p.colorChoice(i)->isChecked(), i == c.checked) << i;
        EXPECT_EQ(iconColour(p.backgroundButton()->icon()), iconColour(p.colorChoice(c.checked)->icon()));
        EXPECT_EQ(p.backgroundButton()->palette().color(QPalette::Button),
                  p.colorChoice(c.checked)->palette().color(QPalette::Button));
        // The custom colour is read in each case, also when another colour is the background.
        EXPECT_EQ(p.customColor().rgba(), 0xFF102030u);
    }
}

// The stored numbers are the button's index plus one: mode button 4 is saved as 5 and colour
// button 2 as 3. The mode has to be chosen before the swap, which does nothing in mode 0.
TEST_F(SplitPanelTest, SaveSettingsWritesTheChoice)
{
    setUp();
    panel->modeChoice(4)->click();
    ASSERT_EQ(window->GetSplitMode(), 3);
    panel->swapButton()->click();
    panel->colorChoice(2)->click();
    panel->SaveSettings();
    EXPECT_EQ(root().value(QStringLiteral("splitModeNum")).toInt(), 5);
    EXPECT_TRUE(root().value(QStringLiteral("splitSwapped")).toBool());
    EXPECT_EQ(root().value(QStringLiteral("splitColored")).toInt(), 3);
    EXPECT_EQ(root().value(QStringLiteral("splitCustomColor")).toUInt(), 0xFF1C0C58u);

    // And a second panel reads them back.
    ImageWindow w;
    QWidget box;
    new QHBoxLayout(&box);
    SplitPanel again;
    again.Setup(&box, &w, QString());
    again.LoadSettings();
    EXPECT_EQ(w.GetSplitMode(), 3);
    EXPECT_EQ(w.GetSplitDirection(), 1);
    EXPECT_TRUE(w.IsSplitSwapped());
    EXPECT_EQ(w.GetMasterViewport()->GetBackgroundColor(), QColor(Qt::black));
}

TEST_F(SplitPanelTest, ModeButtonsDriveTheWindowAndFollowIt)
{
    setUp();
    struct Case {
        int button;
        int mode;
        int direction;
    };
    // Starting from direction 1 makes the first click, which asks for direction 0, a visible
    // change. Button 0 comes last, after a button of direction 1, and shows that going to tabs
    // keeps the direction.
    window->SetSplitMode(0, 1);
    for (const Case& c : {Case{1, 2, 0}, Case{2, 3, 0}, Case{3, 2, 1}, Case{4, 3, 1}, Case{0, 1, 1}}) {
        SCOPED_TRACE(c.button);
        panel->modeChoice(c.button)->click();
        EXPECT_EQ(window->GetSplitMode(), c.mode);
        EXPECT_EQ(window->GetSplitDirection(), c.direction);
        EXPECT_EQ(iconColour(panel->modeButton()->icon()), iconColour(panel->modeChoice(c.button)->icon()));
    }
    // The window changed from elsewhere: the panel follows its mode and its direction.
    window->SetSplitMode(3, 0);
    EXPECT_EQ(checkedMode(), 2);
    // The mode stays 3 and just the direction changes, so the panel has to hear of the direction
    // as well: button 2 gives way to button 4.
    window->SetSplitMode(3, 1);
    EXPECT_EQ(checkedMode(), 4);
    EXPECT_EQ(iconColour(panel->modeButton()->icon()), prefixColour("split_hor2"));
}

// The click in mode 0 is dropped, not kept for later: once mode 2 is set, the first click still
// swaps and the second swaps back.
TEST_F(SplitPanelTest, SwapDoesNothingInMode0)
{
    setUp();
    ASSERT_EQ(window->GetSplitMode(), 0);
    panel->swapButton()->click();
    EXPECT_FALSE(window->IsSplitSwapped());
    window->SetSplitMode(2, 0);
    panel->swapButton()->click();
    EXPECT_TRUE(window->IsSplitSwapped());
    panel->swapButton()->click();
    EXPECT_FALSE(window->IsSplitSwapped());
}

TEST_F(SplitPanelTest, RightButtonOpensTheMenus)
{
    setUp();
    container->show();
    struct Case {
        const char* name;
        QToolButton* button;
        QStringList items; // empty: the panel's own menu
        QMenu* menu;
    };
    const Case cases[] = {
        {"mode", panel->modeButton(), {}, panel->modeMenu()},
        {"background", panel->backgroundButton(), {}, panel->colorMenu()},
        {"custom",
         panel->colorChoice(3),
         {QStringLiteral("Run color dialog"), QStringLiteral("Set custom color"),
          QStringLiteral("Reset to default")},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* opened = nullptr;
        QStringList items;
        // The answer is prepared before the press, because the menu is answered from inside the
        // press and is closed when it returns. The entries are therefore read while the menu is
        // open.
        vftest::answerNextModal(
            [&](QWidget* popup) {
                opened = popup;
                if (auto* menu = qobject_cast<QMenu*>(popup))
                    for (QAction* a : menu->actions())
                        items << a->text();
                popup->close();
            },
            true);
        QTest::mousePress(c.button, Qt::RightButton);
        if (c.menu) {
            // The pop-up has been closed by now, so its address is compared and nothing is read
            // through it.
            EXPECT_EQ(opened, c.menu);
        } else {
            EXPECT_EQ(items, c.items);
        }
    }
}

// Runs one entry of the custom colour's menu.
void chooseCustomMenuEntry(SplitPanel& panel, const QString& text)
{
    // The entry is found by its text, made current and run with Return. The callback must be in
    // place before customColorMenuExec, which holds the test up until the menu is answered.
    vftest::answerNextModal(
        [text](QWidget* popup) {
            auto* menu = qobject_cast<QMenu*>(popup);
            for (QAction* a : menu->actions())
                if (a->text() == text)
                    menu->setActiveAction(a);
            QTest::keyClick(menu, Qt::Key_Return);
        },
        true);
    panel.customColorMenuExec(QPoint(20, 20));
}

// With grey chosen, the reset repaints the custom button and leaves the background alone. With the
// custom colour chosen, the reset reaches the background too.
TEST_F(SplitPanelTest, ResetToDefaultChangesOnlyTheCustomButtonUnlessItIsChosen)
{
    setUp();
    app->settings(QString()).setValue(QStringLiteral("splitCustomColor"), 0xFF336699u);
    app->settings(QString()).setValue(QStringLiteral("splitColored"), 2);
    panel->LoadSettings();
    ASSERT_EQ(checkedColour(), 1);
    ASSERT_EQ(panel->customColor().rgba(), 0xFF336699u);
    chooseCustomMenuEntry(*panel, QStringLiteral("Reset to default"));
    EXPECT_EQ(panel->customColor(), QColor(28, 12, 88));
    EXPECT_EQ(panel->colorChoice(3)->palette().color(QPalette::Window), QColor(28, 12, 88));
    EXPECT_EQ(background(), panel->workspaceGrey());
    EXPECT_EQ(checkedColour(), 1);

    chooseCustomMenuEntry(*panel, QStringLiteral("Set custom color"));
    EXPECT_EQ(checkedColour(), 3);
    EXPECT_EQ(background(), QColor(28, 12, 88));
    EXPECT_EQ(panel->backgroundButton()->palette().color(QPalette::Window), QColor(28, 12, 88));

    // The first reset put the default back, so another colour is stored and loaded again;
    // otherwise the second reset would have nothing to change.
    app->settings(QString()).setValue(QStringLiteral("splitCustomColor"), 0xFF336699u);
    app->settings(QString()).setValue(QStringLiteral("splitColored"), 1);
    panel->LoadSettings();
    ASSERT_EQ(checkedColour(), 0);
    // setChecked chooses the button without a click, since a click on it opens the colour dialog.
    panel->colorChoice(3)->setChecked(true);
    chooseCustomMenuEntry(*panel, QStringLiteral("Reset to default"));
    EXPECT_EQ(background(), QColor(28, 12, 88)) << "the chosen custom colour follows the reset";
}

TEST_F(SplitPanelTest, ColourDialogPickedOrCancelled)
{
    setUp();
    // Black is chosen first, so that a cancelled dialog has a choice other than the default grey
    // to return to.
    panel->colorChoice(2)->click();
    ASSERT_EQ(background(), QColor(Qt::black));

    // Cancelled: nothing changes in the view, and the check returns to black.
    QString title;
    // The dialog is answered from inside the click, so the answer has to be ready before it. The
    // title is copied while the dialog is still open.
    vftest::answerNextModal([&](QWidget* w) {
        title = w->windowTitle();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    panel->colorChoice(3)->click();
    EXPECT_EQ(title, QStringLiteral("Select Color"));
    EXPECT_EQ(background(), QColor(Qt::black));
    EXPECT_EQ(checkedColour(), 2);
    EXPECT_EQ(panel->customColor(), QColor(28, 12, 88));

    // Picked: the custom colour, the button and the view take it.
    vftest::answerNextModal([](QWidget* w) {
        auto* dialog = qobject_cast<QColorDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        // The colour is set through the dialog object, so the test does not depend on how the
        // dialog is laid out.
        dialog->setCurrentColor(QColor(10, 200, 30));
        dialog->accept();
    });
    panel->colorChoice(3)->click();
    EXPECT_EQ(panel->customColor(), QColor(10, 200, 30));
    EXPECT_EQ(background(), QColor(10, 200, 30));
    EXPECT_EQ(checkedColour(), 3);
    EXPECT_EQ(iconColour(panel->backgroundButton()->icon()), prefixColour("split_back_custom"));
    EXPECT_EQ(panel->backgroundButton()->palette().color(QPalette::Button), QColor(10, 200, 30));
}

TEST_F(SplitPanelTest, IconsFollowTheCheckedButtonsOverAStyleChange)
{
    setUp();
    panel->modeChoice(3)->click();
    panel->colorChoice(0)->click();
    // The icons are emptied first, so the right ones afterwards can come only from the style
    // change, which has to look up the checked buttons.
    panel->modeButton()->setIcon(QIcon());
    panel->backgroundButton()->setIcon(QIcon());
    auto* style = new Zenfa::Style::ZenfaStyle;
    style->setProperty("ResourcePath", dir.path() + QLatin1Char('/'));
    // QApplication takes ownership of the style. Its ResourcePath has to be set by now, as the
    // icons are fetched during the change.
    QApplication::setStyle(style);
    EXPECT_EQ(iconColour(panel->modeButton()->icon()), prefixColour("split_hor1"));
    EXPECT_EQ(iconColour(panel->backgroundButton()->icon()), prefixColour("split_back_white"));
}

TEST_F(SplitPanelTest, ButtonsLookLikeTheirGolden)
{
    setUp();
    vftest::GalleryPage page(QSize(120, 40));
    // The container is given up to the page, so the fixture's pointer is empty and TearDown does
    // not delete it a second time.
    page.place(container.release(), QRect(0, 0, 120, 40));
    EXPECT_TRUE(vftest::matchesGolden(
        vftest::grabPage(page),
        vftest::goldenPath("view", vftest::goldenName("ZenfaStyle", 1, "SplitPanel")), 8));
}

} // namespace
