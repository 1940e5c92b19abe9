/*
 * Lays rulers, grid, pixel grid, guides and snap lines over the image window's viewports and works
 * out where a point snaps. The Rebuild methods compute lines in viewport pixels into a shared
 * buffer and hand them to a decoration; setters that change what is drawn call them. Snapping
 * works in image coordinates: SnapPoint and SnapPoints run collectSnap, which offers targets
 * within a shrinking tolerance, and showSnapFeedback then draws the winners. Guide snapping reads
 * the segments that RebuildGuides last clipped, so guides have to be rebuilt before they can
 * attract a point.
 */
#include "view/ViewOverlays.h"

#include "display/FastViewport.h"
#include "frame/RoundHalfAway.h"
#include "styles/InterfaceScaling.h"
#include "view/AbstractTool.h"
#include "view/CornerWidget.h"
#include "view/ImageWindow.h"
#include "view/MouseInfoPanel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zenfa::DataView {

namespace {

// Marks a distance that has not been filled in. It is assigned and not computed, so comparing with
// == is exact.
constexpr double kNoDistance = std::numeric_limits<double>::max();

bool positiveFinite(double v)
{
    return std::isfinite(v) && v > 0.0;
}

// One percent of an extent, so 800 gives 8. A vanishing extent gives 1 instead, which keeps the
// result usable as a divisor.
double percentOf(double extent)
{
    return extent <= 1e-6 ? 1.0 : 0.01 * extent;
}

// Truncation toward zero that stays inside the int range for any finite or infinite input.
double truncClamped(double v)
{
    if (!std::isfinite(v))
        return 0.0;
    // Up to 1e15 a double still holds every whole number, so callers can add or subtract 1
    // exactly.
    return std::trunc(std::clamp(v, -1.0e15, 1.0e15));
}

} // namespace

ViewOverlays::SnapRecord::SnapRecord() : dx(kNoDistance), dy(kNoDistance) {}

bool ViewOverlays::SnapRecord::isEmpty() const
{
    return dx == kNoDistance && dy == kNoDistance;
}

// The rulers and the corner widget come first, since later calls use them without a null test;
// they stay hidden until LayoutRulers places them. Both sets of decorations are prepared at once,
// but without a slave viewport the second is connected later, by ConnectSlaveViewport.
ViewOverlays::ViewOverlays(ImageWindow* window) : m_window(window)
{
    m_rulerScheme = RulerScheme::fromStyle();
    m_verticalRuler = new Ruler(2, this, window);
    m_horizontalRuler = new Ruler(1, this, window);
    m_cornerWidget = new CornerWidget(this, window);
    for (QWidget* w : {static_cast<QWidget*>(m_verticalRuler), static_cast<QWidget*>(m_horizontalRuler),
                       static_cast<QWidget*>(m_cornerWidget)})
        w->hide();
    m_verticalRuler->SetWindow(window);
    m_horizontalRuler->SetWindow(window);
    m_cornerWidget->SetWindow(window);
    setUpDecorations(0);
    setUpDecorations(1);
    connectDecorations(0);
    if (window && window->GetSlaveViewport()) {
        connectDecorations(1);
        m_slaveConnected = true;
    }
}

// The decorations are members of this object, so they are taken off the viewports first; otherwise
// a viewport would keep pointers to destroyed objects. The info panel may still be null, which
// delete accepts.
ViewOverlays::~ViewOverlays()
{
    auto disconnect = [](GPU::FastViewport* v, GPU::Decoration& d) {
        if (v && v->IsConnected(&d))
            v->Disconnect(&d);
    };
    GPU::FastViewport* master = m_window ? m_window->GetMasterViewport() : nullptr;
    disconnect(master, m_pixelGridDecoration[0]);
    disconnect(master, m_gridDecoration[0]);
    disconnect(master, m_guideDecoration);
    disconnect(master, m_snapFeedback);
    if (m_slaveConnected) {
        GPU::FastViewport* slave = m_window ? m_window->GetSlaveViewport() : nullptr;
        disconnect(slave, m_pixelGridDecoration[1]);
        disconnect(slave, m_gridDecoration[1]);
    }
    delete m_infoPanel;
    delete m_cornerWidget;
    delete m_horizontalRuler;
    delete m_verticalRuler;
}

// Gives the decorations their line shapes, empty for now. The numbers 1 and 2 given last to
// AddLines are those the Rebuild methods pass to SetLines: in the grid, 1 is for major and 2 for
// minor lines. Guides and snap lines exist once, so the call for viewport 1 stops early.
void ViewOverlays::setUpDecorations(int i)
{
    GPU::Decoration& pixel = m_pixelGridDecoration[i];
    pixel.Init(2, false, 0, 1.0f);
    pixel.AddLines(nullptr, 0, true, 1);
    pixel.UpdateBounds();

    GPU::Decoration& grid = m_gridDecoration[i];
    grid.Init(2, false, 2, 0.8f);
    grid.AddLines(nullptr, 0, true, 1);
    grid.SetOpacity(0.4f);
    grid.AddLines(nullptr, 0, true, 2);
    grid.UpdateBounds();

    if (i != 0)
        return;
    m_guideDecoration.Init(2, false, 2, 1.0f);
    m_guideDecoration.AddLines(nullptr, 0, true, 1);
    m_guideDecoration.UpdateBounds();

    m_snapFeedback.Init(2, false, 3, 1.0f);
    m_snapFeedback.SetColor(QColor(255, 0, 255));
    m_snapFeedback.AddLines(nullptr, 0, true, 1);
    m_snapFeedback.UpdateBounds();
}

