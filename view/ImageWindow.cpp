/*
 * Receives all view input through an event filter on the whole application, finds the viewport
 * under the pointer and passes each event to the temporary tool, the current tool or the passive
 * tool. View changes run the other way: a notice from the viewport pair refreshes the scroll bars,
 * reaches the tools, leaves as a signal and restarts one timer, whose expiry reports the settled
 * view. A temporary tool borrows the pointer from the current tool, so beginTemporary and
 * endTemporary must run as a pair around it. Correction then makes up for the buttons and
 * modifiers the current tool missed meanwhile.
 */
#include "view/ImageWindow.h"

#include "application/ZenfaApplication.h"
#include "display/FastViewport.h"
#include "display/GPUWidget.h"
#include "frame/RoundHalfAway.h"
#include "frame/RoundHalfUp.h"
#include "frame/ZoomScale.h"
#include "view/AbstractTool.h"
#include "view/ImageWindowLayout.h"
#include "view/MoveTool.h"
#include "view/MultiViewport.h"
#include "view/PassiveTool.h"
#include "view/PenTracker.h"
#include "view/ViewOverlays.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDateTime>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabletEvent>
#include <QTimer>
#include <QTimerEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <functional>

namespace Zenfa::DataView {

namespace {

// A tool leaving the window: detached from the navigator when it was attached, then deactivated.
template <typename ToolType> void leave(ToolType* tool, bool& attached)
{
    if (!tool)
        return;
    // The flag pairs the detach with an earlier attach, so a tool that joined while the navigator
    // was hidden is not asked to leave it.
    if (attached)
        tool->DetachNavigator();
    attached = false;
    tool->Deactivate();
}

// Scroll-bar changes made from code must not run back into the viewport slots.
template <typename Change> void blocked(QScrollBar* bar, Change change)
{
    // Blocking lasts until the end of the scope and then returns to the earlier state. The bar
    // still redraws, since that does not depend on the signals. Without the block a value rounded
    // to hundredths of a pixel would be read back as a new image pivot and shift the view
    // slightly.
    const QSignalBlocker blocker(bar);
    change(bar);
}

} // namespace

// The order matters: the layout is given the pair, so the pair and its master viewport come first,
// and the overlays are created once the layout exists. The event filter goes in last, when every
// member it uses is set up.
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
    // Index 0 is the master viewport throughout. GetMasterViewport and the lowest bit of the tool
    // masks rely on it.
    Pair->SetViewport(0, master);

    Hand = std::make_unique<MoveTool>();
    PenRecords = std::make_unique<PenTracker>();

    Layout = new ImageWindowLayout(this, Pair.get());
    Overlays = std::make_unique<ViewOverlays>(this);
    Layout->SetOverlays(Overlays.get());

    setAutoFillBackground(true);
    setMouseTracking(true);
    setFocusPolicy(Qt::WheelFocus);
    // Keys are handled only when the drawing area is the watched object, so focus given to the
    // window has to end up there.
    setFocusProxy(Gpu);
    Gpu->setFocus(Qt::OtherFocusReason);
    Gpu->setMouseTracking(true);

    auto* group = new QButtonGroup(this);
    // The button ids equal the tab indices, so idClicked can hand its id straight to onTabClicked.
    // It comes from a click and not from setChecked, so putting a button back from code does not
    // re-enter the slot.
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

    // The filter sits on the application and not on the drawing area because it also needs pen
    // proximity, pop-up windows, moves of the surrounding window and the navigator's show and hide
    // events.
    qApp->installEventFilter(this);
    if (auto* app = qobject_cast<ZenfaApplication*>(qApp))
        connect(app, &ZenfaApplication::languageChanged, this, &ImageWindow::Retranslate);
}

// The filter goes first, because the steps after it send events that would otherwise run through a
// half-dismantled window. SetNavigator(nullptr) still calls the current and the passive tool when
// they are attached to a navigator, so both must be alive here or have been removed before. The
// pair goes last because the navigator is released from it.
ImageWindow::~ImageWindow()
{
    qApp->removeEventFilter(this);
    // The temporary tool gives its cursor back; the current tool is its creator's to remove.
    if (TemporaryActive && TemporaryTool)
        TemporaryTool->Deactivate();
    TemporaryActive = false;
    TemporaryTool = nullptr;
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
    // Each call pushes the deadline back, so a burst of changes ends in one deferredUpdate. The
    // last caller also decides the delay: a notice raised inside zoomStep asks for 100 ms, and
    // zoomStep then replaces that with 30.
    if (DeferredTimerId != 0)
        killTimer(DeferredTimerId);
    DeferredTimerId = startTimer(ms, Qt::CoarseTimer);
}

void ImageWindow::timerEvent(QTimerEvent* event)
{
    // An id of 0 means that no deferred update is pending. Other timers belong to the base class
    // and must reach it.
    if (DeferredTimerId == 0 || event->timerId() != DeferredTimerId) {
        QFrame::timerEvent(event);
        return;
    }
    // startTimer repeats, so the timer is killed to fire once. The id is cleared before the update
    // runs, so that a listener which starts a new wait does not have it wiped out afterwards.
    killTimer(DeferredTimerId);
    DeferredTimerId = 0;
    deferredUpdate();
}

// Reports the view only if the active viewport, its scale or its visible image rectangle differs
// from the last report, so a timer started for nothing stays silent. Losing the active viewport
// clears the memory, and the next one is then reported even with the same numbers.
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
    // Viewport 0 gives bit 1, viewport 1 gives bit 2 and anything else gives bit 4. A tool with
    // mask 1 is therefore not told while viewport 1 is active. The passive tool has no such test.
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
    // In split mode 1 only the chosen tab counts; in the other modes the master viewport stands
    // in.
    return Pair->GetSplitMode() == 1 ? Pair->GetViewport(Layout->CurrentTab()) : Pair->GetViewport(0);
}

GPU::FastViewport* ImageWindow::GetActiveViewport() const
{
    return Pair ? Pair->GetCurrentViewport() : nullptr;
}

