/*
 * Scales each pixel's alpha by a factor read off a composite value of its colour planes: zero
 * outside a range, rising along a lower ramp, falling along an upper one, and alpha unchanged
 * between. The kernels at the end supply planes and a way to form the value, and hand both to
 * blendPiece, which picks the loop. 8-bit elements use a table that setRange fills; 16-bit and
 * float elements run rows of four through SSE2 where allowed and otherwise the scalar rule,
 * blended. Both roads have to give the same results, so a change to the rule belongs in the scalar
 * and the vector form together.
 */
#include "compositing/BlendIfProcessing.h"

#include "pixels/ElementwiseProcessing_impl.h"

#include <emmintrin.h>

namespace Zenfa::Document::Detail {

using DataStorage::TypeFloat;
using DataStorage::TypeU16;
using DataStorage::TypeU8;
using DataStorage::walkElements;

template <int T> BlendIfBase<T>::BlendIfBase(float initialOpacity) : BaseDataProcessing(initialOpacity)
{
    // Equal ends mean no ramp, so a new object passes alpha unchanged for every value from 0 to
    // kMax, and the 8-bit table is filled before any piece can read it.
    setRange(0, 0, kMax, kMax);
}

template <int T> BlendIfBase<T>::~BlendIfBase() = default;

// A pair of equal ends makes a hard step instead of a ramp: with minBeg = minEnd = 50 the value 49
// gives 0 and 50 keeps the full alpha. The limits have to change through here, since 8-bit pieces
// look only at the table and would not notice a field written directly.
template <int T> void BlendIfBase<T>::setRange(Element minBeg, Element minEnd, Element maxBeg, Element maxEnd)
{
    // The fields come first because blended reads them while the table below is filled.
    MinBeg = minBeg;
    MinEnd = minEnd;
    MaxBeg = maxBeg;
    MaxEnd = maxEnd;
    if constexpr (T == TypeU8) {
        // At a = 255 the rule's output is f itself.
        const bool lower = minBeg != minEnd, upper = maxBeg != maxEnd;
        // The counter is wider than an element: an 8-bit one would wrap from 255 to 0 and the loop
        // would not end.
        for (uint32_t x = 0; x < 256; ++x) {
            const Element v = Element(x);
            m_factor[x] = lower ? (upper ? blended<true, true>(v, 255) : blended<true, false>(v, 255))
                                : (upper ? blended<false, true>(v, 255) : blended<false, false>(v, 255));
        }
    }
}

// A non-null alpha pointer is read for one element. Zero alpha answers 1 before uniformity is
// considered, because any factor times zero is zero whatever the colours are. Otherwise the answer
// is -1 when every input is uniform and 0 when at least one is not.
template <int T> int32_t BlendIfBase<T>::blendShortcut(const void* alpha, bool allUniform)
{
    if (alpha && *static_cast<const Element*>(alpha) == Element(0))
        return 1;
    return allUniform ? -1 : 0;
}

// Lower and Upper say which ramps exist and must be false for a pair of equal ends, or a value
// lying on them would divide by zero. Both ends belong to their ramp, and where the two ramps
// overlap the lower one wins. A pair in reverse order is harmless to the division: no value that
// passes the range test can enter such a ramp.
template <int T>
template <bool Lower, bool Upper>
inline typename BlendIfBase<T>::Element BlendIfBase<T>::blended(Element x, Element a) const
{
    if constexpr (T == TypeFloat) {
        // Written so that a value that is not a number falls through every test and keeps a.
        if (x < MinBeg || x > MaxEnd)
            return 0.0f;
        if (Lower && x >= MinBeg && x <= MinEnd) {
            // With MinBeg 0.25, MinEnd 0.75 and x = 0.5, t is 0.5 and an alpha of 0.8 becomes 0.4.
            // The added zeros turn a negative zero into a positive one; blendRowFloat4 repeats the
            // same terms in the same order so that its results match.
            const float t = (x - MinBeg) / (MinEnd - MinBeg);
            return (1.0f - t) * 0.0f + t * a + 0.0f;
        }
        if (Upper && x >= MaxBeg && x <= MaxEnd) {
            const float t = (x - MaxBeg) / (MaxEnd - MaxBeg);
            return a * (1.0f - t) + t * 0.0f + 0.0f;
        }
        return a;
    } else {
        constexpr uint32_t max = kMax;
        constexpr uint32_t half = max / 2;
        // Unsigned 32 bits are just enough for 16-bit elements: the largest product plus half is
        // 65535 x 65535 + 32767 = 4294868992, below 2^32.
        const uint32_t v = x;
        if (v < MinBeg || v > MaxEnd)
            return 0;
        // Past the first test, v >= MinBeg and v <= MaxEnd: a ramp is entered only with its ends
        // in order and distinct, so neither division can be by zero nor wrap.
        uint32_t f;
        // Truncated, so for 8 bits with a ramp from 10 to 20 the value 13 gives 3 x 255 / 10 = 76.
        // The upper ramp truncates the part it subtracts: from 200 to 220 the value 205 gives 255
        // - 63 = 192.
        if (Lower && v <= MinEnd)
            f = ((v - MinBeg) * max) / uint32_t(MinEnd - MinBeg);
        else if (Upper && v >= MaxBeg)
            f = max - ((v - MaxBeg) * max) / uint32_t(MaxEnd - MaxBeg);
        else
            return a;
        // Rounds to nearest; max is odd, so there are no ties. A factor of 76 on alpha 128 gives
        // (9728 + 127) / 255 = 38, and a factor of max gives alpha back exactly.
        return Element((f * a + half) / max);
    }
}

namespace {

// The float composite values four at a time, with the scalar loops' operations in their order.
struct GrayValue4 {
    __m128 operator()(__m128 v) const { return v; }
};
struct RgbValue4 {
    __m128 operator()(__m128 r, __m128 g, __m128 b) const
    {
        // Same order of additions as blendIfRgbValue, and a true division: multiplying by a
        // rounded third could differ in the last bit from the pixels done by the scalar code.
        return _mm_div_ps(_mm_add_ps(_mm_add_ps(r, g), b), _mm_set1_ps(3.0f));
    }
};
struct CmykValue4 {
    __m128 operator()(__m128 c, __m128 m, __m128 y, __m128 k) const
    {
        __m128 v = _mm_add_ps(_mm_div_ps(_mm_add_ps(_mm_add_ps(c, m), y), _mm_set1_ps(-3.0f)), k);
        // Compares rather than min and max, so that a value that is not a number stays one.
        const __m128 one = _mm_set1_ps(1.0f);
        // Clearing the lanes below zero leaves 0 there. A lane that is not a number fails both
        // compares and passes through, as in blendIfCmykValue, and the range rule then keeps its
        // alpha.
        v = _mm_andnot_ps(_mm_cmplt_ps(v, _mm_setzero_ps()), v);
        const __m128 above = _mm_cmpgt_ps(v, one);
        return _mm_or_ps(_mm_and_ps(above, one), _mm_andnot_ps(above, v));
    }
};

// The 16-bit composite values four at a time in 32-bit lanes. The mean of three 16-bit values is
// exact through single precision: the sum has at most 18 bits and the quotient is truncated.
inline __m128i meanOf3(__m128i sum)
{
    return _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(sum), _mm_set1_ps(3.0f)));
}
struct GrayValue4i {
    __m128i operator()(__m128i v) const { return v; }
};
struct RgbValue4i {
    __m128i operator()(__m128i r, __m128i g, __m128i b) const
    {
        return meanOf3(_mm_add_epi32(_mm_add_epi32(r, g), b));
    }
};
struct CmykValue4i {
    __m128i operator()(__m128i c, __m128i m, __m128i y, __m128i k) const
    {
        // The mean is truncated before it is subtracted, as in the scalar form. The lanes are
        // signed, so a mean of 3000 against k = 1000 gives -2000, which the next step turns into
        // 0.
        __m128i v = _mm_sub_epi32(k, meanOf3(_mm_add_epi32(_mm_add_epi32(c, m), y)));
        v = _mm_andnot_si128(_mm_cmplt_epi32(v, _mm_setzero_si128()), v);
        const __m128i max = _mm_set1_epi32(65535);
        const __m128i above = _mm_cmpgt_epi32(v, max);
        return _mm_or_si128(_mm_and_si128(above, max), _mm_andnot_si128(above, v));
    }
};

