#pragma once
// Rectangle operations on one or two data channels: copies between channels (with element type
// conversion), copies of region rectangles, and bulk transfers between a channel and a buffer.
// All of them work tile by tile and keep tiles shared where they can.

#include "frame/Rect.h"
#include "frame/RectList.h"

#include <cstdint>

namespace Zenfa::DataStorage {

class DataChannel;

// Copies the source rectangle so that its top-left element lands on the destination point,
// converting to the destination's element type. The rectangle is clipped to both channels.
// Whole aligned tiles between channels of one element size are shared, not copied. Within one
// channel the result is that of a copy through a temporary, also when the rectangles overlap.
// Pieces whose types cannot be converted (logged by the converter) keep their content.
void copyRect(DataChannel& destination, const DataChannel& source, const IRect& sourceRect,
              const IPoint& destinationPoint);

// copyRect of every rectangle of the region to its top-left + offset, in the region's order.
void copyRects(DataChannel& destination, const DataChannel& source, const RectList& sourceRects,
               const IPoint& offset);

// For every destination rectangle r: copies r moved by -offset, clipped to the source, to r.
void copyRects(DataChannel& destination, const RectList& destinationRects, const DataChannel& source,
               const IPoint& offset);

// Move the rectangle's elements between the channel and a buffer whose rows (from the top) lie
// stride bytes apart, elements packed in the channel's type. The rectangle is clipped to the
// channel; the buffer is always addressed from the rectangle given, so the element (x, y) sits at
// (y - rect.top) * stride + (x - rect.left) * element size, and the buffer bytes of elements
// outside the channel are neither read nor written. The work runs per tile on up to maxThreads
// pool threads (1: on the calling thread, as callers that are pool jobs themselves want); the call
// returns when it is done.
void setData(DataChannel& channel, const IRect& rect, const void* buffer, unsigned stride,
             std::uint32_t maxThreads = 3);
void getData(const DataChannel& channel, const IRect& rect, void* buffer, unsigned stride,
             std::uint32_t maxThreads = 3);

} // namespace Zenfa::DataStorage
