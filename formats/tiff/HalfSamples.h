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
#include <cstring>

namespace Zenfa::Document::FileFormat {

// The exact value of a half-precision bit pattern, exponent 31 included (see above). Both forms
// are computed and one is chosen, so that a loop over a row vectorizes.
inline float HalfToFloat(uint16_t bits)
{
    const uint32_t exponent = (bits >> 10) & 0x1Fu;
    const uint32_t fraction = bits & 0x3FFu;
    // Zero and the subnormals: fraction x 2^-24, exact.
    const float small = float(fraction) * 0x1p-24f;
    // The same number as a single: exponent rebased by 127 - 15, fraction widened by 13 bits.
    // Exponent 31 lands on a finite single as well.
    const uint32_t single = (exponent + 112) << 23 | fraction << 13;
    float normal;
    std::memcpy(&normal, &single, 4);
    uint32_t magnitude;
    const float chosen = exponent == 0 ? small : normal;
    std::memcpy(&magnitude, &chosen, 4);
    const uint32_t out = magnitude | uint32_t(bits & 0x8000u) << 16;
    float value;
    std::memcpy(&value, &out, 4);
    return value;
}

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
