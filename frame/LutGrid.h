#pragma once
// A lattice table: a function of d inputs in 0..1 sampled on a regular grid of n points per axis,
// c outputs per point, as one flat float array (axis 0 varies fastest).

#include <cstdint>
#include <vector>

namespace Zenfa {

struct LutGrid {
    static constexpr std::uint32_t kMaxDimensions = 8;

    std::uint32_t dimensions = 0;
    std::uint32_t gridSize = 0;
    std::uint32_t channels = 0;
    std::uint32_t strides[kMaxDimensions] = {};
    std::vector<float> values;

    LutGrid() = default;
    // Allocates channels x n^d zero floats. Tables beyond 8 inputs or whose size does not fit
    // 32 bits throw std::length_error.
    LutGrid(std::uint32_t n, std::uint32_t d, std::uint32_t c);

    void swap(LutGrid& other) noexcept;
    // Sets the grid size, the channel count and all strides to 0; the values stay with the owner.
    void clearHeader();
    // Gives a three-input, three-output table a new grid size; the same size keeps the values.
    void setGridSize3D(std::uint32_t n);
};

// Trilinear interpolation of all outputs at the point in[0..2]: input 0 runs along axis 2,
// input 1 along axis 1 and input 2 along axis 0. Inputs above 1 land on the last grid point;
// inputs below 0 (and NaN) on the first.
void lutTrilinear(const LutGrid& header, const float in[3], float* out, const float* values);

} // namespace Zenfa
