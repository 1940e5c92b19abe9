#pragma once
// The image window: the frame of the image view. It holds the OpenGL drawing area with its
// viewport pair, the overlays, two scroll bars, two tab buttons for the tab mode and an optional
// progress widget laid over the top of the image. Zoom, fit and scroll requests go through it to
// the pair, its scroll bars follow the view (in hundredths of a viewport pixel), and once the
// view has settled it tells the tools and emits DefferedUpdate. The current tool, the passive
// tool and the navigator are attached here and are never owned.

#include "frame/Rect.h"
#include "view/Navigator.h"

#include <QFrame>
#include <QImage>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>

namespace Zenfa::GPU {
class FastViewport;
class GPUWidget;
} // namespace Zenfa::GPU

namespace Zenfa::DataView {

class AbstractTool;
class ImageWindowLayout;
class MoveTool;
class MultiViewport;
class PassiveTool;
class PenTracker;
class ViewOverlays;

class ImageWindow : public QFrame {
    Q_OBJECT

public:
    explicit ImageWindow(QWidget* parent = nullptr);
    ~ImageWindow() override;

    // Restarts the one deferred-update timer: 100 ms when slow, else 30 ms.
    void StartDeferredUpdate(bool slow) { RestartDeferredTimer(slow ? 100 : 30); }
    void RestartDeferredTimer(int ms);
    // The running timer's id; 0 when none runs.
    std::int32_t DeferredUpdateTimer() const { return DeferredTimerId; }

    MultiViewport* GetMultiViewport() const { return Pair.get(); }
    ImageWindowLayout* GetLayout() const { return Layout; }
    GPU::FastViewport* GetMasterViewport() const;
    GPU::FastViewport* GetSlaveViewport() const;
    GPU::FastViewport* GetViewport(int index) const;
    GPU::FastViewport* GetTabbedViewport() const;
    GPU::FastViewport* GetActiveViewport() const;
    int GetActiveIndex() const;
    // The shown viewport under the global point, the divider excluded; null when none.
    GPU::FastViewport* GetViewportAt(const IPoint& global) const;
    GPU::GPUWidget* GetGPUWidget() const { return Gpu; }
    ViewOverlays* GetOverlays() const { return Overlays.get(); }
    QWidget* GetProgressWidget() const;
    // The image the master viewport shows as its base, kept for the workspace's tools.
    QImage BaseImage() const { return Base; }
    void StoreBaseImage(const QImage& image) { Base = image; }

    // Tools. The previous tool is deactivated, the new one activated and attached to a visible
    // navigator; a passive tool replaces the current tool.
    void SetTool(AbstractTool* tool);
    AbstractTool* GetTool() const { return Tool; }
    void SetPassiveTool(PassiveTool* tool);
    PassiveTool* GetPassiveTool() const { return Passive; }
    bool IsTemporaryToolActive() const { return TemporaryActive; }
    AbstractTool* GetTemporaryTool() const { return TemporaryTool; }
    // Lets another component take the pointer as the hand does; null cancels the episode.
    void SetTemporaryTool(AbstractTool* tool);
    // Above 0 starts the window's hand, 0 cancels any temporary tool, below 0 finishes it.
    void SwitchTemporaryHand(int mode);
    MoveTool* GetHandTool() const { return Hand.get(); }
    // While set, a left press that no tool takes shows the other tab until its release.
    void SetTabClickToggle(bool on) { TabClickToggle = on; }
    bool GetTabClickToggle() const { return TabClickToggle; }
    // 0 idle, 1 pressed, 2 releasing.
    int TabCompareState() const { return TabCompare; }
    // The global pointer position in the active viewport, or in the window without one.
    IPoint GetPointerPosition() const;
    // Leaves the viewport under the pointer and enters v (null: none), telling the tools; v
    // other than the divider becomes the pair's active viewport. True when v is not null.
    bool SetViewportUnderPointer(GPU::FastViewport* v, const IPoint& global);
    GPU::FastViewport* GetViewportUnderPointer() const { return UnderPointer; }
    int OpenPopupCount() const { return OpenPopups; }
    const PenTracker& Pens() const { return *PenRecords; }
    // The wall clock of the tool calls, in milliseconds; tests set their own.
    using Clock = std::function<std::int64_t()>;
    void SetClock(Clock clock);
    std::int64_t CurrentTime() const;
    // Where the pointer is on the screen; tests give their scripted position.
    using PointerSource = std::function<QPoint()>;
    void SetPointerSource(PointerSource source);
    void SetNavigator(Navigator* navigator);
    Navigator* GetNavigator() const { return NavigatorWidget; }

