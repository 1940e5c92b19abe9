// Vector rows of the alpha-blend operator: the union of modes 0 to 2 through single-precision
// floats, and mode 4's second source scaled in its own grid, 16 elements per step.

#include "frame/RoundHalfEvenIndefinite.h"
#include "pixels/OperatorRows.h"
#include "pixels/OperatorRowsSse.h"
#include "pixels/OperatorTypeCodes.h"

#if defined(__SSE2__)

namespace Zenfa::DataStorage::Simd {

using namespace SimdRows;

namespace {

// (a + b) - a x b, each step rounded to single precision.
inline Block<TypeFloat> unite(const Block<TypeFloat>& a, const Block<TypeFloat>& b)
{
    Block<TypeFloat> r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = _mm_sub_ps(_mm_add_ps(a.v[i], b.v[i]), _mm_mul_ps(a.v[i], b.v[i]));
    return r;
}

// The opacity in B's grid: op x max rounded by roundHalfEvenIndefinite (ties to even), saturated
// to 16 bits and cut to 8 bits for u8, cut to 16 bits for u16.
template <int B> inline ElementType<B> quantisedOpacity(float op)
{
    if constexpr (B == TypeU8) {
        const int32_t i = roundHalfEvenIndefinite(op * 255.0f);
        return uint8_t(int16_t(i < -32768 ? -32768 : i > 32767 ? 32767 : i));
    } else if constexpr (B == TypeU16) {
        return uint16_t(roundHalfEvenIndefinite(op * 65535.0f));
    } else {
        return op;
    }
}

} // namespace

template <int D, int A, int B>
void alphaBlendRows(const ISize& dims, ElementType<D>* dst, const ElementType<A>* a, const ElementType<B>* b,
                    float k)
{
    const Block<TypeFloat> kb = broadcast<TypeFloat>(k);
    Simd::blockLoop(dims, Simd::isAligned16({dst, a, b}), [&](size_t i, auto aligned) {
        constexpr bool Al = decltype(aligned)::value;
        const Block<TypeFloat> va = convert<TypeFloat, A>(load<A, Al>(a + i));
        const Block<TypeFloat> vb = product<TypeFloat>(convert<TypeFloat, B>(load<B, Al>(b + i)), kb);
        store<D, Al>(dst + i, convert<D, TypeFloat>(unite(va, vb)));
    });
}

template <int D, int A, int B>
void alphaBlendFullOpacityRows(const ISize& dims, ElementType<D>* dst, const ElementType<A>* a,
                               const ElementType<B>* b)
{
    Simd::blockLoop(dims, Simd::isAligned16({dst, a, b}), [&](size_t i, auto aligned) {
        constexpr bool Al = decltype(aligned)::value;
        const Block<TypeFloat> va = convert<TypeFloat, A>(load<A, Al>(a + i));
        const Block<TypeFloat> vb = convert<TypeFloat, B>(load<B, Al>(b + i));
        store<D, Al>(dst + i, convert<D, TypeFloat>(unite(va, vb)));
    });
}

template <int D, int B>
void alphaScaleRows(const ISize& dims, ElementType<D>* dst, const ElementType<B>* b, float op)
{
    const Block<B> p = broadcast<B>(quantisedOpacity<B>(op));
    Simd::blockLoop(dims, Simd::isAligned16({dst, b}), [&](size_t i, auto aligned) {
        constexpr bool Al = decltype(aligned)::value;
        store<D, Al>(dst + i, convert<D, B>(product<B>(load<B, Al>(b + i), p)));
    });
}

#define VF_ALPHA_BLEND_ROWS(D, A, B)                                                                         \
    template void alphaBlendRows<D, A, B>(const ISize&, ElementType<D>*, const ElementType<A>*,              \
                                          const ElementType<B>*, float);                                     \
    template void alphaBlendFullOpacityRows<D, A, B>(const ISize&, ElementType<D>*, const ElementType<A>*,   \
                                                     const ElementType<B>*);
VF_OPERATOR_CODES3(VF_ALPHA_BLEND_ROWS)
#undef VF_ALPHA_BLEND_ROWS

#define VF_ALPHA_SCALE_ROWS(D, B)                                                                            \
    template void alphaScaleRows<D, B>(const ISize&, ElementType<D>*, const ElementType<B>*, float);
VF_OPERATOR_CODES2(VF_ALPHA_SCALE_ROWS)
#undef VF_ALPHA_SCALE_ROWS

} // namespace Zenfa::DataStorage::Simd

#endif
