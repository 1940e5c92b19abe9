/*
 * Computes a new alpha from an existing one, depending on how a value taken from the colour planes
 * lies in a range with two optional ramps. The kernels differ in how they form that value: one
 * channel as it is, the RGB mean, or K less the CMY mean. They hand it as a function to blendPiece
 * in the shared base, which applies the range to each element. setRange fixes the range
 * beforehand, and the end of the file instantiates the templates for each element type.
 */
#include "document/BlendIfProcessing.h"

#include "pixels/ElementwiseProcessing_impl.h"

namespace Zenfa::Document::Detail {

using DataStorage::TypeFloat;
using DataStorage::TypeU16;
using DataStorage::TypeU8;
using DataStorage::walkElements;

template <int T> BlendIfBase<T>::BlendIfBase(float initialOpacity) : BaseDataProcessing(initialOpacity)
{
    // The full range with both ramps off lets each alpha through unchanged until setRange is
    // called again.
    setRange(0, 0, kMax, kMax);
}

template <int T> BlendIfBase<T>::~BlendIfBase() = default;

template <int T> void BlendIfBase<T>::setRange(Element minBeg, Element minEnd, Element maxBeg, Element maxEnd)
{
    // The four ends must be stored before the table is filled, because blended reads them from the
    // members.
    MinBeg = minBeg;
    MinEnd = minEnd;
    MaxBeg = maxBeg;
    MaxEnd = maxEnd;
    // The table holds one factor for each 8-bit value and depends on all four ends, so it is
    // rebuilt on each call. The other element types keep no table and evaluate the rule per
    // element.
    if constexpr (T == TypeU8) {
        // At a = 255 the rule's output is f itself.
        const bool lower = minBeg != minEnd, upper = maxBeg != maxEnd;
        for (uint32_t x = 0; x < 256; ++x) {
            const Element v = Element(x);
            m_factor[x] = lower ? (upper ? blended<true, true>(v, 255) : blended<true, false>(v, 255))
                                : (upper ? blended<false, true>(v, 255) : blended<false, false>(v, 255));
        }
    }
}

// A zero alpha is tested first, since the result is then 0 whatever the colour value is. The
// pointer is read only when it is not null, and -1 is returned only when all inputs are given.
template <int T> int32_t BlendIfBase<T>::blendShortcut(const void* alpha, bool allUniform)
{
    if (alpha && *static_cast<const Element*>(alpha) == Element(0))
        return 1;
    return allUniform ? -1 : 0;
}

// Lower and Upper say whether a ramp exists. Without one the limit is a hard, inclusive step: with
// both lower ends at 50, value 49 gives 0 and 50 keeps a. With a ramp from 50 to 100, value 50
// gives 0 and 100 keeps a.
template <int T>
template <bool Lower, bool Upper>
inline typename BlendIfBase<T>::Element BlendIfBase<T>::blended(Element x, Element a) const
{
    if constexpr (T == TypeFloat) {
        // Written so that a value that is not a number falls through every test and keeps a.
        if (x < MinBeg || x > MaxEnd)
            return 0.0f;
        if (Lower && x >= MinBeg && x <= MinEnd) {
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
        const uint32_t v = x;
        if (v < MinBeg || v > MaxEnd)
            return 0;
        // Past the first test, v >= MinBeg and v <= MaxEnd: a ramp is entered only with its ends
        // in order and distinct, so neither division can be by zero nor wrap.
        uint32_t f;
        // The lower ramp is tested first and so wins where the two overlap. With ends 50 and 100,
        // v = 75 gives 25 * 255 / 50 = 127 in 8 bits.
        if (Lower && v <= MinEnd)
            f = ((v - MinBeg) * max) / uint32_t(MinEnd - MinBeg);
        else if (Upper && v >= MaxBeg)
            f = max - ((v - MaxBeg) * max) / uint32_t(MaxEnd - MaxBeg);
        else
            return a;
        // Adding half rounds to nearest: f = 127 and a = 200 give 25527 / 255 = 100. Even if f and
        // a are both 65535, the sum is 4294868992 and still fits in 32 unsigned bits.
        return Element((f * a + half) / max);
    }
}

template <int T>
template <class Value, class... P>
void BlendIfBase<T>::blendPiece(const ISize& dims, Element* d, const Element* a, Value value,
                                const P*... planes) const
{
    // The 8-bit value indexes the table directly. The rounding has to stay the same as in blended,
    // so that both ways give equal results.
    if constexpr (T == TypeU8) {
        const uint8_t* factor = m_factor;
        walkElements(
            dims,
            [factor, value](int32_t, int32_t, Element& out, Element alpha, P... v) {
                out = Element((uint32_t(factor[value(v...)]) * alpha + 127u) / 255u);
            },
            d, a, planes...);
        return;
    }
    // The tag arguments carry the ramp choice as types, so it is made once per piece and not for
    // each element.
    const auto walk = [&](auto lower, auto upper) {
        walkElements(
            dims,
            [this, value](int32_t, int32_t, Element& out, Element alpha, P... v) {
                out = blended<decltype(lower)::value, decltype(upper)::value>(value(v...), alpha);
            },
            d, a, planes...);
    };
    // Equal ends must switch a ramp off: a float value equal to both would otherwise compute 0 /
    // 0.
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

// An unweighted mean, cut off for integers: 10, 20 and 31 give 61 / 3 = 20. The sum is formed in
// 32 bits because three 16-bit values can exceed 16 bits.
template <int T> ElementType<T> blendIfRgbValue(ElementType<T> r, ElementType<T> g, ElementType<T> b)
{
    if constexpr (T == TypeFloat)
        return ((r + g) + b) / 3.0f;
    else
        return ElementType<T>((uint32_t(r) + g + b) / 3u);
}

template <int T>
ElementType<T> blendIfCmykValue(ElementType<T> c, ElementType<T> m, ElementType<T> y, ElementType<T> k)
{
    // NaN fails both limit tests and is returned as it is; blended then keeps the alpha for it.
    if constexpr (T == TypeFloat) {
        const float v = ((c + m) + y) / -3.0f + k;
        if (v < 0.0f)
            return 0.0f;
        if (v > 1.0f)
            return 1.0f;
        return v;
    } else {
        // Signed arithmetic is needed because the mean can exceed k. For c, m, y of 30, 60, 90 the
        // mean is 60: k = 200 gives 140, while k = 40 gives -20 and is raised to 0.
        const int32_t v = int32_t(k) - int32_t((uint32_t(c) + m + y) / 3u);
        if (v < 0)
            return 0;
        if (v > int32_t(BlendIfBase<T>::kMax))
            return BlendIfBase<T>::kMax;
        return ElementType<T>(v);
    }
}

// The second argument is true only when alpha and the value plane are both given; the RGB and CMYK
// kernels require all their planes in the same way.
template <int D, int A, int V> int32_t BlendIfKernel<D, A, V>::checkShortcut(const void* a, const void* v)
{
    return this->blendShortcut(a, a && v);
}

template <int D, int A, int V>
void BlendIfKernel<D, A, V>::piece(const ISize& dims, int32_t, Element* d, const Element* a, const Element* v)
{
    this->blendPiece(dims, d, a, [](Element x) { return x; }, v);
}

template <int D, int A, int R, int G, int B>
int32_t BlendIfRgbKernel<D, A, R, G, B>::checkShortcut(const void* a, const void* r, const void* g, const void* b)
{
    return this->blendShortcut(a, a && r && g && b);
}

template <int D, int A, int R, int G, int B>
void BlendIfRgbKernel<D, A, R, G, B>::piece(const ISize& dims, int32_t, Element* d, const Element* a,
                                            const Element* r, const Element* g, const Element* b)
{
    // The lambda's parameters follow the order of the planes passed after it, so both lists have
    // to change together.
    this->blendPiece(
        dims, d, a, [](Element rv, Element gv, Element bv) { return blendIfRgbValue<D>(rv, gv, bv); }, r, g, b);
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
    this->blendPiece(
        dims, d, a,
        [](Element cv, Element mv, Element yv, Element kv) { return blendIfCmykValue<D>(cv, mv, yv, kv); }, c, m,
        y, k);
}

// The template bodies live in this source file, so other files can link only against the types
// instantiated here.
#define VF_BLENDIF_VALUES(T)                                                                                 \
    template class BlendIfBase<T>;                                                                           \
    template ElementType<T> blendIfRgbValue<T>(ElementType<T>, ElementType<T>, ElementType<T>);              \
    template ElementType<T> blendIfCmykValue<T>(ElementType<T>, ElementType<T>, ElementType<T>, ElementType<T>);
VF_BLENDIF_VALUES(-1)
VF_BLENDIF_VALUES(-2)
VF_BLENDIF_VALUES(-3)
#undef VF_BLENDIF_VALUES

} // namespace Zenfa::Document::Detail

// The entry bases forward to the operator's member templates; they are instantiated here too, so
// that a caller holding the operator itself (not through the base) links.
#define VF_BLENDIF_V2 const void*, const void*
#define VF_BLENDIF_V4 VF_BLENDIF_V2, VF_BLENDIF_V2
#define VF_BLENDIF_V5 VF_BLENDIF_V4, const void*
// N is the number of source planes, alpha included: 2, 4 or 5. It is pasted onto VF_BLENDIF_V to
// give the matching list of pointer parameters, so a kernel with another plane count needs a list
// of its own.
#define VF_BLENDIF_INSTANCE(K, N, ...)                                                                       \
    template class K<__VA_ARGS__>;                                                                           \
    template int32_t Zenfa::DataStorage::ElementwiseProcessing<K, __VA_ARGS__>::shortcut(VF_BLENDIF_V##N);   \
    template void Zenfa::DataStorage::ElementwiseProcessing<K, __VA_ARGS__>::step(                           \
        const Zenfa::ISize&, int32_t, void*, VF_BLENDIF_V##N);                                               \
    template class Zenfa::DataStorage::ElementwiseDetail::Entry<                                       \
        Zenfa::DataStorage::ElementwiseProcessing<K, __VA_ARGS__>, K<__VA_ARGS__>, N>;        \
    template class Zenfa::DataStorage::ElementwiseProcessing<K, __VA_ARGS__>;
VF_BLENDIF_FAMILY(VF_BLENDIF_INSTANCE, -1)
VF_BLENDIF_FAMILY(VF_BLENDIF_INSTANCE, -2)
VF_BLENDIF_FAMILY(VF_BLENDIF_INSTANCE, -3)
#undef VF_BLENDIF_INSTANCE
