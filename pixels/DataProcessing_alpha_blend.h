#pragma once
// Union of two coverage (alpha) planes: dst = a + b x op - a x b x op, the alpha of source 2 laid
// over source 1 at the operator's opacity. Three planes.

#include "pixels/ElementwiseProcessing.h"

namespace Zenfa::DataStorage {

// D, A, B are the type codes of the destination and the two sources. The shortcut check answers
// most uniform source tiles without element work and, for the rest, leaves in kernelMode the loop
// that the next processTile runs (which resets it to 0), so one object serves one driver run at a
// time:
//   0 general (also every piece the check was not asked about), 1 source 2 uniform, 2 opacity
//   one, 3 one constant value, 4 source 1 uniform zero (source 1 is not read).
// Modes 0 and 1 read opacity as set; the check and modes 3 and 4 read clampedOpacity.
template <int D, int A, int B> class AlphaBlendKernel : public ElementwiseKernel<> {
public:
    // The loop (and its vector rows) depends on the mode: the kernel runs its pieces itself.
    static constexpr ElementForm kForm = ElementForm::Piece;
    static constexpr ShortcutRule kShortcut = ShortcutRule::Own;

    AlphaBlendKernel() : ElementwiseKernel<>(1.0f) {}

    void setOpacity(float value) override;
    bool alwaysCheckShortcut() const override;
    using BaseDataProcessing::checkShortcut;
    int32_t checkShortcut(const void* u1, const void* u2) override;
    void piece(const ISize& dims, int32_t tile, ElementType<D>* d, const ElementType<A>* a,
               const ElementType<B>* b);

    // opacity clamped into [0, 1] (a negative zero or NaN becomes +0).
    float clampedOpacity = 1.0f;
    int32_t kernelMode = 0;
};

template <int D, int A, int B>
using DataProcessing_alpha_blend = ElementwiseProcessing<AlphaBlendKernel, D, A, B>;

VF_OPERATOR_CODES3_OF(VF_ELEMENTWISE_EXTERN, AlphaBlendKernel)

// The operator for the codes (destination, a, b), or null (logged) when unsupported.
BaseDataProcessing::shared_ptr_t makeAlphaBlendProcessing(int dstType, int aType, int bType);
BaseDataProcessing::shared_ptr_t createAlphaBlendProcessing(int dstType, int aType, int bType);

} // namespace Zenfa::DataStorage
