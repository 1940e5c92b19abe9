#pragma once
// Copies of channels between planes over a rectangle or a region, with clipping, element type
// conversion and whole-plane sharing, and fills of rectangles and regions with one pixel value.
// An offset is the displacement from source to destination coordinates.

#include "frame/Rect.h"
#include "frame/RectList.h"
#include "pixels/DataTypes.h"

#include <cstdint>

namespace Zenfa::DataStorage {

class ChannelRegions;
class DataChannel;
class PixelFormat;
class PixelPlane;

// Each copy into a plane makes the destination slot private first and then copies at channel
// level without any plane lock; whole aligned tiles stay shared and uniform tiles become fills.
// Only ids present in both planes are copied.

// Source rectangle to the destination point, clipped to the destination. When the rectangle is the
// whole source, the point is (0, 0) and both planes agree in size, common type, profile object,
// palette presence and channels (the set being exactly their ids 1-30), the destination is
// assigned from the source instead and shares everything.
void copyRect(PixelPlane& dst, const PixelPlane& src, ChannelSet set, const IRect& srcRect,
              const IPoint& dstPoint);
void copyRect(PixelPlane& dst, const DataChannel& src, uint32_t id, const IRect& srcRect,
              const IPoint& dstPoint);

// A region in source coordinates; whole-plane sharing is tried for a single rectangle at offset 0.
void copyRegion(PixelPlane& dst, const PixelPlane& src, ChannelSet set, const RectList& region,
                const IPoint& offset);
// Each id of the regions' set with the region of its class.
void copyRegion(PixelPlane& dst, const PixelPlane& src, const ChannelRegions& regions, const IPoint& offset);

// Rectangles in destination coordinates, clipped to the source after moving them back by the
// offset; whole-plane sharing is tried for a single rectangle at offset 0.
void copyRects(PixelPlane& dst, const RectList& rects, const PixelPlane& src, ChannelSet set,
               const IPoint& offset);
void copyRects(PixelPlane& dst, const RectList& rects, const DataChannel& src, uint32_t id,
               const IPoint& offset);
// Writes the bare channel directly, without copy on write: its caller owns it.
void copyRects(DataChannel& dst, const RectList& rects, const PixelPlane& src, uint32_t id,
               const IPoint& offset);
void copyRegion(PixelPlane& dst, const ChannelRegions& regions, const PixelPlane& src, const IPoint& offset);

// Every entry with an id the plane holds is filled with the entry value of the pixel (the first
// entry of that id), converted to the channel's type; a null pixel fills with zeros. fillRect
// passes the rectangle to the channel fill as given; the list forms clip each rectangle to the
// plane first.
void fillRect(PixelPlane& plane, const IRect& rect, const void* pixel, const PixelFormat& format);
void fillRects(PixelPlane& plane, const RectList& rects, const void* pixel, const PixelFormat& format);
void fillRegions(PixelPlane& plane, const ChannelRegions& regions, const void* pixel,
                 const PixelFormat& format);

} // namespace Zenfa::DataStorage
