/*
 * Keeps an ordered list of shapes in image coordinates and brings them to the screen through one
 * transform. Geometry changes mostly just set stale flags; the screen rectangle and the shapes'
 * screen coordinates are worked out later, in UpdateDamage or, for the rectangle alone, in the
 * queries that need it. The union of the shape bounds is recomputed only by UpdateBounds and
 * EndUpdate, so edits to shapes belong before one of those calls. In a frame, UpdateDamage has to
 * run before Draw, which refreshes nothing itself.
 */
#include "display/Decoration.h"

#include "display/ClipperItem.h"
#include "display/FastViewport.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace Zenfa::GPU {

namespace {

// Neither argument may be empty: the coordinates of an empty rectangle would still stretch the
// result.
DRect unite(const DRect& a, const DRect& b)
{
    return DRect(std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2));
}

// Casting a double outside the int32 range is undefined, so the value is limited first; 1.0e9 also
// leaves room for the margins callers add. NaN comes out as 1.0e9, because the inner min returns
// its first argument when the comparison fails.
std::int32_t clampInt(double v)
{
    return std::int32_t(std::max(-1.0e9, std::min(1.0e9, v)));
}

} // namespace

Decoration::Decoration() : QObject(nullptr) {}

Decoration::~Decoration() = default;

void Decoration::Init(std::uint32_t mode, bool visible, std::int32_t layerIn, float opacityIn)
{
    shapes.clear();
    drawMode = mode;
    opacity = opacityIn;
    colour = QColor(0, 0, 0);
    stipple = 0x1FFFF;
    lineWidth = 1.0;
    layer = layerIn;
    shapeBounds = DRect();
    transform = DAffineTransform();
    // 0x62 is BoundsPending, ScreenBoundsStale and ScreenCoordsStale; Connected and Updating are
    // dropped. lastScreenRect is left alone, so the next UpdateDamage can still repaint the place
    // of the old shapes.
    flags = 0x62 | (visible ? Visible : 0u);
}

void Decoration::SetConnected(bool connected)
{
    if (connected)
        flags |= Connected;
    else
        flags &= ~std::uint32_t(Connected);
}

bool Decoration::anyShapeVisible() const
{
    for (const auto& s : shapes)
        if (s->visible)
            return true;
    return false;
}

void Decoration::unionShapeBounds()
{
    shapeBounds = DRect();
    for (const auto& s : shapes) {
        // Hidden shapes report empty bounds and so add nothing to the union.
        const DRect b = s->Bounds();
        if (b.isEmpty())
            continue;
        shapeBounds = shapeBounds.isEmpty() ? b : unite(shapeBounds, b);
    }
}

void Decoration::UpdateBounds()
{
    flags &= ~std::uint32_t(HasVisibleShapes);
    if (flags & Visible) {
        if (shapes.empty()) {
            shapeBounds = DRect();
            flags &= ~std::uint32_t(BoundsPending);
            return;
        }
        if (anyShapeVisible())
            flags |= HasVisibleShapes;
    }
    unionShapeBounds();
    // While BoundsPending is set, ClipperItemUpdated emits no repaint.
    flags &= ~std::uint32_t(BoundsPending);
}

void Decoration::EndUpdate()
{
    flags &= ~std::uint32_t(Updating | HasVisibleShapes);
    if ((flags & Visible) && anyShapeVisible())
        flags |= HasVisibleShapes;
    // The stale flag stays set here, so that refreshScreenBounds later maps the new union.
    if (flags & ScreenBoundsStale)
        unionShapeBounds();
    if (flags & Connected)
        emit Repaint(lastScreenRect.isEmpty());
}

void Decoration::SetVisible(bool visible)
{
    if (bool(flags & Visible) == visible)
        return;
    if (visible) {
        flags |= Visible;
        if (anyShapeVisible())
            flags |= HasVisibleShapes;
        else
            flags &= ~std::uint32_t(HasVisibleShapes);
    } else {
        flags &= ~std::uint32_t(Visible | HasVisibleShapes);
    }
    // The transform has not changed, so the shapes' screen coordinates stay valid and only the
    // bounds are marked.
    flags |= ScreenBoundsStale;
    if ((flags & Connected) && !(flags & Updating))
        emit Repaint(true);
}

