// Drives the adjustments with fuzzed settings and planes: the bytes choose the adjustment type,
// the values its Load reads from a settings map (out of range, not-a-number and huge ones
// included), the element type, a plane across tile edges with any samples (NaN, infinities and
// negative floats too), the regions, in place or not, and a progress record or none. Each run
// processes twice through one cache and once more in another element type through the same
// cache. Any crash, hang or sanitizer report is a finding, and so is a changed element outside
// the regions of an in-place run.

#include "document/adjustments/Adjustment_BlackAndWhite.h"
#include "document/adjustments/Adjustment_BrightnessContrast.h"
#include "document/adjustments/Adjustment_ColorBalance.h"
#include "document/adjustments/Adjustment_Curves.h"
#include "document/adjustments/Adjustment_GradientMapNoise.h"
#include "document/adjustments/Adjustment_GradientMapSolid.h"
#include "document/adjustments/Adjustment_HueSaturation.h"
#include "document/adjustments/Adjustment_Invert.h"
#include "document/adjustments/Adjustment_LUT3D.h"
#include "document/adjustments/Adjustment_Levels.h"
#include "document/adjustments/Adjustment_PhotoFilter.h"
#include "document/adjustments/Adjustment_Posterize.h"
#include "document/adjustments/Adjustment_SelectiveColor.h"
#include "document/adjustments/Adjustment_Threshold.h"
#include "document/adjustments/Adjustment_VibranceSaturation.h"
#include "frame/ProgressData.h"
#include "frame/SettingsGroup.h"
#include "frame/SettingsMap.h"
#include "fuzz/FuzzReader.h"
#include "fuzz/TileSweep.h"
#include "pixels/ChannelRegions.h"
#include "pixels/ColorConversion.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using namespace Zenfa::Document;

