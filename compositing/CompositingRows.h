#pragma once
// The vector row kernels of the normal-blend and masked-interpolation operators. An operator hands a
// piece to a family's member when takesVectorRows holds and the family is built (the flags below);
// otherwise its own per-element loop runs. Members are named after the interpolation operator's
// tuple <D, A, B, M> (destination, first source, second source, mask) and serve the normal blend's
// <D, X1, X1, X2, A2> as well, with a = backdrop colour, b = layer colour, m = layer alpha.
//
// The lerp members compute in a working type: for lerp by mask and by constant it is fixed by the
// two image sources alone (workingType<A, B>: float when both are float, else u16 when either is
// u16, else u8), for lerp by weighted mask by the mask as well (quantisedOpacityType<A, B, M>); a
// float source in an integer working type is rounded into it with ties to even, low bits kept.
// They agree with the operators' loops bit for bit except where a float becomes an integer (the
// loops add 0.5 and truncate) and, for a float destination in the float working type, where the
// loops turn -0.0 into +0.0. The source-over members always compute in single precision.

#include "frame/Rect.h"
#include "pixels/DataTypes.h"
#include "pixels/OperatorRows.h"

#include <atomic>
#include <cstdint>
#include <type_traits>

namespace Zenfa::DataStorage {

// Type of an operator's quantised opacity over the lerp inputs A, B and M: u16 when any is u16,
// float when all are float, else u8.
template <int A, int B, int M>
constexpr int quantisedOpacityType = (A == TypeU16 || B == TypeU16 || M == TypeU16)         ? TypeU16
                                     : (A == TypeFloat && B == TypeFloat && M == TypeFloat) ? TypeFloat
                                                                                            : TypeU8;

namespace Simd {

// Lerp of a and b by a per-element mask m: a where m is 0, b where m is at full scale. A u16 mask
// is narrowed to 8 bits in the u8 working type and an integer mask scaled to 0..1 in the float one.
template <int D, int A, int B, int M>
void lerpByMaskRows(const ISize& dims, ElementType<D>* dst, const ElementType<A>* a, const ElementType<B>* b,
                    const ElementType<M>* m);

// The M under which a caller with lerp inputs (A, B, M) finds its lerpByConstantRows member: the
// members differ only by the weight's type, so the sources with a u16 plane share the member of
// M = -1, and the others take the member of their weight's type.
template <int A, int B, int M>
constexpr int lerpByConstantKey = (A == TypeU16 || B == TypeU16) ? TypeU8 : quantisedOpacityType<A, B, M>;

// Lerp of a and b by one weight w for the whole piece, w typed as the quantised opacity of
// (A, B, M). Only the 42 keys of VF_LERP_BY_CONSTANT_KEYS exist: name a member through
// lerpByConstantKey. w is brought to the working type once (a u16 weight into u8 by
// (w + 127) / 257, an integer weight into float by the scale of its type; a float weight is used
// as it is, unclamped).
template <int D, int A, int B, int M>
void lerpByConstantRows(const ISize& dims, ElementType<quantisedOpacityType<A, B, M>> w, ElementType<D>* dst,
                        const ElementType<A>* a, const ElementType<B>* b);

// The opacity argument of lerpByWeightedMaskRows: a float for the all-float inputs, else a 32-bit
// value of which only the low 8 bits (u8 working type) or low 16 bits (u16) count.
template <int A, int B, int M>
using WeightedMaskOpacity = std::conditional_t<quantisedOpacityType<A, B, M> == TypeFloat, float, uint32_t>;

// Lerp of a and b by the mask scaled by the quantised opacity q: dst = lerp(a, b, m x q). The
// working type is that of q, so the mask takes part in the choice (a u16 mask puts u8 images into
// u16, a u8 mask with float images puts them into u8). The weight is m x q / max rounded to nearest
// for the integer types and the bare product for float; nothing is clamped.
template <int D, int A, int B, int M>
void lerpByWeightedMaskRows(const ISize& dims, WeightedMaskOpacity<A, B, M> q, ElementType<D>* dst,
                            const ElementType<A>* a, const ElementType<B>* b, const ElementType<M>* m);

// Source-over of a layer (colour x2, alpha a2 times opacity) onto a backdrop (colour x1, alpha a1,
// of x1's type), writing the straight composite colour; computed in single precision. Where the
// composite alpha is 0 the backdrop colour is written in the destination type; where the
// numerator reaches the composite alpha (or either is NaN), full scale. The opacity is used as
// passed: the operator limits it, the member does not.
template <int D, int X1, int A1, int X2, int A2>
void blendRows(const ISize& dims, ElementType<D>* dst, const ElementType<X1>* x1, const ElementType<A1>* a1,
               const ElementType<X2>* x2, const ElementType<A2>* a2, float opacity);

// blendRows with the layer alpha used as it is (the opacity is full). Equal to blendRows with an
// opacity of 1.0.
template <int D, int X1, int A1, int X2, int A2>
void blendFullOpacityRows(const ISize& dims, ElementType<D>* dst, const ElementType<X1>* x1,
                          const ElementType<A1>* a1, const ElementType<X2>* x2, const ElementType<A2>* a2);

// blendRows with one layer alpha for the whole piece, alpha (the constant layer alpha already
// times the opacity), used as passed. The a2 plane is never read; it only takes part in the
// choice of the aligned path, so its type changes nothing.
template <int D, int X1, int A1, int X2, int A2>
void blendConstAlphaRows(const ISize& dims, ElementType<D>* dst, const ElementType<X1>* x1,
                         const ElementType<A1>* a1, const ElementType<X2>* x2, const ElementType<A2>* a2,
                         float alpha);

// Test-only switch: while set, the 8-bit source-over members keep to their 16-element SSE2 blocks
// even where the processor offers AVX2, so that the two roads can be compared. Never set by the
// product.
inline std::atomic<bool> sse2BlendRowsForcedFlag{false};

inline void forceSse2BlendRows(bool on)
{
    sse2BlendRowsForcedFlag.store(on, std::memory_order_relaxed);
}

constexpr bool kLerpByMaskRows = kVectorRowsBuilt;
constexpr bool kLerpByConstantRows = kVectorRowsBuilt;
constexpr bool kLerpByWeightedMaskRows = kVectorRowsBuilt;
template <int D> constexpr bool kBlendRows = kVectorRowsBuilt;
constexpr bool kBlendFullOpacityRows = kVectorRowsBuilt;
constexpr bool kBlendConstAlphaRows = kVectorRowsBuilt;

} // namespace Simd

} // namespace Zenfa::DataStorage

