// Exact rounding half away from zero: ties, the values just below a tie that the added-half rule
// carries over, the limits, and agreement with std::lround wherever that is defined; and the
// added-half rule's agreement with its sum written out, within range.

#include "frame/RoundHalfAway.h"
#include "frame/RoundHalfAwayExact.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <vector>

#include <xmmintrin.h>

using Zenfa::roundHalfAway;
using Zenfa::roundHalfAwayExact;
using Zenfa::roundHalfAwayExactReal;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kMin = std::numeric_limits<int>::min();
constexpr int kMax = std::numeric_limits<int>::max();

// Ties, the double just below one half (which the added-half rule carries to 1), and the limits.
TEST(RoundHalfAwayExact, DoublesToInt)
{
    const double v[] = {
        -0.4,          2.5,  -2.5,  0.49999999999999994, -0.49999999999999994, 2147483646.4, 2147483646.5,
        -2147483648.4, kInf, -kInf, std::nan("")};
    const int expected[] = {0, 3, -3, 0, 0, 2147483646, kMax, kMin, kMax, kMin, kMin};
    static_assert(std::size(v) == std::size(expected));
    for (std::size_t i = 0; i < std::size(v); ++i)
        EXPECT_EQ(roundHalfAwayExact<int>(v[i]), expected[i]) << v[i];
}

// Finite values keep roundHalfAwayExact's rule and limits; NaN and both infinities give the value
// given for them, even where the limits would have been reached.
TEST(RoundHalfAwayExact, NotFiniteGivesItsOwnValue)
{
    const struct {
        double v;
        int expected;
    } rows[] = {
        {2.5, 3},  {-2.5, -3}, {0.49999999999999994, 0}, {1e300, 100}, {-1e300, -100},
        {kInf, 7}, {-kInf, 7}, {std::nan(""), 7},        {100.4, 100}, {-100.5, -100},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Zenfa::roundHalfAwayExactFinite(row.v, -100, 100, 7), row.expected) << row.v;
}

TEST(RoundHalfAwayExact, FloatsAreNotCarriedToTheTie)
{
    const struct {
        float v;
        int exact, added;
    } rows[] = {
        {1.5f, 2, 2},
        {-1.5f, -2, -2},
        {0.49999997f, 0, 1},
        {-0.49999997f, 0, -1},
        {8388609.0f, 8388609, 8388610},
        {-8388609.0f, -8388609, -8388610},
        {8388608.0f, 8388608, 8388608},
        {NAN, kMin, kMin},
        {1e20f, kMax, kMax},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(roundHalfAwayExact<int>(row.v), row.exact) << row.v;
        EXPECT_EQ(roundHalfAway<int>(row.v), row.added) << row.v;
    }
}

// The real form: ties away from zero, nothing carried to a tie, large values kept, the signs of
// the zeros, NaN and the infinities as they are.
TEST(RoundHalfAwayExact, RealFormKeepsTheType)
{
    const struct {
        double v, r;
    } doubles[] = {{2.5, 3.0},
                   {-2.5, -3.0},
                   {0.49999999999999994, 0.0},
                   {4503599627370497.0, 4503599627370497.0},
                   {1e300, 1e300},
                   {kInf, kInf},
                   {-kInf, -kInf}};
    for (const auto& row : doubles)
        EXPECT_EQ(roundHalfAwayExactReal(row.v), row.r) << row.v;
    EXPECT_TRUE(std::signbit(roundHalfAwayExactReal(-0.4)));
    EXPECT_TRUE(std::isnan(roundHalfAwayExactReal(std::nan(""))));
    const struct {
        float v, r;
    } floats[] = {{1.5f, 2.0f},
                  {-1.5f, -2.0f},
                  {0.49999997f, 0.0f},
                  {8388609.0f, 8388609.0f},
                  {-8388609.0f, -8388609.0f}};
    for (const auto& row : floats)
        EXPECT_EQ(roundHalfAwayExactReal(row.v), row.r) << row.v;
    EXPECT_TRUE(std::signbit(roundHalfAwayExactReal(-0.4f)));
    EXPECT_TRUE(std::isnan(roundHalfAwayExactReal(NAN)));
}

