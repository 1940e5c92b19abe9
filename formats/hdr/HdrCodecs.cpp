/*
 * Translates single scanlines between interleaved four-byte pixels and four separately packed
 * component streams. Decoding draws its bytes through next(), whose read-ahead buffer outlives the
 * call, so bytes fetched beyond one scanline serve the following one. Encoding gathers the whole
 * scanline in m_coded before it touches the stream.
 */
#include "formats/hdr/HdrCodecs.h"

#include "formats/BaseReadWrite.h"

#include <algorithm>

namespace Zenfa::Document::FileFormat::Codecs {

namespace {

constexpr size_t kReadAhead = 1 << 16;

} // namespace

NewRleCodec::NewRleCodec(BaseReadWrite* stream) : BaseCodec(stream) {}

NewRleCodec::~NewRleCodec() = default;

OldRleCodec::~OldRleCodec() = default;

bool NewRleCodec::next(uint8_t& byte)
{
    if (m_aheadPos == m_ahead.size()) {
        if (m_ended)
            return false;
        m_ahead.resize(kReadAhead);
        const int64_t got = m_stream->ReadData(m_ahead.data(), int64_t(kReadAhead));
        if (got <= 0) {
            m_ahead.clear();
            m_aheadPos = 0;
            // The end is remembered, so later calls fail at once without asking the stream again,
            // even after a device error.
            m_ended = true;
            return false;
        }
        m_ahead.resize(size_t(got));
        m_aheadPos = 0;
    }
    byte = m_ahead[m_aheadPos++];
    return true;
}

int64_t NewRleCodec::DecodeUInt8(uint8_t* buffer, int32_t count)
{
    if (count <= 0)
        return 0;
    const int64_t n = count;
    uint8_t byte = 0;
    for (int i = 0; i < 4; ++i)
        if (!next(byte))
            return 0;
    int64_t total = 0;
    // Each pass fills one component at offsets k, k + 4, k + 8 and so on, while total counts
    // stored bytes over all passes. After a short return those bytes are therefore not a
    // contiguous start of the buffer.
    for (int64_t k = 0; k < 4; ++k) {
        int64_t pos = k;
        while (pos < n) {
            uint8_t code = 0;
            if (!next(code) || code == 0)
                return total;
            // Code 128 is still a literal, of 128 bytes; code 131 is a run of 3.
            const bool run = code > 128;
            const int64_t length = run ? code - 128 : code;
            if (run && total + length > n)
                return total;
            uint8_t value = 0;
            if (run && !next(value))
                return total;
            for (int64_t i = 0; i < length; ++i) {
                if (!run && !next(value))
                    return total + i;
                buffer[pos] = value;
                pos += 4;
                if (total + i + 1 == n)
                    return n;
                // A packet may not spill into the next component. With 4 pixels (n = 16), a first
                // run of 5 stores offsets 0, 4, 8 and 12, reaches 16 and returns 4.
                if (i + 1 < length && pos >= n)
                    return total + i + 1;
            }
            total += length;
        }
    }
    return n;
}

void NewRleCodec::EncodeComponent(const uint8_t* values, uint32_t w, std::vector<uint8_t>& out)
{
    auto v = [values](uint32_t i) { return values[size_t(i) * 4]; };
    uint32_t i = 0;
    while (i < w) {
        // Handled first because the comparison below reads v(i + 1), which does not exist for the
        // last value.
        if (i == w - 1) {
            out.push_back(1);
            out.push_back(v(i));
            return;
        }
        if (v(i) == v(i + 1)) {
            uint32_t length = 2;
            // The cap of 127 keeps the code within a byte: 128 + 127 = 255.
            while (length < 127 && i + length < w && v(i + length) == v(i))
                ++length;
            out.push_back(uint8_t(128 + length));
            out.push_back(v(i));
            i += length;
            continue;
        }
        uint32_t length = 127;
        // Looks for the next equal pair and ends the literal just before it. The values 5 6 7 7
        // give length 2 at j = 3, hence the packets 2 5 6 and then 130 7.
        for (uint32_t j = 2; j <= 127; ++j) {
            if (i + j >= w) {
                length = j;
                break;
            }
            if (v(i + j - 1) == v(i + j)) {
                length = j - 1;
                break;
            }
        }
        // A literal cannot run past the scanline: the end check above comes first.
        length = std::min(length, w - i);
        out.push_back(uint8_t(length));
        for (uint32_t k = 0; k < length; ++k)
            out.push_back(v(i + k));
        i += length;
    }
}

int64_t NewRleCodec::EncodeUInt8(const uint8_t* buffer, int32_t count)
{
    const uint32_t w = count > 0 ? uint32_t(count) / 4 : 0;
    m_coded.clear();
    m_coded.push_back(2);
    m_coded.push_back(2);
    m_coded.push_back(uint8_t(w >> 8));
    m_coded.push_back(uint8_t(w));
    if (int16_t(uint16_t(w)) <= 0 || w > 0x7FFF) {
        m_stream->WriteData(m_coded.data(), int64_t(m_coded.size()));
        return 0;
    }
    for (int k = 0; k < 4; ++k)
        EncodeComponent(buffer + k, w, m_coded);
    // One device write per scanline; a short one throws "Write error!".
    m_stream->WriteData(m_coded.data(), int64_t(m_coded.size()));
    return int64_t(m_coded.size()) - 4;
}

} // namespace Zenfa::Document::FileFormat::Codecs
