// The product's actions and menu bar: texts, keys and menus; the idle, processing and busy states
// with their crossed requests; the Run menu's proxy item; the help, site and home-page addresses;
// Quit and Preferences; binding actions to tool buttons.

#include "product/TVestiformActionSet.h"

#include "application/ZenfaApplication.h"
#include "config/ProductInfo.h"
#include "support/AppEnvironment.h"
#include "support/EventCounter.h"
#include "support/EventWait.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Receives the addresses opened through the desktop services, and pokes from bound buttons.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;
    int pokes = 0;

public slots:
    // catchUrls registers this slot by the string "open", so the name, the slot section and the
    // single QUrl parameter must stay as they are; a rename would still compile, but the addresses
    // would no longer arrive.
    void open(const QUrl& url) { opened << url; }
    void poke() { ++pokes; }
};

struct Flags {
    bool visible;
    bool enabled;
    bool operator==(const Flags& o) const { return visible == o.visible && enabled == o.enabled; }
};

// The member order counts: the environment is set up before the application, and the application
// before the first widget, which Qt requires; destruction runs the other way. The set is a raw
// pointer because it belongs to the window and dies with it.
class ActionSetTest : public ::testing::Test {
protected:
    ActionSetTest()
    {
        environment.setUserSetting(QStringLiteral("NoInternet"), QStringLiteral("true"));
        app = std::make_unique<ZenfaApplication>();
        window = std::make_unique<QWidget>();
        set = new TVestiformActionSet(window.get());
    }
    ~ActionSetTest() override
    {
        // The handler table is shared by the whole process, so a handler left in it would reach
        // into later tests.
        for (const char* scheme : {"file", "http", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        // The catcher is declared last and would be destroyed before the window; resetting here
        // takes the window and its set down while the catcher is still there.
        window.reset();
    }

    void catchUrls()
    {
        for (const char* scheme : {"file", "http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
    }
    // Makes a new list on each call but in a fixed order, so position i matches entry i of an
    // earlier snapshot. Run is not among them.
    QList<TActionWrapper*> six() const
    {
        return {set->applyAction(), set->cancelAction(),  set->helpAction(),
                siteAction(),       set->optionsAction(), set->homePageAction()};
    }
    // The site action has no accessor: it is the help menu's second item.
    TActionWrapper* siteAction() const
    {
        return static_cast<TActionWrapper*>(set->helpMenu()->actions().at(1));
    }
    static Flags flags(const QAction* action) { return {action->isVisible(), action->isEnabled()}; }
    QAction* proxyItem() const { return set->runMenu()->actions().at(0); }
    // Emits the signal that a real opening would send, without showing a popup; the proxy item is
    // brought up to date on this signal.
    void openRunMenu() { emit set->runMenu()->aboutToShow(); }

    vftest::AppEnvironment environment;
    std::unique_ptr<ZenfaApplication> app;
    std::unique_ptr<QWidget> window;
    TVestiformActionSet* set = nullptr;
    UrlCatcher catcher;
};

TEST_F(ActionSetTest, ActionsAndMenusCarryTheirTextsAndKeys)
{
    struct Case {
        QAction* action;
        const char* text;
        QKeySequence key;
    };
    const Case cases[] = {
        {set->applyAction(), "Apply", QKeySequence(Qt::CTRL + Qt::Key_S)},
        {set->runAction(), "&Run", QKeySequence(Qt::CTRL + Qt::Key_R)},
        {set->helpAction(), "ZENFA Vestiform &help...", QKeySequence(Qt::Key_F1)},
        {siteAction(), "ZENFA web-site", QKeySequence()},
        {set->optionsAction(), "Preferences...", QKeySequence()},
        {set->cancelAction(), "Cancel", QKeySequence()},
        {set->homePageAction(), "Go to ZENFA Vestiform Home Page", QKeySequence()}, // the English wording
    };
    for (const Case& cs : cases) {
        EXPECT_EQ(cs.action->text().toStdString(), cs.text);
        EXPECT_EQ(cs.action->shortcut(), cs.key) << cs.text;
        EXPECT_FALSE(cs.action->isIconVisibleInMenu()) << cs.text;
        EXPECT_EQ(cs.action->parent(), set) << cs.text;
    }

    QMenuBar* bar = set->menuBar();
    // Without a parent the bar is not deleted by Qt's object tree; TheMenuBarGoesWithTheSet checks
    // that it goes all the same.
    EXPECT_EQ(bar->parent(), nullptr);
    EXPECT_FALSE(bar->isVisible());
    ASSERT_EQ(bar->actions().size(), 2);
    EXPECT_EQ(bar->actions().at(0)->menu(), set->runMenu());
    EXPECT_EQ(bar->actions().at(1)->menu(), set->helpMenu());
    EXPECT_EQ(set->runMenu()->title(), QStringLiteral("&Run"));
    EXPECT_EQ(set->helpMenu()->title(), QStringLiteral("&Help"));
    ASSERT_EQ(set->runMenu()->actions().size(), 1);
    EXPECT_EQ(proxyItem()->text(), QStringLiteral("&Run"));

    const QList<QAction*> help = set->helpMenu()->actions();
    ASSERT_EQ(help.size(), 6);
    EXPECT_EQ(help.at(0), set->helpAction());
    EXPECT_EQ(help.at(2), set->homePageAction());
    EXPECT_TRUE(help.at(3)->isSeparator());
    EXPECT_EQ(help.at(4)->text(), QStringLiteral("Quit ZENFA Vestiform"));
    EXPECT_EQ(help.at(4)->menuRole(), QAction::QuitRole);
    EXPECT_TRUE(help.at(4)->shortcut().isEmpty());
    EXPECT_EQ(help.at(5)->text(), QStringLiteral("Preferences..."));
    EXPECT_EQ(help.at(5)->menuRole(), QAction::PreferencesRole);
    EXPECT_FALSE(help.at(5)->isIconVisibleInMenu());
}

// The first round runs state 1, processing, and the second state 2, busy, on the same set, so the
// second also shows that the first left nothing behind.
TEST_F(ActionSetTest, ProcessingAndBusyRestoreEveryFlagAfterwards)
{
    for (const int state : {1, 2}) {
        SCOPED_TRACE(state);
        // Starts from mixed flags: help hidden, site and Cancel disabled. Had they all been on,
        // switching everything back on would pass for restoring.
        set->helpAction()->setVisible(false);
        siteAction()->setEnabled(false);
        set->cancelAction()->setEnabled(false);
        set->homePageAction()->setVisible(true);
        QList<Flags> before;
        for (QAction* action : six())
            before << flags(action);

        set->setBusyState(state);
        EXPECT_EQ(set->busyState(), state);
        for (QAction* action : six())
            EXPECT_EQ(action->isEnabled(), state == 1 && action == set->cancelAction())
                << action->text().toStdString();
        // A repeated request must not take a second snapshot: it would remember the disabled flags
        // of the running state, and the return to 0 would restore those.
        set->setBusyState(state); // the same state again changes nothing
        EXPECT_EQ(set->cancelAction()->isEnabled(), state == 1);

        set->setBusyState(0);
        EXPECT_EQ(set->busyState(), 0);
        for (int i = 0; i < six().size(); ++i)
            EXPECT_TRUE(flags(six().at(i)) == before.at(i)) << six().at(i)->text().toStdString();
        // Restoring twice restores nothing more: the memory is spent.
        set->helpAction()->setVisible(true);
        // Help was hidden in the snapshot and is visible now; a snapshot still in force would hide
        // it again here.
        set->setBusyState(0);
        EXPECT_TRUE(set->helpAction()->isVisible());
        set->helpAction()->setVisible(false);
    }
}

// The first request wins: while state 1 or 2 is on, asking for the other does not replace it, and
// a single request for 0 leads back to idle.
TEST_F(ActionSetTest, CrossedRequestsStepByStep)
{
    set->cancelAction()->setEnabled(false); // idle: nothing to cancel

    // A run asked for while busy: Cancel stays off and the state stays busy.
    set->setBusyState(2);
    EXPECT_FALSE(set->cancelAction()->isEnabled());
    set->setBusyState(1);
    EXPECT_EQ(set->busyState(), 2);
    EXPECT_FALSE(set->cancelAction()->isEnabled());
    EXPECT_FALSE(set->applyAction()->isEnabled());
    set->setBusyState(0);
    EXPECT_EQ(set->busyState(), 0);
    EXPECT_TRUE(set->applyAction()->isEnabled());
    EXPECT_FALSE(set->cancelAction()->isEnabled());

    // Busy asked for while processing: Cancel gets back what it had before it was remembered
    // (off here); the state stays processing, and the way back to idle leaves Cancel alone.
    set->setBusyState(1);
    EXPECT_TRUE(set->cancelAction()->isEnabled());
    set->setBusyState(2);
    EXPECT_EQ(set->busyState(), 1);
    EXPECT_FALSE(set->cancelAction()->isEnabled());
    EXPECT_FALSE(set->helpAction()->isEnabled());
    // Calls QAction's own setEnabled past the wrapper's, which would drop a remembered flag by
    // itself. If the set still remembered Cancel as off, the return to idle would turn it off and
    // the last check would fail.
    set->cancelAction()->QAction::setEnabled(true);
    set->setBusyState(0);
    EXPECT_TRUE(set->helpAction()->isEnabled());
    EXPECT_TRUE(set->cancelAction()->isEnabled());
}

TEST_F(ActionSetTest, TheWrappersOwnEnableForgetsTheRememberedState)
{
    // The static type decides which setEnabled runs: through a QAction pointer the wrapper's own
    // one would be bypassed and the flag would stay remembered.
    TActionWrapper* apply = set->applyAction();
    set->setBusyState(2);
    apply->setEnabled(false); // forgets "was enabled"
    apply->setVisible(false);
    set->setBusyState(0);
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_TRUE(apply->isVisible()); // the visibility was still remembered
}

TEST_F(ActionSetTest, TheRunMenuOffersCancelDuringARun)
{
    QSignalSpy runs(set->runAction(), &QAction::triggered);
    QSignalSpy cancels(set->cancelAction(), &QAction::triggered);

    openRunMenu();
    EXPECT_EQ(proxyItem()->text(), QStringLiteral("&Run"));
    EXPECT_TRUE(proxyItem()->isEnabled());
    proxyItem()->trigger();
    EXPECT_EQ(runs.count(), 1);

    set->setBusyState(1);
    openRunMenu();
    EXPECT_EQ(proxyItem()->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(proxyItem()->isEnabled());
    proxyItem()->trigger();
    EXPECT_EQ(cancels.count(), 1);
    EXPECT_EQ(runs.count(), 1);

    // The run ends while the menu is open: its Cancel item does nothing.
    openRunMenu();
    // The item still reads Cancel here, as its text changes when the menu opens, but the trigger
    // reaches neither action: both counts stay at 1.
    set->setBusyState(0);
    proxyItem()->trigger();
    EXPECT_EQ(cancels.count(), 1);
    EXPECT_EQ(runs.count(), 1);

    // A hidden or disabled Run gives a disabled item.
    set->runAction()->setVisible(false);
    openRunMenu();
    EXPECT_EQ(proxyItem()->text(), QStringLiteral("&Run"));
    EXPECT_FALSE(proxyItem()->isEnabled());
    set->runAction()->setVisible(true);
    set->runAction()->setEnabled(false);
    openRunMenu();
    EXPECT_FALSE(proxyItem()->isEnabled());
    set->runAction()->setEnabled(true);
    openRunMenu();
    EXPECT_TRUE(proxyItem()->isEnabled());

    // The help menu's opening leaves the proxy alone.
    set->setBusyState(1);
    emit set->helpMenu()->aboutToShow();
    EXPECT_EQ(proxyItem()->text(), QStringLiteral("&Run"));
}

TEST_F(ActionSetTest, ALanguageChangeSetsTheTextsAgain)
{
    set->setBusyState(1);
    openRunMenu();
    ASSERT_EQ(proxyItem()->text(), QStringLiteral("Cancel"));
    // A marker that is not one of the set's own texts, so finding Apply afterwards proves the text
    // was set again.
    set->applyAction()->setText(QStringLiteral("stale"));
    emit app->languageChanged(QStringLiteral("de"));
    // The proxy falls back to its idle text although state 1 is still on; the text follows the
    // state again at the next opening.
    EXPECT_EQ(proxyItem()->text(), QStringLiteral("&Run"));
    EXPECT_EQ(set->applyAction()->text(), QStringLiteral("Apply"));
}

TEST_F(ActionSetTest, HelpOpensTheTutorialWithoutALocalIndex)
{
    catchUrls();
    set->helpAction()->trigger();
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.at(0).toString(),
              productSiteAddress() + QStringLiteral("/en/vestiform-tutorial/howwork/index.php"));
}

TEST_F(ActionSetTest, HelpOpensTheLocalIndexWhenThereIsOne)
{
    // $XDG_DATA_DIRS points at the temporary "shared" folder.
    const QString folder = environment.path(QStringLiteral("shared/vestiform/help"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile index(folder + QStringLiteral("/index.html"));
    // An empty file will do: its existence decides, not its content.
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.close();
    catchUrls();
    set->helpAction()->trigger();
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.at(0), QUrl::fromLocalFile(folder + QStringLiteral("/index.html")));
}

TEST_F(ActionSetTest, SiteAndHomePageOpenTheirAddresses)
{
    catchUrls();
    siteAction()->trigger();
    set->homePageAction()->trigger();
    ASSERT_EQ(catcher.opened.size(), 2);
    EXPECT_EQ(catcher.opened.at(0).toString(), productSiteAddress() + QStringLiteral("?ref=8bf"));
    EXPECT_EQ(catcher.opened.at(1).toString(), productWebPageUrl());
}

TEST_F(ActionSetTest, QuitPostsACloseToTheWindow)
{
    vftest::EventCounter closes(window.get(), QEvent::Close);
    window->setAttribute(Qt::WA_DontShowOnScreen);
    window->show();
    // The trigger has to return before the window sees the close, so the count is still 0 right
    // after it and reaches 1 once events are processed.
    set->helpMenu()->actions().at(4)->trigger();
    EXPECT_EQ(closes.count, 0); // posted, not sent
    // Whether the window closes is its own close handling's decision.
    EXPECT_TRUE(vftest::processEventsUntil(2000, [&] { return closes.count == 1; }));
}

TEST_F(ActionSetTest, PreferencesTriggerTheOptionsActionOnlyWhenItIsEnabled)
{
    QSignalSpy options(set->optionsAction(), &QAction::triggered);
    QAction* preferences = set->helpMenu()->actions().at(5);
    preferences->trigger();
    EXPECT_EQ(options.count(), 1);
    set->optionsAction()->setEnabled(false);
    preferences->trigger();
    EXPECT_EQ(options.count(), 1);
}

TEST_F(ActionSetTest, ABoundButtonShowsAndTriggersItsAction)
{
    // Both buttons are children of the window but live on the stack; they leave the scope before
    // the fixture resets the window, so the window does not delete them a second time.
    QToolButton plain(window.get());
    QToolButton wired(window.get());
    QPixmap picture(8, 8);
    picture.fill(Qt::red);
    wired.setIcon(QIcon(picture));
    wired.setToolTip(QStringLiteral("Run the filter"));
    wired.setStatusTip(QStringLiteral("Runs it"));
    // QToolButton takes its icon and tips from its default action, so what the button was given
    // must be copied to the action or it would be lost. The receiver and slot are optional, as the
    // next call shows.
    bindToolButton(set->runAction(), &wired, &catcher, &UrlCatcher::poke);
    bindToolButton(set->helpAction(), &plain);

    EXPECT_EQ(wired.defaultAction(), set->runAction());
    EXPECT_EQ(plain.defaultAction(), set->helpAction());
    EXPECT_FALSE(set->runAction()->icon().isNull());
    EXPECT_EQ(set->runAction()->toolTip(), QStringLiteral("Run the filter"));
    EXPECT_EQ(set->runAction()->statusTip(), QStringLiteral("Runs it"));
    QTest::mouseClick(&wired, Qt::LeftButton);
    EXPECT_EQ(catcher.pokes, 1);
    // A disabled action disables its button.
    set->runAction()->setEnabled(false);
    EXPECT_FALSE(wired.isEnabled());
}

TEST_F(ActionSetTest, TheMenuBarGoesWithTheSet)
{
    // A guarded pointer turns null when the bar is destroyed. After the reset, set dangles, and
    // the fixture's own reset of the window finds nothing left to do.
    QPointer<QMenuBar> bar = set->menuBar();
    window.reset();
    EXPECT_TRUE(bar.isNull());
}

} // namespace

#include "TVestiformActionSet_test.moc"