int ImageWindow::GetActiveIndex() const
{
    // Index 2 stands for neither viewport, so the masks built from it test bit 4.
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
    // A current tool whose mask leaves out the active viewport does not pass its turn to the
    // passive tool: the drawing area gets its own cursor back instead. The passive tool sets the
    // cursor only when there is no current tool.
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

// Both counters must be above zero for the tool to own the cursor, and only a crossing between 0
// and 1 is announced. Code 0 means the enable counter rose to 1, code 1 that the pointer counter
// did, and code 2 that either fell to 0. With PointerCount at 1, beginTemporary sends 2 and
// endTemporary sends 1; going from 2 to 1 sends nothing. Every decrease therefore needs its
// matching increase.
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

// The tool is activated first, so it knows its window before it meets the navigator. While the
// navigator is hidden the flag stays as it is, and attachNavigatorToTools makes up for it when the
// navigator is shown.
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
    // The flag is cleared even without a tool, so that the next attach starts from a known state.
    ToolNavigatorAttached = false;
    if (Passive && PassiveNavigatorAttached)
        Passive->DetachNavigator();
    PassiveNavigatorAttached = false;
}

// Runs both from SetNavigator and from the navigator's show event. The flags keep a tool that
// enter has already attached from being attached a second time.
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

// Any temporary episode ends first, so the outgoing tool gets its pointer back before it is
// deactivated. The old tool leaves before the new one enters, and null only removes. The window
// keeps a bare pointer and never deletes the tool. The passive tool stays in place.
void ImageWindow::SetTool(AbstractTool* tool)
{
    SwitchTemporaryHand(0);
    // Setting the same tool again ends a temporary episode but does not deactivate and activate
    // the tool.
    if (tool == Tool)
        return;
    leave(Tool, ToolNavigatorAttached);
    Tool = tool;
    enter(tool, ToolNavigatorAttached);
}

// The current tool is removed in every case, even when the passive tool is already the one asked
// for. Whoever wants both must call this first and SetTool afterwards.
void ImageWindow::SetPassiveTool(PassiveTool* tool)
{
    SwitchTemporaryHand(0);
    leave(Tool, ToolNavigatorAttached);
    Tool = nullptr;
    if (tool == Passive)
        return;
    leave(Passive, PassiveNavigatorAttached);
    Passive = tool;
    enter(tool, PassiveNavigatorAttached);
}

// The old navigator is released completely before the new one is stored: tools detached,
// connections cut, pair withdrawn. Passing null stops after that half, as the destructor does.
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
    // Kept as a plain QObject pointer besides the typed one, so that the filter and the destroyed
    // slot can compare addresses without touching the Navigator.
    NavigatorObject = navigator;
    if (!navigator)
        return;
    connect(navigator, &QObject::destroyed, this, &ImageWindow::NavigatorDestoryed);
    if (GPU::FastViewport* own = navigator->GetViewport())
        connect(own, &GPU::FastViewport::ViewportSized, this, &ImageWindow::OnNavigatorSized);
    navigator->SetMultiViewport(Pair.get());
    attachNavigatorToTools();
}

// QObject sends destroyed from its own destructor, when the Navigator part no longer exists. The
// slot therefore compares only the base pointer, detaches the tools and forgets both pointers,
// without the calls on the navigator that SetNavigator makes.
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

// Does nothing during a temporary episode, so the viewports cannot change under that tool. Asking
// for the present mode changes only the direction and emits SplitDirectionChanged; a new mode
// emits SplitModeChanged alone. The tools are told after the layout has changed and can query the
// new state.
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

// The layout switches before anyone is told. Without notify the change stays silent for the tools
// and for the signal's listeners.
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
    // Outside split mode 1 the choice ends with the button. The second look at the current tab
    // avoids repeating a switch that is already done by this point.
    if (GetSplitMode() != 1 || Layout->CurrentTab() == index)
        return;
    if (TemporaryActive) {
        // Tabs are locked during a temporary episode, so the button of the tab still shown is
        // checked again.
        Layout->TabButton(Layout->CurrentTab())->setChecked(true);
        return;
    }
    switchTab(index, notify);
}

// The button group has already moved its check mark when this runs. A refusal must therefore check
// the current tab's button again, or the buttons and the picture would disagree.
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
    // The action carries a percentage, so 33 becomes a divider position of 0.33. The mode is
    // tested again because the menu does not block and the split may have ended while it was open.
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
    Overlays->Retranslate();
}

// ---- progress widget

void ImageWindow::SetProgressWidget(QWidget* w, unsigned delay)
{
    if (w == Layout->ProgressWidget())
        return;
    Layout->InstallProgressWidget(w);
    // The timer starts only if the layout really took the widget. singleShot counts in int, so a
    // delay above 2147483647 ms is cut to that value and does not turn negative.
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
    // A hidden progress widget is not placed here, so its own Show event is the first one that can
    // count.
    QWidget* progress = Layout->ProgressWidget();
    if (!progress || placing > 0 || !progress->isVisible())
        return;
    const QEvent::Type type = event->type();
    bool place = false;
    if (watched == progress) {
        // Only the presence of this property matters, not its value. The name is a lookup key and
        // must stay spelled exactly as whoever sets it spells it.
        const bool refresh = progress->property("RefreshGeomety").isValid();
        place = progress->layout() && (type == QEvent::LayoutRequest ||
                                       (refresh && (type == QEvent::Resize || type == QEvent::Show)));
    } else if (type == QEvent::Move && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        // Only the top-level window around this view matters: its move shifts the view on the
        // screen without any event of the view's own.
        place = w->isWindow() && w->isAncestorOf(this);
    }
    if (!place)
        return;
    // The counter is static and so shared by all image windows. Without it the events sent by the
    // placing would come back here and place again without end.
    ++placing;
    Layout->PlaceProgressWidget();
    --placing;
}

// ---- zoom and scroll

