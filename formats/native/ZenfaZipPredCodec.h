#pragma once
// The native document's default codec: as the deflate codec, except that a call of exactly one
// tile (4096 elements) deflates one zero byte in front of the elements. The byte is skipped
// unread on decoding, so counts must match between writer and reader.

#include "formats/native/ZenfaZipCodec.h"

namespace Zenfa::Document::FileFormat::Codecs {

class ZenfaZipPredCodec : public ZenfaZipCodec {
public:
    explicit ZenfaZipPredCodec(BaseReadWrite* stream);

    static constexpr int32_t TileElements = 4096;

protected:
    int64_t encodeElements(const void* buffer, int32_t count, int width) override;
    int64_t decodeElements(void* buffer, int32_t count, int width) override;

private:
    std::vector<uint8_t> m_work;
};

} // namespace Zenfa::Document::FileFormat::Codecs
