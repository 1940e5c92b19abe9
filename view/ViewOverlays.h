#pragma once
// The image window's overlay object: what is laid over the image to help measure and align. It
// owns the two rulers with their corner widget, draws a grid in measurement units, a pixel grid at
// high magnification, the guidelines and the feedback lines of snapping through decorations of
// each viewport, and holds the data snapping aligns to: the ruler origin, the document resolution,
// the guidelines, the rectangles of the document's layers and a list of points. It draws nothing
// itself: every rebuild refills the decorations' line lists in viewport pixels.

#include "display/Decoration.h"
#include "frame/Rect.h"
#include "view/GuideLine.h"
#include "view/GuideTool.h"
#include "view/Ruler.h"

#include <QColor>
#include <QPointer>
#include <QRect>

#include <cstdint>

#include <utility>
#include <vector>

namespace Zenfa::GPU {
class FastViewport;
}

namespace Zenfa::DataView {

class AbstractTool;
class CornerWidget;
class ImageWindow;
class MouseInfoPanel;

// Snap target kinds.
enum SnapKind : std::uint32_t {
    SnapCanvas = 1,
    SnapGrid = 2,
    SnapSelection = 4,
    SnapGuides = 8,
    SnapLayerRects = 32,
    SnapPointList = 64,
    SnapCentreLines = 128,
    SnapNoX = 256,
    SnapNoY = 512,
};

class ViewOverlays {
public:
    explicit ViewOverlays(ImageWindow* window);
    ~ViewOverlays();
    ViewOverlays(const ViewOverlays&) = delete;
    ViewOverlays& operator=(const ViewOverlays&) = delete;

    ImageWindow* Window() const { return m_window; }

    // ---- data
    // Pixels per inch, x and y; 72 x 72 until told otherwise.
    std::pair<double, double> GetResolution() const { return m_resolution; }
    void SetResolution(const std::pair<double, double>& resolution);
    IPoint GetOrigin() const { return m_origin; }
    // Moves the ruler origin; the corner, the rulers and the grids follow. Nothing when unchanged.
    void SetOrigin(const IPoint& origin);
    void SetGuideTool(GuideTool* tool) { m_guideTool = tool; }
    GuideTool* GetGuideTool() const { return m_guideTool; }
    // The tool a ruler press starts; the workspace's guide tool when it is also a view tool.
    AbstractTool* GetRulerTool() const;
    // A tool set here is started by a ruler press instead of the guide tool (for tests and for
    // guide tools that are view tools).
    void SetRulerTool(AbstractTool* tool) { m_rulerTool = tool; }
    int GetRulerDragOrientation() const { return m_rulerDragOrientation; }
    void SetRulerDragOrientation(int orientation) { m_rulerDragOrientation = orientation; }
    // Rectangles as left, top, right, bottom in image pixels.
    void SetSnapRects(const std::vector<DRect>& rects);
    const std::vector<DRect>& GetSnapRects() const { return m_snapRects; }
    void SetSnapPoints(const std::vector<DPoint>& points) { m_snapPoints = points; }
    std::uint32_t SnapKinds() const { return m_snapKinds; }
    void SetSnapKinds(std::uint32_t kinds) { m_snapKinds = kinds; }
    void GetGuideStyle(GuideStyle& out) const { out = m_guideStyle; }
    // The guideline list, edited in place by the guide tool.
    std::vector<GuideLineItem>& Guides() { return m_guides; }
    void SetGuides(const std::vector<GuideLineItem>& guides);
    // The workspace's form: plain lines in, plain lines out (placeholders left out).
    void SetGuides(const std::vector<GuideLine>& guides);
    std::vector<GuideLine> GetGuides() const;
    void SetGuidesShown(bool shown);
    bool GuidesShown() const { return m_guidesShown; }
    void RefreshGuides(bool resetClip);
    MouseInfoPanel* GetInfoPanel(bool create);
    const RulerScheme& GetRulerScheme() const { return m_rulerScheme; }
    // Takes the unit for the rulers and read-outs; the corner and rulers repaint, the window
    // tells its listeners. Nothing when unchanged.
    void SetRulerUnits(int units);

    // ---- switches that start off; nothing in the program changes them yet
    bool RulersShown() const { return m_rulersShown; }
    void SetRulersShown(bool shown) { m_rulersShown = shown; }
    bool ShowsRulers() const { return m_rulersShown; }
    bool GridShown() const { return m_gridShown; }
    void SetGridShown(bool shown) { m_gridShown = shown; }
    bool PixelGridShown() const { return m_pixelGridShown; }
    void SetPixelGridShown(bool shown) { m_pixelGridShown = shown; }
    bool RulerGuidesEnabled() const { return m_rulerGuidesEnabled; }
    void SetRulerGuidesEnabled(bool on) { m_rulerGuidesEnabled = on; }
    bool GuidesLocked() const { return m_guidesLocked; }
    void SetGuidesLocked(bool locked) { m_guidesLocked = locked; }
    bool SnappingEnabled() const { return m_snappingEnabled; }
    void SetSnappingEnabled(bool on) { m_snappingEnabled = on; }
    // Spacing in units (0 pixels ... 6 percent), parts between main lines.
    void SetGridStyle(double spacing, int subdivisions, int units);
    double GridSpacing() const { return m_gridSpacing; }
    int GridSubdivisions() const { return m_gridSubdivisions; }
    int GridUnits() const { return m_gridUnits; }
    QColor GridColour() const { return m_gridColour; }
    double PixelGridMinZoom() const { return m_pixelGridMinZoom; }