void ViewOverlays::connectDecorations(int i)
{
    GPU::FastViewport* v = m_window ? m_window->GetViewport(i) : nullptr;
    if (!v)
        return;
    v->Connect(&m_pixelGridDecoration[i], 1, nullptr);
    v->Connect(&m_gridDecoration[i], 1, nullptr);
    if (i == 0) {
        v->Connect(&m_guideDecoration, 1, nullptr);
        v->Connect(&m_snapFeedback, 1, nullptr);
    }
}

// ---- data

void ViewOverlays::SetResolution(const std::pair<double, double>& resolution)
{
    if (resolution == m_resolution)
        return;
    m_resolution = resolution;
    RepaintRulers();
}

void ViewOverlays::SetOrigin(const IPoint& origin)
{
    if (origin == m_origin)
        return;
    m_origin = origin;
    RepaintRulers();
    RebuildGrid(0);
    RebuildGrid(1);
}

AbstractTool* ViewOverlays::GetRulerTool() const
{
    if (m_rulerTool)
        return m_rulerTool;
    return dynamic_cast<AbstractTool*>(m_guideTool.data());
}

void ViewOverlays::SetRulerUnits(int units)
{
    if (units == m_rulerScheme.units)
        return;
    m_rulerScheme.units = units;
    RepaintRulers();
    if (m_window)
        m_window->EmitInternalAssistantChanged();
}

void ViewOverlays::SetSnapRects(const std::vector<DRect>& rects)
{
    ++m_snapUpdates;
    if (&rects != &m_snapRects)
        m_snapRects = rects;
}

void ViewOverlays::SetGuides(const std::vector<GuideLineItem>& guides)
{
    ++m_guideUpdates;
    if (&guides != &m_guides)
        m_guides = guides;
    // Clearing the remembered view area makes RebuildGuides clip the guides again. Without it an
    // unmoved view would keep the segments that came with the items, and those are empty when the
    // list was built from plain GuideLine values.
    m_guideClip = DRect();
    RebuildGuides(0);
}

void ViewOverlays::SetGuides(const std::vector<GuideLine>& guides)
{
    std::vector<GuideLineItem> items;
    items.reserve(guides.size());
    for (const GuideLine& line : guides)
        items.push_back(GuideLineItem{line, GuideSegment()});
    SetGuides(items);
}

// Placeholders are left out, so a position in the returned list can differ from the one in
// m_guides.
std::vector<GuideLine> ViewOverlays::GetGuides() const
{
    std::vector<GuideLine> lines;
    lines.reserve(m_guides.size());
    for (const GuideLineItem& item : m_guides)
        if (!isGuidePlaceholder(item))
            lines.push_back(item.line);
    return lines;
}

void ViewOverlays::SetGuidesShown(bool shown)
{
    if (shown == m_guidesShown)
        return;
    m_guidesShown = shown;
    m_guideClip = DRect();
    RebuildGuides(0);
}

void ViewOverlays::RefreshGuides(bool resetClip)
{
    if (resetClip)
        m_guideClip = DRect();
    RebuildGuides(0);
}

MouseInfoPanel* ViewOverlays::GetInfoPanel(bool create)
{
    if (!m_infoPanel && create)
        m_infoPanel = new MouseInfoPanel(this, m_window);
    return m_infoPanel;
}

// Stores the values without redrawing: the lines follow at the next RebuildGrid, while snapping
// uses the new values at once. A spacing of 0 or fewer than 1 subdivisions gives neither lines nor
// snap targets.
void ViewOverlays::SetGridStyle(double spacing, int subdivisions, int units)
{
    m_gridSpacing = spacing;
    m_gridSubdivisions = subdivisions;
    m_gridUnits = units;
}

// ---- view

void ViewOverlays::RepaintRulers()
{
    ++m_rulerRepaints;
    m_cornerWidget->update();
    m_horizontalRuler->Invalidate();
    m_verticalRuler->Invalidate();
}

// The calls for viewport 1 return early when no second viewport is shown, so no test for it is
// needed here. Guides have a single decoration and are rebuilt for viewport 0 alone.
void ViewOverlays::Update(bool rulers, bool grid, bool pixelGrid, bool guides)
{
    if (rulers)
        RepaintRulers();
    if (grid) {
        RebuildGrid(0);
        RebuildGrid(1);
    }
    if (pixelGrid) {
        RebuildPixelGrid(0);
        RebuildPixelGrid(1);
    }
    if (guides)
        RebuildGuides(0);
}

