#pragma once
// The image window's overlay object: what is laid over the image to help measure and align.
// So far it keeps the data the rulers and snapping share: the guidelines, the document
// resolution, the snap rectangles of the document's layers and the guide tool a ruler drag starts.

#include "frame/Rect.h"
#include "view/GuideLine.h"
#include "view/GuideTool.h"

#include <QPointer>

#include <utility>
#include <vector>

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
};

} // namespace Zenfa::DataView