    // Raises or lowers the enable counter (pointer false) or the pointer counter (true); both
    // start at 1. Crossing between 0 and 1 gives the tool its cursor notice.
    void AdjustToolCounter(bool increase, bool pointer);
    int EnableCounter() const { return EnableCount; }
    int PointerCounter() const { return PointerCount; }

    // Installs w over the top of the drawing area and shows it after delay ms; nothing when w
    // is installed already; null removes the installed one.
    void SetProgressWidget(QWidget* w, unsigned delay);

    // Split mode 0 single view, 1 tabbed, 2 one picture across a divider, 3 side by side;
    // direction 0 left and right, any other value above and below.
    int GetSplitMode() const;
    int GetSplitDirection() const;
    bool IsSplitSwapped() const;
    void SetSplitSwapped(bool swapped);
    // The current mode takes only the direction (SplitDirectionChanged); another mode takes both
    // (SplitModeChanged).
    void SetSplitMode(int mode, int direction);
    int GetCurrentTab() const;
    void SetCurrentTab(int index, bool notify);
    void SetTabLabel(int index, const QString& text);
    // The background, and the effect-3 (fill) colour, of every viewport the window has.
    void SetBackgroundColor(const QColor& color);
    void SetFillColor(const QColor& color);
    void EmitInternalAssistantChanged() { emit InternalAssistantChanged(); }

