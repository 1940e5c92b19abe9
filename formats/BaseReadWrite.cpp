/*
 * Moves typed values between memory and a QIODevice, converting between the machine's
 * little-endian order and the stream's. Single values go through readScalar and writeScalar,
 * arrays through readArray, readArrayAt and writeArray, and ReverseElements swaps the bytes for a
 * big-endian stream. The positioned reads borrow the device position and put it back, so they can
 * be mixed with sequential reads. Most array methods and the codec forwarders are generated by
 * passing a macro to slot lists.
 */
#include "formats/BaseReadWrite.h"

#include "formats/BaseCodec.h"
#include "formats/FileFormatError.h"

#include <QIODevice>
#include <QtGlobal>

#include <cstring>
#include <limits>

namespace Zenfa::Document::FileFormat {

namespace {

// count x width, or -1 when the count is negative or the product does not fit.
int64_t byteSize(int64_t count, int width)
{
    // Dividing the limit, not multiplying the count, keeps the test itself from overflowing; width
    // must be above zero. At width 8 the largest count accepted is 1152921504606846975.
    if (count < 0 || count > std::numeric_limits<int64_t>::max() / width)
        return -1;
    return count * width;
}

} // namespace

// Each swap is its own inverse, so one routine serves reading and writing. A width without a case,
// such as the 1 that ReadUInt8 passes, leaves the data untouched.
void BaseReadWrite::ReverseElements(void* data, int64_t count, int width)
{
    uint8_t* p = static_cast<uint8_t*>(data);
    switch (width) {
    case 2:
        for (int64_t i = 0; i < count; ++i, p += 2) {
            uint16_t v;
            // Copying through a local lets p stand at any address, aligned for uint16_t or not.
            std::memcpy(&v, p, 2);
            v = __builtin_bswap16(v);
            std::memcpy(p, &v, 2);
        }
        break;
    case 3:
        // Only the outer bytes trade places: 12 34 56 becomes 56 34 12.
        for (int64_t i = 0; i < count; ++i, p += 3)
            std::swap(p[0], p[2]);
        break;
    case 4:
        for (int64_t i = 0; i < count; ++i, p += 4) {
            uint32_t v;
            std::memcpy(&v, p, 4);
            v = __builtin_bswap32(v);
            std::memcpy(p, &v, 4);
        }
        break;
    case 8:
        for (int64_t i = 0; i < count; ++i, p += 8) {
            uint64_t v;
            std::memcpy(&v, p, 8);
            v = __builtin_bswap64(v);
            std::memcpy(p, &v, 8);
        }
        break;
    default:
        break;
    }
}

// The order is reduced to one of two constants: 0x00014D4D gives BigEndian, 0 gives LittleEndian.
// Members are initialized in declaration order, so the codec receives this before m_byteOrder is
// set and its constructor must not depend on the order.
BaseReadWrite::BaseReadWrite(QIODevice* device, uint32_t byteOrder)
    : m_device(device), m_codec(std::make_shared<Codecs::BaseCodec>(this)),
      m_byteOrder((byteOrder & 0xFFFF) == BigEndian ? BigEndian : LittleEndian)
{
}

// A codec is constructed with the stream it belongs to, so the copy makes its own, and one
// installed by SetCodec is not carried over. Both streams then move the same device position.
BaseReadWrite::BaseReadWrite(const BaseReadWrite& other)
    : m_device(other.m_device), m_codec(std::make_shared<Codecs::BaseCodec>(this)),
      m_byteOrder(other.m_byteOrder)
{
}

BaseReadWrite::~BaseReadWrite() = default;

int64_t BaseReadWrite::GetSize()
{
    return m_device->size();
}

int64_t BaseReadWrite::GetPos()
{
    return m_device->pos();
}

bool BaseReadWrite::Seek(int64_t position)
{
    return m_device->seek(position);
}

void BaseReadWrite::readScalar(void* buffer, int width)
{
    if (m_device->read(static_cast<char*>(buffer), width) != width)
        ThrowReadError();
    if (!IsLittleEndian())
        ReverseElements(buffer, 1, width);
}

// Runs a scalar read at offset and puts the position back after success and after an exception
// alike. offset moves only once the value has arrived: ReadUInt32At with offset 10 leaves 14, or
// still 10 when it throws.
template <class T, class Read> T BaseReadWrite::readAt(int64_t& offset, Read read)
{
    const int64_t saved = GetPos();
    if (!Seek(offset))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Seek error!"));
    T value;
    try {
        value = read();
    } catch (...) {
        Seek(saved);
        throw;
    }
    Seek(saved);
    offset += int64_t(sizeof(T));
    return value;
}

uint8_t BaseReadWrite::ReadUInt8()
{
    uint8_t v;
    readScalar(&v, 1);
    return v;
}

uint8_t BaseReadWrite::ReadUInt8At(int64_t& offset)
{
    return readAt<uint8_t>(offset, [this] { return ReadUInt8(); });
}

void BaseReadWrite::Unget(uint8_t byte)
{
    m_device->ungetChar(char(byte));
}

uint16_t BaseReadWrite::ReadUInt16()
{
    uint16_t v;
    readScalar(&v, 2);
    return v;
}

uint16_t BaseReadWrite::ReadUInt16At(int64_t& offset)
{
    return readAt<uint16_t>(offset, [this] { return ReadUInt16(); });
}

uint32_t BaseReadWrite::ReadUInt32()
{
    uint32_t v;
    readScalar(&v, 4);
    return v;
}

uint32_t BaseReadWrite::ReadUInt32At(int64_t& offset)
{
    return readAt<uint32_t>(offset, [this] { return ReadUInt32(); });
}

uint64_t BaseReadWrite::ReadUInt64()
{
    uint64_t v;
    readScalar(&v, 8);
    return v;
}

uint64_t BaseReadWrite::ReadUInt64At(int64_t& offset)
{
    return readAt<uint64_t>(offset, [this] { return ReadUInt64(); });
}

float BaseReadWrite::ReadFloat()
{
    float v;
    // The bytes are swapped inside the float's own storage, so no numeric conversion takes place.
    readScalar(&v, 4);
    return v;
}

float BaseReadWrite::ReadFloatAt(int64_t& offset)
{
    return readAt<float>(offset, [this] { return ReadFloat(); });
}

double BaseReadWrite::ReadDouble()
{
    double v;
    readScalar(&v, 8);
    return v;
}

double BaseReadWrite::ReadDoubleAt(int64_t& offset)
{
    return readAt<double>(offset, [this] { return ReadDouble(); });
}

int64_t BaseReadWrite::ReadData(void* buffer, int64_t size)
{
    if (size <= 0)
        return 0;
    const qint64 n = m_device->read(static_cast<char*>(buffer), size);
    // Every negative device result becomes -1, which a caller can tell from the 0 of an empty
    // read.
    return n < 0 ? -1 : n;
}

int64_t BaseReadWrite::readArray(void* buffer, int64_t count, int width)
{
    const int64_t bytes = byteSize(count, width);
    if (bytes <= 0)
        return 0;
    const qint64 n = m_device->read(static_cast<char*>(buffer), bytes);
    if (n <= 0)
        return 0;
    // Only complete elements are counted and swapped: 7 bytes at width 2 give 3 elements, and the
    // seventh byte lies unswapped behind them.
    const int64_t whole = n / width;
    if (!IsLittleEndian())
        ReverseElements(buffer, whole, width);
    return whole;
}

int64_t BaseReadWrite::readArrayAt(void* buffer, int64_t count, int width, int64_t& offset)
{
    const int64_t bytes = byteSize(count, width);
    if (bytes <= 0)
        return 0;
    const int64_t saved = GetPos();
    if (!Seek(offset))
        return 0;
    const qint64 n = m_device->read(static_cast<char*>(buffer), bytes);
    // The position goes back before the result is examined, so a failed read restores it too.
    Seek(saved);
    if (n <= 0)
        return 0;
    // This adds bytes, not whole elements: 7 bytes at width 2 add 7 although 3 is returned, so
    // after a short read offset can end inside an element.
    offset += n;
    const int64_t whole = n / width;
    if (!IsLittleEndian())
        ReverseElements(buffer, whole, width);
    return whole;
}

// The slot lists supply each name, pointer type and byte width. A 24-bit slot has a uint8_t
// buffer, which must hold three bytes for each element counted.
#define VF_READ_ARRAY(Name, Type, Width)                                                               \
    int64_t BaseReadWrite::Read##Name##Array(Type* buffer, int64_t count)                              \
    {                                                                                                  \
        return readArray(buffer, count, Width);                                                        \
    }
VF_CODEC_DECODE_SLOTS(VF_READ_ARRAY)
VF_CODEC_RAW_DECODE_SLOTS(VF_READ_ARRAY)
#undef VF_READ_ARRAY

int64_t BaseReadWrite::ReadDataAt(void* buffer, int64_t size, int64_t& offset)
{
    // Width 1 makes elements and bytes the same, so nothing is swapped.
    return readArrayAt(buffer, size, 1, offset);
}

int64_t BaseReadWrite::ReadUInt16ArrayAt(uint16_t* buffer, int64_t count, int64_t& offset)
{
    return readArrayAt(buffer, count, 2, offset);
}

int64_t BaseReadWrite::ReadUInt32ArrayAt(uint32_t* buffer, int64_t count, int64_t& offset)
{
    return readArrayAt(buffer, count, 4, offset);
}

void BaseReadWrite::writeScalar(const void* value, int width)
{
    // The value is const, so the swap happens in a copy, whose size limits width to 8. On a
    // big-endian stream 0x12345678 lies in memory as 78 56 34 12 and is written as 12 34 56 78.
    char bytes[8];
    std::memcpy(bytes, value, size_t(width));
    if (!IsLittleEndian())
        ReverseElements(bytes, 1, width);
    if (m_device->write(bytes, width) != width)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
}

int64_t BaseReadWrite::WriteUInt8(uint8_t value)
{
    if (!m_device->putChar(char(value)))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
    return 1;
}

int64_t BaseReadWrite::WriteUInt16(uint16_t value)
{
    writeScalar(&value, 2);
    return 2;
}

int64_t BaseReadWrite::WriteUInt32(uint32_t value)
{
    writeScalar(&value, 4);
    return 4;
}

int64_t BaseReadWrite::WriteUInt64(uint64_t value)
{
    writeScalar(&value, 8);
    return 8;
}

int64_t BaseReadWrite::WriteFloat(float value)
{
    writeScalar(&value, 4);
    return 4;
}

int64_t BaseReadWrite::WriteDouble(double value)
{
    writeScalar(&value, 8);
    return 8;
}

int64_t BaseReadWrite::WriteData(const void* buffer, int64_t size)
{
    if (size <= 0)
        return 0;
    // A short write throws instead of returning a smaller count; bytes the device already took
    // stay written.
    if (m_device->write(static_cast<const char*>(buffer), size) != size)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
    return size;
}

int64_t BaseReadWrite::writeArray(const void* buffer, int64_t count, int width)
{
    const int64_t bytes = byteSize(count, width);
    if (bytes <= 0)
        return 0;
    // The buffer goes out as it lies in memory, which suits only a little-endian stream;
    // VF_WRITE_ARRAY tests the order first.
    return WriteData(buffer, bytes);
}

namespace {

// Big-endian array writes go element by element through the stream's scalar write.
template <class T, class Write> int64_t writeEach(const T* buffer, int64_t count, Write write)
{
    // The limit keeps written, a sum of element sizes, within 64 bits.
    if (count <= 0 || count > std::numeric_limits<int64_t>::max() / int64_t(sizeof(T)))
        return 0;
    int64_t written = 0;
    for (int64_t i = 0; i < count; ++i)
        written += write(buffer[i]);
    return written;
}

} // namespace

#define VF_WRITE_ARRAY(Name, Type, Width)                                                              \
    int64_t BaseReadWrite::Write##Name##Array(const Type* buffer, int64_t count)                       \
    {                                                                                                  \
        if (IsLittleEndian())                                                                          \
            return writeArray(buffer, count, Width);                                                   \
        return writeEach(buffer, count, [this](Type v) { return Write##Name(v); });                    \
    }
VF_CODEC_ENCODE_SLOTS(VF_WRITE_ARRAY)
#undef VF_WRITE_ARRAY

void BaseReadWrite::WriteString(const char* text)
{
    if (!text)
        return;
    // The text ends at its first zero byte, so "ab" writes three bytes and an empty text one.
    for (const char* p = text; *p; ++p)
        WriteUInt8(uint8_t(*p));
    WriteUInt8(0);
}

void BaseReadWrite::SetCodec(const CodecPtr& codec)
{
    // The forwarders below call through m_codec without a null test, so a codec must be in place
    // whenever one of them is used.
    m_codec = codec;
}

bool BaseReadWrite::Skip(int64_t size)
{
    // A negative size moves backwards; nothing is read.
    return Seek(GetPos() + size);
}

QByteArray BaseReadWrite::ReadByteArray(int64_t size)
{
    // Near the end of the device the array is shorter than asked, so its size tells how much
    // arrived.
    return size > 0 ? m_device->read(size) : QByteArray();
}

QByteArray BaseReadWrite::ReadAll()
{
    return m_device->readAll();
}

#define VF_FORWARD_DECODE(Name, Type, Width)                                                           \
    int64_t BaseReadWrite::Decode##Name(Type* buffer, int32_t count)                                   \
    {                                                                                                  \
        return m_codec->Decode##Name(buffer, count);                                                   \
    }
// UInt8 is spelled out because the slot lists lack it: they also generate the array reads, where
// raw bytes go through ReadData instead.
VF_FORWARD_DECODE(UInt8, uint8_t, 1)
VF_CODEC_DECODE_SLOTS(VF_FORWARD_DECODE)
VF_CODEC_RAW_DECODE_SLOTS(VF_FORWARD_DECODE)
#undef VF_FORWARD_DECODE

#define VF_FORWARD_ENCODE(Name, Type, Width)                                                           \
    int64_t BaseReadWrite::Encode##Name(const Type* buffer, int32_t count)                             \
    {                                                                                                  \
        return m_codec->Encode##Name(buffer, count);                                                   \
    }
VF_FORWARD_ENCODE(UInt8, uint8_t, 1)
VF_CODEC_ENCODE_SLOTS(VF_FORWARD_ENCODE)
#undef VF_FORWARD_ENCODE

} // namespace Zenfa::Document::FileFormat
