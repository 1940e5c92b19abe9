// Rounding half away from zero: ties, negative values, the values where the sum's own rounding
// decides, and the limits; and the quotient of two integers by the same rule.

#include "frame/RoundHalfAway.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using Zenfa::roundHalfAway;
using Zenfa::roundHalfAwayQuotient;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kMin = std::numeric_limits<int>::min();
constexpr int kMax = std::numeric_limits<int>::max();

TEST(RoundHalfAway, DoublesToInt)
{
    const struct {
        double v;
        int expected;
    } rows[] = {
        {0.0, 0},
        {-0.0, 0},
        {0.4, 0},
        {-0.4, 0},
        {0.5, 1},
        {-0.5, -1},
        {2.5, 3},
        {-2.5, -3},
        {2.4999, 2},
        {-2.4999, -2},
        {1e9 + 0.5, 1000000001},
        // The sum rounds up to the tie before it is truncated.
        {0.49999999999999994, 1},
        {-0.49999999999999994, -1},
        {2147483646.5, kMax},
        {2147483647.0, kMax},
        {3e9, kMax},
        {-2147483648.4, kMin},
        {-3e9, kMin},
        {kInf, kMax},
        {-kInf, kMin},
        {std::nan(""), kMin},
    };
    for (const auto& row : rows)
        EXPECT_EQ(roundHalfAway<int>(row.v), row.expected) << row.v;
}

TEST(RoundHalfAway, FloatsKeepTheirOwnPrecision)
{
    const struct {
        float v;
        int expected;
    } rows[] = {
        {1.5f, 2},
        {-1.5f, -2},
        {0.49999997f, 1},
        {-0.49999997f, -1},
        // 2^23 + 1 plus one half is not a float: the sum is the even neighbour.
        {8388609.0f, 8388610},
        {-8388609.0f, -8388610},
        {8388608.0f, 8388608},
    };
    for (const auto& row : rows)
        EXPECT_EQ(roundHalfAway<int>(row.v), row.expected) << row.v;
}

TEST(RoundHalfAway, NarrowRanges)
{
    const struct {
        float v;
        int lo, hi, expected;
    } rows[] = {
        {254.5f, 0, 255, 255}, {254.4f, 0, 255, 254}, {300.0f, 0, 255, 255},  {-0.6f, 0, 255, 0},
        {0.6f, 1, 9, 1},       {9.5f, 1, 9, 9},       {1e20f, -(1 << 30), 1 << 30, 1 << 30},
        {-1e20f, -(1 << 30), 1 << 30, -(1 << 30)},    {NAN, -(1 << 30), 1 << 30, -(1 << 30)},
    };
    for (const auto& row : rows)
        EXPECT_EQ(roundHalfAway<int>(row.v, row.lo, row.hi), row.expected) << row.v;
    EXPECT_EQ(roundHalfAway<std::uint8_t>(127.5), 128);
    EXPECT_EQ(roundHalfAway<std::uint8_t>(-3.0), 0);
    static_assert(roundHalfAway<int>(-7.5) == -8);
}

// The quotient of two integers is the real rule applied to the exact quotient: for these sizes the
// double quotient is a tie exactly when the integer one is, and otherwise far from any.
TEST(RoundHalfAway, QuotientOfIntegers)
{
    const struct {
        std::int64_t n, d, q;
    } rows[] = {
        {7, 2, 4},
        {-7, 2, -4},
        {5, 3, 2},
        {4, 3, 1},
        {-4, 3, -1},
        {-5, 3, -2},
        {0, 5, 0},
        {-1, 3, 0},
        {-2, 4, -1},
        {(std::int64_t(1) << 61) + 1, std::int64_t(1) << 61, 1},
        {-((std::int64_t(1) << 61) - 1), 2, -(std::int64_t(1) << 60)},
    };
    for (const auto& row : rows)
        EXPECT_EQ(roundHalfAwayQuotient(row.n, row.d), row.q) << row.n << " / " << row.d;
    for (std::int64_t d = 1; d <= 40; ++d)
        for (std::int64_t n = -2000; n <= 2000; ++n)
            ASSERT_EQ(roundHalfAwayQuotient(n, d), roundHalfAway<std::int64_t>(double(n) / double(d)))
                << n << " / " << d;
    static_assert(roundHalfAwayQuotient(-9, 2) == -5);
}

} // namespace
