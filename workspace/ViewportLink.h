#pragma once
// A display viewport as the render graph sees it: the workspace attaches the image window's main
// viewport and the navigator's to its graph through one link each.

#include "display/FastViewport.h"
#include "document/RenderViewport.h"

namespace Zenfa::Document {

class ViewportLink : public Detail::RenderViewport {
public:
    DRect VisibleImageRect() const override { return view->ViewportRectToImageClipped(nullptr, true); }
    double Zoom() const override { return view->GetZoom(); }
    void Refresh() const override
    {
        if (view)
            view->Repaint(1);
    }

    // Set while the link is attached to a graph.
    GPU::FastViewport* view = nullptr;
};

} // namespace Zenfa::Document