void ImageWindow::zoomStep(const std::function<void(MultiViewport&)>& step)
{
    // The zoom and pivot setters all go through here, so a change made from code settles after 30
    // ms, sooner than the 100 ms that follow a plain notice.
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

// The bars count hundredths of a viewport pixel, to keep part-pixel positions. For a zoomed width
// of 2000 in a view of 800 the range is 0 to 120000, and an image origin at -300 gives the value
// 30000. UpdateViewportX and UpdateViewportY use the same unit and must change together with this.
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
            // An image smaller than the view gives a negative maximum, which the scroll bar raises
            // to the minimum of 0, leaving nothing to scroll.
            b->setRange(0, roundHalfAway<int>(extent * 100.0) - view * 100);
            b->setValue(roundHalfAway<int>(at * -100.0));
            b->setPageStep(view * 100);
            // One arrow step moves by one image pixel: 200 units at scale 2. At very small scales
            // the product rounds to 0, so at least one unit is kept or the arrows would do
            // nothing.
            b->setSingleStep(std::max(1, roundHalfAway<int>(step * 100.0)));
        });
    };
    setBar(h, zoomed.x, size.width, origin.x, zoom.x);
    setBar(v, zoomed.y, size.height, origin.y, zoom.y);
}

// The inverse of UpdateScrolls: the bar gives the left edge, half the view leads to the centre,
// and the scale turns that into image pixels. A value of 30000 with a width of 800 and scale 2
// gives (300 + 400) / 2 = 350 as the new pivot. The vertical pivot is kept.
void ImageWindow::UpdateViewportX()
{
    if (!Pair || !Pair->HasImage())
        return;
    const double w = Pair->GetViewportSize().width;
    const double zx = Pair->GetImageScale().x;
    const DPoint pivot = Pair->GetImagePivot();
    const double x = (Layout->HorizontalScrollBar()->value() / 100.0 + w * 0.5) / zx;
    Pair->SetImagePivot(DPoint(x, pivot.y), true);
    // During a drag of the slider the wait starts only in EndDragScrolls, so holding the slider
    // still does not report the view.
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
    // Also runs after a press that moved nothing; deferredUpdate then finds the state unchanged
    // and stays silent.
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
    // The scroll bars come first, so the tools and listeners find them already in step with the
    // new view. During an episode the waiting current tool is told as well, since it will carry on
    // with this view. Any mask other than 0 is enough here; the active viewport is not compared.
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
    // The tools work on a local copy while the signal carries the caller's value, so a change a
    // tool makes to the copy cannot reach the listeners.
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
    // The tool in charge of the pointer decides for both: if its mask covers the active viewport,
    // the temporary and the current tool are told, otherwise neither is. The passive tool is told
    // in any case.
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
    // Without a pair the neutral scale is 1, not 0, because callers such as wheelStep divide by
    // it.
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
    return IPoint(roundHalfAway<int>(v.x), roundHalfAway<int>(v.y));
}

IRect ImageWindow::MapImageRectToViewport(const IRect& r) const
{
    if (!Pair)
        return IRect();
    const DRect v = Pair->MapImageRectToViewport(DRect(r), false);
    // The edges are rounded one by one and not the size, so rectangles that touch still touch
    // afterwards. The width may then differ from the rounded width: edges at 0.4 and 2.6 become 0
    // and 3, which is 3 wide although the distance is 2.2.
    return IRect(roundHalfAway<int>(v.x1), roundHalfAway<int>(v.y1), roundHalfAway<int>(v.x2),
                 roundHalfAway<int>(v.y2));
}

IRect ImageWindow::MapViewportRectToImage(const IRect& r) const
{
    if (!Pair)
        return IRect();
    const DRect v = Pair->MapViewportRectToImage(DRect(r), false);
    return IRect(roundHalfAway<int>(v.x1), roundHalfAway<int>(v.y1), roundHalfAway<int>(v.x2),
                 roundHalfAway<int>(v.y2));
}

bool ImageWindow::IsScrollable() const
{
    if (!Pair)
        return false;
    const ISize size = Pair->GetViewportSize();
    const DPoint zoomed = Pair->GetZoomedImageSize();
    // Part pixels are dropped before the comparison, so an image 800.7 wide in a view of 800 does
    // not count as scrollable.
    return std::trunc(zoomed.x) > size.width || std::trunc(zoomed.y) > size.height;
}

// Compares the image at its own size, without the zoom. IsScrollable is the test for the zoomed
// one.
bool ImageWindow::IsImageLargerThanViewport() const
{
    if (!Pair)
        return false;
    const ISize size = Pair->GetViewportSize();
    const ISize image = Pair->GetImageSize();
    return image.width > size.width || image.height > size.height;
}

// ---- events

// ---- tool event routing

namespace {

// The toolkit's floating-point positions, to the nearest pixel with halves upward.
IPoint globalOf(const QPointF& screenPos)
{
    return IPoint(roundHalfUp<int>(screenPos.x()), roundHalfUp<int>(screenPos.y()));
}

QPoint qpoint(const IPoint& p)
{
    return QPoint(p.x, p.y);
}

// Gives the modifier bit a key stands for, or 0 for other keys. keyEvent uses it to match a key
// going down or up against the pending modifier corrections.
std::uint32_t modifierOfKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
        return Qt::ShiftModifier;
    case Qt::Key_Control:
        return Qt::ControlModifier;
    case Qt::Key_Meta:
        return Qt::MetaModifier;
    case Qt::Key_Alt:
        return Qt::AltModifier;
    case Qt::Key_NumLock:
        return Qt::KeypadModifier;
    default:
        return 0;
    }
}

bool isPopupOrToolWindow(const QWidget* w)
{
    const Qt::WindowType type = w->windowType();
    return type == Qt::Popup || type == Qt::Tool;
}

PenState penOf(const QTabletEvent& e)
{
    PenState pen;
    pen.z = e.z();
    pen.pressure = float(e.pressure());
    pen.tangentialPressure = float(e.tangentialPressure());
    pen.xTilt = e.xTilt();
    pen.yTilt = e.yTilt();
    pen.rotation = float(e.rotation());
    pen.device = e.deviceType();
    pen.pointerType = e.pointerType();
    return pen;
}

// QWheelEvent counts in eighths of a degree, and a usual notch turns 15 degrees, hence 120.
constexpr int wheelNotch = 120;
// Viewport pixels one wheel notch scrolls.
constexpr double wheelScroll = 20.0;

} // namespace

void ImageWindow::SetClock(Clock clock)
{
    WallClock = std::move(clock);
}

std::int64_t ImageWindow::CurrentTime() const
{
    return WallClock ? WallClock() : QDateTime::currentMSecsSinceEpoch();
}

void ImageWindow::SetPointerSource(PointerSource source)
{
    GlobalPointer = std::move(source);
}

