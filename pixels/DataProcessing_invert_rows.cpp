// Vector rows of the invert family: the complement taken in the source's type, then converted to
// the destination's, 16 elements per step; where both have one type, 32 bytes per step on processors
// with AVX2.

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
template <int D, int S>
__attribute__((noinline)) void invertRowsSse2(const ISize& dims, ElementType<D>* dst, const ElementType<S>* src)
{
    Simd::blockLoop(dims, Simd::isAligned16({dst, src}), [&](size_t i, auto aligned) {
        constexpr bool Al = decltype(aligned)::value;
        store<D, Al>(dst + i, convert<D, S>(complement<S>(load<S, Al>(src + i))));
    });
}

} // namespace

template <int D, int S> void invertRows(const ISize& dims, ElementType<D>* dst, const ElementType<S>* src)
{
    if constexpr (D == S) {
        if (avx2OperatorRowsUsable()) {
            // The wide walk takes every piece whose destination is 32-byte aligned (a whole
            // tile's always is), so that call is the last thing done here.
            if ((reinterpret_cast<uintptr_t>(dst) & 31) == 0) {
                invertWalkAvx2(dims, dst, src);
                return;
            }
            if (invertWalkAvx2(dims, dst, src))
                return;
        }
    }
    invertRowsSse2<D, S>(dims, dst, src);
}

#define VF_INVERT_ROWS(D, S)                                                                                 \
    template void invertRows<D, S>(const ISize&, ElementType<D>*, const ElementType<S>*);
VF_OPERATOR_CODES2(VF_INVERT_ROWS)
#undef VF_INVERT_ROWS

} // namespace Zenfa::DataStorage::Simd

#endif
