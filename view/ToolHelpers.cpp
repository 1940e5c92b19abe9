#include "view/ToolHelpers.h"

#include "display/FastViewport.h"
#include "display/GPUWidget.h"
#include "frame/ZoomScale.h"
#include "view/AbstractTool.h"
#include "view/ImageWindow.h"

namespace Zenfa::DataView {

GPU::GPUWidget* cursorTarget(AbstractTool& tool, int reason)
{
    if (reason == 0 && !tool.OwnsPointer())
        return nullptr;
    ImageWindow* w = tool.GetWindow();
    GPU::GPUWidget* gpu = w ? w->GetGPUWidget() : nullptr;
    if (gpu && reason == 2) {
        gpu->RestoreCursor();
        return nullptr;
    }
    return gpu;
}

bool zoomWindowAt(ImageWindow& window, const IPoint& pos, bool in)
{
    const double z = window.GetImageZoom();
    const double next = in ? nextZoomIn(z) : nextZoomOut(z);
    if (next == z)
        return false;
    // The tool's position is in the active viewport's own pixels; in split mode 2 the window's
    // coordinates are the split area's, so the viewport maps the point itself.
    GPU::FastViewport* active = window.GetActiveViewport();
    const DPoint q = active ? active->ViewportToImageF(DPoint(pos.x, pos.y))
                            : window.MapViewportToImage(DPoint(pos.x, pos.y));
    const DPoint p = window.GetImagePivot();
    const DPoint pivot(q.x + (p.x - q.x) * z / next, q.y + (p.y - q.y) * z / next);
    window.SetImagePivotZoom(pivot, next, true);
    return true;
}

void zoomToolAt(AbstractTool& tool, const IPoint& pos, bool in, bool slowUpdate)
{
    ImageWindow* w = tool.GetWindow();
    if (!w || !zoomWindowAt(*w, pos, in))
        return;
    w->StartDeferredUpdate(slowUpdate);
    tool.UpdateCursor(0);
}

} // namespace Zenfa::DataView
