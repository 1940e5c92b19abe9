/*
 * Decodes Huffman-coded sequential JPEG strips and tiles of 8 or 12 bits per sample into packed
 * rows. Tables come from a shared table stream, from file offsets or from the block's own header,
 * and stay in maps that outlive a block. Start reads the header, checks the layout, resolves the
 * tables to plain pointers and sizes the buffers, so it has to run before any decoding.
 * DecodeUInt8 then copies rows out of a band one MCU row high and refills it through decodeMcuRow,
 * which for each MCU decodes the coefficients, transforms them and writes pixels. Damage found by
 * Start is thrown, while a failure during decoding ends the call with the bytes delivered so far.
 */
#include "formats/tiff/codecs/TiffJpegCodec.h"

#include "formats/FileFormatError.h"
#include "formats/tiff/codecs/JpegPixelKernels.h"
#include "formats/tiff/codecs/JpegSegmentOrder.h"
#include "formats/tiff/TiffFileStruct.h"

#include <QBuffer>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Zenfa::Document::FileFormat::Codecs {

namespace {

// Markers are compared as whole 16-bit words with their 0xFF prefix, so a word below 0xFF00 cannot
// be one.
constexpr uint16_t SOI = 0xFFD8;
constexpr uint16_t EOI = 0xFFD9;
constexpr uint16_t SOF0 = 0xFFC0;
constexpr uint16_t SOF1 = 0xFFC1;
constexpr uint16_t DHT = 0xFFC4;
constexpr uint16_t SOS = 0xFFDA;
constexpr uint16_t DQT = 0xFFDB;
constexpr uint16_t DRI = 0xFFDD;
constexpr uint16_t APP0 = 0xFFE0;
constexpr uint16_t APP14 = 0xFFEE;

// The band of one MCU row may not grow past this; no frame header can ask for more.
constexpr uint64_t MaxBandBytes = uint64_t(1) << 30;


[[noreturn]] void damaged()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

void readExactly(BaseReadWrite& stream, void* buffer, int64_t size)
{
    // A short read counts as a failure. A size of 0 never reaches the stream, so a Huffman table
    // without symbols passes.
    if (size > 0 && stream.ReadData(buffer, size) != size)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
}

void skip(BaseReadWrite& stream, int64_t size)
{
    // Zero and negative sizes do nothing, which lets callers pass a remainder without testing it.
    if (size > 0 && !stream.Skip(size))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Seek error!"));
}

// The zigzag sequence of ITU T.81 Figure A.6: position -> natural index.
constexpr uint8_t kNaturalOfZigzag[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The inverse of kNaturalOfZigzag, made at compile time: position 2 of the zigzag is natural index
// 8, so of[8] is 2.
struct ZigzagTable {
    uint8_t of[64];
    constexpr ZigzagTable() : of()
    {
        for (int z = 0; z < 64; ++z)
            of[kNaturalOfZigzag[z]] = uint8_t(z);
    }
};

constexpr ZigzagTable kZigzag;

// T[x][u]: row x the sample position, column u the frequency, and its transpose, whose rows
// serve the vector passes. Built once, read-only after.
struct CosineTable {
    // The 16-byte alignment is required by the _mm_load_ps calls on these rows.
    alignas(16) float t[8][8];
    alignas(16) float byFrequency[8][8];
    CosineTable()
    {
        const double pi = 3.14159265358979323846;
        for (int x = 0; x < 8; ++x) {
            // The square root of 1/8, which is the factor 0.5 of the other columns times the
            // 1/sqrt(2) that the transform gives to frequency 0.
            t[x][0] = 0.35355339f;
            for (int u = 1; u < 8; ++u)
                t[x][u] = float(0.5 * std::cos((2 * x + 1) * u * pi / 16.0));
        }
        for (int x = 0; x < 8; ++x)
            for (int u = 0; u < 8; ++u)
                byFrequency[u][x] = t[x][u];
    }
};

const CosineTable& cosineTable()
{
    static const CosineTable table;
    return table;
}

// The EXTEND step of ITU T.81: s bits whose first bit is 0 stand for a negative number. With s =
// 3, the bits 101 stay 5, while 010 becomes 2 - 7 = -5.
int32_t extend(uint32_t v, int s)
{
    if (s == 0)
        return 0;
    if ((v & (uint32_t(1) << (s - 1))) == 0)
        return int32_t(v) - int32_t((uint32_t(1) << s) - 1);
    return int32_t(v);
}

} // namespace

const float* TiffJpegCodec::CosineTable()
{
    // 64 contiguous floats, with the value for sample x and frequency u at 8 * x + u.
    return &cosineTable().t[0][0];
}

const uint8_t* TiffJpegCodec::ZigzagOfNatural()
{
    return kZigzag.of;
}

void TiffJpegCodec::InverseDct(const int16_t coef[64], const uint16_t quant[64], float out[64])
{
    // Both inputs are in zigzag order and are put in natural order here, then go through the same
    // transform as decoded blocks.
    SparseBlock block;
    block.clear();
    for (int z = 0; z < 64; ++z)
        block.set(kNaturalOfZigzag[z], coef[z], quant[z]);
    inverseDct(block, out);
}

// Both passes run over eight outputs at once (two vectors of four), each output summing its
// products in index order as the one-value form does. Terms of a zero coefficient, and the
// second pass's terms of a row that is all zero, are left out: they could only change the sign
// of a zero sum, which no sample conversion tells apart.
void TiffJpegCodec::inverseDct(const SparseBlock& block, float out[64])
{
    const auto& table = cosineTable();
    // Bit v of rows marks a row with coefficients, and bit u of columns[v] a coefficient in it.
    // The constant is squared, which makes 1/8: a dequantised DC of 80 gives 10 in all 64 outputs.
    if (block.rows == 1 && block.columns[0] == 1) {
        // Only the DC term: every output is (F T[x][0]) T[y][0], T[x][0] being one constant.
        const __m128 v = _mm_set1_ps(block.f[0] * table.t[0][0] * table.t[0][0]);
        for (int i = 0; i < 64; i += 4)
            _mm_storeu_ps(out + i, v);
        return;
    }
    // g[v][x] = sum over u of F[v][u] T[x][u]
    alignas(16) float g[8][8];
    // `rows &= rows - 1` clears the lowest set bit, so a mask of 0b101 visits rows 0 and 2. The
    // rows of g left out are never initialised, and the second pass has to walk the same mask.
    for (uint32_t rows = block.rows; rows; rows &= rows - 1) {
        const int v = __builtin_ctz(rows);
        __m128 lo = _mm_setzero_ps(), hi = _mm_setzero_ps();
        const auto term = [&](__m128 f, int u) {
            lo = _mm_add_ps(lo, _mm_mul_ps(f, _mm_load_ps(table.byFrequency[u])));
            hi = _mm_add_ps(hi, _mm_mul_ps(f, _mm_load_ps(table.byFrequency[u] + 4)));
        };
        if (block.columns[v] == 0xFF) {
            // A full row: each coefficient spread from the loaded row.
            const __m128 left = _mm_load_ps(block.f + 8 * v), right = _mm_load_ps(block.f + 8 * v + 4);
            JpegPixels::ForEachOfEight(left, right, term);
        } else {
            for (uint32_t columns = block.columns[v]; columns; columns &= columns - 1) {
                const int u = __builtin_ctz(columns);
                term(_mm_set1_ps(block.f[8 * v + u]), u);
            }
        }
        _mm_store_ps(g[v], lo);
        _mm_store_ps(g[v] + 4, hi);
    }
    // out[8y + x] = sum over v of g[v][x] T[y][v]
    for (int y = 0; y < 8; ++y) {
        __m128 lo = _mm_setzero_ps(), hi = _mm_setzero_ps();
        for (uint32_t rows = block.rows; rows; rows &= rows - 1) {
            const int v = __builtin_ctz(rows);
            const __m128 t = _mm_set1_ps(table.t[y][v]);
            lo = _mm_add_ps(lo, _mm_mul_ps(_mm_load_ps(g[v]), t));
            hi = _mm_add_ps(hi, _mm_mul_ps(_mm_load_ps(g[v] + 4), t));
        }
        // Unaligned stores, as the caller's array promises no alignment.
        _mm_storeu_ps(out + 8 * y, lo);
        _mm_storeu_ps(out + 8 * y + 4, hi);
    }
}

TiffJpegCodec::TiffJpegCodec(TiffFileStruct* stream) : TiffCodec(stream)
{
    // Makes the first codec build the table here, before any block is decoded.
    cosineTable();
    Photometric = stream->PhotometricInterpretation;
    MaxH = stream->YCbCrSubSampling[0];
    MaxV = stream->YCbCrSubSampling[1];
    // Only the first component takes the directory's subsampling; the others have one block per
    // MCU. These values hold until a frame header replaces them, so a block without a header is
    // decoded with them.
    HSampling.assign(SamplesPerPixel, 1);
    VSampling.assign(SamplesPerPixel, 1);
    if (SamplesPerPixel > 0) {
        HSampling[0] = uint8_t(MaxH);
        VSampling[0] = uint8_t(MaxV);
    }
}

TiffJpegCodec::TiffJpegCodec(TiffFileStruct* stream, const QByteArray& jpegTables) : TiffJpegCodec(stream)
{
    // QBuffer needs a non-const array, hence the local copy. It has to outlive only this
    // constructor, because the tables read from it are stored in the codec's maps.
    QByteArray bytes = jpegTables;
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    TiffFileStruct tables(&device, BaseReadWrite::BigEndian);
    readTables(tables);
}

TiffJpegCodec::TiffJpegCodec(TiffFileStruct* stream, const std::vector<uint32_t>& qOffsets,
                             const std::vector<uint32_t>& dcOffsets, const std::vector<uint32_t>& acOffsets)
    : TiffJpegCodec(stream)
{
    // Only recorded here; checkLayout refuses the block when Start runs. The loops below stop at
    // four because the table selections have four entries.
    TooManyOffsets = qOffsets.size() > 4 || dcOffsets.size() > 4 || acOffsets.size() > 4;
    for (uint32_t k = 0; k < qOffsets.size() && k < 4; ++k)
        readOldQuantTable(k, qOffsets[k]);
    for (uint32_t k = 0; k < dcOffsets.size() && k < 4; ++k)
        readOldHuffmanTable(k, dcOffsets[k], DcTables, DcTableOf);
    for (uint32_t k = 0; k < acOffsets.size() && k < 4; ++k)
        readOldHuffmanTable(k, acOffsets[k], AcTables, AcTableOf);
}

TiffJpegCodec::~TiffJpegCodec() = default;

void TiffJpegCodec::readOldQuantTable(uint32_t k, uint32_t offset)
{
    int64_t at = offset;
    // The 64 steps keep the zigzag order of the file, the order in which decodeBlock indexes them.
    std::array<uint16_t, 64> table{};
    for (uint16_t& entry : table)
        entry = m_stream->ReadUInt8At(at);
    QuantTables[uint8_t(k)] = table;
    // Component k uses table k unless a frame header selects another.
    QuantTableOf[k] = k;
}

void TiffJpegCodec::readOldHuffmanTable(uint32_t k, uint32_t offset,
                                        std::map<uint8_t, HuffmanTablePtr>& tables,
                                        std::array<uint32_t, 4>& tableOf)
{
    int64_t at = offset;
    uint8_t counts[16];
    if (m_stream->ReadDataAt(counts, 16, at) != 16)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    int total = 0;
    for (uint8_t c : counts)
        total += c;
    // One element more than needed, so that data() points to real storage even when all the counts
    // are 0.
    std::vector<uint8_t> symbols(size_t(total) + 1);
    if (total > 0 && m_stream->ReadDataAt(symbols.data(), total, at) != total)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    tables[uint8_t(k)] = HuffmanTreeData::Build(counts, symbols.data());
    tableOf[k] = k;
}

// Reads an abbreviated stream that holds only tables, keeping the DHT and DQT segments and
// skipping the rest. Data that does not begin with SOI yields no tables and raises no error.
void TiffJpegCodec::readTables(TiffFileStruct& stream)
{
    const int64_t size = stream.GetSize();
    JpegSegmentOrder order(stream);
    if (stream.ReadUInt16() != SOI) {
        stream.Seek(stream.GetPos() - 2);
        return;
    }
    if (size < 3)
        return;
    int64_t remaining = size - 2;
    for (;;) {
        const uint16_t marker = stream.ReadUInt16();
        if (marker == EOI || marker < 0xFF00)
            return;
        // The stored length includes its own two bytes, which are taken off here.
        const uint16_t payload = uint16_t(stream.ReadUInt16() - 2);
        if (marker == DHT) {
            // One byte of class and id, 16 counts and at least one symbol make 18.
            if (payload < 18)
                return;
            readHuffmanTables(stream, payload);
        } else if (marker == DQT) {
            readQuantTables(stream, payload);
        } else {
            skip(stream, payload);
        }
        // The 4 stands for the marker and the length field: a DQT of length 67 has a payload of 65
        // and uses 69 bytes. Counting down lets a stream without EOI end at its last segment
        // instead of failing on a read past the end.
        remaining -= int64_t(payload) + 4;
        if (remaining <= 0)
            return;
    }
}

// One segment may hold several tables: a payload of 130 is two 8-bit tables of 65 bytes each. The
// length is signed, so a table that runs over the payload makes it negative and ends the loop.
void TiffJpegCodec::readQuantTables(TiffFileStruct& stream, int32_t length)
{
    while (length > 0) {
        const uint8_t b = stream.ReadUInt8();
        std::array<uint16_t, 64> table{};
        if (b & 0x10) {
            if (stream.ReadUInt16Array(table.data(), 64) != 64)
                ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
            // One leading byte and 64 two-byte steps; the 8-bit form below takes 1 + 64.
            length -= 129;
        } else {
            uint8_t bytes[64];
            readExactly(stream, bytes, 64);
            std::copy(bytes, bytes + 64, table.begin());
            length -= 65;
        }
        // Replaces an earlier table with the same id. Start does not clear the map, so shared
        // tables serve each block until a block header redefines them.
        QuantTables[uint8_t(b & 0x0F)] = table;
    }
}

void TiffJpegCodec::readHuffmanTables(TiffFileStruct& stream, int32_t length)
{
    while (length > 0) {
        const uint8_t b = stream.ReadUInt8();
        uint8_t counts[16];
        readExactly(stream, counts, 16);
        int total = 0;
        for (uint8_t c : counts)
            total += c;
        std::vector<uint8_t> symbols(size_t(total) + 1);
        readExactly(stream, symbols.data(), total);
        HuffmanTablePtr table = HuffmanTreeData::Build(counts, symbols.data());
        // Bit 4 is the table class, 1 for AC and 0 for DC; the low four bits are the id.
        if (b & 0x10)
            AcTables[uint8_t(b & 0x0F)] = table;
        else
            DcTables[uint8_t(b & 0x0F)] = table;
        length -= 17 + total;
    }
}

// Walks the segments up to SOS and leaves the stream on the first byte of entropy-coded data,
// where nextByteOrEnd goes on. It reads the stream directly, so the read-ahead must be empty,
// which TiffCodec::Start sees to.
void TiffJpegCodec::readHeader()
{
    TiffFileStruct& stream = *TiffStream();
    JpegSegmentOrder order(stream);
    if (stream.ReadUInt16() != SOI) {
        // Without SOI the two bytes are entropy data and are given back. The block is then decoded
        // with the geometry and tables set up by the constructors.
        stream.Seek(stream.GetPos() - 2);
        return;
    }
    for (;;) {
        const uint16_t marker = stream.ReadUInt16();
        if (marker < 0xFF00)
            return;
        const uint16_t payload = uint16_t(stream.ReadUInt16() - 2);
        switch (marker) {
        case SOF0:
        case SOF1:
            readFrame();
            break;
        case 0xFFC2: case 0xFFC3: case 0xFFC5: case 0xFFC6: case 0xFFC7:
        case 0xFFC9: case 0xFFCA: case 0xFFCB: case 0xFFCD: case 0xFFCE: case 0xFFCF:
            // Progressive, lossless, hierarchical and arithmetic-coded frames.
            damaged();
        case DHT:
            if (payload < 18)
                return;
            readHuffmanTables(stream, payload);
            break;
        case SOS:
            readScan(payload);
            return;
        case DQT:
            readQuantTables(stream, payload);
            break;
        case DRI:
            RestartInterval = stream.ReadUInt16();
            break;
        case APP0:
            if (payload >= 14)
                JfifSeen = stream.ReadByteArray(payload).startsWith("JFIF");
            else
                skip(stream, payload);
            break;
        case APP14:
            if (payload >= 12) {
                AdobeSeen = true;
                const QByteArray bytes = stream.ReadByteArray(payload);
                if (bytes.size() < 12)
                    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
                // The transform flag is the last of the 12 bytes of an Adobe segment: five of
                // name, two each of version and two flag words, then this one.
                AdobeTransform = uint8_t(bytes[11]);
            } else {
                skip(stream, payload);
            }
            break;
        default:
            skip(stream, payload);
            break;
        }
    }
}

// Puts the frame header's geometry in place of the directory's, since the entropy data follows the
// frame header. checkLayout looks at the values afterwards.
void TiffJpegCodec::readFrame()
{
    TiffFileStruct& stream = *TiffStream();
    BitsPerSample = stream.ReadUInt8();
    RowsPerBlock = stream.ReadUInt16();
    BlockWidth = stream.ReadUInt16();
    const uint8_t components = stream.ReadUInt8();
    if (components == 0 || components > 4)
        damaged();
    SamplesPerPixel = components;
    // Cannot overflow 32 bits: 255 bits by 65535 pixels by 4 components is below 67 million.
    BytesPerRow = (uint32_t(BitsPerSample) * BlockWidth * components + 7) / 8;
    MaxH = MaxV = 1;
    HSampling.resize(components);
    VSampling.resize(components);
    uint8_t ids[4] = {};
    for (uint32_t i = 0; i < components; ++i) {
        ids[i] = stream.ReadUInt8();
        const uint8_t hv = stream.ReadUInt8();
        // The high four bits are horizontal and the low four vertical, so 0x21 means 2 across and
        // 1 down. The largest factors set the MCU size.
        HSampling[i] = hv >> 4;
        VSampling[i] = hv & 0x0F;
        MaxH = std::max<uint32_t>(MaxH, HSampling[i]);
        MaxV = std::max<uint32_t>(MaxV, VSampling[i]);
        QuantTableOf[i] = stream.ReadUInt8();
    }
    // Component ids that spell RGB or CMYK tell the writers that the samples were not colour
    // transformed.
    RgbIds = components >= 3 && ids[0] == 'R' && ids[1] == 'G' && ids[2] == 'B';
    if (!RgbIds)
        CmykIds = components == 4 && ids[0] == 'C' && ids[1] == 'M' && ids[2] == 'Y' && ids[3] == 'K';
}

void TiffJpegCodec::readScan(uint16_t length)
{
    TiffFileStruct& stream = *TiffStream();
    const uint8_t components = stream.ReadUInt8();
    if (components > 4)
        damaged();
    for (uint32_t i = 0; i < components; ++i) {
        stream.ReadUInt8(); // the selector: scan components are taken in frame order
        const uint8_t b = stream.ReadUInt8();
        DcTableOf[i] = b >> 4;
        AcTableOf[i] = b & 0x0F;
    }
    // Passes over the spectral selection and approximation bytes: with three components the
    // payload is 10, and 10 - 1 - 6 leaves 3.
    skip(stream, int64_t(length) - 1 - 2 * int64_t(components));
}

// Guards the indexing of all later steps, so it has to pass before resolveTables and
// prepareBuffers run.
void TiffJpegCodec::checkLayout() const
{
    if (TooManyOffsets || SamplesPerPixel == 0 || SamplesPerPixel > 4 || HSampling.size() != SamplesPerPixel)
        damaged();
    if (BitsPerSample != 8 && BitsPerSample != 12)
        damaged();
    for (size_t c = 0; c < HSampling.size(); ++c)
        if (HSampling[c] == 0 || VSampling[c] == 0)
            damaged();
    // The writers take the first component at full resolution. With the zero test above, this also
    // keeps MaxH, and so the divisor below, from being 0.
    if (HSampling[0] != MaxH || VSampling[0] != MaxV)
        damaged();
    // The fourth component is read with the block index of the first, so it needs the same number
    // of blocks.
    if (SamplesPerPixel == 4 && (HSampling[3] != MaxH || VSampling[3] != MaxV))
        damaged();
    for (uint32_t c = 0; c < SamplesPerPixel; ++c)
        if (QuantTables.find(uint8_t(QuantTableOf[c])) == QuantTables.end() || QuantTableOf[c] > 0xFF)
            damaged();
    const uint64_t mw = uint64_t(MaxH) * 8;
    // Rounded up to whole MCUs: a width of 100 with MaxH 2 gives 115 / 16 = 7 MCUs, or 112 pixels.
    const uint64_t padded = (uint64_t(BlockWidth) + mw - 1) / mw * mw;
    const uint64_t rowBytes = (uint64_t(BitsPerSample) * SamplesPerPixel * padded + 7) / 8;
    // DecodeUInt8 copies BytesPerRow bytes out of a band row, so a band row that is shorter would
    // be read past its end.
    if (rowBytes * MaxV * 8 > MaxBandBytes || rowBytes < BytesPerRow)
        damaged();
}

void TiffJpegCodec::Start()
{
    TiffCodec::Start();
    // Header findings are reset for each block, so that one block's restart interval or colour
    // marks do not carry over to the next. The table maps are kept on purpose of sharing between
    // blocks.
    RestartInterval = 0;
    AdobeTransform = 0;
    JfifSeen = AdobeSeen = RgbIds = CmykIds = false;
    readHeader();
    checkLayout();
    resolveTables();
    MaxValue = (uint32_t(1) << BitsPerSample) - 1;
    // The level shift of half the range plus 0.5: 128.5 for 8 bits and 2048.5 for 12.
    OutputOffset = float((uint32_t(1) << BitsPerSample) + 1) * 0.5f;
    prepareBuffers();
    BitBuffer = 0;
    BitCount = 0;
    PadBits = 0;
    EndSeen = false;
    DcPredictors.assign(SamplesPerPixel, 0);
    McuCounter = 0;
    // NextRow above LastBandRow means that the band is used up, so the first decode call fills it.
    NextRow = 0;
    LastBandRow = -1;
}

void TiffJpegCodec::resolveTables()
{
    // The tables cannot change within a block once its header is read. A missing or empty table
    // stays null and refuses the block when a block of its component is decoded.
    const auto find = [](const std::map<uint8_t, HuffmanTablePtr>& tables,
                         uint32_t id) -> const HuffmanTreeData* {
        const auto it = id > 0xFF ? tables.end() : tables.find(uint8_t(id));
        return it == tables.end() || it->second->Empty() ? nullptr : it->second.get();
    };
    for (uint32_t c = 0; c < 4; ++c) {
        const bool present = c < SamplesPerPixel;
        BlockDc[c] = present ? find(DcTables, DcTableOf[c]) : nullptr;
        BlockAc[c] = present ? find(AcTables, AcTableOf[c]) : nullptr;
        // The lookup cannot miss, because checkLayout has found a table for each component
        // present. These raw pointers would go stale if a table were replaced later, so the header
        // must be fully read first.
        BlockQuant[c] = present ? QuantTables.at(uint8_t(QuantTableOf[c])).data() : nullptr;
    }
}

void TiffJpegCodec::prepareBuffers()
{
    const uint32_t mw = MaxH * 8;
    const uint32_t mh = MaxV * 8;
    const uint64_t padded = (uint64_t(BlockWidth) + mw - 1) / mw * mw;
    const size_t rowBytes = size_t((uint64_t(BitsPerSample) * SamplesPerPixel * padded + 7) / 8);
    // Three spare bytes let the encoder read each three-byte pixel of a band row as a word.
    Band.resize(rowBytes * mh + 3);
    // The row pointers are rebuilt for every block, since resizing Band may have moved it.
    BandRows.resize(mh);
    for (uint32_t r = 0; r < mh; ++r)
        BandRows[r] = Band.data() + rowBytes * r;
    ComponentBlocks.resize(SamplesPerPixel);
    for (uint32_t c = 0; c < SamplesPerPixel; ++c)
        ComponentBlocks[c].resize(size_t(HSampling[c]) * VSampling[c]);
}

int64_t TiffJpegCodec::DecodeUInt8(uint8_t* buffer, int32_t count)
{
    if (BytesPerRow == 0)
        return 0;
    if (count < 1)
        return count;
    const int32_t mh = int32_t(MaxV * 8);
    int64_t done = 0;
    for (;;) {
        if (NextRow > LastBandRow) {
            try {
                decodeMcuRow();
            } catch (...) {
                // Nothing of the failed band is delivered. LastBandRow stays as it was, so its
                // rows are never taken for decoded ones.
                return done;
            }
            LastBandRow += mh;
        }
        const int64_t n = std::min<int64_t>(count - done, BytesPerRow);
        // With 16 rows in a band, LastBandRow is 15 after the first, and row 0 maps to 16 + 0 - 15
        // - 1 = 0. After the second it is 31, and row 16 maps to 0 again.
        std::memcpy(buffer + done, BandRows[size_t(mh + NextRow - LastBandRow - 1)], size_t(n));
        done += n;
        // The row counts as delivered even if `count` ended inside it; the next call begins with
        // the following row.
        ++NextRow;
        if (done >= count)
            return count;
    }
}

void TiffJpegCodec::decodeMcuRow()
{
    McuCursor = BandRows;
    const uint32_t mw = MaxH * 8;
    const uint32_t across = uint32_t((uint64_t(BlockWidth) + mw - 1) / mw);
    // Bytes that one MCU takes in a band row: 8 bits, 3 samples and 16 pixels make 48. With 8 or
    // 12 bits and a multiple of 8 pixels, the division is exact.
    const size_t step = size_t(BitsPerSample) * SamplesPerPixel * mw / 8;
    for (uint32_t m = 0; m < across; ++m) {
        decodeMcu();
        // McuCounter is a member because a restart interval may end in the middle of an MCU row or
        // span several.
        if (RestartInterval != 0 && ++McuCounter == RestartInterval) {
            std::fill(DcPredictors.begin(), DcPredictors.end(), int16_t(0));
            McuCounter = 0;
            restartBits();
        }
        for (uint8_t*& row : McuCursor)
            row += step;
    }
}

void TiffJpegCodec::decodeMcu()
{
    SparseBlock coefficients;
    // The data holds all blocks of one component before those of the next. One coefficient block
    // serves them all, as decodeBlock clears it first.
    for (uint32_t c = 0; c < SamplesPerPixel; ++c) {
        for (std::array<float, 64>& block : ComponentBlocks[c]) {
            decodeBlock(coefficients, c);
            inverseDct(coefficients, block.data());
        }
    }
    switch (SamplesPerPixel) {
    case 1:
        writeOne();
        break;
    case 3:
        writeThree(MaxV * 8);
        break;
    case 4:
        writeFour(MaxV * 8);
        break;
    default:
        break; // decoded to stay in step, not written
    }
}

// The end of the data acts as an EOI marker: one 0 byte, and the data fails when more is asked
// after it (as after an EOI at the end of the file). So a block that ends at the end of the file
// without EOI keeps its last MCU row, which the 8 bits looked ahead by a symbol's lookup would
// otherwise fail. Returns -1 where the data fails.
int TiffJpegCodec::entropyByte()
{
    for (;;) {
        int raw = nextByteOrEnd();
        if (raw < 0)
            return endOfData();
        // Bytes pass through the fill-order table before the marker test, so markers are
        // recognised in bit-reversed data too.
        const uint8_t b = FillOrderTable[raw];
        if (b != 0xFF)
            return b;
        raw = nextByteOrEnd();
        if (raw < 0)
            return endOfData();
        const uint8_t n = FillOrderTable[raw];
        // Restart markers carry no data and are dropped: FF D3 41 delivers 41. For a stuffed FF 00
        // the second byte is dropped and FF is data.
        if (n >= 0xD0 && n <= 0xD7)
            continue;
        if (n == 0xD9) {
            EndSeen = true;
            return 0;
        }
        return 0xFF;
    }
}

int TiffJpegCodec::endOfData()
{
    if (EndSeen)
        return -1;
    EndSeen = true;
    return 0;
}

// The reader holds up to 64 bits read ahead, the next one at bit 63. Reading ahead must not fail
// a block earlier than a reader that fetches a byte only when its next step lacks bits: past the
// end of the data (or a failed read) the accumulator is padded with zero bytes, counted in
// PadBits, and a step fails only when it needs more bits than the data held. Such a reader looks
// 8 bits ahead for a symbol (whatever its length), n bits to receive n, and one bit per step of a
// long code.
void TiffJpegCodec::refillBits()
{
    // Whole bytes that fit, taken at once when none of them is 0xFF (no marker, no stuffing)
    // and the bits need no reversal.
    size_t available = 0;
    const uint8_t* ahead = inputAhead(available);
    if (PadBits == 0 && available >= 8 && FillOrderTable == IdentityTable()) {
        // The callers come here with at most 15 bits left, so room is at least 6 and the shifts
        // below stay under 64.
        const int room = (64 - BitCount) / 8;
        uint64_t word;
        std::memcpy(&word, ahead, 8);
        const uint64_t inverted = ~word;
        // Marks the 0xFF bytes by looking for zero bytes in the inverted word. A byte may be
        // marked wrongly only above a genuine one, so the test for 0 is exact.
        uint64_t ff = (inverted - 0x0101010101010101ull) & ~inverted & 0x8080808080808080ull;
        if (room < 8)
            ff &= (uint64_t(1) << (8 * room)) - 1;
        if (ff == 0) {
            // The first byte in memory becomes the highest. With BitCount 5, room is 7: 56 bits
            // are placed just below the five held, shifted left by 64 - 5 - 56 = 3, and BitCount
            // becomes 61.
            const uint64_t bytes = __builtin_bswap64(word) >> (64 - 8 * room);
            BitBuffer |= bytes << (64 - BitCount - 8 * room);
            BitCount += 8 * room;
            skipInput(size_t(room));
            return;
        }
    }
    try {
        while (BitCount <= 56) {
            int b = PadBits == 0 ? entropyByte() : -1;
            if (b < 0) {
                b = 0;
                PadBits += 8;
            }
            BitBuffer |= uint64_t(b) << (56 - BitCount);
            BitCount += 8;
        }
    } catch (...) {
        // The error is held back, because the bits already read may be enough for the block. The
        // unused low bits of BitBuffer are 0, so padding only has to be counted.
        while (BitCount <= 56) {
            PadBits += 8;
            BitCount += 8;
        }
    }
}

void TiffJpegCodec::requireBits(int n) const
{
    // The difference is the number of real bits left: 60 held with 56 of padding leaves 4, so a
    // symbol's 8-bit look-ahead fails.
    if (n > BitCount - PadBits)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
}

void TiffJpegCodec::restartBits()
{
    // A restart drops the rest of the partly read byte.
    const int drop = BitCount % 8;
    BitBuffer <<= drop;
    BitCount -= drop;
}

// Finds codes of up to 8 bits with one lookup and follows longer ones through the tree a bit at a
// time, starting from the node that the entry gives for the first 8 bits.
inline uint8_t TiffJpegCodec::decodeSymbol(const HuffmanTreeData& table)
{
    if (BitCount < 8)
        refillBits();
    if (PadBits != 0)
        requireBits(8);
    const HuffmanTreeData::LookupEntry& e = table.Entry(uint8_t(BitBuffer >> 56));
    if (e.length != 0) {
        BitBuffer <<= e.length;
        BitCount -= e.length;
        return e.symbol;
    }
    BitBuffer <<= 8;
    BitCount -= 8;
    const HuffmanNode* node = e.node;
    for (;;) {
        // A bit pattern without a code ends on a null node and yields symbol 0, which in an AC
        // table means end of block.
        if (!node)
            return 0;
        if (node->IsLeaf())
            return uint8_t(node->value);
        if (BitCount == 0)
            refillBits();
        if (PadBits != 0)
            requireBits(1);
        const bool bit = (BitBuffer >> 63) != 0;
        BitBuffer <<= 1;
        --BitCount;
        node = bit ? node->one.get() : node->zero.get();
    }
}

inline uint32_t TiffJpegCodec::receiveBits(int n)
{
    // Returns early because the shift by 64 - n would be undefined for n = 0.
    if (n == 0)
        return 0;
    if (BitCount < n)
        refillBits();
    if (PadBits != 0)
        requireBits(n);
    const uint32_t v = uint32_t(BitBuffer >> (64 - n));
    BitBuffer <<= n;
    BitCount -= n;
    return v;
}

void TiffJpegCodec::decodeBlock(SparseBlock& coef, uint32_t component)
{
    const HuffmanTreeData* dc = BlockDc[component];
    // A missing table is noticed only here, inside decodeMcuRow, so DecodeUInt8 turns it into a
    // short result.
    if (!dc)
        damaged();
    const uint8_t s = decodeSymbol(*dc);
    if (s > 16)
        damaged();
    const int32_t diff = extend(receiveBits(s), s);
    int16_t& pred = DcPredictors[component];
    // Added as unsigned 16-bit values, so an overflowing predictor wraps instead of being
    // undefined. With s = 3 and the bits 010, a predictor of 20 becomes 15.
    pred = int16_t(uint16_t(uint16_t(pred) + uint16_t(diff)));
    const uint16_t* quant = BlockQuant[component];
    coef.clear();
    coef.set(0, pred, quant[0]);

    const HuffmanTreeData* ac = BlockAc[component];
    if (!ac)
        damaged();
    const HuffmanTreeData& acTable = *ac;
    // Every position is written at most once, so the runs and the end of block need no writes.
    int k = 1;
    for (;;) {
        const uint8_t rs = decodeSymbol(acTable);
        if (rs == 0)
            return;
        const int r = rs >> 4;
        const int size = rs & 0x0F;
        // Skips the run of zeros, stopping at the last position. From k = 1, the symbol 0x32 skips
        // three to k = 4, natural index 9, and reads a 2-bit value. The symbol 0xF0 skips 15 and
        // sets a zero, 16 positions together.
        if (r >= 1 && k != 63)
            k = std::min(k + r, 63);
        coef.set(kNaturalOfZigzag[k], int16_t(uint16_t(extend(receiveBits(size), size))), quant[k]);
        if (k >= 63)
            return;
        ++k;
    }
}

void TiffJpegCodec::writeOne()
{
    const float* block = ComponentBlocks[0][0].data();
    const JpegPixels::SampleRange range(OutputOffset, MaxValue);
    for (int y = 0; y < 8; ++y) {
        const __m128i a = JpegPixels::ConvertSse2(_mm_loadu_ps(block + 8 * y), range);
        const __m128i b = JpegPixels::ConvertSse2(_mm_loadu_ps(block + 8 * y + 4), range);
        uint8_t* out = McuCursor[size_t(y)];
        // Eight 12-bit samples are packed into 12 bytes; the 8-bit branch narrows with saturation
        // and stores 8.
        if (BitsPerSample == 12) {
            alignas(16) uint32_t values[8];
            _mm_store_si128(reinterpret_cast<__m128i*>(values), a);
            _mm_store_si128(reinterpret_cast<__m128i*>(values + 4), b);
            JpegPixels::Pack12(values, 8, out);
        } else {
            const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_setzero_si128());
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), bytes);
        }
    }
}

