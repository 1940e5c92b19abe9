#pragma once
// The spread curve of the outer glow and drop shadow: stretches the values of a float coverage
// channel above a small threshold, tile by tile; uniform tiles wholly inside a rectangle are
// reshaped by value. The choke curve's twin without the inversion.

#include "document/effects/EffectTileWalk.h"
#include "pixels/DataChannel.h"

namespace Zenfa::Document {

struct SpreadCurve : EffectTileJob {
    // Bound to no tile until the walk needs one; commits its last tile when destroyed.
    DataStorage::DataChannel::TileReadWrite Writer;
    float SpreadFactor = 0.0f;
    float Threshold = 0.01f;

    // v stretched above the threshold by 1 / (1 - k); 1 for k = 1; values at or below the
    // threshold (NaN included) stay.
    static float Curve(float v, float k, float t);

    static void RunRegion(SpreadCurve& job, const RectList& region);
    static void Run(SpreadCurve& job, const IRect& rect);
    // 0 when the current tile was handled as a uniform tile, 1 when its elements must be walked.
    static int TryUniformTile(SpreadCurve& job);
};

} // namespace Zenfa::Document
