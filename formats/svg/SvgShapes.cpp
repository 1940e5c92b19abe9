/*
 * Turns SVG shape and image elements into layer records. Each shape builder resolves its
 * attributes through Geometry and draws one Shape_Elements in the element's own units; finishShape
 * then measures it, maps it into the document and adds it to the record. The fill is applied last,
 * because its box is taken from the shapes already in the record. Images skip these steps and
 * instead get a transform that fits their pixels into the given rectangle.
 */
#include "formats/svg/SvgShapes.h"

#include "formats/FileFormatError.h"
#include "formats/svg/PathData.h"
#include "formats/svg/SvgFileStruct.h"
#include "formats/svg/SvgImages.h"
#include "formats/svg/SvgNodeData.h"
#include "formats/svg/SvgPaint.h"

#include "document/NameMapTriple.h"

#include <algorithm>
#include <cmath>

namespace Zenfa::Document::FileFormat {

using Zenfa::DAffineTransform;
using Zenfa::DPoint;
using Zenfa::Document::NameMapTriple;
using Zenfa::Document::Shape_Elements;
using Zenfa::Document::Shapes;
using Zenfa::Document::ShapesLayer;

namespace {

// The geometry attributes of one element in user units: W and H are the percentage references,
// the em size that of the element's font.
struct Geometry {
    Geometry(SvgFileStruct& file, const SvgNode& node)
        : file(file), node(*node), em(file.ToUserUnits(FontSizeOf(node), double(file.canvasHeight), 0.0))
    {
    }
    bool has(const char* name) const { return node.HasAttribute(name); }
    double width(const char* name, double absent = 0.0) const
    {
        return get(name, double(file.canvasWidth), absent);
    }
    double height(const char* name, double absent = 0.0) const
    {
        return get(name, double(file.canvasHeight), absent);
    }
    // The fallback is for a missing attribute only: a width given as 0 stays 0, while a missing
    // one takes the caller's value, such as the pixel width of an image.
    double get(const char* name, double reference, double absent) const
    {
        return has(name) ? file.ToUserUnits(node.Attribute(name), reference, em) : absent;
    }

