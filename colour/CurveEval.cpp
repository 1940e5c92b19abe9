#include "colour/CurveEval.h"

#include "frame/RoundHalfAway.h"

#include <algorithm>
#include <cmath>

namespace Zenfa::CMM {

uint16_t CurveEvalReverse(uint32_t entries, uint16_t value, const uint16_t* T)
{
    if (entries < 2)
        return 0;
    const int64_t D = entries - 1;
    const int64_t y = value;

    int64_t zeros = 0;
    while (zeros < D && T[zeros] == 0)
        ++zeros;
    if (zeros == 0 && y == 0)
        return 0;
    int64_t poles = 0;
    while (poles < D && T[D - poles] == 0xFFFF)
        ++poles;

    int64_t low, high;
    if (zeros < 2 && poles < 2) {
        low = 1;
        high = 0x10000;
    } else {
        if (y == 0)
            return 0;
        low = zeros > 1 ? ((zeros - 1) * 0xFFFF) / D - 1 : 1;
        high = poles > 1 ? ((D - poles) * 0xFFFF) / D + 1 : 0x10000;
    }

    int64_t x = 0;
    while (low < high) {
        x = (low + high) / 2;
        // x - 1 stays within 0..65534 for every curve the engine builds; the clamp only keeps
        // curves of more than 65536 samples from evaluating outside the input range.
        const uint16_t probe = uint16_t(std::clamp<int64_t>(x - 1, 0, 0xFFFF));
        const int64_t v = CurveEval16(entries, probe, T);
        if (v == y)
            return probe;
        if (v < y)
            low = x + 1;
        else
            high = x - 1;
    }

    const int64_t xr = std::max<int64_t>(1, x);
    const float p = float(xr - 1) * (1.0f / 65535.0f) * float(D);
    const int64_t c0 = std::min<int64_t>(int64_t(std::floor(p)), D);
    const int64_t c1 = std::min<int64_t>(int64_t(std::ceil(p)), D);
    if (c0 == c1)
        return uint16_t(std::min<int64_t>(xr, 0xFFFF));
    const float x0 = float(c0) * 65535.0f / float(D);
    const float x1 = float(c1) * 65535.0f / float(D);
    const float a = (float(T[c1]) - float(T[c0])) / (x1 - x0);
    if (std::fabs(a) < 0.01f)
        return uint16_t(std::min<int64_t>(xr, 0xFFFF));
    const float f = (float(y) - (float(T[c0]) - x0 * a)) / a;
    return roundHalfAway<uint16_t>(f);
}

void MatrixEvalFixed(int32_t out[3], const int32_t m[9], const int32_t in[3])
{
    for (int r = 0; r < 3; ++r) {
        // Three products of 32-bit values can exceed 64 bits together; the sum is exact in 128.
        // Each product lies within 2^62 of zero, so the sum scaled down by 2^16 fits 64 bits.
        const __int128 sum = __int128(int64_t(m[3 * r]) * in[0]) + int64_t(m[3 * r + 1]) * in[1] +
                             int64_t(m[3 * r + 2]) * in[2];
        const int64_t v = int64_t((sum + 0x8000) >> 16);
        out[r] = v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : int32_t(v);
    }
}

} // namespace Zenfa::CMM
