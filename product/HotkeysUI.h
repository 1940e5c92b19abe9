#pragma once
// The product's registry of keyboard shortcuts: one process-wide list of entries, in registration
// order, each naming what the keys stand for. Tools find the window's actions through it by name.

#include <QAction>
#include <QByteArray>
#include <QKeySequence>
#include <QList>
#include <QPointer>

class QObject;

namespace Zenfa {

struct HotkeyEntry {
    // Guarded: the window that owns the action may be gone before the list is emptied.
    QPointer<QAction> action;
    QObject* target = nullptr;
    // Untranslated; the key of actionByName.
    QByteArray name;
    QList<QKeySequence> keys;
    QObject* receiver = nullptr;
    QByteArray slot;
};

class HotkeysUI {
public:
    // An entry for an existing action: its keys are the action's current shortcuts.
    static void addEntry(const char* name, QObject* target, QAction* action);
    // The action of the first entry with this name (byte-wise); null when there is none or the
    // entry has no action yet.
    static QAction* actionByName(const char* name);
    static const QList<HotkeyEntry>& entries();
};

} // namespace Zenfa
