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

constexpr uint32_t LengthShift = 32;
constexpr uint32_t PrefixShift = 44;
constexpr uint32_t LastShift = 56;

uint32_t lengthOf(uint64_t entry)
{
    return uint32_t(entry >> LengthShift) & 0xFFF;
}

uint32_t prefixOf(uint64_t entry)
{
    return uint32_t(entry >> PrefixShift) & 0xFFF;
}

// The code width once `size` entries are in use, with the width growing `early` codes early.
uint32_t widthFor(uint32_t size, uint32_t early)
{
    return std::min<uint32_t>(12, 32 - uint32_t(__builtin_clz(size + early)));
}

// The size at which the width next changes or, from 4096 on, one past it, where the full table
// stops growing. Before the block's first Clear (size 0) nothing is added, and the limit is that
// of a cleared table.
uint32_t limitFor(uint32_t size, uint32_t early)
{
    size = std::max(size, FirstString);
    if (size >= MaxEntries)
        return MaxEntries + 1;
    const uint32_t width = widthFor(size, early);
    return width < 12 ? (1u << width) - early : MaxEntries;
}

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
    if (!m_tables) {
        // The bytes past a string's length stay zero in every entry: an entry is built from its
        // prefix's by setting one more byte.
        m_tables = std::make_unique<Tables>();
        for (uint32_t k = 0; k < 256; ++k)
            m_tables->entries[k] = k | uint64_t(1) << LengthShift | uint64_t(k) << LastShift;
    }
    m_size = 0;
    m_blockOut = 0;
    m_startsBase = 0;
    m_pending = NoString;
    m_pendingCount = 0;
    m_previous = NoString;
}

