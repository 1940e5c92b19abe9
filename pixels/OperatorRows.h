#pragma once
// The one place where the operator families meet their vector row kernels. A family's processTile
// hands the whole piece to its row kernel when takesVectorRows holds and the family's kernels are
// built (the flags below); otherwise its per-element loop runs.

#include "frame/Rect.h"
#include "pixels/DataConvert.h"
#include "pixels/DataTypes.h"

namespace Zenfa::DataStorage {

// Width at least 2, then the processor test, then width a multiple of 16; the height plays no part,
// so a 1 x 1 piece never takes the vector road.
inline bool takesVectorRows(const ISize& dims)
{
    return dims.width >= 2 && simdLevel() > 0 && (dims.width & 15) == 0;
}

namespace Simd {

// Row kernels: 16 elements of every plane per step, rows 64 elements apart, no tail.
template <int D, int S> void invertRows(const ISize& dims, ElementType<D>* dst, const ElementType<S>* src);
template <int D, int A, int B>
void minRows(const ISize& dims, ElementType<D>* dst, const ElementType<A>* a, const ElementType<B>* b);
template <int D, int A, int B>
void mulRows(const ISize& dims, ElementType<D>* dst, const ElementType<A>* a, const ElementType<B>* b);
template <int D, int A, int B>
void invertMulRows(const ISize& dims, ElementType<D>* dst, const ElementType<A>* a, const ElementType<B>* b);

// Set when a family's row kernels are compiled in (with their explicit instantiations).
constexpr bool kInvertRows = false;
constexpr bool kMinRows = false;
constexpr bool kMulRows = false;
constexpr bool kInvertMulRows = false;

} // namespace Simd

} // namespace Zenfa::DataStorage
