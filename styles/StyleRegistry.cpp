#include "styles/StyleRegistry.h"

#include "frame/ZenfaApplication.h"
#include "styles/InterfaceScaling.h"
#include "styles/ModernGray.h"
#include "styles/ModernStyle.h"
#include "styles/ZenfaStyle.h"

#include <QApplication>
#include <QPixmapCache>

#include <algorithm>

namespace Zenfa::Style {

QString defaultStyleName()
{
    return QStringLiteral("ModernGray");
}

QStyle* createStyle(const QString& name)
{
    if (name == QLatin1String("ModernStyle"))
        return new ModernStyle;
    if (name == QLatin1String("ModernGray"))
        return new ModernGray;
    return new ZenfaStyle;
}

void applyStyle(QStyle* style, double scale)
{
    if (!style)
        return;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        delete style;
        return;
    }

    // Only 0 means Auto in the settings; a negative or unreadable value, which only a hand-edited
    // store can hold, is taken the same way rather than shrinking the interface to nothing.
    double s = scale > 0.0 ? scale : autoScale();
    s = std::min(maximumScale(), s);

    QGuiApplication::setDesktopSettingsAware(false);
    if (auto* zenfa = qobject_cast<ZenfaStyle*>(style))
        zenfa->setScaleFactor(s);
    QApplication::setPalette(style->standardPalette());
    QPixmapCache::clear();
    // The application deletes the previous style and re-polishes every widget.
    QApplication::setStyle(style);

    if (ZenfaApplication* app = zenfaApp()) {
        app->setStyleScale(s);
        app->notifyStyleChanged();
    }
}

void loadUIScale(QStyle* style)
{
    double s = autoScale();
    if (ZenfaApplication* app = zenfaApp())
        s = app->settings(QString()).value(QStringLiteral("UIScale"), s).toDouble();
    applyStyle(style, s);
}

} // namespace Zenfa::Style
