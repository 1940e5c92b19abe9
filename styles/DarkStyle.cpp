/*
 * Sets an object name and a resource folder on top of ZenfaStyle.
 */
#include "styles/DarkStyle.h"

#include <QVariant>

namespace Zenfa::Style {

DarkStyle::DarkStyle()
{
    setObjectName(QStringLiteral("DarkStyle"));
    setProperty("ResourcePath", QStringLiteral(":/Styles/DarkStyle/"));
}

} // namespace Zenfa::Style
