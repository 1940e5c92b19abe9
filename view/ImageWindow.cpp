#include "view/ImageWindow.h"

#include "display/FastViewport.h"
#include "display/GPUWidget.h"
#include "frame/ZenfaApplication.h"
#include "view/AbstractTool.h"
#include "view/ImageWindowLayout.h"
#include "view/MultiViewport.h"
#include "view/PassiveTool.h"
#include "view/ViewOverlays.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>
#include <functional>

namespace Zenfa::DataView {

namespace {

double roundAway(double v)
{
    return std::trunc(v >= 0.0 ? v + 0.5 : v - 0.5);
}

int roundAwayInt(double v)
{
    return int(roundAway(v));
}

// A tool leaving the window: detached from the navigator when it was attached, then deactivated.
template <typename ToolType> void leave(ToolType* tool, bool& attached)
{
    if (!tool)
        return;
    if (attached)
        tool->DetachNavigator();
    attached = false;
    tool->Deactivate();
}

// Scroll-bar changes made from code must not run back into the viewport slots.
template <typename Change> void blocked(QScrollBar* bar, Change change)
{
    const QSignalBlocker blocker(bar);
    change(bar);
}

} // namespace

ImageWindow::ImageWindow(QWidget* parent) : QFrame(parent, Qt::WindowFlags())
{
    setObjectName(QStringLiteral("ImageWindow"));
    Gpu = new GPU::GPUWidget(this);
    Gpu->setObjectName(QStringLiteral("ImageWindowGPU"));
    Pair = std::make_unique<MultiViewport>();
    Pair->setObjectName(QStringLiteral("ImageWindowMuliViewport"));
    Pair->SetGPUWidget(Gpu);
    auto* master = new GPU::FastViewport;
    master->setObjectName(QStringLiteral("ImageWindowMasterViewport"));
    master->setVisible(true);
    Pair->SetViewport(0, master);

    Layout = new ImageWindowLayout(this, Pair.get());
    Overlays = std::make_unique<ViewOverlays>(this);
    Layout->SetOverlays(Overlays.get());

    setAutoFillBackground(true);
    setMouseTracking(true);
    setFocusPolicy(Qt::WheelFocus);
    setFocusProxy(Gpu);
    Gpu->setFocus(Qt::OtherFocusReason);
    Gpu->setMouseTracking(true);

    auto* group = new QButtonGroup(this);
    group->addButton(Layout->TabButton(1), 1);
    group->addButton(Layout->TabButton(0), 0);
    Layout->RetranslateTabs();
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { onTabClicked(id); });

    UpdateScrolls();

    connect(Gpu, &GPU::GPUWidget::ResizeGPU, this, [this](int, int) { OnResizeGPU(); });
    QScrollBar* h = Layout->HorizontalScrollBar();
    QScrollBar* v = Layout->VerticalScrollBar();
    connect(h, &QScrollBar::valueChanged, this, &ImageWindow::UpdateViewportX);
    connect(v, &QScrollBar::valueChanged, this, &ImageWindow::UpdateViewportY);
    for (QScrollBar* bar : {h, v}) {
        connect(bar, &QScrollBar::sliderPressed, this, &ImageWindow::BeginDragScrolls);
        connect(bar, &QScrollBar::sliderReleased, this, &ImageWindow::EndDragScrolls);
    }
    connect(Pair.get(), &MultiViewport::SetBaseImage, this, &ImageWindow::OnSetBaseImage);
    connect(Pair.get(), &MultiViewport::ImageZoomed, this, &ImageWindow::OnImageZoomed);
    connect(Pair.get(), &MultiViewport::ViewportSized, this, &ImageWindow::OnViewportSized);
    connect(Pair.get(), &MultiViewport::ViewportMoved, this, &ImageWindow::OnViewportMoved);
    connect(Pair.get(), &MultiViewport::EffectSchemeChanged, this, &ImageWindow::EffectSchemeChanged);

