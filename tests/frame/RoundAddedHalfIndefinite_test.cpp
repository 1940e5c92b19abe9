// The added half truncated by the processor: roundHalfUp from -0.5 on, the truncation toward zero
// below it, the sum's own rounding, both ends of int, NaN and the infinities.

#include "frame/RoundAddedHalfIndefinite.h"
#include "frame/RoundHalfUp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using Zenfa::roundAddedHalfIndefinite;
using Zenfa::roundHalfUp;

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TEST(RoundAddedHalfIndefinite, Values)
{
    const struct {
        double v;
        std::int32_t expected;
    } rows[] = {
        {0.0, 0},
        {2.5, 3},
        {0.4, 0},
        {-0.4, 0},
        {-0.5, 0},
        {-1.2, 0},
        {-1.5, -1},
        {-1.7, -1},
        {-2.5, -2},
        {0.49999999999999994, 1},
        {2147483646.4, 2147483646},
        {2147483647.4, kMax},
        {2147483647.5, kMin},
        {-2147483648.4, -2147483647},
        {-2147483649.0, kMin},
        {-2147483649.6, kMin},
        {std::numeric_limits<double>::infinity(), kMin},
        {-std::numeric_limits<double>::infinity(), kMin},
        {std::numeric_limits<double>::quiet_NaN(), kMin},
    };
    for (const auto& row : rows) {
        // volatile: the compiler must not fold the conversion with its own rounding.
        volatile double v = row.v;
        EXPECT_EQ(roundAddedHalfIndefinite(double(v)), row.expected) << row.v;
    }
    const struct {
        float v;
        std::int32_t expected;
    } floats[] = {{0.49999997f, 1}, {8388609.0f, 8388610}, {-1.7f, -1},
                  {-0.5f, 0},       {3e9f, kMin},          {NAN, kMin}};
    for (const auto& row : floats) {
        volatile float v = row.v;
        EXPECT_EQ(roundAddedHalfIndefinite(float(v)), row.expected) << row.v;
    }
}

// From -0.5 on it is roundHalfUp, below it roundHalfUp where the sum is whole and one above it
// elsewhere, in both precisions.
TEST(RoundAddedHalfIndefinite, AgainstRoundHalfUp)
{
    for (int k = -4000; k <= 4000; ++k) {
        float f = float(k) * 0.5f;
        double d = double(k) * 0.5;
        for (int i = 0; i < 8; ++i) {
            f = std::nextafter(f, -1e9f);
            d = std::nextafter(d, -1e9);
        }
        for (int i = 0; i < 17; ++i) {
            const bool wholeF = std::floor(f + 0.5f) == f + 0.5f, wholeD = std::floor(d + 0.5) == d + 0.5;
            EXPECT_EQ(roundAddedHalfIndefinite(f), roundHalfUp<int>(f) + (f < -0.5f && !wholeF ? 1 : 0)) << f;
            EXPECT_EQ(roundAddedHalfIndefinite(d), roundHalfUp<int>(d) + (d < -0.5 && !wholeD ? 1 : 0)) << d;
            f = std::nextafter(f, 1e9f);
            d = std::nextafter(d, 1e9);
        }
    }
}

} // namespace
