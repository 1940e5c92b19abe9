/*
 * Loads skin pictures from the compiled-in resources and files each under the icon modes and
 * states it serves. A name found in neither folder gives a null pixmap.
 */
#include "widgets/SkinIcons.h"

namespace Zenfa::GUI {

QPixmap skinPixmap(const QString& name)
{
    QPixmap pixmap(QStringLiteral(":/png/Resources/") + name);
    if (pixmap.isNull())
        pixmap = QPixmap(QStringLiteral(":/png/") + name);
    return pixmap;
}

QIcon skinStateIcon(const QString& baseName)
{
    QIcon icon;
    const auto add = [&](const char* suffix,
                         std::initializer_list<std::pair<QIcon::Mode, QIcon::State>> uses) {
        const QPixmap pixmap = skinPixmap(baseName + QLatin1String(suffix));
        // A skipped picture leaves its state to QIcon, which falls back on the pictures it has.
        if (pixmap.isNull())
            return;
        for (const auto& use : uses)
            icon.addPixmap(pixmap, use.first, use.second);
    };
    add("-normal.png", {{QIcon::Normal, QIcon::Off}});
    // Also used for Active, so a checked button keeps its pressed look under the mouse.
    add("-pressed.png", {{QIcon::Normal, QIcon::On}, {QIcon::Active, QIcon::On}});
    add("-hot.png", {{QIcon::Active, QIcon::Off}});
    add("-disabled.png", {{QIcon::Disabled, QIcon::Off}});
    add("-pressed-disabled.png", {{QIcon::Disabled, QIcon::On}});
    return icon;
}

} // namespace Zenfa::GUI