namespace {

// The chroma of pixels x0 to x0 + 3 of a row, each sample covering maxH pixels.
inline __m128 chromaOf(const float* row, uint32_t x0, uint32_t maxH)
{
    // Repeats each chroma sample over the pixels it covers. For maxH 2 and x0 = 4, samples 2 and 3
    // give a, a, b, b; for maxH 4, sample 1 serves all four pixels.
    if (maxH == 1)
        return _mm_loadu_ps(row + x0);
    if (maxH == 2) {
        const float a = row[x0 / 2], b = row[x0 / 2 + 1];
        return _mm_setr_ps(a, a, b, b);
    }
    return _mm_setr_ps(row[x0 / maxH], row[(x0 + 1) / maxH], row[(x0 + 2) / maxH], row[(x0 + 3) / maxH]);
}

} // namespace

bool TiffJpegCodec::threeTransformed() const
{
    // Decides whether three components are YCbCr. A JFIF segment settles it, then the Adobe flag
    // (0 no, 1 yes, other values unless the directory says RGB, photometric 2), and last the
    // directory and the component ids.
    if (JfifSeen)
        return true;
    if (AdobeSeen)
        return AdobeTransform == 1 || (AdobeTransform != 0 && Photometric != 2);
    return !(Photometric == 2 || RgbIds);
}

