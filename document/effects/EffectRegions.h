#pragma once
// Value operations on regions that every layer effect uses to work out, from the dirty region it
// is given, which parts of its coverage and of its target it touches. The inputs are never
// changed; list order is kept wherever a result is not rebuilt. Coordinates saturate at the int
// range, so stored sizes and distances of any value give defined regions.

#include "frame/Rect.h"
#include "frame/RectList.h"

#include <cstdint>

namespace Zenfa::Document {

// Every rectangle moved by d (saturating; rectangles that saturate to nothing are dropped).
RectList offsetRegion(const RectList& region, const IPoint& d);
// Grown by dx on the left and right and dy on the top and bottom (RectList::offsetClip).
RectList growRegion(const RectList& region, int dx, int dy);
RectList clipRegion(const RectList& region, const IRect& r);
// a, then every rectangle of b united into it in b's order; an empty a takes b whole.
RectList uniteRegions(const RectList& a, const RectList& b);
// a less every rectangle of b, in b's order.
RectList subtractRegions(const RectList& a, const RectList& b);

// Saturating rectangle arithmetic: the 64-bit result clamped to the int range.
std::int32_t saturatedInt(std::int64_t v);
IRect movedRect(const IRect& r, std::int64_t dx, std::int64_t dy);
IRect grownRect(const IRect& r, std::int64_t dx, std::int64_t dy);
IPoint negatedPoint(const IPoint& p);

} // namespace Zenfa::Document
