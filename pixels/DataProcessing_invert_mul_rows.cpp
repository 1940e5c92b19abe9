// Vector rows of the inverted-multiply family: a x (max - b) / max in the working type, 16
// elements per step.

#include "pixels/OperatorElements.h"
#include "pixels/OperatorRows.h"
#include "pixels/OperatorRowsSse.h"
#include "pixels/OperatorTypeCodes.h"

#if defined(__SSE2__)

namespace Zenfa::DataStorage::Simd {

using namespace SimdRows;

template <int D, int A, int B>
void invertMulRows(const ISize& dims, ElementType<D>* dst, const ElementType<A>* a, const ElementType<B>* b)
{
    constexpr int W = workingType<A, B>;
    Simd::blockLoop(dims, Simd::isAligned16({dst, a, b}), [&](size_t i, auto aligned) {
        constexpr bool Al = decltype(aligned)::value;
        const Block<W> va = convert<W, A>(load<A, Al>(a + i));
        Block<W> vc;
        // A float b beside an integer source is quantised first and complemented in the working
        // type; otherwise the complement is taken in b's own type, as the element loop does.
        if constexpr (B == TypeFloat && W != TypeFloat)
            vc = complement<W>(convert<W, B>(load<B, Al>(b + i)));
        else
            vc = convert<W, B>(complement<B>(load<B, Al>(b + i)));
        store<D, Al>(dst + i, convert<D, W>(product<W>(vc, va)));
    });
}

#define VF_INVERT_MUL_ROWS(D, A, B)                                                                          \
    template void invertMulRows<D, A, B>(const ISize&, ElementType<D>*, const ElementType<A>*,               \
                                         const ElementType<B>*);
VF_OPERATOR_CODES3(VF_INVERT_MUL_ROWS)
#undef VF_INVERT_MUL_ROWS

} // namespace Zenfa::DataStorage::Simd

#endif
