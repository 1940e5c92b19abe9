#pragma once
// Choosing and installing the application-wide style. The application object is built anew for
// every start call of the filter, so the style is created and installed anew each time.

#include <QString>

class QStyle;

namespace Zenfa::Style {

// "ModernGray".
QString defaultStyleName();
// A new style of the named class (the names are case-sensitive); any other name gives a
// ZenfaStyle. The caller owns the style until it hands it to applyStyle.
QStyle* createStyle(const QString& name);
// Installs style into the application with the interface scale and takes ownership of it. A
// scale that is not above 0 stands for the automatic scale; the result is limited to
// maximumScale. The application object learns the scale and announces the new style.
void applyStyle(QStyle* style, double scale);
// applyStyle with the scale stored in the settings ("UIScale" at the root, 0 meaning Auto).
void loadUIScale(QStyle* style);

} // namespace Zenfa::Style