    SvgFileStruct& file;
    const SvgNodeData& node;
    double em;
};

bool oddEven(const SvgNodeData& node)
{
    // Any other value, or none, selects the nonzero rule.
    return node.Property("fill-rule").toByteArray() == "evenodd";
}

Shape_Elements::ptr_t newShape(bool evenOdd)
{
    Shape_Elements::ptr_t shape(new Shape_Elements());
    shape->SetOddEvenFill(evenOdd);
    return shape;
}

// The record's holder and its shape list, each copied first when shared.
Shapes& ownShapes(SVGLayerStruct& record)
{
    // The holder comes before its list: replacing the list inside a holder that is still shared
    // would change it for the other owners too. The copied holder may still share its list, which
    // the second check then separates.
    if (record.shapes->refCount() > 1)
        record.shapes = ShapesLayer::sDataHolder::ptr_t(new ShapesLayer::sDataHolder(*record.shapes));
    ShapesLayer::sDataHolder& holder = *record.shapes;
    if (!holder.ShapeSet)
        holder.ShapeSet = Shapes::ptr_t(new Shapes("ShapesLayer"));
    else if (holder.ShapeSet->refCount() > 1)
        holder.ShapeSet = Shapes::ptr_t(holder.ShapeSet->Clone());
    return *holder.ShapeSet;
}

void applyFill(SvgFileStruct& file, const SvgNode& node, SVGLayerStruct& record)
{
    NameMapTriple context;
    // The layer places its gradient on the shapes' own box, which its outline does not widen.
    const IRect box =
        record.shapes->ShapeSet ? record.shapes->ShapeSet->Bounds(context) : record.shapes->Bounds(context);
    ApplyFillPaint(*record.shapes, ReadFillPaint(file, node, box));
}

// The length of every sub-path, flattened as the shape measures its first.
double outlineLength(const Shape_Elements& shape)
{
    std::vector<Zenfa::Document::Polyline> lines;
    shape.Flatten(lines, 0.5);
    double length = 0.0;
    for (const Zenfa::Document::Polyline& line : lines)
        for (size_t i = 1; i < line.size(); ++i)
            length += std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
    return length;
}

// Measures the shape in its own units, maps it into the document and appends it.
void finishShape(SVGLayerStruct& record, const SvgNode& node, const Shape_Elements::ptr_t& shape,
                 bool measure = true)
{
    // Measured before Transform, which changes the shape in place; afterwards a scaled element
    // would give a scaled length. Callers that pass false set pathLength themselves.
    if (measure)
        record.pathLength = shape->Length(DAffineTransform());
    shape->Transform(node->TotalTransform());
    ownShapes(record).Elements.push_back(shape);
}

void ellipse(Shape_Elements& s, double cx, double cy, double rx, double ry)
{
    // The distance of the control points from the quarter points that makes a cubic curve follow a
    // quarter of the ellipse. Four of them run from the rightmost point round to it again, so the
    // outline is closed.
    const double kx = circleConstant * rx, ky = circleConstant * ry;
    s.MoveTo(cx + rx, cy);
    s.CubicTo({cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry});
    s.CubicTo({cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy});
    s.CubicTo({cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry});
    s.CubicTo({cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy});
}

// The two radii with a missing one mirroring the other.
void radii(const Geometry& g, double& rx, double& ry)
{
    const bool hasX = g.has("rx"), hasY = g.has("ry");
    rx = hasX ? g.width("rx") : 0.0;
    ry = hasY ? g.height("ry") : 0.0;
    // The resolved length is copied, not the attribute: on a canvas of 200 x 100, an "rx" of 10%
    // alone gives 20 for both radii, although 10% as "ry" would be 10. With neither given both
    // stay 0.
    if (hasX && !hasY)
        ry = rx;
    else if (hasY && !hasX)
        rx = ry;
}

// A circle's one radius "r", or an ellipse's two with a missing one mirroring the other.
SVGLayerPtr ellipseRecord(SvgFileStruct& file, const SvgNode& node, bool circle)
{
    SVGLayerPtr record = CreateShapesRecord(file, node);
    const Geometry g(file, node);
    double rx = 0, ry = 0;
    if (circle)
        rx = ry = g.width("r");
    else
        radii(g, rx, ry);
    Shape_Elements::ptr_t s = newShape(oddEven(*node));
    ellipse(*s, g.width("cx"), g.height("cy"), rx, ry);
    finishShape(*record, node, s);
    applyFill(file, node, *record);
    return record;
}

SVGLayerPtr polyRecord(SvgFileStruct& file, const SvgNode& node, bool closed)
{
    SVGLayerPtr record = CreateShapesRecord(file, node);
    const Geometry g(file, node);
    const QVariant points = node->Attribute("points");
    // Without a list of points, or with less than one full pair, no record is returned.
    if (points.userType() != QMetaType::QVariantList)
        return {};
    const QVariantList values = points.toList();
    if (values.size() < 2)
        return {};
    auto at = [&](int i, double reference) { return file.ToUserUnits(values[i], reference, g.em); };
    const double w = double(file.canvasWidth), h = double(file.canvasHeight);
    Shape_Elements::ptr_t shape = newShape(oddEven(*node));
    shape->MoveTo(at(0, w), at(1, h));
    const int n = int(values.size());
    // Even positions are x, measured against the width, and odd ones y, against the height. The
    // integer division drops a last value without a partner: 7 values give 3 points.
    for (int i = 1; i < n / 2; ++i)
        shape->LineTo(at(2 * i, w), at(2 * i + 1, h));
    // A polygon is closed by a real line back to its first point, which then counts towards the
    // measured length.
    if (closed)
        shape->LineTo(at(0, w), at(1, h));
    finishShape(*record, node, shape);
    applyFill(file, node, *record);
    return record;
}

} // namespace

SVGLayerPtr BuildPathRecord(SvgFileStruct& file, const SvgNode& node)
{
    const bool evenOdd = oddEven(*node);
    SVGLayerPtr record = CreateShapesRecord(file, node);
    const QVariant d = node->Attribute("d");
    if (d.isValid()) {
        // Called for its effect alone: the record gets a shape list of its own even if no command
        // below draws anything.
        ownShapes(*record);
        // One shape holds every sub-path, so that the fill rule sees them together: a ring's hole
        // stays open.
        Shape_Elements::ptr_t shape;
        bool open = false;
        for (const QVariant& entry : d.toList()) {
            const SVG::Command c = entry.value<SVG::Command>();
            const std::vector<DPoint>& p = c.points;
            // The number of points the command reads below. An entry with fewer, or with no
            // command, is skipped, so the indexing stays in range. Even 'Z' needs one, as it
            // carries the point to return to.
            const size_t need = c.command == 'C' ? 3 : c.command == 'Q' ? 2 : 1;
            if (c.command == 0 || p.size() < need)
                continue;
            if (c.command == 'M') {
                if (!shape)
                    shape = newShape(evenOdd);
                shape->MoveTo(p[0].x, p[0].y);
                open = true;
                continue;
            }
            // Guards the pointer as well: the shape is created by the first 'M', so an open
            // sub-path implies that it exists. After a 'Z' another 'M' is needed before drawing
            // goes on, otherwise reading fails.
            if (!open && (c.command == 'L' || c.command == 'C' || c.command == 'Q' || c.command == 'Z'))
                ThrowReadError();
            switch (c.command) {
            case 'L':
                shape->LineTo(p[0].x, p[0].y);
                break;
            case 'C':
                shape->CubicTo(p[0], p[1], p[2]);
                break;
            case 'Q':
                shape->QuadTo(p[0], p[1]);
                break;
            case 'Z':
                shape->LineTo(p[0].x, p[0].y);
                open = false;
                break;
            default:
                break;
            }
        }
        if (shape) {
            // Taken before finishShape transforms the shape, and passed over there, because this
            // length covers all sub-paths.
            record->pathLength = outlineLength(*shape);
            finishShape(*record, node, shape, false);
        }
    }
    applyFill(file, node, *record);
    return record;
}

SVGLayerPtr BuildRectRecord(SvgFileStruct& file, const SvgNode& node)
{
    SVGLayerPtr record = CreateShapesRecord(file, node);
    const Geometry g(file, node);
    const double x = g.width("x"), y = g.height("y"), w = g.width("width"), h = g.height("height");
    double rx = 0, ry = 0;
    radii(g, rx, ry);
    const double r = x + w, b = y + h;
    // A radius reaches at most half its side, so that opposite corners cannot overlap. For a 10 x
    // 40 rectangle with "rx" 8 alone, both radii start as 8 and become 5 and 8.
    const double rx1 = std::min(w * 0.5, rx), ry1 = std::min(h * 0.5, ry);
    Shape_Elements::ptr_t s = newShape(oddEven(*node));
    // Written as a negation so that NaN also ends up with sharp corners. One radius of 0 is enough
    // for that.
    if (!(rx1 > 0) || !(ry1 > 0)) {
        s->MoveTo(x, y);
        s->LineTo(r, y);
        s->LineTo(r, b);
        s->LineTo(x, b);
        s->LineTo(x, y);
    } else {
        // The distance of the control points from the corner, along the edges. The outline starts
        // after the top left corner and ends there with that corner's curve.
        const double c = rx1 - circleConstant * rx1, d = ry1 - circleConstant * ry1;
        s->MoveTo(x + rx1, y);
        s->LineTo(r - rx1, y);
        s->CubicTo({r - c, y}, {r, y + d}, {r, y + ry1});
        s->LineTo(r, b - ry1);
        s->CubicTo({r, b - d}, {r - c, b}, {r - rx1, b});
        s->LineTo(x + rx1, b);
        s->CubicTo({x + c, b}, {x, b - d}, {x, b - ry1});
        s->LineTo(x, y + ry1);
        s->CubicTo({x, y + d}, {x + c, y}, {x + rx1, y});
    }
    finishShape(*record, node, s);
    applyFill(file, node, *record);
    return record;
}

SVGLayerPtr BuildCircleRecord(SvgFileStruct& file, const SvgNode& node)
{
    return ellipseRecord(file, node, true);
}

SVGLayerPtr BuildEllipseRecord(SvgFileStruct& file, const SvgNode& node)
{
    return ellipseRecord(file, node, false);
}

SVGLayerPtr BuildLineRecord(SvgFileStruct& file, const SvgNode& node)
{
    SVGLayerPtr record = CreateShapesRecord(file, node);
    const Geometry g(file, node);
    const double x1 = g.width("x1"), y1 = g.height("y1"), x2 = g.width("x2"), y2 = g.height("y2");
    Shape_Elements::ptr_t s = newShape(oddEven(*node));
    s->MoveTo(x1, y1);
    s->LineTo(x2, y2);
    finishShape(*record, node, s, false);
    // The straight distance between the untransformed end points, so the shape need not be
    // measured. No fill is applied, as a line has no inside.
    record->pathLength = std::hypot(x2 - x1, y2 - y1);
    return record;
}

SVGLayerPtr BuildPolylineRecord(SvgFileStruct& file, const SvgNode& node)
{
    return polyRecord(file, node, false);
}

SVGLayerPtr BuildPolygonRecord(SvgFileStruct& file, const SvgNode& node)
{
    return polyRecord(file, node, true);
}

SVGLayerPtr BuildImageRecord(SvgFileStruct& file, const SvgNode& node)
{
    auto record = std::make_shared<SVGLayerStruct>();
    record->kind = SVGLayerStruct::Raster;
    record->name = DecodeValueText(file, node->id);
    LoadImageHref(file, record->pixels, node);
    // An image that did not load or has no pixels gives no record; this also keeps the divisions
    // by its size below from dividing by zero.
    if (!record->pixels || record->pixels->width() <= 0 || record->pixels->height() <= 0)
        return {};
    const double pw = double(record->pixels->width()), ph = double(record->pixels->height());
    const Geometry g(file, node);
    const double x = g.width("x"), y = g.height("y");
    // A missing side falls back to the image's own size in pixels.
    const double w = g.width("width", pw), h = g.height("height", ph);
    const QVariant value = node->Attribute("preserveAspectRatio");
    const SVG::AspectRatio aspect =
        value.isValid() ? ParseAspectRatio(file.ReadValueBytes(value)) : SVG::AspectRatio();
    // With "none" the two scales stay independent and the image is stretched to the rectangle.
    double sx = w / pw, sy = h / ph;
    double ox = 0.0, oy = 0.0;
    if (!aspect.none) {
        // Fitted in and placed by the alignment; a layer has no clip, so a slice fits too.
        sx = sy = std::min(sx, sy);
        ox = aspect.alignX * (w - pw * sx);
        oy = aspect.alignY * (h - ph * sy);
    }
    DAffineTransform m = node->TotalTransform();
    // The offsets are in user units and already allow for the scaled size, so the pixels have to
    // be scaled first, then moved, then given the element's own transform. As each step is
    // prepended, the scale is added last.
    PrependTransform(m, DAffineTransform(1, 0, 0, 0, 1, 0, x + ox, y + oy, 1));
    PrependTransform(m, DAffineTransform(sx, 0, 0, 0, sy, 0, 0, 0, 1));
    record->transform = m;
    return record;
}

} // namespace Zenfa::Document::FileFormat
