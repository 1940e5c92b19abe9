/*
 * Passes the LZW decoder's output to m_bands as raw band data, from which the requested rows are
 * made. Start must come before the first read, since it begins the code stream and then the bands.
 */
#include "formats/tiff/codecs/TiffLZWYCbCrCodec.h"

#include "formats/tiff/TiffFileStruct.h"

#include <algorithm>

namespace Zenfa::Document::FileFormat::Codecs {

TiffLZWYCbCrCodec::TiffLZWYCbCrCodec(TiffFileStruct* stream) : TiffLZWCodec(stream)
{
    m_bands.setGeometry(BitsPerSample, SamplesPerPixel, BlockWidth, BytesPerRow, stream->YCbCrSubSampling[0],
                        stream->YCbCrSubSampling[1]);
}

TiffLZWYCbCrCodec::~TiffLZWYCbCrCodec() = default;

void TiffLZWYCbCrCodec::Start()
{
    TiffLZWCodec::Start();
    m_bands.start();
}

int64_t TiffLZWYCbCrCodec::DecodeUInt8(uint8_t* buffer, int32_t count)
{
    return m_bands.decode(buffer, count, [this](uint8_t* raw, int64_t bytes) {
        int64_t done = 0;
        while (done < bytes) {
            // The base decoder takes a 32-bit count, so a larger request is split; 3 * 2^30 bytes
            // take three passes.
            const int32_t part = int32_t(std::min<int64_t>(bytes - done, 1 << 30));
            if (TiffLZWCodec::DecodeUInt8(raw + done, part) != part)
                return false;
            done += part;
        }
        return true;
    });
}

} // namespace Zenfa::Document::FileFormat::Codecs
