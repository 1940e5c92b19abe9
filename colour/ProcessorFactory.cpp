/*
 * Picks the processor that will run a transform over pixels. createCMMProcessing refuses what no
 * processor handles, then asks newFixedProcessing for a class made for exactly this pair of
 * formats. A null from there is no error: it means that the general cDefCMMProcessing takes the
 * pair.
 */
#include "colour/ProcessorFactory.h"

#include "colour/CmmLog.h"
#include "colour/FixedProcessors.h"
#include "colour/RuntimeProcessor.h"

namespace Zenfa::DataStorage {

using namespace Zenfa::CMM;

namespace {

uint32_t modelColours(uint32_t model)
{
    switch (model) {
    case ColorModelGray:
        return 1;
    case ColorModelCMYK:
        return 4;
    case ColorModelLab:
    case ColorModelRGB:
        return 3;
    // Zero marks a model without a fixed class, and fitsFixedClass rejects it.
    default:
        return 0;
    }
}

// The base word of a factory pair's word: colour count from the model, alpha bit when the
// word has exactly one extra channel.
cColorFormat baseWordOf(cColorFormat w)
{
    // Only model, colour count, alpha and sample size survive, so words that differ in other bits
    // share one index.
    const uint32_t model = colorFormatModel(w);
    return makeColorFormat(model, modelColours(model), colorFormatExtras(w) == 1 ? 1 : 0,
                           colorFormatSampleSize(w));
}

// A fixed class reads exactly the model's colour channels and at most one extra channel per
// pixel; any other word would be read with the wrong stride.
bool fitsFixedClass(cColorFormat w)
{
    const uint32_t model = colorFormatModel(w);
    // A CMYK word with four channels and two extras fails here and goes to the run-time processor.
    return modelColours(model) != 0 && colorFormatChannels(w) == modelColours(model) &&
           colorFormatExtras(w) <= 1;
}

const Detail::FixedTable* tableFor(uint32_t inSize, uint32_t outSize)
{
    if (inSize == Sample8 && outSize == Sample8)
        return &Detail::kFixed8to8;
    if (inSize == Sample8 && outSize == Sample16)
        return &Detail::kFixed8to16;
    if (inSize == Sample16 && outSize == Sample8)
        return &Detail::kFixed16to8;
    if (inSize == Sample16 && outSize == Sample16)
        return &Detail::kFixed16to16;
    if (inSize == SampleFloat && outSize == SampleFloat)
        return &Detail::kFixedFloat;
    // Pairs that mix float and integer samples have no table.
    return nullptr;
}

} // namespace

cProcessing* newFixedProcessing(const cXForm::ptr_t& transform, cColorFormat in, cColorFormat out)
{
    // Joining the words with OR catches a flag on either side with one test.
    if ((in | out) & (ColorFormatReverse | ColorFormatExtraFirst | ColorFormatPlanar | ColorFormatFlavor))
        return nullptr;
    const Detail::FixedTable* table = tableFor(colorFormatSampleSize(in), colorFormatSampleSize(out));
    if (!table || !fitsFixedClass(in) || !fitsFixedClass(out))
        return nullptr;
    const int i = Detail::baseWordIndex(baseWordOf(in)), o = Detail::baseWordIndex(baseWordOf(out));
    if (i < 0 || o < 0)
        return nullptr;
    // The table holds eight outputs per input: input 2 and output 3 select entry 19.
    return (*table)[size_t(i * 8 + o)](transform);
}

cProcessing::ptr_t createCMMProcessing(const cXForm::ptr_t& transform)
{
    // Tested before the formats are read, since a null transform has none to give.
    if (!transform || !transform->IsValid()) {
        VF_CMM_CRITICAL() << "XForm not valid\n";
        return nullptr;
    }
    const cColorFormat in = transform->inputFormat(), out = transform->outputFormat();
    // These flags are refused outright, while reversed or extra-first words only miss the fixed
    // classes and still get the run-time processor.
    if ((in | out) & (ColorFormatPlanar | ColorFormatFlavor)) {
        VF_CMM_CRITICAL() << "Pixel format not supported\n";
        return nullptr;
    }
    if (cProcessing* fixed = newFixedProcessing(transform, in, out))
        return cProcessing::ptr_t(fixed);
    return cProcessing::ptr_t(new cDefCMMProcessing(transform));
}

} // namespace Zenfa::DataStorage
