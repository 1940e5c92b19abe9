#pragma once
// Rounding to the nearest integer with ties to even through the processor's converting
// instruction, cvtss2si, under the program's rounding mode (to nearest, which nothing here
// changes): the rule of the pixel operators' four-lane float conversions (cvtps2dq, lane by lane)
// and of the opacities they quantise. Beside roundHalfAwayIndefinite (RoundHalfAwayIndefinite.h),
// which truncates an added half and sends ties away from zero.
//
// - Ties go to the even neighbour: 0.5f gives 0, 1.5f gives 2, 2.5f gives 2, -2.5f gives -2.
// - No sum is formed, so nothing below a tie reaches it: 0.49999997f gives 0.
// - A value whose rounding is an int gives it; every value from 2^31 on or below -2^31, both
//   infinities and NaN give INT32_MIN (the processor's "integer indefinite"). Every input has a
//   defined result.
// - Narrower results are taken from the int by the caller, with the caller's own wrap or limits.

#include <emmintrin.h>

#include <cstdint>

namespace Zenfa {

inline std::int32_t roundHalfEvenIndefinite(float v)
{
    // Every float in this range rounds to an int; beyond it, and for NaN, the instruction's
    // INT32_MIN is written out, since a compiler folding a constant argument may give anything.
    return v >= -2147483648.0f && v < 2147483648.0f ? _mm_cvtss_si32(_mm_set_ss(v)) : INT32_MIN;
}

} // namespace Zenfa
