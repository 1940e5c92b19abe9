#pragma once
// Button icons made of compiled-in skin images, one picture per button state, for buttons whose
// look does not come from the style's icon prefixes. Images are looked up under
// ":/png/Resources/" first, then under ":/png/".

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace Zenfa::GUI {

QPixmap skinPixmap(const QString& name);
// baseName + "-normal.png", "-pressed.png", "-hot.png", "-disabled.png" and
// "-pressed-disabled.png"; missing pictures are skipped.
QIcon skinStateIcon(const QString& baseName);

} // namespace Zenfa::GUI
