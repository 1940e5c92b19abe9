/*
 * Supplies arithmetic on dense double matrices, two geometry routines on quadrilaterals, and the
 * explicit instantiations that the header's extern template lines refer to. Operations whose
 * operand sizes can clash check them first and throw MatrixError; results are new objects. Invert
 * picks a method by shape and ends in Invert3by3 or InvertNbyN. clipProjectedRect uses plain
 * arrays instead: it projects corners with mapPoint, collects the outline of the overlap and grows
 * a box around it.
 */
#include "linalg/MatrixRoutines.h"
#include "linalg/MatrixDynamic_impl.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace Zenfa {

template class MatrixBase<double>;
template class MatrixDynamic<double>;

namespace {

struct Pt {
    double x;
    double y;
};

Pt operator-(const Pt& a, const Pt& b)
{
    return {a.x - b.x, a.y - b.y};
}

double cross(const Pt& a, const Pt& b)
{
    return a.x * b.y - a.y * b.x;
}

// The tolerances are single-precision constants used as doubles.
const double kAffineTolerance = double(1e-6f);
const double kParallelTolerance = double(1e-6f);
const double kWiden = double(1e-5f);

// m[6] and m[7] are the shift. The division is skipped when the transform is affine within the
// tolerance, as w then counts as 1. With m[8] = 2 and the rest as in the identity, (4, 6) becomes
// (2, 3).
Pt mapPoint(const double m[9], const Pt& p)
{
    double x = m[0] * p.x + m[3] * p.y + m[6];
    double y = m[1] * p.x + m[4] * p.y + m[7];
    if (std::fabs(m[2]) > kAffineTolerance || std::fabs(m[5]) > kAffineTolerance ||
        std::fabs(m[8] - 1.0) > kAffineTolerance) {
        const double w = m[2] * p.x + m[5] * p.y + m[8];
        x /= w;
        y /= w;
    }
    return {x, y};
}

// The border of a quadrilateral whose corners turn the positive way counts as inside.
bool insideQuad(const Pt& p, const Pt v[4])
{
    // The sign of each c tells the side of one edge, and four equal answers mean inside, whichever
    // way the corners turn. Zero counts as not negative, so when the corners turn the negative way
    // a border point is outside.
    int negative = 0;
    for (int k = 0; k < 4; ++k) {
        const Pt& a = v[k];
        const Pt& b = v[(k + 1) % 4];
        const double c = (p.y - a.y) * (b.x - a.x) - (p.x - a.x) * (b.y - a.y);
        if (c < 0)
            ++negative;
    }
    return negative == 0 || negative == 4;
}

} // namespace

void clipProjectedRect(const double outMap[9], const double inMap[9], const double clip[4],
                       const double src[4], double bounds[4])
{
    const Pt srcCorners[4] = {{src[0], src[1]}, {src[2], src[1]}, {src[2], src[3]}, {src[0], src[3]}};
    Pt q[4];
    for (int i = 0; i < 4; ++i)
        q[i] = mapPoint(inMap, srcCorners[i]);
    const Pt k[4] = {{clip[0], clip[1]}, {clip[2], clip[1]}, {clip[2], clip[3]}, {clip[0], clip[3]}};

    std::vector<Pt> points;
    points.reserve(24);
    // The tests all happen in the space of clip; a point goes through outMap only once it is
    // accepted.
    for (int i = 0; i < 4; ++i) {
        if (insideQuad(q[i], k))
            points.push_back(mapPoint(outMap, q[i]));
        if (insideQuad(k[i], q))
            points.push_back(mapPoint(outMap, k[i]));
        // Both edges run from a corner back to the previous one. The crossing solves k[i] + s e =
        // q[j] + t f: the cross product with e removes s and gives t, the one with f removes t and
        // gives s.
        const Pt e = k[(i + 3) % 4] - k[i];
        for (int j = 0; j < 4; ++j) {
            const Pt f = q[(j + 3) % 4] - q[j];
            const Pt r = k[i] - q[j];
            const double d = cross(e, f);
            if (std::fabs(d) <= kParallelTolerance)
                continue;
            const double t = cross(e, r) / d; // along the edge of the projected rectangle
            const double s = cross(f, r) / d; // along the clip edge
            // Written as a negated test so that NaN parameters are rejected too.
            if (!(t >= 0.0 && t <= 1.0 && s >= 0.0 && s <= 1.0))
                continue;
            points.push_back(mapPoint(outMap, {k[i].x + s * e.x, k[i].y + s * e.y}));
        }
    }

    if (points.size() < 3) {
        bounds[0] = bounds[1] = bounds[2] = bounds[3] = 0.0;
        return;
    }
    const Pt p0 = points[0];
    Pt p1 = points[1];
    // The first two points set up a box with some extent on each axis. Later maxima take p + 1e-5,
    // so the points (0, 0), (10, 0), (10, 10) give a box from (0, 0) to about (10.00001,
    // 10.00001).
    if (p1.x == p0.x)
        p1.x += kWiden;
    if (p1.y == p0.y)
        p1.y += kWiden;
    Pt lo{std::min(p0.x, p1.x), std::min(p0.y, p1.y)};
    Pt hi{std::max(p0.x, p1.x), std::max(p0.y, p1.y)};
    for (std::size_t n = 2; n < points.size(); ++n) {
        const Pt& p = points[n];
        if (lo.x >= hi.x || lo.y >= hi.y) {
            lo = p;
            hi = {p.x + kWiden, p.y + kWiden};
        } else {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x + kWiden), std::max(hi.y, p.y + kWiden)};
        }
    }
    bounds[0] = lo.x;
    bounds[1] = lo.y;
    bounds[2] = hi.x;
    bounds[3] = hi.y;
}

