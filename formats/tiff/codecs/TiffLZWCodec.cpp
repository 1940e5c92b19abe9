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

uint32_t bitsFor(uint32_t value)
{
    uint32_t bits = 0;
    while (value) {
        ++bits;
        value >>= 1;
    }
    return bits;
}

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
        m_table.reserve(MaxEntries);
        for (uint32_t k = 0; k < FirstString; ++k)
            m_table.push_back(Entry{0, uint8_t(k), uint8_t(k), 1});
    } else {
        m_table.resize(FirstString);
    }
    m_pending = NoString;
    m_pendingCount = 0;
    m_previous = NoString;
}

uint32_t TiffLZWCodec::readCode()
{
    const uint32_t mask = (1u << m_codeWidth) - 1;
    if (m_oldStyle) {
        m_bitBuffer |= uint32_t(nextByte()) << m_bitCount;
        m_bitCount += 8;
        if (m_bitCount < m_codeWidth) {
            m_bitBuffer |= uint32_t(nextByte()) << m_bitCount;
            m_bitCount += 8;
        }
        const uint32_t code = m_bitBuffer & mask;
        m_bitBuffer >>= m_codeWidth;
        m_bitCount -= m_codeWidth;
        return code;
    }
    m_bitBuffer = (m_bitBuffer << 8) | nextByte();
    m_bitCount += 8;
    if (m_bitCount < m_codeWidth) {
        m_bitBuffer = (m_bitBuffer << 8) | nextByte();
        m_bitCount += 8;
    }
    m_bitCount -= m_codeWidth;
    return (m_bitBuffer >> m_bitCount) & mask;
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
    while (index > from) {
        out[index - 1 - from] = m_table[e].last;
        e = m_table[e].prefix;
        --index;
    }
}

void TiffLZWCodec::addEntry(uint32_t prefix, uint8_t last)
{
    // 12-bit codes name 4096 entries; a stream without Clear adds nothing past them.
    if (m_table.size() >= MaxEntries)
        return;
    const Entry& p = m_table[prefix];
    m_table.push_back(Entry{uint16_t(prefix), last, p.first, p.length + 1});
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
    uint32_t out = 0;
    if (m_pendingCount > 0) {
        const uint32_t length = m_table[m_pending].length;
        const uint32_t rest = length - m_pendingCount;
        if (rest > want) {
            writeString(m_pending, m_pendingCount, m_pendingCount + want, buffer);
            m_pendingCount += want;
            return count;
        }
        writeString(m_pending, m_pendingCount, length, buffer);
        m_pendingCount = 0;
        out = rest;
    }
    while (out < want) {
        uint32_t code = readCode();
        if (code == Clear) {
            do {
                m_table.resize(FirstString);
                m_codeWidth = 9;
                code = readCode();
            } while (code == Clear);
            if (code == EndOfInformation)
                break;
            if (code > EndOfInformation)
                ThrowReadError();
            buffer[out++] = uint8_t(code);
            m_previous = code;
            continue;
        }
        if (code == EndOfInformation)
            break;
        if (m_previous == NoString)
            ThrowReadError();
        uint32_t current;
        if (code < m_table.size()) {
            current = code;
            addEntry(m_previous, m_table[code].first);
        } else {
            // Not in the table yet: the previous string and its own first byte. With the table
            // full no entry is added; the string is then that of the last entry.
            addEntry(m_previous, m_table[m_previous].first);
            current = uint32_t(m_table.size()) - 1;
        }
        m_codeWidth = std::min<uint32_t>(12, bitsFor(uint32_t(m_table.size()) + m_earlyChange));
        m_previous = current;
        if (code < 256) {
            buffer[out++] = uint8_t(code);
            continue;
        }
        const uint32_t length = m_table[current].length;
        if (length <= want - out) {
            writeString(current, 0, length, buffer + out);
            out += length;
            continue;
        }
        writeString(current, 0, want - out, buffer + out);
        m_pending = current;
        m_pendingCount = want - out;
        return count;
    }
    if (out < want) {
        m_ended = true;
        std::memset(buffer + out, 0, size_t(want - out));
    }
    return count;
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
    int32_t i = 0;
    uint32_t matched = m_previousCode;
    if (m_previousCode == 0xFFFF) {
        clearHash();
        writeCode(Clear);
        matched = src[0];
        ++m_inputCount;
        i = 1;
    }
    const auto reset = [this] {
        clearHash();
        m_ratio = 0;
        m_inputCount = 0;
        m_outputBits = 0;
        m_nextCode = uint16_t(FirstString);
        writeCode(Clear);
        m_codeWidth = 9;
        m_maxCode = 511;
    };
    for (; i < count; ++i) {
        const uint32_t c = src[i];
        ++m_inputCount;
        const int32_t key = int32_t((c << 12) + matched);
        int32_t h = int32_t((c << 5) ^ matched);
        if (h >= HashSize)
            h -= HashSize;
        if (m_hash[size_t(h)].key != key && m_hash[size_t(h)].key >= 0) {
            const int32_t step = h == 0 ? 1 : HashSize - h;
            do {
                h -= step;
                if (h < 0)
                    h += HashSize;
            } while (m_hash[size_t(h)].key != key && m_hash[size_t(h)].key >= 0);
        }
        if (m_hash[size_t(h)].key == key) {
            matched = m_hash[size_t(h)].code;
            continue;
        }
        writeCode(matched);
        matched = c;
        m_hash[size_t(h)] = Slot{key, m_nextCode};
        if (m_nextCode + 1u == 4094u) {
            reset();
        } else if (m_nextCode >= m_maxCode) {
            ++m_codeWidth;
            m_maxCode = (1u << m_codeWidth) - 1;
            ++m_nextCode;
        } else if (m_inputCount >= m_checkpoint) {
            m_checkpoint = m_inputCount + 10000;
            int32_t ratio;
            if (m_inputCount >= 0x800000u) {
                const uint32_t scaled = m_outputBits / 256;
                ratio = scaled == 0 ? 0x7FFFFFFF : int32_t(m_inputCount / scaled);
            } else {
                ratio = m_outputBits == 0 ? 0x7FFFFFFF : int32_t(m_inputCount * 256u / m_outputBits);
            }
            if (ratio <= m_ratio) {
                reset();
            } else {
                m_ratio = ratio;
                ++m_nextCode;
            }
        } else {
            ++m_nextCode;
        }
    }
    m_previousCode = uint16_t(matched);
    flushOutput();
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
