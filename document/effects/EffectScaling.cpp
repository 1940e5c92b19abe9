/*
 * Turns stored effect sizes and shadow angles into whole pixels. The scaled sizes share one
 * pattern: a single-precision product is rounded first and limited afterwards, so a limit applies
 * to the rounded value. shadowSizesAt skips that at scale 1 and so passes stored values beyond the
 * limits through.
 */
#include "document/effects/EffectScaling.h"

#include <algorithm>
#include <cmath>

#include "frame/RoundHalfAway.h"
#include "pixels/FloatOrder.h"

namespace Zenfa::Document {

namespace {

// trunc toward zero of a finite or infinite float, clamped to the int range; NaN gives 0.
std::int32_t truncClamped(float v)
{
    if (std::isnan(v))
        return 0;
    // 2147483648.0f is 2^31, the first float above the int range, so these tests keep the cast
    // below from an undefined conversion.
    if (v >= 2147483648.0f)
        return INT32_MAX;
    if (v <= -2147483648.0f)
        return INT32_MIN;
    return std::int32_t(v);
}

} // namespace

std::int32_t scaledShadowSize(std::int32_t v, float factor)
{
    const std::int32_t r = std::min(roundHalfAway<std::int32_t>(float(v) * factor), 300);
    return r < 1 ? 0 : r;
}

void shadowSizesAt(std::int32_t distance, std::int32_t size, float scale, std::int32_t& d, std::int32_t& s)
{
    if (scale == 1.0f) {
        d = distance;
        s = size;
    } else {
        d = scaledShadowSize(distance, scale);
        s = scaledShadowSize(size, scale);
    }
}

IPoint shadowOffset(std::int32_t angle, std::int32_t distance)
{
    const float a = float(double(angle) * M_PI / 180.0);
    const float c = std::cos(a), s = std::sin(a);
    const float d = float(distance);
    return {truncClamped(-c * d), truncClamped(s * d)};
}

std::int32_t scaledEdgeSize(std::int32_t v, float factor)
{
    return std::clamp(roundHalfAway<std::int32_t>(float(v) * factor), 1, 200);
}

std::int32_t scaledEdgeSmooth(std::int32_t v, float factor)
{
    return std::clamp(roundHalfAway<std::int32_t>(float(v) * factor), 0, 50);
}

} // namespace Zenfa::Document