// Works bit by bit, so each mask lane has to be all ones or all zeros, as the compares produce.
inline __m128i selectInt(__m128i mask, __m128i yes, __m128i no)
{
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// floor(n x m x reciprocal) for the four lanes of n, through double precision. Exact wherever the
// true quotient n x m / divisor is at most 65535 with a divisor below 65536: the quotient is
// then at least 1 / divisor (2^-16) from the next integer, the products' rounding error below
// 2^-35, and the bias of 2^-19 lifts an exact integer that came out a hair low.
inline __m128i floorQuotient(__m128i n, __m128d m, __m128d reciprocal)
{
    const __m128d bias = _mm_set1_pd(1.0 / 524288.0);
    // The conversion takes only the two low lanes, so the shuffle brings lanes 2 and 3 down for
    // the second half. For n = 3, m = 65535 and a divisor of 10 the product is 19660.5 and the
    // lane becomes 19660. Lanes off a ramp may hold meaningless numbers here; the caller masks
    // them out.
    const __m128d lo = _mm_cvtepi32_pd(n),
                  hi = _mm_cvtepi32_pd(_mm_shuffle_epi32(n, _MM_SHUFFLE(3, 2, 3, 2)));
    const __m128i qlo = _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(_mm_mul_pd(lo, m), reciprocal), bias));
    const __m128i qhi = _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(_mm_mul_pd(hi, m), reciprocal), bias));
    return _mm_unpacklo_epi64(qlo, qhi);
}

