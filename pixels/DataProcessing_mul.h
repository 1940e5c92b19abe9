#pragma once
// Element-wise product of two source channels, a x b / max, into a destination channel. Three
// planes; used to multiply an alpha channel in place by a mask.

#include "pixels/ElementwiseProcessing.h"
#include "pixels/OperatorElements.h"
#include "pixels/OperatorRows.h"

namespace Zenfa::DataStorage {

// D, A, B are the type codes of the destination and the two sources. The product is formed in the
// working type of the minimum operator (u16 when either source is u16, else u8 when either is u8,
// else float), rounded to nearest for the integer types, and converted to D. The opacity is not
// used.
template <int D, int A, int B> class MulKernel : public ElementwiseKernel<> {
public:
    // Samples are never below 0, so a zero source settles the product.
    static constexpr ShortcutRule kShortcut = ShortcutRule::ZeroSourceSettles;
    static constexpr bool kRows = Simd::kMulRows;

    template <int W> static ElementType<W> apply(ElementType<W> a, ElementType<W> b)
    {
        return multiplyElements<W>(a, b);
    }
    static void rows(const ISize& dims, ElementType<D>* d, const ElementType<A>* a, const ElementType<B>* b)
    {
        Simd::mulRows<D, A, B>(dims, d, a, b);
    }
};

template <int D, int A, int B> using DataProcessing_mul = ElementwiseProcessing<MulKernel, D, A, B>;

VF_OPERATOR_CODES3_OF(VF_ELEMENTWISE_EXTERN, MulKernel)

// The operator for the codes (destination, a, b), or null (logged) when unsupported.
BaseDataProcessing::shared_ptr_t makeMulProcessing(int dstType, int aType, int bType);
BaseDataProcessing::shared_ptr_t createMulProcessing(int dstType, int aType, int bType);

} // namespace Zenfa::DataStorage
