#pragma once
// One rectangular view inside a GPU widget: its geometry (rectangle, zoom, pivot and pan), the
// mapping between image and viewport coordinates, the display effects, the monitor profile and
// the coalescing of repaint requests into widget updates. GUI thread only.
//
// View state: -1 the view must be re-established when shown; 0 being established or no base
// image (changes are stored silently); 1 ready (changes emit signals and ask for a repaint).

#include "colour/cProfile.h"
#include "display/ClipperItem.h"
#include "geometry/DAffineTransform.h"
#include "display/Decoration.h"
#include "geometry/MapBoundingRect.h"
#include "display/Texture.h"
#include "frame/Rect.h"
#include "frame/RectList.h"
#include "pixels/PixelPlane.h"

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QObject>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QLoggingCategory;
class QTimerEvent;

namespace Zenfa::DataStorage {
class DataPyramid;
}

namespace Zenfa::GPU {

class GPUWidget;
class DrawItemGPU;
class DrawItemWO;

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

// Layout and look of a viewport's caption: toolkit alignment flags, margins in viewport pixels,
// the text colour (its alpha is the caption's opacity) and the font.
struct CaptionStyle {
    CaptionStyle();

    std::int32_t alignment = 36; // horizontal centre | top
    std::int32_t marginX = 10;
    std::int32_t marginY = 2;
    QColor color;
    QFont font;

    bool operator==(const CaptionStyle& o) const
    {
        return alignment == o.alignment && marginX == o.marginX && marginY == o.marginY && color == o.color &&
               font == o.font;
    }
    bool operator!=(const CaptionStyle& o) const { return !(*this == o); }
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
    // A segment given by its two ends, each end mapped with ImageToViewport.
    struct Segment {
        double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    };
    Segment ImageSegmentToViewport(const Segment& s, DataStorage::DataPyramid* source = nullptr) const;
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

    // Sources: pyramids shown through display items that the viewport creates and owns. Kind 0 is
    // the base image (one visible at a time), kind 8 the selection outline; kinds 3 to 6 share one
    // group. Items are kept ordered by group, which is the drawing order.
    void ConnectSource(DataStorage::DataPyramid* source, const DPoint* offset, int kind, int place,
                       DataStorage::DataPyramid* anchor, float amount);
    bool IsConnected(DataStorage::DataPyramid* source);
    void DisconnectSource(DataStorage::DataPyramid* source);
    void SetSourceVisible(DataStorage::DataPyramid* source, bool visible, bool repaint);
    bool IsSourceVisible(DataStorage::DataPyramid* source);
    void SetSourceChannels(DataStorage::DataPyramid* source, std::uint32_t channels, bool repaint);
    void SetSourceKind(DataStorage::DataPyramid* source, int kind, bool repaint);

    // Decorations: listed in layer order, owned by their creators, who disconnect them before
    // destroying them. Place 1 puts the decoration above the anchor, any other below it.
    void Connect(Decoration* decoration, int place, Decoration* anchor);
    bool IsConnected(Decoration* decoration);
    void Disconnect(Decoration* decoration);
    // Every source and decoration but the caption.
    void DisconnectAll();

    // The caption: a text over the view with a soft shadow, placed by the style's alignment and
    // margins in viewport pixels. A null text hides it.
    void SetCaption(const QString& text);
    QString GetCaption() const { return captionText; }
    void GetCaptionStyle(CaptionStyle& style) const { style = captionStyle; }
    void SetCaptionStyle(const CaptionStyle& style);
    Decoration& CaptionDecoration() { return caption; }
    // The caption's last rendered picture.
    const DataStorage::PixelPlane& CaptionPlane() const { return captionPlane; }
    // How many times the caption image was drawn; the text is rasterised only when it or its look
    // changes.
    int CaptionRenders() const { return captionRenders; }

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
    void DecorationDestroyed(QObject* pObject);
    void SourceDestroyed(QObject* pObject);
    void SourceRecreated(int transaction);
    void SourceUpdated(int transaction);
    void SourceFullRepaint(int transaction);
    void DecorationUpdated(bool fullRepaint);

public:
    // A clipper that limits drawing to a region: the damage of the frame, laid into the depth
    // buffer as its rectangles. Two masks that follow each other share the depth buffer.
    class sPartialDrawMask : public ClipperItem {
    public:
        static constexpr std::uint32_t PartialDraw = 0x400;

