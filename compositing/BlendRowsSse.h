#pragma once
// The frame of the source-over row kernels (blendRows, blendFullOpacityRows, blendConstAlphaRows):
// loading a plane as floats in 0..1, the zero-coverage mask, the result at destination scale, its
// narrowing, the backdrop in the destination type, the lane selection and the store. Included
// only by compositing/Blend*Rows_*.cpp, each of which instantiates the members of one family and
// destination type, and by compositing/SeparableRowsSse.h, the separable families' lane frame.

#include "compositing/CompositingRows.h"
#include "pixels/OperatorRowsSse.h"

#include <type_traits>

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
// exactly full scale elsewhere (a NaN in either included); a float destination takes the bare
// quotient, full scale 1.0. A group with no lane below Ao skips the division; a group that
// divides also divides where Ao is 0, whose quotient is thrown away.
template <int D> inline __m128 toFullScale(__m128 co, __m128 ao)
{
    const __m128 full = _mm_set1_ps(D == TypeU8 ? 255.0f : D == TypeU16 ? 65535.0f : 1.0f);
    const __m128 below = _mm_cmplt_ps(co, ao);
    if (_mm_movemask_ps(below) == 0)
        return full;
    __m128 r = _mm_div_ps(co, ao);
    if constexpr (D != TypeFloat)
        r = _mm_mul_ps(r, full);
    return _mm_or_ps(_mm_and_ps(below, r), _mm_andnot_ps(below, full));
}

// Values at destination scale rounded with ties to even, roundHalfEvenIndefinite's rule
// (frame/RoundHalfEvenIndefinite.h) in each lane, low bits kept. 8-bit: saturated to 16
// bits first, so -1 stores 255, 382 stores 126, NaN and infinities 0 (the steps of floatTo8 after
// its scaling, which that idiom fuses with the multiplication). 16-bit: the low 16 bits of the
// 32-bit integer with no saturation (2.5 stores 2, -1 stores 65535, NaN 0), as floatTo16 narrows.
// A float destination takes the values unchanged.
template <int D> inline Block<D> narrowUnit(const Block<TypeFloat>& r)
{
    if constexpr (D == TypeU8) {
        const __m128i lowByte = _mm_set1_epi16(0xFF);
        const __m128i w0 = _mm_packs_epi32(_mm_cvtps_epi32(r.v[0]), _mm_cvtps_epi32(r.v[1]));
        const __m128i w1 = _mm_packs_epi32(_mm_cvtps_epi32(r.v[2]), _mm_cvtps_epi32(r.v[3]));
        return {_mm_packus_epi16(_mm_and_si128(w0, lowByte), _mm_and_si128(w1, lowByte))};
    } else if constexpr (D == TypeU16) {
        return {{SimdRows::low16(_mm_cvtps_epi32(r.v[0]), _mm_cvtps_epi32(r.v[1])),
                 SimdRows::low16(_mm_cvtps_epi32(r.v[2]), _mm_cvtps_epi32(r.v[3]))}};
    } else {
        return r;
    }
}

// The backdrop colour as stored, in the destination type: what a lane without coverage receives.
// A u16 backdrop narrows by (x + 127) / 257, which can differ by one from the rounding a computed
// lane of the same colour gets; a float backdrop reaches a float destination bit for bit.
template <int X1, int D> inline Block<D> convertBackdrop(const Block<X1>& x1)
{
    return SimdRows::convert<D, X1>(x1);
}

// backdrop where the lane has no coverage, result elsewhere; the byte mask is widened to the
// element width.
template <int D>
inline Block<D> selectLanes(const Coverage& zero, const Block<D>& backdrop, const Block<D>& result)
{
    const auto pick = [](__m128i mask, __m128i b, __m128i r) {
        return _mm_or_si128(_mm_and_si128(mask, b), _mm_andnot_si128(mask, r));
    };
    if constexpr (D == TypeU8) {
        return {pick(zero.lanes, backdrop.v, result.v)};
    } else {
        const __m128i w[2] = {_mm_unpacklo_epi8(zero.lanes, zero.lanes),
                              _mm_unpackhi_epi8(zero.lanes, zero.lanes)};
        Block<D> out;
        if constexpr (D == TypeU16) {
            for (int h = 0; h < 2; ++h)
                out.v[h] = pick(w[h], backdrop.v[h], result.v[h]);
        } else {
            for (int g = 0; g < 4; ++g) {
                const __m128i m =
                    (g & 1) ? _mm_unpackhi_epi16(w[g / 2], w[g / 2]) : _mm_unpacklo_epi16(w[g / 2], w[g / 2]);
                out.v[g] =
                    _mm_castsi128_ps(pick(m, _mm_castps_si128(backdrop.v[g]), _mm_castps_si128(result.v[g])));
            }
        }
        return out;
    }
}