    // ---- view
    void Update(bool rulers, bool grid, bool pixelGrid, bool guides);
    void ConnectSlaveViewport();
    // The pointer's global position for the rulers' marks, (0, 0) when it left the view.
    void SetMouseMark(const IPoint& global);
    IPoint MouseMark() const { return m_mouseMark; }
    void Retranslate();
    // 13 scaled, truncated.
    int RulerThickness() const;
    // Places the rulers inside the edges (right and bottom one past the last pixel) and moves
    // the edges inward by their room.
    void LayoutRulers(int& left, int& top, int& right, int& bottom);
    void RebuildGrid(int viewport);
    void RebuildPixelGrid(int viewport);
    void RebuildGuides(int viewport);
    // The corner repaints and both rulers redraw their scales.
    void RepaintRulers();

    Ruler* HorizontalRuler() const { return m_horizontalRuler; }
    Ruler* VerticalRuler() const { return m_verticalRuler; }
    CornerWidget* Corner() const { return m_cornerWidget; }
    GPU::Decoration& GridDecoration(int viewport) { return m_gridDecoration[viewport & 1]; }
    GPU::Decoration& PixelGridDecoration(int viewport) { return m_pixelGridDecoration[viewport & 1]; }
    GPU::Decoration& GuideDecoration() { return m_guideDecoration; }
    GPU::Decoration& SnapFeedback() { return m_snapFeedback; }
    bool SlaveConnected() const { return m_slaveConnected; }

    // ---- snapping: all coordinates in image pixels
    // Whether any target of the mask can be snapped to.
    bool CanSnap(std::uint32_t mask, GPU::FastViewport* master) const;
    // Snaps one point: writes the snapped flags (x, y), shows the feedback and returns the offset
    // onto the target.
    DPoint SnapPoint(const DPoint& p, std::int32_t snapped[2], std::uint32_t mask);
    // Points that move together: per axis the one that came closest decides.
    DPoint SnapPoints(const std::vector<DPoint>& points, std::int32_t snapped[2], std::uint32_t mask);
    DPoint SnapRect(const DRect& r, std::int32_t snapped[2], std::uint32_t mask);
    void HideSnapFeedback();

    // How often each list was handed over (read by tests).
    int GuideUpdates() const { return m_guideUpdates; }
    int SnapRectUpdates() const { return m_snapUpdates; }
    int RulerRepaints() const { return m_rulerRepaints; }
    int GridRebuilds() const { return m_gridRebuilds; }

    // One target line that was snapped to; kind 0 horizontal (y snapped), 1 vertical, 2 slanted.
    struct SnapRecord {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        double dx, dy;
        int kind = 2;
        SnapRecord();
        bool isEmpty() const;
    };
    struct SnapRecords {
        SnapRecord y, x, slanted;
    };

private:
    // The viewport pixels per unit of the grid along one axis.
    double gridFactor(GPU::FastViewport& v, bool horizontal, double il, double it, double ir,
                      double ib) const;
    // The grid's step in image pixels along one axis, 0 when there is none.
    double gridStepImage(bool horizontal, const ISize& image) const;
    DPoint collectSnap(const DPoint& p, std::uint32_t mask, double tolerance[2], std::int32_t flags[2],
                       SnapRecords& records) const;
    void snapToRectEdges(const DPoint& p, std::uint32_t mask, const DRect& r, std::int32_t flags[2],
                         DPoint& s, double tolerance[2], SnapRecords& records, int counts[2]) const;
    void showSnapFeedback(const double tolerance[2], const SnapRecords& records);
    double masterZoom() const;
    ISize masterImageSize() const;
    void setUpDecorations(int viewport);
    void connectDecorations(int viewport);

    ImageWindow* m_window;
    IPoint m_origin;
    std::pair<double, double> m_resolution{72.0, 72.0};
    // Cleared when the tool goes away first.
    QPointer<GuideTool> m_guideTool;
    AbstractTool* m_rulerTool = nullptr;
    int m_rulerDragOrientation = 0;
    DRect m_guideClip;
    std::vector<GuideLineItem> m_guides;
    std::vector<DPoint> m_snapPoints;
    std::vector<DRect> m_snapRects;
    std::uint32_t m_snapKinds = 0xFF;
    bool m_rulerGuidesEnabled = false;
    bool m_snappingEnabled = true;
    bool m_rulersShown = false;
    bool m_gridShown = false;
    bool m_pixelGridShown = false;
    bool m_guidesShown = false;
    bool m_guidesLocked = false;
    bool m_slaveConnected = false;
    QColor m_gridColour{160, 160, 164};
    double m_gridSpacing = 100.0;
    int m_gridSubdivisions = 4;
    int m_gridUnits = 0;
    std::uint32_t m_gridMajorPattern = 0x17777;
    std::uint32_t m_gridMinorPattern = 0x15555;
    double m_pixelGridMinZoom = 6.0;
    QColor m_pixelGridColour{255, 255, 255};
    double m_pixelGridOpacity = 0.25;
    std::uint32_t m_pixelGridPattern = 0x1FFFF;
    GuideStyle m_guideStyle;
    RulerScheme m_rulerScheme;
    Ruler* m_verticalRuler = nullptr;
    Ruler* m_horizontalRuler = nullptr;
    CornerWidget* m_cornerWidget = nullptr;
    MouseInfoPanel* m_infoPanel = nullptr;
    GPU::Decoration m_gridDecoration[2];
    GPU::Decoration m_pixelGridDecoration[2];
    GPU::Decoration m_guideDecoration;
    GPU::Decoration m_snapFeedback;
    std::vector<DPoint> m_lineBuffer;
    std::vector<DPoint> m_minorBuffer;
    IPoint m_mouseMark;
    int m_guideUpdates = 0;
    int m_snapUpdates = 0;
    int m_rulerRepaints = 0;
    int m_gridRebuilds = 0;
};

} // namespace Zenfa::DataView