void ViewOverlays::ConnectSlaveViewport()
{
    if (m_window && m_window->GetSlaveViewport() && !m_slaveConnected) {
        connectDecorations(1);
        m_slaveConnected = true;
    }
    Update(true, true, true, true);
}

void ViewOverlays::SetMouseMark(const IPoint& global)
{
    m_mouseMark = global;
    m_horizontalRuler->SetMousePos(QPoint(global.x, global.y));
    m_verticalRuler->SetMousePos(QPoint(global.x, global.y));
}

void ViewOverlays::Retranslate()
{
    m_horizontalRuler->RetranslateUnits();
    m_verticalRuler->RetranslateUnits();
}

int ViewOverlays::RulerThickness() const
{
    return int(13 * Style::uiScale());
}

// Moves left and top inward by the ruler thickness; right and bottom are only read, and with
// hidden rulers all four stay as they are. With a thickness of 13 and both edges at 0, the corner
// covers pixels 0 to 11, the rulers start at 12, and the area left for the image starts at 13.
void ViewOverlays::LayoutRulers(int& left, int& top, int& right, int& bottom)
{
    if (!m_rulersShown) {
        m_horizontalRuler->hide();
        m_verticalRuler->hide();
        m_cornerWidget->hide();
        return;
    }
    const int t = RulerThickness();
    // QRect from two corners: right and bottom inclusive.
    m_cornerWidget->setGeometry(QRect(QPoint(left, top), QPoint(left + t - 2, top + t - 2)));
    m_horizontalRuler->setGeometry(QRect(QPoint(left + t - 1, top), QPoint(right - 2, top + t - 1)));
    top += t;
    m_verticalRuler->setGeometry(QRect(QPoint(left, top - 1), QPoint(left + t - 1, bottom - 2)));
    left += t;
    m_cornerWidget->show();
    m_horizontalRuler->show();
    m_verticalRuler->show();
    RepaintRulers();
    RebuildGrid(0);
    RebuildGrid(1);
    RebuildPixelGrid(0);
    RebuildPixelGrid(1);
    RebuildGuides(0);
}

// Viewport pixels per grid unit along one axis. The percent unit takes the drawn extent, which
// already contains the zoom. Other units give image pixels and need the scale: 40 image pixels per
// unit at scale 0.5 give 20.
double ViewOverlays::gridFactor(GPU::FastViewport& v, bool horizontal, double il, double it, double ir,
                                double ib) const
{
    if (m_gridUnits == 6)
        return percentOf(horizontal ? ir - il : ib - it);
    const double r = horizontal ? m_resolution.first : m_resolution.second;
    return imagePixelsPerUnit(m_gridUnits, r) * (horizontal ? v.GetScale().x : v.GetScale().y);
}

