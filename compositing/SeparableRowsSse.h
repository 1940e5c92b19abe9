#pragma once
// The lane frame of the separable blend families' rows (Simd::SeparableRows<Fn>): loading and
// normalising the five planes, the subtractive complement, the zero-coverage lanes, the quotient
// at destination scale, the saturating narrowing, the kept backdrop, the final complement and the
// store. Only the composite co is the family's: its tag's four-lane co, or the common order
// around its tag's four-lane B. Included only by the separable families' sources
// (compositing/DataProcessing_<family>_u8.cpp, _u16.cpp, _f32.cpp), each of which instantiates
// the rows of one family and destination type.
//
// Against the scalar road of DataProcessing_combiner_fn.h every stored value is the same, except
// that an integer destination rounds ties to even where the scalar road adds 0.5 and truncates
// (before the final complement the rows' value is then even and the scalar one one above), and
// that a float destination may show a zero of the other sign. Floats outside 0..1 and NaN saturate
// into an integer destination (NaN gives 0) on both roads, kept backdrops included, and a lane
// whose co or Ao is NaN takes the quotient as the scalar road does: no pixel depends on the width
// of the piece it arrives in. A tag whose four-lane co rounds apart from its scalar one in some
// cases (exclusion, overlay, soft light) says where.

#include "compositing/BlendRowsSse.h"
#include "compositing/DataProcessing_combiner_fn.h"

#if defined(__SSE2__)

namespace Zenfa::DataStorage::Simd {

namespace SeparableLanes {

using SimdRows::Block;

template <int D> constexpr float kFullScale = D == TypeU8 ? 255.0f : D == TypeU16 ? 65535.0f : 1.0f;

// Four lanes at destination scale: full scale where co >= Ao, else the quotient (times full scale
// for an integer destination); a NaN fails the test and keeps its quotient. A group of four lanes
// that all reach Ao skips the division.
template <int D> inline __m128 scaledQuotient(__m128 co, __m128 ao)
{
    const __m128 full = _mm_set1_ps(kFullScale<D>);
    const __m128 reached = _mm_cmpge_ps(co, ao);
    if (_mm_movemask_ps(reached) == 0xF)
        return full;
    __m128 r = _mm_div_ps(co, ao);
    if constexpr (D != TypeFloat)
        r = _mm_mul_ps(r, full);
    return _mm_or_ps(_mm_and_ps(reached, full), _mm_andnot_ps(reached, r));
}

// Values at destination scale into an integer destination: limited to 0..full scale first (NaN
// gives 0: the maximum passes its second operand on for a NaN), then rounded with ties to even,
// roundHalfEvenIndefinite's rule (frame/RoundHalfEvenIndefinite.h) in each lane. A float
// destination takes the values unchanged.
template <int D> inline Block<D> saturate(const Block<TypeFloat>& r)
{
    if constexpr (D == TypeFloat) {
        return r;
    } else {
        const __m128 zero = _mm_setzero_ps(), full = _mm_set1_ps(kFullScale<D>);
        __m128i n[4];
        for (int g = 0; g < 4; ++g)
            n[g] = _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(r.v[g], zero), full));
        if constexpr (D == TypeU8)
            return {_mm_packus_epi16(_mm_packs_epi32(n[0], n[1]), _mm_packs_epi32(n[2], n[3]))};
        else
            return {{SimdRows::low16(n[0], n[1]), SimdRows::low16(n[2], n[3])}};
    }
}

// The backdrop colour (complemented already under `inverted`) in the destination type, for the
// lanes whose Ao is 0: a float backdrop saturates into an integer destination like a result.
template <int D, int X1> inline Block<D> keptBackdrop(const Block<X1>& x1)
{
    if constexpr (X1 == TypeFloat && D != TypeFloat) {
        Block<TypeFloat> r;
        for (int g = 0; g < 4; ++g)
            r.v[g] = _mm_mul_ps(x1.v[g], _mm_set1_ps(kFullScale<D>));
        return saturate<D>(r);
    } else {
        return convertBackdrop<X1, D>(x1);
    }
}

// True when the tag gives co itself in four lanes; otherwise it gives B in four lanes
// (static __m128 blend(__m128 cb, __m128 cs)) and the lanes compose it in the scalar road's order.
template <class Fn>
constexpr auto givesLaneComposite(int) -> decltype(Fn::co(__m128(), __m128(), __m128(), __m128()), true)
{
    return true;
}
template <class Fn> constexpr bool givesLaneComposite(long)
{
    return false;
}

// co of four lanes: ((Cs x As) x (1 - Ab) + (Cb x Ab) x (1 - As)) + (B x Ab) x As for a tag
// that gives B. The scalar road's "+ 0" steps are left out; they change only the sign of a zero.
template <class Fn> inline __m128 composite(__m128 cb, __m128 cs, __m128 ab, __m128 as)
{
    if constexpr (givesLaneComposite<Fn>(0)) {
        return Fn::co(cb, cs, ab, as);
    } else {
        const __m128 one = _mm_set1_ps(1.0f);
        const __m128 t = _mm_mul_ps(_mm_mul_ps(Fn::blend(cb, cs), ab), as);
        const __m128 pb = _mm_mul_ps(_mm_mul_ps(cb, ab), _mm_sub_ps(one, as));
        const __m128 ps = _mm_mul_ps(_mm_mul_ps(cs, as), _mm_sub_ps(one, ab));
        return _mm_add_ps(_mm_add_ps(ps, pb), t);
    }
}