TEST(RoundHalfAwayExact, NarrowAndWideRanges)
{
    EXPECT_EQ(roundHalfAwayExact<int>(9.5, 1, 9), 9);
    EXPECT_EQ(roundHalfAwayExact<int>(0.6, 1, 9), 1);
    EXPECT_EQ(roundHalfAwayExact<int>(std::nan(""), 1, 9), 1);
    EXPECT_EQ(roundHalfAwayExact<std::uint8_t>(254.5f), 255);
    EXPECT_EQ(roundHalfAwayExact<std::uint8_t>(-0.6f), 0);
    EXPECT_EQ(roundHalfAwayExact<long>(-4e18), -4000000000000000000L);
    EXPECT_EQ(roundHalfAwayExact<long>(1e19), std::numeric_limits<long>::max());
    EXPECT_EQ(roundHalfAwayExact<long>(-1e19), std::numeric_limits<long>::min());
    // The value given for NaN; the ends stay the ends.
    EXPECT_EQ(roundHalfAwayExact<int>(std::nan(""), -1000, 1000, 1000), 1000);
    EXPECT_EQ(roundHalfAwayExact<int>(NAN, 0, 255, 7), 7);
    EXPECT_EQ(roundHalfAwayExact<int>(-kInf, -1000, 1000, 1000), -1000);
    EXPECT_EQ(roundHalfAwayExact<int>(-2.5f, -1000, 1000, 1000), -3);
    EXPECT_EQ(roundHalfAwayExact<int>(0.49999999999999994, -1000, 1000, 1000), 0);
}

// Values around ties, zero and the ends of int, each with its neighbours one unit in the last
// place away.
template <class Real> std::vector<Real> edgeValues()
{
    std::vector<Real> centres;
    for (int i = -40; i <= 40; ++i)
        centres.push_back(Real(i) * Real(0.5));
    for (Real c : {Real(1022.5), Real(4095.5), Real(8388607.5), Real(8388608), Real(8388609), Real(16777217),
                   Real(4503599627370495.5), Real(2147483000), Real(-2147483000), Real(1e9) + Real(0.5)})
        centres.push_back(c);
    std::vector<Real> values;
    for (Real c : centres)
        for (Real v : {c, -c}) {
            values.push_back(v);
            values.push_back(std::nextafter(v, std::numeric_limits<Real>::infinity()));
            values.push_back(std::nextafter(v, -std::numeric_limits<Real>::infinity()));
        }
    return values;
}

template <class Real> void expectLround()
{
    for (Real v : edgeValues<Real>()) {
        if (std::fabs(v) < Real(2147483000)) {
            EXPECT_EQ(roundHalfAwayExact<int>(v), int(std::lround(v))) << v;
        }
        EXPECT_EQ(roundHalfAwayExact<long>(v), std::lround(v)) << v;
    }
}

TEST(RoundHalfAwayExact, IsLroundWithinRange)
{
    expectLround<double>();
    expectLround<float>();
}

// The sum in the value's own precision, truncated by the conversion or by the processor.
TEST(RoundHalfAway, IsTheWrittenOutSumWithinRange)
{
    for (double q : edgeValues<double>())
        if (std::fabs(q) < 2147483000.0) {
            EXPECT_EQ(roundHalfAway<int>(q), int(q < 0 ? q - 0.5 : q + 0.5)) << q;
        }
    for (float v : edgeValues<float>())
        if (std::fabs(v) < 2147483000.0f) {
            EXPECT_EQ(roundHalfAway<int>(v), int(v < 0.0f ? v - 0.5f : v + 0.5f)) << v;
            EXPECT_EQ(roundHalfAway<int>(v), _mm_cvtt_ss2si(_mm_set_ss(v >= 0.0f ? v + 0.5f : v - 0.5f)))
                << v;
        }
}

} // namespace
