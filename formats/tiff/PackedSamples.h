#pragma once
// Samples packed most significant bit first with no gaps, at the depths whose samples can span
// three bytes. Each always loads the three bytes from floor(bits x n / 8) on, so the buffer needs
// one readable byte after the last byte holding sample bits (the readers keep a spare zero byte).

#include <cstdint>

namespace Zenfa::Document::FileFormat {

namespace PackedDetail {

template <unsigned Bits> inline uint32_t packedSample(const uint8_t* bytes, uint32_t n)
{
    const uint32_t bit = Bits * n;
    const uint8_t* p = bytes + (bit >> 3);
    const uint32_t window = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    return (window >> (24 - Bits - (bit & 7))) & ((1u << Bits) - 1);
}

} // namespace PackedDetail

// Sample n of 11-bit samples; `row` is the start pointer of the packed bytes.
inline uint32_t GetPacked11(const uint8_t* const& row, uint32_t n)
{
    return PackedDetail::packedSample<11>(row, n);
}

inline uint32_t GetPacked13(const uint8_t* row, uint32_t n)
{
    return PackedDetail::packedSample<13>(row, n);
}

inline uint32_t GetPacked15(const uint8_t* row, uint32_t n)
{
    return PackedDetail::packedSample<15>(row, n);
}

} // namespace Zenfa::Document::FileFormat
