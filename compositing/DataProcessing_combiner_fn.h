#pragma once
// The compositing base of the blend modes: one destination colour channel from the backdrop
// colour and alpha, the layer colour and alpha, the layer opacity and a blend value B, by the
// source-over rule with a blend term. Per element (fractions of full scale, single precision):
//   As = layer alpha x opacity, Ao = Ab + As - Ab x As,
//   Ao = 0: the backdrop colour, converted to the destination type;
//   else co = Cs x As x (1 - Ab) + Cb x Ab x (1 - As) + B x Ab x As, and the result is full scale
//   when co >= Ao, co / Ao otherwise.
// Only the colour channel is written: the destination alpha is the combine functions' own step.
//
// A family is DataProcessing_combiner_fn<Fn, Rows, D, X1, A1, X2, A2, E...>: Fn is the blend
// function tag, Rows the vector row tag (Simd::VoidFn: none, the scalar rule runs everywhere),
// then the type codes of the destination, backdrop colour, backdrop alpha, layer colour, layer
// alpha and of the extra planes the tag reads. The tag has either
//   static float blend(float cb, float cs, ElementType<E>... extra)
// giving B from the backdrop and layer colour fractions (complemented in the subtractive mode) and
// the extra planes' raw elements, B itself never complemented, and co formed as
//   ((Cs x As + 0) x (1 - Ab) + (Cb x Ab + 0) x (1 - As)) + 0 + ((B x Ab) x As + 0);
// or, where a mode rounds its terms in another order,
//   static float co(float cb, float cs, float ab, float as)
// giving co itself. A family with rows gives its chosen form also in four lanes, on __m128, under
// the same name (the rows of SeparableRowsSse.h call it, and compose a four-lane B in the order
// above). Both forms must round every operation alike, so that the two roads differ only in the
// sign of a zero and where a NaN enters, unless the tag says where its lane form parts from its
// scalar one (exclusion and overlay double a product in another place, overlay breaks its tie the
// other way, soft light tests its boundaries strictly).
//
// Rows other than Simd::VoidFn name processRows<D, X1, A1, X2, A2>(dims, inverted, d, x1, a1, x2,
// a2, clampedOpacity); a piece goes there whenever takesVectorRows(dims) holds. Such a family's
// sources instantiate its members and its rows for one destination type each, as
// DataProcessing_darken_u8.cpp does.
//
// Subtractive mode (`inverted`, for channels stored as ink amounts): each colour read is first
// complemented in its own type, the rule runs, and the result is stored complemented, so full
// scale becomes 0. The alphas and B are taken as they are.
//
// Floats outside 0..1 or NaN reaching an integer destination saturate (NaN gives 0) before the
// rounding, on both roads; a float destination takes the quotient as it is, only capped at 1.0 by
// co >= Ao.

#include "pixels/DataConvert.h"
#include "pixels/ElementwiseProcessing.h"
#include "pixels/OperatorElements.h"
#include "pixels/OperatorRows.h"

#include <cstdint>
#include <type_traits>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace Zenfa::DataStorage {

namespace Simd {

// The row tag of a compositing family without vector rows.
struct VoidFn {};

#if defined(__SSE2__)
// The one-sided terms of a four-lane composite on the premultiplied colours p = Cb x Ab and
// q = Cs x As: (1 - As) x p + (1 - Ab) x q, both products rounded and then added. A family's
// four-lane co adds its blend term to them last.
inline __m128 oneSidedTerms(__m128 p, __m128 q, __m128 ab, __m128 as)
{
    const __m128 one = _mm_set1_ps(1.0f);
    return _mm_add_ps(_mm_mul_ps(_mm_sub_ps(one, as), p), _mm_mul_ps(_mm_sub_ps(one, ab), q));
}

// ifSet in the lanes whose mask is all ones, otherwise in the others.
inline __m128 chooseLanes(__m128 mask, __m128 ifSet, __m128 otherwise)
{
    return _mm_or_ps(_mm_and_ps(mask, ifSet), _mm_andnot_ps(mask, otherwise));
}
#endif

// The vector rows of a separable family whose tag Fn gives co in four lanes, 16 elements a step,
// rows 64 elements apart: the rule above with the destination rounded to nearest, ties to even
// (the scalar road adds 0.5 and truncates). A family's row tag derives from it (DarkenFn,
// MultiplyFn); the members are defined in SeparableRowsSse.h and instantiated by the family's
// sources. processRows calls processRowsBody with a step of 16, the only step the body takes;
// both return 0, or the row count when it is below 1 (nothing is then read or written).
template <class Fn> struct SeparableRows {
    template <int D, int X1, int A1, int X2, int A2>
    static int32_t processRows(const ISize& dims, uint8_t inverted, ElementType<D>* dst,
                               const ElementType<X1>* x1, const ElementType<A1>* a1,
                               const ElementType<X2>* x2, const ElementType<A2>* a2, float clampedOpacity);
    template <int D, int X1, int A1, int X2, int A2>
    static int32_t processRowsBody(const ISize& dims, int32_t step, uint8_t inverted, ElementType<D>* dst,
                                   const ElementType<X1>* x1, const ElementType<A1>* a1,
                                   const ElementType<X2>* x2, const ElementType<A2>* a2,
                                   float clampedOpacity);
};

} // namespace Simd

