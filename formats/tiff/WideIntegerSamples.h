#pragma once
// What a TIFF sample reader does with unsigned integer samples of 24, 32 and 64 bits (every
// SampleFormat but 3, signed samples included): both frames run on these members and store float
// elements of full scale 1.0.
//
// Scaling is exact to the rule of each width and never needs a clamp: 24 bits divide in single
// precision by 2^24 - 1; 32 bits divide in double precision by 2^32 - 1 and round to float (so
// 2^31 - 1 and 2^31 both give 0.5); 64 bits multiply by 2^-64 in double precision (2^64 - 1
// rounds to 2^64 and gives 1.0). Predictor 2 sums the integers modulo 2^D before the scaling.
// CIELab a* and b* are two's complement: their top bit is inverted before the scaling, since
// re-centring a scaled float could not reach 0 and 1 exactly.

#include "formats/BaseReadWrite.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Zenfa::Document::FileFormat {

template <int D> struct WideIntegerSamples {
    static_assert(D == 24 || D == 32 || D == 64, "integer samples of 24, 32 or 64 bits");

    static constexpr uint32_t Bits = D;
    using Element = float;
    static constexpr int ElementType = -3;
    // 24-bit samples stay as their three bytes, least significant first; wider ones are words.
    using Raw = std::conditional_t<D == 24, uint8_t, std::conditional_t<D == 32, uint32_t, uint64_t>>;
    using Value = std::conditional_t<D == 64, uint64_t, uint32_t>;
    using Sum = Value;
    static constexpr bool Verbatim = false;
    static constexpr bool LabOnSamples = true;
    static constexpr uint32_t SampleBytes = D / 8;

    // floor(bytes / sample size) + 1 samples, the last one spare.
    static uint32_t RawElements(uint32_t bytes)
    {
        return (bytes / SampleBytes + 1) * (SampleBytes / uint32_t(sizeof(Raw)));
    }

    static bool Decode(BaseReadWrite& stream, Raw* raw, uint32_t bytes)
    {
        const int32_t count = int32_t(bytes / SampleBytes);
        if constexpr (D == 24)
            return stream.DecodeUInt24(raw, count) == int64_t(count);
        else if constexpr (D == 32)
            return stream.DecodeUInt32(raw, count) == int64_t(count);
        else
            return stream.DecodeUInt64(raw, count) == int64_t(count);
    }

    static Value Fetch(const Raw* row, uint32_t k)
    {
        if constexpr (D == 24) {
            const uint8_t* p = row + size_t(k) * 3;
            return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
        } else {
            return row[k];
        }
    }

    static Sum Accumulate(Sum sum, Value sample)
    {
        if constexpr (D == 24)
            return (sum + sample) & 0xFFFFFFu;
        else
            return Sum(sum + sample); // wraps at 2^32 or 2^64
    }

    static Element Widen(Value v)
    {
        if constexpr (D == 24)
            return float(v) / 16777215.0f;
        else if constexpr (D == 32)
            return float(double(v) / 4294967295.0);
        else
            return float(double(v) * 0x1p-64);
    }
    static Element WidenLab(Value v) { return Widen(v ^ (Value(1) << (D - 1))); }

    static uint32_t PaletteIndex(Value v) { return uint32_t(v & 0xFFFFu); }
    static Element PaletteValue(uint16_t v) { return float(v) / 65535.0f; }
    static Element InvertWhiteIsZero(Element v) { return 1.0f - v; }
};

} // namespace Zenfa::Document::FileFormat
