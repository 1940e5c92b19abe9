#include "formats/tiff/codecs/TiffLZWCodec.h"

#include "formats/BaseReadWrite.h"
#include "formats/FileFormatError.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>

namespace Zenfa::Document::FileFormat::Codecs {

namespace {

constexpr uint32_t Clear = 256;
constexpr uint32_t EndOfInformation = 257;
constexpr uint32_t FirstString = 258;
constexpr uint32_t MaxEntries = 4096;
constexpr int32_t HashSize = 9001;
constexpr int32_t EmptyKey = -1;

// The decoder builds table entries as 64-bit words laid out little-endian.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the LZW table entries are little-endian words");

} // namespace

TiffLZWCodec::TiffLZWCodec(TiffFileStruct* stream) : TiffCodec(stream)
{
    ReverseStoredBytes = OneBitFillOrder();
    m_hash.assign(size_t(HashSize), Slot{EmptyKey, 0});
}

TiffLZWCodec::~TiffLZWCodec() = default;

void TiffLZWCodec::Start()
{
    TiffCodec::Start();
    m_codeWidth = 9;
    m_bitBuffer = 0;
    m_bitCount = 0;
    m_ended = false;
    const uint8_t* stored = ReverseStoredBytes ? BitReversalTable() : IdentityTable();
    const uint8_t b0 = stored[m_stream->ReadUInt8()];
    const uint8_t b1 = stored[m_stream->ReadUInt8()];
    m_stream->Skip(-2);
    m_oldStyle = b0 == 0x00 && b1 == 0x01;
    m_earlyChange = m_oldStyle ? 0 : 1;
    if (m_table.empty()) {
        // The bytes past a string's length stay zero in every entry: an entry is built from its
        // prefix's by setting one more byte.
        m_table.assign(MaxEntries, Entry{});
        m_last.assign(MaxEntries, 0);
        for (uint32_t k = 0; k < FirstString; ++k) {
            m_table[k].head[0] = uint8_t(k);
            m_table[k].length = 1;
            m_last[k] = uint8_t(k);
        }
    }
    if (m_starts.empty())
        m_starts.assign(MaxEntries, 0);
    m_size = FirstString;
    m_blockOut = 0;
    m_previousAt = 0;
    m_pending = NoString;
    m_pendingCount = 0;
    m_previous = NoString;
}

// Characters [from, to) of the entry's string into out[0 .. to - from).
void TiffLZWCodec::writeString(uint32_t entry, uint32_t from, uint32_t to, uint8_t* out) const
{
    uint32_t e = entry;
    uint32_t index = m_table[e].length;
    while (index > to) {
        e = m_table[e].prefix;
        --index;
    }
    // index is the length of e's string throughout.
    while (index > from) {
        if (index <= Inline) {
            std::memcpy(out, m_table[e].head + from, index - from);
            return;
        }
        out[index - 1 - from] = m_last[e];
        e = m_table[e].prefix;
        --index;
    }
}

int64_t TiffLZWCodec::DecodeUInt8(uint8_t* buffer, int32_t count)
{
    if (count <= 0)
        return 0;
    if (m_ended) {
        std::memset(buffer, 0, size_t(count));
        return count;
    }
    const uint32_t want = uint32_t(count);
    const uint64_t bufferStart = m_blockOut;
    uint32_t out = 0;
    if (m_pendingCount > 0) {
        const uint32_t length = m_table[m_pending].length;
        const uint32_t rest = length - m_pendingCount;
        if (rest > want) {
            writeString(m_pending, m_pendingCount, m_pendingCount + want, buffer);
            m_pendingCount += want;
            m_blockOut += want;
            return count;
        }
        writeString(m_pending, m_pendingCount, length, buffer);
        m_pendingCount = 0;
        out = rest;
    }
    out = m_oldStyle ? decodeCodes<true>(buffer, out, want, bufferStart)
                     : decodeCodes<false>(buffer, out, want, bufferStart);
    m_blockOut = bufferStart + want;
    if (out < want) {
        m_ended = true;
        std::memset(buffer + out, 0, size_t(want - out));
    }
    return count;
}

// The codes from the stream until `want` bytes are out, end of information or a string cut by
// the request's end (left pending). The decoder's state is kept in locals while it runs, since
// the byte stores of the output could otherwise alias every member; the input is taken from the
// bytes read ahead, refilled through nextByte. Returns the bytes out.
//
// A new entry's string is its prefix's string, as written, and one more byte, which is where its
// next code begins: so the entry's bytes lie in the output from where its prefix's string was
// written (m_starts, counted from the block's start). A string whose start lies in this request's
// buffer is copied from there, forward, which also gives the string of the code just being added
// (its last byte is its own first); older ones are walked back through the table.
template <bool OldStyle>
uint32_t TiffLZWCodec::decodeCodes(uint8_t* buffer, uint32_t out, uint32_t want, uint64_t bufferStart)
{
    Entry* const table = m_table.data();
    uint8_t* const lastBytes = m_last.data();
    uint64_t* const starts = m_starts.data();
    uint64_t previousAt = m_previousAt;
    uint32_t size = m_size;
    uint32_t width = m_codeWidth;
    uint64_t bits = m_bitBuffer;
    uint32_t held = m_bitCount;
    uint32_t previous = m_previous;
    const uint32_t early = m_earlyChange;
    size_t ahead = 0;
    const uint8_t* in = inputAhead(ahead);
    const uint8_t* inEnd = in + ahead;
    const uint8_t* inStart = in;
    // Bytes one at a time near the end of the read-ahead, refilling it through nextByte.
    const auto byte = [&]() -> uint32_t {
        if (in != inEnd)
            return *in++;
        skipInput(size_t(in - inStart));
        const uint8_t b = nextByte();
        size_t more = 0;
        in = inputAhead(more);
        inStart = in;
        inEnd = in + more;
        return b;
    };
    // Four bytes at once while the read-ahead has them, so that most codes need no load; the
    // bits come out in the same order as byte by byte.
    const auto code = [&]() -> uint32_t {
        const uint32_t mask = (1u << width) - 1;
        if (held < width) {
            if (inEnd - in >= 4) {
                if constexpr (OldStyle)
                    bits |= uint64_t(uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 |
                                     uint32_t(in[3]) << 24)
                            << held;
                else
                    bits = bits << 32 | (uint32_t(in[0]) << 24 | uint32_t(in[1]) << 16 |
                                         uint32_t(in[2]) << 8 | uint32_t(in[3]));
                in += 4;
                held += 32;
            } else {
                do {
                    if constexpr (OldStyle)
                        bits |= uint64_t(byte()) << held;
                    else
                        bits = bits << 8 | byte();
                    held += 8;
                } while (held < width);
            }
        }
        held -= width;
        if constexpr (OldStyle) {
            const uint32_t c = uint32_t(bits) & mask;
            bits >>= width;
            return c;
        } else {
            return uint32_t(bits >> held) & mask;
        }
    };
    const auto addEntry = [&](uint32_t prefix, uint8_t last) {
        // 12-bit codes name 4096 entries; a stream without Clear adds nothing past them.
        if (size >= MaxEntries)
            return;
        const uint32_t length = table[prefix].length;
        // Built in a register and stored whole, so that loading the entry soon after takes the
        // store as it is. The bytes past the prefix's length are zero.
        uint64_t v;
        std::memcpy(&v, &table[prefix], 8);
        v &= 0xFFFFFFFFu;
        if (length < Inline)
            v |= uint64_t(last) << (8 * length);
        v |= uint64_t(length + 1) << 32 | uint64_t(prefix) << 48;
        std::memcpy(&table[size], &v, 8);
        lastBytes[size] = last;
        starts[size++] = previousAt;
    };
    const auto save = [&] {
        skipInput(size_t(in - inStart));
        inStart = in;
        m_size = size;
        m_codeWidth = width;
        m_bitBuffer = bits;
        m_bitCount = held;
        m_previous = previous;
        m_previousAt = previousAt;
    };
    while (out < want) {
        uint32_t c = code();
        if (c == Clear) {
            do {
                size = FirstString;
                width = 9;
                c = code();
            } while (c == Clear);
            if (c == EndOfInformation)
                break;
            if (c > EndOfInformation)
                ThrowReadError();
            previousAt = bufferStart + out;
            buffer[out++] = uint8_t(c);
            previous = c;
            continue;
        }
        if (c == EndOfInformation)
            break;
        if (previous == NoString)
            ThrowReadError();
        uint32_t current;
        if (c < size) {
            current = c;
            addEntry(previous, table[c].head[0]);
        } else {
            // Not in the table yet: the previous string and its own first byte. With the table
            // full no entry is added; the string is then that of the last entry.
            addEntry(previous, table[previous].head[0]);
            current = size - 1;
        }
        width = std::min<uint32_t>(12, 32 - uint32_t(__builtin_clz(size + early)));
        previous = current;
        previousAt = bufferStart + out;
        const uint32_t length = table[current].length;
        if (length <= Inline && want - out >= sizeof(Entry)) {
            // The whole entry: the bytes past the string are written over by the strings after
            // it, or by the zeros after end of information.
            std::memcpy(buffer + out, &table[current], sizeof(Entry));
            out += length;
            continue;
        }
        if (c < 256) {
            buffer[out++] = uint8_t(c);
            continue;
        }
        if (length <= want - out) {
            // Bounded once for the whole string.
            uint8_t* const to = buffer + out;
            if (starts[current] >= bufferStart) {
                const uint8_t* from = buffer + (starts[current] - bufferStart);
                const uint32_t rounded = (length + 7) & ~7u;
                if (to - from >= 8 && rounded <= want - out) {
                    // Eight bytes at a time; the bytes past the string are written over later.
                    for (uint32_t k = 0; k < rounded; k += 8)
                        std::memcpy(to + k, from + k, 8);
                } else {
                    for (uint32_t k = 0; k < length; ++k)
                        to[k] = from[k];
                }
            } else {
                // The string backwards from its last byte down to the prefix held inline.
                uint8_t* p = to + length;
                uint32_t e = current;
                while (table[e].length > Inline) {
                    *--p = lastBytes[e];
                    e = table[e].prefix;
                }
                std::memcpy(to, table[e].head, table[e].length);
            }
            out += length;
            continue;
        }
        save();
        writeString(current, 0, want - out, buffer + out);
        m_pending = current;
        m_pendingCount = want - out;
        return want;
    }
    save();
    return out;
}

void TiffLZWCodec::clearHash()
{
    for (Slot& s : m_hash)
        s.key = EmptyKey;
}

void TiffLZWCodec::writeCode(uint32_t code)
{
    m_bitBuffer = (m_bitBuffer << m_codeWidth) | code;
    m_bitCount += m_codeWidth;
    m_output.push_back(uint8_t(m_bitBuffer >> (m_bitCount - 8)));
    m_bitCount -= 8;
    if (m_bitCount >= 8) {
        m_output.push_back(uint8_t(m_bitBuffer >> (m_bitCount - 8)));
        m_bitCount -= 8;
    }
    m_outputBits += m_codeWidth;
}

void TiffLZWCodec::flushOutput()
{
    if (!m_output.empty())
        m_stream->WriteData(m_output.data(), int64_t(m_output.size()));
    m_output.clear();
}

int64_t TiffLZWCodec::EncodeUInt8(const uint8_t* src, int32_t count)
{
    if (count <= 0)
        return 0;
    // The encoder's state in locals while it runs and the codes packed straight into a buffer
    // with room for the most a call can give: two 12-bit codes a byte (a code and a Clear) and
    // the Clear and first byte of a block.
    if (m_packed.size() < size_t(count) * 3 + 8)
        m_packed.resize(size_t(count) * 3 + 8);
    uint8_t* o = m_packed.data();
    uint64_t bits = m_bitBuffer;
    uint32_t held = m_bitCount;
    uint32_t width = m_codeWidth;
    uint32_t outputBits = m_outputBits;
    uint32_t inputCount = m_inputCount;
    uint32_t maxCode = m_maxCode;
    uint32_t nextCode = m_nextCode;
    uint32_t checkpoint = m_checkpoint;
    int32_t ratio = m_ratio;
    Slot* const hash = m_hash.data();
    const auto put = [&](uint32_t code) {
        bits = (bits << width) | code;
        held += width;
        *o++ = uint8_t(bits >> (held - 8));
        held -= 8;
        if (held >= 8) {
            *o++ = uint8_t(bits >> (held - 8));
            held -= 8;
        }
        outputBits += width;
    };
    int32_t i = 0;
    uint32_t matched = m_previousCode;
    if (m_previousCode == 0xFFFF) {
        clearHash();
        put(Clear);
        matched = src[0];
        ++inputCount;
        i = 1;
    }
    const auto reset = [&] {
        clearHash();
        ratio = 0;
        inputCount = 0;
        outputBits = 0;
        nextCode = FirstString;
        put(Clear);
        width = 9;
        maxCode = 511;
    };
    for (; i < count; ++i) {
        const uint32_t c = src[i];
        ++inputCount;
        const int32_t key = int32_t((c << 12) + matched);
        int32_t h = int32_t((c << 5) ^ matched);
        if (h >= HashSize)
            h -= HashSize;
        if (hash[h].key != key && hash[h].key >= 0) {
            const int32_t step = h == 0 ? 1 : HashSize - h;
            do {
                h -= step;
                if (h < 0)
                    h += HashSize;
            } while (hash[h].key != key && hash[h].key >= 0);
        }
        if (hash[h].key == key) {
            matched = hash[h].code;
            continue;
        }
        put(matched);
        matched = c;
        hash[h] = Slot{key, uint16_t(nextCode)};
        if (nextCode + 1u == 4094u) {
            reset();
        } else if (nextCode >= maxCode) {
            ++width;
            maxCode = (1u << width) - 1;
            ++nextCode;
        } else if (inputCount >= checkpoint) {
            checkpoint = inputCount + 10000;
            int32_t now;
            if (inputCount >= 0x800000u) {
                const uint32_t scaled = outputBits / 256;
                now = scaled == 0 ? 0x7FFFFFFF : int32_t(inputCount / scaled);
            } else {
                now = outputBits == 0 ? 0x7FFFFFFF : int32_t(inputCount * 256u / outputBits);
            }
            if (now <= ratio) {
                reset();
            } else {
                ratio = now;
                ++nextCode;
            }
        } else {
            ++nextCode;
        }
    }
    m_previousCode = uint16_t(matched);
    m_bitBuffer = bits;
    m_bitCount = held;
    m_codeWidth = width;
    m_outputBits = outputBits;
    m_inputCount = inputCount;
    m_maxCode = maxCode;
    m_nextCode = uint16_t(nextCode);
    m_checkpoint = checkpoint;
    m_ratio = ratio;
    if (o != m_packed.data())
        m_stream->WriteData(m_packed.data(), int64_t(o - m_packed.data()));
    return count;
}

void TiffLZWCodec::resetEncoder()
{
    m_bitBuffer = 0;
    m_bitCount = 0;
    m_codeWidth = 9;
    clearHash();
    m_maxCode = 511;
    m_previousCode = 0xFFFF;
    m_nextCode = uint16_t(FirstString);
    m_inputCount = 0;
    m_outputBits = 0;
    m_ratio = 0;
    m_checkpoint = 10000;
}

uint32_t TiffLZWCodec::Finish()
{
    if (m_previousCode != 0xFFFF) {
        writeCode(m_previousCode);
        m_previousCode = 0xFFFF;
    }
    writeCode(EndOfInformation);
    if (m_bitCount > 0)
        m_output.push_back(uint8_t(m_bitBuffer << (8 - m_bitCount)));
    try {
        flushOutput();
    } catch (...) {
        resetEncoder();
        m_output.clear();
        throw;
    }
    resetEncoder();
    return 0;
}

} // namespace Zenfa::Document::FileFormat::Codecs
