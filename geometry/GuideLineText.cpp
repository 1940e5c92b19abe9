#include "geometry/GuideLineText.h"

#include <QStringList>

#include <cmath>

namespace Zenfa::DataView {

QString GuideLineToString(const GuideLine& line)
{
    return QStringLiteral("%1:%2:%3").arg(line.x).arg(line.y).arg(double(line.angle));
}

namespace {

// From 2^33 on a float no longer moves by 360, so the turning below would never end.
constexpr float kLargestTurnable = 8589934592.0f;

} // namespace

bool GuideLineFromString(GuideLine& out, const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(':'), Qt::SkipEmptyParts, Qt::CaseSensitive);
    if (parts.size() != 3)
        return false;
    bool ok = false;
    out.x = parts[0].toDouble(&ok);
    if (!ok)
        return false;
    out.y = parts[1].toDouble(&ok);
    if (!ok)
        return false;
    float angle = float(parts[2].toDouble(&ok));
    out.angle = angle;
    if (!ok)
        return false;
    if (!std::isfinite(angle) || std::fabs(angle) >= kLargestTurnable)
        return false;
    // Turned one step at a time in float arithmetic, as stored texts have always been read.
    while (angle < -180.0f)
        angle += 360.0f;
    while (angle > 180.0f)
        angle -= 360.0f;
    out.angle = angle;
    return true;
}

} // namespace Zenfa::DataView