// Gives the pointer in the active viewport's pixels, or in the window's own when no viewport is
// active. beginTemporary stores this position and endTemporary compares a new one with it to tell
// whether the pointer moved.
IPoint ImageWindow::GetPointerPosition() const
{
    const QPoint g = GlobalPointer ? GlobalPointer() : QCursor::pos();
    if (GPU::FastViewport* active = GetActiveViewport())
        return active->MapFromGlobal(IPoint(g.x(), g.y()));
    const QPoint p = mapFromGlobal(g);
    return IPoint(p.x(), p.y());
}

GPU::FastViewport* ImageWindow::viewportOnGpu(const IPoint& global) const
{
    // The event came to the drawing area itself, so the shown viewport under the point is found
    // by geometry alone; asking the display which window is on top would see other programs'
    // windows too.
    GPU::FastViewport* splitter = Pair->GetSplitterViewport();
    // The master is asked first and the splitter last, and hidden viewports are skipped, so a tab
    // that is not shown cannot catch the pointer.
    for (GPU::FastViewport* v : {GetMasterViewport(), GetSlaveViewport(), splitter}) {
        if (!v || !v->IsShown())
            continue;
        const IPoint p = v->MapFromGlobal(global);
        const ISize size = v->GetSize();
        // The right and bottom edges are outside, so viewports lying side by side never both claim
        // the same pixel.
        if (p.x >= 0 && p.y >= 0 && p.x < size.width && p.y < size.height)
            return v;
    }
    return nullptr;
}

bool ImageWindow::handlesActive(AbstractTool* tool) const
{
    return tool && (tool->GetViewportMask() & (1u << GetActiveIndex())) != 0;
}

AbstractTool* ImageWindow::receiver() const
{
    // During an episode a temporary tool that does not handle the active viewport leaves the event
    // without a receiver; it does not fall back to the current tool.
    AbstractTool* tool = TemporaryActive ? TemporaryTool : Tool;
    return handlesActive(tool) ? tool : nullptr;
}

IPoint ImageWindow::toActive(const IPoint& global) const
{
    if (GPU::FastViewport* active = GetActiveViewport())
        return active->MapFromGlobal(global);
    const QPoint p = mapFromGlobal(qpoint(global));
    return IPoint(p.x(), p.y());
}

Qt::MouseButtons ImageWindow::correctButtons(Qt::MouseButtons buttons) const
{
    // Slots 0 and 1 hold buttons and modifiers the tool must still see as held, slots 2 and 3
    // those it must not see yet. Hiding is applied after adding, so a bit in both sets ends up
    // hidden.
    return Qt::MouseButtons((std::uint32_t(buttons) | Correction[0]) & ~Correction[2]);
}

Qt::KeyboardModifiers ImageWindow::correctModifiers(Qt::KeyboardModifiers modifiers) const
{
    return Qt::KeyboardModifiers((std::uint32_t(modifiers) | Correction[1]) & ~Correction[3]);
}

// The pointer counter drops first, so the current tool gets its cursor notice before the new tool
// activates and may set a cursor of its own. endTemporary raises the counter again.
void ImageWindow::beginTemporary(AbstractTool* tool)
{
    AdjustToolCounter(false, true);
    TemporaryActive = true;
    TemporaryTool = tool;
    // Counts viewport entries minus exits during the episode. endTemporary uses it to see whether
    // the pointer left behind the current tool's back.
    TemporaryEnterBalance = 0;
    StartPosition = GetPointerPosition();
    // While the episode lasts, slots 0 and 1 hold the raw state at its start and not corrections,
    // which is why events are corrected only when no temporary tool is active. endTemporary turns
    // them into corrections or clears them.
    Correction[0] = std::uint32_t(QGuiApplication::mouseButtons());
    Correction[1] = std::uint32_t(QGuiApplication::keyboardModifiers());
    tool->Activate(this);
}

// Null ends the episode as finished, with the corrections cleared. A second tool offered during an
// episode is ignored and not queued, so the first one has to end before it.
void ImageWindow::SetTemporaryTool(AbstractTool* tool)
{
    if (!tool)
        endTemporary(0);
    else if (!TemporaryActive)
        beginTemporary(tool);
}

// A positive mode starts the hand tool, 0 ends any temporary tool and drops the corrections, and a
// negative mode ends it while working out what the current tool missed.
void ImageWindow::SwitchTemporaryHand(int mode)
{
    if (mode > 0) {
        if (!TemporaryActive)
            beginTemporary(Hand.get());
        return;
    }
    endTemporary(mode);
}

// Deactivates the temporary tool, then brings the current tool up to date in a fixed order:
// corrections, enter, cursor, move and, if needed, leave. The corrections come first because the
// move already uses them.
void ImageWindow::endTemporary(int mode)
{
    if (!TemporaryActive)
        return;
    // A plain end trusts the real state from here on: the tool sees events as they come, and
    // forgetting the viewport under the pointer makes the next move enter it afresh.
    if (mode == 0) {
        TemporaryEnterBalance = 0;
        UnderPointer = nullptr;
        std::fill(Correction, Correction + 4, 0u);
    }
    AbstractTool* ended = TemporaryTool;
    // The episode still counts as active during this call. A Deactivate that ended the episode
    // itself would come straight back here and be called again.
    ended->Deactivate();
    TemporaryActive = false;
    TemporaryTool = nullptr;
    const bool toTool = handlesActive(Tool);
    // With neither a fitting current tool nor a passive one there is nobody to bring up to date,
    // but the counter must still go back up.
    if (!toTool && !Passive) {
        AdjustToolCounter(true, true);
        return;
    }
    const std::uint32_t buttons = std::uint32_t(QGuiApplication::mouseButtons());
    const std::uint32_t modifiers = std::uint32_t(QGuiApplication::keyboardModifiers());
    if (mode < 0) {
        // A button released during the episode still looks held to the tool until its next
        // press; one pressed during it stays invisible until its release.
        const std::uint32_t startButtons = Correction[0];
        const std::uint32_t startModifiers = Correction[1];
        // Say the left button (1) was down at the start and now only the right one (2) is. Then
        // slot 0 becomes 1 & ~2 = 1 and slot 2 becomes ~1 & 2 = 2. A later event with buttons 2 is
        // shown to the tool as (2 | 1) & ~2 = 1: left still held, right unseen.
        Correction[0] = startButtons & ~buttons;
        Correction[1] = startModifiers & ~modifiers;
        Correction[2] = ~startButtons & buttons;
        Correction[3] = ~startModifiers & modifiers;
    }
    IPoint p = GetPointerPosition();
    GPU::FastViewport* active = GetActiveViewport();
    if (active && IRect(IPoint(0, 0), active->GetSize()).contains(p)) {
        UnderPointer = active;
        if (toTool)
            Tool->MouseEnter(p);
    }
    AdjustToolCounter(true, true);
    // A move is made up only if the pointer is elsewhere than at the start, so a drag in progress
    // catches up at once. The current tool is tested again because the calls above may have
    // removed it.
    if (p != StartPosition && toTool && Tool) {
        bool accepted = false;
        Tool->MouseMove(p, correctButtons(Qt::MouseButtons(buttons)),
                        correctModifiers(Qt::KeyboardModifiers(modifiers)), &accepted, CurrentTime(),
                        nullptr);
    }
    // More exits than entries mean the current tool still believes the pointer is inside, so it
    // gets the missing leave. Mode 0 has already set the balance to 0 and never comes here.
    if (TemporaryEnterBalance < 0) {
        TemporaryEnterBalance = 0;
        IPoint origin(0, 0);
        if (toTool && Tool)
            Tool->MouseLeave(origin);
    }
}