using Matrix = MatrixDynamic<double>;

Matrix operator*(const Matrix& a, const Matrix& b)
{
    if (a.columns() != b.rows())
        throw MatrixError("Matrix operator* error");
    Matrix r(a.rows(), b.columns());
    for (std::int32_t i = 0; i < a.rows(); ++i)
        for (std::int32_t j = 0; j < b.columns(); ++j) {
            double sum = 0.0;
            for (std::int32_t k = 0; k < a.columns(); ++k)
                sum += a.at(i, k) * b.at(k, j);
            r.at(i, j) = sum;
        }
    return r;
}

std::vector<double> operator*(const Matrix& m, const std::vector<double>& v)
{
    if (std::size_t(m.columns()) != v.size())
        throw MatrixError("Matrix operator* error");
    std::vector<double> r(std::size_t(m.rows()), 0.0);
    for (std::int32_t i = 0; i < m.rows(); ++i) {
        double sum = 0.0;
        for (std::int32_t k = 0; k < m.columns(); ++k)
            sum += m.at(i, k) * v[std::size_t(k)];
        r[std::size_t(i)] = sum;
    }
    return r;
}

Matrix operator+(const Matrix& a, const Matrix& b)
{
    if (a.rows() != b.rows() || a.columns() != b.columns())
        throw MatrixError("Matrix operator+ error");
    Matrix r(a.rows(), a.columns());
    const std::size_t n = std::size_t(a.rows()) * std::size_t(a.columns());
    for (std::size_t k = 0; k < n; ++k)
        r.data()[k] = a.data()[k] + b.data()[k];
    return r;
}

Matrix ScaleMatrix(double s, const Matrix& m)
{
    Matrix r(m);
    const std::size_t n = std::size_t(m.rows()) * std::size_t(m.columns());
    for (std::size_t k = 0; k < n; ++k)
        r.data()[k] *= s;
    return r;
}

Matrix Transpose(const Matrix& m)
{
    Matrix r(m.columns(), m.rows());
    for (std::int32_t i = 0; i < m.rows(); ++i)
        for (std::int32_t j = 0; j < m.columns(); ++j)
            r.at(j, i) = m.at(i, j);
    return r;
}

Matrix DiagonalMatrix(const std::vector<double>& v)
{
    // The count is checked before the cast below, which could not hold a larger value.
    if (v.size() > std::size_t(std::numeric_limits<std::int32_t>::max()))
        throw std::length_error("matrix size");
    const auto n = std::int32_t(v.size());
    Matrix r(n, n);
    for (std::int32_t k = 0; k < n; ++k)
        r.at(k, k) = v[std::size_t(k)];
    return r;
}

Matrix Invert(const Matrix& m)
{
    if (m.rows() < 2 || m.columns() < 2)
        throw MatrixError("Matrix Invert error");
    if (m.rows() != m.columns()) {
        const Matrix t = Transpose(m);
        // t * m is square, so the recursion goes one level deep. A 4 x 2 matrix gives a 2 x 2
        // product, whose inverse times the 2 x 4 transpose is a 2 x 4 result.
        return Invert(t * m) * t;
    }
    if (m.rows() == 3)
        return Invert3by3(m);
    return InvertNbyN(m);
}

