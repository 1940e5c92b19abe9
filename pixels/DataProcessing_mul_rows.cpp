// Vector rows of the multiply family: both sources taken to the working type, their rounded
// product there, the result converted to the destination's type, 16 elements per step.

#include "pixels/OperatorElements.h"
#include "pixels/OperatorRows.h"
#include "pixels/OperatorRowsSse.h"
#include "pixels/OperatorTypeCodes.h"

#if defined(__SSE2__)

namespace Zenfa::DataStorage::Simd {

using namespace SimdRows;

template <int D, int A, int B>
void mulRows(const ISize& dims, ElementType<D>* dst, const ElementType<A>* a, const ElementType<B>* b)
{
    constexpr int W = workingType<A, B>;
    Simd::blockLoop(dims, Simd::isAligned16({dst, a, b}), [&](size_t i, auto aligned) {
        constexpr bool Al = decltype(aligned)::value;
        const Block<W> va = convert<W, A>(load<A, Al>(a + i));
        const Block<W> vb = convert<W, B>(load<B, Al>(b + i));
        store<D, Al>(dst + i, convert<D, W>(product<W>(va, vb)));
    });
}

#define VF_MUL_ROWS(D, A, B)                                                                                 \
    template void mulRows<D, A, B>(const ISize&, ElementType<D>*, const ElementType<A>*,                     \
                                   const ElementType<B>*);
VF_OPERATOR_CODES3(VF_MUL_ROWS)
#undef VF_MUL_ROWS

} // namespace Zenfa::DataStorage::Simd

#endif
