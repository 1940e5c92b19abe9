/*
 * Holds one colour as a kind plus float components and moves it between pixels, QColor, other
 * kinds and settings. Reading a pixel picks the kind from its channel set and sorts the entries
 * into that kind's float layout. On the way out toPixel does the main work: convertTo, toQColor
 * and save go through it when a colour conversion is needed, while plain values and gray without
 * profiles have shorter roads. It asks for a one-pixel colour processing and copies channels by id
 * when it gets none. Both save and isEqual treat a null profile like the kind's default one.
 */
#include "pixels/ColorExchange.h"

#include "colour/CIEMath.h"
#include "frame/SettingsGroup.h"
#include "pixels/ColorConversion.h"
#include "pixels/DataConvert.h"

#include <QColor>
#include <cmath>
#include <cstring>

namespace Zenfa::DataStorage {

namespace {

// The constant exists for its initialiser, which registers the type by name during static
// initialisation, before queued signals or variants can need it.
[[maybe_unused]] const int kColorExchangeMetaType =
    qRegisterMetaType<ColorExchange>("Zenfa::DataStorage::ColorExchange");

using Zenfa::CMM::cProfile;

// 65535 / 256: the span of the normalised a and b components.
constexpr float kLabSpan = 255.99609375f;
// Flags of the single-pixel conversions: no precalculated table for one pixel.
constexpr int kOnePixelFlags = 64;

// Bit 0x2000 is in each set except the indexed one, in step with alphaIndex, which gives an alpha
// slot to the same four kinds. Plain and unknown kinds give the empty set, so callers handle plain
// values before they ask for a layout.
ChannelSet layoutSet(uint32_t kind)
{
    switch (kind) {
    case ColorExchange::KindGray:
        return 0x2002;
    case ColorExchange::KindRGB:
        return 0x201C;
    case ColorExchange::KindCMYK:
        return 0x21E0;
    case ColorExchange::KindLab:
        return 0x2E00;
    case ColorExchange::KindIndexed:
        return 0x1000;
    default:
        return 0;
    }
}

// The kind of a pixel's colour ids; partial RGB, CMYK and Lab sets still name their kind.
uint32_t kindOfPixelChannels(ChannelSet set)
{
    const ChannelSet colour = set & ColorChannelsSet;
    // Must come first: an empty set is a subset of every family and would pass the RGB test below.
    if (colour == 0)
        return ColorExchange::KindPlain;
    if ((colour & ~ChannelSet(RgbSet)) == 0)
        return ColorExchange::KindRGB;
    if ((colour & ~ChannelSet(LabSet)) == 0)
        return ColorExchange::KindLab;
    if ((colour & ~ChannelSet(CmykSet)) == 0)
        return ColorExchange::KindCMYK;
    if (colour == GraySet)
        return ColorExchange::KindGray;
    if (colour == IndexedSet)
        return ColorExchange::KindIndexed;
    // Colour channels drawn from more than one family match none of the tests, and the pixel is
    // then read as a plain value.
    return ColorExchange::KindPlain;
}

// The types that writeScaled can store. Double is not among them although readElement reads it, so
// the direct roads that test this leave a double target unwritten.
bool isDirectType(int type)
{
    return type == TypeFloat || type == TypeU16 || type == TypeU8;
}

// One element of a standard type as a float by the element conversion rules; false for other
// types.
bool readElement(const unsigned char* at, int type, float& out)
{
    switch (type) {
    case TypeU8:
        out = ScalarConvert::u8ToFloat(*at);
        return true;
    case TypeU16: {
        uint16_t v;
        // Copied as bytes because an entry's offset within a packed pixel need not be aligned for
        // its type.
        std::memcpy(&v, at, sizeof v);
        out = ScalarConvert::u16ToFloat(v);
        return true;
    }
    case TypeFloat:
        std::memcpy(&out, at, sizeof out);
        return true;
    case TypeDouble: {
        double v;
        std::memcpy(&v, at, sizeof v);
        out = float(v);
        return true;
    }
    default:
        return false;
    }
}

// A component written directly: floats as they are, integers as the integer part of
// c x scale + 0.5. Components outside 0..1 are clamped first (NaN gives 0), so that an integer
// target never wraps.
void writeScaled(unsigned char* at, int type, float c)
{
    if (type == TypeFloat) {
        std::memcpy(at, &c, sizeof c);
        return;
    }
    if (type == TypeU16) {
        const uint16_t v = ScalarConvert::clampedFloatTo16(c);
        std::memcpy(at, &v, sizeof v);
    } else if (type == TypeU8) {
        *at = ScalarConvert::clampedFloatTo8(c);
    }
}

// Fills alpha and extra entries for which the source has no value, so that they come out opaque
// instead of 0.
void writeFullScale(unsigned char* at, int type)
{
    writeScaled(at, type, 1.0f);
}

float clamp01(float v)
{
    return ScalarConvert::clampFraction(v);
}

// The profile a value of the kind carries implicitly, to tell "the default" from a chosen one.
bool isDefaultProfileOf(const cProfile::ptr_t& profile, uint32_t kind)
{
    // A null profile gives false here; isEqual and save deal with null themselves.
    return profile && profile == defaultProfileOfKind(int(kind));
}

} // namespace

ColorExchange::ColorExchange() = default;

// The kind is taken unchecked. A number beyond the enum has an empty layout and no alpha, and
// isEqual rejects it.
ColorExchange::ColorExchange(uint32_t kind) : m_kind(kind) {}

ColorExchange::ColorExchange(const QColor& color) : m_kind(KindRGB)
{
    m_components[0] = float(color.redF());
    m_components[1] = float(color.greenF());
    m_components[2] = float(color.blueF());
    m_components[3] = float(color.alphaF());
}

ColorExchange::ColorExchange(const Zenfa::CMM::sCIELab& lab) : m_kind(KindLab)
{
    m_components[0] = lab.L / 100.0f;
    // The range -128 to 127.99609375 maps onto 0..1. Neutral 0 becomes 128 / 255.99609375, about
    // 0.500008, so it is not exactly one half.
    m_components[1] = (lab.a + 128.0f) / kLabSpan;
    m_components[2] = (lab.b + 128.0f) / kLabSpan;
    m_components[3] = 1.0f;
}

ColorExchange::ColorExchange(const PixelFormat& format, const cProfile::ptr_t& profile, const void* pixel)
{
    const ChannelSet set = format.channelSet();
    m_kind = kindOfPixelChannels(set);
    const auto* bytes = static_cast<const unsigned char*>(pixel);

    // This branch returns before the profile is stored, so a plain value read from a pixel carries
    // none.
    if (m_kind == KindPlain) {
        // The lowest id wins when the format has several alpha or extra channels; the others are
        // not read.
        for (uint32_t id = ChannelAlpha; id <= ChannelExtra; ++id) {
            if (set & channelBit(id)) {
                m_channel = id;
                break;
            }
        }
        // Replaces the member initialisers {0, 0, 0, 1, 0}: the 1 moves to slot 1, where a gray
        // value has its alpha. Slot 0 stays 0 if the pixel is null or its type is not a direct
        // one.
        const float initial[ComponentCount] = {0, 1.0f, 0, 0, 0};
        std::memcpy(m_components, initial, sizeof m_components);
        const int type = format.commonType();
        if (bytes && m_channel != 0 && isDirectType(type)) {
            const uint32_t k = format.index(m_channel);
            if (k != PixelFormat::NoIndex) {
                const unsigned char* at = bytes + format.offset(k);
                if (type == TypeFloat) {
                    std::memcpy(&m_components[0], at, sizeof(float));
                } else if (type == TypeU16) {
                    uint16_t v;
                    std::memcpy(&v, at, sizeof v);
                    m_components[0] = float(v) / 65535.0f;
                } else {
                    m_components[0] = float(*at) / 255.0f;
                }
            }
        }
        return;
    }

    m_profile = profile;
    // The member initialisers stay in force here, with their 1 in slot 3: that is alpha for RGB
    // and Lab, but the last ink for CMYK.
    if (!bytes)
        return;
    const PixelFormat layout(layoutSet(m_kind), TypeFloat);
    bool present[ComponentCount] = {};
    // Entries are read by their own types: for a format with a common type this is reading the
    // pixel as an array of that type; a mixed format is read entry by entry alike.
    for (uint32_t k = 0; k < format.count(); ++k) {
        // Entries are placed by channel id, not by position: in a blue-first pixel, entry 0 is
        // blue and lands in slot 2 of the RGB layout.
        const uint32_t slot = layout.index(format.channelId(k));
        if (slot == PixelFormat::NoIndex || format.channelId(k) == 0)
            continue;
        float value;
        if (readElement(bytes + format.offset(k), format.type(k), value)) {
            m_components[slot] = value;
            present[slot] = true;
        }
    }
    // A channel that was absent or of an unreadable type gets 0 if it is a colour and 1 if it is
    // alpha. A red-only pixel of 0.4 thus becomes {0.4, 0, 0, 1}.
    for (uint32_t slot = 0; slot < layout.count(); ++slot) {
        if (!present[slot])
            m_components[slot] = layout.channelId(slot) < ChannelAlpha ? 0.0f : 1.0f;
    }
}

int ColorExchange::alphaIndex() const
{
    switch (m_kind) {
    case KindGray:
        return 1;
    case KindRGB:
    case KindLab:
        return 3;
    case KindCMYK:
        return 4;
    default:
        return -1;
    }
}

PixelFormat ColorExchange::pixelFormat() const
{
    // A plain value with channel 0 gives an empty format, so a conversion into it has no entry to
    // write.
    if (m_kind == KindPlain) {
        PixelFormat format;
        if (m_channel != 0)
            format.append(m_channel, TypeFloat);
        return format;
    }
    return PixelFormat(layoutSet(m_kind), TypeFloat);
}

void ColorExchange::swap(ColorExchange& other) noexcept
{
    std::swap(m_kind, other.m_kind);
    std::swap(m_channel, other.m_channel);
    m_profile.swap(other.m_profile);
    for (int i = 0; i < ComponentCount; ++i)
        std::swap(m_components[i], other.m_components[i]);
}

// The out pointer must have room for one whole target pixel. Entries with channel id 0 are skipped
// by the direct roads, and a target of an unsupported type may stay as it was, so callers preset
// the buffer where that matters.
void ColorExchange::toPixel(const PixelFormat& target, const cProfile::ptr_t& targetProfile, void* out) const
{
    auto* bytes = static_cast<unsigned char*>(out);
    const ChannelSet targetColour = target.channelSet() & ColorChannelsSet;
    const int type = target.commonType();
    // makeCMMProcessing fills in default profiles: it works on copies so that neither this value
    // nor the caller's profile changes.
    cProfile::ptr_t targetCopy = targetProfile;

    if (m_kind == KindPlain) {
        // A gray target of a direct type takes the number as it is, without colour management,
        // even if this value has a profile.
        if (targetColour == GraySet && isDirectType(type)) {
            for (uint32_t k = 0; k < target.count(); ++k) {
                const uint32_t id = target.channelId(k);
                if (id == ChannelGray)
                    writeScaled(bytes + target.offset(k), type, m_components[0]);
                else if (id >= ChannelAlpha && id <= ChannelExtra)
                    writeFullScale(bytes + target.offset(k), type);
            }
            return;
        }
        if (targetColour != 0) {
            // Other colour targets see the plain value as an opaque gray pixel, with 1.0 as its
            // alpha.
            const float gray[2] = {m_components[0], 1.0f};
            cProfile::ptr_t sourceCopy = m_profile;
            const ProcessingPtr processing =
                makeCMMProcessing(PixelFormat(layoutSet(KindGray), TypeFloat), sourceCopy, target, targetCopy,
                                  -1, -1, kOnePixelFlags);
            if (processing)
                convertPixels(*processing, gray, out, 1);
            return;
        }
        if (!isDirectType(type))
            return;
        // With no colour channels in the target, the number goes to each alpha and extra entry,
        // whichever channel the value itself came from.
        for (uint32_t k = 0; k < target.count(); ++k) {
            const uint32_t id = target.channelId(k);
            if (id >= ChannelAlpha && id <= ChannelExtra)
                writeScaled(bytes + target.offset(k), type, m_components[0]);
        }
        return;
    }

    const PixelFormat layout = pixelFormat();
    cProfile::ptr_t sourceCopy = m_profile;
    const ProcessingPtr processing =
        makeCMMProcessing(layout, sourceCopy, target, targetCopy, -1, -1, kOnePixelFlags);
    if (processing) {
        convertPixels(*processing, m_components, out, 1);
        return;
    }
    // No processing was available, so channels are matched by id with no colour conversion. An RGB
    // value {1, 0, 0, 0.5} sent to CMYK with alpha finds no ink of its own: the four inks become 0
    // and alpha 0.5.
    if (!isDirectType(type))
        return;
    for (uint32_t k = 0; k < target.count(); ++k) {
        const uint32_t id = target.channelId(k);
        if (id == 0)
            continue;
        const uint32_t slot = layout.index(id);
        unsigned char* at = bytes + target.offset(k);
        if (slot != PixelFormat::NoIndex)
            writeScaled(at, type, m_components[slot]);
        else if (id < ChannelAlpha)
            writeScaled(at, type, 0.0f);
        else
            writeFullScale(at, type);
    }
}

void ColorExchange::convertTo(ColorExchange& target) const
{
    // Just the number is copied; the target keeps its own channel, even if that differs from this
    // one.
    if (m_kind == KindPlain && target.m_kind == KindPlain) {
        target.m_components[0] = m_components[0];
        return;
    }
    float pixel[ComponentCount];
    // Seeding the buffer with the target's components preserves the slots toPixel does not write,
    // such as slots 2 to 4 of a gray target. The separate buffer also keeps input and output apart
    // when target is this same object. Five floats suffice for the largest layout, CMYK with
    // alpha.
    std::memcpy(pixel, target.m_components, sizeof pixel);
    toPixel(target.pixelFormat(), target.m_profile, pixel);
    std::memcpy(target.m_components, pixel, sizeof pixel);
}

QColor ColorExchange::toQColor(const cProfile::ptr_t& screenProfile) const
{
    if (m_kind == KindPlain) {
        const float v = clamp01(m_components[0]);
        return QColor::fromRgbF(v, v, v, 1.0);
    }
    // With no profile on either side there is nothing to convert between, so gray is repeated in
    // the three components. A profile on either side sends it through toPixel.
    if (m_kind == KindGray && !m_profile && !screenProfile) {
        const float v = clamp01(m_components[0]);
        return QColor::fromRgbF(v, v, v, clamp01(m_components[1]));
    }
    // Opaque black is what remains if toPixel writes nothing.
    float rgba[4] = {0, 0, 0, 1.0f};
    toPixel(rgbaFloatFormat(), screenProfile, rgba);
    // A conversion between profiles can overshoot 0..1, so each component is clamped before QColor
    // receives it.
    return QColor::fromRgbF(clamp01(rgba[0]), clamp01(rgba[1]), clamp01(rgba[2]), clamp01(rgba[3]));
}

bool ColorExchange::isEqual(const ColorExchange& other, bool ignoreAlpha) const
{
    if (m_kind != other.m_kind || m_channel != other.m_channel || m_kind > KindLab)
        return false;
    // Only the slots the kind uses are compared: two gray values that differ in slot 3 alone are
    // still equal.
    int count = 1;
    switch (m_kind) {
    case KindGray:
        count = 2;
        break;
    case KindRGB:
    case KindLab:
        count = 4;
        break;
    case KindCMYK:
        count = 5;
        break;
    default:
        break;
    }
    // Alpha is the last used slot in these kinds, so a shorter count drops exactly it: CMYK goes
    // from 5 to 4, gray from 2 to 1.
    if (ignoreAlpha && m_kind != KindPlain)
        --count;
    for (int i = 0; i < count; ++i) {
        if (!(m_components[i] == other.m_components[i]))
            return false;
    }
    if (m_profile == other.m_profile)
        return true;
    if (m_profile && other.m_profile)
        return false;
    // Exactly one profile is null at this point. An RGB value without a profile therefore equals
    // the same numbers carrying the default RGB profile, but not those carrying a chosen one.
    return isDefaultProfileOf(m_profile ? m_profile : other.m_profile, m_kind);
}

void ColorExchange::save(Zenfa::SettingsGroupRW& parent, const char* name) const
{
    Zenfa::SettingsGroupRW group(parent, QString::fromUtf8(name));
    group.remove(QString());

    ColorExchange value(*this);
    // The Lab form keeps the colour's appearance without its profile. Plain values are outside the
    // range and keep their number even if a profile was set on them.
    if (m_kind >= KindGray && m_kind <= KindIndexed && m_profile && !isDefaultProfileOf(m_profile, m_kind)) {
        ColorExchange lab(KindLab);
        cProfile::ptr_t labProfile = defaultProfileOfKind(KindLab);
        toPixel(lab.pixelFormat(), labProfile, lab.m_components);
        value = lab;
    }

    // The kind written is that of value, not of this object, so a converted colour reads back as
    // Lab.
    group.setValue(QStringLiteral("colorSpace"), int(value.m_kind));
    const float* c = value.m_components;
    auto put = [&group](const char* key, float v) { group.setValue(QString::fromLatin1(key), double(v)); };
    switch (value.m_kind) {
    case KindGray:
        put("L", c[0]);
        break;
    case KindRGB:
        put("R", c[0]);
        put("G", c[1]);
        put("B", c[2]);
        break;
    case KindCMYK:
        put("C", c[0]);
        put("M", c[1]);
        put("Y", c[2]);
        put("K", c[3]);
        break;
    case KindLab:
        put("L", c[0]);
        put("a", c[1]);
        put("b", c[2]);
        break;
    // Plain values end here and return before the alpha step, since they have no alpha slot. The
    // channel is stored because load needs it to accept a plain value.
    default:
        group.setValue(QStringLiteral("Extra"), int(value.m_channel));
        put("L", c[0]);
        return;
    }
    const int alpha = value.alphaIndex();
    // Alpha is written only when it is not 1; load supplies 1.0 for the absent key.
    if (alpha >= 0 && c[alpha] != 1.0f)
        put("T", c[alpha]);
}

ColorExchange ColorExchange::load(const Zenfa::SettingsGroupRO& parent, const char* name,
                                  const ColorExchange& defaultValue)
{
    const Zenfa::SettingsGroupRO group(parent, QString::fromUtf8(name));
    // An absent group falls through to the default: colorSpace reads as 0, which is plain, then
    // Extra reads as 0, which is below ChannelAlpha, and defaultValue is returned.
    const int kind = group.value(QStringLiteral("colorSpace"), 0).toInt();
    // Held as int so that a negative stored number is compared as signed and rejected, not turned
    // into a large unsigned one.
    constexpr int kPlain = KindPlain, kGray = KindGray, kLab = KindLab;
    auto get = [&group](const char* key, double fallback) {
        return float(group.value(QString::fromLatin1(key), fallback).toDouble());
    };
    if (kind == kPlain) {
        const int channel = group.value(QStringLiteral("Extra"), 0).toInt();
        if (channel < int(ChannelAlpha) || channel > int(ChannelExtra))
            return defaultValue;
        ColorExchange value(KindPlain);
        value.m_channel = uint32_t(channel);
        value.m_components[0] = get("L", 0.0);
        return value;
    }
    // An indexed kind, stored as 5, is also above kLab and gives the default value.
    if (kind < kGray || kind > kLab)
        return defaultValue;
    // The profile stays null. The result still equals a saved value that carried its kind's
    // default profile, provided the numbers survive the round trip.
    ColorExchange value{uint32_t(kind)};
    float* c = value.m_components;
    switch (kind) {
    case KindGray:
        c[0] = get("L", 0.0);
        break;
    case KindRGB:
        c[0] = get("R", 0.0);
        c[1] = get("G", 0.0);
        c[2] = get("B", 0.0);
        break;
    case KindCMYK:
        c[0] = get("C", 0.0);
        c[1] = get("M", 0.0);
        c[2] = get("Y", 0.0);
        c[3] = get("K", 0.0);
        break;
    // The range test above leaves Lab as the one kind that can reach this branch.
    default:
        c[0] = get("L", 0.0);
        c[1] = get("a", 0.0);
        c[2] = get("b", 0.0);
        break;
    }
    // Indexing without a check relies on the kind being gray to Lab here, for which alphaIndex is
    // never -1. This also replaces the constructor's initial 0 in slot 1 for gray and slot 4 for
    // CMYK.
    c[value.alphaIndex()] = get("T", 1.0);
    return value;
}

} // namespace Zenfa::DataStorage