// Characters [from, to) of the entry's string into out[0 .. to - from).
void TiffLZWCodec::writeString(uint32_t entry, uint32_t from, uint32_t to, uint8_t* out) const
{
    const uint64_t* const table = m_tables->entries;
    uint64_t e = table[entry];
    uint32_t index = lengthOf(e);
    while (index > to) {
        e = table[prefixOf(e)];
        --index;
    }
    // index is the length of e's string throughout.
    while (index > from) {
        if (index <= Inline) {
            std::memcpy(out, reinterpret_cast<const uint8_t*>(&e) + from, index - from);
            return;
        }
        out[index - 1 - from] = uint8_t(e >> LastShift);
        e = table[prefixOf(e)];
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
    if (bufferStart - m_startsBase + want > 0x80000000u) {
        // Every string so far begins before this request: their starts are set where they still
        // read as older ones for the next 2^31 bytes.
        m_startsBase = bufferStart;
        std::fill(std::begin(m_tables->starts), std::end(m_tables->starts), 0x80000000u);
    }
    uint32_t out = 0;
    if (m_pendingCount > 0) {
        const uint32_t length = lengthOf(m_tables->entries[m_pending]);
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
    out = m_oldStyle ? decodeCodes<true>(buffer, out, want) : decodeCodes<false>(buffer, out, want);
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
// written. A string whose start lies in this request's buffer is copied from there, forward,
// which also gives the string of the code just being added (its last byte is its own first);
// older ones are walked back through the table.
//
// The loop is laid out for the common code: one in the table whose string has at most Inline
// bytes, with eight bytes of room left, written with one store of its entry. Everything else
// (Clear, end of information, a code not in the table yet, longer strings and the request's
// end) takes the longer road after it.
template <bool OldStyle>
uint32_t TiffLZWCodec::decodeCodes(uint8_t* const buffer, uint32_t out, uint32_t want)
{
    // One base for both arrays, so that they take one register.
    Tables& t = *m_tables;
    uint64_t* const table = t.entries;
    uint32_t size = m_size;
    uint32_t width = m_codeWidth;
    constexpr uint32_t Early = OldStyle ? 0 : 1;
    uint32_t limit = limitFor(size, Early);
    // New-style codes come most significant bit first: the bits not used yet are held at the top
    // of `bits`. Old-style codes come least significant bit first, held at the bottom.
    uint64_t bits = m_bitBuffer;
    uint32_t held = m_bitCount;
    uint32_t previous = m_previous;
    size_t ahead = 0;
    const uint8_t* in = inputAhead(ahead);
    const uint8_t* inEnd = in + ahead;
    const uint8_t* inStart = in;
    uint8_t* o = buffer + out;
    uint8_t* const end = buffer + want;
    // The last place with room for a whole entry's store, if any.
    const uintptr_t lastWhole = want >= 8 ? reinterpret_cast<uintptr_t>(end) - 8 : 0;
    // Output positions, counted as the starts are: a pointer's low 32 bits plus `bias`.
    const uint32_t base = uint32_t(m_blockOut - m_startsBase);
    const uint32_t bias = base - uint32_t(reinterpret_cast<uintptr_t>(buffer));
    const auto position = [bias](const uint8_t* p) {
        return uint32_t(reinterpret_cast<uintptr_t>(p)) + bias;
    };
    // Four bytes at once while the read-ahead has them, so that most codes need no load; the
    // bits come out in the same order as byte by byte. Near the end of the read-ahead, bytes one
    // at a time through nextByte, which refills it or throws at the end of the data.
    const auto code = [&]() -> uint32_t {
        if (held < width) {
            if (inEnd - in >= 4) {
                uint32_t word;
                std::memcpy(&word, in, 4);
                in += 4;
                if constexpr (OldStyle)
                    bits |= uint64_t(word) << held;
                else
                    bits |= uint64_t(__builtin_bswap32(word)) << (32 - held);
                held += 32;
            } else {
                skipInput(size_t(in - inStart));
                do {
                    const uint64_t b = nextByte();
                    if constexpr (OldStyle)
                        bits |= b << held;
                    else
                        bits |= b << (56 - held);
                    held += 8;
                } while (held < width);
                size_t more = 0;
                in = inStart = inputAhead(more);
                inEnd = in + more;
            }
        }
        held -= width;
        uint32_t c;
        if constexpr (OldStyle) {
            c = uint32_t(bits) & ((1u << width) - 1);
            bits >>= width;
        } else {
            c = uint32_t(bits >> (64 - width));
            bits <<= width;
        }
        return c;
    };
    // The entry of the previous string and one more byte; 12-bit codes name 4096 entries, so a
    // stream without Clear adds nothing past them (the store goes to the spare slot). The string
    // of the code just read begins here, where the next entry's string will.
    const auto addEntry = [&](uint8_t last) {
        const uint64_t p = table[previous];
        const uint32_t length = lengthOf(p);
        // The bytes past the prefix's length are zero; one past Inline falls out of the low half.
        const uint32_t head = uint32_t(p) | uint32_t(uint64_t(last) << (8 * std::min(length, Inline)));
        table[size] = head | uint64_t(length + 1) << LengthShift | uint64_t(previous) << PrefixShift |
                      uint64_t(last) << LastShift;
        t.starts[++size] = position(o);
        if (__builtin_expect(size == limit, 0)) {
            if (size > MaxEntries) {
                size = MaxEntries;
            } else {
                width = widthFor(size, Early);
                limit = limitFor(size, Early);
            }
        }
    };
    // Set when the string of `previous` does not fit in the rest of the request.
    bool cut = false;
    while (o != end) {
        uint32_t c;
        uint64_t e;
        uint32_t length;
        // A whole entry's store leaves at least four bytes of room, so only the codes after this
        // loop can fill the request.
        for (;;) {
            c = code();
            e = table[c];
            length = lengthOf(e);
            if (!__builtin_expect(
                    c < size && length - 1 < Inline && reinterpret_cast<uintptr_t>(o) <= lastWhole, 1))
                break;
            // The whole entry: the bytes past the string are written over by the strings after
            // it, or by the zeros after end of information.
            addEntry(uint8_t(e));
            std::memcpy(o, &e, 8);
            o += length;
            previous = c;
        }
        if (c == Clear) {
            do {
                size = FirstString;
                width = 9;
                limit = limitFor(size, Early);
                c = code();
            } while (c == Clear);
            if (c == EndOfInformation)
                break;
            if (c > EndOfInformation)
                ThrowReadError();
            t.starts[size] = position(o);
            *o++ = uint8_t(c);
            previous = c;
            continue;
        }
        if (c == EndOfInformation)
            break;
        if (previous == NoString)
            ThrowReadError();
        if (c < size) {
            addEntry(uint8_t(e));
        } else {
            // Not in the table yet: the previous string and its own first byte. (With the table
            // full every code is in it.)
            addEntry(uint8_t(table[previous]));
            c = size - 1;
            e = table[c];
            length = lengthOf(e);
        }
        previous = c;
        const uint32_t room = uint32_t(end - o);
        if (length <= Inline) {
            if (room >= 8)
                std::memcpy(o, &e, 8);
            else if (length <= room)
                std::memcpy(o, &e, length);
            else {
                cut = true;
                break;
            }
            o += length;
            continue;
        }
        if (length > room) {
            cut = true;
            break;
        }
        // Bounded once for the whole string.
        const uint32_t from = t.starts[c] - base;
        if (from < uint32_t(o - buffer)) {
            const uint8_t* source = buffer + from;
            const uint32_t rounded = (length + 7) & ~7u;
            if (o - source >= 8 && rounded <= room) {
                // Eight bytes at a time; the bytes past the string are written over later.
                for (uint32_t k = 0; k < rounded; k += 8)
                    std::memcpy(o + k, source + k, 8);
            } else {
                for (uint32_t k = 0; k < length; ++k)
                    o[k] = source[k];
            }
        } else {
            // The string backwards from its last byte down to the prefix held inline.
            uint8_t* p = o + length;
            while (lengthOf(e) > Inline) {
                *--p = uint8_t(e >> LastShift);
                e = table[prefixOf(e)];
            }
            std::memcpy(o, &e, lengthOf(e));
        }
        o += length;
    }
    skipInput(size_t(in - inStart));
    m_size = size;
    m_codeWidth = width;
    m_bitBuffer = bits;
    m_bitCount = held;
    m_previous = previous;
    if (cut) {
        const uint32_t room = uint32_t(end - o);
        writeString(previous, 0, room, o);
        m_pending = previous;
        m_pendingCount = room;
        return want;
    }
    return uint32_t(o - buffer);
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
