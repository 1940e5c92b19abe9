#pragma once
// Which installed family the font configuration (fontconfig) gives a family name for Latin text,
// whatever language the user's locale names.

#include <QString>

namespace Zenfa::Platform {

// The family that draws the Latin text of a font of this family, as a locale of a Latin-script
// language ("en") resolves it: the family itself when it is installed, else the one its name
// (a generic name such as "Sans Serif", or a family missing here) is matched to. The locale's own
// language plays no part: under a Japanese or Chinese locale the configuration would match a
// generic name to a font made for that script (on a Debian system with fonts-droid-fallback,
// Droid Sans Fallback) and draw the Latin text with it too. Empty when the configuration answers
// nothing.
QString latinFontFamily(const QString& family);

} // namespace Zenfa::Platform
