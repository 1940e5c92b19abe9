#pragma once
// The numeric rules that every resampling of the engine shares, whatever the storage: the cubic
// tap table and its five-tap sum, the conversion of a filtered value to a byte, the box mean, the
// area weights of the summing reduction, and the choice between these filters for two sizes.
// Results must not depend on the storage or the job split, so the order of every floating-point
// operation here is part of the contract.

#include "frame/RoundHalfAway.h"

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zenfa::DataStorage {

// One entry of a tap table: the weights of source positions index - 2 .. index + 2.
struct CubicTap {
    float weight[5];
    std::int32_t index;
    // Some of the five positions may lie outside 0 .. srcN - 1 and must be clamped.
    bool edge;
};

// Cubic convolution kernel with a = -0.75, in single precision.
float cubicKernel(float d);

// Resizes table to dstN entries and fills it for resampling srcN positions onto dstN.
void buildCubicTaps(std::vector<CubicTap>& table, int srcN, int dstN);

// The five source positions of tap on a line of n values.
inline void tapPositions(const CubicTap& tap, int n, int pos[5])
{
    for (int k = 0; k < 5; ++k) {
        int p = tap.index - 2 + k;
        if (tap.edge)
            p = p < 0 ? 0 : (p > n - 1 ? n - 1 : p);
        pos[k] = p;
    }
}

// The five source positions of every tap on a line of n values, packed.
inline std::vector<std::int32_t> tapPositionTable(const std::vector<CubicTap>& taps, int n)
{
    std::vector<std::int32_t> pos(taps.size() * 5);
    for (std::size_t i = 0; i < taps.size(); ++i)
        tapPositions(taps[i], n, &pos[i * 5]);
    return pos;
}

// The weighted sum in the one order that every form of the filter uses.
inline float tapSum(const float w[5], float v0, float v1, float v2, float v3, float v4)
{
    float s = 0.0f + w[0] * v0;
    s = s + w[1] * v1;
    s = s + w[2] * v2;
    s = s + w[3] * v3;
    return s + w[4] * v4;
}

// A filtered value becomes a byte through roundHalfAway<std::uint8_t> (frame/RoundHalfAway.h):
// halves away from zero, limited to 0 .. 255, NaN 0.

// roundHalfAway<std::uint8_t> of four values at once, as 32-bit ints in 0 .. 255; equal to the
// scalar rule for every input, NaN included.
inline __m128i roundToBytes4(__m128 s)
{
    // A negative value gives 0 whether a half is added or taken away (s + 0.5 stays below 0.5), so
    // the half is always added. maxps yields its second operand for NaN, so NaN and everything
    // below 1 truncate to 0.
    const __m128 t = _mm_add_ps(s, _mm_set1_ps(0.5f));
    return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(t, _mm_setzero_ps()), _mm_set1_ps(255.0f)));
}

// tapSum of one tap down n columns: out[x] = the five-tap sum of rows[0][x] .. rows[4][x].
void tapSumColumns(const CubicTap& tap, const std::uint8_t* const rows[5], float* out, std::size_t n);
// The same over rows of byte values already widened to floats.
void tapSumColumns(const CubicTap& tap, const float* const rows[5], float* out, std::size_t n);

// Mean of n >= 1 bytes with sum s, halves rounded up.
inline std::uint32_t boxMean(std::uint32_t s, std::uint32_t n)
{
    return (s + n / 2) / n;
}

// Area weights of one axis, srcN >= dstN: source position i gives fraction[i] of itself to
// destination index[i] and the rest to index[i] + 1 (dropped when that is dstN). Returns the
// axis ratio dstN / srcN.
float buildSummingWeights(std::vector<std::int32_t>& index, std::vector<float>& fraction, int srcN, int dstN);

// Which filters take a source of sw x sh to dw x dh.
struct ResampleRoad {
    enum Kind {
        Cubic,            // the cubic pass alone, from the source
        Box,              // box means by (fx, fy) give the destination exactly
        Summing,          // one area reduction straight to the destination
        SummingThenCubic, // area reduction to w1 x h1, then the cubic pass
    };
    Kind kind;
    int fx;
    int fy;
    int w1;
    int h1;
};
ResampleRoad chooseResampleRoad(int sw, int sh, int dw, int dh);

// The share of the progress that the area pre-reduction takes before a cubic pass.
double preReductionWeight(int sw, int sh, int dw, int dh);

} // namespace Zenfa::DataStorage
