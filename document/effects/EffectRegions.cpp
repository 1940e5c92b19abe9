/*
 * Builds changed copies of regions and rectangles, with sums done in 64 bits and clamped by
 * saturatedInt, so extreme coordinates stick at the int limits instead of wrapping.
 */
#include "document/effects/EffectRegions.h"

#include <algorithm>

namespace Zenfa::Document {

std::int32_t saturatedInt(std::int64_t v)
{
    return std::int32_t(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

IRect movedRect(const IRect& r, std::int64_t dx, std::int64_t dy)
{
    return {saturatedInt(r.left + dx), saturatedInt(r.top + dy), saturatedInt(r.right + dx),
            saturatedInt(r.bottom + dy)};
}

IRect grownRect(const IRect& r, std::int64_t dx, std::int64_t dy)
{
    return {saturatedInt(r.left - dx), saturatedInt(r.top - dy), saturatedInt(r.right + dx),
            saturatedInt(r.bottom + dy)};
}

IPoint negatedPoint(const IPoint& p)
{
    // Widening comes before the minus because INT32_MIN has no 32-bit negative; it becomes
    // INT32_MAX, so negating twice does not restore it.
    return {saturatedInt(-std::int64_t(p.x)), saturatedInt(-std::int64_t(p.y))};
}

RectList offsetRegion(const RectList& region, const IPoint& d)
{
    RectList out = region;
    if ((d.x == 0 && d.y == 0) || region.isEmpty())
        return out;
    // Looks for overflow first: if every rectangle fits, the list is moved as a whole and keeps
    // its order; otherwise it is rebuilt.
    bool exact = true;
    for (const IRect& r : region) {
        const std::int64_t l = std::int64_t(r.left) + d.x, t = std::int64_t(r.top) + d.y;
        const std::int64_t ri = std::int64_t(r.right) + d.x, b = std::int64_t(r.bottom) + d.y;
        if (std::min({l, t}) < INT32_MIN || std::max({ri, b}) > INT32_MAX) {
            exact = false;
            break;
        }
    }
    if (exact) {
        out.offset(d);
        return out;
    }
    // Clamping is monotone, so the moved rectangles stay disjoint; some may become empty.
    out.clear();
    // Columns 2147483640 to 2147483645 moved by 10 both clamp to 2147483647, which leaves no
    // width.
    for (const IRect& r : region)
        out.unite(movedRect(r, d.x, d.y));
    return out;
}

RectList growRegion(const RectList& region, int dx, int dy)
{
    RectList out = region;
    if (dx == 0 && dy == 0)
        return out;
    // offsetClip takes one offset per edge, so left and top get the negated amounts.
    out.offsetClip(saturatedInt(-std::int64_t(dx)), saturatedInt(-std::int64_t(dy)), dx, dy);
    return out;
}

RectList clipRegion(const RectList& region, const IRect& r)
{
    RectList out = region;
    out.clipTo(r);
    return out;
}

RectList uniteRegions(const RectList& a, const RectList& b)
{
    RectList out = a;
    out.unite(b);
    return out;
}

RectList subtractRegions(const RectList& a, const RectList& b)
{
    RectList out = a;
    // An empty b leaves a plain copy of a.
    for (const IRect& r : b)
        out.subtract(r);
    return out;
}

} // namespace Zenfa::Document
