#pragma once
// One rectangular view inside a GPU widget: its geometry (rectangle, zoom, pivot and pan), the
// mapping between image and viewport coordinates, the display effects, the monitor profile and
// the coalescing of repaint requests into widget updates. GUI thread only.
//
// View state: -1 the view must be re-established when shown; 0 being established or no base
// image (changes are stored silently); 1 ready (changes emit signals and ask for a repaint).

#include "colour/cProfile.h"
#include "display/DAffineTransform.h"
#include "display/MapBoundingRect.h"
#include "display/Texture.h"
#include "frame/Rect.h"

#include <QColor>
#include <QCursor>
#include <QObject>
#include <QRect>

#include <cstdint>
#include <functional>
#include <vector>

class QTimerEvent;

namespace Zenfa::DataStorage {
class DataPyramid;
}

namespace Zenfa::GPU {

class GPUWidget;
class DrawItemWO;
class Decoration;

// Two colours and a cell size (checkerboard cell or stripe period).
struct EffectScheme {
    QColor first;
    QColor second;
    std::int32_t size = 0;

    bool operator==(const EffectScheme& o) const
    {
        return first == o.first && second == o.second && size == o.size;
    }
    bool operator!=(const EffectScheme& o) const { return !(*this == o); }
};

// The time base of the repaint timer: milliseconds of a monotonic clock, and the pause that
// throttles background animation. Tests replace both; null restores the real ones.
struct ViewportClock {
    std::function<std::int64_t()> now;
    std::function<void(int ms)> sleep;
};
void SetViewportClock(const ViewportClock& clock);

class FastViewport : public QObject {
    Q_OBJECT

public:
    enum Effect : int {
        EffectBackground = 0,
        EffectChecker = 1,
        EffectSecondChecker = 2,
        EffectOverlay = 3,
        EffectOutline = 4,
    };

    FastViewport();
    ~FastViewport() override;

    // Attaches the viewport to a widget (null detaches).
    void SetGPUWidget(GPUWidget* w);
    GPUWidget* GetGPUWidget() const { return widget; }
    void SetGeometry(const IRect& r);
    const IRect& GetGeometry() const { return area; }
    ISize GetSize() const;
    QRect GetRect() const;
    IPoint MapFromGlobal(IPoint global) const;

    bool IsShown() const;
    bool IsHidden() const { return !shown; }

    // View control.
    void SetImagePivot(const DPoint& pivot, bool onlyIfChanged);
    void SetImageZoom(const DPoint& pivot, const DPoint& zoom, bool limit);
    void UpdateView();
    void UpdateBaseImage();
    void ZoomActualPixels();
    void FitImage(bool limit);
    void FitRect(const IRect& r, bool limit);
    void SetScrollMode(int mode) { scrollMode = mode; }
    void SetRequestedZoom(const DPoint& z) { requestedZoom = z; }
    void SetRequestedPivot(const DPoint& p);
    void SetRequestedView(const DPoint& p, const DPoint& z);
    bool IsViewConstrained() const;

    DPoint GetScale() const { return scale; }
    double GetZoom() const { return scale.x; }
    DPoint GetPan() const { return pan; }
    DPoint GetImagePivot() const { return imagePivot; }
    DPoint GetRequestedPivot() const { return requestedPivot; }
    DPoint GetRequestedZoom() const { return requestedZoom; }
    int GetViewState() const { return viewState; }
    ISize GetBaseImageSize() const;
    DPoint GetScaledImageSize() const;

    // Coordinate mappers; the source's offset counts only for a connected source whose item is
    // not the base image.
    DPoint ImageToViewport(DPoint p, DataStorage::DataPyramid* source = nullptr) const;
    IPoint ImageToViewportRounded(IPoint p, DataStorage::DataPyramid* source = nullptr) const;
    DPoint ViewportToImageF(DPoint v, DataStorage::DataPyramid* source = nullptr) const;
    IPoint ViewportToImage(IPoint v, DataStorage::DataPyramid* source = nullptr) const;
    DPoint ScaleToViewport(DPoint d) const;
    DPoint ScaleToImage(DPoint d) const;
    DRect ImageRectToViewportExact(DRect r, DataStorage::DataPyramid* source = nullptr) const;
    DRect ImageRectToViewportF(DRect r, DataStorage::DataPyramid* source = nullptr) const;
    IRect ImageRectToViewport(IRect r, DataStorage::DataPyramid* source = nullptr) const;
    DRect ViewportRectToImage(DRect r, DataStorage::DataPyramid* source = nullptr) const;
    DRect ViewportRectToImageClipped(DataStorage::DataPyramid* source, bool clip) const;
    DAffineTransform GetImageTransform(DataStorage::DataPyramid* source = nullptr) const;
    // The union of the outlines of the visible selection items, each moved by its offset, clipped to
    // the base image; empty without one.
    DRect GetOutlineBounds() const;

