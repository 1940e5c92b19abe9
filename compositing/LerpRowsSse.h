#pragma once
// Shared bodies of the lerp row kernels; included only by compositing/LerpBy*Rows_*.cpp, each of
// which instantiates the members of one destination type.

#include "compositing/CompositingRows.h"
#include "pixels/OperatorElements.h"
#include "pixels/OperatorRowsSse.h"

#if defined(__SSE2__)

namespace Zenfa::DataStorage::Simd {

namespace LerpRows {

using namespace SimdRows;

template <int W> inline Block<W> lerpByMask(const Block<W>& a, const Block<W>& b, const Block<W>& m)
{
    if constexpr (W == TypeU8)
        return lerp8(a, b, m);
    else if constexpr (W == TypeU16)
        return lerp16(a, b, m);
    else
        return lerpF(a, b, m);
}

// One weight in the working type with its complement, laid out as the lerp idioms take them:
// 16-bit lanes for the integer types, float lanes for float.
template <int W> struct Weight {
    __m128i w, wc;

    explicit Weight(ElementType<W> x)
        : w(_mm_set1_epi16(short(x))), wc(_mm_set1_epi16(short(W == TypeU8 ? 255 - x : uint16_t(~x))))
    {
    }

    Block<W> lerp(const Block<W>& a, const Block<W>& b) const
    {
        if constexpr (W == TypeU8)
            return lerp8(a, b, w, wc);
        else
            return lerp16(a, b, w, wc);
    }
};

template <> struct Weight<TypeFloat> {
    __m128 w, wc;

    explicit Weight(float x) : w(_mm_set1_ps(x)), wc(_mm_set1_ps(1.0f - x)) {}

    Block<TypeFloat> lerp(const Block<TypeFloat>& a, const Block<TypeFloat>& b) const
    {
        return lerpF(a, b, w, wc);
    }
};

template <int D, int A, int B, int M> struct LerpByMaskBody {
    static void run(const ISize& dims, RowStep, ElementType<D>* dst, const ElementType<A>* a,
                    const ElementType<B>* b, const ElementType<M>* m)
    {
        constexpr int W = workingType<A, B>;
        Simd::blockLoop(dims, Simd::isAligned16({dst, a, b, m}), [&](size_t i, auto aligned) {
            constexpr bool Al = decltype(aligned)::value;
            const Block<W> va = convert<W, A>(load<A, Al>(a + i));
            const Block<W> vb = convert<W, B>(load<B, Al>(b + i));
            const Block<W> vm = convert<W, M>(load<M, Al>(m + i));
            store<D, Al>(dst + i, convert<D, W>(lerpByMask<W>(va, vb, vm)));
        });
    }
};

template <int D, int A, int B, int M> struct LerpByConstantBody {
    static constexpr int Q = quantisedOpacityType<A, B, M>;

    static void run(const ISize& dims, RowStep, ElementType<Q> w, ElementType<D>* dst,
                    const ElementType<A>* a, const ElementType<B>* b)
    {
        constexpr int W = workingType<A, B>;
        // A float weight only meets the float working type, so the conversion never rounds a float.
        static_assert(Q != TypeFloat || W == TypeFloat);
        const Weight<W> weight(convertElement<W, Q>(w));
        Simd::blockLoop(dims, Simd::isAligned16({dst, a, b}), [&](size_t i, auto aligned) {
            constexpr bool Al = decltype(aligned)::value;
            const Block<W> va = convert<W, A>(load<A, Al>(a + i));
            const Block<W> vb = convert<W, B>(load<B, Al>(b + i));
            store<D, Al>(dst + i, convert<D, W>(weight.lerp(va, vb)));
        });
    }
};

// The working type is q's: the weight div255(m x q), div65535(m x q) or fl(m x q) per element is a
// rounded product of the converted mask with q broadcast, then the plain lerp by that weight.
template <int D, int A, int B, int M> struct LerpByWeightedMaskBody {
    static constexpr int W = quantisedOpacityType<A, B, M>;

    static void run(const ISize& dims, RowStep, WeightedMaskOpacity<A, B, M> q, ElementType<D>* dst,
                    const ElementType<A>* a, const ElementType<B>* b, const ElementType<M>* m)
    {
        // The narrowing keeps q's low 8 or 16 bits, which are all that count.
        const Block<W> vq = broadcast<W>(ElementType<W>(q));
        Simd::blockLoop(dims, Simd::isAligned16({dst, a, b, m}), [&](size_t i, auto aligned) {
            constexpr bool Al = decltype(aligned)::value;
            const Block<W> va = convert<W, A>(load<A, Al>(a + i));
            const Block<W> vb = convert<W, B>(load<B, Al>(b + i));
            const Block<W> w = product<W>(convert<W, M>(load<M, Al>(m + i)), vq);
            store<D, Al>(dst + i, convert<D, W>(lerpByMask<W>(va, vb, w)));
        });
    }
};

} // namespace LerpRows

template <int D, int A, int B, int M>
void lerpByMaskRows(const ISize& dims, ElementType<D>* dst, const ElementType<A>* a, const ElementType<B>* b,
                    const ElementType<M>* m)
{
    SimdRows::simdKernelStub<LerpRows::LerpByMaskBody<D, A, B, M>>(dims, dst, a, b, m);
}

template <int D, int A, int B, int M>
void lerpByConstantRows(const ISize& dims, ElementType<quantisedOpacityType<A, B, M>> w, ElementType<D>* dst,
                        const ElementType<A>* a, const ElementType<B>* b)
{
    static_assert(lerpByConstantKey<A, B, M> == M, "name the member through lerpByConstantKey");
    SimdRows::simdKernelStub<LerpRows::LerpByConstantBody<D, A, B, M>>(dims, w, dst, a, b);
}

template <int D, int A, int B, int M>
void lerpByWeightedMaskRows(const ISize& dims, WeightedMaskOpacity<A, B, M> q, ElementType<D>* dst,
                            const ElementType<A>* a, const ElementType<B>* b, const ElementType<M>* m)
{
    SimdRows::simdKernelStub<LerpRows::LerpByWeightedMaskBody<D, A, B, M>>(dims, q, dst, a, b, m);
}

} // namespace Zenfa::DataStorage::Simd

#define VF_LERP_BY_MASK_ROWS(D, A, B, M)                                                                     \
    template void lerpByMaskRows<D, A, B, M>(const ISize&, ElementType<D>*, const ElementType<A>*,           \
                                             const ElementType<B>*, const ElementType<M>*);
#define VF_LERP_BY_CONSTANT_ROWS(D, A, B, M)                                                                 \
    template void lerpByConstantRows<D, A, B, M>(const ISize&, ElementType<quantisedOpacityType<A, B, M>>,   \
                                                 ElementType<D>*, const ElementType<A>*,                     \
                                                 const ElementType<B>*);
#define VF_LERP_BY_WEIGHTED_MASK_ROWS(D, A, B, M)                                                            \
    template void lerpByWeightedMaskRows<D, A, B, M>(const ISize&, WeightedMaskOpacity<A, B, M>,             \
                                                     ElementType<D>*, const ElementType<A>*,                 \
                                                     const ElementType<B>*, const ElementType<M>*);

#endif
