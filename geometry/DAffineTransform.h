#pragma once
// The 3 x 3 transform of the display and of the resamplers, with its mapping rule. Pure
// geometry: no drawing, usable below the display.

#include "frame/Rect.h"

#include <cstdint>

namespace Zenfa {

// Matrix in row order. A point (x, y) maps to X = m11 x + m21 y + m31, Y = m12 x + m22 y + m32
// and W = m13 x + m23 y + m33; X and Y are divided by W only when the matrix is projective.
struct DAffineTransform {
    // The limit of the projective test: the single-precision 1e-6, used as a double, so that
    // matrices built in single precision elsewhere give the same answer.
    static constexpr double Epsilon = double(1e-6f);

    double m11 = 1.0, m12 = 0.0, m13 = 0.0;
    double m21 = 0.0, m22 = 1.0, m23 = 0.0;
    double m31 = 0.0, m32 = 0.0, m33 = 1.0;
    // Carried along with the matrix and copied with it; never read by the mapping.
    std::int64_t extra1 = 0;
    std::int64_t extra2 = 0;

    constexpr DAffineTransform() = default;
    constexpr DAffineTransform(double a11, double a12, double a13, double a21, double a22, double a23,
                               double a31, double a32, double a33)
        : m11(a11), m12(a12), m13(a13), m21(a21), m22(a22), m23(a23), m31(a31), m32(a32), m33(a33)
    {
    }

    // Affine when |m13|, |m23| and |m33 - 1| are all at most Epsilon: points are then never divided.
    bool isAffine() const;
    // The point mapped with the division rule; a W of 0 gives infinite or NaN coordinates.
    DPoint map(double x, double y) const;
    DPoint map(const DPoint& p) const { return map(p.x, p.y); }

    double determinant() const;
    // The adjugate divided by the determinant; a singular matrix gives non-finite entries.
    DAffineTransform inverted() const;
    // The nine entries in row order.
    void toArray(double out[9]) const;

    bool operator==(const DAffineTransform& o) const;
    bool operator!=(const DAffineTransform& o) const { return !(*this == o); }
};

} // namespace Zenfa
