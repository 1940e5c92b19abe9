#include "formats/tiff/codecs/TiffPackBitsCodec.h"

#include "formats/BaseReadWrite.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Zenfa::Document::FileFormat::Codecs {

int64_t TiffPackBitsCodec::DecodeUInt8(uint8_t* buffer, int32_t count)
{
    if (count < 1)
        return 0;
    int32_t out = 0;
    while (out < count) {
        const int n = int8_t(nextByte());
        if (n == -128)
            continue;
        if (n < 0) {
            const uint8_t value = nextByte();
            const int32_t run = std::min<int32_t>(1 - n, count - out);
            std::memset(buffer + out, value, size_t(run));
            out += run;
            continue;
        }
        // The rest of a literal cut by the request's end stays unread.
        const int32_t literal = std::min<int32_t>(n + 1, count - out);
        for (int32_t i = 0; i < literal; ++i)
            buffer[out++] = nextByte();
    }
    return out;
}

int64_t TiffPackBitsCodec::EncodeUInt8(const uint8_t* src, int32_t count)
{
    if (count < 1)
        return 0;
    // The sequence is built in memory and written at once; its size is at most count + count/128 + 1.
    std::vector<uint8_t> out;
    out.reserve(size_t(count) + size_t(count) / 128 + 2);
    int32_t i = 0;
    while (i != count - 1) {
        if (src[i] != src[i + 1]) {
            int32_t p = i + 1;
            while (p < count && p - i < 128 && !(p + 1 < count && src[p] == src[p + 1]))
                ++p;
            const int32_t length = p - i;
            out.push_back(uint8_t(length - 1));
            out.insert(out.end(), src + i, src + p);
            i = p;
        } else {
            int32_t p = i + 1;
            while (p < count && p - i < 128 && src[p] == src[i])
                ++p;
            const int32_t run = p - i;
            out.push_back(uint8_t(1 - run));
            out.push_back(src[i]);
            i = p;
        }
        if (i >= count)
            return m_stream->WriteData(out.data(), int64_t(out.size()));
    }
    out.push_back(0);
    out.push_back(src[i]);
    return m_stream->WriteData(out.data(), int64_t(out.size()));
}

} // namespace Zenfa::Document::FileFormat::Codecs
