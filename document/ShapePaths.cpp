/*
 * Builds vector paths out of move, line and cubic points and turns them into boxes, polylines and
 * painter paths. The builders end in stamp(), which renews a path's Version when needed and marks
 * its box stale; the painter path functions compare the Version recorded in the render context
 * with the current one and rebuild on a mismatch. A set joins its paths in list order by their
 * combine modes and records one Version per slot, so an edit to one path rebuilds that path and
 * the joined result. Code that writes points directly has to call MarkChanged(true) afterwards, or
 * the caches keep the former picture.
 */
#include "document/ShapePaths.h"

#include "document/NameMapTriple.h"
#include "frame/RectList.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zenfa::Document {

namespace {

// The tolerance of near(), of the repeated-point tests in the builders and of the degenerate cases
// in cubicBounds.
constexpr double kEpsilon = double(1e-6f);
// Outward rounding keeps coordinates within this, so that damaged paths give defined rectangles.
constexpr double kCoordinateLimit = double(1 << 29);
// A cubic never emits more points than this: a tolerance of 0 or a curve that does not get flat
// within the subdivision limit (huge or non-finite control points) would otherwise emit up to
// 2^31 of them.
constexpr int kMaxCubicPoints = 1 << 16;

// Process-wide, so two paths that are stamped separately never draw the same number until the
// 32-bit counter wraps; the first number given out is 1, which leaves 0 for paths that were never
// stamped.
std::atomic<uint32_t> g_versionCounter{0};
std::atomic<uint64_t> g_pathBuilds{0};

bool near(double a, double b)
{
    return std::fabs(a - b) <= kEpsilon;
}

bool near(const DPoint& a, const DPoint& b)
{
    return near(a.x, b.x) && near(a.y, b.y);
}

DPoint at(const ShapePoint& p)
{
    return DPoint(p.x, p.y);
}

DPoint mid(const DPoint& a, const DPoint& b)
{
    return DPoint((a.x + b.x) * 0.5, (a.y + b.y) * 0.5);
}

// De Casteljau's construction: three rounds of interpolation at t. For y values 0, 10, 10, 0 and t
// = 0.5 the rounds give 5, 10, 5, then 7.5, 7.5, then 7.5.
DPoint cubicPoint(const DPoint& p1, const DPoint& p2, const DPoint& p3, const DPoint& p4, double t)
{
    auto lerp = [t](const DPoint& a, const DPoint& b) {
        return DPoint(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
    };
    const DPoint a = lerp(p1, p2), b = lerp(p2, p3), c = lerp(p3, p4);
    const DPoint d = lerp(a, b), e = lerp(b, c);
    return lerp(d, e);
}

struct Cubic {
    DPoint p[4];
};

// Splits the curve at its midpoint until each piece is flat and appends the end point of each
// piece. The start point is not appended, so the caller puts it into out beforehand. The first
// half lies on top of the stack, which keeps the points in curve order.
void flattenCubic(const Cubic& whole, double tolerance, Polyline& out)
{
    Cubic stack[32];
    int top = 0;
    stack[0] = whole;
    int emitted = 0;
    while (top >= 0) {
        const Cubic& c = stack[top];
        const double x1 = c.p[0].x, y1 = c.p[0].y, x2 = c.p[1].x, y2 = c.p[1].y;
        const double x3 = c.p[2].x, y3 = c.p[2].y, x4 = c.p[3].x, y4 = c.p[3].y;
        // l is the chord's length as |dx| + |dy|; d adds up, for both control points, their
        // distance from the chord times the chord's length. For (0,0), (0,10), (10,10), (10,0) l
        // is 10 and d is 200, so at tolerance 0.5 the test 5 > 200 fails and the curve is split at
        // (5, 7.5).
        double l = std::fabs(x4 - x1) + std::fabs(y4 - y1);
        double d;
        if (l > 1.0) {
            d = std::fabs((x4 - x1) * (y1 - y2) - (y4 - y1) * (x1 - x2)) +
                std::fabs((x4 - x1) * (y1 - y3) - (y4 - y1) * (x1 - x3));
        } else {
            // With a chord of at most 1 the cross products say little, as in a loop that returns
            // to its start, so the control points' distances from the start point are used with l
            // fixed at 1.
            d = std::fabs(x1 - x2) + std::fabs(y1 - y2) + std::fabs(x1 - x3) + std::fabs(y1 - y3);
            l = 1.0;
        }
        // A measure that is not finite never gets flat: the sub-curve is taken as it is.
        if (l * tolerance > d || top == 31 || !std::isfinite(d) || !std::isfinite(l) ||
            emitted >= kMaxCubicPoints) {
            // Once the point cap is reached, the pieces still on the stack come through here too,
            // one point each, so the polyline still ends at the curve's end point.
            out.push_back(c.p[3]);
            ++emitted;
            --top;
            continue;
        }
        const DPoint p12 = mid(c.p[0], c.p[1]), p23 = mid(c.p[1], c.p[2]), p34 = mid(c.p[2], c.p[3]);
        const DPoint p123 = mid(p12, p23), p234 = mid(p23, p34);
        const DPoint m = mid(p123, p234);
        // Both halves are complete copies before the stack is written: c refers to stack[top],
        // which the next assignment overwrites.
        const Cubic first{{c.p[0], p12, p123, m}};
        const Cubic second{{m, p234, p34, c.p[3]}};
        stack[top] = second;
        stack[++top] = first;
    }
}

int32_t roundOut(double v, bool up)
{
    if (std::isnan(v))
        return 0;
    // Clamping comes before the cast because converting a double beyond the int32_t range is
    // undefined; an infinity ends at the limit. Going up, 3.1 gives 4; going down, -1.2 gives -2.
    v = std::clamp(up ? std::ceil(v) : std::floor(v), -kCoordinateLimit, kCoordinateLimit);
    return int32_t(v);
}

IRect outward(double x1, double y1, double x2, double y2)
{
    return IRect(roundOut(x1, false), roundOut(y1, false), roundOut(x2, true), roundOut(y2, true));
}

// The box value is the first argument of min and max, so a NaN coordinate compares false and
// leaves the box as it was.
void extend(DRect& box, double x, double y)
{
    box.x1 = std::min(box.x1, x);
    box.y1 = std::min(box.y1, y);
    box.x2 = std::max(box.x2, x);
    box.y2 = std::max(box.y2, y);
}

} // namespace

uint64_t Private::shapePathBuilds()
{
    return g_pathBuilds.load();
}

// BoundsWriting is masked out because no thread would ever clear it in the copy, and Bounds()
// would then refuse to fill the copy's cache. The points are copied, so the two paths can be
// edited apart from each other.
Shape_Elements::Shape_Elements(const Shape_Elements& other)
    : RefCounted(other), Tagged(other), CombineMode(other.CombineMode), Flags(other.flags() & ~uint32_t(BoundsWriting)),
      Version(other.Version), Reserved(other.Reserved), SubpathStart(other.SubpathStart),
      PathPoints(other.PathPoints), BoundsCache(other.BoundsCache), RelativePoint(other.RelativePoint)
{
}

// The read-modify-write is atomic so that a thread clearing VersionFresh in PainterPath and
// another claiming the bounds cache do not undo each other's bits.
void Shape_Elements::setFlag(uint32_t bit, bool on)
{
    if (on)
        Flags.fetch_or(bit, std::memory_order_relaxed);
    else
        Flags.fetch_and(~bit, std::memory_order_relaxed);
}

// Takes a new number only for the first edit after a rebuild. With the counter at 7, MoveTo sets
// Version 8, the LineTo calls after it keep 8, PainterPath clears VersionFresh, and the next edit
// gets 9. The box is marked stale on each call, since Bounds may have run between two edits.
void Shape_Elements::stamp()
{
    if (!(flags() & VersionFresh)) {
        Version = g_versionCounter.fetch_add(1) + 1;
        setFlag(VersionFresh, true);
    }
    setFlag(BoundsDirty, true);
}

void Shape_Elements::MarkChanged(bool changed)
{
    if (changed)
        stamp();
    else
        setFlag(BoundsDirty, false);
}

void Shape_Elements::MoveTo(double x, double y)
{
    if (PathPoints.empty() || PathPoints.back().kind != 0)
        PathPoints.push_back({x, y, 0});
    else
        PathPoints.back() = {x, y, 0};
    // The index of the move point, whether it was appended or replaced the last one; LineTo and
    // IsClosed compare against the point there.
    SubpathStart = int32_t(PathPoints.size()) - 1;
    stamp();
}

void Shape_Elements::LineTo(double x, double y)
{
    if (!PathPoints.empty() && near(at(PathPoints.back()), DPoint(x, y)))
        return;
    PathPoints.push_back({x, y, 1});
    stamp();
    // Recomputed for each added line: (0,0), (10,0), (5,8), (0,0) sets the flag at the fourth
    // point, and a fifth point clears it again. The index is checked before it is used because
    // SubpathStart is a public field.
    const bool triangle = PathPoints.size() == 4 && SubpathStart >= 0 &&
                          std::size_t(SubpathStart) < PathPoints.size() &&
                          near(at(PathPoints.back()), at(PathPoints[std::size_t(SubpathStart)]));
    setFlag(ClosedTriangle, triangle);
}

void Shape_Elements::CubicTo(const DPoint& c1, const DPoint& c2, const DPoint& end)
{
    // Nothing is added when all control points lie on the last point; on an empty path the curve
    // is stored regardless.
    if (!PathPoints.empty() && near(at(PathPoints.back()), c1) && near(c1, c2) && near(c2, end))
        return;
    PathPoints.push_back({c1.x, c1.y, 2});
    PathPoints.push_back({c2.x, c2.y, 3});
    PathPoints.push_back({end.x, end.y, 3});
    stamp();
}

// Raises the quadratic to the same curve as a cubic, each control point lying two thirds of the
// way to c. From (0,0) with c (3,6) and end (6,0) they become (2,4) and (4,4). An empty path
// counts as starting at (0,0), which Flatten assumes as well for a leading cubic.
void Shape_Elements::QuadTo(const DPoint& c, const DPoint& end)
{
    const DPoint p0 = PathPoints.empty() ? DPoint() : at(PathPoints.back());
    if (near(p0, c) && near(c, end))
        return;
    CubicTo(DPoint((p0.x + 2.0 * c.x) / 3.0, (p0.y + 2.0 * c.y) / 3.0),
            DPoint((end.x + 2.0 * c.x) / 3.0, (end.y + 2.0 * c.y) / 3.0), end);
}

// Rewrites the points in place, so a caller whose path is shared has to copy it first, as
// TransformAll does.
void Shape_Elements::Transform(const DAffineTransform& m)
{
    for (ShapePoint& p : PathPoints) {
        const DPoint q = m.map(p.x, p.y);
        p.x = q.x;
        p.y = q.y;
    }
    stamp();
}

// Looks at the last sub-path, the one SubpathStart points into. A path that holds a single move
// point counts as closed, because that point is compared with itself.
bool Shape_Elements::IsClosed() const
{
    if (PathPoints.empty() || SubpathStart < 0 || std::size_t(SubpathStart) >= PathPoints.size())
        return false;
    return near(at(PathPoints.back()), at(PathPoints[std::size_t(SubpathStart)]));
}

// A clear BoundsDirty returns the cache; otherwise the box is computed into a local and stored
// only when this thread may write it. Threads that lose the claim return their own result,
// computed from the same points.
DRect Shape_Elements::Bounds() const
{
    // Acquire: a cache published by another thread is read whole.
    if (!(Flags.load(std::memory_order_acquire) & BoundsDirty))
        return BoundsCache;
    DRect box;
    if (!PathPoints.empty()) {
        const std::size_t n = PathPoints.size();
        box = DRect(PathPoints[0].x, PathPoints[0].y, PathPoints[0].x, PathPoints[0].y);
        for (std::size_t i = 1; i < n;) {
            const ShapePoint& p = PathPoints[i];
            if (p.kind == 0 || p.kind == 1) {
                extend(box, p.x, p.y);
                ++i;
            } else if (p.kind == 2 && i + 2 < n) {
                // A cubic starts at the point before its first control point, whatever kind that
                // has; i is at least 1 here, so the index is valid.
                const QRectF c =
                    cubicBounds(at(PathPoints[i - 1]), at(p), at(PathPoints[i + 1]), at(PathPoints[i + 2]));
                extend(box, c.x(), c.y());
                extend(box, c.x() + c.width(), c.y() + c.height());
                i += 3;
            } else {
                ++i;
            }
        }
        const double w = box.x2 - box.x1, h = box.y2 - box.y1;
        // A vertical line from (5,0) to (5,10) becomes the box (5,0)-(6,10), so that it is not
        // taken for empty; a single point, flat in both directions, stays as it is.
        if (w == 0.0 && h > 0.0)
            box.x2 += 1.0;
        if (box.y2 - box.y1 == 0.0 && box.x2 - box.x1 > 0.0)
            box.y2 += 1.0;
    }
    // A shared path is only read. An unshared one may still be reached by several threads through
    // a holder they share: only the thread that claims the cache while it is still dirty writes
    // it, and clearing both bits publishes it; no thread reads it before that.
    if (refCount() < 2) {
        std::atomic<uint32_t>& flagWord = const_cast<Shape_Elements*>(this)->Flags;
        uint32_t seen = flagWord.load(std::memory_order_relaxed);
        while ((seen & BoundsDirty) && !(seen & BoundsWriting)) {
            // The weak exchange may fail without cause; it then reloads seen, and the loop
            // conditions decide again whether the cache is still stale and unclaimed.
            if (flagWord.compare_exchange_weak(seen, seen | BoundsWriting, std::memory_order_acquire,
                                            std::memory_order_relaxed)) {
                BoundsCache = box;
                // The release pairs with the acquire at the top of Bounds, so a thread that sees
                // BoundsDirty clear also sees the box written before it.
                flagWord.fetch_and(~uint32_t(BoundsDirty | BoundsWriting), std::memory_order_release);
                break;
            }
        }
    }
    return box;
}

void Shape_Elements::Flatten(std::vector<Polyline>& out, double tolerance) const
{
    out.clear();
    Polyline current;
    const std::size_t n = PathPoints.size();
    for (std::size_t i = 0; i < n;) {
        const ShapePoint& p = PathPoints[i];
        if (p.kind == 0) {
            if (current.size() >= 2)
                out.push_back(std::move(current));
            // After the move above, current is valid but its content is unspecified; clear() puts
            // it into a known state before it is filled again.
            current.clear();
            current.reserve(16);
            current.push_back(at(p));
            ++i;
        } else if (p.kind == 1) {
            current.push_back(at(p));
            ++i;
        } else if (p.kind == 2 && i + 2 < n) {
            const DPoint start = i == 0 ? DPoint() : at(PathPoints[i - 1]);
            flattenCubic(Cubic{{start, at(p), at(PathPoints[i + 1]), at(PathPoints[i + 2])}}, tolerance,
                         current);
            i += 3;
        } else {
            ++i;
        }
    }
    if (current.size() >= 2)
        out.push_back(std::move(current));
}

double Shape_Elements::Length(const DAffineTransform& m) const
{
    std::vector<Polyline> lines;
    Flatten(lines, 0.5);
    if (lines.empty())
        return 0.0;
    // Flatten drops polylines of fewer than two points, so the first one has a start to map. The
    // tolerance applies before m, in path coordinates; a line from (0,0) to (3,4) under the
    // identity measures 5.
    double length = 0.0;
    DPoint last = m.map(lines[0][0]);
    for (std::size_t i = 1; i < lines[0].size(); ++i) {
        const DPoint p = m.map(lines[0][i]);
        length += std::sqrt((p.x - last.x) * (p.x - last.x) + (p.y - last.y) * (p.y - last.y));
        last = p;
    }
    return length;
}

// The returned reference points into the context's entry, and a later rebuild for the same path
// replaces what it shows.
const QPainterPath& Shape_Elements::PainterPath(NameMapTriple& context) const
{
    Private::sShapeCache& entry =
        context.GetCache<Private::sShapeCache>(QStringLiteral("ShapeCache_%1").arg(tag(), 0, 16));
    // A new entry holds stamp 0 too: a path given its points without the builders (stamp 0)
    // is built while its entry is still empty.
    if (entry.Version == Version && !(Version == 0 && entry.Path.isEmpty() && !PathPoints.empty()))
        return entry.Path;
    // Without this the next edit would keep the current Version, and the entry stored below would
    // go on matching a path that has changed.
    const_cast<Shape_Elements*>(this)->setFlag(VersionFresh, false);
    QPainterPath path;
    path.setFillRule((flags() & WindingFill) ? Qt::WindingFill : Qt::OddEvenFill);
    const std::size_t n = PathPoints.size();
    for (std::size_t i = 0; i < n;) {
        const ShapePoint& p = PathPoints[i];
        if (p.kind == 0) {
            path.moveTo(p.x, p.y);
            ++i;
        } else if (p.kind == 1) {
            path.lineTo(p.x, p.y);
            ++i;
        } else if (p.kind == 2 && i + 2 < n) {
            path.cubicTo(p.x, p.y, PathPoints[i + 1].x, PathPoints[i + 1].y, PathPoints[i + 2].x,
                         PathPoints[i + 2].y);
            i += 3;
        } else {
            ++i;
        }
    }
    entry.Path = path;
    entry.Version = Version;
    g_pathBuilds.fetch_add(1);
    return entry.Path;
}

Shapes::Shapes(const char* name) : Name(QString::fromUtf8(name)) {}

Shapes* Shapes::Clone() const
{
    return new Shapes(*this);
}

QString Shapes::CacheKey() const
{
    // The name alone is not enough: every shapes layer names its set alike, and a copied path
    // keeps its stamp, so two different sets can show equal stamp lists.
    return QStringLiteral("QPath_%1:%2").arg(Name, QString::number(tag(), 16));
}

// The joined path is reused when the slot count and each slot's Version match in order; an empty
// slot counts as a mismatch. A combine mode changed without a new stamp is therefore not noticed
// here.
const QPainterPath& Shapes::PainterPath(NameMapTriple& context) const
{
    Private::sShapesCache& entry = context.GetCache<Private::sShapesCache>(CacheKey());
    bool current = entry.Versions.size() == Elements.size();
    for (std::size_t i = 0; current && i < Elements.size(); ++i)
        current = Elements[i] && entry.Versions[i] == Elements[i]->Version;
    if (current)
        return entry.Path;
    entry.Versions.assign(Elements.size(), 0);
    QPainterPath acc;
    for (std::size_t i = 0; i < Elements.size(); ++i) {
        const Shape_Elements* e = Elements[i].get();
        if (!e)
            continue;
        entry.Versions[i] = e->Version;
        const QPainterPath& path = e->PainterPath(context);
        if (e->PathPoints.empty())
            continue;
        // The first path starts the result with its own fill rule whatever its combine mode, which
        // is why Bounds looks at modes only from index 1 on.
        if (acc.isEmpty()) {
            acc.setFillRule(path.fillRule());
            acc.addPath(path);
            continue;
        }
        // When both sides use the winding rule, appending the outline gives the same filled area
        // as a union without the cost of a boolean operation.
        const bool winding = acc.fillRule() == Qt::WindingFill && path.fillRule() == Qt::WindingFill;
        if (e->CombineMode == Shape_Elements::Intersect) {
            acc = acc.intersected(path);
        } else if (e->CombineMode == Shape_Elements::Subtract) {
            if (winding && acc.controlPointRect().intersects(path.controlPointRect()) && acc.contains(path))
                acc.addPath(path);
            else
                acc = acc.subtracted(path);
        } else {
            if (winding)
                acc.addPath(path);
            else
                acc = acc.united(path);
        }
    }
    entry.Path = acc;
    return entry.Path;
}

// United paths can only enlarge the area, so their separate boxes are enough. Subtracting or
// intersecting can shrink it, and from the first such path on the box has to come from the joined
// path of the whole set.
IRect Shapes::Bounds(NameMapTriple& context) const
{
    if (Elements.empty())
        return IRect();
    RectList region;
    for (std::size_t i = 0; i < Elements.size(); ++i) {
        const Shape_Elements* e = Elements[i].get();
        if (!e)
            continue;
        if (i > 0 &&
            (e->CombineMode == Shape_Elements::Subtract || e->CombineMode == Shape_Elements::Intersect)) {
            const QRectF r = PainterPath(context).boundingRect();
            return outward(r.left(), r.top(), r.right(), r.bottom());
        }
        const DRect b = e->Bounds();
        region.unite(outward(b.x1, b.y1, b.x2, b.y2));
    }
    return region.isEmpty() ? IRect() : region.boundingRect();
}

// Takes just the size from the bounds; where the box starts is not used, and position places the
// result. A width of 100 with margin 8 gives 116. The sum is made in 64 bits and clamped, so a
// large margin cannot overflow.
LayerGeometry Shapes::Geometry(const IPoint& position, int32_t margin, NameMapTriple& context) const
{
    LayerGeometry g;
    g.angle = Angle;
    g.scale = Scale;
    g.shear = Shear;
    g.projective = Perspective;
    const IRect b = Bounds(context);
    auto side = [margin](int32_t s) {
        return int32_t(
            std::clamp<int64_t>(int64_t(s) + 2 * int64_t(margin), 0, std::numeric_limits<int32_t>::max()));
    };
    g.SetRect(position, ISize(side(b.width()), side(b.height())));
    return g;
}

void Shapes::TransformAll(const DAffineTransform& m)
{
    for (Shape_Elements::ptr_t& e : Elements) {
        if (!e)
            continue;
        // Clones of a set share its paths, and transforming a shared path in place would move it
        // in those sets too. The caller must own the set itself, because its slots are replaced
        // here.
        if (e->refCount() >= 2)
            e = new Shape_Elements(*e);
        e->Transform(m);
    }
}

QRectF cubicBounds(const DPoint& p1, const DPoint& p2, const DPoint& p3, const DPoint& p4)
{
    DRect box(std::min(p1.x, p4.x), std::min(p1.y, p4.y), std::max(p1.x, p4.x), std::max(p1.y, p4.y));
    // Finds where one coordinate's derivative a*t^2 + b*t + c is zero. For 0, 10, 10, 0 a is 0, b
    // is -60 and c is 30, so the linear branch gives t = 0.5 and the value 7.5. Each t inside 0..1
    // yields a point on the curve, so testing it cannot grow the box past the curve.
    auto roots = [&](double v1, double v2, double v3, double v4) {
        const double a = 3.0 * (-v1 + 3.0 * v2 - 3.0 * v3 + v4);
        const double b = 6.0 * (v1 - 2.0 * v2 + v3);
        const double c = 3.0 * (v2 - v1);
        double t[2];
        int count = 0;
        const double disc = b * b - 4.0 * a * c;
        if (std::fabs(a) > kEpsilon && disc >= 0.0) {
            const double root = std::sqrt(disc);
            t[count++] = (-b + root) / (2.0 * a);
            t[count++] = (-b - root) / (2.0 * a);
        } else if (std::fabs(b) > kEpsilon) {
            t[count++] = -c / b;
        }
        for (int i = 0; i < count; ++i) {
            if (t[i] >= 0.0 && t[i] <= 1.0) {
                const DPoint p = cubicPoint(p1, p2, p3, p4, t[i]);
                extend(box, p.x, p.y);
            }
        }
    };
    roots(p1.x, p2.x, p3.x, p4.x);
    roots(p1.y, p2.y, p3.y, p4.y);
    return QRectF(box.x1, box.y1, box.x2 - box.x1, box.y2 - box.y1);
}

// The painter path stores a cubic as a CurveToElement followed by two data elements, hence the
// step of 3. The target's fill rule and existing elements stay as they are.
void appendTransformedPath(const QPainterPath& source, QPainterPath& target, const DAffineTransform& m)
{
    const int n = source.elementCount();
    for (int i = 0; i < n;) {
        const QPainterPath::Element& e = source.elementAt(i);
        const DPoint p = m.map(e.x, e.y);
        if (e.type == QPainterPath::MoveToElement) {
            target.moveTo(p.x, p.y);
            ++i;
        } else if (e.type == QPainterPath::LineToElement) {
            target.lineTo(p.x, p.y);
            ++i;
        } else if (e.type == QPainterPath::CurveToElement && i + 2 < n) {
            const QPainterPath::Element& c2 = source.elementAt(i + 1);
            const QPainterPath::Element& end = source.elementAt(i + 2);
            const DPoint q2 = m.map(c2.x, c2.y), q3 = m.map(end.x, end.y);
            target.cubicTo(p.x, p.y, q2.x, q2.y, q3.x, q3.y);
            i += 3;
        } else {
            ++i;
        }
    }
}

} // namespace Zenfa::Document
