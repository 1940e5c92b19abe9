// Rounding with halves upward: ties on both sides of zero, the values just below a tie that the
// sum carries over, the large values whose sum becomes an even neighbour, the limits, NaN and the
// value given for it; and roundHalfAway's value for NaN.

#include "frame/RoundHalfAway.h"
#include "frame/RoundHalfUp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using Zenfa::roundHalfAway;
using Zenfa::roundHalfUp;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kMin = std::numeric_limits<int>::min();
constexpr int kMax = std::numeric_limits<int>::max();

TEST(RoundHalfUp, DoublesToInt)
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
        {-0.5, 0},
        {-0.6, -1},
        {2.5, 3},
        {-2.5, -2},
        {-2.5000000000000004, -3},
        {2.4999999999999996, 2},
        {0.49999999999999994, 1},
        {-0.49999999999999994, 0},
        {-0.50000000000000011, -1},
        // From 2^52 on the sum of an odd value is its even neighbour.
        {4503599627370497.0, kMax},
        {1e9 + 0.5, 1000000001},
        {-1e9 - 0.5, -1000000000},
        {2147483646.5, kMax},
        {2147483646.4, 2147483646},
        {-2147483648.5, kMin},
        {-2147483647.5, -2147483647},
        {3e9, kMax},
        {-3e9, kMin},
        {kInf, kMax},
        {-kInf, kMin},
        {std::nan(""), kMin},
    };
    for (const auto& row : rows)
        EXPECT_EQ(roundHalfUp<int>(row.v), row.expected) << row.v;
    EXPECT_EQ(roundHalfUp<long>(4503599627370497.0), 4503599627370498L);
    EXPECT_EQ(roundHalfUp<long>(-4503599627370497.0), -4503599627370496L);
}

TEST(RoundHalfUp, FloatsKeepTheirOwnPrecision)
{
    const struct {
        float v;
        int expected;
    } rows[] = {
        {1.5f, 2},
        {-1.5f, -1},
        {0.49999997f, 1},
        {-0.49999997f, 0},
        {-0.50000006f, -1},
        {8388609.0f, 8388610},
        {-8388609.0f, -8388608},
        {8388608.0f, 8388608},
        {-8388607.5f, -8388607},
        {1e20f, kMax},
        {-1e20f, kMin},
        {std::numeric_limits<float>::infinity(), kMax},
        {-std::numeric_limits<float>::infinity(), kMin},
        {NAN, kMin},
    };
    for (const auto& row : rows)
        EXPECT_EQ(roundHalfUp<int>(row.v), row.expected) << row.v;
}

TEST(RoundHalfUp, NarrowRangesAndTheValueForNaN)
{
    EXPECT_EQ(roundHalfUp<std::uint8_t>(254.5f), 255);
    EXPECT_EQ(roundHalfUp<std::uint8_t>(-0.5f), 0);
    EXPECT_EQ(roundHalfUp<int>(-3.5, -3, 9), -3);
    EXPECT_EQ(roundHalfUp<int>(-4.5, -3, 9), -3);
    EXPECT_EQ(roundHalfUp<int>(9.5, -3, 9), 9);
    EXPECT_EQ(roundHalfUp<int>(std::nan(""), -3, 9), -3);
    EXPECT_EQ(roundHalfUp<int>(std::nan(""), kMin, kMax, 0), 0);
    EXPECT_EQ(roundHalfUp<int>(NAN, kMin, kMax, 7), 7);
    EXPECT_EQ(roundHalfUp<int>(-kInf, kMin, kMax, 0), kMin);
    EXPECT_EQ(roundHalfUp<int>(-2.5, kMin, kMax, 0), -2);
}

TEST(RoundHalfAway, TheValueForNaN)
{
    EXPECT_EQ(roundHalfAway<int>(std::nan(""), kMin, kMax, 0), 0);
    EXPECT_EQ(roundHalfAway<int>(NAN, 0, 255, 9), 9);
    EXPECT_EQ(roundHalfAway<int>(-kInf, kMin, kMax, 0), kMin);
    EXPECT_EQ(roundHalfAway<int>(-2.5f, kMin, kMax, 0), -3);
    EXPECT_EQ(roundHalfAway<int>(-300.0, 0, 255, 9), 0);
    static_assert(roundHalfAway<int>(-7.5, -100, 100, 0) == -8);
}

// The sum written out: floor(v + 0.5) in the value's own precision, around every tie of a range
// and at ten units in the last place on either side.
TEST(RoundHalfUp, IsTheWrittenOutFloorOfTheSum)
{
    for (int k = -2000; k <= 2000; ++k) {
        float f = float(k) * 0.5f;
        double d = double(k) * 0.5;
        for (int i = 0; i < 10; ++i) {
            f = std::nextafter(f, -1e9f);
            d = std::nextafter(d, -1e9);
        }
        for (int i = 0; i < 21; ++i) {
            EXPECT_EQ(roundHalfUp<int>(f), int(std::floor(f + 0.5f))) << f;
            EXPECT_EQ(roundHalfUp<int>(d), int(std::floor(d + 0.5))) << d;
            f = std::nextafter(f, 1e9f);
            d = std::nextafter(d, 1e9);
        }
    }
}

// The halves-upward arithmetic that avoids floor, as the engine's parameter record wrote it and
// the toolkit's qRound has it: truncation above zero, and below it an integer below the value taken
// away first. Within +-2^23 it is roundHalfUp; from there on a negative odd float is kept where
// roundHalfUp's sum becomes the even neighbour.
template <class Real> double withoutFloor(Real x)
{
    if (x >= Real(0))
        return std::trunc(x + Real(0.5));
    const Real t = std::trunc(x - Real(1));
    return std::trunc(x - t + Real(0.5)) + t;
}

TEST(RoundHalfUp, IsTheArithmeticWithoutFloorWithinRange)
{
    for (int k = -16400; k <= 16400; ++k) {
        float f = float(k) * 0.5f;
        double d = double(k) * 0.5;
        for (int i = 0; i < 10; ++i) {
            f = std::nextafter(f, -1e9f);
            d = std::nextafter(d, -1e9);
        }
        for (int i = 0; i < 21; ++i) {
            EXPECT_EQ(roundHalfUp<int>(f), int(withoutFloor(f))) << f;
            EXPECT_EQ(roundHalfUp<int>(d), int(withoutFloor(d))) << d;
            f = std::nextafter(f, 1e9f);
            d = std::nextafter(d, 1e9);
        }
    }
    // The doubles of the whole int range, as the widgets' controls round them.
    for (double c : {1e9 + 0.5, 2147483000.5, 2147483646.5, 1e-300, 0.5}) {
        for (double centre : {c, -c}) {
            double d = centre;
            for (int i = 0; i < 10; ++i)
                d = std::nextafter(d, -1e300);
            for (int i = 0; i < 21; ++i) {
                EXPECT_EQ(roundHalfUp<int>(d), int(withoutFloor(d))) << d;
                d = std::nextafter(d, 1e300);
            }
        }
    }
    for (float f : {-8388607.5f, -8388607.0f, 8388609.0f, -1e-30f, -0.49999997f, -0.50000006f})
        EXPECT_EQ(roundHalfUp<int>(f), int(withoutFloor(f))) << f;
    EXPECT_EQ(withoutFloor(-8388609.0f), -8388609.0);
    EXPECT_EQ(roundHalfUp<int>(-8388609.0f), -8388608);
}

} // namespace
