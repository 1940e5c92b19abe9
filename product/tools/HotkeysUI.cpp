/*
 * Keeps one process-wide list of hotkeys and binds them to windows through QActions. Entries are
 * added first; install then claims those without a window and puts the keys on an existing action
 * or a new one. uninstall, or the destruction of the window, drops that window's entries, so they
 * must be added again before another install. Tool tips are rewritten from the same key lists.
 */
#include "product/tools/HotkeysUI.h"

#include <QAction>
#include <QCoreApplication>
#include <QToolButton>
#include <QWidget>

#include <utility>

namespace Zenfa {

namespace {

QList<HotkeyEntry>& registry()
{
    static QList<HotkeyEntry> list;
    return list;
}

void append(const char* name, QObject* target, const QList<QKeySequence>& keys, QObject* receiver,
            std::function<void()> call)
{
    HotkeyEntry entry;
    entry.target = target;
    entry.name = QByteArray(name ? name : "");
    entry.keys = keys;
    entry.receiver = receiver;
    entry.call = std::move(call);
    registry().append(entry);
}

// Gathers the keys on one QAction. The button and the target action lose theirs because Qt treats
// a key held twice in a window as ambiguous and triggers neither.
void installEntry(HotkeyEntry& entry, QWidget* window)
{
    QObject* target = entry.target;
    auto* button = qobject_cast<QToolButton*>(target);
    auto* targetAction = qobject_cast<QAction*>(target);
    if (entry.action) {
        if (button)
            button->setShortcut(QKeySequence());
        if (targetAction)
            targetAction->setShortcuts(QList<QKeySequence>());
        // Set after the clearing above: target and action can be the same object, which would
        // otherwise end up without keys.
        entry.action->setShortcuts(entry.keys);
        window->addAction(entry.action);
        return;
    }
    // An action made by an earlier install and since destroyed is not made again.
    if (entry.createdAction)
        return;
    if (targetAction) {
        targetAction->setShortcuts(QList<QKeySequence>());
        if (!entry.receiver || !entry.call) {
            // The target action itself carries the keys.
            targetAction->setShortcuts(entry.keys);
            window->addAction(targetAction);
            return;
        }
    }
    if (button) {
        button->setShortcut(QKeySequence());
        // A button registered without a call of its own is clicked by the hotkey.
        if (!entry.receiver && !entry.call) {
            entry.receiver = button;
            entry.call = [button] { button->click(); };
        }
    }
    // The window is the parent and deletes the action with itself; createdAction tells uninstall
    // to delete it sooner.
    auto* action = new QAction(window);
    entry.action = action;
    entry.createdAction = true;
    if (entry.receiver && entry.call)
        QObject::connect(action, &QAction::triggered, entry.receiver.data(), entry.call);
    action->setShortcuts(entry.keys);
    window->addAction(action);
}

void forgetWindow(QWidget* window)
{
    QList<HotkeyEntry>& list = registry();
    // Backwards, so that a removal does not shift entries still to be visited.
    for (int i = list.size() - 1; i >= 0; --i) {
        if (list.at(i).window == window)
            list.removeAt(i);
    }
}

void applyButtonTip(const HotkeyEntry& entry, QToolButton* button)
{
    const QString tip = HotkeysUI::withShortcutHint(button->toolTip(), entry.keys);
    button->setToolTip(tip);
    if (entry.action) {
        entry.action->setToolTip(tip);
        entry.action->setStatusTip(button->statusTip());
    }
}

} // namespace

void HotkeysUI::addEntry(const char* name, QObject* target, QAction* action)
{
    append(name, target, action ? action->shortcuts() : QList<QKeySequence>(), nullptr, {});
    registry().last().action = action;
}

void HotkeysUI::addEntry(const char* name, QObject* target, const QKeySequence& key)
{
    append(name, target, {key}, nullptr, {});
}

void HotkeysUI::addCall(const char* name, QObject* target, const QList<QKeySequence>& keys, QObject* receiver,
                        std::function<void()> call)
{
    append(name, target, keys, receiver, std::move(call));
}

void HotkeysUI::install(QWidget* window)
{
    if (!window)
        return;
    bool claimed = false;
    for (HotkeyEntry& entry : registry()) {
        // An entry is claimed once. A repeated install refreshes its shortcuts and adds another
        // destroyed connection just when new entries were claimed.
        if (!entry.window) {
            entry.window = window;
            claimed = true;
        }
        if (entry.window == window)
            installEntry(entry, window);
    }
    // The entries point at the window's buttons and actions: they must not outlive it. Only the
    // address is compared here, as the window is half destroyed by then.
    if (claimed)
        QObject::connect(window, &QObject::destroyed, [window] { forgetWindow(window); });
}

void HotkeysUI::uninstall(QWidget* window)
{
    if (!window)
        return;
    for (const HotkeyEntry& entry : registry()) {
        if (entry.window != window || !entry.action)
            continue;
        // Deleting an action also takes it off the window. The list is trimmed after the loop, as
        // removing entries here would disturb the iteration.
        if (entry.createdAction)
            delete entry.action.data();
        else
            window->removeAction(entry.action);
    }
    forgetWindow(window);
}

void HotkeysUI::retranslate()
{
    for (const HotkeyEntry& entry : registry()) {
        QObject* target = entry.target;
        if (!target) {
            // An entry without a target uses its registered name as the text to translate.
            if (entry.action)
                entry.action->setText(QCoreApplication::translate("HotkeysUI", entry.name.constData()));
            continue;
        }
        if (auto* button = qobject_cast<QToolButton*>(target))
            applyButtonTip(entry, button);
        else if (auto* action = qobject_cast<QAction*>(target))
            action->setToolTip(withShortcutHint(action->text(), entry.keys));
    }
}

bool HotkeysUI::updateButtonTip(QToolButton* button)
{
    if (!button)
        return false;
    for (const HotkeyEntry& entry : registry()) {
        if (entry.target == button) {
            applyButtonTip(entry, button);
            return true;
        }
    }
    return false;
}

// The first entry wins when names repeat. The result is also null for an entry that has no action
// yet.
QAction* HotkeysUI::actionByName(const char* name)
{
    if (!name)
        return nullptr;
    for (const HotkeyEntry& entry : registry()) {
        if (entry.name == name)
            return entry.action;
    }
    return nullptr;
}

// Replaces an earlier hint instead of adding a second one. "Zoom in (Ctrl+I)" with Ctrl+J has q -
// p = 8 and a "+" in between, so it becomes "Zoom in (Ctrl+J)"; "Save (all layers)" has 12 and no
// "+", so its tail is kept. With no keys the old hint is removed and none is added.
QString HotkeysUI::withShortcutHint(QString text, const QList<QKeySequence>& keys)
{
    const int p = text.lastIndexOf(QLatin1String(" ("));
    if (p > 0) {
        const int q = text.lastIndexOf(QLatin1Char(')'));
        const int r = text.lastIndexOf(QLatin1Char('+'));
        // A short parenthesised tail, or one holding a "+", is an earlier hint.
        if (q > p && (q - p < 7 || (p < r && r < q)))
            text.truncate(p);
    }
    if (keys.isEmpty())
        return text;
    return text + QStringLiteral(" (%1").arg(keys.first().toString(QKeySequence::NativeText)) +
           QLatin1Char(')');
}

const QList<HotkeyEntry>& HotkeysUI::entries()
{
    return registry();
}

} // namespace Zenfa