// Ordinary stores, except that a 16-bit destination over an 8-bit or float backdrop streams its
// aligned stores past the cache (such a plane is written once and read by the next operator much
// later); the walk fences them before the member returns.
template <int D, int X1, bool Aligned> inline void storeUnit(ElementType<D>* p, const Block<D>& v)
{
    if constexpr (!Aligned) {
        if constexpr (D == TypeFloat)
            for (int g = 0; g < 4; ++g)
                _mm_storeu_ps(p + 4 * g, v.v[g]);
        else
            SimdRows::store<D, false>(p, v);
    } else if constexpr (D == TypeU16 && X1 != TypeU16) {
        SimdRows::store<D, true>(p, v);
    } else if constexpr (D == TypeU8) {
        _mm_store_si128(reinterpret_cast<__m128i*>(p), v.v);
    } else if constexpr (D == TypeU16) {
        _mm_store_si128(reinterpret_cast<__m128i*>(p), v.v[0]);
        _mm_store_si128(reinterpret_cast<__m128i*>(p + 8), v.v[1]);
    } else {
        for (int g = 0; g < 4; ++g)
            _mm_store_ps(p + 4 * g, v.v[g]);
    }
}

namespace BlendRowsBody {

using namespace SimdRows;

// Where each family takes the layer alpha As of a block: the layer alpha plane times the opacity,
// the plane alone (full opacity), or one value for the whole call. withinUnit says that every As
// of the call lies in 0..1 (an integer plane, an opacity or a constant in 0..1, NaN excluded).
inline bool inUnitRange(float v)
{
    return v >= 0.0f && v <= 1.0f;
}
template <int A2> struct AlphaTimesOpacity {
    const ElementType<A2>* a2;
    __m128 opacity;
    bool withinUnit;
    template <bool Al> Block<TypeFloat> at(size_t i) const
    {
        Block<TypeFloat> as = loadUnit<A2, Al>(a2 + i);
        for (int g = 0; g < 4; ++g)
            as.v[g] = _mm_mul_ps(as.v[g], opacity);
        return as;
    }
};
template <int A2> struct PlaneAlpha {
    const ElementType<A2>* a2;
    bool withinUnit;
    template <bool Al> Block<TypeFloat> at(size_t i) const { return loadUnit<A2, Al>(a2 + i); }
};
// The layer alpha plane is not read, nor stepped through.
struct ConstantAlpha {
    __m128 as;
    bool withinUnit;
    template <bool> Block<TypeFloat> at(size_t) const { return {{as, as, as, as}}; }
};

// The 8-bit road for 8-bit colour planes: since (1 - As) x Ab = Ao - As, the straight colour at
// full scale is Cb + (Cs - Cb) x As / Ao, so the colour planes stay integers and the weight As / Ao
// is the one float quotient. With every alpha in 0..1 this sum lies within 3e-4 of the rational
// value the float road rounds, and so does the float road's own scaled quotient; a sum farther than
// kHalfBand from a half therefore rounds to the byte the float road gives. False, with nothing
// stored, when a covered lane lands nearer a half: the caller then takes the float road.
constexpr float kHalfBand = 1.0f / 1024.0f;

template <bool Al>
inline bool blendBlock8(uint8_t* dst, const Block<TypeU8>& backdrop, const uint8_t* x2,
                        const Block<TypeFloat>& weight, const Coverage& zero)
{
    const __m128i zeroI = _mm_setzero_si128();
    const __m128i cs = load<TypeU8, Al>(x2).v;
    const __m128i cb[2] = {_mm_unpacklo_epi8(backdrop.v, zeroI), _mm_unpackhi_epi8(backdrop.v, zeroI)};
    const __m128i diff[2] = {_mm_sub_epi16(_mm_unpacklo_epi8(cs, zeroI), cb[0]),
                             _mm_sub_epi16(_mm_unpackhi_epi8(cs, zeroI), cb[1])};
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 nearHalf = _mm_set1_ps(0.5f - kHalfBand);
    __m128i steps[4];
    __m128 near = _mm_setzero_ps();
    for (int g = 0; g < 4; ++g) {
        const __m128i d = diff[g / 2];
        // Cs - Cb sign-extended to 32 bits; a lane without coverage gives NaN and is never near.
        const __m128i d32 = _mm_srai_epi32((g & 1) ? _mm_unpackhi_epi16(d, d) : _mm_unpacklo_epi16(d, d), 16);
        const __m128 t = _mm_mul_ps(_mm_cvtepi32_ps(d32), weight.v[g]);
        steps[g] = _mm_cvtps_epi32(t);
        const __m128 off = _mm_and_ps(_mm_sub_ps(t, _mm_cvtepi32_ps(steps[g])), magnitude);
        near = _mm_or_ps(near, _mm_cmpgt_ps(off, nearHalf));
    }
    if (_mm_movemask_ps(near) != 0)
        return false;
    const __m128i lo = _mm_add_epi16(_mm_packs_epi32(steps[0], steps[1]), cb[0]);
    const __m128i hi = _mm_add_epi16(_mm_packs_epi32(steps[2], steps[3]), cb[1]);
    Block<TypeU8> out{_mm_packus_epi16(lo, hi)};
    if (zero.bits != 0)
        out = selectLanes<TypeU8>(zero, backdrop, out);
    storeUnit<TypeU8, TypeU8, Al>(dst, out);
    return true;
}

// The weights As / Ao of 8-bit alpha planes under a layer at full opacity, from exact integers:
// 255 x a2 / (65025 - (255 - a1) x (255 - a2)), one correctly rounded quotient. Ao is 0 exactly
// where a1 = a2 = 0, whose weight is NaN.
inline Block<TypeFloat> integerWeights8(__m128i a1, __m128i a2)
{
    const __m128i zeroI = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    Block<TypeFloat> w;
    for (int h = 0; h < 2; ++h) {
        const __m128i a = h ? _mm_unpackhi_epi8(a1, zeroI) : _mm_unpacklo_epi8(a1, zeroI);
        const __m128i b = h ? _mm_unpackhi_epi8(a2, zeroI) : _mm_unpacklo_epi8(a2, zeroI);
        const __m128i den = _mm_sub_epi16(_mm_set1_epi16(short(65025)),
                                          _mm_mullo_epi16(_mm_sub_epi16(full, a), _mm_sub_epi16(full, b)));
        const __m128i num = _mm_sub_epi16(_mm_slli_epi16(b, 8), b);
        w.v[2 * h] = _mm_div_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(num, zeroI)),
                                _mm_cvtepi32_ps(_mm_unpacklo_epi16(den, zeroI)));
        w.v[2 * h + 1] = _mm_div_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(num, zeroI)),
                                    _mm_cvtepi32_ps(_mm_unpackhi_epi16(den, zeroI)));
    }
    return w;
}