// Reads exactly eight bytes, so it does not run past the last group of four. Interleaving with
// zero keeps 65535 positive in a signed lane, which the signed compares rely on.
inline __m128i loadU16x4(const uint16_t* p)
{
    return _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
}

inline __m128 select(__m128 mask, __m128 yes, __m128 no)
{
    return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
}

// Whether the destination span of a piece overlaps the span of plane p without being p itself.
template <class E> inline bool overlaps(const E* d, const E* p, std::ptrdiff_t span)
{
    // Working exactly in place is fine, as each group of four is loaded before it is stored. A
    // shifted overlap is not: a store could change inputs that a pixel-by-pixel walk would have
    // read earlier or later.
    return p != d && d < p + span && p < d + span;
}

} // namespace

// The float rule four pixels at a time: every step computed for every lane, the first that applies
// selected, so that each lane gets the scalar rule's value.
template <bool Lower, bool Upper, class Value4, class... P>
inline void blendRowFloat4(const float* range, int32_t width, float* d, const float* a, Value4 value,
                           const P*... planes)
{
    // range holds MinBeg, MinEnd, MaxBeg, MaxEnd in that order. The loop stops at the last whole
    // group of four, and the caller has to finish the remaining pixels.
    const __m128 minBeg = _mm_set1_ps(range[0]), minEnd = _mm_set1_ps(range[1]);
    const __m128 maxBeg = _mm_set1_ps(range[2]), maxEnd = _mm_set1_ps(range[3]);
    const __m128 lowSpan = _mm_sub_ps(minEnd, minBeg), highSpan = _mm_sub_ps(maxEnd, maxBeg);
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    for (int32_t i = 0; i + 4 <= width; i += 4) {
        const __m128 alpha = _mm_loadu_ps(a + i);
        const __m128 x = value(_mm_loadu_ps(planes + i)...);
        __m128 out = alpha;
        __m128 taken = zero;
        if constexpr (Lower) {
            const __m128 on = _mm_and_ps(_mm_cmpge_ps(x, minBeg), _mm_cmple_ps(x, minEnd));
            // Lanes off the ramp may divide into nonsense; the select drops them. The span itself
            // is not zero, since Lower is set only for distinct ends.
            const __m128 t = _mm_div_ps(_mm_sub_ps(x, minBeg), lowSpan);
            const __m128 faded =
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_sub_ps(one, t), zero), _mm_mul_ps(t, alpha)), zero);
            out = select(on, faded, out);
            taken = on;
        }
        if constexpr (Upper) {
            // Leaving out the lanes already taken gives the lower ramp precedence where the two
            // overlap, like the order of the scalar tests.
            const __m128 on =
                _mm_andnot_ps(taken, _mm_and_ps(_mm_cmpge_ps(x, maxBeg), _mm_cmple_ps(x, maxEnd)));
            const __m128 t = _mm_div_ps(_mm_sub_ps(x, maxBeg), highSpan);
            const __m128 faded =
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(alpha, _mm_sub_ps(one, t)), _mm_mul_ps(t, zero)), zero);
            out = select(on, faded, out);
        }
        // The scalar rule tests the range first; here it comes last and overrides whatever the
        // ramps computed. Lanes that are not a number fail both compares and keep alpha.
        const __m128 outside = _mm_or_ps(_mm_cmplt_ps(x, minBeg), _mm_cmpgt_ps(x, maxEnd));
        _mm_storeu_ps(d + i, _mm_andnot_ps(outside, out));
    }
}

