#pragma once
// The pixel-size arithmetic the effects share: scaling a stored size to a pyramid level and the
// shadow offset of the inner shadow, satin and drop shadow.

#include "frame/Rect.h"

#include <cstdint>

namespace Zenfa::Document {

// Each scaled size is v x factor in single precision through roundHalfAway (frame/RoundHalfAway.h),
// so any stored value and any factor give a defined result, a NaN product the effect's lowest
// size; each effect then applies its own limits.

// The emboss family's and the colour stroke's limits: a size of 1..200, a softening of 0..50.
std::int32_t scaledEdgeSize(std::int32_t v, float factor);
std::int32_t scaledEdgeSmooth(std::int32_t v, float factor);

// The inner shadow's limits: at most 300, and anything below 1 becomes 0.
std::int32_t scaledShadowSize(std::int32_t v, float factor);

// The distance and size of a shadow at a scale: as stored at exactly 1.0 (NaN counts as other),
// otherwise scaledShadowSize of each.
void shadowSizesAt(std::int32_t distance, std::int32_t size, float scale, std::int32_t& d, std::int32_t& s);

// (trunc(-cos(a) d), trunc(sin(a) d)) with a = angle x pi / 180 (double, then single precision),
// cos, sin and the products in single precision; the products are clamped to the int range.
IPoint shadowOffset(std::int32_t angle, std::int32_t distance);

} // namespace Zenfa::Document