void TiffJpegCodec::writeThree(uint32_t mh)
{
    const bool transform = threeTransformed();
    const JpegPixels::SampleRange range(OutputOffset, MaxValue);
    const bool twelve = BitsPerSample == 12;
    const float* cb = ComponentBlocks[1][0].data();
    const float* cr = ComponentBlocks[2][0].data();
    for (uint32_t y = 0; y < mh; ++y) {
        // A chroma row serves MaxV pixel rows, so with MaxV 2 rows 10 and 11 both use chroma row
        // 5.
        const float* cbRow = cb + (y / MaxV) * 8;
        const float* crRow = cr + (y / MaxV) * 8;
        for (uint32_t bx = 0; bx < MaxH; ++bx) {
            // With MaxH 2, row 10 and bx 1 give block (10 / 8) * 2 + 1 = 3 and row 2 within it.
            const float* luma = ComponentBlocks[0][(y / 8) * MaxH + bx].data() + (y % 8) * 8;
            for (uint32_t i0 = 0; i0 < 8; i0 += 4) {
                const uint32_t x0 = 8 * bx + i0;
                __m128i r, g, b;
                JpegPixels::ConvertThreeSse2(_mm_loadu_ps(luma + i0), chromaOf(cbRow, x0, MaxH),
                                             chromaOf(crRow, x0, MaxH), transform, range, r, g, b);
                if (twelve)
                    JpegPixels::StoreThreeTwelveBit(r, g, b, McuCursor[y] + 36 * bx + 18 * (i0 / 4));
                else
                    JpegPixels::StoreThreeBytes(r, g, b, McuCursor[y] + 24 * bx + 3 * i0);
            }
        }
    }
}

