// Rounding with ties to even through the processor's conversion: ties on both sides of zero, the
// value just below one half, both ends of int, NaN and the infinities; and agreement with
// std::nearbyint wherever that is an int.

#include "frame/RoundHalfEvenIndefinite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using Zenfa::roundHalfEvenIndefinite;

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(RoundHalfEvenIndefinite, Floats)
{
    const struct {
        float v;
        std::int32_t expected;
    } rows[] = {
        {0.0f, 0},
        {-0.0f, 0},
        {0.5f, 0},
        {1.5f, 2},
        {2.5f, 2},
        {-2.5f, -2},
        {-3.5f, -4},
        {0.49999997f, 0},
        {0.50000006f, 1},
        {254.5f, 254},
        {255.5f, 256},
        {8388609.0f, 8388609},
        {2147483520.0f, 2147483520},
        {2147483648.0f, kMin},
        {-2147483648.0f, kMin},
        {-2147483904.0f, kMin},
        {std::numeric_limits<float>::infinity(), kMin},
        {-std::numeric_limits<float>::infinity(), kMin},
        {std::numeric_limits<float>::quiet_NaN(), kMin},
    };
    for (const auto& row : rows) {
        // volatile: the compiler must not fold the conversion with its own rounding.
        volatile float v = row.v;
        EXPECT_EQ(roundHalfEvenIndefinite(float(v)), row.expected) << row.v;
    }
}

// Every tie and whole value of the 16-bit range with 8 units in the last place on either side.
TEST(RoundHalfEvenIndefinite, IsNearbyintWithinRange)
{
    for (int k = -140000; k <= 140000; ++k) {
        float f = float(k) * 0.5f;
        for (int i = 0; i < 8; ++i)
            f = std::nextafter(f, -1e9f);
        for (int i = 0; i < 17; ++i) {
            ASSERT_EQ(roundHalfEvenIndefinite(f), std::int32_t(std::nearbyint(f))) << f;
            f = std::nextafter(f, 1e9f);
        }
    }
    EXPECT_EQ(roundHalfEvenIndefinite(2147483520.0f), std::int32_t(std::nearbyint(2147483520.0f)));
}

} // namespace
