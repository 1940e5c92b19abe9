/*
 * Replaces the object name and resource folder that the ModernStyle constructor set; drawing is
 * inherited.
 */
#include "styles/ModernGray.h"

#include <QVariant>

namespace Zenfa::Style {

ModernGray::ModernGray()
{
    setObjectName(QStringLiteral("ModernGray"));
    setProperty("ResourcePath", QStringLiteral(":/Styles/ModernGray/"));
}

ModernGray::~ModernGray() = default;

} // namespace Zenfa::Style
