/*
 * Checks when mapping a point divides by W, and what inverting a matrix keeps or yields. The nine
 * constructor arguments run row by row with points as row vectors, so the third of each row feeds
 * W and the last row holds the move.
 */
#include "geometry/DAffineTransform.h"

#include <gtest/gtest.h>

#include <cmath>

using Zenfa::DAffineTransform;
using Zenfa::DPoint;

TEST(DAffineTransform, AffineWithinTheSinglePrecisionLimitIsNeverDivided)
{
    DAffineTransform m(2, 0, 1e-7, 0, 2, 0, 5, 5, 1);
    EXPECT_TRUE(m.isAffine());
    // Divided, W would be 1.000001 here and the exact comparison with 25 would fail.
    const DPoint p = m.map(10, 10);
    EXPECT_EQ(p.x, 25.0);
    EXPECT_EQ(p.y, 25.0);

    // Just above the limit, or a W other than 1, divides.
    m.m13 = 2e-6;
    EXPECT_FALSE(m.isAffine());
    DAffineTransform twice(2, 0, 0, 0, 2, 0, 0, 0, 2);
    EXPECT_FALSE(twice.isAffine());
    // The scale of 2 cancels against W: (6, 8) / 2 is the point itself.
    EXPECT_EQ(twice.map(3, 4), DPoint(3, 4));
}

TEST(DAffineTransform, ProjectiveMappingDividesByW)
{
    const DAffineTransform m(1, 0, 0.01, 0, 1, 0.02, 0, 0, 1);
    const DPoint p = m.map(10, 20);
    // 10 * 0.01 + 20 * 0.02 + 1 = 1.5.
    const double w = 0.1 + 0.4 + 1.0;
    EXPECT_DOUBLE_EQ(p.x, 10 / w);
    EXPECT_DOUBLE_EQ(p.y, 20 / w);
}

TEST(DAffineTransform, InverseUndoesTheMapAndKeepsTheExtraFields)
{
    const DAffineTransform cases[] = {
        {std::cos(0.5), std::sin(0.5), 0, -std::sin(0.5), std::cos(0.5), 0, 12, -7, 1},
        {1.7, 0.3, 0, -0.2, 0.6, 0, 3, 4, 1},
        {1, 0.1, 0.001, 0.2, 1, 0.002, 5, 6, 1},
    };
    for (DAffineTransform m : cases) {
        m.extra1 = 11;
        m.extra2 = -3;
        const DAffineTransform inv = m.inverted();
        EXPECT_EQ(inv.extra1, 11);
        EXPECT_EQ(inv.extra2, -3);
        for (const DPoint& p : {DPoint(0, 0), DPoint(17.5, -3.25), DPoint(100, 40)}) {
            const DPoint q = inv.map(m.map(p));
            EXPECT_NEAR(q.x, p.x, 1e-9);
            EXPECT_NEAR(q.y, p.y, 1e-9);
        }
    }
}

TEST(DAffineTransform, SingularInverseIsNotFiniteAndDoesNotTrap)
{
    const DAffineTransform m(1, 2, 0, 2, 4, 0, 0, 0, 1);
    // 1 * 4 - 2 * 2 = 0, exact in doubles, so inverting has no finite scale to work with.
    EXPECT_EQ(m.determinant(), 0.0);
    const DAffineTransform inv = m.inverted();
    EXPECT_FALSE(std::isfinite(inv.m11));
}
