#pragma once
// Fixed-format conversion processors: one class per pair of format words (In, Out), so that
// reading, converting and writing a pixel is straight-line code and the transform's evaluator is
// the only indirect call per pixel. The 320 pairs of the factory (base words of models Lab,
// Gray, RGB, CMYK without order flags and with at most one extra channel; 8/16-bit on both
// sides, or float on both sides) and the 25 pairs into the two 8-bit screen layouts are
// instantiated in the FixedProcessors_*.cpp files; everything else names them through the
// extern declarations below.

#include "colour/ColorFormat.h"
#include "colour/SampleConverters.h"
#include "colour/cProcessing.h"
#include "colour/cXForm.h"

#include <array>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace Zenfa::CMM {

// Joins an input and an output converter; no data.
template <class I, class O> struct tStaticProcessor : I, O {
};

} // namespace Zenfa::CMM

namespace Zenfa::DataStorage {

namespace Detail {

// The word's fields as compile-time constants. The colour count comes from the model; the
// factory sends words whose channel field disagrees with it to the run-time processor.
template <Zenfa::CMM::cColorFormat F> struct tCommonConv : Zenfa::CMM::tColorFormat<F> {
    static constexpr uint32_t kModel = Zenfa::CMM::colorFormatModel(F);
    static constexpr uint32_t kColours = kModel == Zenfa::CMM::ColorModelGray   ? 1
                                         : kModel == Zenfa::CMM::ColorModelCMYK ? 4
                                                                                : 3;
    static constexpr uint32_t kExtras = Zenfa::CMM::colorFormatExtras(F);
    static constexpr uint32_t kSamples = kColours + kExtras;
    static constexpr uint32_t kOrder =
        F & (Zenfa::CMM::ColorFormatReverse | Zenfa::CMM::ColorFormatExtraFirst);
    static constexpr bool kLab = kModel == Zenfa::CMM::ColorModelLab;
    using Sample =
        std::conditional_t<Zenfa::CMM::colorFormatSampleSize(F) == 1, uint8_t,
                           std::conditional_t<Zenfa::CMM::colorFormatSampleSize(F) == 2, uint16_t, float>>;
    static constexpr uint32_t kPixelBytes = kSamples * uint32_t(sizeof(Sample));

    static_assert(kExtras <= 1, "fixed processors know zero or one extra channel");
    static_assert(Zenfa::CMM::colorFormatSampleSize(F) <= 2, "no converter for this sample size");
};

template <Zenfa::CMM::cColorFormat F> struct tInputConv : tCommonConv<F>, InputConvDo {
    using C = tCommonConv<F>;
    using Sample = typename C::Sample;

    // Fills the colour slots (gray into slots 0-2) and returns the alpha as an internal value,
    // 65535 when the word has none.
    static inline uint16_t read(const uint8_t* pixel, uint16_t* internal)
    {
        Sample k[C::kSamples];
        for (uint32_t i = 0; i < C::kSamples; ++i)
            k[i] = loadSample<Sample>(pixel + memoryIndex<C::kOrder>(i, C::kSamples) * sizeof(Sample));
        if constexpr (C::kColours == 1) {
            internal[0] = internal[1] = internal[2] = plainToInternal(k[0]);
        } else {
            for (uint32_t i = 0; i < C::kColours; ++i)
                internal[i] = C::kLab ? labToInternal(k[i]) : plainToInternal(k[i]);
        }
        if constexpr (C::kExtras == 1)
            return plainToInternal(k[C::kColours]);
        else
            return 65535;
    }
};

template <Zenfa::CMM::cColorFormat F> struct tOutputConv : tCommonConv<F>, OutputConvDo {
    using C = tCommonConv<F>;
    using Sample = typename C::Sample;

    // Writes the colour slots and, when the word has alpha, slot kColours.
    static inline void write(const uint16_t* internal, uint8_t* pixel)
    {
        Sample k[C::kSamples];
        for (uint32_t i = 0; i < C::kColours; ++i)
            k[i] = C::kLab ? labFromInternal<Sample>(internal[i]) : plainFromInternal<Sample>(internal[i]);
        if constexpr (C::kExtras == 1)
            k[C::kColours] = plainFromInternal<Sample>(internal[C::kColours]);
        for (uint32_t i = 0; i < C::kSamples; ++i)
            storeSample<Sample>(pixel + memoryIndex<C::kOrder>(i, C::kSamples) * sizeof(Sample), k[i]);
    }
};

} // namespace Detail

template <Zenfa::CMM::cColorFormat In, Zenfa::CMM::cColorFormat Out>
class tDefCMMProcessing
    : public Zenfa::CMM::cProcessing,
      public Zenfa::CMM::tStaticProcessor<Detail::tInputConv<In>, Detail::tOutputConv<Out>> {
public:
    using Input = Detail::tInputConv<In>;
    using Output = Detail::tOutputConv<Out>;

    // The transform must be valid.
    explicit tDefCMMProcessing(const Zenfa::CMM::cXForm::ptr_t& transform);
    ~tDefCMMProcessing() override;

    void Process(const void* source, void* destination, int32_t count) const override;

private:
    // Rows of 8-bit plain three-colour pixels through the transform's 8-bit road, its outputs
    // as words (T uint16_t) or, for 8-bit colours, as bytes; N, T and Lab as for
    // TetrahedralInterp8.
    template <class T, bool Lab>
    static void processEightBit(const Zenfa::CMM::sEightBitRoad& road, const uint8_t* src, uint8_t* dst,
                                int32_t count);
    template <int N, class T, bool Lab>
    static void processEightBit(const Zenfa::CMM::sEightBitRoad& road, const uint8_t* src, uint8_t* dst,
                                int32_t count);
};

template <Zenfa::CMM::cColorFormat In, Zenfa::CMM::cColorFormat Out>
tDefCMMProcessing<In, Out>::tDefCMMProcessing(const Zenfa::CMM::cXForm::ptr_t& transform)
    : cProcessing(transform)
{
}

template <Zenfa::CMM::cColorFormat In, Zenfa::CMM::cColorFormat Out>
tDefCMMProcessing<In, Out>::~tDefCMMProcessing() = default;

template <Zenfa::CMM::cColorFormat In, Zenfa::CMM::cColorFormat Out>
void tDefCMMProcessing<In, Out>::Process(const void* source, void* destination, int32_t count) const
{
    if (count <= 0)
        return;
    const Zenfa::CMM::cXForm* xform = transform();
    const auto* src = static_cast<const uint8_t*>(source);
    auto* dst = static_cast<uint8_t*>(destination);
    if constexpr (std::is_same_v<typename Input::Sample, uint8_t> && Input::kColours == 3 && !Input::kLab) {
        const Zenfa::CMM::sEightBitRoad road = xform->eightBitRoad();
        if (road.axes) {
            // 8-bit colours come out of the kernel as bytes.
            if constexpr (std::is_same_v<typename Output::Sample, uint8_t>) {
                if (road.outputs == int32_t(Output::kColours)) {
                    processEightBit<uint8_t, Output::kLab>(road, src, dst, count);
                    return;
                }
            }
            processEightBit<uint16_t, false>(road, src, dst, count);
            return;
        }
    }
    const Zenfa::CMM::cXForm::EvalFn evaluate = xform->Evaluate;
    // The alpha slot of the input sits after the three colour slots of gray and RGB/Lab, after
    // the four of CMYK.
    constexpr uint32_t alphaIn = Input::kColours < 3 ? 3 : Input::kColours;
    uint16_t wIn[Detail::kInternalSlots] = {}, wOut[Detail::kInternalSlots] = {};
    for (int32_t i = 0; i < count; ++i) {
        // The whole source pixel is read before any of the destination pixel is written.
        const uint16_t alpha = Input::read(src, wIn);
        if constexpr (Output::kExtras == 1)
            wIn[alphaIn] = alpha;
        (xform->*evaluate)(wIn, wOut);
        if constexpr (Output::kExtras == 1)
            wOut[Output::kColours] = wIn[alphaIn];
        Output::write(wOut, dst);
        src += Input::kPixelBytes;
        dst += Output::kPixelBytes;
    }
}

template <Zenfa::CMM::cColorFormat In, Zenfa::CMM::cColorFormat Out>
template <class T, bool Lab>
void tDefCMMProcessing<In, Out>::processEightBit(const Zenfa::CMM::sEightBitRoad& road, const uint8_t* src,
                                                 uint8_t* dst, int32_t count)
{
    if (road.outputs == 3)
        processEightBit<3, T, Lab>(road, src, dst, count);
    else if (road.outputs == 4)
        processEightBit<4, T, Lab>(road, src, dst, count);
    else
        processEightBit<0, T, Lab>(road, src, dst, count);
}

template <Zenfa::CMM::cColorFormat In, Zenfa::CMM::cColorFormat Out>
template <int N, class T, bool Lab>
void tDefCMMProcessing<In, Out>::processEightBit(const Zenfa::CMM::sEightBitRoad& road, const uint8_t* src,
                                                 uint8_t* dst, int32_t count)
{
    constexpr bool bytes = std::is_same_v<T, uint8_t>;
    T w[Detail::kInternalSlots] = {};
    for (int32_t i = 0; i < count; ++i) {
        // The whole source pixel is read before any of the destination pixel is written.
        uint8_t k[Input::kSamples];
        for (uint32_t j = 0; j < Input::kSamples; ++j)
            k[j] = src[Detail::memoryIndex<Input::kOrder>(j, Input::kSamples)];
        Zenfa::CMM::TetrahedralInterp8<N, T, Lab>(*road.axes, road.grid, road.outputs, k, w);
        if constexpr (Output::kExtras == 1) {
            // An 8-bit alpha is copied, as the round trip through its word gives it back.
            if constexpr (Input::kExtras == 0)
                w[Output::kColours] = T(bytes ? 255 : 65535);
            else if constexpr (bytes)
                w[Output::kColours] = k[Input::kColours];
            else
                w[Output::kColours] = Detail::plainToInternal(k[Input::kColours]);
        }
        if constexpr (bytes) {
            for (uint32_t j = 0; j < Output::kSamples; ++j)
                dst[Detail::memoryIndex<Output::kOrder>(j, Output::kSamples)] = w[j];
        } else {
            Output::write(w, dst);
        }
        src += Input::kPixelBytes;
        dst += Output::kPixelBytes;
    }
}

// The base words of the family without their sample size: Lab, Lab+alpha, Gray, Gray+alpha,
// RGB, RGB+alpha, CMYK, CMYK+alpha.
#define VF_CMM_BASE_WORDS_A(M, size, arg)                                                                    \
    M(0x40018u | size, arg)                                                                                  \
    M(0x40098u | size, arg) M(0x50008u | size, arg) M(0x50088u | size, arg) M(0x60018u | size, arg)          \
        M(0x60098u | size, arg) M(0x80020u | size, arg) M(0x800A0u | size, arg)
#define VF_CMM_BASE_WORDS_B(M, size, arg)                                                                    \
    M(0x40018u | size, arg)                                                                                  \
    M(0x40098u | size, arg) M(0x50008u | size, arg) M(0x50088u | size, arg) M(0x60018u | size, arg)          \
        M(0x60098u | size, arg) M(0x80020u | size, arg) M(0x800A0u | size, arg)
// The same words split by alpha.
#define VF_CMM_BASE_WORDS_OPAQUE(M, size, arg)                                                               \
    M(0x40018u | size, arg) M(0x50008u | size, arg) M(0x60018u | size, arg) M(0x80020u | size, arg)
#define VF_CMM_BASE_WORDS_ALPHA(M, size, arg)                                                                \
    M(0x40098u | size, arg) M(0x50088u | size, arg) M(0x60098u | size, arg) M(0x800A0u | size, arg)

// The screen layouts: 8-bit Blue, Green, Red and Blue, Green, Red, Alpha.
constexpr Zenfa::CMM::cColorFormat kScreenBGR = 394265u;
constexpr Zenfa::CMM::cColorFormat kScreenBGRA = 396441u;

#define VF_CMM_FIXED_ONE(extern_, in, out) extern_ template class tDefCMMProcessing<in, out>;
#define VF_CMM_FIXED_ROW_EXTERN(out, in) VF_CMM_FIXED_ONE(extern, in, out)
#define VF_CMM_FIXED_ROW_DEFINE(out, in) VF_CMM_FIXED_ONE(, in, out)
#define VF_CMM_FIXED_COL_EXTERN(in, outSize) VF_CMM_BASE_WORDS_B(VF_CMM_FIXED_ROW_EXTERN, outSize, in)
#define VF_CMM_FIXED_COL_DEFINE(in, outSize) VF_CMM_BASE_WORDS_B(VF_CMM_FIXED_ROW_DEFINE, outSize, in)
// Every pair of base words with the two sample sizes (64 classes).
#define VF_CMM_FIXED_SIZES(kind, inSize, outSize)                                                            \
    VF_CMM_BASE_WORDS_A(VF_CMM_FIXED_COL_##kind, inSize, outSize)
// The 25 screen classes.
#define VF_CMM_SCREEN_BGR(in, unused) VF_CMM_FIXED_ONE(VF_CMM_SCREEN_EXTERN_, in, kScreenBGR)
#define VF_CMM_SCREEN_BGRA(in, unused) VF_CMM_FIXED_ONE(VF_CMM_SCREEN_EXTERN_, in, kScreenBGRA)
#define VF_CMM_FIXED_SCREEN()                                                                                \
    VF_CMM_BASE_WORDS_OPAQUE(VF_CMM_SCREEN_BGR, 0u, ~)                                                       \
    VF_CMM_BASE_WORDS_OPAQUE(VF_CMM_SCREEN_BGR, 1u, ~) VF_CMM_BASE_WORDS_OPAQUE(VF_CMM_SCREEN_BGR, 2u, ~)    \
        VF_CMM_BASE_WORDS_ALPHA(VF_CMM_SCREEN_BGRA, 0u, ~)                                                   \
            VF_CMM_BASE_WORDS_ALPHA(VF_CMM_SCREEN_BGRA, 1u, ~)                                               \
                VF_CMM_BASE_WORDS_ALPHA(VF_CMM_SCREEN_BGRA, 2u, ~) VF_CMM_SCREEN_BGRA(kScreenBGRA, ~)

#ifndef VF_CMM_FIXED_INSTANTIATING
VF_CMM_FIXED_SIZES(EXTERN, 1u, 1u)
VF_CMM_FIXED_SIZES(EXTERN, 1u, 2u)
VF_CMM_FIXED_SIZES(EXTERN, 2u, 1u)
VF_CMM_FIXED_SIZES(EXTERN, 2u, 2u)
VF_CMM_FIXED_SIZES(EXTERN, 0u, 0u)
#define VF_CMM_SCREEN_EXTERN_ extern
VF_CMM_FIXED_SCREEN()
#undef VF_CMM_SCREEN_EXTERN_
#endif

// A new fixed processor for the base words of a factory pair (both without order flags, with
// 0 or 1 extra channel, 8/16-bit on both sides or float on both sides); null for any other pair.
Zenfa::CMM::cProcessing* newFixedProcessing(const Zenfa::CMM::cXForm::ptr_t& transform,
                                            Zenfa::CMM::cColorFormat in, Zenfa::CMM::cColorFormat out);

namespace Detail {
// One creator table per sample-size pair, each in its own translation unit.
using FixedCreator = Zenfa::CMM::cProcessing* (*)(const Zenfa::CMM::cXForm::ptr_t&);
// Indexed by baseWordIndex(in) x 8 + baseWordIndex(out).
using FixedTable = std::array<FixedCreator, 64>;
extern const FixedTable kFixed8to8;
extern const FixedTable kFixed8to16;
extern const FixedTable kFixed16to8;
extern const FixedTable kFixed16to16;
extern const FixedTable kFixedFloat;

// Position of a base word among the eight of its sample size (model order Lab, Gray, RGB, CMYK,
// alpha second); -1 when it is not a base word.
constexpr int baseWordIndex(Zenfa::CMM::cColorFormat w)
{
    const uint32_t bare = w & ~7u;
    const uint32_t words[8] = {0x40018u, 0x40098u, 0x50008u, 0x50088u,
                               0x60018u, 0x60098u, 0x80020u, 0x800A0u};
    for (int i = 0; i < 8; ++i)
        if (bare == words[i])
            return i;
    return -1;
}
constexpr Zenfa::CMM::cColorFormat baseWordAt(int i, uint32_t size)
{
    const uint32_t words[8] = {0x40018u, 0x40098u, 0x50008u, 0x50088u,
                               0x60018u, 0x60098u, 0x80020u, 0x800A0u};
    return words[i] | size;
}

#ifdef VF_CMM_FIXED_INSTANTIATING
template <Zenfa::CMM::cColorFormat I, Zenfa::CMM::cColorFormat O>
Zenfa::CMM::cProcessing* createFixed(const Zenfa::CMM::cXForm::ptr_t& transform)
{
    return new tDefCMMProcessing<I, O>(transform);
}
template <uint32_t InSize, uint32_t OutSize, size_t... K>
constexpr FixedTable fixedTable(std::index_sequence<K...>)
{
    return {{&createFixed<baseWordAt(int(K / 8), InSize), baseWordAt(int(K % 8), OutSize)>...}};
}
#endif
} // namespace Detail

} // namespace Zenfa::DataStorage
