#pragma once
// The colour engine's lookup table: up to three 3x3 matrices, four sets of per-channel tone
// curves and one multidimensional grid (the CLUT), evaluated in a fixed order on 16-bit values.
// The stages present are a bit set; after every change the table picks one evaluation routine
// for them, so the per-pixel path never tests for absent stages.

#include "colour/CIEMath.h"
#include "colour/Restoration.h"
#include "colour/cCurve.h"

#include <cstdint>
#include <vector>

namespace Zenfa::CMM {

constexpr uint32_t kMaxLUTChannels = 16;

// One curve per channel. Entries and Domain come from the first curve given; every curve is
// evaluated over its own samples.
struct sCurveSet {
    uint32_t Entries = 0;
    uint32_t Domain = 0;
    cCurve Curves[kMaxLUTChannels];
};

class cLUT {
public:
    // Stage bits of Flags.
    enum : uint32_t {
        StageMatrix = 0x0001,
        StagePreLinearization = 0x0002,
        StageCLUT = 0x0004,
        StagePostLinearization = 0x0008,
        StageInputMatrix = 0x0400,
        StageInputMCurves = 0x0800,
        StageOutputMatrix = 0x1000,
        StageOutputMCurves = 0x2000,
        StageLabV4ToV2Output = 0x4000,
        StageLabV2ToV4Input = 0x8000,
    };
    // SampleCLUT options.
    enum : uint32_t {
        SampleThroughPreLinearization = 0x00000002,
        SampleThroughPostLinearization = 0x00000008,
        SampleInspectOnly = 0x40000000,
    };

    using EvaluatorFn = void (*)(const cLUT& table, const uint16_t* in, uint16_t* out);
    // (node inputs, node outputs read and write, caller value) -> 0 to stop the walk.
    using SamplerFn = int (*)(const uint16_t* in, uint16_t* out, void* cargo);

    uint32_t Flags = 0;
    uint8_t MatrixLabShift = 0;
    int32_t Matrix[9] = {65536, 0, 0, 0, 65536, 0, 0, 0, 65536};
    uint32_t InputChannels = 0;
    sCurveSet PreLinearization;
    sRestorationParams ClutParams;
    std::vector<uint16_t> Table;
    RestorationFn Interpolate = nullptr;
    uint32_t OutputChannels = 0;
    sCurveSet PostLinearization;
    int32_t InputMatrix[9] = {65536, 0, 0, 0, 65536, 0, 0, 0, 65536};
    int32_t InputOffset[3] = {};
    sCurveSet InputMCurves;
    int32_t OutputMatrix[9] = {65536, 0, 0, 0, 65536, 0, 0, 0, 65536};
    int32_t OutputOffset[3] = {};
    sCurveSet OutputMCurves;
    uint32_t TagType = iccSignature("mft2");
    uint32_t ClutPrecision = 2;
    EvaluatorFn Evaluator = nullptr;

    cLUT() = default;
    // Throws std::length_error, like SetCLUT, for a grid that cannot be held.
    cLUT(uint32_t gridPoints, uint32_t inputs, uint32_t outputs, bool tetrahedral);
    cLUT(const cLUT&) = default;
    cLUT& operator=(const cLUT&) = default;
    void swap(cLUT& other) noexcept;

    // Sets both channel counts and the grid (none for 0 grid points; entries that existed keep
    // their index, new ones are 0). More than 16 channels on a side, or a grid of 2^31 entries or
    // more, throws std::length_error before anything changes. A grid of 1 point, or an input
    // count without an interpolation routine, leaves the table invalid.
    cLUT& SetCLUT(uint32_t gridPoints, uint32_t inputs, uint32_t outputs, bool tetrahedral);
    // which: 1 pre-linearization, 2 post-linearization, 3 input M curves, 4 output M curves; one
    // curve per channel of that side is copied. A curve of fewer than 2 samples makes the table
    // invalid.
    cLUT& SetCurves(int which, const cCurve* curves);
    // which: StageMatrix (offset ignored, may be null), StageInputMatrix or StageOutputMatrix.
    cLUT& SetMatrix(uint32_t which, const int32_t matrix[9], const int32_t offset[3]);
    void SetTetrahedral(bool on);
    // Picks Interpolate and Evaluator for Flags and the channel counts; callers that change
    // Flags or MatrixLabShift directly call it afterwards. Leaves Evaluator null when the stages
    // present cannot be evaluated safely.
    void UpdateEvaluator();

    bool IsValid() const { return Evaluator && InputChannels && OutputChannels; }
    // An invalid table writes zeros.
    void Eval(const uint16_t* in, uint16_t* out) const;

    // Visits every grid node in table order; false when the sampler stopped the walk or the grid
    // cannot be walked (a single grid point, a table shorter than its grid).
    bool SampleCLUT(SamplerFn sampler, void* cargo, uint32_t options);
    // Writes count outputs (at most OutputChannels) at the node lying exactly at the 1, 3 or 4
    // input values; nothing between nodes or with pre-linearization curves.
    void PatchLUT(const uint16_t* node, const uint16_t* values, uint32_t count, uint32_t channels);
    // The axes of the 8-bit road for a valid three-input table that is a tetrahedral grid,
    // with or without pre-linearization curves before it, and nothing else: Eval on the words
    // v * 257 then equals TetrahedralInterp8 on the samples v. False for any other table.
    bool EightBitAxes(sEightBitAxes& axes) const;
    // Newton search of the inputs (three, and a fixed fourth) whose Lab output is the target;
    // returns the colour difference of the point found.
    float EvalReverse(const uint16_t target[4], uint16_t result[4], const uint16_t hint[4]) const;
};

inline void swap(cLUT& a, cLUT& b) noexcept
{
    a.swap(b);
}

namespace Detail {
// The fixed domain of the matrix stages: 65535 becomes 65536 and back exactly.
inline int32_t toFixedDomain(uint32_t x)
{
    return int32_t(x + (x + 32767) / 65535);
}
inline uint16_t fromFixedDomain(int64_t t)
{
    const int64_t x = t - ((t + 32767) >> 16);
    return x < 0 ? 0 : x > 65535 ? 65535 : uint16_t(x);
}
// Every curve of the first `channels` slots has at least two samples to interpolate between.
inline bool curvesUsable(const sCurveSet& set, uint32_t channels)
{
    for (uint32_t i = 0; i < channels && i < kMaxLUTChannels; ++i)
        if (set.Curves[i].count() < 2)
            return false;
    return true;
}
} // namespace Detail

} // namespace Zenfa::CMM
