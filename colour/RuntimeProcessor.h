#pragma once
// The run-time format conversion processor: converts pixels between any two format words
// through a transform, with an input and an output converter chosen once from the words. It
// serves every pair that has no fixed processor (order flags, float with integer samples,
// model 0 and other models, two or more extra channels).

#include "colour/ColorFormat.h"
#include "colour/Processing.h"
#include "colour/RowFormatters.h"
#include "colour/SampleConverters.h"
#include "colour/cProcessing.h"
#include "colour/cXForm.h"

#include <cstdint>

namespace Zenfa::DataStorage {

namespace Detail {

// The word and the converter's shape as the pixel loop of tDynamicProcessor reads them.
struct sCommonConv {
    Zenfa::CMM::cColorFormat Format = 0;
    // A converter was chosen and the word's samples fit the internal pixel.
    bool Usable = false;
    // Input words of one colour channel put their extras from slot 3.
    bool Single = false;

    uint32_t elements() const
    {
        return Zenfa::CMM::colorFormatChannels(Format) + Zenfa::CMM::colorFormatExtras(Format);
    }
    uint32_t extrasStart() const { return Single ? 3u : Zenfa::CMM::colorFormatChannels(Format); }
};

struct sInputConv : sCommonConv, InputConvDo {
    Zenfa::CMM::UnpackRow Unpack = nullptr;
    explicit sInputConv(Zenfa::CMM::cColorFormat word);
};

struct sOutputConv : sCommonConv, OutputConvDo {
    Zenfa::CMM::PackRow Pack = nullptr;
    explicit sOutputConv(Zenfa::CMM::cColorFormat word);
};

// The converter of a word, or null (with the critical message for sample sizes 3-7).
Zenfa::CMM::UnpackRow inputConverterFor(Zenfa::CMM::cColorFormat word);
Zenfa::CMM::PackRow outputConverterFor(Zenfa::CMM::cColorFormat word);

} // namespace Detail

class cDefCMMProcessing : public Zenfa::CMM::cProcessing,
                          public Zenfa::CMM::tDynamicProcessor<Detail::sInputConv, Detail::sOutputConv> {
public:
    explicit cDefCMMProcessing(const Zenfa::CMM::cXForm::ptr_t& transform);
    ~cDefCMMProcessing() override;

    // Words whose converter is missing, or whose samples do not fit the internal pixel, leave
    // the destination untouched.
    void Process(const void* source, void* destination, int32_t count) const override;
};

} // namespace Zenfa::DataStorage