    qApp->installEventFilter(this);
    if (auto* app = qobject_cast<ZenfaApplication*>(qApp))
        connect(app, &ZenfaApplication::languageChanged, this, &ImageWindow::Retranslate);
}

ImageWindow::~ImageWindow()
{
    if (DeferredTimerId != 0)
        killTimer(DeferredTimerId);
    DeferredTimerId = 0;
    Overlays.reset();
    SetNavigator(nullptr);
    Layout->InstallProgressWidget(nullptr);
    Pair.reset();
    qApp->removeEventFilter(this);
}

// ---- the deferred update

void ImageWindow::RestartDeferredTimer(int ms)
{
    if (DeferredTimerId != 0)
        killTimer(DeferredTimerId);
    DeferredTimerId = startTimer(ms, Qt::CoarseTimer);
}

void ImageWindow::timerEvent(QTimerEvent* event)
{
    if (DeferredTimerId == 0 || event->timerId() != DeferredTimerId) {
        QFrame::timerEvent(event);
        return;
    }
    killTimer(DeferredTimerId);
    DeferredTimerId = 0;
    deferredUpdate();
}

void ImageWindow::deferredUpdate()
{
    GPU::FastViewport* active = GetActiveViewport();
    if (!active) {
        LastViewport = nullptr;
        return;
    }
    const DPoint zoom = active->GetScale();
    const DRect visible = active->ViewportRectToImageClipped(nullptr, true);
    const double state[6] = {zoom.x, zoom.y, visible.x1, visible.y1, visible.x2, visible.y2};
    if (active == LastViewport && std::equal(state, state + 6, LastState))
        return;
    LastViewport = active;
    std::copy(state, state + 6, LastState);
    const int index = Pair->IndexOfViewport(active);
    const std::uint32_t bit = 1u << (index == 0 || index == 1 ? index : 2);
    if (TemporaryActive && TemporaryTool && (TemporaryTool->GetViewportMask() & bit))
        TemporaryTool->ViewChanged();
    if (Tool && (Tool->GetViewportMask() & bit))
        Tool->ViewChanged();
    if (Passive)
        Passive->ViewChanged();
    emit DefferedUpdate();
}

// ---- viewports

GPU::FastViewport* ImageWindow::GetMasterViewport() const
{
    return Pair ? Pair->GetViewport(0) : nullptr;
}

GPU::FastViewport* ImageWindow::GetSlaveViewport() const
{
    return Pair ? Pair->GetViewport(1) : nullptr;
}

GPU::FastViewport* ImageWindow::GetViewport(int index) const
{
    return Pair ? Pair->GetViewport(index) : nullptr;
}

GPU::FastViewport* ImageWindow::GetTabbedViewport() const
{
    if (!Pair)
        return nullptr;
    return Pair->GetSplitMode() == 1 ? Pair->GetViewport(Layout->CurrentTab()) : Pair->GetViewport(0);
}

GPU::FastViewport* ImageWindow::GetActiveViewport() const
{
    return Pair ? Pair->GetCurrentViewport() : nullptr;
}

int ImageWindow::GetActiveIndex() const
{
    return Pair ? Pair->IndexOfViewport(Pair->GetCurrentViewport()) : 2;
}

GPU::FastViewport* ImageWindow::GetViewportAt(const IPoint& global) const
{
    return Pair ? Pair->ViewportAt(QPoint(global.x, global.y), false) : nullptr;
}

QWidget* ImageWindow::GetProgressWidget() const
{
    return Layout->ProgressWidget();
}

// ---- tools

void ImageWindow::cursorNotice(int code, bool pointerCounter)
{
    // The step waits while the other counter keeps the tool from the pointer.
    if ((pointerCounter ? EnableCount : PointerCount) <= 0)
        return;
    const int index = GetActiveIndex();
    const std::uint32_t bit = 1u << index;
    if (Tool) {
        if (Tool->GetViewportMask() & bit)
            Tool->UpdateCursor(code);
        else if (Gpu)
            Gpu->RestoreCursor();
    } else if (Passive) {
        Passive->UpdateCursor(code);
    } else if (Gpu) {
        Gpu->RestoreCursor();
    }
}