// The part of every compositing family that does not depend on the element types.
class CombinerProcessing : public BaseDataProcessing {
public:
    explicit CombinerProcessing(float initialOpacity = 1.0f) : BaseDataProcessing(initialOpacity) {}
    ~CombinerProcessing() override;

    // Keeps the value in `opacity` and limits it to 0..1 (NaN giving 0) in clampedOpacity, the
    // opacity the kernel and the shortcut use.
    void setOpacity(float value) override;
    // True exactly at a clamped opacity of 0: every piece then takes the backdrop colour.
    bool alwaysCheckShortcut() const override;

    uint8_t inverted = 0;
    float clampedOpacity = 1.0f;
};

namespace CombinerDetail {

template <int T> inline ElementType<T> complement(ElementType<T> v)
{
    if constexpr (T == TypeFloat)
        return 1.0f - v;
    else
        return ElementType<T>(maxElement<T>() - v);
}

// A fraction to the destination type; integer types saturate first.
template <int D> inline ElementType<D> fromFraction(float f)
{
    if constexpr (D == TypeU8)
        return ScalarConvert::clampedFloatTo8(f);
    else if constexpr (D == TypeU16)
        return ScalarConvert::clampedFloatTo16(f);
    else
        return f;
}

// The backdrop colour element in the destination type, for Ao = 0.
template <int D, int X> inline ElementType<D> backdropTo(ElementType<X> v)
{
    if constexpr (X == TypeFloat && D != TypeFloat)
        return fromFraction<D>(v);
    else
        return convertElement<D, X>(v);
}

// The one-sided terms of the scalar composite, ((Cs x As + 0) x (1 - Ab) + (Cb x Ab + 0) x (1 - As)) + 0,
// to which a family adds its blend term last.
inline float oneSidedTerms(float cb, float cs, float ab, float as)
{
    const float pb = (cb * ab + 0.0f) * (1.0f - as);
    const float ps = (cs * as + 0.0f) * (1.0f - ab);
    return (ps + pb) + 0.0f;
}

// A blend value limited to 0..1: 1 above 1, +0 below 0; a NaN passes both tests and stays.
inline float limitToUnit(float b)
{
    const float capped = 1.0f < b ? 1.0f : b;
    return b < 0.0f ? 0.0f : capped;
}

// True when the tag gives co itself (static float co(cb, cs, ab, as)).
template <class Fn, class = void> struct GivesComposite : std::false_type {
};
template <class Fn>
struct GivesComposite<Fn, std::void_t<decltype(Fn::co(0.0f, 0.0f, 0.0f, 0.0f))>> : std::true_type {
};

} // namespace CombinerDetail

