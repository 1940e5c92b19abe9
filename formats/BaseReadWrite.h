#pragma once
// The byte stream every format's file structure derives from: integers of 8 to 64 bits, IEEE
// floats, arrays of them, raw bytes and zero-terminated strings on a QIODevice, in the byte order
// of the file, plus the sample codec that the forwarders call.
//
// Byte order: 0x4949 ("II") stores elements least significant byte first; every other value
// (0x4D4D, "MM") most significant byte first. In memory, values and array buffers are in the
// machine's order (little-endian), 3-byte elements packed least significant byte first.
//
// Errors: scalar reads throw "Read error!" on a short read, positioned scalar reads "Seek error!"
// when the seek fails, and every write "Write error!" when the device takes fewer bytes. Raw,
// array and positioned array reads never throw: they report what arrived by their count. A
// device read that fails (a negative result) counts as nothing read: raw reads return -1, array
// reads 0, and a positioned read leaves its offset where it was.
//
// Counts are 64-bit signed; an array operation whose count is negative, or whose byte size would
// not fit in 64 bits, moves nothing and returns 0.
//
// The positioned reads and Skip reach the position through GetPos and Seek, and the positioned
// scalar reads read through the scalar reads; WriteString writes through WriteUInt8 and the
// big-endian array writes through the scalar writes. A subclass that overrides those changes the
// others with them. Everything else uses the device directly.
//
// A stream and its device are used by one thread at a time. The device is not owned, and never
// opened, closed or deleted by the stream.

#include <QByteArray>

#include <cstdint>
#include <memory>

class QIODevice;

namespace Zenfa::Document::FileFormat {

namespace Codecs {
class BaseCodec;
}

class BaseReadWrite {
public:
    using CodecPtr = std::shared_ptr<Codecs::BaseCodec>;

    static constexpr uint16_t LittleEndian = 0x4949;
    static constexpr uint16_t BigEndian = 0x4D4D;

    // Big-endian when the low 16 bits of byteOrder are 0x4D4D, little-endian otherwise.
    BaseReadWrite(QIODevice* device, uint32_t byteOrder);
    // The other stream's device and byte order, with a pass-through codec of its own.
    BaseReadWrite(const BaseReadWrite& other);
    BaseReadWrite& operator=(const BaseReadWrite&) = delete;
    virtual ~BaseReadWrite();

    virtual int64_t GetSize();
    virtual int64_t GetPos();
    virtual bool Seek(int64_t position);

    virtual uint8_t ReadUInt8();
    // The positioned reads leave the device where it was and advance offset by the width; on a
    // failure offset is unchanged.
    virtual uint8_t ReadUInt8At(int64_t& offset);
    // Puts the byte back into the device.
    virtual void Unget(uint8_t byte);
    virtual uint16_t ReadUInt16();
    virtual uint16_t ReadUInt16At(int64_t& offset);
    virtual uint32_t ReadUInt32();
    virtual uint32_t ReadUInt32At(int64_t& offset);
    virtual uint64_t ReadUInt64();
    virtual uint64_t ReadUInt64At(int64_t& offset);
    virtual float ReadFloat();
    virtual float ReadFloatAt(int64_t& offset);
    virtual double ReadDouble();
    virtual double ReadDoubleAt(int64_t& offset);

    // The device's read result: the bytes read, or -1 when the device fails.
    virtual int64_t ReadData(void* buffer, int64_t size);
    // Whole elements read; a trailing part of an element stays in the buffer as read.
    virtual int64_t ReadUInt16Array(uint16_t* buffer, int64_t count);
    virtual int64_t ReadUInt24Array(uint8_t* buffer, int64_t count);
    virtual int64_t ReadUInt32Array(uint32_t* buffer, int64_t count);
    virtual int64_t ReadUInt64Array(uint64_t* buffer, int64_t count);
    virtual int64_t ReadFloat16Array(uint16_t* buffer, int64_t count);
    virtual int64_t ReadFloat24Array(uint8_t* buffer, int64_t count);
    virtual int64_t ReadFloatArray(float* buffer, int64_t count);
    virtual int64_t ReadDoubleArray(double* buffer, int64_t count);
    // At offset: the bytes (or whole elements) read, 0 when the seek fails; offset advances by the
    // bytes read.
    virtual int64_t ReadDataAt(void* buffer, int64_t size, int64_t& offset);
    virtual int64_t ReadUInt16ArrayAt(uint16_t* buffer, int64_t count, int64_t& offset);
    virtual int64_t ReadUInt32ArrayAt(uint32_t* buffer, int64_t count, int64_t& offset);

