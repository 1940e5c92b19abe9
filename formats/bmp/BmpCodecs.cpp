/*
 * Turns stored bitmap rows into bytes and, for 8-bit run-length coding, back again. Both
 * run-length decoders hand their row to decodeRunLength, which reads the codes and leaves the
 * placing of values to ByteUnits or NibbleUnits; pendingZeros carries the rest of a delta from one
 * row call to the next, so rows must be decoded in stored order. The bit-field codecs read a row's
 * pixels in one piece into the output buffer and expand them in place, with shifts worked out once
 * from the masks in the constructor.
 */
#include "formats/bmp/BmpCodecs.h"

#include "formats/BaseReadWrite.h"
#include "formats/CodecReadAhead.h"
#include "formats/FileFormatError.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Zenfa::Document::FileFormat::Codecs {

namespace {

// Consumes an end-of-line escape that directly follows a completed row, so that it does not read
// as an empty next row; anything else, and the end of the stream, stays where it was.
void consumeEndOfLine(CodecReadAhead& input)
{
    // Both bytes are looked at before either is taken, since a single zero may begin a different
    // escape.
    if (input.ensure(2) >= 2 && input.peek()[0] == 0 && input.peek()[1] == 0)
        input.skip(2);
}

// Even pixels use the high half of their byte and odd ones the low half, and the other half is
// kept: pixel 5 is the low half of byte 2.
inline void setNibble(uint8_t* buffer, uint64_t pixel, uint8_t value)
{
    uint8_t& byte = buffer[pixel >> 1];
    byte = (pixel & 1) ? uint8_t((byte & 0xF0) | (value & 0x0F)) : uint8_t((byte & 0x0F) | (value << 4));
}

enum class RowEnd { Full, EndOfLine, EndOfBitmap, Short };

// The escape machine of both run-length codings, counted in units of the row (bytes or pixels):
// owed zeros first, then runs, escapes and absolute stretches until the row is full. Every fill is
// cut to the room left. Returns how the row ended; placed is the units placed.
template <class Units>
RowEnd decodeRunLength(CodecReadAhead& input, uint64_t& pendingZeros, uint64_t n, Units& units,
                       uint64_t& placed)
{
    // An alias of the caller's variable, so the units counted so far survive when the input
    // throws.
    uint64_t& p = placed;
    p = std::min(pendingZeros, n);
    units.zeros(0, p);
    pendingZeros -= p;
    try {
        while (p < n) {
            const uint8_t c = input.byte();
            const uint64_t room = n - p;
            if (c > 0) {
                const uint8_t value = input.byte();
                // The part of a run that does not fit is dropped, not carried into the next row.
                const uint64_t k = std::min<uint64_t>(c, room);
                units.run(p, k, value);
                p += k;
                continue;
            }
            const uint8_t e = input.byte();
            // Only the zeros are written and placed is not raised; the callers take this ending as
            // a complete row.
            if (e == 0) {
                units.zeros(p, room);
                return RowEnd::EndOfLine;
            }
            // The rest of the row is left unwritten, and placed tells the caller where it begins.
            if (e == 1)
                return RowEnd::EndOfBitmap;
            if (e == 2) {
                const uint8_t dx = input.byte();
                const uint8_t dy = input.byte();
                // A delta moves right by dx and down by dy rows, which is the same as skipping dx
                // + dy * n units. With n = 10, p = 4, dx = 3 and dy = 1 it owes 13 zeros: 6 fill
                // this row and 7 open the next one, so decoding goes on at column 7.
                pendingZeros = uint64_t(dx) + uint64_t(dy) * n;
                const uint64_t k = std::min(room, pendingZeros);
                units.zeros(p, k);
                pendingZeros -= k;
                p += k;
                continue;
            }
            const uint64_t m = std::min<uint64_t>(e, room);
            const uint64_t got = units.stretch(p, m, e);
            p += got;
            if (got < m)
                return RowEnd::Short;
        }
    } catch (const FileFormatError&) {
        return RowEnd::Short;
    }
    consumeEndOfLine(input);
    return RowEnd::Full;
}

// Bytes of an 8-bit row; a stretch's bytes are padded to a whole 16-bit word.
struct ByteUnits {
    CodecReadAhead& input;
    uint8_t* buffer;
    void zeros(uint64_t at, uint64_t k) { std::memset(buffer + at, 0, size_t(k)); }
    void run(uint64_t at, uint64_t k, uint8_t value) { std::memset(buffer + at, value, size_t(k)); }
    uint64_t stretch(uint64_t at, uint64_t m, uint8_t e)
    {
        const int64_t got = input.read(buffer + at, int64_t(m));
        if (got < int64_t(m))
            return uint64_t(std::max<int64_t>(got, 0));
        // The bytes cut off at the row's end and the padding must be passed over, or the next code
        // would be read from the middle of the stretch. For e = 5 and m = 3 the stretch occupies 6
        // bytes, so 3 are skipped.
        const uint64_t rest = ((uint64_t(e) + 1) & ~uint64_t(1)) - m;
        for (uint64_t i = 0; i < rest; ++i)
            input.byte();
        return m;
    }
};

// Pixels of a 4-bit row, two to a byte, high half first; a stretch's bytes are padded to a whole
// 16-bit word.
struct NibbleUnits {
    CodecReadAhead& input;
    uint8_t* buffer;
    void zeros(uint64_t at, uint64_t k)
    {
        for (uint64_t q = at; q < at + k; ++q)
            setNibble(buffer, q, 0);
    }
    void run(uint64_t at, uint64_t k, uint8_t value)
    {
        // The two halves of value alternate from the run's first pixel, whatever its position:
        // 0x12 placed at pixel 3 for three pixels gives 1, 2, 1.
        for (uint64_t i = 0; i < k; ++i)
            setNibble(buffer, at + i, (i & 1) ? uint8_t(value & 0x0F) : uint8_t(value >> 4));
    }
    uint64_t stretch(uint64_t at, uint64_t m, uint8_t e)
    {
        // The stored size follows from e, not from the cut m: 5 pixels need 3 bytes and are padded
        // to 4. If only 3 of them fit, 2 bytes are used and the loop at the end skips the other 2.
        const uint64_t bytes = (uint64_t(e) + 3) / 4 * 2;
        uint64_t used = 0;
        for (uint64_t i = 0; i < m; i += 2) {
            const uint8_t pair = input.byte();
            ++used;
            setNibble(buffer, at + i, uint8_t(pair >> 4));
            if (i + 1 < m)
                setNibble(buffer, at + i + 1, uint8_t(pair & 0x0F));
        }
        for (; used < bytes; ++used)
            input.byte();
        return m;
    }
};

} // namespace

