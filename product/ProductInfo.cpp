/*
 * Supplies fixed strings; productVersion and buildDescription hold separate literals, so change
 * both together.
 */
#include "product/ProductInfo.h"

QString productVersion()
{
    return QStringLiteral("9.0");
}

QString productName()
{
    return QStringLiteral("Vestiform");
}

QString buildDescription()
{
    return QStringLiteral("9.0.911.25358") + QStringLiteral(" plugin") + QStringLiteral(" (64bit)");
}
