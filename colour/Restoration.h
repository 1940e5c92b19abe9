#pragma once
// Interpolation ("restoration") of multidimensional 16-bit grids: the parameter block of a
// grid, the kernels for 1 and 3 to 8 inputs, and the location of the node at an exact input.

#include <cstdint>

namespace Zenfa::CMM {

// The largest number of outputs the kernels of 4 to 8 inputs carry between their slices.
constexpr int32_t kMaxRestorationOutputs = 128;

struct sRestorationParams {
    int32_t samples = 0; // grid points per input axis
    int32_t inputs = 0;
    int32_t outputs = 0;
    int32_t domain = 0; // samples - 1, or 0 without samples
    // stride[0] = outputs, stride[k + 1] = stride[k] * samples; input i of an n-input grid moves
    // by stride[n - 1 - i], so the first input varies slowest. A stride beyond the 32-bit range
    // is 0: no grid that size can be allocated.
    int32_t stride[8] = {};
    bool tetrahedral = false; // three-input grids: tetrahedral instead of trilinear
};

void SetRestorationParams(sRestorationParams& params, int32_t samples, int32_t inputs, int32_t outputs,
                          bool tetrahedral);
void swap(sRestorationParams& a, sRestorationParams& b);

// Writes one word per output. Routines only read the parameters and the grid, so any number of
// threads may evaluate one grid at once.
using RestorationFn = void (*)(const sRestorationParams& params, const uint16_t* in, uint16_t* out,
                               const uint16_t* grid);

// The routine for the parameters' input count, or null when there is none: 2 or more than 8
// inputs (logged), fewer than 2 grid points, no outputs, more than kMaxRestorationOutputs
// outputs beyond 3 inputs, or a grid too large to address.
RestorationFn SelectRestoration(const sRestorationParams& params);

void EvalOneInput(const sRestorationParams& p, const uint16_t* in, uint16_t* out, const uint16_t* grid);
void TrilinearInterp(const sRestorationParams& p, const uint16_t* in, uint16_t* out, const uint16_t* grid);
void TetrahedralInterp(const sRestorationParams& p, const uint16_t* in, uint16_t* out, const uint16_t* grid);
void EvalFourInputs(const sRestorationParams& p, const uint16_t* in, uint16_t* out, const uint16_t* grid);
void EvalFiveInputs(const sRestorationParams& p, const uint16_t* in, uint16_t* out, const uint16_t* grid);
void EvalSixInputs(const sRestorationParams& p, const uint16_t* in, uint16_t* out, const uint16_t* grid);
void EvalSevenInputs(const sRestorationParams& p, const uint16_t* in, uint16_t* out, const uint16_t* grid);
void EvalEightInputs(const sRestorationParams& p, const uint16_t* in, uint16_t* out, const uint16_t* grid);

// The index of the first output of the node lying exactly at the input words (1, 3 or 4 of
// them), or -1.
int32_t PatchNodeIndex(const sRestorationParams& params, const uint16_t* in, int32_t count);

} // namespace Zenfa::CMM
