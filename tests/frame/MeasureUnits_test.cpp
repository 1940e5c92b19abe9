/*
 * Exercises unit lookup and conversion, the approximation of a double by a fraction with a bounded
 * denominator, the scoped signal blocker and the user's full name. The conversion and fraction
 * checks run tables of inputs and expected results through a single call, so a new case is one
 * more row. The other checks work on real objects and on the account that runs the tests.
 */
#include "frame/MeasureUnits.h"
#include "frame/Rational.h"
#include "frame/SignalsBlocker.h"
#include "frame/UserInfo.h"

#include <gtest/gtest.h>

#include <QObject>

#include <cmath>
#include <memory>

using namespace Zenfa;

namespace {
// Returns the address inside the table itself, so pixelsUnit() and percentUnit() can be compared
// by identity. The index is not checked here.
const MeasureUnit* unit(int index)
{
    return &measureUnits()[index];
}
// The order must match the table behind measureUnits(), because these values are used as indices
// into it.
enum { Px, In, Mm, Cm, Pt, Pc, Pr };
} // namespace

TEST(MeasureUnits, NamesAndShortNames)
{
    EXPECT_EQ(unitShortName(QStringLiteral("pr")), QStringLiteral("%"));
    EXPECT_EQ(unitShortName(QStringLiteral("mm")), QStringLiteral("mm"));
    EXPECT_EQ(unitName(Pt), QStringLiteral("points"));
    // Pr is 6, so 7 is the first index past the named units. Both out-of-range indices give an
    // empty name.
    EXPECT_EQ(unitName(7), QString());
    EXPECT_EQ(unitName(-1), QString());
    EXPECT_EQ(pixelsUnit(), unit(Px));
    EXPECT_EQ(percentUnit(), unit(Pr));
}

TEST(MeasureUnits, Conversions)
{
    // reference is the length in pixels that 100 percent stands for: 1 inch at 72 per inch is 72
    // pixels, which is 50 percent of 144. With reference 0 a conversion to percent gives 0.
    struct Case {
        int from, to, reference;
        double value, resolution, expected;
    } cases[] = {
        {Px, In, 0, 300, 300, 1.0},        {Px, Mm, 0, 100, 72, 35.3},
        {In, Cm, 0, 1, 72, 2.54},          {Pr, Px, 200, 50, 72, 100},
        {Pr, Mm, 200, 0.0000005, 72, 0},   {Mm, Pr, 0, 10, 72, 0},
        {Px, Pr, 200, 50, 72, 25},         {In, Pr, 144, 1, 72, 50},
        {Pr, In, 144, 50, 72, 1.0},        {In, Px, 0, 2, 150, 300},
        {Mm, In, 0, -1, 72, -0.039}, // rounded half away from zero
        {In, In, 0, 1.23456, 72, 1.23456}, {Mm, Pt, 0, 1, 72, 2.835},
        {Px, Cm, 0, 1e12, 2.54, 1e12}, // beyond 32 bits after scaling, still exact
    };
    // The tolerance is absolute up to a magnitude of 1 and relative above it.
    for (const auto& c : cases)
        EXPECT_NEAR(convertUnits(unit(c.from), unit(c.to), c.reference, c.value, c.resolution), c.expected,
                    1e-9 * std::max(1.0, std::fabs(c.expected)))
            << c.from << " -> " << c.to << " " << c.value;
}

TEST(Rational, Approximations)
{
    // limit is the largest denominator allowed. For pi and limit 100 the answer is 311/99, which
    // lies closer than 22/7. NaN and values too large to express come back as 0/1.
    struct Case {
        std::int64_t limit;
        double value;
        std::int64_t num, den;
    } cases[] = {
        {100, 0.75, 3, 4}, {100, -2.5, -5, 2},     {100, 0.0, 0, 1},          {10, 0.333333, 1, 3},
        {1, 3.7, 3, 1},    {1000, M_PI, 355, 113}, {100, M_PI, 311, 99},      {10000, 1.0 / 3.0, 1, 3},
        {2, 0.5, 1, 2},    {100, 7.0, 7, 1},       {100, std::nan(""), 0, 1}, {100, 1e300, 0, 1},
    };
    for (const auto& c : cases) {
        // Starting from -99 makes an output that was left unwritten fail the comparison.
        std::int64_t num = -99, den = -99;
        approximateRational(c.limit, &num, &den, c.value);
        EXPECT_EQ(num, c.num) << c.value << " limit " << c.limit;
        EXPECT_EQ(den, c.den) << c.value << " limit " << c.limit;
    }
}

TEST(Rational, NeverExceedsTheLimit)
{
    for (double v = 0.001; v < 1000; v *= 1.37)
        for (std::int64_t limit : {2, 3, 7, 10, 255, 65535}) {
            std::int64_t num, den;
            approximateRational(limit, &num, &den, v);
            EXPECT_GE(den, 1);
            EXPECT_LE(den, limit) << v;
            EXPECT_NEAR(static_cast<double>(num) / den, v, std::max(1.0 / den, 1e-9) + 1e-12) << v;
        }
}

TEST(SignalsBlocker, BlocksForTheScopeOnly)
{
    QObject a, b, alreadyBlocked;
    // Blocked before the guard exists, so the guard has to restore the earlier state instead of
    // simply unblocking.
    alreadyBlocked.blockSignals(true);
    auto doomed = std::make_unique<QObject>();
    {
        SignalsBlocker guard(QList<QObject*>{&a, nullptr, &b, &alreadyBlocked, doomed.get()});
        EXPECT_TRUE(a.signalsBlocked());
        EXPECT_TRUE(b.signalsBlocked());
        doomed.reset(); // destroyed inside the scope: the guard leaves it alone
    }
    EXPECT_FALSE(a.signalsBlocked());
    EXPECT_FALSE(b.signalsBlocked());
    EXPECT_TRUE(alreadyBlocked.signalsBlocked());
}

TEST(UserInfo, FullNameIsTheFirstCommentField)
{
    // The account running the tests may have no full name; it never carries the other fields.
    EXPECT_FALSE(userFullName().contains(QLatin1Char(',')));
}