    // View queries; neutral values without an image.
    bool HasImage() const;
    ISize GetImageSize() const;
    IRect GetImageRect() const;
    double GetImageZoom() const;
    DPoint GetImageScale() const;
    DPoint GetImagePivot() const;
    DRect GetVisibleImageRect(bool clip) const;
    DPoint MapViewportToImage(const DPoint& p) const;
    DPoint MapImageToViewport(const DPoint& p) const;
    IPoint MapImagePointToViewport(const IPoint& p) const;
    IRect MapImageRectToViewport(const IRect& r) const;
    IRect MapViewportRectToImage(const IRect& r) const;
    bool IsScrollable() const;
    bool IsImageLargerThanViewport() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void DefferedUpdate();
    void InternalAssistantChanged();
    void SplitModeChanged(int mode);
    void SplitDirectionChanged(int dir);
    void SplitTabbedIndexChanged(int tabIndex);
    void SetBaseImage();
    void ImageZoomed(double imageZoom);
    void ViewportMoved(const Zenfa::DPoint& imagePivot);
    void ViewportSized(const Zenfa::ISize& viewportSize);
    void NavigatorSized(const Zenfa::ISize& viewportSize);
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
    void Retranslate();
    void UpdateViewportX();
    void UpdateViewportY();
    void UpdateScrolls();
    void BeginDragScrolls();
    void EndDragScrolls();
    void NavigatorDestoryed(QObject* object);
    void ShowProgressWidget();
    void onTabClicked(int tabIndex, bool emitSignal = true);
    void OnResizeGPU();
    void OnSetBaseImage();
    void OnImageZoomed(double zoom);
    void OnViewportMoved(const Zenfa::DPoint& pivot);
    void OnViewportSized(const Zenfa::ISize& size);
    void OnNavigatorSized(const Zenfa::ISize& size);
    void OnMenuSplitDivider(QAction* action);

protected:
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void cursorNotice(int code, bool pointerCounter);
    // A tool taking its place: activated, then attached to a visible navigator.
    template <typename ToolType> void enter(ToolType* tool, bool& attached);
    void detachNavigatorFromTools();
    void attachNavigatorToTools();
    void switchTab(int index, bool notify);
    void deferredUpdate();
    void restartAfterNotice();
    // A zoom, fit or pan of the pair, then the short wait before the view counts as settled.
    void zoomStep(const std::function<void(MultiViewport&)>& step);
    // Scroll bars first, then the temporary tool, the tool and the passive tool.
    void notifyViewChange(const std::function<void(AbstractTool&)>& toTool,
                          const std::function<void(PassiveTool&)>& toPassive);
    void placeProgressFromFilter(QObject* watched, QEvent* event);
    void endTemporary(int mode);
    void beginTemporary(AbstractTool* tool);
    // The temporary tool while one runs, else the current tool; null when it does not handle
    // the active viewport.
    AbstractTool* receiver() const;
    bool handlesActive(AbstractTool* tool) const;
    GPU::FastViewport* viewportOnGpu(const IPoint& global) const;
    IPoint toActive(const IPoint& global) const;
    Qt::MouseButtons correctButtons(Qt::MouseButtons buttons) const;
    Qt::KeyboardModifiers correctModifiers(Qt::KeyboardModifiers modifiers) const;
    void enterViewport(GPU::FastViewport* v, const IPoint& global);
    void leaveViewport();
    bool otherObjectEvent(QObject* watched, QEvent* event);
    bool gpuEvent(QEvent* event, std::int64_t now);
    using QFrame::mouseMoveEvent, QFrame::mousePressEvent, QFrame::mouseReleaseEvent, QFrame::wheelEvent;
    bool mousePressEvent(QEvent* event, std::int64_t now, bool doubleClick);
    bool mouseReleaseEvent(QEvent* event, std::int64_t now);
    bool mouseMoveEvent(QEvent* event, std::int64_t now);
    bool wheelEvent(QEvent* event, std::int64_t now);
    bool keyEvent(QEvent* event, std::int64_t now, bool press);
    bool tabCompareStep(Qt::MouseButtons buttons);
    void followPopupMove(QEvent* event, std::int64_t now);
    void openDividerMenu(const QPoint& global);
    void wheelStep(const IPoint& pos, Qt::KeyboardModifiers modifiers, int steps);

    std::int32_t DeferredTimerId = 0;
    std::unique_ptr<MultiViewport> Pair;
    ImageWindowLayout* Layout = nullptr;
    GPU::GPUWidget* Gpu = nullptr;
    // Cleared by the navigator's destroyed signal; compared as an object while it dies.
    Navigator* NavigatorWidget = nullptr;
    QObject* NavigatorObject = nullptr;
    AbstractTool* Tool = nullptr;
    PassiveTool* Passive = nullptr;
    bool ToolNavigatorAttached = false;
    bool PassiveNavigatorAttached = false;
    GPU::FastViewport* UnderPointer = nullptr;
    bool SplitterCursorPushed = false;
    int EnableCount = 1;
    int PointerCount = 1;
    bool TemporaryActive = false;
    AbstractTool* TemporaryTool = nullptr;
    std::unique_ptr<MoveTool> Hand;
    // Buttons to add, modifiers to add, buttons to hide, modifiers to hide.
    std::uint32_t Correction[4] = {0, 0, 0, 0};
    IPoint StartPosition;
    int TemporaryEnterBalance = 0;
    int OpenPopups = 0;
    QPointer<QWidget> PopupBelow;
    int TabCompare = 0;
    bool TabClickToggle = false;
    std::unique_ptr<PenTracker> PenRecords;
    Clock WallClock;
    PointerSource GlobalPointer;
    // Wheel deltas below a notch wait here, per axis, until they make a whole step.
    int WheelRest[2] = {0, 0};
    std::unique_ptr<ViewOverlays> Overlays;
    bool ScrollDragging = false;
    GPU::FastViewport* LastViewport = nullptr;
    double LastState[6] = {0, 0, 0, 0, 0, 0};
    QImage Base;
};

} // namespace Zenfa::DataView