// The 32-element road of the all-8-bit members (compositing/BlendRowsWide.h, included by their
// sources only): wideRowsUsable says whether the processor offers it, and blendPieceWide walks a
// piece with it, handing the 16-element blocks it leaves to step.
inline bool wideRowsUsable();
template <class Alpha, class Step>
__attribute__((target("avx2"))) void blendPieceWide(const ISize& dims, uint8_t* dst, const uint8_t* x1,
                                                    const uint8_t* a1, const uint8_t* x2, const Alpha& alpha,
                                                    const Step& step);

// One 16-element block of blendPiece at offset i: where integerRoad allows it, the 8-bit road of
// blendBlock8 for 8-bit colour planes (from integer weights over 8-bit alpha planes at full
// opacity, else from As / Ao where every As of the family lies in 0..1); the float road wherever
// that road declines or is not allowed.
template <int D, int X1, int X2, bool Al, class Alpha>
inline void blendBlock(size_t i, bool integerRoad, ElementType<D>* dst, const ElementType<X1>* x1,
                       const ElementType<X1>* a1, const ElementType<X2>* x2, const Alpha& alpha)
{
    const __m128 one = _mm_set1_ps(1.0f);
    constexpr bool bytes = D == TypeU8 && X1 == TypeU8 && X2 == TypeU8;
    constexpr bool byteAlphas = bytes && std::is_same_v<Alpha, PlaneAlpha<TypeU8>>;
    if constexpr (byteAlphas) {
        if (integerRoad) {
            const __m128i a = load<TypeU8, Al>(a1 + i).v, b = load<TypeU8, Al>(alpha.a2 + i).v;
            const __m128i none = _mm_cmpeq_epi8(_mm_or_si128(a, b), _mm_setzero_si128());
            const Coverage zero{none, _mm_movemask_epi8(none)};
            const Block<TypeU8> backdrop = load<TypeU8, Al>(x1 + i);
            if (zero.bits == 0xFFFF) {
                storeUnit<D, X1, Al>(dst + i, backdrop);
                return;
            }
            if (blendBlock8<Al>(dst + i, backdrop, x2 + i, integerWeights8(a, b), zero))
                return;
        }
    }
    const Block<TypeFloat> ab = loadUnit<X1, Al>(a1 + i);
    const Block<TypeFloat> as = alpha.template at<Al>(i);
    Block<TypeFloat> ao;
    for (int g = 0; g < 4; ++g)
        ao.v[g] = _mm_sub_ps(_mm_add_ps(ab.v[g], as.v[g]), _mm_mul_ps(ab.v[g], as.v[g]));
    const Block<X1> backdrop = load<X1, Al>(x1 + i);
    const Coverage zero = zeroCoverageMask(ao);
    if (zero.bits == 0xFFFF) {
        storeUnit<D, X1, Al>(dst + i, convertBackdrop<X1, D>(backdrop));
        return;
    }
    if constexpr (bytes && !byteAlphas) {
        if (alpha.withinUnit && integerRoad) {
            Block<TypeFloat> weight;
            for (int g = 0; g < 4; ++g)
                weight.v[g] = _mm_div_ps(as.v[g], ao.v[g]);
            if (blendBlock8<Al>(dst + i, backdrop, x2 + i, weight, zero))
                return;
        }
    }
    const Block<TypeFloat> cb = convert<TypeFloat, X1>(backdrop);
    const Block<TypeFloat> cs = loadUnit<X2, Al>(x2 + i);
    Block<TypeFloat> r;
    for (int g = 0; g < 4; ++g) {
        const __m128 num = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(one, as.v[g]), _mm_mul_ps(ab.v[g], cb.v[g])),
                                      _mm_mul_ps(cs.v[g], as.v[g]));
        r.v[g] = toFullScale<D>(num, ao.v[g]);
    }
    Block<D> out = narrowUnit<D>(r);
    if (zero.bits != 0)
        out = selectLanes<D>(zero, convertBackdrop<X1, D>(backdrop), out);
    storeUnit<D, X1, Al>(dst + i, out);
}

