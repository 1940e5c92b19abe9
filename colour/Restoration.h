#pragma once
// Interpolation ("restoration") of multidimensional 16-bit grids: the parameter block of a
// grid, the kernels for 1 and 3 to 8 inputs, and the location of the node at an exact input.

#include <algorithm>
#include <cstdint>
#include <type_traits>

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

// The 8-bit road of a three-input tetrahedral grid: where each 8-bit sample of each input falls
// on its axis, found once, so that a pixel costs three look-ups, the ordering of three fractions
// and the weighted sum of four corners. The words are those TetrahedralInterp would receive.
struct sAxisStep8 {
    // The fraction (0..65535) in the high half, and in the low half the element step to the
    // upper node: the axis' stride, or 0 at the last node. Ordering the keys orders the
    // fractions; between equal fractions the order does not matter (see TetrahedralInterp8).
    uint64_t key = 0;
    uint32_t lower = 0; // element offset of the lower node
};
struct sEightBitAxes {
    sAxisStep8 axes[3][256];
};

// Fills the axes for the grid of the parameters (three inputs); words[i][v] is the grid input
// word of 8-bit sample v on input i. False, leaving axes unspecified, for other grids.
bool SetEightBitAxes(const sRestorationParams& params, const uint16_t (&words)[3][256], sEightBitAxes& axes);

// TetrahedralInterp on the words the axes were made from, to the same output words: the sum
// S = v0 (65535 - r1) + v1 (r1 - r2) + v2 (r2 - r3) + v3 r3 + 0x7FFF stays below 2^32, and
// TetrahedralInterp's v0 + (S - 65535 v0) / 65535, truncated toward zero, is the floor of
// S / 65535, or its ceiling where S < 65535 v0. N is the output count, or 0 for `outputs`.
// With 8-bit outputs (T uint8_t) each is the byte of that word w in one division: w is the
// floor of S' / 65535 (S' the sum with the ceiling taken), so the plain byte (w + 127) / 257 is
// the floor of (S' + 127 * 65535) / (65535 * 257), and the Lab byte (min(w, 0xFF00) + 127) / 256
// that of (min(S', 0xFF00 * 65535) + 127 * 65535) / (65535 * 256).
template <int N, class T = uint16_t, bool Lab = false>
inline void TetrahedralInterp8(const sEightBitAxes& a, const uint16_t* grid, int32_t outputs,
                               const uint8_t* in, T* out)
{
    static_assert(std::is_same_v<T, uint16_t> || std::is_same_v<T, uint8_t>, "words or bytes");
    static_assert(!Lab || std::is_same_v<T, uint8_t>, "the Lab rule is for bytes");
    const sAxisStep8& x = a.axes[0][in[0]];
    const sAxisStep8& y = a.axes[1][in[1]];
    const sAxisStep8& z = a.axes[2][in[2]];
    // The walk from the low corner to the high one takes the axes in order of decreasing
    // fraction; between equal fractions the order does not matter, the corner between them
    // weighs 0. Three exchanges by minimum and maximum, not branches: the order of random
    // pixels cannot be predicted.
    uint64_t k1 = x.key, k2 = y.key, k3 = z.key;
    auto order = [](uint64_t& hi, uint64_t& lo) {
        const uint64_t p = hi, q = lo;
        hi = p > q ? p : q;
        lo = p > q ? q : p;
    };
    order(k1, k2);
    order(k2, k3);
    order(k1, k2);
    const uint32_t r1 = uint32_t(k1 >> 32), r2 = uint32_t(k2 >> 32), r3 = uint32_t(k3 >> 32);
    const uint16_t* v0 = grid + (x.lower + y.lower + z.lower);
    const uint16_t* v1 = v0 + uint32_t(k1);
    const uint16_t* v2 = v1 + uint32_t(k2);
    const uint16_t* v3 = v2 + uint32_t(k3);
    const uint32_t w0 = 0xFFFFu - r1, w1 = r1 - r2, w2 = r2 - r3, w3 = r3;
    const int32_t n = N ? N : outputs;
    for (int32_t o = 0; o < n; ++o) {
        const uint32_t c = v0[o];
        uint32_t s = c * w0 + uint32_t(v1[o]) * w1 + uint32_t(v2[o]) * w2 + uint32_t(v3[o]) * w3 + 0x7FFFu;
        s += s < c * 0xFFFFu ? 0xFFFEu : 0u;
        if constexpr (Lab)
            out[o] = uint8_t((std::min(s, 0xFF00u * 0xFFFFu) + uint64_t(127u * 0xFFFFu)) / (0xFFFFu * 256u));
        else if constexpr (std::is_same_v<T, uint8_t>)
            out[o] = uint8_t((uint64_t(s) + 127u * 0xFFFFu) / (0xFFFFu * 257u));
        else
            out[o] = uint16_t(s / 0xFFFFu);
    }
}

// The index of the first output of the node lying exactly at the input words (1, 3 or 4 of
// them), or -1.
int32_t PatchNodeIndex(const sRestorationParams& params, const uint16_t* in, int32_t count);

} // namespace Zenfa::CMM
