/*
 * Turns rows of 8-, 16- and 32-bit samples into coded bytes and back, for PackBits, zip and zip
 * with prediction. The wider PackBits and plain zip calls view the row as bytes, use the 8-bit
 * path and swap byte order on the way. Prediction is a further step, undone after inflating and
 * applied before deflating. Encoders work in scratch vectors, so the caller's row stays unchanged,
 * and those vectors are reused from row to row. Rows must be passed in file order, because the zip
 * stream and the read-ahead carry state from one call to the next until Finish.
 */
#include "formats/psd/PsdCodecs.h"

#include "formats/BaseReadWrite.h"
#include "formats/FileFormatError.h"
#include "formats/PackBitsRuns.h"

#include <cstring>
#include <limits>

namespace Zenfa::Document::FileFormat::Codecs {

namespace {

// Whether count elements of width bytes make a byte count that fits a call.
bool fits(int32_t count, int width)
{
    // Dividing the limit avoids the overflow that count * width could cause. For width 4 the
    // largest count accepted is 536870911.
    return count >= 0 && count <= std::numeric_limits<int32_t>::max() / width;
}

// The host-order samples in file order, in scratch.
template <class T>
const uint8_t* toFileOrder(const BaseReadWrite* stream, const T* buffer, int32_t count,
                           std::vector<T>& scratch)
{
    // A copy is needed because the swap works in place and the caller's samples are const. The
    // returned pointer is good until scratch is next changed.
    scratch.assign(buffer, buffer + count);
    if (!stream->IsLittleEndian())
        BaseReadWrite::ReverseElements(scratch.data(), count, int(sizeof(T)));
    return reinterpret_cast<const uint8_t*>(scratch.data());
}

// Brings the whole samples among the bytes produced into host order; returns their number.
int64_t toHostOrder(const BaseReadWrite* stream, void* buffer, int64_t bytes, int width)
{
    // Zero or a negative result passes through unchanged and nothing is swapped.
    if (bytes < 1)
        return bytes;
    // A trailing partial sample is neither swapped nor counted: 7 bytes of width 2 give 3 values.
    const int64_t values = bytes / width;
    if (!stream->IsLittleEndian() && values > 0)
        BaseReadWrite::ReverseElements(buffer, values, width);
    return values;
}

} // namespace

PackBitsCodec::~PackBitsCodec()
{
    // An exception must not leave a destructor, so a failure while giving input back ends here.
    try {
        Finish();
    } catch (...) {
    }
}

uint32_t PackBitsCodec::Finish()
{
    // The bytes read ahead and not decoded go back to the device.
    m_input.giveBack();
    return 0;
}

int64_t PackBitsCodec::DecodeUInt8(uint8_t* buffer, int32_t count)
{
    // Literals are copied from the bytes read ahead in whole pieces; input ending inside one is
    // the read error a byte-wise read would give.
    return PackBitsDecode(
        buffer, count, [this] { return m_input.byte(); },
        [this](uint8_t* out, int32_t n) {
            // A short read inside a literal throws, so it is not reported as a shorter row.
            if (m_input.read(out, n) != n)
                ThrowReadError();
        });
}

int64_t PackBitsCodec::DecodeUInt16(uint16_t* buffer, int32_t count)
{
    if (!fits(count, 2))
        return 0;
    return toHostOrder(m_stream, buffer, DecodeUInt8(reinterpret_cast<uint8_t*>(buffer), count * 2), 2);
}

int64_t PackBitsCodec::DecodeFloat(float* buffer, int32_t count)
{
    if (!fits(count, 4))
        return 0;
    return toHostOrder(m_stream, buffer, DecodeUInt8(reinterpret_cast<uint8_t*>(buffer), count * 4), 4);
}

int64_t PackBitsCodec::EncodeUInt8(const uint8_t* buffer, int32_t count)
{
    if (count < 1)
        return 0;
    m_coded.clear();
    PackBitsEncode(buffer, count, m_coded);
    // The coded row goes out in a single write, and its byte count is the result.
    return m_stream->WriteData(m_coded.data(), int64_t(m_coded.size()));
}

int64_t PackBitsCodec::EncodeUInt16(const uint16_t* buffer, int32_t count)
{
    if (!fits(count, 2))
        return 0;
    // The qualified name calls this class's byte encoder directly, without virtual dispatch.
    return PackBitsCodec::EncodeUInt8(toFileOrder(m_stream, buffer, count, m_scratch16), count * 2);
}

int64_t PackBitsCodec::EncodeFloat(const float* buffer, int32_t count)
{
    if (!fits(count, 4))
        return 0;
    // Handled as integers, so that swapped bytes are never held as float values.
    const auto* bits = reinterpret_cast<const uint32_t*>(buffer);
    return PackBitsCodec::EncodeUInt8(toFileOrder(m_stream, bits, count, m_scratch32), count * 4);
}

ZipCodec::ZipCodec(BaseReadWrite* stream)
    : BaseCodec(stream), m_rows(stream, FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!")))
{
}

ZipCodec::~ZipCodec()
{
    try {
        Finish();
    } catch (...) {
        // Reached only when Finish throws; the stream is ended without letting the exception out.
        m_rows.End();
    }
}

uint32_t ZipCodec::Finish()
{
    return m_rows.Finish();
}

int64_t ZipCodec::DecodeUInt8(uint8_t* buffer, int32_t count)
{
    return m_rows.Inflate(buffer, count);
}

int64_t ZipCodec::DecodeUInt16(uint16_t* buffer, int32_t count)
{
    if (!fits(count, 2))
        return 0;
    return toHostOrder(m_stream, buffer, m_rows.Inflate(reinterpret_cast<uint8_t*>(buffer), count * 2), 2);
}

int64_t ZipCodec::DecodeFloat(float* buffer, int32_t count)
{
    if (!fits(count, 4))
        return 0;
    return toHostOrder(m_stream, buffer, m_rows.Inflate(reinterpret_cast<uint8_t*>(buffer), count * 4), 4);
}

int64_t ZipCodec::EncodeUInt8(const uint8_t* buffer, int32_t count)
{
    return m_rows.Deflate(buffer, count);
}

int64_t ZipCodec::EncodeUInt16(const uint16_t* buffer, int32_t count)
{
    if (!fits(count, 2))
        return 0;
    return m_rows.Deflate(toFileOrder(m_stream, buffer, count, m_scratch16), count * 2);
}

int64_t ZipCodec::EncodeFloat(const float* buffer, int32_t count)
{
    if (!fits(count, 4))
        return 0;
    const auto* bits = reinterpret_cast<const uint32_t*>(buffer);
    return m_rows.Deflate(toFileOrder(m_stream, bits, count, m_scratch32), count * 4);
}

int64_t ZipPredCodec::DecodeUInt8(uint8_t* buffer, int32_t count)
{
    const int64_t got = m_rows.Inflate(buffer, count);
    // Undoes the differences in place, modulo 256: stored 250, 10 becomes 250, 4. The first sample
    // is stored as it is, and the loop does nothing for fewer than two bytes.
    for (int64_t i = 1; i < got; ++i)
        buffer[i] = uint8_t(buffer[i] + buffer[i - 1]);
    return got;
}

int64_t ZipPredCodec::DecodeUInt16(uint16_t* buffer, int32_t count)
{
    // The base call has already brought the values into host order, which the 16-bit sums need for
    // their carries: 0x00FF followed by a difference of 1 gives 0x0100.
    const int64_t values = ZipCodec::DecodeUInt16(buffer, count);
    for (int64_t i = 1; i < values; ++i)
        buffer[i] = uint16_t(buffer[i] + buffer[i - 1]);
    return values;
}

int64_t ZipPredCodec::DecodeFloat(float* buffer, int32_t count)
{
    if (!fits(count, 4) || count < 1)
        return 0;
    const size_t n = size_t(count);
    m_scratch8.assign(n * 4, 0);
    int64_t produced = 0;
    for (int plane = 0; plane < 4; ++plane) {
        const int64_t got = m_rows.Inflate(m_scratch8.data() + plane * n, count);
        produced += got;
        // A short plane means the input has run out, so later planes are not asked for.
        if (got < count)
            break;
    }
    // The sum is not reset between planes, because the row was difference-coded as one sequence of
    // 4n bytes.
    uint8_t sum = 0;
    for (int64_t i = 0; i < produced; ++i) {
        sum = uint8_t(sum + m_scratch8[size_t(i)]);
        m_scratch8[size_t(i)] = sum;
    }
    const int64_t values = produced / 4;
    for (int64_t i = 0; i < values; ++i) {
        const size_t k = size_t(i);
        // Each sample takes one byte from every plane: with n = 2, sample 0 uses bytes 0, 2, 4 and
        // 6. The shifts build the value itself, so neither host nor stream byte order matters
        // here.
        const uint32_t bits = uint32_t(m_scratch8[k]) << 24 | uint32_t(m_scratch8[n + k]) << 16 |
                              uint32_t(m_scratch8[2 * n + k]) << 8 | m_scratch8[3 * n + k];
        std::memcpy(buffer + i, &bits, 4);
    }
    return values;
}

int64_t ZipPredCodec::EncodeUInt8(const uint8_t* buffer, int32_t count)
{
    // An empty row has no first sample to copy, so it goes straight to the deflater.
    if (count < 1)
        return m_rows.Deflate(buffer, count);
    m_scratch8.resize(size_t(count));
    m_scratch8[0] = buffer[0];
    for (int32_t i = 1; i < count; ++i)
        m_scratch8[size_t(i)] = uint8_t(buffer[i] - buffer[i - 1]);
    return m_rows.Deflate(m_scratch8.data(), count);
}

int64_t ZipPredCodec::EncodeUInt16(const uint16_t* buffer, int32_t count)
{
    if (!fits(count, 2))
        return 0;
    if (count < 1)
        return m_rows.Deflate(nullptr, 0);
    m_scratch16.resize(size_t(count));
    m_scratch16[0] = buffer[0];
    for (int32_t i = 1; i < count; ++i)
        m_scratch16[size_t(i)] = uint16_t(buffer[i] - buffer[i - 1]);
    // The swap has to follow the subtraction, since differences are taken between host-order
    // values.
    if (!m_stream->IsLittleEndian())
        BaseReadWrite::ReverseElements(m_scratch16.data(), count, 2);
    return m_rows.Deflate(reinterpret_cast<const uint8_t*>(m_scratch16.data()), count * 2);
}

int64_t ZipPredCodec::EncodeFloat(const float* buffer, int32_t count)
{
    if (!fits(count, 4))
        return 0;
    if (count < 1)
        return m_rows.Deflate(nullptr, 0);
    const size_t n = size_t(count);
    m_scratch8.resize(n * 4);
    for (size_t i = 0; i < n; ++i) {
        uint32_t bits;
        std::memcpy(&bits, buffer + i, 4);
        // Plane 0 takes the top byte with a shift of 24, plane 3 the lowest with a shift of 0.
        for (size_t plane = 0; plane < 4; ++plane)
            m_scratch8[plane * n + i] = uint8_t(bits >> (24 - 8 * plane));
    }
    uint8_t previous = 0;
    // The bytes are overwritten as the loop goes, so previous keeps the original value for the
    // next difference. A row holding just 1.0f has planes 3F 80 00 00 and becomes 3F 41 80 00.
    for (uint8_t& byte : m_scratch8) {
        const uint8_t value = byte;
        byte = uint8_t(value - previous);
        previous = value;
    }
    int64_t written = 0;
    // Deflating plane by plane keeps each call at count bytes; the four calls continue the same
    // stream.
    for (size_t plane = 0; plane < 4; ++plane)
        written += m_rows.Deflate(m_scratch8.data() + plane * n, count);
    return written;
}

} // namespace Zenfa::Document::FileFormat::Codecs