void ViewOverlays::RebuildGrid(int i)
{
    GPU::FastViewport* v = m_window ? m_window->GetViewport(i) : nullptr;
    if (!v || !v->IsShown() || i < 0 || i > 1)
        return;
    ++m_gridRebuilds;
    m_lineBuffer.clear();
    m_minorBuffer.clear();
    const ISize size = v->GetBaseImageSize();
    const IRect ri = v->ImageRectToViewport(IRect(0, 0, size.width, size.height));
    const double il = ri.left, it = ri.top, ir = ri.right, ib = ri.bottom;
    bool visible = m_gridShown && il < ir && it < ib;
    if (visible) {
        const DRect vis = v->ImageRectToViewportF(v->ViewportRectToImageClipped(nullptr, true));
        // One axis: lines across from a to b, laid from the image's near edge `start` to `end`.
        auto axis = [&](bool horizontalLines) {
            const double f = gridFactor(*v, !horizontalLines, il, it, ir, ib);
            double step = m_gridSpacing * f;
            // A step that is not positive and finite (a spacing or resolution of 0) lays no lines.
            if (!positiveFinite(step) || m_gridSubdivisions < 1)
                return;
            const double z = horizontalLines ? v->GetScale().y : v->GetScale().x;
            const double o = (horizontalLines ? m_origin.y : m_origin.x) * z;
            const double start = horizontalLines ? it : il;
            const double endImage = horizontalLines ? ib : ir;
            const double endView = horizontalLines ? vis.y2 : vis.x2;
            const double base = start + o;
            // Counts whole steps from the origin back to the image edge and to viewport position
            // 0, and takes the smaller, so the walk begins just before whichever is met first.
            // With start = -100, no origin offset and a step of 20 the counts are 0 and -5; pos
            // begins at -100 + 4 * 20 - 1 = -21 and skips the steps out of view.
            const double k0 =
                std::min(truncClamped(o / f / m_gridSpacing), truncClamped(base / f / m_gridSpacing));
            double pos = base - (k0 + 1) * step - 1;
            int n;
            if (step < 5) {
                // Major lines closer than 5 pixels are thinned by doubling: 2 becomes 4, then 8.
                // Minor lines are dropped in that case.
                while (step < 5)
                    step *= 2;
                n = 1;
            } else {
                n = m_gridSubdivisions;
                if (step / n <= 5) {
                    int found = 0;
                    // Looks for the largest smaller divisor that leaves minor lines more than 5
                    // pixels apart, so the remaining ones still fall on true subdivisions. With n
                    // = 10 and a step of 30 the gap would be 3; d = 5 gives 6 and is kept. If none
                    // fits, only major lines remain.
                    for (int d = n / 2; d >= 2; --d)
                        if (n % d == 0 && step / d > 5) {
                            found = d;
                            break;
                        }
                    n = (n < 4 || found == 0) ? 1 : found;
                }
            }
            const double minor = step / n;
            const double limit = std::min(endView, endImage);
            const double a = horizontalLines ? vis.x1 : vis.y1;
            const double b = horizontalLines ? vis.x2 : vis.y2;
            auto add = [&](std::vector<DPoint>& list, double c) {
                if (horizontalLines) {
                    list.emplace_back(a, c);
                    list.emplace_back(b, c);
                } else {
                    list.emplace_back(c, a);
                    list.emplace_back(c, b);
                }
            };
            // A step too small to move pos any more ends the walk.
            for (; pos < limit && pos + step > pos; pos += step) {
                // The walk starts before the image edge so that the minor lines of the first,
                // partly covered cell are laid; the major line itself is kept only past the edge.
                if (pos > start)
                    add(m_lineBuffer, pos);
                for (int j = 1; j < n; ++j) {
                    const double m = pos + j * minor;
                    if (start < m && m < endImage)
                        add(m_minorBuffer, m);
                }
            }
        };
        axis(true);
        axis(false);
    }
    GPU::Decoration& d = m_gridDecoration[i];
    d.BeginUpdate();
    d.SetVisible(visible);
    d.SetShapeColor(1, m_gridColour);
    d.SetShapeStipple(1, m_gridMajorPattern);
    d.SetLines(1, m_lineBuffer.data(), int(m_lineBuffer.size()));
    d.SetShapeColor(2, m_gridColour);
    d.SetShapeStipple(2, m_gridMinorPattern);
    d.SetLines(2, m_minorBuffer.data(), int(m_minorBuffer.size()));
    d.EndUpdate();
}

void ViewOverlays::RebuildPixelGrid(int i)
{
    GPU::FastViewport* v = m_window ? m_window->GetViewport(i) : nullptr;
    if (!v || !v->IsShown() || i < 0 || i > 1)
        return;
    m_lineBuffer.clear();
    const double z = v->GetZoom();
    const ISize size = v->GetBaseImageSize();
    const IRect img = v->ImageRectToViewport(IRect(0, 0, size.width, size.height));
    const bool visible = m_pixelGridShown && z >= m_pixelGridMinZoom && !img.isEmpty() && !size.isEmpty();
    if (visible) {
        const DRect area = v->ViewportRectToImageClipped(nullptr, true);
        const double l = std::floor(area.x1), t = std::floor(area.y1);
        const double r = std::ceil(area.x2), b = std::ceil(area.y2);
        const DRect visV = v->ImageRectToViewportF(DRect(l, t, r, b));
        const DPoint scale = v->GetScale();
        const DPoint o = v->ImageToViewport(DPoint(0, 0));
        const ISize vs = v->GetSize();
        // Lines are laid per texture block, so that they fall on the pixel borders exactly as
        // the textures are drawn.
        auto axis = [&](bool rows) {
            const double lo = rows ? t : l;
            const double hi = rows ? b : r;
            const double s = rows ? scale.y : scale.x;
            const double off = rows ? o.y : o.x;
            const int extent = rows ? size.height : size.width;
            const int limit = rows ? vs.height : vs.width;
            // Picks the blocks of 128 image pixels that touch the visible range: 300 to 400 gives
            // first = 2 and last = 4, so blocks 2 and 3 are walked.
            const int first = std::max(0, int(lo) / 128);
            const int last = std::max(first + 1, int(std::ceil(hi / 128.0)));
            for (int block = first; block < last; ++block) {
                const int p0 = 128 * block;
                const int p1 = std::min(p0 + 128, extent);
                const int n = p1 - p0;
                if (n <= 0)
                    break;
                const double a = roundHalfAwayReal(s * p0 + off);
                double e = roundHalfAwayReal(s * p1 + off);
                if (e == a)
                    e = a + 1;
                for (int j = 0; j < n; ++j) {
                    const double c = a + roundHalfAwayReal(j * (e - a) / n);
                    if (c < 0 || c >= limit)
                        continue;
                    if (rows) {
                        m_lineBuffer.emplace_back(visV.x1, c);
                        m_lineBuffer.emplace_back(visV.x2, c);
                    } else {
                        m_lineBuffer.emplace_back(c, visV.y1);
                        m_lineBuffer.emplace_back(c, visV.y2);
                    }
                }
            }
        };
        axis(true);
        axis(false);
    }
    // The lines get stronger with the zoom: the factor is 0.5 at the minimum zoom, 0.75 at one and
    // a half times it, and 1 from twice the minimum on.
    const double q = z * 0.5 / m_pixelGridMinZoom;
    const double opacity = (q < 0.5 ? 0.5 : std::min(q, 1.0)) * m_pixelGridOpacity;
    GPU::Decoration& d = m_pixelGridDecoration[i];
    d.BeginUpdate();
    d.SetVisible(visible);
    d.SetShapeOpacity(1, float(opacity));
    d.SetShapeColor(1, m_pixelGridColour);
    d.SetShapeStipple(1, m_pixelGridPattern);
    d.SetLines(1, m_lineBuffer.data(), int(m_lineBuffer.size()));
    d.EndUpdate();
}

