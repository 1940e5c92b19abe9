#include "frame/MeasureUnits.h"

#include <QCoreApplication>

#include <cmath>

namespace Zenfa {

namespace {
const MeasureUnit kUnits[kMeasureUnitCount] = {
    {"px", QT_TRANSLATE_NOOP("Measure", "pixels"), 0.0, 0},
    {"in", QT_TRANSLATE_NOOP("Measure", "inches"), 25.4, 3},
    {"mm", QT_TRANSLATE_NOOP("Measure", "mm"), 1.0, 1},
    {"cm", QT_TRANSLATE_NOOP("Measure", "cm"), 10.0, 2},
    {"pt", QT_TRANSLATE_NOOP("Measure", "points"), 0.35277, 3},
    {"pc", QT_TRANSLATE_NOOP("Measure", "picas"), 4.23333, 3},
    {"pr", QT_TRANSLATE_NOOP("Measure", "percent"), 0.0, 0},
};

// The rulers' short unit names: the unit's key is the source text.
const struct {
    const char* source;
    const char* comment;
} kShortNames[] = {
    QT_TRANSLATE_NOOP3("Measure", "px", "Short"), QT_TRANSLATE_NOOP3("Measure", "in", "Short"),
    QT_TRANSLATE_NOOP3("Measure", "mm", "Short"), QT_TRANSLATE_NOOP3("Measure", "cm", "Short"),
    QT_TRANSLATE_NOOP3("Measure", "pt", "Short"), QT_TRANSLATE_NOOP3("Measure", "pc", "Short"),
};
} // namespace

const MeasureUnit* measureUnits()
{
    return kUnits;
}

const MeasureUnit* pixelsUnit()
{
    return &kUnits[0];
}

const MeasureUnit* percentUnit()
{
    return &kUnits[6];
}

QString unitName(int index)
{
    if (index < 0 || index >= kMeasureUnitCount)
        return QString();
    return QCoreApplication::translate("Measure", kUnits[index].name);
}

QString unitShortName(const QString& key)
{
    if (key == QLatin1String("pr"))
        return QStringLiteral("%");
    for (const auto& name : kShortNames)
        if (key == QLatin1String(name.source))
            return QCoreApplication::translate("Measure", name.source, name.comment);
    return QCoreApplication::translate("Measure", key.toUtf8().constData(), "Short");
}

double convertUnits(const MeasureUnit* from, const MeasureUnit* to, int reference, double value,
                    double resolution)
{
    if (from == to)
        return value;
    const double pixelMm = 25.4 / resolution;
    auto mmPer = [pixelMm](const MeasureUnit* u) {
        return u->millimetresPerUnit == 0.0 ? pixelMm : u->millimetresPerUnit;
    };

    double millimetres;
    if (from == percentUnit()) {
        if (std::fabs(static_cast<float>(value)) <= 1e-6f)
            return 0.0;
        const double pixels = reference * value / 100.0;
        if (to == pixelsUnit())
            return pixels;
        millimetres = pixels * pixelMm;
    } else if (to == percentUnit()) {
        if (reference == 0)
            return 0.0;
        const double pixels = from == pixelsUnit() ? value : value * mmPer(from) / pixelMm;
        return pixels * 100.0 / reference;
    } else {
        millimetres = value * mmPer(from);
    }

    if (to->millimetresPerUnit == 0.0)
        return millimetres / pixelMm;
    const double quotient = millimetres / to->millimetresPerUnit;
    if (to->decimals == 0)
        return quotient;
    // Rounded half away from zero to the unit's decimals. The rounding is done in double
    // precision: a 32-bit integer would overflow for large sizes.
    const double scale = std::pow(10.0, to->decimals);
    double q = quotient * scale;
    q = std::trunc(q < 0 ? q - 0.5 : q + 0.5);
    return q / scale;
}

} // namespace Zenfa
