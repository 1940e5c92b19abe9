/*
 * Edits the caller's style option in place for one scope. The members record what the constructor
 * changed, so the destructor reverts that and nothing else.
 */
#include "styles/FakeDisabledGuard.h"

#include "styles/FakeDisabled.h"

#include <QStyleOption>

namespace Zenfa::Style {

FakeDisabledGuard::FakeDisabledGuard(const QStyleOption* o, const QWidget* widget)
{
    if (!o || !widget || (o->state & QStyle::State_Enabled) || !isFakeDisabled(widget, false))
        return;
    option = const_cast<QStyleOption*>(o);
    option->state |= QStyle::State_Enabled;
    // Noted separately, because an option may be disabled while its palette is on another group,
    // which must then survive the destructor.
    if (option->palette.currentColorGroup() == QPalette::Disabled) {
        option->palette.setCurrentColorGroup(QPalette::Active);
        groupChanged = true;
    }
}

FakeDisabledGuard::~FakeDisabledGuard()
{
    if (!option)
        return;
    option->state &= ~QStyle::State_Enabled;
    if (groupChanged)
        option->palette.setCurrentColorGroup(QPalette::Disabled);
}

} // namespace Zenfa::Style
