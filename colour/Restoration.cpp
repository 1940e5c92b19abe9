/*
 * Interpolates in 16-bit grids. SetRestorationParams derives the strides, SelectRestoration checks
 * them and hands out a kernel, and the kernel then runs without range checks of its own, so a
 * parameter block refused there must not reach one. Each kernel turns its input words into node
 * offsets and fractions through axis and blends the nodes around that point; from four inputs up,
 * evalSlices peels off one input at a time until TetrahedralInterp handles the last three. The
 * SSE2 loops and the scalar loops after them give the same words, and a change to one has to keep
 * that true.
 */
#include "colour/Restoration.h"

#include "colour/CmmLog.h"
#include "colour/CurveEval.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>
#include <utility>

namespace Zenfa::CMM {

using Detail::axisPosition;
using Detail::lerp16;

// With 33 samples and 3 outputs the strides run 3, 99, 3267, 107811, 3557763, 117406179; the next
// product, 3874403907, exceeds INT32_MAX, so stride[6] and stride[7] are 0 and SelectRestoration
// refuses such a grid from seven inputs up.
void SetRestorationParams(sRestorationParams& p, int32_t samples, int32_t inputs, int32_t outputs,
                          bool tetrahedral)
{
    p = sRestorationParams();
    p.samples = samples;
    p.inputs = inputs;
    p.outputs = outputs;
    p.domain = samples > 0 ? samples - 1 : 0;
    p.tetrahedral = tetrahedral;
    int64_t stride = outputs;
    for (int k = 0; k < 8; ++k) {
        const bool fits = stride >= 0 && stride <= INT32_MAX;
        p.stride[k] = fits ? int32_t(stride) : 0;
        // Once a stride is out of range, -1 keeps `fits` false for the remaining steps, so a later
        // product cannot come back into range. Both factors stay below 2^31, so the 64-bit product
        // cannot overflow.
        stride = fits ? stride * std::max<int64_t>(samples, 0) : -1;
    }
}

void swap(sRestorationParams& a, sRestorationParams& b)
{
    // The std:: qualification matters: an unqualified call would pick this overload again and
    // recurse without end.
    std::swap(a, b);
}

namespace {

// Node offset and fraction of input word v on an axis of the given stride; `upper` is the
// neighbour one stride further, or the node itself at 0xFFFF.
struct Axis {
    int64_t lower, upper;
    int32_t r;
};
// The last node has no neighbour, so 0xFFFF is handled before axisPosition: with domain 16 and
// stride 3 it gives offsets 48 and 48 and fraction 0. The kernels then read that node twice
// instead of one stride past the grid.
inline Axis axis(const sRestorationParams& p, uint16_t v, int32_t stride)
{
    if (v == 0xFFFF) {
        const int64_t at = int64_t(p.domain) * stride;
        return {at, at, 0};
    }
    const Detail::AxisPosition pos = axisPosition(v, uint32_t(p.domain));
    const int64_t at = pos.node * stride;
    return {at, at + stride, pos.fraction};
}

// Whether writing n outputs at out can touch the grid between the given element offsets.
inline bool overlaps(const uint16_t* out, int32_t n, const uint16_t* grid, int64_t first, int64_t last)
{
    // Both ranges are half-open, so an output that ends exactly where the grid span begins does
    // not count as overlapping.
    return out + n > grid + first && out < grid + last;
}

// Eight lanes of lerp16 with one fraction r: (lo * (65535 - r) + lo + hi * r + 0x8000) >> 16,
// which equals lo + ((hi - lo) * r + 0x8000 >> 16) and never leaves the unsigned 32-bit range.
struct Lerp8 {
    __m128i r, nr;
    explicit Lerp8(int32_t fraction)
        : r(_mm_set1_epi16(short(uint16_t(fraction)))), nr(_mm_set1_epi16(short(uint16_t(0xFFFF - fraction))))
    {
    }
    __m128i operator()(__m128i lo, __m128i hi) const
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128i bias = _mm_set1_epi32(0x8000);
        // The low halves of signed and unsigned products are equal, but the high halves are not,
        // hence the unsigned mulhi. Interleaving the two halves yields full 32-bit products.
        const __m128i aL = _mm_mullo_epi16(lo, nr), aH = _mm_mulhi_epu16(lo, nr);
        const __m128i bL = _mm_mullo_epi16(hi, r), bH = _mm_mulhi_epu16(hi, r);
        __m128i s0 = _mm_add_epi32(_mm_unpacklo_epi16(aL, aH), _mm_unpacklo_epi16(bL, bH));
        __m128i s1 = _mm_add_epi32(_mm_unpackhi_epi16(aL, aH), _mm_unpackhi_epi16(bL, bH));
        // Adding lo once more raises its weight from 65535 - r to 65536 - r, so the weights sum to
        // 65536 and the shift by 16 divides exactly. That weight would not fit a 16-bit lane at r
        // = 0, hence the separate addition. For lo 100, hi 200 and r 32768 the sum is 9863168,
        // which shifts down to 150.
        s0 = _mm_add_epi32(s0, _mm_add_epi32(_mm_unpacklo_epi16(lo, zero), bias));
        s1 = _mm_add_epi32(s1, _mm_add_epi32(_mm_unpackhi_epi16(lo, zero), bias));
        return pack(_mm_srli_epi32(s0, 16), _mm_srli_epi32(s1, 16));
    }
    // Two vectors of 32-bit values in 0..65535 to eight words.
    static __m128i pack(__m128i a, __m128i b)
    {
        // SSE2 can narrow 32-bit lanes only with signed saturation, so the values are moved to
        // -32768..32767 first and the xor moves them back: 65535 becomes 0x7FFF, then 0xFFFF.
        // Without the shift, everything above 32767 would saturate.
        const __m128i half = _mm_set1_epi32(0x8000);
        const __m128i p = _mm_packs_epi32(_mm_sub_epi32(a, half), _mm_sub_epi32(b, half));
        return _mm_xor_si128(p, _mm_set1_epi16(short(0x8000)));
    }
};

inline __m128i load8(const uint16_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void store8(uint16_t* p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// a * w as two vectors of four 32-bit products (lanes 0-3, 4-7).
inline void mul32(__m128i a, __m128i w, __m128i& lo, __m128i& hi)
{
    const __m128i l = _mm_mullo_epi16(a, w), h = _mm_mulhi_epu16(a, w);
    lo = _mm_unpacklo_epi16(l, h);
    hi = _mm_unpackhi_epi16(l, h);
}

} // namespace

void EvalOneInput(const sRestorationParams& p, const uint16_t* in, uint16_t* out, const uint16_t* grid)
{
    const Axis x = axis(p, in[0], p.stride[0]);
    const int32_t n = p.outputs;
    int32_t o = 0;
    // Eight grid words are read before any of the eight outputs is written, while the scalar loop
    // writes after each read. Where out lies inside the grid the two could differ, so that case is
    // left to the scalar loop.
    if (n >= 8 && !overlaps(out, n, grid, x.lower, x.upper + n)) {
        const Lerp8 lerp(x.r);
        for (; o + 8 <= n; o += 8)
            store8(out + o, lerp(load8(grid + x.lower + o), load8(grid + x.upper + o)));
    }
    // Takes what the vector loop left, or all outputs if it did not run; with 11 outputs these are
    // the last 3.
    for (; o < n; ++o)
        out[o] = uint16_t(lerp16(x.r, grid[x.lower + o], grid[x.upper + o]));
}

void TrilinearInterp(const sRestorationParams& p, const uint16_t* in, uint16_t* out, const uint16_t* grid)
{
    // The first input varies slowest and so takes the largest stride. In the corner names below
    // the digits stand for X, Y and Z in that order, with 1 for the upper node.
    const Axis X = axis(p, in[0], p.stride[2]);
    const Axis Y = axis(p, in[1], p.stride[1]);
    const Axis Z = axis(p, in[2], p.stride[0]);
    const int32_t n = p.outputs;
    const int64_t base = X.lower + Y.lower + Z.lower;
    const int64_t top = X.upper + Y.upper + Z.upper;
    const uint16_t* d000 = grid + X.lower + Y.lower + Z.lower;
    const uint16_t* d001 = grid + X.lower + Y.lower + Z.upper;
    const uint16_t* d010 = grid + X.lower + Y.upper + Z.lower;
    const uint16_t* d011 = grid + X.lower + Y.upper + Z.upper;
    const uint16_t* d100 = grid + X.upper + Y.lower + Z.lower;
    const uint16_t* d101 = grid + X.upper + Y.lower + Z.upper;
    const uint16_t* d110 = grid + X.upper + Y.upper + Z.lower;
    const uint16_t* d111 = grid + X.upper + Y.upper + Z.upper;
    int32_t o = 0;
    if (n >= 24 && !overlaps(out, n, grid, base, top + n)) {
        const Lerp8 lx(X.r), ly(Y.r), lz(Z.r);
        for (; o + 8 <= n; o += 8) {
            // X is blended first, then Y, then Z, and each step rounds to 16 bits. Another order
            // can change the last bit, so this one must match the scalar loop below.
            const __m128i x00 = lx(load8(d000 + o), load8(d100 + o));
            const __m128i x01 = lx(load8(d001 + o), load8(d101 + o));
            const __m128i x10 = lx(load8(d010 + o), load8(d110 + o));
            const __m128i x11 = lx(load8(d011 + o), load8(d111 + o));
            store8(out + o, lz(ly(x00, x10), ly(x01, x11)));
        }
    }
    for (; o < n; ++o) {
        const int32_t x00 = uint16_t(lerp16(X.r, d000[o], d100[o]));
        const int32_t x01 = uint16_t(lerp16(X.r, d001[o], d101[o]));
        const int32_t x10 = uint16_t(lerp16(X.r, d010[o], d110[o]));
        const int32_t x11 = uint16_t(lerp16(X.r, d011[o], d111[o]));
        const int32_t y0 = uint16_t(lerp16(Y.r, x00, x10));
        const int32_t y1 = uint16_t(lerp16(Y.r, x01, x11));
        out[o] = uint16_t(lerp16(Z.r, y0, y1));
    }
}

void TetrahedralInterp(const sRestorationParams& p, const uint16_t* in, uint16_t* out, const uint16_t* grid)
{
    const Axis X = axis(p, in[0], p.stride[2]);
    const Axis Y = axis(p, in[1], p.stride[1]);
    const Axis Z = axis(p, in[2], p.stride[0]);
    const int32_t rx = X.r, ry = Y.r, rz = Z.r;
    const int32_t n = p.outputs;

    // The walk from the low corner to the high one, one axis at a time in order of decreasing
    // fraction: the three corners passed and the fractions of the three steps.
    int64_t c1, c2;
    int32_t r1, r2, r3;
    // For fractions 40000, 10000 and 30000 the second branch applies: the walk goes along X, then
    // Z, then Y, and the corners weigh 25535, 10000, 20000 and 10000, which sum to 65535. On equal
    // fractions several branches fit, but the corner they disagree on has weight 0, so the first
    // match is as good as any.
    if (rx >= ry && ry >= rz) {
        c1 = X.upper + Y.lower + Z.lower, c2 = X.upper + Y.upper + Z.lower, r1 = rx, r2 = ry, r3 = rz;
    } else if (rx >= rz && rz >= ry) {
        c1 = X.upper + Y.lower + Z.lower, c2 = X.upper + Y.lower + Z.upper, r1 = rx, r2 = rz, r3 = ry;
    } else if (rz >= rx && rx >= ry) {
        c1 = X.lower + Y.lower + Z.upper, c2 = X.upper + Y.lower + Z.upper, r1 = rz, r2 = rx, r3 = ry;
    } else if (ry >= rx && rx >= rz) {
        c1 = X.lower + Y.upper + Z.lower, c2 = X.upper + Y.upper + Z.lower, r1 = ry, r2 = rx, r3 = rz;
    } else if (ry >= rz && rz >= rx) {
        c1 = X.lower + Y.upper + Z.lower, c2 = X.lower + Y.upper + Z.upper, r1 = ry, r2 = rz, r3 = rx;
    } else {
        c1 = X.lower + Y.lower + Z.upper, c2 = X.lower + Y.upper + Z.upper, r1 = rz, r2 = ry, r3 = rx;
    }
    const int64_t c0 = X.lower + Y.lower + Z.lower;
    const int64_t c3 = X.upper + Y.upper + Z.upper;
    const uint16_t *v0 = grid + c0, *v1 = grid + c1, *v2 = grid + c2, *v3 = grid + c3;

    int32_t o = 0;
    // c0 and c3 are the lowest and highest corner, so this span covers v1 and v2 as well,
    // whichever branch chose them.
    if (n >= 24 && !overlaps(out, n, grid, c0, c3 + n)) {
        // c0 * 65535 + Rest = v0 (65535 - r1) + v1 (r1 - r2) + v2 (r2 - r3) + v3 r3, a sum of
        // non-negative terms below 2^32; truncating (Rest + 0x7FFF) / 0xFFFF toward zero is the
        // floor of that sum plus 0x7FFF over 0xFFFF, or its ceiling where Rest + 0x7FFF < 0.
        const __m128i w0 = _mm_set1_epi16(short(uint16_t(0xFFFF - r1)));
        // The branches leave r1 >= r2 >= r3, so the differences are never negative and fit
        // unsigned 16-bit lanes.
        const __m128i w1 = _mm_set1_epi16(short(uint16_t(r1 - r2)));
        const __m128i w2 = _mm_set1_epi16(short(uint16_t(r2 - r3)));
        const __m128i w3 = _mm_set1_epi16(short(uint16_t(r3)));
        const __m128i round = _mm_set1_epi32(0x7FFF);
        const __m128i signBit = _mm_set1_epi32(int(0x80000000u));
        const __m128i ceilAdd = _mm_set1_epi32(0xFFFE);
        const __m128i one = _mm_set1_epi32(1);
        const __m128i zero = _mm_setzero_si128();
        auto divide = [&](__m128i s, __m128i c) {
            // c * 65535 = (c << 16) - c
            const __m128i c65535 = _mm_sub_epi32(_mm_slli_epi32(c, 16), c);
            // SSE2 compares 32-bit lanes as signed only; flipping the top bit of both sides makes
            // the result that of an unsigned comparison.
            const __m128i neg = _mm_cmplt_epi32(_mm_xor_si128(s, signBit), _mm_xor_si128(c65535, signBit));
            // Adding 65534 turns the floor into a ceiling. With v0 = 100, the other corners 99 and
            // r1 = 40000, s is 6546267, below 100 * 65535 = 6553500; plain division would give 99,
            // but with the addition it gives 100, as the scalar loop does.
            const __m128i x = _mm_add_epi32(s, _mm_and_si128(neg, ceilAdd));
            // floor(x / 65535) = (x + 1 + (x >> 16)) >> 16 for x below 65535 * 65536
            return _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(x, one), _mm_srli_epi32(x, 16)), 16);
        };
        for (; o + 8 <= n; o += 8) {
            const __m128i a = load8(v0 + o);
            __m128i p0l, p0h, p1l, p1h, p2l, p2h, p3l, p3h;
            mul32(a, w0, p0l, p0h);
            mul32(load8(v1 + o), w1, p1l, p1h);
            mul32(load8(v2 + o), w2, p2l, p2h);
            mul32(load8(v3 + o), w3, p3l, p3h);
            const __m128i sl =
                _mm_add_epi32(_mm_add_epi32(p0l, p1l), _mm_add_epi32(_mm_add_epi32(p2l, p3l), round));
            const __m128i sh =
                _mm_add_epi32(_mm_add_epi32(p0h, p1h), _mm_add_epi32(_mm_add_epi32(p2h, p3h), round));
            store8(out + o, Lerp8::pack(divide(sl, _mm_unpacklo_epi16(a, zero)),
                                        divide(sh, _mm_unpackhi_epi16(a, zero))));
        }
    }
    for (; o < n; ++o) {
        const int64_t c = v0[o];
        // Differences and fractions each reach 65535 in magnitude, so their products need 64 bits.
        const int64_t rest = (v1[o] - c) * r1 + int64_t(v2[o] - v1[o]) * r2 + int64_t(v3[o] - v2[o]) * r3;
        out[o] = uint16_t(c + (rest + 0x7FFF) / 0xFFFF);
    }
}

