// Vector rows of the minimum family: both sources taken to the working type, their minimum there,
// the result converted to the destination's type, 16 elements per step; where all three have one
// type, 32 bytes per step on processors with AVX2.

#include "pixels/OperatorElements.h"
#include "pixels/OperatorRows.h"
#include "pixels/OperatorRowsAvx2.h"
#include "pixels/OperatorRowsSse.h"
#include "pixels/OperatorTypeCodes.h"

#include <cstdint>

#if defined(__SSE2__)

namespace Zenfa::DataStorage::Simd {

using namespace SimdRows;

namespace {

// The SSE2 rows, out of line: the wide road's call below then saves no registers for them.
template <int D, int A, int B>
__attribute__((noinline)) void minRowsSse2(const ISize& dims, ElementType<D>* dst, const ElementType<A>* a,
                                           const ElementType<B>* b)
{
    constexpr int W = workingType<A, B>;
    Simd::blockLoop(dims, Simd::isAligned16({dst, a, b}), [&](size_t i, auto aligned) {
        constexpr bool Al = decltype(aligned)::value;
        const Block<W> va = convert<W, A>(load<A, Al>(a + i));
        const Block<W> vb = convert<W, B>(load<B, Al>(b + i));
        store<D, Al>(dst + i, convert<D, W>(minimum<W>(va, vb)));
    });
}

} // namespace

template <int D, int A, int B>
void minRows(const ISize& dims, ElementType<D>* dst, const ElementType<A>* a, const ElementType<B>* b)
{
    if constexpr (D == A && A == B) {
        if (avx2OperatorRowsUsable()) {
            // The wide walk takes every piece whose destination is 32-byte aligned (a whole
            // tile's always is), so that call is the last thing done here.
            if ((reinterpret_cast<uintptr_t>(dst) & 31) == 0) {
                minWalkAvx2(dims, dst, a, b);
                return;
            }
            if (minWalkAvx2(dims, dst, a, b))
                return;
        }
    }
    minRowsSse2<D, A, B>(dims, dst, a, b);
}

#define VF_MIN_ROWS(D, A, B)                                                                                 \
    template void minRows<D, A, B>(const ISize&, ElementType<D>*, const ElementType<A>*,                     \
                                   const ElementType<B>*);
VF_OPERATOR_CODES3(VF_MIN_ROWS)
#undef VF_MIN_ROWS

} // namespace Zenfa::DataStorage::Simd

#endif
