/*
 * Lends one eyedropper tool to an image window for as long as a button of the panel is on. The
 * window's own tool is saved when the first button goes on, kept while another button takes over,
 * and put back when the active button is clicked again. The destructor and GiveBack put it back
 * only if the window still holds m_tool, so a tool set by others in the meantime stays.
 */
#include "panels/adjustments/EyeDropperSwitch.h"

#include "view/ImageWindow.h"
#include "widgets/PopupDialog.h"

#include <QAbstractButton>
#include <QTimer>
#include <QVariant>
#include <QWidget>

namespace Zenfa::Document {

EyeDropperSwitch::EyeDropperSwitch(QWidget* panel) : m_panel(panel) {}

EyeDropperSwitch::~EyeDropperSwitch()
{
    // A window must never keep a tool that is gone.
    if (m_window && m_window->GetTool() == &m_tool)
        m_window->SetTool(m_saved);
}

void EyeDropperSwitch::SetIgnoredWidget(QWidget* window) const
{
    if (QWidget* popup = m_panel ? m_panel->parentWidget() : nullptr)
        popup->setProperty("IgnoreWidget",
                           window ? QVariant::fromValue(static_cast<QWidget*>(window)) : QVariant());
}

void EyeDropperSwitch::Toggle(QAbstractButton* button, DataView::ImageWindow* window)
{
    if (!button)
        return;
    // Without a window nothing switches; the click must not leave the button looking on.
    if (!window) {
        button->setChecked(button == m_active);
        return;
    }
    if (button != m_active) {
        if (!m_active) {
            // Saved only on the step from no button to one: on a later change of button the window
            // already holds m_tool, and saving that would lose the tool to return to.
            m_saved = window->GetTool() == &m_tool ? nullptr : window->GetTool();
            SetIgnoredWidget(window);
        } else {
            m_active->setChecked(false);
        }
        m_active = button;
        button->setChecked(true);
        m_window = window;
        window->SetTool(&m_tool);
        m_tool.UpdateCursor(0);
        return;
    }
    button->setChecked(false);
    SetIgnoredWidget(nullptr);
    window->SetTool(m_saved);
    m_active = nullptr;
    m_saved = nullptr;
    m_window = nullptr;
}

void EyeDropperSwitch::GiveBack(DataView::ImageWindow* window)
{
    if (!m_active)
        return;
    if (window && window->GetTool() == &m_tool) {
        window->SetTool(m_saved);
        m_saved = nullptr;
        m_window = nullptr;
    }
}

void EyeDropperSwitch::ReactivatePopup() const
{
    if (auto* popup = qobject_cast<Zenfa::GUI::PopupDialog*>(m_panel ? m_panel->parentWidget() : nullptr))
        QTimer::singleShot(0, popup, &Zenfa::GUI::PopupDialog::Activate);
}

void EyeDropperSwitch::SetSource(const DataStorage::PixelPlane& plane)
{
    m_source = plane;
    // The tool gets the address of the member, so the copy above must come first.
    m_tool.SetSourcePlane(m_source.channelCount() > 0 ? &m_source : nullptr);
}

} // namespace Zenfa::Document
