// Rounding half away from zero through the processor's conversion: ties, the values just below a
// tie that the sum carries over, the large values, both ends of int, NaN and the infinities; and
// agreement with the sum written out and truncated wherever that truncation is an int.

#include "frame/RoundHalfAway.h"
#include "frame/RoundHalfAwayIndefinite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using Zenfa::roundHalfAway;
using Zenfa::roundHalfAwayIndefinite;

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TEST(RoundHalfAwayIndefinite, Doubles)
{
    const struct {
        double v;
        std::int32_t expected;
    } rows[] = {
        {0.0, 0},
        {-0.0, 0},
        {-0.4, 0},
        {2.5, 3},
        {-2.5, -3},
        {0.49999999999999994, 1},
        {-0.49999999999999994, -1},
        {2147483646.4, 2147483646},
        {2147483647.4, kMax},
        {2147483647.5, kMin},
        {3e9, kMin},
        {-2147483648.4, kMin},
        {-2147483647.4, -2147483647},
        {-3e9, kMin},
        {std::numeric_limits<double>::infinity(), kMin},
        {-std::numeric_limits<double>::infinity(), kMin},
        {std::nan(""), kMin},
    };
    for (const auto& row : rows) {
        // At run time, as values arrive: the compiler folds constant conversions its own way.
        volatile double v = row.v;
        EXPECT_EQ(roundHalfAwayIndefinite(double(v)), row.expected) << row.v;
    }
}

TEST(RoundHalfAwayIndefinite, FloatsKeepTheirOwnPrecision)
{
    const struct {
        float v;
        std::int32_t expected;
    } rows[] = {
        {1.5f, 2},
        {-1.5f, -2},
        {0.49999997f, 1},
        {-0.49999997f, -1},
        {8388609.0f, 8388610},
        {-8388609.0f, -8388610},
        {2147483520.0f, 2147483520},
        {2147483648.0f, kMin},
        {-2147483648.0f, kMin},
        {-2147483904.0f, kMin},
        {1e20f, kMin},
        {std::numeric_limits<float>::infinity(), kMin},
        {-std::numeric_limits<float>::infinity(), kMin},
        {NAN, kMin},
    };
    for (const auto& row : rows) {
        volatile float v = row.v;
        EXPECT_EQ(roundHalfAwayIndefinite(float(v)), row.expected) << row.v;
    }
}

// Within the int range it is roundHalfAway; beyond it, at both ends, INT32_MIN.
TEST(RoundHalfAwayIndefinite, IsRoundHalfAwayWithinRange)
{
    for (int k = -4000; k <= 4000; ++k) {
        float f = float(k) * 0.5f;
        double d = double(k) * 0.5;
        for (int i = 0; i < 8; ++i) {
            f = std::nextafter(f, -1e9f);
            d = std::nextafter(d, -1e9);
        }
        for (int i = 0; i < 17; ++i) {
            EXPECT_EQ(roundHalfAwayIndefinite(f), roundHalfAway<std::int32_t>(f)) << f;
            EXPECT_EQ(roundHalfAwayIndefinite(d), roundHalfAway<std::int32_t>(d)) << d;
            f = std::nextafter(f, 1e9f);
            d = std::nextafter(d, 1e9);
        }
    }
    for (double d : {1e10, -1e10, 2147483648.0, -2147483649.0})
        EXPECT_EQ(roundHalfAwayIndefinite(d), kMin) << d;
}

} // namespace
