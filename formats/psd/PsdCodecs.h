#pragma once
// The channel codecs of PSD and PSB files, chosen by the u16 compression code before the merged
// image and before every layer channel: 0 raw (the pass-through codec), 1 PackBits, 2 zip, 3 zip
// with prediction. Every call codes one row of one channel; 16- and 32-bit samples are big-endian
// in the file unless the bound stream is little-endian.
//
// PackBits rows are one sequence over the row's bytes, so runs may cross sample boundaries but
// never rows. A zip stream spans every row of a channel: it opens at the first call and ends at
// Finish (called by the destructor too); after its end the device stands on the first byte after
// the compressed data, and further rows decode to 0 bytes. Prediction codes the difference of each
// sample to the one before it in the row; 32-bit rows are split into four byte planes, most
// significant first, and the 4n bytes are difference-coded as one sequence.

#include "formats/BaseCodec.h"
#include "formats/CodecReadAhead.h"
#include "formats/ZlibRows.h"

#include <cstdint>
#include <vector>

namespace Zenfa::Document::FileFormat::Codecs {

class PackBitsCodec : public BaseCodec {
public:
    explicit PackBitsCodec(BaseReadWrite* stream) : BaseCodec(stream), m_input(stream) {}
    // Finishes: gives the input read ahead back.
    ~PackBitsCodec() override;

    // Reading: gives the input read ahead and not decoded back to the device, so that the device
    // stands after the last coded byte decoded.
    uint32_t Finish() override;
    // The coded bytes are read ahead in blocks. Input that ends early throws "Read error!".
    int64_t DecodeUInt8(uint8_t* buffer, int32_t count) override;
    int64_t DecodeUInt16(uint16_t* buffer, int32_t count) override;
    int64_t DecodeFloat(float* buffer, int32_t count) override;
    // The bytes written.
    int64_t EncodeUInt8(const uint8_t* buffer, int32_t count) override;
    int64_t EncodeUInt16(const uint16_t* buffer, int32_t count) override;
    int64_t EncodeFloat(const float* buffer, int32_t count) override;

private:
    std::vector<uint16_t> m_scratch16;
    std::vector<uint32_t> m_scratch32;
    std::vector<uint8_t> m_coded;
    CodecReadAhead m_input;
};

class ZipCodec : public BaseCodec {
public:
    explicit ZipCodec(BaseReadWrite* stream);
    // Finishes the stream; a write failure at that moment is dropped (the save road finishes its
    // encoders itself).
    ~ZipCodec() override;

    // Writing: ends the compressed stream and returns the bytes written. Reading: gives the input
    // read ahead back to the device.
    uint32_t Finish() override;
    // The bytes produced: 0 at the end of the input (zlib's buffer error) or after the stream's end.
    // zlib's failures throw its message, or "Damaged file!" when it leaves none.
    int64_t DecodeUInt8(uint8_t* buffer, int32_t count) override;
    int64_t DecodeUInt16(uint16_t* buffer, int32_t count) override;
    int64_t DecodeFloat(float* buffer, int32_t count) override;
    // The compressed bytes written during the call (zlib may hold them back until Finish).
    int64_t EncodeUInt8(const uint8_t* buffer, int32_t count) override;
    int64_t EncodeUInt16(const uint16_t* buffer, int32_t count) override;
    int64_t EncodeFloat(const float* buffer, int32_t count) override;

    ZlibRows::State GetState() const { return m_rows.GetState(); }

protected:
    ZlibRows m_rows;
    std::vector<uint8_t> m_scratch8;
    std::vector<uint16_t> m_scratch16;
    std::vector<uint32_t> m_scratch32;
};

class ZipPredCodec : public ZipCodec {
public:
    using ZipCodec::ZipCodec;

    int64_t DecodeUInt8(uint8_t* buffer, int32_t count) override;
    int64_t DecodeUInt16(uint16_t* buffer, int32_t count) override;
    int64_t DecodeFloat(float* buffer, int32_t count) override;
    int64_t EncodeUInt8(const uint8_t* buffer, int32_t count) override;
    int64_t EncodeUInt16(const uint16_t* buffer, int32_t count) override;
    int64_t EncodeFloat(const float* buffer, int32_t count) override;
};

} // namespace Zenfa::Document::FileFormat::Codecs
