#include "formats/tiff/codecs/TiffPackBitsCodec.h"

#include "formats/BaseReadWrite.h"
#include "formats/PackBitsRuns.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Zenfa::Document::FileFormat::Codecs {

// Decoded where the bytes were read ahead (in place for a device in memory); a header that
// reaches past them takes its bytes through nextByte, and its literal from the read-ahead in as
// few pieces as the chunks cut it into.
int64_t TiffPackBitsCodec::DecodeUInt8(uint8_t* buffer, int32_t count)
{
    return PackBitsDecode(
        buffer, count, [this](size_t& available) { return inputAhead(available); },
        [this](size_t n) { skipInput(n); }, [this] { return nextByte(); },
        [this](uint8_t* out, int32_t n) {
            size_t literal = size_t(n);
            while (literal > 0) {
                size_t available = 0;
                const uint8_t* ahead = inputAhead(available);
                if (available == 0) {
                    *out++ = nextByte();
                    --literal;
                    continue;
                }
                const size_t take = std::min(available, literal);
                std::memcpy(out, ahead, take);
                skipInput(take);
                out += take;
                literal -= take;
            }
        });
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
