/*
 * Checks the matrices that LayerGeometry builds from position, size, angle, scale, shear and
 * perspective, and the way back from a matrix to those parameters. SetRect places a rectangle and
 * updates the matrices; after changing a field directly, the tests call UpdateMatrices themselves.
 * Decompose is checked by composing its result again and comparing matrices, since different
 * parameters can describe the same matrix. MapRect is compared with corners mapped independently
 * in the test.
 */
#include "geometry/MapBoundingRect.h"
#include "document/LayerGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace Zenfa;
using Zenfa::Document::LayerGeometry;

// An empty rectangle is not enough: (5, 5, 5, 5) has no area and is still not null. A negative
// right or bottom edge is not enough either, as (-20, -20, -10, -10) has a real area. Null needs
// both, and a new geometry starts that way.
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
        {{0, 0, 0, 0}, false},  {{5, 5, 5, 5}, false},         {{0, 0, 10, -1}, true},
        {{0, 0, -1, 10}, true}, {{-20, -20, -10, -10}, false}, {{0, 0, 10, 10}, false},
    };
    for (const Case& c : cases) {
        g.rect = c.rect;
        EXPECT_EQ(g.IsNull(), c.null)
            << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
    }
}

TEST(LayerGeometry, SetRectWithoutTransformPlacesTheCornerAtThePosition)
{
    LayerGeometry g;
    g.SetRect(IPoint(10, 20), ISize(100, 50));
    EXPECT_EQ(g.rect, IRect(10, 20, 110, 70));
    // The centre is position plus half size: 10 + 50 = 60 and 20 + 25 = 45.
    EXPECT_EQ(g.halfSize, DPoint(50, 25));
    EXPECT_EQ(g.centre, DPoint(60, 45));
    EXPECT_EQ(g.matrix.m31, 10.0);
    EXPECT_EQ(g.matrix.m32, 20.0);
    EXPECT_EQ(g.matrix.map(0, 0), DPoint(10, 20));
    EXPECT_EQ(g.inverse.map(10, 20), DPoint(0, 0));
    EXPECT_FALSE(g.IsNull());
}

// Turning 100 by 50 through 90 degrees gives a box of 50 by 100. The position stays the top-left
// of that box, so the matrix has to make up for the shift a plain turn about the centre would
// cause.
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

// Every deviation here is about 5e-7, small enough for its factor to be skipped. The checks are
// exact, because applying a factor so near to neutral would leave tiny remainders in the matrix.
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

    // A deviation of 1e-5 is beyond the tolerance and must appear in full. The scale is set after
    // SetRect, so the matrices have to be updated explicitly.
    g.scale = DPoint(1.00001, 1.0);
    g.UpdateMatrices();
    EXPECT_EQ(g.matrix.m11, 1.00001);
}

