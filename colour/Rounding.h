#pragma once
// Rounding of the colour engine: half away from zero, then truncation toward zero. Values that
// are not numbers, and values outside the target range, never reach a float-to-integer
// conversion whose result is undefined.

#include <cmath>
#include <cstdint>

namespace Zenfa::CMM::Detail {

// Adds +0.5, or -0.5 below zero; the caller truncates.
inline float halfAway(float v)
{
    return v < 0.0f ? v - 0.5f : v + 0.5f;
}
inline double halfAway(double v)
{
    return v < 0.0 ? v - 0.5 : v + 0.5;
}

// Rounded half away from zero and clamped to 0..65535; NaN gives 0.
inline uint16_t roundToU16(float v)
{
    if (!(v > 0.0f))
        return 0;
    if (v >= 65535.0f)
        return 65535;
    return uint16_t(v + 0.5f);
}

// Rounded half away from zero into a signed 32-bit value, saturated at the type's ends; NaN
// gives 0.
inline int32_t roundToI32(double v)
{
    if (std::isnan(v))
        return 0;
    v = halfAway(v);
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return int32_t(v);
}

} // namespace Zenfa::CMM::Detail