// Draws the guides in viewport 0 and renews the segments that guide snapping reads. Clipping is
// repeated only when the visible area differs from m_guideClip, the area of the last clipping;
// mapping to viewport pixels is done each time. While guides are hidden, their segments are left
// alone.
void ViewOverlays::RebuildGuides(int i)
{
    GPU::FastViewport* v = m_window ? m_window->GetViewport(i) : nullptr;
    if (!v || !v->IsShown() || i != 0)
        return;
    const ISize vs = v->GetSize();
    const DRect area = v->ViewportRectToImage(DRect(0, 0, vs.width, vs.height));
    m_lineBuffer.clear();
    if (m_guidesShown) {
        const bool recompute = !(area.x1 == m_guideClip.x1 && area.y1 == m_guideClip.y1 &&
                                 area.x2 == m_guideClip.x2 && area.y2 == m_guideClip.y2);
        if (recompute)
            m_guideClip = area;
        for (GuideLineItem& item : m_guides) {
            if (isGuidePlaceholder(item))
                continue;
            if (recompute)
                item.segment = GuideLineToSegment(item.line, area);
            const DPoint a = v->ImageToViewport(DPoint(item.segment.x0, item.segment.y0));
            const DPoint b = v->ImageToViewport(DPoint(item.segment.x1, item.segment.y1));
            if (std::fabs(a.x - b.x) <= 1e-6 && std::fabs(a.y - b.y) <= 1e-6)
                continue;
            m_lineBuffer.push_back(a);
            m_lineBuffer.push_back(b);
        }
    }
    m_guideDecoration.BeginUpdate();
    m_guideDecoration.SetVisible(m_guidesShown);
    m_guideDecoration.SetShapeColor(1, m_guideStyle.colour);
    m_guideDecoration.SetShapeStipple(1, m_guideStyle.pattern);
    m_guideDecoration.SetLines(1, m_lineBuffer.data(), int(m_lineBuffer.size()));
    m_guideDecoration.EndUpdate();
}

// ---- snapping

double ViewOverlays::masterZoom() const
{
    GPU::FastViewport* v = m_window ? m_window->GetMasterViewport() : nullptr;
    const double z = v ? v->GetZoom() : 1.0;
    // Falls back to 1 for an unusable zoom, because the snap distances are divided by this value.
    return positiveFinite(z) ? z : 1.0;
}

ISize ViewOverlays::masterImageSize() const
{
    GPU::FastViewport* v = m_window ? m_window->GetMasterViewport() : nullptr;
    return v ? v->GetBaseImageSize() : ISize();
}

// Tells whether at least one permitted kind has a target at all, without looking at distances. The
// switch m_snappingEnabled and the choice in m_snapKinds are applied here; collectSnap goes by the
// mask it is given and tests neither.
bool ViewOverlays::CanSnap(std::uint32_t mask, GPU::FastViewport* master) const
{
    if (!m_snappingEnabled)
        return false;
    const std::uint32_t m = mask & m_snapKinds;
    if (m == 0)
        return false;
    if ((m & SnapGrid) && m_gridShown)
        return true;
    if ((m & SnapCanvas) && master && !master->GetBaseImageSize().isEmpty())
        return true;
    if ((m & SnapGuides) && m_guidesShown && !m_guides.empty())
        return true;
    if ((m & SnapLayerRects) && !m_snapRects.empty())
        return true;
    if ((m & SnapPointList) && !m_snapPoints.empty())
        return true;
    if (m & SnapSelection) {
        const DRect s = master ? master->GetOutlineBounds() : DRect();
        if (s.x1 < s.x2 && s.y1 < s.y2)
            return true;
    }
    return false;
}

