/*
 * Holds the snapping arithmetic and the default window handling that concrete tools inherit.
 * Activate stores the window and Deactivate clears it; without one the snap calls return a zero
 * correction and the viewport getters null. Snap flags and stored offsets live in the tool and
 * carry over from one snap call to the next.
 */
#include "view/AbstractTool.h"

#include "display/GPUWidget.h"
#include "view/ImageWindow.h"
#include "view/ViewOverlays.h"

#include <algorithm>

namespace Zenfa::DataView {

namespace {

// Bits of the snap kinds that depend on the tool alone: rectangle centre lines and the two
// axis locks.
constexpr std::uint32_t kToolOnlyKinds = 0x380;

// Bits 0 and 1 are the two viewports; a mask of 4 (no viewport) gives false, and such a tool
// pushes no cursor.
bool touchesCursor(std::uint32_t mask)
{
    return (mask & 3u) != 0;
}

} // namespace

SnappingBase::~SnappingBase() = default;

void SnappingBase::ResetSnap()
{
    snapped[0] = snapped[1] = 0;
    snapOffset[0] = snapOffset[1] = 0.0;
}

void SnappingBase::SetSnapState(std::int32_t x, std::int32_t y, const DPoint& offset)
{
    snapped[0] = x;
    snapped[1] = y;
    snapOffset[0] = offset.x;
    snapOffset[1] = offset.y;
}

void SnappingBase::HideSnapFeedback()
{
    if (snapWindow && snapWindow->GetOverlays())
        snapWindow->GetOverlays()->HideSnapFeedback();
}

void SnappingBase::AdjustSnapOffset(int delta)
{
    const bool x = snapped[0] != 0;
    const bool y = snapped[1] != 0;
    // Equal flags mean that neither or both axes snapped, so there is no single offset to nudge.
    if (x == y)
        return;
    double& offset = y ? snapOffset[1] : snapOffset[0];
    offset = std::clamp(delta / 120.0 + offset, -5.0, 5.0);
}

std::uint32_t SnappingBase::effectiveMask(const ViewOverlays& overlays) const
{
    // A kind needs both the tool and the overlays, apart from the tool-only bits: tool mask 0x18F
    // with overlay kinds 0x05 gives 0x185.
    return GetSnapMask() & (overlays.SnapKinds() | kToolOnlyKinds);
}

DPoint SnappingBase::correction(const DPoint& offset)
{
    // An axis that did not snap loses its stored offset.
    snapOffset[0] *= snapped[0];
    snapOffset[1] *= snapped[1];
    // With only x snapped, stored offsets (2, 3) have become (2, 0), and an overlay offset of (7,
    // 0) gives a correction of (5, 0).
    return DPoint(offset.x - snapOffset[0], offset.y - snapOffset[1]);
}

DPoint SnappingBase::SnapPoint(const DPoint& p)
{
    ViewOverlays* overlays = snapWindow ? snapWindow->GetOverlays() : nullptr;
    if (!overlays)
        return DPoint(0, 0);
    return correction(overlays->SnapPoint(p, snapped, effectiveMask(*overlays)));
}

DPoint SnappingBase::SnapRect(const DRect& r)
{
    ViewOverlays* overlays = snapWindow ? snapWindow->GetOverlays() : nullptr;
    if (!overlays)
        return DPoint(0, 0);
    return correction(overlays->SnapRect(r, snapped, effectiveMask(*overlays)));
}

AbstractTool::~AbstractTool() = default;

bool AbstractTool::HasSnapTargets()
{
    if (!window || !window->GetOverlays())
        return false;
    return window->GetOverlays()->CanSnap(GetSnapMask(), window->GetMasterViewport());
}

void AbstractTool::Activate(ImageWindow* w)
{
    window = w;
    snapWindow = w;
    if (w && w->GetGPUWidget() && touchesCursor(GetViewportMask()))
        w->GetGPUWidget()->PushCursor();
}

void AbstractTool::Deactivate()
{
    // The same test as in Activate, so that pushes and pops pair up; GetViewportMask must
    // therefore not change its answer in between. It has to run before window is cleared.
    if (window && window->GetGPUWidget() && touchesCursor(GetViewportMask()))
        window->GetGPUWidget()->PopCursor();
    window = nullptr;
    snapWindow = nullptr;
}

void AbstractTool::TabChanged(int index)
{
    const std::uint32_t mask = GetViewportMask();
    if (mask == 3)
        return;
    // The range test keeps the shift defined. With mask 1, index 0 gives code 1, and index 1 or -1
    // gives code 2.
    const bool has = index >= 0 && index < 32 && (mask & (1u << index)) != 0;
    UpdateCursor(has ? 1 : 2);
}

GPU::FastViewport* AbstractTool::GetMasterViewport() const
{
    return window ? window->GetMasterViewport() : nullptr;
}

GPU::FastViewport* AbstractTool::GetActiveViewport() const
{
    return window ? window->GetActiveViewport() : nullptr;
}

bool AbstractTool::OwnsPointer() const
{
    if (!window)
        return false;
    // The window's own tool also needs a positive pointer counter; a temporary tool needs just the
    // enable counter.
    if (window->GetTool() == this)
        return window->EnableCounter() > 0 && window->PointerCounter() > 0;
    if (window->IsTemporaryToolActive() && window->GetTemporaryTool() == this)
        return window->EnableCounter() > 0;
    return false;
}

} // namespace Zenfa::DataView
