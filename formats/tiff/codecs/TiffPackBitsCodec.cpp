#include "formats/tiff/codecs/TiffPackBitsCodec.h"

#include "formats/BaseReadWrite.h"
#include "formats/PackBitsRuns.h"

#include <vector>

namespace Zenfa::Document::FileFormat::Codecs {

int64_t TiffPackBitsCodec::DecodeUInt8(uint8_t* buffer, int32_t count)
{
    return PackBitsDecode(buffer, count, [this] { return nextByte(); });
}

int64_t TiffPackBitsCodec::EncodeUInt8(const uint8_t* src, int32_t count)
{
    if (count < 1)
        return 0;
    // The sequence is built in memory and written at once.
    std::vector<uint8_t> out;
    PackBitsEncode(src, count, out);
    return m_stream->WriteData(out.data(), int64_t(out.size()));
}

} // namespace Zenfa::Document::FileFormat::Codecs
