#pragma once
// The frame of the source-over row kernels (blendRows): loading a plane as floats in 0..1, the
// zero-coverage mask, the result at destination scale, its narrowing, the backdrop in the
// destination type, the lane selection and the store. Included only by compositing/BlendRows_*.cpp,
// each of which instantiates the members of one destination type.

#include "compositing/CompositingRows.h"
#include "pixels/OperatorRowsSse.h"

#if defined(__SSE2__)

namespace Zenfa::DataStorage::Simd {

using SimdRows::Block;

// The 16 elements of a block as four groups of four floats: integers times the float nearest
// 1/255 or 1/65535, floats as stored.
template <int T, bool Aligned> inline Block<TypeFloat> loadUnit(const ElementType<T>* p)
{
    return SimdRows::convert<TypeFloat, T>(SimdRows::load<T, Aligned>(p));
}

// The lanes whose composite alpha is 0 (+0 or -0; NaN is not zero), as a byte of all ones per such
// lane for the selection and as 16 bits, bit k for lane k, for the block's shortcuts.
struct Coverage {
    __m128i lanes;
    int bits;
};

inline Coverage zeroCoverageMask(const Block<TypeFloat>& ao)
{
    const __m128 zero = _mm_setzero_ps();
    const __m128i lo = _mm_packs_epi32(_mm_castps_si128(_mm_cmpeq_ps(ao.v[0], zero)),
                                       _mm_castps_si128(_mm_cmpeq_ps(ao.v[1], zero)));
    const __m128i hi = _mm_packs_epi32(_mm_castps_si128(_mm_cmpeq_ps(ao.v[2], zero)),
                                       _mm_castps_si128(_mm_cmpeq_ps(ao.v[3], zero)));
    const __m128i lanes = _mm_packs_epi16(lo, hi);
    return {lanes, _mm_movemask_epi8(lanes)};
}

// Four lanes of the straight colour at destination scale: (co / Ao) x full scale where co < Ao,
// exactly full scale elsewhere (a NaN in either included). A group with no lane below Ao skips
// the division; a group that divides also divides where Ao is 0, whose quotient is thrown away.
template <int D> inline __m128 toFullScale(__m128 co, __m128 ao)
{
    static_assert(D == TypeU8, "only the 8-bit destination is built");
    const __m128 full = _mm_set1_ps(255.0f);
    const __m128 below = _mm_cmplt_ps(co, ao);
    if (_mm_movemask_ps(below) == 0)
        return full;
    const __m128 r = _mm_mul_ps(_mm_div_ps(co, ao), full);
    return _mm_or_ps(_mm_and_ps(below, r), _mm_andnot_ps(below, full));
}

// Values at destination scale rounded with ties to even, saturated to 16 bits, low byte kept:
// -1 stores 255, 382 stores 126, NaN and infinities 0. The steps of floatTo8 after its scaling,
// which that idiom fuses with the multiplication.
template <int D> inline Block<D> narrowUnit(const Block<TypeFloat>& r)
{
    static_assert(D == TypeU8, "only the 8-bit destination is built");
    const __m128i lowByte = _mm_set1_epi16(0xFF);
    const __m128i w0 = _mm_packs_epi32(_mm_cvtps_epi32(r.v[0]), _mm_cvtps_epi32(r.v[1]));
    const __m128i w1 = _mm_packs_epi32(_mm_cvtps_epi32(r.v[2]), _mm_cvtps_epi32(r.v[3]));
    return {_mm_packus_epi16(_mm_and_si128(w0, lowByte), _mm_and_si128(w1, lowByte))};
}

// The backdrop colour as stored, in the destination type: what a lane without coverage receives.
// A u16 backdrop narrows by (x + 127) / 257, which can differ by one from the rounding a computed
// lane of the same colour gets.
template <int X1, int D> inline Block<D> convertBackdrop(const Block<X1>& x1)
{
    return SimdRows::convert<D, X1>(x1);
}

// backdrop where the lane has no coverage, result elsewhere.
inline Block<TypeU8> selectLanes(const Coverage& zero, const Block<TypeU8>& backdrop,
                                 const Block<TypeU8>& result)
{
    return {_mm_or_si128(_mm_and_si128(zero.lanes, backdrop.v), _mm_andnot_si128(zero.lanes, result.v))};
}

// Ordinary stores on both paths: an 8-bit destination is not streamed.
template <int D, bool Aligned> inline void storeUnit(ElementType<D>* p, const Block<D>& v)
{
    static_assert(D == TypeU8, "only the 8-bit destination is built");
    if constexpr (Aligned)
        _mm_store_si128(reinterpret_cast<__m128i*>(p), v.v);
    else
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v.v);
}

