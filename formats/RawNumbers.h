#pragma once
// Float to integer conversions of the RAW development with the processor's truncating
// conversion: a NaN or a value outside the 32-bit range gives INT32_MIN instead of undefined
// behaviour, so values of a damaged file stay defined.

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

// Half away from zero: v + 0.5, or v - 0.5 below 0, then truncated.
inline int32_t RoundHalfAwayToInt32(double v)
{
    return TruncateToInt32(v < 0.0 ? v - 0.5 : v + 0.5);
}

} // namespace Zenfa::DataStorage
