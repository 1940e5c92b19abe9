#include "engine/FilterParams.h"

#include "frame/Logger.h"

#include <boost/property_tree/ptree.hpp>

#include <QByteArray>
#include <QCoreApplication>
#include <QDataStream>
#include <QtEndian>

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the host's record is stored in the machine's byte order");

namespace {

constexpr std::size_t kPathField = sizeof(FilterParamRecord::texturePath);

std::int32_t clampTo(std::int32_t v, std::int32_t lo, std::int32_t hi)
{
    return std::min(std::max(v, lo), hi);
}

// Truncation with the processor's conversion: NaN and values beyond 32 bits give INT_MIN
// instead of undefined behaviour.
std::int32_t truncToInt(float x)
{
    return _mm_cvttss_si32(_mm_set_ss(x));
}
std::int32_t truncToInt(double x)
{
    return _mm_cvttsd_si32(_mm_set_sd(x));
}

// Nearest integer with halves towards positive infinity, also below zero (-2.5 gives -2).
template <typename T> std::int32_t roundHalfUp(T x)
{
    if (x >= T(0))
        return truncToInt(x + T(0.5));
    const T t = std::trunc(x - T(1));
    return truncToInt(std::trunc(x - t + T(0.5)) + t);
}

bool hueKnown(std::uint16_t hue)
{
    // 36000 is one full turn, which the toolkit reads as 0; 0xFFFF marks an achromatic colour.
    return hue <= 36000 || hue == 0xFFFF;
}

bool halfFinite(std::uint16_t bits)
{
    return (bits & 0x7C00) != 0x7C00;
}

void clampRecordColor(RecordColor& field, const QColor& fallback)
{
    bool known = false;
    const QColor c = colorFromRecord(field, fallback, &known);
    if (!known)
        colorToRecord(c, field);
}

} // namespace

bool operator==(const ProcessParams& a, const ProcessParams& b)
{
    if (!(a.kIn == b.kIn && a.colorPow == b.colorPow))
        return false;
    if (a.monoColorUse != b.monoColorUse)
        return false;
    if (a.monoColorUse)
        return a.monoColor == b.monoColor;
    if (a.TMode != b.TMode || !(a.TScale == b.TScale) || a.TRotate != b.TRotate || a.useColor != b.useColor)
        return false;
    if (a.useColor != 0 && a.TMColor != b.TMColor)
        return false;
    // Written as "not within" so that a NaN on either side makes the records unequal.
    if (!(std::fabs(a.Sv_x - b.Sv_x) <= 1e-12) || !(std::fabs(a.Sv_y - b.Sv_y) <= 1e-12))
        return false;
    return a.ru == b.ru && a.texturePath == b.texturePath;
}

QColor colorFromRecord(const RecordColor& field, const QColor& fallback, bool* known)
{
    const std::uint16_t* w = field.words;
    bool ok = false;
    switch (field.model) {
    case QColor::Invalid:
    case QColor::Rgb:
    case QColor::Cmyk:
        ok = true;
        break;
    case QColor::Hsv:
    case QColor::Hsl:
        ok = hueKnown(w[1]);
        break;
    case QColor::ExtendedRgb:
        ok = halfFinite(w[0]) && halfFinite(w[1]) && halfFinite(w[2]) && halfFinite(w[3]);
        break;
    default:
        break;
    }
    if (known)
        *known = ok;
    if (!ok)
        return fallback;
    return QColor(static_cast<QColor::Spec>(field.model), w[0], w[1], w[2], w[3], w[4]);
}

void colorToRecord(const QColor& color, RecordColor& field)
{
    // The toolkit's stream form carries the colour model and the five words exactly as the colour
    // holds them, for every model.
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        out << color;
    }
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_15);
    qint8 model = 0;
    in >> model;
    std::memset(&field, 0, sizeof field);
    field.model = model;
    for (std::uint16_t& w : field.words) {
        quint16 v = 0;
        in >> v;
        w = v;
    }
}

