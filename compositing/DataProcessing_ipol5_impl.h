#pragma once
// The members of the five-plane interpolation kernel, for the three sources that instantiate it
// (one per destination type).

#include "compositing/DataProcessing_ipol5.h"
#include "pixels/ElementwiseProcessing_impl.h"
#include "pixels/OperatorElements.h"

namespace Zenfa::DataStorage {

namespace Ipol5Detail {

// The colour premultiplied by its alpha in the image's own type, on the 16-bit scale.
template <int P> inline uint32_t premultiplied(ElementType<P> c, ElementType<P> a)
{
    if constexpr (P == TypeFloat)
        return convertElement<TypeU16, TypeFloat>(c * a);
    else
        return convertElement<TypeU16, P>(multiplyElements<P>(c, a));
}

// The two alphas mixed by w in the alpha type (float only when both images are float, else u16
// when either is u16, else u8), on the 16-bit scale.
template <int P1, int P2> inline uint32_t mixedAlpha(ElementType<P1> a1, ElementType<P2> a2, uint16_t w)
{
    constexpr int T = workingType<P1, P2>;
    const ElementType<T> x = convertElement<T, P1>(a1), y = convertElement<T, P2>(a2);
    return convertElement<TypeU16, T>(lerpElements<T>(x, y, convertElement<T, TypeU16>(w)));
}

} // namespace Ipol5Detail

template <int D, int C1, int A1, int C2, int A2, int M>
int32_t Ipol5Kernel<D, C1, A1, C2, A2, M>::checkShortcut(const void* c1U, const void* a1U, const void* c2U,
                                                         const void* a2U, const void* mU)
{
    if (mU) {
        const ElementType<M> m = *static_cast<const ElementType<M>*>(mU);
        if (isZeroElement(m))
            return 1;
        if (m == maxElement<M>() && opacity == 1.0f)
            return 3;
    }
    if (a2U && isZeroElement(*static_cast<const ElementType<A2>*>(a2U)))
        return 1;
    if (a1U && isZeroElement(*static_cast<const ElementType<A1>*>(a1U)))
        return 3;
    if (c1U && c2U &&
        convertElement<D, C1>(*static_cast<const ElementType<C1>*>(c1U)) ==
            convertElement<D, C2>(*static_cast<const ElementType<C2>*>(c2U)))
        return 1;
    return c1U && a1U && c2U && a2U && mU ? -1 : 0;
}

template <int D, int C1, int A1, int C2, int A2, int M>
void Ipol5Kernel<D, C1, A1, C2, A2, M>::piece(const ISize& dims, int32_t, ElementType<D>* d,
                                              const ElementType<C1>* pc1, const ElementType<A1>* pa1,
                                              const ElementType<C2>* pc2, const ElementType<A2>* pa2,
                                              const ElementType<M>* pm) const
{
    using namespace Ipol5Detail;
    using DT = ElementType<D>;
    using T1 = ElementType<C1>;
    using T2 = ElementType<C2>;
    using MT = ElementType<M>;
    const uint16_t op16 = convertElement<TypeU16, TypeFloat>(opacity);
    walkElements(
        dims,
        [op16](int32_t, int32_t, DT& o, T1 c1, T1 a1, T2 c2, T2 a2, MT m) {
            if (isZeroElement(m)) {
                o = convertElement<D, C1>(c1);
                return;
            }
            const uint16_t w = multiplyElements<TypeU16>(convertElement<TypeU16, M>(m), op16);
            if (w == 65535u) {
                o = convertElement<D, C2>(c2);
                return;
            }
            if (isZeroElement(a2)) {
                o = convertElement<D, C1>(c1);
                return;
            }
            if (isZeroElement(a1)) {
                o = convertElement<D, C2>(c2);
                return;
            }
            const uint32_t pm = lerp16(uint16_t(premultiplied<C1>(c1, a1)), uint16_t(premultiplied<C2>(c2, a2)), w);
            const uint32_t am = mixedAlpha<C1, C2>(a1, a2, w);
            if (am == 0) {
                // Only float alphas reach here (small or of opposite signs): no division, the
                // colour of the side the weight leans to.
                o = w >= 32768u ? convertElement<D, C2>(c2) : convertElement<D, C1>(c1);
                return;
            }
            const uint32_t q = pm * 65535u / am;
            o = convertElement<D, TypeU16>(uint16_t(q < 65535u ? q : 65535u));
        },
        d, pc1, pa1, pc2, pa2, pm);
}

} // namespace Zenfa::DataStorage

// The 27 members of one destination type.
#define VF_IPOL5_INSTANCE(D, P1, P2, M) template class ElementwiseProcessing<Ipol5Kernel, D, P1, P1, P2, P2, M>;