        explicit sPartialDrawMask(GPUWidget* widget);
        ~sPartialDrawMask() override;
        // Never computes a clip rectangle.
        void ExtendDamage(IRect& damage, const IRect& itemRect) override;
        // Fills the region's rectangles.
        void DrawMask(OGL::Context* context) override;
        // Copies the region; the area becomes its bounds.
        void SetRegion(const RectList& region);
        const RectList& Region() const { return region; }

    private:
        GPUWidget* widget;
        RectList region;
    };

    // One item of a frame's draw list, with the clipper it is drawn under.
    struct DrawEntry {
        DrawItemGPU* item = nullptr;
        ClipperItem* clipper = nullptr;
        IRect clipRect;
    };

    // The state the last frame test prepared, for tests and tools.
    const IRect& FrameLocalRect() const { return localRect; }
    const IRect& FrameImageRect() const { return imageRect; }
    const RectList& FrameDamage() const { return damage; }
    bool FrameClearsBackground() const { return clearBackground; }
    bool FrameClearsAll() const { return clearAll; }
    bool FrameHasImage() const { return hasImage; }
    bool FrameImageSmaller() const { return imageSmaller; }
    const std::vector<DrawEntry>& FrameImageList() const { return imageDrawList; }
    const std::vector<DrawEntry>& FrameDecorationList() const { return decorationDrawList; }
    // The device rectangles of the last drawn frame: the viewport and the image in device pixels,
    // as (x, y from the bottom, width, height) the way OpenGL takes them.
    const QRect& FrameViewportGL() const { return lastViewportGL; }
    const std::vector<QRect>& FrameClearsGL() const { return lastClearsGL; }

    // The widget's frame slots, public so that a test can run one viewport's frame directly.
    void TestPaint(bool forceRepaint, int* paints, int* present)
    {
        OnTestPaintGPU(forceRepaint, paints, present);
    }
    void Paint() { OnPaintGPU(); }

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
    // The navigator's viewport, known by its object name: it repaints for source updates at a
    // slower pace and clears its background on every frame.
    bool isNavigator() const;

    // Connections.
    int sourceIndex(DataStorage::DataPyramid* source) const;
    int decorationIndex(Decoration* decoration) const;
    DrawItemWO* firstVisibleBase(const DrawItemWO* except) const;
    // Shows the first base image but except; false when there is none.
    bool showFirstBase(const DrawItemWO* except);
    DrawItemWO* createItem(DataStorage::DataPyramid* source, const DPoint& offset, int kind, float amount);
    void connectSourceSignals(DataStorage::DataPyramid* source);
    void disconnectSourceSignals(DataStorage::DataPyramid* source);
    void connectDecorationSignals(Decoration* decoration);
    // Takes the listed decoration at the index off the list, its signals and its OpenGL objects.
    void unlistDecoration(int at);
    // Releases the item's OpenGL objects when the widget's context can be made current.
    void releaseItemGPU(DrawItemGPU* item);
    DrawItemWO* senderItem(const char* noSender, const QLoggingCategory& notConnectedCategory);

    // Frames.
    void collectDrawItem(std::vector<DrawEntry>& list, DrawItemGPU* item, RectList& damage,
                         const IRect& area);
    void drawItems(std::vector<DrawEntry>& list, const RectList& damage, ClipperItem*& currentClip);

    // Caption.
    void initCaption();
    void RenderCaption();
    void PlaceCaption();
    DRect captionBounds() const;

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
    CaptionStyle captionStyle;
    QString captionText;
    Decoration caption;
    DataStorage::PixelPlane captionPlane;
    int captionRenders = 0;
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

    // Frame state, rebuilt by every frame test and consumed by the paint.
    IRect localRect;
    IRect imageRect;
    RectList damage;
    bool clearBackground = false;
    bool clearAll = false;
    bool hasImage = false;
    bool imageSmaller = false;
    std::vector<DrawEntry> imageDrawList;
    std::vector<DrawEntry> decorationDrawList;
    QRect lastViewportGL;
    std::vector<QRect> lastClearsGL;
};

} // namespace Zenfa::GPU