// The splitter gets a resize cursor and no tool hears of it. For a real viewport, an entry during
// an episode is counted even when the temporary tool's mask leaves that viewport out, because the
// current tool needs the balance.
void ImageWindow::enterViewport(GPU::FastViewport* v, const IPoint& global)
{
    UnderPointer = v;
    if (v == Pair->GetSplitterViewport()) {
        if (GetSplitMode() == 2 && Gpu) {
            Gpu->PushCursor();
            Gpu->SetCursor(QCursor(GetSplitDirection() == 1 ? Qt::SplitVCursor : Qt::SplitHCursor));
            // Remembers the push, so that leaveViewport pops the cursor exactly when one was
            // pushed, even if the split mode has changed in between.
            SplitterCursorPushed = true;
        }
        return;
    }
    const int index = Pair->IndexOfViewport(v);
    const std::uint32_t bit = 1u << index;
    IPoint p = v->MapFromGlobal(global);
    if (TemporaryActive) {
        ++TemporaryEnterBalance;
        if (TemporaryTool && (TemporaryTool->GetViewportMask() & bit))
            TemporaryTool->MouseEnter(p);
    } else if (Tool && (Tool->GetViewportMask() & bit)) {
        Tool->MouseEnter(p);
    }
}

void ImageWindow::leaveViewport()
{
    GPU::FastViewport* v = UnderPointer;
    if (!v)
        return;
    // Cleared before any tool is called, so a call that comes back here finds nothing left to
    // leave. The position sent with a leave is always (0, 0) and says nothing about the pointer.
    UnderPointer = nullptr;
    if (v == Pair->GetSplitterViewport()) {
        if (SplitterCursorPushed && Gpu)
            Gpu->PopCursor();
        SplitterCursorPushed = false;
        return;
    }
    const std::uint32_t bit = 1u << Pair->IndexOfViewport(v);
    IPoint origin(0, 0);
    if (TemporaryActive) {
        --TemporaryEnterBalance;
        if (TemporaryTool && (TemporaryTool->GetViewportMask() & bit))
            TemporaryTool->MouseLeave(origin);
    } else if (Tool && (Tool->GetViewportMask() & bit)) {
        Tool->MouseLeave(origin);
    }
}

// Leaves the old viewport, tells the pair of the new one, then enters it; the result says whether
// the pointer is over a viewport. Staying in the same one sends nothing, so this can run on each
// mouse move.
bool ImageWindow::SetViewportUnderPointer(GPU::FastViewport* v, const IPoint& global)
{
    if (v == UnderPointer)
        return v != nullptr;
    leaveViewport();
    if (!v)
        return false;
    if (v != GetActiveViewport() && v != Pair->GetSplitterViewport()) {
        const int index = Pair->IndexOfViewport(v);
        // Only the two image viewports are passed on as a tab; the splitter must not become the
        // current one.
        if (index == 0 || index == 1)
            Pair->SetTabIndex(index);
    }
    enterViewport(v, global);
    return true;
}

// Shows the other tab while the left button is held; mouseReleaseEvent switches back. It needs
// split mode 1 and the left button alone, so a press with a second button down does not start it.
// TabCompare is set before the switch, so listeners to the switch already find it on, and it stays
// nonzero until the release.
bool ImageWindow::tabCompareStep(Qt::MouseButtons buttons)
{
    if (GetSplitMode() != 1 || !TabClickToggle || buttons != Qt::LeftButton || !isEnabled())
        return false;
    TabCompare = 1;
    SetCurrentTab(GetCurrentTab() == 0 ? 1 : 0, true);
    return true;
}

void ImageWindow::openDividerMenu(const QPoint& global)
{
    auto* menu = new QMenu(this);
    // popup returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (int share : {25, 33, 50, 66, 75}) {
        QAction* action = menu->addAction(tr("%1%").arg(share));
        action->setData(share);
    }
    connect(menu, &QMenu::triggered, this, &ImageWindow::OnMenuSplitDivider);
    menu->popup(global);
}

