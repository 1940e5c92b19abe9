/*
 * Turns a vector mask block into the paths of a shapes layer and such paths back into a block. The
 * block is a header of 8 bytes and a row of records of equal size: a subpath record opens a
 * subpath, and the knot records after it belong to it until the next one. Points are stored as
 * fractions of the document's size, so both directions need the stream's width and height set
 * beforehand. Reading collects all subpaths first, then scales them to pixels and shifts them to
 * the layer's position; writing undoes the shift, then the scaling.
 */
#include "formats/psd/PsdVectorMask.h"

#include "document/NameMapTriple.h"
#include "document/Scriptable.h"
#include "formats/FileFormatError.h"
#include "formats/psd/PsdFileStruct.h"
#include "formats/psd/PsdFills.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Zenfa::Document::FileFormat {

using Zenfa::Document::Shape_Elements;
using Zenfa::Document::Shapes;

namespace {

// Two to the 24th: a signed 32-bit number with 24 fraction bits, where 1.0 is the document's full
// width or height. 8388608 stands for 0.5, the middle.
constexpr double Fixed = 16777216.0;
// A selector of 2 bytes and 24 bytes of content. Each branch of the reader must consume exactly
// these 24, or the following records are read out of step.
constexpr int RecordSize = 26;

// The curve between two neighbouring knots runs from the first one's anchor through its after and
// the second one's before to the second anchor.
struct BezierKnot {
    DPoint before;
    DPoint anchor;
    DPoint after;
};

struct VectorSubpath {
    std::vector<BezierKnot> knots;
    uint32_t operation = 0;
    bool closed = false;
};

// The vertical coordinate comes first in the stream. The signed cast keeps points left of or above
// the document negative.
DPoint readPoint(PsdFileStruct& stream)
{
    const double y = int32_t(stream.ReadUInt32()) / Fixed;
    const double x = int32_t(stream.ReadUInt32()) / Fixed;
    return {x, y};
}

// Gives n - 1 curves for n knots and one more when closed; null for a subpath without knots, which
// the caller passes over.
Shape_Elements::ptr_t makeShapeElements(const VectorSubpath& subpath, double width, double height)
{
    if (subpath.knots.empty())
        return {};
    const auto scaled = [&](const DPoint& p) { return DPoint(p.x * width, p.y * height); };
    Shape_Elements::ptr_t path(new Shape_Elements());
    switch (subpath.operation) {
    case 1:
        path->SetCombineMode(Shape_Elements::Unite);
        path->SetWindingFill(true);
        break;
    case 2:
        path->SetCombineMode(Shape_Elements::Subtract);
        path->SetWindingFill(false);
        break;
    case 3:
        path->SetCombineMode(Shape_Elements::Intersect);
        path->SetWindingFill(false);
        break;
    // Operations 0 and 1 both unite and differ only in the winding flag, by which operationOf
    // tells them apart again.
    default:
        path->SetCombineMode(Shape_Elements::Unite);
        path->SetWindingFill(false);
        break;
    }
    const std::vector<BezierKnot>& k = subpath.knots;
    const DPoint start = scaled(k[0].anchor);
    path->MoveTo(start.x, start.y);
    for (size_t i = 1; i < k.size(); ++i)
        path->CubicTo(scaled(k[i - 1].after), scaled(k[i].before), scaled(k[i].anchor));
    // The closing curve ends exactly on the first anchor, and that coincidence is how
    // WriteShapeElements recognises a closed subpath.
    if (subpath.closed)
        path->CubicTo(scaled(k.back().after), scaled(k[0].before), scaled(k[0].anchor));
    return path;
}

uint16_t operationOf(const Shape_Elements& path)
{
    switch (path.CombineMode) {
    case Shape_Elements::Intersect:
        return 3;
    case Shape_Elements::Subtract:
        return 2;
    case Shape_Elements::Unite:
        return (path.flags() & Shape_Elements::WindingFill) ? 1 : 0;
    default:
        return 1;
    }
}

uint32_t writeFixed(PsdFileStruct& stream, double v)
{
    // The unsigned cast keeps the bit pattern of negative values, which readPoint casts back.
    stream.WriteUInt32(uint32_t(roundHalfAway(v * Fixed, kWholeLo, kWholeHi, 0)));
    return 4;
}

uint32_t writeZeros(PsdFileStruct& stream, int n)
{
    for (int i = 0; i < n; ++i)
        stream.WriteUInt8(0);
    return uint32_t(n);
}

} // namespace

