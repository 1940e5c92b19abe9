#pragma once
// The ITU-T T.4 code tables that the CCITT codecs decode with: the one-dimensional run codes of
// each colour (terminating 0 to 63, make-up 64 to 1728, and the extended make-up codes 1792 to
// 2560 that both colours share), the end-of-line code and the two-dimensional mode codes, which
// T.6 uses unchanged. They are looked up on the next 12 bits (white), 13 bits (black) or 7 bits
// (modes), with the first bit of the code in bit 0 of the index.

#include <cstdint>

namespace Zenfa::Document::FileFormat::Codecs {

enum class CCITTKind : uint8_t {
    Invalid,
    Terminating,
    MakeUp,
    EndOfLine,
    Pass,
    Horizontal,
    Vertical0,
    VerticalRight1,
    VerticalRight2,
    VerticalRight3,
    VerticalLeft1,
    VerticalLeft2,
    VerticalLeft3,
    Extension
};

struct CCITTEntry {
    CCITTKind kind = CCITTKind::Invalid;
    uint8_t bits = 0;   // the bits the code takes
    uint16_t value = 0; // the run length of a terminating or make-up code
};

constexpr uint32_t CCITTWhiteBits = 12;
constexpr uint32_t CCITTBlackBits = 13;
constexpr uint32_t CCITTModeBits = 7;

// Tables of 2^12, 2^13 and 2^7 entries. The end-of-line entry covers eleven 0 bits; its final 1
// is left for the search of the next row.
const CCITTEntry* CCITTWhiteTable();
const CCITTEntry* CCITTBlackTable();
const CCITTEntry* CCITTModeTable();

} // namespace Zenfa::Document::FileFormat::Codecs
