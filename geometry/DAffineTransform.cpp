/*
 * Maps points through a 3 x 3 matrix and derives its determinant and inverse. Each call of map
 * consults isAffine first, so a matrix within Epsilon of affine is treated as exactly affine,
 * while inverted works from all nine entries.
 */
#include "geometry/DAffineTransform.h"

#include <cmath>

namespace Zenfa {

bool DAffineTransform::isAffine() const
{
    return std::fabs(m13) <= Epsilon && std::fabs(m23) <= Epsilon && std::fabs(m33 - 1.0) <= Epsilon;
}

DPoint DAffineTransform::map(double x, double y) const
{
    const double X = m11 * x + m21 * y + m31;
    const double Y = m12 * x + m22 * y + m32;
    // With m13 = 5e-7 and x = 1000, W would be 1.0005, but the matrix passes as affine and the
    // point stays undivided.
    if (isAffine())
        return {X, Y};
    const double W = m13 * x + m23 * y + m33;
    return {X / W, Y / W};
}

double DAffineTransform::determinant() const
{
    return m11 * (m22 * m33 - m23 * m32) - m12 * (m21 * m33 - m23 * m31) + m13 * (m21 * m32 - m22 * m31);
}

DAffineTransform DAffineTransform::inverted() const
{
    const double d = determinant();
    DAffineTransform r;
    r.m11 = (m22 * m33 - m23 * m32) / d;
    r.m12 = (m13 * m32 - m12 * m33) / d;
    r.m13 = (m12 * m23 - m13 * m22) / d;
    r.m21 = (m23 * m31 - m21 * m33) / d;
    r.m22 = (m11 * m33 - m13 * m31) / d;
    r.m23 = (m13 * m21 - m11 * m23) / d;
    r.m31 = (m21 * m32 - m22 * m31) / d;
    r.m32 = (m12 * m31 - m11 * m32) / d;
    r.m33 = (m11 * m22 - m12 * m21) / d;
    // Carried over unchanged, because operator== compares them along with the nine entries.
    r.extra1 = extra1;
    r.extra2 = extra2;
    return r;
}

void DAffineTransform::toArray(double out[9]) const
{
    const double v[9] = {m11, m12, m13, m21, m22, m23, m31, m32, m33};
    for (int i = 0; i < 9; ++i)
        out[i] = v[i];
}

// Exact comparison without Epsilon; a matrix holding a NaN does not even equal itself.
bool DAffineTransform::operator==(const DAffineTransform& o) const
{
    return m11 == o.m11 && m12 == o.m12 && m13 == o.m13 && m21 == o.m21 && m22 == o.m22 && m23 == o.m23 &&
           m31 == o.m31 && m32 == o.m32 && m33 == o.m33 && extra1 == o.extra1 && extra2 == o.extra2;
}

} // namespace Zenfa
