#pragma once
// Evaluation of 16-bit tone curves: linear interpolation forwards, search backwards, and the
// fixed-point matrix product of the engine's matrix stages.

#include "colour/cCurve.h"

#include <cstdint>

namespace Zenfa::CMM {

namespace Detail {

// The node and the 16-bit fraction of the input word v on an axis of domain + 1 nodes, in 64
// bits so that large domains cannot overflow. The caller handles v = 0xFFFF.
struct AxisPosition {
    int64_t node;
    int32_t fraction;
};
inline AxisPosition axisPosition(uint32_t v, uint32_t domain)
{
    const int64_t a = int64_t(v) * int64_t(domain);
    const int64_t f = a + (a + 0x7FFF) / 0xFFFF;
    return {f >> 16, int32_t(f & 0xFFFF)};
}

// lo + (((hi - lo) * r + 0x8000) >> 16), rounding toward minus infinity, without overflow.
inline int32_t lerp16(int32_t r, int32_t lo, int32_t hi)
{
    return lo + int32_t((int64_t(hi - lo) * r + 0x8000) >> 16);
}

} // namespace Detail

// The curve of `entries` samples at the 16-bit input. A curve of fewer than two samples has no
// interpolation: it answers its one sample, or 0 when empty.
inline int32_t CurveEvalInt(uint32_t entries, uint16_t value, const uint16_t* samples)
{
    if (entries < 2)
        return entries ? samples[0] : 0;
    const uint32_t domain = entries - 1;
    if (value == 0xFFFF)
        return samples[domain];
    const Detail::AxisPosition p = Detail::axisPosition(value, domain);
    return Detail::lerp16(p.fraction, samples[p.node], samples[p.node + 1]);
}

inline uint16_t CurveEval16(uint32_t entries, uint16_t value, const uint16_t* samples)
{
    return uint16_t(CurveEvalInt(entries, value, samples));
}

inline uint16_t CurveEval16(const cCurve& curve, uint16_t value)
{
    return CurveEval16(curve.count(), value, curve.Samples.data());
}
inline int32_t CurveEvalInt(const cCurve& curve, uint16_t value)
{
    return CurveEvalInt(curve.count(), value, curve.Samples.data());
}

// The input whose forward value is `value` on a monotone curve; 0 for curves of fewer than two
// samples.
uint16_t CurveEvalReverse(uint32_t entries, uint16_t value, const uint16_t* samples);
inline uint16_t CurveEvalReverse(const cCurve& curve, uint16_t value)
{
    return CurveEvalReverse(curve.count(), value, curve.Samples.data());
}

// out[r] = (sum over c of m[r][c] * in[c] + 0x8000) >> 16, in 64 bits; a result beyond the 32-bit
// range saturates.
void MatrixEvalFixed(int32_t out[3], const int32_t matrix[9], const int32_t in[3]);

} // namespace Zenfa::CMM
