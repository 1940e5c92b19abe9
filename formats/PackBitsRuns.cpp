#include "formats/PackBitsRuns.h"

namespace Zenfa::Document::FileFormat::Codecs {

namespace {

constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;

uint64_t load8(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// The position in memory order of the first byte of a loaded word whose mask bits are set.
int firstByte(uint64_t mask)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return __builtin_clzll(mask) >> 3;
#else
    return __builtin_ctzll(mask) >> 3;
#endif
}

// The high bit of every zero byte of v, and nothing else (no carries cross bytes).
uint64_t zeroBytes(uint64_t v)
{
    return ~(((v & kLow7) + kLow7) | v | kLow7);
}

// The end of the literal starting at i: the first p after i where src[p] == src[p + 1], or the
// end of the 128 bytes a literal may hold, or count.
int32_t literalEnd(const uint8_t* src, int32_t i, int32_t count)
{
    const int32_t limit = std::min(count, i + 128);
    const int32_t pairs = std::min(limit, count - 1); // p may start a pair while p < pairs
    int32_t p = i + 1;
    while (p + 8 <= pairs) {
        const uint64_t equal = zeroBytes(load8(src + p) ^ load8(src + p + 1));
        if (equal) {
            p += firstByte(equal);
            break;
        }
        p += 8;
    }
    while (p < pairs && src[p] != src[p + 1])
        ++p;
    return p < pairs ? p : limit;
}

// The end of the run of src[i] starting at i, at most 128 bytes long.
int32_t runEnd(const uint8_t* src, int32_t i, int32_t count)
{
    const int32_t limit = std::min(count, i + 128);
    const uint8_t value = src[i];
    const uint64_t pattern = value * kOnes;
    int32_t p = i + 2;
    while (p + 8 <= limit) {
        const uint64_t differ = load8(src + p) ^ pattern;
        if (differ)
            return p + firstByte(differ);
        p += 8;
    }
    while (p < limit && src[p] == value)
        ++p;
    return p;
}

} // namespace

void PackBitsEncode(const uint8_t* src, int32_t count, std::vector<uint8_t>& out)
{
    if (count < 1)
        return;
    // Written through a pointer into room for the worst case, then cut to what was written. Runs
    // never grow; every literal but the last has 128 bytes or a run of two or more after it, so
    // its header costs at most one byte per three.
    const size_t start = out.size();
    out.resize(start + size_t(count) + size_t(count) / 3 + 2);
    uint8_t* const begin = out.data() + start;
    uint8_t* o = begin;
    int32_t i = 0;
    while (i < count) {
        if (i + 1 < count && src[i] == src[i + 1]) {
            const int32_t p = runEnd(src, i, count);
            *o++ = uint8_t(1 - (p - i));
            *o++ = src[i];
            i = p;
        } else {
            const int32_t p = literalEnd(src, i, count);
            const int32_t length = p - i;
            *o++ = uint8_t(length - 1);
            std::memcpy(o, src + i, size_t(length));
            o += length;
            i = p;
        }
    }
    out.resize(start + size_t(o - begin));
}

} // namespace Zenfa::Document::FileFormat::Codecs