template <class Fn, class Rows> struct CombinerKernels {
    static constexpr bool kHasRows = !std::is_same_v<Rows, Simd::VoidFn> && Simd::kVectorRowsBuilt;

    template <int D, int X1, int A1, int X2, int A2, int... E>
    class Kernel : public ElementwiseKernel<CombinerProcessing> {
    public:
        static_assert(sizeof...(E) <= 1, "four or five source planes");

        static constexpr ElementForm kForm = ElementForm::Piece;
        static constexpr ShortcutRule kShortcut = ShortcutRule::Own;

        Kernel() : ElementwiseKernel<CombinerProcessing>(1.0f) {}

        using BaseDataProcessing::checkShortcut;
        int32_t checkShortcut(const void* x1, const void* a1, const void* x2, const void* a2) override
        {
            return shortcut(x1, a1, a2, x1 && a1 && x2 && a2);
        }
        int32_t checkShortcut(const void* x1, const void* a1, const void* x2, const void* a2,
                              const void* e) override
        {
            return shortcut(x1, a1, a2, x1 && a1 && x2 && a2 && e);
        }

        void piece(const ISize& dims, int32_t, ElementType<D>* d, const ElementType<X1>* x1,
                   const ElementType<A1>* a1, const ElementType<X2>* x2, const ElementType<A2>* a2,
                   const ElementType<E>*... e)
        {
            if (dims.width <= 0 || dims.height <= 0)
                return;
            if constexpr (kHasRows && sizeof...(E) == 0) {
                if (takesVectorRows(dims)) {
                    Rows::template processRows<D, X1, A1, X2, A2>(dims, inverted, d, x1, a1, x2, a2,
                                                                  clampedOpacity);
                    return;
                }
            }
            const float op = clampedOpacity;
            if (!inverted) {
                if (op == 1.0f)
                    walk<false, true>(dims, op, d, x1, a1, x2, a2, e...);
                else
                    walk<false, false>(dims, op, d, x1, a1, x2, a2, e...);
            } else {
                if (op == 1.0f)
                    walk<true, true>(dims, op, d, x1, a1, x2, a2, e...);
                else
                    walk<true, false>(dims, op, d, x1, a1, x2, a2, e...);
            }
        }

        // One element by the rule above; Inverted selects the subtractive mode, FullOpacity skips
        // the multiplication by op (op is then 1.0 and the results are the same). Each operation
        // rounds to single precision in the order written; "+ 0.0f" turns a -0.0 into +0.0.
        // Every value is computed and the result then chosen, with no branch: the loops over a
        // piece take the processor's vector instructions, and random alphas and colours cost no
        // mispredicted jumps. The quotient at Ao = 0 (infinite or NaN) is computed and not taken.
        // C++ leaves open which of two NaN operands an operation passes on: a NaN result may come
        // out with the sign or payload of another NaN input than before; every other value is
        // the same to the bit.
        template <bool Inverted, bool FullOpacity>
        static ElementType<D> element(float op, ElementType<X1> x1, ElementType<A1> a1, ElementType<X2> x2,
                                      ElementType<A2> a2, ElementType<E>... e)
        {
            using namespace CombinerDetail;
            const float ab = convertElement<TypeFloat, A1>(a1);
            float as = convertElement<TypeFloat, A2>(a2);
            if constexpr (!FullOpacity)
                as = as * op + 0.0f;
            const float ao = (ab + as) - (ab * as + 0.0f);
            if constexpr (Inverted) {
                x1 = complement<X1>(x1);
                x2 = complement<X2>(x2);
            }
            const ElementType<D> backdrop = backdropTo<D, X1>(x1);
            const float cb = convertElement<TypeFloat, X1>(x1);
            const float cs = convertElement<TypeFloat, X2>(x2);
            const float co = composite(cb, cs, ab, as, e...);
            const ElementType<D> quotient = fromFraction<D>(co / ao + 0.0f);
            // NaN fails the comparison and takes the quotient.
            const ElementType<D> covered = co >= ao ? maxElement<D>() : quotient;
            const ElementType<D> r = ao == 0.0f ? backdrop : covered;
            return Inverted ? complement<D>(r) : r;
        }

    private:
        static float composite(float cb, float cs, float ab, float as, ElementType<E>... e)
        {
            if constexpr (CombinerDetail::GivesComposite<Fn>::value) {
                return Fn::co(cb, cs, ab, as);
            } else {
                const float b = Fn::blend(cb, cs, e...);
                return CombinerDetail::oneSidedTerms(cb, cs, ab, as) + ((b * ab) * as + 0.0f);
            }
        }

        // allUniform: every source tile is uniform. x1, a1, a2: the uniform elements, or null.
        int32_t shortcut(const void* x1, const void* a1, const void* a2, bool allUniform) const
        {
            if (clampedOpacity == 0.0f)
                return 1;
            if constexpr (sizeof...(E) == 0) {
                // The separable modes: a uniform zero layer alpha leaves the backdrop colour,
                // which the driver copies (converted where the types differ).
                if (a2 && isZeroElement(*static_cast<const ElementType<A2>*>(a2)))
                    return 1;
            } else if (a1 && a2 && isZeroElement(*static_cast<const ElementType<A1>*>(a1)) &&
                       isZeroElement(*static_cast<const ElementType<A2>*>(a2))) {
                // Ao is 0 throughout: each element keeps its backdrop colour. One value when the
                // backdrop is uniform too; the backdrop itself when its conversion is the rule's.
                if (x1)
                    return -1;
                return D == X1 && !inverted ? 1 : 0;
            }
            return allUniform ? -1 : 0;
        }

        template <bool Inverted, bool FullOpacity>
        static void walk(const ISize& dims, float op, ElementType<D>* d, const ElementType<X1>* x1,
                         const ElementType<A1>* a1, const ElementType<X2>* x2, const ElementType<A2>* a2,
                         const ElementType<E>*... e)
        {
            walkElements(
                dims,
                [op](int32_t, int32_t, ElementType<D>& o, ElementType<X1> vx1, ElementType<A1> va1,
                     ElementType<X2> vx2, ElementType<A2> va2, ElementType<E>... ve) {
                    o = element<Inverted, FullOpacity>(op, vx1, va1, vx2, va2, ve...);
                },
                d, x1, a1, x2, a2, e...);
        }
    };
};

template <class Fn, class Rows, int D, int... S>
using DataProcessing_combiner_fn = ElementwiseProcessing<CombinerKernels<Fn, Rows>::template Kernel, D, S...>;

} // namespace Zenfa::DataStorage
