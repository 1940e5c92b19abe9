/*
 * Brings a clip area's mapped rectangle and shapes up to date on demand and turns changes under
 * the clipper into screen damage. GetMappedRect and ExtendDamage clear the stale flags as they
 * recompute, so whoever changes area or transform must set them again. DrawMask draws the elements
 * as they stand, so a pending refresh has to happen in ExtendDamage first.
 */
#include "display/ClipperItem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zenfa::GPU {

namespace {

std::int32_t toGrid(double value, bool up)
{
    // Floor division by 8 in 64 bits, then kept inside the integer range: a mapped area may lie
    // far off the screen.
    const double whole = up ? std::ceil(value) : std::floor(value) - 1.0;
    // The 16 spare units leave room for moving out to a multiple of 8 at either end of the range.
    const double limit = double(std::numeric_limits<std::int32_t>::max() - 16);
    const auto v = std::int64_t(std::clamp(whole, -limit, limit));
    // Integer division truncates, so the negative branch rounds away from zero: -1 gives -8. A
    // left edge of 16.0 becomes 15 and then 8; a right edge of 16.0 ends at 24.
    const std::int64_t cell = (v >= 0 ? v / 8 : -((-v + 7) / 8)) * 8;
    return std::int32_t(up ? cell + 8 : cell);
}

} // namespace

IRect DamageGridRect(const DRect& rect)
{
    return IRect(toGrid(rect.x1, false), toGrid(rect.y1, false), toGrid(rect.x2, true),
                 toGrid(rect.y2, true));
}

ClipperItem::ClipperItem(QObject* parent) : QObject(parent) {}

ClipperItem::~ClipperItem() = default;

DRect ClipperItem::GetMappedRect()
{
    if (flags & MappedAreaStale) {
        flags &= ~std::uint32_t(MappedAreaStale);
        mappedArea = area.isEmpty() ? DRect() : MapBoundingRect(transform, area);
    }
    return mappedArea;
}

void ClipperItem::ExtendDamage(IRect& damage, const IRect& itemRect)
{
    if (area.isEmpty())
        return;
    const DRect mapped = GetMappedRect();
    if (mapped.isEmpty())
        return;
    if (flags & ElementsStale) {
        flags &= ~std::uint32_t(ElementsStale);
        for (const auto& element : elements)
            element->Refresh();
    }
    const IRect candidate = (flags & Inclusive) ? DamageGridRect(mapped) : itemRect;
    if (!damage.isEmpty()) {
        if (!candidate.isEmpty())
            damage = damage.united(candidate);
    } else {
        damage = candidate;
    }
}

void ClipperItem::DrawMask(OGL::Context* context)
{
    for (const auto& element : elements)
        element->Draw(context);
}

} // namespace Zenfa::GPU
