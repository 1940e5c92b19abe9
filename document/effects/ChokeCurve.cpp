/*
 * Supplies the curve for a single value; the three walk functions forward to one CurveTileWalk
 * bound to this job type and its ChokeFactor.
 */
#include "document/effects/ChokeCurve.h"

#include <algorithm>

#include "pixels/FloatOrder.h"

namespace Zenfa::Document {

namespace {

using Walk = CurveTileWalk<ChokeCurve, &ChokeCurve::ChokeFactor>;

} // namespace

float ChokeCurve::Curve(float v, float k, float t)
{
    const float a = 1.0f - v;
    if (!(a > t))
        return a;
    if (k == 1.0f)
        return 1.0f;
    // With k 0.5 and t 0.01, v 0.79 gives a 0.21, and 0.20 / 0.5 + 0.01 = 0.41.
    const float u = (a - t) / (1.0f - k) + t;
    return u < 0.0f ? 0.0f : std::min(1.0f, u);
}

void ChokeCurve::RunRegion(ChokeCurve& job, const RectList& region)
{
    Walk::RunRegion(job, region);
}

void ChokeCurve::Run(ChokeCurve& job, const IRect& rect)
{
    Walk::Run(job, rect);
}

int ChokeCurve::TryUniformTile(ChokeCurve& job)
{
    return Walk::TryUniformTile(job);
}

} // namespace Zenfa::Document