void TiffJpegCodec::writeFour(uint32_t mh)
{
    // The first three components are converted only if an Adobe segment says YCCK (2) and the ids
    // do not spell CMYK; the fourth is black in both cases.
    const bool ycck = AdobeSeen && AdobeTransform == 2 && !CmykIds;
    const JpegPixels::SampleRange range(OutputOffset, MaxValue);
    const bool twelve = BitsPerSample == 12;
    const float* cb = ComponentBlocks[1][0].data();
    const float* cr = ComponentBlocks[2][0].data();
    for (uint32_t y = 0; y < mh; ++y) {
        const float* cbRow = cb + (y / MaxV) * 8;
        const float* crRow = cr + (y / MaxV) * 8;
        for (uint32_t bx = 0; bx < MaxH; ++bx) {
            const size_t blockIndex = (y / 8) * MaxH + bx;
            const float* luma = ComponentBlocks[0][blockIndex].data() + (y % 8) * 8;
            // Black uses the block index of the first component, which checkLayout permits by
            // requiring equal sampling.
            const float* black = ComponentBlocks[3][blockIndex].data() + (y % 8) * 8;
            for (uint32_t i0 = 0; i0 < 8; i0 += 4) {
                const uint32_t x0 = 8 * bx + i0;
                __m128i c, m, ye, k;
                JpegPixels::ConvertFourSse2(_mm_loadu_ps(luma + i0), chromaOf(cbRow, x0, MaxH),
                                            chromaOf(crRow, x0, MaxH), _mm_loadu_ps(black + i0), ycck, range,
                                            c, m, ye, k);
                if (twelve)
                    JpegPixels::StoreFourTwelveBit(c, m, ye, k, McuCursor[y] + 48 * bx + 24 * (i0 / 4));
                else
                    JpegPixels::StoreFourBytes(c, m, ye, k, McuCursor[y] + 32 * bx + 4 * i0);
            }
        }
    }
}

} // namespace Zenfa::Document::FileFormat::Codecs
