/*
 * Checks the x:y:angle text of a guide line in both directions. Writing keeps six significant
 * digits, and reading fills the fields in order, stopping at the first bad one, then brings the
 * angle into -180 to 180 by whole turns. A failed read can therefore leave the line partly
 * changed, which the cases pin field by field.
 */
#include "geometry/GuideLineText.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Zenfa::DataView;

TEST(GuideLineText, TextForm)
{
    struct Case {
        GuideLine line;
        const char* text;
    };
    const Case cases[] = {
        {{120, 45.5, 90}, "120:45.5:90"},
        {{-3.25, 1234567, -45}, "-3.25:1.23457e+06:-45"},
        {{0.00001, 0, 0.5f}, "1e-05:0:0.5"},
        {{1234567.5, 2, 180}, "1.23457e+06:2:180"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GuideLineToString(c.line), c.text);
}

TEST(GuideLineText, Parsing)
{
    struct Case {
        const char* text;
        bool ok;
        double x, y;
        float angle;
    };
    const double keep = 7; // the value a field keeps when parsing stops before it
    // Empty parts are skipped before counting, and a count other than three leaves the line
    // untouched. A part that is no number stores 0 and ends the reading. Both -180 and 180 stay as
    // they are, while 190 becomes 190 - 360 = -170. The angle 1e12 is refused though finite:
    // floats there lie 65536 apart, so taking off 360 changes nothing and turning could not
    // finish.
    const Case cases[] = {
        {"1:2:3", true, 1, 2, 3},
        {"1::2:3", true, 1, 2, 3},
        {"::1:2:3", true, 1, 2, 3},
        {"1:2:3:", true, 1, 2, 3},
        {"1:2", false, keep, keep, float(keep)},
        {"1:2:3:4", false, keep, keep, float(keep)},
        {"", false, keep, keep, float(keep)},
        {"1:2:abc", false, 1, 2, 0},
        {"a:2:3", false, 0, keep, float(keep)},
        {"1:b:3", false, 1, 0, float(keep)},
        {"0:0:190", true, 0, 0, -170},
        {"0:0:-540", true, 0, 0, -180},
        {"0:0:540", true, 0, 0, 180},
        {"0:0:180", true, 0, 0, 180},
        {"0:0:-180", true, 0, 0, -180},
        {"0:0:-190", true, 0, 0, 170},
        {"0:0:3600.5", true, 0, 0, 0.5f},
        {"0:0:89.9999999", true, 0, 0, 90},
        {"1e300:-2.5e-3:45", true, 1e300, -2.5e-3, 45},
        {"0:0:inf", false, 0, 0, std::numeric_limits<float>::infinity()},
        {"0:0:1e40", false, 0, 0, std::numeric_limits<float>::infinity()},
        {"0:0:1e12", false, 0, 0, 1e12f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GuideLine g{keep, keep, float(keep)};
        EXPECT_EQ(GuideLineFromString(g, QString::fromLatin1(c.text)), c.ok);
        EXPECT_EQ(g.x, c.x);
        EXPECT_EQ(g.y, c.y);
        EXPECT_EQ(g.angle, c.angle);
    }
    GuideLine nan;
    EXPECT_FALSE(GuideLineFromString(nan, "0:0:nan"));
}

TEST(GuideLineText, LargeFiniteAnglesTurnStepByStep)
{
    // The reference: the same turning written out in float arithmetic.
    for (float start : {1e6f, -2.5e7f, 4.1e9f, 8.5e9f}) {
        SCOPED_TRACE(start);
        float expected = start;
        // Each step rounds to float, so a remainder taken in one go could differ. Just below 2^33,
        // where 8.5e9 lies, floats are 512 apart and a step of 360 rounds to 512; above it the
        // value would stand still.
        while (expected < -180.0f)
            expected += 360.0f;
        while (expected > 180.0f)
            expected -= 360.0f;
        GuideLine g;
        ASSERT_TRUE(GuideLineFromString(g, QStringLiteral("0:0:%1").arg(double(start), 0, 'f', 0)));
        EXPECT_EQ(g.angle, expected);
    }
}

TEST(GuideLineText, RoundTripKeepsSixSignificantDigits)
{
    GuideLine g{1234567.5, -0.000123456789, -33.3333f};
    GuideLine back;
    ASSERT_TRUE(GuideLineFromString(back, GuideLineToString(g)));
    // The text holds 1.23457e+06, so the 1234567.5 put in comes back rounded.
    EXPECT_EQ(back.x, 1234570.0);
    EXPECT_DOUBLE_EQ(back.y, -0.000123457);
    EXPECT_FLOAT_EQ(back.angle, -33.3333f);
}