// The 16-bit rule four pixels at a time. Between the ramps f is 65535, which gives a back exactly,
// and outside the range f is 0.
template <bool Lower, bool Upper, class Value4, class... P>
inline void blendRowU16x4(const uint16_t* range, int32_t width, uint16_t* d, const uint16_t* a, Value4 value,
                          const P*... planes)
{
    const __m128i minBeg = _mm_set1_epi32(range[0]), minEnd = _mm_set1_epi32(range[1]);
    const __m128i maxBeg = _mm_set1_epi32(range[2]), maxEnd = _mm_set1_epi32(range[3]);
    const __m128i full = _mm_set1_epi32(65535), ones = _mm_set1_epi32(-1);
    const __m128d scale = _mm_set1_pd(65535.0), half = _mm_set1_pd(32767.0),
                  bias = _mm_set1_pd(1.0 / 524288.0);
    // The reciprocal is formed only for a ramp that exists, because equal ends would divide by
    // zero.
    const __m128d lowReciprocal = _mm_set1_pd(Lower ? 1.0 / (double(range[1]) - double(range[0])) : 0.0);
    const __m128d highReciprocal = _mm_set1_pd(Upper ? 1.0 / (double(range[3]) - double(range[2])) : 0.0);
    const __m128d fullReciprocal = _mm_set1_pd(1.0 / 65535.0);
    for (int32_t i = 0; i + 4 <= width; i += 4) {
        const __m128i alpha = loadU16x4(a + i);
        const __m128i x = value(loadU16x4(planes + i)...);
        __m128i f = full;
        __m128i taken = _mm_setzero_si128();
        if constexpr (Lower) {
            // SSE2 has no integer "less or equal", so "greater" is inverted. Values below minBeg
            // are caught as well and give a meaningless factor, which the range mask after the
            // ramps clears.
            const __m128i on = _mm_andnot_si128(_mm_cmpgt_epi32(x, minEnd), ones);
            f = selectInt(on, floorQuotient(_mm_sub_epi32(x, minBeg), scale, lowReciprocal), f);
            taken = on;
        }
        if constexpr (Upper) {
            const __m128i on = _mm_andnot_si128(_mm_or_si128(taken, _mm_cmplt_epi32(x, maxBeg)), ones);
            // For a ramp from 60000 to 61000 the value 60250 gives 250 x 65535 / 1000 = 16383
            // after truncation, hence f = 49152. Truncating before the subtraction matches the
            // scalar rule.
            const __m128i down = floorQuotient(_mm_sub_epi32(x, maxBeg), scale, highReciprocal);
            f = selectInt(on, _mm_sub_epi32(full, down), f);
        }
        f = _mm_andnot_si128(_mm_or_si128(_mm_cmplt_epi32(x, minBeg), _mm_cmpgt_epi32(x, maxEnd)), f);
        // (f x a + 32767) div 65535, exact through double precision as in floorQuotient.
        const __m128d flo = _mm_cvtepi32_pd(f),
                      fhi = _mm_cvtepi32_pd(_mm_shuffle_epi32(f, _MM_SHUFFLE(3, 2, 3, 2)));
        const __m128d alo = _mm_cvtepi32_pd(alpha);
        const __m128d ahi = _mm_cvtepi32_pd(_mm_shuffle_epi32(alpha, _MM_SHUFFLE(3, 2, 3, 2)));
        // The product reaches 65535 x 65535, too large for a signed 32-bit lane, while a double
        // holds it exactly.
        const __m128d nlo = _mm_add_pd(_mm_mul_pd(flo, alo), half),
                      nhi = _mm_add_pd(_mm_mul_pd(fhi, ahi), half);
        const __m128i out =
            _mm_unpacklo_epi64(_mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(nlo, fullReciprocal), bias)),
                               _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(nhi, fullReciprocal), bias)));
        // 0..65535 in 32-bit lanes to 16 bits: shift into the signed range, pack, shift back.
        const __m128i bias16 = _mm_set1_epi32(32768);
        // The SSE2 pack saturates as signed: without the shift everything above 32767 would be cut
        // to 32767. 65535 goes in as 32767, and adding -32768 wraps it back to the bits of 65535.
        // Only the low four results are stored.
        const __m128i packed = _mm_add_epi16(
            _mm_packs_epi32(_mm_sub_epi32(out, bias16), _mm_sub_epi32(out, bias16)), _mm_set1_epi16(-32768));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d + i), packed);
    }
}