RunLengthCodec::~RunLengthCodec()
{
    // Giving the input back may throw, and an exception leaving a destructor would terminate the
    // program.
    try {
        Finish();
    } catch (...) {
    }
}

void RunLengthCodec::Start()
{
    m_input = CodecReadAhead(m_stream);
}

uint32_t RunLengthCodec::Finish()
{
    m_input.giveBack();
    return 0;
}

int64_t RLE8::DecodeUInt8(uint8_t* buffer, int32_t count)
{
    if (count <= 0)
        return 0;
    ByteUnits units{m_input, buffer};
    uint64_t placed = 0;
    const RowEnd end = decodeRunLength(m_input, pendingZeros, uint64_t(count), units, placed);
    // Once set, the flag stays set for later rows; an end-of-bitmap escape does not set it.
    streamEnded = streamEnded || end == RowEnd::Short;
    return end == RowEnd::Full || end == RowEnd::EndOfLine ? count : int64_t(placed);
}

// For the row 1 2 3 4 5 6 this writes 0 5 1 2 3 4 5 0, then 1 6, then 0 0, and returns 12. The
// last byte is left out of the stretch because it compares equal to the positions past the end.
int64_t RLE8::EncodeUInt8(const uint8_t* buffer, int32_t count)
{
    if (count <= 0) {
        m_stream->WriteUInt8(0);
        m_stream->WriteUInt8(0);
        return 2;
    }
    const int64_t n = count;
    // Positions at or past the row's end compare equal to anything.
    auto equal = [&](int64_t a, int64_t b) { return a >= n || b >= n || buffer[a] == buffer[b]; };
    int64_t written = 0;
    int64_t i = 0;
    while (i < n) {
        if (equal(i, i + 1)) {
            int64_t length = 1;
            while (length < 255 && i + length < n && buffer[i + length] == buffer[i])
                ++length;
            m_stream->WriteUInt8(uint8_t(length));
            m_stream->WriteUInt8(buffer[i]);
            written += 2;
            i += length;
            continue;
        }
        int64_t length = 255;
        // A stretch stops where four equal bytes begin; shorter repeats stay inside it. The
        // comparison past the end holds at the last byte at the latest, so a stretch never runs
        // beyond the row, and the full 255 is used only when no stop was found.
        for (int64_t j = i; j <= i + 254; ++j) {
            if (equal(j, j + 1) && equal(j + 1, j + 2) && equal(j + 2, j + 3)) {
                length = j - i;
                break;
            }
        }
        // After a zero byte the values 0, 1 and 2 are escapes, so a stretch needs at least 3
        // bytes. A shorter one puts out a single byte as a run of one and the search starts again
        // at the next byte.
        if (length >= 3) {
            m_stream->WriteUInt8(0);
            m_stream->WriteUInt8(uint8_t(length));
            m_stream->WriteData(buffer + i, length);
            written += length + 2;
            // The decoder expects stretches to fill whole 16-bit words.
            if (length & 1) {
                m_stream->WriteUInt8(0);
                ++written;
            }
            i += length;
        } else {
            m_stream->WriteUInt8(1);
            m_stream->WriteUInt8(buffer[i]);
            written += 2;
            ++i;
        }
    }
    m_stream->WriteUInt8(0);
    m_stream->WriteUInt8(0);
    return written + 2;
}


