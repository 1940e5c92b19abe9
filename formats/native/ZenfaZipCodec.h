#pragma once
// The deflate codec of the native document: every call is one self-contained zlib stream of the
// call's elements in the bound stream's byte order, with no header, length or padding of its own.
// A decode reads exactly one zlib stream and puts back what it read beyond it, so that bodies
// written back to back decode one after the other.

#include "formats/BaseCodec.h"

#include <cstdint>
#include <vector>

struct libdeflate_decompressor;
struct z_stream_s;

namespace Zenfa::Document::FileFormat::Codecs {

class ZenfaZipCodec : public BaseCodec {
public:
    explicit ZenfaZipCodec(BaseReadWrite* stream);
    ~ZenfaZipCodec() override;

    // Elements delivered; a body that ends before its zlib stream does delivers what arrived.
    // A negative count moves nothing and returns 0.
    int64_t DecodeUInt8(uint8_t* buffer, int32_t count) override;
    int64_t DecodeUInt16(uint16_t* buffer, int32_t count) override;
    int64_t DecodeFloat(float* buffer, int32_t count) override;
    int64_t DecodeDouble(double* buffer, int32_t count) override;
    // Body bytes written; a count of 0 writes the zlib stream of no input.
    int64_t EncodeUInt8(const uint8_t* buffer, int32_t count) override;
    int64_t EncodeUInt16(const uint16_t* buffer, int32_t count) override;
    int64_t EncodeFloat(const float* buffer, int32_t count) override;
    int64_t EncodeDouble(const double* buffer, int32_t count) override;

protected:
    // One zlib stream of the bytes at the default level; returns its length.
    int64_t deflateBytes(const uint8_t* data, uint64_t size);
    // Inflates one zlib stream into up to size bytes (output beyond them is discarded to the
    // stream's end); returns the bytes delivered.
    uint64_t inflateBytes(uint8_t* out, uint64_t size);
    // The one-call road of inflateBytes on a random-access device: true with the bytes
    // delivered and the stream after the zlib stream; false, the position unchanged, when the
    // body does not inflate whole into size bytes.
    bool inflateWhole(uint8_t* out, uint64_t size, uint64_t& delivered);
    // What every typed Encode and Decode call runs, with the element width in bytes; a derived
    // codec that frames the elements otherwise overrides these two alone.
    virtual int64_t encodeElements(const void* buffer, int32_t count, int width);
    virtual int64_t decodeElements(void* buffer, int32_t count, int width);

    uint8_t m_io[256] = {};
    // One zlib stream state serves every deflate of the codec, reset between calls, and the
    // compressed bytes of a call gather before they go to the stream.
    z_stream_s* m_deflater = nullptr;
    std::vector<uint8_t> m_deflated;
    // Whole bodies of a random-access device inflate in one call; the read-ahead lands here
    // (a plain byte buffer is read in place).
    libdeflate_decompressor* m_inflater = nullptr;
    std::vector<uint8_t> m_inflateInput;
    std::vector<uint16_t> m_scratch16;
    std::vector<uint32_t> m_scratch32;
    std::vector<uint64_t> m_scratch64;
};

} // namespace Zenfa::Document::FileFormat::Codecs
