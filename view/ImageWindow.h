#pragma once
// The image window: the frame that holds the image view. So far it keeps its master viewport,
// its overlay object, the tools and the navigator it is given, the colour-picking and tool
// counters, the progress widget it shows, and its deferred-update timer, which the move and
// zoom tools restart while they act. It relays its master viewport's signals.

#include "frame/Rect.h"
#include "view/Navigator.h"

#include <QFrame>
#include <QImage>
#include <QPointer>

#include <cstdint>
#include <memory>

namespace Zenfa::GPU {
class FastViewport;
}

namespace Zenfa::DataView {

class ViewOverlays;

class ImageWindow : public QFrame {
    Q_OBJECT

public:
    explicit ImageWindow(QWidget* parent = nullptr);
    ~ImageWindow() override;

    // Restarts the deferred-update timer: 100 ms when slow, else 30 ms.
    void StartDeferredUpdate(bool slow);
    // The running timer's id; 0 when none runs.
    std::int32_t DeferredUpdateTimer() const { return DeferredTimerId; }

    GPU::FastViewport* GetMasterViewport() const { return Master.get(); }
    ViewOverlays* GetOverlays() const { return Overlays.get(); }
    // The shown master viewport when the global point lies inside it, else null.
    GPU::FastViewport* GetViewportAt(const IPoint& global) const;
    // The image the master viewport shows as its base.
    QImage BaseImage() const { return Base; }
    void StoreBaseImage(const QImage& image) { Base = image; }

    // The view tool (a tool's or the workspace's passive one) and the filter's view tool.
    void SetTool(QObject* tool);
    QObject* GetTool() const { return Tool; }
    void SetPassiveTool(QObject* tool);
    QObject* GetPassiveTool() const { return PassiveTool; }
    void SetFilterTool(QObject* tool) { FilterTool = tool; }
    QObject* GetFilterTool() const { return FilterTool; }
    void SetNavigator(Navigator* navigator) { NavigatorWidget = navigator; }
    Navigator* GetNavigator() const { return NavigatorWidget; }

    // Nested begin and end calls; the tool cursor switches on the first begin and the last end.
    void SetColorPicking(bool begin, int kind);
    int ColorPickingDepth() const { return PickingDepth; }
    // Raises or lowers the enable counter (pointer false) or the pointer counter (true); both
    // start at 1. Returns nothing; the last cursor code is kept for the tool.
    void AdjustToolCounter(bool increase, bool pointer);
    int EnableCounter() const { return EnableCount; }
    int PointerCounter() const { return PointerCount; }
    // The cursor code of the last counter change that gave one: 0, 1 or 2; -1 for none yet.
    int LastCursorCode() const { return CursorCode; }

    // Installs w in the window's layout and shows it after delay ms (0: at once); nothing when
    // w is already installed. Null removes the installed one.
    void SetProgressWidget(QWidget* w, unsigned delay);
    QWidget* GetProgressWidget() const { return Progress; }

    // Split mode 0 single view, 1 tabbed, 2 one picture across a divider, 3 side by side;
    // direction 0 left and right, any other value above and below. So far only held and reported.
    int GetSplitMode() const { return SplitMode; }
    int GetSplitDirection() const { return SplitDirection; }
    bool IsSplitSwapped() const { return SplitSwapped; }
    void SetSplitSwapped(bool swapped) { SplitSwapped = swapped; }
    // The current mode takes only the direction (SplitDirectionChanged); another mode takes both
    // (SplitModeChanged).
    void SetSplitMode(int mode, int direction);
    // The background of every viewport the window has.
    void SetBackgroundColor(const QColor& color);

signals:
    void EffectSchemeChanged(int what);
    void SetBaseImage();
    void ImageZoomed(double zoom);
    void ViewportMoved(const Zenfa::DPoint& pivot);
    void ViewportSized(const Zenfa::ISize& size);
    void SplitModeChanged(int mode);
    void SplitDirectionChanged(int direction);

protected:
    void timerEvent(QTimerEvent* event) override;
    // Runs once when the deferred-update timer fires.
    virtual void DeferredUpdate();

private:
    std::int32_t DeferredTimerId = 0;
    std::unique_ptr<GPU::FastViewport> Master;
    std::unique_ptr<ViewOverlays> Overlays;
    QImage Base;
    // Each cleared when its object goes away first.
    QPointer<QObject> Tool;
    QPointer<QObject> PassiveTool;
    QPointer<QObject> FilterTool;
    QPointer<Navigator> NavigatorWidget;
    int PickingDepth = 0;
    int EnableCount = 1;
    int PointerCount = 1;
    int CursorCode = -1;
    QPointer<QWidget> Progress;
    int SplitMode = 0;
    int SplitDirection = 0;
    bool SplitSwapped = false;
};

} // namespace Zenfa::DataView
