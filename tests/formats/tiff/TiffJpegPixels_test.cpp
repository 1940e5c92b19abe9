// The four-pixel vector conversion and packing of decoded JPEG samples against the scalar form,
// over a table of values that crosses every class of input: below and at 0 after the level shift,
// both sides of every rounding step near the limits, above the top, infinities, NaN, signed zeros
// and denormals, for 8 and 12 bits, with and without the colour transform.

#include "formats/tiff/codecs/JpegPixelKernels.h"
#include "formats/tiff/codecs/TiffJpegCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace JpegPixels = Zenfa::Document::FileFormat::Codecs::JpegPixels;
using Zenfa::Document::FileFormat::Codecs::TiffJpegCodec;

namespace {

struct Precision {
    float offset;
    uint32_t maxValue;
};

const Precision kPrecisions[] = {{128.5f, 255}, {2048.5f, 4095}};

// Values around each place where the result changes: s = v + offset crossing 0, a rounding step
// of the truncation and the top, in neighbouring floats.
std::vector<float> valueTable(const Precision& p)
{
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> v = {-inf,     inf,    std::numeric_limits<float>::quiet_NaN(),
                            -0.0f,    0.0f,   1e-40f,
                            -1e-40f,  -1e30f, 1e30f,
                            -5000.0f, 5000.0f};
    const float edges[] = {-p.offset,
                           -p.offset + 1.0f,
                           0.0f,
                           0.5f,
                           -0.5f,
                           float(p.maxValue) - p.offset - 1.0f,
                           float(p.maxValue) - p.offset,
                           float(p.maxValue) - p.offset + 1.0f};
    for (float e : edges) {
        v.push_back(e);
        v.push_back(std::nextafter(e, -inf));
        v.push_back(std::nextafter(e, inf));
    }
    // A coarse grid over the whole range and past both ends, off the integer steps.
    const float span = float(p.maxValue) * 0.75f;
    for (int i = -16; i <= 16; ++i)
        v.push_back(float(i) * span / 16.0f + 0.37f);
    return v;
}

void loadLanes(const std::vector<float>& table, size_t a, size_t b, size_t c, size_t d, float out[4][4])
{
    // Lane l takes neighbouring entries, so that a lane mix-up shows.
    for (int l = 0; l < 4; ++l) {
        out[0][l] = table[(a + size_t(l)) % table.size()];
        out[1][l] = table[(b + 3 * size_t(l)) % table.size()];
        out[2][l] = table[(c + 5 * size_t(l)) % table.size()];
        out[3][l] = table[(d + 7 * size_t(l)) % table.size()];
    }
}

// Every precision, both settings of the colour flag and every triple of table values (the fourth
// component from their sum), with the lanes of each input as loadLanes gives them.
template <class Check> void forEveryInput(Check check)
{
    for (const Precision& p : kPrecisions) {
        const JpegPixels::SampleRange range(p.offset, p.maxValue);
        const std::vector<float> table = valueTable(p);
        const size_t n = table.size();
        for (int flag = 0; flag < 2; ++flag)
            for (size_t a = 0; a < n; ++a)
                for (size_t b = 0; b < n; ++b)
                    for (size_t c = 0; c < n; ++c) {
                        float in[4][4];
                        loadLanes(table, a, b, c, a + b + c, in);
                        check(p, range, flag != 0, in);
                        if (::testing::Test::HasFatalFailure())
                            return;
                    }
    }
}

TEST(TiffJpegPixels, SingleSamplesAgree)
{
    for (const Precision& p : kPrecisions) {
        const JpegPixels::SampleRange range(p.offset, p.maxValue);
        const std::vector<float> table = valueTable(p);
        for (size_t i = 0; i < table.size(); ++i) {
            float v[4];
            for (int l = 0; l < 4; ++l)
                v[l] = table[(i + size_t(l)) % table.size()];
            alignas(16) uint32_t got[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(got), JpegPixels::ConvertSse2(_mm_loadu_ps(v), range));
            for (int l = 0; l < 4; ++l)
                ASSERT_EQ(got[l], JpegPixels::ConvertSample(v[l], p.offset, p.maxValue))
                    << "value " << v[l] << " max " << p.maxValue;
        }
    }
}

TEST(TiffJpegPixels, ThreeComponentsAgreeWithTheScalarForm)
{
    forEveryInput(
        [](const Precision& p, const JpegPixels::SampleRange& range, bool transform, float in[4][4]) {
            uint32_t expected[12];
            JpegPixels::ConvertThreeScalar(in[0], in[1], in[2], transform, p.offset, p.maxValue, expected);
            __m128i r, g, b;
            JpegPixels::ConvertThreeSse2(_mm_loadu_ps(in[0]), _mm_loadu_ps(in[1]), _mm_loadu_ps(in[2]),
                                         transform, range, r, g, b);
            uint32_t values[12];
            JpegPixels::InterleaveValues<3>({r, g, b}, values);
            ASSERT_EQ(std::memcmp(values, expected, sizeof(values)), 0)
                << "Y " << in[0][0] << " Cb " << in[1][0] << " Cr " << in[2][0] << " transform " << transform
                << " max " << p.maxValue;
            // The stores write exactly their bytes: 12 in pixel order for 8 bits, 18 for 12 bits, the
            // values packed in pairs.
            uint8_t bytes[24], packed[24];
            std::memset(bytes, 0xA5, sizeof(bytes));
            std::memset(packed, 0xA5, sizeof(packed));
            if (p.maxValue == 255) {
                JpegPixels::StoreThreeBytes(r, g, b, bytes);
                for (int k = 0; k < 12; ++k)
                    packed[k] = uint8_t(expected[k]);
            } else {
                JpegPixels::StoreThreeTwelveBit(r, g, b, bytes);
                JpegPixels::Pack12(expected, 12, packed);
            }
            ASSERT_EQ(std::memcmp(bytes, packed, sizeof(bytes)), 0) << "max " << p.maxValue;
        });
}

TEST(TiffJpegPixels, FourComponentsAgreeWithTheScalarForm)
{
    forEveryInput([](const Precision& p, const JpegPixels::SampleRange& range, bool ycck, float in[4][4]) {
        uint32_t expected[16];
        JpegPixels::ConvertFourScalar(in[0], in[1], in[2], in[3], ycck, p.offset, p.maxValue, expected);
        __m128i c, m, y, k;
        JpegPixels::ConvertFourSse2(_mm_loadu_ps(in[0]), _mm_loadu_ps(in[1]), _mm_loadu_ps(in[2]),
                                    _mm_loadu_ps(in[3]), ycck, range, c, m, y, k);
        uint32_t values[16];
        JpegPixels::InterleaveValues<4>({c, m, y, k}, values);
        ASSERT_EQ(std::memcmp(values, expected, sizeof(values)), 0)
            << "Y " << in[0][0] << " Cb " << in[1][0] << " Cr " << in[2][0] << " K " << in[3][0] << " ycck "
            << ycck << " max " << p.maxValue;
        uint8_t bytes[32], packed[32];
        std::memset(bytes, 0xA5, sizeof(bytes));
        std::memset(packed, 0xA5, sizeof(packed));
        if (p.maxValue == 255) {
            JpegPixels::StoreFourBytes(c, m, y, k, bytes);
            for (int i = 0; i < 16; ++i)
                packed[i] = uint8_t(expected[i]);
        } else {
            JpegPixels::StoreFourTwelveBit(c, m, y, k, bytes);
            JpegPixels::Pack12(expected, 16, packed);
        }
        ASSERT_EQ(std::memcmp(bytes, packed, sizeof(bytes)), 0) << "max " << p.maxValue;
    });
}

// The inverse transform in its one-value form: every product taken, each sum in index order.
void referenceInverseDct(const int16_t coef[64], const uint16_t quant[64], float out[64])
{
    const float* t = TiffJpegCodec::CosineTable();
    const uint8_t* zigzag = TiffJpegCodec::ZigzagOfNatural();
    float f[8][8], g[8][8];
    for (int v = 0; v < 8; ++v)
        for (int u = 0; u < 8; ++u) {
            const int z = zigzag[8 * v + u];
            f[v][u] = float(int32_t(coef[z]) * int32_t(int16_t(quant[z])));
        }
    for (int x = 0; x < 8; ++x)
        for (int v = 0; v < 8; ++v) {
            float sum = 0.0f;
            for (int u = 0; u < 8; ++u)
                sum += f[v][u] * t[8 * x + u];
            g[x][v] = sum;
        }
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            float sum = 0.0f;
            for (int v = 0; v < 8; ++v)
                sum += g[x][v] * t[8 * y + v];
            out[8 * y + x] = sum;
        }
}

