/*
 * Keeps the pan and scale that place a base image in an area of a GPU widget, converts coordinates
 * between image and viewport, and paces repaints. The requested pivot and zoom are stored apart
 * from the applied ones, so UpdateView can apply them again after a resize or a new image.
 * viewState tells the phase: below 0 the view must be worked out at the next showing, 0 holds back
 * move signals and repaints during a recalculation, above 0 is live. Most changes end in Repaint,
 * whose timer leads through timerEvent to a frame request; RestartFrameTimer re-arms or stops it.
 */
#include "display/FastViewport.h"

#include "colour/ProfileRegistry.h"
#include "display/Decoration.h"
#include "display/DrawItem.h"
#include "display/GPUWidget.h"
#include "display/SelectionDI.h"
#include "frame/RoundHalfAway.h"
#include "pixels/DataPyramid.h"

#include <QApplication>
#include <QTimerEvent>

#include <chrono>
#include <cmath>
#include <thread>

namespace Zenfa::GPU {

namespace {

// The single-precision 1e-6 used as a double.
constexpr double kEpsilon = double(1e-6f);
// Added to the far edge of a rectangle of zero width or height, so that its two sides differ.
constexpr double kWiden = double(1e-5f);
// Stands for no known base size. It can't be a real one, and it makes UpdateBaseImage take over
// the next size without rescaling the requested pivot.
const ISize kNoBaseSize{-666, -666};

// One clock shared by all viewports, created at first use.
ViewportClock& clockSeam()
{
    static ViewportClock clock;
    return clock;
}

std::int64_t nowMS()
{
    const ViewportClock& c = clockSeam();
    if (c.now)
        return c.now();
    // The steady clock does not jump when the system time is changed. Its start is arbitrary, so
    // only differences between two readings mean anything.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void sleepMS(int ms)
{
    const ViewportClock& c = clockSeam();
    if (c.sleep)
        c.sleep(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The truncating conversion: NaN and values outside 32 bits give INT32_MIN, as the processor's.
std::int32_t truncToInt(double v)
{
    // Written as a negated range test so that NaN, which fails every comparison, ends up here too.
    // The lower bound is one below INT32_MIN because -2147483648.5 still truncates to a valid
    // value.
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return INT32_MIN;
    return std::int32_t(v);
}

bool within(const DPoint& a, const DPoint& b)
{
    // The tolerance applies to each axis by itself. A NaN coordinate never counts as equal.
    return std::fabs(a.x - b.x) <= kEpsilon && std::fabs(a.y - b.y) <= kEpsilon;
}

// The zoom factor kept to three decimals within the zoom limits.
double limitedZoom(double z)
{
    if (z < 0.01)
        return 0.01;
    if (z > 64.0)
        return 64.0;
    // A zoom of 0.33333 becomes 333.33, is rounded to 333 and comes back as 0.333.
    return double(std::int64_t(roundHalfAwayReal(z * 1000.0))) / 1000.0;
}

// Six decimals, truncated toward zero in 64 bits; larger factors are whole numbers already.
double truncatedZoom(double z)
{
    const double m = z * 1000000.0;
    // The bound lies just under the largest 64-bit integer, so the conversion can't overflow. Two
    // thirds becomes 666666 and then 0.666666, so a positive zoom is not rounded up past an exact
    // fit.
    if (std::fabs(m) < 9.0e18)
        return double(std::int64_t(m)) / 1000000.0;
    return std::trunc(z);
}

double appliedScale(double z)
{
    // Keeps the scale above zero, since the mappers divide by it.
    if (z < kEpsilon)
        return kEpsilon;
    // Snaps to exactly 1 what truncation left just short of it: 0.9999995 is cut to 0.999999,
    // which still falls in this range.
    if (z >= double(0.999999f) && z <= 1.000001)
        return 1.0;
    return z;
}

} // namespace

void SetViewportClock(const ViewportClock& clock)
{
    // Takes effect for every viewport at once, but an existing one keeps the clockStart it read
    // from the earlier clock. A clock member left empty falls back to the system's.
    clockSeam() = clock;
}

FastViewport::FastViewport()
{
    setObjectName(QStringLiteral("FastViewport"));
    clockStart = nowMS();
    outlineScheme.scheme = {QColor(255, 255, 255, 255), QColor(0, 0, 0, 255), 4};
    secondScheme.scheme = {QColor(240, 240, 200, 255), QColor(15, 15, 15, 255), 4};
    checkerScheme.scheme = {QColor(214, 214, 214, 255), QColor(255, 255, 255, 255), 8};
    // There may be no registry; the viewport is then simply not told of profile changes.
    if (auto* registry = DataStorage::cManagerCMM_Profile::instance())
        connect(registry, &DataStorage::cManagerCMM_Profile::ProfileChanged, this,
                &FastViewport::MonitorProfileChanged);
    initCaption();
}

FastViewport::~FastViewport()
{
    killTimer_();
    // The caption goes with the viewport: taken off the list without asking for a frame.
    const int captionAt = decorationIndex(&caption);
    // A negative index means the caption is not on the list.
    if (captionAt >= 0)
        unlistDecoration(captionAt);
    // The items in sources belong to the viewport and are deleted with it.
    for (DrawItemWO* item : sources)
        delete item;
    sources.clear();
    monitorProfile = {};
}

// ---- geometry and attachment

void FastViewport::SetGPUWidget(GPUWidget* w)
{
    if (w == widget)
        return;
    // Remembered so that moving to a widget with the same profile does not recreate the image
    // data.
    Zenfa::CMM::cProfile::ptr_t previous = monitorProfile;
    if (widget) {
        disconnect(widget, nullptr, this, nullptr);
        // Detached from the widget's destroyed signal, the widget is a plain QWidget by then: its
        // context went with its own destructor, and none of its calls may be made any more.
        const bool alive = qobject_cast<GPUWidget*>(static_cast<QObject*>(widget)) != nullptr;
        // GPU data has to be released while the old widget's context is current. OnCleanupGPU
        // reads the member widget, so this must also come before the new one is stored.
        if (alive && widget->HasContext() && widget->MakeCurrent()) {
            OnCleanupGPU(false);
            widget->DoneCurrent();
        }
        monitorProfile = {};
    }
    widget = w;
    if (!widget)
        return;
    connect(widget, &GPUWidget::ScreenChanged, this, &FastViewport::OnScreenChanged);
    connect(widget, &GPUWidget::VisibleChanged, this, &FastViewport::OnVisibleChanged);
    connect(widget, &GPUWidget::CleanupGPU, this, &FastViewport::OnCleanupGPU);
    // Direct connections make the paint handlers run inside the widget's emit and finish before it
    // continues.
    connect(widget, &GPUWidget::TestPaintGPU, this, &FastViewport::OnTestPaintGPU, Qt::DirectConnection);
    connect(widget, &GPUWidget::PaintGPU, this, &FastViewport::OnPaintGPU, Qt::DirectConnection);
    if (auto* registry = DataStorage::cManagerCMM_Profile::instance())
        monitorProfile = registry->GetProfile(DataStorage::cManagerCMM_Profile::ScreenProfileName(widget));
    // profileReplaced is called only when the profile differs, and a full repaint follows only
    // when it touched something visible.
    if (monitorProfile != previous && profileReplaced()) {
        fullRepaint = true;
        Repaint(1);
    }
    widget->RequestUpdate();
}

void FastViewport::SetGeometry(const IRect& r)
{
    if (r == area)
        return;
    // The area is in widget coordinates. Before the view is live it is only stored, and
    // UpdateBaseImage uses it later.
    area = r;
    fullRepaint = true;
    PlaceCaption();
    if (viewState > 0) {
        // At 0 the recalculation emits no ViewportMoved and asks for no repaint; the resize is
        // reported once, by ViewportSized.
        viewState = 0;
        UpdateView();
        viewState = 1;
        emit ViewportSized(ISize(area.right - area.left, area.bottom - area.top));
    }
}

ISize FastViewport::GetSize() const
{
    return ISize(area.right - area.left, area.bottom - area.top);
}

QRect FastViewport::GetRect() const
{
    const ISize s = GetSize();
    return QRect(0, 0, s.width, s.height);
}

IPoint FastViewport::MapFromGlobal(IPoint global) const
{
    IPoint p = global;
    // Without a widget the point is taken to be in widget coordinates already, and only the area's
    // corner is subtracted.
    if (widget) {
        const QPoint q = widget->mapFromGlobal(QPoint(global.x, global.y));
        p = IPoint(q.x(), q.y());
    }
    return IPoint(p.x - area.left, p.y - area.top);
}

// ---- visibility

bool FastViewport::IsShown() const
{
    // Both the widget and the viewport's own flag must agree; a viewport switched on inside a
    // hidden widget is not shown.
    return widget && widget->isVisible() && shown;
}

bool FastViewport::visibleAndShown() const
{
    return IsShown();
}

void FastViewport::setVisible(bool set)
{
    if (set) {
        if (shown)
            return;
        shown = true;
        if (widget && widget->isVisible()) {
            fullRepaint = true;
            // A base image that arrived while hidden was put off by UpdateBaseImage, and is worked
            // out now.
            if (viewState < 0)
                UpdateBaseImage();
            Repaint(1);
        }
    } else {
        if (!shown)
            return;
        shown = false;
        // Asks the widget directly, because Repaint does nothing once shown is false, and the area
        // still has to be redrawn without this viewport.
        if (widget)
            widget->RequestUpdate();
    }
}

void FastViewport::OnVisibleChanged(bool show)
{
    if (!shown)
        return;
    if (show) {
        fullRepaint = true;
        if (viewState < 0)
            UpdateBaseImage();
    } else {
        // Marks the view as stale, so the next showing goes through UpdateBaseImage. Until then
        // SetGeometry only stores the area.
        viewState = -1;
        killTimer_();
    }
}

void FastViewport::OnScreenChanged()
{
    fullRepaint = true;
}

// ---- base image

DataStorage::DataPyramid* FastViewport::baseImage() const
{
    for (DrawItemWO* item : sources) {
        // The first visible base image item decides. If its source has no levels the result is
        // null, and later items are not tried.
        if (!item->IsVisible() || item->GetKind() != KindBaseImage)
            continue;
        DataStorage::DataPyramid* p = item->GetSource();
        if (p && p->levelCount() > 0)
            return p;
        return nullptr;
    }
    return nullptr;
}

ISize FastViewport::GetBaseImageSize() const
{
    DataStorage::DataPyramid* p = baseImage();
    return p ? p->level(0).size() : ISize(0, 0);
}

DPoint FastViewport::GetScaledImageSize() const
{
    const ISize s = GetBaseImageSize();
    return DPoint(s.width * scale.x, s.height * scale.y);
}

DrawItemWO* FastViewport::FindSourceItem(DataStorage::DataPyramid* source) const
{
    // Null finds no item, which sourceOffset turns into an offset of zero, so mapping with a null
    // source means the base image.
    if (!source)
        return nullptr;
    for (DrawItemWO* item : sources)
        if (item->GetSource() == source)
            return item;
    return nullptr;
}

// ---- view arithmetic

void FastViewport::SetImagePivot(const DPoint& pivot, bool onlyIfChanged)
{
    const ISize image = GetBaseImageSize();
    const double a = image.width * scale.x;
    const double b = image.height * scale.y;
    const double w = area.right - area.left;
    const double h = area.bottom - area.top;

    // Works out the pan of one axis in whole viewport pixels so that pivot p is centred, unless
    // that would show space beyond the image. With extent 2000, view 800 and scale 2, pivot 500
    // gives 1000 - 400 = 600, pivot 100 gives -200 and is held at 0, and pivot 950 gives 1500 and
    // is held at 1200. An extent of 400 in the same view is centred at -200.
    auto axis = [](double extent, double view, double p, double s, bool unclamped) {
        if (std::fabs(extent) <= kEpsilon)
            return 0.0;
        const double t = p * s - 0.5 * view;
        double v;
        if (unclamped)
            v = t;
        else if (view >= extent)
            v = 0.5 * extent - 0.5 * view;
        else if (t < 0)
            v = 0.0;
        else
            v = std::min(extent - view, t);
        return roundHalfAwayReal(v);
    };
    // A positive scrollMode frees the horizontal axis from the limits, a negative one the vertical
    // axis.
    const double x = axis(a, w, pivot.x, scale.x, scrollMode > 0);
    const double y = axis(b, h, pivot.y, scale.y, scrollMode < 0);

    // Leaves before requestedPivot is touched, so an unchanged pan causes neither a signal nor a
    // repaint.
    if (onlyIfChanged && std::fabs(x - pan.x) <= kEpsilon && std::fabs(y - pan.y) <= kEpsilon)
        return;
    pan = DPoint(x, y);

    if (scrollMode != 0) {
        requestedPivot = pivot;
    } else {
        // Replaces the request by the centre of what is really shown after limiting: pan 0 with
        // view 800 at scale 2 shows 0 to 400, so the pivot becomes 200. With a scrollMode set the
        // pivot is kept as given.
        DPoint p1(pan.x / scale.x, pan.y / scale.y);
        DPoint p2((pan.x + w) / scale.x, (pan.y + h) / scale.y);
        if (p1.x == p2.x)
            p2.x += kWiden;
        if (p1.y == p2.y)
            p2.y += kWiden;
        requestedPivot = DPoint((p1.x + p2.x) * 0.5, (p1.y + p2.y) * 0.5);
    }
    imagePivot = requestedPivot;

    if (viewState < 1)
        return;
    // Compared with the last pivot sent out, not with the previous one, so moves made silently are
    // reported by the next live call.
    if (!within(imagePivot, reportedPivot)) {
        reportedPivot = imagePivot;
        emit ViewportMoved(imagePivot);
    }
    Repaint(1);
}

void FastViewport::SetImageZoom(const DPoint& pivot, const DPoint& zoom, bool limit)
{
    // The same zoom needs only the pivot moved, and even that only if the pan changes.
    if (std::fabs(scale.x - zoom.x) <= kEpsilon && std::fabs(scale.y - zoom.y) <= kEpsilon) {
        SetImagePivot(pivot, true);
        return;
    }
    // Infinite and NaN factors are refused. Only the x factor is used, and both axes get the same
    // scale.
    if (!std::isfinite(zoom.x))
        return;
    const double z = limit ? limitedZoom(zoom.x) : truncatedZoom(zoom.x);
    // The request keeps the value before appliedScale snaps or floors it, so it can differ
    // slightly from scale.
    requestedZoom = DPoint(z, z);
    scale.x = appliedScale(z);
    scale.y = appliedScale(z);
    if (viewState > 0) {
        // Holding viewState at 0 stops SetImagePivot from signalling and repainting on its own, so
        // a zoom is reported by ImageZoomed alone.
        viewState = 0;
        SetImagePivot(pivot, false);
        viewState = 1;
        emit ImageZoomed(scale.x);
        Repaint(1);
    } else {
        SetImagePivot(pivot, false);
    }
}

// When the applied scale already matches the request, only the pivot is worked out again, for
// instance after a resize.
void FastViewport::UpdateView()
{
    if (within(scale, requestedZoom))
        SetImagePivot(requestedPivot, true);
    else
        SetImageZoom(requestedPivot, requestedZoom, false);
}

void FastViewport::UpdateBaseImage()
{
    DataStorage::DataPyramid* base = baseImage();
    const ISize size = base ? base->level(0).size() : ISize(0, 0);
    // Without a usable image the view goes back to 1:1 at the origin. The reported pivot of (-1,
    // -1) differs from any pivot inside an image, so the next one is announced.
    if (size.width < 1 || size.height < 1) {
        scale = DPoint(1, 1);
        pan = DPoint(0, 0);
        imagePivot = DPoint(0, 0);
        reportedPivot = DPoint(-1, -1);
        emit SetBaseImage();
        return;
    }
    // Puts the work off until the viewport is shown; no SetBaseImage signal is sent before that.
    if (!IsShown()) {
        viewState = -1;
        return;
    }
    if (size != baseSize) {
        // Keeps the same relative spot in view when the image size changes: pivot 250 of 1000
        // becomes 500 of 2000. The division is sound because sizes below 1 returned earlier and
        // never reach baseSize.
        if (baseSize != kNoBaseSize) {
            requestedPivot.x *= double(size.width) / baseSize.width;
            requestedPivot.y *= double(size.height) / baseSize.height;
        }
        baseSize = size;
    }
    viewState = 0;
    UpdateView();
    viewState = 1;
    emit SetBaseImage();
}

void FastViewport::ZoomActualPixels()
{
    const ISize s = GetBaseImageSize();
    // The centre is in whole pixels, as the division is between integers: a width of 101 gives 50.
    SetImageZoom(DPoint(s.width / 2, s.height / 2), DPoint(1, 1), false);
}

void FastViewport::FitImage(bool limit)
{
    const ISize s = GetBaseImageSize();
    FitRect(IRect(0, 0, s.width, s.height), limit);
}

void FastViewport::FitRect(const IRect& r, bool limit)
{
    const double w = area.right - area.left;
    const double h = area.bottom - area.top;
    // An empty viewport has nothing to fit into, so the image goes to 1:1 instead.
    if (w <= 0 || h <= 0) {
        ZoomActualPixels();
        return;
    }
    const double rw = double(r.right) - r.left;
    const double rh = double(r.bottom) - r.top;
    // With both sides zero there would be no finite ratio, so the view is left alone. FitImage
    // ends here when there is no base image.
    if (rw == 0 && rh == 0)
        return;
    // A zero side gives an infinite ratio, so the other side decides.
    const double z0 = std::min(w / rw, h / rh);
    // A view of 800 by 600 and a rectangle of 400 by 200 give ratios 2 and 3, and the smaller one
    // fits both sides. Any limiting is done here, so SetImageZoom is told not to repeat it.
    const double z = limit ? limitedZoom(z0) : truncatedZoom(z0);
    SetImageZoom(DPoint((double(r.left) + r.right) / 2, (double(r.top) + r.bottom) / 2), DPoint(z, z), false);
}

void FastViewport::SetRequestedPivot(const DPoint& p)
{
    // Only stores the request; the next UpdateView applies it. Clearing baseSize marks the pivot
    // as meant for the coming image, so it is not rescaled from the old size.
    requestedPivot = p;
    baseSize = kNoBaseSize;
}

void FastViewport::SetRequestedView(const DPoint& p, const DPoint& z)
{
    requestedPivot = p;
    requestedZoom = z;
    baseSize = kNoBaseSize;
}

bool FastViewport::IsViewConstrained() const
{
    // True while a stored request has not been applied yet, or when appliedScale moved the scale
    // away from the requested zoom.
    return !within(scale, requestedZoom) || !within(imagePivot, requestedPivot);
}

// ---- coordinate mappers

DPoint FastViewport::sourceOffset(DataStorage::DataPyramid* source) const
{
    DrawItemWO* item = FindSourceItem(source);
    // A null or unknown source and the base image itself have no offset; other items are placed
    // relative to the base image.
    if (!item || item->GetKind() == KindBaseImage)
        return DPoint(0, 0);
    return item->GetOffset();
}

DPoint FastViewport::ImageToViewport(DPoint p, DataStorage::DataPyramid* source) const
{
    const DPoint o = sourceOffset(source);
    // Image point 100 at scale 2 with offset 10 and pan 50 gives 200 - 50 + 20 = 170, counted from
    // the corner of the viewport's area.
    return DPoint(p.x * scale.x - pan.x + o.x * scale.x, p.y * scale.y - pan.y + o.y * scale.y);
}

FastViewport::Segment FastViewport::ImageSegmentToViewport(const Segment& s,
                                                           DataStorage::DataPyramid* source) const
{
    const DPoint a = ImageToViewport(DPoint(s.x0, s.y0), source);
    const DPoint b = ImageToViewport(DPoint(s.x1, s.y1), source);
    return Segment{a.x, a.y, b.x, b.y};
}

IPoint FastViewport::ImageToViewportRounded(IPoint p, DataStorage::DataPyramid* source) const
{
    const DPoint v = ImageToViewport(DPoint(p.x, p.y), source);
    return IPoint(truncToInt(roundHalfAwayReal(v.x)), truncToInt(roundHalfAwayReal(v.y)));
}

DPoint FastViewport::ViewportToImageF(DPoint v, DataStorage::DataPyramid* source) const
{
    const DPoint o = sourceOffset(source);
    // The exact reverse of ImageToViewport: (170 + 50) / 2 - 10 = 100. Changes to one formula must
    // be mirrored in the other.
    return DPoint((v.x + pan.x) / scale.x - o.x, (v.y + pan.y) / scale.y - o.y);
}

IPoint FastViewport::ViewportToImage(IPoint v, DataStorage::DataPyramid* source) const
{
    const DPoint p = ViewportToImageF(DPoint(v.x, v.y), source);
    // Truncates instead of rounding, so 7.9 still belongs to pixel 7. Points between -1 and 0 also
    // give 0.
    return IPoint(truncToInt(p.x), truncToInt(p.y));
}

DPoint FastViewport::ScaleToViewport(DPoint d) const
{
    // For distances, not positions, so pan and offset play no part.
    return DPoint(d.x * scale.x, d.y * scale.y);
}

DPoint FastViewport::ScaleToImage(DPoint d) const
{
    return DPoint(d.x / scale.x, d.y / scale.y);
}

DRect FastViewport::ImageRectToViewportExact(DRect r, DataStorage::DataPyramid* source) const
{
    const DPoint a = ImageToViewport(DPoint(r.x1, r.y1), source);
    const DPoint b = ImageToViewport(DPoint(r.x2, r.y2), source);
    return DRect(a.x, a.y, b.x, b.y);
}

DRect FastViewport::ImageRectToViewportF(DRect r, DataStorage::DataPyramid* source) const
{
    DRect v = ImageRectToViewportExact(r, source);
    if (v.x1 == v.x2)
        v.x2 += kWiden;
    if (v.y1 == v.y2)
        v.y2 += kWiden;
    return v;
}

IRect FastViewport::ImageRectToViewport(IRect r, DataStorage::DataPyramid* source) const
{
    const DRect v = ImageRectToViewportF(DRect(r), source);
    // Each edge is rounded by itself, so rectangles that share an edge in the image also share it
    // in the viewport, without gaps or overlap.
    return IRect(truncToInt(roundHalfAwayReal(v.x1)), truncToInt(roundHalfAwayReal(v.y1)),
                 truncToInt(roundHalfAwayReal(v.x2)), truncToInt(roundHalfAwayReal(v.y2)));
}

DRect FastViewport::ViewportRectToImage(DRect r, DataStorage::DataPyramid* source) const
{
    const DPoint a = ViewportToImageF(DPoint(r.x1, r.y1), source);
    const DPoint b = ViewportToImageF(DPoint(r.x2, r.y2), source);
    DRect v(a.x, a.y, b.x, b.y);
    if (v.x1 == v.x2)
        v.x2 += kWiden;
    if (v.y1 == v.y2)
        v.y2 += kWiden;
    return v;
}

DRect FastViewport::ViewportRectToImageClipped(DataStorage::DataPyramid* source, bool clip) const
{
    const ISize s = GetSize();
    DRect r = ViewportRectToImage(DRect(0, 0, s.width, s.height), source);
    if (!clip || r.isEmpty())
        return r;
    // The limits are in the source's own coordinates, so its own size is used, and the base
    // image's when no source is given.
    ISize limit;
    if (source)
        limit = source->levelCount() > 0 ? source->level(0).size() : ISize(0, 0);
    else
        limit = GetBaseImageSize();
    // A view wholly past the image gives crossed edges: 1200 to 1500 on an image 1000 wide becomes
    // x1 = 1200 and x2 = 1000. Callers have to allow for that.
    r.x1 = std::max(0.0, r.x1);
    r.y1 = std::max(0.0, r.y1);
    r.x2 = std::min(double(limit.width), r.x2);
    r.y2 = std::min(double(limit.height), r.y2);
    return r;
}

DAffineTransform FastViewport::GetImageTransform(DataStorage::DataPyramid* source) const
{
    const DPoint origin = ImageToViewport(DPoint(0, 0), source);
    // The same mapping as ImageToViewport in matrix form, with the scale on the diagonal and the
    // translation in the last row.
    return DAffineTransform(scale.x, 0, 0, 0, scale.y, 0, origin.x, origin.y, 1);
}

DRect FastViewport::GetOutlineBounds() const
{
    DRect all;
    bool any = false;
    for (DrawItemWO* item : sources) {
        if (!item->IsVisible() || item->GetKind() != KindSelection)
            continue;
        auto* selection = dynamic_cast<SelectionDI*>(item);
        if (!selection)
            continue;
        DRect r = selection->GetBounds();
        if (r.isEmpty())
            continue;
        // Selection bounds are in the item's own coordinates, and the offset brings them into
        // those of the base image before they are joined.
        const DPoint o = item->GetOffset();
        r = DRect(r.x1 + o.x, r.y1 + o.y, r.x2 + o.x, r.y2 + o.y);
        // The first rectangle is taken as it is. Joining it with the empty start value would
        // stretch the result to the origin.
        all = any ? DRect(std::min(all.x1, r.x1), std::min(all.y1, r.y1), std::max(all.x2, r.x2),
                          std::max(all.y2, r.y2))
                  : r;
        any = true;
    }
    if (!any)
        return DRect(0, 0, 0, 0);
    const ISize limit = GetBaseImageSize();
    return DRect(std::max(0.0, all.x1), std::max(0.0, all.y1), std::min(double(limit.width), all.x2),
                 std::min(double(limit.height), all.y2));
}

// ---- effects

void FastViewport::effectChanged(int effect)
{
    // A hidden viewport skips the repaint, but the signal goes out either way.
    if (visibleAndShown()) {
        fullRepaint = true;
        Repaint(1);
    }
    emit EffectSchemeChanged(effect);
}

void FastViewport::SetBackgroundColor(const QColor& c)
{
    if (c == backgroundColor)
        return;
    backgroundColor = c;
    effectChanged(EffectBackground);
}

void FastViewport::SetOverlayColor(const QColor& c)
{
    if (c == overlayColor)
        return;
    overlayColor = c;
    effectChanged(EffectOverlay);
}

void FastViewport::setScheme(SchemeTexture& target, const EffectScheme& s, int effect)
{
    if (s == target.scheme)
        return;
    target.scheme = s;
    // Only marks the texture as outdated. RebuildEffectTextures draws it again later, so a scheme
    // can be changed without touching the GPU here.
    target.valid = false;
    effectChanged(effect);
}

void FastViewport::SetEffectScheme(const EffectScheme& s)
{
    setScheme(checkerScheme, s, EffectChecker);
}

void FastViewport::SetSecondEffectScheme(const EffectScheme& s)
{
    setScheme(secondScheme, s, EffectSecondChecker);
}

void FastViewport::SetOutlineScheme(const EffectScheme& s)
{
    setScheme(outlineScheme, s, EffectOutline);
}

// Builds just the textures whose valid flag is down, which setScheme and OnCleanupGPU see to, so
// repeated calls cost little.
void FastViewport::RebuildEffectTextures()
{
    if (!outlineScheme.valid) {
        MakeStripeTexture(outlineScheme.texture, outlineScheme.scheme.size, outlineScheme.scheme.first,
                          outlineScheme.scheme.second);
        outlineScheme.valid = true;
    }
    if (!secondScheme.valid) {
        MakeCheckerTexture(secondScheme.texture, secondScheme.scheme.size, secondScheme.scheme.first,
                           secondScheme.scheme.second);
        secondScheme.valid = true;
    }
    if (!checkerScheme.valid) {
        MakeCheckerTexture(checkerScheme.texture, checkerScheme.scheme.size, checkerScheme.scheme.first,
                           checkerScheme.scheme.second);
        checkerScheme.valid = true;
    }
}

bool FastViewport::IsEffectTextureValid(int effect) const
{
    switch (effect) {
    case EffectChecker:
        return checkerScheme.valid;
    case EffectSecondChecker:
        return secondScheme.valid;
    case EffectOutline:
        return outlineScheme.valid;
    // The background and overlay effects are plain colours without a texture and end up here.
    default:
        return false;
    }
}

// The pointer is to a member, so the viewport keeps ownership. It is returned even when the
// texture is outdated, which IsEffectTextureValid tells.
cTexture* FastViewport::GetEffectTexture(int effect)
{
    switch (effect) {
    case EffectChecker:
        return &checkerScheme.texture;
    case EffectSecondChecker:
        return &secondScheme.texture;
    case EffectOutline:
        return &outlineScheme.texture;
    default:
        return nullptr;
    }
}

// ---- cursor

void FastViewport::SetCursor(const QCursor& cursor)
{
    if (widget)
        widget->SetCursor(cursor);
}

void FastViewport::HideCursor()
{
    if (widget)
        widget->HideCursor();
}

// ---- monitor profile and GPU data

bool FastViewport::profileReplaced()
{
    bool counted = false;
    for (DrawItemWO* item : sources) {
        if (item->IsProfileIndependent())
            continue;
        // Hidden items are recreated too, so they are right when shown again; only visible ones
        // count towards a repaint.
        item->SourceRecreated(0);
        if (item->IsVisible())
            counted = true;
    }
    // RefreshImageTextures stands first in the condition so that it runs for each decoration,
    // whatever its flags say.
    for (Decoration* d : decorations)
        if (d->RefreshImageTextures() && (d->Flags() & Decoration::HasVisibleShapes))
            counted = true;
    return counted;
}

void FastViewport::MonitorProfileChanged(Zenfa::CMM::cProfile::ptr_t rNewProfile,
                                         Zenfa::CMM::cProfile::ptr_t rOldProfile)
{
    // Ignores changes that concern a profile other than the one in use here, and those that bring
    // nothing new.
    if (rOldProfile != monitorProfile || rNewProfile == monitorProfile)
        return;
    monitorProfile = rNewProfile;
    if (profileReplaced()) {
        fullRepaint = true;
        Repaint(1);
    }
}

void FastViewport::OnCleanupGPU(bool onlyVRAM_Objects)
{
    if (onlyVRAM_Objects || !widget || !widget->HasContext())
        return;
    for (DrawItemWO* item : sources)
        item->ReleaseGPUData();
    for (Decoration* d : decorations)
        d->ReleaseGPUData();
    for (SchemeTexture* s : {&checkerScheme, &secondScheme, &outlineScheme}) {
        s->texture.Release();
        // Without this RebuildEffectTextures would take the released textures for finished ones.
        s->valid = false;
    }
}

// ---- repaint scheduling

std::int64_t FastViewport::elapsed() const
{
    return nowMS() - clockStart;
}

void FastViewport::killTimer_()
{
    // An id of 0 means no timer is running, so this may be called at any time.
    if (timerId != 0)
        killTimer(timerId);
    timerId = 0;
}

void FastViewport::startTimer_(int interval)
{
    // Overwrites the id, so a running timer has to be killed first, or it would go on firing
    // unrecognised.
    timerId = startTimer(interval, Qt::CoarseTimer);
}

void FastViewport::Repaint(int deferMS)
{
    if (!IsShown())
        return;
    // While no window of the application is active, short requests go straight to the widget and
    // bypass the timer.
    if (widget->HasContext() && deferMS < 32 && !QApplication::activeWindow()) {
        widget->RequestUpdate();
        return;
    }
    ++repaintRequests;
    if (timerId != 0) {
        // A running timer is kept unless the new delay is less than half the pending one: with 32
        // pending, 16 changes nothing and 10 restarts it.
        if (2 * std::int64_t(deferMS) >= pendingDelay)
            return;
        killTimer_();
    } else {
        // The clock restarts only when no timer was running, so a replaced timer keeps the time
        // already waited.
        clockStart = nowMS();
    }
    pendingDelay = deferMS;
    // The timer fires at half the delay and timerEvent checks the real time. A delay of 1 gives
    // interval 0, which fires as soon as the event loop is free.
    startTimer_(deferMS / 2);
}

void FastViewport::timerEvent(QTimerEvent* event)
{
    if (!event || event->timerId() != timerId || timerId == 0)
        return;
    const std::int64_t e = elapsed();
    // Too early; the timer keeps running and a later event tries again.
    if (e < pendingDelay)
        return;
    // Counts whole steps of 32 ms and moves the clock by just those, so the rest is not lost: 70
    // ms gives 2 steps and leaves 6 ms.
    const std::int64_t n = e / 32;
    clockStart += n * 32;
    animationTicks += std::uint64_t(n);
    tickPending = true;
    if (widget && widget->HasContext()) {
        if (!QApplication::activeWindow()) {
            const QPoint c = widget->mapFromGlobal(QCursor::pos());
            const IPoint v(c.x() - area.left, c.y() - area.top);
            const ISize s = GetSize();
            // With no active window a frame is requested only while the cursor is over the
            // viewport. Otherwise the short sleep keeps a timer of interval 0 from spinning.
            if (v.x < 0 || v.y < 0 || v.x > s.width - 1 || v.y > s.height - 1) {
                sleepMS(16);
                return;
            }
        }
        widget->RequestUpdate();
    } else {
        sleepMS(16);
    }
}

void FastViewport::RestartFrameTimer()
{
    tickPending = false;
    if (repaintRequests == 0) {
        killTimer_();
        return;
    }
    // A timer already running at about this pace is left alone, so its phase is not disturbed.
    if (timerId != 0 && pendingDelay >= 32 && pendingDelay < 65)
        return;
    if (timerId != 0)
        killTimer_();
    else
        clockStart = nowMS();
    // Settles on a 32 ms frame delay, checked every 16 ms.
    pendingDelay = 32;
    startTimer_(16);
}

} // namespace Zenfa::GPU
