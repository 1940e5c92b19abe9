#pragma once
// Whether a profile can serve a rendering intent in a table direction, and the black point of a
// profile for black-point compensation.

#include "colour/CIEMath.h"

#include <cstdint>

namespace Zenfa::CMM {

class cProfile;

// The perceptual reference black, relative to D50.
constexpr sCIEXYZ kPerceptualBlack = {0.00336f, 0.0034731f, 0.00287f};

// RGB with all six colorant and curve tags, or gray with its curve.
bool HasMatrixShaper(const cProfile& profile);
// direction: 0 input, 1 output, 2 proof; intent 0..3.
bool SupportsIntent(const cProfile& profile, int32_t intent, int32_t direction);
// lab: the D50 Lab identity profile the caller made once. False, with a zero black point, when
// the profile cannot serve the intent as input or its colour space has no black.
bool FindBlackPoint(sCIEXYZ& out, const cProfile& profile, int32_t intent, bool d50Relative,
                    const cProfile& lab);
bool DarkestColorantBlackPoint(sCIEXYZ& out, const cProfile& profile, int32_t intent, bool d50Relative,
                               const cProfile& lab);

} // namespace Zenfa::CMM
