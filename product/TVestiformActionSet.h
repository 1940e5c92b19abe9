#pragma once
// The product's application-level actions (Apply, Cancel, Run, help, the maker's site, the
// product's home page, Preferences, Quit) and the application menu bar that carries them. The
// window binds the actions to its top-bar buttons and switches the set between idle, processing
// and busy. The menu bar has no parent: where the system has a global menu bar it becomes that
// one; elsewhere it is built but never shown, and the buttons and hot keys carry the actions.

#include <QAction>
#include <QObject>
#include <QPointer>

class QMenu;
class QMenuBar;
class QToolButton;
class QWidget;

// An action that can remember its visibility and enabled state and restore them later.
class TActionWrapper : public QAction {
    Q_OBJECT

public:
    explicit TActionWrapper(QObject* parent = nullptr);

    // Stores both flags; restoreState applies what was stored, once.
    void rememberState();
    void restoreState();
    // Forgets the remembered enabled state, then sets the enabled state.
    void setEnabled(bool enabled);

private:
    // 2: nothing remembered; otherwise the remembered flag inverted (0 was visible, 1 was hidden).
    int hiddenMemo = 2;
    // 2: nothing remembered; otherwise 0 was enabled, 1 was disabled.
    int disabledMemo = 2;
};

class TVestiformActionSet : public QObject {
    Q_OBJECT

public:
    explicit TVestiformActionSet(QWidget* parent);
    ~TVestiformActionSet() override;

    TActionWrapper* applyAction() const { return apply; }
    TActionWrapper* helpAction() const { return help; }
    TActionWrapper* optionsAction() const { return options; }
    TActionWrapper* cancelAction() const { return cancel; }
    TActionWrapper* runAction() const { return run; }
    TActionWrapper* homePageAction() const { return homePage; }

    // 0 idle, 1 processing (only Cancel usable), 2 busy (nothing usable).
    void setBusyState(int state);
    int busyState() const { return busy; }

    QMenuBar* menuBar() const { return bar; }
    QMenu* runMenu() const { return runItems; }
    QMenu* helpMenu() const { return helpItems; }

private slots:
    void showHelp();
    void visitSite();
    void openProductWebPage();
    void OnLanguageChanged(QString code);
    void OnQuitTriggered();
    void OnShowOptionsTriggered();
    void OnMenuAboutToShow();
    void OnProxyRunTriggered(bool checked);

private:
    void setTexts();

    QPointer<QWidget> window;
    TActionWrapper* apply = nullptr;
    TActionWrapper* cancel = nullptr;
    TActionWrapper* help = nullptr;
    TActionWrapper* site = nullptr;
    TActionWrapper* options = nullptr;
    TActionWrapper* run = nullptr;
    TActionWrapper* homePage = nullptr;
    // What the Run menu's single item stands for at present: run or cancel.
    QAction* proxyTarget = nullptr;
    QAction* runProxyAction = nullptr;
    QAction* quitAction = nullptr;
    QAction* preferencesAction = nullptr;
    QMenuBar* bar = nullptr;
    QMenu* helpItems = nullptr;
    QMenu* runItems = nullptr;
    int busy = 0;
};

// Copies the button's icon, tool tip and status tip into the action and makes the action the
// button's default action; the second form also connects the action's triggered() to the
// receiver's member function.
void bindToolButton(QAction* action, QToolButton* button);
template <class Receiver, class Slot>
void bindToolButton(QAction* action, QToolButton* button, Receiver* receiver, Slot slot)
{
    bindToolButton(action, button);
    if (action && receiver)
        QObject::connect(action, &QAction::triggered, receiver, slot);
}
