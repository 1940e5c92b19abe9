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

// The alpha type: float only when both images are float, else u16 when either is u16, else u8.
template <int P1, int P2> constexpr int kAlphaType = workingType<P1, P2>;

// The two alphas mixed by w in the alpha type.
template <int P1, int P2>
inline ElementType<kAlphaType<P1, P2>> mixedAlpha(ElementType<P1> a1, ElementType<P2> a2, uint16_t w)
{
    constexpr int T = kAlphaType<P1, P2>;
    const ElementType<T> x = convertElement<T, P1>(a1), y = convertElement<T, P2>(a2);
    return lerpElements<T>(x, y, convertElement<T, TypeU16>(w));
}

// ceil(2^40 / d) for d = 1 .. 255: x / d truncated is (x * r[d]) >> 40 for every x below 2^24,
// since x times the rounding excess of r[d] (below d) stays below 2^32, far under 2^40.
struct Reciprocals8 {
    uint64_t r[256];
};
constexpr Reciprocals8 makeReciprocals8()
{
    Reciprocals8 t{};
    for (uint64_t d = 1; d < 256; ++d)
        t.r[d] = ((uint64_t(1) << 40) + d - 1) / d;
    return t;
}
inline constexpr Reciprocals8 kReciprocals8 = makeReciprocals8();

// min(pm x 65535 / am, 65535) for pm and am on the 16-bit scale, am > 0.
inline uint32_t unpremultiplied(uint32_t pm, uint32_t am)
{
    // Through double, exactly: the quotient of an integer below 2^32 by one below 2^16 lies at
    // least 2^-48 of itself from the next integer up, far more than the division's rounding
    // error, so the truncation never crosses it.
    const uint32_t q = uint32_t(double(pm * 65535u) / double(am));
    return q < 65535u ? q : 65535u;
}

// The same for an 8-bit mixed alpha am8 > 0 (am = am8 x 257): pm x 65535 / (am8 x 257) is
// pm x 255 / am8, divided through the table.
inline uint32_t unpremultiplied8(uint32_t pm, uint32_t am8)
{
    const uint32_t q = uint32_t((uint64_t(pm * 255u) * kReciprocals8.r[am8]) >> 40);
    return q < 65535u ? q : 65535u;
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
                                              const ElementType<M>* pmask) const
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
            const auto am = mixedAlpha<C1, C2>(a1, a2, w);
            // A 16-bit or 8-bit alpha of 0 is reached only through float alphas (small, of
            // opposite signs, or below the integer alpha type's first step): no division, the
            // colour of the side the weight leans to.
            uint32_t q;
            if constexpr (kAlphaType<C1, C2> == TypeU8) {
                if (am == 0) {
                    o = w >= 32768u ? convertElement<D, C2>(c2) : convertElement<D, C1>(c1);
                    return;
                }
                q = unpremultiplied8(pm, am);
            } else {
                const uint32_t am16 = convertElement<TypeU16, kAlphaType<C1, C2>>(am);
                if (am16 == 0) {
                    o = w >= 32768u ? convertElement<D, C2>(c2) : convertElement<D, C1>(c1);
                    return;
                }
                q = unpremultiplied(pm, am16);
            }
            o = convertElement<D, TypeU16>(uint16_t(q));
        },
        d, pc1, pa1, pc2, pa2, pmask);
}

} // namespace Zenfa::DataStorage

// The 27 members of one destination type.
#define VF_IPOL5_INSTANCE(D, P1, P2, M) template class ElementwiseProcessing<Ipol5Kernel, D, P1, P1, P2, P2, M>;
