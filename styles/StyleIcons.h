#pragma once
// Style resources by name: skin file names relative to the installed style's resource folder, and
// the application icon at a given width.

#include <QPixmap>
#include <QString>

namespace Zenfa::Style {

// Names that begin with '$', '/', ':' or '\', and drive paths ("C:..."), stay as they are; any
// other name gets the application style's "ResourcePath" put in front.
QString resolveResourcePath(const QString& name);
// The application icon width pixels wide (times uiScale, rounded, when applyScale is true), from
// the icon's image of that width, else scaled from the first wider image, else from the first.
// A null pixmap when the application has no icon.
QPixmap appIconPixmap(int width, bool applyScale);

} // namespace Zenfa::Style