    // Each returns the bytes written.
    virtual int64_t WriteUInt8(uint8_t value);
    virtual int64_t WriteUInt16(uint16_t value);
    virtual int64_t WriteUInt32(uint32_t value);
    virtual int64_t WriteUInt64(uint64_t value);
    virtual int64_t WriteFloat(float value);
    virtual int64_t WriteDouble(double value);
    virtual int64_t WriteData(const void* buffer, int64_t size);
    virtual int64_t WriteUInt16Array(const uint16_t* buffer, int64_t count);
    virtual int64_t WriteUInt32Array(const uint32_t* buffer, int64_t count);
    virtual int64_t WriteUInt64Array(const uint64_t* buffer, int64_t count);
    virtual int64_t WriteFloatArray(const float* buffer, int64_t count);
    virtual int64_t WriteDoubleArray(const double* buffer, int64_t count);
    // The text and its terminating zero; a null text writes nothing.
    virtual void WriteString(const char* text);

    // Reverses the bytes of each of the count elements of the given width (2, 3, 4 or 8) in place:
    // stream order to machine order for a big-endian stream, and back.
    static void ReverseElements(void* data, int64_t count, int width);

    QIODevice* Device() const { return m_device; }
    uint16_t ByteOrder() const { return m_byteOrder; }
    bool IsLittleEndian() const { return m_byteOrder == LittleEndian; }

    void SetCodec(const CodecPtr& codec);
    CodecPtr GetCodec() const { return m_codec; }

    // Seek to GetPos() + size; the result of that Seek.
    bool Skip(int64_t size);
    // Up to size bytes, and the rest of the device.
    QByteArray ReadByteArray(int64_t size);
    QByteArray ReadAll();

    // Forwarders to the current codec's slot of the same name.
    int64_t DecodeUInt8(uint8_t* buffer, int32_t count);
    int64_t DecodeUInt16(uint16_t* buffer, int32_t count);
    int64_t DecodeUInt24(uint8_t* buffer, int32_t count);
    int64_t DecodeUInt32(uint32_t* buffer, int32_t count);
    int64_t DecodeUInt64(uint64_t* buffer, int32_t count);
    int64_t DecodeFloat16(uint16_t* buffer, int32_t count);
    int64_t DecodeFloat24(uint8_t* buffer, int32_t count);
    int64_t DecodeFloat(float* buffer, int32_t count);
    int64_t DecodeDouble(double* buffer, int32_t count);
    int64_t EncodeUInt8(const uint8_t* buffer, int32_t count);
    int64_t EncodeUInt16(const uint16_t* buffer, int32_t count);
    int64_t EncodeUInt32(const uint32_t* buffer, int32_t count);
    int64_t EncodeUInt64(const uint64_t* buffer, int32_t count);
    int64_t EncodeFloat(const float* buffer, int32_t count);
    int64_t EncodeDouble(const double* buffer, int32_t count);

protected:
    // The width-byte element at buffer, read from the device in one read; throws "Read error!"
    // when fewer bytes arrive. Converted from stream order in place.
    void readScalar(void* buffer, int width);
    // Lays the value out in stream order and writes it in one device write.
    void writeScalar(const void* value, int width);
    int64_t readArray(void* buffer, int64_t count, int width);
    int64_t readArrayAt(void* buffer, int64_t count, int width, int64_t& offset);
    int64_t writeArray(const void* buffer, int64_t count, int width);

    QIODevice* m_device;
    CodecPtr m_codec;
    uint16_t m_byteOrder;

private:
    template <class T, class Read> T readAt(int64_t& offset, Read read);
};

} // namespace Zenfa::Document::FileFormat
