#pragma once
// Choosing and installing the application-wide style. The application object is built anew for
// every start call of the filter, so the style is created and installed anew each time.

#include <QString>
#include <QStringList>
#include <qnamespace.h>

class QComboBox;
class QStyle;

namespace Zenfa::Style {

// "ModernGray".
QString defaultStyleName();
// A new style of the named class: "ZenfaStyle", "MidStyle", "DarkStyle", "ZenfaOldStyle",
// "ModernStyle" or "ModernGray" (case-sensitive); any other name gives a ZenfaStyle, never null.
// The caller owns the style until it hands it to applyStyle.
QStyle* createStyle(const QString& name);
// The styles a user may choose, classic ones first; the legacy "ZenfaOldStyle" is never offered.
QStringList availableStyleNames();
// True: the chooser and the product window keep to the "Modern" styles unless showOldStyle.
bool modernStylesOnly();
// The setting "Preferences/ShowOldStyle" (false when absent or without an application object).
bool showOldStyle();
// Fills the style chooser with the offered styles (display text in the context "StyleName", the
// style name as item data) and selects the stored "Style"; nothing for a null combo box.
void fillStyleCombo(QComboBox* combo);
// Installs style into the application with the interface scale and takes ownership of it. A
// scale that is not above 0 stands for the automatic scale; the result is limited to
// maximumScale. Every fake-disabled mark is removed first, and every palette the marks set is
// reset. The application object learns the scale and announces the new style.
void applyStyle(QStyle* style, double scale);
// applyStyle with the scale stored in the settings ("UIScale" at the root, 0 meaning Auto).
void loadUIScale(QStyle* style);

// True when the application style is one of the program's modern styles (kind 1); false without
// an application style, for the classic ones and for any style outside the family.
bool isModernStyle();
// A dialog with a title bar and no system buttons.
Qt::WindowFlags dialogWindowFlags();
// Makes the combo box editable or not. The toolkit has no second flag: it is ignored.
void comboSetEditable(QComboBox* combo, bool editable, bool second);

} // namespace Zenfa::Style