namespace BlendRowsBody {

using namespace SimdRows;

template <int D, int X1, int X2, int A2> struct Body {
    static void run(const ISize& dims, RowStep, ElementType<D>* dst, const ElementType<X1>* x1,
                    const ElementType<X1>* a1, const ElementType<X2>* x2, const ElementType<A2>* a2,
                    float opacity)
    {
        const __m128 op = _mm_set1_ps(opacity), one = _mm_set1_ps(1.0f);
        walkRows(dims, allAligned({dst, x1, a1, x2, a2}), [&](size_t i, auto aligned) {
            constexpr bool Al = decltype(aligned)::value;
            const Block<TypeFloat> ab = loadUnit<X1, Al>(a1 + i);
            Block<TypeFloat> as = loadUnit<A2, Al>(a2 + i), ao;
            for (int g = 0; g < 4; ++g) {
                as.v[g] = _mm_mul_ps(as.v[g], op);
                ao.v[g] = _mm_sub_ps(_mm_add_ps(ab.v[g], as.v[g]), _mm_mul_ps(ab.v[g], as.v[g]));
            }
            const Block<X1> backdrop = load<X1, Al>(x1 + i);
            const Coverage zero = zeroCoverageMask(ao);
            if (zero.bits == 0xFFFF) {
                storeUnit<D, Al>(dst + i, convertBackdrop<X1, D>(backdrop));
                return;
            }
            const Block<TypeFloat> cb = convert<TypeFloat, X1>(backdrop);
            const Block<TypeFloat> cs = loadUnit<X2, Al>(x2 + i);
            Block<TypeFloat> r;
            for (int g = 0; g < 4; ++g) {
                const __m128 num =
                    _mm_add_ps(_mm_mul_ps(_mm_sub_ps(one, as.v[g]), _mm_mul_ps(ab.v[g], cb.v[g])),
                               _mm_mul_ps(cs.v[g], as.v[g]));
                r.v[g] = toFullScale<D>(num, ao.v[g]);
            }
            Block<D> out = narrowUnit<D>(r);
            if (zero.bits != 0)
                out = selectLanes(zero, convertBackdrop<X1, D>(backdrop), out);
            storeUnit<D, Al>(dst + i, out);
        });
    }
};

} // namespace BlendRowsBody

template <int D, int X1, int A1, int X2, int A2>
void blendRows(const ISize& dims, ElementType<D>* dst, const ElementType<X1>* x1, const ElementType<A1>* a1,
               const ElementType<X2>* x2, const ElementType<A2>* a2, float opacity)
{
    static_assert(A1 == X1, "the backdrop alpha has the backdrop colour's type");
    SimdRows::simdKernelStub<BlendRowsBody::Body<D, X1, X2, A2>>(dims, dst, x1, a1, x2, a2, opacity);
}

} // namespace Zenfa::DataStorage::Simd

#define VF_BLEND_ROWS(D, X1, A1, X2, A2)                                                                     \
    template void blendRows<D, X1, A1, X2, A2>(const ISize&, ElementType<D>*, const ElementType<X1>*,        \
                                               const ElementType<A1>*, const ElementType<X2>*,               \
                                               const ElementType<A2>*, float);

#endif