void ImageWindow::AdjustToolCounter(bool increase, bool pointer)
{
    int& counter = pointer ? PointerCount : EnableCount;
    if (increase) {
        ++counter;
        if (counter == 1)
            cursorNotice(pointer ? 1 : 0, pointer);
    } else {
        --counter;
        if (counter == 0)
            cursorNotice(2, pointer);
    }
}

template <typename ToolType> void ImageWindow::enter(ToolType* tool, bool& attached)
{
    if (!tool)
        return;
    tool->Activate(this);
    if (NavigatorWidget && NavigatorWidget->isVisible()) {
        tool->AttachNavigator(NavigatorWidget);
        attached = true;
    }
}

void ImageWindow::detachNavigatorFromTools()
{
    if (Tool && ToolNavigatorAttached)
        Tool->DetachNavigator();
    ToolNavigatorAttached = false;
    if (Passive && PassiveNavigatorAttached)
        Passive->DetachNavigator();
    PassiveNavigatorAttached = false;
}

void ImageWindow::attachNavigatorToTools()
{
    if (!NavigatorWidget || !NavigatorWidget->isVisible())
        return;
    if (Passive && !PassiveNavigatorAttached) {
        Passive->AttachNavigator(NavigatorWidget);
        PassiveNavigatorAttached = true;
    }
    if (Tool && !ToolNavigatorAttached) {
        Tool->AttachNavigator(NavigatorWidget);
        ToolNavigatorAttached = true;
    }
}

void ImageWindow::SetTool(AbstractTool* tool)
{
    if (tool == Tool)
        return;
    leave(Tool, ToolNavigatorAttached);
    Tool = tool;
    enter(tool, ToolNavigatorAttached);
}

void ImageWindow::SetPassiveTool(PassiveTool* tool)
{
    leave(Tool, ToolNavigatorAttached);
    Tool = nullptr;
    if (tool == Passive)
        return;
    leave(Passive, PassiveNavigatorAttached);
    Passive = tool;
    enter(tool, PassiveNavigatorAttached);
}

void ImageWindow::SetNavigator(Navigator* navigator)
{
    if (navigator == NavigatorWidget)
        return;
    if (NavigatorWidget) {
        detachNavigatorFromTools();
        if (GPU::FastViewport* own = NavigatorWidget->GetViewport())
            disconnect(own, nullptr, this, nullptr);
        disconnect(NavigatorWidget, nullptr, this, nullptr);
        NavigatorWidget->SetMultiViewport(nullptr);
    }
    NavigatorWidget = navigator;
    NavigatorObject = navigator;
    if (!navigator)
        return;
    connect(navigator, &QObject::destroyed, this, &ImageWindow::NavigatorDestoryed);
    if (GPU::FastViewport* own = navigator->GetViewport())
        connect(own, &GPU::FastViewport::ViewportSized, this, &ImageWindow::OnNavigatorSized);
    navigator->SetMultiViewport(Pair.get());
    attachNavigatorToTools();
}

void ImageWindow::NavigatorDestoryed(QObject* object)
{
    if (!object || object != NavigatorObject)
        return;
    detachNavigatorFromTools();
    NavigatorWidget = nullptr;
    NavigatorObject = nullptr;
}

// ---- split modes and tabs

int ImageWindow::GetSplitMode() const
{
    return Pair ? Pair->GetSplitMode() : 0;
}

int ImageWindow::GetSplitDirection() const
{
    return Pair ? Pair->GetSplitDirection() : 0;
}

bool ImageWindow::IsSplitSwapped() const
{
    return Pair && Pair->IsSplitSwapped();
}

void ImageWindow::SetSplitSwapped(bool swapped)
{
    Layout->SetSplitSwapped(swapped);
}

