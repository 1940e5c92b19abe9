/*
 * Turns blend-mode codes into combine functions, saved names and translated texts, and saved names
 * back into codes. One static array of records holds the texts, while a bit mask decides which
 * codes count as named. A table indexed by code, built from the array on first use, serves the
 * lookups by code; the search by name walks the array itself. The array, the mask and the function
 * switch describe the same set of modes, so a new mode has to be entered in all three.
 */
#include "compositing/BlendModes.h"

#include <QCoreApplication>

#include <cstdint>
#include <iterator>

namespace Zenfa::Document {

namespace {

// Must equal the context literal in the QT_TRANSLATE_NOOP entries below, because Qt finds a
// translation by context and source text together.
constexpr const char* kContext = "Combiners";
constexpr int kCodeCount = BlendModeLastCode;
// Bit (code - 1) is set for every code that names a mode.
constexpr std::uint64_t kValidMask = 0x3C078FE0F83E07ull;

// Holds untranslated literals. The name serves twice, as translation key and, once its blanks are
// removed, as the saved name, so rewording it changes both.
struct ModeRecord {
    int code;
    const char* name;
    const char* hint;
};

// Pass Through has to stay first: lookup() uses element 0 as the filler for codes without a mode.
const ModeRecord kModes[] = {
    {BlendPassThrough, QT_TRANSLATE_NOOP("Combiners", "Pass Through"),
     QT_TRANSLATE_NOOP("Combiners", "PassThrough_HINT")},
    {BlendNormal, QT_TRANSLATE_NOOP("Combiners", "Normal"), QT_TRANSLATE_NOOP("Combiners", "Normal_HINT")},
    {BlendDissolve, QT_TRANSLATE_NOOP("Combiners", "Dissolve"),
     QT_TRANSLATE_NOOP("Combiners", "Dissolve_HINT")},
    {BlendDarken, QT_TRANSLATE_NOOP("Combiners", "Darken"), QT_TRANSLATE_NOOP("Combiners", "Darken_HINT")},
    {BlendMultiply, QT_TRANSLATE_NOOP("Combiners", "Multiply"),
     QT_TRANSLATE_NOOP("Combiners", "Multiply_HINT")},
    {BlendColorBurn, QT_TRANSLATE_NOOP("Combiners", "Color Burn"),
     QT_TRANSLATE_NOOP("Combiners", "ColorBurn_HINT")},
    {BlendLinearBurn, QT_TRANSLATE_NOOP("Combiners", "Linear Burn"),
     QT_TRANSLATE_NOOP("Combiners", "LinearBurn_HINT")},
    {BlendDarkerColor, QT_TRANSLATE_NOOP("Combiners", "Darker Color"),
     QT_TRANSLATE_NOOP("Combiners", "DarkerColor_HINT")},
    {BlendLighten, QT_TRANSLATE_NOOP("Combiners", "Lighten"), QT_TRANSLATE_NOOP("Combiners", "Lighten_HINT")},
    {BlendScreen, QT_TRANSLATE_NOOP("Combiners", "Screen"), QT_TRANSLATE_NOOP("Combiners", "Screen_HINT")},
    {BlendColorDodge, QT_TRANSLATE_NOOP("Combiners", "Color Dodge"),
     QT_TRANSLATE_NOOP("Combiners", "ColorDodge_HINT")},
    {BlendLinearDodge, QT_TRANSLATE_NOOP("Combiners", "Linear Dodge"),
     QT_TRANSLATE_NOOP("Combiners", "LinearDodge_HINT")},
    {BlendLighterColor, QT_TRANSLATE_NOOP("Combiners", "Lighter Color"),
     QT_TRANSLATE_NOOP("Combiners", "LighterColor_HINT")},
    {BlendOverlay, QT_TRANSLATE_NOOP("Combiners", "Overlay"), QT_TRANSLATE_NOOP("Combiners", "Overlay_HINT")},
    {BlendSoftLight, QT_TRANSLATE_NOOP("Combiners", "Soft Light"),
     QT_TRANSLATE_NOOP("Combiners", "SoftLight_HINT")},
    {BlendHardLight, QT_TRANSLATE_NOOP("Combiners", "Hard Light"),
     QT_TRANSLATE_NOOP("Combiners", "HardLight_HINT")},
    {BlendLinearLight, QT_TRANSLATE_NOOP("Combiners", "Linear Light"),
     QT_TRANSLATE_NOOP("Combiners", "LinearLight_HINT")},
    {BlendVividLight, QT_TRANSLATE_NOOP("Combiners", "Vivid Light"),
     QT_TRANSLATE_NOOP("Combiners", "VividLight_HINT")},
    {BlendPinLight, QT_TRANSLATE_NOOP("Combiners", "Pin Light"),
     QT_TRANSLATE_NOOP("Combiners", "PinLight_HINT")},
    {BlendHardMix, QT_TRANSLATE_NOOP("Combiners", "Hard Mix"),
     QT_TRANSLATE_NOOP("Combiners", "HardMix_HINT")},
    {BlendDifference, QT_TRANSLATE_NOOP("Combiners", "Difference"),
     QT_TRANSLATE_NOOP("Combiners", "Difference_HINT")},
    {BlendExclusion, QT_TRANSLATE_NOOP("Combiners", "Exclusion"),
     QT_TRANSLATE_NOOP("Combiners", "Exclusion_HINT")},
    {BlendSubtract, QT_TRANSLATE_NOOP("Combiners", "Subtract"),
     QT_TRANSLATE_NOOP("Combiners", "Subtract_HINT")},
    {BlendDivide, QT_TRANSLATE_NOOP("Combiners", "Divide"), QT_TRANSLATE_NOOP("Combiners", "Divide_HINT")},
    {BlendHue, QT_TRANSLATE_NOOP("Combiners", "Hue"), QT_TRANSLATE_NOOP("Combiners", "Hue_HINT")},
    {BlendSaturation, QT_TRANSLATE_NOOP("Combiners", "Saturation"),
     QT_TRANSLATE_NOOP("Combiners", "Saturation_HINT")},
    {BlendColor, QT_TRANSLATE_NOOP("Combiners", "Color"), QT_TRANSLATE_NOOP("Combiners", "Color_HINT")},
    {BlendLuminosity, QT_TRANSLATE_NOOP("Combiners", "Luminosity"),
     QT_TRANSLATE_NOOP("Combiners", "Luminosity_HINT")},
};
// Checks the number of rows only; whether their codes agree with kValidMask is left to whoever
// edits them.
static_assert(std::size(kModes) == 28);

// Record and combine function by code - 1. A code without a mode points at the Pass Through
// record, which no reader shows (each tests validity first), and combines as Normal.
struct Lookup {
    const ModeRecord* records[kCodeCount];
    CombineFunction functions[kCodeCount];
};

// The null for Pass Through travels unchanged through the table to callers of
// CombineFunctionForMode, which must test for it before calling.
constexpr CombineFunction functionOfRecord(int code)
{
    switch (code) {
    case BlendPassThrough:
        return nullptr;
    case BlendNormal:
        return &CombineNormal;
    case BlendDissolve:
        return &CombineDissolve;
    case BlendDarken:
        return &CombineDarken;
    case BlendMultiply:
        return &CombineMultiply;
    case BlendColorBurn:
        return &CombineColorBurn;
    case BlendLinearBurn:
        return &CombineLinearBurn;
    case BlendDarkerColor:
        return &CombineDarkerColor;
    case BlendLighten:
        return &CombineLighten;
    case BlendScreen:
        return &CombineScreen;
    case BlendColorDodge:
        return &CombineColorDodge;
    case BlendLinearDodge:
        return &CombineLinearDodge;
    case BlendLighterColor:
        return &CombineLighterColor;
    case BlendOverlay:
        return &CombineOverlay;
    case BlendSoftLight:
        return &CombineSoftLight;
    case BlendHardLight:
        return &CombineHardLight;
    case BlendLinearLight:
        return &CombineLinearLight;
    case BlendVividLight:
        return &CombineVividLight;
    case BlendPinLight:
        return &CombinePinLight;
    case BlendHardMix:
        return &CombineHardMix;
    case BlendDifference:
        return &CombineDifference;
    case BlendExclusion:
        return &CombineExclusion;
    case BlendSubtract:
        return &CombineSubtract;
    case BlendDivide:
        return &CombineDivide;
    case BlendHue:
        return &CombineHue;
    case BlendSaturation:
        return &CombineSaturation;
    case BlendColor:
        return &CombineColor;
    case BlendLuminosity:
        return &CombineLuminosity;
    default:
        return &CombineNormal;
    }
}

// The function-local static is built once, on the first call, and C++ makes that initialisation
// safe between threads. Its record pointers stay valid because kModes has static storage.
const Lookup& lookup()
{
    static const Lookup table = [] {
        Lookup t{};
        // Fill every slot first, so that gaps such as code 15 (index 14) never hold a null record
        // or function; the second loop then overwrites the named ones.
        for (int i = 0; i < kCodeCount; ++i) {
            t.records[i] = &kModes[0];
            t.functions[i] = &CombineNormal;
        }
        for (const ModeRecord& m : kModes) {
            // Darken, code 10, lands at index 9. A record's code must lie in 1 to kCodeCount, or
            // this writes outside the arrays.
            t.records[m.code - 1] = &m;
            t.functions[m.code - 1] = functionOfRecord(m.code);
        }
        return t;
    }();
    return table;
}

const ModeRecord* recordOf(int code)
{
    // Validity is tested before indexing, so code 0 or 55 never reaches the array and a gap code
    // gives null instead of the filler record.
    return BlendModeIsValid(code) ? lookup().records[code - 1] : nullptr;
}

// "Color Burn" becomes "ColorBurn". Only the space character is removed, and letter case is kept.
QString withoutBlanks(const char* name)
{
    QString s = QString::fromLatin1(name);
    s.remove(QLatin1Char(' '));
    return s;
}

} // namespace

bool BlendModeIsValid(int code)
{
    // The range test must come first, since shifting by a negative count or by 64 and more is
    // undefined. Code 20 reads bit 19, which is set; code 15 reads bit 14, which is clear.
    return code >= 1 && code <= kCodeCount && ((kValidMask >> (code - 1)) & 1u) != 0;
}

CombineFunction CombineFunctionForMode(int code)
{
    // Tests the range, not validity: gap codes find Normal in the table.
    if (code < 1 || code > kCodeCount)
        return &CombineNormal;
    return lookup().functions[code - 1];
}

QString BlendModeName(int code)
{
    const ModeRecord* r = recordOf(code);
    return r ? withoutBlanks(r->name) : QString();
}

int BlendModeFromName(const QString& name)
{
    // Compares with the blankless form, so "ColorBurn" gives 12 while "Color Burn" matches nothing
    // and gives Normal. The caller can't tell that fallback from a stored "Normal".
    for (const ModeRecord& m : kModes) {
        if (withoutBlanks(m.name) == name)
            return m.code;
    }
    return BlendNormal;
}

QString BlendModeDisplayName(int code)
{
    const ModeRecord* r = recordOf(code);
    // Looks up the name with its blanks, as it was marked for translation; without a matching
    // translation Qt returns that English name.
    return r ? QCoreApplication::translate(kContext, r->name) : QString();
}

QString BlendModeHint(int code)
{
    const ModeRecord* r = recordOf(code);
    // The hint literal is a key rather than readable text, so with no translation loaded the
    // result is the key itself, such as "Darken_HINT".
    return r ? QCoreApplication::translate(kContext, r->hint) : QString();
}

} // namespace Zenfa::Document