// The box of the transformed rectangle starts at the position whatever the transform, including
// mirroring by a scale of -1 and perspective.
TEST(LayerGeometry, ScaledAndShearedBoxStillStartsAtThePosition)
{
    struct Case {
        DPoint scale, shear, projective;
        float angle;
    } cases[] = {
        {{2, 0.5}, {0, 0}, {0, 0}, 0.f},         {{-1, 1}, {0, 0}, {0, 0}, 0.f},
        {{1, 1}, {0.3, 0}, {0, 0}, 30.f},        {{1.5, 1}, {0, 0.2}, {0, 0}, -45.f},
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

// Where no usable inverse exists, the identity takes its place, so code that maps through it gets
// finite numbers.
TEST(LayerGeometry, SingularOrNonFiniteInverseIsTheIdentity)
{
    LayerGeometry g;
    g.scale = DPoint(0, 1);
    g.SetRect(IPoint(0, 0), ISize(10, 10));
    EXPECT_EQ(g.matrix.determinant(), 0.0);
    EXPECT_EQ(g.inverse, DAffineTransform());

    LayerGeometry h;
    // The determinant is about 1e-315, which is tiny but not zero, so a test against zero alone
    // would let it pass. Dividing by it then exceeds the range of double.
    h.scale = DPoint(1e-310, 1e-5);
    h.SetRect(IPoint(0, 0), ISize(10, 10));
    EXPECT_NE(h.matrix.determinant(), 0.0);
    EXPECT_EQ(h.inverse, DAffineTransform()) << "the quotient overflows";

    LayerGeometry n;
    // A NaN determinant also compares as different from zero, so it needs a check that the result
    // is finite.
    n.scale = DPoint(std::numeric_limits<double>::quiet_NaN(), 1);
    n.SetRect(IPoint(0, 0), ISize(10, 10));
    EXPECT_EQ(n.inverse, DAffineTransform());
}

namespace {

using Zenfa::Document::TransformParams;

// Parameters no path writes, to see what Decompose left alone.
TransformParams sentinel()
{
    TransformParams p;
    p.tx = p.ty = p.angle = p.sx = p.sy = p.kx = p.ky = p.px = p.py = -777.0;
    return p;
}

// The order here must match the expected lists in the decomposition table, which are compared by
// index.
std::vector<double> fields(const TransformParams& p)
{
    return {p.tx, p.ty, p.angle, p.sx, p.sy, p.kx, p.ky, p.px, p.py};
}

// The matrix of the parameters composed with pivot 0.
DAffineTransform compose(const TransformParams& p)
{
    LayerGeometry g;
    g.centre = DPoint(p.tx, p.ty);
    // The angle is narrowed to float here, which limits how closely an arbitrary angle can be
    // reproduced.
    g.angle = float(p.angle);
    g.scale = DPoint(p.sx, p.sy);
    g.shear = DPoint(p.kx, p.ky);
    g.projective = DPoint(p.px, p.py);
    g.UpdateMatrices();
    return g.matrix;
}

} // namespace

// A failed call may still have written some fields. Inputs that are not finite, overflow, or have
// m33 near zero leave all nine alone, while a singular linear part is noticed after translation
// and perspective have been stored.
TEST(LayerGeometryDecompose, Cases)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double untouched = -777.0;
    struct Case {
        const char* name;
        // Indices 6 and 7 hold the translation, 2 and 5 the perspective. In the singular row,
        // taking the perspective out gives 3.5 - 0.5 * 5 = 1, 5 - 0.5 * 6 = 2, 3.25 - 0.25 * 5 = 2
        // and 5.5 - 0.25 * 6 = 4. The determinant is then 1 * 4 - 2 * 2 = 0.
        double m[9];
        bool ok;
        std::vector<double> expected; // tx ty angle sx sy kx ky px py
    } cases[] = {
        {"identity", {1, 0, 0, 0, 1, 0, 0, 0, 1}, true, {0, 0, 0, 1, 1, 0, 0, 0, 0}},
        {"translation and scale", {2, 0, 0, 0, 3, 0, 5, -6, 1}, true, {5, -6, 0, 2, 3, 0, 0, 0, 0}},
        {"m33 zero", {1, 0, 0, 0, 1, 0, 5, 6, 0}, false, std::vector<double>(9, untouched)},
        {"m33 within tolerance of zero", {1, 0, 0, 0, 1, 0, 5, 6, 5e-7}, false,
         std::vector<double>(9, untouched)},
        {"singular linear part", {3.5, 5, 0.5, 3.25, 5.5, 0.25, 5, 6, 1}, false,
         {5, 6, untouched, untouched, untouched, untouched, untouched, 0.5, 0.25}},
        {"singular, halved by m33", {7, 10, 1, 6.5, 11, 0.5, 10, 12, 2}, false,
         {5, 6, untouched, untouched, untouched, untouched, untouched, 0.5, 0.25}},
        {"NaN entry", {1, 0, 0, 0, nan, 0, 0, 0, 1}, false, std::vector<double>(9, untouched)},
        {"infinite translation", {1, 0, 0, 0, 1, 0, inf, 0, 1}, false,
         std::vector<double>(9, untouched)},
        {"infinite m33", {1, 0, 0, 0, 1, 0, 0, 0, -inf}, false, std::vector<double>(9, untouched)},
        {"NaN perspective", {1, 0, nan, 0, 1, 0, 0, 0, 1}, false, std::vector<double>(9, untouched)},
        // Entries so large that the linear part's determinant overflows.
        {"overflowing", {1e200, 0, 0, 0, 1e200, 0, 0, 0, 1}, false,
         std::vector<double>(9, untouched)},
    };
    for (const Case& c : cases) {
        TransformParams p = sentinel();
        EXPECT_EQ(LayerGeometry::Decompose(p, c.m), c.ok) << c.name;
        const std::vector<double> got = fields(p);
        for (size_t i = 0; i < 9; ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1e-12) << c.name << " field " << i;
    }
}

// A projective matrix means the same after all its entries are multiplied by one factor, so
// Decompose has to divide by m33 first.
TEST(LayerGeometryDecompose, AMatrixScaledByM33GivesTheSameParameters)
{
    TransformParams in;
    in.tx = 12.5;
    in.ty = -3;
    in.angle = 30;
    in.sx = 1.5;
    in.sy = 0.75;
    in.kx = 0.25;
    in.px = 0.001;
    in.py = -0.002;
    double m[9];
    compose(in).toArray(m);
    double doubled[9];
    for (int i = 0; i < 9; ++i)
        doubled[i] = 2 * m[i];
    TransformParams a, b;
    ASSERT_TRUE(LayerGeometry::Decompose(a, m));
    ASSERT_TRUE(LayerGeometry::Decompose(b, doubled));
    // Exact equality is possible because doubling changes just the binary exponent, so dividing by
    // the doubled m33 gives the same bits.
    EXPECT_EQ(fields(a), fields(b));
    const std::vector<double> expected = fields(in);
    for (size_t i = 0; i < 9; ++i)
        EXPECT_NEAR(fields(a)[i], expected[i], 1e-9) << "field " << i;
}

// Random parameters of both branches: the usual one (no zero in the linear part's second row,
// result ky = 0) and the one with a right-angle rotation and no kx (result kx = 0). Composing
// the result gives the matrix back; the largest error is printed.
TEST(LayerGeometryDecompose, ComposingTheResultGivesTheMatrixBack)
{
    // The fixed seed repeats the same cases on every run with a given standard library, so a
    // reported case number can be looked up again.
    std::mt19937 random(20261217);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    // Picks a size between lo and hi, then a random sign. With 0.1 and 0.9, a draw of 0 gives 0.5.
    // Keeping away from zero avoids scales that would make the matrix singular.
    auto awayFromZero = [&](double lo, double hi) {
        const double v = lo + (hi - lo) * (unit(random) + 1) / 2;
        return unit(random) < 0 ? -v : v;
    };
    double worst = 0.0;
    int branchUsual = 0, branchRightAngle = 0;
    for (int i = 0; i < 4000; ++i) {
        const bool rightAngle = i % 2 == 1;
        TransformParams in;
        in.tx = 1000 * unit(random);
        in.ty = 1000 * unit(random);
        in.sx = awayFromZero(0.1, 0.9) * (unit(random) < 0 ? 1 : 4);
        in.sy = awayFromZero(0.1, 0.9) * (unit(random) < 0 ? 1 : 4);
        in.px = 0.002 * unit(random);
        in.py = 0.002 * unit(random);
        if (rightAngle) {
            // The expression reduces to the floor of twice the draw, which is -2, -1, 0 or 1, so
            // the angle is -180, -90, 0 or 90. A draw of 0.3 gives 0.6, then 0.
            in.angle = 90.0 * std::floor(4 * (unit(random) + 1) / 2 - 2);
            in.ky = awayFromZero(0.01, 1.5);
        } else {
            // Multiples of 1/256 degree: the record's single-precision angle holds both such an
            // angle and the angle 180 degrees away that a negative determinant gives, so the
            // error measured is the decomposition's own.
            in.angle = std::round(180 * 256 * unit(random)) / 256;
            in.kx = awayFromZero(0.01, 1.5);
        }
        double m[9];
        const DAffineTransform original = compose(in);
        original.toArray(m);
        TransformParams out;
        ASSERT_TRUE(LayerGeometry::Decompose(out, m)) << i;
        // The comparison with zero is exact, since each branch sets its unused shear to zero
        // instead of computing a value near it.
        if (out.ky == 0.0)
            ++branchUsual;
        if (out.kx == 0.0)
            ++branchRightAngle;
        double back[9];
        compose(out).toArray(back);
        for (int k = 0; k < 9; ++k) {
            // The error is relative for entries larger than 1 and absolute for smaller ones. An
            // entry of 1000 that is off by 1e-9 counts as 1e-12, and entries near zero do not
            // inflate the result.
            const double error = std::fabs(back[k] - m[k]) / std::max(1.0, std::fabs(m[k]));
            worst = std::max(worst, error);
            ASSERT_LT(error, 1e-11) << "case " << i << " entry " << k << " in " << testing::PrintToString(fields(in)) << " out " << testing::PrintToString(fields(out));
        }
    }
    // Even and odd indices alternate between the two kinds of input, so 4000 cases must give 2000
    // of each.
    EXPECT_EQ(branchUsual, 2000);
    EXPECT_EQ(branchRightAngle, 2000);
    std::printf("largest relative error of Decompose then UpdateMatrices: %.3g\n", worst);
    RecordProperty("largest_error", std::to_string(worst));
}

TEST(LayerGeometryMapRect, AgreesWithTheFourCornersMappedInDouble)
{
    // Works out the expected box without using MapRect. The corners alone decide the box as long
    // as W keeps one sign across the rectangle.
    auto corners = [](const DAffineTransform& t, const DRect& r) {
        double x1 = INFINITY, y1 = INFINITY, x2 = -INFINITY, y2 = -INFINITY;
        for (const DPoint& p : {DPoint(r.x1, r.y1), DPoint(r.x2, r.y1), DPoint(r.x1, r.y2),
                                DPoint(r.x2, r.y2)}) {
            double X = t.m11 * p.x + t.m21 * p.y + t.m31;
            double Y = t.m12 * p.x + t.m22 * p.y + t.m32;
            // With perspective, W differs from corner to corner, so each one is divided by its own
            // value before the minimum and maximum are taken.
            const double W = t.m13 * p.x + t.m23 * p.y + t.m33;
            X /= W;
            Y /= W;
            x1 = std::min(x1, X);
            y1 = std::min(y1, Y);
            x2 = std::max(x2, X);
            y2 = std::max(y2, Y);
        }
        return DRect(x1, y1, x2, y2);
    };
    const struct {
        const char* name;
        float angle;
        DPoint projective;
    } cases[] = {
        {"rotation", 33.0f, {0, 0}},
        {"perspective", 0.0f, {0.002, -0.001}},
        {"rotation and perspective", -120.0f, {-0.0015, 0.0025}},
    };
    for (const auto& c : cases) {
        LayerGeometry g;
        g.angle = c.angle;
        g.scale = DPoint(1.5, 0.5);
        g.shear = DPoint(0.2, 0);
        g.projective = c.projective;
        g.SetRect(IPoint(30, -40), ISize(200, 120));
        // The rectangle starts left of the layer at -10.5 and has fractional edges, so any
        // clipping to the layer or rounding would show.
        const DRect in(-10.5, 4, 180, 90.25);
        DRect out;
        DRect& result = g.MapRect(out, in);
        EXPECT_EQ(&result, &out);
        const DRect expected = corners(g.matrix, in);
        EXPECT_NEAR(out.x1, expected.x1, 1e-9) << c.name;
        EXPECT_NEAR(out.y1, expected.y1, 1e-9) << c.name;
        EXPECT_NEAR(out.x2, expected.x2, 1e-9) << c.name;
        EXPECT_NEAR(out.y2, expected.y2, 1e-9) << c.name;
        // In place.
        DRect same = in;
        // Input and output are the same object here, so MapRect has to read all four edges before
        // it writes the first one.
        g.MapRect(same, same);
        EXPECT_EQ(same, out) << c.name;
    }
    // Without a transform the rectangle only moves to the layer's position.
    LayerGeometry plain;
    plain.SetRect(IPoint(10, 20), ISize(100, 50));
    DRect out;
    EXPECT_EQ(plain.MapRect(out, DRect(0, 0, 100, 50)), DRect(10, 20, 110, 70));
}
