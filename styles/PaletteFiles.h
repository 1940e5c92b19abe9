#pragma once
// The two palette files of a style. "Standard.palette" fills the toolkit palette the style hands
// out as its standard palette; "Extended.palette" fills the custom colour roles. Both are XML:
// every "color" element at any depth, in document order, names a role in its "name" attribute and
// gives decimal values 0..255 separated by ";" (empty parts ignored). A later entry for a role
// replaces an earlier one.

#include <QColor>
#include <QPalette>
#include <QRgb>

#include <map>

class QXmlStreamReader;

namespace Zenfa::Style {

// Custom role id (1..117) to colour; a role no entry set is absent, which is what makes a lookup
// fall back.
using ExtendedPalette = std::map<int, QRgb>;

// Copies of base with every entry of the stream applied. A syntax error anywhere returns base
// unchanged; a document type declaration whose name is not "palette" throws std::runtime_error
// ("Type of document is not a palette").
QPalette readStandardPalette(QXmlStreamReader& xml, const QPalette& base);
ExtendedPalette readExtendedPalette(QXmlStreamReader& xml, const ExtendedPalette& base);

// One entry, the reader at a "color" start element. A standard entry needs three valid numbers in
// each of "active", "inactive" and "disabled" (the alpha of a fourth is ignored); a custom entry
// three or four in "active". Entries with an unknown name, a value that is not a decimal 0..255,
// or the wrong count are skipped, so no wrapped or invalid colour enters a palette.
void readStandardColor(QXmlStreamReader& xml, QPalette& palette);
void readCustomColor(QXmlStreamReader& xml, ExtendedPalette& palette);

// The stored colour of role, else fallback unchanged.
QColor lookupCustomColor(const ExtendedPalette& palette, int role, const QColor& fallback);

// The custom role of a file name (exact, case-sensitive), 0 for "None" and -1 for any other text;
// the standard role of a name, or -1.
int customRoleByName(const QString& name);
int standardRoleByName(const QString& name);

} // namespace Zenfa::Style