namespace {

using fuzz::Reader;

// Traps instead of returning an error, so a broken expectation ends the process at once and the
// fuzzer keeps the input that led to it. Unlike assert, it does not depend on NDEBUG.
void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// The number source behind most settings. A selector byte below 200 takes two more bytes and gives
// a fraction from 0 to 1 inclusive; a higher one takes nothing more and picks from the table.
// Callers scale and shift the result, so their usual range follows from 0..1 while the table
// entries land far outside it.
double value(Reader& r)
{
    static const double special[] = {0.0,
                                     1.0,
                                     -0.5,
                                     1.5,
                                     10.0,
                                     9.99,
                                     1e-7,
                                     -1e30,
                                     1e30,
                                     std::numeric_limits<double>::quiet_NaN(),
                                     std::numeric_limits<double>::infinity(),
                                     250.0,
                                     -250.0,
                                     1e9};
    const std::uint8_t how = r.take<std::uint8_t>();
    if (how < 200)
        return double(r.take<std::uint16_t>()) / 65535.0;
    // The 56 selector bytes from 200 to 255 spread evenly over the 14 entries, four bytes for
    // each. Selector 200, for instance, gives 200 % 14 = 4, which is 10.0.
    return special[how % (sizeof special / sizeof special[0])];
}

// Channel names for the settings paths of levels and curves. The last one is there to name no
// channel, so that Load also meets a record it has to cope with rather than match.
const char* const kNames[] = {"(None)",  "Gray",   "Red",   "Green",       "Blue",    "Cyan",
                              "Magenta", "Yellow", "Black", "L",           "A",       "B",
                              "Indexed", "Alpha",  "Mask",  "(UserType3)", "Nonsense"};

// Writes up to four channel records. Names are drawn independently, so one may come twice; the
// later record then overwrites the keys it sets and leaves the others from the earlier one, mixing
// the two.
void levelsSettings(Reader& r, SettingsMap& map)
{
    const int records = r.take<std::uint8_t>() % 5;
    for (int i = 0; i < records; ++i) {
        const QString base =
            QStringLiteral("A/Levels/Channels/") +
            QLatin1String(kNames[r.take<std::uint8_t>() % (sizeof kNames / sizeof kNames[0])]) +
            QLatin1Char('/');
        // A byte of 255 leaves the key out, which makes Load deal with partly filled records.
        // Gamma is the one key starting with G and is stretched to 0..4 for ordinary draws; the
        // others stay in 0..1.
        for (const char* key : {"SrcDark", "SrcLight", "DstDark", "DstLight", "Gamma"})
            if (r.take<std::uint8_t>() != 255)
                map.setValue(base + QLatin1String(key), key[0] == 'G' ? value(r) * 4 : value(r));
    }
}

// Writes up to four curve records, each with a spline flag, a point list and a list of pen values.
// Both lists store their length under a separate size key, which can claim far more elements than
// are written.
void curvesSettings(Reader& r, SettingsMap& map)
{
    const int records = r.take<std::uint8_t>() % 5;
    for (int i = 0; i < records; ++i) {
        const QString base =
            QStringLiteral("A/Curves/Channels/") +
            QLatin1String(kNames[r.take<std::uint8_t>() % (sizeof kNames / sizeof kNames[0])]) +
            QLatin1Char('/');
        map.setValue(base + QStringLiteral("SplineMode"), bool(r.take<std::uint8_t>() & 1));
        const int points = r.take<std::uint8_t>() % 9;
        // Usually the true count of 0 to 8. One byte value in 256 adds a million, so a record with
        // 3 points claims 1000003 and a reader that trusts the size would look for elements that
        // have no keys.
        map.setValue(base + QStringLiteral("Points/size"),
                     points + (r.take<std::uint8_t>() == 7 ? 1000000 : 0));
        for (int p = 0; p < points; ++p) {
            // Element keys count from 1, hence p + 1: the first point is Points/1/X. The
            // coordinates come unsorted and may be NaN or infinite.
            map.setValue(base + QStringLiteral("Points/%1/X").arg(p + 1), value(r));
            map.setValue(base + QStringLiteral("Points/%1/Y").arg(p + 1), value(r));
        }
        const int pen = r.take<std::uint8_t>() % 17;
        const std::uint8_t claim = r.take<std::uint8_t>();
        // Claims 40000 values when the byte is 9, though at most 16 follow.
        map.setValue(base + QStringLiteral("Curves/size"), claim == 9 ? 40000 : pen);
        for (int p = 0; p < pen; ++p)
            map.setValue(base + QStringLiteral("Curves/%1/M").arg(p + 1), value(r));
    }
}

// A whole number near v: NaN and values beyond the int range take the ends of a small range.
int wholeNear(double v, int lo, int hi)
{
    // The range is tested before the cast because converting a double that does not fit into int
    // is undefined behaviour. NaN fails each comparison and so falls through to lo: with the range
    // -1000..1000, 1e30 gives 1000 and NaN gives -1000.
    return v >= lo && v <= hi ? int(v) : v > hi ? hi : lo;
}

// A number, or text that may or may not parse as one.
QVariant amount(Reader& r)
{
    // Empty text, words, overflow, a negative zero, hexadecimal, padding with blanks and a whole
    // number too large for 32 bits: the forms on which text-to-number conversions tend to differ.
    static const char* const texts[] = {"",    "abc",  "1e999", "-0",          "nan",
                                        "inf", "0x10", " 0.5 ", "333333333333"};
    // Bytes below 220 give a double, 220 to 239 the same kind of number as text, and 240 and above
    // one of the fixed texts. Ordinary numbers fall in -1..1, since value's 0..1 is doubled and
    // shifted; the special 250 becomes 499.
    const std::uint8_t how = r.take<std::uint8_t>();
    if (how >= 240)
        return QString::fromLatin1(texts[how % (sizeof texts / sizeof texts[0])]);
    if (how >= 220)
        return QString::number(value(r) * 2 - 1, 'g', 9);
    return value(r) * 2 - 1;
}

// Arrays whose stored size may disagree with the elements present.
void arraySize(Reader& r, SettingsMap& map, const QString& key, int present)
{
    // Two of the 256 byte values lie about the size: 9 claims a million elements and 10 a negative
    // count. The rest store the number the caller really writes.
    const std::uint8_t claim = r.take<std::uint8_t>();
    map.setValue(key, claim == 9 ? 1000000 : claim == 10 ? -3 : present);
}

// Amounts are stored as they come, text included, so Load has to do the conversion itself. Up to
// nine mixer values are written, under element keys counted from 1.
void blackAndWhiteSettings(Reader& r, SettingsMap& map)
{
    const QString base = QStringLiteral("A/BlackAndWhite/");
    for (const char* key : {"Hue", "Saturation", "Coloration"})
        map.setValue(base + QLatin1String(key), amount(r));
    const int n = r.take<std::uint8_t>() % 10;
    arraySize(r, map, base + QStringLiteral("MixerParams/size"), n);
    for (int i = 0; i < n; ++i)
        map.setValue(base + QStringLiteral("MixerParams/%1/V").arg(i + 1), amount(r));
}

// Writes up to nine parameter records under 1-based keys, while the size key goes through
// arraySize and may disagree with them.
void hueSaturationSettings(Reader& r, SettingsMap& map)
{
    const QString base = QStringLiteral("A/HueSaturation/Params/");
    const int n = r.take<std::uint8_t>() % 10;
    arraySize(r, map, base + QStringLiteral("size"), n);
    for (int i = 0; i < n; ++i) {
        const QString e = base + QString::number(i + 1) + QLatin1Char('/');
        // Gives -1 to 7, so a negative model index is part of the input space.
        map.setValue(e + QStringLiteral("Model"), int(r.take<std::uint8_t>() % 9) - 1);
        // A byte of 255 drops the key. Hue and the four pH keys are turned into numbers and
        // multiplied by 7, which makes their usual span -7..7; text that does not parse becomes 0
        // there. Saturation and Lightness keep the raw amount, possibly as text.
        for (const char* key : {"Hue", "Saturation", "Lightness", "pH0", "pH1", "pH2", "pH3"})
            if (r.take<std::uint8_t>() != 255)
                map.setValue(e + QLatin1String(key),
                             key[0] == 'p' || key[0] == 'H' ? amount(r).toDouble() * 7 : amount(r));
    }
}

// Up to nine groups, each named by the adjustment's own ColorRangeName for an index of 0 to 9. The
// same index may be drawn again, in which case the later four values replace the earlier ones.
void selectiveColorSettings(Reader& r, SettingsMap& map)
{
    map.setValue(QStringLiteral("A/SelectiveColor/Realtive"), bool(r.take<std::uint8_t>() & 1));
    const int ranges = r.take<std::uint8_t>() % 10;
    for (int i = 0; i < ranges; ++i) {
        const QString g = QStringLiteral("A/SelectiveColor/") +
                          Adjustment_SelectiveColor::ColorRangeName(r.take<std::uint8_t>() % 10) +
                          QLatin1Char('/');
        for (const char* key : {"Cyan", "Magenta", "Yellow", "Black"})
            map.setValue(g + QLatin1String(key), amount(r));
    }
}

// Colour text in the written form, the "#" form, or neither.
QString colourText(Reader& r)
{
    static const char* const texts[] = {
        "RGB(1.00000/0.00000/0.50000)", "#ff8000", "(0.2/0.4/nan)", "RGB(1/2)", "#12", "", "rgb(-3/1e9/0.5)"};
    return QString::fromLatin1(texts[r.take<std::uint8_t>() % (sizeof texts / sizeof texts[0])]);
}

// The lightness is forced into a whole number by wholeNear, because amount can yield NaN or huge
// values; ordinary draws end in -150..150. The filter index runs from -100 to 155, so it also goes
// below zero.
void photoFilterSettings(Reader& r, SettingsMap& map)
{
    const QString base = QStringLiteral("A/PhotoFilter/");
    map.setValue(base + QStringLiteral("coef_lightness"), wholeNear(amount(r).toDouble() * 150, -1000, 1000));
    map.setValue(base + QStringLiteral("color1"), colourText(r));
    map.setValue(base + QStringLiteral("filterColor"), int(r.take<std::uint8_t>()) - 100);
    map.setValue(base + QStringLiteral("preserve_luminosity"), bool(r.take<std::uint8_t>() & 1));
    map.setValue(base + QStringLiteral("_IsFilter"), bool(r.take<std::uint8_t>() & 1));
}

void colorBalanceSettings(Reader& r, SettingsMap& map)
{
    const QString base = QStringLiteral("A/ColorBalance/");
    for (const char* range : {"Shadows", "Midtones", "Highlights"})
        for (const char* axis : {"_Cyan_Red", "_Magenta_Green", "_Yellow_Blue"})
            map.setValue(base + QLatin1String(range) + QLatin1String(axis), amount(r).toDouble() * 150);
    map.setValue(base + QStringLiteral("Preserve_Luminocity"), bool(r.take<std::uint8_t>() & 1));
}

// Stop lists of any length, unsorted, with NaN and far positions.
void gradientMapSolidSettings(Reader& r, SettingsMap& map)
{
    map.setValue(QStringLiteral("A/GradientMapSolid/UseAlpha"), bool(r.take<std::uint8_t>() & 1));
    map.setValue(QStringLiteral("A/GradientMapSolid/Smoothness"), amount(r).toDouble() * 300);
    const int n = r.take<std::uint8_t>() % 12;
    // The stops live in a group of their own directly under A, beside the GradientMapSolid group
    // and not inside it. Up to 11 are written, but the size may claim otherwise.
    arraySize(r, map, QStringLiteral("A/gradientsPoints/size"), n);
    for (int i = 0; i < n; ++i) {
        const QString e = QStringLiteral("A/gradientsPoints/%1/").arg(i + 1);
        map.setValue(e + QStringLiteral("color"), colourText(r));
        // Opacity runs from -20 to 235 and the position, for ordinary draws, from -0.1 to 1.1, so
        // both limits of the position range are overstepped by a little as well as by the special
        // values.
        map.setValue(e + QStringLiteral("opacity"), int(r.take<std::uint8_t>()) - 20);
        map.setValue(e + QStringLiteral("position"), value(r) * 1.2 - 0.1);
        map.setValue(e + QStringLiteral("colorEnabled"), bool(r.take<std::uint8_t>() & 1));
        map.setValue(e + QStringLiteral("opacityEnabled"), bool(r.take<std::uint8_t>() & 1));
    }
}

// Minimum and maximum of a channel are drawn independently, so a minimum may exceed its maximum.
// The seed uses the full 32 bits and can come out negative as an int.
void gradientMapNoiseSettings(Reader& r, SettingsMap& map)
{
    const QString base = QStringLiteral("A/GradientMapNoise/");
    map.setValue(base + QStringLiteral("ColorModelType"), unsigned(r.take<std::uint8_t>() % 5));
    map.setValue(base + QStringLiteral("Seed"), int(r.take<std::uint32_t>()));
    for (const char* key :
         {"Channel1Min", "Channel1Max", "Channel2Min", "Channel2Max", "Channel3Min", "Channel3Max"})
        map.setValue(base + QLatin1String(key), amount(r));
    map.setValue(base + QStringLiteral("Roughness"), amount(r).toDouble() * 200);
    map.setValue(base + QStringLiteral("UseTransparency"), bool(r.take<std::uint8_t>() & 1));
    map.setValue(base + QStringLiteral("Dithering"), bool(r.take<std::uint8_t>() & 1));
}

// A name for the record and tables of up to 5 nodes and 5 curve entries, with domains of any
// scale; the settings name the held tables' LUT or, now and then, another one, which drops them.
std::unique_ptr<Adjustment> lut3d(Reader& r, SettingsMap& map)
{
    static const char* const names[] = {"", "held.cube", ".built-in.3dl", "../outside.cube", "a/b.cube"};
    // Unlike the other types, this one gets state directly in its Params as well as in the map:
    // the tables are planted here, and the Load that adjustment calls afterwards meets an object
    // that already holds them.
    auto a = std::make_unique<Adjustment_LUT3D>();
    a->Params.Name = QLatin1String(names[r.take<std::uint8_t>() % 5]);
    // Four independent bits: 1 stores a different name in the settings, 2 and 4 switch on the
    // curve and cube domains, 8 leaves the planted tables out, so that a name can stand without
    // its tables.
    const std::uint8_t flags = r.take<std::uint8_t>();
    map.setValue(QStringLiteral("A/LUT3D/Name"), flags & 1 ? QStringLiteral("other.cube") : a->Params.Name);
    auto lut = std::make_shared<cLUT_1D3_3D>();
    lut->Format = 1 + r.take<std::uint8_t>() % 3;
    lut->Tables = r.take<std::uint8_t>() % 4;
    // The size may be 0 to 5, and the values are filled in only after the resize, since the loops
    // run over whatever length it left. Size 0 covers tables without nodes. Ordinary samples span
    // -0.2..1.2.
    lut->Resize1D(r.take<std::uint8_t>() % 6);
    for (auto* curve : {&lut->CurveR, &lut->CurveG, &lut->CurveB})
        for (float& v : *curve)
            v = float(value(r) * 1.4 - 0.2);
    lut->Resize3D(r.take<std::uint8_t>() % 6);
    for (float& v : lut->Cube.values)
        v = float(value(r) * 1.4 - 0.2);
    lut->CurveDomainOn = flags & 2;
    lut->CubeDomainOn = flags & 4;
    // Scales and offsets are set even when the domain flags are off. They can be zero, negative,
    // NaN or infinite, so lookups must cope with coordinates of that kind.
    for (int c = 0; c < 3; ++c) {
        lut->CurveScale[c] = float(amount(r).toDouble() * 4);
        lut->CurveOffset[c] = float(amount(r).toDouble());
        lut->CubeScale[c] = float(amount(r).toDouble() * 4);
        lut->CubeOffset[c] = float(amount(r).toDouble());
    }
    if (!(flags & 8))
        a->Params.Lut = lut;
    return a;
}

// Picks the type from the first byte, lets the matching helper fill a settings map, and loads the
// object from it. The map is a local of this function, and Load reads it before the return.
std::unique_ptr<Adjustment> adjustment(Reader& r)
{
    SettingsMap map;
    std::unique_ptr<Adjustment> a;
    switch (r.take<std::uint8_t>() % 15) {
    case 0:
        levelsSettings(r, map);
        a = std::make_unique<Adjustment_Levels>();
        break;
    case 1:
        curvesSettings(r, map);
        a = std::make_unique<Adjustment_Curves>();
        break;
    case 2:
        // Centred on zero: ordinary draws give -200..200 for both settings.
        map.setValue(QStringLiteral("A/BrightnessContrast/Brightness"), (value(r) - 0.5) * 400);
        map.setValue(QStringLiteral("A/BrightnessContrast/Contrast"), (value(r) - 0.5) * 400);
        a = std::make_unique<Adjustment_BrightnessContrast>();
        break;
    case 3:
        // No settings are written for this type, so its Load runs on an empty map.
        a = std::make_unique<Adjustment_Invert>();
        break;
    case 4:
        // Ordinary draws give -300..300 here and, for the count below, -1 to 9 after the final
        // subtraction.
        map.setValue(QStringLiteral("A/Posterize/Sample"), amount(r).toDouble() * 300);
        // The passes cost the whole area each: small counts, and now and then a huge one.
        map.setValue(QStringLiteral("A/Posterize/Simple"),
                     r.take<std::uint8_t>() == 7 ? 1000000000 : wholeNear(value(r) * 10, -1000, 1000) - 1);
        a = std::make_unique<Adjustment_Posterize>();
        break;
    case 5:
        map.setValue(QStringLiteral("A/Threshold/Threshold"), amount(r).toDouble() * 120);
        a = std::make_unique<Adjustment_Threshold>();
        break;
    case 6:
        blackAndWhiteSettings(r, map);
        a = std::make_unique<Adjustment_BlackAndWhite>();
        break;
    case 7:
        hueSaturationSettings(r, map);
        a = std::make_unique<Adjustment_HueSaturation>();
        break;
    case 8:
        map.setValue(QStringLiteral("A/VibranceSaturation/Vibrance"), amount(r).toDouble() * 150);
        map.setValue(QStringLiteral("A/VibranceSaturation/Saturation"), amount(r).toDouble() * 150);
        a = std::make_unique<Adjustment_VibranceSaturation>();
        break;
    case 9:
        selectiveColorSettings(r, map);
        a = std::make_unique<Adjustment_SelectiveColor>();
        break;
    case 10:
        photoFilterSettings(r, map);
        a = std::make_unique<Adjustment_PhotoFilter>();
        break;
    case 11:
        colorBalanceSettings(r, map);
        a = std::make_unique<Adjustment_ColorBalance>();
        break;
    case 12:
        gradientMapSolidSettings(r, map);
        a = std::make_unique<Adjustment_GradientMapSolid>();
        break;
    case 13:
        gradientMapNoiseSettings(r, map);
        a = std::make_unique<Adjustment_GradientMapNoise>();
        break;
    default:
        a = lut3d(r, map);
        break;
    }
    // The group name matches the "A/" prefix with which the helpers build their keys; changing one
    // without the other would leave Load with nothing to find.
    a->Load(SettingsGroupRO(&map, QStringLiteral("A")));
    return a;
}

// Channel sets to choose from. The one chosen serves for the source plane, the separate output
// plane and the plane in the other element type alike.
const ChannelSet kSets[] = {RgbSet, RgbAlphaSet, CmykSet, 0x21E0, LabSet, GraySet, 0x6002, IndexedSet};

// Fills each channel the plane has with samples of the plane's element type. It builds a packed
// buffer per channel and hands it over in one setData call. The last branch takes any type that is
// neither TypeU8 nor TypeU16 for a 4-byte float, so a new element type would need a branch of its
// own.
void fillSamples(Reader& r, PixelPlane& plane)
{
    const int type = plane.channelType(0);
    const std::size_t n = std::size_t(plane.width()) * std::size_t(plane.height());
    for (std::uint32_t id = 1; id < 32; ++id) {
        if (!plane.hasChannel(id))
            continue;
        const std::uint8_t mode = r.take<std::uint8_t>();
        std::vector<std::uint8_t> bytes(n * elementSize(type));
        for (std::size_t i = 0; i < n; ++i) {
            // An odd mode spends one input byte per sample; an even one makes a ramp from the mode
            // byte alone, so short inputs still fill planes of up to 19600 samples. Mode 4 gives
            // 0, 5, 10 and so on, cut to 8 bits. The factor is forced odd, so the ramp passes
            // through the 256 byte values before it repeats.
            const std::uint8_t b = mode & 1 ? r.take<std::uint8_t>() : std::uint8_t(i * (mode | 1));
            if (type == TypeU8) {
                bytes[i] = b;
            } else if (type == TypeU16) {
                // Multiplying by 257 spreads 0..255 over 0..65535, and the sample index adds
                // variety in the low bits. The sum may wrap: b = 255 with i = 1 gives 65536,
                // stored as 0.
                const std::uint16_t v = std::uint16_t(b * 257 + (i & 0xFF));
                std::memcpy(&bytes[i * 2], &v, 2);
            } else {
                static const float special[] = {std::numeric_limits<float>::quiet_NaN(),
                                                std::numeric_limits<float>::infinity(),
                                                -std::numeric_limits<float>::infinity(),
                                                -0.25f,
                                                1.5f,
                                                3e38f};
                // Bytes up to 239 map to 0..1, with 239 giving exactly 1.0. The 16 bytes above
                // pick special values: 240 % 6 = 0 is NaN.
                const float v = b >= 240 ? special[b % 6] : float(b) / 239.0f;
                std::memcpy(&bytes[i * 4], &v, 4);
            }
        }
        // The row stride is width times element size, with no padding, which matches how the
        // buffer was filled above.
        setData(*plane.channelForWrite(id), IRect(0, 0, plane.width(), plane.height()), bytes.data(),
                unsigned(plane.width()) * elementSize(type), 1);
    }
}

// Makes zero to three rectangles clipped to the bounds. The list may end up empty, and that is a
// valid input too.
RectList rects(Reader& r, const IRect& bounds)
{
    RectList list;
    const int count = r.take<std::uint8_t>() % 4;
    for (int i = 0; i < count; ++i) {
        // The right and bottom edges are exclusive, yet the modulus lets x or y equal them. With
        // bounds 140 wide, x = 140 gives a rectangle that is empty after clipping and is skipped
        // below.
        const int x = r.take<std::uint8_t>() % (bounds.right + 1),
                  y = r.take<std::uint8_t>() % (bounds.bottom + 1);
        IRect rect(x, y, x + 1 + r.take<std::uint8_t>(), y + 1 + r.take<std::uint8_t>());
        rect = rect.intersected(bounds);
        if (!rect.isEmpty())
            list.unite(rect);
    }
    return list;
}

// Reads a whole channel into packed rows, the layout fillSamples writes, so the element at (x, y)
// starts at (y * width + x) * element size. checkOutside relies on that formula.
std::vector<std::uint8_t> bytesOf(const DataChannel& ch)
{
    std::vector<std::uint8_t> out(std::size_t(ch.width()) * std::size_t(ch.height()) * ch.elementSize());
    getData(ch, ch.rect(), out.data(), unsigned(ch.width()) * ch.elementSize(), 1);
    return out;
}

// How far a type's writes may reach: each channel's own list, every colour channel of the set
// over the union of all lists, or any channel over that union (the types that rewrite a colour
// model's channels whatever the set names).
enum class Reach { OwnLists, UnitedColour, United };

// A type not listed here gets the narrowest allowance: as it stands, Levels, Curves and Invert. A
// new adjustment that writes beyond a channel's own list must be added, or checkOutside will trap
// on correct output.
Reach reachOf(int typeId)
{
    switch (typeId) {
    case Adjustment_BrightnessContrast::kTypeId:
    case Adjustment_Posterize::kTypeId:
        return Reach::UnitedColour;
    case Adjustment_Threshold::kTypeId:
    case Adjustment_BlackAndWhite::kTypeId:
    case Adjustment_HueSaturation::kTypeId:
    case Adjustment_VibranceSaturation::kTypeId:
    case Adjustment_SelectiveColor::kTypeId:
    case Adjustment_LUT3D::kTypeId:
    // The colour list alone, for colour channels and alpha alike.
    case Adjustment_PhotoFilter::kTypeId:
    case Adjustment_ColorBalance::kTypeId:
    case Adjustment_GradientMapSolid::kTypeId:
    case Adjustment_GradientMapNoise::kTypeId:
        return Reach::United;
    default:
        return Reach::OwnLists;
    }
}

// Every element outside the reach of its channel kept its bytes.
void checkOutside(const PixelPlane& before, const PixelPlane& after, const ChannelRegions& regions,
                  Reach reach)
{
    const RectList all = regions.UnitedRectList();
    for (std::uint32_t id = 1; id < 32; ++id) {
        if (!before.hasChannel(id))
            continue;
        // The order of the tests matters. United comes first, since those types may write channels
        // that the regions do not name. Otherwise an unnamed channel must stay untouched
        // everywhere, and only then does UnitedColour widen the list, for ids up to 12; higher ids
        // keep their own list.
        const RectList& list = reach == Reach::United                     ? all
                               : !(regions.set() & channelBit(id))        ? ChannelRegions::emptyRegion()
                               : reach == Reach::UnitedColour && id <= 12 ? all
                                                                          : regions.region(id);
        // Both channels are copied out once, and the loops below compare raw bytes. Comparing
        // floats as numbers would report an untouched NaN as changed, because NaN is unequal to
        // itself.
        const std::vector<std::uint8_t> a = bytesOf(*before.channel(id)), b = bytesOf(*after.channel(id));
        const std::size_t es = before.channel(id)->elementSize();
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x) {
                // A pixel counts as inside when at least one rectangle holds it. With an empty
                // list none is, and the whole channel must be unchanged.
                bool inside = false;
                for (const IRect& rect : list)
                    inside = inside || rect.contains(IPoint(x, y));
                const std::size_t i = (std::size_t(y) * std::size_t(before.width()) + std::size_t(x)) * es;
                if (!inside)
                    check(std::memcmp(&a[i], &b[i], es) == 0);
            }
    }
}

