#include "view/ViewOverlays.h"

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

} // namespace Zenfa::DataView
