#pragma once
// The codes of the layer and mask information: blend-mode keys against the combiner's mode
// codes, and the file's channel ids against the internal ones.

#include <cstdint>

namespace Zenfa::Document::FileFormat {

// The four characters as one number, the first in the most significant byte.
constexpr uint32_t PsdKey(const char (&key)[5])
{
    return uint32_t(uint8_t(key[0])) << 24 | uint32_t(uint8_t(key[1])) << 16 |
           uint32_t(uint8_t(key[2])) << 8 | uint32_t(uint8_t(key[3]));
}

// Any key the table lacks reads as Normal (2).
int32_t BlendModeFromKey(uint32_t key);
// Codes without a key of their own, and codes outside 1..54, give "norm".
uint32_t BlendKeyFromMode(int32_t mode);
// The internal channel id of a file channel id in a colour model (1 gray, 2 RGB, 3 CMYK, 4 Lab);
// 0 for a pair the table lacks.
int32_t PsdChannelKind(uint32_t colorModel, int16_t id);

} // namespace Zenfa::Document::FileFormat
