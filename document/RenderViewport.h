#pragma once
// What the render graph asks of a view it renders for: the part of the image the view shows and
// its zoom, from which the graph chooses the pyramid level and the area to render first, and a
// prompt repaint once the graph has published a finished picture into the image pyramid. The
// views themselves live above the document model; whoever attaches one to a graph hands it over
// through this interface and keeps it alive while it is attached.

#include "geometry/MapBoundingRect.h"

namespace Zenfa::Document::Detail {

class RenderViewport {
public:
    virtual ~RenderViewport() = default;
    // The image rectangle the view shows, in image coordinates, clipped to the image.
    virtual DRect VisibleImageRect() const = 0;
    // Screen pixels per image pixel.
    virtual double Zoom() const = 0;
    // The graph has published new pixels into the image pyramid the view shows: the view repaints
    // now, whatever delay it gives the pyramid's own change notices.
    virtual void Refresh() const = 0;
};

} // namespace Zenfa::Document::Detail
