/*
 * Each record is turned into nodes under the writer's innermost open group, and groups recurse
 * back into ExportLayerRecord between BeginGroup and EndGroup. A shapes record is first flattened
 * to one list of points, which a chain of matchers tries to recognise as a basic shape before the
 * path writer takes what is left. The matchers add a node only after their last test, so a failed
 * one leaves the tree untouched and the next can run. Fill, stroke and the remaining attributes
 * are set afterwards on whichever node came back. Point kinds follow QPainterPath's element types:
 * 0 moves, 1 draws a line, 2 starts a cubic and 3 continues it.
 */
#include "formats/svg/SvgLayerExport.h"

#include "document/NameMapTriple.h"
#include "formats/svg/FileSaveOptionsSVG.h"
#include "formats/svg/SvgNodeData.h"
#include "formats/svg/SvgPaint.h"
#include "formats/svg/SvgTextExport.h"
#include "formats/svg/SvgWriter.h"

#include <QColor>
#include <QPainterPath>
#include <QPointF>

#include <cmath>
#include <limits>
#include <list>

namespace Zenfa::Document::FileFormat {

using SVG::DocumentWriter;
using SVG::Node;
using SVG::Number;
using Zenfa::Document::Shape_Elements;
using Zenfa::Document::ShapePoint;
using Zenfa::Document::Shapes;

namespace {

using SVG::DegreesPerRadian;
using SVG::Exactness;
// How far a Bezier handle's length may differ from circleConstant times the radius before the
// corner no longer counts as an elliptic arc.
constexpr double HandleTolerance = 0.1;
// In degrees; outlines turned by no more than this are written without a rotation.
constexpr double AngleTolerance = 1e-6;
constexpr double RadiansPerDegree = 0.017453292519943295;

// The whole-pixel shift added to each coordinate on output, because outline points are stored
// relative to their layer.
struct Offset {
    int32_t x = 0;
    int32_t y = 0;
};

// Truncation toward zero, cut to the int range; not a number gives 0.
int32_t truncated(double v)
{
    // Only a value that is not a number differs from itself. It has to be caught before the cast,
    // which is undefined for it and for values outside the int range.
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

double dist(const ShapePoint& a, const ShapePoint& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

// Exact comparison, stricter than the tolerance behind the closed flag. An outline whose ends
// merely come near each other counts as closed, yet fails the matchers and becomes a path ending
// in Z.
bool same(const ShapePoint& a, const ShapePoint& b)
{
    return a.x == b.x && a.y == b.y;
}

// The limit itself still passes. A difference that is not a number compares false, so such an
// outline fails the matchers that measure distances.
bool near(double a, double b, double tolerance)
{
    return std::fabs(a - b) <= tolerance;
}

void rotateWhenNeeded(Node& node, double angle, double x, double y)
{
    if (std::fabs(angle) > AngleTolerance)
        AppendRotateAbout(node, angle, x, y);
}

// The first count points, shifted by the offset, as a list of QPointF for a "points" attribute.
// The count must not exceed the number of points.
QVariant pointList(const std::vector<ShapePoint>& points, size_t count, const Offset& o)
{
    QVariantList list;
    for (size_t i = 0; i < count; ++i)
        list.push_back(QPointF(points[i].x + o.x, points[i].y + o.y));
    return list;
}

// Brings a layer's outline into one point list and tells whether it ends where it began. A lone
// shape hands over its stored points, and its last sub-path decides about closed; several shapes
// are merged through their painter path, where the first and last point of the whole list decide.
// An empty list is never closed.
std::vector<ShapePoint> flattenShapes(const Shapes& list, bool& closed)
{
    std::vector<ShapePoint> points;
    closed = false;
    if (list.Elements.size() == 1) {
        const Shape_Elements& shape = *list.Elements.front();
        points = shape.PathPoints;
        // A sub-path of its move point alone is open: it has no side to close.
        const int32_t start = shape.SubpathStart;
        if (start >= 0 && size_t(start) + 1 < points.size())
            closed = near(points.back().x, points[size_t(start)].x, Exactness) &&
                     near(points.back().y, points[size_t(start)].y, Exactness);
        return points;
    }
    Zenfa::Document::NameMapTriple context;
    const QPainterPath& path = list.PainterPath(context);
    points.reserve(size_t(path.elementCount()));
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        // The element type is stored unchanged as the kind, so the path writer needs no second set
        // of codes.
        points.push_back({e.x, e.y, int32_t(e.type)});
    }
    if (!points.empty())
        closed = near(points.front().x, points.back().x, Exactness) &&
                 near(points.front().y, points.back().y, Exactness);
    return points;
}

// A "rect" of w x h centred on (X, Y).
Node* addRectNode(DocumentWriter& writer, double X, double Y, double w, double h)
{
    Node* node = writer.AddNode("rect");
    node->SetAttribute("x", X - w * 0.5);
    node->SetAttribute("y", Y - h * 0.5);
    node->SetAttribute("width", w);
    node->SetAttribute("height", h);
    return node;
}

// The mean of the first n points.
void centre(const std::vector<ShapePoint>& p, size_t n, double& cx, double& cy)
{
    // The caller guarantees n above zero, as the sums are divided by it.
    cx = cy = 0;
    for (size_t i = 0; i < n; ++i) {
        cx += p[i].x;
        cy += p[i].y;
    }
    cx /= double(n);
    cy /= double(n);
}

// Accepts a move and four lines that return exactly to the start. Equal opposite sides make a
// parallelogram, and equal diagonals force right angles, so a rectangle is found at any rotation.
// The points (0,0), (10,0), (10,4), (0,4), (0,0) give width 10, height 4, centre (5,2) and angle
// 0.
Node* matchRect(DocumentWriter& writer, const std::vector<ShapePoint>& p, const Offset& o)
{
    if (p.size() != 5 || p[0].kind != 0 || !same(p[4], p[0]))
        return nullptr;
    for (int i = 1; i <= 4; ++i)
        if (p[size_t(i)].kind != 1)
            return nullptr;
    if (!near(dist(p[0], p[2]), dist(p[1], p[3]), Exactness) ||
        !near(dist(p[1], p[2]), dist(p[0], p[3]), Exactness) ||
        !near(dist(p[2], p[3]), dist(p[0], p[1]), Exactness))
        return nullptr;
    const double w = dist(p[0], p[1]), h = dist(p[0], p[3]);
    const double X = o.x + (p[0].x + p[1].x + p[2].x + p[3].x) * 0.25;
    const double Y = o.y + (p[0].y + p[1].y + p[2].y + p[3].y) * 0.25;
    // The direction of the first side. Width is measured along that same side, so an upright rect
    // turned by this angle about its centre falls back on the outline.
    const double angle = std::atan2(p[1].y - p[0].y, p[1].x - p[0].x) * DegreesPerRadian;
    Node* node = addRectNode(writer, X, Y, w, h);
    rotateWhenNeeded(*node, angle, X, Y);
    return node;
}

// Accepts a move and four cubics, 13 points in all, with the curve ends at 0, 3, 6, 9 and 12.
// Points 0 and 6 span one axis, 3 and 9 the other. A circle through (60,50), (50,60), (40,50) and
// (50,40) gives both radii as 10, centre (50,50) and angle 0.
Node* matchEllipse(DocumentWriter& writer, const std::vector<ShapePoint>& q, const Offset& o)
{
    if (q.size() != 13 || q[0].kind != 0 || !same(q[12], q[0]))
        return nullptr;
    for (const size_t i : {1, 4, 7, 10})
        if (q[i].kind != 2)
            return nullptr;
    // These four handles form a parallelogram around the centre; equal diagonals make it a
    // rectangle, which rules out a skewed ellipse.
    if (!near(dist(q[1], q[7]), dist(q[5], q[11]), Exactness))
        return nullptr;
    const double rx = dist(q[0], q[6]) * 0.5, hx = circleConstant * rx;
    // The handles beside points 3 and 9 run parallel to the first axis, so they are measured
    // against rx; those beside points 0 and 6 are measured against ry below.
    for (const auto& [a, b] : {std::pair<size_t, size_t>{2, 3}, {3, 4}, {8, 9}, {9, 10}})
        if (!near(dist(q[a], q[b]), hx, HandleTolerance))
            return nullptr;
    const double ry = dist(q[3], q[9]) * 0.5, hy = circleConstant * ry;
    for (const auto& [a, b] : {std::pair<size_t, size_t>{0, 11}, {0, 1}, {5, 6}, {6, 7}})
        if (!near(dist(q[a], q[b]), hy, HandleTolerance))
            return nullptr;
    double cx, cy;
    // Twelve points, leaving out the repeated closing one, which would pull the mean toward the
    // start.
    centre(q, 12, cx, cy);
    const double angle = std::atan2(q[0].y - cy, q[0].x - cx) * DegreesPerRadian;
    const double X = o.x + cx, Y = o.y + cy;
    Node* node;
    // Radii that differ by at most 0.1 are written as a circle with the first one.
    if (std::fabs(rx - ry) > 0.1) {
        node = writer.AddNode("ellipse");
        node->SetAttribute("rx", rx);
        node->SetAttribute("ry", ry);
    } else {
        node = writer.AddNode("circle");
        node->SetAttribute("r", rx);
    }
    node->SetAttribute("cx", X);
    node->SetAttribute("cy", Y);
    rotateWhenNeeded(*node, angle, X, Y);
    return node;
}

// A rounded rectangle is a move, four lines and four cubics, 17 points. When the corners use up
// one pair of opposite sides, those two lines are missing and 15 points remain. Both forms are
// brought to one layout in r, so that fixed indices name the same corners afterwards.
Node* matchRoundedRect(DocumentWriter& writer, const std::vector<ShapePoint>& p, const Offset& o)
{
    const size_t n = p.size();
    if ((n != 17 && n != 15) || p[0].kind != 0 || !same(p[n - 1], p[0]) || (p[1].kind != 1 && p[1].kind != 2))
        return nullptr;
    std::vector<ShapePoint> r;
    r.reserve(20);
    // Nonzero while no line has come since the last curve, and at the start.
    int f = 1;
    for (const ShapePoint& point : p) {
        if (point.kind != 2) {
            if (point.kind == 1)
                f = 0;
            r.push_back(point);
        } else {
            // A curve that directly follows a curve, or opens the outline, gets its start point
            // doubled. The copy stands for the missing side of length zero, so 15 points with two
            // missing sides grow to 17.
            if (f != 0 && !r.empty())
                r.push_back(r.back());
            ++f;
            r.push_back(point);
        }
    }
    // The indices below reach 15 and the last point is the closing one, so fewer than 17 points
    // cannot be measured.
    if (r.size() < 17)
        return nullptr;
    // Points 0, 1, 8 and 9 bound one pair of straight sides, points 4, 5, 12 and 13 the other.
    // Equal diagonals in both sets exclude slanted outlines.
    if (!near(dist(r[0], r[8]), dist(r[1], r[9]), Exactness) ||
        !near(dist(r[4], r[12]), dist(r[5], r[13]), Exactness))
        return nullptr;
    const double w = dist(r[4], r[13]);
    // What the straight side leaves of the full width is shared by two corners: width 100 with a
    // straight side of 80 gives a radius of 10.
    const double rx = (w - dist(r[0], r[1])) * 0.5, hx = circleConstant * rx;
    for (const auto& [a, b] : {std::pair<size_t, size_t>{1, 2}, {7, 8}, {9, 10}, {15, 0}})
        if (!near(dist(r[a], r[b]), hx, HandleTolerance))
            return nullptr;
    const double h = dist(r[0], r[9]);
    const double ry = (h - dist(r[4], r[5])) * 0.5, hy = circleConstant * ry;
    for (const auto& [a, b] : {std::pair<size_t, size_t>{3, 4}, {5, 6}, {11, 12}, {13, 14}})
        if (!near(dist(r[a], r[b]), hy, HandleTolerance))
            return nullptr;
    double cx, cy;
    // The outline is symmetric about its centre, so the mean of all points but the closing one,
    // doubled ones included, is the centre.
    centre(r, r.size() - 1, cx, cy);
    const double angle = std::atan2(r[4].y - r[13].y, r[4].x - r[13].x) * DegreesPerRadian;
    const double X = o.x + cx, Y = o.y + cy;
    Node* node = addRectNode(writer, X, Y, w, h);
    node->SetAttribute("rx", rx);
    node->SetAttribute("ry", ry);
    rotateWhenNeeded(*node, angle, X, Y);
    return node;
}

// Handles open outlines made of lines alone; a curve or a second move rejects them and leaves them
// to the path writer. Two points become a "line", any other number a "polyline".
Node* matchPolyline(DocumentWriter& writer, const std::vector<ShapePoint>& p, const Offset& o)
{
    if (p.empty() || p[0].kind != 0)
        return nullptr;
    for (size_t i = 1; i < p.size(); ++i)
        if (p[i].kind != 1)
            return nullptr;
    if (p.size() == 2) {
        Node* node = writer.AddNode("line");
        node->SetAttribute("x1", p[0].x + o.x);
        node->SetAttribute("y1", p[0].y + o.y);
        node->SetAttribute("x2", p[1].x + o.x);
        node->SetAttribute("y2", p[1].y + o.y);
        return node;
    }
    Node* node = writer.AddNode("polyline");
    node->SetAttribute("points", pointList(p, p.size(), o));
    return node;
}

// The last resort for closed outlines of lines alone. SVG closes a polygon by itself, so the
// repeated end point is dropped: a triangle stored as four points is written with three.
Node* matchPolygon(DocumentWriter& writer, const std::vector<ShapePoint>& p, const Offset& o)
{
    const size_t n = p.size();
    if (n == 0 || p[0].kind != 0 || !same(p[n - 1], p[0]))
        return nullptr;
    for (size_t i = 1; i + 1 < n; ++i)
        if (p[i].kind != 1)
            return nullptr;
    Node* node = writer.AddNode("polygon");
    node->SetAttribute("points", pointList(p, n < 3 ? 1 : n - 1, o));
    return node;
}

// Cubics follow the vector model's pattern (a kind-2 point, then two kind-3 points); points of a
// broken pattern are written as lines to them.
Node* addPathNode(DocumentWriter& writer, const std::vector<ShapePoint>& p, const Offset& o, bool closed)
{
    if (p.empty() || p[0].kind != 0)
        return nullptr;
    QByteArray d;
    d.reserve(int(p.size()) * 12);
    // Writes the command text and one shifted point. A curve calls it three times, with the letter
    // only on the first.
    auto point = [&](const char* command, const ShapePoint& q) {
        d += command;
        SVG::AppendNumber(d, q.x + o.x);
        d += ' ';
        SVG::AppendNumber(d, q.y + o.y);
    };
    // Holds the points of a cubic that is still incomplete. It cannot overflow: a kind-2 point
    // empties it first, and the third point writes the curve and resets the count.
    ShapePoint pending[3];
    int waiting = 0;
    // Must run before a move, a line, a new cubic and the end of the data, or the points of an
    // unfinished cubic would be lost or written out of order.
    auto flushAsLines = [&] {
        for (int i = 0; i < waiting; ++i)
            point(" L", pending[i]);
        waiting = 0;
    };
    for (const ShapePoint& q : p) {
        switch (q.kind) {
        case 0:
            flushAsLines();
            point(d.isEmpty() ? "M" : " M", q);
            break;
        case 1:
            flushAsLines();
            point(" L", q);
            break;
        case 2:
            flushAsLines();
            pending[waiting++] = q;
            break;
        case 3:
            // A kind-3 point with no cubic begun is drawn as a line to it.
            if (waiting == 0) {
                point(" L", q);
                break;
            }
            pending[waiting++] = q;
            if (waiting == 3) {
                point(" C", pending[0]);
                point(" ", pending[1]);
                point(" ", pending[2]);
                waiting = 0;
            }
            break;
        default:
            break;
        }
    }
    flushAsLines();
    if (closed)
        d += 'Z';
    Node* node = writer.AddPath();
    node->SetAttribute("d", d);
    return node;
}

// Chooses the element for an outline and returns its node, or null when there is nothing to draw.
// Basic shapes are tried only for a lone shape, as several merged shapes do not fit one of them.
// The rectangle is tried before the polygon, which would accept the same points.
Node* exportShapeGeometry(DocumentWriter& writer, const Shapes::ptr_t& list, const Offset& o)
{
    if (!list || list->Elements.empty())
        return nullptr;
    bool closed = false;
    const std::vector<ShapePoint> points = flattenShapes(*list, closed);
    if (points.empty())
        return nullptr;
    if (list->Elements.size() == 1) {
        Node* node = nullptr;
        if (closed) {
            if (!(node = matchRect(writer, points, o)) && !(node = matchEllipse(writer, points, o)) &&
                !(node = matchRoundedRect(writer, points, o)))
                node = matchPolygon(writer, points, o);
        } else {
            node = matchPolyline(writer, points, o);
        }
        if (node)
            return node;
    }
    return addPathNode(writer, points, o, closed);
}

// BeginGroup makes the new "g" the open group, so the children exported before EndGroup land
// inside it. The two calls must stay paired, or later siblings would end up in the wrong group.
void exportGroupRecord(DocumentWriter& writer, const SVGLayerStruct& record,
                       const FileSaveOptionsSVG& options)
{
    Node* group = writer.BeginGroup();
    if (!record.name.isEmpty())
        group->SetAttribute("id", SVG::Utf8(record.name));
    group->SetAttribute("opacity", record.opacity);
    for (const SVGLayerPtr& child : record.children)
        if (child)
            ExportLayerRecord(writer, child, options);
    writer.EndGroup();
}

// The record's opacity is not written: a raster layer's opacity is lost in the file. An empty
// plane, which has no PNG form, writes nothing.
void exportImageRecord(DocumentWriter& writer, const SVGLayerStruct& record)
{
    if (!record.pixels || record.pixels->width() <= 0 || record.pixels->height() <= 0)
        return;
    Node* node = writer.AddNode("image");
    node->SetAttribute("width", record.pixels->width());
    node->SetAttribute("height", record.pixels->height());
    node->SetAttribute("xlink:href", QVariant::fromValue(Zenfa::DataStorage::PixelPlane(*record.pixels)));
    if (!record.name.isEmpty())
        node->SetAttribute("id", SVG::Utf8(record.name));
    node->SetAttribute("x", record.position[0]);
    node->SetAttribute("y", record.position[1]);
}

// Works out the paint first, because a radial gradient changes the offset the outline is written
// with; then writes the geometry and finally sets the paint on the node it got.
void exportShapesRecord(DocumentWriter& writer, const SVGLayerStruct& record,
                        const FileSaveOptionsSVG& options)
{
    if (!record.shapes)
        return;
    const Zenfa::Document::ShapesLayer::sDataHolder& holder = *record.shapes;
    const Zenfa::Document::ShapeStyle& style = holder.Style;
    const int32_t px = record.position[0], py = record.position[1];

    // An invalid colour marks a switched-off pen, and the stroke is then not set at all.
    const QColor stroke = style.PenEnabled == 1 ? style.PenColor.toQColor() : QColor();
    QVariant fill = QColor();
    double shiftX = 0, shiftY = 0;
    const uint32_t type = style.GradientFill.Type;
    if (style.FillMode == 1) {
        fill = style.FillColor.toQColor();
    } else if (style.FillMode == 2 && (type == 0 || type == 1)) {
        const int32_t g = holder.StrokeMargin();
        Zenfa::Document::NameMapTriple context;
        const IRect box = holder.Bounds(context);
        // Bounds include the stroke margin on each side, while the gradient spans the bare
        // outline: bounds from 0 to 110 with a margin of 5 give a left edge of 5 and a width of
        // 100.
        const int64_t W = int64_t(box.right) - box.left - 2 * g, Hb = int64_t(box.bottom) - box.top - 2 * g;
        SVG::Gradient gradient = BoxGradient(style, double(int64_t(box.left) + g + px),
                                             double(int64_t(box.top) + g + py), double(W), double(Hb));
        // A radial gradient is centred at the origin and carried to its place by a translate.
        if (type == 1) {
            shiftX = gradient.x;
            shiftY = gradient.y;
            gradient.x = gradient.y = 0;
        }
        fill = QVariant::fromValue(gradient);
    }

    Offset o{px, py};
    // Only a radial gradient sets a shift; other fills keep the plain position. With a position of
    // 10 and a gradient centre at 40, the points are written with offset -30 and the translate set
    // at the end is 40.
    const bool moved = std::fabs(shiftX) > Exactness || std::fabs(shiftY) > Exactness;
    if (moved)
        o = {truncated(px - shiftX), truncated(py - shiftY)};

    Node* target = nullptr;
    // A record listed in generatedIds puts its geometry into defs under its path name and is drawn
    // by a "use" pointing there. Each listed id needs an entry in pathNames, because at() is
    // called without checking first. If no geometry results, defs is still closed but no "use" is
    // written.
    if (options.generatedIds.count(uint32_t(record.id))) {
        const QByteArray name = options.pathNames.at(uint32_t(record.id));
        writer.BeginDefs();
        Node* geometry = exportShapeGeometry(writer, holder.ShapeSet, o);
        if (geometry)
            geometry->SetAttribute("id", name);
        writer.EndDefs();
        if (geometry) {
            target = writer.AddNode("use");
            target->SetAttribute("xlink:href", '#' + name);
        }
    } else {
        target = exportShapeGeometry(writer, holder.ShapeSet, o);
    }
    if (!target)
        return;

    // For a "use" this names the reference only; the geometry in defs keeps the path name that
    // links point to.
    if (!record.name.isEmpty())
        target->SetAttribute("id", SVG::Utf8(record.name));
    target->SetFill(fill);
    if (stroke.isValid())
        target->SetStroke(stroke);
    target->SetAttribute("opacity", record.opacity);
    if (style.PenWidth != 0 && style.PenWidth != 1)
        target->SetAttribute("stroke-width", style.PenWidth);
    // Stored as percent and written as a fraction, 50 becoming 0.5. From 100 upward the attribute
    // is left out, since SVG's default is fully opaque. The fill below works alike.
    if (style.PenOpacity <= 99)
        target->SetAttribute("stroke-opacity", style.PenOpacity / 100.0);
    if (style.GradientFill.Opacity <= 99)
        target->SetAttribute("fill-opacity", style.GradientFill.Opacity / 100.0);
    // Taking the first shape is allowed here, because a node exists only if the list was neither
    // null nor empty. Its flag sets the rule for the whole layer.
    const bool winding = holder.ShapeSet->Elements.front()->flags() & Shape_Elements::WindingFill;
    target->SetAttribute("fill-rule", winding ? QStringLiteral("nonzero") : QStringLiteral("evenodd"));
    // Other cap and join values write no attribute, which leaves SVG's defaults, butt and miter.
    if (style.PenCapStyle == 32)
        target->SetAttribute("stroke-linecap", QStringLiteral("round"));
    else if (style.PenCapStyle == 16)
        target->SetAttribute("stroke-linecap", QStringLiteral("square"));
    if (style.PenJoinStyle == 128)
        target->SetAttribute("stroke-linejoin", QStringLiteral("round"));
    else if (style.PenJoinStyle == 64)
        target->SetAttribute("stroke-linejoin", QStringLiteral("bevel"));
    if (moved)
        AppendTranslate(*target, shiftX, shiftY);
}

} // namespace

// Type 0 gives the linear form and any other type the radial one. Offsets are fractions of the
// box, so 0.5 moves the gradient by half the width or height.
SVG::Gradient BoxGradient(const Zenfa::Document::ShapeStyle& style, double left, double top, double W,
                          double H)
{
    const double a = style.GradientFill.Angle;
    const double s = std::sin(a * RadiansPerDegree), c = std::cos(a * RadiansPerDegree);
    const double scale = style.GradientFill.Scale;
    const double* offset = style.GradientFill.Offset;
    SVG::Gradient g;
    g.type = int32_t(style.GradientFill.Type);
    g.stops = style.Gradient.Points;
    g.angle = a;
    if (g.type == 0) {
        // Sine and cosine are never both near zero, so the divisor stays at about 0.7 or more. A
        // box of 100 x 50 at scale 1 and angle 0 gets the vector (100, 0), starting at the left
        // edge at half height. The sine is negated because y grows downward in SVG.
        const double len = scale * W / std::max(std::fabs(s), std::fabs(c));
        g.dx = len * c;
        g.dy = -len * s;
        g.x = left + (W - g.dx) * 0.5 + W * offset[0];
        g.y = top + (H - g.dy) * 0.5 + H * offset[1];
        g.scale = scale;
    } else {
        // The radius reaches the box's edge along the angle. For 100 x 50 at scale 1, angle 0
        // gives 50, and angle 90 divides by W / H = 2 and gives 25.
        g.scale = scale * W / std::max(std::fabs(c), W / H * std::fabs(s)) * 0.5;
        g.x = left + W * 0.5 + W * offset[0];
        g.y = top + H * 0.5 + H * offset[1];
    }
    return g;
}

// Zero is judged on the formatted number, so an angle that prints as "0" adds nothing. A centre
// printing as "0" twice is left out, because SVG rotates about the origin by default. Angle 30
// about (5, 2) gives "rotate(30 5 2)".
void AppendRotateAbout(Node& node, double angle, double cx, double cy)
{
    const QByteArray a = Number(angle);
    if (a == "0")
        return;
    QByteArray text = "rotate(" + a;
    const QByteArray x = Number(cx), y = Number(cy);
    if (!(x == "0" && y == "0"))
        text += ' ' + x + ' ' + y;
    SVG::AppendTransform(node, text + ')');
}

// A y that prints as "0" is dropped, as SVG takes a missing second value as 0, while x is kept:
// (0, 7) gives "translate(0 7)".
void AppendTranslate(Node& node, double tx, double ty)
{
    const QByteArray x = Number(tx), y = Number(ty);
    if (x == "0" && y == "0")
        return;
    QByteArray text = "translate(" + x;
    if (y != "0")
        text += ' ' + y;
    SVG::AppendTransform(node, text + ')');
}

// Exports one record by its kind, then hides what it added if the record is invisible. One record
// may add several nodes, so the additions are found by comparing the parent's children before and
// after. The saved list iterator stays valid because inserting into a std::list does not disturb
// the others.
void ExportLayerRecord(DocumentWriter& writer, const SVGLayerPtr& record, const FileSaveOptionsSVG& options)
{
    if (!record)
        return;
    SVG::GroupNode* parent = writer.OpenGroup();
    // The nodes this record adds come after the parent's last child (a new defs goes in front).
    const auto last = parent && !parent->children.empty() ? std::prev(parent->children.end())
                                                          : std::list<SVG::NodePtr>::iterator();
    const bool hadChildren = parent && !parent->children.empty();
    switch (record->kind) {
    case SVGLayerStruct::Group:
        exportGroupRecord(writer, *record, options);
        break;
    case SVGLayerStruct::Shapes:
        exportShapesRecord(writer, *record, options);
        break;
    case SVGLayerStruct::Raster:
        exportImageRecord(writer, *record);
        break;
    case SVGLayerStruct::Text:
        ExportTextRecord(writer, *record);
        break;
    case SVGLayerStruct::TextOnPath:
        ExportTextOnPathRecord(writer, *record, options);
        break;
    default:
        break;
    }
    if (record->visible || !parent)
        return;
    // With no earlier children the walk starts at the beginning and may meet a new defs. That is
    // passed over, since it only holds definitions and draws nothing itself.
    for (auto it = hadChildren ? std::next(last) : parent->children.begin(); it != parent->children.end();
         ++it)
        if (*it && (*it)->name != "defs")
            (*it)->SetAttribute("display", QStringLiteral("none"));
}

} // namespace Zenfa::Document::FileFormat