bool SetEightBitAxes(const sRestorationParams& p, const uint16_t (&words)[3][256], sEightBitAxes& axes)
{
    if (p.inputs != 3 || p.samples < 2 || p.outputs < 1)
        return false;
    // The far corner of the grid must be addressable in 32 bits.
    int64_t far = p.outputs;
    for (int i = 0; i < 3; ++i) {
        if (p.stride[i] <= 0)
            return false;
        // Ends as the element count of the whole grid: 17 samples and 3 outputs give 3 + 48 + 816
        // + 13872 = 14739, which is 17 * 17 * 17 * 3.
        far += int64_t(p.domain) * p.stride[i];
    }
    if (far > INT32_MAX)
        return false;
    for (int i = 0; i < 3; ++i)
        for (int v = 0; v < 256; ++v) {
            // Input 0 varies slowest, as in TetrahedralInterp.
            const Axis a = axis(p, words[i][v], p.stride[2 - i]);
            // The step to the upper node is 0 or the stride, both within 32 bits, so it cannot
            // spill into the fraction above it. Sorting whole keys therefore moves each step along
            // with its fraction.
            axes.axes[i][v] = {uint64_t(uint32_t(a.r)) << 32 | uint64_t(a.upper - a.lower),
                               uint32_t(a.lower)};
        }
    return true;
}