void ReadVectorMask(PsdFileStruct& stream, Zenfa::Document::ShapesLayer::sDataHolder& holder,
                    ImageInfoRecord& record, uint32_t length)
{
    const int64_t end = stream.GetPos() + int64_t(length);
    // Too short for the header: the block is passed over, and holder and record stay as they were.
    if (length < 8) {
        stream.Skip(length);
        return;
    }
    stream.ReadUInt32();
    stream.ReadUInt32();
    int64_t remaining = int64_t(length) - 8;
    std::vector<VectorSubpath> subpaths;
    while (remaining >= RecordSize) {
        const uint16_t selector = stream.ReadUInt16();
        remaining -= RecordSize;
        switch (selector) {
        case 0:
        case 3: {
            VectorSubpath subpath;
            const uint16_t count = stream.ReadUInt16();
            // Only the two low bits count, so the operation lies between 0 and 3: 65535 becomes 3,
            // intersect.
            subpath.operation = stream.ReadUInt16() & 3;
            subpath.closed = selector == 0;
            // The count only reserves room, never more than the rest of the block holds.
            subpath.knots.reserve(std::min<int64_t>(count, remaining / RecordSize));
            subpaths.push_back(std::move(subpath));
            stream.Skip(20);
            break;
        }
        case 1:
        case 2:
        case 4:
        case 5: {
            BezierKnot knot;
            knot.before = readPoint(stream);
            knot.anchor = readPoint(stream);
            knot.after = readPoint(stream);
            // A knot before any subpath record has no subpath to join.
            if (!subpaths.empty())
                subpaths.back().knots.push_back(knot);
            break;
        }
        // Records of other kinds, such as the 6 and 8 that WriteVectorMask puts first, are skipped
        // whole.
        default:
            stream.Skip(24);
            break;
        }
    }
    // Up to 25 bytes can be left after the last full record, for example the writer's padding.
    if (!stream.Seek(end))
        ThrowReadError();
    if (subpaths.empty())
        return;

    // A shape set that others hold too is cloned before paths are added, so that their copy
    // doesn't change.
    if (!holder.ShapeSet)
        holder.ShapeSet = Shapes::ptr_t(new Shapes("ShapesLayer"));
    else if (holder.ShapeSet->refCount() > 1)
        holder.ShapeSet = Shapes::ptr_t(holder.ShapeSet->Clone());
    Shapes& shapes = *holder.ShapeSet;
    const double width = stream.m_width;
    const double height = stream.m_height;
    // Starting from the document's size keeps the position from passing its right or bottom edge:
    // in a document 100 wide, a path starting at 120 gets position 100 and starts at 20 within the
    // layer.
    DPoint corner(width, height);
    for (const VectorSubpath& subpath : subpaths)
        if (Shape_Elements::ptr_t path = makeShapeElements(subpath, width, height)) {
            const DRect bounds = path->Bounds();
            corner.x = std::min(corner.x, bounds.x1);
            corner.y = std::min(corner.y, bounds.y1);
            shapes.Elements.push_back(path);
        }
    if (shapes.Elements.empty())
        return;
    // Moved by the whole-pixel position they are placed at, so that writing them back at that
    // position gives the knots read.
    record.Position = {roundHalfAway(corner.x, kWholeLo, kWholeHi, 0),
                       roundHalfAway(corner.y, kWholeLo, kWholeHi, 0)};
    // A left edge at 10.4 gives position 10 and leaves the path starting at 0.4, so the fraction
    // isn't lost.
    shapes.TransformAll(
        DAffineTransform(1, 0, 0, 0, 1, 0, -double(record.Position[0]), -double(record.Position[1]), 1));
}

