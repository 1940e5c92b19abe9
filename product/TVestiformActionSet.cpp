#include "product/TVestiformActionSet.h"

#include "application/ZenfaApplication.h"
#include "frame/Locations.h"
#include "frame/NativeApplication.h"
#include "config/ProductInfo.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QUrl>

namespace {

// The tutorial page: language code, then the product's name in lower case with blanks as '-'.
QString tutorialPageUrl()
{
    QString name = productName().toLower();
    name.replace(QLatin1Char(' '), QLatin1Char('-'));
    return productSiteAddress() +
           QStringLiteral("/%1/%2-tutorial/howwork/index.php").arg(productLanguageCode(), name);
}

QString makerHomePageUrl()
{
    return productSiteAddress() + QStringLiteral("?ref=8bf");
}

} // namespace

// TActionWrapper

TActionWrapper::TActionWrapper(QObject* parent) : QAction(parent)
{
    // bindToolButton gives actions the icons of their buttons; these are not to appear in the
    // menus.
    setIconVisibleInMenu(false);
}

// Stores both flags inverted: a visible but disabled action gives hiddenMemo 0 and disabledMemo 1.
// A second call overwrites the first.
void TActionWrapper::rememberState()
{
    hiddenMemo = isVisible() ? 0 : 1;
    disabledMemo = isEnabled() ? 0 : 1;
}

// Each memo goes back to 2 once applied, so a second call changes nothing.
void TActionWrapper::restoreState()
{
    if (hiddenMemo != 2) {
        setVisible(hiddenMemo == 0);
        hiddenMemo = 2;
    }
    if (disabledMemo != 2) {
        QAction::setEnabled(disabledMemo == 0);
        disabledMemo = 2;
    }
}

// A state set here while the set is busy outlasts the return to idle, because restoreState finds
// nothing to apply. QAction::setEnabled is not virtual, so a call through a plain QAction pointer
// bypasses this and keeps the memo.
void TActionWrapper::setEnabled(bool enabled)
{
    disabledMemo = 2;
    QAction::setEnabled(enabled);
}

// TVestiformActionSet

TVestiformActionSet::TVestiformActionSet(QWidget* parent) : QObject(parent), window(parent)
{
    apply = new TActionWrapper(this);
    apply->setShortcut(QKeySequence::Save);
    help = new TActionWrapper(this);
    help->setShortcut(QKeySequence::HelpContents);
    site = new TActionWrapper(this);
    options = new TActionWrapper(this);
    cancel = new TActionWrapper(this);
    run = new TActionWrapper(this);
    run->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_R));
    homePage = new TActionWrapper(this);

    // Having no parent, the bar is deleted in the destructor.
    bar = new QMenuBar(nullptr);
    runItems = bar->addMenu(macMenuRun());
    // A separate item rather than run itself, since it also has to stand for cancel.
    runProxyAction = runItems->addAction(macMenuRun());
    proxyTarget = run;
    helpItems = bar->addMenu(macMenuHelp());
    helpItems->addAction(help);
    helpItems->addAction(site);
    helpItems->addAction(homePage);
    helpItems->addSeparator();
    quitAction = helpItems->addAction(macMenuQuit(), this, &TVestiformActionSet::OnQuitTriggered);
    // On macOS the roles move Quit and Preferences into the application menu.
    quitAction->setMenuRole(QAction::QuitRole);
    preferencesAction =
        helpItems->addAction(macMenuPreferences(), this, &TVestiformActionSet::OnShowOptionsTriggered);
    preferencesAction->setMenuRole(QAction::PreferencesRole);
    preferencesAction->setIconVisibleInMenu(false);
    // Needs all menus and items above, as it sets the text of each without a check.
    setTexts();

    connect(help, &QAction::triggered, this, &TVestiformActionSet::showHelp);
    connect(site, &QAction::triggered, this, &TVestiformActionSet::visitSite);
    connect(homePage, &QAction::triggered, this, &TVestiformActionSet::openProductWebPage);
    connect(runItems, &QMenu::aboutToShow, this, &TVestiformActionSet::OnMenuAboutToShow);
    connect(helpItems, &QMenu::aboutToShow, this, &TVestiformActionSet::OnMenuAboutToShow);
    connect(runProxyAction, &QAction::triggered, this, &TVestiformActionSet::OnProxyRunTriggered);
    if (auto* app = qobject_cast<ZenfaApplication*>(QCoreApplication::instance()))
        connect(app, &ZenfaApplication::languageChanged, this, &TVestiformActionSet::OnLanguageChanged);
}

