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

namespace PackBitsDetail {

// One header at out and what it covers, through next and copy (see PackBitsDecode); the new out.
template <class NextByte, class CopyBytes>
int32_t step(uint8_t* buffer, int32_t count, int32_t out, NextByte& next, CopyBytes& copy)
{
    const int n = int8_t(next());
    if (n == -128)
        return out;
    if (n < 0) {
        const uint8_t value = next();
        const int32_t run = std::min<int32_t>(1 - n, count - out);
        std::memset(buffer + out, value, size_t(run));
        return out + run;
    }
    const int32_t literal = std::min<int32_t>(n + 1, count - out);
    copy(buffer + out, literal);
    return out + literal;
}

// Decodes in place from the coded bytes [in, end) for as long as a header and all it covers lie
// inside them, with in and out advanced past what was decoded: the same bytes step takes.
inline void inside(uint8_t* buffer, int32_t count, int32_t& out, const uint8_t*& in, const uint8_t* end)
{
    const uint8_t* p = in;
    int32_t o = out;
    while (o < count && p < end) {
        const int n = int8_t(*p);
        const int32_t room = count - o;
        if (n >= 0) {
            // The longest literal, which most coders write across noise, in one fixed-size copy.
            if (n == 127 && room >= 128 && end - p > 128) {
                std::memcpy(buffer + o, p + 1, 128);
                p += 129;
                o += 128;
                continue;
            }
            const int32_t literal = std::min<int32_t>(n + 1, room);
            if (end - p - 1 < literal)
                break;
            std::memcpy(buffer + o, p + 1, size_t(literal));
            p += 1 + literal;
            o += literal;
        } else if (n != -128) {
            if (end - p < 2)
                break;
            const int32_t run = std::min<int32_t>(1 - n, room);
            std::memset(buffer + o, p[1], size_t(run));
            p += 2;
            o += run;
        } else {
            ++p;
        }
    }
    in = p;
    out = o;
}

} // namespace PackBitsDetail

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
    while (out < count)
        out = PackBitsDetail::step(buffer, count, out, next, copy);
    return out;
}

// As above for a caller that reads ahead into memory: ahead(available) gives the coded bytes read
// ahead and not used yet and skip(n) uses n of them. Whatever lies whole among them is decoded
// there, without a call per header; a header that reaches past them (or finds none) goes through
// next() and copy(), which read on and report the end of the data.
template <class Ahead, class Skip, class NextByte, class CopyBytes>
int32_t PackBitsDecode(uint8_t* buffer, int32_t count, Ahead&& ahead, Skip&& skip, NextByte&& next,
                       CopyBytes&& copy)
{
    if (count < 1)
        return 0;
    int32_t out = 0;
    while (out < count) {
        size_t available = 0;
        const uint8_t* const start = ahead(available);
        const uint8_t* in = start;
        PackBitsDetail::inside(buffer, count, out, in, start + available);
        skip(size_t(in - start));
        if (out < count)
            out = PackBitsDetail::step(buffer, count, out, next, copy);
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
