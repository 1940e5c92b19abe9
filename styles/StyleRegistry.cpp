#include "styles/StyleRegistry.h"

#include "application/ZenfaApplication.h"
#include "styles/DarkStyle.h"
#include "styles/FakeDisabled.h"
#include "styles/InterfaceScaling.h"
#include "styles/MidStyle.h"
#include "styles/ModernGray.h"
#include "styles/ModernStyle.h"
#include "styles/ZenfaOldStyle.h"
#include "styles/ZenfaStyle.h"

#include <QApplication>
#include <QComboBox>
#include <QPixmapCache>

#include <algorithm>

namespace Zenfa::Style {

QString defaultStyleName()
{
    return QStringLiteral("ModernGray");
}

QStyle* createStyle(const QString& name)
{
    if (name == QLatin1String("ZenfaStyle"))
        return new ZenfaStyle;
    if (name == QLatin1String("MidStyle"))
        return new MidStyle;
    if (name == QLatin1String("DarkStyle"))
        return new DarkStyle;
    if (name == QLatin1String("ZenfaOldStyle"))
        return new ZenfaOldStyle;
    if (name == QLatin1String("ModernStyle"))
        return new ModernStyle;
    if (name == QLatin1String("ModernGray"))
        return new ModernGray;
    return new ZenfaStyle;
}

QStringList availableStyleNames()
{
    // The names are also the source texts of their display names.
    return {QStringLiteral(QT_TRANSLATE_NOOP("StyleName", "ZenfaStyle")),
            QStringLiteral(QT_TRANSLATE_NOOP("StyleName", "MidStyle")),
            QStringLiteral(QT_TRANSLATE_NOOP("StyleName", "DarkStyle")),
            QStringLiteral(QT_TRANSLATE_NOOP("StyleName", "ModernStyle")),
            QStringLiteral(QT_TRANSLATE_NOOP("StyleName", "ModernGray"))};
}

bool modernStylesOnly()
{
    return true;
}

bool showOldStyle()
{
    ZenfaApplication* app = zenfaApp();
    // The toolkit's reading of a stored text: only "", "0" and "false" are false.
    return app && app->settings(QString()).value(QStringLiteral("Preferences/ShowOldStyle"), false).toBool();
}

void fillStyleCombo(QComboBox* combo)
{
    if (!combo)
        return;
    combo->clear();
    combo->setIconSize(QSize(0, 0));

    QString current;
    if (QStyle* style = QApplication::style())
        current = style->objectName();
    if (ZenfaApplication* app = zenfaApp())
        current = app->settings(QString()).value(QStringLiteral("Style"), current).toString();
    const bool old = showOldStyle();
    if (!current.startsWith(QLatin1String("Modern")) && !old)
        current = QStringLiteral("ModernGray");

    QStringList names = availableStyleNames();
    if (names.isEmpty())
        return;
    if (!old)
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [](const QString& n) { return !n.contains(QLatin1String("Modern")); }),
                    names.end());
    for (const QString& name : names)
        combo->addItem(QCoreApplication::translate("StyleName", name.toUtf8().constData()), name);
    combo->setCurrentIndex(
        std::max(0, combo->findData(current, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive)));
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
    // Unmarking one widget at a time resets only that widget's palette; the explicitly disabled
    // widgets inside a marked panel hold palettes of the old style too, so every widget's is reset.
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* w : widgets) {
        setFakeDisabled(w, -1, false);
        restoreFakePalette(w, false);
    }
    QApplication::setPalette(style->standardPalette());
    QPixmapCache::clear();
    // The application deletes the previous style and re-polishes every widget.
    QApplication::setStyle(style);
    // The polish above rescales each widget alone; the windows' layouts and the widgets that the
    // polish skips still need the scale, always from their unscaled sizes, so it never compounds.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows)
        scaleWidget(w, true, s);

    if (ZenfaApplication* app = zenfaApp()) {
        app->setStyleScale(s);
        app->notifyStyleChanged();
    }
}

bool isModernStyle()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    const auto* base = qobject_cast<const BaseStyle*>(QApplication::style());
    return base && base->styleKind() == 1;
}

Qt::WindowFlags dialogWindowFlags()
{
    return Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
}

void comboSetEditable(QComboBox* combo, bool editable, bool second)
{
    Q_UNUSED(second)
    if (combo)
        combo->setEditable(editable);
}

void loadUIScale(QStyle* style)
{
    double s = autoScale();
    if (ZenfaApplication* app = zenfaApp())
        s = app->settings(QString()).value(QStringLiteral("UIScale"), s).toDouble();
    applyStyle(style, s);
}

} // namespace Zenfa::Style
