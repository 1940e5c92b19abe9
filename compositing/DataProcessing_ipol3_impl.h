#pragma once
// The members of the four-plane interpolation kernel, for the three sources that instantiate it
// (one per destination type).

#include "compositing/DataProcessing_ipol3.h"
#include "pixels/ElementwiseProcessing_impl.h"
#include "pixels/OperatorElements.h"

namespace Zenfa::DataStorage {

template <int D, int A, int B, int M> void Ipol3Kernel<D, A, B, M>::setOpacity(float value)
{
    opacity = value;
    // Written so that NaN and a negative zero end as +0.
    const float limited = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
    scaledOpacity = convertElement<kOpacityType, TypeFloat>(limited);
}

template <int D, int A, int B, int M> bool Ipol3Kernel<D, A, B, M>::alwaysCheckShortcut() const
{
    return scaledOpacity == OpacityElement(0) || scaledOpacity == maxElement<kOpacityType>();
}

template <int D, int A, int B, int M>
int32_t Ipol3Kernel<D, A, B, M>::checkShortcut(const void* aU, const void* bU, const void* mU)
{
    const bool fullOpacity = scaledOpacity == maxElement<kOpacityType>();
    if (scaledOpacity == OpacityElement(0))
        return 1;
    if (!mU) {
        kernelMode = fullOpacity ? 1 : 0;
        return 0;
    }
    const ElementType<M> m = *static_cast<const ElementType<M>*>(mU);
    if (isZeroElement(m))
        return 1;
    if (m == maxElement<M>() && fullOpacity)
        return 2;
    kernelMode = 2;
    return aU && bU ? -1 : 0;
}

template <int D, int A, int B, int M>
void Ipol3Kernel<D, A, B, M>::piece(const ISize& dims, int32_t, ElementType<D>* d, const ElementType<A>* pa,
                                    const ElementType<B>* pb, const ElementType<M>* pm)
{
    static constexpr int Q = kOpacityType, P = kPairType, K = Simd::lerpByConstantKey<A, B, M>;
    using DT = ElementType<D>;
    using AT = ElementType<A>;
    using BT = ElementType<B>;
    using MT = ElementType<M>;
    const uint32_t mode = kernelMode;
    kernelMode = 0;
    if (dims.width <= 0 || dims.height <= 0)
        return;
    const OpacityElement q = scaledOpacity;

    if (mode == 1) {
        if constexpr (Simd::kLerpByMaskRows) {
            if (takesVectorRows(dims)) {
                Simd::lerpByMaskRows<D, A, B, M>(dims, d, pa, pb, pm);
                return;
            }
        }
        walkElements(
            dims,
            [](int32_t, int32_t, DT& o, AT a, BT b, MT m) {
                o = convertElement<D, P>(lerpElements<P>(convertElement<P, A>(a), convertElement<P, B>(b),
                                                         convertElement<P, M>(m)));
            },
            d, pa, pb, pm);
    } else if (mode == 2) {
        // The weight in the opacity type, from the first mask element, once per piece.
        const OpacityElement wq = multiplyElements<Q>(convertElement<Q, M>(pm[0]), q);
        if constexpr (Simd::kLerpByConstantRows) {
            if (takesVectorRows(dims)) {
                Simd::lerpByConstantRows<D, A, B, K>(dims, wq, d, pa, pb);
                return;
            }
        }
        const ElementType<P> w = convertElement<P, Q>(wq);
        walkElements(
            dims,
            [w](int32_t, int32_t, DT& o, AT a, BT b) {
                o = convertElement<D, P>(lerpElements<P>(convertElement<P, A>(a), convertElement<P, B>(b), w));
            },
            d, pa, pb);
    } else {
        if constexpr (Simd::kLerpByWeightedMaskRows) {
            if (takesVectorRows(dims)) {
                Simd::lerpByWeightedMaskRows<D, A, B, M>(dims, Simd::WeightedMaskOpacity<A, B, M>(q), d, pa, pb,
                                                         pm);
                return;
            }
        }
        walkElements(
            dims,
            [q](int32_t, int32_t, DT& o, AT a, BT b, MT m) {
                const OpacityElement w = multiplyElements<Q>(convertElement<Q, M>(m), q);
                o = convertElement<D, Q>(lerpElements<Q>(convertElement<Q, A>(a), convertElement<Q, B>(b), w));
            },
            d, pa, pb, pm);
    }
}

} // namespace Zenfa::DataStorage

// The 27 members of one destination type.
#define VF_IPOL3_INSTANCE(D, A, B, M) template class ElementwiseProcessing<Ipol3Kernel, D, A, B, M>;