bool ImageWindow::mousePressEvent(QEvent* event, std::int64_t now, bool doubleClick)
{
    auto* m = static_cast<QMouseEvent*>(event);
    const IPoint global = globalOf(m->screenPos());
    // A left press looks the viewport up again because moves stop doing so while that button is
    // held. A double click stays with the viewport of the press before it.
    if (!doubleClick && m->button() == Qt::LeftButton)
        SetViewportUnderPointer(viewportOnGpu(global), global);
    // Over the splitter no tool is asked. A double click centres the divider, a left press starts
    // dragging it, and a press with only the right button down opens the menu.
    if (GetSplitMode() == 2 && UnderPointer && UnderPointer == Pair->GetSplitterViewport()) {
        if (doubleClick)
            Layout->SetDividerPosition(0.5);
        else if (m->button() == Qt::LeftButton)
            Layout->BeginDividerDrag(global);
        else if (m->buttons() == Qt::RightButton)
            openDividerMenu(qpoint(global));
        return true;
    }
    if (AbstractTool* tool = receiver()) {
        Qt::MouseButtons buttons = m->buttons();
        Qt::KeyboardModifiers modifiers = m->modifiers();
        if (!TemporaryActive) {
            // The tool still believes this button is down from before the episode.
            if (Correction[0] & std::uint32_t(m->button())) {
                // This press ends the mismatch: the tool never heard of the release during the
                // episode, so it must not get a second press. With the bit gone, later events show
                // the button as it really is.
                Correction[0] &= ~std::uint32_t(m->button());
                return false;
            }
            buttons = correctButtons(buttons);
            modifiers = correctModifiers(modifiers);
        }
        IPoint pos = toActive(global);
        PenState* pen = PenRecords->Find(doubleClick ? PenTracker::DoubleClick : PenTracker::Press, now,
                                         m->button(), m->buttons());
        bool accepted = false;
        if (doubleClick)
            tool->MouseDoubleClick(pos, buttons, modifiers, m->button(), &accepted, now, pen);
        else
            tool->MousePress(pos, buttons, modifiers, m->button(), &accepted, now, pen);
        if (accepted)
            return true;
    }
    // Reached only if no tool accepted the press, so a tool in use takes precedence over comparing
    // tabs.
    return tabCompareStep(m->buttons());
}

bool ImageWindow::mouseReleaseEvent(QEvent* event, std::int64_t now)
{
    auto* m = static_cast<QMouseEvent*>(event);
    const IPoint global = globalOf(m->screenPos());
    // The tab goes back before the receiver is chosen, so the release goes to the tool that
    // handles the restored tab.
    if (TabCompare != 0 && m->button() == Qt::LeftButton) {
        TabCompare = 2;
        SetCurrentTab(GetCurrentTab() == 0 ? 1 : 0, true);
        TabCompare = 0;
    }
    if (Layout->IsDraggingDivider())
        Layout->EndDividerDrag(global);
    bool accepted = false;
    if (AbstractTool* tool = receiver()) {
        Qt::MouseButtons buttons = m->buttons();
        Qt::KeyboardModifiers modifiers = m->modifiers();
        bool deliver = true;
        if (!TemporaryActive) {
            // A button pressed during the episode was never shown to the tool.
            if (Correction[2] & std::uint32_t(m->button())) {
                // The tool never saw this button go down, so its release is swallowed too.
                // Clearing the bit lets the next press of it through.
                Correction[2] &= ~std::uint32_t(m->button());
                deliver = false;
            }
            buttons = correctButtons(buttons);
            modifiers = correctModifiers(modifiers);
        }
        if (deliver) {
            IPoint pos = toActive(global);
            PenState* pen = PenRecords->Find(PenTracker::Release, now, m->button(), m->buttons());
            tool->MouseRelease(pos, buttons, modifiers, m->button(), &accepted, now, pen);
        }
    }
    // Comes after the tool's release on purpose: the viewport was held fixed during the drag, and
    // a tool should get the release before any leave.
    if (m->button() == Qt::LeftButton)
        SetViewportUnderPointer(viewportOnGpu(global), global);
    return accepted;
}

bool ImageWindow::mouseMoveEvent(QEvent* event, std::int64_t now)
{
    auto* m = static_cast<QMouseEvent*>(event);
    const IPoint global = globalOf(m->screenPos());
    // The drawing area takes the focus only when the pointer is at least a tenth of the size away
    // from each edge. At a width of 1000 that is x from 100 to 899, so brushing past the rim does
    // not steal the focus.
    if (Gpu && !Gpu->hasFocus()) {
        const int mx = Gpu->width() / 10;
        const int my = Gpu->height() / 10;
        const QPoint local = m->pos();
        if (local.x() >= mx && local.x() < Gpu->width() - mx && local.y() >= my &&
            local.y() < Gpu->height() - my)
            Gpu->setFocus(Qt::MouseFocusReason);
    }
    Overlays->SetMouseMark(global);
    if (Layout->IsDraggingDivider()) {
        Layout->DragDivider(global);
        return true;
    }
    // While the left button is down the viewport stays fixed, so a drag that strays over the other
    // viewport or the splitter remains with the tool that started it.
    if (!(m->buttons() & Qt::LeftButton))
        SetViewportUnderPointer(viewportOnGpu(global), global);
    AbstractTool* tool = receiver();
    if (!tool)
        return false;
    Qt::MouseButtons buttons = m->buttons();
    Qt::KeyboardModifiers modifiers = m->modifiers();
    if (!TemporaryActive) {
        buttons = correctButtons(buttons);
        modifiers = correctModifiers(modifiers);
    }
    IPoint pos = toActive(global);
    PenState* pen = PenRecords->Find(PenTracker::Move, now, Qt::NoButton, m->buttons());
    bool accepted = false;
    tool->MouseMove(pos, buttons, modifiers, &accepted, now, pen);
    return accepted;
}

// Lets the tool follow the pointer while a pop-up holds the mouse. Whether the tool accepts the
// move is ignored, since the event belongs to the pop-up and must still reach it.
void ImageWindow::followPopupMove(QEvent* event, std::int64_t now)
{
    auto* m = static_cast<QMouseEvent*>(event);
    const IPoint global = globalOf(m->screenPos());
    // Over a pop-up the drawing area counts only where it is the window on top.
    GPU::FastViewport* v = Pair->ViewportAt(qpoint(global), true);
    if (!v && !UnderPointer) {
        QWidget* below = QApplication::widgetAt(qpoint(global));
        if (!below)
            below = QApplication::activePopupWidget();
        if (below && below != PopupBelow) {
            // The pop-up's grab kept the cursor of the widget below from being set; setting it
            // afresh makes the platform show it again.
            PopupBelow = below;
            const bool own = below->testAttribute(Qt::WA_SetCursor);
            const QCursor cursor = below->cursor();
            below->setCursor(cursor.shape() == Qt::BlankCursor ? Qt::IBeamCursor : Qt::BlankCursor);
            // A cursor the widget set itself is put back. An inherited one must be unset instead,
            // or the widget would stop following its parent's cursor.
            if (own)
                below->setCursor(cursor);
            else
                below->unsetCursor();
        }
        return;
    }
    if (!v) {
        PopupBelow = nullptr;
        SetViewportUnderPointer(nullptr, global);
        return;
    }
    PopupBelow = Gpu;
    SetViewportUnderPointer(v, global);
    AbstractTool* tool = receiver();
    if (!tool)
        return;
    Qt::MouseButtons buttons = m->buttons();
    Qt::KeyboardModifiers modifiers = m->modifiers();
    if (!TemporaryActive) {
        buttons = correctButtons(buttons);
        modifiers = correctModifiers(modifiers);
    }
    IPoint pos = toActive(global);
    bool accepted = false;
    tool->MouseMove(pos, buttons, modifiers, &accepted, now,
                    PenRecords->Find(PenTracker::Move, now, Qt::NoButton, m->buttons()));
}