void Decoration::SetTransform(const Zenfa::DAffineTransform& t)
{
    transform = t;
    markGeometry();
    // One comparison tests three flags: Connected and HasVisibleShapes give 0x11, while a running
    // update gives 0x15 and keeps the signal back until EndUpdate.
    if ((flags & (Connected | HasVisibleShapes | Updating)) == (Connected | HasVisibleShapes))
        emit Repaint(false);
}

void Decoration::ClipperDestroyed(QObject* object)
{
    // The clipper is not owned, so one that dies first would leave a dangling pointer; qFatal ends
    // the program instead. Only the address is compared, as the object is already being destroyed.
    if (clipper && object == static_cast<QObject*>(clipper))
        qFatal("Clipper Item destroyed before disconnect from decoration\n");
}

void Decoration::ClipperItemUpdated()
{
    if ((flags & (Connected | BoundsPending | Updating)) == Connected)
        emit Repaint(true);
}

void Decoration::refreshScreenBounds()
{
    if (!(flags & ScreenBoundsStale))
        return;
    flags &= ~std::uint32_t(ScreenBoundsStale);
    // Maps the stored union, not the shapes themselves, so shapeBounds must be current by now. An
    // empty union stays empty instead of being mapped.
    screenBounds = shapeBounds.isEmpty() ? DRect() : MapBoundingRect(transform, shapeBounds);
}

DRect Decoration::GetBoundingRect()
{
    refreshScreenBounds();
    return screenBounds;
}

std::vector<int> Decoration::HitTest(const DPoint& point, bool border)
{
    std::vector<int> ids;
    if (!(flags & HasVisibleShapes))
        return ids;
    refreshScreenBounds();
    DRect b = screenBounds;
    if (clipper && !clipper->area.isEmpty()) {
        const DRect k = clipper->GetMappedRect();
        // An inclusive clipper cuts the bounds down to the overlap, which may turn out empty and
        // is then rejected below. Any other clipper matters only when it covers the bounds
        // entirely.
        if (clipper->flags & ClipperItem::Inclusive) {
            if (!b.isEmpty())
                b = DRect(std::max(b.x1, k.x1), std::max(b.y1, k.y1), std::min(b.x2, k.x2),
                          std::min(b.y2, k.y2));
        } else if (k.x1 <= b.x1 && b.x2 <= k.x2 && k.y1 <= b.y1 && b.y2 <= k.y2) {
            return ids;
        }
    }
    if (b.isEmpty() || !(b.x1 <= point.x && point.x < b.x2 && b.y1 <= point.y && point.y < b.y2))
        return ids;
    // Shapes test in image coordinates, so the screen point goes back through the inverse
    // transform once for all of them.
    const DPoint p = transform.inverted().map(point);
    for (const auto& s : shapes)
        s->HitTest(p, border, ids);
    return ids;
}

bool Decoration::RefreshImageTextures()
{
    bool any = false;
    // The call stands left of the || so that every shape is refreshed; the other way round, the
    // first true would skip the rest.
    for (const auto& s : shapes)
        any = s->RefreshTextures() || any;
    if (any)
        markGeometry();
    return any;
}

void Decoration::SetShapeVisible(int id, bool visible)
{
    if (id == 0)
        return;
    for (const auto& s : shapes)
        if (s->id == id) {
            if (bool(s->visible) != visible) {
                s->visible = visible ? 1 : 0;
                // Visibility changes the bounds, unlike opacity, colour or stipple, whose setters
                // mark nothing. The first shape with the id wins.
                markGeometry();
            }
            return;
        }
}

void Decoration::SetShapeOpacity(int id, float o)
{
    if (id == 0)
        return;
    for (const auto& s : shapes)
        if (s->id == id) {
            s->opacity = o;
            return;
        }
}

void Decoration::SetShapeColor(int id, const QColor& c)
{
    if (id == 0)
        return;
    for (const auto& s : shapes)
        if (s->id == id) {
            if (s->colour != c)
                s->colour = c;
            return;
        }
}

void Decoration::SetShapeStipple(int id, std::uint32_t st)
{
    if (id == 0)
        return;
    for (const auto& s : shapes)
        if (s->id == id) {
            s->stipple = st;
            return;
        }
}

template <class T> T* Decoration::findShape(int id, int kind)
{
    if (id == 0)
        return nullptr;
    // The kind check is what makes the static_cast valid; a shape with the right id but another
    // kind is passed over.
    for (const auto& s : shapes)
        if (s->id == id && s->Kind() == kind)
            return static_cast<T*>(s.get());
    return nullptr;
}

