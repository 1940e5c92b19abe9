// The plus-ab operators: every pair of opaque 8-bit colours, plain and under `inverted`, and the
// worked values of 8-bit and 16-bit planes, partial alphas and opacity among them. The family has
// no rows: a 16 x 1 piece stores what a 1 x 1 piece stores.

#include "support/SeparableFamily.h"

#include "compositing/DataProcessing_plus_ab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

TEST(PlusAb, BlendValue)
{
    struct Case {
        float cb, cs, b;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {{0.5f, 0.5f, 0.5f},   {0.25f, 0.125f, 0.0f}, {1.0f, 1.0f, 1.0f},
                          {0.75f, 0.5f, 0.75f}, {0.5f, nan, nan},      {nan, 0.5f, nan}};
    for (const Case& c : cases) {
        const float b = internalFuncPlusAb::blend(c.cb, c.cs);
        if (std::isnan(c.b))
            EXPECT_TRUE(std::isnan(b)) << c.cb << " under " << c.cs << ": " << b;
        else
            EXPECT_EQ(b, c.b) << c.cb << " under " << c.cs;
    }
}

// Both alphas at full scale, opacity 1, into 8 bits: x1 + x2 - 127 limited to 0..255 (the neutral
// value is one half, 127.5), and under `inverted` x1 + x2 - 128 limited alike.
TEST(PlusAb, EveryPairOfOpaqueEightBitColours)
{
    vftest::checkOpaqueEightBitPairs(
        &createPlusAbProcessing,
        [](int d, bool, const vftest::AnyPlane& plain, const vftest::AnyPlane& inverted,
           size_t i) -> std::string {
            if (d != -1)
                return {};
            const int sum = int(i >> 8) + int(i & 255);
            const double wantPlain = std::clamp(sum - 127, 0, 255),
                         wantInverted = std::clamp(sum - 128, 0, 255);
            if (plain.get(i) != wantPlain)
                return std::to_string(plain.get(i)) + " for " + std::to_string(wantPlain);
            if (inverted.get(i) != wantInverted)
                return "inverted " + std::to_string(inverted.get(i)) + " for " + std::to_string(wantInverted);
            return {};
        });
}

TEST(PlusAb, WorkedValues)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    vftest::checkWorkedLoop(&createPlusAbProcessing,
                            {
                                // d, x1t, x2t, a2t, x1, a1, x2, a2, opacity, inverted, value
                                {-1, -1, -1, -1, 128, 255, 128, 255, 1.0f, false, 129, 0},
                                {-1, -1, -1, -1, 128, 255, 128, 255, 1.0f, true, 128, 0},
                                {-1, -1, -1, -1, 127, 255, 128, 255, 1.0f, false, 128, 0},
                                {-1, -1, -1, -1, 127, 255, 127, 255, 1.0f, false, 127, 0},
                                {-1, -1, -1, -1, 0, 255, 0, 255, 1.0f, false, 0, 0},
                                {-1, -1, -1, -1, 255, 255, 255, 255, 1.0f, false, 255, 0},
                                {-1, -1, -1, -1, 200, 255, 100, 255, 1.0f, false, 173, 0},
                                {-1, -1, -1, -1, 200, 255, 100, 255, 0.5f, false, 186, 0},
                                {-1, -1, -1, -1, 200, 128, 100, 128, 1.0f, false, 158, 0},
                                // A transparent backdrop passes the layer colour.
                                {-1, -1, -1, -1, 200, 0, 100, 255, 1.0f, false, 100, 0},
                                {-1, -1, -1, -1, 200, 0, 100, 128, 1.0f, false, 100, 0},
                                // Both alphas 0: the backdrop converted.
                                {-1, -2, -1, -1, 0x8080, 0, 9, 0, 1.0f, false, 128, 0},
                                {-1, -2, -1, -1, 129, 0, 9, 0, 1.0f, false, 0, 0},
                                {-1, -2, -1, -1, 130, 0, 9, 0, 1.0f, false, 1, 0},
                                {-2, -1, -1, -1, 128, 0, 9, 0, 1.0f, false, 32896, 0},
                                {-3, -1, -1, -1, 255, 0, 9, 0, 1.0f, false, 1.0, 0},
                                {-1, -3, -1, -1, 0.5, 0, 9, 0, 1.0f, false, 128, 0},
                                // 16 bits in single precision: a quarter of the pairs come out one
                                // below x1 + x2 - 32767.
                                {-2, -2, -2, -2, 32768, 65535, 32768, 65535, 1.0f, false, 32769, 0},
                                {-2, -2, -2, -2, 32767, 65535, 32768, 65535, 1.0f, false, 32768, 0},
                                {-2, -2, -2, -2, 61503, 65535, 33994, 65535, 1.0f, false, 62729, 0},
                                {-2, -2, -2, -2, 30398, 65535, 19873, 65535, 1.0f, false, 17503, 0},
                                {-3, -3, -3, -3, 0.5, 1.0, 0.5, 1.0, 1.0f, false, 0.5, 0},
                                {-3, -3, -3, -3, 0.75, 1.0, 0.75, 1.0, 1.0f, false, 1.0, 0},
                                {-3, -3, -3, -3, 0.5, 1.0, nan, 1.0, 1.0f, false, nan, 0},
                                {-1, -1, -3, -1, 100, 255, nan, 255, 1.0f, false, 0, 0},
                            });
}

} // namespace
