// The writing side of the TIFF JPEG codec.

#include "formats/tiff/codecs/TiffJpegCodec.h"

#include "formats/FileFormatError.h"
#include "formats/tiff/codecs/JpegPixelKernels.h"
#include "formats/tiff/codecs/JpegSegmentOrder.h"
#include "formats/tiff/TiffFileStruct.h"

#include <QtGlobal>

#include <emmintrin.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Zenfa::Document::FileFormat::Codecs {

namespace {

// ITU T.81 Annex K, Tables K.1 and K.2, natural order.
constexpr uint8_t kLuminanceQuant[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr uint8_t kChrominanceQuant[64] = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// Tables K.3 to K.6: counts of codes of lengths 1 to 16, then the symbols.
constexpr uint8_t kDcLuminanceCounts[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
constexpr uint8_t kDcChrominanceCounts[16] = {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
constexpr uint8_t kDcSymbols[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
// The counts of each table must sum to its number of symbols, 162 for AC and 12 for DC: both
// makeEncodingTable and appendHuffman walk the symbols by these counts.
constexpr uint8_t kAcLuminanceCounts[16] = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D};
constexpr uint8_t kAcLuminanceSymbols[162] = {
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22,
    0x71, 0x14, 0x32, 0x81, 0x91, 0xA1, 0x08, 0x23, 0x42, 0xB1, 0xC1, 0x15, 0x52, 0xD1, 0xF0, 0x24, 0x33,
    0x62, 0x72, 0x82, 0x09, 0x0A, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x34,
    0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x53, 0x54, 0x55,
    0x56, 0x57, 0x58, 0x59, 0x5A, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x73, 0x74, 0x75, 0x76,
    0x77, 0x78, 0x79, 0x7A, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x92, 0x93, 0x94, 0x95, 0x96,
    0x97, 0x98, 0x99, 0x9A, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xB2, 0xB3, 0xB4, 0xB5,
    0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xD2, 0xD3, 0xD4,
    0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xF1,
    0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA};
constexpr uint8_t kAcChrominanceCounts[16] = {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77};
constexpr uint8_t kAcChrominanceSymbols[162] = {
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71, 0x13,
    0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xA1, 0xB1, 0xC1, 0x09, 0x23, 0x33, 0x52, 0xF0, 0x15, 0x62,
    0x72, 0xD1, 0x0A, 0x16, 0x24, 0x34, 0xE1, 0x25, 0xF1, 0x17, 0x18, 0x19, 0x1A, 0x26, 0x27, 0x28, 0x29,
    0x2A, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x53, 0x54,
    0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x73, 0x74, 0x75,
    0x76, 0x77, 0x78, 0x79, 0x7A, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x92, 0x93, 0x94,
    0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xB2, 0xB3,
    0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xD2,
    0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA,
    0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA};

[[noreturn]] void untranslated(const char* text)
{
    throw FileFormatError(QString::fromLatin1(text));
}

// sums[i] = (sums[i] + v[2i]) + v[2i + 1] for i = 0, 1.
inline void addPairs(float* sums, __m128 v)
{
    // For v = a, b, c, d the low lanes of even are a, c and those of odd are b, d, so the sums
    // become (s0 + a) + b and (s1 + c) + d. Float addition depends on its order, so even must go
    // in before odd. The upper two lanes are ignored by the store.
    const __m128 even = _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 odd = _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 1, 3, 1));
    __m128 s = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(sums));
    s = _mm_add_ps(_mm_add_ps(s, even), odd);
    _mm_storel_pi(reinterpret_cast<__m64*>(sums), s);
}

// Copied through memcpy because p need not be aligned: three-byte pixels start at offsets 0, 3, 6
// and 9.
int32_t wordAt(const uint8_t* p)
{
    int32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

int bitLength(int v)
{
    // __builtin_clz is undefined for 0, hence the separate case. The sign does not count: 5 and -5
    // both give 3, 255 gives 8, 1024 gives 11.
    const unsigned m = unsigned(std::abs(v));
    return m == 0 ? 0 : 32 - __builtin_clz(m);
}


// Big-endian, as JPEG markers and segment lengths are; bits above the low 16 are dropped.
void appendWord(QByteArray& out, int v)
{
    out += char((v >> 8) & 0xFF);
    out += char(v & 0xFF);
}

// Writes one DHT segment. The high nibble of classId is the class (0 for DC, 1 for AC) and the low
// nibble the table id that SOS refers to. The length counts its own two bytes: 31 for a 12-symbol
// table, 181 for 162 symbols.
void appendHuffman(QByteArray& out, int classId, const uint8_t* counts, const uint8_t* symbols)
{
    int total = 0;
    for (int i = 0; i < 16; ++i)
        total += counts[i];
    appendWord(out, 0xFFC4);
    appendWord(out, 2 + 1 + 16 + total);
    out += char(classId);
    out.append(reinterpret_cast<const char*>(counts), 16);
    out.append(reinterpret_cast<const char*>(symbols), total);
}

// T[y][v] in all four lanes, by frequency v and position y, for the transform's second pass.
struct SpreadCosines {
    // Aligned because forwardDct reads it with _mm_load_ps, which needs 16-byte addresses.
    alignas(16) float t[8][8][4];
    SpreadCosines()
    {
        const float* table = TiffJpegCodec::CosineTable();
        for (int v = 0; v < 8; ++v)
            for (int y = 0; y < 8; ++y)
                for (float& lane : t[v][y])
                    lane = table[8 * y + v];
    }
};

const SpreadCosines& spreadCosines()
{
    // Built on the first call, which C++ makes thread-safe; the encoding constructor makes that
    // call so that the first block does not pay for it.
    static const SpreadCosines table;
    return table;
}

} // namespace

// Sets up everything that stays the same for all blocks of the image: quantisers, sampling
// factors, table choices and Huffman codes. The state of a single block is set by SetStripRows,
// which has to run before the first EncodeUInt8 of each block.
TiffJpegCodec::TiffJpegCodec(TiffFileStruct* stream, uint32_t quality) : TiffJpegCodec(stream)
{
    spreadCosines();
    // The encoder takes interleaved 8-bit rows; it reads the band as such.
    if (BitsPerSample != 8 || SamplesPerPixel == 0 || SamplesPerPixel > 4 || MaxH == 0 || MaxV == 0)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
    // The band holds one MCU row of the block's width, which SOF cannot state above 65535.
    if (BlockWidth > 65535)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Image is too large!"));
    // Makes writeHeader add the Adobe segment.
    CmykIds = stream->ColorClass == 3;
    BandPending = false;

    // Quality 1 to 100 becomes a percentage applied to the Annex K values. Quality 75 gives 50, so
    // 16 becomes (16 * 50 + 50) / 100 = 8; quality 10 gives 500 and 80. Quality 0 is taken as 1,
    // which avoids the division by zero. At 100 the scale is 0 and the clamp lifts every entry to
    // 1, so forwardDct never divides by zero with these tables; the upper clamp keeps them within
    // 8 bits.
    const uint32_t q = quality == 0 ? 1 : std::min<uint32_t>(quality, 100);
    const uint32_t scale = q <= 49 ? 5000 / q : 200 - 2 * q;
    std::array<uint16_t, 64> luminance{}, chrominance{};
    // The tables are stored in zigzag order, so that MakeJpegTables can write them as they stand;
    // forwardDct goes through the same permutation to find an entry.
    const uint8_t* zigzag = ZigzagOfNatural();
    for (int n = 0; n < 64; ++n) {
        const int z = zigzag[n];
        luminance[size_t(z)] = uint16_t(std::clamp<uint32_t>((kLuminanceQuant[n] * scale + 50) / 100, 1, 255));
        chrominance[size_t(z)] = uint16_t(std::clamp<uint32_t>((kChrominanceQuant[n] * scale + 50) / 100, 1, 255));
    }
    QuantTables[0] = luminance;
    QuantTables[1] = chrominance;

    // Components 1 and 2 are the subsampled ones, with one block per MCU. Component 0, and 3 when
    // there is one, keep full resolution with MaxH * MaxV blocks.
    HSampling.assign(SamplesPerPixel, 1);
    VSampling.assign(SamplesPerPixel, 1);
    HSampling[0] = uint8_t(MaxH);
    VSampling[0] = uint8_t(MaxV);
    if (SamplesPerPixel == 4) {
        HSampling[3] = uint8_t(MaxH);
        VSampling[3] = uint8_t(MaxV);
    }
    // One id serves for the quantiser, DC and AC tables alike: 1 for the two chroma components, 0
    // for the others.
    for (uint32_t c = 0; c < SamplesPerPixel; ++c) {
        const uint32_t id = (c == 1 || c == 2) ? 1 : 0;
        QuantTableOf[c] = DcTableOf[c] = AcTableOf[c] = id;
    }

    // Index, counted from the block's first row, of the last row in the current band: 15 when MaxV
    // is 2.
    LastBandRow = int32_t(MaxV * 8) - 1;
    makeEncodingTable(kDcLuminanceCounts, kDcSymbols, 15, DcEncodeTables[0]);
    makeEncodingTable(kAcLuminanceCounts, kAcLuminanceSymbols, 255, AcEncodeTables[0]);
    makeEncodingTable(kDcChrominanceCounts, kDcSymbols, 15, DcEncodeTables[1]);
    makeEncodingTable(kAcChrominanceCounts, kAcChrominanceSymbols, 255, AcEncodeTables[1]);
    prepareBuffers();
}

// The 64 entries are in zigzag order; an id without a table gives null.
const uint16_t* TiffJpegCodec::QuantTable(uint8_t id) const
{
    const auto it = QuantTables.find(id);
    return it == QuantTables.end() ? nullptr : it->second.data();
}

// Assigns canonical codes: codes of one length count upwards, and going to the next length appends
// a 0 bit. With the luminance DC counts, length 2 gets 00, length 3 gets 010 to 110 and length 4
// gets 1110. The result is indexed by symbol, not by position in the list.
void TiffJpegCodec::makeEncodingTable(const uint8_t* counts, const uint8_t* symbols, int largest, EncodeTable& table)
{
    std::vector<int> lengths;
    for (int l = 1; l <= 16; ++l)
        for (int i = 0; i < counts[l - 1]; ++i)
            lengths.push_back(l);
    std::vector<uint32_t> codes(lengths.size());
    uint32_t code = 0;
    size_t k = 0;
    for (int l = 1; l <= 16; ++l) {
        while (k < lengths.size() && lengths[k] == l)
            codes[k++] = code++;
        // After the codes of length l, code is one past the last one used. Reaching 2^l means that
        // the code of all 1 bits was given out, which JPEG reserves, or that the counts ask for
        // more codes than exist.
        if (code >= (uint32_t(1) << l))
            untranslated("Bad huff table");
        code <<= 1;
    }
    // Length 0 marks a symbol without a code. The loop below uses it to detect duplicates, and
    // emitBits throws when asked to write such a symbol.
    std::memset(table.length, 0, sizeof(table.length));
    for (size_t i = 0; i < lengths.size(); ++i) {
        const uint8_t s = symbols[i];
        if (s > largest || table.length[s] != 0)
            untranslated("Bad huff table");
        table.code[s] = codes[i];
        table.length[s] = uint8_t(lengths[i]);
    }
}

// Builds an abbreviated stream of tables only: SOI, DQT and DHT segments, EOI. The streams started
// by writeHeader carry no tables themselves, so a decoder needs this one to read them, and the
// table ids must match those in QuantTableOf, DcTableOf and AcTableOf.
QByteArray TiffJpegCodec::MakeJpegTables(const TiffJpegCodec& codec)
{
    QByteArray out;
    appendWord(out, 0xFFD8);
    for (const auto& [id, table] : codec.QuantTables) {
        // A single entry above 255 makes the whole table 16-bit, flagged by 1 in the high nibble
        // of the id byte. The lengths are 2 + 1 + 64 = 67 and 2 + 1 + 128 = 131.
        const bool wide = std::any_of(table.begin(), table.end(), [](uint16_t v) { return v > 255; });
        appendWord(out, 0xFFDB);
        appendWord(out, wide ? 131 : 67);
        out += char(wide ? 0x10 + id : id);
        for (uint16_t v : table) {
            if (wide)
                appendWord(out, v);
            else
                out += char(v);
        }
    }
    appendHuffman(out, 0x00, kDcLuminanceCounts, kDcSymbols);
    appendHuffman(out, 0x10, kAcLuminanceCounts, kAcLuminanceSymbols);
    // A codec built with a quality holds quantisers 0 and 1 whatever its number of components, so
    // it gets all four Huffman tables.
    if (codec.QuantTables.size() > 1) {
        appendHuffman(out, 0x01, kDcChrominanceCounts, kDcSymbols);
        appendHuffman(out, 0x11, kAcChrominanceCounts, kAcChrominanceSymbols);
    }
    appendWord(out, 0xFFD9);
    return out;
}

// Starts a strip or tile as a JPEG stream of its own. DC prediction restarts at 0 and row counting
// at the first row; Finish resets neither, so this call is needed before each block. Pending rows
// or bits of a block that was not finished are discarded.
void TiffJpegCodec::SetStripRows(uint32_t rows)
{
    RowsPerBlock = rows;
    writeHeader();
    DcPredictors.assign(SamplesPerPixel, 0);
    NextRow = 0;
    LastBandRow = int32_t(MaxV * 8) - 1;
    BitBuffer = 0;
    BitCount = 0;
    BandPending = false;
}

void TiffJpegCodec::SetTileSize(uint32_t width, uint32_t rows)
{
    if (width > 65535 || rows > 65535)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Image is too large!"));
    if (width != BlockWidth) {
        // The band and the row length follow the tile's width.
        BlockWidth = width;
        BytesPerRow = (uint32_t(BitsPerSample) * SamplesPerPixel * width + 7) / 8;
        prepareBuffers();
    }
    // Comes last because the header written there states BlockWidth.
    SetStripRows(rows);
}

// Writes the part of the stream before the entropy-coded data: SOI, the Adobe segment for CMYK,
// SOF0 and SOS. It goes straight to the file, so it has to precede the first flushOutput of the
// block. SOF0 stores height and width in 16 bits, hence the limit.
void TiffJpegCodec::writeHeader()
{
    if (RowsPerBlock > 65535 || BlockWidth > 65535)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Image is too large!"));
    TiffFileStruct& stream = *TiffStream();
    JpegSegmentOrder order(stream);
    QByteArray h;
    appendWord(h, 0xFFD8);
    // The length 14 is 2 + 5 + 2 + 2 + 2 + 1. The closing 2 declares YCCK, which is what encodeMcu
    // produces from four components: a luma and chroma triple and a separate fourth channel.
    if (CmykIds) {
        appendWord(h, 0xFFEE);
        appendWord(h, 14);
        h.append("Adobe", 5);
        appendWord(h, 100);
        appendWord(h, 0);
        appendWord(h, 0);
        h += char(2);
    }
    const int nf = SamplesPerPixel;
    // Baseline frame. With three components its length is 8 + 9 = 17; a component with 2 by 2
    // sampling has the factor byte 0x22.
    appendWord(h, 0xFFC0);
    appendWord(h, 8 + 3 * nf);
    h += char(8);
    appendWord(h, int(RowsPerBlock));
    appendWord(h, int(BlockWidth));
    h += char(nf);
    for (int i = 0; i < nf; ++i) {
        h += char(i + 1);
        h += char(HSampling[size_t(i)] * 16 + VSampling[size_t(i)]);
        h += char(QuantTableOf[size_t(i)]);
    }
    // One interleaved scan of all components; the second byte of each pair holds the DC table id
    // in the high nibble and the AC table id in the low one.
    appendWord(h, 0xFFDA);
    appendWord(h, 6 + 2 * nf);
    h += char(nf);
    for (int i = 0; i < nf; ++i) {
        h += char(i + 1);
        h += char(DcTableOf[size_t(i)] * 16 + AcTableOf[size_t(i)]);
    }
    // The scan covers coefficients 0 to 63 in one pass, as baseline requires.
    h += char(0);
    h += char(0x3F);
    h += char(0);
    if (stream.WriteData(h.constData(), h.size()) != h.size())
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
}

// Collects rows until a band of MaxV * 8 is full and then encodes it, so a call may carry any
// number of rows. Each call starts on a new band row: the input should be whole rows of
// BytesPerRow, since a shorter remainder still takes up a row of its own.
int64_t TiffJpegCodec::EncodeUInt8(const uint8_t* buffer, int32_t count)
{
    if (count < 1)
        return count;
    const int32_t mh = int32_t(MaxV * 8);
    int64_t done = 0;
    while (done < count) {
        const int64_t n = std::min<int64_t>(count - done, BytesPerRow);
        // Guards against looping forever when BytesPerRow is 0.
        if (n <= 0)
            break;
        // The index is the row within the band. With mh = 16, row 0 gives 16 + 0 - 15 - 1 = 0; row
        // 16, by when LastBandRow is 31, gives 0 again.
        std::memcpy(BandRows[size_t(mh + NextRow - LastBandRow - 1)], buffer + done, size_t(n));
        done += n;
        if (NextRow >= LastBandRow) {
            encodeMcuRow();
            LastBandRow += mh;
            BandPending = false;
        } else {
            BandPending = true;
        }
        ++NextRow;
    }
    return count;
}

void TiffJpegCodec::encodeMcuRow()
{
    // Only the cursors move along the band; BandRows keeps pointing at the row starts for the next
    // band.
    McuCursor = BandRows;
    const uint32_t mw = MaxH * 8;
    // Rounded up to whole MCUs: 100 pixels with MaxH = 2 make (100 + 15) / 16 = 7 MCUs, or 112
    // columns. The band rows therefore have to be readable beyond the image width.
    const uint32_t across = std::max<uint32_t>(1, uint32_t((uint64_t(BlockWidth) + mw - 1) / mw));
    const size_t step = size_t(8) * SamplesPerPixel * MaxH;
    for (uint32_t m = 0; m < across; ++m) {
        encodeMcu();
        for (uint8_t*& row : McuCursor)
            row += step;
    }
    flushOutput();
}

// Converts the pixels under McuCursor into level-shifted component blocks, then transforms and
// codes them in scan order. Full-resolution samples are stored directly, while chroma is summed
// over MaxH by MaxV pixels and averaged afterwards.
void TiffJpegCodec::encodeMcu()
{
    const uint32_t mh = MaxV * 8;
    const uint32_t spp = SamplesPerPixel;
    if (spp == 3 || spp == 4) {
        float* cb = ComponentBlocks[1][0].data();
        float* cr = ComponentBlocks[2][0].data();
        // The chroma blocks are accumulated into, so the sums of the previous MCU must be cleared.
        std::fill(cb, cb + 64, 0.0f);
        std::fill(cr, cr + 64, 0.0f);
        // Four pixels at a time, each lane computed as the one-pixel form; the chroma sums take
        // their pixels in the one-pixel order (rows down, then left to right).
        for (uint32_t y = 0; y < mh; ++y) {
            const uint8_t* row = McuCursor[y];
            float* cbRow = cb + (y / MaxV) * 8;
            float* crRow = cr + (y / MaxV) * 8;
            for (uint32_t bx = 0; bx < MaxH; ++bx) {
                // Blocks run left to right, then down: with MaxH = 2, row 9 of the right-hand
                // block column gives 1 * 2 + 1 = 3.
                const size_t blockIndex = (y / 8) * MaxH + bx;
                float* luma = ComponentBlocks[0][blockIndex].data() + (y % 8) * 8;
                float* black = spp == 4 ? ComponentBlocks[3][blockIndex].data() + (y % 8) * 8 : nullptr;
                for (uint32_t i0 = 0; i0 < 8; i0 += 4) {
                    const uint32_t x0 = 8 * bx + i0;
                    const uint8_t* px = row + size_t(spp) * x0;
                    // One word per pixel, its first sample in the low byte.
                    const __m128i words =
                        spp == 3 ? _mm_setr_epi32(wordAt(px), wordAt(px + 3), wordAt(px + 6), wordAt(px + 9))
                                 : _mm_loadu_si128(reinterpret_cast<const __m128i*>(px));
                    const __m128i byte = _mm_set1_epi32(0xFF);
                    // The masks also remove the top byte, which for three-byte pixels belongs to
                    // the next pixel.
                    __m128i ri = _mm_and_si128(words, byte);
                    __m128i gi = _mm_and_si128(_mm_srli_epi32(words, 8), byte);
                    __m128i bi = _mm_and_si128(_mm_srli_epi32(words, 16), byte);
                    // The first three inks are turned into RGB by 255 - value before the colour
                    // conversion. The fourth is kept uninverted and only level-shifted.
                    if (spp == 4) {
                        ri = _mm_sub_epi32(byte, ri);
                        gi = _mm_sub_epi32(byte, gi);
                        bi = _mm_sub_epi32(byte, bi);
                        const __m128 k = _mm_cvtepi32_ps(_mm_srli_epi32(words, 24));
                        _mm_storeu_ps(black + i0, _mm_sub_ps(k, _mm_set1_ps(128.0f)));
                    }
                    const __m128 r = _mm_cvtepi32_ps(ri), g = _mm_cvtepi32_ps(gi), b = _mm_cvtepi32_ps(bi);
                    const __m128 y4 = _mm_sub_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(0.299f), r),
                                                                       _mm_mul_ps(_mm_set1_ps(0.587f), g)),
                                                            _mm_mul_ps(_mm_set1_ps(0.114f), b)),
                                                 _mm_set1_ps(128.0f));
                    _mm_storeu_ps(luma + i0, y4);
                    // No 128 is subtracted here: chroma is already centred on 0, so a grey pixel
                    // gives about 0 in both sums.
                    const __m128 u4 = _mm_add_ps(_mm_sub_ps(_mm_mul_ps(_mm_set1_ps(-0.16874f), r),
                                                            _mm_mul_ps(_mm_set1_ps(0.33126f), g)),
                                                 _mm_mul_ps(_mm_set1_ps(0.5f), b));
                    const __m128 v4 = _mm_sub_ps(
                        _mm_sub_ps(_mm_mul_ps(_mm_set1_ps(0.5f), r), _mm_mul_ps(_mm_set1_ps(0.41869f), g)),
                        _mm_mul_ps(_mm_set1_ps(0.08131f), b));
                    if (MaxH == 1) {
                        _mm_storeu_ps(cbRow + x0, _mm_add_ps(_mm_loadu_ps(cbRow + x0), u4));
                        _mm_storeu_ps(crRow + x0, _mm_add_ps(_mm_loadu_ps(crRow + x0), v4));
                    } else if (MaxH == 2) {
                        // Pixels 0 and 1 meet in the first chroma sample, 2 and 3 in the second,
                        // each sum taking the left pixel first.
                        addPairs(cbRow + x0 / 2, u4);
                        addPairs(crRow + x0 / 2, v4);
                    } else {
                        // Other factors go pixel by pixel: with MaxH = 4, pixel 13 adds to chroma
                        // sample 3.
                        alignas(16) float u[4], v[4];
                        _mm_store_ps(u, u4);
                        _mm_store_ps(v, v4);
                        for (uint32_t l = 0; l < 4; ++l) {
                            cbRow[(x0 + l) / MaxH] += u[l];
                            crRow[(x0 + l) / MaxH] += v[l];
                        }
                    }
                }
            }
        }
        // Each chroma sample has received this many pixels, 4 for 2 by 2 sampling.
        const float cover = float(MaxH * MaxV);
        for (int e = 0; e < 64; ++e) {
            cb[e] /= cover;
            cr[e] /= cover;
        }
    } else if (spp == 1) {
        float* block = ComponentBlocks[0][0].data();
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                block[8 * y + x] = float(McuCursor[size_t(y)][x]) - 128.0f;
    } else {
        return;
    }
    int16_t coef[64];
    // All blocks of one component come before the next component's, the order the interleaved scan
    // prescribes. The DC predictor is kept per component and carries over from block to block and
    // MCU to MCU.
    for (uint32_t c = 0; c < spp; ++c) {
        const uint16_t* quant = QuantTables.at(uint8_t(QuantTableOf[c])).data();
        for (const std::array<float, 64>& block : ComponentBlocks[c]) {
            forwardDct(block.data(), quant, coef);
            encodeBlock(coef, DcPredictors[c], DcEncodeTables[DcTableOf[c]], AcEncodeTables[AcTableOf[c]]);
        }
    }
}

