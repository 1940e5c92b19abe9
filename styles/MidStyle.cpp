/*
 * Gives the style its object name and its resource folder.
 */
#include "styles/MidStyle.h"

#include <QVariant>

namespace Zenfa::Style {

MidStyle::MidStyle()
{
    setObjectName(QStringLiteral("MidStyle"));
    setProperty("ResourcePath", QStringLiteral(":/Styles/MidStyle/"));
}

} // namespace Zenfa::Style