namespace {

// Offers c on one axis; see the tie rule below.
struct Offer {
    double c;
    // Ends of the line, in image coordinates, that the feedback draws if this candidate wins.
    double x0, y0, x1, y1;
};

// Tests one candidate against p on one axis. Each nearer hit shrinks the tolerance, so later
// candidates have to be at least as near. With p.x = 103 and a tolerance of 5, a line at 100 is
// taken with distance 3, one at 104 then wins with 1, and one at 101 is refused with 2.
void offer(bool xAxis, const Offer& g, const DPoint& p, double tolerance[2], std::int32_t flags[2], DPoint& s,
           int counts[2], ViewOverlays::SnapRecord& record)
{
    const int axis = xAxis ? 0 : 1;
    const double d = std::fabs(g.c - (xAxis ? p.x : p.y));
    if (d > tolerance[axis])
        return;
    (xAxis ? s.x : s.y) = g.c;
    ++counts[axis];
    auto take = [&] {
        record.x0 = g.x0;
        record.y0 = g.y0;
        record.x1 = g.x1;
        record.y1 = g.y1;
        record.kind = xAxis ? 1 : 0;
        if (xAxis) {
            record.dx = d;
            record.dy = 0.0;
        } else {
            record.dx = 0.0;
            record.dy = d;
        }
        tolerance[axis] = d;
    };
    // The first hit is taken even when its distance equals the tolerance, which the strict
    // comparison below would pass over.
    if (record.isEmpty()) {
        flags[axis] = 1;
        take();
    } else if (d < tolerance[axis]) {
        take();
    } else {
        // Equally near: the record keeps its line and widens along its own axis to cover the
        // candidate, so two targets on opposite sides show as one line between them.
        if (xAxis) {
            record.x0 = std::min({record.x0, record.x1, g.x0, g.x1});
            record.x1 = std::max({record.x0, record.x1, g.x0, g.x1});
        } else {
            record.y0 = std::min({record.y0, record.y1, g.y0, g.y1});
            record.y1 = std::max({record.y0, record.y1, g.y0, g.y1});
        }
    }
}

} // namespace

// Offers the sides as lines that span the rectangle, so the feedback shows a whole side. SnapNoX
// and SnapNoY switch off an axis; with SnapCentreLines the middle counts as well, such as 200 for
// a rectangle from 100 to 300.
void ViewOverlays::snapToRectEdges(const DPoint& p, std::uint32_t mask, const DRect& r, std::int32_t flags[2],
                                   DPoint& s, double tolerance[2], SnapRecords& records, int counts[2]) const
{
    const double l = r.x1, t = r.y1, rr = r.x2, b = r.y2;
    if (!(mask & SnapNoX)) {
        offer(true, {l, l, t, l, b}, p, tolerance, flags, s, counts, records.x);
        offer(true, {rr, rr, t, rr, b}, p, tolerance, flags, s, counts, records.x);
        if (mask & SnapCentreLines) {
            const double c = (l + rr) / 2;
            offer(true, {c, c, t, c, b}, p, tolerance, flags, s, counts, records.x);
        }
    }
    if (!(mask & SnapNoY)) {
        offer(false, {t, l, t, rr, t}, p, tolerance, flags, s, counts, records.y);
        offer(false, {b, l, b, rr, b}, p, tolerance, flags, s, counts, records.y);
        if (mask & SnapCentreLines) {
            const double c = (t + b) / 2;
            offer(false, {c, l, c, rr, c}, p, tolerance, flags, s, counts, records.y);
        }
    }
}

// Distance between neighbouring snap positions in image pixels; 0 makes collectSnap leave out the
// axis. All subdivisions count, even those RebuildGrid thins out at a small zoom. With 10 percent
// spacing, 4 subdivisions and a width of 2000 the step is 20 * 10 / 4 = 50.
double ViewOverlays::gridStepImage(bool horizontal, const ISize& image) const
{
    double f;
    if (m_gridUnits == 6)
        f = percentOf(horizontal ? image.width : image.height);
    else
        f = imagePixelsPerUnit(m_gridUnits, horizontal ? m_resolution.first : m_resolution.second);
    if (m_gridSubdivisions < 1)
        return 0.0;
    const double step = f * m_gridSpacing / m_gridSubdivisions;
    return positiveFinite(step) ? step : 0.0;
}

