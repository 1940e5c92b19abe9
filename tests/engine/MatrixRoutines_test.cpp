/*
 * Pins down the element storage of MatrixDynamic and the numeric results of clipProjectedRect and
 * isConvexQuad against values worked out by hand. The clipping tests go through clip, which hands
 * plain arrays to the engine call, and compare the resulting box coordinate by coordinate.
 * Expected boxes carry a small margin on the right and bottom only, so the tolerances are kept far
 * below that margin. The tests share nothing but constants and can run in any order.
 */
#include "engine/MatrixRoutines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <utility>

using namespace Zenfa;

namespace {

const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const double kEps = double(1e-5f);

// Coordinates in the order left, top, right, bottom.
struct Box {
    double v[4];
};

Box clip(const double out[9], const double in[9], Box clipRect, Box src)
{
    // Starts from values that no case expects, so a call that leaves the box unwritten fails even
    // where zeros are wanted.
    Box b{{-1, -1, -1, -1}};
    clipProjectedRect(out, in, clipRect.v, src.v, b.v);
    return b;
}

void expectBox(const Box& got, const Box& want, const char* what)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(got.v[i], want.v[i], 1e-12) << what << " coordinate " << i;
}

} // namespace

TEST(MatrixRoutines, MatrixLayoutAndCopies)
{
    MatrixDynamic<double> m(2, 3);
    EXPECT_EQ(m.rows(), 2);
    EXPECT_EQ(m.columns(), 3);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(m.data()[i], 0.0);
    m.at(1, 2) = 7.5;
    // Rows are contiguous: with 3 columns, element (1, 2) is at 1 * 3 + 2 = 5.
    EXPECT_EQ(m.data()[5], 7.5);
    m.at(0, 1) = -1.0;

    MatrixDynamic<double> copy(m);
    EXPECT_NE(copy.data(), m.data()); // the copy owns its elements
    copy.at(1, 2) = 1.0;
    EXPECT_EQ(m.at(1, 2), 7.5);
    EXPECT_EQ(copy.at(0, 1), -1.0);

    // Starts with another shape, so the assignment has to replace the dimensions as well as the
    // elements.
    MatrixDynamic<double> assigned(5, 5);
    assigned = m;
    EXPECT_EQ(assigned.rows(), 2);
    EXPECT_EQ(assigned.columns(), 3);
    EXPECT_EQ(assigned.at(1, 2), 7.5);
    EXPECT_NE(assigned.data(), m.data());

    MatrixDynamic<double> moved(std::move(copy));
    EXPECT_EQ(moved.at(1, 2), 1.0);
    EXPECT_EQ(copy.rows(), 0);
    EXPECT_EQ(copy.data(), nullptr);

    const MatrixDynamic<double> empty;
    EXPECT_EQ(empty.rows(), 0);
    EXPECT_EQ(empty.columns(), 0);
    EXPECT_EQ(empty.data(), nullptr);
    EXPECT_THROW(MatrixDynamic<double>(-1, 3), std::length_error);

    MatrixBase<double>* base = new MatrixDynamic<double>(3, 3);
    delete base; // through the base: the elements are freed (checked by the leak detector)
}

TEST(MatrixRoutines, ClipCases)
{
    // A projective map that is affine within the tolerance must not divide.
    const double nearlyAffine[9] = {2, 0, 0, 0, 2, 0, 0, 0, 1.0000001};
    // Points are row vectors, so the translation sits in elements 6 and 7: (1, 2) goes to (11,
    // 22).
    const double shift[9] = {1, 0, 0, 0, 1, 0, 10, 20, 1};
    struct Case {
        const char* what;
        const double* out;
        const double* in;
        Box clipRect;
        Box src;
        Box expected;
    } cases[] = {
        {"inside",
         kIdentity,
         kIdentity,
         {{0, 0, 100, 100}},
         {{10, 20, 30, 40}},
         {{10, 20, 30 + kEps, 40 + kEps}}},
        {"zero width",
         kIdentity,
         kIdentity,
         {{0, 0, 100, 100}},
         {{10, 20, 10, 40}},
         {{10, 20, 10 + kEps, 40 + kEps}}},
        {"zero height",
         kIdentity,
         kIdentity,
         {{0, 0, 100, 100}},
         {{10, 20, 30, 20}},
         {{10, 20, 30 + kEps, 20 + kEps}}},
        {"disjoint", kIdentity, kIdentity, {{0, 0, 10, 10}}, {{20, 20, 30, 30}}, {{0, 0, 0, 0}}},
        {"clip inside src",
         kIdentity,
         kIdentity,
         {{10, 10, 20, 20}},
         {{0, 0, 100, 100}},
         {{10, 10, 20 + kEps, 20 + kEps}}},
        {"overlap", kIdentity, kIdentity, {{0, 0, 10, 10}}, {{5, -5, 15, 5}}, {{5, 0, 10 + kEps, 5 + kEps}}},
        {"affine within tolerance",
         kIdentity,
         nearlyAffine,
         {{0, 0, 100, 100}},
         {{1, 2, 3, 4}},
         {{2, 4, 6 + kEps, 8 + kEps}}},
        {"outMap shifts",
         shift,
         kIdentity,
         {{0, 0, 100, 100}},
         {{1, 2, 3, 4}},
         {{11, 22, 13 + kEps, 24 + kEps}}},
    };
    // A src of zero width or height still gives a box at its place, while a disjoint one gives
    // four zeros without the margin. In the tolerance case, dividing by 1.0000001 would move 6 by
    // about 6e-7, which expectBox would catch.
    for (const Case& c : cases)
        expectBox(clip(c.out, c.in, c.clipRect, c.src), c.expected, c.what);
}

