#include "document/LayerGeometry.h"

#include "display/MapBoundingRect.h"

#include <cmath>

namespace Zenfa::Document {

namespace {

constexpr double kEps = DAffineTransform::Epsilon;
constexpr double kPi = 3.14159265358979323846;

DAffineTransform multiply(const DAffineTransform& a, const DAffineTransform& b)
{
    DAffineTransform r(a.m11 * b.m11 + a.m12 * b.m21 + a.m13 * b.m31, a.m11 * b.m12 + a.m12 * b.m22 + a.m13 * b.m32,
                       a.m11 * b.m13 + a.m12 * b.m23 + a.m13 * b.m33, a.m21 * b.m11 + a.m22 * b.m21 + a.m23 * b.m31,
                       a.m21 * b.m12 + a.m22 * b.m22 + a.m23 * b.m32, a.m21 * b.m13 + a.m22 * b.m23 + a.m23 * b.m33,
                       a.m31 * b.m11 + a.m32 * b.m21 + a.m33 * b.m31, a.m31 * b.m12 + a.m32 * b.m22 + a.m33 * b.m32,
                       a.m31 * b.m13 + a.m32 * b.m23 + a.m33 * b.m33);
    return r;
}

DAffineTransform translation(double tx, double ty)
{
    return DAffineTransform(1, 0, 0, 0, 1, 0, tx, ty, 1);
}

bool rotationIsIdentity(float angle)
{
    return std::fabs(angle) <= 1e-6f;
}
bool pairNear(const DPoint& p, double x, double y)
{
    return std::fabs(p.x - x) <= kEps && std::fabs(p.y - y) <= kEps;
}

} // namespace

bool LayerGeometry::IsNull() const
{
    return rect.isEmpty() && (rect.right < 0 || rect.bottom < 0);
}

bool LayerGeometry::linearIsIdentity() const
{
    return rotationIsIdentity(angle) && pairNear(projective, 0, 0) && pairNear(shear, 0, 0) &&
           pairNear(scale, 1, 1);
}

// T(-pivot) S K P R: everything but the final translation.
DAffineTransform LayerGeometry::linearPart() const
{
    DAffineTransform m = translation(-halfSize.x, -halfSize.y);
    if (!pairNear(scale, 1, 1))
        m = multiply(m, DAffineTransform(scale.x, 0, 0, 0, scale.y, 0, 0, 0, 1));
    if (!pairNear(shear, 0, 0))
        m = multiply(m, DAffineTransform(1, shear.y, 0, shear.x, 1, 0, 0, 0, 1));
    if (!pairNear(projective, 0, 0))
        m = multiply(m, DAffineTransform(1, 0, projective.x, 0, 1, projective.y, 0, 0, 1));
    if (!rotationIsIdentity(angle)) {
        const double r = double(angle) * kPi / 180.0;
        const double c = std::cos(r), s = std::sin(r);
        m = multiply(m, DAffineTransform(c, s, 0, -s, c, 0, 0, 0, 1));
    }
    return m;
}

void LayerGeometry::UpdateMatrices()
{
    matrix = multiply(linearPart(), translation(centre.x, centre.y));
    const double det = matrix.determinant();
    DAffineTransform inv = det != 0.0 ? matrix.inverted() : DAffineTransform();
    double v[9];
    inv.toArray(v);
    for (double x : v) {
        if (!std::isfinite(x)) {
            inv = DAffineTransform();
            break;
        }
    }
    inverse = inv;
}

DPoint LayerGeometry::BoundsOrigin() const
{
    if (IsNull())
        return DPoint(0.0, 0.0);
    if (linearIsIdentity())
        return halfSize;
    const double w = double(rect.right) - rect.left;
    const double h = double(rect.bottom) - rect.top;
    const DRect box = GPU::MapBoundingRect(linearPart(), DRect(0.0, 0.0, w, h));
    return DPoint(-box.x1, -box.y1);
}

void LayerGeometry::SetRect(const IPoint& position, const ISize& size)
{
    rect = IRect(position, size);
    halfSize = DPoint(size.width * 0.5, size.height * 0.5);
    const DPoint origin = BoundsOrigin();
    centre = DPoint(position.x + origin.x, position.y + origin.y);
    UpdateMatrices();
}

} // namespace Zenfa::Document
