#include "styles/StyleIcons.h"

#include "styles/InterfaceScaling.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>
#include <QVariant>

#include <cmath>

namespace Zenfa::Style {

namespace {

bool isAbsoluteName(const QString& name)
{
    if (name.isEmpty())
        return false;
    const QChar first = name.at(0);
    if (first == QLatin1Char('$') || first == QLatin1Char('/') || first == QLatin1Char(':') ||
        first == QLatin1Char('\\'))
        return true;
    return name.size() >= 2 && first.isLetter() && name.at(1) == QLatin1Char(':');
}

} // namespace

QString resolveResourcePath(const QString& name)
{
    if (isAbsoluteName(name))
        return name;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return name;
    const QStyle* style = QApplication::style();
    if (!style)
        return name;
    return style->property("ResourcePath").toString() + name;
}

QPixmap appIconPixmap(int width, bool applyScale)
{
    if (applyScale) {
        const double wanted = std::round(width * uiScale());
        if (!(wanted > 0.0 && wanted < 65536.0))
            return QPixmap();
        width = static_cast<int>(wanted);
    }
    if (width <= 0)
        return QPixmap();

    const QIcon icon = QGuiApplication::windowIcon();
    if (icon.isNull())
        return QPixmap();
    const QList<QSize> sizes = icon.availableSizes(QIcon::Normal, QIcon::Off);
    if (sizes.isEmpty())
        return QPixmap();
    for (const QSize& size : sizes) {
        if (size.width() == width)
            return icon.pixmap(size);
    }
    for (const QSize& size : sizes) {
        if (size.width() > width)
            return icon.pixmap(size).scaledToWidth(width, Qt::SmoothTransformation);
    }
    return icon.pixmap(sizes.first()).scaledToWidth(width, Qt::SmoothTransformation);
}

} // namespace Zenfa::Style
