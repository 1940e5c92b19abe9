#include "frame/LutGrid.h"

#include <gtest/gtest.h>

#include <random>

using namespace Zenfa;

namespace {

void fillRandom(LutGrid& lut, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 2.0f);
    for (float& v : lut.values)
        v = dist(rng);
}

// Trilinear reference in double precision, straight from the table's layout.
double reference(const LutGrid& lut, const float in[3], std::uint32_t j)
{
    const std::uint32_t n = lut.gridSize, c = lut.channels, m = n - 1;
    auto at = [&](std::uint32_t i0, std::uint32_t i1, std::uint32_t i2) {
        return static_cast<double>(lut.values[i2 * c + i1 * c * n + i0 * c * n * n + j]);
    };
    std::uint32_t i[3];
    double f[3];
    for (int k = 0; k < 3; ++k) {
        const double t = static_cast<double>(in[k]) * m;
        i[k] = std::min<std::uint32_t>(static_cast<std::uint32_t>(t), m);
        f[k] = i[k] < m ? t - i[k] : 0.0;
    }
    auto up = [&](int k) { return std::min(i[k] + 1, m); };
    double x00 = at(i[0], i[1], i[2]) * (1 - f[0]) + at(up(0), i[1], i[2]) * f[0];
    double x10 = at(i[0], up(1), i[2]) * (1 - f[0]) + at(up(0), up(1), i[2]) * f[0];
    double x01 = at(i[0], i[1], up(2)) * (1 - f[0]) + at(up(0), i[1], up(2)) * f[0];
    double x11 = at(i[0], up(1), up(2)) * (1 - f[0]) + at(up(0), up(1), up(2)) * f[0];
    double y0 = x00 * (1 - f[1]) + x10 * f[1];
    double y1 = x01 * (1 - f[1]) + x11 * f[1];
    return y0 * (1 - f[2]) + y1 * f[2];
}

} // namespace

TEST(LutGrid, LayoutAndStrides)
{
    LutGrid lut(2, 3, 3);
    EXPECT_EQ(lut.values.size(), 24u);
    EXPECT_EQ(lut.strides[0], 3u);
    EXPECT_EQ(lut.strides[1], 6u);
    EXPECT_EQ(lut.strides[2], 12u);
    for (float v : lut.values)
        EXPECT_EQ(v, 0.0f);
    EXPECT_TRUE(LutGrid(0, 3, 3).values.empty());
    EXPECT_THROW(LutGrid(2, 9, 1), std::length_error);
    EXPECT_THROW(LutGrid(65536, 3, 3), std::length_error);
}

TEST(LutGrid, GridPointsReturnStoredValues)
{
    LutGrid lut(5, 3, 3);
    fillRandom(lut, 1);
    for (std::uint32_t i0 = 0; i0 < 5; ++i0)
        for (std::uint32_t i1 = 0; i1 < 5; ++i1)
            for (std::uint32_t i2 = 0; i2 < 5; ++i2) {
                const float in[3] = {i0 / 4.0f, i1 / 4.0f, i2 / 4.0f};
                float out[3];
                lutTrilinear(lut, in, out, lut.values.data());
                for (std::uint32_t j = 0; j < 3; ++j)
                    EXPECT_EQ(out[j], lut.values[i2 * 3 + i1 * 15 + i0 * 75 + j]);
            }
}

TEST(LutGrid, MatchesDoubleReferenceAndClampsAtTheEdges)
{
    for (std::uint32_t n : {1u, 2u, 17u, 33u}) {
        LutGrid lut(n, 3, 3);
        fillRandom(lut, n);
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> dist(0.0f, 1.0f);
        for (int s = 0; s < 500; ++s) {
            float in[3] = {dist(rng), dist(rng), dist(rng)};
            if (s % 10 == 0)
                in[s % 3] = 1.0f;
            if (s % 10 == 1)
                in[s % 3] = 5.0f; // beyond the last point: the last point
            float out[3];
            lutTrilinear(lut, in, out, lut.values.data());
            float clamped[3] = {std::min(in[0], 1.0f), std::min(in[1], 1.0f), std::min(in[2], 1.0f)};
            for (std::uint32_t j = 0; j < 3; ++j)
                EXPECT_NEAR(out[j], reference(lut, clamped, j), 1e-5) << n;
        }
    }
}

TEST(LutGrid, NegativeAndNaNInputsStayInsideTheTable)
{
    LutGrid lut(3, 3, 3);
    fillRandom(lut, 3);
    const float in[3] = {-7.0f, std::nanf(""), -0.5f};
    float out[3];
    lutTrilinear(lut, in, out, lut.values.data());
    for (std::uint32_t j = 0; j < 3; ++j)
        EXPECT_EQ(out[j], lut.values[j]);
}

TEST(LutGrid, VectorPathEqualsScalarPath)
{
    // 32 outputs take the vector path; one table per output runs the scalar loop on the same data.
    const std::uint32_t n = 4, c = 32;
    LutGrid wide(n, 3, c);
    fillRandom(wide, 11);
    std::vector<LutGrid> single(c, LutGrid(n, 3, 1));
    for (std::uint32_t p = 0; p < n * n * n; ++p)
        for (std::uint32_t j = 0; j < c; ++j)
            single[j].values[p] = wide.values[p * c + j];
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> dist(0.0f, 1.2f);
    for (int s = 0; s < 200; ++s) {
        const float in[3] = {dist(rng), dist(rng), dist(rng)};
        float out[c];
        lutTrilinear(wide, in, out, wide.values.data());
        for (std::uint32_t j = 0; j < c; ++j) {
            float one;
            lutTrilinear(single[j], in, &one, single[j].values.data());
            EXPECT_EQ(out[j], one);
        }
    }
}

TEST(LutGrid, SwapClearAndResize)
{
    LutGrid a(2, 3, 3), b(3, 3, 3);
    fillRandom(a, 1);
    const auto aValues = a.values;
    a.swap(b);
    EXPECT_EQ(a.gridSize, 3u);
    EXPECT_EQ(b.gridSize, 2u);
    EXPECT_EQ(b.values, aValues);

    b.setGridSize3D(2); // same size keeps the values
    EXPECT_EQ(b.values, aValues);
    b.setGridSize3D(4);
    EXPECT_EQ(b.values.size(), 4u * 4 * 4 * 3);
    EXPECT_EQ(b.strides[2], 48u);

    b.clearHeader();
    EXPECT_EQ(b.gridSize, 0u);
    EXPECT_EQ(b.channels, 0u);
    EXPECT_EQ(b.strides[1], 0u);
    EXPECT_EQ(b.values.size(), 4u * 4 * 4 * 3);
}
