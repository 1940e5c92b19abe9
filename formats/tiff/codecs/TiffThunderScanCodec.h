#pragma once
// ThunderScan (Compression 32809): 4-bit gray rows coded as runs of the last pixel, 2- and 3-bit
// deltas from it, and raw pixels, two pixels a byte. Every row starts from pixel 0. Pixels of a
// code past the row's width are dropped, and nothing is written past a row's bytes.

#include "formats/tiff/codecs/TiffCodec.h"

namespace Zenfa::Document::FileFormat::Codecs {

class TiffThunderScanCodec : public TiffCodec {
public:
    using TiffCodec::TiffCodec;

    // Rows of BytesPerRow bytes: count, or the bytes of the complete rows when the data end early.
    int64_t DecodeUInt8(uint8_t* buffer, int32_t count) override;

private:
    void decodeRow(uint8_t* row);
};

} // namespace Zenfa::Document::FileFormat::Codecs
