#include "view/ViewOverlays.h"

#include "styles/InterfaceScaling.h"

namespace Zenfa::DataView {

void ViewOverlays::SetGuides(const std::vector<GuideLine>& guides)
{
    ++m_guideUpdates;
    if (&guides != &m_guides)
        m_guides = guides;
}

void ViewOverlays::SetResolution(const std::pair<double, double>& resolution)
{
    m_resolution = resolution;
}

void ViewOverlays::SetSnapRects(const std::vector<DRect>& rects)
{
    ++m_snapUpdates;
    if (&rects != &m_snapRects)
        m_snapRects = rects;
}

int ViewOverlays::RulerThickness() const
{
    return int(13 * Style::uiScale());
}

void ViewOverlays::LayoutRulers(int&, int&, int&, int&)
{
    // Hidden rulers take no room.
}

void ViewOverlays::Update(bool, bool, bool, bool)
{
    ++m_updates;
}

bool ViewOverlays::CanSnap(std::uint32_t, GPU::FastViewport*) const
{
    return false;
}

DPoint ViewOverlays::SnapPoint(const DPoint&, std::int32_t snapped[2], std::uint32_t)
{
    snapped[0] = snapped[1] = 0;
    return DPoint(0, 0);
}

DPoint ViewOverlays::SnapRect(const DRect&, std::int32_t snapped[2], std::uint32_t)
{
    snapped[0] = snapped[1] = 0;
    return DPoint(0, 0);
}

} // namespace Zenfa::DataView