void ImageWindow::wheelStep(const IPoint& pos, Qt::KeyboardModifiers modifiers, int steps)
{
    // wheelEvent has already returned if no viewport is active, and the zoom below relies on that.
    GPU::FastViewport* active = GetActiveViewport();
    if (!(modifiers & Qt::AltModifier)) {
        DPoint pivot = GetImagePivot();
        const DPoint scale = GetImageScale();
        if (modifiers & Qt::ControlModifier)
            pivot.x -= wheelScroll * steps / scale.x;
        else
            pivot.y -= wheelScroll * steps / scale.y;
        SetImagePivot(pivot, true);
        return;
    }
    const double zoom = GetImageZoom();
    double next = zoom;
    for (int i = 0; i < std::abs(steps); ++i)
        next = steps > 0 ? nextZoomIn(next) : nextZoomOut(next);
    // At the end of the zoom range the steps leave the value unchanged, and then the pivot must
    // not move either.
    if (next == zoom)
        return;
    // The image point under the pointer stays in place.
    const DPoint q = active->ViewportToImageF(DPoint(pos.x, pos.y));
    const DPoint p = GetImagePivot();
    // The pivot's distance from the pointer shrinks by the same factor as the zoom grows. With the
    // pointer at image x 100, the pivot at 200 and the zoom going from 1 to 2, the pivot becomes
    // 100 + 100 * 1 / 2 = 150. The pointer stays 100 viewport pixels left of the centre: (200 -
    // 100) * 1 = (150 - 100) * 2.
    SetImagePivotZoom(DPoint(q.x + (p.x - q.x) * zoom / next, q.y + (p.y - q.y) * zoom / next), next, true);
}

bool ImageWindow::wheelEvent(QEvent* event, std::int64_t now)
{
    auto* w = static_cast<QWheelEvent*>(event);
    // While tabs are compared or the pointer is on the splitter, the wheel is swallowed so that
    // the view cannot move.
    if (TabCompare != 0 || (UnderPointer && UnderPointer == Pair->GetSplitterViewport()))
        return true;
    GPU::FastViewport* active = GetActiveViewport();
    if (!active)
        return false;
    const IPoint global = globalOf(w->globalPosition());
    IPoint pos = toActive(global);
    const QPoint delta = w->angleDelta();
    if (AbstractTool* tool = receiver()) {
        Qt::MouseButtons buttons = w->buttons();
        Qt::KeyboardModifiers modifiers = w->modifiers();
        if (!TemporaryActive) {
            buttons = correctButtons(buttons);
            modifiers = correctModifiers(modifiers);
        }
        bool accepted = false;
        // The two axes go to the tool as separate calls, 1 for horizontal and 2 for vertical. If
        // either is accepted, the built-in scroll and zoom are skipped.
        if (delta.x() != 0)
            tool->MouseWheel(pos, buttons, modifiers, delta.x(), 1, &accepted, now);
        if (delta.y() != 0) {
            bool taken = false;
            tool->MouseWheel(pos, buttons, modifiers, delta.y(), 2, &taken, now);
            accepted = accepted || taken;
        }
        if (accepted)
            return true;
    }
    const ISize image = active->GetBaseImageSize();
    if (image.width <= 0 || image.height <= 0)
        return true;
    // With Alt held, xcb may report a vertical wheel as a horizontal one: the axis that
    // carries the delta counts.
    const int axis = delta.y() != 0 ? 1 : 0;
    const int d = axis == 1 ? delta.y() : delta.x();
    // Fine wheels and touchpads send less than a notch at a time, so the remainder is kept per
    // axis. Three deltas of 50 add up to 150, which is one step with 30 left over. The division
    // rounds towards zero, so -150 gives -1 and keeps -30.
    WheelRest[axis] += d;
    const int steps = WheelRest[axis] / wheelNotch;
    WheelRest[axis] -= steps * wheelNotch;
    if (steps != 0)
        wheelStep(pos, w->modifiers(), steps);
    return false;
}