void ImageWindow::SetSplitMode(int mode, int direction)
{
    if (TemporaryActive)
        return;
    if (mode == GetSplitMode()) {
        Layout->SetSplitDirection(direction);
        emit SplitDirectionChanged(direction);
        return;
    }
    Layout->SetSplitMode(mode, direction);
    if (Tool)
        Tool->SplitModeChanged(mode);
    if (Passive)
        Passive->SplitModeChanged(mode);
    emit SplitModeChanged(mode);
}

int ImageWindow::GetCurrentTab() const
{
    return Layout->CurrentTab();
}

void ImageWindow::switchTab(int index, bool notify)
{
    Layout->SwitchTab(index);
    if (!notify)
        return;
    if (Tool)
        Tool->TabChanged(index);
    if (Passive)
        Passive->TabChanged(index);
    emit SplitTabbedIndexChanged(index);
}

void ImageWindow::SetCurrentTab(int index, bool notify)
{
    if (index == Layout->CurrentTab() || (index != 0 && index != 1))
        return;
    Layout->SelectTabButton(index);
    if (GetSplitMode() != 1 || Layout->CurrentTab() == index)
        return;
    if (TemporaryActive) {
        Layout->TabButton(Layout->CurrentTab())->setChecked(true);
        return;
    }
    switchTab(index, notify);
}

void ImageWindow::onTabClicked(int tabIndex, bool emitSignal)
{
    if (tabIndex == Layout->CurrentTab() || (tabIndex != 0 && tabIndex != 1))
        return;
    if (TemporaryActive) {
        Layout->TabButton(Layout->CurrentTab())->setChecked(true);
        return;
    }
    switchTab(tabIndex, emitSignal);
}

void ImageWindow::SetTabLabel(int index, const QString& text)
{
    Layout->SetTabLabel(index, text);
}

void ImageWindow::OnMenuSplitDivider(QAction* action)
{
    if (action && GetSplitMode() == 2)
        Layout->SetDividerPosition(action->data().toInt() / 100.0);
}

void ImageWindow::SetBackgroundColor(const QColor& color)
{
    for (int i = 0; i < 2; ++i)
        if (GPU::FastViewport* v = GetViewport(i))
            v->SetBackgroundColor(color);
}

void ImageWindow::SetFillColor(const QColor& color)
{
    for (int i = 0; i < 2; ++i)
        if (GPU::FastViewport* v = GetViewport(i))
            v->SetOverlayColor(color);
}

void ImageWindow::Retranslate()
{
    Layout->RetranslateTabs();
    Overlays->RetranslateRulers();
}

// ---- progress widget

void ImageWindow::SetProgressWidget(QWidget* w, unsigned delay)
{
    if (w == Layout->ProgressWidget())
        return;
    Layout->InstallProgressWidget(w);
    if (w && Layout->ProgressWidget() == w)
        QTimer::singleShot(int(std::min<unsigned>(delay, unsigned(INT32_MAX))), this,
                           &ImageWindow::ShowProgressWidget);
}

void ImageWindow::ShowProgressWidget()
{
    Layout->ShowProgressWidget();
}

void ImageWindow::placeProgressFromFilter(QObject* watched, QEvent* event)
{
    // Placing moves a native window, which sends events back through this filter.
    static int placing = 0;
    QWidget* progress = Layout->ProgressWidget();
    if (!progress || placing > 0 || !progress->isVisible())
        return;
    const QEvent::Type type = event->type();
    bool place = false;
    if (watched == progress) {
        const bool refresh = progress->property("RefreshGeomety").isValid();
        place = progress->layout() && (type == QEvent::LayoutRequest ||
                                       (refresh && (type == QEvent::Resize || type == QEvent::Show)));
    } else if (type == QEvent::Move && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        place = w->isWindow() && w->isAncestorOf(this);
    }
    if (!place)
        return;
    ++placing;
    Layout->PlaceProgressWidget();
    --placing;
}

// ---- zoom and scroll

