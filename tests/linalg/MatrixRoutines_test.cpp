/*
 * Checks the matrix class, its free functions and two plane-geometry helpers against results
 * worked out by hand. Inputs are row-major literals; local helpers turn them into matrices or
 * boxes, the routine under test runs on them, and the outcome is compared element by element,
 * exactly where the arithmetic is exact and within a tolerance where it rounds. Cases with many
 * inputs sit in tables whose text is printed on failure. A 3 by 3 map works on row vectors, so its
 * translation stands in the last row and its third column gives the divisor w.
 */
#include "linalg/MatrixRoutines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <stdexcept>
#include <utility>

using namespace Zenfa;

namespace {

// Nine elements in row order, as clipProjectedRect takes them. As a map it leaves a point where it
// is, so a case that uses it for one side tests the other side alone.
const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
// The margin found on the right and bottom edges of a non-empty clipped box. It starts as a float
// literal and is then widened, so it is the float nearest to 1e-5, about 9.9999997e-6, and not the
// double 1e-5.
const double kEps = double(1e-5f);

// A rectangle as left, top, right, bottom. The struct lets a plain array be returned, copied and
// written as a nested brace list in the tables.
struct Box {
    double v[4];
};

// Maps src through in, limits it to clipRect and maps it on through out. The maps are passed in
// the order out, in, which is the reverse of the order in which a point meets them.
Box clip(const double out[9], const double in[9], Box clipRect, Box src)
{
    // No expected box holds -1, so a coordinate the routine fails to write shows up as a mismatch.
    // This matters for the disjoint case, where zeros have to be written and not just left over.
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
    // Two unequal dimensions, so that swapped rows and columns would be noticed.
    MatrixDynamic<double> m(2, 3);
    EXPECT_EQ(m.rows(), 2);
    EXPECT_EQ(m.columns(), 3);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(m.data()[i], 0.0);
    m.at(1, 2) = 7.5;
    // Row-major order: row 1, column 2 of a matrix with 3 columns is element 1 * 3 + 2 = 5.
    EXPECT_EQ(m.data()[5], 7.5);
    m.at(0, 1) = -1.0;

    MatrixDynamic<double> copy(m);
    EXPECT_NE(copy.data(), m.data()); // the copy owns its elements
    copy.at(1, 2) = 1.0;
    EXPECT_EQ(m.at(1, 2), 7.5);
    EXPECT_EQ(copy.at(0, 1), -1.0);

    MatrixDynamic<double> assigned(5, 5);
    // The target starts larger and with another shape, so assignment has to replace the dimensions
    // as well as the elements. A target that kept its 5 columns would find (1, 2) at index 7
    // instead of 5.
    assigned = m;
    EXPECT_EQ(assigned.rows(), 2);
    EXPECT_EQ(assigned.columns(), 3);
    EXPECT_EQ(assigned.at(1, 2), 7.5);
    EXPECT_NE(assigned.data(), m.data());

    MatrixDynamic<double> moved(std::move(copy));
    EXPECT_EQ(moved.at(1, 2), 1.0);
    // Reading the source after the move is intended here: the class promises a 0 x 0 matrix with a
    // null pointer, which is more than the unspecified state that a moved-from object usually has.
    EXPECT_EQ(copy.rows(), 0);
    EXPECT_EQ(copy.data(), nullptr);

    const MatrixDynamic<double> empty;
    EXPECT_EQ(empty.rows(), 0);
    EXPECT_EQ(empty.columns(), 0);
    EXPECT_EQ(empty.data(), nullptr);
    // A negative dimension has to be refused before it is turned into an unsigned element count,
    // where it would become a huge allocation.
    EXPECT_THROW(MatrixDynamic<double>(-1, 3), std::length_error);

    MatrixBase<double>* base = new MatrixDynamic<double>(3, 3);
    delete base; // through the base: the elements are freed (checked by the leak detector)
}

TEST(MatrixRoutines, ClipCases)
{
    // A projective map that is affine within the tolerance must not divide.
    const double nearlyAffine[9] = {2, 0, 0, 0, 2, 0, 0, 0, 1.0000001};
    // Adds (10, 20): with row vectors x' = x + 10 and y' = y + 20, so (1, 2) becomes (11, 22).
    const double shift[9] = {1, 0, 0, 0, 1, 0, 10, 20, 1};
    struct Case {
        const char* what;
        const double* out;
        const double* in;
        Box clipRect;
        Box src;
        // The right and bottom edges carry kEps even when the box has no width or height, so a
        // degenerate source still gives a box that is not empty. Disjoint rectangles give four
        // plain zeros without the margin. In the nearly affine case a division by w would turn 6
        // into about 5.9999994, far outside the tolerance of 1e-12.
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
    for (const Case& c : cases)
        expectBox(clip(c.out, c.in, c.clipRect, c.src), c.expected, c.what);
}

TEST(MatrixRoutines, ClipProjectiveMapDivides)
{
    // w = 0.01 x + 1: the source square (0, 0)-(10, 10) maps to a trapezoid inside the clip.
    const double projective[9] = {1, 0, 0.01, 0, 1, 0, 0, 0, 1};
    // At x = 10 the divisor is 1.1, so the corner (10, 0) lands on (9.09, 0) and (10, 10) on
    // (9.09, 9.09). At x = 0 it is 1, so (0, 10) stays and gives the bottom edge of 10.
    const Box b = clip(kIdentity, projective, {{-100, -100, 100, 100}}, {{0, 0, 10, 10}});
    expectBox(b, {{0, 0, 10 / 1.1 + kEps, 10 + kEps}}, "projective");

    // Mapping back through the inverse gives the source box again.
    const double inverse[9] = {1, 0, -0.01, 0, 1, 0, 0, 0, 1};
    // The right edge 10 / 1.1 = 9.0909 meets w = 1 - 0.090909 = 0.90909 on the way back, and
    // 9.0909 / 0.90909 = 10. The looser 1e-9 leaves room for the rounding of two divisions.
    const Box back = clip(inverse, projective, {{-100, -100, 100, 100}}, {{0, 0, 10, 10}});
    EXPECT_NEAR(back.v[0], 0, 1e-9);
    EXPECT_NEAR(back.v[1], 0, 1e-9);
    EXPECT_NEAR(back.v[2], 10 + kEps, 1e-9);
    EXPECT_NEAR(back.v[3], 10 + kEps, 1e-9);
}

TEST(MatrixRoutines, ClipRotatedSquareByItsCrossings)
{
    // A diamond around (5, 5) with corners 8 from the centre, clipped by (0, 0)-(10, 10): the part
    // inside is bounded by the clip's corners and the crossings on its edges.
    const double c = std::cos(M_PI / 4), s = std::sin(M_PI / 4);
    // Turns the square by 45 degrees and moves its first corner to (5, -3). With a side of 2 *
    // half, about 11.31, the others land on (13, 5), (5, 13) and (-3, 5).
    const double rotate[9] = {c, s, 0, -s, c, 0, 5, 5 - 8, 1};
    const double half = 8 / std::sqrt(2.0);
    // No corner of either shape lies inside the other: (0, 0) has |x - 5| + |y - 5| = 10, more
    // than 8, and the diamond's tips are 3 outside the clip. The box therefore comes from edge
    // crossings such as (2, 0), (8, 0) and (10, 2).
    const Box b = clip(kIdentity, rotate, {{0, 0, 10, 10}}, {{0, 0, 2 * half, 2 * half}});
    EXPECT_NEAR(b.v[0], 0, 1e-9);
    EXPECT_NEAR(b.v[1], 0, 1e-9);
    EXPECT_NEAR(b.v[2], 10 + kEps, 1e-9);
    EXPECT_NEAR(b.v[3], 10 + kEps, 1e-9);
}

TEST(MatrixRoutines, ConvexQuads)
{
    struct Case {
        const char* what;
        // Four x, y pairs in outline order. The quad is convex when the cross products of
        // successive edges don't differ in sign; zeros are allowed, which is why collinear and
        // repeated points pass. The reflex corner gives 1 and then -1.5, so it fails. The tiny
        // quads have products near 1e-300, which a fixed tolerance would take for zero, and the
        // crossed one would then pass.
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
    for (const Case& c : cases)
        EXPECT_EQ(isConvexQuad(c.q), c.convex) << c.what;
}

namespace {

// Fills a matrix from a row-major list. The list must not be longer than rows * columns, since the
// copy goes straight into the storage; a shorter one leaves zeros at the end.
MatrixDynamic<double> matrix(std::int32_t rows, std::int32_t columns, std::vector<double> values)
{
    MatrixDynamic<double> m(rows, columns);
    for (std::size_t i = 0; i < values.size(); ++i)
        m.data()[i] = values[i];
    return m;
}

// Returns the message of a MatrixError, or a text that matches no expected message. Other
// exception types pass through and fail the test by themselves.
std::string errorOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const MatrixError& e) {
        return e.what();
    }
    return "no error";
}

} // namespace

TEST(MatrixRoutines, ReshapeKeepsLinearOrderAndPadsWithZeros)
{
    MatrixDynamic<double> m = matrix(2, 2, {1, 2, 3, 4});
    // The elements are kept by linear index and not by position: 4 moves from (1, 0) at index 2 +
    // 1 = 3 to the same index 3, which is (1, 0) in the wider matrix, while 3 moves up into row 0.
    m.reshape(2, 3);
    ASSERT_EQ(m.rows(), 2);
    ASSERT_EQ(m.columns(), 3);
    const double grown[6] = {1, 2, 3, 4, 0, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(m.data()[i], grown[i]) << i;
    // Shrinking cuts the linear sequence after three elements, so the last one left is 3.
    m.reshape(1, 3);
    EXPECT_EQ(m.at(0, 2), 3.0);
    m.reshape(0, 0);
    EXPECT_EQ(m.data(), nullptr);
    EXPECT_THROW(m.reshape(-1, 2), std::length_error);
}

TEST(MatrixRoutines, ProductsTransposeAndDiagonal)
{
    const MatrixDynamic<double> a = matrix(2, 3, {1, 2, 3, 4, 5, 6});
    const MatrixDynamic<double> b = matrix(3, 2, {7, 8, 9, 10, 11, 12});
    // The first element is 1 * 7 + 2 * 9 + 3 * 11 = 58 and the third 4 * 7 + 5 * 9 + 6 * 11 = 139.
    // Small integers are exact in a double, so these checks need no tolerance.
    const MatrixDynamic<double> ab = a * b;
    ASSERT_EQ(ab.rows(), 2);
    ASSERT_EQ(ab.columns(), 2);
    EXPECT_EQ(ab.at(0, 0), 58);
    EXPECT_EQ(ab.at(0, 1), 64);
    EXPECT_EQ(ab.at(1, 0), 139);
    EXPECT_EQ(ab.at(1, 1), 154);
    EXPECT_EQ((a * std::vector<double>{1, 0, -1}), (std::vector<double>{-2, -2}));

    const MatrixDynamic<double> t = Transpose(a);
    ASSERT_EQ(t.rows(), 3);
    ASSERT_EQ(t.columns(), 2);
    EXPECT_EQ(t.at(2, 0), 3);
    EXPECT_EQ(t.at(0, 1), 4);

    const MatrixDynamic<double> d = DiagonalMatrix({2, 3, 4});
    ASSERT_EQ(d.rows(), 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(d.at(r, c), r == c ? r + 2 : 0);
    // An empty product carries no storage.
    EXPECT_EQ((MatrixDynamic<double>(0, 2) * MatrixDynamic<double>(2, 0)).data(), nullptr);
}

TEST(MatrixRoutines, SumsAndScaledCopies)
{
    const MatrixDynamic<double> a = matrix(2, 3, {1, 2, 3, 4, 5, 6});
    const MatrixDynamic<double> b = matrix(2, 3, {0.5, -2, 0, 10, 1, -6});
    const MatrixDynamic<double> sum = a + b;
    ASSERT_EQ(sum.rows(), 2);
    ASSERT_EQ(sum.columns(), 3);
    // The operands are chosen so that sums such as 0.5 + 1 and 2 - 2 are exact in binary and can
    // be compared with ==.
    const double want[6] = {1.5, 0, 3, 14, 6, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(sum.data()[i], want[i]) << i;

    const MatrixDynamic<double> scaled = ScaleMatrix(-0.5, a);
    ASSERT_EQ(scaled.rows(), 2);
    ASSERT_EQ(scaled.columns(), 3);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(scaled.data()[i], -0.5 * (i + 1)) << i;
    EXPECT_EQ(a.at(1, 2), 6.0); // the arguments stay
    EXPECT_EQ(ScaleMatrix(3.0, MatrixDynamic<double>()).rows(), 0);
    EXPECT_EQ((MatrixDynamic<double>() + MatrixDynamic<double>()).data(), nullptr);
}

TEST(MatrixRoutines, ErrorsNameTheFailingOperation)
{
    const MatrixDynamic<double> m33 = matrix(3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1});
    // The text tells which stage gave up. A dimension of 1 is refused by Invert itself, and a 3 x
    // 3 by its determinant, where NaN must fail too although it compares false with a limit. The 2
    // x 2 swap is invertible, but its first pivot is 0 and it ends in the elimination error. The 2
    // x 3 is turned into its 3 x 3 normal matrix diag(1, 1, 0), whose determinant is 0.
    const struct Case {
        const char* what;
        std::function<void()> work;
        const char* text;
    } cases[] = {
        {"3x3 by 2x3", [&] { (void)(m33 * MatrixDynamic<double>(2, 3)); }, "Matrix operator* error"},
        {"3x3 by vector of 2", [&] { (void)(m33 * std::vector<double>{1, 2}); }, "Matrix operator* error"},
        {"1 x 3", [] { (void)Invert(MatrixDynamic<double>(1, 3)); }, "Matrix Invert error"},
        {"3 x 1", [] { (void)Invert(MatrixDynamic<double>(3, 1)); }, "Matrix Invert error"},
        {"determinant 1e-17", [] { (void)Invert(matrix(3, 3, {1e-17, 0, 0, 0, 1, 0, 0, 0, 1})); },
         "Matrix Invert3by3 error"},
        {"swap needs a row exchange", [] { (void)Invert(matrix(2, 2, {0, 1, 1, 0})); },
         "Matrix InvertNbyN error"},
        {"2 x 3 has a singular normal matrix", [] { (void)Invert(matrix(2, 3, {1, 0, 0, 0, 1, 0})); },
         "Matrix Invert3by3 error"},
        {"NaN determinant", [] { (void)Invert(matrix(3, 3, {NAN, 0, 0, 0, 1, 0, 0, 0, 1})); },
         "Matrix Invert3by3 error"},
        {"3x3 plus 3x2", [&] { (void)(m33 + MatrixDynamic<double>(3, 2)); }, "Matrix operator+ error"},
        {"3x3 plus 2x3", [&] { (void)(m33 + MatrixDynamic<double>(2, 3)); }, "Matrix operator+ error"},
        {"3x3 plus empty", [&] { (void)(m33 + MatrixDynamic<double>()); }, "Matrix operator+ error"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf(c.work), c.text) << c.what;
    // The error is a standard runtime error for callers that catch those.
    EXPECT_THROW((void)(m33 * MatrixDynamic<double>(2, 3)), std::runtime_error);
}

TEST(MatrixRoutines, InversesOfSquareAndTallMatrices)
{
    // The 3 x 3 takes the determinant route and the other sizes the general elimination, as the
    // error texts of the previous test show, so both are covered.
    const struct Case {
        const char* what;
        MatrixDynamic<double> m;
    } cases[] = {
        {"3x3", matrix(3, 3, {2, 1, 0, 1, 3, 1, 0, 1, 4})},
        {"2x2", matrix(2, 2, {4, 7, 2, 6})},
        {"4x4", matrix(4, 4, {5, 1, 0, 2, 1, 4, 1, 0, 0, 1, 3, 1, 2, 0, 1, 6})},
    };
    for (const Case& c : cases) {
        const MatrixDynamic<double> inv = Invert(c.m);
        const MatrixDynamic<double> product = c.m * inv;
        for (int r = 0; r < c.m.rows(); ++r)
            for (int col = 0; col < c.m.columns(); ++col)
                EXPECT_NEAR(product.at(r, col), r == col ? 1.0 : 0.0, 1e-12) << c.what;
    }
    // A tall matrix of full column rank: its left pseudo-inverse, 2 x 3, undoes it from the left.
    const MatrixDynamic<double> tall = matrix(3, 2, {1, 0, 0, 1, 1, 1});
    // The normal matrix of tall is (2, 1; 1, 2) with the inverse (2, -1; -1, 2) / 3. Multiplied by
    // the transpose of tall, that gives the rows (2, -1, 1) / 3 and (-1, 2, 1) / 3.
    const MatrixDynamic<double> pseudo = Invert(tall);
    ASSERT_EQ(pseudo.rows(), 2);
    ASSERT_EQ(pseudo.columns(), 3);
    const double want[6] = {2.0 / 3, -1.0 / 3, 1.0 / 3, -1.0 / 3, 2.0 / 3, 1.0 / 3};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(pseudo.data()[i], want[i], 1e-12) << i;
    const MatrixDynamic<double> left = pseudo * tall;
    EXPECT_NEAR(left.at(0, 0), 1, 1e-12);
    EXPECT_NEAR(left.at(0, 1), 0, 1e-12);
    // No argument changes.
    EXPECT_EQ(tall.at(2, 1), 1.0);
}
