#include "pixels/DataProcessing_alpha_blend.h"

#include "pixels/OperatorElements.h"
#include "pixels/OperatorRows.h"
#include "pixels/ProcessingFactory.h"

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

template <int D, int A, int B>
DataProcessing_alpha_blend<D, A, B>::DataProcessing_alpha_blend() : BaseDataProcessing(1.0f)
{
}

template <int D, int A, int B> DataProcessing_alpha_blend<D, A, B>::~DataProcessing_alpha_blend() = default;

template <int D, int A, int B> void DataProcessing_alpha_blend<D, A, B>::setOpacity(float value)
{
    opacity = value;
    // Written so that a negative zero and NaN both end as +0.
    clampedOpacity = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}

template <int D, int A, int B> int32_t DataProcessing_alpha_blend<D, A, B>::planeType(int32_t plane) const
{
    return plane == 0 ? D : plane == 1 ? A : plane == 2 ? B : 0;
}

template <int D, int A, int B> bool DataProcessing_alpha_blend<D, A, B>::alwaysCheckShortcut() const
{
    return clampedOpacity == 0.0f || clampedOpacity == 1.0f;
}

template <int D, int A, int B>
int32_t DataProcessing_alpha_blend<D, A, B>::checkShortcut(const void* u1, const void* u2)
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
void DataProcessing_alpha_blend<D, A, B>::processTile(void* dst, const void* a, const void* b,
                                                      const ISize& dims, int32_t)
{
    using DT = ElementType<D>;
    using AT = ElementType<A>;
    using BT = ElementType<B>;
    auto* d = static_cast<DT*>(dst);
    const auto* pa = static_cast<const AT*>(a);
    const auto* pb = static_cast<const BT*>(b);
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

    // Read once: the destination stores could otherwise alias the piece size.
    const int32_t width = dims.width, height = dims.height;
    if (width <= 0 || height <= 0)
        return;
    const auto norm = [](auto v, auto type) { return convertElement<TypeFloat, decltype(type)::value>(v); };
    using ATag = std::integral_constant<int, A>;
    using BTag = std::integral_constant<int, B>;
    switch (mode) {
    case 1: {
        // The uniform second value is scaled once, in its own grid.
        const float c = B == TypeFloat ? float(pb[0]) * opacity
                                       : convertElement<TypeFloat, B>(scaleInGrid<B>(pb[0], opacity));
        for (int32_t y = 0; y < height; ++y, d += 64, pa += 64)
            for (int32_t x = 0; x < width; ++x) {
                const float va = norm(pa[x], ATag());
                d[x] = output<D>((c + va) - va * c);
            }
        break;
    }
    case 2:
        for (int32_t y = 0; y < height; ++y, d += 64, pa += 64, pb += 64)
            for (int32_t x = 0; x < width; ++x) {
                const float va = norm(pa[x], ATag()), vb = norm(pb[x], BTag());
                d[x] = output<D>((va + vb) - vb * va);
            }
        break;
    case 3: {
        const DT v = convertElement<D, B>(scaleInGrid<B>(pb[0], clampedOpacity));
        for (int32_t y = 0; y < height; ++y, d += 64)
            for (int32_t x = 0; x < width; ++x)
                d[x] = v;
        break;
    }
    case 4: {
        const float op = clampedOpacity;
        for (int32_t y = 0; y < height; ++y, d += 64, pb += 64)
            for (int32_t x = 0; x < width; ++x)
                d[x] = convertElement<D, B>(scaleInGrid<B>(pb[x], op));
        break;
    }
    default: {
        const float op = opacity;
        for (int32_t y = 0; y < height; ++y, d += 64, pa += 64, pb += 64)
            for (int32_t x = 0; x < width; ++x) {
                const float va = norm(pa[x], ATag());
                const float bo = norm(pb[x], BTag()) * op;
                d[x] = output<D>((va + bo) - bo * va);
            }
        break;
    }
    }
}

#define VF_ALPHA_BLEND_INSTANTIATE(D, A, B) template class DataProcessing_alpha_blend<D, A, B>;
VF_OPERATOR_CODES3(VF_ALPHA_BLEND_INSTANTIATE)
#undef VF_ALPHA_BLEND_INSTANTIATE

BaseDataProcessing::shared_ptr_t createAlphaBlendProcessing(int dstType, int aType, int bType)
{
    return createProcessing<DataProcessing_alpha_blend>(dstType, aType, bType);
}

BaseDataProcessing::shared_ptr_t makeAlphaBlendProcessing(int dstType, int aType, int bType)
{
    return createAlphaBlendProcessing(dstType, aType, bType);
}

} // namespace Zenfa::DataStorage