TEST(TiffJpegPixels, InverseDctEqualsItsOneValueForm)
{
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    // Densities from a DC-only block to a full one; coefficient ranges from small to the whole
    // 16-bit range; quantisers of 8 and 16 bits (above 32767 they act as negative).
    const struct {
        int permille;
        int coefRange;
        uint32_t quantRange;
    } classes[] = {{0, 2047, 255},    {30, 255, 255},       {150, 1023, 255},  {500, 2047, 255},
                   {1000, 2047, 255}, {1000, 32767, 65535}, {80, 32767, 65535}};
    for (const auto& c : classes) {
        for (int trial = 0; trial < 3000; ++trial) {
            int16_t coef[64];
            uint16_t quant[64];
            for (int i = 0; i < 64; ++i) {
                const bool on = i == 0 ? trial % 7 != 0 : int(next() % 1000) < c.permille;
                coef[i] =
                    on ? int16_t(int(next() % uint32_t(2 * c.coefRange + 1)) - c.coefRange) : int16_t(0);
                quant[i] = uint16_t(1 + next() % c.quantRange);
            }
            float got[64], expected[64];
            TiffJpegCodec::InverseDct(coef, quant, got);
            referenceInverseDct(coef, quant, expected);
            for (int i = 0; i < 64; ++i) {
                // A zero of either sign is the same sample.
                ASSERT_TRUE(got[i] == expected[i]) << "class " << c.permille << " trial " << trial << " at "
                                                   << i << ": " << got[i] << " vs " << expected[i];
            }
        }
    }
}

} // namespace