// Source-over of one piece, every family: Ao = (Ab + As) - Ab x As, co = (1 - As) x (Ab x Cb) +
// Cs x As, straight colour co / Ao. `aligned` covers all five planes of the member's arguments.
template <int D, int X1, int X2, class Alpha>
inline void blendPiece(const ISize& dims, bool aligned, ElementType<D>* dst, const ElementType<X1>* x1,
                       const ElementType<X1>* a1, const ElementType<X2>* x2, const Alpha& alpha)
{
    constexpr bool bytes = D == TypeU8 && X1 == TypeU8 && X2 == TypeU8;
    constexpr bool byteAlphas = bytes && std::is_same_v<Alpha, PlaneAlpha<TypeU8>>;
    constexpr bool wide = bytes && (byteAlphas || std::is_same_v<Alpha, AlphaTimesOpacity<TypeU8>> ||
                                    std::is_same_v<Alpha, ConstantAlpha>);
    const auto step = [&](size_t i, auto alignedPath, bool integerRoad = true) {
        blendBlock<D, X1, X2, decltype(alignedPath)::value>(i, integerRoad, dst, x1, a1, x2, alpha);
    };
    if constexpr (wide) {
        if (alpha.withinUnit && wideRowsUsable()) {
            blendPieceWide(dims, dst, x1, a1, x2, alpha, step);
            return;
        }
    }
    Simd::blockLoop(dims, aligned, step);
}

