#pragma once
// The blend-mode table, the program's one vocabulary of blend modes: codes 1 to 54, of which 28
// name a mode. A mode is saved under its display name without blanks; each named mode has its
// combine function (compositing/CombineFunctions.h).

#include "compositing/CombineFunctions.h"

#include <QString>

#include <cstdint>

namespace Zenfa::Document {

// The codes of the blend modes that the program names.
enum BlendMode : int {
    BlendPassThrough = 1,
    BlendNormal = 2,
    BlendDissolve = 3,
    BlendDarken = 10,
    BlendMultiply = 11,
    BlendColorBurn = 12,
    BlendLinearBurn = 13,
    BlendDarkerColor = 14,
    BlendLighten = 20,
    BlendScreen = 21,
    BlendColorDodge = 22,
    BlendLinearDodge = 23,
    BlendLighterColor = 24,
    BlendOverlay = 30,
    BlendSoftLight = 31,
    BlendHardLight = 32,
    BlendLinearLight = 33,
    BlendVividLight = 34,
    BlendPinLight = 35,
    BlendHardMix = 36,
    BlendDifference = 40,
    BlendExclusion = 41,
    BlendSubtract = 42,
    BlendDivide = 43,
    BlendHue = 51,
    BlendSaturation = 52,
    BlendColor = 53,
    BlendLuminosity = 54,
};

// The table's range of codes, named or not.
constexpr int BlendModeFirstCode = 1;
constexpr int BlendModeLastCode = 54;

// Whether the table names a mode for the code.
bool BlendModeIsValid(int code);
// A stored code as a combiner keeps it: a code outside the table's range is Normal; a code inside
// it is kept even when it names no mode, so that it is written back as it was read.
constexpr int BlendModeInRangeOrNormal(int64_t code)
{
    return code >= BlendModeFirstCode && code <= BlendModeLastCode ? int(code) : BlendNormal;
}
// The mode's combine function: null for Pass Through, Normal's for every code without a mode.
CombineFunction CombineFunctionForMode(int code);
// The saved name (display name without blanks); a null text for a code without a mode.
QString BlendModeName(int code);
// The code whose saved name equals name exactly; Normal when none does.
int BlendModeFromName(const QString& name);
// The translated display name and hint (context "Combiners"); null texts for a code without a
// mode.
QString BlendModeDisplayName(int code);
QString BlendModeHint(int code);

} // namespace Zenfa::Document
