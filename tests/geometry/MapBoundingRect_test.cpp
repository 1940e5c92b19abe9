/*
 * Checks two ways of mapping a rectangle through a matrix. MapBoundingRect gives the box around
 * the mapped corners in doubles, while MapRectCorners gives integer corners that stay in their
 * given order, even when a mirror swaps them. Both divide by W for a projective matrix, and the
 * bounding box is also compared with a separate calculation over random matrices.
 */
#include "geometry/MapBoundingRect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using Zenfa::DAffineTransform;
using Zenfa::DRect;
using Zenfa::IRect;
using Zenfa::GPU::MapBoundingRect;

TEST(MapBoundingRect, ScaleAndMove)
{
    const DAffineTransform m(2, 0, 0, 0, 2, 0, 5, 5, 1);
    EXPECT_EQ(MapBoundingRect(m, DRect(0, 0, 10, 10)), DRect(5, 5, 25, 25));
    EXPECT_EQ(MapBoundingRect(m, IRect(0, 0, 10, 10)), DRect(5, 5, 25, 25));
}

TEST(MapBoundingRect, QuarterTurn)
{
    // (x, y) -> (-y, x)
    const DAffineTransform m(0, 1, 0, -1, 0, 0, 0, 0, 1);
    // Corner (1, 2) lands at (-2, 1) and (11, 5) at (-5, 11), so the x limits change places and
    // must be sorted again.
    EXPECT_EQ(MapBoundingRect(m, DRect(1, 2, 11, 5)), DRect(-5, 1, -2, 11));
}

TEST(MapBoundingRect, TinyPerspectiveTermCountsAsAffine)
{
    // Divided, the corner (10, 10) would move by about 1e-5.
    const DAffineTransform m(1, 0, 1e-7, 0, 1, 0, 0, 0, 1);
    EXPECT_EQ(MapBoundingRect(m, DRect(0, 0, 100, 10)), DRect(0, 0, 100, 10));
}

TEST(MapBoundingRect, PerspectiveAgainstReference)
{
    std::mt19937 rng(5);
    // With corners no farther than 30 in x and 40 in y, perspective terms up to 1e-3 keep W within
    // 0.07 of 1, so no corner comes near a division by zero. The fixed seed repeats the same
    // matrices in each run with the same library.
    std::uniform_real_distribution<double> small(-1e-3, 1e-3), coef(-2, 2), move(-50, 50);
    for (int n = 0; n < 200; ++n) {
        const DAffineTransform m(coef(rng), coef(rng), small(rng), coef(rng), coef(rng), small(rng),
                                 move(rng), move(rng), 1.0);
        const DRect r(-20, -10, 30, 40);
        double xs[4], ys[4];
        const double cx[4] = {r.x1, r.x2, r.x1, r.x2}, cy[4] = {r.y1, r.y1, r.y2, r.y2};
        for (int i = 0; i < 4; ++i) {
            // The reference divides each corner in long double, so its own rounding stays small
            // beside the tolerance.
            const long double w = (long double)cx[i] * m.m13 + (long double)cy[i] * m.m23 + m.m33;
            xs[i] = double(((long double)cx[i] * m.m11 + (long double)cy[i] * m.m21 + m.m31) / w);
            ys[i] = double(((long double)cx[i] * m.m12 + (long double)cy[i] * m.m22 + m.m32) / w);
        }
        const DRect got = MapBoundingRect(m, r);
        const double tol = 1e-9;
        EXPECT_NEAR(got.x1, *std::min_element(xs, xs + 4), tol);
        EXPECT_NEAR(got.y1, *std::min_element(ys, ys + 4), tol);
        EXPECT_NEAR(got.x2, *std::max_element(xs, xs + 4), tol);
        EXPECT_NEAR(got.y2, *std::max_element(ys, ys + 4), tol);
    }
}

TEST(MapBoundingRect, DRectEmptiness)
{
    EXPECT_TRUE(DRect().isEmpty());
    EXPECT_TRUE(DRect(1, 0, 1, 5).isEmpty());
    EXPECT_FALSE(DRect(0, 0, 1e-9, 1).isEmpty());
    // NaN fails every ordered comparison, so a plain test for x2 <= x1 would miss this case.
    EXPECT_TRUE(DRect(0, 0, NAN, 1).isEmpty());
}

TEST(MapRectCorners, CornersKeepTheirOrderAndTruncateTowardZero)
{
    using Zenfa::GPU::MapRectCorners;
    struct Case {
        const char* what;
        DAffineTransform m;
        IRect rect;
        IRect expected;
    };
    // In the mirrored case x goes from 0 to 30 and from 20 to 10, and the result keeps 30 first.
    // In the fractions case 0.75 - 3 = -2.25 becomes -2, where rounding down would give -3, and
    // 6.75 - 3 = 3.75 becomes 3. In the projective case the far corner has W = 10 * 0.1 + 1 = 2,
    // hence 5. With W at 0 the far corner saturates at INT32_MAX, while the corner at the origin
    // must come out as 0.
    const Case cases[] = {
        {"identity", DAffineTransform(), IRect(0, 0, 200, 100), IRect(0, 0, 200, 100)},
        {"scale by 2", DAffineTransform(2, 0, 0, 0, 2, 0, 0, 0, 1), IRect(0, 0, 20, 10), IRect(0, 0, 40, 20)},
        {"mirrored in x: the right corner lands left", DAffineTransform(-1, 0, 0, 0, 1, 0, 30, 0, 1),
         IRect(0, 0, 20, 10), IRect(30, 0, 10, 10)},
        {"fractions truncate toward zero on both sides", DAffineTransform(0.75, 0, 0, 0, 0.75, 0, -3, 0, 1),
         IRect(1, 1, 9, 9), IRect(-2, 0, 3, 6)},
        {"projective corners are divided", DAffineTransform(1, 0, 0.1, 0, 1, 0, 0, 0, 1), IRect(0, 0, 10, 10),
         IRect(0, 0, 5, 5)},
        {"a W of 0 saturates instead of converting infinity", DAffineTransform(1, 0, 0, 0, 1, 0, 0, 0, 0),
         IRect(0, 0, 10, 10), IRect(0, 0, INT32_MAX, INT32_MAX)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapRectCorners(c.m, c.rect), c.expected) << c.what;
}