void clampFilterParamRecord(FilterParamRecord& r)
{
    using namespace FilterParamRange;
    r.monoColorUse = r.monoColorUse ? 1 : 0;
    r.kIn = clampTo(r.kIn, kInMin, kInMax);
    r.colorPow = clampTo(r.colorPow, colorPowMin, colorPowMax);
    r.TScale = clampTo(r.TScale, TScaleMin, TScaleMax);
    r.TRotate = clampTo(r.TRotate, TRotateMin, TRotateMax);
    r.useColor = clampTo(r.useColor, useColorMin, useColorMax);
    r.ru = clampTo(r.ru, ruMin, ruMax);
    const ProcessParams defaults;
    clampRecordColor(r.monoColor, defaults.monoColor);
    clampRecordColor(r.TMColor, defaults.TMColor);
}

void setParamsFromUi(const FilterParamRecord& record, ProcessParams& params)
{
    FilterParamRecord r = record;
    const ProcessParams defaults;
    bool known = true;
    params.monoColorUse = r.monoColorUse != 0;
    params.monoColor = colorFromRecord(r.monoColor, defaults.monoColor, &known);
    if (!known)
        qCCritical(panelsLog, "unknown colour model %d of the mono colour, default used\n",
                   int(r.monoColor.model));
    params.TMColor = colorFromRecord(r.TMColor, defaults.TMColor, &known);
    if (!known)
        qCCritical(panelsLog, "unknown colour model %d of the texture colour, default used\n",
                   int(r.TMColor.model));
    clampFilterParamRecord(r);

    params.kIn = float(r.kIn) / 100.0f;
    params.colorPow = float(r.colorPow) / 10.0f;
    params.TScale = float(r.TScale) / 100.0f;
    params.TRotate = r.TRotate;
    params.useColor = r.useColor;
    params.ru = float(r.ru * 3) / 100.0f;
    params.Sv_x = double(float(r.Sv_x) / 100.0f);
    params.Sv_y = double(float(r.Sv_y) / 100.0f);

    if (!std::memchr(r.texturePath, 0, kPathField)) {
        qCCritical(panelsLog, "texture path of the parameter record is not terminated, ignored\n");
        params.texturePath.clear();
    } else {
        params.texturePath = Zenfa::decodeTextField(r.texturePath, std::int32_t(kPathField));
    }
}

bool setUiFromParams(FilterParamRecord& record, const ProcessParams& params, QString* error)
{
    record.monoColorUse = params.monoColorUse ? 1 : 0;
    std::memset(record.reserved0, 0, sizeof record.reserved0);
    colorToRecord(params.monoColor, record.monoColor);
    record.kIn = roundHalfUp(params.kIn * 100.0f);
    record.colorPow = roundHalfUp(params.colorPow * 10.0f);
    record.TScale = roundHalfUp(params.TScale * 100.0f);
    record.TRotate = params.TRotate;
    record.useColor = params.useColor;
    colorToRecord(params.TMColor, record.TMColor);
    record.Sv_x = roundHalfUp(params.Sv_x * 100.0);
    record.Sv_y = roundHalfUp(params.Sv_y * 100.0);
    record.ru = roundHalfUp(params.ru / 3.0f * 100.0f);
    std::memset(record.texturePath, 0, kPathField);
    if (!Zenfa::encodeTextField(record.texturePath, params.texturePath, std::uint32_t(kPathField))) {
        // A cut path would decode to a different file, so the record keeps no path at all.
        if (error)
            *error = QCoreApplication::translate("Tessellor",
                                                 "The texture path is too long to be kept with the filter's "
                                                 "parameters. Please move the texture to a shorter path.");
        return false;
    }
    return true;
}

