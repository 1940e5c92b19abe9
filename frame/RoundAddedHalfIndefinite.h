#pragma once
// One half added and the sum truncated toward zero by the processor's conversion, cvttss2si or
// cvttsd2si, whatever the sign: the arithmetic of the display's inverted masks, whose bytes were
// made with it. It is not a rounding to nearest below -0.5; beside roundHalfUp (RoundHalfUp.h),
// which rounds the same sum down, and roundHalfAwayIndefinite (RoundHalfAwayIndefinite.h), which
// takes the half away below zero.
//
// - From -0.5 on it is roundHalfUp: 2.5 gives 3, 0.4 gives 0, -0.4 and -0.5 give 0.
// - Below -0.5 the sum is truncated toward zero: equal to roundHalfUp where the sum is whole
//   (-1.5 gives -1), one above it otherwise (-1.2 gives 0, -1.7 gives -1).
// - The sum is formed in the value's own precision and rounded to it before the truncation:
//   0.49999997f and 0.49999999999999994 give 1, 8388609.0f gives 8388610.
// - A sum whose truncation is an int gives that truncation; every other sum, at or above 2^31 or
//   at or below -2^31 - 1, both infinities and NaN give INT32_MIN (the processor's "integer
//   indefinite"). Every input has a defined result.
// - Narrower results are taken from the int by the caller, with the caller's own wrap or limits.

#include "frame/RoundHalfAwayIndefinite.h"

#include <cstdint>

namespace Zenfa {

inline std::int32_t roundAddedHalfIndefinite(float v)
{
    return Detail::truncatedOrIndefinite(v + 0.5f);
}
inline std::int32_t roundAddedHalfIndefinite(double v)
{
    return Detail::truncatedOrIndefinite(v + 0.5);
}

} // namespace Zenfa