int64_t RLE4::DecodeUInt8(uint8_t* buffer, int32_t count)
{
    if (count <= 0)
        return 0;
    NibbleUnits units{m_input, buffer};
    uint64_t placed = 0;
    // The row is counted in pixels here, so a delta's dy also moves by rows of 2 x count pixels.
    const RowEnd end = decodeRunLength(m_input, pendingZeros, 2 * uint64_t(count), units, placed);
    streamEnded = streamEnded || end == RowEnd::Short;
    // A short row counts its whole bytes.
    return end == RowEnd::Full || end == RowEnd::EndOfLine ? count : int64_t(placed / 2);
}

int32_t BitFieldShift(uint32_t mask)
{
    if (mask == 0)
        return -8;
    int32_t top = 31;
    while (!(mask & (uint32_t(1) << top)))
        --top;
    // The mask 0x7C00 has its top bit at 14 and gives 7; 0x1F has it at 4 and gives -3, which
    // means a shift to the left.
    return top - 7;
}

// Takes the set bits of the mask as adjacent. With mask 0x7C00 and shift 7 the value 0x5800
// becomes 0xB0, and repeating its five bits gives 0xB5. Of a component wider than eight bits the
// upper eight remain.
uint8_t BitFieldComponent(uint32_t value, uint32_t mask, int32_t shift)
{
    const uint32_t bits = value & mask;
    uint32_t v = (shift >= 0 ? bits >> shift : bits << -shift) & 0xFF;
    int k = 0;
    // Each round clears the lowest set bit, so k ends as the number of bits in the mask.
    for (uint32_t m = mask; m; m &= m - 1)
        ++k;
    switch (k) {
    case 1:
        v |= v >> 1;
        v |= v >> 2;
        v |= v >> 4;
        break;
    case 2:
        v |= v >> 2;
        v |= v >> 4;
        break;
    case 3:
        // Three bits need two steps: 101 becomes 101101 and then 10110110. From four bits on, one
        // copy fills the byte.
        v |= v >> 3;
        v |= v >> 6;
        break;
    case 4:
    case 5:
    case 6:
    case 7:
        v |= v >> k;
        break;
    default:
        // Eight bits or more need no widening (a full 32-bit mask would otherwise shift by 32).
        break;
    }
    return uint8_t(v);
}

BitFields32::BitFields32(BaseReadWrite* stream, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha)
    : BitFields32(stream, red, green, blue, alpha, 4)
{
}

BitFields32::BitFields32(BaseReadWrite* stream, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha,
                         int pixelBytes)
    : BaseCodec(stream), redMask(red), greenMask(green), blueMask(blue), alphaMask(alpha),
      redShift(BitFieldShift(red)), greenShift(BitFieldShift(green)), blueShift(BitFieldShift(blue)),
      alphaShift(BitFieldShift(alpha)), m_pixelBytes(pixelBytes)
{
}

BitFields32::~BitFields32() = default;

int64_t BitFields32::DecodeUInt8(uint8_t* buffer, int32_t count)
{
    // The request is reported as met although the buffer is left untouched.
    if (count < 4)
        return count;
    const int64_t pixels = count / 4;
    const int64_t bytes = pixels * m_pixelBytes;
    // The stored pixels are read as one stretch into the output's tail and expanded front to back:
    // output pixel i never overtakes stored pixel i, which sits at or after it.
    uint8_t* stored = buffer + (int64_t(pixels) * 4 - bytes);
    const int64_t got = m_stream->ReadData(stored, bytes);
    if (got < bytes)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    const bool little = m_stream->IsLittleEndian();
    for (int64_t i = 0; i < pixels; ++i) {
        const uint8_t* s = stored + i * m_pixelBytes;
        // The whole pixel is gathered before any output is written, because the last 16-bit pixel
        // is expanded over its own stored bytes: with three pixels it is read from bytes 10 and 11
        // and written to 8 to 11.
        uint32_t value;
        if (m_pixelBytes == 2)
            value = little ? uint32_t(s[0] | s[1] << 8) : uint32_t(s[1] | s[0] << 8);
        else
            value = little
                        ? uint32_t(s[0]) | uint32_t(s[1]) << 8 | uint32_t(s[2]) << 16 | uint32_t(s[3]) << 24
                        : uint32_t(s[3]) | uint32_t(s[2]) << 8 | uint32_t(s[1]) << 16 | uint32_t(s[0]) << 24;
        uint8_t* out = buffer + i * 4;
        out[0] = blueMask ? BitFieldComponent(value, blueMask, blueShift) : 0;
        out[1] = greenMask ? BitFieldComponent(value, greenMask, greenShift) : 0;
        out[2] = redMask ? BitFieldComponent(value, redMask, redShift) : 0;
        // Without an alpha mask the pixel is opaque, while a missing colour gives 0.
        out[3] = alphaMask ? BitFieldComponent(value, alphaMask, alphaShift) : 255;
    }
    return count;
}

BitFields16::BitFields16(BaseReadWrite* stream, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha)
    : BitFields32(stream, red, green, blue, alpha, 2)
{
}

BitFields16::~BitFields16() = default;

} // namespace Zenfa::Document::FileFormat::Codecs
