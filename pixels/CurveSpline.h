#pragma once
// Control points of a tone curve and the natural cubic spline through them, shared by the curves
// adjustment's tables and the widgets that draw and edit curves.

#include <vector>

namespace Zenfa::DataStorage {

struct CurvePoint {
    float X = 0.0f;
    float Y = 0.0f;
};

// The second derivatives S of the natural cubic spline through the points (X strictly
// increasing): S at both ends is 0; the inner ones solve the tridiagonal system in single
// precision, eliminated from the first row down, then back-substituted. Fewer than three points
// give only zeros.
std::vector<float> naturalSplineSecondDerivatives(const std::vector<CurvePoint>& points);

// The spline's value at t on the segment from a to b with second derivatives sa and sb, in the
// single-precision order the tables are built in. Inline: table builders call it once per entry.
inline float naturalSplineSegmentValue(const CurvePoint& a, const CurvePoint& b, float sa, float sb, float t)
{
    const float u = b.X - t;
    const float w = t - a.X;
    const float h = b.X - a.X;
    const float ca = 6.0f * a.Y - h * h * sa;
    const float cb = 6.0f * b.Y - h * h * sb;
    return (w * cb + (u * ca + (u * u * u * sa + w * w * w * sb))) / (h * 6.0f);
}

} // namespace Zenfa::DataStorage
