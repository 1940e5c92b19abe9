/*
 * Looks the colour up on the running style by method name, through Qt's meta-object system, so
 * this code needs no link to any style class. Each failed step on the way ends in the caller's
 * fallback.
 */
#include "stylecolors/CustomColor.h"

#include <QApplication>
#include <QMetaObject>
#include <QStyle>

namespace Zenfa::Style {

QColor customColor(int role, const QColor& fallback)
{
    // Without a widget application there is no style to ask.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return fallback;
    QStyle* style = QApplication::style();
    if (!style || !style->inherits("Zenfa::Style::BaseStyle"))
        return fallback;
    const QMetaObject* meta = style->metaObject();
    // invokeMethod prints a warning when it cannot find the method, so a style without it is ruled
    // out first.
    if (meta->indexOfMethod("customRoleColor(int)") < 0)
        return fallback;
    QColor colour;
    if (!QMetaObject::invokeMethod(style, "customRoleColor", Qt::DirectConnection,
                                   Q_RETURN_ARG(QColor, colour), Q_ARG(int, role)) ||
        !colour.isValid())
        return fallback;
    return colour;
}

} // namespace Zenfa::Style
