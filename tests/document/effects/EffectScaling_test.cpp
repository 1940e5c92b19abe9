// Scaling a stored pixel size to a pyramid level and the shadow offset, in range and at the
// extremes of the stored ints and of the factors.

#include "document/effects/EffectScaling.h"
#include "document/effects/Glow.h"
#include "frame/RoundHalfAway.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

namespace {

using namespace Zenfa;
using namespace Zenfa::Document;

TEST(EffectScaling, ShadowSizes)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::int32_t v;
        float f;
        std::int32_t rounded, shadow;
    };
    const Case cases[] = {
        {10, 0.5f, 5, 5},
        {15, 0.5f, 8, 8},
        {-15, 0.5f, -8, 0},
        {10, 0.04f, 0, 0},
        {10, 100.0f, 1000, 300},
        {1, 0.5f, 1, 1},
        {1, 0.49f, 0, 0},
        {0, inf, INT_MIN, 0},
        {INT_MAX, 0.5f, 1073741824, 300},
        {INT_MAX, 1.0f, INT_MAX, 300},
        {INT_MAX, 4.0f, INT_MAX, 300},
        {INT_MIN, 2.0f, INT_MIN, 0},
        {5, nan, INT_MIN, 0},
        {5, inf, INT_MAX, 300},
        {5, -inf, INT_MIN, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(roundHalfAway<std::int32_t>(float(c.v) * c.f), c.rounded) << c.v << " x " << c.f;
        EXPECT_EQ(scaledShadowSize(c.v, c.f), c.shadow) << c.v << " x " << c.f;
    }
}

// A NaN product, where the scaled value is INT_MIN, gives each effect's lowest size, as a
// product far below zero does.
TEST(EffectScaling, NotANumberGivesTheLowestSize)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float f : {nan, -1e30f}) {
        EXPECT_EQ(scaledEdgeSize(5, f), 1) << f;
        EXPECT_EQ(scaledEdgeSmooth(5, f), 0) << f;
        EXPECT_EQ(scaledShadowSize(5, f), 0) << f;
        EXPECT_EQ(scaledGlowSize(5, f), 1) << f;
    }
    EXPECT_EQ(scaledEdgeSize(5, 0.5f), 3);
    EXPECT_EQ(scaledEdgeSmooth(-5, 0.5f), 0);
    EXPECT_EQ(scaledGlowSize(5, 0.5f), 3);
}

TEST(EffectScaling, ShadowOffsets)
{
    struct Case {
        std::int32_t angle, distance;
        IPoint want;
    };
    const Case cases[] = {
        {0, 10, {-10, 0}},          {45, 10, {-7, 7}},          {90, 10, {0, 10}},
        {180, 10, {10, 0}},         {-90, 10, {0, -10}},        {45, 0, {0, 0}},
        {0, -10, {10, 0}},          {0, INT_MAX, {INT_MIN, 0}}, {180, INT_MAX, {INT_MAX, -187}},
        {0, INT_MIN, {INT_MAX, 0}}, {INT_MAX, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        const IPoint p = shadowOffset(c.angle, c.distance);
        EXPECT_EQ(p.x, c.want.x) << c.angle << " / " << c.distance;
        EXPECT_EQ(p.y, c.want.y) << c.angle << " / " << c.distance;
    }
}

} // namespace
