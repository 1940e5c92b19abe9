#include "view/ImageWindow.h"

#include "display/FastViewport.h"
#include "view/ViewOverlays.h"

#include <QTimer>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace Zenfa::DataView {

ImageWindow::ImageWindow(QWidget* parent)
    : QFrame(parent), Master(new GPU::FastViewport), Overlays(new ViewOverlays(this))
{
    GPU::FastViewport* master = Master.get();
    connect(master, &GPU::FastViewport::EffectSchemeChanged, this, &ImageWindow::EffectSchemeChanged);
    connect(master, &GPU::FastViewport::SetBaseImage, this, &ImageWindow::SetBaseImage);
    connect(master, &GPU::FastViewport::ImageZoomed, this, &ImageWindow::ImageZoomed);
    connect(master, &GPU::FastViewport::ViewportMoved, this, &ImageWindow::ViewportMoved);
    connect(master, &GPU::FastViewport::ViewportSized, this, &ImageWindow::ViewportSized);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
}

ImageWindow::~ImageWindow()
{
    if (DeferredTimerId != 0)
        killTimer(DeferredTimerId);
}

void ImageWindow::StartDeferredUpdate(bool slow)
{
    if (DeferredTimerId != 0)
        killTimer(DeferredTimerId);
    DeferredTimerId = startTimer(slow ? 100 : 30, Qt::CoarseTimer);
}

void ImageWindow::timerEvent(QTimerEvent* event)
{
    if (DeferredTimerId == 0 || event->timerId() != DeferredTimerId) {
        QFrame::timerEvent(event);
        return;
    }
    // One shot per restart: the tools restart it for every step they take.
    killTimer(DeferredTimerId);
    DeferredTimerId = 0;
    DeferredUpdate();
}

void ImageWindow::DeferredUpdate() {}

GPU::FastViewport* ImageWindow::GetViewportAt(const IPoint& global) const
{
    if (!Master->IsShown())
        return nullptr;
    const IPoint local = Master->MapFromGlobal(global);
    const ISize size = Master->GetSize();
    const bool inside = local.x >= 0 && local.y >= 0 && local.x < size.width && local.y < size.height;
    return inside ? Master.get() : nullptr;
}

void ImageWindow::SetTool(QObject* tool)
{
    Tool = tool;
}

void ImageWindow::SetPassiveTool(QObject* tool)
{
    Tool = nullptr;
    PassiveTool = tool;
}

void ImageWindow::SetColorPicking(bool begin, int)
{
    if (begin) {
        ++PickingDepth;
    } else if (PickingDepth > 0) {
        --PickingDepth;
    }
}

void ImageWindow::AdjustToolCounter(bool increase, bool pointer)
{
    int& counter = pointer ? PointerCount : EnableCount;
    if (increase) {
        ++counter;
        if (counter == 1)
            CursorCode = pointer ? 1 : 0;
    } else {
        --counter;
        if (counter == 0)
            CursorCode = 2;
    }
}

void ImageWindow::SetProgressWidget(QWidget* w, unsigned delay)
{
    if (w == Progress)
        return;
    if (Progress) {
        Progress->hide();
        layout()->removeWidget(Progress);
    }
    Progress = w;
    if (!w)
        return;
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, w);
    if (delay == 0) {
        w->show();
    } else {
        w->hide();
        QPointer<QWidget> shown(w);
        QTimer::singleShot(int(delay), this, [this, shown] {
            if (shown && shown == Progress)
                shown->show();
        });
    }
}

void ImageWindow::SetSplitMode(int mode, int direction)
{
    if (mode == SplitMode) {
        SplitDirection = direction;
        emit SplitDirectionChanged(direction);
        return;
    }
    SplitMode = mode;
    SplitDirection = direction;
    emit SplitModeChanged(mode);
}

void ImageWindow::SetBackgroundColor(const QColor& color)
{
    Master->SetBackgroundColor(color);
}

} // namespace Zenfa::DataView