template <int T>
template <class Value, class... P>
void BlendIfBase<T>::blendPiece(const ISize& dims, Element* d, const Element* a, Value value,
                                const P*... planes) const
{
    if constexpr (T == TypeU8) {
        const uint8_t* factor = m_factor;
        // One lookup replaces the range test and both ramps, so the 8-bit road needs no variant
        // per ramp. The rounding is that of blended.
        walkElements(
            dims,
            [factor, value](int32_t, int32_t, Element& out, Element alpha, P... v) {
                out = Element((uint32_t(factor[value(v...)]) * alpha + 127u) / 255u);
            },
            d, a, planes...);
        return;
    }
    // The two arguments carry their truth in their type, so the choice of ramps is made once per
    // piece and not for each pixel.
    const auto walk = [&](auto lower, auto upper) {
        constexpr bool L = decltype(lower)::value, U = decltype(upper)::value;
        // The return above does not keep the rest of the function from being compiled for 8-bit
        // elements; this test keeps them away from the 16-bit row function, which could not take
        // them.
        if constexpr (T != TypeU8) {
            // Elements from the first pixel of the piece to just past its last one; the final row
            // counts only its width. The stride is in elements, not bytes.
            const std::ptrdiff_t span =
                std::ptrdiff_t(dims.height - 1) * DataStorage::kElementwiseStride + dims.width;
            if (dims.width >= 4 && dims.height >= 1 && DataStorage::simdLevel() > 0 &&
                !DataStorage::Simd::scalarRowsForced() && !overlaps(d, a, span) &&
                !(overlaps(d, planes, span) || ...)) {
                const Element range[4] = {MinBeg, MinEnd, MaxBeg, MaxEnd};
                // A width of 10 gives a body of 8 pixels and a tail of 2.
                const int32_t width = dims.width, height = dims.height, body = width & ~3;
                const ISize tail(width - body, 1);
                for (int32_t y = 0; y < height; ++y) {
                    const std::ptrdiff_t row = std::ptrdiff_t(y) * DataStorage::kElementwiseStride;
                    if constexpr (T == TypeFloat)
                        blendRowFloat4<L, U>(range, width, d + row, a + row, typename Value::Vector(),
                                             (planes + row)...);
                    else
                        blendRowU16x4<L, U>(range, width, d + row, a + row, typename Value::Vector(),
                                            (planes + row)...);
                    // The tail goes through the scalar rule one row at a time, with pointers moved
                    // past the body. Pixels of one row thus come from both forms, and any
                    // difference between them would show as a seam.
                    if (body < width)
                        walkElements(
                            tail,
                            [this, value](int32_t, int32_t, Element& out, Element alpha, P... v) {
                                out = blended<L, U>(value(v...), alpha);
                            },
                            d + row + body, a + row + body, (planes + row + body)...);
                }
                return;
            }
        }
        walkElements(
            dims,
            [this, value](int32_t, int32_t, Element& out, Element alpha, P... v) {
                out = blended<L, U>(value(v...), alpha);
            },
            d, a, planes...);
    };
    // Tested for inequality rather than order, the same test setRange uses. A reversed pair still
    // selects its ramp variant, but the range test keeps every value off that ramp.
    const bool lower = MinBeg != MinEnd, upper = MaxBeg != MaxEnd;
    if (lower && upper)
        walk(std::true_type(), std::true_type());
    else if (lower)
        walk(std::true_type(), std::false_type());
    else if (upper)
        walk(std::false_type(), std::true_type());
    else
        walk(std::false_type(), std::false_type());
}

