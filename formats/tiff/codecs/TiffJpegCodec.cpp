#include "formats/tiff/codecs/TiffJpegCodec.h"

#include "formats/FileFormatError.h"
#include "formats/tiff/codecs/JpegSegmentOrder.h"
#include "formats/tiff/TiffFileStruct.h"

#include <QBuffer>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Zenfa::Document::FileFormat::Codecs {

namespace {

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
    if (size > 0 && stream.ReadData(buffer, size) != size)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
}

void skip(BaseReadWrite& stream, int64_t size)
{
    if (size > 0 && !stream.Skip(size))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Seek error!"));
}

// The zigzag sequence of ITU T.81 Figure A.6: position -> natural index.
constexpr uint8_t kNaturalOfZigzag[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

struct ZigzagTable {
    uint8_t of[64];
    constexpr ZigzagTable() : of()
    {
        for (int z = 0; z < 64; ++z)
            of[kNaturalOfZigzag[z]] = uint8_t(z);
    }
};

constexpr ZigzagTable kZigzag;

// T[x][u]: row x the sample position, column u the frequency. Built once, read-only after.
struct CosineTable {
    float t[8][8];
    CosineTable()
    {
        const double pi = 3.14159265358979323846;
        for (int x = 0; x < 8; ++x) {
            t[x][0] = 0.35355339f;
            for (int u = 1; u < 8; ++u)
                t[x][u] = float(0.5 * std::cos((2 * x + 1) * u * pi / 16.0));
        }
    }
};

const CosineTable& cosineTable()
{
    static const CosineTable table;
    return table;
}

int32_t extend(uint32_t v, int s)
{
    if (s == 0)
        return 0;
    if ((v & (uint32_t(1) << (s - 1))) == 0)
        return int32_t(v) - int32_t((uint32_t(1) << s) - 1);
    return int32_t(v);
}

void pack12(const uint32_t* values, int count, uint8_t* out)
{
    for (int i = 0; i + 1 < count; i += 2) {
        const uint32_t a = values[i];
        const uint32_t b = values[i + 1];
        *out++ = uint8_t(a >> 4);
        *out++ = uint8_t(((a & 0x0F) << 4) | (b >> 8));
        *out++ = uint8_t(b & 0xFF);
    }
}

} // namespace

const float* TiffJpegCodec::CosineTable()
{
    return &cosineTable().t[0][0];
}

const uint8_t* TiffJpegCodec::ZigzagOfNatural()
{
    return kZigzag.of;
}

void TiffJpegCodec::InverseDct(const int16_t coef[64], const uint16_t quant[64], float out[64])
{
    const auto& t = cosineTable().t;
    float f[8][8];
    for (int v = 0; v < 8; ++v)
        for (int u = 0; u < 8; ++u) {
            const int z = kZigzag.of[8 * v + u];
            f[v][u] = float(int32_t(coef[z]) * int32_t(int16_t(quant[z])));
        }
    float g[8][8];
    for (int x = 0; x < 8; ++x)
        for (int v = 0; v < 8; ++v) {
            float sum = 0.0f;
            for (int u = 0; u < 8; ++u)
                sum += f[v][u] * t[x][u];
            g[x][v] = sum;
        }
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            float sum = 0.0f;
            for (int v = 0; v < 8; ++v)
                sum += g[x][v] * t[y][v];
            out[8 * y + x] = sum;
        }
}

TiffJpegCodec::TiffJpegCodec(TiffFileStruct* stream) : TiffCodec(stream)
{
    cosineTable();
    Photometric = stream->PhotometricInterpretation;
    MaxH = stream->YCbCrSubSampling[0];
    MaxV = stream->YCbCrSubSampling[1];
    HSampling.assign(SamplesPerPixel, 1);
    VSampling.assign(SamplesPerPixel, 1);
    if (SamplesPerPixel > 0) {
        HSampling[0] = uint8_t(MaxH);
        VSampling[0] = uint8_t(MaxV);
    }
}

TiffJpegCodec::TiffJpegCodec(TiffFileStruct* stream, const QByteArray& jpegTables) : TiffJpegCodec(stream)
{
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
    std::array<uint16_t, 64> table{};
    for (uint16_t& entry : table)
        entry = m_stream->ReadUInt8At(at);
    QuantTables[uint8_t(k)] = table;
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
    std::vector<uint8_t> symbols(size_t(total) + 1);
    if (total > 0 && m_stream->ReadDataAt(symbols.data(), total, at) != total)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    tables[uint8_t(k)] = HuffmanTreeData::Build(counts, symbols.data());
    tableOf[k] = k;
}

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
        const uint16_t payload = uint16_t(stream.ReadUInt16() - 2);
        if (marker == DHT) {
            if (payload < 18)
                return;
            readHuffmanTables(stream, payload);
        } else if (marker == DQT) {
            readQuantTables(stream, payload);
        } else {
            skip(stream, payload);
        }
        remaining -= int64_t(payload) + 4;
        if (remaining <= 0)
            return;
    }
}

