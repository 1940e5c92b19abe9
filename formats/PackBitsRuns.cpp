#include "formats/PackBitsRuns.h"

namespace Zenfa::Document::FileFormat::Codecs {

void PackBitsEncode(const uint8_t* src, int32_t count, std::vector<uint8_t>& out)
{
    if (count < 1)
        return;
    out.reserve(out.size() + size_t(count) + size_t(count) / 128 + 2);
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
            return;
    }
    out.push_back(0);
    out.push_back(src[i]);
}

} // namespace Zenfa::Document::FileFormat::Codecs
