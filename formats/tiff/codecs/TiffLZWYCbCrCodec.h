#pragma once
// LZW-compressed YCbCr (PhotometricInterpretation 6 under Compression 5), delivered as RGB rows:
// the bands of data units are decompressed by the LZW decoder and converted exactly as the
// uncompressed YCbCr codec converts them. FillOrder is not applied. Encoding is plain LZW.

#include "formats/tiff/codecs/TiffLZWCodec.h"
#include "formats/tiff/codecs/TiffYCbCrCodec.h"

namespace Zenfa::Document::FileFormat::Codecs {

class TiffLZWYCbCrCodec : public TiffLZWCodec {
public:
    explicit TiffLZWYCbCrCodec(TiffFileStruct* stream);
    ~TiffLZWYCbCrCodec() override;

    void Start() override;
    int64_t DecodeUInt8(uint8_t* buffer, int32_t count) override;

private:
    YCbCrBands m_bands;
};

} // namespace Zenfa::Document::FileFormat::Codecs
