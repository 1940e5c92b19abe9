#pragma once
// Complement of a source channel into a destination channel: dst = maximum - src, taken to the
// destination's type. Two planes; the source may be the destination itself (in-place invert).

#include "pixels/ElementwiseProcessing.h"
#include "pixels/OperatorElements.h"
#include "pixels/OperatorRows.h"

namespace Zenfa::DataStorage {

// D is the destination's type code, S the source's. The complement is taken in the source's type
// (the working type of a lone source), then converted. The opacity is not used; a uniform source
// tile is inverted once through the default shortcut.
template <int D, int S> class InvertKernel : public ElementwiseKernel<> {
public:
    static constexpr bool kRows = Simd::kInvertRows;

    template <int W> static ElementType<W> apply(ElementType<W> s)
    {
        return ElementType<W>(maxElement<W>() - s);
    }
    static void rows(const ISize& dims, ElementType<D>* d, const ElementType<S>* s)
    {
        Simd::invertRows<D, S>(dims, d, s);
    }
};

template <int D, int S> using DataProcessing_invert = ElementwiseProcessing<InvertKernel, D, S>;

VF_OPERATOR_CODES2_OF(VF_ELEMENTWISE_EXTERN, InvertKernel)

// The operator for the codes (destination, source), or null (logged) for an unsupported pair.
BaseDataProcessing::shared_ptr_t makeInvertProcessing(int dstType, int srcType);
BaseDataProcessing::shared_ptr_t createInvertProcessing(int dstType, int srcType);

} // namespace Zenfa::DataStorage
