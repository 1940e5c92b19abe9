// The linear burn operators: the blend value by itself (the sum formed before the 1 is taken off,
// both limits, NaN), worked pixels of each destination type and of mixed tuples, and the
// transparent backdrop or layer that passes the other colour through unchanged.

#include "support/SeparableFamily.h"

#include "compositing/DataProcessing_linear_burn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using vftest::AnyPlane;
using vftest::WorkedValue;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(LinearBurn, BlendValue)
{
    struct Case {
        float cb, cs, b;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        // Taking 1 off either colour first would round to another last bit.
        {0.8f, 0.4f, 0.20000005f}, {0.3f, 0.4f, 0.0f}, {0.25f, 0.75f, 0.0f}, {1.5f, 1.5f, 1.0f},
        {1.0f, 1.0f, 1.0f},        {0.0f, 0.0f, 0.0f}, {0.5f, nan, nan},     {nan, 0.5f, nan},
    };
    for (const Case& c : cases) {
        const float b = internalFuncLinearBurn::blend(c.cb, c.cs);
        if (std::isnan(c.b))
            EXPECT_TRUE(std::isnan(b)) << c.cb << " under " << c.cs << ": " << b;
        else
            EXPECT_EQ(b, c.b) << c.cb << " under " << c.cs;
        EXPECT_FALSE(std::signbit(b)) << c.cb << " under " << c.cs;
    }
}

TEST(LinearBurn, WorkedValuesOfIntegerPlanes)
{
    vftest::checkWorkedLoop(&createLinearBurnProcessing,
                            {
                                // d, x1t, x2t, a2t, x1, a1, x2, a2, opacity, inverted, value
                                {-1, -1, -1, -1, 200, 255, 100, 255, 1.0f, false, 45, 0},
                                {-1, -1, -1, -1, 100, 255, 100, 255, 1.0f, false, 0, 0},
                                {-1, -1, -1, -1, 128, 255, 127, 255, 1.0f, false, 0, 0},
                                {-1, -1, -1, -1, 128, 255, 128, 255, 1.0f, false, 1, 0},
                                {-1, -1, -1, -1, 255, 255, 255, 255, 1.0f, false, 255, 0},
                                {-1, -1, -1, -1, 200, 255, 100, 255, 1.0f, true, 255, 0},
                                {-1, -1, -1, -1, 0, 255, 0, 255, 1.0f, true, 0, 0},
                                {-1, -1, -1, -1, 255, 255, 255, 255, 1.0f, true, 255, 0},
                                {-1, -1, -1, -1, 200, 255, 100, 255, 0.5f, false, 123, 0},
                                {-1, -1, -1, -1, 200, 255, 100, 128, 1.0f, false, 122, 0},
                                {-2, -2, -2, -2, 51400, 65535, 25700, 65535, 1.0f, false, 11565, 0},
                                {-2, -2, -1, -1, 51400, 65535, 100, 255, 1.0f, false, 11565, 0},
                                {-2, -1, -1, -1, 200, 255, 100, 255, 1.0f, false, 11565, 0},
                                // Both alphas 0: the backdrop, converted; the layer colour is not used.
                                {-1, -2, -1, -1, 32767, 0, 9, 0, 1.0f, false, 127, 0},
                                {-1, -2, -1, -1, 32767, 0, 9, 0, 1.0f, true, 128, 0},
                            });
}

TEST(LinearBurn, WorkedValuesOfFloatPlanes)
{
    vftest::checkWorkedLoop(&createLinearBurnProcessing,
                            {
                                {-3, -3, -3, -3, 0.8, 1.0, 0.4, 1.0, 1.0f, false, 0.20000005, 0},
                                {-3, -3, -3, -3, 0.8, 1.0, 0.4, 1.0, 1.0f, true, 1.0, 0},
                                {-3, -3, -3, -3, 0.3, 1.0, 0.4, 1.0, 1.0f, false, 0.0, 0},
                                {-3, -3, -3, -3, 0.25, 1.0, 0.75, 1.0, 1.0f, false, 0.0, 0},
                                {-3, -3, -3, -3, 1.5, 1.0, 1.5, 1.0, 1.0f, false, 1.0, 0},
                                // The upper limit shows below full coverage: co = (0.2 + B) / 2 with
                                // B = 1, not S = 1.2.
                                {-3, -3, -3, -3, 0.2, 1.0, 2.0, 0.5, 1.0f, false, 0.6, 0},
                                {-3, -3, -3, -3, 0.5, 1.0, kNaN, 1.0, 1.0f, false, kNaN, 0},
                                {-3, -3, -3, -3, 0.5, 1.0, kNaN, 1.0, 1.0f, true, kNaN, 0},
                                {-3, -3, -3, -3, 0.5, 0.0, kNaN, 0.0, 1.0f, false, 0.5, 0},
                                // Into integers a NaN composite gives 0, complemented to full scale.
                                {-1, -1, -3, -1, 100, 255, kNaN, 255, 1.0f, false, 0, 0},
                                {-2, -2, -3, -2, 100, 65535, kNaN, 65535, 1.0f, true, 65535, 0},
                            });
}

// An S that rounds to exactly 0 is stored as +0.
TEST(LinearBurn, ASumOfExactlyOneStoresPositiveZero)
{
    auto op = createLinearBurnProcessing(-3, -3, -3, -3, -3);
    ASSERT_TRUE(op);
    const float x1 = 0.25f, x2 = 0.75f, one = 1.0f;
    float d = -1.0f;
    op->processTile(&d, &x1, &one, &x2, &one, ISize(1, 1), 0);
    EXPECT_EQ(d, 0.0f);
    EXPECT_FALSE(std::signbit(d));
}

// 8-bit planes at opacity 1: an opaque layer over a transparent backdrop stores the layer colour,
// a transparent layer over an opaque backdrop the backdrop colour, for every value.
TEST(LinearBurn, ATransparentSidePassesTheOtherColourThrough)
{
    auto op = createLinearBurnProcessing(-1, -1, -1, -1, -1);
    ASSERT_TRUE(op);
    AnyPlane d(-1, 512), x1(-1, 512), a1(-1, 512), x2(-1, 512), a2(-1, 512);
    for (size_t v = 0; v < 256; ++v) {
        // Elements 0..255: the layer over nothing; 256..511: nothing over the backdrop.
        x1.set(v, 255 - v);
        a1.set(v, 0);
        x2.set(v, v);
        a2.set(v, 255);
        x1.set(256 + v, v);
        a1.set(256 + v, 255);
        x2.set(256 + v, 255 - v);
        a2.set(256 + v, 0);
    }
    vftest::runPiece(*op, d.data(), x1.data(), a1.data(), x2.data(), a2.data(), ISize(512, 1), true);
    for (size_t v = 0; v < 256; ++v) {
        EXPECT_EQ(d.get(v), double(v)) << "layer " << v;
        EXPECT_EQ(d.get(256 + v), double(v)) << "backdrop " << v;
    }
}

} // namespace
