#include "view/GuideLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Zenfa;
using namespace Zenfa::DataView;

TEST(GuideLine, TextForm)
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

TEST(GuideLine, Parsing)
{
    struct Case {
        const char* text;
        bool ok;
        double x, y;
        float angle;
    };
    const double keep = 7; // the value a field keeps when parsing stops before it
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

TEST(GuideLine, LargeFiniteAnglesTurnStepByStep)
{
    // The reference: the same turning written out in float arithmetic.
    for (float start : {1e6f, -2.5e7f, 4.1e9f, 8.5e9f}) {
        SCOPED_TRACE(start);
        float expected = start;
        while (expected < -180.0f)
            expected += 360.0f;
        while (expected > 180.0f)
            expected -= 360.0f;
        GuideLine g;
        ASSERT_TRUE(GuideLineFromString(g, QStringLiteral("0:0:%1").arg(double(start), 0, 'f', 0)));
        EXPECT_EQ(g.angle, expected);
    }
}

TEST(GuideLine, RoundTripKeepsSixSignificantDigits)
{
    GuideLine g{1234567.5, -0.000123456789, -33.3333f};
    GuideLine back;
    ASSERT_TRUE(GuideLineFromString(back, GuideLineToString(g)));
    EXPECT_EQ(back.x, 1234570.0);
    EXPECT_DOUBLE_EQ(back.y, -0.000123457);
    EXPECT_FLOAT_EQ(back.angle, -33.3333f);
}

TEST(GuideLine, SegmentsInsideARectangle)
{
    const DRect r(0, 0, 100, 50);
    struct Case {
        const char* name;
        GuideLine line;
        GuideSegment expected;
    };
    const Case cases[] = {
        {"vertical on the left edge", {0, 999, 90}, {0, 0, 0, 50}},
        {"vertical just outside", {-1e-3, 0, 90}, {}},
        {"vertical, negative angle", {30, 0, -90}, {30, 0, 30, 50}},
        {"vertical within 1e-6", {30, 0, 89.9999999f}, {30, 0, 30, 50}},
        {"horizontal", {999, 20, 0}, {0, 20, 100, 20}},
        {"horizontal, 180", {999, 50, 180}, {0, 50, 100, 50}},
        {"horizontal below", {0, 51, -180}, {}},
        {"diagonal through a corner region", {0, 0, 45}, {0, 0, 50, 50}},
        {"diagonal missing the rectangle", {200, 0, 45}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GuideSegment s = GuideLineToSegment(c.line, r);
        EXPECT_NEAR(s.x0, c.expected.x0, 1e-9);
        EXPECT_NEAR(s.y0, c.expected.y0, 1e-9);
        EXPECT_NEAR(s.x1, c.expected.x1, 1e-9);
        EXPECT_NEAR(s.y1, c.expected.y1, 1e-9);
        EXPECT_EQ(s.isNone(), c.expected.isNone());
    }
}

TEST(GuideLine, ClippingEdgeCases)
{
    const DRect r(10, 10, 20, 20);
    struct Case {
        const char* name;
        DPoint a, b;
        bool inside;
        DPoint clippedA, clippedB;
    };
    const Case cases[] = {
        {"crossing", DPoint(0, 15), DPoint(30, 15), true, DPoint(10, 15), DPoint(20, 15)},
        {"parallel to an edge and outside it", DPoint(0, 5), DPoint(30, 5), false, {}, {}},
        {"entirely inside: unchanged", DPoint(12, 12), DPoint(18, 19), true, DPoint(12, 12), DPoint(18, 19)},
        {"touching a corner only: the border counts as inside", DPoint(0, 0), DPoint(10, 10), true,
         DPoint(10, 10), DPoint(10, 10)},
        {"ending before the rectangle", DPoint(0, 15), DPoint(5, 15), false, {}, {}},
    };
    for (const Case& c : cases) {
        DPoint a = c.a, b = c.b;
        const bool inside = ClipSegmentToRect(a, b, r);
        EXPECT_EQ(inside, c.inside) << c.name;
        if (!inside || !c.inside)
            continue;
        EXPECT_EQ(a, c.clippedA) << c.name;
        EXPECT_EQ(b, c.clippedB) << c.name;
    }
}

TEST(GuideLine, DefaultStyle)
{
    GuideStyle s;
    EXPECT_EQ(s.colour, QColor(0, 255, 255, 255));
    EXPECT_EQ(s.pattern, 0x1FFFFu);
}