// Both passes run over four frequencies at once, each output summing its products in index
// order as the one-value form P[u][y] = sum over x of block[8y + x] T[x][u], then
// coef(v, u) = sum over y of P[u][y] T[y][v], divided by the quantiser and truncated.
void TiffJpegCodec::forwardDct(const float* block, const uint16_t* quant, int16_t coef[64]) const
{
    const uint8_t* zigzag = ZigzagOfNatural();
    const float* t = CosineTable();
    // Row transforms, four frequencies per register: lo collects u = 0 to 3 and hi u = 4 to 7.
    alignas(16) float p[8][8]; // p[y][u]
    for (int y = 0; y < 8; ++y) {
        __m128 lo = _mm_setzero_ps(), hi = _mm_setzero_ps();
        const __m128 left = _mm_loadu_ps(block + 8 * y), right = _mm_loadu_ps(block + 8 * y + 4);
        const auto term = [&](__m128 b, int x) {
            lo = _mm_add_ps(lo, _mm_mul_ps(b, _mm_loadu_ps(t + 8 * x)));
            hi = _mm_add_ps(hi, _mm_mul_ps(b, _mm_loadu_ps(t + 8 * x + 4)));
        };
        JpegPixels::ForEachOfEight(left, right, term);
        _mm_store_ps(p[y], lo);
        _mm_store_ps(p[y] + 4, hi);
    }
    const auto& spread = spreadCosines();
    for (int v = 0; v < 8; ++v) {
        __m128 lo = _mm_setzero_ps(), hi = _mm_setzero_ps();
        for (int y = 0; y < 8; ++y) {
            const __m128 c = _mm_load_ps(spread.t[v][y]);
            lo = _mm_add_ps(lo, _mm_mul_ps(_mm_load_ps(p[y]), c));
            hi = _mm_add_ps(hi, _mm_mul_ps(_mm_load_ps(p[y] + 4), c));
        }
        // The quantisers are fetched in natural order to line up with the lanes; the results go
        // back through the same permutation, so coef leaves in the zigzag order that encodeBlock
        // walks.
        alignas(16) float q[8];
        for (int u = 0; u < 8; ++u)
            q[u] = float(quant[zigzag[8 * v + u]]);
        alignas(16) int32_t values[8];
        // Truncation is towards zero: 7.9 becomes 7 and -7.9 becomes -7.
        _mm_store_si128(reinterpret_cast<__m128i*>(values), _mm_cvttps_epi32(_mm_div_ps(lo, _mm_load_ps(q))));
        _mm_store_si128(reinterpret_cast<__m128i*>(values + 4),
                        _mm_cvttps_epi32(_mm_div_ps(hi, _mm_load_ps(q + 4))));
        for (int u = 0; u < 8; ++u)
            coef[zigzag[8 * v + u]] = int16_t(values[u]);
    }
}

