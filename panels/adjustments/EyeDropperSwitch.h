#pragma once
// The eyedropper buttons of the Levels and Curves panels: a button switched on puts the panel's
// own eyedropper tool into the workspace's image window, keeping the window's previous tool,
// which it gets back when the button is switched off again or the edit ends. While a button is
// on, the popup holding the panel is told to ignore the image window ("IgnoreWidget"), so that a
// click into the image does not close it.

#include "pixels/PixelPlane.h"
#include "view/EyeDropperTool.h"
#include "view/ImageWindow.h"

#include <QAbstractButton>
#include <QPointer>

namespace Zenfa::Document {

class EyeDropperSwitch {
public:
    // panel: the widget whose parent (when it has one) is the holding popup.
    explicit EyeDropperSwitch(QWidget* panel);
    ~EyeDropperSwitch();
    EyeDropperSwitch(const EyeDropperSwitch&) = delete;
    EyeDropperSwitch& operator=(const EyeDropperSwitch&) = delete;

    DataView::EyeDropperTool& Tool() { return m_tool; }
    // The button that is on, or null.
    QAbstractButton* ActiveButton() const { return m_active; }

    // A click on button: switches it on (and any other off) or, when it was the one on, off.
    // Without a window nothing switches and the button shows what it was.
    void Toggle(QAbstractButton* button, DataView::ImageWindow* window);
    // The end of the edit: a window still holding the tool gets its saved tool back.
    void GiveBack(DataView::ImageWindow* window);
    // After a pick: the holding popup becomes active again once the click is over.
    void ReactivatePopup() const;
    // The tool samples its own copy of the plane (sharing its tiles), never a plane that the
    // workspace may replace; an empty plane leaves the tool without a source.
    void SetSource(const DataStorage::PixelPlane& plane);

private:
    void SetIgnoredWidget(QWidget* window) const;

    QWidget* m_panel;
    DataView::EyeDropperTool m_tool;
    DataStorage::PixelPlane m_source;
    QPointer<QAbstractButton> m_active;
    QPointer<DataView::ImageWindow> m_window;
    DataView::AbstractTool* m_saved = nullptr;
};

} // namespace Zenfa::Document