// Expects the path in document pixels. Each point of kind 0 starts a new subpath, and all of them
// carry the path's one operation.
uint32_t WriteShapeElements(PsdFileStruct& stream, const Shape_Elements& path)
{
    const uint16_t operation = operationOf(path);
    uint32_t written = 0;
    const auto lengthRecord = [&](uint16_t selector, uint16_t knots) {
        stream.WriteUInt16(selector);
        stream.WriteUInt16(knots);
        stream.WriteUInt16(operation);
        written += 6 + writeZeros(stream, 20);
    };
    const std::vector<Zenfa::Document::ShapePoint>& points = path.PathPoints;
    if (points.empty()) {
        lengthRecord(3, 0);
        return written;
    }
    // At least 1, so that an empty size can't cause a division by zero.
    const double width = std::max<double>(stream.m_width, 1.0);
    const double height = std::max<double>(stream.m_height, 1.0);
    size_t start = 0;
    while (start < points.size()) {
        size_t stop = start + 1;
        while (stop < points.size() && points[stop].kind != 0)
            ++stop;
        std::vector<DPoint> p{DPoint(points[start].x, points[start].y)};
        for (size_t i = start + 1; i < stop; ++i) {
            const DPoint q(points[i].x, points[i].y);
            // A line becomes a curve whose control points lie on its ends, so p holds one point
            // plus three for each line.
            if (points[i].kind == 1) {
                p.push_back(p.back());
                p.push_back(q);
                p.push_back(q);
            } else {
                p.push_back(q);
            }
        }
        const size_t m = p.size();
        const double epsilon = double(1e-6f);
        const bool closed =
            m > 1 && std::fabs(p[0].x - p[m - 1].x) <= epsilon && std::fabs(p[0].y - p[m - 1].y) <= epsilon;
        std::vector<BezierKnot> knots;
        if (m == 1) {
            knots.push_back({p[0], p[0], p[0]});
        } else {
            // A closed subpath's last anchor repeats the first, so it gets no knot; the control
            // point before it becomes the first knot's before. A triangle of three lines has 10
            // points: this knot and two from the loop. Two open lines have 7: this one, one from
            // the loop and the end knot.
            knots.push_back({closed ? p[m - 2] : p[0], p[0], p[1]});
            for (size_t j = 2; j + 2 < m; j += 3)
                knots.push_back({p[j], p[j + 1], p[j + 2]});
            if (!closed)
                knots.push_back({p[m - 2], p[m - 1], p[m - 1]});
        }
        lengthRecord(closed ? 0 : 3, uint16_t(std::min<size_t>(knots.size(), UINT16_MAX)));
        for (const BezierKnot& k : knots) {
            stream.WriteUInt16(closed ? 2 : 5);
            written += 2;
            for (const DPoint& q : {k.before, k.anchor, k.after}) {
                written += writeFixed(stream, q.y / height);
                written += writeFixed(stream, q.x / width);
            }
        }
        start = stop;
    }
    return written;
}

uint32_t WriteVectorMask(PsdFileStruct& stream, const Zenfa::Document::ShapesLayer::sDataHolder& holder,
                         const std::array<int32_t, 2>& position)
{
    stream.WriteUInt32(3);
    stream.WriteUInt32(0);
    uint32_t written = 8;
    for (uint16_t selector : {6, 8}) {
        stream.WriteUInt16(selector);
        written += 2 + writeZeros(stream, 24);
    }
    if (holder.ShapeSet) {
        Zenfa::Document::NameMapTriple context;
        const DAffineTransform forward =
            holder.ShapeSet->Geometry(IPoint(position[0], position[1]), 0, context).matrix;
        for (const Shape_Elements::ptr_t& path : holder.ShapeSet->Elements) {
            if (!path)
                continue;
            // The transform is applied to a local copy, as the holder's own path must keep its
            // layer coordinates.
            Shape_Elements placed(*path);
            placed.Transform(forward);
            written += WriteShapeElements(stream, placed);
        }
    }
    // Records of 26 bytes after a header of 8 leave 2 bytes over when their number is odd: five
    // make 138, padded to 140.
    while (written % 4 != 0)
        written += writeZeros(stream, 1);
    return written;
}

} // namespace Zenfa::Document::FileFormat