// Equality by what Save writes, for records where IsEqual fails on NaN. Both objects save into
// separate maps under the same group name, so the keys can be compared directly.
bool savedAlike(const Adjustment& x, const Adjustment& y)
{
    SettingsMap mx, my;
    SettingsGroupRW gx(&mx, QStringLiteral("S")), gy(&my, QStringLiteral("S"));
    x.Save(gx);
    y.Save(gy);
    // Key lists are compared first, so a setting that only one side wrote counts as a difference
    // and the loop below can look up each key in both maps.
    if (mx.allKeys() != my.allKeys())
        return false;
    // Values are compared as text: two NaNs are unequal as numbers but print the same.
    for (const QString& key : mx.allKeys())
        if (mx.value(key).toString() != my.value(key).toString())
            return false;
    return true;
}

} // namespace

// The engine makes its default profiles on first use, once per process: the CMYK one is computed
// from its printing model and costs seconds in this build. Made here, before the first input, that
// cost is not charged to whichever input first meets a CMYK plane.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    for (int kind = 1; kind <= 5; ++kind)
        (void)defaultProfileOfKind(kind);
    return 0;
}

// One run: an adjustment, a plane and regions are drawn from the input, then processed. The bytes
// are consumed in sequence, so adding, removing or moving a take changes what the later bytes
// mean, and inputs saved earlier would then exercise something else.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::TileSweep sweep;
    Reader r{data, size};
    const std::unique_ptr<Adjustment> a = adjustment(r);
    static const int kTypes[] = {TypeU8, TypeU16, TypeFloat};
    const int type = kTypes[r.take<std::uint8_t>() % 3];
    const ChannelSet set = kSets[r.take<std::uint8_t>() % (sizeof kSets / sizeof kSets[0])];
    // Sides run from 1 to 140, so single-pixel rows and columns occur and the work per run stays
    // bounded.
    const ISize planeSize(1 + r.take<std::uint8_t>() % 140, 1 + r.take<std::uint8_t>() % 140);
    PixelPlane source(set, type, planeSize, PixelPlane::ProfilePtr());
    fillSamples(r, source);
    const IRect bounds(0, 0, planeSize.width, planeSize.height);
    // The mask lets through channels beyond those of the plane: with the set 0x21E0, the bits of
    // 0x1C000 can be named though the plane lacks them. Process must cope with regions for
    // channels that are not there.
    ChannelRegions regions(r.take<std::uint32_t>() & (set | 0x1E000), rects(r, bounds));
    // Half the byte values give channel 13 a list of its own. Then its region and the union of the
    // lists can differ, which is what tells the Reach cases apart.
    if (r.take<std::uint8_t>() & 1)
        regions.setRegionFor(13, rects(r, bounds));
    const bool inPlace = r.take<std::uint8_t>() & 1;
    // Mode 0 passes no record, 1 a live one, and 2 one whose cancel flag is already set before
    // Process starts, which exercises the early way out.
    const std::uint8_t progressMode = r.take<std::uint8_t>() % 3;
    ProgressData progress;
    if (progressMode == 2)
        progress.cancel = true;
    ProgressData* p = progressMode ? &progress : nullptr;

    ChannelSet cs = set;
    int workType = type;
    PixelPlane::ProfilePtr profile;
    // It works on copies of the set and type; the planes below keep the drawn ones, whatever it
    // puts into these variables.
    a->ProcessingFormat(cs, workType, profile);
    // Declared outside the loop on purpose: the second round meets what the first left in the
    // caches, and so does the later run in another element type.
    Adjustment::ProcessingCaches caches;
    for (int round = 0; round < 2; ++round) {
        // The reference for checkOutside. Both rounds start from source, so they process the same
        // samples and differ only in the state of the caches.
        const PixelPlane before = source;
        PixelPlane plane = source;
        if (inPlace) {
            a->Process(plane, plane, regions, 0, p, caches);
            // Checked only in place, where the target held the source samples beforehand. The
            // separate output starts as a fresh plane, so its elements outside the regions have no
            // such earlier value.
            checkOutside(before, plane, regions, reachOf(a->TypeId()));
        } else {
            PixelPlane out(set, type, planeSize, PixelPlane::ProfilePtr());
            a->Process(plane, out, regions, 0, p, caches);
        }
        // Whatever stages Process enters it must leave again, also when cancelled; a leftover one
        // would show up here. The same record serves both rounds.
        check(p == nullptr || progress.stages.empty());
    }
    // The same cache in another element type: its tables are rebuilt, never read as the old type's.
    PixelPlane other(set,
                     kTypes[(r.take<std::uint8_t>() % 2 + 1 +
                             (type == TypeU8    ? 0
                              : type == TypeU16 ? 1
                                                : 2)) %
                            3],
                     planeSize, PixelPlane::ProfilePtr());
    // The type of this plane differs from the source's in any case: the step added to the old
    // index is 1 or 2, modulo 3. From TypeU16, index 1, a step of 2 gives 3 % 3 = 0, which is
    // TypeU8.
    fillSamples(r, other);
    // In place and without a progress record; the run matters for its cache handling, and the
    // resulting samples are not checked.
    a->Process(other, other, regions, 0, nullptr, caches);
    // The caller owns the clone. It is taken after the processing runs, so the comparison covers
    // the adjustment in the state those runs left it in.
    std::unique_ptr<Adjustment> copy(a->Clone());
    // Records with a NaN never compare equal, even to their copies: those must save alike.
    check(copy->IsEqual(*a) || savedAlike(*copy, *a));
    return 0;
}
