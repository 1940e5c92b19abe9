/*
 * Implements the shapes drawn over the image: point sets, lines, rectangles, pies and pictures.
 * They keep their geometry in the decoration's coordinates; UpdateScreenCoords, or
 * UpdateImageShape for pictures, derives the screen data through the owner's transform. DrawShape
 * works from that derived data, so an update has to follow a change of geometry or transform
 * before the next draw. Bounds and HitTest use the untransformed geometry. HitTest appends the
 * shape's id to a list, so several overlapping shapes can answer one test.
 */
#include "display/DecoShapes.h"

#include "colour/ProfileRegistry.h"
#include "display/Decoration.h"
#include "display/FastViewport.h"
#include "display/VirtualImage.h"
#include "frame/RoundHalfAway.h"
#include "frame/RoundHalfAwayExact.h"
#include "pixels/BlockReduction.h"
#include "pixels/PixelPlane.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zenfa::GPU {

namespace {

// The point mapped to whole pixels by roundHalfAwayExactReal, as floats; a coordinate that is not
// finite is drawn at 0.
GLPoint mapRounded(const DAffineTransform& t, double x, double y)
{
    const DPoint m = t.map(x, y);
    return GLPoint{std::isfinite(m.x) ? float(roundHalfAwayExactReal(m.x)) : 0.0f,
                   std::isfinite(m.y) ? float(roundHalfAwayExactReal(m.y)) : 0.0f};
}

// Half the line width goes on each side, and one more unit right and below because a point stands
// for a whole pixel. Points (2,3) and (10,3) with width 2 give 1 to 12 by 2 to 5.
DRect widenedBounds(const std::vector<DPoint>& points, double w)
{
    if (points.empty())
        return DRect();
    double x1 = points[0].x, y1 = points[0].y, x2 = x1, y2 = y1;
    for (const DPoint& p : points) {
        x1 = std::min(x1, p.x);
        y1 = std::min(y1, p.y);
        x2 = std::max(x2, p.x);
        y2 = std::max(y2, p.y);
    }
    return DRect(x1 - w / 2, y1 - w / 2, x2 + 1 + w / 2, y2 + 1 + w / 2);
}

// Thin lines stay easy to pick: up to a width of 3.5 the reach is 3.5, while a width of 10 gives
// 6.75.
double lineReach(double w)
{
    return std::max(w / 2 + 1.75, 3.5);
}

constexpr DataStorage::ChannelSet ImageChannelIds = 0x1FFFE; // ids 1 to 16

// The generation that image shapes stamp their texture grids with; never 0.
std::uint32_t textureGeneration = 0;

std::uint32_t nextTextureGeneration()
{
    if (++textureGeneration == 0)
        textureGeneration = 1;
    return textureGeneration;
}

std::int32_t clampInt(double v)
{
    // Without this test NaN would leave min and max as 1.0e9, since comparisons with NaN are
    // false. The limits below keep the cast inside the 32-bit range, where it is defined.
    if (std::isnan(v))
        return 0;
    return std::int32_t(std::max(-1.0e9, std::min(1.0e9, v)));
}

IRect roundedOutward(const DRect& r)
{
    return IRect(clampInt(std::floor(r.x1)), clampInt(std::floor(r.y1)), clampInt(std::ceil(r.x2)),
                 clampInt(std::ceil(r.y2)));
}

// The built-in profile for the colour channels of a plane that carries none.
Zenfa::CMM::cProfile::ptr_t builtInProfile(DataStorage::ChannelSet channels)
{
    const DataStorage::ChannelSet set = channels & 0x1FFE;
    int kind = 0;
    if (set == DataStorage::GraySet)
        kind = 1;
    else if (set == DataStorage::RgbSet)
        kind = 2;
    else if (set == DataStorage::CmykSet)
        kind = 3;
    else if (set == DataStorage::LabSet)
        kind = 4;
    else if (set == DataStorage::IndexedSet)
        kind = 5;
    auto* registry = DataStorage::cManagerCMM_Profile::instance();
    if (kind == 0 || !registry)
        return {};
    return registry->GetProfile(DataStorage::cManagerCMM_Profile::DefaultProfileName(kind));
}

} // namespace

