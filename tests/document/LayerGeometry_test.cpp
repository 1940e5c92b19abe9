#include "display/MapBoundingRect.h"
#include "document/LayerGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Zenfa;
using Zenfa::Document::LayerGeometry;

TEST(LayerGeometry, NullOnlyForEmptyRectangleWithNegativeEdge)
{
    LayerGeometry g;
    EXPECT_TRUE(g.IsNull());
    EXPECT_EQ(g.BoundsOrigin(), DPoint(0, 0));
    EXPECT_EQ(g.matrix, DAffineTransform());
    EXPECT_EQ(g.inverse, DAffineTransform());

    struct Case {
        IRect rect;
        bool null;
    } cases[] = {
        {{0, 0, 0, 0}, false}, {{5, 5, 5, 5}, false},  {{0, 0, 10, -1}, true},
        {{0, 0, -1, 10}, true}, {{-20, -20, -10, -10}, false}, {{0, 0, 10, 10}, false},
    };
    for (const Case& c : cases) {
        g.rect = c.rect;
        EXPECT_EQ(g.IsNull(), c.null) << c.rect.left << "," << c.rect.top << "," << c.rect.right << ","
                                      << c.rect.bottom;
    }
}

TEST(LayerGeometry, SetRectWithoutTransformPlacesTheCornerAtThePosition)
{
    LayerGeometry g;
    g.SetRect(IPoint(10, 20), ISize(100, 50));
    EXPECT_EQ(g.rect, IRect(10, 20, 110, 70));
    EXPECT_EQ(g.halfSize, DPoint(50, 25));
    EXPECT_EQ(g.centre, DPoint(60, 45));
    EXPECT_EQ(g.matrix.m31, 10.0);
    EXPECT_EQ(g.matrix.m32, 20.0);
    EXPECT_EQ(g.matrix.map(0, 0), DPoint(10, 20));
    EXPECT_EQ(g.inverse.map(10, 20), DPoint(0, 0));
    EXPECT_FALSE(g.IsNull());
}

TEST(LayerGeometry, RotatedRectangleBoxStartsAtThePosition)
{
    LayerGeometry g;
    g.angle = 90.0f;
    g.SetRect(IPoint(10, 20), ISize(100, 50));
    const DRect box = GPU::MapBoundingRect(g.matrix, DRect(0, 0, 100, 50));
    EXPECT_NEAR(box.x1, 10.0, 1e-9);
    EXPECT_NEAR(box.y1, 20.0, 1e-9);
    EXPECT_NEAR(box.x2 - box.x1, 50.0, 1e-9);
    EXPECT_NEAR(box.y2 - box.y1, 100.0, 1e-9);
    // The inverse undoes the forward matrix.
    const DPoint p = g.matrix.map(30, 40);
    const DPoint back = g.inverse.map(p);
    EXPECT_NEAR(back.x, 30.0, 1e-9);
    EXPECT_NEAR(back.y, 40.0, 1e-9);
}

TEST(LayerGeometry, FactorsWithinToleranceAreLeftOutExactly)
{
    LayerGeometry g;
    g.scale = DPoint(1.0000005, 1.0);
    g.shear = DPoint(5e-7, 0);
    g.projective = DPoint(0, -5e-7);
    g.angle = 5e-7f;
    g.SetRect(IPoint(0, 0), ISize(8, 8));
    EXPECT_EQ(g.matrix.m11, 1.0);
    EXPECT_EQ(g.matrix.m22, 1.0);
    EXPECT_EQ(g.matrix.m12, 0.0);
    EXPECT_EQ(g.matrix.m23, 0.0);
    EXPECT_EQ(g.BoundsOrigin(), DPoint(4, 4));

    g.scale = DPoint(1.00001, 1.0);
    g.UpdateMatrices();
    EXPECT_EQ(g.matrix.m11, 1.00001);
}

TEST(LayerGeometry, ScaledAndShearedBoxStillStartsAtThePosition)
{
    struct Case {
        DPoint scale, shear, projective;
        float angle;
    } cases[] = {
        {{2, 0.5}, {0, 0}, {0, 0}, 0.f},
        {{-1, 1}, {0, 0}, {0, 0}, 0.f},
        {{1, 1}, {0.3, 0}, {0, 0}, 30.f},
        {{1.5, 1}, {0, 0.2}, {0, 0}, -45.f},
        {{1, 1}, {0, 0}, {0.001, 0.0005}, 10.f},
    };
    for (const Case& c : cases) {
        LayerGeometry g;
        g.scale = c.scale;
        g.shear = c.shear;
        g.projective = c.projective;
        g.angle = c.angle;
        g.SetRect(IPoint(-7, 13), ISize(40, 30));
        const DRect box = GPU::MapBoundingRect(g.matrix, DRect(0, 0, 40, 30));
        EXPECT_NEAR(box.x1, -7.0, 1e-9) << c.angle;
        EXPECT_NEAR(box.y1, 13.0, 1e-9) << c.angle;
    }
}

TEST(LayerGeometry, SingularOrNonFiniteInverseIsTheIdentity)
{
    LayerGeometry g;
    g.scale = DPoint(0, 1);
    g.SetRect(IPoint(0, 0), ISize(10, 10));
    EXPECT_EQ(g.matrix.determinant(), 0.0);
    EXPECT_EQ(g.inverse, DAffineTransform());

    LayerGeometry h;
    h.scale = DPoint(1e-310, 1e-5);
    h.SetRect(IPoint(0, 0), ISize(10, 10));
    EXPECT_NE(h.matrix.determinant(), 0.0);
    EXPECT_EQ(h.inverse, DAffineTransform()) << "the quotient overflows";

    LayerGeometry n;
    n.scale = DPoint(std::numeric_limits<double>::quiet_NaN(), 1);
    n.SetRect(IPoint(0, 0), ISize(10, 10));
    EXPECT_EQ(n.inverse, DAffineTransform());
}
