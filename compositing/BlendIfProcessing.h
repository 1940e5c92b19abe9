#pragma once
// The blend-if kernels: each derives one value per pixel from the colour planes (one value plane,
// RGB or CMYK), tests it against a range with a soft ramp at either end, and multiplies the
// pixel's alpha by the resulting factor, in place. Planes: destination alpha, source alpha (the
// same channel in every use), then the value planes; all of the one element type T.
//
// The range values are in T: 8-bit and 16-bit integers, or floats on the 0..1 scale. Factor rule,
// first step that applies: outside [MinBeg, MaxEnd] the alpha becomes 0; on the lower ramp
// (MinBeg != MinEnd, x <= MinEnd) it fades in; on the upper ramp (MaxBeg != MaxEnd, x >= MaxBeg)
// it fades out; otherwise it is kept. Overlapping ramps favour the lower one; an inverted pair
// acts as a hard edge. A float value that is not a number keeps the alpha.

#include "pixels/DataTypes.h"
#include "pixels/ElementwiseProcessing.h"
#include "pixels/OperatorElements.h"

#include <cstdint>
#include <type_traits>

namespace Zenfa::Document::Detail {

using DataStorage::ElementType;

// The part shared by the three families of one element type: the range values.
template <int T> class BlendIfBase : public DataStorage::BaseDataProcessing {
public:
    using Element = ElementType<T>;
    static constexpr Element kMax = DataStorage::maxElement<T>();

    explicit BlendIfBase(float initialOpacity);
    ~BlendIfBase() override;

    // The four values in this order; the one writer of the range (the 8-bit kernels keep a table
    // made from it). The kernels never read the opacity.
    void setRange(Element minBeg, Element minEnd, Element maxBeg, Element maxEnd);

    Element MinBeg = 0;
    Element MinEnd = 0;
    Element MaxBeg = kMax;
    Element MaxEnd = kMax;

protected:
    // Runs the piece with the loop chosen by which ramps exist; value(p...) gives the composite
    // value of the pixel whose value-plane elements are p.
    template <class Value, class... P>
    void blendPiece(const ISize& dims, Element* d, const Element* a, Value value, const P*... planes) const;
    // The shortcut rule of every family: a uniform zero alpha settles the piece (source 1); with
    // every source uniform one pixel is computed and spread.
    static int32_t blendShortcut(const void* alpha, bool allUniform);

private:
    template <bool Lower, bool Upper> Element blended(Element x, Element a) const;

    struct NoTable {};
    // 8-bit: the factor f of every value (0 outside, 255 between the ramps), so that the pixel
    // loop is (f x a + 127) div 255 for every pixel, with the values of the rule.
    std::conditional_t<T == DataStorage::TypeU8, uint8_t[256], NoTable> m_factor;
};

// One value plane: gray, or the L of Lab.
template <int D, int A, int V> class BlendIfKernel : public DataStorage::ElementwiseKernel<BlendIfBase<D>> {
    static_assert(D == A && A == V, "the blend-if planes share one element type");

public:
    using Element = ElementType<D>;
    static constexpr DataStorage::ElementForm kForm = DataStorage::ElementForm::Piece;
    static constexpr DataStorage::ShortcutRule kShortcut = DataStorage::ShortcutRule::Own;

    using DataStorage::BaseDataProcessing::checkShortcut;
    int32_t checkShortcut(const void* a, const void* v) override;
    void piece(const ISize& dims, int32_t tile, Element* d, const Element* a, const Element* v);
};

// RGB: the mean of the three channels.
template <int D, int A, int R, int G, int B>
class BlendIfRgbKernel : public DataStorage::ElementwiseKernel<BlendIfBase<D>> {
    static_assert(D == A && A == R && R == G && G == B, "the blend-if planes share one element type");

public:
    using Element = ElementType<D>;
    static constexpr DataStorage::ElementForm kForm = DataStorage::ElementForm::Piece;
    static constexpr DataStorage::ShortcutRule kShortcut = DataStorage::ShortcutRule::Own;

    using DataStorage::BaseDataProcessing::checkShortcut;
    int32_t checkShortcut(const void* a, const void* r, const void* g, const void* b) override;
    void piece(const ISize& dims, int32_t tile, Element* d, const Element* a, const Element* r,
               const Element* g, const Element* b);
};

// CMYK: black less the mean of cyan, magenta and yellow, clamped to the scale.
template <int D, int A, int C, int M, int Y, int K>
class BlendIfCmykKernel : public DataStorage::ElementwiseKernel<BlendIfBase<D>> {
    static_assert(D == A && A == C && C == M && M == Y && Y == K,
                  "the blend-if planes share one element type");

public:
    using Element = ElementType<D>;
    static constexpr DataStorage::ElementForm kForm = DataStorage::ElementForm::Piece;
    static constexpr DataStorage::ShortcutRule kShortcut = DataStorage::ShortcutRule::Own;

    using DataStorage::BaseDataProcessing::checkShortcut;
    int32_t checkShortcut(const void* a, const void* c, const void* m, const void* y, const void* k) override;
    void piece(const ISize& dims, int32_t tile, Element* d, const Element* a, const Element* c,
               const Element* m, const Element* y, const Element* k);
};

// The operators, for T = -1 (8-bit), -2 (16-bit), -3 (float).
template <int T> using DP_BlendIf = DataStorage::ElementwiseProcessing<BlendIfKernel, T, T, T>;
template <int T> using DP_BlendIf_RGB = DataStorage::ElementwiseProcessing<BlendIfRgbKernel, T, T, T, T, T>;
template <int T>
using DP_BlendIf_CMYK = DataStorage::ElementwiseProcessing<BlendIfCmykKernel, T, T, T, T, T, T>;

// The composite values, as the kernels compute them.
template <int T> ElementType<T> blendIfRgbValue(ElementType<T> r, ElementType<T> g, ElementType<T> b);
template <int T>
ElementType<T> blendIfCmykValue(ElementType<T> c, ElementType<T> m, ElementType<T> y, ElementType<T> k);

} // namespace Zenfa::Document::Detail

// Instantiated once, in BlendIfProcessing.cpp: the operators, their entry bases and kernels.
#define VF_BLENDIF_FAMILY(M, T)                                                                              \
    M(Zenfa::Document::Detail::BlendIfKernel, 2, T, T, T)                                                    \
    M(Zenfa::Document::Detail::BlendIfRgbKernel, 4, T, T, T, T, T)                                           \
    M(Zenfa::Document::Detail::BlendIfCmykKernel, 5, T, T, T, T, T, T)
#define VF_BLENDIF_EXTERN(K, N, ...)                                                                         \
    extern template class K<__VA_ARGS__>;                                                                    \
    extern template class Zenfa::DataStorage::ElementwiseDetail::Entry<                                      \
        Zenfa::DataStorage::ElementwiseProcessing<K, __VA_ARGS__>, K<__VA_ARGS__>, N>;                       \
    extern template class Zenfa::DataStorage::ElementwiseProcessing<K, __VA_ARGS__>;

namespace Zenfa::Document::Detail {
extern template class BlendIfBase<DataStorage::TypeU8>;
extern template class BlendIfBase<DataStorage::TypeU16>;
extern template class BlendIfBase<DataStorage::TypeFloat>;
} // namespace Zenfa::Document::Detail

VF_BLENDIF_FAMILY(VF_BLENDIF_EXTERN, -1)
VF_BLENDIF_FAMILY(VF_BLENDIF_EXTERN, -2)
VF_BLENDIF_FAMILY(VF_BLENDIF_EXTERN, -3)