// t is the foot of the perpendicular as a fraction of the segment; outside 0 to 1 the nearer end
// counts. From (0,0) to (10,0), point (4,3) has t 0.4 and distance 3, while (13,4) has t 1.3 and
// distance 5. A segment without length gives infinity, which avoids a division by zero and keeps
// it from being hit.
double segmentDistance(const DPoint& p, const DPoint& a, const DPoint& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    if (len2 == 0)
        return std::numeric_limits<double>::infinity();
    const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
    if (t < 0)
        return std::hypot(p.x - a.x, p.y - a.y);
    if (t > 1)
        return std::hypot(p.x - b.x, p.y - b.y);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

cDecoShape::cDecoShape(Decoration* ownerIn, int idIn, bool visibleIn)
    : owner(ownerIn), id(idIn), visible(visibleIn ? 1 : 0)
{
}

QColor cDecoShape::drawColour() const
{
    QColor c = colour;
    c.setAlphaF(std::clamp(double(colour.alphaF()) * double(opacity), 0.0, 1.0));
    return c;
}

// Modes 2 and 7 draw in the colour with opacity applied, 8 draws the outline pattern with the
// plain colour and no width, and 9 inverts and takes no colour. Other modes draw nothing.
void cDecoShape::drawLines(FastViewport* viewport, const std::vector<GLPoint>& points, bool strip,
                           float width)
{
    GPUWidget* widget = viewport->GetGPUWidget();
    const int count = int(points.size());
    switch (drawMode) {
    case 2:
    case 7:
        DrawLines(widget, points.data(), count, strip, drawColour(), stipple, width);
        break;
    case 8:
        DrawPatternLines(widget, points.data(), count, strip,
                         viewport->GetEffectTexture(FastViewport::EffectOutline), colour);
        break;
    case 9:
        DrawLinesInverted(widget, points.data(), count, strip, stipple, width);
        break;
    default:
        break;
    }
}

// ---- dots, segments, polyline

void cShapePoints::SetPoints(const DPoint* pts, int count)
{
    if (!pts || count < 1) {
        points.clear();
    } else {
        points.assign(pts, pts + count);
    }
    // Just the size follows here; the positions are valid again after UpdateScreenCoords.
    screenPoints.resize(points.size());
}

DRect cShapePoints::Bounds() const
{
    if (!visible)
        return DRect();
    return widenedBounds(points, lineWidth);
}

void cShapePoints::HitTest(const DPoint& p, bool, std::vector<int>& ids) const
{
    if (!hittable())
        return;
    bool hit = false;
    if (kind == KindDots) {
        const double reach = lineWidth / 2 + 3.5;
        for (const DPoint& q : points)
            if (std::hypot(p.x - q.x, p.y - q.y) <= reach) {
                hit = true;
                break;
            }
    } else if (points.size() >= 2) {
        const double reach = lineReach(lineWidth);
        // KindLines takes the points in pairs, 0-1 and 2-3, so an odd last point belongs to no
        // segment; a polyline goes 0-1, 1-2 and so on.
        const std::size_t step = kind == KindLines ? 2 : 1;
        for (std::size_t i = 0; i + 1 < points.size() && !hit; i += step)
            hit = segmentDistance(p, points[i], points[i + 1]) <= reach;
    }
    if (hit)
        ids.push_back(id);
}

void cShapePoints::UpdateScreenCoords()
{
    screenPoints.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        screenPoints[i] = mapRounded(owner->Transform(), points[i].x, points[i].y);
}

void cShapePoints::DrawShape(FastViewport* viewport, const RectList&)
{
    if (!visible || screenPoints.empty())
        return;
    if (kind == KindDots) {
        if (drawMode == 2 || drawMode == 7)
            DrawPoints(viewport->GetGPUWidget(), screenPoints.data(), int(screenPoints.size()), drawColour());
        else if (drawMode == 9)
            DrawPointsInverted(viewport->GetGPUWidget(), screenPoints.data(), int(screenPoints.size()));
        return;
    }
    drawLines(viewport, screenPoints, kind == KindPolyline, float(lineWidth));
}

// ---- line

DRect cShapeLine::Bounds() const
{
    if (!visible)
        return DRect();
    return widenedBounds({DPoint(x1, y1), DPoint(x2, y2)}, lineWidth);
}

void cShapeLine::HitTest(const DPoint& p, bool, std::vector<int>& ids) const
{
    if (hittable() && segmentDistance(p, DPoint(x1, y1), DPoint(x2, y2)) <= lineReach(lineWidth))
        ids.push_back(id);
}

void cShapeLine::UpdateScreenCoords()
{
    if (std::fabs(float(x2 - x1)) <= 1e-6f && std::fabs(float(y2 - y1)) <= 1e-6f)
        return;
    screenPoints[0] = mapRounded(owner->Transform(), x1, y1);
    screenPoints[1] = mapRounded(owner->Transform(), x2, y2);
}

void cShapeLine::DrawShape(FastViewport* viewport, const RectList&)
{
    if (!visible || (x1 == x2 && y1 == y2))
        return;
    drawLines(viewport, screenPoints, true, float(lineWidth));
}

// ---- area

DRect cShapeArea::Bounds() const
{
    if (!visible)
        return DRect();
    return DRect(x1, y1, right, bottom);
}

void cShapeArea::HitTest(const DPoint& p, bool border, std::vector<int>& ids) const
{
    if (!hittable())
        return;
    bool hit;
    if (!border) {
        hit = x1 <= p.x && p.x < right && y1 <= p.y && p.y < bottom;
    } else {
        // The border runs through the last pixels inside: for x from 10 to 20 the right side is
        // tested at 19.
        const DPoint c[4] = {DPoint(x1, y1), DPoint(right - 1, y1), DPoint(right - 1, bottom - 1),
                             DPoint(x1, bottom - 1)};
        hit = false;
        for (int i = 0; i < 4 && !hit; ++i)
            hit = segmentDistance(p, c[i], c[(i + 1) % 4]) <= 3.5;
    }
    if (hit)
        ids.push_back(id);
}

void cShapeArea::UpdateScreenCoords()
{
    const DAffineTransform& t = owner->Transform();
    GLPoint* c = screenCorners.data();
    c[0] = mapRounded(t, x1, y1);
    c[1] = mapRounded(t, right, y1);
    c[2] = mapRounded(t, right, bottom);
    c[3] = mapRounded(t, x1, bottom);
    // For an outline, three corners move by one screen pixel after mapping. An unrotated area of
    // 10 to 20 by 30 to 40 has angle 0 and gets the corners (10,30), (19,30), (19,39) and (10,39),
    // the last pixels it covers. A filled area keeps its mapped corners.
    if (!filled) {
        const double dx = double(c[1].x) - c[0].x, dy = double(c[1].y) - c[0].y;
        int a = 0;
        if (dx != 0 || dy != 0)
            a = roundHalfAwayExact(std::atan2(dy, dx) * 57.295780181884766);
        // Corners (1-based) that lose one in x, in x and y, and in y.
        int ix, ixy, iy;
        if (a >= 0 && a <= 89) {
            ix = 2, ixy = 3, iy = 4;
        } else if (a >= 90 && a <= 179) {
            ix = 3, ixy = 4, iy = 1;
        } else if (a >= -90 && a <= -1) {
            ix = 1, ixy = 2, iy = 3;
        } else {
            ix = 4, ixy = 1, iy = 2;
        }
        c[ix - 1].x -= 1;
        c[ixy - 1].x -= 1;
        c[ixy - 1].y -= 1;
        c[iy - 1].y -= 1;
    }
    // Closes the strip; the first corner has to be copied after the shifts above, which may have
    // moved it.
    c[4] = c[0];
}

void cShapeArea::DrawShape(FastViewport* viewport, const RectList&)
{
    if (!visible || !(x1 < right) || !(y1 < bottom))
        return;
    if (filled && (drawMode == 2 || drawMode == 7)) {
        // The corners in order round the rectangle; the primitive strips them as 1, 2, 4, 3.
        FillQuad(viewport->GetGPUWidget(), screenCorners.data(), drawColour());
        return;
    }
    drawLines(viewport, screenCorners, true, 1.0f);
}

// ---- pie

DRect cShapePie::Bounds() const
{
    if (!visible || !(radius > 0))
        return DRect();
    DRect r(centre.x - radius, centre.y - radius * aspect, centre.x + radius, centre.y + radius * aspect);
    // An aspect of 0 flattens the pie to a line; the small height keeps its bounds from being
    // empty.
    if (r.y2 == r.y1)
        r.y2 += double(1e-5f);
    return r;
}

void cShapePie::HitTest(const DPoint& p, bool border, std::vector<int>& ids) const
{
    if (!hittable() || !(radius > 0) || !(startAngle < endAngle) || aspect == 0)
        return;
    // Dividing by the aspect turns the ellipse into a circle, so one distance serves both axes.
    // With radius 10 and aspect 0.5, a point 5 below the centre gets distance 10 and lies on the
    // edge. An aspect of 0 has already returned above.
    const double dy = (p.y - centre.y) / aspect;
    const double d = std::sqrt((p.x - centre.x) * (p.x - centre.x) + dy * dy);
    bool hit;
    if (border) {
        hit = radius - 3.5 <= d && d <= radius + 3.5;
    } else {
        hit = d <= radius;
        // The limit is a full turn less 0.05 radians; from there on the pie counts as a whole disc
        // and the arc ends are not looked at.
        if (hit && endAngle - startAngle < 6.233185307179586) {
            auto arc = [&](double a) {
                return DPoint(centre.x + std::cos(a) * radius, centre.y - std::sin(a) * radius * aspect);
            };
            const DPoint a = arc(startAngle), b = arc(endAngle), m = arc((startAngle + endAngle) / 2);
            auto cross = [&](const DPoint& q) {
                return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
            };
            hit = (cross(p) >= 0) == (cross(m) >= 0);
        }
    }
    if (hit)
        ids.push_back(id);
}

void cShapePie::UpdateScreenCoords()
{
    if (!visible || (radius <= 0 && startAngle >= endAngle)) {
        ringCount = 0;
        return;
    }
    const DAffineTransform& t = owner->Transform();
    // The segment count grows with the square root of the mapped radius, so large circles stay
    // smooth without a flood of points: 24 gives 50 segments, 600 reaches the cap of 250, and tiny
    // ones get 6.
    const double n = roundHalfAwayReal(std::sqrt(std::fabs(radius * MapScale(t)) / 600.0) * 250.0);
    const int segments = n < 7 ? 6 : int(std::min(n, 250.0));
    const double step = (endAngle - startAngle) / segments;
    double a = startAngle;
    for (int i = 0; i <= segments; ++i, a += step) {
        // Sine is subtracted so that, with y growing downwards, a quarter turn from angle 0 points
        // up. Ring points keep their fractions, unlike the centre below.
        const DPoint m = t.map(centre.x + std::cos(a) * radius, centre.y - std::sin(a) * radius * aspect);
        ring[i] = GLPoint{float(m.x), float(m.y)};
    }
    // Both ends of the span are points, so 250 segments make 251; with the closing point added
    // below, ring must hold 252.
    ringCount = std::uint64_t(segments + 1);
    const GLPoint& first = ring[0];
    const GLPoint& last = ring[segments];
    // The ring is closed by hand unless both ends already round to the same pixel, as those of a
    // full circle normally do.
    if (roundHalfAwayExactReal(first.x) != roundHalfAwayExactReal(last.x) ||
        roundHalfAwayExactReal(first.y) != roundHalfAwayExactReal(last.y))
        ring[ringCount++] = first;
    screenCentre = mapRounded(t, centre.x, centre.y);
}

void cShapePie::DrawShape(FastViewport* viewport, const RectList&)
{
    if (!visible || !(radius > 0) || !(startAngle < endAngle) || ringCount == 0)
        return;
    if (filled && (drawMode == 2 || drawMode == 7)) {
        FillFan(viewport->GetGPUWidget(), screenCentre, ring, int(ringCount), drawColour());
        return;
    }
    drawLines(viewport, std::vector<GLPoint>(ring, ring + ringCount), true, 1.0f);
}

// ---- image

bool cShapeImage::showsNothing() const
{
    return pyramid.levelCount() == 0 && drawMode == 8 && outline.Contours().empty();
}

void cShapeImage::stamp()
{
    textures.SourceRecreated(int(nextTextureGeneration()));
}

DAffineTransform cShapeImage::ShapeTransform() const
{
    // Puts a shift by minus offset in front of the owner's transform. With m11 of 2, no shear and
    // offset.x of 5, m31 drops by 10, so pixel 5 lands where the decoration's origin lies. The m33
    // term keeps this right for projective transforms.
    DAffineTransform t = owner->Transform();
    const double tx = -offset.x, ty = -offset.y;
    t.m31 += tx * t.m11 + ty * t.m21;
    t.m32 += tx * t.m12 + ty * t.m22;
    t.m33 += tx * t.m13 + ty * t.m23;
    return t;
}

void cShapeImage::Load(const DataStorage::PixelPlane& plane, const IRect& area, const DPoint& offsetIn)
{
    using DataStorage::DataPyramid;
    // area chooses a part of the plane. Mode 8 keeps contours and no pyramid; the other modes keep
    // a pyramid that feeds the textures. Content that cannot be held clears the old one, so no
    // stale picture stays.
    const ISize size = plane.size();
    rect = DRect(0, 0, size.width, size.height);
    offset = offsetIn;
    const IRect whole(0, 0, size.width, size.height);
    const IRect clipped = area.intersected(whole);
    const DataStorage::ChannelSet set = plane.channels(ImageChannelIds);
    auto clear = [this] {
        DataPyramid empty;
        pyramid.swap(empty);
    };

    if (size.width < 1 || size.height < 1) {
        clear();
        stamp();
        outline.Invalidate();
        outline.BuildFromChannel(nullptr);
        return;
    }

    if (drawMode == 8) {
        clear();
        outline.Invalidate();
        if (area == whole) {
            outline.BuildFromPlane(plane);
        } else {
            const DataStorage::PixelFormat layout = plane.pixelFormat(ImageChannelIds);
            if (clipped.isEmpty() || !DataPyramid::checkLayout(layout, false, nullptr)) {
                outline.BuildFromChannel(nullptr);
                return;
            }
            DataPyramid part(layout, clipped.size(), plane.profile());
            part.copyRect(plane, set, clipped, IPoint(0, 0));
            outline.UpdateFromPyramid(part);
        }
        return;
    }

    Zenfa::CMM::cProfile::ptr_t profile = plane.profile();
    // A plane without a profile gets the built-in one for its channels. The result may still be
    // null, for a channel set with no built-in kind or a missing registry.
    if (!profile)
        profile = builtInProfile(plane.channels());
    if (area == whole) {
        // A plane that a pyramid cannot hold shows nothing.
        if (!pyramid.assign(plane))
            clear();
        else if (!pyramid.profile() && profile)
            pyramid.setProfile(profile);
    } else {
        const DataStorage::DataPalette::shared_ptr_t palette = plane.palette();
        const DataStorage::PixelFormat layout = plane.pixelFormat(ImageChannelIds);
        if (clipped.isEmpty() || !DataPyramid::checkLayout(layout, bool(palette), nullptr)) {
            clear();
            rect = DRect();
        } else {
            std::unique_ptr<DataPyramid> part =
                palette ? std::make_unique<DataPyramid>(palette, clipped.size(), profile)
                        : std::make_unique<DataPyramid>(layout, clipped.size(), profile);
            part->copyRect(plane, set, clipped, IPoint(0, 0));
            pyramid.swap(*part);
            // The part now starts at (0,0): an area of 100 to 150 by 20 to 60 gives 50 by 40. The
            // offset therefore counts from the part's corner, not from the plane's.
            rect = DRect(0, 0, clipped.width(), clipped.height());
        }
    }
    stamp();
}

DRect cShapeImage::Bounds() const
{
    if (!visible || showsNothing())
        return DRect();
    return DRect(rect.x1 - offset.x, rect.y1 - offset.y, rect.x2 - offset.x, rect.y2 - offset.y);
}

void cShapeImage::HitTest(const DPoint& p, bool, std::vector<int>& ids) const
{
    if (!hittable())
        return;
    const DRect b(rect.x1 - offset.x, rect.y1 - offset.y, rect.x2 - offset.x, rect.y2 - offset.y);
    if (b.x1 <= p.x && p.x < b.x2 && b.y1 <= p.y && p.y < b.y2)
        ids.push_back(id);
}

bool cShapeImage::UpdateImageShape(FastViewport* viewport, RectList& damage, const IRect& view)
{
    if (!visible || showsNothing() || !viewport)
        return false;
    // busy stays 1 on the early returns below, and DrawShape then skips the shape instead of
    // drawing what was laid out for an earlier view. It is cleared once the layout is done.
    busy = 1;
    DAffineTransform t = ShapeTransform();
    DRect v = MapBoundingRect(t.inverted(), DRect(view));
    // Infinities or NaN from the inverse mapping must not go on into the clipping and rounding
    // below.
    if (!std::isfinite(v.x1) || !std::isfinite(v.y1) || !std::isfinite(v.x2) || !std::isfinite(v.y2))
        return false;
    if (!rect.isEmpty())
        v = DRect(std::max(v.x1, rect.x1), std::max(v.y1, rect.y1), std::min(v.x2, rect.x2),
                  std::min(v.y2, rect.y2));
    if (v.isEmpty())
        return false;

    if (drawMode == 8) {
        outline.Layout(roundedOutward(v), t);
        outline.AddDamage(damage, view);
        busy = 0;
        return false;
    }

    if (pyramid.levelCount() == 0 || !textures.Configure(&pyramid, pyramid.level(0).channels(ImageChannelIds),
                                                         viewport->GetMonitorProfile()))
        return false;

    double sx = 0, sy = 0;
    DataStorage::projectiveScaleFactors(t, &sx, &sy);
    double z = std::max(std::fabs(sx), std::fabs(sy));
    const int level = pyramid.levelForScale(z);
    const double factor = std::ldexp(1.0, level);
    // Level 2 has factor 4: a visible 0 to 800 becomes 0 to 200 in level pixels. The transform is
    // scaled to match further down, say m11 from 0.25 to 1, so the right edge lands at 200 either
    // way; the shift in m31 and m32 is in screen units and stays.
    if (level > 0)
        v = DRect(v.x1 / factor, v.y1 / factor, v.x2 / factor, v.y2 / factor);
    const ISize levelSize = pyramid.level(level).size();
    const IRect area = roundedOutward(v).intersected(IRect(0, 0, levelSize.width, levelSize.height));
    if (area.isEmpty())
        return false;
    if (level > 0) {
        t.m11 *= factor, t.m12 *= factor, t.m13 *= factor;
        t.m21 *= factor, t.m22 *= factor, t.m23 *= factor;
        sx *= factor, sy *= factor;
    }

    // Tiles are 128 pixels wide, with right and bottom exclusive: 100 to 300 gives 0 to 3, that is
    // tiles 0, 1 and 2.
    IRect window(area.left >> 7, area.top >> 7, (area.right + 127) >> 7, (area.bottom + 127) >> 7);
    window.right = std::max(window.right, window.left + 1);
    window.bottom = std::max(window.bottom, window.top + 1);

    const int sampling = pyramid.averagingMode();
    std::uint32_t minMode;
    // z is still the scale of the full-size image, since just sx, sy and t took on the level's
    // factor.
    if (z >= 1.0 && std::fabs(t.m12) <= 1e-6 && std::fabs(t.m21) <= 1e-6)
        minMode = 0;
    else if (sampling == 0)
        minMode = 0;
    else if (pyramid.palette())
        minMode = pyramid.palette()->flags;
    else
        minMode = 1;
    // Without linearMagnify, bit 1 of the averaging mode decides: modes 2 and 3 give 1, modes 0
    // and 1 give 0.
    const std::uint32_t magMode = owner->linearMagnify ? 1u : (std::uint32_t(sampling) >> 1) & 1u;

    const int pending = textures.Update(window, level, DPoint(sx, sy), t, minMode, magMode, false);
    busy = 0;
    // True while textures are still pending, so the caller can tell that the picture is not
    // complete yet.
    return pending > 0;
}

void cShapeImage::DrawShape(FastViewport* viewport, const RectList& damage)
{
    if (!visible || busy || showsNothing())
        return;
    if (drawMode == 8) {
        outline.DrawTiles(viewport->GetGPUWidget(), viewport->GetEffectTexture(FastViewport::EffectOutline),
                          damage);
        return;
    }
    // The textured effects of modes 1 to 7 and 9.
    if (drawMode == 0 || drawMode > 9 || !textures.IsConfigured() || textures.Window().isEmpty())
        return;
    DrawTextureGrid(viewport, textures, int(drawMode), opacity, damage);
}

bool cShapeImage::RefreshTextures()
{
    // Outlines use no textures, and a profile-independent grid does not change with the profile,
    // so neither is stamped. True reports that the grid was stamped anew and needs another
    // UpdateImageShape.
    if (drawMode == 8 || textures.IsProfileIndependent())
        return false;
    stamp();
    return true;
}

} // namespace Zenfa::GPU
