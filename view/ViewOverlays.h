#pragma once
// The image window's overlay object: what is laid over the image to help measure and align.
// So far it keeps the data the rulers and snapping share: the guidelines, the document
// resolution, the snap rectangles of the document's layers and the guide tool a ruler drag starts.
// Rulers stay hidden and snapping finds no target until those overlays are built.

#include "frame/Rect.h"
#include "view/GuideLine.h"
#include "view/GuideTool.h"

#include <QPointer>

#include <cstdint>

#include <utility>
#include <vector>

namespace Zenfa::GPU {
class FastViewport;
}

namespace Zenfa::DataView {

class ImageWindow;

class ViewOverlays {
public:
    explicit ViewOverlays(ImageWindow* window) : m_window(window) {}

    void SetGuides(const std::vector<GuideLine>& guides);
    const std::vector<GuideLine>& GetGuides() const { return m_guides; }
    // Pixels per inch, x and y; 72 x 72 until told otherwise.
    std::pair<double, double> GetResolution() const { return m_resolution; }
    void SetResolution(const std::pair<double, double>& resolution);
    // Rectangles as left, top, right, bottom in image pixels.
    void SetSnapRects(const std::vector<DRect>& rects);
    const std::vector<DRect>& GetSnapRects() const { return m_snapRects; }
    void SetGuideTool(GuideTool* tool) { m_guideTool = tool; }
    GuideTool* GetGuideTool() const { return m_guideTool; }
    ImageWindow* Window() const { return m_window; }

    // Rulers: their strip's thickness (13 scaled, truncated), whether they show, and the room
    // they take from the edges of the drawing area.
    int RulerThickness() const;
    bool ShowsRulers() const { return false; }
    void LayoutRulers(int& left, int& top, int& right, int& bottom);
    void RetranslateRulers() {}
    // The pointer's global position, (0, 0) when it left the view.
    void SetPointerPosition(const IPoint& global) { m_pointer = global; }
    IPoint PointerPosition() const { return m_pointer; }
    // Redraws the overlays the flags name; counted for tests.
    void Update(bool all, bool rulers, bool grid, bool guides);
    int Updates() const { return m_updates; }
    void ConnectSlaveViewport() {}

    // Snapping: the target kinds switched on, whether a mask finds any target, and the snap of
    // a point or rectangle, which writes the snapped flags (x, y) and returns the offset onto
    // the target.
    std::uint32_t EnabledTargets() const { return 0; }
    bool CanSnap(std::uint32_t mask, GPU::FastViewport* viewport) const;
    DPoint SnapPoint(const DPoint& p, std::int32_t snapped[2], std::uint32_t mask);
    DPoint SnapRect(const DRect& r, std::int32_t snapped[2], std::uint32_t mask);
    void HideSnapFeedback() {}

    // How often each list was handed over (read by tests).
    int GuideUpdates() const { return m_guideUpdates; }
    int SnapRectUpdates() const { return m_snapUpdates; }

private:
    ImageWindow* m_window;
    std::vector<GuideLine> m_guides;
    std::pair<double, double> m_resolution{72.0, 72.0};
    std::vector<DRect> m_snapRects;
    // Cleared when the tool goes away first.
    QPointer<GuideTool> m_guideTool;
    int m_guideUpdates = 0;
    int m_snapUpdates = 0;
    int m_updates = 0;
    IPoint m_pointer;
};

} // namespace Zenfa::DataView
