/*
 * Composes a layer's free transform into a matrix and takes such a matrix apart again. linearPart
 * multiplies the factors up to the rotation; UpdateMatrices appends the final translation and
 * derives the inverse. SetRect runs the whole chain: it stores rectangle and pivot, asks
 * BoundsOrigin where the translation must lie, then rebuilds both matrices. The fields are public,
 * so whoever changes one calls UpdateMatrices afterwards, or matrix and inverse stay stale.
 * Decompose works on its arguments alone.
 */
#include "document/LayerGeometry.h"

#include "geometry/MapBoundingRect.h"

#include <cmath>

namespace Zenfa::Document {

namespace {

constexpr double kEps = DAffineTransform::Epsilon;
constexpr double kPi = 3.14159265358979323846;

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

DAffineTransform multiplyTransforms(const DAffineTransform& a, const DAffineTransform& b)
{
    DAffineTransform r(
        a.m11 * b.m11 + a.m12 * b.m21 + a.m13 * b.m31, a.m11 * b.m12 + a.m12 * b.m22 + a.m13 * b.m32,
        a.m11 * b.m13 + a.m12 * b.m23 + a.m13 * b.m33, a.m21 * b.m11 + a.m22 * b.m21 + a.m23 * b.m31,
        a.m21 * b.m12 + a.m22 * b.m22 + a.m23 * b.m32, a.m21 * b.m13 + a.m22 * b.m23 + a.m23 * b.m33,
        a.m31 * b.m11 + a.m32 * b.m21 + a.m33 * b.m31, a.m31 * b.m12 + a.m32 * b.m22 + a.m33 * b.m32,
        a.m31 * b.m13 + a.m32 * b.m23 + a.m33 * b.m33);
    return r;
}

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
    // The leftmost factor acts on a point first, so the pivot shift has to start the product:
    // scale, shear and rotation then act about the pivot.
    DAffineTransform m = translation(-halfSize.x, -halfSize.y);
    if (!pairNear(scale, 1, 1))
        m = multiplyTransforms(m, DAffineTransform(scale.x, 0, 0, 0, scale.y, 0, 0, 0, 1));
    if (!pairNear(shear, 0, 0))
        m = multiplyTransforms(m, DAffineTransform(1, shear.y, 0, shear.x, 1, 0, 0, 0, 1));
    if (!pairNear(projective, 0, 0))
        m = multiplyTransforms(m, DAffineTransform(1, 0, projective.x, 0, 1, projective.y, 0, 0, 1));
    if (!rotationIsIdentity(angle)) {
        const double r = double(angle) * kPi / 180.0;
        const double c = std::cos(r), s = std::sin(r);
        m = multiplyTransforms(m, DAffineTransform(c, s, 0, -s, c, 0, 0, 0, 1));
    }
    return m;
}

void LayerGeometry::UpdateMatrices()
{
    matrix = multiplyTransforms(linearPart(), translation(centre.x, centre.y));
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
    // A 100 x 50 rectangle turned by 90 degrees has its pivot at (50, 25) and a box from (-25,
    // -50) to (25, 50), so the result is (25, 50). The translation applied last moves this box
    // without changing its shape.
    const double w = double(rect.right) - rect.left;
    const double h = double(rect.bottom) - rect.top;
    const DRect box = GPU::MapBoundingRect(linearPart(), DRect(0.0, 0.0, w, h));
    return DPoint(-box.x1, -box.y1);
}

void LayerGeometry::SetRect(const IPoint& position, const ISize& size)
{
    rect = IRect(position, size);
    halfSize = DPoint(size.width * 0.5, size.height * 0.5);
    // BoundsOrigin reads rect and halfSize, and UpdateMatrices reads centre, so this order is
    // binding.
    const DPoint origin = BoundsOrigin();
    centre = DPoint(position.x + origin.x, position.y + origin.y);
    UpdateMatrices();
}

bool LayerGeometry::Decompose(TransformParams& out, const double m[9])
{
    double a[9];
    for (int i = 0; i < 9; ++i) {
        if (!std::isfinite(m[i]))
            return false;
        a[i] = m[i];
    }
    const double m33 = a[8];
    if (std::fabs(m33) <= kEps)
        return false;
    if (std::fabs(m33 - 1.0) > kEps) {
        for (double& v : a)
            v /= m33;
    }
    const double m11 = a[0], m12 = a[1], m13 = a[2];
    const double m21 = a[3], m22 = a[4], m23 = a[5];
    const double tx = a[6], ty = a[7];

    // The perspective couples the translation into the linear part; take it out.
    const DPoint l1(m11 - m13 * tx, m12 - m13 * ty);
    const DPoint l2(m21 - m23 * tx, m22 - m23 * ty);
    const double det = l1.x * l2.y - l2.x * l1.y;
    if (!std::isfinite(det))
        return false;
    if (std::fabs(det) <= kEps) {
        // The angle, scale and shear in out keep the caller's values here.
        out.tx = tx;
        out.ty = ty;
        out.px = m13;
        out.py = m23;
        return false;
    }

    TransformParams r;
    r.tx = tx;
    r.ty = ty;
    double angle;
    // With ky taken as 0, the first row is sx (cos, sin): its length gives the scale, its
    // direction the rotation, and the second row projected on that direction gives kx. The other
    // branch does the same from the second row, with kx as 0.
    if (std::fabs(l2.x) > kEps && std::fabs(l2.y) > kEps) {
        r.ky = 0.0;
        r.sx = std::hypot(l1.x, l1.y);
        DPoint u(l1.x / r.sx, l1.y / r.sx);
        r.kx = (u.x * l2.x + u.y * l2.y) / (u.x * l2.y - l2.x * u.y);
        r.sy = l2.y / (u.y * r.kx + u.x);
        if (det < 0) {
            r.sx = -r.sx;
            r.sy = -r.sy;
            u = DPoint(-u.x, -u.y);
        }
        angle = std::atan2(u.y, u.x);
    } else {
        r.kx = 0.0;
        r.sy = std::hypot(l2.x, l2.y);
        DPoint v(l2.x / r.sy, l2.y / r.sy);
        r.ky = (l1.x * v.x + l1.y * v.y) / (l1.x * v.y - v.x * l1.y);
        r.sx = l1.x / (v.x * r.ky + v.y);
        // Negating both scales and the direction leaves the product unchanged. For the rows (1, 0)
        // and (0, -1) the scales are -1 and 1 with a half turn before this step, and 1 and -1 at
        // angle 0 after it.
        if (det < 0) {
            r.sx = -r.sx;
            r.sy = -r.sy;
            v = DPoint(-v.x, -v.y);
        }
        angle = std::atan2(-v.x, v.y);
    }
    r.angle = angle * 180.0 / kPi;

    // (m13, m23) = S K (px, py): undo the scale, then the shear.
    const DPoint q(m13 / r.sx, m23 / r.sy);
    const double d = 1.0 - r.kx * r.ky;
    r.px = (q.x - r.ky * q.y) / d;
    r.py = (q.y - r.kx * q.x) / d;

    for (double v : {r.tx, r.ty, r.angle, r.sx, r.sy, r.kx, r.ky, r.px, r.py}) {
        if (!std::isfinite(v))
            return false;
    }
    // Written only after every result has passed, so a late failure leaves the caller's values
    // alone.
    out = r;
    return true;
}

// The argument rect hides the member of the same name; only matrix comes from the record.
DRect& LayerGeometry::MapRect(DRect& out, const DRect& rect) const
{
    out = GPU::MapBoundingRect(matrix, rect);
    return out;
}

} // namespace Zenfa::Document
