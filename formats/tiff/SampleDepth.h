#pragma once
// What a TIFF sample reader does differently per integer sample depth of 1 to 16 bits: how a
// decoded row is held and decoded, how sample k is taken out of it, how a value is widened to the
// plane's element, the modulus of Predictor 2's running sums, and the palette, CIELab and
// WhiteIsZero arithmetic. The one-plane and two-plane frames both run on these members.
//
// Widening is floor(v x full scale / (2^n - 1)), exact and truncated (a 5-bit 16 is 131, not the
// 132 of bit replication). Running sums wrap at 2^n, so the value widened is the sum of the raw
// samples, never a sum of widened values. Palette values keep their 16 bits in 16-bit planes and
// their high byte in 8-bit ones.

#include "formats/BaseReadWrite.h"
#include "formats/tiff/PackedSamples.h"

#include <cstdint>
#include <type_traits>

namespace Zenfa::Document::FileFormat {

template <int D> struct SampleDepth {
    static_assert(D >= 1 && D <= 16, "integer samples of 1 to 16 bits");

    static constexpr uint32_t Bits = D;
    // The plane's element and its type code.
    using Element = std::conditional_t<(D <= 8), uint8_t, uint16_t>;
    static constexpr int ElementType = D <= 8 ? -1 : -2;
    static constexpr uint32_t FullScale = D <= 8 ? 255u : 65535u;
    static constexpr uint32_t MaxSample = (1u << D) - 1u;
    // A decoded row: 16-bit samples arrive as host-order words, every other depth as bytes.
    using Raw = std::conditional_t<(D == 16), uint16_t, uint8_t>;
    // Whole-byte samples are stored as they arrive.
    static constexpr bool Verbatim = D == 8 || D == 16;
    // A fetched sample and a Predictor 2 running sum.
    using Value = uint32_t;
    using Sum = uint32_t;
    // CIELab a* and b* are re-centred on the widened elements (LabRecentre).
    static constexpr bool LabOnSamples = false;

    // Elements of the raw buffer for `bytes` decoded bytes, with the spare zero element that lets
    // Fetch load one byte past the last sample.
    static uint32_t RawElements(uint32_t bytes) { return bytes / uint32_t(sizeof(Raw)) + 1; }

    // Decodes `bytes` bytes of the current block; false when the codec delivers another count.
    static bool Decode(BaseReadWrite& stream, Raw* raw, uint32_t bytes)
    {
        if constexpr (D == 16)
            return stream.DecodeUInt16(raw, int32_t(bytes / 2)) == int64_t(bytes / 2);
        else
            return stream.DecodeUInt8(raw, int32_t(bytes)) == int64_t(bytes);
    }

    // Sample k of a row that starts at `row`, counted most significant bit first.
    static uint32_t Fetch(const Raw* row, uint32_t k)
    {
        if constexpr (D == 8 || D == 16) {
            return row[k];
        } else if constexpr (D == 1 || D == 2 || D == 4) {
            constexpr uint32_t perByte = 8 / D;
            const uint32_t shift = 8 - D - (k % perByte) * D;
            return (uint32_t(row[k / perByte]) >> shift) & MaxSample;
        } else if constexpr (D == 11) {
            return GetPacked11(row, k);
        } else if constexpr (D == 13) {
            return GetPacked13(row, k);
        } else if constexpr (D == 15) {
            return GetPacked15(row, k);
        } else if constexpr (D == 14) {
            return PackedDetail::packedSample<14>(row, k);
        } else {
            // 3, 5, 6, 7, 9, 10, 12: a sample always lies within a two-byte window.
            const uint32_t bit = k * D;
            const uint8_t* p = row + (bit >> 3);
            const uint32_t window = uint32_t(p[0]) << 8 | p[1];
            return (window >> (16 - D - (bit & 7))) & MaxSample;
        }
    }

    static Element Widen(uint32_t v)
    {
        if constexpr (D == 8 || D == 16)
            return Element(v);
        else
            return Element(v * FullScale / MaxSample);
    }

    static uint32_t Accumulate(uint32_t sum, uint32_t sample) { return (sum + sample) & MaxSample; }

    // A palette index is the (summed) sample itself.
    static uint32_t PaletteIndex(uint32_t v) { return v; }

    static Element PaletteValue(uint16_t v)
    {
        if constexpr (D <= 8)
            return Element(v >> 8);
        else
            return Element(v);
    }

    // Signed a* and b* become offsets with the middle of the range for zero.
    static Element LabRecentre(Element v) { return Element(v ^ (FullScale / 2 + 1)); }
    static Element InvertWhiteIsZero(Element v) { return Element(FullScale - v); }
};

} // namespace Zenfa::Document::FileFormat
