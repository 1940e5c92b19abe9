#pragma once
// The shape selection tools: one class draws a rectangle, an ellipse, a free-hand line or a
// polygon over the image and hands the finished shape to its worker job, which turns it into a
// change of the document's selection. The four kinds differ only in their class information.

#include "product/tools/AbstractSelectionTool.h"

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class ZenfaParam;

namespace Zenfa {
class SettingsGroupRO;
class SettingsGroupRW;
} // namespace Zenfa

namespace Zenfa {

enum ShapeKind { ShapeRectangle = 0, ShapeEllipse = 1, ShapeFreeline = 2, ShapePolygon = 3 };
enum BoundsStyle { BoundsNormal = 0, BoundsFixedRatio = 1, BoundsFixedSize = 2 };

class ShapeSelectionTool : public AbstractSelectionTool {
    Q_OBJECT

public:
    // A free line or polygon holding more points than this stops growing.
    static constexpr std::size_t kMaxPoints = 10240;

    explicit ShapeSelectionTool(int kind, QObject* parent = nullptr);
    ~ShapeSelectionTool() override;

    void GetParams(ToolParams& params) override;
    void SetParams(const ToolParams& params) override;
    QWidget* ParamsUI() override;
    void RefreshSelection() override;
    void SetMode(int mode, bool temporary) override;
    void UpdateHover(const IPoint& viewportPoint) override;

    virtual void SaveSettings(SettingsGroupRW& group);
    virtual void LoadSettings(const SettingsGroupRO& group);
    virtual void WorkSpaceChanged(std::uint32_t changeMask);

    void Activate(DataView::ImageWindow* window) override;
    void Deactivate() override;
    bool AllowsTemporaryTool() { return true; }
    void UpdateCursor(int state) override;
    void MouseEnter(IPoint& p) override;
    void MouseLeave(IPoint& p) override;
    void MousePress(IPoint& p, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                    Qt::MouseButton button, bool* accepted, std::int64_t time,
                    DataView::PenState* pen) override;
    void MouseRelease(IPoint& p, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                      Qt::MouseButton button, bool* accepted, std::int64_t time,
                      DataView::PenState* pen) override;
    void MouseDoubleClick(IPoint& p, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                          Qt::MouseButton button, bool* accepted, std::int64_t time,
                          DataView::PenState* pen) override;
    void MouseMove(IPoint& p, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, bool* accepted,
                   std::int64_t time, DataView::PenState* pen) override;
    void MouseWheel(IPoint& p, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int delta,
                    int orientation, bool* accepted, std::int64_t time) override;
    void KeyPress(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted,
                  std::int64_t time) override;
    void KeyRelease(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted,
                    std::int64_t time) override;
    void ImageZoomed(double) override { RefreshShapeAtCursor(); }
    void ViewportMoved(DPoint&) override { RefreshShapeAtCursor(); }
    void ViewportSized(ISize&) override { RefreshShapeAtCursor(); }

    void RefreshShapeAtCursor();
    void UpdateShape(const IPoint& pointer);
    void UpdateBadge(const IPoint& pointer, bool checkHover);

    // What the hand-over stores for the worker, under the worker lock. The panel's feather and
    // antialias travel with the shape, so the worker never reads values the panel changes.
    struct JobData {
        DRect rect;
        std::vector<DPoint> points;
        int mode = SelectionInclude;
        int feather = 0;
        bool antialias = false;
    };

    int Kind() const { return kind; }
    bool IsDragging() const { return dragging; }
    bool IsBusy() const { return busy; }
    int GlyphSign() const { return glyphSign; }
    const std::vector<DPoint>& Points() const { return points; }
    GPU::Decoration& Outline() { return outline; }
    GPU::Decoration& RubberBand() { return rubberBand; }
    GPU::Decoration& Glyph() { return glyph; }
    QWidget* ProgressBar() const;
    const DataStorage::DataChannel& ShapeChannel() const { return *shapeChannel; }
    const IRect& ChangedRect() const { return changedRect; }

