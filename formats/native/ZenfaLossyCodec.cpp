#include "formats/native/ZenfaLossyCodec.h"

#include "formats/raw/RawNumbers.h"

#include <cmath>
#include <cstring>

namespace Zenfa::Document::FileFormat::Codecs {

namespace {

using Zenfa::DataStorage::NarrowToFloat;
using Zenfa::DataStorage::TruncateToInt32;

constexpr int kSide = 64;
constexpr int kBlock = 16;
constexpr int kPartA = 136;
constexpr int kPartB = 120;

ZenfaLossyCodec::Block makeBasis()
{
    ZenfaLossyCodec::Block b{};
    const double cs = double(float(std::sqrt(1.0 / 8.0)));
    const double pi = 3.14159265358979323846;
    for (int x = 0; x < kBlock; ++x) {
        b[x][0] = 0.25f;
        for (int u = 1; u < kBlock; ++u)
            b[x][u] = float(cs * std::cos(double(2 * x + 1) * double(u) * pi * 0.03125));
    }
    return b;
}

std::array<std::array<uint32_t, 16>, 16> makeQuant()
{
    std::array<std::array<uint32_t, 16>, 16> q{};
    for (int v = 0; v < kBlock; ++v)
        for (int u = 0; u < kBlock; ++u) {
            const int s = u + v;
            q[v][u] = s <= 6 ? uint32_t(16 + 4 * s) : s < 18 ? uint32_t(45 + 5 * (s - 7)) : 100u;
        }
    return q;
}

std::array<std::array<uint8_t, 2>, 256> makeScan()
{
    std::array<std::array<uint8_t, 2>, 256> order{};
    int i = 0;
    // Each anti-diagonal from its largest vertical frequency to its largest horizontal one.
    for (int s = 0; s <= 30; ++s)
        for (int u = std::max(0, s - 15); u <= std::min(s, 15); ++u)
            order[size_t(i++)] = {uint8_t(s - u), uint8_t(u)};
    return order;
}

// The place of coefficient i of the run of block b in the 4096 bytes.
inline size_t scanPlace(int block, int i)
{
    return i < kPartA ? size_t(block * kPartA + i) : size_t(16 * kPartA + block * kPartB + (i - kPartA));
}

inline float* blockAt(float* tile, int block)
{
    return tile + (block / 4) * kBlock * kSide + (block % 4) * kBlock;
}

} // namespace

const ZenfaLossyCodec::Block& ZenfaLossyCodec::LossyBasis()
{
    static const Block basis = makeBasis();
    return basis;
}

const std::array<std::array<uint32_t, 16>, 16>& ZenfaLossyCodec::LossyQuantTable()
{
    static const std::array<std::array<uint32_t, 16>, 16> table = makeQuant();
    return table;
}

const std::array<std::array<uint8_t, 2>, 256>& ZenfaLossyCodec::LossyScanOrder()
{
    static const std::array<std::array<uint8_t, 2>, 256> order = makeScan();
    return order;
}

ZenfaLossyCodec::ZenfaLossyCodec(BaseReadWrite* stream) : ZenfaZipCodec(stream)
{
    // The tables exist before the first tile of any codec.
    (void)LossyBasis();
    (void)LossyQuantTable();
    (void)LossyScanOrder();
}

void ZenfaLossyCodec::ForwardTransform(float* tile, float* intermediate, bool quantise)
{
    const Block& b = LossyBasis();
    const auto& q = LossyQuantTable();
    for (int block = 0; block < 16; ++block) {
        float* t = blockAt(tile, block);
        float* h = blockAt(intermediate, block);
        // H[u][y] = sum over x of T[y][x] F[u][x], with F[u][x] = B[x][u].
        for (int y = 0; y < kBlock; ++y)
            for (int u = 0; u < kBlock; ++u) {
                float sum = 0.0f;
                for (int x = 0; x < kBlock; ++x)
                    sum += t[y * kSide + x] * b[x][u];
                h[u * kSide + y] = sum;
            }
        for (int v = 0; v < kBlock; ++v)
            for (int u = 0; u < kBlock; ++u) {
                float sum = 0.0f;
                for (int y = 0; y < kBlock; ++y)
                    sum += h[u * kSide + y] * b[y][v];
                t[v * kSide + u] = quantise ? sum / float(q[v][u]) : sum;
            }
    }
}

void ZenfaLossyCodec::InverseTransform(float* tile, float* intermediate)
{
    const Block& b = LossyBasis();
    for (int block = 0; block < 16; ++block) {
        float* k = blockAt(tile, block);
        float* g = blockAt(intermediate, block);
        for (int x = 0; x < kBlock; ++x)
            for (int v = 0; v < kBlock; ++v) {
                float sum = 0.0f;
                for (int u = 0; u < kBlock; ++u)
                    sum += k[v * kSide + u] * b[x][u];
                g[x * kSide + v] = sum;
            }
        for (int y = 0; y < kBlock; ++y)
            for (int x = 0; x < kBlock; ++x) {
                float sum = 0.0f;
                for (int v = 0; v < kBlock; ++v)
                    sum += g[x * kSide + v] * b[y][v];
                k[y * kSide + x] = sum;
            }
    }
}

int64_t ZenfaLossyCodec::encodeTile()
{
    ForwardTransform(m_tile.data(), m_intermediate.data(), true);
    const auto& scan = LossyScanOrder();
    m_work.resize(TileElements);
    for (int block = 0; block < 16; ++block) {
        const float* k = blockAt(m_tile.data(), block);
        for (int i = 0; i < 256; ++i) {
            const float c = k[scan[size_t(i)][0] * kSide + scan[size_t(i)][1]];
            // Halves away from zero; a value beyond the 32-bit range or NaN truncates to the
            // processor's integer indefinite, whose low byte is 0.
            const int32_t q = TruncateToInt32(c >= 0.0f ? c + 0.5f : c - 0.5f);
            m_work[scanPlace(block, i)] = uint8_t(uint32_t(q) & 0xFF);
        }
    }
    return deflateBytes(m_work.data(), m_work.size());
}

int64_t ZenfaLossyCodec::decodeTile()
{
    m_work.assign(TileElements, 0);
    const uint64_t got = inflateBytes(m_work.data(), m_work.size());
    const auto& scan = LossyScanOrder();
    const auto& q = LossyQuantTable();
    for (int block = 0; block < 16; ++block) {
        float* k = blockAt(m_tile.data(), block);
        for (int i = 0; i < 256; ++i) {
            const int v = scan[size_t(i)][0];
            const int u = scan[size_t(i)][1];
            k[v * kSide + u] = float(int8_t(m_work[scanPlace(block, i)])) * float(q[v][u]);
        }
    }
    InverseTransform(m_tile.data(), m_intermediate.data());
    return int64_t(got);
}

int64_t ZenfaLossyCodec::EncodeUInt8(const uint8_t* buffer, int32_t count)
{
    if (count != TileElements)
        return 0;
    for (int i = 0; i < TileElements; ++i)
        m_tile[size_t(i)] = float(buffer[i]) - 128.0f;
    return encodeTile();
}

int64_t ZenfaLossyCodec::EncodeUInt16(const uint16_t* buffer, int32_t count)
{
    if (count != TileElements)
        return 0;
    for (int i = 0; i < TileElements; ++i)
        m_tile[size_t(i)] = float(buffer[i]) / 257.0f - 128.0f;
    return encodeTile();
}

int64_t ZenfaLossyCodec::EncodeFloat(const float* buffer, int32_t count)
{
    if (count != TileElements)
        return 0;
    for (int i = 0; i < TileElements; ++i)
        m_tile[size_t(i)] = buffer[i] * 255.0f - 128.0f;
    return encodeTile();
}

int64_t ZenfaLossyCodec::EncodeDouble(const double* buffer, int32_t count)
{
    if (count != TileElements)
        return 0;
    for (int i = 0; i < TileElements; ++i)
        m_tile[size_t(i)] = NarrowToFloat(buffer[i] * 255.0 - 128.0);
    return encodeTile();
}

namespace {

// clamp(trunc(v), 0, top) for the finite values the inverse transform gives.
inline int32_t clampTruncated(float v, float top)
{
    if (!(v > 0.0f))
        return 0;
    if (v >= top)
        return int32_t(top);
    return int32_t(v);
}

inline float unitValue(float t)
{
    const float v = (t + 128.0f) / 255.0f;
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

} // namespace

int64_t ZenfaLossyCodec::DecodeUInt8(uint8_t* buffer, int32_t count)
{
    if (count != TileElements)
        return 0;
    const int64_t got = decodeTile();
    for (int i = 0; i < TileElements; ++i)
        buffer[i] = uint8_t(clampTruncated(m_tile[size_t(i)] + 128.0f, 255.0f));
    return got;
}

int64_t ZenfaLossyCodec::DecodeUInt16(uint16_t* buffer, int32_t count)
{
    if (count != TileElements)
        return 0;
    const int64_t got = decodeTile();
    for (int i = 0; i < TileElements; ++i)
        buffer[i] = uint16_t(clampTruncated((m_tile[size_t(i)] + 128.0f) * 257.0f, 65535.0f));
    return got;
}

int64_t ZenfaLossyCodec::DecodeFloat(float* buffer, int32_t count)
{
    if (count != TileElements)
        return 0;
    const int64_t got = decodeTile();
    for (int i = 0; i < TileElements; ++i)
        buffer[i] = unitValue(m_tile[size_t(i)]);
    return got;
}

int64_t ZenfaLossyCodec::DecodeDouble(double* buffer, int32_t count)
{
    if (count != TileElements)
        return 0;
    const int64_t got = decodeTile();
    for (int i = 0; i < TileElements; ++i)
        buffer[i] = double(unitValue(m_tile[size_t(i)]));
    return got;
}

} // namespace Zenfa::Document::FileFormat::Codecs
