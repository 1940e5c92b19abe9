#pragma once
// The exact rounding of a real value to the nearest integer, half away from zero, as std::lround
// computes it; beside roundHalfAway (RoundHalfAway.h), whose added half is rounded to the value's
// precision first. Controls that map slider positions and sizes to whole steps use this one.
//
// - Ties go away from zero: 2.5 gives 3, -2.5 gives -3, -0.4 gives 0.
// - No sum is formed, so nothing below a tie reaches it: 0.49999997f and 0.49999999999999994
//   give 0, and every float from 2^23 on (every double from 2^52 on) is already an integer and
//   stays itself (8388609.0f gives 8388609). Only these values differ from roundHalfAway.
// - The result is limited to lo..hi: a rounded value at or beyond an end gives that end, and NaN
//   gives lo, or the value given for it. Every input, infinities included, has a defined result;
//   within lo..hi it is std::lround's.
// - roundHalfAwayExactReal keeps the result in the value's type, without limits, as std::round
//   gives it: NaN and infinities stay what they are, every float from 2^23 on (every double from
//   2^52 on) stays itself, and the zeros keep their signs (-0.4 gives -0). Coordinates that are
//   drawn as reals use it.
// - roundHalfAwayExactFinite is roundHalfAwayExact for finite values, while NaN and both
//   infinities give the value given for them, not the limits: the text layers' dots per metre,
//   where a resolution that is not finite has always given 0 and a finite one beyond the int
//   range the limit on its side.

#include "frame/RoundHalfAway.h"

#include <cmath>
#include <limits>

namespace Zenfa {

// One overload per precision, so that an integer argument is refused rather than rounded as one.
template <class Int = int>
Int roundHalfAwayExact(double v, Int lo = std::numeric_limits<Int>::min(),
                       Int hi = std::numeric_limits<Int>::max())
{
    return Detail::limitedTo(std::round(v), lo, hi);
}
template <class Int = int>
Int roundHalfAwayExact(float v, Int lo = std::numeric_limits<Int>::min(),
                       Int hi = std::numeric_limits<Int>::max())
{
    return Detail::limitedTo(std::round(v), lo, hi);
}
template <class Int> Int roundHalfAwayExact(double v, Int lo, Int hi, Int nan)
{
    return Detail::limitedTo(std::round(v), lo, hi, nan);
}
template <class Int> Int roundHalfAwayExact(float v, Int lo, Int hi, Int nan)
{
    return Detail::limitedTo(std::round(v), lo, hi, nan);
}

template <class Int> Int roundHalfAwayExactFinite(double v, Int lo, Int hi, Int notFinite)
{
    return std::isfinite(v) ? Detail::limitedTo(std::round(v), lo, hi) : notFinite;
}

inline double roundHalfAwayExactReal(double v)
{
    return std::round(v);
}
inline float roundHalfAwayExactReal(float v)
{
    return std::round(v);
}

} // namespace Zenfa
