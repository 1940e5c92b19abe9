#pragma once
// Normal (source-over) blend of one colour channel of a layer onto a backdrop. Five planes: the
// destination colour, the backdrop colour x1 and alpha a1 (always of x1's type), the layer colour
// x2 and the layer alpha a2, each of its own element type, so 81 members.
//
// Two working scales follow from the sources (never from the destination): the weight scale, that
// of quantisedOpacity, over x1, x2 and a2 (quantisedOpacityType), and the lerp scale over x1 and
// x2 alone (workingType). The shortcut check picks one of six kernel modes for the piece that
// follows and leaves it in kernelMode, which processTile resets to 0, so one object serves one
// driver run at a time:
//   0 general: A = a2 x opacity, Ao = Ab + A - Ab x A, (Cb x Ab x (1 - A) + Cs x A) / Ao, the
//     backdrop colour where Ao is 0 (also every piece the check was not asked about);
//   1 constant layer alpha (a uniform a2): as 0 with A formed once, on a2's own scale;
//   2 full opacity: as 0 with A = a2;
//   3 lerp by mask (opaque backdrop, full opacity): lerp(x1, x2, a2) on the lerp scale;
//   4 lerp by constant (opaque backdrop, uniform a2): w = mul(a2, q) once, then the lerp scale;
//   5 lerp by weighted mask (opaque backdrop, partial opacity): lerp by mul(a2, q) on the weight
//     scale.
// Modes 0 and 1 use the opacity limited to 0..1, as quantisedOpacity is; the stored opacity stays
// as set. Whole pieces whose width takes the vector road go to the row kernels of
// CompositingRows.h.

#include "compositing/CompositingRows.h"
#include "pixels/ElementwiseProcessing.h"
#include "pixels/OperatorElements.h"

namespace Zenfa::DataStorage {

template <int D, int X1, int A1, int X2, int A2> class BlendKernel : public ElementwiseKernel<> {
public:
    static constexpr ElementForm kForm = ElementForm::Piece;
    static constexpr ShortcutRule kShortcut = ShortcutRule::Own;

    static constexpr int kOpacityType = quantisedOpacityType<X1, X2, A2>;
    static constexpr int kLerpType = workingType<X1, X2>;
    using OpacityElement = ElementType<kOpacityType>;

    BlendKernel() : ElementwiseKernel<>(1.0f) {}

    // opacity keeps the value; quantisedOpacity is it limited to 0..1 (NaN counting as 0) and
    // taken to the weight scale (trunc(x x full + 0.5) for the integer scales).
    void setOpacity(float value) override;
    // True at a quantised opacity of 0 or full scale.
    bool alwaysCheckShortcut() const override;
    using BaseDataProcessing::checkShortcut;
    int32_t checkShortcut(const void* x1U, const void* a1U, const void* x2U, const void* a2U) override;
    void piece(const ISize& dims, int32_t tile, ElementType<D>* d, const ElementType<X1>* x1,
               const ElementType<A1>* a1, const ElementType<X2>* x2, const ElementType<A2>* a2);

    OpacityElement quantisedOpacity = maxElement<kOpacityType>();
    uint32_t kernelMode = 0;
};

template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_blend = ElementwiseProcessing<BlendKernel, D, X1, A1, X2, A2>;

// Instantiated in DataProcessing_blend_u8.cpp, _u16.cpp and _f32.cpp, one per destination type.
#define VF_BLEND_EXTERN(D, X1, A1, X2, A2)                                                                   \
    extern template class ElementwiseProcessing<BlendKernel, D, X1, A1, X2, A2>;
VF_BLEND_CODES(VF_BLEND_EXTERN, -1)
VF_BLEND_CODES(VF_BLEND_EXTERN, -2)
VF_BLEND_CODES(VF_BLEND_EXTERN, -3)
#undef VF_BLEND_EXTERN

// The operator for the codes (destination, backdrop colour, backdrop alpha, layer colour, layer
// alpha) with opacity 1.0. A backdrop alpha code other than the backdrop colour's stops the
// process; null (logged with the first three codes, D, X1, X2) when a code is not -1, -2 or -3.
BaseDataProcessing::shared_ptr_t createBlendProcessing(int dstType, int x1Type, int a1Type, int x2Type,
                                                       int a2Type);

} // namespace Zenfa::DataStorage
