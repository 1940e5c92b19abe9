#pragma once
// Source a attenuated by the complement of source b, a x (max - b) / max, into a destination
// channel. Three planes; used to cut a shape out of a selection.

#include "pixels/ElementwiseProcessing.h"
#include "pixels/OperatorElements.h"
#include "pixels/OperatorRows.h"

namespace Zenfa::DataStorage {

// D, A, B are the type codes of the destination and the two sources. The complement of b is taken
// in b's own type before any conversion; the product is then formed as in DataProcessing_mul.
// The opacity is not used.
template <int D, int A, int B> class InvertMulKernel : public ElementwiseKernel<> {
public:
    static constexpr ShortcutRule kShortcut = ShortcutRule::Own;
    static constexpr bool kRows = Simd::kInvertMulRows;

    template <std::size_t I, class T> static T prepare(T v)
    {
        if constexpr (I == 1)
            return T(maxElement<B>() - v);
        else
            return v;
    }
    template <int W> static ElementType<W> apply(ElementType<W> a, ElementType<W> c)
    {
        return multiplyElements<W>(c, a);
    }
    static void rows(const ISize& dims, ElementType<D>* d, const ElementType<A>* a, const ElementType<B>* b)
    {
        Simd::invertMulRows<D, A, B>(dims, d, a, b);
    }

    using BaseDataProcessing::checkShortcut;
    int32_t checkShortcut(const void* u1, const void* u2) override;
};

template <int D, int A, int B>
using DataProcessing_invert_mul = ElementwiseProcessing<InvertMulKernel, D, A, B>;

VF_OPERATOR_CODES3_OF(VF_ELEMENTWISE_EXTERN, InvertMulKernel)

// The operator for the codes (destination, a, b), or null (logged) when unsupported.
BaseDataProcessing::shared_ptr_t makeInvertMulProcessing(int dstType, int aType, int bType);
BaseDataProcessing::shared_ptr_t createInvertMulProcessing(int dstType, int aType, int bType);

} // namespace Zenfa::DataStorage
