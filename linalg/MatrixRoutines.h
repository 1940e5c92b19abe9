#pragma once
// Small numeric routines of the engine's numeric library that other subsystems use: the dense
// row-major matrix with its arithmetic, the bounds of the part of a projected rectangle inside a
// clip rectangle, and the convexity test of a projected rectangle.

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace Zenfa {

// Element (r, c) lives at index r x columns + c.
template <typename T> class MatrixBase {
public:
    virtual ~MatrixBase() = default;

    std::int32_t columns() const { return m_columns; }
    std::int32_t rows() const { return m_rows; }
    T* data() { return m_data; }
    const T* data() const { return m_data; }
    T& at(std::int32_t r, std::int32_t c)
    {
        return m_data[std::size_t(r) * std::size_t(m_columns) + std::size_t(c)];
    }
    const T& at(std::int32_t r, std::int32_t c) const
    {
        return m_data[std::size_t(r) * std::size_t(m_columns) + std::size_t(c)];
    }

protected:
    MatrixBase() = default;
    MatrixBase(const MatrixBase&) = default;
    MatrixBase& operator=(const MatrixBase&) = default;

    std::int32_t m_columns = 0;
    std::int32_t m_rows = 0;
    T* m_data = nullptr;
};

// A matrix that owns its elements, value-initialised (zero for numbers) when made.
template <typename T> class MatrixDynamic : public MatrixBase<T> {
public:
    MatrixDynamic() = default;
    // Throws std::length_error for a negative size.
    MatrixDynamic(std::int32_t rows, std::int32_t columns);
    MatrixDynamic(const MatrixDynamic& other);
    MatrixDynamic(MatrixDynamic&& other) noexcept;
    MatrixDynamic& operator=(const MatrixDynamic& other);
    MatrixDynamic& operator=(MatrixDynamic&& other) noexcept;
    ~MatrixDynamic() override = default;

    // Sets both counts; the element array, row by row, grows with zeros or is shortened, so the
    // elements keep their linear positions, not their (row, column) places. Throws
    // std::length_error for a negative size.
    void reshape(std::int32_t rows, std::int32_t columns);

private:
    void adopt();

    std::vector<T> m_elements;
};

extern template class MatrixBase<double>;
extern template class MatrixDynamic<double>;

// The one exception of the matrix arithmetic; what() is the failing operation's text.
class MatrixError : public std::runtime_error {
public:
    explicit MatrixError(const char* message) : std::runtime_error(message) {}
};

// Matrix arithmetic in double. None changes its arguments; a failure creates no result.
// "Matrix operator* error" unless a's columns equal b's rows. Sums run over k from 0 in order.
MatrixDynamic<double> operator*(const MatrixDynamic<double>& a, const MatrixDynamic<double>& b);
// One entry per row of m; "Matrix operator* error" unless v has one entry per column.
std::vector<double> operator*(const MatrixDynamic<double>& m, const std::vector<double>& v);
// "Matrix operator+ error" unless both have the same row and column counts.
MatrixDynamic<double> operator+(const MatrixDynamic<double>& a, const MatrixDynamic<double>& b);
// m with every element multiplied by s.
MatrixDynamic<double> ScaleMatrix(double s, const MatrixDynamic<double>& m);
MatrixDynamic<double> Transpose(const MatrixDynamic<double>& m);
MatrixDynamic<double> DiagonalMatrix(const std::vector<double>& v);
// "Matrix Invert error" below 2 rows or columns. A non-square matrix gives its left
// pseudo-inverse, inv(mT m) mT; a 3 x 3 goes to Invert3by3, any other square size to InvertNbyN.
MatrixDynamic<double> Invert(const MatrixDynamic<double>& m);
// The adjugate over the determinant; "Matrix Invert3by3 error" when |det| < 1e-16 or m is not
// 3 x 3.
MatrixDynamic<double> Invert3by3(const MatrixDynamic<double>& m);
// Gauss-Jordan elimination without row exchanges: a pivot below 1e-16 in magnitude fails with
// "Matrix InvertNbyN error" even when the matrix is invertible (as does a non-square m).
MatrixDynamic<double> InvertNbyN(const MatrixDynamic<double>& m);

// A 3 x 3 transform is nine doubles m0 .. m8 mapping (x, y) to (m0 x + m3 y + m6, m1 x + m4 y + m7),
// divided by w = m2 x + m5 y + m8 unless the transform is affine within 1e-6.
//
// Writes to bounds (x0, y0, x1, y1) the bounding box, in outMap's space, of the part of clip
// that lies inside src mapped through inMap (corners of either inside the other and the crossings
// of their edges, each mapped through outMap); all zero when fewer than three such points exist.
// A maximum equal to the minimum is widened by 1e-5 so that the box is never empty.
void clipProjectedRect(const double outMap[9], const double inMap[9], const double clip[4],
                       const double src[4], double bounds[4]);

// True unless, for some edge, the two other points lie strictly on opposite sides of it. Points
// on an edge's line count on either side, so degenerate quadrilaterals are convex.
bool isConvexQuad(const double quad[8]);

} // namespace Zenfa
