#pragma once
// What the view tools share: the cursor step of UpdateCursor and the one-step zoom around the
// pointer.

#include "frame/Rect.h"
#include "geometry/MapBoundingRect.h"

#include <QString>

namespace Zenfa::GPU {
class FastViewport;
class GPUWidget;
} // namespace Zenfa::GPU

namespace Zenfa::DataView {

class AbstractTool;
class ImageWindow;
class MouseInfoPanel;

// The drawing area whose cursor the tool is to set for the reason, or null. Reason 0 counts only
// while the tool owns the pointer; reason 2 restores the drawing area's saved cursor and gives null.
GPU::GPUWidget* cursorTarget(AbstractTool& tool, int reason);

// One zoom step of the window around a point of its active viewport: the image point under it
// stays in place. False when the step is the current zoom (an end of the table).
bool zoomWindowAt(ImageWindow& window, const IPoint& pos, bool in);

// A tool's zoom click: the step, then the deferred update (100 ms when slow, else 30 ms) and the
// tool's cursor; nothing at the ends of the table.
void zoomToolAt(AbstractTool& tool, const IPoint& pos, bool in, bool slowUpdate);

// An image point in the read-out panel's units: x converted with the horizontal and y with the
// vertical resolution (percent of the base image's width and height), with the unit's short name
// and its number of decimals. Pixels stay as they are.
struct UnitReadout {
    double x = 0.0;
    double y = 0.0;
    QString suffix;
    int decimals = 0;
};
UnitReadout readoutInUnits(const MouseInfoPanel& panel, const GPU::FastViewport* viewport,
                           const DPoint& image);

// The two-row table of a position read-out.
QString positionTable(const UnitReadout& r);

} // namespace Zenfa::DataView