    void JobStarted() override;
    void JobFinished() override;
    void JobCancelled() override;

public slots:
    void Retranslate() override;
    void PropertyUpdated() override;
    void SetDefaults() override;
    void SignalFromWorkThread(int code, const void* data);
    void ResetTool();

protected:
    // The hand-over: the outline's viewport rectangle (kinds 0, 1) or the image points (2, 3).
    void LockedJob(void* request) override;
    bool HasWork() override;
    void DoWork() override { RunJob(); }
    // Under the worker lock: the shape (a viewport rectangle for kinds 0 and 1, the image points
    // for 2 and 3), the mode, feather and antialias become the job.
    virtual void SetJobShape(void* shape);
    // On the worker: rasterise, feather, report.
    virtual void RunJob();
    // On the worker: the shape into the shape channel by the tool's kind; the changed rectangle.
    virtual IRect Rasterise(const JobData& work);
    // The clock of the guard that swallows the press right after a polygon closed.
    virtual std::chrono::steady_clock::time_point Now() const { return std::chrono::steady_clock::now(); }

    DPoint imagePoint(const IPoint& pointer);
    void updateGlyphSign();
    void showValues();
    void setSizeRows();
    void handOver(void* shape);

    const int kind;
    int feather = 0;
    bool antialias = false;
    bool fromCenter = false;
    int boundsStyle = BoundsNormal;
    int ratioX = 1;
    int ratioY = 1;
    int sizeX = 64;
    int sizeY = 64;
    ZenfaParam* featherRow = nullptr;
    QCheckBox* antialiasBox = nullptr;
    QCheckBox* fromCenterBox = nullptr;
    QLabel* styleLabel = nullptr;
    QComboBox* styleBox = nullptr;
    ZenfaParam* widthRow = nullptr;
    ZenfaParam* heightRow = nullptr;
    bool forceStyleChange = false;
    bool inside = false;
    bool dragging = false;
    bool moving = false;
    bool constrain = false;
    bool moveCursorShown = false;
    bool busy = false;
    std::optional<std::chrono::steady_clock::time_point> closeTime;
    GPU::Decoration glyph;
    GPU::Decoration outline;
    GPU::Decoration rubberBand;
    bool closing = false;
    int glyphSign = 0;
    // The image point of the press (the anchor field of the base's drag start is the same idea:
    // for a polygon, its first vertex).
    DPoint& anchor = dragStart;
    DPoint lastPoint;
    std::vector<DPoint> points;
    std::vector<DPoint> viewPoints;
    JobData job;
    QPointer<QWidget> progressBar;
    // Written by the worker between its started and finished reports, read by the main thread in
    // them, while the worker waits.
    std::unique_ptr<DataStorage::DataChannel> shapeChannel;
    std::vector<std::uint8_t> polygonGrid;
    IRect changedRect;
    bool resetting = false;
};

// The four roles of the tool palette.
class RectangleSelectionTool : public ShapeSelectionTool {
    Q_OBJECT
    Q_CLASSINFO("ToolIcon", "tools/rectangle_selection")
    Q_CLASSINFO("ToolName", "Rectangle Selection")
    Q_CLASSINFO("ToolDescription", "RectangleSelectionTool_HINT")
public:
    explicit RectangleSelectionTool(QObject* parent = nullptr) : ShapeSelectionTool(ShapeRectangle, parent) {}
};

class EllipseSelectionTool : public ShapeSelectionTool {
    Q_OBJECT
    Q_CLASSINFO("ToolIcon", "tools/ellipse_selection")
    Q_CLASSINFO("ToolName", "Ellipse Selection")
    Q_CLASSINFO("ToolDescription", "EllipseSelectionTool_HINT")
public:
    explicit EllipseSelectionTool(QObject* parent = nullptr) : ShapeSelectionTool(ShapeEllipse, parent) {}
};

class FreelinesSelectionTool : public ShapeSelectionTool {
    Q_OBJECT
    Q_CLASSINFO("ToolIcon", "tools/freelines_selection")
    Q_CLASSINFO("ToolName", "Freelines Selection")
    Q_CLASSINFO("ToolDescription", "FreelinesSelectionTool_HINT")
public:
    explicit FreelinesSelectionTool(QObject* parent = nullptr) : ShapeSelectionTool(ShapeFreeline, parent) {}
};

class PolylinesSelectionTool : public ShapeSelectionTool {
    Q_OBJECT
    Q_CLASSINFO("ToolIcon", "tools/polylines_selection")
    Q_CLASSINFO("ToolName", "Polylines Selection")
    Q_CLASSINFO("ToolDescription", "PolylinesSelectionTool_HINT")
public:
    explicit PolylinesSelectionTool(QObject* parent = nullptr) : ShapeSelectionTool(ShapePolygon, parent) {}
};

} // namespace Zenfa
