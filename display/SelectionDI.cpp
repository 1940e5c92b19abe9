/*
 * Turns one channel of a mask into outline lines on the screen and reports which screen rectangles
 * must be repainted for them. An invalidation drops the traced contours and keeps the old tiles'
 * rectangles as pending damage. The next damage pass traces level 0 of the pyramid again, maps the
 * contours through the viewport's scale and origin into tiles, and adds the tiles' rectangles to
 * the caller's damage. Drawing then only replays the stored vertices of tiles that meet the
 * region, so the damage pass has to come first. The busy flag carries that order: it holds drawing
 * back until a pass has added damage.
 */
#include "display/SelectionDI.h"

#include "display/FastViewport.h"
#include "frame/RoundHalfAwayExact.h"
#include "geometry/MapBoundingRect.h"
#include "pixels/BlockReduction.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataPyramid.h"
#include "pixels/PixelPlane.h"

#include <algorithm>
#include <cmath>

namespace Zenfa::GPU {

using DataStorage::ContourPoint;
using DataStorage::OutlineSegment;

namespace {

// Positions of the outline are whole pixels within +-1e9 (std::round's rule); NaN gives the upper
// limit, as the clamp before the rounding made it.
constexpr std::int32_t kOriginLimit = 1000000000;

constexpr DataStorage::ChannelSet ImageChannelIds = 0x1FFFE; // ids 1 to 16

// Gray when present; else the lowest of alpha, mask, selection and extra when two or more of
// them are; else the lowest channel; 0 for none.
std::uint32_t tracedChannel(DataStorage::ChannelSet set)
{
    set &= ImageChannelIds;
    if (set == 0)
        return 0;
    if (set & DataStorage::channelBit(1))
        return 1;
    // The mask covers bits 13 to 16, and clearing the lowest set bit leaves something only when
    // two or more are set. Channels {3, 14} give 3, since one extra alone doesn't take precedence,
    // while {3, 14, 15} give 14.
    const DataStorage::ChannelSet extras = set & 0x1E000;
    if ((extras & (extras - 1)) != 0)
        set = extras;
    std::uint32_t id = 1;
    while (!(set & DataStorage::channelBit(id)))
        ++id;
    return id;
}

IRect outward(const DRect& r)
{
    // The argument order matters: std::min returns its first argument when the comparison with NaN
    // is false, so NaN becomes 1e9. Clamping comes before the cast because converting an
    // out-of-range double to an integer is undefined.
    auto clamp = [](double v) { return std::int32_t(std::max(-1.0e9, std::min(1.0e9, v))); };
    return IRect(clamp(std::floor(r.x1)), clamp(std::floor(r.y1)), clamp(std::ceil(r.x2)),
                 clamp(std::ceil(r.y2)));
}

bool meets(const IRect& a, const IRect& b)
{
    return !a.intersected(b).isEmpty();
}

bool meetsRegion(const IRect& r, const RectList& region)
{
    for (const IRect& x : region)
        if (meets(r, x))
            return true;
    return false;
}

} // namespace

// ---- SelectionOutline

void SelectionOutline::Reset()
{
    // The rectangles have to be collected before the tiles are cleared, or the places of the old
    // lines would never be repainted. The pending damage itself survives a reset.
    for (const Tile& t : tiles)
        if (!t.bounds.isEmpty())
            damage.unite(t.bounds);
    // An empty rectangle is enough to defeat the shortcut in Layout for the next non-empty view,
    // so the stored scale and origin can stay.
    builtRect = IRect();
    tiles.clear();
    contours.clear();
    fullPoints.clear();
    coarsePoints.clear();
    detail = 0;
    fullCount = 0;
    coarseCount = 0;
}

bool SelectionOutline::BuildFromPlane(const DataStorage::PixelPlane& plane)
{
    if (!dirty)
        return true;
    const std::uint32_t id = tracedChannel(plane.channels());
    return BuildFromChannel(id ? plane.channel(id) : nullptr);
}

bool SelectionOutline::UpdateFromPyramid(const DataStorage::DataPyramid& pyramid)
{
    if (!dirty)
        return true;
    if (pyramid.levelCount() == 0)
        return BuildFromChannel(nullptr);
    const DataStorage::PyramidLevel& zero = pyramid.level(0);
    const std::uint32_t id = tracedChannel(zero.channels());
    return BuildFromChannel(id ? zero.channel(zero.rect(), id) : nullptr);
}

bool SelectionOutline::BuildFromChannel(const DataStorage::DataChannel* channel)
{
    if (!dirty)
        return true;
    Reset();
    // Cleared before the tracing, so a mask without an outline is traced once and reports false
    // once. Later calls return true with no contours until the next Invalidate.
    dirty = 0;
    if (!channel)
        return true;
    ++traces;
    DataStorage::DataChannel::shared_ptr_t converted;
    // The level 127 passed to the tracer below is on the 8-bit scale, so other types are converted
    // first. The local shared pointer keeps the copy alive while channel points into it.
    if (channel->type() != DataStorage::TypeU8) {
        converted = new DataStorage::DataChannel(channel->size(), DataStorage::TypeU8);
        DataStorage::copyRect(*converted, *channel, IRect(IPoint(0, 0), channel->size()), IPoint(0, 0));
        channel = converted.get();
    }
    std::vector<OutlineSegment> segments;
    DataStorage::maskContoursForRect(*channel, IRect(IPoint(0, 0), channel->size()), 127, segments);
    if (segments.empty())
        return false;
    fullCount = DataStorage::traceContours(segments, fullPoints);
    index(fullPoints, fullCount);
    return !contours.empty();
}

// Splits the flat point list into contours. Each contour starts with a header whose y is the index
// just past its last point: a header at 0 with y = 5 gives start 1, count 4 and the next header at
// 5. The end is forced to at least one past the header and at most the list's size, so a bad
// header can neither stall the loop nor read outside.
void SelectionOutline::index(const std::vector<ContourPoint>& points, int count)
{
    contours.clear();
    std::size_t at = 0;
    for (int n = 0; n < count && at < points.size(); ++n) {
        const ContourPoint& header = points[at];
        const std::size_t end =
            std::min(points.size(), std::size_t(std::max<std::int64_t>(header.y, at + 1)));
        Contour c;
        c.start = std::int32_t(at + 1);
        c.count = std::int32_t(end - (at + 1));
        for (std::size_t i = at + 1; i < end; ++i) {
            // Each point counts as a whole pixel, so even a single point or a straight run has a
            // non-empty rectangle: (10,4) and (12,4) give 10,4 to 13,5.
            const IRect p(points[i].x, points[i].y, points[i].x + 1, points[i].y + 1);
            c.bounds = c.bounds.isEmpty() ? p : c.bounds.united(p);
        }
        contours.push_back(c);
        at = end;
    }
    tiles.clear();
}

// Maps one contour to the screen. A side flag describes the segment that starts at its point, so
// the shift applies to that point and, through cx and cy, to the next one that ends the segment;
// otherwise the edge would slant. At a corner between two such sides both coordinates move.
void SelectionOutline::appendMapped(const Contour& c, const std::vector<ContourPoint>& points, double shift,
                                    const DAffineTransform& t, Tile& tile, bool separate) const
{
    bool cx = false, cy = false;
    GLPoint previous;
    for (std::int32_t i = 0; i < c.count; ++i) {
        const ContourPoint& p = points[std::size_t(c.start + i)];
        const bool side = (p.flags & OutlineSegment::SideFlag) != 0;
        const bool horizontal = (p.flags & OutlineSegment::HorizontalFlag) != 0;
        const bool xEdge = side && !horizontal;
        const bool yEdge = side && horizontal;
        double x = p.x, y = p.y;
        if (xEdge || cx)
            x += shift;
        if (yEdge || cy)
            y += shift;
        cx = xEdge;
        cy = yEdge;
        const DPoint m = t.map(x, y);
        const GLPoint g{float(m.x), float(m.y)};
        if (!separate) {
            tile.strip.push_back(g);
        } else if (i > 0) {
            // Several contours share one array here, and a strip would join them with stray lines.
            // Each segment therefore stores both its ends: 3 points give 4 vertices.
            tile.segments.push_back(previous);
            tile.segments.push_back(g);
        }
        previous = g;
    }
}

void SelectionOutline::Layout(const IRect& visible, const DAffineTransform& t)
{
    double sx = 0, sy = 0;
    DataStorage::projectiveScaleFactors(t, &sx, &sy);
    const DPoint o = t.map(0, 0);
    const std::int32_t origin[2] = {roundHalfAwayExact(o.x, -kOriginLimit, kOriginLimit, kOriginLimit),
                                    roundHalfAwayExact(o.y, -kOriginLimit, kOriginLimit, kOriginLimit)};
    // The origin is compared after rounding, so a move from 100.2 to 100.4 keeps the tiles as they
    // are.
    if (visible == builtRect && std::fabs(sx - builtScale[0]) <= 1e-6 &&
        std::fabs(sy - builtScale[1]) <= 1e-6 && origin[0] == builtOrigin[0] && origin[1] == builtOrigin[1])
        return;
    builtRect = visible;
    builtScale[0] = sx;
    builtScale[1] = sy;
    builtOrigin[0] = origin[0];
    builtOrigin[1] = origin[1];
    const double s = std::max(std::fabs(sx), std::fabs(sy));
    // The shift is in image pixels and amounts to s - 1 on the screen. At scale 4 it is 0.75, so a
    // side at x = 10 maps to 43 instead of 40, the last screen column of that pixel.
    double shift = 1.0 - 1.0 / s;
    if (s <= 1.0 && std::fabs(s - 1.0) <= 1e-6)
        shift = 0.0;

    // Below half size the simplified polygons replace the full contours. They are made on first
    // need and kept until Reset; changing the detail only indexes the other list again.
    if (s >= 0.5) {
        if (detail == 1) {
            detail = 0;
            index(fullPoints, fullCount);
        }
    } else if (detail == 0) {
        detail = 1;
        if (coarsePoints.empty())
            coarseCount = DataStorage::contourPolygons(coarsePoints, fullPoints, fullCount);
        index(coarsePoints, coarseCount);
    }
    const std::vector<ContourPoint>& points = detail == 0 ? fullPoints : coarsePoints;

    const std::size_t n = contours.size();
    auto grow = [&](Tile& tile, const Contour& c) {
        // Only the tile's rectangle is clipped to the visible part; the contour's lines are mapped
        // whole.
        const IRect r = outward(MapBoundingRect(t, c.bounds.intersected(visible)));
        tile.bounds = tile.bounds.isEmpty() ? r : tile.bounds.united(r);
    };
    if (n < std::size_t(MaxTiles)) {
        tiles.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            Tile& tile = tiles[i];
            // Resizing keeps existing elements, so each tile is emptied first. A skipped contour
            // leaves its tile with no flags and an empty rectangle, which damage and drawing pass
            // over.
            tile = Tile();
            const Contour& c = contours[i];
            if (c.count < 2 || !meets(c.bounds, visible))
                continue;
            appendMapped(c, points, shift, t, tile, false);
            tile.flags = 1;
            grow(tile, c);
        }
        return;
    }
    tiles.resize(MaxTiles);
    // Contours are spread in runs of k. With 120 contours k is 3, so tiles 0 to 39 are filled and
    // the last ten stay empty.
    const std::size_t k = std::size_t(std::ceil(float(n) / float(MaxTiles)));
    for (std::size_t j = 0; j < std::size_t(MaxTiles); ++j) {
        Tile& tile = tiles[j];
        tile = Tile();
        tile.segments.reserve(k * 30);
        for (std::size_t i = j * k; i < std::min(n, (j + 1) * k); ++i) {
            const Contour& c = contours[i];
            if (c.count < 2 || !meets(c.bounds, visible))
                continue;
            appendMapped(c, points, shift, t, tile, true);
            grow(tile, c);
        }
        if (!tile.segments.empty())
            tile.flags = 1;
    }
}

