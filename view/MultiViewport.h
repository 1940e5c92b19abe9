#pragma once
// The image window's drawing area: the master viewport ("After"), the slave viewport ("Before")
// and a small viewport that draws the divider between them, all in one GPU widget. The pair keeps
// the two image viewports in step through zoom, pan, size and base-image changes in the split
// modes and re-emits the viewports' change signals as its own, once per change. Every zoom and
// pan of the window, the navigator and the tools goes through it. GUI thread only.
//
// Split modes: 0 master only, 1 tabbed, 2 one continuous picture across a 3-pixel divider,
// 3 side by side showing the same image region. In mode 2 the two viewports together form the
// split area; its pivot (`splitPivot`) is kept in the master's image coordinates.

#include "frame/Rect.h"
#include "geometry/MapBoundingRect.h"

#include <QObject>

#include <memory>

class QPoint;

namespace Zenfa::GPU {
class Decoration;
class FastViewport;
class GPUWidget;
} // namespace Zenfa::GPU

namespace Zenfa::DataView {

class MultiViewport : public QObject {
    Q_OBJECT

public:
    // Bits of the pending changes and of the signal filter.
    enum SyncFlag : int {
        SyncBaseImage = 1,
        SyncZoom = 2,
        SyncMoved = 4,
        SyncSized = 8,
    };

    explicit MultiViewport(QObject* parent = nullptr);
    ~MultiViewport() override;

    void SetGPUWidget(GPU::GPUWidget* widget);
    GPU::GPUWidget* GetGPUWidget() const { return gpuWidget; }
    // Takes ownership of the viewport for index 0 (master) or 1 (slave); the one it replaces is
    // detached and deleted later. Other indices are ignored.
    void SetViewport(int index, GPU::FastViewport* viewport);
    GPU::FastViewport* GetViewport(int index) const;
    GPU::FastViewport* GetCurrentViewport() const;
    int IndexOfViewport(GPU::FastViewport* viewport) const;
    // The shown viewport under a global point of the GPU widget, the divider's only on request.
    GPU::FastViewport* ViewportAt(const QPoint& globalPos, bool withSplitter) const;
    // The divider's viewport and its line (shape id 1); the layout places and colours them.
    GPU::FastViewport* GetSplitterViewport() const { return splitterViewport.get(); }
    GPU::Decoration* GetSplitterLine() const { return splitterLine.get(); }

    int GetSplitMode() const { return splitMode; }
    void SetSplitMode(int mode) { splitMode = mode; }
    int GetSplitDirection() const { return splitDirection; }
    void SetSplitDirection(int direction) { splitDirection = direction; }
    bool IsSplitSwapped() const { return splitSwapped; }
    void SetSplitSwapped(bool swapped) { splitSwapped = swapped; }
    int GetTabIndex() const { return tabIndex; }
    void SetTabIndex(int index) { tabIndex = index; }
    int GetTabbedIndex() const { return splitMode == 1 ? tabIndex : 0; }
    double GetSplitPosition() const { return splitPosition[splitDirection == 0 ? 0 : 1]; }
    void SetSplitPosition(double position) { splitPosition[splitDirection == 0 ? 0 : 1] = position; }

    void BeginUpdate() { ++updateLock; }
    void EndUpdate() { --updateLock; }
    void SetMouseTracking(bool on);

    bool HasImage() const { return GetImageViewportIndex() != 2; }
    int GetImageViewportIndex() const;
    DPoint GetImagePivot() const;
    DPoint GetImageScale() const;
    double GetImageZoom() const;
    ISize GetImageSize() const;
    IRect GetImageRect() const;
    DPoint GetZoomedImageSize() const;
    // Mode 2: the split area's size; otherwise the driven viewport's size.
    ISize GetViewportSize() const;
    // The pivot viewport index must take so that the split area shows areaPivot at the scale.
    DPoint GetViewportPivot(int index, const DPoint& areaPivot, const DPoint& scale) const;
    // The split area's rectangle in the coordinates of viewport index of the given size.
    DRect GetCombinedRect(int index, const ISize& viewportSize, const ISize& areaSize) const;