// clang-format off
// Every (A, B, M) for one destination, F applied to (D, A, B, M): the members of lerpByMaskRows.
#define VF_LERP_CODES_AB(F, D, A, B) F(D, A, B, -1) F(D, A, B, -2) F(D, A, B, -3)
#define VF_LERP_CODES_A(F, D, A) \
    VF_LERP_CODES_AB(F, D, A, -1) VF_LERP_CODES_AB(F, D, A, -2) VF_LERP_CODES_AB(F, D, A, -3)
#define VF_LERP_CODES(F, D) VF_LERP_CODES_A(F, D, -1) VF_LERP_CODES_A(F, D, -2) VF_LERP_CODES_A(F, D, -3)

// The (A, B, M) keys of lerpByConstantRows for one destination, F applied to (D, A, B, M).
#define VF_LERP_BY_CONSTANT_KEYS(F, D) \
    F(D, -1, -1, -1) F(D, -1, -1, -2) F(D, -1, -2, -1) F(D, -1, -3, -1) F(D, -1, -3, -2) \
    F(D, -2, -1, -1) F(D, -2, -2, -1) F(D, -2, -3, -1) \
    F(D, -3, -1, -1) F(D, -3, -1, -2) F(D, -3, -2, -1) F(D, -3, -3, -1) F(D, -3, -3, -2) F(D, -3, -3, -3)

// Every (X2, A2) for one destination and backdrop type, F applied to (D, X1, A1, X2, A2): the
// members of blendRows, blendFullOpacityRows and blendConstAlphaRows (a1 always has x1's type).
#define VF_BLEND_CODES_X2(F, D, X1, X2) F(D, X1, X1, X2, -1) F(D, X1, X1, X2, -2) F(D, X1, X1, X2, -3)
#define VF_BLEND_CODES_X1(F, D, X1) \
    VF_BLEND_CODES_X2(F, D, X1, -1) VF_BLEND_CODES_X2(F, D, X1, -2) VF_BLEND_CODES_X2(F, D, X1, -3)
#define VF_BLEND_CODES(F, D) VF_BLEND_CODES_X1(F, D, -1) VF_BLEND_CODES_X1(F, D, -2) VF_BLEND_CODES_X1(F, D, -3)
// clang-format on
