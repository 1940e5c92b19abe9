#pragma once
// Masked interpolation of two planes: dst = lerp(a, b, m x opacity), one channel at a time. Four
// planes: the destination, the first source a, the second source b and the mask m, each of its
// own element type, so 81 members.
//
// Two working types follow from the sources (never from the destination): the opacity type, that
// of scaledOpacity, over a, b and m (quantisedOpacityType: u16 when any is u16, float when all
// are float, else u8), and the pair type over a and b alone (workingType). The kernel runs one of
// three modes, chosen by the shortcut check and left in kernelMode for the processTile call that
// follows it on the same piece (which resets it to 0), so one object serves one driver run at a
// time:
//   0 weighted mask (also every piece the check was not asked about): w = mul(m, q), the lerp in
//     the opacity type;
//   1 mask (a non-uniform mask at full opacity): the lerp by m in the pair type;
//   2 constant weight (a uniform partial mask): w = mul(m0, q) once, taken to the pair type.
// Whole pieces whose width takes the vector road go to the row kernels of CompositingRows.h.

#include "compositing/CompositingRows.h"
#include "pixels/ElementwiseProcessing.h"
#include "pixels/OperatorElements.h"

namespace Zenfa::DataStorage {

template <int D, int A, int B, int M> class Ipol3Kernel : public ElementwiseKernel<> {
public:
    static constexpr ElementForm kForm = ElementForm::Piece;
    static constexpr ShortcutRule kShortcut = ShortcutRule::Own;

    static constexpr int kOpacityType = quantisedOpacityType<A, B, M>;
    static constexpr int kPairType = workingType<A, B>;
    using OpacityElement = ElementType<kOpacityType>;

    Ipol3Kernel() : ElementwiseKernel<>(1.0f) {}

    // opacity keeps the value; scaledOpacity is it limited to 0..1 (NaN counting as 0) and taken
    // to the opacity type (trunc(x x full + 0.5) for the integer types).
    void setOpacity(float value) override;
    // True at a scaled opacity of 0 or full scale.
    bool alwaysCheckShortcut() const override;
    using BaseDataProcessing::checkShortcut;
    int32_t checkShortcut(const void* aU, const void* bU, const void* mU) override;
    void piece(const ISize& dims, int32_t tile, ElementType<D>* d, const ElementType<A>* a,
               const ElementType<B>* b, const ElementType<M>* m);

    OpacityElement scaledOpacity = maxElement<kOpacityType>();
    uint32_t kernelMode = 0;
};

template <int D, int A, int B, int M> using DataProcessing_ipol3 = ElementwiseProcessing<Ipol3Kernel, D, A, B, M>;

// Instantiated in DataProcessing_ipol3_u8.cpp, _u16.cpp and _f32.cpp, one per destination type.
#define VF_IPOL3_EXTERN(D, A, B, M) extern template class ElementwiseProcessing<Ipol3Kernel, D, A, B, M>;
VF_LERP_CODES(VF_IPOL3_EXTERN, -1)
VF_LERP_CODES(VF_IPOL3_EXTERN, -2)
VF_LERP_CODES(VF_IPOL3_EXTERN, -3)
#undef VF_IPOL3_EXTERN

// The operator for the codes (destination, a, b, mask) with opacity 1.0, or null (logged with the
// first three codes) when a code is not -1, -2 or -3.
BaseDataProcessing::shared_ptr_t makeIpol3Processing(int dstType, int aType, int bType, int maskType);
BaseDataProcessing::shared_ptr_t createIpol3Processing(int dstType, int aType, int bType, int maskType);

} // namespace Zenfa::DataStorage