namespace {

// One input more than Inner: input 0 picks two slices of the grid, Inner interpolates each on
// the remaining inputs, and input 0's fraction joins them.
template <RestorationFn Inner, int Inputs>
void evalSlices(const sRestorationParams& p, const uint16_t* in, uint16_t* out, const uint16_t* grid)
{
    // Inner indexes strides from its own input count, not from p.inputs, so the same parameter
    // block serves every level of the recursion.
    const Axis s = axis(p, in[0], p.stride[Inputs - 1]);
    // These buffers have a fixed size and are not checked here; SelectRestoration refuses larger
    // output counts for four inputs and up. `out` is written only after both slices have been
    // computed.
    uint16_t lo[kMaxRestorationOutputs], hi[kMaxRestorationOutputs];
    Inner(p, in + 1, lo, grid + s.lower);
    Inner(p, in + 1, hi, grid + s.upper);
    for (int32_t o = 0; o < p.outputs; ++o)
        out[o] = uint16_t(lerp16(s.r, lo[o], hi[o]));
}

} // namespace

void EvalFourInputs(const sRestorationParams& p, const uint16_t* in, uint16_t* out, const uint16_t* grid)
{
    evalSlices<TetrahedralInterp, 4>(p, in, out, grid);
}
void EvalFiveInputs(const sRestorationParams& p, const uint16_t* in, uint16_t* out, const uint16_t* grid)
{
    evalSlices<EvalFourInputs, 5>(p, in, out, grid);
}
void EvalSixInputs(const sRestorationParams& p, const uint16_t* in, uint16_t* out, const uint16_t* grid)
{
    evalSlices<EvalFiveInputs, 6>(p, in, out, grid);
}
void EvalSevenInputs(const sRestorationParams& p, const uint16_t* in, uint16_t* out, const uint16_t* grid)
{
    evalSlices<EvalSixInputs, 7>(p, in, out, grid);
}
void EvalEightInputs(const sRestorationParams& p, const uint16_t* in, uint16_t* out, const uint16_t* grid)
{
    // Each level calls the one below it twice, so one evaluation with eight inputs runs
    // TetrahedralInterp 32 times, against twice with four inputs.
    evalSlices<EvalSevenInputs, 8>(p, in, out, grid);
}

