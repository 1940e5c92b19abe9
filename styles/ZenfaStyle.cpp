#include "styles/ZenfaStyle.h"

#include <QVariant>

namespace Zenfa::Style {

ZenfaStyle::ZenfaStyle()
{
    setObjectName(QStringLiteral("ZenfaStyle"));
    setProperty("ResourcePath", QStringLiteral(":/Styles/ZenfaStyle/"));
}

ZenfaStyle::~ZenfaStyle() = default;

int ZenfaStyle::styleKind() const
{
    return 0;
}

QString ZenfaStyle::resourcePath() const
{
    return property("ResourcePath").toString();
}

} // namespace Zenfa::Style