void ImageWindow::zoomStep(const std::function<void(MultiViewport&)>& step)
{
    if (!Pair)
        return;
    step(*Pair);
    RestartDeferredTimer(30);
}

void ImageWindow::Reset()
{
    zoomStep([](MultiViewport& pair) { pair.Reset(); });
}

void ImageWindow::FitRect2Viewport(const IRect& imageRect, bool testZoomRange)
{
    zoomStep([&](MultiViewport& pair) { pair.FitRect2Viewport(imageRect, testZoomRange); });
}

void ImageWindow::Fit2Viewport(bool testZoomRange)
{
    zoomStep([&](MultiViewport& pair) { pair.Fit2Viewport(testZoomRange); });
}

void ImageWindow::FitWidth2Viewport(bool testZoomRange)
{
    zoomStep([&](MultiViewport& pair) { pair.FitWidth2Viewport(testZoomRange); });
}

void ImageWindow::FitHeight2Viewport(bool testZoomRange)
{
    zoomStep([&](MultiViewport& pair) { pair.FitHeight2Viewport(testZoomRange); });
}

void ImageWindow::FitFilled2Viewport(bool testZoomRange)
{
    zoomStep([&](MultiViewport& pair) { pair.FitFilled2Viewport(testZoomRange); });
}

void ImageWindow::SetImagePivot(const DPoint& imagePivot, bool testPivotChange)
{
    zoomStep([&](MultiViewport& pair) { pair.SetImagePivot(imagePivot, testPivotChange); });
}

void ImageWindow::SetImageZoom(double imageZoom, bool testZoomRange)
{
    zoomStep([&](MultiViewport& pair) { pair.SetImageZoom(imageZoom, testZoomRange); });
}

void ImageWindow::SetImagePivotZoom(const DPoint& imagePivot, double imageZoom, bool testZoomRange)
{
    zoomStep([&](MultiViewport& pair) { pair.SetImagePivotZoom(imagePivot, imageZoom, testZoomRange); });
}

void ImageWindow::SetImageScale(const DPoint& imageScale, bool testZoomRange)
{
    zoomStep([&](MultiViewport& pair) { pair.SetImageScale(imageScale, testZoomRange); });
}

void ImageWindow::SetImagePivotScale(const DPoint& imagePivot, const DPoint& imageScale, bool testZoomRange)
{
    zoomStep([&](MultiViewport& pair) { pair.SetImagePivotScale(imagePivot, imageScale, testZoomRange); });
}

void ImageWindow::UpdateScrolls()
{
    QScrollBar* h = Layout->HorizontalScrollBar();
    QScrollBar* v = Layout->VerticalScrollBar();
    if (!Pair || !Pair->HasImage()) {
        for (QScrollBar* bar : {h, v})
            blocked(bar, [](QScrollBar* b) { b->setRange(0, 0); });
        return;
    }
    Overlays->Update(true, true, true, true);
    const ISize size = Pair->GetViewportSize();
    const DPoint zoomed = Pair->GetZoomedImageSize();
    const DPoint origin = Pair->MapImageToViewport(DPoint(0, 0), false);
    const DPoint zoom = Pair->GetImageScale();
    auto setBar = [](QScrollBar* bar, double extent, int view, double at, double step) {
        blocked(bar, [&](QScrollBar* b) {
            b->setRange(0, roundAwayInt(extent * 100.0) - view * 100);
            b->setValue(roundAwayInt(at * -100.0));
            b->setPageStep(view * 100);
            b->setSingleStep(std::max(1, roundAwayInt(step * 100.0)));
        });
    };
    setBar(h, zoomed.x, size.width, origin.x, zoom.x);
    setBar(v, zoomed.y, size.height, origin.y, zoom.y);
}

