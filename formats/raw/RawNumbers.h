#pragma once
// Float conversions of the RAW development through the processor's own instructions: to integers
// truncating, a NaN or a value outside the 32-bit range giving INT32_MIN, and doubles to float
// saturating to infinity, instead of undefined behaviour, so values of a damaged file stay defined.
// Rounding to integers goes through roundHalfAwayIndefinite (frame/RoundHalfAwayIndefinite.h), the
// same conversion after the added half.

#include <emmintrin.h>

#include <cstdint>

namespace Zenfa::DataStorage {

inline int32_t TruncateToInt32(float v)
{
    return _mm_cvttss_si32(_mm_set_ss(v));
}

inline int32_t TruncateToInt32(double v)
{
    return _mm_cvttsd_si32(_mm_set_sd(v));
}

// The processor's rounding of a double to float: beyond the float range it gives an infinity.
inline float NarrowToFloat(double v)
{
    return _mm_cvtss_f32(_mm_cvtsd_ss(_mm_setzero_ps(), _mm_set_sd(v)));
}

} // namespace Zenfa::DataStorage
