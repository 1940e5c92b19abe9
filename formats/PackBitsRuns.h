#pragma once
// The PackBits byte loops that TIFF and PSD share: a header byte n, then n + 1 literal bytes for
// n >= 0, or one byte repeated 1 - n times for n < 0; -128 is a no-op. Decoding stops at the
// request's end even inside a run or a literal (the rest of a cut literal stays unread). The
// encoder makes every call one self-contained sequence: two equal bytes always become a run, and
// a literal stops before any pair of equal bytes.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Zenfa::Document::FileFormat::Codecs {

// Fills count bytes, taking headers and run values one at a time from next() and each literal (cut
// at the request's end) from copy(out, n), which fills the n bytes at out from the coded bytes at
// once; returns count (0 for a count below 1). next() and copy() report the end of the data
// themselves, by throwing.
template <class NextByte, class CopyBytes>
int32_t PackBitsDecode(uint8_t* buffer, int32_t count, NextByte&& next, CopyBytes&& copy)
{
    if (count < 1)
        return 0;
    int32_t out = 0;
    while (out < count) {
        const int n = int8_t(next());
        if (n == -128)
            continue;
        if (n < 0) {
            const uint8_t value = next();
            const int32_t run = std::min<int32_t>(1 - n, count - out);
            std::memset(buffer + out, value, size_t(run));
            out += run;
            continue;
        }
        const int32_t literal = std::min<int32_t>(n + 1, count - out);
        copy(buffer + out, literal);
        out += literal;
    }
    return out;
}

// As above, with the literals too taken one byte at a time from next().
template <class NextByte> int32_t PackBitsDecode(uint8_t* buffer, int32_t count, NextByte&& next)
{
    return PackBitsDecode(buffer, count, next, [&](uint8_t* to, int32_t n) {
        for (int32_t i = 0; i < n; ++i)
            to[i] = next();
    });
}

// The coded form of count bytes, appended to out (at most count + count / 3 + 1 bytes).
void PackBitsEncode(const uint8_t* src, int32_t count, std::vector<uint8_t>& out);

} // namespace Zenfa::Document::FileFormat::Codecs