void ImageWindow::UpdateViewportX()
{
    if (!Pair || !Pair->HasImage())
        return;
    const double w = Pair->GetViewportSize().width;
    const double zx = Pair->GetImageScale().x;
    const DPoint pivot = Pair->GetImagePivot();
    const double x = (Layout->HorizontalScrollBar()->value() / 100.0 + w * 0.5) / zx;
    Pair->SetImagePivot(DPoint(x, pivot.y), true);
    if (!ScrollDragging)
        RestartDeferredTimer(100);
}

void ImageWindow::UpdateViewportY()
{
    if (!Pair || !Pair->HasImage())
        return;
    const double h = Pair->GetViewportSize().height;
    const double zy = Pair->GetImageScale().y;
    const DPoint pivot = Pair->GetImagePivot();
    const double y = (Layout->VerticalScrollBar()->value() / 100.0 + h * 0.5) / zy;
    Pair->SetImagePivot(DPoint(pivot.x, y), true);
    if (!ScrollDragging)
        RestartDeferredTimer(100);
}

void ImageWindow::BeginDragScrolls()
{
    ScrollDragging = true;
}

void ImageWindow::EndDragScrolls()
{
    ScrollDragging = false;
    RestartDeferredTimer(30);
}

void ImageWindow::restartAfterNotice()
{
    // A held scroll bar pans through these notices; the view settles only at its release, so
    // a pause in the drag must not announce it.
    if (!ScrollDragging)
        RestartDeferredTimer(100);
}

void ImageWindow::OnSetBaseImage()
{
    UpdateScrolls();
    emit SetBaseImage();
}

void ImageWindow::notifyViewChange(const std::function<void(AbstractTool&)>& toTool,
                                   const std::function<void(PassiveTool&)>& toPassive)
{
    UpdateScrolls();
    if (TemporaryActive && TemporaryTool && TemporaryTool->GetViewportMask() != 0)
        toTool(*TemporaryTool);
    if (Tool && Tool->GetViewportMask() != 0)
        toTool(*Tool);
    if (Passive)
        toPassive(*Passive);
}

void ImageWindow::OnImageZoomed(double zoom)
{
    notifyViewChange([zoom](AbstractTool& t) { t.ImageZoomed(zoom); },
                     [zoom](PassiveTool& t) { t.ImageZoomed(zoom); });
    emit ImageZoomed(zoom);
    restartAfterNotice();
}

void ImageWindow::OnViewportMoved(const DPoint& pivot)
{
    DPoint p = pivot;
    notifyViewChange([&p](AbstractTool& t) { t.ViewportMoved(p); },
                     [&p](PassiveTool& t) { t.ViewportMoved(p); });
    emit ViewportMoved(pivot);
    restartAfterNotice();
}

void ImageWindow::OnViewportSized(const ISize& size)
{
    ISize s = size;
    notifyViewChange([&s](AbstractTool& t) { t.ViewportSized(s); },
                     [&s](PassiveTool& t) { t.ViewportSized(s); });
    emit ViewportSized(size);
    restartAfterNotice();
}

void ImageWindow::OnNavigatorSized(const ISize& size)
{
    AbstractTool* receiver = TemporaryActive ? TemporaryTool : Tool;
    const std::uint32_t bit = 1u << GetActiveIndex();
    ISize s = size;
    if (receiver && (receiver->GetViewportMask() & bit)) {
        if (TemporaryActive && TemporaryTool)
            TemporaryTool->NavigatorSized(s);
        if (Tool)
            Tool->NavigatorSized(s);
    }
    if (Passive)
        Passive->NavigatorSized(s);
    emit NavigatorSized(size);
}

void ImageWindow::OnResizeGPU()
{
    if (Pair && Pair->HasImage())
        RestartDeferredTimer(500);
}

// ---- queries

bool ImageWindow::HasImage() const
{
    return Pair && Pair->HasImage();
}

ISize ImageWindow::GetImageSize() const
{
    return Pair ? Pair->GetImageSize() : ISize(0, 0);
}

IRect ImageWindow::GetImageRect() const
{
    return Pair ? Pair->GetImageRect() : IRect();
}

