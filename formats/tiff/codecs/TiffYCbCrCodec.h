#pragma once
// Uncompressed YCbCr (PhotometricInterpretation 6 under Compression 1) delivered as RGB rows of
// three bytes a pixel. The stored block is a run of data units: HorizontalSubsampling x
// VerticalSubsampling luma bytes, then one Cb and one Cr byte; units run left to right over a
// band of VerticalSubsampling rows. Each unit's chroma serves all its pixels (no interpolation),
// with the full-range BT.601 constants whatever the file's coefficient tags say.
//
// Only 8-bit samples, three to a pixel, are converted; any other geometry delivers nothing, so
// the reader reports a read error instead of overrunning the unit buffers.

#include "formats/tiff/codecs/TiffCodec.h"

#include <cstdint>
#include <vector>

namespace Zenfa::Document::FileFormat::Codecs {

class TiffYCbCrCodec : public TiffCodec {
public:
    explicit TiffYCbCrCodec(TiffFileStruct* stream);
    ~TiffYCbCrCodec() override;

    void Start() override;
    // Whole rows from the current band; a band that cannot be read whole ends the call with the
    // bytes delivered so far.
    int64_t DecodeUInt8(uint8_t* buffer, int32_t count) override;

protected:
    // Reads the stored units of one band into RawBuffer; false when they are not all there.
    virtual bool readBandUnits(uint8_t* raw, int64_t bytes);

    uint32_t VerticalSubsampling;
    uint32_t HorizontalSubsampling;
    int32_t CurrentRow = 0;
    int32_t BandEnd = -1;

private:
    bool usable() const;
    bool fillBand();
    void convertUnit(const uint8_t*& raw, uint8_t* const* rows);

    std::vector<uint8_t> UnitWidths;
    std::vector<uint8_t> UnitHeights;
    std::vector<uint8_t> BandBuffer;
    std::vector<uint8_t> RawBuffer;
    std::vector<uint8_t*> RowPointers;
    std::vector<std::vector<float>> UnitSamples;
    uint64_t BandRowBytes = 0;
};

} // namespace Zenfa::Document::FileFormat::Codecs
