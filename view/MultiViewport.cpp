/*
 * Keeps two image viewports, slot 0 the master and slot 1 the slave, on matching views and answers
 * for them as one. Pivots and zooms go to the driven viewport; its signals return through
 * AcceptSync, which in the split modes 2 and 3 has Sync carry the view across before passing them
 * on. Index 2 means no viewport. While syncSource is not 2 it names the leading viewport, new
 * drives are refused and the other viewport's echoes are dropped. In split mode 2 the view is
 * measured over the joint area of both, with splitPivot as its pivot in the master's image.
 */
#include "view/MultiViewport.h"

#include "display/Decoration.h"
#include "display/FastViewport.h"
#include "display/GPUWidget.h"
#include "frame/RoundHalfAway.h"
#include "frame/ZoomScale.h"
#include "view/ImageWindow.h"

#include <QApplication>
#include <QPoint>

#include <algorithm>
#include <cmath>

namespace Zenfa::DataView {

namespace {

// The single-precision 1e-6 used as a double, as the viewports compare.
constexpr double kEpsilon = double(1e-6f);
// The divider between the two halves of the split area, in pixels.
constexpr int kDivider = 3;

// Both sides have to be positive, so a null viewport and one with an empty image are treated
// alike. Sync relies on this before it forms a ratio.
bool hasImage(const GPU::FastViewport* v)
{
    if (!v)
        return false;
    const ISize s = v->GetBaseImageSize();
    return s.width > 0 && s.height > 0;
}

// A factor that can be divided by: what the viewport would apply for a tiny, negative or NaN one.
double divisible(double scale)
{
    return scale > kEpsilon ? scale : kEpsilon;
}

// With the range test the zoom is limited and kept to three decimals, without it truncated to
// six, as the viewports store it.
double testedZoom(double zoom, bool testZoomRange)
{
    if (testZoomRange) {
        if (zoom < minZoom())
            return minZoom();
        if (zoom > maxZoom())
            return maxZoom();
        // Rounds to thousandths: 1.23456 becomes 1.235.
        return roundHalfAwayReal(zoom * 1000.0) / 1000.0;
    }
    // Cuts to millionths: 0.6666667 becomes 0.666666. The bound keeps the cast within 64 bits,
    // where an overflow would be undefined; a NaN fails the comparison too and goes through trunc.
    const double m = zoom * 1000000.0;
    return std::fabs(m) < 9.0e18 ? double(std::int64_t(m)) / 1000000.0 : std::trunc(zoom);
}

// The scale a viewport takes for a requested one: its own when the request is within 1e-6 of it,
// else the horizontal factor, range-tested or truncated, on both axes.
DPoint takenScale(const GPU::FastViewport* v, const DPoint& scale, bool testZoomRange)
{
    const DPoint now = v->GetScale();
    if ((std::fabs(now.x - scale.x) <= kEpsilon && std::fabs(now.y - scale.y) <= kEpsilon) ||
        !std::isfinite(scale.x))
        return now;
    // Values next to 1 snap to exactly 1, so a factor cut to 0.999999 still gives 1.0. The result
    // has to match what the viewport itself will take, since SetImagePivotScale places the master
    // by it.
    double z = testedZoom(scale.x, testZoomRange);
    if (z < kEpsilon)
        z = kEpsilon;
    else if (z >= double(0.999999f) && z <= 1.000001)
        z = 1.0;
    return DPoint(z, z);
}

// Master image size over target image size, per axis; 1 where a size is missing.
DPoint ratio(const ISize& from, const ISize& to)
{
    // From an image 1000 wide to one 500 wide the ratio is 2: the smaller image needs twice the
    // scale and half the pivot to show the same part at the same size. Scales are therefore
    // multiplied by it and pivots divided by it.
    return DPoint(from.width > 0 && to.width > 0 ? double(from.width) / to.width : 1.0,
                  from.height > 0 && to.height > 0 ? double(from.height) / to.height : 1.0);
}

DPoint times(const DPoint& a, const DPoint& k)
{
    return DPoint(a.x * k.x, a.y * k.y);
}

DPoint over(const DPoint& a, const DPoint& k)
{
    return DPoint(a.x / k.x, a.y / k.y);
}

} // namespace

MultiViewport::MultiViewport(QObject* parent)
    : QObject(parent), splitterViewport(new GPU::FastViewport), splitterLine(new GPU::Decoration)
{
    splitterViewport->setObjectName(QStringLiteral("SplitterLine"));
    splitterViewport->setVisible(false);
    splitterLine->Init(2, false, 4, 1.0f);
    splitterLine->AddLine(true, 1, 0, 0, 0, 0);
    splitterLine->UpdateBounds();
    splitterViewport->Connect(splitterLine.get(), 1, nullptr);
}

// The line is destroyed last, since the divider viewport was handed a bare pointer to it.
MultiViewport::~MultiViewport()
{
    viewports[0].reset();
    viewports[1].reset();
    // A line that is no longer connected (someone took it off the divider) is only logged by the
    // viewport; ending the process over it would lose the user's work for nothing.
    splitterViewport->Disconnect(splitterLine.get());
    splitterViewport.reset();
    splitterLine.reset();
}

// ---- viewports and widget

void MultiViewport::SetGPUWidget(GPU::GPUWidget* widget)
{
    if (widget == gpuWidget)
        return;
    if (gpuWidget) {
        for (auto* v : {viewports[0].get(), viewports[1].get(), splitterViewport.get()})
            if (v)
                v->SetGPUWidget(nullptr);
        // Both directions are cut, or the later destruction of the old widget would still reach
        // OnDestroyedGPU and clear the new one.
        disconnect(gpuWidget, nullptr, this, nullptr);
        disconnect(this, nullptr, gpuWidget, nullptr);
    }
    gpuWidget = widget;
    if (!gpuWidget)
        return;
    for (auto* v : {viewports[0].get(), viewports[1].get(), splitterViewport.get()})
        if (v)
            v->SetGPUWidget(gpuWidget);
    connect(gpuWidget, &GPU::GPUWidget::ResizeGPU, this, &MultiViewport::OnResizeGPU);
    connect(gpuWidget, &QObject::destroyed, this, &MultiViewport::OnDestroyedGPU);
}

// Takes ownership of the viewport. One that already sits in the other slot is refused, because two
// owners would delete it twice. Null just empties the slot.
void MultiViewport::SetViewport(int index, GPU::FastViewport* viewport)
{
    if (index != 0 && index != 1)
        return;
    std::unique_ptr<GPU::FastViewport>& slot = viewports[index];
    if (slot.get() == viewport || (viewport && viewports[1 - index].get() == viewport))
        return;
    if (slot) {
        GPU::FastViewport* old = slot.release();
        old->SetGPUWidget(nullptr);
        disconnect(old, nullptr, this, nullptr);
        // Deleted from the event loop and not at once, so that a call made from one of the old
        // viewport's own signals can still return into it.
        old->deleteLater();
    }
    slot.reset(viewport);
    if (!viewport)
        return;
    viewport->SetGPUWidget(gpuWidget);
    connect(viewport, &GPU::FastViewport::SetBaseImage, this, &MultiViewport::OnSetBaseImage);
    connect(viewport, &GPU::FastViewport::ImageZoomed, this, &MultiViewport::OnImageZoomed);
    connect(viewport, &GPU::FastViewport::ViewportSized, this, &MultiViewport::OnViewportSized);
    connect(viewport, &GPU::FastViewport::ViewportMoved, this, &MultiViewport::OnViewportMoved);
    if (index == 0)
        connect(viewport, &GPU::FastViewport::EffectSchemeChanged, this,
                &MultiViewport::OnEffectSchemeChanged);
}

GPU::FastViewport* MultiViewport::GetViewport(int index) const
{
    return index == 0 || index == 1 ? viewports[index].get() : nullptr;
}

GPU::FastViewport* MultiViewport::GetCurrentViewport() const
{
    return GetViewport(tabIndex);
}

// Returns 2 for null or for a viewport in neither slot. GetViewport answers null for that index,
// so the two can be chained.
int MultiViewport::IndexOfViewport(GPU::FastViewport* viewport) const
{
    if (!viewport)
        return 2;
    if (viewport == viewports[0].get())
        return 0;
    if (viewport == viewports[1].get())
        return 1;
    return 2;
}

GPU::FastViewport* MultiViewport::ViewportAt(const QPoint& globalPos, bool withSplitter) const
{
    // Another window or widget lying over the drawing area takes the point, even where a viewport
    // is beneath it.
    if (!gpuWidget || QApplication::widgetAt(globalPos) != gpuWidget)
        return nullptr;
    for (GPU::FastViewport* v :
         {viewports[0].get(), viewports[1].get(), withSplitter ? splitterViewport.get() : nullptr}) {
        if (!v || !v->IsShown())
            continue;
        const IPoint p = v->MapFromGlobal(IPoint(globalPos.x(), globalPos.y()));
        const ISize s = v->GetSize();
        if (p.x >= 0 && p.y >= 0 && p.x < s.width && p.y < s.height)
            return v;
    }
    return nullptr;
}

void MultiViewport::SetMouseTracking(bool on)
{
    if (gpuWidget)
        gpuWidget->setAttribute(Qt::WA_MouseTracking, on);
}

void MultiViewport::OnResizeGPU(int, int) {}

// When destroyed is emitted the GPUWidget part of the object is already gone, so the pointer is
// dropped here and nothing is called on the widget.
void MultiViewport::OnDestroyedGPU()
{
    for (auto* v : {viewports[0].get(), viewports[1].get(), splitterViewport.get()})
        if (v)
            v->SetGPUWidget(nullptr);
    gpuWidget = nullptr;
}

void MultiViewport::Repaint(int deferMS)
{
    for (auto* v : {viewports[0].get(), viewports[1].get()})
        if (v)
            v->Repaint(deferMS);
    if (splitterViewport->IsShown())
        splitterViewport->Repaint(deferMS);
}

void MultiViewport::EmitDefferedUpdate(bool clickOperation)
{
    if (!gpuWidget)
        return;
    // This works only where the GPU widget is a direct child of the image window; under another
    // parent the request is dropped.
    if (auto* window = qobject_cast<ImageWindow*>(gpuWidget->parentWidget()))
        window->StartDeferredUpdate(clickOperation);
}

// ---- queries

GPU::FastViewport* MultiViewport::driven() const
{
    return GetViewport(drivenIndex());
}

// Split mode 1 drives the current tab, the other modes drive the master. A tab index other than 0
// or 1 then yields 2, for which driven() is null and the queries fall back to their defaults.
int MultiViewport::drivenIndex() const
{
    if (splitMode != 1)
        return 0;
    return tabIndex == 0 || tabIndex == 1 ? tabIndex : 2;
}

// Prefers the current tab. In split mode 1 the other viewport is no substitute; in the other modes
// the first one with an image is taken, and 2 says that there is none.
int MultiViewport::GetImageViewportIndex() const
{
    if (hasImage(GetViewport(tabIndex)))
        return tabIndex;
    if (splitMode == 1)
        return 2;
    for (int i : {0, 1})
        if (hasImage(viewports[i].get()))
            return i;
    return 2;
}

DPoint MultiViewport::GetImagePivot() const
{
    // The master's own pivot belongs to the centre of its half, so in split mode 2 the pivot of
    // the joint area is reported instead.
    if (splitMode == 2)
        return splitPivot;
    const GPU::FastViewport* v = driven();
    return v ? v->GetImagePivot() : DPoint(0, 0);
}

DPoint MultiViewport::GetImageScale() const
{
    const GPU::FastViewport* v = driven();
    return v ? v->GetScale() : DPoint(1.0, 1.0);
}

double MultiViewport::GetImageZoom() const
{
    const GPU::FastViewport* v = driven();
    if (!v)
        return 1.0;
    return splitMode == 2 && splitDirection == 0 ? v->GetScale().y : v->GetScale().x;
}

ISize MultiViewport::GetImageSize() const
{
    const GPU::FastViewport* v = driven();
    return v ? v->GetBaseImageSize() : ISize(0, 0);
}

IRect MultiViewport::GetImageRect() const
{
    const GPU::FastViewport* v = driven();
    if (!v)
        return IRect();
    const ISize s = v->GetBaseImageSize();
    return IRect(0, 0, s.width, s.height);
}

DPoint MultiViewport::GetZoomedImageSize() const
{
    const GPU::FastViewport* v = driven();
    return v ? v->GetScaledImageSize() : DPoint(0, 0);
}

// In split mode 2 this is the joint area. Along the split the two lengths add up without the
// divider, so halves of 400 and 400 give 800; at position 0 the longer one stands for the whole.
// Across the split the larger extent counts.
ISize MultiViewport::GetViewportSize() const
{
    if (splitMode != 2) {
        const GPU::FastViewport* v = driven();
        return v ? v->GetSize() : ISize(0, 0);
    }
    const ISize m = viewports[0] ? viewports[0]->GetSize() : ISize(0, 0);
    const ISize s = viewports[1] ? viewports[1]->GetSize() : ISize(0, 0);
    const bool alongX = splitDirection == 0;
    const int mAlong = alongX ? m.width : m.height;
    const int sAlong = alongX ? s.width : s.height;
    const int across = std::max({alongX ? m.height : m.width, alongX ? s.height : s.width, 0});
    const double p = GetSplitPosition();
    int along;
    if (p == 0.0)
        along = std::max(mAlong, sAlong);
    else if (p == 1.0)
        along = std::max(mAlong, 0) + sAlong;
    else
        along = mAlong + sAlong;
    return alongX ? ISize(along, across) : ISize(across, along);
}

// Gives the joint area in the own pixels of viewport index, which lets pivotInArea compare the
// centres of the two.
DRect MultiViewport::GetCombinedRect(int index, const ISize& viewportSize, const ISize& areaSize) const
{
    // t is the master's sign; the slave has the other. A viewport whose sign times the share of
    // the other side is negative lies on the far side, after the other viewport and the divider.
    const double t = splitSwapped ? 1.0 : -1.0;
    const double p = GetSplitPosition();
    double o = 0.0;
    if (index == 0 || index == 1) {
        const double sign = index == 0 ? t : -t;
        const double share = index == 0 ? p : 1.0 - p;
        // The area then begins before the viewport, by the other viewport and the divider: a
        // viewport 400 wide in an area of 800 gives 400 - 800 - 3 = -403. If the other side's
        // share is 0, the product is not negative and the offset stays 0.
        if (sign * (1.0 - share) < 0) {
            const int s = splitDirection == 0 ? viewportSize.width : viewportSize.height;
            const int area = splitDirection == 0 ? areaSize.width : areaSize.height;
            o = double(s) - area - kDivider;
        }
    }
    const DPoint origin = splitDirection == 0 ? DPoint(o, 0) : DPoint(0, o);
    return DRect(origin.x, origin.y, origin.x + areaSize.width, origin.y + areaSize.height);
}

DPoint MultiViewport::pivotInArea(const ISize& s, const DRect& r, const DPoint& areaPivot,
                                  const DPoint& scale) const
{
    const ISize image = viewports[0] ? viewports[0]->GetBaseImageSize() : ISize(0, 0);
    const DPoint z(divisible(scale.x), divisible(scale.y));
    // A larger image always fills the area; a smaller one is centred in it.
    auto clamp = [](double pivot, double imageExtent, double areaExtent) {
        // h is half of what can be seen. An image 1000 wide in an area of 800 gives 400 and lets
        // the pivot run from 400 to 600; an image 300 wide gives 150, which is its middle, and
        // holds the pivot there.
        const double h = std::min(imageExtent, areaExtent) / 2;
        return pivot < h ? h : std::min(imageExtent - h, pivot);
    };
    const double x = clamp(areaPivot.x, image.width, (r.x2 - r.x1) / z.x);
    const double y = clamp(areaPivot.y, image.height, (r.y2 - r.y1) / z.y);
    // A viewport's pivot belongs to its centre, so the distance between the two centres is taken
    // off in image pixels. With the area from -403 to 397 and a viewport 400 wide it is -3 - 200 =
    // -203, and at scale 1 an area pivot of 500 becomes 703.
    return DPoint(x - ((r.x1 + r.x2) / 2 - s.width / 2.0) / z.x,
                  y - ((r.y1 + r.y2) / 2 - s.height / 2.0) / z.y);
}

DPoint MultiViewport::GetViewportPivot(int index, const DPoint& areaPivot, const DPoint& scale) const
{
    const GPU::FastViewport* v = GetViewport(index);
    const ISize s = v ? v->GetSize() : ISize(0, 0);
    const ISize area = GetViewportSize();
    return pivotInArea(s, GetCombinedRect(index, s, area), areaPivot, scale);
}

void MultiViewport::EmitSetBaseImage()
{
    emit SetBaseImage();
}

void MultiViewport::EmitViewportMoved()
{
    emit ViewportMoved(GetImagePivot());
}

// ---- coordinate mapping

DPoint MultiViewport::masterOffset() const
{
    // This is the area's origin in the master's pixels. Adding it turns an area point into a
    // master point and subtracting it does the reverse: with an origin of -403 the master's left
    // edge lies at 403 in the area.
    const ISize s = viewports[0] ? viewports[0]->GetSize() : ISize(0, 0);
    const DRect r = GetCombinedRect(0, s, GetViewportSize());
    return DPoint(r.x1, r.y1);
}

// Area coordinates apply in split mode 2, except that a caller passing ownMaster gets the master's
// own pixels while the master is the current tab. The four mapping methods share this test, so a
// point mapped there and back with the same flag uses the same origin.
bool MultiViewport::useAreaCoordinates(bool ownMaster) const
{
    return splitMode == 2 && !(ownMaster && tabIndex == 0);
}

DPoint MultiViewport::MapImageToViewport(const DPoint& p, bool ownMaster) const
{
    const GPU::FastViewport* v = driven();
    if (!v)
        return DPoint(0, 0);
    DPoint r = v->ImageToViewport(p);
    if (useAreaCoordinates(ownMaster)) {
        const DPoint o = masterOffset();
        r = DPoint(r.x - o.x, r.y - o.y);
    }
    return r;
}

DRect MultiViewport::MapImageRectToViewport(const DRect& rect, bool ownMaster) const
{
    const GPU::FastViewport* v = driven();
    if (!v)
        return DRect();
    DRect r = v->ImageRectToViewportF(rect);
    if (useAreaCoordinates(ownMaster)) {
        const DPoint o = masterOffset();
        r = DRect(r.x1 - o.x, r.y1 - o.y, r.x2 - o.x, r.y2 - o.y);
    }
    return r;
}

DPoint MultiViewport::MapViewportToImage(const DPoint& p, bool ownMaster) const
{
    const GPU::FastViewport* v = driven();
    if (!v)
        return DPoint(0, 0);
    DPoint q = p;
    if (useAreaCoordinates(ownMaster)) {
        const DPoint o = masterOffset();
        q = DPoint(q.x + o.x, q.y + o.y);
    }
    return v->ViewportToImageF(q);
}

DRect MultiViewport::MapViewportRectToImage(const DRect& rect, bool ownMaster) const
{
    const GPU::FastViewport* v = driven();
    if (!v)
        return DRect();
    DRect r = rect;
    if (useAreaCoordinates(ownMaster)) {
        const DPoint o = masterOffset();
        r = DRect(r.x1 + o.x, r.y1 + o.y, r.x2 + o.x, r.y2 + o.y);
    }
    return v->ViewportRectToImage(r);
}

DRect MultiViewport::GetVisibleImageRect(bool clip) const
{
    const GPU::FastViewport* v = driven();
    if (!v)
        return DRect();
    if (splitMode != 2)
        return v->ViewportRectToImageClipped(nullptr, clip);
    const DPoint o = masterOffset();
    const ISize area = GetViewportSize();
    // The area reaches past the master's own edges, so this rectangle covers what both halves show
    // together.
    DRect r = v->ViewportRectToImage(DRect(o.x, o.y, o.x + area.width, o.y + area.height));
    if (!clip || r.isEmpty())
        return r;
    // The rectangle is in the master's image coordinates, so the master's image bounds it,
    // whichever viewport the pointer entered last.
    const ISize limit = v->GetBaseImageSize();
    r.x1 = std::max(0.0, r.x1);
    r.y1 = std::max(0.0, r.y1);
    r.x2 = std::min(double(limit.width), r.x2);
    r.y2 = std::min(double(limit.height), r.y2);
    return r;
}

// ---- driving the view

void MultiViewport::SetImagePivotScale(const DPoint& imagePivot, const DPoint& imageScale, bool testZoomRange)
{
    GPU::FastViewport* v = driven();
    // A drive started from within a running drive or synchronisation is ignored, which keeps the
    // two viewports from driving each other in a loop.
    if (!v || syncSource != 2)
        return;
    syncSource = drivenIndex();
    if (splitMode != 2) {
        v->SetImageZoom(imagePivot, imageScale, testZoomRange);
        // Kept up to date outside split mode 2 as well, and read back from the viewport, not
        // copied from the request.
        splitPivot = v->GetImagePivot();
    } else {
        // The master is placed for the scale it will take, not the one asked for: a zoom that the
        // range test changes would otherwise leave it off the area pivot that the slave follows.
        const DPoint scale = takenScale(v, imageScale, testZoomRange);
        const DPoint p = GetViewportPivot(0, imagePivot, scale);
        const ISize s = v->GetSize();
        const DRect r = GetCombinedRect(0, s, GetViewportSize());
        // Reverses the last step of pivotInArea: 703 + (-3 - 200) / 1 is 500 again. Going back
        // from p stores the limited pivot, so a request beyond the image's edge does not linger in
        // splitPivot.
        splitPivot = DPoint(p.x + ((r.x1 + r.x2) / 2 - s.width / 2.0) / divisible(scale.x),
                            p.y + ((r.y1 + r.y2) / 2 - s.height / 2.0) / divisible(scale.y));
        // takenScale has applied the range test already, so the viewport is told not to repeat it.
        v->SetImageZoom(p, scale, false);
    }
    syncSource = 2;
}

void MultiViewport::SetImagePivot(const DPoint& imagePivot, bool testPivotChange)
{
    GPU::FastViewport* v = driven();
    if (!v || syncSource != 2)
        return;
    syncSource = drivenIndex();
    if (splitMode != 2) {
        v->SetImagePivot(imagePivot, testPivotChange);
        splitPivot = v->GetImagePivot();
    } else {
        // A pan keeps the scale the viewport already has, so takenScale is not needed; the area
        // pivot is limited and recovered as in SetImagePivotScale.
        const DPoint scale = v->GetScale();
        const DPoint p = GetViewportPivot(0, imagePivot, scale);
        const ISize s = v->GetSize();
        const DRect r = GetCombinedRect(0, s, GetViewportSize());
        splitPivot = DPoint(p.x + ((r.x1 + r.x2) / 2 - s.width / 2.0) / divisible(scale.x),
                            p.y + ((r.y1 + r.y2) / 2 - s.height / 2.0) / divisible(scale.y));
        v->SetImagePivot(p, testPivotChange);
    }
    syncSource = 2;
}

void MultiViewport::SetImageZoom(double imageZoom, bool testZoomRange)
{
    // In split mode 2 GetImagePivot returns the area pivot, which is the kind SetImagePivotScale
    // expects there. The zoom therefore works around the middle of the joint area, as far as the
    // image's edges allow.
    SetImagePivotScale(GetImagePivot(), DPoint(imageZoom, imageZoom), testZoomRange);
}

void MultiViewport::SetImagePivotZoom(const DPoint& imagePivot, double imageZoom, bool testZoomRange)
{
    SetImagePivotScale(imagePivot, DPoint(imageZoom, imageZoom), testZoomRange);
}

void MultiViewport::SetImageScale(const DPoint& imageScale, bool testZoomRange)
{
    SetImagePivotScale(GetImagePivot(), imageScale, testZoomRange);
}

void MultiViewport::Reset()
{
    const GPU::FastViewport* v = driven();
    const ISize s = v ? v->GetBaseImageSize() : ISize(0, 0);
    SetImagePivotScale(DPoint(s.width / 2.0, s.height / 2.0), DPoint(1.0, 1.0), false);
}

void MultiViewport::FitRect2Viewport(const IRect& imageRect, bool testZoomRange)
{
    const ISize target = GetViewportSize();
    // Widened before the subtraction, so that edges far apart cannot overflow an int.
    const double sw = double(imageRect.right) - imageRect.left;
    const double sh = double(imageRect.bottom) - imageRect.top;
    if (std::fabs(double(target.width)) <= kEpsilon && std::fabs(double(target.height)) <= kEpsilon)
        return;
    if (std::fabs(sw) <= kEpsilon && std::fabs(sh) <= kEpsilon)
        return;
    // A side of zero length leaves the other side to decide.
    double zoom;
    // With two real sides the smaller factor wins and the whole rectangle stays visible: 1600 by
    // 900 in a view of 800 by 600 gives min(0.5, 0.667) = 0.5.
    if (std::fabs(sw) <= kEpsilon)
        zoom = target.height / sh;
    else if (std::fabs(sh) <= kEpsilon)
        zoom = target.width / sw;
    else
        zoom = std::min(target.width / sw, target.height / sh);
    zoom = testedZoom(zoom, testZoomRange);
    const DPoint pivot((double(imageRect.left) + imageRect.right) / 2,
                       (double(imageRect.top) + imageRect.bottom) / 2);
    SetImagePivotScale(pivot, DPoint(zoom, zoom), false);
}

void MultiViewport::Fit2Viewport(bool testZoomRange)
{
    const GPU::FastViewport* v = driven();
    const ISize s = v ? v->GetBaseImageSize() : ISize(0, 0);
    FitRect2Viewport(IRect(0, 0, s.width, s.height), testZoomRange);
}

// A zero extent on either side, as with no image, leaves the view as it is, since it gives no
// usable factor.
void MultiViewport::fitZoom(double target, double source, const DPoint& pivot, bool testZoomRange)
{
    if (std::fabs(target) <= kEpsilon || std::fabs(source) <= kEpsilon)
        return;
    const double zoom = testedZoom(target / source, testZoomRange);
    SetImagePivotScale(pivot, DPoint(zoom, zoom), false);
}

void MultiViewport::FitWidth2Viewport(bool testZoomRange)
{
    const ISize s = GetImageSize();
    fitZoom(GetViewportSize().width, s.width, DPoint(s.width / 2.0, s.height / 2.0), testZoomRange);
}

void MultiViewport::FitHeight2Viewport(bool testZoomRange)
{
    const ISize s = GetImageSize();
    fitZoom(GetViewportSize().height, s.height, DPoint(s.width / 2.0, s.height / 2.0), testZoomRange);
}

void MultiViewport::FitFilled2Viewport(bool)
{
    const ISize view = GetViewportSize();
    const ISize image = GetImageSize();
    // Compares the two factors without dividing, so an empty image does no harm here, and picks
    // the larger. A view of 800 by 600 and an image of 1000 by 500 give 600000 > 400000: the
    // height decides, the zoom is 1.2 and the width runs over.
    if (double(view.height) * image.width > double(view.width) * image.height)
        FitHeight2Viewport(false);
    else
        FitWidth2Viewport(false);
}

// ---- synchronisation

void MultiViewport::Sync(int source, int target, bool requested)
{
    // Carries the view of source to target, or to the other viewport when target is 2. With
    // requested set, only requests are read and written. Otherwise the target's view is set
    // directly and its signals can come back through AcceptSync, which is why the signal handlers
    // set syncSource first.
    GPU::FastViewport* from = GetViewport(source);
    if (source == target || !hasImage(from))
        return;
    const DPoint ps = requested ? from->GetRequestedPivot() : from->GetImagePivot();
    const DPoint zs = requested ? from->GetRequestedZoom() : from->GetScale();
    const ISize sourceSize = from->GetBaseImageSize();
    for (int i : {0, 1}) {
        GPU::FastViewport* to = viewports[i].get();
        if (!to || to == from || (target != 2 && target != i))
            continue;
        if (!hasImage(to)) {
            // Without an image there is no ratio to convert by, so the source's values are stored
            // as they are.
            to->SetRequestedView(ps, zs);
            continue;
        }
        // From 1000 pixels wide to 500 the ratio is 2: pivot 600 at scale 0.5 becomes pivot 300 at
        // scale 1.
        const DPoint k = ratio(sourceSize, to->GetBaseImageSize());
        const DPoint scale = times(zs, k);
        DPoint pivot;
        if (splitMode != 2) {
            pivot = over(ps, k);
        } else {
            // The split area is measured in the master's picture: its pivot at the master's
            // scale, then carried into this viewport's image.
            DPoint zm = viewports[0] ? viewports[0]->GetScale() : scale;
            // The master has not taken the new scale yet, so its pivot is worked out from the
            // scale it is about to get.
            if (i == 0)
                zm = scale;
            else if (source == 0)
                zm = zs;
            const ISize master = viewports[0] ? viewports[0]->GetBaseImageSize() : ISize(0, 0);
            // GetViewportPivot answers in the master's image. For the master itself the ratio is 1
            // and the pivot stays as it is. The source's own pivot plays no part in this mode.
            pivot = over(GetViewportPivot(i, splitPivot, zm), ratio(master, to->GetBaseImageSize()));
        }
        if (requested)
            to->SetRequestedView(pivot, scale);
        else
            to->SetImageZoom(pivot, scale, false);
    }
}

// Seeds splitPivot from the viewport that was shown before. Coming from the slave, its view is
// converted, because the joint area is measured in the master's image. The master gets no more
// than a requested zoom here.
void MultiViewport::EnterSplitMode(int previousIndex)
{
    GPU::FastViewport* master = viewports[0].get();
    GPU::FastViewport* slave = viewports[1].get();
    if (previousIndex == 1 && hasImage(slave)) {
        // With a slave 500 wide and a master 1000 wide the ratio is 0.5: slave scale 2 and pivot
        // 150 become master scale 1 and pivot 300.
        const DPoint k = ratio(slave->GetBaseImageSize(), master ? master->GetBaseImageSize() : ISize(0, 0));
        if (master) {
            const DPoint scale = times(slave->GetScale(), k);
            const DPoint now = master->GetRequestedZoom();
            if (std::fabs(now.x - scale.x) > kEpsilon || std::fabs(now.y - scale.y) > kEpsilon)
                master->SetRequestedZoom(scale);
        }
        splitPivot = over(slave->GetImagePivot(), k);
    } else if (GPU::FastViewport* previous = GetViewport(previousIndex)) {
        splitPivot = previous->GetImagePivot();
    }
}

// Makes the centre of the joint area the centre of each viewport again. Both take splitPivot and
// the master's scale, the slave after conversion to its own image, so the two agree whichever is
// shown next.
void MultiViewport::LeaveSplitMode()
{
    GPU::FastViewport* master = viewports[0].get();
    GPU::FastViewport* slave = viewports[1].get();
    for (auto* v : {master, slave})
        if (v)
            v->SetScrollMode(0);
    if (master)
        master->SetRequestedPivot(splitPivot);
    if (slave) {
        const DPoint k = ratio(master ? master->GetBaseImageSize() : ISize(0, 0), slave->GetBaseImageSize());
        const DPoint scale = master ? master->GetScale() : slave->GetScale();
        slave->SetRequestedView(over(splitPivot, k), times(scale, k));
    }
}

// The size and the area come as arguments and not from the viewports, so the pivot can be
// requested for a layout the viewports do not have yet.
void MultiViewport::ApplySplitLayout(int index, const ISize& viewportSize, const DRect& areaRect)
{
    GPU::FastViewport* v = GetViewport(index);
    if (!v)
        return;
    GPU::FastViewport* master = viewports[0].get();
    if (index == 1 && hasImage(v) && master) {
        // The requested zoom counts, since the master's current scale may still be the one before
        // the change. The limits are applied in the master's image, and only then is the pivot
        // carried into the slave's.
        const DPoint zm = master->GetRequestedZoom();
        const DPoint k = ratio(master->GetBaseImageSize(), v->GetBaseImageSize());
        const DPoint p = pivotInArea(viewportSize, areaRect, splitPivot, zm);
        v->SetRequestedView(over(p, k), times(zm, k));
    } else {
        v->SetRequestedPivot(pivotInArea(viewportSize, areaRect, splitPivot, v->GetRequestedZoom()));
    }
}

void MultiViewport::ApplyRequests()
{
    for (auto& v : viewports)
        if (v && v->IsViewConstrained() && hasImage(v.get()))
            v->UpdateView();
}

// ---- the viewports' signals

bool MultiViewport::AcceptSync(int flag)
{
    // The result tells the calling slot whether to emit the signal itself. It is false for an
    // echo, and also when the signal has been passed on here after a synchronisation.
    const int index = IndexOfViewport(qobject_cast<GPU::FastViewport*>(sender()));
    int source = index;
    if (syncSource != 2) {
        // An echo of a synchronisation or of a drive in progress.
        if (index != syncSource)
            return false;
        source = syncSource;
    }
    if (splitMode != 2 && splitMode != 3)
        return true;

    const int saved = syncSource;
    // A new image clears the view changes still pending. The slot emits SetBaseImage once the
    // other viewport has followed.
    if (flag == SyncBaseImage) {
        pendingFlags = 0;
        pendingSource = 2;
        syncSource = source;
        Sync(source, 2, false);
        syncSource = saved;
        return true;
    }

    // A pending master is not replaced by the slave, so if both have reported, the master's view
    // wins.
    if (pendingSource != 0)
        pendingSource = source;
    pendingFlags |= flag;
    const int from = pendingSource;
    const int flags = pendingFlags;
    syncSource = from;
    Sync(from, 2, false);
    // The state is put back before the signals go out, so a receiver that drives the view in
    // response meets the earlier syncSource and no flags left over.
    syncSource = saved;
    pendingFlags = 0;
    pendingSource = 2;
    // The values are read from the source after the synchronisation, not taken from the signal
    // that arrived, and each collected flag gives one signal.
    if (const GPU::FastViewport* v = GetViewport(from)) {
        if (flags & SyncZoom)
            emit ImageZoomed(v->GetZoom());
        if (flags & SyncMoved)
            emit ViewportMoved(v->GetImagePivot());
        if (flags & SyncSized)
            emit ViewportSized(v->GetSize());
    }
    return false;
}

void MultiViewport::OnSetBaseImage()
{
    // While updateLock is not 0, this slot and the three for zoom, move and size neither
    // synchronise nor pass anything on.
    if (updateLock != 0)
        return;
    if (splitMode == 2) {
        if (IndexOfViewport(qobject_cast<GPU::FastViewport*>(sender())) == 0) {
            // The old pivot may lie outside the new image. Driving the view again limits the pivot
            // to that image and the zoom to its range.
            SetImagePivotScale(GetImagePivot(), GetImageScale(), true);
        } else {
            // The slave is first brought to the master's view, with the master as source so that
            // the slave's echoes are dropped. AcceptSync below takes the slave as source, and
            // without this step it would carry the scale of the newly loaded slave over to the
            // master.
            pendingFlags = 0;
            pendingSource = 2;
            const int saved = syncSource;
            syncSource = 0;
            Sync(0, 2, false);
            syncSource = saved;
        }
    }
    if (AcceptSync(SyncBaseImage))
        emit SetBaseImage();
}

void MultiViewport::OnImageZoomed(double imageZoom)
{
    if (updateLock == 0 && AcceptSync(SyncZoom))
        emit ImageZoomed(imageZoom);
}

void MultiViewport::OnViewportMoved(DPoint imagePivot)
{
    if (updateLock == 0 && AcceptSync(SyncMoved))
        emit ViewportMoved(imagePivot);
}

void MultiViewport::OnViewportSized(ISize viewportSize)
{
    if (updateLock == 0 && AcceptSync(SyncSized))
        emit ViewportSized(viewportSize);
}

// SetViewport connects this for slot 0 alone, so the background colour goes one way, from the
// master to the slave. The signal is passed on for the other effects as well.
void MultiViewport::OnEffectSchemeChanged(int effect)
{
    if (effect == GPU::FastViewport::EffectBackground && viewports[0] && viewports[1])
        viewports[1]->SetBackgroundColor(viewports[0]->GetBackgroundColor());
    emit EffectSchemeChanged(effect);
}

} // namespace Zenfa::DataView
