#pragma once
// The choke curve of the inner shadow and inner glow: inverts a float coverage channel and
// stretches the inverted values above a small threshold, tile by tile; uniform tiles wholly
// inside a rectangle are reshaped by value.

#include "document/effects/EffectTileWalk.h"
#include "pixels/DataChannel.h"

namespace Zenfa::Document {

struct ChokeCurve : EffectTileJob {
    // Bound to no tile until the walk needs one; commits its last tile when destroyed.
    DataStorage::DataChannel::TileReadWrite Writer;
    float ChokeFactor = 0.0f;
    float Threshold = 0.01f;

    // 1 - v, stretched above the threshold by 1 / (1 - k); 1 for k = 1; values at or below the
    // threshold (NaN included) are only inverted.
    static float Curve(float v, float k, float t);

    // Runs the curve over every rectangle of the region, in order (clipped to the channel).
    static void RunRegion(ChokeCurve& job, const RectList& region);
    static void Run(ChokeCurve& job, const IRect& rect);
    // 0 when the current tile was handled as a uniform tile, 1 when its elements must be walked.
    static int TryUniformTile(ChokeCurve& job);
};

} // namespace Zenfa::Document
