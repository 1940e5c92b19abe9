#pragma once
// The bilevel facsimile codecs: modified Huffman run lengths (Compression 2, and 32771 with rows
// on 16-bit words), ITU-T T.4 (3: every row after an EOL code, one-dimensional or, with
// T4Options bit 0, chosen by a tag bit) and ITU-T T.6 (4: two-dimensional rows only). They
// deliver rows of 1-bit samples packed most significant bit first, 1 for black whatever the
// PhotometricInterpretation says, and read their bytes through the fill-order table.
//
// A row is decoded into a list of run lengths, white first, then completed so that it sums to
// the block width (a short row ends white, an overlong one loses its last runs), painted, and
// kept as the reference line of the next two-dimensional row. A row with more changes than its
// list holds, or a two-dimensional code that would leave the reference line, ends the row
// there. An invalid code ends its row; the end of the data ends the call with the rows
// complete before it.

#include "formats/tiff/codecs/TiffCCITTTables.h"
#include "formats/tiff/codecs/TiffCodec.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zenfa::Document::FileFormat::Codecs {

class TiffCCITTCodec : public TiffCodec {
public:
    explicit TiffCCITTCodec(TiffFileStruct* stream);
    ~TiffCCITTCodec() override;

    void Start() override;
    // Whole rows of BytesPerRow bytes; the bytes of the complete rows delivered.
    int64_t DecodeUInt8(uint8_t* buffer, int32_t count) override;

protected:
    // Decodes one row into the current line and paints it; false when the block's decoding
    // stops before this row (T.6's end of facsimile block).
    virtual bool decodeRow(uint8_t* row) = 0;

    enum class RowEnd { Done, EndOfLine, Invalid };

    void beginRow();
    RowEnd oneDimensionalRow();
    RowEnd twoDimensionalRow();
    void completeRow();
    void paintRow(uint8_t* row) const;
    // Appends the trailing 0 and makes the current line the reference line.
    void keepAsReference();

    // Bits, first bit in bit 0.
    void need(uint32_t n);
    uint32_t peek(uint32_t n) const { return m_bitBuffer & ((1u << n) - 1); }
    void take(uint32_t n);
    // Drops bits without the end-of-data test, for alignment after a complete row; a later take
    // past the end still fails.
    void drop(uint32_t n);
    uint64_t bitsTaken() const { return m_bitsFetched - m_bitCount; }

    bool m_eolSeen = false;

private:
    bool store(uint32_t run);
    RowEnd run(bool white);
    bool referenceAt(size_t index, uint32_t& value) const;
    bool advanceReference();

    uint8_t m_byteMap[256];
    uint64_t m_bitBuffer = 0;
    uint32_t m_bitCount = 0;
    uint64_t m_bitsFetched = 0;
    uint64_t m_realBits = 0;

    uint32_t m_position = 0;
    uint32_t m_pending = 0;
    uint32_t m_referenceChange = 0;
    size_t m_referenceIndex = 0;
    uint32_t m_capacity = 0;
    std::vector<uint32_t> m_current;
    std::vector<uint32_t> m_reference;
};

class TiffCCITTRLECodec : public TiffCCITTCodec {
public:
    using TiffCCITTCodec::TiffCCITTCodec;

protected:
    bool decodeRow(uint8_t* row) override;
    // Drops the rest of the row's last byte (or word).
    virtual void alignRow();
};

class TiffCCITTRLEWCodec : public TiffCCITTRLECodec {
public:
    using TiffCCITTRLECodec::TiffCCITTRLECodec;

protected:
    void alignRow() override;
};

class TiffCCITT_T4Codec : public TiffCCITTCodec {
public:
    explicit TiffCCITT_T4Codec(TiffFileStruct* stream);

protected:
    bool decodeRow(uint8_t* row) override;

private:
    void findEndOfLine();

    uint32_t m_t4Options;
};

class TiffCCITT_T6Codec : public TiffCCITTCodec {
public:
    using TiffCCITTCodec::TiffCCITTCodec;

protected:
    bool decodeRow(uint8_t* row) override;
};

} // namespace Zenfa::Document::FileFormat::Codecs
