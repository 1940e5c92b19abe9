/*
 * Stretches float coverage above a threshold, with the curve defined here and the tile stepping
 * left to CurveTileWalk.
 */
#include "document/effects/SpreadCurve.h"

#include <algorithm>

#include "pixels/FloatOrder.h"

namespace Zenfa::Document {

namespace {

using Walk = CurveTileWalk<SpreadCurve, &SpreadCurve::SpreadFactor>;

} // namespace

float SpreadCurve::Curve(float v, float k, float t)
{
    if (!(v > t))
        return v;
    if (k == 1.0f)
        return 1.0f;
    // With t = 0.01 and k = 0.5, v = 0.21 gives 0.41, and v = 0.9 is cut to 1.
    const float u = (v - t) / (1.0f - k) + t;
    return u < 0.0f ? 0.0f : std::min(1.0f, u);
}

void SpreadCurve::RunRegion(SpreadCurve& job, const RectList& region)
{
    Walk::RunRegion(job, region);
}

void SpreadCurve::Run(SpreadCurve& job, const IRect& rect)
{
    Walk::Run(job, rect);
}

int SpreadCurve::TryUniformTile(SpreadCurve& job)
{
    return Walk::TryUniformTile(job);
}

} // namespace Zenfa::Document
