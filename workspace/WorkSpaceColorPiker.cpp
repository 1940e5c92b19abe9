/*
 * Turns a global screen point into a colour by mapping it twice: first into the master viewport,
 * then into the image, giving up as soon as it falls outside either. IsOverImage stops there,
 * while PickColor goes on to validate the render graph and read one pixel from level 0 of the
 * pyramid in use. Without a workspace, a linked window or a viewport the two queries return false
 * or a default colour, and BeginPick and EndPick do nothing.
 */
#include "workspace/WorkSpaceColorPiker.h"

#include "display/FastViewport.h"
#include "document/SceneGraph.h"
#include "pixels/DataPyramid.h"
#include "pixels/PixelFormat.h"
#include "view/ImageWindow.h"
#include "workspace/WorkSpace.h"

#include <cmath>
#include <vector>

namespace Zenfa::Document {

using Zenfa::DataStorage::ColorExchange;
using Zenfa::DataStorage::DataPyramid;

namespace {

GPU::FastViewport* masterOf(WorkSpace* workspace)
{
    DataView::ImageWindow* window = workspace ? workspace->LinkedImageWindow() : nullptr;
    return window ? window->GetMasterViewport() : nullptr;
}

// The viewport point of a global one when it lies inside the viewport.
bool insideViewport(const GPU::FastViewport& viewport, const QPoint& global, IPoint& local)
{
    local = viewport.MapFromGlobal(IPoint(global.x(), global.y()));
    const ISize size = viewport.GetSize();
    return local.x >= 0 && local.y >= 0 && local.x < size.width && local.y < size.height;
}

// The pixel of the source under a viewport point when it lies inside the source's image.
bool imagePixel(const GPU::FastViewport& viewport, const IPoint& local, DataPyramid* source, ISize size,
                IPoint& pixel)
{
    // The test is negated as a whole so that a NaN coordinate fails too. Upper bounds are
    // exclusive: in an image 100 wide, x = 99.9 floors to pixel 99 and x = 100 is rejected.
    const DPoint p = viewport.ViewportToImageF(DPoint(local.x, local.y), source);
    if (!(p.x >= 0 && p.y >= 0 && p.x < size.width && p.y < size.height))
        return false;
    pixel = IPoint(int(std::floor(p.x)), int(std::floor(p.y)));
    return true;
}

} // namespace

WorkSpaceColorPiker::WorkSpaceColorPiker(WorkSpace* workspace) : workspace(workspace) {}

WorkSpaceColorPiker::~WorkSpaceColorPiker() = default;

void WorkSpaceColorPiker::EndPick()
{
    if (DataView::ImageWindow* window = workspace ? workspace->LinkedImageWindow() : nullptr)
        window->AdjustToolCounter(true, false);
}

void WorkSpaceColorPiker::BeginPick()
{
    if (DataView::ImageWindow* window = workspace ? workspace->LinkedImageWindow() : nullptr)
        window->AdjustToolCounter(false, false);
}

bool WorkSpaceColorPiker::IsOverImage(const QPoint& global)
{
    GPU::FastViewport* viewport = masterOf(workspace);
    IPoint local;
    if (!viewport || !insideViewport(*viewport, global, local))
        return false;
    IPoint pixel;
    // A null source with the base image size keeps this query off the render graph, so it triggers
    // no validation.
    return imagePixel(*viewport, local, nullptr, viewport->GetBaseImageSize(), pixel);
}

ColorExchange WorkSpaceColorPiker::PickColor(const QPoint& global)
{
    GPU::FastViewport* viewport = masterOf(workspace);
    IPoint local;
    if (!viewport || !insideViewport(*viewport, global, local))
        return ColorExchange();
    IPoint pixel;
    if (!imagePixel(*viewport, local, nullptr, viewport->GetBaseImageSize(), pixel))
        return ColorExchange();
    // Mode 2 validates the render graph first.
    workspace->ImagePyramid(2);
    Detail::cSceneGraph& graph = workspace->RenderGraph();
    DataPyramid* source = graph.WorkingMode() == Detail::cSceneGraph::WorkingColour ? &graph.ImagePyramid()
                                                                                    : &graph.WorkingPyramid();
    if (source->levelCount() < 1)
        return ColorExchange();
    const Zenfa::DataStorage::PyramidLevel& level = source->level(0);
    // The point is mapped again through the chosen pyramid, because the first result was checked
    // against the base image and the read below must stay inside this level.
    if (!imagePixel(*viewport, local, source, level.size(), pixel))
        return ColorExchange();
    const Zenfa::DataStorage::PixelFormat format = level.pixelFormat();
    if (format.pixelSize() == 0)
        return ColorExchange();
    // Holds one pixel in the level's own format, which is handed on together with the pyramid's
    // profile.
    std::vector<unsigned char> buffer(format.pixelSize(), 0);
    level.getData(IRect(pixel, ISize(1, 1)), buffer.data(), 0, format);
    return ColorExchange(format, source->profile(), buffer.data());
}

} // namespace Zenfa::Document
