#pragma once
// The shapes of a decoration: dots, a line, separate segments, a polyline, a rectangle, an
// ellipse and an image. Each keeps its geometry in image coordinates and a copy of the
// decoration's style, maps itself to the screen through the decoration's transform when asked,
// reports its bounds, tests an image point against itself and draws itself in its draw mode. The
// image carries its own pyramid shown through a texture grid, or in draw mode 8 the outline of
// its mask as marching ants. GUI thread only.

#include "display/DrawPrimitives.h"
#include "geometry/MapBoundingRect.h"
#include "display/SelectionDI.h"
#include "display/TextureGrid.h"
#include "frame/Rect.h"
#include "frame/RectList.h"
#include "pixels/DataPyramid.h"

#include <QColor>

#include <cstdint>
#include <vector>

namespace Zenfa::GPU {

class Decoration;
class FastViewport;

class cDecoShape {
public:
    enum : int {
        KindDots = 1,
        KindLine = 2,
        KindLines = 3,
        KindPolyline = 4,
        KindArea = 5,
        KindPie = 6,
        KindImage = 7
    };

    cDecoShape(Decoration* owner, int id, bool visible);
    virtual ~cDecoShape() = default;
    cDecoShape(const cDecoShape&) = delete;
    cDecoShape& operator=(const cDecoShape&) = delete;

    virtual int Kind() const = 0;
    // In image coordinates; empty for a hidden shape.
    virtual DRect Bounds() const = 0;
    // Appends the id when the image point hits the shape (negative ids only).
    virtual void HitTest(const DPoint& p, bool border, std::vector<int>& ids) const = 0;
    virtual void UpdateScreenCoords() = 0;
    virtual void DrawShape(FastViewport* viewport, const RectList& damage) = 0;
    virtual bool RefreshTextures() { return false; }
    virtual bool HasGPUData() const { return false; }
    virtual void ReleaseGPUData() {}

    Decoration* owner;
    std::int32_t id;
    std::uint8_t visible;
    std::uint32_t drawMode = 2;
    float opacity = 1.0f;
    QColor colour{0, 0, 0};
    std::uint32_t stipple = 0x1FFFF;
    double lineWidth = 1.0;

protected:
    bool hittable() const { return visible && id < 0; }
    QColor drawColour() const;
    // Draws a point list as lines in the shape's draw mode (mode 8: patterned, mode 9: inverted).
    void drawLines(FastViewport* viewport, const std::vector<GLPoint>& points, bool strip, float width);
};

// Several points: dots, segments (consecutive pairs) or an open polyline.
class cShapePoints : public cDecoShape {
public:
    cShapePoints(Decoration* owner, int id, bool visible, int kind)
        : cDecoShape(owner, id, visible), kind(kind)
    {
    }
    int Kind() const override { return kind; }
    DRect Bounds() const override;
    void HitTest(const DPoint& p, bool border, std::vector<int>& ids) const override;
    void UpdateScreenCoords() override;
    void DrawShape(FastViewport* viewport, const RectList& damage) override;
    // A null array or a count below 1 empties the shape.
    void SetPoints(const DPoint* pts, int count);

    std::vector<DPoint> points;
    std::vector<GLPoint> screenPoints;

private:
    int kind;
};

class cShapeDots : public cShapePoints {
public:
    cShapeDots(Decoration* owner, int id, bool visible) : cShapePoints(owner, id, visible, KindDots) {}
};
class cShapeLines : public cShapePoints {
public:
    cShapeLines(Decoration* owner, int id, bool visible) : cShapePoints(owner, id, visible, KindLines) {}
};
class cShapePolyline : public cShapePoints {
public:
    cShapePolyline(Decoration* owner, int id, bool visible) : cShapePoints(owner, id, visible, KindPolyline)
    {
    }
};

class cShapeLine : public cDecoShape {
public:
    using cDecoShape::cDecoShape;
    int Kind() const override { return KindLine; }
    DRect Bounds() const override;
    void HitTest(const DPoint& p, bool border, std::vector<int>& ids) const override;
    void UpdateScreenCoords() override;
    void DrawShape(FastViewport* viewport, const RectList& damage) override;

    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::vector<GLPoint> screenPoints = std::vector<GLPoint>(2);
};

class cShapeArea : public cDecoShape {
public:
    using cDecoShape::cDecoShape;
    int Kind() const override { return KindArea; }
    DRect Bounds() const override;
    void HitTest(const DPoint& p, bool border, std::vector<int>& ids) const override;
    void UpdateScreenCoords() override;
    void DrawShape(FastViewport* viewport, const RectList& damage) override;

    std::uint8_t filled = 0;
    double x1 = 0, y1 = 0, right = 0, bottom = 0;
    std::vector<GLPoint> screenCorners = std::vector<GLPoint>(5);
};

class cShapePie : public cDecoShape {
public:
    using cDecoShape::cDecoShape;
    int Kind() const override { return KindPie; }
    DRect Bounds() const override;
    void HitTest(const DPoint& p, bool border, std::vector<int>& ids) const override;
    void UpdateScreenCoords() override;
    void DrawShape(FastViewport* viewport, const RectList& damage) override;

    std::uint8_t filled = 0;
    DPoint centre{0, 0};
    double radius = 0;
    double aspect = 1;
    double startAngle = 0;
    double endAngle = 0;
    GLPoint screenCentre;
    GLPoint ring[252];
    std::uint64_t ringCount = 0;
};

// An image at an offset: (0, 0) of the loaded area shows at the owner's mapping of -offset. Its
// pixels are uploaded over several frames from the pyramid level that suits the scale.
class cShapeImage : public cDecoShape {
public:
    using cDecoShape::cDecoShape;
    int Kind() const override { return KindImage; }
    DRect Bounds() const override;
    void HitTest(const DPoint& p, bool border, std::vector<int>& ids) const override;
    void UpdateScreenCoords() override {}
    void DrawShape(FastViewport* viewport, const RectList& damage) override;
    bool RefreshTextures() override;
    bool HasGPUData() const override { return textures.HasGPUData(); }
    void ReleaseGPUData() override { textures.ReleaseGPUData(); }

    // Takes the area of the plane (clipped to it) and the offset; in draw mode 8 traces its mask.
    // Every tile is uploaded again afterwards.
    void Load(const DataStorage::PixelPlane& plane, const IRect& area, const DPoint& offset);
    // Lays the image out for the view of the viewport (screen pixels) and uploads what the frame's
    // budget allows; true while tiles remain to be uploaded.
    bool UpdateImageShape(FastViewport* viewport, RectList& damage, const IRect& view);
    // The owner's transform after the translation by minus the offset.
    DAffineTransform ShapeTransform() const;

    DataStorage::DataPyramid pyramid;
    std::uint8_t busy = 1;
    DRect rect;
    DPoint offset{0, 0};
    cTextureGrid textures;
    SelectionOutline outline;

private:
    bool showsNothing() const;
    void stamp();
};

// The distance from p to the segment a-b; a segment of zero length is never within reach
// (infinite distance).
double segmentDistance(const DPoint& p, const DPoint& a, const DPoint& b);

} // namespace Zenfa::GPU
