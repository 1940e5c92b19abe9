#pragma once
// A Gaussian along one axis approximated by n passes of an extended box filter (a narrow box of
// 2r - 1 taps plus a wide box of 2r + 1 taps, weighted so that each pass has variance
// sigma^2 / n), and the running-sum pass that applies one such filter to a band of float lanes.

#include <cstdint>

namespace Zenfa::DataStorage {

struct BoxBlurParams {
    std::int32_t radius = 1;      // r >= 1
    std::int32_t passes = 3;      // n
    float narrowWeight = 1.0f;    // a, per tap of the narrow box
    float wideWeight = 0.0f;      // b, per tap of the wide box
    float innerWeight = 1.0f;     // a + b, the weight of the 2r - 1 inner taps
    std::int32_t radiusTiles = 1; // tiles one pass reaches on each side
    std::int32_t reachTiles = 1;  // tiles all passes together reach on each side
};

// Fills params[0] from sigmaX and params[1] from sigmaY. Single precision with a fixed operation
// order, so that the weights are reproducible bit for bit. A sigma of 0 gives the identity pass
// (r = 1, a = 1, b = 0); a negative sigma acts as its magnitude. A NaN or a sigma so large that
// the box width leaves 32 bits gives the largest radius, so the blur spans whatever it is given
// instead of a wrapped (negative) radius.
void boxesForGauss(BoxBlurParams params[2], int passes, float sigmaX, float sigmaY);

// One pass over segment `tile` (positions tile*64 .. min(tile*64+64, length)-1) of a band whose
// element (pos, lane) is in[pos * inStride + lane]. The output goes to out[pos * outStride + lane],
// or to out[lane * outStride + pos] with transpose. runningSums (one per lane) carry the pass
// from position to position and from segment to segment; positions outside the band repeat the
// nearest end of the band.
//
// The vector form works on four lanes (or, transposing, four lanes by four positions) at a time:
// it also computes the lanes up to the next multiple of 4 and, transposing, the positions up to
// the next multiple of 4 past the band's end; buffers must have room for them (64 lanes, and a
// transposed stride that is a multiple of 4). Every element that the scalar form computes comes
// out bit-identical from both.
using BoxBlurPassFn = void (*)(const float* in, float* out, float* runningSums, const BoxBlurParams& params,
                               int tile, int length, int lanes, int inStride, int outStride, bool transpose);
void boxBlurPassScalar(const float* in, float* out, float* runningSums, const BoxBlurParams& params, int tile,
                       int length, int lanes, int inStride, int outStride, bool transpose);
void boxBlurPassSimd(const float* in, float* out, float* runningSums, const BoxBlurParams& params, int tile,
                     int length, int lanes, int inStride, int outStride, bool transpose);
// The same on eight lanes to a register (only where the processor has AVX), with the same room
// and results as the four-lane form.
void boxBlurPassAvx(const float* in, float* out, float* runningSums, const BoxBlurParams& params, int tile,
                    int length, int lanes, int inStride, int outStride, bool transpose);

// The row offsets (in floats from the band's start) of the four reads of each of up to 64
// positions: the rows at pos - r - 1, pos - r, pos + r - 1 and pos + r, clamped to the band.
struct BoxBlurRows {
    std::int64_t lo2[64], lo1[64], hi1[64], hi2[64];
};

// The eight-lane pass over positions 0 .. count - 1 (count <= 64) whose reads the rows give, for
// a band whose rows need not lie evenly apart. Output and running sums as in boxBlurPassAvx, but
// every lane up to the next multiple of 8 is computed (buffers need room for them), and,
// transposing, the positions up to the next multiple of 4 (the rows must give their reads too).
// Only where the processor has AVX.
void boxBlurPassRowsAvx(const float* in, const BoxBlurRows& rows, float* out, float* sums,
                        const BoxBlurParams& params, int count, int lanes, int outStride, bool transpose);

// The same on sixteen lanes to a register (only where the processor has AVX-512F), lanes up to
// 64: every lane up to the next multiple of 16 is computed, so rows, sums and transposed
// outputs need room for 64 lanes; transposing, so are the positions up to the next multiple of 8
// (the rows must give their reads too), and the sums come out after the last of them.
void boxBlurPassRowsAvx512(const float* in, const BoxBlurRows& rows, float* out, float* sums,
                           const BoxBlurParams& params, int count, int lanes, int outStride, bool transpose);

// The running sum of position p0 - 1 under the assumption that every position before p0 holds
// in[p0]: the start value of a pass whose first computed position is p0.
float boxBlurSeed(const float* in, int inStride, int lane, const BoxBlurParams& params, int p0, int length);

// Whether the processor has SSE (asked every time, never cached).
bool hasSSE();
// Whether the processor has AVX.
bool hasAVX();

} // namespace Zenfa::DataStorage
