#pragma once
// The navigator: a small OpenGL view of the whole image beside the image window, with a frame
// over the part the window shows and a shade over the rest, and the window's zoom controls (an
// editable zoom box, a slider and two buttons). Linked to the window's viewport pair, it follows
// the pair's zoom, pan and size and steers them: a drag on the frame pans the window, a press
// outside the frame centres the window there. GUI thread only.

#include "display/Decoration.h"
#include "widgets/ZenfaToolButtonStyle.h"

#include <QColor>
#include <QFrame>
#include <QString>

class QComboBox;
class QLabel;
class QToolButton;
class ZenfaSlider;

namespace Zenfa::GPU {
class FastViewport;
class GPUWidget;
} // namespace Zenfa::GPU

namespace Zenfa::DataView {

class MultiViewport;

class Navigator : public QFrame {
    Q_OBJECT

public:
    explicit Navigator(QWidget* parent = nullptr);
    ~Navigator() override;

    // Links the navigator to a viewport pair; null unlinks it.
    void SetMultiViewport(MultiViewport* view);
    MultiViewport* GetMultiViewport() const { return view; }
    void SetCaptionVisible(bool visible);

    // The thumbnail viewport, which the workspace connects the image to.
    GPU::FastViewport* GetViewport() const { return thumbnail; }
    GPU::GPUWidget* GetGPUWidget() const { return gpuWidget; }
    // The window's image size over the thumbnail's, per axis.
    DPoint GetImageRatio() const { return imageRatio; }
    bool IsDragging() const { return dragging; }
    GPU::Decoration& FrameDecoration() { return frameDecoration; }
    GPU::Decoration& ShadeDecoration() { return shadeDecoration; }
    void SetShadeColour(const QColor& c) { shadeColour = c; }
    QComboBox* ZoomCombo() const { return zoomCombo; }
    ZenfaSlider* ZoomSlider() const { return zoomSlider; }
    QToolButton* ZoomOutButton() const { return zoomOutButton; }
    QToolButton* ZoomInButton() const { return zoomInButton; }
    QLabel* Caption() const { return caption; }

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void Retranslate();
    void OnResizeGPU(int width, int height);
    void OnDestroyedGPU();
    void OnSetBaseImage();
    void OnSyncVRect();
    void OnFitImage();
    void OnSyncImageZoomed(double zoom);
    void OnDefferedEndDrag();
    void OnSyncViewportEffectSchemeChanged(int effect);
    void OnZoomEdit();
    void OnZoomSlider(int value);
    void OnZoomButtonOut();
    void OnZoomButtonIn();

protected:
    bool event(QEvent* event) override;

private:
    void UpdateImageRatio();
    void UpdateViewFrame();
    bool showsImage() const;
    void hideDecorations();
    void setControlsEnabled(bool enabled);
    void updatePopupWidth();

    GPU::GPUWidget* gpuWidget = nullptr;
    GPU::FastViewport* thumbnail = nullptr;
    MultiViewport* view = nullptr;
    GPU::Decoration frameDecoration;
    GPU::Decoration shadeDecoration;
    DPoint imageRatio{1.0, 1.0};
    bool fitted = false;
    bool dragging = false;
    DPoint grabOffset;
    QColor frameColour{190, 60, 60, 255};
    QColor dragFrameColour{0, 255, 0, 255};
    QColor shadeColour{128, 128, 128, 90};
    QString fitText;
    ZenfaToolButtonStyle buttonStyle;
    QLabel* caption = nullptr;
    QComboBox* zoomCombo = nullptr;
    ZenfaSlider* zoomSlider = nullptr;
    QToolButton* zoomOutButton = nullptr;
    QToolButton* zoomInButton = nullptr;
};

} // namespace Zenfa::DataView