// Ordinary stores: the destination is read again soon, by the next channel's blend or the
// release of the tile.
template <int D, bool Aligned> inline void storeBlock(ElementType<D>* p, const Block<D>& v)
{
    if constexpr (D == TypeFloat) {
        for (int g = 0; g < 4; ++g) {
            if constexpr (Aligned)
                _mm_store_ps(p + 4 * g, v.v[g]);
            else
                _mm_storeu_ps(p + 4 * g, v.v[g]);
        }
    } else if constexpr (D == TypeU8) {
        if constexpr (Aligned)
            _mm_store_si128(reinterpret_cast<__m128i*>(p), v.v);
        else
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v.v);
    } else {
        for (int h = 0; h < 2; ++h) {
            if constexpr (Aligned)
                _mm_store_si128(reinterpret_cast<__m128i*>(p + 8 * h), v.v[h]);
            else
                _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 8 * h), v.v[h]);
        }
    }
}

// `inverted` is tested in every group rather than made a template argument: the test is always
// predicted, and one body per member halves what each family's sources compile.
template <class Fn, int D, int X1, int X2, int A2>
inline void piece(const ISize& dims, bool inverted, ElementType<D>* dst, const ElementType<X1>* x1,
                  const ElementType<X1>* a1, const ElementType<X2>* x2, const ElementType<A2>* a2,
                  float opacity)
{
    using namespace SimdRows;
    const __m128 op = _mm_set1_ps(opacity);
    const bool aligned = Simd::isAligned16({dst, x1, a1, x2, a2});
    Simd::blockLoop(dims, aligned, [&](size_t i, auto alignedPath) {
        constexpr bool Al = decltype(alignedPath)::value;
        const Block<TypeFloat> ab = loadUnit<X1, Al>(a1 + i);
        Block<TypeFloat> as = loadUnit<A2, Al>(a2 + i);
        Block<TypeFloat> ao;
        for (int g = 0; g < 4; ++g) {
            as.v[g] = _mm_mul_ps(as.v[g], op);
            ao.v[g] = _mm_sub_ps(_mm_add_ps(ab.v[g], as.v[g]), _mm_mul_ps(ab.v[g], as.v[g]));
        }
        Block<X1> backdrop = load<X1, Al>(x1 + i);
        if (inverted)
            backdrop = complement<X1>(backdrop);
        const Coverage zero = zeroCoverageMask(ao);
        Block<D> out;
        if (zero.bits == 0xFFFF) {
            // Nothing covered: the layer colour is not read.
            out = keptBackdrop<D, X1>(backdrop);
        } else {
            Block<X2> layer = load<X2, Al>(x2 + i);
            if (inverted)
                layer = complement<X2>(layer);
            const Block<TypeFloat> cb = convert<TypeFloat, X1>(backdrop);
            const Block<TypeFloat> cs = convert<TypeFloat, X2>(layer);
            Block<TypeFloat> r;
            for (int g = 0; g < 4; ++g)
                r.v[g] = scaledQuotient<D>(composite<Fn>(cb.v[g], cs.v[g], ab.v[g], as.v[g]), ao.v[g]);
            out = saturate<D>(r);
            if (zero.bits != 0)
                out = selectLanes<D>(zero, keptBackdrop<D, X1>(backdrop), out);
        }
        if (inverted)
            out = complement<D>(out);
        storeBlock<D, Al>(dst + i, out);
    });
}

} // namespace SeparableLanes

template <class Fn>
template <int D, int X1, int A1, int X2, int A2>
int32_t SeparableRows<Fn>::processRowsBody(const ISize& dims, int32_t, uint8_t inverted, ElementType<D>* dst,
                                           const ElementType<X1>* x1, const ElementType<A1>* a1,
                                           const ElementType<X2>* x2, const ElementType<A2>* a2,
                                           float opacity)
{
    static_assert(A1 == X1, "the backdrop alpha has the backdrop colour's type");
    if (dims.height < 1)
        return dims.height;
    SeparableLanes::piece<Fn, D, X1, X2, A2>(dims, inverted != 0, dst, x1, a1, x2, a2, opacity);
    return 0;
}

template <class Fn>
template <int D, int X1, int A1, int X2, int A2>
int32_t SeparableRows<Fn>::processRows(const ISize& dims, uint8_t inverted, ElementType<D>* dst,
                                       const ElementType<X1>* x1, const ElementType<A1>* a1,
                                       const ElementType<X2>* x2, const ElementType<A2>* a2, float opacity)
{
    return processRowsBody<D, X1, A1, X2, A2>(dims, SimdRows::RowStep::value, inverted, dst, x1, a1, x2, a2,
                                              opacity);
}

} // namespace Zenfa::DataStorage::Simd

// The rows of family tag Fn for one tuple, both entries (for VF_BLEND_CODES(F, D) through a
// family's own two-argument wrapper).
#define VF_SEPARABLE_ROWS(Fn, D, X1, A1, X2, A2)                                                             \
    template int32_t Simd::SeparableRows<Fn>::processRows<D, X1, A1, X2, A2>(                                \
        const ISize&, uint8_t, ElementType<D>*, const ElementType<X1>*, const ElementType<A1>*,              \
        const ElementType<X2>*, const ElementType<A2>*, float);                                              \
    template int32_t Simd::SeparableRows<Fn>::processRowsBody<D, X1, A1, X2, A2>(                            \
        const ISize&, int32_t, uint8_t, ElementType<D>*, const ElementType<X1>*, const ElementType<A1>*,     \
        const ElementType<X2>*, const ElementType<A2>*, float);

#endif
