/*
 * Checks the geometry that turns a guideline, a point and an angle in degrees, into the segment
 * seen in a rectangle, the clipping of a segment to a rectangle, and the values of a default guide
 * style.
 */
#include "view/GuideLine.h"

#include <gtest/gtest.h>

using namespace Zenfa;
using namespace Zenfa::DataView;

TEST(GuideLine, SegmentsInsideARectangle)
{
    const DRect r(0, 0, 100, 50);
    struct Case {
        const char* name;
        GuideLine line;
        GuideSegment expected;
    };
    // The diagonal from (0, 0) leaves through the bottom at (50, 50), as the height of 50 is used
    // up first. The one through (200, 0) is already at y = -100 where x = 100, so nothing remains.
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
    // The numbers are edges, not a size: the crossing segment is cut at x = 20.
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
        // The clipping moves the end points in place, so it works on copies.
        DPoint a = c.a, b = c.b;
        const bool inside = ClipSegmentToRect(a, b, r);
        EXPECT_EQ(inside, c.inside) << c.name;
        // End points are compared just where a part of the segment remains.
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
