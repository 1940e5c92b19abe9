/*
 * Prepares widgets when the style takes them over and resets them when it lets them go. polish
 * runs the toolkit's common step first, then shape and icon, hover, fonts, alignment and arrow
 * pixmaps, and ends with bars and scale. unpolish goes back to fixed defaults such as normal
 * weight and left alignment, because nothing of a widget's earlier state is stored. The arrow
 * pixmaps live in the application-wide QPixmapCache, so that widgets share them.
 */
#include "styles/ModernStyle.h"

#include "styles/StyleIcons.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QListView>
#include <QPixmap>
#include <QPixmapCache>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTreeView>
#include <QVariant>

namespace Zenfa::Style {

namespace {

// The widget kit's spin boxes wrap a toolkit spin box; the styles know them by class name only,
// as the kit is built on the styles.
bool isKitSpinBox(const QWidget* w)
{
    return w->inherits("ZenfaSpinBoxDbl") || w->inherits("ZenfaSpinBox");
}

QAbstractSpinBox* innerSpinBox(QWidget* w)
{
    // Looks at direct children only, so a spin box nested deeper is not taken; the result is null
    // when there is none, which both callers test.
    return w->findChild<QAbstractSpinBox*>(QString(), Qt::FindDirectChildrenOnly);
}

void setFontWeight(QWidget* w, int weight)
{
    // Works on a copy of the widget's own font, so that family and size stay as they are.
    QFont font = w->font();
    font.setWeight(weight);
    w->setFont(font);
}

} // namespace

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

void ModernStyle::polish(QWidget* widget)
{
    QCommonStyle::polish(widget);
    if (!widget)
        return;
    polishShapeAndIcon(widget);

    const bool treeOrList = qobject_cast<QTreeView*>(widget) || qobject_cast<QListView*>(widget);
    if (isHoverWidget(widget, true) || treeOrList)
        widget->setAttribute(Qt::WA_Hover);
    if (qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget) ||
        qobject_cast<QPushButton*>(widget) || qobject_cast<QTabBar*>(widget) || treeOrList)
        setFontWeight(widget, QFont::Bold);
    // Comes after the bold step, so that a widget with this property ends at normal weight
    // whatever its class.
    if (widget->property("unBoldFont").toBool())
        setFontWeight(widget, QFont::Normal);

    if (isKitSpinBox(widget)) {
        if (QAbstractSpinBox* inner = innerSpinBox(widget))
            inner->setAlignment(Qt::AlignCenter);
    }
    if (qobject_cast<QSpinBox*>(widget) || qobject_cast<QDoubleSpinBox*>(widget))
        static_cast<QAbstractSpinBox*>(widget)->setAlignment(Qt::AlignCenter);
    if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        box->setFlat(true);
        box->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }

    // The drop-down arrows, ready before the first paint. The key holds no scale: a later change
    // of the interface scale keeps the pixmaps made here.
    const QString folder = QStringLiteral(":/Styles/") + QApplication::style()->objectName();
    // The full path doubles as the cache key, for example
    // ":/Styles/ModernGray/components/arrow_down-normal.svg" while ModernGray is the application
    // style. A file that does not load is not cached, so it is tried again with the next widget.
    for (const char* name : {"/components/arrow_down-checked.svg", "/components/arrow_down-normal.svg",
                             "/components/arrow_down-disabled.svg"}) {
        const QString key = folder + QLatin1String(name);
        QPixmap pixmap;
        if (QPixmapCache::find(key, &pixmap))
            continue;
        if (loadScaledPixmap(pixmap, key, false))
            QPixmapCache::insert(key, pixmap);
    }

    polishBarsAndScale(widget);
}

void ModernStyle::unpolish(QWidget* widget)
{
    QCommonStyle::unpolish(widget);
    if (!widget)
        return;
    if (isHoverWidget(widget, false))
        widget->setAttribute(Qt::WA_Hover, false);
    if (qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget) ||
        qobject_cast<QPushButton*>(widget) || qobject_cast<QTabBar*>(widget))
        setFontWeight(widget, QFont::Normal);
    if (isKitSpinBox(widget)) {
        if (QAbstractSpinBox* inner = innerSpinBox(widget))
            inner->setAlignment(Qt::AlignLeft);
    }
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(widget))
        spin->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        box->setFlat(false);
        box->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    unpolishBars(widget);
}

} // namespace Zenfa::Style
