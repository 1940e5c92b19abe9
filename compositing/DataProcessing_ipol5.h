#pragma once
// Masked interpolation of two images in premultiplied form, one colour channel at a time. Six
// planes: the destination colour, the first image's colour c1 and alpha a1, the second image's
// colour c2 and alpha a2, and the mask m. The template codes are D, P1 (c1 and a1), P2 (c2 and
// a2) and M, so 81 members.
//
// Each colour counts in proportion to its alpha: the premultiplied colours and the alphas are
// mixed by w = mul16(m, opacity) on the 16-bit scale and the mixed colour divided by the mixed
// alpha, so the colour of a transparent element never shows. A zero mask gives c1, a full weight
// c2; otherwise a zero a2 gives c1 and a zero a1 gives c2. The opacity is quantised afresh on
// every call and nothing else is kept: one object may serve several driver runs at once.

#include "compositing/CompositingRows.h"
#include "pixels/ElementwiseProcessing.h"
#include "pixels/OperatorElements.h"

namespace Zenfa::DataStorage {

// C1 and A1 are both P1, C2 and A2 both P2: the operator's source planes in their order.
template <int D, int C1, int A1, int C2, int A2, int M> class Ipol5Kernel : public ElementwiseKernel<> {
    static_assert(C1 == A1 && C2 == A2, "an image's colour and alpha share one element type");

public:
    static constexpr ElementForm kForm = ElementForm::Piece;
    static constexpr ShortcutRule kShortcut = ShortcutRule::Own;

    Ipol5Kernel() : ElementwiseKernel<>(1.0f) {}

    using BaseDataProcessing::checkShortcut;
    int32_t checkShortcut(const void* c1U, const void* a1U, const void* c2U, const void* a2U,
                          const void* mU) override;
    void piece(const ISize& dims, int32_t tile, ElementType<D>* d, const ElementType<C1>* c1,
               const ElementType<A1>* a1, const ElementType<C2>* c2, const ElementType<A2>* a2,
               const ElementType<M>* m) const;
};

template <int D, int P1, int P2, int M>
using DataProcessing_ipol5 = ElementwiseProcessing<Ipol5Kernel, D, P1, P1, P2, P2, M>;

// Instantiated in DataProcessing_ipol5_u8.cpp, _u16.cpp and _f32.cpp, one per destination type.
#define VF_IPOL5_EXTERN(D, P1, P2, M) extern template class ElementwiseProcessing<Ipol5Kernel, D, P1, P1, P2, P2, M>;
VF_LERP_CODES(VF_IPOL5_EXTERN, -1)
VF_LERP_CODES(VF_IPOL5_EXTERN, -2)
VF_LERP_CODES(VF_IPOL5_EXTERN, -3)
#undef VF_IPOL5_EXTERN

// The operator for the codes (destination, first image, second image, mask) with opacity 1.0, or
// null (logged with the first three codes) when a code is not -1, -2 or -3.
BaseDataProcessing::shared_ptr_t makeIpol5Processing(int dstType, int p1Type, int p2Type, int maskType);
BaseDataProcessing::shared_ptr_t createIpol5Processing(int dstType, int p1Type, int p2Type, int maskType);

} // namespace Zenfa::DataStorage
