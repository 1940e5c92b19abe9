#pragma once
// The program's rounding of a real value to an integer, half away from zero: one half is added
// to a value at or above zero and taken from a value below it, then the sum is truncated toward
// zero.
//
// - Ties go away from zero: 2.5 gives 3, -2.5 gives -3, -0.4 gives 0.
// - The sum is formed in the value's own precision and rounded to it before the truncation, so a
//   value less than half a unit in the last place below a tie reaches it (0.49999997f and
//   0.49999999999999994 give 1), and a float from 2^23 on (a double from 2^52 on) whose sum is
//   not representable becomes its even neighbour (8388609.0f gives 8388610). Callers whose files
//   or pictures were made with this rule keep it; std::round differs for exactly these values.
// - The result is limited to lo..hi: a sum at or beyond an end gives that end, and NaN gives lo,
//   or the value given for it (files that write NaN as 0 over the whole int range). Every input,
//   infinities included, has a defined result.
// - roundHalfAwayReal keeps the result in the value's type, without limits: NaN and infinities
//   stay what they are, and the zeros keep their signs (-0.4 gives -0).
// - roundHalfAwayQuotient rounds the quotient n / d of two integers by the same rule, exactly,
//   for d > 0: 7 / 2 gives 4, -7 / 2 gives -4, 5 / 3 gives 2, 4 / 3 gives 1. The caller keeps
//   2 |n| + d within std::int64_t.

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace Zenfa {

namespace Detail {

// The sum that is truncated.
template <class Real> constexpr Real halfAwaySum(Real v)
{
    return v >= Real(0) ? v + Real(0.5) : v - Real(0.5);
}

// A whole value r limited to lo..hi: at or beyond an end gives that end, NaN gives nan.
template <class Int, class Real> constexpr Int limitedTo(Real r, Int lo, Int hi, Int nan)
{
    if (!(r > Real(lo)))
        return r <= Real(lo) ? lo : nan;
    if (!(r < Real(hi)))
        return hi;
    return Int(r);
}
template <class Int, class Real> constexpr Int limitedTo(Real r, Int lo, Int hi)
{
    return limitedTo(r, lo, hi, lo);
}

template <class Int, class Real> constexpr Int roundHalfAwayTo(Real v, Int lo, Int hi, Int nan)
{
    // With an unsigned lower limit, a value below zero gives lo whether the half is added or taken
    // away (v + 0.5 stays below 0.5 and truncates to 0), so the half is always added: the loops
    // that round to unsigned samples save the choice between the two.
    if constexpr (std::is_unsigned_v<Int>)
        return limitedTo(v + Real(0.5), lo, hi, nan);
    else
        return limitedTo(halfAwaySum(v), lo, hi, nan);
}

} // namespace Detail

// One overload per precision, so that an integer argument is refused rather than rounded as one.
template <class Int = int>
constexpr Int roundHalfAway(double v, Int lo = std::numeric_limits<Int>::min(),
                            Int hi = std::numeric_limits<Int>::max())
{
    return Detail::roundHalfAwayTo(v, lo, hi, lo);
}
template <class Int> constexpr Int roundHalfAway(double v, Int lo, Int hi, Int nan)
{
    return Detail::roundHalfAwayTo(v, lo, hi, nan);
}
template <class Int = int>
constexpr Int roundHalfAway(float v, Int lo = std::numeric_limits<Int>::min(),
                            Int hi = std::numeric_limits<Int>::max())
{
    return Detail::roundHalfAwayTo(v, lo, hi, lo);
}
template <class Int> constexpr Int roundHalfAway(float v, Int lo, Int hi, Int nan)
{
    return Detail::roundHalfAwayTo(v, lo, hi, nan);
}

inline double roundHalfAwayReal(double v)
{
    return std::trunc(Detail::halfAwaySum(v));
}
inline float roundHalfAwayReal(float v)
{
    return std::trunc(Detail::halfAwaySum(v));
}

constexpr std::int64_t roundHalfAwayQuotient(std::int64_t n, std::int64_t d)
{
    return n >= 0 ? (2 * n + d) / (2 * d) : -((2 * -n + d) / (2 * d));
}

} // namespace Zenfa