void TiffJpegCodec::readQuantTables(TiffFileStruct& stream, int32_t length)
{
    while (length > 0) {
        const uint8_t b = stream.ReadUInt8();
        std::array<uint16_t, 64> table{};
        if (b & 0x10) {
            if (stream.ReadUInt16Array(table.data(), 64) != 64)
                ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
            length -= 129;
        } else {
            uint8_t bytes[64];
            readExactly(stream, bytes, 64);
            std::copy(bytes, bytes + 64, table.begin());
            length -= 65;
        }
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
        if (b & 0x10)
            AcTables[uint8_t(b & 0x0F)] = table;
        else
            DcTables[uint8_t(b & 0x0F)] = table;
        length -= 17 + total;
    }
}

void TiffJpegCodec::readHeader()
{
    TiffFileStruct& stream = *TiffStream();
    JpegSegmentOrder order(stream);
    if (stream.ReadUInt16() != SOI) {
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
    BytesPerRow = (uint32_t(BitsPerSample) * BlockWidth * components + 7) / 8;
    MaxH = MaxV = 1;
    HSampling.resize(components);
    VSampling.resize(components);
    uint8_t ids[4] = {};
    for (uint32_t i = 0; i < components; ++i) {
        ids[i] = stream.ReadUInt8();
        const uint8_t hv = stream.ReadUInt8();
        HSampling[i] = hv >> 4;
        VSampling[i] = hv & 0x0F;
        MaxH = std::max<uint32_t>(MaxH, HSampling[i]);
        MaxV = std::max<uint32_t>(MaxV, VSampling[i]);
        QuantTableOf[i] = stream.ReadUInt8();
    }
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
    skip(stream, int64_t(length) - 1 - 2 * int64_t(components));
}

void TiffJpegCodec::checkLayout() const
{
    if (TooManyOffsets || SamplesPerPixel == 0 || SamplesPerPixel > 4 || HSampling.size() != SamplesPerPixel)
        damaged();
    if (BitsPerSample != 8 && BitsPerSample != 12)
        damaged();
    for (size_t c = 0; c < HSampling.size(); ++c)
        if (HSampling[c] == 0 || VSampling[c] == 0)
            damaged();
    if (HSampling[0] != MaxH || VSampling[0] != MaxV)
        damaged();
    if (SamplesPerPixel == 4 && (HSampling[3] != MaxH || VSampling[3] != MaxV))
        damaged();
    for (uint32_t c = 0; c < SamplesPerPixel; ++c)
        if (QuantTables.find(uint8_t(QuantTableOf[c])) == QuantTables.end() || QuantTableOf[c] > 0xFF)
            damaged();
    const uint64_t mw = uint64_t(MaxH) * 8;
    const uint64_t padded = (uint64_t(BlockWidth) + mw - 1) / mw * mw;
    const uint64_t rowBytes = (uint64_t(BitsPerSample) * SamplesPerPixel * padded + 7) / 8;
    if (rowBytes * MaxV * 8 > MaxBandBytes || rowBytes < BytesPerRow)
        damaged();
}

void TiffJpegCodec::Start()
{
    TiffCodec::Start();
    RestartInterval = 0;
    AdobeTransform = 0;
    JfifSeen = AdobeSeen = RgbIds = CmykIds = false;
    readHeader();
    checkLayout();
    MaxValue = (uint32_t(1) << BitsPerSample) - 1;
    OutputOffset = float((uint32_t(1) << BitsPerSample) + 1) * 0.5f;
    prepareBuffers();
    BitCount = 0;
    BitBuffer = 0;
    DcPredictors.assign(SamplesPerPixel, 0);
    McuCounter = 0;
    NextRow = 0;
    LastBandRow = -1;
}

void TiffJpegCodec::prepareBuffers()
{
    const uint32_t mw = MaxH * 8;
    const uint32_t mh = MaxV * 8;
    const uint64_t padded = (uint64_t(BlockWidth) + mw - 1) / mw * mw;
    const size_t rowBytes = size_t((uint64_t(BitsPerSample) * SamplesPerPixel * padded + 7) / 8);
    Band.resize(rowBytes * mh);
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
                return done;
            }
            LastBandRow += mh;
        }
        const int64_t n = std::min<int64_t>(count - done, BytesPerRow);
        std::memcpy(buffer + done, BandRows[size_t(mh + NextRow - LastBandRow - 1)], size_t(n));
        done += n;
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
    const size_t step = size_t(BitsPerSample) * SamplesPerPixel * mw / 8;
    for (uint32_t m = 0; m < across; ++m) {
        decodeMcu();
        if (RestartInterval != 0 && ++McuCounter == RestartInterval) {
            std::fill(DcPredictors.begin(), DcPredictors.end(), int16_t(0));
            McuCounter = 0;
            BitCount = BitCount >= 8 ? 8 : 0;
        }
        for (uint8_t*& row : McuCursor)
            row += step;
    }
}

