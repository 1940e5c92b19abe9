/*
 * Passes visibility on to the content widget, held through a QPointer so that one already deleted
 * is skipped; closing hides it the same way and then emits hidden_by_close.
 */
#include "widgets/DockPanel.h"

#include <QWidget>

namespace Zenfa::GUI {

DockPanel::DockPanel(QWidget* widget, const QString& title, QObject* parent)
    : QObject(parent), content(widget), caption(title)
{
}

void DockPanel::show()
{
    setVisible(true);
}

void DockPanel::hide()
{
    setVisible(false);
}

void DockPanel::hide_by_close()
{
    setVisible(false);
    emit hidden_by_close();
}

void DockPanel::setVisible(bool visible)
{
    if (content)
        content->setVisible(visible);
}

void DockPanel::setPinned(bool pinnedArg)
{
    pinned = pinnedArg;
}

} // namespace Zenfa::GUI