bool ImageWindow::keyEvent(QEvent* event, std::int64_t now, bool press)
{
    auto* k = static_cast<QKeyEvent*>(event);
    const int key = k->key();
    const bool repeat = k->isAutoRepeat();
    if (key == Qt::Key_Space) {
        if (!press) {
            // Letting Space go ends the hand tool only. With another temporary tool active the key
            // is left to others.
            if (!TemporaryActive || TemporaryTool != Hand.get())
                return false;
            // A held key may repeat as pairs of release and press. Only the real release ends the
            // panning, but the repeated ones are swallowed too.
            if (!repeat)
                SwitchTemporaryHand(-1);
            return true;
        }
        if (TemporaryActive)
            return TemporaryTool == Hand.get();
        const bool leftDown = (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
        // Panning does not start in the middle of a left drag unless the tool allows it, nor when
        // neither viewport is active.
        if ((Tool && !Tool->CanPanWhileDragging() && leftDown) || GetActiveIndex() == 2)
            return false;
        if (!repeat) {
            SwitchTemporaryHand(1);
            // beginTemporary has just stored the live buttons in this slot. Passing them on as a
            // press at the start position lets the hand tool take over the drag without a new
            // click.
            if (Correction[0] & Qt::LeftButton) {
                // The drag in progress goes on as a pan.
                IPoint start = StartPosition;
                bool accepted = false;
                Hand->MousePress(start, Qt::MouseButtons(Correction[0]), Qt::KeyboardModifiers(Correction[1]),
                                 Qt::LeftButton, &accepted, now, nullptr);
            }
        }
        return true;
    }
    bool accepted = false;
    if (TemporaryActive) {
        if (handlesActive(TemporaryTool)) {
            if (press)
                TemporaryTool->KeyPress(key, k->modifiers(), repeat, &accepted, now);
            else
                TemporaryTool->KeyRelease(key, k->modifiers(), repeat, &accepted, now);
        }
        // During an episode keys reach the temporary tool uncorrected, and neither the current nor
        // the passive tool is offered them.
        return accepted;
    }
    const std::uint32_t flag = modifierOfKey(key);
    // A press is checked against the modifiers the tool still believes held, a release against
    // those it never saw go down. If Shift was held at the start and released during the episode,
    // the next Shift press only clears its bit. The tool thus never gets two presses in a row.
    std::uint32_t& pending = Correction[press ? 1 : 3];
    if (flag != 0 && (pending & flag)) {
        pending &= ~flag;
        return false;
    }
    const Qt::KeyboardModifiers modifiers = correctModifiers(k->modifiers());
    if (handlesActive(Tool)) {
        if (press)
            Tool->KeyPress(key, modifiers, repeat, &accepted, now);
        else
            Tool->KeyRelease(key, modifiers, repeat, &accepted, now);
    }
    // The passive tool gets a key only if the current tool did not accept it.
    if (!accepted && Passive) {
        if (press)
            Passive->KeyPress(key, modifiers, repeat, &accepted, now);
        else
            Passive->KeyRelease(key, modifiers, repeat, &accepted, now);
    }
    return accepted;
}

bool ImageWindow::otherObjectEvent(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Hide) && widget->isWindow() && isPopupOrToolWindow(widget)) {
        if (type == QEvent::Show) {
            ++OpenPopups;
        } else if (OpenPopups > 0 && --OpenPopups == 0) {
            PopupBelow = nullptr;
        }
        return false;
    }
    // Moves with the left button down belong to a drag inside the pop-up and are not passed on to
    // the tool.
    if (type == QEvent::MouseMove && OpenPopups > 0 && isPopupOrToolWindow(widget->window()) &&
        !(static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton))
        followPopupMove(event, CurrentTime());
    return false;
}

// Returns true when the event is used up; eventFilter then accepts it and stops it there.
bool ImageWindow::gpuEvent(QEvent* event, std::int64_t now)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return mousePressEvent(event, now, false);
    case QEvent::MouseButtonDblClick:
        return mousePressEvent(event, now, true);
    case QEvent::MouseButtonRelease:
        return mouseReleaseEvent(event, now);
    case QEvent::MouseMove:
        return mouseMoveEvent(event, now);
    case QEvent::Enter: {
        const IPoint global = globalOf(static_cast<QEnterEvent*>(event)->screenPos());
        GPU::FastViewport* v = viewportOnGpu(global);
        // The pointer may enter at a spot no viewport covers, such as a gap; the active viewport
        // then stands in, so the tool still gets its enter.
        SetViewportUnderPointer(v ? v : GetActiveViewport(), global);
        return false;
    }
    case QEvent::Leave:
        Overlays->SetMouseMark(IPoint(0, 0));
        leaveViewport();
        return false;
    case QEvent::Wheel:
        return wheelEvent(event, now);
    case QEvent::KeyPress:
        return keyEvent(event, now, true);
    case QEvent::KeyRelease:
        return keyEvent(event, now, false);
    case QEvent::TabletMove:
    case QEvent::TabletPress:
    case QEvent::TabletRelease: {
        if (TemporaryActive || (UnderPointer && UnderPointer == Pair->GetSplitterViewport()) ||
            !handlesActive(Tool))
            return false;
        const PenTracker::Kind kind = event->type() == QEvent::TabletMove    ? PenTracker::Move
                                      : event->type() == QEvent::TabletPress ? PenTracker::Press
                                                                             : PenTracker::Release;
        // Pen data is only stored here. The event stays unhandled, so Qt follows it with a mouse
        // event of the same kind, whose handler looks the stored state up and passes it to the
        // tool.
        PenRecords->Store(kind, now, penOf(*static_cast<QTabletEvent*>(event)));
        return false;
    }
    default:
        return false;
    }
}

bool ImageWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (!Pair)
        return QFrame::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    // Proximity events go to the application and not to a widget, so they are handled before the
    // tests on the watched object.
    if (type == QEvent::TabletEnterProximity || type == QEvent::TabletLeaveProximity) {
        auto* t = static_cast<QTabletEvent*>(event);
        PenRecords->Proximity(type == QEvent::TabletEnterProximity, t->deviceType(), t->pointerType());
    }
    placeProgressFromFilter(watched, event);
    if (watched == Layout->ProgressWidget())
        return QFrame::eventFilter(watched, event);
    if (NavigatorObject && watched == NavigatorObject) {
        if (type == QEvent::Show)
            attachNavigatorToTools();
        else if (type == QEvent::Hide)
            detachNavigatorFromTools();
        return QFrame::eventFilter(watched, event);
    }
    // Pen proximity, the progress widget and the navigator are handled above because they matter
    // even while the view is hidden. Pointer and key input does not.
    if (!isVisible())
        return QFrame::eventFilter(watched, event);
    // The clock is read only for the view's own input: the filter sees every event of the
    // program.
    if (watched != Gpu)
        return otherObjectEvent(watched, event) || QFrame::eventFilter(watched, event);
    if (!gpuEvent(event, CurrentTime()))
        return QFrame::eventFilter(watched, event);
    // An event left unaccepted would travel on to the drawing area's parents.
    event->accept();
    return true;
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
            // Hiding the view leaves a mark on the progress widget, and the next Show event brings
            // the widget back only if it finds that mark.
            progress->setProperty("ReshowProgress", 1);
            if (progress->isVisible())
                progress->hide();
        }
        break;
    case QEvent::ContextMenu:
        // A context menu request made with the mouse is stopped here and left to the parent,
        // because the right button belongs to the tools. Requests from the keyboard or under the
        // custom policy go the normal way.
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