    void EmitSetBaseImage();
    void EmitViewportMoved();

    // Window coordinates are the split area's in mode 2, unless ownMaster is set while the
    // master is current; then they are the master's own.
    DPoint MapImageToViewport(const DPoint& p, bool ownMaster) const;
    DRect MapImageRectToViewport(const DRect& r, bool ownMaster) const;
    DPoint MapViewportToImage(const DPoint& p, bool ownMaster) const;
    DRect MapViewportRectToImage(const DRect& r, bool ownMaster) const;
    DRect GetVisibleImageRect(bool clip) const;

    // Copies the view of one viewport to the other (target 0 or 1) or to both others (target
    // 2): the current view, or with requested the values re-applied at the next layout.
    void Sync(int source, int target, bool requested);
    void SyncRequested(int source, int target) { Sync(source, target, true); }
    // Split-mode changes made by the image window.
    void EnterSplitMode(int previousIndex);
    void LeaveSplitMode();
    void ApplySplitLayout(int index, const ISize& viewportSize, const DRect& areaRect);
    void ApplyRequests();

signals:
    void SetBaseImage();
    void ImageZoomed(double imageZoom);
    void ViewportMoved(Zenfa::DPoint imagePivot);
    void ViewportSized(Zenfa::ISize viewportSize);
    void EffectSchemeChanged(int effect);

public slots:
    void Reset();
    void FitRect2Viewport(const Zenfa::IRect& imageRect, bool testZoomRange = true);
    void Fit2Viewport(bool testZoomRange = false);
    void FitWidth2Viewport(bool testZoomRange = false);
    void FitHeight2Viewport(bool testZoomRange = false);
    void FitFilled2Viewport(bool testZoomRange = false);
    void SetImagePivot(const Zenfa::DPoint& imagePivot, bool testPivotChange = true);
    void SetImageZoom(double imageZoom, bool testZoomRange = true);
    void SetImagePivotZoom(const Zenfa::DPoint& imagePivot, double imageZoom, bool testZoomRange = true);
    void SetImageScale(const Zenfa::DPoint& imageScale, bool testZoomRange = true);
    void SetImagePivotScale(const Zenfa::DPoint& imagePivot, const Zenfa::DPoint& imageScale,
                            bool testZoomRange = true);
    void EmitDefferedUpdate(bool clickOperation);
    void Repaint(int deferMS = 0);
    void OnResizeGPU(int width, int height);
    void OnDestroyedGPU();

protected slots:
    void OnSetBaseImage();
    void OnImageZoomed(double imageZoom);
    void OnViewportMoved(Zenfa::DPoint imagePivot);
    void OnViewportSized(Zenfa::ISize viewportSize);
    void OnEffectSchemeChanged(int effect);

private:
    // The viewport that zoom and pan drive: the shown tab in mode 1, else the master.
    GPU::FastViewport* driven() const;
    int drivenIndex() const;
    // Whether the viewport's signal passes; in modes 2 and 3 the change is synchronised (and
    // for zoom, move and size announced) here instead.
    bool AcceptSync(int flag);
    // The master's offset: the split area's origin in the master's own coordinates.
    DPoint masterOffset() const;
    bool useAreaCoordinates(bool ownMaster) const;
    // Steps 2 and 3 of the viewport pivot for a viewport of size s and area rectangle r.
    DPoint pivotInArea(const ISize& s, const DRect& r, const DPoint& areaPivot, const DPoint& scale) const;
    void fitZoom(double target, double source, const DPoint& pivot, bool testZoomRange);

    int splitMode = 0;
    int splitDirection = 0;
    bool splitSwapped = false;
    int tabIndex = 0;
    int syncSource = 2;
    int updateLock = 0;
    double splitPosition[2] = {0.5, 0.5};
    DPoint splitPivot;
    int pendingFlags = 0;
    int pendingSource = 2;
    GPU::GPUWidget* gpuWidget = nullptr;
    std::unique_ptr<GPU::FastViewport> viewports[2];
    std::unique_ptr<GPU::FastViewport> splitterViewport;
    std::unique_ptr<GPU::Decoration> splitterLine;
};

} // namespace Zenfa::DataView
