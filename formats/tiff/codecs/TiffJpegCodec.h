#pragma once
// JPEG-compressed TIFF (Compression 7 with a JPEGTables stream, and the older Compression 6 with
// table offsets): every strip or tile is a baseline sequential JPEG stream of 8 or 12 bits with
// Huffman coding, decoded here without the JPEG library. Tables read at construction serve every
// block of the directory; a DQT or DHT inside a block replaces the table of its id for that block
// and the ones after it. A block that does not begin with SOI is entropy-coded data only, laid
// out by the directory (old-style files).
//
// Start reads the block's marker segments, big-endian whatever the file's order, and refuses a
// block this decoder cannot lay out ("Damaged file!": a frame other than SOF0 or SOF1, more than
// four components, sampling factors it cannot place, a precision other than 8 or 12, a missing
// quantisation table). DecodeUInt8 then delivers sample rows out of a band of one MCU row; any
// failure while decoding ends the call with the bytes delivered before it. The end of the file
// reads as an EOI marker would, so a last block without EOI keeps its last row.
//
// Writing: every block becomes an abbreviated baseline stream of 8-bit samples (SOI, an Adobe
// segment for CMYK, SOF0, SOS, the entropy data, EOI) whose quantisation tables (Annex K of ITU
// T.81 scaled by the quality) and fixed Annex K Huffman tables are written once by
// MakeJpegTables. Rows are gathered into the band and encoded one MCU row at a time; Finish
// encodes a partly filled last band in full.

#include "formats/tiff/codecs/HuffmanTree.h"
#include "formats/tiff/codecs/TiffCodec.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace Zenfa::Document::FileFormat {


namespace Codecs {

class TiffJpegCodec : public TiffCodec {
public:
    // Tables from a JPEGTables stream.
    TiffJpegCodec(TiffFileStruct* stream, const QByteArray& jpegTables);
    // Quantisation, DC and AC table k read at the k-th offset of each list, for component k.
    TiffJpegCodec(TiffFileStruct* stream, const std::vector<uint32_t>& qOffsets,
                  const std::vector<uint32_t>& dcOffsets, const std::vector<uint32_t>& acOffsets);
    // Every table comes from the blocks.
    explicit TiffJpegCodec(TiffFileStruct* stream);
    // The encoder; quality 0 acts as 1, above 100 as 100.
    TiffJpegCodec(TiffFileStruct* stream, uint32_t quality);
    ~TiffJpegCodec() override;

    // The JPEGTables value of an encoder: SOI, DQT 0, DQT 1, DHT DC 0, AC 0, DC 1, AC 1, EOI.
    static QByteArray MakeJpegTables(const TiffJpegCodec& codec);

    // Each starts a block and writes its header; a side above 65535 throws "Image is too large!".
    void SetStripRows(uint32_t rows) override;
    void SetTileSize(uint32_t width, uint32_t rows) override;
    // Rows of interleaved 8-bit samples; returns count.
    int64_t EncodeUInt8(const uint8_t* buffer, int32_t count) override;
    // Ends the block: the pending band, the last byte filled with 1 bits, EOI. Returns 0.
    uint32_t Finish() override;

    // The quantisation table of an id (0 or 1 for the encoder), zigzag order; null when none.
    const uint16_t* QuantTable(uint8_t id) const;

    void Start() override;
    int64_t DecodeUInt8(uint8_t* buffer, int32_t count) override;

    // The orthonormal 8 x 8 inverse DCT: coefficients and quantisers in zigzag order, the result
    // in natural order, not level-shifted.
    static void InverseDct(const int16_t coef[64], const uint16_t quant[64], float out[64]);
    // T[x][u] at 8x + u: 0.5 cos((2x + 1) u pi / 16), 1 / sqrt(8) for u = 0; built once, shared
    // read-only by the decoder and the encoder.
    static const float* CosineTable();
    // Natural (row-major) index -> position in the zigzag sequence.
    static const uint8_t* ZigzagOfNatural();

private:
    // One block's dequantised coefficients in natural order; only the entries named by the masks
    // (a bit per non-zero row, and per non-zero column of each row) are set.
    struct SparseBlock {
        alignas(16) float f[64];
        uint32_t rows;
        uint8_t columns[8];