template <int D, int X1, int X2, int A2> struct Body {
    static void run(const ISize& dims, RowStep, ElementType<D>* dst, const ElementType<X1>* x1,
                    const ElementType<X1>* a1, const ElementType<X2>* x2, const ElementType<A2>* a2,
                    float opacity)
    {
        blendPiece<D, X1, X2>(
            dims, Simd::isAligned16({dst, x1, a1, x2, a2}), dst, x1, a1, x2,
            AlphaTimesOpacity<A2>{a2, _mm_set1_ps(opacity), A2 != TypeFloat && inUnitRange(opacity)});
    }
};

template <int D, int X1, int X2, int A2> struct FullOpacityBody {
    static void run(const ISize& dims, RowStep, ElementType<D>* dst, const ElementType<X1>* x1,
                    const ElementType<X1>* a1, const ElementType<X2>* x2, const ElementType<A2>* a2)
    {
        blendPiece<D, X1, X2>(dims, Simd::isAligned16({dst, x1, a1, x2, a2}), dst, x1, a1, x2,
                              PlaneAlpha<A2>{a2, A2 != TypeFloat});
    }
};

// One body for the three layer alpha types: the plane only takes part in the alignment test.
template <int D, int X1, int X2> struct ConstAlphaBody {
    static void run(const ISize& dims, RowStep, ElementType<D>* dst, const ElementType<X1>* x1,
                    const ElementType<X1>* a1, const ElementType<X2>* x2, const void* a2, float alpha)
    {
        blendPiece<D, X1, X2>(dims, Simd::isAligned16({dst, x1, a1, x2, a2}), dst, x1, a1, x2,
                              ConstantAlpha{_mm_set1_ps(alpha), inUnitRange(alpha)});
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

template <int D, int X1, int A1, int X2, int A2>
void blendFullOpacityRows(const ISize& dims, ElementType<D>* dst, const ElementType<X1>* x1,
                          const ElementType<A1>* a1, const ElementType<X2>* x2, const ElementType<A2>* a2)
{
    static_assert(A1 == X1, "the backdrop alpha has the backdrop colour's type");
    SimdRows::simdKernelStub<BlendRowsBody::FullOpacityBody<D, X1, X2, A2>>(dims, dst, x1, a1, x2, a2);
}

template <int D, int X1, int A1, int X2, int A2>
void blendConstAlphaRows(const ISize& dims, ElementType<D>* dst, const ElementType<X1>* x1,
                         const ElementType<A1>* a1, const ElementType<X2>* x2, const ElementType<A2>* a2,
                         float alpha)
{
    static_assert(A1 == X1, "the backdrop alpha has the backdrop colour's type");
    SimdRows::simdKernelStub<BlendRowsBody::ConstAlphaBody<D, X1, X2>>(dims, dst, x1, a1, x2,
                                                                       static_cast<const void*>(a2), alpha);
}

} // namespace Zenfa::DataStorage::Simd

#define VF_BLEND_ROWS(D, X1, A1, X2, A2)                                                                     \
    template void blendRows<D, X1, A1, X2, A2>(const ISize&, ElementType<D>*, const ElementType<X1>*,        \
                                               const ElementType<A1>*, const ElementType<X2>*,               \
                                               const ElementType<A2>*, float);
#define VF_BLEND_FULL_OPACITY_ROWS(D, X1, A1, X2, A2)                                                        \
    template void blendFullOpacityRows<D, X1, A1, X2, A2>(const ISize&, ElementType<D>*,                     \
                                                          const ElementType<X1>*, const ElementType<A1>*,    \
                                                          const ElementType<X2>*, const ElementType<A2>*);
#define VF_BLEND_CONST_ALPHA_ROWS(D, X1, A1, X2, A2)                                                         \
    template void blendConstAlphaRows<D, X1, A1, X2, A2>(                                                    \
        const ISize&, ElementType<D>*, const ElementType<X1>*, const ElementType<A1>*,                       \
        const ElementType<X2>*, const ElementType<A2>*, float);

#endif