template <class T> T* Decoration::add(std::unique_ptr<T> shape)
{
    // The style is copied now, so later changes to the template reach only shapes added
    // afterwards.
    shape->drawMode = drawMode;
    shape->opacity = opacity;
    shape->colour = colour;
    shape->stipple = stipple;
    shape->lineWidth = lineWidth;
    // The pointer survives growth of the vector, which moves the unique_ptrs and not the shapes.
    T* raw = shape.get();
    shapes.push_back(std::move(shape));
    return raw;
}

void Decoration::AddDots(const DPoint* points, int count, bool visible, int id)
{
    add(std::make_unique<cShapeDots>(this, id, visible))->SetPoints(points, count);
}

void Decoration::AddLine(bool visible, int id, double x1, double y1, double x2, double y2)
{
    cShapeLine* s = add(std::make_unique<cShapeLine>(this, id, visible));
    s->x1 = x1, s->y1 = y1, s->x2 = x2, s->y2 = y2;
}

void Decoration::SetLine(int id, double x1, double y1, double x2, double y2)
{
    if (cShapeLine* s = findShape<cShapeLine>(id, cDecoShape::KindLine)) {
        s->x1 = x1, s->y1 = y1, s->x2 = x2, s->y2 = y2;
        markGeometry();
    }
}

void Decoration::AddLines(const DPoint* points, int count, bool visible, int id)
{
    add(std::make_unique<cShapeLines>(this, id, visible))->SetPoints(points, count);
}

void Decoration::SetLines(int id, const DPoint* points, int count)
{
    if (cShapePoints* s = findShape<cShapePoints>(id, cDecoShape::KindLines)) {
        s->SetPoints(points, count);
        markGeometry();
    }
}

void Decoration::AddPolyline(const DPoint* points, int count, bool visible, int id)
{
    add(std::make_unique<cShapePolyline>(this, id, visible))->SetPoints(points, count);
}

void Decoration::SetPolyline(int id, const DPoint* points, int count)
{
    if (cShapePoints* s = findShape<cShapePoints>(id, cDecoShape::KindPolyline)) {
        s->SetPoints(points, count);
        markGeometry();
    }
}

void Decoration::AddArea(bool filled, bool visible, int id, double x1, double y1, double x2, double y2)
{
    cShapeArea* s = add(std::make_unique<cShapeArea>(this, id, visible));
    s->filled = filled ? 1 : 0;
    // x2 and y2 name the last pixel inside, and the stored edges lie one past it: x1 = 2 and x2 =
    // 4 give right = 5, a width of 3.
    s->x1 = x1, s->y1 = y1, s->right = x2 + 1, s->bottom = y2 + 1;
}

void Decoration::SetArea(int id, bool filled, double x1, double y1, double x2, double y2)
{
    if (cShapeArea* s = findShape<cShapeArea>(id, cDecoShape::KindArea)) {
        s->filled = filled ? 1 : 0;
        s->x1 = x1, s->y1 = y1, s->right = x2 + 1, s->bottom = y2 + 1;
        markGeometry();
    }
}

void Decoration::AddPie(const DPoint& centre, bool filled, bool visible, int id, double radius, double aspect,
                        double startAngle, double endAngle)
{
    cShapePie* s = add(std::make_unique<cShapePie>(this, id, visible));
    s->centre = centre, s->filled = filled ? 1 : 0, s->radius = radius, s->aspect = aspect;
    s->startAngle = startAngle, s->endAngle = endAngle;
}

void Decoration::SetPie(int id, const DPoint& centre, bool filled, double radius, double aspect,
                        double startAngle, double endAngle)
{
    if (cShapePie* s = findShape<cShapePie>(id, cDecoShape::KindPie)) {
        s->centre = centre, s->filled = filled ? 1 : 0, s->radius = radius, s->aspect = aspect;
        s->startAngle = startAngle, s->endAngle = endAngle;
        // Forgets the ring points of the old geometry.
        s->ringCount = 0;
        markGeometry();
    }
}

void Decoration::AddImage(const DataStorage::PixelPlane& plane, const IRect& area, const DPoint& offset,
                          bool visible, int id)
{
    add(std::make_unique<cShapeImage>(this, id, visible))->Load(plane, area, offset);
}

void Decoration::SetImage(int id, const DataStorage::PixelPlane& plane, const IRect& area,
                          const DPoint& offset)
{
    if (cShapeImage* s = findShape<cShapeImage>(id, cDecoShape::KindImage)) {
        s->Load(plane, area, offset);
        markGeometry();
    }
}

