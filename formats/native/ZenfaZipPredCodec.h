#pragma once
// The native document's default codec: as the deflate codec, except that a call of exactly one
// tile (4096 elements) deflates one zero byte in front of the elements. The byte is skipped
// unread on decoding, so counts must match between writer and reader.

#include "formats/native/ZenfaZipCodec.h"

namespace Zenfa::Document::FileFormat::Codecs {

class ZenfaZipPredCodec : public ZenfaZipCodec {
public:
    explicit ZenfaZipPredCodec(BaseReadWrite* stream);

    int64_t DecodeUInt8(uint8_t* buffer, int32_t count) override;
    int64_t DecodeUInt16(uint16_t* buffer, int32_t count) override;
    int64_t DecodeFloat(float* buffer, int32_t count) override;
    int64_t DecodeDouble(double* buffer, int32_t count) override;
    int64_t EncodeUInt8(const uint8_t* buffer, int32_t count) override;
    int64_t EncodeUInt16(const uint16_t* buffer, int32_t count) override;
    int64_t EncodeFloat(const float* buffer, int32_t count) override;
    int64_t EncodeDouble(const double* buffer, int32_t count) override;

    static constexpr int32_t TileElements = 4096;

private:
    int64_t encodeTile(const void* buffer, int32_t count, int width);
    int64_t decodeTile(void* buffer, int32_t count, int width);

    std::vector<uint8_t> m_work;
};

} // namespace Zenfa::Document::FileFormat::Codecs