TEST(MatrixRoutines, ClipProjectiveMapDivides)
{
    // w = 0.01 x + 1: the source square (0, 0)-(10, 10) maps to a trapezoid inside the clip.
    const double projective[9] = {1, 0, 0.01, 0, 1, 0, 0, 0, 1};
    const Box b = clip(kIdentity, projective, {{-100, -100, 100, 100}}, {{0, 0, 10, 10}});
    // At x = 10, w is 1.1, so the right side lies at 10 / 1.1; the bottom stays 10 because the
    // corner (0, 10) has w = 1.
    expectBox(b, {{0, 0, 10 / 1.1 + kEps, 10 + kEps}}, "projective");

    // Mapping back through the inverse gives the source box again.
    const double inverse[9] = {1, 0, -0.01, 0, 1, 0, 0, 0, 1};
    const Box back = clip(inverse, projective, {{-100, -100, 100, 100}}, {{0, 0, 10, 10}});
    EXPECT_NEAR(back.v[0], 0, 1e-9);
    EXPECT_NEAR(back.v[1], 0, 1e-9);
    // The margin is expected unscaled, so it belongs after the out map; added before, it would
    // grow by 1.21 here.
    EXPECT_NEAR(back.v[2], 10 + kEps, 1e-9);
    EXPECT_NEAR(back.v[3], 10 + kEps, 1e-9);
}

TEST(MatrixRoutines, ClipRotatedSquareByItsCrossings)
{
    // A diamond around (5, 5) with corners 8 from the centre, clipped by (0, 0)-(10, 10): the part
    // inside is bounded by the clip's corners and the crossings on its edges.
    const double c = std::cos(M_PI / 4), s = std::sin(M_PI / 4);
    // The square's corners land on (5, -3), (13, 5), (5, 13) and (-3, 5), all outside the clip.
    // The clip's corners are outside the diamond too, so the box has to come from crossings such
    // as (2, 0) and (8, 0).
    const double rotate[9] = {c, s, 0, -s, c, 0, 5, 5 - 8, 1};
    const double half = 8 / std::sqrt(2.0);
    const Box b = clip(kIdentity, rotate, {{0, 0, 10, 10}}, {{0, 0, 2 * half, 2 * half}});
    EXPECT_NEAR(b.v[0], 0, 1e-9);
    EXPECT_NEAR(b.v[1], 0, 1e-9);
    EXPECT_NEAR(b.v[2], 10 + kEps, 1e-9);
    EXPECT_NEAR(b.v[3], 10 + kEps, 1e-9);
}

TEST(MatrixRoutines, ConvexQuads)
{
    // q lists x, y pairs in the order the outline visits them. Either winding counts as convex,
    // and so do collinear or repeated points; turns in both directions do not.
    struct Case {
        const char* what;
        double q[8];
        bool convex;
    } cases[] = {
        {"unit square", {0, 0, 1, 0, 1, 1, 0, 1}, true},
        {"unit square reversed", {0, 0, 0, 1, 1, 1, 1, 0}, true},
        {"crossed", {0, 0, 1, 1, 1, 0, 0, 1}, false},
        {"reflex corner", {0, 0, 2, 0, 1, 0.5, 1, 2}, false},
        {"all on one line", {0, 0, 1, 1, 2, 2, 3, 3}, true},
        {"repeated points", {0, 0, 0, 0, 1, 0, 1, 1}, true},
        {"trapezoid", {0, 0, 4, 0, 3, 1, 1, 1}, true},
        {"arrow head", {0, 0, 2, 1, 0, 2, 1, 1}, false},
        {"tiny coordinates", {0, 0, 1e-150, 0, 1e-150, 1e-150, 0, 1e-150}, true},
        {"tiny crossed", {0, 0, 1e-150, 1e-150, 1e-150, 0, 0, 1e-150}, false},
    };
    // In the tiny cases a turn is about 1e-300, which a double still holds, but the product of two
    // turns would underflow to zero and hide opposite signs.
    for (const Case& c : cases)
        EXPECT_EQ(isConvexQuad(c.q), c.convex) << c.what;
}
