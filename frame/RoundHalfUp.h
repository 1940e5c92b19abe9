#pragma once
// The rounding of a real value to an integer with halves upward, toward +infinity on both sides
// of zero: one half is added and the sum is rounded down, floor(v + 0.5); beside roundHalfAway
// (RoundHalfAway.h), which takes the half away below zero. The toolkit's positions and the files
// written with this rule keep it.
//
// - Ties go up: 2.5 gives 3, -2.5 gives -2, -0.5 gives 0, -0.6 gives -1. Only the ties below zero
//   differ from roundHalfAway.
// - The sum is formed in the value's own precision and rounded to it before it is rounded down,
//   so a value less than half a unit in the last place below a positive tie reaches it
//   (0.49999997f and 0.49999999999999994 give 1), while below zero the sum is exact
//   (-0.50000006f gives -1); a float from 2^23 on (a double from 2^52 on) whose sum is not
//   representable becomes its even neighbour (8388609.0f gives 8388610, -8388609.0f gives
//   -8388608).
// - The result is limited to lo..hi: a sum at or beyond an end gives that end, and NaN gives lo,
//   or the value given for it. Every input, infinities included, has a defined result.

#include "frame/RoundHalfAway.h"

#include <cmath>
#include <limits>

namespace Zenfa {

// One overload per precision, so that an integer argument is refused rather than rounded as one.
template <class Int = int>
Int roundHalfUp(double v, Int lo = std::numeric_limits<Int>::min(), Int hi = std::numeric_limits<Int>::max())
{
    return Detail::limitedTo(std::floor(v + 0.5), lo, hi);
}
template <class Int = int>
Int roundHalfUp(float v, Int lo = std::numeric_limits<Int>::min(), Int hi = std::numeric_limits<Int>::max())
{
    return Detail::limitedTo(std::floor(v + 0.5f), lo, hi);
}
template <class Int> Int roundHalfUp(double v, Int lo, Int hi, Int nan)
{
    return Detail::limitedTo(std::floor(v + 0.5), lo, hi, nan);
}
template <class Int> Int roundHalfUp(float v, Int lo, Int hi, Int nan)
{
    return Detail::limitedTo(std::floor(v + 0.5f), lo, hi, nan);
}

} // namespace Zenfa