bool Decoration::UpdateDamage(FastViewport* viewport, RectList& damage, const IRect& view, bool,
                              int* requests)
{
    refreshScreenBounds();
    if (!(flags & HasVisibleShapes) || screenBounds.isEmpty()) {
        // With nothing left to show, the old place is damaged once so that it gets erased, then
        // forgotten. While it lies outside the view it stays remembered.
        const IRect last = lastScreenRect.intersected(view);
        if (!lastScreenRect.isEmpty() && !last.isEmpty()) {
            damage.unite(last);
            lastScreenRect = IRect();
            return true;
        }
        return false;
    }
    if (flags & ScreenCoordsStale) {
        // Image shapes upload their tiles over several frames; the coordinates stay stale until
        // every tile is in.
        bool uploading = false;
        for (const auto& s : shapes) {
            if (s->Kind() == cDecoShape::KindImage)
                uploading =
                    static_cast<cShapeImage*>(s.get())->UpdateImageShape(viewport, damage, view) || uploading;
            else
                s->UpdateScreenCoords();
        }
        // Without a viewport no further frame can be requested, so the flag is cleared even if
        // tiles remain.
        if (uploading && viewport)
            viewport->Repaint(1);
        else
            flags &= ~std::uint32_t(ScreenCoordsStale);
    }
    refreshScreenBounds();
    const std::int32_t cx2 = clampInt(std::ceil(screenBounds.x2)), cy2 = clampInt(std::ceil(screenBounds.y2));
    // Rounds outwards to the 8-pixel grid: x1 = 10.3 gives 9 and then 8, and x2 = 20.5 gives 21,
    // then 16 + 8 = 24. The mask rounds negative values down too, so -4 becomes -8.
    const std::int32_t left = (clampInt(std::floor(screenBounds.x1)) - 1) & ~7;
    const std::int32_t top = (clampInt(std::floor(screenBounds.y1)) - 1) & ~7;
    IRect r;
    if (view.right > left && view.bottom > top && view.left <= cx2 && view.top <= cy2) {
        r = IRect(left, top, (cx2 & ~7) + 8, (cy2 & ~7) + 8);
        // For the moment this holds the old and new places together, so that one damage rectangle
        // both erases and redraws; below it shrinks to the new one.
        lastScreenRect = lastScreenRect.isEmpty() ? r : lastScreenRect.united(r);
        // Each shape in draw mode 8 asks for another frame to keep its outline moving, but only
        // while the decoration touches the view.
        for (const auto& s : shapes)
            if (s->drawMode == 8 && requests)
                ++*requests;
    }
    const IRect clipped = lastScreenRect.intersected(view);
    if (!lastScreenRect.isEmpty() && !clipped.isEmpty()) {
        damage.unite(clipped);
        lastScreenRect = r;
        return true;
    }
    lastScreenRect = r;
    return !r.isEmpty();
}

bool Decoration::IntersectsRegion(const RectList& region)
{
    if (!(flags & HasVisibleShapes))
        return false;
    refreshScreenBounds();
    if (screenBounds.isEmpty())
        return false;
    // A margin of one pixel on each side, without the 8-pixel grid: 10.3 to 20.5 becomes 9 to 22.
    const IRect r(clampInt(std::floor(screenBounds.x1)) - 1, clampInt(std::floor(screenBounds.y1)) - 1,
                  clampInt(std::ceil(screenBounds.x2)) + 1, clampInt(std::ceil(screenBounds.y2)) + 1);
    for (const IRect& x : region)
        if (!r.intersected(x).isEmpty())
            return true;
    return false;
}

void Decoration::Draw(FastViewport* viewport, const RectList& region)
{
    if (!viewport || !viewport->GetGPUWidget())
        return;
    // List order is drawing order, so later shapes come out on top.
    for (const auto& s : shapes)
        s->DrawShape(viewport, region);
}

bool Decoration::HasGPUData()
{
    for (const auto& s : shapes)
        if (s->HasGPUData())
            return true;
    return false;
}

void Decoration::ReleaseGPUData()
{
    for (const auto& s : shapes)
        s->ReleaseGPUData();
    // Image tiles are uploaded only while ScreenCoordsStale is set, so without this mark the
    // released textures would not come back.
    markGeometry();
    lastScreenRect = IRect();
}

} // namespace Zenfa::GPU
