#include "styles/ModernStyle.h"

#include <QVariant>

namespace Zenfa::Style {

ModernStyle::ModernStyle()
{
    setObjectName(QStringLiteral("ModernStyle"));
    setProperty("ResourcePath", QStringLiteral(":/Styles/ModernStyle/"));
}

ModernStyle::~ModernStyle() = default;

int ModernStyle::styleKind() const
{
    return 1;
}

} // namespace Zenfa::Style