// Returns the shift from p to the snapped position, 0 on an axis where nothing was near enough.
// tolerance carries the reach in and the best distance out. flags and records are added to and not
// reset, so SnapPoints can pass the same ones for several points.
DPoint ViewOverlays::collectSnap(const DPoint& p, std::uint32_t mask, double tolerance[2],
                                 std::int32_t flags[2], SnapRecords& records) const
{
    DPoint s = p;
    int counts[2] = {0, 0};
    const ISize image = masterImageSize();
    if (mask & SnapCanvas)
        snapToRectEdges(p, mask, DRect(0, 0, image.width, image.height), flags, s, tolerance, records,
                        counts);
    if ((mask & SnapGrid) && m_gridShown) {
        for (int axis = 0; axis < 2; ++axis) {
            if (mask & (axis == 0 ? SnapNoX : SnapNoY))
                continue;
            const double step = gridStepImage(axis == 0, image);
            if (step <= 0.0)
                continue;
            const double o = axis == 0 ? m_origin.x : m_origin.y;
            const double v = axis == 0 ? p.x : p.y;
            const double q = truncClamped((v - o) / step);
            // Truncation goes toward zero, so below the origin one more step back is needed to
            // have v between the two candidates. With a step of 10 and origin 0, 23 gives 20 and
            // 30, while -3 gives -10 and 0.
            const double k = v < o ? q - 1 : q;
            for (double c : {o + k * step, o + (k + 1) * step}) {
                if (axis == 0)
                    offer(true, {c, c, p.y, c, p.y}, p, tolerance, flags, s, counts, records.x);
                else
                    offer(false, {c, p.x, c, p.x, c}, p, tolerance, flags, s, counts, records.y);
            }
        }
    }
    if (mask & SnapLayerRects)
        for (const DRect& r : m_snapRects)
            snapToRectEdges(p, mask, r, flags, s, tolerance, records, counts);
    if (mask & SnapSelection) {
        GPU::FastViewport* master = m_window ? m_window->GetMasterViewport() : nullptr;
        const DRect bounds = master ? master->GetOutlineBounds() : DRect();
        snapToRectEdges(p, mask, bounds, flags, s, tolerance, records, counts);
    }
    if (mask & SnapPointList) {
        const auto& q = m_snapPoints;
        // Four points in the order of a rectangle's corners are treated as that rectangle, so
        // their feedback lines span whole sides and centre lines can count.
        if (q.size() == 4 && q[0].y == q[1].y && q[2].y == q[3].y && q[0].x == q[3].x && q[1].x == q[2].x) {
            snapToRectEdges(p, mask, DRect(q[0].x, q[0].y, q[2].x, q[2].y), flags, s, tolerance, records,
                            counts);
        } else {
            for (const DPoint& pt : q) {
                if (!(mask & SnapNoX))
                    offer(true, {pt.x, pt.x, pt.y, pt.x, pt.y}, p, tolerance, flags, s, counts, records.x);
                if (!(mask & SnapNoY))
                    offer(false, {pt.y, pt.x, pt.y, pt.x, pt.y}, p, tolerance, flags, s, counts, records.y);
            }
        }
    }
    if ((mask & SnapGuides) && m_guidesShown) {
        for (const GuideLineItem& item : m_guides) {
            if (isGuidePlaceholder(item))
                continue;
            // The sign of the angle does not matter: -90 is vertical just as 90 is. Guides
            // parallel to an axis go through offer; slanted ones move both coordinates and are
            // handled apart.
            const double a = std::fabs(double(item.line.angle));
            const GuideSegment& g = item.segment;
            if (std::fabs(a - 90.0) <= 1e-6) {
                if (!(mask & SnapNoX))
                    offer(true, {g.x0, g.x0, g.y0, g.x1, g.y1}, p, tolerance, flags, s, counts, records.x);
            } else if (a <= 1e-6 || std::fabs(a - 180.0) <= 1e-6) {
                if (!(mask & SnapNoY))
                    offer(false, {g.y0, g.x0, g.y0, g.x1, g.y1}, p, tolerance, flags, s, counts, records.y);
            } else {
                if ((mask & SnapNoX) && (mask & SnapNoY))
                    continue;
                const double ex = g.x1 - g.x0, ey = g.y1 - g.y0;
                if (std::fabs(ex) < 1e-6 && std::fabs(ey) < 1e-6)
                    continue;
                const double len = std::sqrt(ex * ex + ey * ey);
                const double ux = ex / len, uy = ey / len;
                // Projects p onto the guide. For a guide from (0, 0) to (30, 40) and p = (10, 5)
                // the direction is (0.6, 0.8), t is 10, foot is (6, 8) and d is 5. t is not
                // limited to the segment, so foot can lie beyond its ends.
                const double t = (p.x - g.x0) * ux + (p.y - g.y0) * uy;
                const DPoint foot(g.x0 + t * ux, g.y0 + t * uy);
                const double d = std::hypot(foot.x - p.x, foot.y - p.y);
                // A slanted guide replaces both coordinates, so it has to be at least as near as
                // the better axis hit and any earlier slanted one.
                double limit = std::min(tolerance[0], tolerance[1]);
                SnapRecord& rec = records.slanted;
                const bool empty = rec.isEmpty();
                if (!empty)
                    limit = std::min(limit, std::hypot(rec.dx, rec.dy));
                if (d > limit)
                    continue;
                const bool fill = empty || d < limit;
                if (empty) {
                    flags[0] = std::fabs(ux) > 1e-6;
                    flags[1] = std::fabs(uy) > 1e-6;
                }
                s = foot;
                if (fill) {
                    rec.x0 = g.x0;
                    rec.y0 = g.y0;
                    rec.x1 = g.x1;
                    rec.y1 = g.y1;
                    rec.dx = std::fabs(foot.x - p.x);
                    rec.dy = std::fabs(foot.y - p.y);
                    rec.kind = 2;
                    // The parts of the shift are no longer than d, so this never widens a
                    // tolerance. The lowered values also let showSnapFeedback recognise axis
                    // records that this guide has overtaken.
                    tolerance[0] = rec.dx;
                    tolerance[1] = rec.dy;
                }
            }
        }
    }
    // Stretches the feedback line to reach the snapped position: an edge from y = 0 to 100 that
    // catches a point at y = 150 is shown from 0 to 150.
    if (counts[0] > 0) {
        records.x.y0 = std::min(records.x.y0, s.y);
        records.x.y1 = std::max(records.x.y1, s.y);
    }
    if (counts[1] > 0) {
        records.y.x0 = std::min(records.y.x0, s.x);
        records.y.x1 = std::max(records.y.x1, s.x);
    }
    return DPoint(s.x - p.x, s.y - p.y);
}