RestorationFn SelectRestoration(const sRestorationParams& p)
{
    RestorationFn routine = nullptr;
    switch (p.inputs) {
    case 1:
        routine = EvalOneInput;
        break;
    case 3:
        // The flag decides for three inputs only; the kernels for more inputs end in
        // TetrahedralInterp whatever it says.
        routine = p.tetrahedral ? TetrahedralInterp : TrilinearInterp;
        break;
    case 4:
        routine = EvalFourInputs;
        break;
    case 5:
        routine = EvalFiveInputs;
        break;
    case 6:
        routine = EvalSixInputs;
        break;
    case 7:
        routine = EvalSevenInputs;
        break;
    case 8:
        routine = EvalEightInputs;
        break;
    default:
        VF_CMM_CRITICAL() << QString::asprintf("Unsupported restoration (%d channels)\n", p.inputs);
        return nullptr;
    }
    // A single grid point has no neighbour to interpolate with; the kernels would read past it.
    if (p.samples < 2 || p.outputs < 1)
        return nullptr;
    if (p.inputs >= 4 && p.outputs > kMaxRestorationOutputs)
        return nullptr;
    // A stride of 0 marks one that left the 32-bit range; using it would make different nodes fall
    // on the same offset.
    for (int k = 0; k < p.inputs; ++k)
        if (p.stride[k] <= 0)
            return nullptr;
    return routine;
}

// With 6 samples and 3 outputs the strides are 3, 18 and 108, and the nodes lie 13107 apart. The
// words 13107, 0 and 65535 are nodes 1, 0 and 5, so the index is 108 + 0 + 15 = 123. The word
// 13108 lies between nodes and gives -1.
int32_t PatchNodeIndex(const sRestorationParams& p, const uint16_t* in, int32_t count)
{
    if (count != 1 && count != 3 && count != 4) {
        VF_CMM_CRITICAL() << "(internal) " << count << " Channels are not supported on PatchLUT\n";
        return -1;
    }
    const float s = float(p.domain) * (1.0f / 65535.0f);
    int64_t index = 0;
    for (int32_t i = 0; i < count; ++i) {
        const float v = s * float(in[i]);
        if (v != std::floor(v))
            return -1;
        // Strides are picked by count, so it has to equal the grid's input count for the index to
        // name the right node.
        index += int64_t(v) * p.stride[count - 1 - i];
    }
    return index <= INT32_MAX ? int32_t(index) : -1;
}

} // namespace Zenfa::CMM
