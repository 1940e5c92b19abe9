#pragma once
// An overlay that a fast viewport draws over its image sources: an ordered list of shapes in
// image coordinates, carried to the screen by one transform, with a visibility, a stacking layer
// and a style template that every shape copies when it is added. Damage is held on the 8-pixel
// grid, the previous and the new screen rectangle united into one. GUI thread only.

#include "geometry/DAffineTransform.h"
#include "display/DecoShapes.h"
#include "display/DrawItem.h"
#include "geometry/MapBoundingRect.h"

#include <QColor>
#include <QObject>

#include <cstdint>
#include <memory>
#include <vector>

namespace Zenfa::GPU {

class Decoration : public QObject, public DrawItemGPU {
    Q_OBJECT

public:
    enum : std::uint32_t {
        Connected = 0x01,
        BoundsPending = 0x02,
        Updating = 0x04,
        Visible = 0x08,
        HasVisibleShapes = 0x10,
        ScreenBoundsStale = 0x20,
        ScreenCoordsStale = 0x40,
    };

    Decoration();
    ~Decoration() override;

    void Init(std::uint32_t drawMode, bool visible, std::int32_t layer, float opacity);
    void SetConnected(bool connected);
    void BeginUpdate() { flags |= Updating; }
    void EndUpdate();
    void UpdateBounds();
    void SetVisible(bool visible);
    DRect GetBoundingRect();
    // The ids of the shapes under the screen point, in list order.
    std::vector<int> HitTest(const DPoint& point, bool border);
    bool RefreshImageTextures();

    void SetDrawMode(std::uint32_t mode) { drawMode = mode; }
    void SetOpacity(float o) { opacity = o; }
    void SetColor(const QColor& c) { colour = c; }

    void SetShapeVisible(int id, bool visible);
    void SetShapeOpacity(int id, float opacity);
    void SetShapeColor(int id, const QColor& colour);
    void SetShapeStipple(int id, std::uint32_t stipple);

    void AddDots(const DPoint* points, int count, bool visible, int id);
    void AddLine(bool visible, int id, double x1, double y1, double x2, double y2);
    void SetLine(int id, double x1, double y1, double x2, double y2);
    void AddLines(const DPoint* points, int count, bool visible, int id);
    void SetLines(int id, const DPoint* points, int count);
    void AddPolyline(const DPoint* points, int count, bool visible, int id);
    void SetPolyline(int id, const DPoint* points, int count);
    void AddArea(bool filled, bool visible, int id, double x1, double y1, double x2, double y2);
    void SetArea(int id, bool filled, double x1, double y1, double x2, double y2);
    void AddPie(const DPoint& centre, bool filled, bool visible, int id, double radius, double aspect,
                double startAngle, double endAngle);
    void SetPie(int id, const DPoint& centre, bool filled, double radius, double aspect, double startAngle,
                double endAngle);
    // The image shape takes the area of the plane, drawn with (0, 0) of the area at -offset.
    void AddImage(const DataStorage::PixelPlane& plane, const IRect& area, const DPoint& offset, bool visible,
                  int id);
    void SetImage(int id, const DataStorage::PixelPlane& plane, const IRect& area, const DPoint& offset);

    // The clip item that limits the decoration (not owned); the owner connects its destruction to
    // ClipperDestroyed and its Invalidate to ClipperItemUpdated.
    void SetClipper(ClipperItem* c) { clipper = c; }

    bool UpdateDamage(FastViewport* viewport, RectList& damage, const IRect& view, bool tick,
                      int* requests) override;
    bool IntersectsRegion(const RectList& region) override;
    void Draw(FastViewport* viewport, const RectList& region) override;
    bool HasGPUData() override;
    void ReleaseGPUData() override;
    ClipperItem* GetClipper() override { return clipper; }

    std::uint32_t Flags() const { return flags; }
    std::uint32_t DrawMode() const { return drawMode; }
    const QColor& Color() const { return colour; }
    std::int32_t Layer() const { return layer; }
    const DRect& ShapeBounds() const { return shapeBounds; }
    const DAffineTransform& Transform() const { return transform; }
    const IRect& LastScreenRect() const { return lastScreenRect; }
    const std::vector<std::unique_ptr<cDecoShape>>& Shapes() const { return shapes; }

    std::uint8_t linearMagnify = 0;

signals:
    void Repaint(bool full);

public slots:
    void SetTransform(const Zenfa::DAffineTransform& t);
    void ClipperDestroyed(QObject* object);
    void ClipperItemUpdated();

private:
    void refreshScreenBounds();
    void unionShapeBounds();
    bool anyShapeVisible() const;
    void markGeometry() { flags |= ScreenBoundsStale | ScreenCoordsStale; }
    template <class T> T* findShape(int id, int kind);
    template <class T> T* add(std::unique_ptr<T> shape);

    std::uint32_t flags = 0x68;
    std::int32_t layer = 0;
    DRect shapeBounds;
    DRect screenBounds;
    DAffineTransform transform;
    std::vector<std::unique_ptr<cDecoShape>> shapes;
    std::uint32_t drawMode = 2;
    float opacity = 1.0f;
    QColor colour{0, 0, 0};
    std::uint32_t stipple = 0x1FFFF;
    double lineWidth = 1.0;
    IRect lastScreenRect;
    ClipperItem* clipper = nullptr;
};

} // namespace Zenfa::GPU
