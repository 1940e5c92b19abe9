// The hard mix operators: the threshold on the rounded 1 - Cb by itself, the thresholds of every
// pairing of integer colour planes at full alphas, worked pixels of each destination type, and the
// blend term taken from the alpha product rather than multiplied by B.

#include "support/SeparableFamily.h"

#include "compositing/DataProcessing_hard_mix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using vftest::AnyPlane;
using vftest::WorkedValue;

namespace {

TEST(HardMix, BlendValue)
{
    struct Case {
        float cb, cs, b;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {0.3f, 0.7f, 1}, // 1 - 0.3 rounds to the float of 0.7
        {0.75f, 0.25f, 1},
        {0.75f, std::nextafter(0.25f, 0.0f), 0},
        {0.5f, 0.5f, 1},
        {0.0f, 1.0f, 1},
        {0.0f, std::nextafter(1.0f, 0.0f), 0},
        {1.0f, 0.0f, 0},
        {1.0f, -0.0f, 0},
        // The 16-bit samples 128 and 65407: their rounded sum is exactly 1.
        {std::ldexp(1.0f, -9) + std::ldexp(1.0f, -25), 1.0f - std::ldexp(1.0f, -9) - std::ldexp(1.0f, -24),
         0},
        // The exact sum lies below 1.
        {3 * std::ldexp(1.0f, -26), 1.0f - std::ldexp(1.0f, -24), 1},
        {2.0f, -0.5f, 1},
        {-0.5f, 1.5f, 1},
        {-0.5f, 1.5f - std::ldexp(1.0f, -23), 0},
        {0.4f, nan, 0},
        {nan, 0.7f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(internalFuncHardMix::blend(c.cb, c.cs), c.b) << c.cb << " under " << c.cs;
}

// An infinite float alpha: the blend term is +0 where B = 0, not 0 x infinity.
TEST(HardMix, TheBlendTermIsTheAlphaProductOrZero)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Both one-sided terms are +infinity; B = 0 since 1 - 0.5 > -0.5.
    EXPECT_EQ(internalFuncHardMix::co(0.5f, -0.5f, inf, 0.5f), inf);
    // Where B = 1 the term is Ab x As itself.
    EXPECT_EQ(internalFuncHardMix::co(0.75f, 0.5f, 0.5f, 0.25f),
              ((0.5f * 0.25f) * 0.5f + (0.75f * 0.5f) * 0.75f) + 0.5f * 0.25f);
}

// B at full alphas and opacity 1 for pairs (x1, x2) of the given colour types, from what an 8-bit
// destination stores (255 or 0).
std::vector<bool> opaqueDecisions(int x1Type, int x2Type, const std::vector<uint32_t>& x1,
                                  const std::vector<uint32_t>& x2)
{
    auto op = createHardMixProcessing(-1, x1Type, x1Type, x2Type, -2);
    EXPECT_TRUE(op);
    std::vector<bool> out(x1.size());
    const size_t tile = 4096;
    for (size_t first = 0; first < x1.size(); first += tile) {
        const size_t n = std::min(tile, x1.size() - first);
        AnyPlane d(-1, n), c1(x1Type, n), a1(x1Type, n), c2(x2Type, n), a2(-2, n);
        for (size_t i = 0; i < n; ++i) {
            c1.set(i, x1[first + i]);
            a1.set(i, vftest::fullScaleOf(x1Type));
            c2.set(i, x2[first + i]);
            a2.set(i, 65535);
        }
        vftest::runPiece(*op, d.data(), c1.data(), a1.data(), c2.data(), a2.data(), ISize(int32_t(n), 1),
                         true);
        for (size_t i = 0; i < n; ++i) {
            EXPECT_TRUE(d.get(i) == 0 || d.get(i) == 255) << d.get(i);
            out[first + i] = d.get(i) == 255;
        }
    }
    return out;
}

// Two 16-bit colour planes: B = 1 exactly where x2 >= T(x1) and x2 >= 1, with T(x1) = 65535 - x1
// or, for 13749 backdrop values from 128 to 65407, 65536 - x1. Each backdrop is tried at the three
// layer values around its thresholds (B rises with x2, the reading being monotonic), and some
// whole rows of layer values besides.
TEST(HardMix, SixteenBitThresholds)
{
    std::vector<uint32_t> x1, x2;
    for (uint32_t b = 0; b < 65536; ++b)
        for (int64_t k : {-1, 0, 1}) {
            const int64_t v = 65535 - int64_t(b) + k;
            x1.push_back(b);
            x2.push_back(uint32_t(std::clamp<int64_t>(v, 0, 65535)));
        }
    const std::vector<bool> on = opaqueDecisions(-2, -2, x1, x2);
    std::vector<uint32_t> higher;
    for (uint32_t b = 0; b < 65536; ++b) {
        const bool below = on[3 * b], at = on[3 * b + 1], above = on[3 * b + 2];
        if (b < 65535) {
            EXPECT_FALSE(below) << b;
        }
        if (b > 0) {
            EXPECT_TRUE(above) << b;
        }
        if (b == 65535) {
            EXPECT_FALSE(at) << "a layer colour of 0";
        } else if (!at) {
            higher.push_back(b);
        }
    }
    EXPECT_EQ(higher.size(), 13749u);
    ASSERT_FALSE(higher.empty());
    EXPECT_EQ(higher.front(), 128u);
    EXPECT_EQ(higher.back(), 65407u);

    for (uint32_t b : {0u, 1u, 127u, 128u, 129u, 32767u, 32768u, 40000u, 65407u, 65408u, 65535u}) {
        const bool high = std::find(higher.begin(), higher.end(), b) != higher.end();
        const uint32_t threshold = std::max(1u, 65535u - b + (high ? 1u : 0u));
        std::vector<uint32_t> r1(65536, b), r2(65536);
        for (uint32_t v = 0; v < 65536; ++v)
            r2[v] = v;
        const std::vector<bool> row = opaqueDecisions(-2, -2, r1, r2);
        for (uint32_t v = 0; v < 65536; ++v)
            ASSERT_EQ(row[v], v >= threshold) << b << " under " << v;
    }
}

// The other pairings of integer colour planes, every pair: the scaled samples summing to 1 or
// more, with a layer colour that is not 0.
TEST(HardMix, EightBitPairingsFollowTheirSums)
{
    struct Pairing {
        int x1Type, x2Type;
        uint32_t x1Count, x2Count, x1Scale, x2Scale, full;
    };
    const Pairing pairings[] = {{-1, -1, 256, 256, 1, 1, 255},
                                {-1, -2, 256, 65536, 257, 1, 65535},
                                {-2, -1, 65536, 256, 1, 257, 65535}};
    for (const Pairing& p : pairings) {
        std::vector<uint32_t> x1, x2;
        for (uint32_t b = 0; b < p.x1Count; ++b)
            for (uint32_t s = 0; s < p.x2Count; ++s) {
                x1.push_back(b);
                x2.push_back(s);
            }
        const std::vector<bool> on = opaqueDecisions(p.x1Type, p.x2Type, x1, x2);
        int wrong = 0;
        for (size_t i = 0; i < on.size(); ++i) {
            const bool want = x1[i] * p.x1Scale + x2[i] * p.x2Scale >= p.full && x2[i] >= 1;
            if (on[i] != want && wrong++ < 3)
                ADD_FAILURE() << p.x1Type << " by " << p.x2Type << ": " << x1[i] << " under " << x2[i]
                              << " gives " << on[i];
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(HardMix, WorkedValuesOfEightBitPlanes)
{
    vftest::checkWorkedLoop(&createHardMixProcessing,
                            {
                                // d, x1t, x2t, a2t, x1, a1, x2, a2, opacity, inverted, value
                                {-1, -1, -1, -1, 100, 255, 155, 255, 1.0f, false, 255, 0},
                                {-1, -1, -1, -1, 100, 255, 154, 255, 1.0f, false, 0, 0},
                                {-1, -1, -1, -1, 255, 255, 0, 255, 1.0f, false, 0, 0},
                                {-1, -1, -1, -1, 255, 255, 1, 255, 1.0f, false, 255, 0},
                                {-1, -1, -1, -1, 0, 255, 255, 255, 1.0f, false, 255, 0},
                                {-1, -1, -1, -1, 0, 255, 254, 255, 1.0f, false, 0, 0},
                                {-1, -1, -1, -1, 128, 255, 127, 255, 1.0f, false, 255, 0},
                                {-1, -1, -1, -1, 127, 255, 127, 255, 1.0f, false, 0, 0},
                                {-1, -1, -1, -1, 200, 128, 60, 255, 1.0f, false, 158, 0},
                                {-1, -1, -1, -1, 200, 255, 100, 128, 1.0f, false, 228, 0},
                                {-1, -1, -1, -1, 100, 128, 200, 64, 1.0f, false, 151, 0},
                                {-1, -1, -1, -1, 100, 128, 100, 64, 1.0f, false, 80, 0},
                                {-1, -1, -1, -1, 100, 255, 155, 255, 1.0f, true, 0, 0},
                                {-1, -1, -1, -1, 100, 255, 155, 255, 0.5f, false, 178, 0},
                                {-1, -1, -1, -1, 200, 128, 60, 255, 0.5f, false, 172, 0},
                                {-1, -1, -1, -1, 100, 255, 155, 0, 1.0f, false, 100, 0},
                                {-1, -1, -1, -1, 100, 0, 155, 255, 1.0f, false, 155, 0},
                                {-1, -1, -1, -1, 60, 0, 200, 0, 1.0f, false, 60, 0},
                                // 16-bit backdrop, 8-bit layer: 25700 + 257 x 155 is exactly 65535.
                                {-1, -2, -1, -1, 25700, 65535, 155, 255, 1.0f, false, 255, 0},
                                {-1, -2, -1, -1, 25699, 65535, 155, 255, 1.0f, false, 0, 0},
                                {-1, -2, -1, -1, 40000, 0, 10, 0, 1.0f, false, 156, 0},
                            });
}

TEST(HardMix, WorkedValuesOfSixteenBitPlanes)
{
    vftest::checkWorkedLoop(&createHardMixProcessing,
                            {
                                {-2, -2, -2, -2, 128, 65535, 65407, 65535, 1.0f, false, 0, 0},
                                {-2, -2, -2, -2, 128, 65535, 65408, 65535, 1.0f, false, 65535, 0},
                                {-2, -2, -2, -2, 32768, 65535, 32767, 65535, 1.0f, false, 65535, 0},
                                {-2, -2, -2, -2, 32767, 65535, 32767, 65535, 1.0f, false, 0, 0},
                                {-2, -2, -2, -2, 65535, 65535, 0, 65535, 1.0f, false, 0, 0},
                                {-2, -2, -2, -2, 0, 65535, 65535, 65535, 1.0f, false, 65535, 0},
                                {-2, -2, -2, -2, 40000, 32768, 30000, 65535, 1.0f, false, 47768, 0},
                                {-2, -2, -2, -2, 40000, 65535, 30000, 32768, 1.0f, false, 52768, 0},
                                {-2, -2, -2, -2, 40000, 32768, 20000, 16384, 1.0f, false, 28000, 0},
                                {-2, -2, -2, -2, 128, 65535, 65407, 65535, 1.0f, true, 65535, 0},
                                {-2, -2, -2, -2, 12345, 0, 54321, 0, 1.0f, false, 12345, 0},
                                // 8-bit backdrop, 16-bit layer: the threshold of 100 is 39835.
                                {-2, -1, -2, -2, 100, 255, 39834, 65535, 1.0f, false, 0, 0},
                                {-2, -1, -2, -2, 100, 255, 39835, 65535, 1.0f, false, 65535, 0},
                                {-2, -1, -2, -2, 100, 128, 39835, 32768, 1.0f, false, 43700, 0},
                                {-2, -1, -2, -2, 77, 0, 60, 0, 1.0f, false, 19789, 0},
                            });
}

// Opaque float planes receive exactly 0.0 or 1.0, complemented under `inverted`; a float backdrop
// outside 0..1 meets the same test.
TEST(HardMix, WorkedValuesOfFloatPlanes)
{
    vftest::checkWorkedLoop(&createHardMixProcessing,
                            {
                                {-3, -3, -3, -3, 0.75, 1.0, 0.25, 1.0, 1.0f, false, 1.0, 0},
                                {-3, -3, -3, -3, 0.75, 1.0, 0.2499999, 1.0, 1.0f, false, 0.0, 0},
                                {-3, -3, -3, -3, 0.75, 1.0, 0.2499999, 1.0, 1.0f, true, 0.0, 0},
                                {-3, -3, -3, -3, 2.0, 1.0, -0.5, 1.0, 1.0f, false, 1.0, 0},
                                {-3, -1, -1, -1, 100, 255, 155, 255, 1.0f, false, 1.0, 0},
                                {-3, -1, -1, -1, 100, 255, 154, 255, 1.0f, false, 0.0, 0},
                            });
}

} // namespace
