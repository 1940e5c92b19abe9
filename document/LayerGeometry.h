#pragma once
// The geometry of a layer or of its mask as the transform operations consume it: the
// untransformed rectangle, a free transform about a pivot (rotation, scale, shear, perspective,
// translation) and the forward and inverse 3 x 3 matrices composed from it.

#include "display/DAffineTransform.h"
#include "frame/Rect.h"

namespace Zenfa::Document {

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

private:
    bool linearIsIdentity() const;
    DAffineTransform linearPart() const;
};

} // namespace Zenfa::Document