        void clear()
        {
            rows = 0;
            for (uint8_t& c : columns)
                c = 0;
        }
        void set(int natural, int16_t coefficient, uint16_t quantiser)
        {
            if (coefficient == 0)
                return;
            f[natural] = float(int32_t(coefficient) * int32_t(int16_t(quantiser)));
            rows |= 1u << (natural >> 3);
            columns[natural >> 3] |= uint8_t(1u << (natural & 7));
        }
    };
    static void inverseDct(const SparseBlock& block, float out[64]);

    void readTables(TiffFileStruct& stream);
    void readHeader();
    void readFrame();
    void readScan(uint16_t length);
    void readQuantTables(TiffFileStruct& stream, int32_t length);
    void readHuffmanTables(TiffFileStruct& stream, int32_t length);
    void readOldQuantTable(uint32_t k, uint32_t offset);
    void readOldHuffmanTable(uint32_t k, uint32_t offset, std::map<uint8_t, HuffmanTablePtr>& tables,
                             std::array<uint32_t, 4>& tableOf);
    void checkLayout() const;
    void resolveTables();
    void prepareBuffers();
    void decodeMcuRow();
    void decodeMcu();
    void decodeBlock(SparseBlock& coef, uint32_t component);
    uint8_t decodeSymbol(const HuffmanTreeData& table);
    uint32_t receiveBits(int n);
    int entropyByte();
    int endOfData();
    void refillBits();
    void requireBits(int n) const;
    void restartBits();
    bool threeTransformed() const;
    void writeThree(uint32_t mh);
    void writeFour(uint32_t mh);
    void writeOne();

    struct EncodeTable {
        uint32_t code[256] = {};
        uint8_t length[256] = {};
    };
    static void makeEncodingTable(const uint8_t* counts, const uint8_t* symbols, int largest, EncodeTable& table);
    void writeHeader();
    void encodeMcuRow();
    void encodeMcu();
    void forwardDct(const float* block, const uint16_t* quant, int16_t coef[64]) const;
    void encodeBlock(const int16_t coef[64], int16_t& pred, const EncodeTable& dc, const EncodeTable& ac);
    void emitBits(uint32_t code, int size);
    void drainBits();
    void flushOutput();

    uint32_t McuCounter = 0;
    uint32_t RestartInterval = 0;
    uint32_t AdobeTransform = 0;
    // Bits read ahead by the decoder, or pending in the encoder, the next one at bit 63.
    uint64_t BitBuffer = 0;
    int32_t BitCount = 0;
    uint32_t MaxV = 1;
    uint32_t MaxH = 1;
    int32_t NextRow = 0;
    int32_t LastBandRow = -1;
    bool JfifSeen = false;
    bool AdobeSeen = false;
    bool RgbIds = false;
    bool CmykIds = false;
    // A frame or scan this decoder does not lay out was read; Start refuses the block.
    bool Refused = false;
    // An EOI, or the end of the data read as one, was met in the entropy data.
    bool EndSeen = false;
    // Of the decoder's bits read ahead, those past the end of the data.
    int32_t PadBits = 0;
    // An old-style offset list had more entries than components can name.
    bool TooManyOffsets = false;
    std::vector<uint8_t> HSampling;
    std::vector<uint8_t> VSampling;
    uint32_t Photometric = 0;
    std::vector<int16_t> DcPredictors;
    std::array<uint32_t, 4> QuantTableOf{};
    std::array<uint32_t, 4> DcTableOf{};
    std::array<uint32_t, 4> AcTableOf{};
    std::vector<uint8_t> Band;
    std::vector<uint8_t*> BandRows;
    std::vector<std::vector<std::array<float, 64>>> ComponentBlocks;
    std::vector<uint8_t*> McuCursor;
    std::map<uint8_t, HuffmanTablePtr> DcTables;
    std::map<uint8_t, HuffmanTablePtr> AcTables;
    std::map<uint8_t, std::array<uint16_t, 64>> QuantTables;
    // The tables of each component for the block being decoded (null: none), set by Start.
    std::array<const HuffmanTreeData*, 4> BlockDc{};
    std::array<const HuffmanTreeData*, 4> BlockAc{};
    std::array<const uint16_t*, 4> BlockQuant{};
    bool BandPending = false;
    EncodeTable DcEncodeTables[2];
    EncodeTable AcEncodeTables[2];
    std::vector<uint8_t> Output;
};

} // namespace Codecs
} // namespace Zenfa::Document::FileFormat
