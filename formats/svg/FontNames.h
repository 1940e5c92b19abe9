#pragma once
// Fonts by family, as the toolkit and SVG name them, and by PostScript name, as layered
// Photoshop documents do.

#include <QFont>
#include <QString>

#include <cstdint>

namespace Zenfa::Document::FileFormat {

// The installed face whose PostScript name is exactly name, else a font built from the name's
// words (family, weight word, "Italic"). Never fails.
QFont FontFromPostScriptName(const QString& name);

// Writes the face's PostScript name into name (callers pass it empty), or one built from the
// family, weight and style when the face gives none. With flags: bit 1 (2) when bold is asked
// (weight 58 or more) and the face is not bold, bit 0 (1) when italic is asked and the face is
// not italic.
void PostScriptNameOf(const QFont& font, QString& name, uint32_t* flags);

} // namespace Zenfa::Document::FileFormat
