/*
 * Turns stored YCbCr units into RGB rows a band at a time, keeping the converted band in
 * BandBuffer and copying rows out of it on request. The codec hands its geometry to m_bands once,
 * in its constructor; Start() must then run before a block is decoded, since it sizes the buffers
 * and rewinds the row counters. While decoding, fillBand() runs whenever CurrentRow passes
 * BandEnd: it pulls raw bytes through the supplied reader and has convertUnit() write the pixels.
 */
#include "formats/tiff/codecs/TiffYCbCrCodec.h"

#include "formats/tiff/TiffFileStruct.h"

#include <algorithm>
#include <cstring>

namespace Zenfa::Document::FileFormat::Codecs {

namespace {

// A band larger than this is not a YCbCr image this codec can hold.
constexpr uint64_t MaxBandBytes = uint64_t(1) << 28;

bool validFactor(uint32_t v)
{
    return v == 1 || v == 2 || v == 4;
}

} // namespace

void YCbCrBands::setGeometry(uint32_t bitsPerSample, uint32_t samplesPerPixel, uint32_t blockWidth,
                             uint32_t bytesPerRow, uint32_t horizontal, uint32_t vertical)
{
    BitsPerSample = bitsPerSample;
    SamplesPerPixel = samplesPerPixel;
    BlockWidth = blockWidth;
    BytesPerRow = bytesPerRow;
    HorizontalSubsampling = horizontal;
    VerticalSubsampling = vertical;
}

// Depends on BandRowBytes, so start() computes that first. The vertical factor may not exceed the
// horizontal one: 4 across by 2 down passes, 1 across by 2 down does not.
bool YCbCrBands::usable() const
{
    return BitsPerSample == 8 && SamplesPerPixel == 3 && validFactor(HorizontalSubsampling) &&
           validFactor(VerticalSubsampling) && VerticalSubsampling <= HorizontalSubsampling &&
           BandRowBytes * VerticalSubsampling <= MaxBandBytes;
}

void YCbCrBands::start()
{
    // Capping the shift at 31 keeps it defined for any declared depth; 8 bits give 255.
    MaxValue = (uint32_t(1) << std::min<uint32_t>(BitsPerSample, 31)) - 1;
    // For 8 bits this is 128.5: 128 restores the level taken off luma in convertUnit(), and the
    // other 0.5 makes the truncation in store() round to nearest.
    OutputOffset = float((double(MaxValue) + 2.0) * 0.5);
    CurrentRow = 0;
    BandEnd = -1;
    // An invalid factor, zero included, counts as 1 so that the division below is defined;
    // usable() rejects it afterwards.
    const uint64_t h = validFactor(HorizontalSubsampling) ? HorizontalSubsampling : 1;
    // Whole units leave room for surplus pixels at the right edge: width 5 with factor 2 becomes
    // 6, so a row takes 18 bytes.
    const uint64_t roundedWidth = (uint64_t(BlockWidth) + h - 1) / h * h;
    BandRowBytes = (uint64_t(SamplesPerPixel) * BitsPerSample * roundedWidth + 7) / 8;
    if (!usable())
        return;
    BandBuffer.assign(size_t(BandRowBytes * VerticalSubsampling), 0);
    RowPointers.resize(VerticalSubsampling);
    for (uint32_t r = 0; r < VerticalSubsampling; ++r)
        RowPointers[r] = BandBuffer.data() + r * BandRowBytes;
    UnitWidths.assign(SamplesPerPixel, 1);
    UnitHeights.assign(SamplesPerPixel, 1);
    UnitWidths[0] = uint8_t(HorizontalSubsampling);
    UnitHeights[0] = uint8_t(VerticalSubsampling);
    UnitSamples.assign(SamplesPerPixel, {});
    for (size_t s = 0; s < SamplesPerPixel; ++s)
        UnitSamples[s].assign(size_t(UnitWidths[s]) * UnitHeights[s], 0.0f);
}

// Advances raw past the unit it consumes, so successive calls walk through the band.
void YCbCrBands::convertUnit(const uint8_t*& raw, uint8_t* const* rows)
{
    for (size_t s = 0; s < UnitSamples.size(); ++s)
        for (float& v : UnitSamples[s])
            v = float(*raw++);
    const float cb = UnitSamples[1][0] - 128.0f;
    const float cr = UnitSamples[2][0] - 128.0f;
    const float top = float(MaxValue);
    // The lower clamp must precede the cast, because converting a float of -1 or less to unsigned
    // is undefined.
    auto store = [top](float v) {
        if (v < 0.0f)
            v = 0.0f;
        uint32_t i = uint32_t(v);
        return uint8_t(std::min<float>(float(i), top));
    };
    for (uint32_t r = 0; r < VerticalSubsampling; ++r) {
        for (uint32_t c = 0; c < HorizontalSubsampling; ++c) {
            const float y = UnitSamples[0][r * HorizontalSubsampling + c] - 128.0f;
            const float red = (cr * 1.402f + y) + OutputOffset;
            const float green = ((cb * -0.34414f + y) + cr * -0.71414f) + OutputOffset;
            const float blue = (cb * 1.772f + y) + OutputOffset;
            uint8_t* px = rows[r] + 3 * c;
            px[0] = store(red);
            px[1] = store(green);
            px[2] = store(blue);
        }
    }
}

bool YCbCrBands::fillBand(const UnitReader& read)
{
    uint64_t unitBytes = 0;
    for (size_t s = 0; s < UnitWidths.size(); ++s)
        unitBytes += uint64_t(UnitWidths[s]) * UnitHeights[s];
    // With 2x2 subsampling a unit is 4 + 1 + 1 = 6 bytes; width 5 needs 3 units, so the band reads
    // 18 bytes.
    const uint64_t units = (uint64_t(BlockWidth) + HorizontalSubsampling - 1) / HorizontalSubsampling;
    const uint64_t bytes = unitBytes * units;
    if (bytes > MaxBandBytes)
        return false;
    RawBuffer.resize(size_t(bytes));
    if (!read(RawBuffer.data(), int64_t(bytes)))
        return false;
    if (BlockWidth == 0)
        return true;
    // Works on a copy, since the loop moves these pointers along the rows and decode() needs the
    // originals at the row starts.
    std::vector<uint8_t*> rows(RowPointers);
    const uint8_t* raw = RawBuffer.data();
    for (uint64_t u = 0; u < units; ++u) {
        convertUnit(raw, rows.data());
        for (uint8_t*& row : rows)
            row += SamplesPerPixel * HorizontalSubsampling;
    }
    return true;
}

int64_t YCbCrBands::decode(uint8_t* buffer, int32_t count, const UnitReader& read)
{
    // A zero row size would copy nothing per pass and the loop below would never end.
    if (BytesPerRow == 0)
        return 0;
    if (count <= 0)
        return count;
    if (!usable() || BandBuffer.empty())
        return 0;
    int64_t delivered = 0;
    try {
        while (delivered < count) {
            if (CurrentRow > BandEnd) {
                if (!fillBand(read))
                    return delivered;
                // Moves only after a successful fill, so a failed band is not mistaken for a
                // loaded one.
                BandEnd += int32_t(VerticalSubsampling);
            }
            // Index within the band: with two rows a band, CurrentRow 2 and BandEnd 3 give 2 - 3 +
            // 2 - 1 = 0.
            const int64_t row = CurrentRow - BandEnd + int32_t(VerticalSubsampling) - 1;
            // CurrentRow advances even after a partial copy, so ask for multiples of BytesPerRow
            // to keep rows complete.
            const int64_t n = std::min<int64_t>(BytesPerRow, count - delivered);
            std::memcpy(buffer + delivered, RowPointers[size_t(row)], size_t(n));
            delivered += n;
            ++CurrentRow;
        }
    } catch (...) {
        return delivered;
    }
    return delivered;
}

TiffYCbCrCodec::TiffYCbCrCodec(TiffFileStruct* stream) : TiffCodec(stream)
{
    m_bands.setGeometry(BitsPerSample, SamplesPerPixel, BlockWidth, BytesPerRow, stream->YCbCrSubSampling[0],
                        stream->YCbCrSubSampling[1]);
}

TiffYCbCrCodec::~TiffYCbCrCodec() = default;

void TiffYCbCrCodec::Start()
{
    TiffCodec::Start();
    m_bands.start();
}

int64_t TiffYCbCrCodec::DecodeUInt8(uint8_t* buffer, int32_t count)
{
    return m_bands.decode(buffer, count, [this](uint8_t* raw, int64_t bytes) {
        if (m_stream->ReadData(raw, bytes) != bytes)
            return false;
        // Bits are reversed on the raw bytes, before convertUnit() reads them as sample values.
        if (ReverseBits)
            ReverseBitsInPlace(raw, bytes);
        return true;
    });
}

} // namespace Zenfa::Document::FileFormat::Codecs
