/*
 * Writes a colour as RGB(r/g/b) with fractions of five decimals, and reads that form or "#" with
 * three hexadecimal pairs. Alpha is not written, and a colour read back is opaque. Text in neither
 * form gives white, while a bad component inside a recognised form counts as 0.
 */
#include "frame/SettingsColorText.h"

#include <QColor>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace Zenfa {

namespace {

// A text that is not a number, NaN among them, reads as 0.
double component(const QString& text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || std::isnan(v))
        return 0.0;
    // Infinities end at 0 or 1 here; NaN had to go earlier, as clamping does not remove it.
    return std::clamp(v, 0.0, 1.0);
}

int hexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// The pair of hexadecimal digits at pos as a fraction of 255; 0 when missing or not hexadecimal.
double hexPair(const QString& text, int pos)
{
    // In "#12345" the pair at 5 lacks its second digit, so blue is 0.
    if (pos + 1 >= text.size())
        return 0.0;
    const int high = hexDigit(text.at(pos));
    const int low = hexDigit(text.at(pos + 1));
    if (high < 0 || low < 0)
        return 0.0;
    return (high * 16 + low) / 255.0;
}

} // namespace

QString colorToText(const QColor& color)
{
    return QStringLiteral("RGB(%1/%2/%3)")
        .arg(color.redF(), 0, 'f', 5)
        .arg(color.greenF(), 0, 'f', 5)
        .arg(color.blueF(), 0, 'f', 5);
}

QColor colorFromText(const QString& text)
{
    QColor color(Qt::white);
    const QString rest = text.startsWith(QLatin1String("RGB"), Qt::CaseInsensitive) ? text.mid(3) : text;
    if (rest.startsWith(QLatin1Char('(')) && rest.endsWith(QLatin1Char(')')) && rest.size() >= 2) {
        // Empty parts are kept so that "(1//0)" still has three components, the middle one read as
        // 0.
        const QStringList parts = rest.mid(1, rest.size() - 2).split(QLatin1Char('/'), Qt::KeepEmptyParts);
        if (parts.size() == 3)
            color.setRgbF(component(parts[0]), component(parts[1]), component(parts[2]), 1.0);
    } else if (text.startsWith(QLatin1Char('#'))) {
        color.setRgbF(hexPair(text, 1), hexPair(text, 3), hexPair(text, 5), 1.0);
    }
    return color;
}

} // namespace Zenfa
