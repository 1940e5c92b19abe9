#pragma once
// The lossy codec of the native document's thumbnails: one call is one 64 x 64 tile, cut into
// 16 blocks of 16 x 16 whose DCT coefficients are quantised to one signed byte each, ordered by
// frequency and deflated as one zlib stream of 4096 bytes, whatever the element type.
//
// A call with a count other than 4096 moves nothing and returns 0. A body that ends before its
// 4096 coefficient bytes decodes with the missing coefficients as 0 and returns the coefficient
// bytes that arrived, so that the caller sees the shortfall.
//
// Every float sum runs in a fixed order, term by term (the source builds without contraction),
// so that the coefficients of a tile are the same on every build.

#include "formats/native/ZenfaZipCodec.h"

#include <array>
#include <cstdint>

namespace Zenfa::Document::FileFormat::Codecs {

class ZenfaLossyCodec : public ZenfaZipCodec {
public:
    explicit ZenfaLossyCodec(BaseReadWrite* stream);

    int64_t DecodeUInt8(uint8_t* buffer, int32_t count) override;
    int64_t DecodeUInt16(uint16_t* buffer, int32_t count) override;
    int64_t DecodeFloat(float* buffer, int32_t count) override;
    int64_t DecodeDouble(double* buffer, int32_t count) override;
    int64_t EncodeUInt8(const uint8_t* buffer, int32_t count) override;
    int64_t EncodeUInt16(const uint16_t* buffer, int32_t count) override;
    int64_t EncodeFloat(const float* buffer, int32_t count) override;
    int64_t EncodeDouble(const double* buffer, int32_t count) override;

    static constexpr int32_t TileElements = 4096;
    using Block = std::array<std::array<float, 16>, 16>;

    // The inverse basis B[position x][frequency u]; the forward basis is its transpose.
    static const Block& LossyBasis();
    // Q[vertical frequency v][horizontal frequency u].
    static const std::array<std::array<uint32_t, 16>, 16>& LossyQuantTable();
    // The (v, u) coefficient at each of the 256 places of one block's run: the first 136 in
    // part A (v + u <= 15), the other 120 in part B.
    static const std::array<std::array<uint8_t, 2>, 256>& LossyScanOrder();
    // The transform of one tile (64 x 64, rows of 64) in place, block by block: coefficients
    // K[v][u] at row v, column u of each block, divided by the quantisation table when quantise
    // is set. The intermediate array holds 4096 floats.
    static void ForwardTransform(float* tile, float* intermediate, bool quantise);
    static void InverseTransform(float* tile, float* intermediate);

private:
    int64_t encodeTile();
    // Inflates and places the coefficients, then inverts; returns the coefficient bytes received.
    int64_t decodeTile();

    std::vector<uint8_t> m_work;
    std::array<float, 4096> m_tile{};
    std::array<float, 4096> m_intermediate{};
};

} // namespace Zenfa::Document::FileFormat::Codecs
