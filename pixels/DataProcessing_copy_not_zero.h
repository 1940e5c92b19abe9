#pragma once
// Copies a source channel into the destination wherever a mask channel is not zero; elsewhere the
// destination keeps what it holds. Three planes: destination, source a, mask b.

#include "pixels/ElementwiseProcessing.h"
#include "pixels/OperatorElements.h"

namespace Zenfa::DataStorage {

// D, A, B are the type codes of the destination, the source and the mask. A float mask element
// counts as zero when it equals 0.0 (so -0.0 does and NaN does not). The source goes straight to
// D, not through a working type. The opacity is not used.
template <int D, int A, int B> class CopyNotZeroKernel : public ElementwiseKernel<> {
public:
    static constexpr ElementForm kForm = ElementForm::Raw;
    static constexpr ShortcutRule kShortcut = ShortcutRule::Own;

    // Written as a selection (a zero mask stores the element's own value back) so that the
    // compiler can turn the loop into vector code; the results are those of a conditional store.
    static void element(ElementType<D>& d, ElementType<A> a, ElementType<B> b)
    {
        d = isZeroElement(b) ? d : convertElement<D, A>(a);
    }

    using BaseDataProcessing::checkShortcut;
    int32_t checkShortcut(const void* u1, const void* u2) override;
};

template <int D, int A, int B>
using DataProcessing_copy_not_zero = ElementwiseProcessing<CopyNotZeroKernel, D, A, B>;

VF_OPERATOR_CODES3_OF(VF_ELEMENTWISE_EXTERN, CopyNotZeroKernel)

// The operator for the codes (destination, source, mask), or null (logged) when unsupported.
BaseDataProcessing::shared_ptr_t makeCopyNotZeroProcessing(int dstType, int aType, int bType);
BaseDataProcessing::shared_ptr_t createCopyNotZeroProcessing(int dstType, int aType, int bType);

} // namespace Zenfa::DataStorage