double ImageWindow::GetImageZoom() const
{
    return Pair ? Pair->GetImageZoom() : 1.0;
}

DPoint ImageWindow::GetImageScale() const
{
    return Pair ? Pair->GetImageScale() : DPoint(1, 1);
}

DPoint ImageWindow::GetImagePivot() const
{
    return Pair ? Pair->GetImagePivot() : DPoint(0, 0);
}

DRect ImageWindow::GetVisibleImageRect(bool clip) const
{
    return Pair ? Pair->GetVisibleImageRect(clip) : DRect();
}

DPoint ImageWindow::MapViewportToImage(const DPoint& p) const
{
    return Pair ? Pair->MapViewportToImage(p, false) : DPoint(0, 0);
}

DPoint ImageWindow::MapImageToViewport(const DPoint& p) const
{
    return Pair ? Pair->MapImageToViewport(p, false) : DPoint(0, 0);
}

IPoint ImageWindow::MapImagePointToViewport(const IPoint& p) const
{
    const DPoint v = MapImageToViewport(DPoint(p.x, p.y));
    return IPoint(roundAwayInt(v.x), roundAwayInt(v.y));
}

IRect ImageWindow::MapImageRectToViewport(const IRect& r) const
{
    if (!Pair)
        return IRect();
    const DRect v = Pair->MapImageRectToViewport(DRect(r), false);
    return IRect(roundAwayInt(v.x1), roundAwayInt(v.y1), roundAwayInt(v.x2), roundAwayInt(v.y2));
}

IRect ImageWindow::MapViewportRectToImage(const IRect& r) const
{
    if (!Pair)
        return IRect();
    const DRect v = Pair->MapViewportRectToImage(DRect(r), false);
    return IRect(roundAwayInt(v.x1), roundAwayInt(v.y1), roundAwayInt(v.x2), roundAwayInt(v.y2));
}

bool ImageWindow::IsScrollable() const
{
    if (!Pair)
        return false;
    const ISize size = Pair->GetViewportSize();
    const DPoint zoomed = Pair->GetZoomedImageSize();
    return std::trunc(zoomed.x) > size.width || std::trunc(zoomed.y) > size.height;
}

bool ImageWindow::IsImageLargerThanViewport() const
{
    if (!Pair)
        return false;
    const ISize size = Pair->GetViewportSize();
    const ISize image = Pair->GetImageSize();
    return image.width > size.width || image.height > size.height;
}

// ---- events

bool ImageWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (!Pair)
        return QFrame::eventFilter(watched, event);
    placeProgressFromFilter(watched, event);
    if (watched == Layout->ProgressWidget())
        return QFrame::eventFilter(watched, event);
    if (NavigatorObject && watched == NavigatorObject) {
        if (event->type() == QEvent::Show)
            attachNavigatorToTools();
        else if (event->type() == QEvent::Hide)
            detachNavigatorFromTools();
    }
    return QFrame::eventFilter(watched, event);
}

bool ImageWindow::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::Paint:
        Layout->PaintBackground(static_cast<QPaintEvent*>(e));
        return true;
    case QEvent::Show:
        if (QWidget* progress = Layout->ProgressWidget())
            if (progress->isHidden() && progress->property("ReshowProgress").isValid())
                Layout->ShowProgressWidget();
        break;
    case QEvent::Hide:
        if (QWidget* progress = Layout->ProgressWidget()) {
            progress->setProperty("ReshowProgress", 1);
            if (progress->isVisible())
                progress->hide();
        }
        break;
    case QEvent::ContextMenu:
        if (static_cast<QContextMenuEvent*>(e)->reason() == QContextMenuEvent::Keyboard ||
            contextMenuPolicy() == Qt::CustomContextMenu)
            break;
        e->ignore();
        return true;
    case QEvent::MouseTrackingChange:
        if (Pair)
            Pair->SetMouseTracking(hasMouseTracking());
        return true;
    default:
        break;
    }
    return QFrame::event(e);
}

} // namespace Zenfa::DataView