template <int T> ElementType<T> blendIfRgbValue(ElementType<T> r, ElementType<T> g, ElementType<T> b)
{
    // The integer sum is taken in 32 bits so that three large elements cannot wrap, and the mean
    // is truncated: 10, 20 and 31 give 61 / 3 = 20.
    if constexpr (T == TypeFloat)
        return ((r + g) + b) / 3.0f;
    else
        return ElementType<T>((uint32_t(r) + g + b) / 3u);
}

template <int T>
ElementType<T> blendIfCmykValue(ElementType<T> c, ElementType<T> m, ElementType<T> y, ElementType<T> k)
{
    if constexpr (T == TypeFloat) {
        // Dividing by -3 and then adding k is the operation order of CmykValue4; writing it as k
        // minus the mean should be done in both places or not at all.
        const float v = ((c + m) + y) / -3.0f + k;
        if (v < 0.0f)
            return 0.0f;
        if (v > 1.0f)
            return 1.0f;
        return v;
    } else {
        // Truncating the mean first matters: c, m, y = 10, 20, 31 with k = 100 give 100 - 20 = 80,
        // whereas (300 - 61) / 3 would give 79. Signed arithmetic lets the result fall below zero
        // for the clamp.
        const int32_t v = int32_t(k) - int32_t((uint32_t(c) + m + y) / 3u);
        if (v < 0)
            return 0;
        if (v > int32_t(BlendIfBase<T>::kMax))
            return BlendIfBase<T>::kMax;
        return ElementType<T>(v);
    }
}

namespace {

// The composite value of a pixel, with its four-pixel form for the float loops.
template <int T> struct GrayValue {
    using Vector = std::conditional_t<T == TypeFloat, GrayValue4, GrayValue4i>;
    ElementType<T> operator()(ElementType<T> v) const { return v; }
};
// For 16-bit and float elements operator() and Vector have to agree exactly, since blendPiece uses
// both within a row.
template <int T> struct RgbValue {
    using Vector = std::conditional_t<T == TypeFloat, RgbValue4, RgbValue4i>;
    ElementType<T> operator()(ElementType<T> r, ElementType<T> g, ElementType<T> b) const
    {
        return blendIfRgbValue<T>(r, g, b);
    }
};
template <int T> struct CmykValue {
    using Vector = std::conditional_t<T == TypeFloat, CmykValue4, CmykValue4i>;
    ElementType<T> operator()(ElementType<T> c, ElementType<T> m, ElementType<T> y, ElementType<T> k) const
    {
        return blendIfCmykValue<T>(c, m, y, k);
    }
};

} // namespace

// A null pointer stands for a plane that is not uniform, so one null is enough to rule out the -1
// answer, while a zero alpha still gives 1.
template <int D, int A, int V> int32_t BlendIfKernel<D, A, V>::checkShortcut(const void* a, const void* v)
{
    return this->blendShortcut(a, a && v);
}

template <int D, int A, int V>
void BlendIfKernel<D, A, V>::piece(const ISize& dims, int32_t, Element* d, const Element* a, const Element* v)
{
    this->blendPiece(dims, d, a, GrayValue<D>(), v);
}

