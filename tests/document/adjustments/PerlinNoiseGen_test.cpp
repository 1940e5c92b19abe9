// Perlin noise: tables from the seed alone, the order of the generator's draws, the lattice, the
// cell choice by truncation, and the octave sum.

#include "document/adjustments/PerlinNoiseGen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

using Zenfa::Document::Filters::nsGradientMap::PerlinNoiseGen;

namespace {

// Records the draws; gradients come out zero when every component draw is 256.
class RecordingGen : public PerlinNoiseGen {
public:
    explicit RecordingGen(bool zero) : PerlinNoiseGen(0), m_zero(zero)
    {
        // The constructor's own tables came from the base's generator; these are this one's.
        InitTables(77);
    }
    void Seed(std::int64_t seed) override { seeds.push_back(seed); }
    std::int64_t Random(std::int64_t n) override
    {
        draws.push_back(n);
        return m_zero && n == 513 ? 256 : std::int64_t(draws.size() * 7) % n;
    }
    std::vector<std::int64_t> seeds, draws;

private:
    bool m_zero;
};

// The single octave as written: cells by truncation, fades, the y0 and y1 rows blended by sy.
float referenceNoise(const PerlinNoiseGen& g, float x, float y, float z, bool withY1Row = true)
{
    auto cell = [](float c, int& b0, int& b1, float& r0, float& r1) {
        const long long b = (long long)c;
        b0 = int(b & 255);
        b1 = int((b + 1) & 255);
        r0 = c - float(b);
        r1 = r0 - 1.0f;
    };
    int bx0, bx1, by0, by1, bz0, bz1;
    float rx0, rx1, ry0, ry1, rz0, rz1;
    cell(x, bx0, bx1, rx0, rx1);
    cell(y, by0, by1, ry0, ry1);
    cell(z, bz0, bz1, rz0, rz1);
    auto fade = [](float r) { return (3.0f - (r + r)) * (r * r); };
    auto lerp = [](float t, float a, float b) { return (b - a) * t + a; };
    auto dot = [&](int idx, float rx, float ry, float rz) {
        const float* q = g.Gradient(g.Permutation(idx));
        return (q[0] * rx + q[1] * ry) + q[2] * rz;
    };
    const float sx = fade(rx0), sy = fade(ry0), sz = fade(rz0);
    const int i = g.Permutation(bx0), j = g.Permutation(bx1);
    const int b00 = g.Permutation(i + by0), b10 = g.Permutation(j + by0);
    const int b01 = g.Permutation(i + by1), b11 = g.Permutation(j + by1);
    auto layer = [&](int bz, float rz) {
        const float a = lerp(sx, dot(b00 + bz, rx0, ry0, rz), dot(b10 + bz, rx1, ry0, rz));
        if (!withY1Row)
            return a;
        const float b = lerp(sx, dot(b01 + bz, rx0, ry1, rz), dot(b11 + bz, rx1, ry1, rz));
        return lerp(sy, a, b);
    };
    return lerp(sz, layer(bz0, rz0), layer(bz1, rz1));
}

} // namespace

TEST(PerlinNoiseGen, OneSeedGivesOneTableAndOneNoise)
{
    PerlinNoiseGen a(42), b(42), c(43);
    std::set<int> values;
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(std::memcmp(a.Gradient(i), b.Gradient(i), 3 * sizeof(float)), 0);
        EXPECT_EQ(a.Permutation(i), b.Permutation(i));
        EXPECT_EQ(a.Permutation(i + 256), a.Permutation(i));
        values.insert(a.Permutation(i));
        const float* g = a.Gradient(i);
        EXPECT_NEAR(g[0] * g[0] + g[1] * g[1] + g[2] * g[2], 1.0f, 1e-5);
    }
    EXPECT_EQ(values.size(), 256u);
    bool differs = false;
    for (float x = 0.05f; x < 20; x += 0.37f) {
        EXPECT_EQ(a.Noise(x, 0.3f, 7.1f), b.Noise(x, 0.3f, 7.1f));
        differs = differs || a.Noise(x, 0.3f, 7.1f) != c.Noise(x, 0.3f, 7.1f);
    }
    EXPECT_TRUE(differs);
    // Seeds that agree in their low 32 bits are one seed.
    PerlinNoiseGen high(42 + (std::int64_t(1) << 32));
    EXPECT_EQ(high.Noise(1.3f, 0, 5.5f), a.Noise(1.3f, 0, 5.5f));
}

TEST(PerlinNoiseGen, TheGeneratorSeesTheDrawsInOrder)
{
    RecordingGen g(false);
    ASSERT_EQ(g.seeds, (std::vector<std::int64_t>{77}));
    ASSERT_EQ(g.draws.size(), 1024u);
    for (std::size_t i = 0; i < 768; ++i)
        EXPECT_EQ(g.draws[i], 513) << i;
    for (std::size_t i = 768; i < 1024; ++i)
        EXPECT_EQ(g.draws[i], 256) << i;
    // The gradient of entry 0 is (d1, d2, d3) - 256 normalised, draws numbered from 1.
    const double gx = 7 % 513 - 256, gy = 14 % 513 - 256, gz = 21 % 513 - 256;
    const double len = std::sqrt(gx * gx + gy * gy + gz * gz);
    EXPECT_EQ(g.Gradient(0)[0], float(gx / len));
    EXPECT_EQ(g.Gradient(0)[2], float(gz / len));
}

TEST(PerlinNoiseGen, LatticeZeroGradientsAndCells)
{
    const PerlinNoiseGen g(9);
    for (auto [x, y, z] : {std::tuple<float, float, float>{0, 0, 0}, {3, 5, 7}, {255, 1, 300}, {1007, 0, 2014}})
        EXPECT_EQ(g.Noise(x, y, z), 0.0f) << x << " " << y << " " << z;
    // All-zero draws give zero vectors, and the noise stays 0 without a division by zero.
    const RecordingGen zero(true);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(zero.Gradient(i)[0], 0.0f);
    EXPECT_EQ(zero.Noise(0.4f, 0.2f, 9.9f), 0.0f);

    // y = 0 leaves the y1 row out; (-1, 0) takes cell 0 with a negative remainder.
    for (float x : {0.1f, 0.77f, 13.25f, -0.5f, -0.01f})
        for (float z : {1007.5f, 0.3f, -0.7f}) {
            EXPECT_EQ(g.Noise(x, 0.0f, z), referenceNoise(g, x, 0.0f, z, false)) << x << " " << z;
            EXPECT_EQ(g.Noise(x, 0.6f, z), referenceNoise(g, x, 0.6f, z)) << x << " " << z;
        }
}

TEST(PerlinNoiseGen, OctaveSum)
{
    PerlinNoiseGen g(5);
    for (int octaves : {1, 0, -3}) {
        g.SetParams(octaves, 3.0f, 4.2f);
        EXPECT_EQ(g.FractalNoise(0.3f, 0.0f, 2014.5f), g.Noise(0.3f, 0.0f, 2014.5f));
    }
    g.SetParams(3, 10.0f, 2.0f);
    const float x = 0.3f, z = 5.5f;
    const float expect = (g.Noise(x, 0, z) + g.Noise(x * 2, 0, z * 2) / 10.0f) + g.Noise(x * 4, 0, z * 4) / 100.0f;
    EXPECT_EQ(g.FractalNoise(x, 0, z), expect);
    g.SetParams(3, 1.0f, 2.0f);
    EXPECT_EQ(g.FractalNoise(x, 0, z), (g.Noise(x, 0, z) + g.Noise(x * 2, 0, z * 2)) + g.Noise(x * 4, 0, z * 4));
}
