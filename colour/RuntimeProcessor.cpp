/*
 * Picks a reader and a writer for two format words and runs pixels between them through a
 * transform. Nested switches turn sample size, colour layout and order flags into one template
 * instance, so the per-pixel code does not test the word again. Reader and writer meet in 16-bit
 * arrays that the transform's evaluator reads and fills. The converters are chosen at
 * construction; Process checks the transform, then hands the loop to tDynamicProcessor.
 */
#include "colour/RuntimeProcessor.h"

#include "colour/CmmLog.h"

namespace Zenfa::DataStorage {

using Zenfa::CMM::cColorFormat;
using Zenfa::CMM::cXForm;
using Zenfa::CMM::PackRow;
using Zenfa::CMM::UnpackRow;

namespace Detail {

namespace {

// Lab applies the Lab encoding to the first three samples, One spreads gray over slots 0 to 2,
// General maps sample i to slot i. Writers are built just for Lab and General.
enum class Layout { Lab, One, General };

// Loads all samples in canonical order, then converts them. n must not exceed kInternalSlots, the
// size of k; One fills slots up to n + 1, which sInputConv bounds through extrasStart().
template <class T, Layout L, uint32_t Order>
const uint8_t* readPixel(const uint8_t* source, uint16_t* internal, uint32_t n)
{
    T k[kInternalSlots];
    // With order 0xC00 and four samples, k[0] to k[3] come from memory positions 2, 1, 0 and 3.
    for (uint32_t i = 0; i < n; ++i)
        k[i] = loadSample<T>(source + memoryIndex<Order>(i, n) * sizeof(T));
    if constexpr (L == Layout::Lab) {
        const uint32_t colours = n < 3 ? n : 3;
        for (uint32_t i = 0; i < colours; ++i)
            internal[i] = labToInternal(k[i]);
        // Extras of a Lab pixel follow the plain rule: byte 255 becomes 0xFFFF here but 0xFF00 as
        // a colour sample.
        for (uint32_t i = 3; i < n; ++i)
            internal[i] = plainToInternal(k[i]);
    } else if constexpr (L == Layout::One) {
        if (n > 0)
            internal[0] = internal[1] = internal[2] = plainToInternal(k[0]);
        for (uint32_t i = 1; i < n; ++i)
            internal[i + 2] = plainToInternal(k[i]);
    } else {
        for (uint32_t i = 0; i < n; ++i)
            internal[i] = plainToInternal(k[i]);
    }
    return source + n * sizeof(T);
}

template <class T, Layout L, uint32_t Order>
uint8_t* writePixel(const uint16_t* internal, uint8_t* destination, uint32_t n)
{
    // Every canonical value is formed before the first store, so a pixel may be written over
    // the pixel it was read from.
    T k[kInternalSlots];
    for (uint32_t i = 0; i < n; ++i)
        k[i] =
            L == Layout::Lab && i < 3 ? labFromInternal<T>(internal[i]) : plainFromInternal<T>(internal[i]);
    for (uint32_t i = 0; i < n; ++i)
        storeSample<T>(destination + memoryIndex<Order>(i, n) * sizeof(T), k[i]);
    return destination + n * sizeof(T);
}

template <class T, Layout L> UnpackRow readerOf(uint32_t order)
{
    switch (order) {
    case 0x400u:
        return readPixel<T, L, 0x400u>;
    case 0x800u:
        return readPixel<T, L, 0x800u>;
    case 0xC00u:
        return readPixel<T, L, 0xC00u>;
    default:
        return readPixel<T, L, 0u>;
    }
}

template <class T, Layout L> PackRow writerOf(uint32_t order)
{
    switch (order) {
    case 0x400u:
        return writePixel<T, L, 0x400u>;
    case 0x800u:
        return writePixel<T, L, 0x800u>;
    case 0xC00u:
        return writePixel<T, L, 0xC00u>;
    default:
        return writePixel<T, L, 0u>;
    }
}

// Size 0 stands for float. The default case is size 2, because sizeSupported has already turned
// away anything larger.
template <Layout L> UnpackRow readerOfSize(uint32_t size, uint32_t order)
{
    switch (size) {
    case 0:
        return readerOf<float, L>(order);
    case 1:
        return readerOf<uint8_t, L>(order);
    default:
        return readerOf<uint16_t, L>(order);
    }
}

template <Layout L> PackRow writerOfSize(uint32_t size, uint32_t order)
{
    switch (size) {
    case 0:
        return writerOf<float, L>(order);
    case 1:
        return writerOf<uint8_t, L>(order);
    default:
        return writerOf<uint16_t, L>(order);
    }
}

// Sample sizes 3-7 have no converter.
bool sizeSupported(cColorFormat word)
{
    const uint32_t size = Zenfa::CMM::colorFormatSampleSize(word);
    if (size <= 2)
        return true;
    if (Zenfa::CMM::colorFormatModel(word) == Zenfa::CMM::ColorModelLab)
        VF_CMM_CRITICAL() << "Unsupported bytes size: " << size;
    else
        VF_CMM_CRITICAL() << "Unsupported bytes size:" << size;
    return false;
}

// Reduces a word to 0, 0x400, 0x800 or 0xC00. With any other bit left in, the order switches would
// fall to their default and ignore the order.
constexpr uint32_t kOrderMask = Zenfa::CMM::ColorFormatReverse | Zenfa::CMM::ColorFormatExtraFirst;

} // namespace

UnpackRow inputConverterFor(cColorFormat word)
{
    if (!sizeSupported(word))
        return nullptr;
    const uint32_t size = Zenfa::CMM::colorFormatSampleSize(word), order = word & kOrderMask;
    // Lab is tested first, so a one-channel Lab word keeps the Lab rules instead of the gray
    // spread.
    if (Zenfa::CMM::colorFormatModel(word) == Zenfa::CMM::ColorModelLab)
        return readerOfSize<Layout::Lab>(size, order);
    if (Zenfa::CMM::colorFormatChannels(word) == 1)
        return readerOfSize<Layout::One>(size, order);
    return readerOfSize<Layout::General>(size, order);
}

PackRow outputConverterFor(cColorFormat word)
{
    if (!sizeSupported(word))
        return nullptr;
    const uint32_t size = Zenfa::CMM::colorFormatSampleSize(word), order = word & kOrderMask;
    if (Zenfa::CMM::colorFormatModel(word) == Zenfa::CMM::ColorModelLab)
        return writerOfSize<Layout::Lab>(size, order);
    return writerOfSize<Layout::General>(size, order);
}

sInputConv::sInputConv(cColorFormat word)
{
    Format = word;
    // Must match the choice of Layout::One in inputConverterFor, since extrasStart() places the
    // extras by this flag.
    Single = Zenfa::CMM::colorFormatModel(word) != Zenfa::CMM::ColorModelLab &&
             Zenfa::CMM::colorFormatChannels(word) == 1;
    Unpack = inputConverterFor(word);
    // The samples and the extras placed after the colour internal must fit the internal pixel.
    Usable = Unpack && elements() <= kInternalSlots &&
             extrasStart() + Zenfa::CMM::colorFormatExtras(word) <= kInternalSlots;
}

sOutputConv::sOutputConv(cColorFormat word)
{
    Format = word;
    Pack = outputConverterFor(word);
    // Single stays false here, so extras follow the channels directly and elements() alone bounds
    // the slots read: 12 channels and 5 extras make 17 and are refused.
    Usable = Pack && elements() <= kInternalSlots;
}

} // namespace Detail

// A null transform gives word 0 on both sides, so construction completes and Process returns
// early.
cDefCMMProcessing::cDefCMMProcessing(const cXForm::ptr_t& transform)
    : cProcessing(transform), tDynamicProcessor{
                                  Detail::sInputConv(transform ? transform->inputFormat() : 0),
                                  Detail::sOutputConv(transform ? transform->outputFormat() : 0)}
{
}

cDefCMMProcessing::~cDefCMMProcessing() = default;

void cDefCMMProcessing::Process(const void* source, void* destination, int32_t count) const
{
    const cXForm* xform = transform();
    if (!xform || !xform->IsValid())
        return;
    const cXForm::EvalFn evaluate = xform->Evaluate;
    tDynamicProcessor::Process(
        static_cast<const uint8_t*>(source), static_cast<uint8_t*>(destination), count,
        [xform, evaluate](const uint16_t* in, uint16_t* out) { (xform->*evaluate)(in, out); });
}

} // namespace Zenfa::DataStorage