template <int D, int A, int R, int G, int B>
int32_t BlendIfRgbKernel<D, A, R, G, B>::checkShortcut(const void* a, const void* r, const void* g,
                                                       const void* b)
{
    return this->blendShortcut(a, a && r && g && b);
}

// The planes are passed on in the order the value functor takes them; for float the order also
// fixes the rounding of the sum.
template <int D, int A, int R, int G, int B>
void BlendIfRgbKernel<D, A, R, G, B>::piece(const ISize& dims, int32_t, Element* d, const Element* a,
                                            const Element* r, const Element* g, const Element* b)
{
    this->blendPiece(dims, d, a, RgbValue<D>(), r, g, b);
}

template <int D, int A, int C, int M, int Y, int K>
int32_t BlendIfCmykKernel<D, A, C, M, Y, K>::checkShortcut(const void* a, const void* c, const void* m,
                                                           const void* y, const void* k)
{
    return this->blendShortcut(a, a && c && m && y && k);
}

template <int D, int A, int C, int M, int Y, int K>
void BlendIfCmykKernel<D, A, C, M, Y, K>::piece(const ISize& dims, int32_t, Element* d, const Element* a,
                                                const Element* c, const Element* m, const Element* y,
                                                const Element* k)
{
    // k has to stay last: it is the plane the mean of the other three is subtracted from.
    this->blendPiece(dims, d, a, CmykValue<D>(), c, m, y, k);
}

// The templates are defined in this source file, so other sources can link only against the
// element types instantiated here. A further type needs a line in this list and one in the kernel
// list at the end.
#define VF_BLENDIF_VALUES(T)                                                                                 \
    template class BlendIfBase<T>;                                                                           \
    template ElementType<T> blendIfRgbValue<T>(ElementType<T>, ElementType<T>, ElementType<T>);              \
    template ElementType<T> blendIfCmykValue<T>(ElementType<T>, ElementType<T>, ElementType<T>,              \
                                                ElementType<T>);
VF_BLENDIF_VALUES(-1)
VF_BLENDIF_VALUES(-2)
VF_BLENDIF_VALUES(-3)
#undef VF_BLENDIF_VALUES

} // namespace Zenfa::Document::Detail

// The entry bases forward to the operator's member templates; they are instantiated here too, so
// that a caller holding the operator itself (not through the base) links.
#define VF_BLENDIF_V2 const void*, const void*
// The number counts the source planes including alpha: 2 for a single value, 4 for three colour
// planes, 5 for four.
#define VF_BLENDIF_V4 VF_BLENDIF_V2, VF_BLENDIF_V2
#define VF_BLENDIF_V5 VF_BLENDIF_V4, const void*
// N is pasted into a macro name, so it has to arrive as a literal 2, 4 or 5. The macro is used at
// global scope because an explicit instantiation must stand in a namespace that encloses its
// template, and these templates live in different ones.
#define VF_BLENDIF_INSTANCE(K, N, ...)                                                                       \
    template class K<__VA_ARGS__>;                                                                           \
    template int32_t Zenfa::DataStorage::ElementwiseProcessing<K, __VA_ARGS__>::shortcut(VF_BLENDIF_V##N);   \
    template void Zenfa::DataStorage::ElementwiseProcessing<K, __VA_ARGS__>::step(                           \
        const Zenfa::ISize&, int32_t, void*, VF_BLENDIF_V##N);                                               \
    template class Zenfa::DataStorage::ElementwiseDetail::Entry<                                             \
        Zenfa::DataStorage::ElementwiseProcessing<K, __VA_ARGS__>, K<__VA_ARGS__>, N>;                       \
    template class Zenfa::DataStorage::ElementwiseProcessing<K, __VA_ARGS__>;
VF_BLENDIF_FAMILY(VF_BLENDIF_INSTANCE, -1)
VF_BLENDIF_FAMILY(VF_BLENDIF_INSTANCE, -2)
VF_BLENDIF_FAMILY(VF_BLENDIF_INSTANCE, -3)
#undef VF_BLENDIF_INSTANCE
