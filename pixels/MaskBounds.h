#pragma once
// The bounding rectangle of the non-zero elements of a channel within a rectangle.

#include "frame/Rect.h"

namespace Zenfa::DataStorage {

class DataChannel;

// The rectangle is clipped to the channel. An empty clipped rectangle, or a channel whose type is
// not u8, u16, float or double, gives (0, 0, 0, 0); a rectangle without set elements gives the
// empty (R.right, R.bottom, R.left, R.top) of the clipped R. An element is set when it differs from
// zero by the type's own comparison, so NaN counts and -0.0 does not. Uniform tiles are decided by
// their one value, and the four sides are searched inward tile by tile, each stopping early.
IRect maskBounds(const DataChannel& channel, const IRect& rect);

} // namespace Zenfa::DataStorage