// Codes one block: the DC difference from pred, then run and size symbols for the non-zero AC
// coefficients. Every value follows its symbol as its low bits, with negative ones reduced by 1
// first. For example -5 after two zeros has 3 bits, so it gives symbol 2 * 16 + 3 = 0x23 and then
// the low bits of -6, 010.
void TiffJpegCodec::encodeBlock(const int16_t coef[64], int16_t& pred, const EncodeTable& dc, const EncodeTable& ac)
{
    const int diff = int(coef[0]) - int(pred);
    pred = coef[0];
    const int dcBits = diff == 0 ? 0 : bitLength(diff);
    // Baseline DC tables stop at category 11, and AC sizes below at 10.
    if (dcBits > 11)
        untranslated("Bad DCT coefficient");
    emitBits(dc.code[dcBits], dc.length[dcBits]);
    if (dcBits > 0)
        emitBits(uint32_t(diff < 0 ? diff - 1 : diff), dcBits);
    // The non-zero AC coefficients as bits of a mask, visited in order; a run is the gap to the
    // previous one.
    uint64_t nonZero = 0;
    for (int i = 0; i < 8; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coef + 8 * i));
        const __m128i zero = _mm_cmpeq_epi16(v, _mm_setzero_si128());
        // Packing narrows each 16-bit comparison result to a byte, so the low 8 mask bits tell
        // which of the eight coefficients are zero.
        const uint32_t zeros = uint32_t(_mm_movemask_epi8(_mm_packs_epi16(zero, zero))) & 0xFF;
        nonZero |= uint64_t(~zeros & 0xFF) << (8 * i);
    }
    // Bit 0 is the DC coefficient, already written above.
    nonZero &= ~uint64_t(1);
    int last = 0;
    // Each step clears the lowest set bit. With non-zero values at 3 and 20 the runs are 2 and 16;
    // the second needs one 0xF0 symbol, which stands for 16 zeros, and continues with run 0.
    for (; nonZero; nonZero &= nonZero - 1) {
        const int k = __builtin_ctzll(nonZero);
        const int v = coef[k];
        int run = k - last - 1;
        last = k;
        while (run >= 16) {
            emitBits(ac.code[0xF0], ac.length[0xF0]);
            run -= 16;
        }
        const int bits = bitLength(v);
        if (bits > 10)
            untranslated("Bad DCT coefficient");
        const int symbol = run * 16 + bits;
        emitBits(ac.code[symbol], ac.length[symbol]);
        emitBits(uint32_t(v < 0 ? v - 1 : v), bits);
    }
    // End of block is written only when zeros remain. After a non-zero coefficient 63 the decoder
    // has all 64 values and would take the extra code for the next block's DC.
    if (coef[63] == 0)
        emitBits(ac.code[0], ac.length[0]);
}

