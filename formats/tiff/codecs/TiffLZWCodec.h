#pragma once
// LZW (Compression 5): 9- to 12-bit codes, Clear 256 and end of information 257. The decoder also
// reads the old variant, recognised by a block that begins with the bytes 00 01, whose codes are
// packed least significant bit first and whose code width grows one code later. The encoder
// always writes the standard variant. FillOrder 2 is undone for 1-bit images only.
//
// Decoding keeps the strings as a table of entries linked to their prefixes, each holding the
// string's first bytes inline, so that a short string is written with one 8-byte store; a
// longer one is copied from where the output already holds it when that lies in the same
// request, and otherwise written backwards from its last byte. The table never grows past the 4096 entries
// that 12-bit codes can name, so links never move. A string cut by the end of a request is finished by the
// next one, so a block may be read in any whole-row requests. After end of information the block
// yields zeros.
//
// The encoder finds strings in an open-addressing hash of (byte, code) and emits Clear when code
// 4093 has been given, or when the compression ratio stops improving at a checkpoint.

#include "formats/tiff/codecs/TiffCodec.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Zenfa::Document::FileFormat::Codecs {

class TiffLZWCodec : public TiffCodec {
public:
    explicit TiffLZWCodec(TiffFileStruct* stream);
    ~TiffLZWCodec() override;

    // Reading only: reads the block's first two bytes to tell the variant (and throws "Read
    // error!" when there are fewer).
    void Start() override;
    // Writing only: ends the block's code stream and resets the encoder; returns 0.
    uint32_t Finish() override;
    // Count bytes. A block whose first code is not Clear, or a code above 257 right after Clear,
    // throws "Read error!", as does the end of the data before end of information.
    int64_t DecodeUInt8(uint8_t* buffer, int32_t count) override;
    // Takes the bytes into the code stream; returns count.
    int64_t EncodeUInt8(const uint8_t* buffer, int32_t count) override;

    bool OldStyle() const { return m_oldStyle; }

private:
    // An entry is one 64-bit word: the string's first Inline bytes (zero past its length) in the
    // low half; above them its length (12 bits), the entry of the string without its last byte
    // (12 bits, unused for single bytes) and its last byte. Clear and end of information have
    // length 0, so that the test for a short string also sets them apart.
    static constexpr uint32_t Inline = 4;
    // The entries and where each one's string begins in the block's output, counted in 32 bits
    // from m_startsBase. The slots past the last entry take the stores made while the table is full.
    struct Tables {
        uint64_t entries[4097];
        uint32_t starts[4098];
    };
    struct Slot {
        int32_t key;
        uint16_t code;
    };

    static constexpr uint32_t NoString = 0xFFFFFFFF;

    template <bool OldStyle> uint32_t decodeCodes(uint8_t* buffer, uint32_t out, uint32_t want);
    void writeString(uint32_t entry, uint32_t from, uint32_t to, uint8_t* out) const;
    void writeCode(uint32_t code);
    void resetEncoder();
    void clearHash();
    void flushOutput();

    // Decoder: m_size entries in use, or 0 before the block's first Clear. The string of the last
    // code read begins at starts[m_size]; the starts are kept within 2^31 of the bytes output so
    // far, so that an older string's start never looks like one in the request.
    std::unique_ptr<Tables> m_tables;
    uint32_t m_size = 0;
    uint64_t m_blockOut = 0;
    uint64_t m_startsBase = 0;
    uint32_t m_pending = NoString;
    uint32_t m_pendingCount = 0;
    uint32_t m_previous = NoString;
    bool m_oldStyle = false;
    bool m_ended = false;

    // Shared by both directions.
    uint64_t m_bitBuffer = 0;
    uint32_t m_bitCount = 0;
    uint32_t m_codeWidth = 9;

    // Encoder.
    uint32_t m_inputCount = 0;
    uint32_t m_outputBits = 0;
    int32_t m_ratio = 0;
    uint32_t m_checkpoint = 10000;
    uint32_t m_maxCode = 511;
    uint16_t m_previousCode = 0xFFFF;
    uint16_t m_nextCode = 258;
    std::vector<Slot> m_hash;
    std::vector<uint8_t> m_output;
    // The codes of an encode call, packed; kept at its largest size.
    std::vector<uint8_t> m_packed;
};

} // namespace Zenfa::Document::FileFormat::Codecs