TVestiformActionSet::~TVestiformActionSet()
{
    // Takes the menus and the items they created along. The wrapper actions are children of this
    // object and go with it.
    delete bar;
    window = nullptr;
}

// Runs at construction and after each language change. It resets the Run item's text to Run even
// during processing; OnMenuAboutToShow corrects that before the menu is seen.
void TVestiformActionSet::setTexts()
{
    helpItems->setTitle(macMenuHelp());
    apply->setText(macMenuApply());
    runItems->setTitle(macMenuRun());
    cancel->setText(macMenuCancel());
    run->setText(macMenuRun());
    runProxyAction->setText(macMenuRun());
    help->setText(macMenuProductHelp());
    site->setText(macMenuSite());
    options->setText(macMenuPreferences());
    quitAction->setText(macMenuQuit());
    preferencesAction->setText(macMenuPreferences());
    homePage->setText(macMenuHomePage());
}

void TVestiformActionSet::setBusyState(int state)
{
    const int current = busy;
    if (state == 1 && current == 2) {
        cancel->rememberState();
        cancel->QAction::setEnabled(false);
        return;
    }
    if (state == 2 && current == 1) {
        cancel->restoreState();
        return;
    }
    if (state == current)
        return;
    busy = state;
    TActionWrapper* const six[] = {apply, cancel, help, site, options, homePage};
    if (state != 0) {
        // Remembered before anything is disabled, so an Apply that was disabled beforehand is
        // disabled again afterwards. run is not among the six and keeps its state.
        for (TActionWrapper* action : six)
            action->rememberState();
        // The base class's setEnabled is called on purpose: the wrapper's own would erase the
        // state just remembered.
        for (TActionWrapper* action : {apply, help, site, options, homePage})
            action->QAction::setEnabled(false);
        cancel->QAction::setEnabled(state == 1);
    } else {
        for (TActionWrapper* action : six)
            action->restoreState();
    }
}

// Prefers the installed help page and opens the online tutorial only if there is no such file.
void TVestiformActionSet::showHelp()
{
    const QString local = Zenfa::Locations::find(Zenfa::Locations::Help, QStringLiteral("index.html"));
    if (!local.isEmpty() && QFileInfo(local).isFile())
        QDesktopServices::openUrl(QUrl::fromLocalFile(local));
    else
        QDesktopServices::openUrl(QUrl(tutorialPageUrl()));
}

void TVestiformActionSet::visitSite()
{
    QDesktopServices::openUrl(QUrl(makerHomePageUrl()));
}

void TVestiformActionSet::openProductWebPage()
{
    QDesktopServices::openUrl(QUrl(productWebPageUrl()));
}

void TVestiformActionSet::OnLanguageChanged(QString)
{
    setTexts();
}

// The posted event is handled after the menu action has returned, and the event queue owns it.
// window becomes null by itself when the widget is destroyed.
void TVestiformActionSet::OnQuitTriggered()
{
    // The window's own close handling decides, as for any other close.
    if (window)
        QCoreApplication::postEvent(window, new QCloseEvent);
}

// The menu item is not disabled with the set, so the state of options decides whether the click
// counts.
void TVestiformActionSet::OnShowOptionsTriggered()
{
    if (options->isEnabled())
        options->trigger();
}

// Both menus are connected here, but only the Run menu needs preparing. While processing its item
// stands for cancel, otherwise for run, and then it is enabled only if run is both visible and
// enabled.
void TVestiformActionSet::OnMenuAboutToShow()
{
    if (sender() != runItems)
        return;
    if (busy != 1) {
        proxyTarget = run;
        runProxyAction->setEnabled(run->isVisible() && run->isEnabled());
    } else {
        proxyTarget = cancel;
        runProxyAction->setEnabled(true);
    }
    runProxyAction->setText(proxyTarget->text());
}

// If the menu was opened during processing and the work ends before the click, busy is 0 but the
// target is still cancel: nothing is triggered, and the click does not start a new run.
void TVestiformActionSet::OnProxyRunTriggered(bool)
{
    // The state may have changed since the menu was opened.
    if ((busy == 1 && proxyTarget == cancel) || (busy != 1 && proxyTarget == run))
        proxyTarget->trigger();
}

// The copying must come first: setDefaultAction makes the button show the action's icon and tips,
// so its own would be lost. A null action or button is ignored.
void bindToolButton(QAction* action, QToolButton* button)
{
    if (!action || !button)
        return;
    action->setIcon(button->icon());
    action->setToolTip(button->toolTip());
    action->setStatusTip(button->statusTip());
    button->setDefaultAction(action);
}