// Appends the low size bits of code; higher bits, such as the sign bits of negative values, are
// masked off. Pending bits sit at the top of BitBuffer: with 5 pending, 3 new ones are shifted
// left by 56. Fewer than 32 are pending on entry and codes have at most 16 bits, so they always
// fit.
void TiffJpegCodec::emitBits(uint32_t code, int size)
{
    if (size == 0)
        untranslated("Invalid Huffman table entry");
    BitBuffer |= uint64_t(code & ((uint32_t(1) << size) - 1)) << (64 - BitCount - size);
    BitCount += size;
    if (BitCount >= 32)
        drainBits();
}

// Moves the whole bytes of the pending bits to the output, a 0x00 after every 0xFF.
void TiffJpegCodec::drainBits()
{
    while (BitCount >= 8) {
        const uint8_t byte = uint8_t(BitBuffer >> 56);
        Output.push_back(byte);
        // Without the stuffed zero a decoder would take the 0xFF for the start of a marker.
        if (byte == 0xFF)
            Output.push_back(0x00);
        BitBuffer <<= 8;
        BitCount -= 8;
    }
}

// Up to 7 bits stay in BitBuffer and are continued by the next MCU row, since the scan is not
// byte-aligned between rows.
void TiffJpegCodec::flushOutput()
{
    drainBits();
    if (Output.empty())
        return;
    const int64_t size = int64_t(Output.size());
    const int64_t written = m_stream->WriteData(Output.data(), size);
    // Cleared before the check, so that bytes of a short write are not sent again by a later
    // flush.
    Output.clear();
    if (written != size)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
}

// Ends the block's JPEG stream: codes the last incomplete band, pads the bits and writes EOI.
uint32_t TiffJpegCodec::Finish()
{
    // Happens when the rows are not a multiple of the MCU height: 100 rows with bands of 16 leave
    // 4 rows after six bands. Band rows below them are coded as they are, and the height in SOF0
    // makes a decoder drop them.
    if (BandPending) {
        encodeMcuRow();
        BandPending = false;
    }
    // Fill the last byte with 1 bits; what does not make a whole byte is dropped.
    emitBits(0x7F, 7);
    drainBits();
    BitBuffer = 0;
    BitCount = 0;
    // The marker is pushed directly, because through drainBits its 0xFF would get a stuffed zero
    // and no longer be a marker.
    Output.push_back(0xFF);
    Output.push_back(0xD9);
    flushOutput();
    return 0;
}

} // namespace Zenfa::Document::FileFormat::Codecs