bool SelectionOutline::TakeDamage(RectList& out, const IRect& view)
{
    if (damage.isEmpty())
        return false;
    // Damage outside the view is dropped here, not kept for a later call.
    damage.clipTo(view);
    if (damage.isEmpty())
        return false;
    for (const IRect& r : damage)
        out.unite(r);
    damage.clear();
    return true;
}

bool SelectionOutline::AddDamage(RectList& out, const IRect& view)
{
    // Old places come first, then every current tile, even if Layout changed nothing; this is what
    // gets the outline redrawn on each pass.
    bool added = TakeDamage(out, view);
    for (const Tile& tile : tiles) {
        if (tile.bounds.isEmpty())
            continue;
        const IRect r = tile.bounds.intersected(view);
        if (!r.isEmpty()) {
            out.unite(r);
            added = true;
        }
    }
    return added;
}

DRect SelectionOutline::GetBounds() const
{
    // While a new tracing is due there is nothing to measure. Otherwise the result is in image
    // pixels, unlike the tiles' rectangles.
    if (dirty)
        return DRect();
    IRect all;
    for (const Contour& c : contours)
        if (c.count >= 2 && !c.bounds.isEmpty())
            all = all.isEmpty() ? c.bounds : all.united(c.bounds);
    return all.isEmpty() ? DRect() : DRect(all);
}

