#pragma once
// Alerts and message boxes. With a display they are modal toolkit boxes; on the offscreen and
// minimal platforms, or without a display, the title and the text go to the standard error stream
// as one line and the default answer comes back at once, so that nothing ever waits on a box.

#include <QString>
#include <QStringList>

namespace Zenfa::Platform {

enum class AlertIcon { None, Information, Warning, Critical };

// True when a box can be shown to a person.
bool alertsInteractive();

// A worker started where there is no display (no DISPLAY, no WAYLAND_DISPLAY) and no platform
// chosen by QT_QPA_PLATFORM runs its toolkit on the offscreen platform instead of aborting when the
// application object is built. Call before that object exists; a chosen platform is never changed.
void useOffscreenPlatformWithoutDisplay();

// Shows a modal box with the given buttons and returns the index of the pressed one; returns
// defaultButton (or 0 when it is negative) without showing anything when not interactive.
// Without buttons the box has one, "OK" in the interface language, as a box that nothing could
// close would hang the program. A toolkit application object must exist when the box is
// interactive.
int showAlert(AlertIcon icon, const QString& title, const QString& text, const QStringList& buttons = {},
              int defaultButton = -1, const QString& informativeText = QString());

// "Yes" and "No" in the interface language, the buttons of a box that asks.
QStringList yesNoButtons();

}  // namespace Zenfa::Platform
