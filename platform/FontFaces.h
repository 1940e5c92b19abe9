#pragma once
// Installed font faces by family name, with what their font tables say: the PostScript name (the
// "name" table's record 6) and one byte of the "head" table. Built on the toolkit's font database
// and raw fonts. Any thread may call these, as the toolkit allows for raw fonts.

#include <QFont>
#include <QRawFont>
#include <QString>

#include <cstdint>

namespace Zenfa {

// The face the font database gives the family; false when no installed family has that name.
bool FindFontFace(const QString& family, QRawFont& face);
// The face the toolkit picks for the font (family, weight and style); false when none loads.
bool FontFaceOf(const QFont& font, QRawFont& face);
// The face's PostScript name; false when the "name" table has no readable record 6.
bool FontPostScriptName(const QRawFont& face, QString& name);
// The byte at offset of the face's "head" table; false when the table is shorter.
bool FontHeadByte(const QRawFont& face, int offset, std::uint8_t& byte);

} // namespace Zenfa
