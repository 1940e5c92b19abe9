#pragma once
// Uncompressed YCbCr (PhotometricInterpretation 6 under Compression 1) delivered as RGB rows of
// three bytes a pixel. The stored block is a run of data units: HorizontalSubsampling x
// VerticalSubsampling luma bytes, then one Cb and one Cr byte; units run left to right over a
// band of VerticalSubsampling rows. Each unit's chroma serves all its pixels (no interpolation),
// with the full-range BT.601 constants whatever the file's coefficient tags say.
//
// Only 8-bit samples, three to a pixel, are converted; any other geometry delivers nothing, so
// the reader reports a read error instead of overrunning the unit buffers.
//
// YCbCrBands holds the band conversion itself, so that a compressing codec (LZW) can fill the
// bands through its own decoder.

#include "formats/tiff/codecs/TiffCodec.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Zenfa::Document::FileFormat::Codecs {

class YCbCrBands {
public:
    // Reads `bytes` stored unit bytes of one band; false when they are not all there.
    using UnitReader = std::function<bool(uint8_t* raw, int64_t bytes)>;

    void setGeometry(uint32_t bitsPerSample, uint32_t samplesPerPixel, uint32_t blockWidth,
                     uint32_t bytesPerRow, uint32_t horizontal, uint32_t vertical);
    // Restarts for a new block.
    void start();
    // Whole rows from the current band; a band that cannot be read whole (or a reader that
    // throws) ends the call with the bytes delivered so far.
    int64_t decode(uint8_t* buffer, int32_t count, const UnitReader& read);

    uint32_t VerticalSubsampling = 1;
    uint32_t HorizontalSubsampling = 1;
    int32_t CurrentRow = 0;
    int32_t BandEnd = -1;

private:
    bool usable() const;
    bool fillBand(const UnitReader& read);
    void convertUnit(const uint8_t*& raw, uint8_t* const* rows);

    uint32_t BitsPerSample = 8;
    uint32_t SamplesPerPixel = 3;
    uint32_t BlockWidth = 0;
    uint32_t BytesPerRow = 0;
    uint32_t MaxValue = 255;
    float OutputOffset = 128.5f;
    std::vector<uint8_t> UnitWidths;
    std::vector<uint8_t> UnitHeights;
    std::vector<uint8_t> BandBuffer;
    std::vector<uint8_t> RawBuffer;
    std::vector<uint8_t*> RowPointers;
    std::vector<std::vector<float>> UnitSamples;
    uint64_t BandRowBytes = 0;
};

class TiffYCbCrCodec : public TiffCodec {
public:
    explicit TiffYCbCrCodec(TiffFileStruct* stream);
    ~TiffYCbCrCodec() override;

    void Start() override;
    // Whole rows from the current band; a band that cannot be read whole ends the call with the
    // bytes delivered so far.
    int64_t DecodeUInt8(uint8_t* buffer, int32_t count) override;

private:
    YCbCrBands m_bands;
};

} // namespace Zenfa::Document::FileFormat::Codecs
