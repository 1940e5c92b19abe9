/*
 * Gives the view tools their common cursor, zoom and position read-out steps, without state of its
 * own. A zoom click runs from zoomToolAt to zoomWindowAt, which reports whether the zoom changed;
 * only then are the deferred update and the cursor handled. A read-out takes two steps:
 * readoutInUnits converts the image point, and positionTable turns the result into HTML.
 */
#include "view/ToolHelpers.h"

#include "display/FastViewport.h"
#include "display/GPUWidget.h"
#include "frame/MeasureUnits.h"
#include "frame/ZoomScale.h"
#include "view/AbstractTool.h"
#include "view/ImageWindow.h"
#include "view/MouseInfoPanel.h"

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
    // Scaling the distance from q to the pivot by z / next keeps q at the same distance on screen.
    // From zoom 1 to 2 with q.x = 100 and p.x = 300 the new pivot is 100 + 200 * 1 / 2 = 200: q
    // was 200 pixels left of the pivot and still is.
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

UnitReadout readoutInUnits(const MouseInfoPanel& panel, const GPU::FastViewport* viewport,
                           const DPoint& image)
{
    int u = panel.GetUnits();
    // An index outside the unit table falls back to entry 0, so the lookup below stays in range
    // and the point is left unconverted.
    if (u < 0 || u >= kMeasureUnitCount)
        u = 0;
    const MeasureUnit& unit = measureUnits()[u];
    UnitReadout r;
    r.x = image.x;
    r.y = image.y;
    if (u != 0) {
        const ISize size = viewport ? viewport->GetBaseImageSize() : ISize();
        const auto resolution = panel.GetResolution();
        r.x = convertUnits(pixelsUnit(), &unit, size.width, r.x, resolution.first);
        r.y = convertUnits(pixelsUnit(), &unit, size.height, r.y, resolution.second);
    }
    r.suffix = unitShortName(QString::fromLatin1(unit.key));
    r.decimals = unit.decimals;
    return r;
}

QString positionTable(const UnitReadout& r)
{
    return QStringLiteral(
               "<html><body><table><tr><td align=right>X: </td><td align=right>%1%2</td></tr><tr><td "
               "align=right>Y: </td><td align=right>%3%4</td></tr></table></body></html>")
        .arg(r.x, 0, 'f', r.decimals)
        .arg(r.suffix)
        .arg(r.y, 0, 'f', r.decimals)
        .arg(r.suffix);
}

} // namespace Zenfa::DataView
