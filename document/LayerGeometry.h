#pragma once
// The geometry of a layer or of its mask as the transform operations consume it: the
// untransformed rectangle, a free transform about a pivot (rotation, scale, shear, perspective,
// translation) and the forward and inverse 3 x 3 matrices composed from it.

#include "frame/Rect.h"
#include "geometry/DAffineTransform.h"
#include "geometry/MapBoundingRect.h"

namespace Zenfa::Document {

// The product a * b in the row-vector convention: a point is mapped by a first, then by b.
DAffineTransform multiplyTransforms(const DAffineTransform& a, const DAffineTransform& b);

// The parameters of a free transform as Decompose gives them (pivot 0): translation, rotation in
// degrees, scale, shear and perspective.
struct TransformParams {
    double tx = 0.0;
    double ty = 0.0;
    double angle = 0.0;
    double sx = 1.0;
    double sy = 1.0;
    double kx = 0.0;
    double ky = 0.0;
    double px = 0.0;
    double py = 0.0;
};

struct LayerGeometry {
    // Document position and size; the default (0, 0, -1, -1) marks the null record.
    IRect rect{0, 0, -1, -1};
    // The pivot, relative to the rectangle's top-left; SetRect puts it at the centre.
    DPoint halfSize{0.0, 0.0};
    // Degrees.
    float angle = 0.0f;
    DPoint scale{1.0, 1.0};
    DPoint shear{0.0, 0.0};
    // The final translation, in document coordinates.
    DPoint centre{0.0, 0.0};
    DPoint projective{0.0, 0.0};
    DAffineTransform matrix;
    DAffineTransform inverse;

    LayerGeometry() = default;

    // True for an empty rectangle whose right or bottom edge is negative (the default record);
    // an empty rectangle at a non-negative position is not null.
    bool IsNull() const;

    // Places the rectangle (position, size) so that the bounding box of the transformed
    // rectangle starts at position, and rebuilds the matrices.
    void SetRect(const IPoint& position, const ISize& size);

    // matrix = T(-pivot) S K P R T(centre) in row-vector order; a factor whose parameters lie
    // within the single-precision 1e-6 of the identity is left out exactly. inverse is the
    // adjugate over the determinant, or the identity when the determinant is 0 or the quotient
    // is not finite: callers that sample through it test matrix's determinant first.
    void UpdateMatrices();

    // The offset from the rectangle's position to the translation that puts the top-left
    // corner of the transformed rectangle's bounding box at that position; the pivot when no
    // factor but the translations applies, (0, 0) for the null record.
    DPoint BoundsOrigin() const;

    // Splits the matrix m (nine entries in row order) into parameters whose composition with
    // pivot 0 gives m back to rounding; one of the two shears is always 0 (ky, or kx when the
    // second row of the linear part has a zero entry). A matrix scaled by m33 gives what the
    // matrix divided by m33 gives. False, with nothing written, when m33 is 0 or an entry or a
    // result is not finite; false with the translation and the raw perspective (m13, m23)
    // written when the linear part is singular.
    static bool Decompose(TransformParams& out, const double m[9]);

    // The bounding box of the rectangle's four corners mapped through matrix (divided by w when
    // the matrix is projective); stored in out, which is returned.
    DRect& MapRect(DRect& out, const DRect& rect) const;

private:
    bool linearIsIdentity() const;
    DAffineTransform linearPart() const;
};

} // namespace Zenfa::Document
