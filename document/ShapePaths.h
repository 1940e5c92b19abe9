#pragma once
// Vector paths of the document model: a path is a list of points marked with the painter path's
// element kinds, with a combine mode and a fill rule; a set is an ordered list of shared paths
// with transform parameters of its own. Conversions to painter paths are cached in a render
// cache context, per path by tag and per set by name and tag, and rebuilt only when a recorded
// change stamp no longer matches.

#include "document/LayerGeometry.h"
#include "frame/Rect.h"
#include "frame/RefCounted.h"
#include "geometry/DAffineTransform.h"
#include "geometry/MapBoundingRect.h"

#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <atomic>
#include <cstdint>
#include <vector>

namespace Zenfa::Document {

class NameMapTriple;

// kind: 0 move, 1 line, 2 first control point of a cubic, 3 second control point or end point
// of a cubic. Every kind-2 point is followed by two kind-3 points; damaged lists that break this
// are walked without reading past their end.
struct ShapePoint {
    double x = 0.0;
    double y = 0.0;
    int32_t kind = 0;
};

using Polyline = std::vector<DPoint>;

class Shape_Elements : public Zenfa::RefCounted<Zenfa::MultiThreadedLocks>, public Zenfa::Tagged {
public:
    using ptr_t = Zenfa::IntrusivePtr<Shape_Elements>;

    enum CombineModes : int32_t { Unite = 0, Subtract = 1, Intersect = 2 };
    enum FlagBits : uint32_t {
        ClosedTriangle = 1,
        WindingFill = 2,
        BoundsDirty = 8,
        // Version was renewed after the last rebuild of a painter path: later edits share it.
        VersionFresh = 16,
        // Held by the one thread writing the bounds cache; never copied.
        BoundsWriting = 32,
    };

    Shape_Elements() = default;
    // A new tag; every field copied, Version and Flags included.
    Shape_Elements(const Shape_Elements& other);
    Shape_Elements& operator=(const Shape_Elements&) = delete;

    // Consecutive moves collapse into one.
    void MoveTo(double x, double y);
    // A point within 1e-6 of the last one adds nothing.
    void LineTo(double x, double y);
    void CubicTo(const DPoint& c1, const DPoint& c2, const DPoint& end);
    void QuadTo(const DPoint& c, const DPoint& end);
    void Transform(const DAffineTransform& m);

    // These four leave the change stamp alone; follow them with MarkChanged(true) on a path that
    // already has points.
    void SetCombineMode(int32_t mode) { CombineMode = mode; }
    void SetClosedTriangle(bool on) { setFlag(ClosedTriangle, on); }
    void SetWindingFill(bool on) { setFlag(WindingFill, on); }
    void SetOddEvenFill(bool on) { setFlag(WindingFill, !on); }
    // true: the change stamp; false: the bounds cache is declared current.
    void MarkChanged(bool changed);

    bool IsClosed() const;
    // The exact bounds of lines and cubics, with a flat box grown to a height or width of 1.
    DRect Bounds() const;
    // Polylines along the path, one per sub-path of at least two points; curves are split until
    // flat within the tolerance.
    void Flatten(std::vector<Polyline>& out, double tolerance) const;
    // The length of the first polyline (tolerance 0.5) mapped through m.
    double Length(const DAffineTransform& m) const;
    // The path's entry "ShapeCache_<tag>" in the context, rebuilt when its stamp differs.
    const QPainterPath& PainterPath(NameMapTriple& context) const;

    uint32_t flags() const { return Flags.load(std::memory_order_relaxed); }

    int32_t CombineMode = Unite;
    // Atomic: building a painter path clears VersionFresh on paths that other threads share.
    std::atomic<uint32_t> Flags{0};
    uint32_t Version = 0;
    int32_t Reserved = 0;
    int32_t SubpathStart = 0;
    std::vector<ShapePoint> PathPoints;
    // Written by Bounds only while the path is not shared, by the one thread that set
    // BoundsWriting while BoundsDirty was still set; read only while BoundsDirty is clear.
    mutable DRect BoundsCache;
    DPoint RelativePoint{0.5, 0.5};

private:
    void setFlag(uint32_t bit, bool on);
    void stamp();
};

class Shapes : public Zenfa::RefCounted<Zenfa::MultiThreadedLocks>, public Zenfa::Tagged {
public:
    using ptr_t = Zenfa::IntrusivePtr<Shapes>;

    explicit Shapes(const char* name = "");
    Shapes(const Shapes& other) = default;
    Shapes& operator=(const Shapes&) = delete;

    // A new set with a new tag, the same name and parameters, sharing the paths.
    Shapes* Clone() const;
    // The combined path of the entry "QPath_<name>:<tag>", rebuilt when its stamps differ.
    const QPainterPath& PainterPath(NameMapTriple& context) const;
    // The paths' bounds rounded outward and united; the combined path's bounds once a later
    // path subtracts or intersects. Coordinates are clamped to +-2^29.
    IRect Bounds(NameMapTriple& context) const;
    LayerGeometry Geometry(const IPoint& position, int32_t margin, NameMapTriple& context) const;
    // Each shared path is replaced by a copy before it is transformed.
    void TransformAll(const DAffineTransform& m);

    // The key of the set's combined-path entry.
    QString CacheKey() const;

    QString Name;
    std::vector<Shape_Elements::ptr_t> Elements;
    float Angle = 0.0f;
    DPoint Scale{1.0, 1.0};
    DPoint Shear{0.0, 0.0};
    DPoint Perspective{0.0, 0.0};
};

namespace Private {

struct sShapeCache : Zenfa::RefCounted<Zenfa::MultiThreadedLocks> {
    uint32_t Version = 0;
    QPainterPath Path;
};

struct sShapesCache : Zenfa::RefCounted<Zenfa::MultiThreadedLocks> {
    std::vector<uint32_t> Versions;
    QPainterPath Path;
};

// How many path painter paths have been built in the process.
uint64_t shapePathBuilds();

} // namespace Private

// The box of a cubic as x, y, width, height.
QRectF cubicBounds(const DPoint& p1, const DPoint& p2, const DPoint& p3, const DPoint& p4);
// Appends source's elements to target, each point mapped through m.
void appendTransformedPath(const QPainterPath& source, QPainterPath& target, const DAffineTransform& m);

} // namespace Zenfa::Document
