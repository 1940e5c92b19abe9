// Fixed outputs of the texture synthesis: the block search, its tie-breaking and the seams of the
// graph cut decide every output byte, so any change in how they are computed that is not exact
// shows here as a changed fingerprint. The samples are generated from fixed seeds and cover the
// coarse search alone (no levels), one to three refinement levels, non-square patches, a sample
// as large as a patch, a few-colour sample whose costs tie everywhere, a flat sample and the
// mapping step's own patch rule on a woven texture with its edge map.

#include "engine/TextureSynthesis.h"

#include "frame/ProgressData.h"
#include "support/Fingerprint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes noise(int w, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    Bytes b(std::size_t(w) * h * 4);
    for (auto& v : b)
        v = std::uint8_t(rng());
    return b;
}

// Smooth waves with a little grain: costs differ everywhere, the seams follow the waves.
Bytes waves(int w, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    Bytes b(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                const double v = 128 + 60 * std::sin(x * (0.11 + 0.03 * c) + y * 0.07) +
                                 40 * std::cos(y * (0.13 - 0.02 * c) - x * 0.05) + int(rng() % 9) - 4;
                b[(std::size_t(y) * w + x) * 4 + c] =
                    std::uint8_t(std::lround(std::min(255.0, std::max(0.0, v))));
            }
    return b;
}

// Blocks of 4 x 4 pixels in one of four colours: many candidates cost exactly the same.
Bytes fewColours(int w, int h, unsigned seed)
{
    static const std::uint8_t palette[4][4] = {
        {10, 20, 30, 0}, {200, 40, 90, 0}, {60, 220, 130, 0}, {250, 250, 250, 0}};
    std::mt19937 rng(seed);
    const int bw = (w + 3) / 4, bh = (h + 3) / 4;
    std::vector<int> choice(std::size_t(bw) * bh);
    for (auto& c : choice)
        c = int(rng() % 4);
    Bytes b(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c)
                b[(std::size_t(y) * w + x) * 4 + c] = palette[choice[std::size_t(y / 4) * bw + x / 4]][c];
    return b;
}

Bytes flat(int w, int h)
{
    Bytes b(std::size_t(w) * h * 4);
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = std::uint8_t(90 + (i & 3) * 20);
    return b;
}

// Threads of two colours crossing every 8 pixels, with grain, and the mapping step's edge map in
// the fourth byte (twice the colour difference to the left neighbour, plus twice that to the one
// above; low eight bits).
Bytes woven(int side, unsigned seed)
{
    std::mt19937 rng(seed);
    Bytes b(std::size_t(side) * side * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const bool warp = ((x / 8) + (y / 8)) % 2 == 0;
            const double across = warp ? (x % 8) / 7.0 : (y % 8) / 7.0;
            const double round = 0.6 + 0.4 * std::sin(across * 3.14159265);
            const double g = double(rng() % 21) - 10.0;
            std::uint8_t* p = &b[(std::size_t(y) * side + x) * 4];
            p[0] =
                std::uint8_t(std::lround(std::min(255.0, std::max(0.0, (warp ? 150.0 : 220.0) * round + g))));
            p[1] =
                std::uint8_t(std::lround(std::min(255.0, std::max(0.0, (warp ? 60.0 : 200.0) * round + g))));
            p[2] =
                std::uint8_t(std::lround(std::min(255.0, std::max(0.0, (warp ? 40.0 : 150.0) * round + g))));
        }
    const auto at = [&](int x, int y) { return &b[(std::size_t(y) * side + x) * 4]; };
    const auto diff = [](const std::uint8_t* p, const std::uint8_t* q) {
        return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
    };
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            std::uint8_t* p = at(x, y);
            const int across = x == 0 ? 2 * diff(at(1, y), at(0, y)) : 2 * diff(at(x - 1, y), p);
            const int down = 2 * diff(at(x, y == 0 ? 1 : y - 1), p);
            p[3] = std::uint8_t(across);
            p[3] = std::uint8_t(down + p[3]);
        }
    return b;
}

struct GoldenCase {
    const char* name;
    int w, h, outW, outH, mw, mh, kw, kh, levels;
    std::uint64_t expected;
};

Bytes sampleFor(const GoldenCase& c)
{
    const std::string name = c.name;
    if (name.rfind("noise", 0) == 0)
        return noise(c.w, c.h, 7u + unsigned(c.w));
    if (name.rfind("waves", 0) == 0)
        return waves(c.w, c.h, 11u + unsigned(c.h));
    if (name.rfind("few", 0) == 0)
        return fewColours(c.w, c.h, 5u);
    if (name.rfind("flat", 0) == 0)
        return flat(c.w, c.h);
    return woven(c.w, 777u);
}

// Fingerprints of the outputs as the synthesis computes them; a change here changes the textures
// every user gets.
const GoldenCase kCases[] = {
    {"noise coarse only", 40, 40, 90, 70, 16, 16, 8, 8, 0, 0x29f0f248a0ea6982ull},
    {"noise two levels", 64, 64, 150, 130, 32, 32, 16, 16, 2, 0x4d0c3848c4e0318dull},
    {"waves two levels", 100, 80, 257, 190, 33, 33, 17, 17, 2, 0x06776e0cac7f7ecdull},
    {"waves three levels", 200, 150, 400, 300, 64, 64, 32, 32, 3, 0xc28634cf1021061dull},
    {"waves oblong patches", 50, 30, 111, 77, 20, 12, 6, 5, 1, 0xc3c5ad9b7300a092ull},
    {"noise sample is one patch", 32, 32, 100, 80, 32, 32, 16, 16, 2, 0x9922d2ded3672182ull},
    {"few colours tie", 96, 96, 200, 200, 32, 32, 16, 16, 2, 0x77c7ede91680df3full},
    {"flat everything ties", 48, 48, 120, 100, 24, 24, 12, 12, 2, 0x629e276a44145925ull},
    {"woven mapping rule", 256, 256, 500, 420, 85, 85, 43, 43, 3, 0xd6a0effda8c4ad76ull},
    {"woven one output row of patches", 128, 128, 700, 60, 64, 64, 32, 32, 2, 0x48d3e77b8f1b30bbull},
};

void PrintTo(const GoldenCase& c, std::ostream* os)
{
    *os << c.name;
}

class TextureSynthesisGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(TextureSynthesisGolden, OutputKeepsItsFingerprint)
{
    const GoldenCase& c = GetParam();
    const Bytes sample = sampleFor(c);
    Bytes output(std::size_t(c.outW) * c.outH * 4, 0);
    Zenfa::DataStorage::ProgressData progress;
    QString error;
    ASSERT_TRUE(synthesizeTexture(&progress, c.w, c.h, c.outW, c.outH, c.mw, c.mh, c.kw, c.kh, sample.data(),
                                  output.data(), c.levels, &error))
        << qPrintable(error);
    const std::uint64_t got = vftest::fingerprint(output);
    char text[32];
    std::snprintf(text, sizeof text, "0x%016llxull", static_cast<unsigned long long>(got));
    EXPECT_EQ(got, c.expected) << c.name << ": " << text;
}

INSTANTIATE_TEST_SUITE_P(Cases, TextureSynthesisGolden, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                             return vftest::caseName(info.param.name);
                         });

} // namespace
