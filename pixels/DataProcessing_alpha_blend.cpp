#include "pixels/DataProcessing_alpha_blend.h"

#include "pixels/ElementwiseProcessing_impl.h"

namespace Zenfa::DataStorage {

namespace {

// x * p8 / 255 rounded to nearest, exact for every pair of bytes.
inline uint8_t q8(uint32_t p8, uint32_t x)
{
    return uint8_t((p8 * x * 32897u + 4177919u) >> 23);
}

// x * p16 / 65535 rounded to nearest, exact for every pair of 16-bit values.
inline uint16_t q16(uint32_t p16, uint32_t x)
{
    return uint16_t(((uint64_t(p16) * x + 32767u) * 0x80008001ull) >> 47);
}

// The product of a value of B's grid with an opacity, formed in that grid: the opacity is first
// quantised to it (trunc(p x max + 0.5), low bits kept, as the truncating conversion gives it).
template <int B> inline ElementType<B> scaleInGrid(ElementType<B> x, float p)
{
    if constexpr (B == TypeU8)
        return q8(ScalarConvert::scalarFloatTo8(p), x);
    else if constexpr (B == TypeU16)
        return q16(ScalarConvert::scalarFloatTo16(p), x);
    else
        return x * p;
}

// The union r in [0, 1] written to D. The addition of zero makes a zero float result +0.0.
template <int D> inline ElementType<D> output(float r)
{
    if constexpr (D == TypeFloat)
        return r + 0.0f;
    else
        return convertElement<D, TypeFloat>(r);
}

} // namespace

template <int D, int A, int B> void AlphaBlendKernel<D, A, B>::setOpacity(float value)
{
    opacity = value;
    // Written so that a negative zero and NaN both end as +0.
    clampedOpacity = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}

template <int D, int A, int B> bool AlphaBlendKernel<D, A, B>::alwaysCheckShortcut() const
{
    return clampedOpacity == 0.0f || clampedOpacity == 1.0f;
}

template <int D, int A, int B>
int32_t AlphaBlendKernel<D, A, B>::checkShortcut(const void* u1, const void* u2)
{
    using AT = ElementType<A>;
    using BT = ElementType<B>;
    const float op = clampedOpacity;
    if (op == 0.0f)
        return 1;
    if (u1) {
        const AT a = *static_cast<const AT*>(u1);
        if (a == maxElement<A>())
            return 1;
        if (isZeroElement(a)) {
            if (!u2) {
                kernelMode = 4;
                return 0;
            }
            const BT b = *static_cast<const BT*>(u2);
            if (scaleInGrid<B>(b, op) == b)
                return 2;
            kernelMode = 3;
            return -1;
        }
    }
    if (u2) {
        const BT b = *static_cast<const BT*>(u2);
        if (isZeroElement(b))
            return 1;
        if (b == maxElement<B>() && op == 1.0f)
            return 2;
        kernelMode = 1;
        return u1 ? -1 : 0;
    }
    kernelMode = op == 1.0f ? 2 : 0;
    return 0;
}

template <int D, int A, int B>
void AlphaBlendKernel<D, A, B>::piece(const ISize& dims, int32_t, ElementType<D>* d, const ElementType<A>* pa,
                                      const ElementType<B>* pb)
{
    using DT = ElementType<D>;
    using AT = ElementType<A>;
    using BT = ElementType<B>;
    int32_t mode = kernelMode;
    kernelMode = 0;
    if (mode < 1 || mode > 4)
        mode = 0;

    if constexpr (Simd::kAlphaBlendRows) {
        if (mode != 3 && takesVectorRows(dims)) {
            if (mode == 4)
                Simd::alphaScaleRows<D, B>(dims, d, pb, clampedOpacity);
            else if (mode == 2)
                Simd::alphaBlendFullOpacityRows<D, A, B>(dims, d, pa, pb);
            else
                Simd::alphaBlendRows<D, A, B>(dims, d, pa, pb, opacity);
            return;
        }
    }

    if (dims.width <= 0 || dims.height <= 0)
        return;
    // Each mode walks only the planes it reads: a uniform source is read once, and mode 4 never
    // touches source 1.
    switch (mode) {
    case 1: {
        // The uniform second value is scaled once, in its own grid.
        const float c = B == TypeFloat ? float(pb[0]) * opacity
                                       : convertElement<TypeFloat, B>(scaleInGrid<B>(pb[0], opacity));
        walkElements(
            dims,
            [c](int32_t, int32_t, DT& o, AT a) {
                const float va = convertElement<TypeFloat, A>(a);
                o = output<D>((c + va) - va * c);
            },
            d, pa);
        break;
    }
    case 2:
        walkElements(
            dims,
            [](int32_t, int32_t, DT& o, AT a, BT b) {
                const float va = convertElement<TypeFloat, A>(a), vb = convertElement<TypeFloat, B>(b);
                o = output<D>((va + vb) - vb * va);
            },
            d, pa, pb);
        break;
    case 3: {
        const DT v = convertElement<D, B>(scaleInGrid<B>(pb[0], clampedOpacity));
        walkElements(
            dims, [v](int32_t, int32_t, DT& o) { o = v; }, d);
        break;
    }
    case 4: {
        const float op = clampedOpacity;
        walkElements(
            dims, [op](int32_t, int32_t, DT& o, BT b) { o = convertElement<D, B>(scaleInGrid<B>(b, op)); }, d,
            pb);
        break;
    }
    default: {
        const float op = opacity;
        walkElements(
            dims,
            [op](int32_t, int32_t, DT& o, AT a, BT b) {
                const float va = convertElement<TypeFloat, A>(a);
                const float bo = convertElement<TypeFloat, B>(b) * op;
                o = output<D>((va + bo) - bo * va);
            },
            d, pa, pb);
        break;
    }
    }
}

VF_ELEMENTWISE_FAMILY3(AlphaBlendKernel, DataProcessing_alpha_blend, AlphaBlend)

} // namespace Zenfa::DataStorage
