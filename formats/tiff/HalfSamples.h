#pragma once
// 16-bit IEEE half-precision TIFF samples (BitsPerSample 16, SampleFormat 3) as a sample reader
// member: 16-bit words as the 16-bit integers read them, each decoded to its exact value, with
// the limit, predictor, palette and CIELab rules of the other floating-point members
// (FloatSamples.h).
//
// The half decode gives exponent 31 no special meaning: it continues the normal formula
// (+-65536 up to +-131008), so infinities and NaNs are limited like any large value and none
// reaches a plane. Predictor 2 adds the decoded values, not the stored words.

#include "formats/BaseReadWrite.h"
#include "formats/tiff/FloatSamples.h"

#include <cstdint>

namespace Zenfa::Document::FileFormat {

// The exact value of a half-precision bit pattern, exponent 31 included (see above).
float HalfToFloat(uint16_t bits);

struct HalfSamples : FloatSampleMember<float> {
    static constexpr uint32_t Bits = 16;
    using Raw = uint16_t;

    static uint32_t RawElements(uint32_t bytes) { return bytes / 2 + 1; }
    static bool Decode(BaseReadWrite& stream, Raw* raw, uint32_t bytes)
    {
        return stream.DecodeUInt16(raw, int32_t(bytes / 2)) == int64_t(bytes / 2);
    }
    static Value Fetch(const Raw* row, uint32_t k) { return HalfToFloat(row[k]); }
};

} // namespace Zenfa::Document::FileFormat
