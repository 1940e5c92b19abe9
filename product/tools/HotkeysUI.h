#pragma once
// The product's registry of keyboard shortcuts: one process-wide list of entries, in registration
// order, each tying key sequences to what the user could also press with the mouse (a tool
// button, an action of the window's action set, or a member function of the window). Installing puts the
// keys on the window itself, so they work whatever widget has the focus; the tool tips tell the
// first key of each entry. Tools find the window's actions through it by name.
//
// A window's entries belong to it from its install on, and go when it does (or uninstalls): a
// later window installs and touches only its own entries.

#include <QAction>
#include <QByteArray>
#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <type_traits>

class QObject;
class QToolButton;
class QWidget;

namespace Zenfa {

struct HotkeyEntry {
    // Guarded: the window that owns the action may be gone before the list is emptied.
    QPointer<QAction> action;
    // A QToolButton, a QAction, or null.
    QPointer<QObject> target;
    // Untranslated; translated in the context "HotkeysUI"; the key of actionByName.
    QByteArray name;
    QList<QKeySequence> keys;
    // The keys call `call`, a member function of receiver, for as long as receiver lives.
    QPointer<QObject> receiver;
    // Empty for none.
    std::function<void()> call;
    // The window that installed the entry; null until then.
    QWidget* window = nullptr;
    // Whether install made the action (and so deletes it again).
    bool createdAction = false;
};

class HotkeysUI {
public:
    // An entry for an existing action: its keys are the action's current shortcuts.
    static void addEntry(const char* name, QObject* target, QAction* action);
    // An entry for a target with one key; install makes its action.
    static void addEntry(const char* name, QObject* target, const QKeySequence& key);
    // Entries whose keys call receiver's member function.
    template <class Receiver, class Owner>
    static void addEntry(const char* name, QObject* target, const QKeySequence& key, Receiver* receiver,
                         void (Owner::*slot)())
    {
        addEntry(name, target, QList<QKeySequence>{key}, receiver, slot);
    }
    template <class Receiver, class Owner>
    static void addEntry(const char* name, QObject* target, const QList<QKeySequence>& keys,
                         Receiver* receiver, void (Owner::*slot)())
    {
        static_assert(std::is_base_of<QObject, Receiver>::value && std::is_base_of<Owner, Receiver>::value,
                      "the receiver is an object that has the member function");
        addCall(name, target, keys, receiver, [receiver, slot] { (receiver->*slot)(); });
    }

    // Puts the keys of the entries not yet installed, and again those of window's own, on window.
    static void install(QWidget* window);
    // Removes window's entries and the actions install made or added for them.
    static void uninstall(QWidget* window);
    // Sets every entry's texts and tool tips again, after a change of the interface language.
    static void retranslate();
    // Re-applies the shortcut hint after button's tool tip was rewritten; false when no entry
    // has button as its target.
    static bool updateButtonTip(QToolButton* button);

    // The action of the first entry with this name (byte-wise); null when there is none or the
    // entry has no action yet.
    static QAction* actionByName(const char* name);
    // text without an earlier hint, followed by " (<first key>)"; without keys only the cut.
    static QString withShortcutHint(QString text, const QList<QKeySequence>& keys);

    static const QList<HotkeyEntry>& entries();

private:
    static void addCall(const char* name, QObject* target, const QList<QKeySequence>& keys, QObject* receiver,
                        std::function<void()> call);
};

} // namespace Zenfa
