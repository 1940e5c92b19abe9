#pragma once
// Element-wise minimum of two source channels into a destination channel. Three planes.

#include "pixels/ElementwiseProcessing.h"
#include "pixels/OperatorElements.h"
#include "pixels/OperatorRows.h"

namespace Zenfa::DataStorage {

// D, A, B are the type codes of the destination and the two sources. Both sources are converted
// to the working type (u16 when either is u16, else u8 when either is u8, else float), so a float
// source beside an integer one is quantised first; the result is converted to D. For float the
// minimum is b when b < a, else a (a NaN in either gives a). The opacity is not used.
template <int D, int A, int B> class MinKernel : public ElementwiseKernel<> {
public:
    // Samples are never below 0, so a zero source settles the minimum.
    static constexpr ShortcutRule kShortcut = ShortcutRule::ZeroSourceSettles;
    static constexpr bool kRows = Simd::kMinRows;

    template <int W> static ElementType<W> apply(ElementType<W> a, ElementType<W> b) { return b < a ? b : a; }
    static void rows(const ISize& dims, ElementType<D>* d, const ElementType<A>* a, const ElementType<B>* b)
    {
        Simd::minRows<D, A, B>(dims, d, a, b);
    }
};

template <int D, int A, int B> using DataProcessing_min = ElementwiseProcessing<MinKernel, D, A, B>;

VF_OPERATOR_CODES3_OF(VF_ELEMENTWISE_EXTERN, MinKernel)

// The operator for the codes (destination, a, b), or null (logged) when unsupported.
BaseDataProcessing::shared_ptr_t makeMinProcessing(int dstType, int aType, int bType);
BaseDataProcessing::shared_ptr_t createMinProcessing(int dstType, int aType, int bType);

} // namespace Zenfa::DataStorage