void TiffJpegCodec::decodeMcu()
{
    int16_t coef[64];
    for (uint32_t c = 0; c < SamplesPerPixel; ++c) {
        const std::array<uint16_t, 64>& q = QuantTables.at(uint8_t(QuantTableOf[c]));
        for (std::array<float, 64>& block : ComponentBlocks[c]) {
            decodeBlock(coef, c);
            InverseDct(coef, q.data(), block.data());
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

uint8_t TiffJpegCodec::entropyByte()
{
    for (;;) {
        const uint8_t b = FillOrderTable[nextByte()];
        if (b != 0xFF)
            return b;
        const uint8_t n = FillOrderTable[nextByte()];
        if (n >= 0xD0 && n <= 0xD7)
            continue;
        if (n == 0xD9)
            return 0;
        return 0xFF;
    }
}

uint8_t TiffJpegCodec::decodeSymbol(const HuffmanTreeData& table)
{
    if (BitCount < 8) {
        BitBuffer = (BitBuffer << 8) | entropyByte();
        BitCount += 8;
    }
    const uint8_t index = uint8_t(BitBuffer >> (BitCount - 8));
    const HuffmanTreeData::LookupEntry& e = table.Entry(index);
    if (e.length != 0) {
        BitCount -= e.length;
        return e.symbol;
    }
    BitCount -= 8;
    const HuffmanNode* node = e.node;
    for (;;) {
        if (!node)
            return 0;
        if (node->IsLeaf())
            return uint8_t(node->value);
        if (BitCount == 0) {
            BitBuffer = entropyByte();
            BitCount = 8;
        }
        --BitCount;
        node = ((BitBuffer >> BitCount) & 1) ? node->one.get() : node->zero.get();
    }
}

uint32_t TiffJpegCodec::receiveBits(int n)
{
    if (n == 0)
        return 0;
    while (BitCount < n) {
        BitBuffer = (BitBuffer << 8) + entropyByte();
        BitCount += 8;
    }
    BitCount -= n;
    return (BitBuffer >> BitCount) & ((uint32_t(1) << n) - 1);
}

void TiffJpegCodec::decodeBlock(int16_t coef[64], uint32_t component)
{
    const auto dc = DcTables.find(uint8_t(DcTableOf[component]));
    if (dc == DcTables.end() || DcTableOf[component] > 0xFF || dc->second->Empty())
        damaged();
    const uint8_t s = decodeSymbol(*dc->second);
    if (s > 16)
        damaged();
    const int32_t diff = extend(receiveBits(s), s);
    int16_t& pred = DcPredictors[component];
    pred = int16_t(uint16_t(uint16_t(pred) + uint16_t(diff)));
    coef[0] = pred;

    const auto ac = AcTables.find(uint8_t(AcTableOf[component]));
    if (ac == AcTables.end() || AcTableOf[component] > 0xFF || ac->second->Empty())
        damaged();
    const HuffmanTreeData& acTable = *ac->second;
    int k = 1;
    for (;;) {
        const uint8_t rs = decodeSymbol(acTable);
        if (rs == 0) {
            std::fill(coef + k, coef + 64, int16_t(0));
            return;
        }
        const int r = rs >> 4;
        const int size = rs & 0x0F;
        if (r >= 1 && k != 63) {
            const int zeros = std::min(r, 63 - k);
            std::fill(coef + k, coef + k + zeros, int16_t(0));
            k = std::min(k + r, 63);
        }
        coef[k] = int16_t(uint16_t(extend(receiveBits(size), size)));
        if (k >= 63)
            return;
        ++k;
    }
}

uint32_t TiffJpegCodec::convert(float value) const
{
    float s = value + OutputOffset;
    if (!(s > 0.0f))
        return 0;
    if (s >= float(MaxValue))
        return MaxValue;
    return uint32_t(s);
}

void TiffJpegCodec::writeOne()
{
    const float* block = ComponentBlocks[0][0].data();
    uint32_t values[8];
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            values[x] = convert(block[8 * y + x]);
        uint8_t* out = McuCursor[size_t(y)];
        if (BitsPerSample == 12) {
            pack12(values, 8, out);
        } else {
            for (int x = 0; x < 8; ++x)
                out[x] = uint8_t(values[x]);
        }
    }
}

void TiffJpegCodec::writeThree(uint32_t mh)
{
    bool transform;
    if (JfifSeen)
        transform = true;
    else if (AdobeSeen)
        transform = AdobeTransform == 1 || (AdobeTransform != 0 && Photometric != 2);
    else
        transform = !(Photometric == 2 || RgbIds);

    const float* cb = ComponentBlocks[1][0].data();
    const float* cr = ComponentBlocks[2][0].data();
    uint32_t values[24];
    for (uint32_t y = 0; y < mh; ++y) {
        const float* chromaRow = cb + (y / MaxV) * 8;
        const float* crRow = cr + (y / MaxV) * 8;
        for (uint32_t bx = 0; bx < MaxH; ++bx) {
            const float* luma = ComponentBlocks[0][(y / 8) * MaxH + bx].data() + (y % 8) * 8;
            // Four pixels at a time; each lane is the scalar formula.
            for (uint32_t i0 = 0; i0 < 8; i0 += 4) {
                float r[4], g[4], b[4];
                for (uint32_t l = 0; l < 4; ++l) {
                    const uint32_t i = i0 + l;
                    const uint32_t x = 8 * bx + i;
                    const float yy = luma[i];
                    const float u = chromaRow[x / MaxH];
                    const float v = crRow[x / MaxH];
                    if (transform) {
                        r[l] = yy + 1.402f * v;
                        g[l] = yy - 0.34414f * u - 0.71414f * v;
                        b[l] = yy + 1.772f * u;
                    } else {
                        r[l] = yy;
                        g[l] = u;
                        b[l] = v;
                    }
                }
                for (uint32_t l = 0; l < 4; ++l) {
                    values[3 * (i0 + l)] = convert(r[l]);
                    values[3 * (i0 + l) + 1] = convert(g[l]);
                    values[3 * (i0 + l) + 2] = convert(b[l]);
                }
            }
            if (BitsPerSample == 12) {
                pack12(values, 24, McuCursor[y] + 36 * bx);
            } else {
                uint8_t* out = McuCursor[y] + 24 * bx;
                for (int k = 0; k < 24; ++k)
                    out[k] = uint8_t(values[k]);
            }
        }
    }
}

void TiffJpegCodec::writeFour(uint32_t mh)
{
    const bool ycck = AdobeSeen && AdobeTransform == 2 && !CmykIds;
    const float* cb = ComponentBlocks[1][0].data();
    const float* cr = ComponentBlocks[2][0].data();
    uint32_t values[32];
    for (uint32_t y = 0; y < mh; ++y) {
        const float* cbRow = cb + (y / MaxV) * 8;
        const float* crRow = cr + (y / MaxV) * 8;
        for (uint32_t bx = 0; bx < MaxH; ++bx) {
            const size_t blockIndex = (y / 8) * MaxH + bx;
            const float* luma = ComponentBlocks[0][blockIndex].data() + (y % 8) * 8;
            const float* black = ComponentBlocks[3][blockIndex].data() + (y % 8) * 8;
            for (uint32_t i0 = 0; i0 < 8; i0 += 4) {
                for (uint32_t l = 0; l < 4; ++l) {
                    const uint32_t i = i0 + l;
                    const uint32_t x = 8 * bx + i;
                    const float yy = luma[i];
                    const float u = cbRow[x / MaxH];
                    const float v = crRow[x / MaxH];
                    uint32_t* px = values + 4 * i;
                    if (ycck) {
                        px[0] = MaxValue - convert(yy + 1.402f * v);
                        px[1] = MaxValue - convert(yy - 0.34414f * u - 0.71414f * v);
                        px[2] = MaxValue - convert(yy + 1.772f * u);
                    } else {
                        px[0] = convert(yy);
                        px[1] = convert(u);
                        px[2] = convert(v);
                    }
                    px[3] = convert(black[i]);
                }
            }
            if (BitsPerSample == 12) {
                pack12(values, 32, McuCursor[y] + 48 * bx);
            } else {
                uint8_t* out = McuCursor[y] + 32 * bx;
                for (int k = 0; k < 32; ++k)
                    out[k] = uint8_t(values[k]);
            }
        }
    }
}

} // namespace Zenfa::Document::FileFormat::Codecs