Matrix Invert3by3(const Matrix& m)
{
    if (m.rows() != 3 || m.columns() != 3)
        throw MatrixError("Matrix Invert3by3 error");
    const double a00 = m.at(0, 0), a01 = m.at(0, 1), a02 = m.at(0, 2);
    const double a10 = m.at(1, 0), a11 = m.at(1, 1), a12 = m.at(1, 2);
    const double a20 = m.at(2, 0), a21 = m.at(2, 1), a22 = m.at(2, 2);
    // Cofactors of the first row serve twice: they give the determinant and, divided by it, the
    // first column of the inverse. For diag(2, 4, 5), c00 is 20 and det is 40, so element (0, 0)
    // becomes 0.5.
    const double c00 = a11 * a22 - a12 * a21;
    const double c01 = a12 * a20 - a10 * a22;
    const double c02 = a10 * a21 - a11 * a20;
    const double det = a00 * c00 + a01 * c01 + a02 * c02;
    if (!(std::fabs(det) >= 1e-16)) // a NaN determinant fails as well
        throw MatrixError("Matrix Invert3by3 error");
    Matrix r(3, 3);
    r.at(0, 0) = c00 / det;
    r.at(0, 1) = (a02 * a21 - a01 * a22) / det;
    r.at(0, 2) = (a01 * a12 - a02 * a11) / det;
    r.at(1, 0) = c01 / det;
    r.at(1, 1) = (a00 * a22 - a02 * a20) / det;
    r.at(1, 2) = (a02 * a10 - a00 * a12) / det;
    r.at(2, 0) = c02 / det;
    r.at(2, 1) = (a01 * a20 - a00 * a21) / det;
    r.at(2, 2) = (a00 * a11 - a01 * a10) / det;
    return r;
}

Matrix InvertNbyN(const Matrix& m)
{
    if (m.rows() != m.columns())
        throw MatrixError("Matrix InvertNbyN error");
    const std::int32_t n = m.rows();
    // The left half starts as m and the right half as the identity. The row steps that turn the
    // left half into the identity turn the right half into the inverse.
    Matrix w(n, 2 * n);
    for (std::int32_t i = 0; i < n; ++i) {
        for (std::int32_t j = 0; j < n; ++j)
            w.at(i, j) = m.at(i, j);
        w.at(i, n + i) = 1.0;
    }
    for (std::int32_t k = 0; k < n; ++k) {
        // Copied out because the division loop overwrites this element at j = k; factor is taken
        // aside for the same reason. The negated comparison makes a NaN pivot fail as well.
        const double pivot = w.at(k, k);
        if (!(std::fabs(pivot) >= 1e-16))
            throw MatrixError("Matrix InvertNbyN error");
        for (std::int32_t j = 0; j < 2 * n; ++j)
            w.at(k, j) /= pivot;
        for (std::int32_t i = 0; i < n; ++i) {
            // Rows above the pivot are cleared as well as those below, so no back substitution is
            // needed.
            if (i == k)
                continue;
            const double factor = -w.at(i, k);
            for (std::int32_t j = 0; j < 2 * n; ++j)
                w.at(i, j) += factor * w.at(k, j);
        }
    }
    Matrix r(n, n);
    for (std::int32_t i = 0; i < n; ++i)
        for (std::int32_t j = 0; j < n; ++j)
            r.at(i, j) = w.at(i, n + j);
    return r;
}

// quad holds x, y pairs. For each edge the sides of the two other corners are compared through the
// sign of s. With (0, 0), (4, 0), (1, 1), (0, 4), the edge from (4, 0) to (1, 1) gives 4 and -8,
// so the dent at (1, 1) makes the result false.
bool isConvexQuad(const double quad[8])
{
    for (int i = 0; i < 4; ++i) {
        const int n = (i + 1) % 4;
        const double px = quad[2 * i], py = quad[2 * i + 1];
        const double dx = quad[2 * n] - px, dy = quad[2 * n + 1] - py;
        double reference = 0.0;
        for (int k = 0; k < 4; ++k) {
            if (k == i || k == n)
                continue;
            const double s = (quad[2 * k] - px) * -dy + (quad[2 * k + 1] - py) * dx;
            if (s == 0.0)
                continue;
            if (reference == 0.0)
                reference = s;
            else if ((s < 0.0) != (reference < 0.0)) // the sign of the product, without underflow
                return false;
        }
    }
    return true;
}

} // namespace Zenfa