namespace {

struct IntegerKey {
    std::uint32_t key;
    std::int32_t FilterParamRecord::*field;
    std::int32_t lo;
    std::int32_t hi;
};

using namespace FilterParamRange;
constexpr std::int32_t kNoLimitLo = INT32_MIN;
constexpr std::int32_t kNoLimitHi = INT32_MAX;
const IntegerKey kIntegerKeys[] = {
    {kZSc, &FilterParamRecord::TScale, TScaleMin, TScaleMax},
    {kZRo, &FilterParamRecord::TRotate, TRotateMin, TRotateMax},
    {kZuT, &FilterParamRecord::useColor, useColorMin, useColorMax},
    {kZkI, &FilterParamRecord::kIn, kInMin, kInMax},
    {kZCP, &FilterParamRecord::colorPow, colorPowMin, colorPowMax},
    {kZRu, &FilterParamRecord::ru, ruMin, ruMax},
    {kZSx, &FilterParamRecord::Sv_x, kNoLimitLo, kNoLimitHi},
    {kZSy, &FilterParamRecord::Sv_y, kNoLimitLo, kNoLimitHi},
};

void readColorItem(const Zenfa::ParamTree& item, RecordColor& field)
{
    const QString name = QString::fromStdString(item.get<std::string>("v"));
    // The toolkit's invalid colour stands for a name it does not know.
    colorToRecord(QColor::isValidColor(name) ? QColor(name) : QColor(), field);
}

void readPathItem(const Zenfa::ParamTree& item, FilterParamRecord& record)
{
    const std::string text = item.get<std::string>("v");
    // Too long a text would have to be cut, and a cut path names another file.
    if (text.size() >= kPathField)
        throw boost::property_tree::ptree_bad_data("texture path text longer than its field", text.size());
    if (text.find('\0') != std::string::npos)
        throw boost::property_tree::ptree_bad_data("texture path text holds a zero byte", text.size());
    std::memset(record.texturePath, 0, kPathField);
    std::memcpy(record.texturePath, text.data(), text.size());
}

} // namespace

void readFilterParams(FilterParamRecord& record, const Zenfa::ParamTree& tree)
{
    setUiFromParams(record, ProcessParams());
    for (const auto& child : tree) {
        const Zenfa::ParamTree& item = child.second;
        // A missing key is a bad item like a missing value: logged and skipped, never the end of
        // the reading.
        try {
            const std::uint32_t key = Zenfa::decodeKey(item.get<std::string>("n"));
            switch (key) {
            case kZuM:
                record.monoColorUse = item.get<bool>("v") ? 1 : 0;
                break;
            case kZMC:
                readColorItem(item, record.monoColor);
                break;
            case kZTC:
                readColorItem(item, record.TMColor);
                break;
            case kZIm:
                readPathItem(item, record);
                break;
            default:
                for (const IntegerKey& k : kIntegerKeys) {
                    if (k.key == key) {
                        record.*k.field = clampTo(item.get<std::int32_t>("v"), k.lo, k.hi);
                        break;
                    }
                }
                break;
            }
        } catch (const boost::property_tree::ptree_error& e) {
            qCCritical(panelsLog, "ptree_error caught, %s, key = %s\n", e.what(),
                       item.get<std::string>("n", std::string()).c_str());
        }
    }
}

void writeFilterParams(const FilterParamRecord& record, Zenfa::ParamTree& tree)
{
    const ProcessParams defaults;
    const auto colorName = [](const RecordColor& field, const QColor& fallback) {
        return colorFromRecord(field, fallback).name().toStdString();
    };
    Zenfa::putBooleanParam(tree, kZuM, record.monoColorUse != 0);
    Zenfa::putTextParam(tree, kZMC, colorName(record.monoColor, defaults.monoColor));
    Zenfa::putIntegerParam(tree, kZSc, record.TScale);
    Zenfa::putIntegerParam(tree, kZRo, record.TRotate);
    Zenfa::putIntegerParam(tree, kZuT, record.useColor);
    Zenfa::putTextParam(tree, kZTC, colorName(record.TMColor, defaults.TMColor));
    // An unterminated field is no path at all, as when the record is read.
    const std::size_t pathLength = strnlen(record.texturePath, kPathField);
    Zenfa::putTextParam(
        tree, kZIm, pathLength < kPathField ? std::string(record.texturePath, pathLength) : std::string());
    Zenfa::putIntegerParam(tree, kZkI, record.kIn);
    Zenfa::putIntegerParam(tree, kZCP, record.colorPow);
    Zenfa::putIntegerParam(tree, kZRu, record.ru);
    Zenfa::putIntegerParam(tree, kZSx, record.Sv_x);
    Zenfa::putIntegerParam(tree, kZSy, record.Sv_y);
}
