/*
 * Collects named actions with a snapshot of their shortcuts in one shared list; a later change of
 * an action's shortcuts does not reach its entry.
 */
#include "product/HotkeysUI.h"

#include <QAction>

namespace Zenfa {

namespace {

// The list is built on first use, so static initialisers elsewhere can already register entries.
QList<HotkeyEntry>& registry()
{
    static QList<HotkeyEntry> list;
    return list;
}

} // namespace

void HotkeysUI::addEntry(const char* name, QObject* target, QAction* action)
{
    HotkeyEntry entry;
    entry.action = action;
    entry.target = target;
    entry.name = QByteArray(name ? name : "");
    if (action)
        entry.keys = action->shortcuts();
    registry().append(entry);
}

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

const QList<HotkeyEntry>& HotkeysUI::entries()
{
    return registry();
}

} // namespace Zenfa
