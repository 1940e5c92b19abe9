#pragma once
// Rounding half away from zero through the processor's truncating conversion: the sum of
// roundHalfAway (RoundHalfAway.h), converted by cvttss2si or cvttsd2si, whose result for NaN and
// for every sum outside the 32-bit range is INT32_MIN (the processor's "integer indefinite"), at
// both ends. The gradient map kernels, the RAW white point, the SVG text and the display's image
// rectangle keep it: what they made of values beyond the range (an index, a stored number, a
// rectangle) was made with it.
//
// - Ties go away from zero: 2.5 gives 3, -2.5 gives -3, -0.4 gives 0.
// - The sum is formed in the value's own precision and rounded to it before the truncation, as in
//   roundHalfAway: 0.49999997f and 0.49999999999999994 give 1, 8388609.0f gives 8388610.
// - A sum whose truncation is an int gives that truncation (2147483647.4 gives INT32_MAX,
//   -2147483648.4 gives INT32_MIN as a value); every other sum, at or above 2^31 or at or below
//   -2^31 - 1, both infinities and NaN give INT32_MIN. Every input has a defined result.
// - Narrower results are taken from the int by the caller, with the caller's own wrap or limits.

#include "frame/RoundHalfAway.h"

#include <cstdint>

namespace Zenfa {

namespace Detail {

// The truncating conversion's result written out: a value whose truncation is an int gives it,
// every other value, NaN included, INT32_MIN, as cvttss2si and cvttsd2si give. Written out rather
// than left to the instruction, since a compiler that folds a constant argument takes a conversion
// beyond the range as undefined and may give anything (gcc gives 0 for NaN).
inline std::int32_t truncatedOrIndefinite(float s)
{
    return s >= -2147483648.0f && s < 2147483648.0f ? std::int32_t(s) : INT32_MIN;
}
inline std::int32_t truncatedOrIndefinite(double s)
{
    return s > -2147483649.0 && s < 2147483648.0 ? std::int32_t(s) : INT32_MIN;
}

} // namespace Detail

inline std::int32_t roundHalfAwayIndefinite(float v)
{
    return Detail::truncatedOrIndefinite(Detail::halfAwaySum(v));
}
inline std::int32_t roundHalfAwayIndefinite(double v)
{
    return Detail::truncatedOrIndefinite(Detail::halfAwaySum(v));
}

} // namespace Zenfa
