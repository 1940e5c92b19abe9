#pragma once
// 16-bit IEEE half-precision TIFF samples (BitsPerSample 16, SampleFormat 3) as a sample reader
// member: the same fetch, predictor and layout steps as the 16-bit integers (SampleDepth<16>),
// with each sample decoded to its exact value and clamped into a float plane's 0..1.
//
// The half decode gives exponent 31 no special meaning: it continues the normal formula
// (+-65536 up to +-131008), so infinities and NaNs clamp like any large value and none reaches a
// plane. Predictor 2 sums the stored 16-bit words, as for integers, before the decode; that is
// what writers of differenced half samples produce.

#include "formats/BaseReadWrite.h"

#include <cstdint>

namespace Zenfa::Document::FileFormat {

// The exact value of a half-precision bit pattern, exponent 31 included (see above).
float HalfToFloat(uint16_t bits);

struct HalfSamples {
    static constexpr uint32_t Bits = 16;
    using Element = float;
    static constexpr int ElementType = -3;
    using Raw = uint16_t;
    // Samples are not stored as they arrive.
    static constexpr bool Verbatim = false;

    static uint32_t RawElements(uint32_t bytes) { return bytes / 2 + 1; }
    static bool Decode(BaseReadWrite& stream, Raw* raw, uint32_t bytes)
    {
        return stream.DecodeUInt16(raw, int32_t(bytes / 2)) == int64_t(bytes / 2);
    }
    static uint32_t Fetch(const Raw* row, uint32_t k) { return row[k]; }
    static uint32_t Accumulate(uint32_t sum, uint32_t sample) { return (sum + sample) & 0xFFFF; }

    // Clamped to 0..1; negative zero becomes 0.
    static Element Widen(uint32_t v)
    {
        const float f = HalfToFloat(uint16_t(v));
        return f > 1.0f ? 1.0f : (f > 0.0f ? f : 0.0f);
    }
    // The decoded value truncated toward zero; its low 16 bits (-1.0 gives 65535).
    static uint32_t PaletteIndex(uint32_t v) { return uint32_t(int32_t(HalfToFloat(uint16_t(v)))) & 0xFFFF; }
    static Element PaletteValue(uint16_t v) { return float(v) / 65535.0f; }
    // a* and b* centred on 0.5. The clamp has already turned a negative value into 0, so the
    // stored range is 0.5 to 1.5: float CIELab has no agreed TIFF convention to follow.
    static Element LabRecentre(Element v) { return v + 0.5f; }
    static Element InvertWhiteIsZero(Element v) { return 1.0f - v; }
};

} // namespace Zenfa::Document::FileFormat
