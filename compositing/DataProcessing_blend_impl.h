/*
 * Composites one colour channel of a layer onto a backdrop, using the cheapest formula that the
 * alphas and opacity allow. setOpacity prepares the quantised weight; checkShortcut reads it with
 * the uniform plane values it is given, then either answers with a source plane that already is
 * the result or leaves a mode for the next piece. piece uses up that mode and runs a vector row
 * member or an element loop. The check must therefore come directly before the piece it describes,
 * on the same object.
 */
#pragma once
// The members of the normal-blend kernel, for the three sources that instantiate it (one per
// destination type).

#include "compositing/DataProcessing_blend.h"
#include "pixels/ElementwiseProcessing_impl.h"
#include "pixels/OperatorElements.h"

namespace Zenfa::DataStorage {

namespace BlendDetail {

// The opacity limited to 0..1; NaN and a negative zero end as +0.
inline float limitedOpacity(float value)
{
    // Asking for value > 0 first sends NaN to the last branch, since every comparison with it
    // fails; testing value <= 0 first would turn NaN into 1.
    return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}

// An 8-bit value is full above 254, a 16-bit one above 65534, a float one at exactly 1.0.
template <int Type> inline bool isFullElement(ElementType<Type> v)
{
    return v == maxElement<Type>();
}

// The source-over colour of modes 0 to 2 in single precision, every step rounded in this order:
// the backdrop colour (in the destination type) where the result alpha is 0.
template <int D, int X1, int X2>
inline ElementType<D> sourceOver(ElementType<X1> x1, float ab, ElementType<X2> x2, float as)
{
    // With ab = as = 0.5 this is 1 - 0.25 = 0.75; for cb = 1 and cs = 0, pb is 0.25 and the result
    // 0.25 / 0.75, about 0.333.
    const float ao = (ab + as) - ((ab * as) + 0.0f);
    // Keeps the division below from being 0 / 0. The colour converts straight from its own type,
    // without a detour through float.
    if (ao == 0.0f)
        return convertElement<D, X1>(x1);
    const float cb = convertElement<TypeFloat, X1>(x1);
    const float cs = convertElement<TypeFloat, X2>(x2);
    const float pb = ((cb * ab) * (1.0f - as)) + 0.0f;
    const float ps = (cs * as) + 0.0f;
    // Adding +0.0 turns a negative zero into a positive one and changes no other value.
    return convertElement<D, TypeFloat>(((ps + pb) / ao) + 0.0f);
}

} // namespace BlendDetail

template <int D, int X1, int A1, int X2, int A2> void BlendKernel<D, X1, A1, X2, A2>::setOpacity(float value)
{
    opacity = value;
    // On the 8-bit scale 0.001 gives trunc(0.755) = 0 and 0.999 gives trunc(255.245) = 255, so
    // opacities this near the ends count as none or full in checkShortcut.
    quantisedOpacity = convertElement<kOpacityType, TypeFloat>(BlendDetail::limitedOpacity(value));
}

// At these two values the check is useful even with no uniform plane: zero settles the result, and
// full scale selects mode 2. At a partial opacity without uniform planes it would only choose mode
// 0, which is already the default.
template <int D, int X1, int A1, int X2, int A2>
bool BlendKernel<D, X1, A1, X2, A2>::alwaysCheckShortcut() const
{
    return quantisedOpacity == OpacityElement(0) || quantisedOpacity == maxElement<kOpacityType>();
}

// A null pointer means that the plane has no single value to test. Results 1 and 3 stand for x1
// and x2 by plane position, counting the destination as 0, and set no mode; 0 and -1 go with a
// mode for piece.
template <int D, int X1, int A1, int X2, int A2>
int32_t BlendKernel<D, X1, A1, X2, A2>::checkShortcut(const void* x1U, const void* a1U, const void* x2U,
                                                      const void* a2U)
{
    using BlendDetail::isFullElement;
    const OpacityElement q = quantisedOpacity;
    const bool fullOpacity = q == maxElement<kOpacityType>();
    if (q == OpacityElement(0))
        return 1;
    const ElementType<A2>* a2 = static_cast<const ElementType<A2>*>(a2U);
    if (a1U) {
        const ElementType<A1> a1 = *static_cast<const ElementType<A1>*>(a1U);
        // With ab = 0 the result alpha equals as and the quotient reduces to cs, hence the layer
        // colour.
        if (isZeroElement(a1))
            return 3;
        if (isFullElement<A1>(a1)) {
            if (!a2) {
                kernelMode = fullOpacity ? 3 : 5;
                return 0;
            }
            if (isZeroElement(*a2))
                return 1;
            if (isFullElement<A2>(*a2) && fullOpacity)
                return 3;
            kernelMode = 4;
            // -1 reports that all the sources are uniform, so one computed value holds for the
            // whole piece.
            return x1U && x2U ? -1 : 0;
        }
    }
    // Reached when the backdrop alpha varies or is uniform but partial, so the lerp modes do not
    // apply.
    if (a2) {
        if (isZeroElement(*a2))
            return 1;
        if (isFullElement<A2>(*a2) && fullOpacity)
            return 3;
        kernelMode = 1;
        return x1U && a1U && x2U ? -1 : 0;
    }
    kernelMode = fullOpacity ? 2 : 0;
    return 0;
}

template <int D, int X1, int A1, int X2, int A2>
void BlendKernel<D, X1, A1, X2, A2>::piece(const ISize& dims, int32_t, ElementType<D>* d,
                                           const ElementType<X1>* px1, const ElementType<A1>* pa1,
                                           const ElementType<X2>* px2, const ElementType<A2>* pa2)
{
    static constexpr int Q = kOpacityType, L = kLerpType, K = Simd::lerpByConstantKey<X1, X2, A2>;
    using DT = ElementType<D>;
    using X1T = ElementType<X1>;
    using A1T = ElementType<A1>;
    using X2T = ElementType<X2>;
    using A2T = ElementType<A2>;
    const uint32_t mode = kernelMode;
    // Reset before the empty-piece return, so that a mode cannot outlive its piece. A leftover
    // mode 4, for example, would apply pa2[0] to a whole piece of varying alpha.
    kernelMode = 0;
    if (dims.width <= 0 || dims.height <= 0)
        return;
    const OpacityElement q = quantisedOpacity;
    const float op = BlendDetail::limitedOpacity(opacity);

    switch (mode) {
    case 1: {
        // The layer alpha times the opacity, once per piece, on the layer alpha's own scale.
        float as;
        // For an integer layer alpha the opacity is quantised first: 0.5 becomes 128 on the 8-bit
        // scale. Mode 0 multiplies by the float opacity instead, so rounding may differ between
        // the two.
        if constexpr (A2 == TypeFloat)
            as = multiplyElements<TypeFloat>(pa2[0], op);
        else
            as = convertElement<TypeFloat, A2>(
                multiplyElements<A2>(convertElement<A2, TypeFloat>(op), pa2[0]));
        if constexpr (Simd::kBlendConstAlphaRows) {
            if (takesVectorRows(dims)) {
                Simd::blendConstAlphaRows<D, X1, A1, X2, A2>(dims, d, px1, pa1, px2, pa2, as);
                return;
            }
        }
        walkElements(
            dims,
            [as](int32_t, int32_t, DT& o, X1T x1, A1T a1, X2T x2) {
                o = BlendDetail::sourceOver<D, X1, X2>(x1, convertElement<TypeFloat, A1>(a1), x2, as);
            },
            d, px1, pa1, px2);
        break;
    }
    case 2:
        if constexpr (Simd::kBlendFullOpacityRows) {
            if (takesVectorRows(dims)) {
                Simd::blendFullOpacityRows<D, X1, A1, X2, A2>(dims, d, px1, pa1, px2, pa2);
                return;
            }
        }
        walkElements(
            dims,
            [](int32_t, int32_t, DT& o, X1T x1, A1T a1, X2T x2, A2T a2) {
                o = BlendDetail::sourceOver<D, X1, X2>(x1, convertElement<TypeFloat, A1>(a1), x2,
                                                       convertElement<TypeFloat, A2>(a2));
            },
            d, px1, pa1, px2, pa2);
        break;
    // With ab = 1 the result alpha is 1 + as - as = 1, so source-over becomes a plain lerp, with
    // no division and no need for pa1.
    case 3:
        if constexpr (Simd::kLerpByMaskRows) {
            if (takesVectorRows(dims)) {
                Simd::lerpByMaskRows<D, X1, X2, A2>(dims, d, px1, px2, pa2);
                return;
            }
        }
        walkElements(
            dims,
            [](int32_t, int32_t, DT& o, X1T x1, X2T x2, A2T a2) {
                o = convertElement<D, L>(lerpElements<L>(convertElement<L, X1>(x1), convertElement<L, X2>(x2),
                                                         convertElement<L, A2>(a2)));
            },
            d, px1, px2, pa2);
        break;
    case 4: {
        // The weight on the weight scale from the first layer alpha element, once per piece.
        const OpacityElement wq = multiplyElements<Q>(convertElement<Q, A2>(pa2[0]), q);
        if constexpr (Simd::kLerpByConstantRows) {
            if (takesVectorRows(dims)) {
                Simd::lerpByConstantRows<D, X1, X2, K>(dims, wq, d, px1, px2);
                return;
            }
        }
        // The two scales can differ: float colours with an 8-bit layer alpha give an 8-bit wq but
        // a float lerp, so 128 becomes about 0.502 here.
        const ElementType<L> w = convertElement<L, Q>(wq);
        walkElements(
            dims,
            [w](int32_t, int32_t, DT& o, X1T x1, X2T x2) {
                o = convertElement<D, L>(
                    lerpElements<L>(convertElement<L, X1>(x1), convertElement<L, X2>(x2), w));
            },
            d, px1, px2);
        break;
    }
    case 5:
        if constexpr (Simd::kLerpByWeightedMaskRows) {
            if (takesVectorRows(dims)) {
                Simd::lerpByWeightedMaskRows<D, X1, X2, A2>(dims, Simd::WeightedMaskOpacity<X1, X2, A2>(q), d,
                                                            px1, px2, pa2);
                return;
            }
        }
        // Unlike mode 4, the colours themselves go to the weight scale Q. Float colours under an
        // 8-bit mask are thus rounded to 8 bits, even for a float destination.
        walkElements(
            dims,
            [q](int32_t, int32_t, DT& o, X1T x1, X2T x2, A2T a2) {
                const OpacityElement w = multiplyElements<Q>(convertElement<Q, A2>(a2), q);
                o = convertElement<D, Q>(
                    lerpElements<Q>(convertElement<Q, X1>(x1), convertElement<Q, X2>(x2), w));
            },
            d, px1, px2, pa2);
        break;
    // Also correct for opaque or uniform planes, because the full formula assumes nothing about
    // them; the other modes only save work.
    default:
        if constexpr (Simd::kBlendRows<D>) {
            if (takesVectorRows(dims)) {
                Simd::blendRows<D, X1, A1, X2, A2>(dims, d, px1, pa1, px2, pa2, op);
                return;
            }
        }
        walkElements(
            dims,
            [op](int32_t, int32_t, DT& o, X1T x1, A1T a1, X2T x2, A2T a2) {
                o = BlendDetail::sourceOver<D, X1, X2>(x1, convertElement<TypeFloat, A1>(a1), x2,
                                                       (convertElement<TypeFloat, A2>(a2) * op) + 0.0f);
            },
            d, px1, pa1, px2, pa2);
        break;
    }
}

} // namespace Zenfa::DataStorage

// The 27 members of one destination type.
#define VF_BLEND_INSTANCE(D, X1, A1, X2, A2)                                                                 \
    template class ElementwiseProcessing<BlendKernel, D, X1, A1, X2, A2>;