// Returns the shift to add to p, not the snapped point. The reach is 5 viewport pixels at any
// zoom, so 2.5 image pixels at zoom 2. After collectSnap, tolerance holds the distances reached,
// by which showSnapFeedback picks the lines.
DPoint ViewOverlays::SnapPoint(const DPoint& p, std::int32_t snapped[2], std::uint32_t mask)
{
    snapped[0] = snapped[1] = 0;
    const double reach = 5.0 / masterZoom();
    double tolerance[2] = {reach, reach};
    SnapRecords records;
    const DPoint offset = collectSnap(p, mask, tolerance, snapped, records);
    showSnapFeedback(tolerance, records);
    return offset;
}

// Finds one shift for points that move together. The axes are settled apart, so x may come from
// one point and y from another. Each point has to beat the best distance so far; on a tie the
// earlier shift stays.
DPoint ViewOverlays::SnapPoints(const std::vector<DPoint>& points, std::int32_t snapped[2],
                                std::uint32_t mask)
{
    snapped[0] = snapped[1] = 0;
    const double reach = 5.0 / masterZoom();
    double best[2] = {reach, reach};
    SnapRecords records;
    DPoint result(0, 0);
    for (const DPoint& p : points) {
        // A copy, because collectSnap lowers it and the tests below need the old best to see
        // whether this point improved on it.
        double tolerance[2] = {best[0], best[1]};
        const DPoint offset = collectSnap(p, mask, tolerance, snapped, records);
        if (tolerance[0] < best[0]) {
            best[0] = tolerance[0];
            result.x = offset.x;
        }
        if (tolerance[1] < best[1]) {
            best[1] = tolerance[1];
            result.y = offset.y;
        }
    }
    showSnapFeedback(best, records);
    return result;
}

// Offers the four corners as one group, so the single shift that comes back moves the rectangle
// without changing its size.
DPoint ViewOverlays::SnapRect(const DRect& r, std::int32_t snapped[2], std::uint32_t mask)
{
    return SnapPoints({DPoint(r.x1, r.y1), DPoint(r.x2, r.y1), DPoint(r.x2, r.y2), DPoint(r.x1, r.y2)},
                      snapped, mask);
}

// Draws the lines behind the result. A record counts only if its distance still equals the final
// tolerance of its axis; once a nearer target has lowered that, its line is dropped. With no line
// left, the empty buffer replaces the lines of the previous call.
void ViewOverlays::showSnapFeedback(const double tolerance[2], const SnapRecords& records)
{
    if (!m_snappingEnabled)
        return;
    GPU::FastViewport* v = m_window ? m_window->GetMasterViewport() : nullptr;
    if (!v)
        return;
    const double z = masterZoom();
    const double L = 100.0 / z;
    const double shortest = 5.0 / z;
    m_lineBuffer.clear();
    for (const SnapRecord* rec : {&records.y, &records.x, &records.slanted}) {
        if (rec->isEmpty())
            continue;
        double x0 = rec->x0, y0 = rec->y0, x1 = rec->x1, y1 = rec->y1;
        if (rec->kind == 0) {
            if (std::fabs(rec->dy - tolerance[1]) > 1e-6)
                continue;
            // A line too short to see, as from a single point, is lengthened by 100 viewport
            // pixels: at zoom 2 one from x = 40 to 40 becomes 15 to 65.
            if (std::fabs(x1 - x0) < shortest) {
                x0 -= L / 2;
                x1 += L / 2;
            }
        } else if (rec->kind == 1) {
            if (std::fabs(rec->dx - tolerance[0]) > 1e-6)
                continue;
            if (std::fabs(y1 - y0) < shortest) {
                y0 -= L / 2;
                y1 += L / 2;
            }
        } else if (std::fabs(rec->dx - tolerance[0]) > 1e-6 || std::fabs(rec->dy - tolerance[1]) > 1e-6) {
            continue;
        }
        m_lineBuffer.push_back(v->ImageToViewport(DPoint(x0, y0)));
        m_lineBuffer.push_back(v->ImageToViewport(DPoint(x1, y1)));
    }
    m_snapFeedback.BeginUpdate();
    m_snapFeedback.SetVisible(true);
    m_snapFeedback.SetLines(1, m_lineBuffer.data(), int(m_lineBuffer.size()));
    m_snapFeedback.EndUpdate();
}

// Leaves the lines in place; the next feedback replaces them and makes the decoration visible
// again.
void ViewOverlays::HideSnapFeedback()
{
    m_snapFeedback.SetVisible(false);
}

} // namespace Zenfa::DataView
