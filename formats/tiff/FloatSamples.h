#pragma once
// What a TIFF sample reader does with floating-point samples (SampleFormat 3) of 24, 32 and 64
// bits; the 16-bit half member is HalfSamples, which shares these rules. Both frames run on
// these members and store float elements of full scale 1.0.
//
// A sample's value is its exact number. It is limited to 0..1 (below 0 gives 0, above 1 gives 1,
// anything else itself plus 0, so -0 becomes +0 and NaN passes through); a double is limited in
// double precision and then rounded, which gives the same float as rounding first.
//
// Predictor 2 keeps one single-precision running value per channel that adds the sample values
// along the row (a double addition for 64-bit samples), is never limited or wrapped, and is
// limited like a sample when it is written. CIELab a* and b* get 0.5 added before the limit, so
// a negative a* or b* stays below the neutral 0.5 and no element leaves 0..1. A palette index is
// the value truncated toward zero to 32 bits, of which the low 16 bits count; values outside
// the signed 32-bit range and NaN give index 0.

#include "formats/BaseReadWrite.h"

#include <cstdint>
#include <cstring>

namespace Zenfa::Document::FileFormat {

namespace FloatSampleRules {

inline float LimitToUnit(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v + 0.0f);
}

inline float LimitToUnit(double v)
{
    return float(v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v + 0.0));
}

inline uint32_t TruncatedIndex(double v)
{
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return 0;
    return uint32_t(int32_t(v)) & 0xFFFFu;
}

} // namespace FloatSampleRules

// The exact value of a 24-bit float word: sign bit 23, a 7-bit exponent of bias 63 and a 16-bit
// fraction. Exponent 0 holds zero and the subnormals; exponent 127 follows the normal formula.
inline float Float24ToFloat(uint32_t word)
{
    const uint32_t exponent = (word >> 16) & 0x7F;
    const uint32_t fraction = word & 0xFFFF;
    float magnitude;
    if (exponent == 0) {
        magnitude = float(fraction) * 0x1p-78f;
    } else {
        const uint32_t bits = (exponent + 64) << 23 | fraction << 7;
        std::memcpy(&magnitude, &bits, 4);
    }
    return (word & 0x800000) ? -magnitude : magnitude;
}

// The members' shared arithmetic over their value type V (float, or double for 64 bits).
template <class V> struct FloatSampleMember {
    using Element = float;
    static constexpr int ElementType = -3;
    using Value = V;
    using Sum = float;
    static constexpr bool Verbatim = false;
    static constexpr bool LabOnSamples = true;

    static Sum Accumulate(Sum sum, Value sample) { return float(V(sum) + sample); }

    static Element Widen(Value v) { return FloatSampleRules::LimitToUnit(v); }
    static Element WidenLab(Value v) { return FloatSampleRules::LimitToUnit(v + V(0.5)); }
    static uint32_t PaletteIndex(Value v) { return FloatSampleRules::TruncatedIndex(double(v)); }
    static Element PaletteValue(uint16_t v) { return float(v) / 65535.0f; }
    static Element InvertWhiteIsZero(Element v) { return 1.0f - v; }
};

struct Float24 : FloatSampleMember<float> {
    static constexpr uint32_t Bits = 24;
    using Raw = uint8_t;
    static uint32_t RawElements(uint32_t bytes) { return (bytes / 3 + 1) * 3; }
    static bool Decode(BaseReadWrite& stream, Raw* raw, uint32_t bytes)
    {
        return stream.DecodeUInt24(raw, int32_t(bytes / 3)) == int64_t(bytes / 3);
    }
    static Value Fetch(const Raw* row, uint32_t k)
    {
        const uint8_t* p = row + size_t(k) * 3;
        return Float24ToFloat(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16);
    }
};

// IEEE single and double samples, as the codec delivers them in host order.
template <class T> struct IeeeSamples : FloatSampleMember<T> {
    static constexpr uint32_t Bits = 8 * sizeof(T);
    using Raw = T;
    static uint32_t RawElements(uint32_t bytes) { return bytes / uint32_t(sizeof(T)) + 1; }
    static bool Decode(BaseReadWrite& stream, Raw* raw, uint32_t bytes)
    {
        const int32_t count = int32_t(bytes / sizeof(T));
        if constexpr (sizeof(T) == 4)
            return stream.DecodeFloat(raw, count) == int64_t(count);
        else
            return stream.DecodeDouble(raw, count) == int64_t(count);
    }
    static T Fetch(const Raw* row, uint32_t k) { return row[k]; }
};

struct Float32 : IeeeSamples<float> {};

struct Float64 : IeeeSamples<double> {
    // Running values are single precision; the base's double forms serve the samples.
    using FloatSampleMember<double>::Widen;
    using FloatSampleMember<double>::WidenLab;
    using FloatSampleMember<double>::PaletteIndex;
    static Element Widen(float running) { return FloatSampleRules::LimitToUnit(running); }
    static Element WidenLab(float running) { return FloatSampleRules::LimitToUnit(running + 0.5f); }
    static uint32_t PaletteIndex(float running) { return FloatSampleRules::TruncatedIndex(double(running)); }
};

} // namespace Zenfa::Document::FileFormat
