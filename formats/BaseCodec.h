#pragma once
// The sample codec base. A codec sits between a byte stream and the code that reads or writes
// arrays of samples: a compressing codec overrides the slots its format uses, and every slot it
// leaves alone moves raw elements between the buffer and the bound stream. The base itself is the
// pass-through codec every stream starts with.
//
// The bound stream is where encoded bytes come from and go to; it need not be the stream that
// holds the codec (a codec may be bound to a chunk window and installed in the file's stream). It
// must outlive the codec, because a codec may flush to it from its destructor.

#include <cstdint>

// The typed sample slots beside the byte slot, one row each: X(Name, element type, width in
// bytes). The codecs' DecodeName and EncodeName, the stream's ReadNameArray and WriteNameArray and
// its forwarders are defined from these rows, so that each name's element and width stand once.
#define VF_CODEC_DECODE_SLOTS(X)                                                                       \
    X(UInt16, uint16_t, 2) X(UInt24, uint8_t, 3) X(UInt32, uint32_t, 4) X(UInt64, uint64_t, 8)         \
    X(Float, float, 4) X(Double, double, 8)
// The 16- and 24-bit float slots: their elements are read as stored; no codec decodes them itself.
#define VF_CODEC_RAW_DECODE_SLOTS(X) X(Float16, uint16_t, 2) X(Float24, uint8_t, 3)
#define VF_CODEC_ENCODE_SLOTS(X)                                                                       \
    X(UInt16, uint16_t, 2) X(UInt32, uint32_t, 4) X(UInt64, uint64_t, 8) X(Float, float, 4) X(Double, double, 8)

namespace Zenfa::Document::FileFormat {

class BaseReadWrite;

namespace Codecs {

class BaseCodec {
public:
    explicit BaseCodec(BaseReadWrite* stream) : m_stream(stream) {}
    BaseCodec(const BaseCodec&) = delete;
    BaseCodec& operator=(const BaseCodec&) = delete;
    virtual ~BaseCodec();

    // Resets the decoding state before a segment; the caller has positioned the bound stream.
    virtual void Start();
    // Writes what an encoder still holds; returns the bytes written.
    virtual uint32_t Finish();

    // Each takes the buffer and a signed element count (widened with its sign for the stream) and
    // returns the elements delivered: 0 when the data are exhausted, fewer than asked when they
    // end inside the request. The byte decode returns -1 when the device fails.
    virtual int64_t DecodeUInt8(uint8_t* buffer, int32_t count);
    virtual int64_t DecodeUInt16(uint16_t* buffer, int32_t count);
    // Packed 3-byte elements, least significant byte first in memory.
    virtual int64_t DecodeUInt24(uint8_t* buffer, int32_t count);
    virtual int64_t DecodeUInt32(uint32_t* buffer, int32_t count);
    virtual int64_t DecodeUInt64(uint64_t* buffer, int32_t count);
    virtual int64_t DecodeFloat16(uint16_t* buffer, int32_t count);
    virtual int64_t DecodeFloat24(uint8_t* buffer, int32_t count);
    virtual int64_t DecodeFloat(float* buffer, int32_t count);
    virtual int64_t DecodeDouble(double* buffer, int32_t count);

    // Each returns the encoded bytes written to the bound stream during the call (a buffering
    // codec may return 0 and write at Finish). A short write throws "Write error!".
    virtual int64_t EncodeUInt8(const uint8_t* buffer, int32_t count);
    virtual int64_t EncodeUInt16(const uint16_t* buffer, int32_t count);
    virtual int64_t EncodeUInt32(const uint32_t* buffer, int32_t count);
    virtual int64_t EncodeUInt64(const uint64_t* buffer, int32_t count);
    virtual int64_t EncodeFloat(const float* buffer, int32_t count);
    virtual int64_t EncodeDouble(const double* buffer, int32_t count);

    BaseReadWrite* Stream() const { return m_stream; }

protected:
    BaseReadWrite* m_stream;
};

} // namespace Codecs
} // namespace Zenfa::Document::FileFormat
