#include "engine/FilterParams.h"

#include "frame/Logger.h"
#include "frame/RoundHalfUp.h"

#include <boost/property_tree/ptree.hpp>

#include <QByteArray>
#include <QCoreApplication>
#include <QDataStream>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the host's record is stored in the machine's byte order");

namespace {

constexpr std::size_t kPathField = sizeof(FilterParamRecord::texturePath);

std::int32_t clampTo(std::int32_t v, std::int32_t lo, std::int32_t hi)
{
    return std::min(std::max(v, lo), hi);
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

namespace {

using Spec = FilterParamSpec;
using namespace FilterParamRange;

constexpr Spec numberSpec(std::uint32_t key, const char* setting, Spec::Counts counts,
                          std::int32_t FilterParamRecord::*record, std::int32_t mul, std::int32_t div,
                          std::int32_t lo, std::int32_t hi, bool clamped)
{
    Spec s{Spec::Number, key, setting, counts};
    s.recordNumber = record;
    s.mul = mul;
    s.div = div;
    s.lo = lo;
    s.hi = hi;
    s.clamped = clamped;
    return s;
}

constexpr Spec number(std::uint32_t key, const char* setting, Spec::Counts counts,
                      float ProcessParams::*field, std::int32_t FilterParamRecord::*record, std::int32_t mul,
                      std::int32_t div, std::int32_t lo, std::int32_t hi)
{
    Spec s = numberSpec(key, setting, counts, record, mul, div, lo, hi, true);
    s.real = field;
    return s;
}

constexpr Spec whole(std::uint32_t key, const char* setting, int ProcessParams::*field,
                     std::int32_t FilterParamRecord::*record, std::int32_t lo, std::int32_t hi)
{
    Spec s = numberSpec(key, setting, Spec::InTexture, record, 1, 1, lo, hi, true);
    s.whole = field;
    return s;
}

// The light: a unit vector that the picker keeps inside the disc; the record keeps it as it comes.
constexpr Spec light(std::uint32_t key, const char* setting, double ProcessParams::*field,
                     std::int32_t FilterParamRecord::*record)
{
    Spec s = numberSpec(key, setting, Spec::InTexture, record, 1, 100, -100, 100, false);
    s.fine = field;
    return s;
}

constexpr Spec colour(std::uint32_t key, const char* setting, Spec::Counts counts,
                      QColor ProcessParams::*field, RecordColor FilterParamRecord::*record, const char* what)
{
    Spec s{Spec::Colour, key, setting, counts};
    s.colour = field;
    s.recordColour = record;
    s.what = what;
    return s;
}

constexpr Spec flag()
{
    Spec s{Spec::Flag, kZuM, "monoColorUse", Spec::Always};
    s.flag = &ProcessParams::monoColorUse;
    s.recordFlag = &FilterParamRecord::monoColorUse;
    return s;
}

constexpr Spec path()
{
    return Spec{Spec::Path, kZIm, nullptr, Spec::InTexture};
}

} // namespace

const FilterParamSpec kFilterParams[13] = {
    flag(),
    colour(kZMC, "monoColor", Spec::InMono, &ProcessParams::monoColor, &FilterParamRecord::monoColor,
           "mono colour"),
    number(kZSc, "p3_TScale", Spec::InTexture, &ProcessParams::TScale, &FilterParamRecord::TScale, 1, 100,
           TScaleMin, TScaleMax),
    whole(kZRo, "p3_TRotate", &ProcessParams::TRotate, &FilterParamRecord::TRotate, TRotateMin, TRotateMax),
    whole(kZuT, "p3_useColor", &ProcessParams::useColor, &FilterParamRecord::useColor, useColorMin,
          useColorMax),
    colour(kZTC, "p3_TMColor", Spec::WithTint, &ProcessParams::TMColor, &FilterParamRecord::TMColor,
           "texture colour"),
    path(),
    number(kZkI, "p2_kIn", Spec::Always, &ProcessParams::kIn, &FilterParamRecord::kIn, 1, 100, kInMin,
           kInMax),
    number(kZCP, "p2_colorPow", Spec::Always, &ProcessParams::colorPow, &FilterParamRecord::colorPow, 1, 10,
           colorPowMin, colorPowMax),
    number(kZRu, "p3_ru", Spec::InTexture, &ProcessParams::ru, &FilterParamRecord::ru, 3, 100, ruMin, ruMax),
    light(kZSx, "p3_Sv_x", &ProcessParams::Sv_x, &FilterParamRecord::Sv_x),
    light(kZSy, "p3_Sv_y", &ProcessParams::Sv_y, &FilterParamRecord::Sv_y),
    whole(0, "p3_TMode", &ProcessParams::TMode, nullptr, 0, 2),
};

const FilterParamSpec& filterParam(float ProcessParams::*field)
{
    for (const Spec& s : kFilterParams)
        if (s.real && s.real == field)
            return s;
    throw std::logic_error("no such filter parameter");
}

const FilterParamSpec& filterParam(int ProcessParams::*field)
{
    for (const Spec& s : kFilterParams)
        if (s.whole && s.whole == field)
            return s;
    throw std::logic_error("no such filter parameter");
}

namespace {

bool counted(const Spec& s, bool mono, bool tinted)
{
    switch (s.counts) {
    case Spec::Always:
        return true;
    case Spec::InMono:
        return mono;
    case Spec::InTexture:
        return !mono;
    case Spec::WithTint:
        return !mono && tinted;
    }
    return true;
}

} // namespace

bool operator==(const ProcessParams& a, const ProcessParams& b)
{
    if (a.monoColorUse != b.monoColorUse)
        return false;
    const bool mono = a.monoColorUse;
    // Both tints count or neither: a differing strength already makes the records unequal.
    const bool tinted = a.useColor != 0;
    for (const Spec& s : kFilterParams) {
        if (!counted(s, mono, tinted))
            continue;
        bool same = true;
        if (s.kind == Spec::Path)
            same = a.texturePath == b.texturePath;
        else if (s.colour)
            same = a.*s.colour == b.*s.colour;
        else if (s.real)
            same = a.*s.real == b.*s.real;
        else if (s.whole)
            same = a.*s.whole == b.*s.whole;
        else if (s.fine)
            // Written as "within" so that a NaN on either side makes the records unequal.
            same = std::fabs(a.*s.fine - b.*s.fine) <= 1e-12;
        if (!same)
            return false;
    }
    return true;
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
    const ProcessParams defaults;
    for (const Spec& s : kFilterParams) {
        if (s.recordFlag)
            r.*s.recordFlag = r.*s.recordFlag ? 1 : 0;
        else if (s.recordColour)
            clampRecordColor(r.*s.recordColour, defaults.*s.colour);
        else if (s.recordNumber && s.clamped)
            r.*s.recordNumber = clampTo(r.*s.recordNumber, s.lo, s.hi);
    }
}

void setParamsFromUi(const FilterParamRecord& record, ProcessParams& params)
{
    FilterParamRecord r = record;
    const ProcessParams defaults;
    for (const Spec& s : kFilterParams) {
        if (!s.recordColour)
            continue;
        bool known = true;
        params.*s.colour = colorFromRecord(r.*s.recordColour, defaults.*s.colour, &known);
        if (!known)
            qCCritical(panelsLog, "unknown colour model %d of the %s, default used\n",
                       int((r.*s.recordColour).model), s.what);
    }
    clampFilterParamRecord(r);

    for (const Spec& s : kFilterParams) {
        if (s.recordFlag) {
            params.*s.flag = r.*s.recordFlag != 0;
        } else if (s.recordNumber) {
            const std::int32_t v = r.*s.recordNumber;
            // Integer first, then the float division, as the record's scale has always read.
            if (s.real)
                params.*s.real = float(v * s.mul) / float(s.div);
            else if (s.fine)
                params.*s.fine = double(float(v * s.mul) / float(s.div));
            else
                params.*s.whole = v;
        }
    }

    if (!std::memchr(r.texturePath, 0, kPathField)) {
        qCCritical(panelsLog, "texture path of the parameter record is not terminated, ignored\n");
        params.texturePath.clear();
    } else {
        params.texturePath = Zenfa::decodeTextField(r.texturePath, std::int32_t(kPathField));
    }
}

bool setUiFromParams(FilterParamRecord& record, const ProcessParams& params, QString* error)
{
    std::memset(record.reserved0, 0, sizeof record.reserved0);
    for (const Spec& s : kFilterParams) {
        if (s.recordFlag)
            record.*s.recordFlag = params.*s.flag ? 1 : 0;
        else if (s.recordColour)
            colorToRecord(params.*s.colour, record.*s.recordColour);
        // The controls' values, halves upward also below zero (-2.5 gives -2). A value whose
        // rounding leaves the int range stores INT32_MIN at either end, as NaN does: the
        // processor's conversion has always given that.
        else if (s.recordNumber && s.real) {
            const float x = params.*s.real / float(s.mul) * float(s.div);
            record.*s.recordNumber = x < 2147483648.0f ? Zenfa::roundHalfUp<std::int32_t>(x) : INT32_MIN;
        } else if (s.recordNumber && s.fine) {
            const double x = params.*s.fine / double(s.mul) * double(s.div);
            record.*s.recordNumber = x < 2147483647.5 ? Zenfa::roundHalfUp<std::int32_t>(x) : INT32_MIN;
        } else if (s.recordNumber)
            record.*s.recordNumber = params.*s.whole;
    }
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
            const auto s = std::find_if(std::begin(kFilterParams), std::end(kFilterParams),
                                        [key](const Spec& p) { return p.key != 0 && p.key == key; });
            if (s == std::end(kFilterParams))
                continue;
            switch (s->kind) {
            case Spec::Flag:
                record.*s->recordFlag = item.get<bool>("v") ? 1 : 0;
                break;
            case Spec::Colour:
                readColorItem(item, record.*s->recordColour);
                break;
            case Spec::Path:
                readPathItem(item, record);
                break;
            case Spec::Number: {
                const std::int32_t v = item.get<std::int32_t>("v");
                record.*s->recordNumber = s->clamped ? clampTo(v, s->lo, s->hi) : v;
                break;
            }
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
    for (const Spec& s : kFilterParams) {
        switch (s.kind) {
        case Spec::Flag:
            Zenfa::putBooleanParam(tree, s.key, record.*s.recordFlag != 0);
            break;
        case Spec::Colour:
            Zenfa::putTextParam(
                tree, s.key,
                colorFromRecord(record.*s.recordColour, defaults.*s.colour).name().toStdString());
            break;
        case Spec::Path: {
            // An unterminated field is no path at all, as when the record is read.
            const std::size_t pathLength = strnlen(record.texturePath, kPathField);
            Zenfa::putTextParam(tree, s.key,
                                pathLength < kPathField ? std::string(record.texturePath, pathLength)
                                                        : std::string());
            break;
        }
        case Spec::Number:
            if (s.key)
                Zenfa::putIntegerParam(tree, s.key, record.*s.recordNumber);
            break;
        }
    }
}