void SelectionOutline::DrawTiles(GPUWidget* widget, cTexture* pattern, const RectList& region)
{
    const QColor white(255, 255, 255, 255);
    for (Tile& tile : tiles) {
        if (tile.flags == 0 || !meetsRegion(tile.bounds, region))
            continue;
        if (!tile.segments.empty())
            DrawPatternLines(widget, tile.segments.data(), int(tile.segments.size()), false, pattern, white);
        if (!tile.strip.empty())
            DrawPatternLines(widget, tile.strip.data(), int(tile.strip.size()), true, pattern, white);
        tile.flags |= 2u;
    }
}

// ---- SelectionDI

SelectionDI::SelectionDI(FastViewport*, DataStorage::DataPyramid* sourceIn, const DPoint& offsetIn)
    : source(sourceIn), offset(offsetIn)
{
    // Read once here and only reported through GetChannels; the tracing picks its channel from
    // level 0 itself.
    if (source && source->levelCount() > 0)
        channels = source->level(0).channels(ImageChannelIds);
}

SelectionDI::~SelectionDI() = default;

void SelectionDI::SourceRecreated(int)
{
    outline.Invalidate();
}
void SelectionDI::SourceUpdated(int)
{
    outline.Invalidate();
}

bool SelectionDI::UpdateDamage(FastViewport* viewport, RectList& damage, const IRect& clip, bool,
                               int* requests)
{
    // This and the other early returns still hand over pending damage, so an outline dropped by
    // Reset is erased even when no new one can be laid out.
    if (!visible || !source || source->levelCount() == 0 || !viewport)
        return outline.TakeDamage(damage, clip);
    busy = 1;
    const DRect w = viewport->ViewportRectToImageClipped(source, true);
    if (w.isEmpty())
        return outline.TakeDamage(damage, clip);
    if (!outline.UpdateFromPyramid(*source))
        return outline.TakeDamage(damage, clip);
    constexpr std::int32_t lim = kOriginLimit;
    IRect visibleRect(roundHalfAwayExact(w.x1, -lim, lim, lim), roundHalfAwayExact(w.y1, -lim, lim, lim),
                      roundHalfAwayExact(w.x2, -lim, lim, lim), roundHalfAwayExact(w.y2, -lim, lim, lim));
    if (!visibleRect.isEmpty())
        visibleRect = visibleRect.intersected(source->level(0).rect());
    if (visibleRect.isEmpty())
        return outline.TakeDamage(damage, clip);
    const DPoint s = viewport->GetScale();
    const DPoint origin = viewport->ImageToViewport(DPoint(0, 0), source);
    // The translation sits in the last row: with scale 2 and origin (30, 10), image point (5, 5)
    // lands on (40, 20).
    outline.Layout(visibleRect, DAffineTransform(s.x, 0, 0, 0, s.y, 0, origin.x, origin.y, 1));
    if (outline.AddDamage(damage, clip)) {
        busy = 0;
        if (requests)
            ++*requests;
    }
    return true;
}

bool SelectionDI::IntersectsRegion(const RectList&)
{
    // The region is ignored here; DrawTiles tests it tile by tile.
    return visible && !busy && source && source->levelCount() > 0;
}

void SelectionDI::Draw(FastViewport* viewport, const RectList& region)
{
    if (!viewport || !viewport->GetGPUWidget())
        return;
    outline.DrawTiles(viewport->GetGPUWidget(), viewport->GetEffectTexture(FastViewport::EffectOutline),
                      region);
}

} // namespace Zenfa::GPU