    // Effects.
    void SetBackgroundColor(const QColor& c);
    QColor GetBackgroundColor() const { return backgroundColor; }
    void SetOverlayColor(const QColor& c);
    QColor GetOverlayColor() const { return overlayColor; }
    void SetEffectScheme(const EffectScheme& s);
    EffectScheme GetEffectScheme() const { return checkerScheme.scheme; }
    void SetSecondEffectScheme(const EffectScheme& s);
    EffectScheme GetSecondEffectScheme() const { return secondScheme.scheme; }
    void SetOutlineScheme(const EffectScheme& s);
    EffectScheme GetOutlineScheme() const { return outlineScheme.scheme; }
    // Rebuilds the pattern textures of effects 1, 2 and 4 whose scheme changed or that were
    // released; the widget's context must be current. Run by the frame test.
    void RebuildEffectTextures();
    bool IsEffectTextureValid(int effect) const;
    // The pattern texture of effect 1, 2 or 4, else null.
    cTexture* GetEffectTexture(int effect);

    void SetCursor(const QCursor& cursor);
    void HideCursor();

    Zenfa::CMM::cProfile::ptr_t GetMonitorProfile() const { return monitorProfile; }

    // The display items of the connected sources, in drawing order; the viewport owns them.
    std::vector<DrawItemWO*>& Sources() { return sources; }
    const std::vector<DrawItemWO*>& Sources() const { return sources; }
    // The connected decorations, in drawing order; not owned.
    std::vector<Decoration*>& Decorations() { return decorations; }
    // The item showing the source among the connected ones, or null.
    DrawItemWO* FindSourceItem(DataStorage::DataPyramid* source) const;

    // Repaint scheduling state.
    int RepaintRequests() const { return repaintRequests; }
    int PendingDelay() const { return pendingDelay; }
    int TimerId() const { return timerId; }
    std::uint64_t AnimationTicks() const { return animationTicks; }
    bool TickPending() const { return tickPending; }
    bool FullRepaint() const { return fullRepaint; }
    void SetFullRepaint(bool set) { fullRepaint = set; }
    // Called once after every frame test: keeps the timer for animations that asked for another
    // frame, stops it otherwise.
    void RestartFrameTimer();
    // The frame test zeroes the counter and hands it to the items, which raise it to ask for
    // another frame.
    void ResetRepaintRequests() { repaintRequests = 0; }
    int* RepaintRequestCounter() { return &repaintRequests; }

signals:
    void SetBaseImage();
    void ImageZoomed(double imageZoom);
    void ViewportMoved(Zenfa::DPoint imagePivot);
    void ViewportSized(Zenfa::ISize viewportSize);
    void EffectSchemeChanged(int effect);

public slots:
    void Repaint(int deferMS);
    void Repaint() { Repaint(0); }
    void setVisible(bool set);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }

private slots:
    void OnScreenChanged();
    void OnVisibleChanged(bool show);
    void OnCleanupGPU(bool onlyVRAM_Objects);
    void OnTestPaintGPU(bool forceRepaint, int* paints, int* present);
    void OnPaintGPU();
    void MonitorProfileChanged(Zenfa::CMM::cProfile::ptr_t rNewProfile,
                               Zenfa::CMM::cProfile::ptr_t rOldProfile);

public:
    // The timer handler; public so that the scheduling can be driven with a test clock.
    void timerEvent(QTimerEvent* event) override;

private:
    struct SchemeTexture {
        EffectScheme scheme;
        bool valid = false;
        cTexture texture;
    };

    DataStorage::DataPyramid* baseImage() const;
    DPoint sourceOffset(DataStorage::DataPyramid* source) const;
    bool visibleAndShown() const;
    void effectChanged(int effect);
    void setScheme(SchemeTexture& target, const EffectScheme& s, int effect);
    void killTimer_();
    void startTimer_(int interval);
    std::int64_t elapsed() const;
    // Tells the items about a new monitor profile; true when a visible one depended on it.
    bool profileReplaced();

    GPUWidget* widget = nullptr;
    IRect area;
    bool shown = false;
    bool fullRepaint = true;
    std::int32_t viewState = 0;
    std::int32_t repaintRequests = 0;
    std::int32_t pendingDelay = 32;
    std::int32_t timerId = 0;
    std::int64_t clockStart = 0;
    std::uint64_t animationTicks = 0;
    bool tickPending = false;
    QColor backgroundColor{136, 136, 136, 255};
    SchemeTexture outlineScheme;
    SchemeTexture secondScheme;
    SchemeTexture checkerScheme;
    QColor overlayColor{255, 0, 0, 128};
    Zenfa::CMM::cProfile::ptr_t monitorProfile;
    std::int32_t scrollMode = 0;
    DPoint imagePivot{0, 0};
    DPoint reportedPivot{-1, -1};
    DPoint requestedPivot{0, 0};
    DPoint requestedZoom{1, 1};
    ISize baseSize{-666, -666};
    DPoint scale{1, 1};
    DPoint pan{0, 0};
    std::vector<DrawItemWO*> sources;
    std::vector<Decoration*> decorations;
};

} // namespace Zenfa::GPU
