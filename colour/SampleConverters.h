#pragma once
// The sample arithmetic shared by the run-time and the fixed conversion processors: how an
// 8-bit, 16-bit or float sample of a format word becomes a 16-bit internal value and back, and
// how a pixel's samples are ordered in memory. Lab colour channels inside are in the 16-bit
// version 2 encoding (L 100 = 0xFF00, a and b 0 = 0x8000); 16-bit Lab in memory uses the
// version 4 encoding (L 100 = 0xFFFF).

#include "frame/RoundHalfAway.h"

#include <cstdint>
#include <cstring>

namespace Zenfa::DataStorage::Detail {

// Tags shared by the input and output converters of both processor kinds.
struct InputConvDo {};
struct OutputConvDo {};

// Internal pixels hold at most this many values.
constexpr uint32_t kInternalSlots = 16;

// The single-precision values nearest to 1/65535 (0x37800080) and 1/65280 (0x37808081).
constexpr float kInv65535 = 1.0f / 65535.0f;
constexpr float kInv65280 = 1.0f / 65280.0f;

template <class T> inline T loadSample(const uint8_t* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class T> inline void storeSample(uint8_t* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

// Plain rules: every channel except the three colour channels of a Lab word.
inline uint16_t plainToInternal(uint8_t x)
{
    return uint16_t(x * 257u);
}
inline uint16_t plainToInternal(uint16_t x)
{
    return x;
}
inline uint16_t plainToInternal(float x)
{
    return roundHalfAway<uint16_t>(x * 65535.0f);
}

template <class T> T plainFromInternal(uint16_t v);
template <> inline uint8_t plainFromInternal<uint8_t>(uint16_t v)
{
    return uint8_t((v + 127u) / 257u);
}
template <> inline uint16_t plainFromInternal<uint16_t>(uint16_t v)
{
    return v;
}
template <> inline float plainFromInternal<float>(uint16_t v)
{
    return float(v) * kInv65535;
}

// Lab colour rules.
inline uint16_t labToInternal(uint8_t x)
{
    return uint16_t(x * 256u);
}
inline uint16_t labToInternal(uint16_t x)
{
    return uint16_t((x * 256u + 128u) / 257u);
}
inline uint16_t labToInternal(float x)
{
    return roundHalfAway<uint16_t>(x * 65280.0f);
}

template <class T> T labFromInternal(uint16_t v);
template <> inline uint8_t labFromInternal<uint8_t>(uint16_t v)
{
    return uint8_t(((v < 0xFF00u ? v : 0xFF00u) + 127u) / 256u);
}
template <> inline uint16_t labFromInternal<uint16_t>(uint16_t v)
{
    return uint16_t(((v < 0xFF00u ? v : 0xFF00u) * 257u + 128u) / 256u);
}
template <> inline float labFromInternal<float>(uint16_t v)
{
    return v > 0xFF00u ? 1.0f : float(v) * kInv65280;
}

// The memory position of canonical sample i of an n-sample pixel under the order flags
// (0x400 reverse, 0x800 extra-first). Reading k[i] = m[pos(i)] and writing m[pos(i)] = k[i] are
// exact inverses.
template <uint32_t Order> constexpr uint32_t memoryIndex(uint32_t i, uint32_t n)
{
    if constexpr (Order == 0x400u)
        return n - 1 - i;
    else if constexpr (Order == 0x800u)
        return i + 1 < n ? i + 1 : 0;
    else if constexpr (Order == 0xC00u)
        return i + 1 < n ? n - 2 - i : n - 1;
    else
        return i;
}

} // namespace Zenfa::DataStorage::Detail
