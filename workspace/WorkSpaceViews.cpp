// The workspace's side of the image window and the navigator: the render graph's pyramids as
// display sources of their viewports, the viewport's colours kept in step with what the graph
// shows, the window's guide and snapping overlay, the window's zoom and pan relayed to the graph,
// the current tool, and the workspace's guide tool.

#include "workspace/WorkSpace.h"

#include "document/LayerFitting.h"

#include "display/FastViewport.h"
#include "document/DocumentLog.h"
#include "document/LayerGroup.h"
#include "document/LayerVisitor.h"
#include "pixels/DataPyramid.h"
#include "view/AbstractTool.h"
#include "view/ImageWindow.h"
#include "view/Navigator.h"
#include "view/ViewOverlays.h"
#include "workspace/GuideToolWS.h"
#include "workspace/ViewportLink.h"
#include "workspace/WorkSpaceTool.h"

#include <QDebug>
#include <QSignalBlocker>

#include <bitset>
#include <cmath>

namespace Zenfa::Document {

using DataStorage::DataPyramid;
using GPU::FastViewport;

namespace {

// Channel masks used to split a channel set into parts. UpdateViewChannels keeps the kExtraBits of
// the working channels, chooses the kColourBits by colour model, and adds kAlphaBit to whatever it
// stores.
constexpr WorkSpace::ChannelSet kColourBits = DataStorage::ColorChannelsSet;
constexpr WorkSpace::ChannelSet kExtraBits = 0x1C000;
constexpr WorkSpace::ChannelSet kAlphaBit = DataStorage::channelBit(DataStorage::ChannelAlpha);
constexpr WorkSpace::ChannelSet kSelectionBit = DataStorage::channelBit(DataStorage::ChannelSelection);


// The first colour is left invalid and the second is an opaque grey. Callers pass 0 for display
// mode 2 and 255 for display mode 3.
GPU::EffectScheme overrideScheme(int grey)
{
    return GPU::EffectScheme{QColor(), QColor(grey, grey, grey, 255), 0x40};
}

// Connects and shows in one step, used for the image pyramid on both the window's and the
// navigator's viewport. Callers test IsConnected first, so that a source is not connected twice.
void connectSource(FastViewport& viewport, DataPyramid* source, int mode)
{
    viewport.ConnectSource(source, nullptr, mode, 1, nullptr, 1.0f);
    viewport.SetSourceVisible(source, true, true);
}

// The view tool a workspace tool puts on the window, when it implements the tool interface.
DataView::AbstractTool* viewToolOf(const WorkSpaceTool* tool)
{
    // Gives null for a null tool, for a tool without a view tool, and for a view object that does
    // not implement AbstractTool. Comparisons with GetTool() therefore need no checks of their
    // own.
    return tool ? qobject_cast<DataView::AbstractTool*>(tool->ViewTool.data()) : nullptr;
}

// Null-safe, so callers test only the returned viewport to cover both a missing window and a
// window without a viewport.
FastViewport* masterOf(DataView::ImageWindow* window)
{
    return window ? window->GetMasterViewport() : nullptr;
}

// The graph's pyramids leave the viewport; the workspace's signals to it go with the image pyramid.
void disconnectGraphSources(WorkSpace& workspace, FastViewport& viewport, Detail::cSceneGraph& graph)
{
    // Each source is tested before it is disconnected, because the selection and working pyramids
    // are connected only once they are first needed, and the navigator's viewport gets only the
    // image pyramid here.
    for (DataPyramid* source : {&graph.SelectionPyramid(), &graph.WorkingPyramid()}) {
        if (viewport.IsConnected(source))
            viewport.DisconnectSource(source);
    }
    if (viewport.IsConnected(&graph.ImagePyramid())) {
        viewport.DisconnectSource(&graph.ImagePyramid());
        QObject::disconnect(&workspace, nullptr, &viewport, nullptr);
    }
}

// The layers' rectangles for the snapping overlay, as doubles (left, top, right, bottom).
class LayersBounds : public LayerVisitor {
public:
    // The filter is kept by reference and must outlive the visit. Ids listed in it are left out of
    // the result, so an empty filter leaves out nothing.
    LayersBounds(const LayerSelectionState& filter, bool withMask, bool useSize)
        : m_filter(filter), m_withMask(withMask), m_useSize(useSize)
    {
        visitGroupFirst = true;
        forwardOrder = true;
    }

    std::vector<DRect> Result;

    void VisitGroup(LayerGroup& group) override
    {
        // Id 0 is the root group: it adds no rectangle of its own, and its children are still
        // visited.
        if (group.Id() == 0)
            return;
        // A visible group adds its own rectangle through VisitLayer, like a layer. A hidden or
        // filtered one adds nothing and raises the stop flag, which LeaveGroup lowers again so
        // that it does not carry over to the group's later siblings.
        if (group.IsVisible() && !filtered(group.Id()))
            VisitLayer(group);
        else
            stop = true;
    }

    void LeaveGroup(LayerGroup& group) override
    {
        if (group.Id() != 0)
            stop = false;
    }

    // Adds at most one rectangle, in document coordinates. Hidden, filtered and empty layers add
    // none, and neither does a layer whose mask leaves nothing of it.
    void VisitLayer(Layer& layer) override
    {
        if (!layer.IsVisible() || filtered(layer.Id()))
            return;
        const IPoint at = layer.Position();
        IRect r;
        if (m_useSize) {
            const ISize size = layer.PixelPlane().size();
            if (size.width < 1 || size.height < 1)
                return;
            r = IRect(at, size);
        } else {
            const IRect bounds = layer.Bounds();
            if (bounds.isEmpty())
                return;
            // Bounds are relative to the layer and are moved by its position, while the mask is
            // moved by its own offset only. With edges 0, 0, 100, 50 at position (20, 10) the
            // rectangle becomes 20, 10, 120, 60; a mask with edges 0, 0, 60, 60 and no offset cuts
            // it to 20, 10, 60, 60.
            r = bounds.translated(at);
            if (m_withMask && layer.Mask()) {
                const IRect mask = layer.MaskBounds();
                if (mask.isEmpty())
                    return;
                r = r.intersected(mask.translated(layer.MaskOffset()));
                if (r.isEmpty())
                    return;
            }
        }
        Result.push_back(DRect(r));
    }

private:
    bool filtered(std::uint32_t id) const
    {
        for (std::uint32_t s : m_filter.selectedIds) {
            if (s == id)
                return true;
        }
        return false;
    }

    const LayerSelectionState& m_filter;
    bool m_withMask;
    bool m_useSize;
};

} // namespace

// Maps the graph's working display mode to the mode a viewport source is connected with. Modes 0,
// 2 and 3 share 5; what sets 2 and 3 apart is the grey that UpdateChannelOverlay puts in the
// viewport. Unknown values fall back to 3, the same as mode 4.
int WorkSpace::ViewSourceMode(int displayMode)
{
    switch (displayMode) {
    case 0:
        return 5;
    case 1:
        return 6;
    case 2:
    case 3:
        return 5;
    case 4:
        return 3;
    case 5:
        return 4;
    default:
        return 3;
    }
}

std::uint32_t WorkSpace::WorkingDisplayMode() const
{
    return m_renderGraph->WorkingDisplayMode();
}

// Leaves the old window as it was found, then binds the new one. The window may be null, which
// only detaches. The viewport's own colours are saved on arrival and put back on departure, so the
// overrides for display modes 2 and 3 do not stay behind in a window the workspace has left.
void WorkSpace::SetImageWindow(DataView::ImageWindow* window)
{
    if (window == m_imageWindow)
        return;
    Detail::cSceneGraph& graph = *m_renderGraph;
    if (m_imageWindow) {
        // The window's tool is cleared only if it is still this workspace's view tool; a tool
        // someone else has put there since stays.
        if (viewToolOf(m_tool) && m_imageWindow->GetTool() == viewToolOf(m_tool))
            m_imageWindow->SetTool(nullptr);
        if (m_tool && m_tool->Window == m_imageWindow)
            m_tool->Window = nullptr;
        if (m_guideTool) {
            // The guide tool is detached but kept, and is bound again to the next window.
            m_guideTool->Detach();
            if (m_imageWindow->GetOverlays()->GetGuideTool() == m_guideTool)
                m_imageWindow->GetOverlays()->SetGuideTool(nullptr);
        }
        // The window's and viewport's signals to the workspace are cut before the colours are
        // restored, so the restore cannot come back through ImageWindowEffectSchemeChanged and be
        // taken for a change of the saved values.
        disconnect(m_imageWindow, nullptr, this, nullptr);
        if (FastViewport* viewport = masterOf(m_imageWindow)) {
            disconnect(viewport, nullptr, this, nullptr);
            m_displayScheme = 4;
            {
                const QSignalBlocker blocker(viewport);
                viewport->SetBackgroundColor(m_savedBackground);
                viewport->SetEffectScheme(
                    GPU::EffectScheme{m_savedEffectColours[0], m_savedEffectColours[1], m_savedEffectScheme});
            }
            disconnectGraphSources(*this, *viewport, graph);
        }
        // The graph lets go of the link before the link's view is cleared, so it does not hold a
        // link with a null view. Attaching goes the other way round: the view is filled in first,
        // then the link is handed over.
        graph.SetViewport(nullptr);
        m_viewportLink->view = nullptr;
        m_imageWindow->SetNavigator(nullptr);
        m_imageWindow = nullptr;
    }

    m_imageWindow = window;
    if (!window)
        return;
    connect(window, &DataView::ImageWindow::EffectSchemeChanged, this, &WorkSpace::ImageWindowEffectSchemeChanged);
    connect(window, &DataView::ImageWindow::SetBaseImage, this, &WorkSpace::ImageWindowSetBaseImage);
    connect(window, &DataView::ImageWindow::ImageZoomed, this, &WorkSpace::ImageWindowZoomed);
    connect(window, &DataView::ImageWindow::ViewportMoved, this, &WorkSpace::ImageWindowMoved);
    connect(window, &DataView::ImageWindow::ViewportSized, this, &WorkSpace::ImageWindowSized);

    FastViewport* viewport = masterOf(window);
    if (viewport) {
        // Must be read before UpdateChannelOverlay runs below, since that may replace these
        // colours with an override, which would then be saved as the viewport's own.
        m_savedBackground = viewport->GetBackgroundColor();
        const GPU::EffectScheme scheme = viewport->GetEffectScheme();
        m_savedEffectColours[0] = scheme.first;
        m_savedEffectColours[1] = scheme.second;
        m_savedEffectScheme = scheme.size;

        m_viewportLink->view = viewport;
        graph.SetViewport(m_viewportLink.get());
        graph.Validate(2);
        if (!viewport->IsConnected(&graph.ImagePyramid()))
            connectSource(*viewport, &graph.ImagePyramid(), 0);
        if (m_document) {
            // Forced, so that working channels with colours set the view's colours anew instead of
            // keeping the choice made for an earlier window.
            UpdateViewChannels(true);
            graph.Validate(2);
            viewport->SetSourceChannels(&graph.ImagePyramid(), m_viewChannels, true);
            // In colour mode the image pyramid alone shows the result; in the other working modes
            // the working pyramid is laid over it.
            if (graph.WorkingMode() != Detail::cSceneGraph::WorkingColour)
                UpdateChannelOverlay();
            RefreshSelectionOverlay();
        }
    }

    // The window and the navigator may be set in either order: each setter introduces the two to
    // each other if the other is already there.
    window->SetNavigator(m_navigator);
    if (m_tool && m_tool->ViewTool) {
        window->SetTool(viewToolOf(m_tool));
        m_tool->Window = window;
    }
    // Created with the first window and reused for later ones.
    if (!m_guideTool)
        m_guideTool = new GuideToolWS(this);
    m_guideTool->SetImageWindow(window);
    window->GetOverlays()->SetGuideTool(m_guideTool);

    // The overlay belongs to the window, so resolution, guides and snapping rectangles are filled
    // in again for each new window. The empty filter lets all visible, non-empty layers take part
    // in snapping.
    SyncRulerResolution();
    std::vector<DataView::GuideLine> guides;
    GetGuides(guides);
    windowSetGuides(guides);
    UpdateLayerBounds(LayerSelectionState());
}

// The same steps as SetImageWindow, but the navigator gets only the image pyramid, with no
// overlays and no saved colours.
void WorkSpace::SetNavigator(DataView::Navigator* navigator)
{
    if (navigator == m_navigator)
        return;
    Detail::cSceneGraph& graph = *m_renderGraph;
    if (m_navigator) {
        if (FastViewport* viewport = m_navigator->GetViewport())
            disconnectGraphSources(*this, *viewport, graph);
        graph.SetNavigatorViewport(nullptr);
        m_navigatorLink->view = nullptr;
        if (m_imageWindow)
            m_imageWindow->SetNavigator(nullptr);
    }
    m_navigator = navigator;
    if (!navigator)
        return;
    if (FastViewport* viewport = navigator->GetViewport()) {
        m_navigatorLink->view = viewport;
        graph.SetNavigatorViewport(m_navigatorLink.get());
        graph.Validate(2);
        if (!viewport->IsConnected(&graph.ImagePyramid()))
            connectSource(*viewport, &graph.ImagePyramid(), 0);
    }
    if (m_imageWindow)
        m_imageWindow->SetNavigator(navigator);
}

void WorkSpace::RefreshView()
{
    // Clears the two low pending bits, as this refresh also covers the selection overlay.
    // RefreshSelectionOverlay on its own clears only the second.
    m_pendingView &= ~std::uint32_t(0x3);
    Detail::cSceneGraph& graph = *m_renderGraph;
    DataPyramid* image = &graph.ImagePyramid();
    if (graph.WorkingMode() == Detail::cSceneGraph::WorkingColour) {
        // The navigator has no pyramid of its own in this build: it always shows the image.
        if (m_navigator) {
            FastViewport* nav = m_navigator->GetViewport();
            if (nav && nav->IsConnected(image))
                nav->SetSourceVisible(image, true, true);
        }
        FastViewport* viewport = masterOf(m_imageWindow);
        if (!viewport)
            return;
        if (viewport->IsConnected(image)) {
            // Set to 4, a mode without an override, so that a later scheme or background change is
            // only saved and no grey is put back over it.
            m_displayScheme = 4;
            {
                const QSignalBlocker blocker(viewport);
                viewport->SetBackgroundColor(m_savedBackground);
                viewport->SetEffectScheme(
                    GPU::EffectScheme{m_savedEffectColours[0], m_savedEffectColours[1], m_savedEffectScheme});
            }
            viewport->SetSourceVisible(image, true, true);
        }
        viewport->SetSourceChannels(image, m_viewChannels, true);
        // The working pyramid is hidden rather than disconnected, so UpdateChannelOverlay can show
        // it again by switching its kind and visibility.
        if (viewport->IsConnected(&graph.WorkingPyramid()))
            viewport->SetSourceVisible(&graph.WorkingPyramid(), false, true);
        RefreshSelectionOverlay();
    } else if (m_imageWindow) {
        UpdateChannelOverlay();
        RefreshSelectionOverlay();
    }
}

// Shows the active selection over the image if the document has one. While the selection itself is
// the working target it is hidden here, since the working pyramid is on show then.
void WorkSpace::RefreshSelectionOverlay()
{
    m_pendingView &= ~std::uint32_t(0x2);
    FastViewport* viewport = masterOf(m_imageWindow);
    if (!viewport)
        return;
    Detail::cSceneGraph& graph = *m_renderGraph;
    DataPyramid* selection = &graph.SelectionPyramid();
    const bool active = m_document && m_document->FindSelection(m_activeSelectionId, false);
    if (!active || graph.WorkingMode() == Detail::cSceneGraph::WorkingSelection) {
        if (viewport->IsConnected(selection))
            viewport->SetSourceVisible(selection, false, true);
        return;
    }
    // Connected on first use, with the display mode stored by SetSelectionDisplay; after that only
    // the visibility changes.
    if (!viewport->IsConnected(selection))
        viewport->ConnectSource(selection, nullptr, m_selectionDisplayMode, 1, nullptr, 1.0f);
    viewport->SetSourceVisible(selection, true, true);
}

// Shows the working channels in the graph's display mode. Modes 2 and 3 stand for plain black and
// plain white: with the selection as working channel the viewport's background takes the grey and
// the working pyramid lies over it, otherwise the effect scheme takes the grey and the working
// pyramid is hidden. All other modes restore the saved colours.
void WorkSpace::UpdateChannelOverlay()
{
    FastViewport* viewport = masterOf(m_imageWindow);
    if (!viewport)
        return;
    Detail::cSceneGraph& graph = *m_renderGraph;
    DataPyramid* working = &graph.WorkingPyramid();
    const int display = int(WorkingDisplayMode());
    const int mode = ViewSourceMode(display);
    if (viewport->IsConnected(working))
        viewport->SetSourceKind(working, mode, true);
    else
        viewport->ConnectSource(working, nullptr, mode, 1, nullptr, 1.0f);
    m_displayScheme = display;
    // Without the blocker, a change signal from the viewport could reach
    // ImageWindowEffectSchemeChanged, which would store the override as the user's own colours.
    const QSignalBlocker blocker(viewport);
    if (display != 2 && display != 3) {
        viewport->SetBackgroundColor(m_savedBackground);
        viewport->SetEffectScheme(
            GPU::EffectScheme{m_savedEffectColours[0], m_savedEffectColours[1], m_savedEffectScheme});
        viewport->SetSourceVisible(working, true, true);
        return;
    }
    const int grey = display == 2 ? 0 : 255;
    if (graph.WorkingChannels() & kSelectionBit) {
        viewport->SetBackgroundColor(QColor(grey, grey, grey, 255));
        viewport->SetSourceVisible(working, true, true);
    } else {
        viewport->SetEffectScheme(overrideScheme(grey));
        viewport->SetSourceVisible(working, false, true);
    }
}

// Chooses the channels the viewport shows of the image. The result joins the extra bits of the
// working channels, one set of colour bits and alpha. Without a document or layers the previous
// choice stays.
void WorkSpace::UpdateViewChannels(bool force)
{
    Detail::cSceneGraph& graph = *m_renderGraph;
    if (!m_document || graph.State() == Detail::cSceneGraph::StateNoLayers)
        return;
    const ChannelSet w = graph.WorkingChannels();
    const ChannelSet extra = w & kExtraBits;
    const ChannelSet colour = w & kColourBits;
    const ChannelSet documentColour = m_document->Channels() & kColourBits;
    if (colour) {
        // Colours among the working channels replace the view's only when there is no choice yet,
        // when forced, or when the colour model differs. Otherwise the view keeps its own: if it
        // shows one colour of a model and another colour of the same model becomes the working
        // one, the shown colour does not change.
        if (m_viewChannels == 0 || force || layerColourModel(w) != layerColourModel(m_viewChannels)) {
            m_viewChannels = extra | colour | kAlphaBit;
        } else {
            const ChannelSet own = m_viewChannels & kColourBits;
            m_viewChannels = extra | (own ? own : documentColour) | kAlphaBit;
        }
        return;
    }
    // No colour is being worked on, so the graph's base level decides. If its colour model matches
    // the view's, the view keeps its colours; if not, or if the view has none, the document's
    // colours are used. With no levels the set is 0.
    const auto& levels = graph.Levels();
    const ChannelSet level0 = levels.levelCount() ? levels[0].plane.channels(0x1FFFE) & kColourBits : 0;
    const ChannelSet own = m_viewChannels & kColourBits;
    if (layerColourModel(level0) == layerColourModel(m_viewChannels) && own)
        m_viewChannels = extra | own | kAlphaBit;
    else
        m_viewChannels = extra | documentColour | kAlphaBit;
}

void WorkSpace::SyncRulerResolution()
{
    if (!m_document || !m_imageWindow)
        return;
    DataView::ViewOverlays& overlays = *m_imageWindow->GetOverlays();
    const std::pair<double, double> document = m_document->Resolution();
    const std::pair<double, double> rulers = overlays.GetResolution();
    // The tolerance keeps rounding noise from setting the rulers again: 72 against 72.0000001
    // counts as equal, 72 against 72.01 does not.
    if (std::abs(document.first - rulers.first) > 1e-6 || std::abs(document.second - rulers.second) > 1e-6)
        overlays.SetResolution(document);
}

// If the selection pyramid is not connected yet, the stored mode takes effect when
// RefreshSelectionOverlay connects it.
void WorkSpace::SetSelectionDisplay(int mode)
{
    if (mode == m_selectionDisplayMode)
        return;
    m_selectionDisplayMode = mode;
    FastViewport* viewport = masterOf(m_imageWindow);
    Detail::cSceneGraph& graph = *m_renderGraph;
    if (viewport && viewport->IsConnected(&graph.SelectionPyramid()) &&
        graph.WorkingMode() != Detail::cSceneGraph::WorkingSelection)
        viewport->SetSourceKind(&graph.SelectionPyramid(), mode, true);
}

void WorkSpace::UpdateLayerBounds(const LayerSelectionState& filter)
{
    if (!m_imageWindow)
        return;
    // Masks are applied and the layers' bounds are used, not the size of their pixel planes, so
    // snapping follows what is left of a layer after masking.
    LayersBounds scan(filter, true, false);
    if (m_document && m_document->Root())
        m_document->Root()->Accept(scan);
    std::vector<DRect>& list = scan.Result;
    // A single layer that covers the canvas exactly is dropped, as its edges are the canvas edges.
    // In an 800 by 600 document a lone rectangle 0, 0, 800, 600 gives an empty list; with a second
    // layer both rectangles stay.
    if (m_document && list.size() == 1) {
        const ISize size = m_document->Size();
        if (list[0] == DRect(0.0, 0.0, double(size.width), double(size.height)))
            list.clear();
    }
    DataView::ViewOverlays& overlays = *m_imageWindow->GetOverlays();
    // Going from empty to empty is skipped, but an empty list still replaces a filled one, which
    // is how old rectangles are removed.
    if (list.empty() && overlays.GetSnapRects().empty())
        return;
    overlays.SetSnapRects(list);
}

void WorkSpace::windowSetGuides(const std::vector<DataView::GuideLine>& guides)
{
    if (!m_imageWindow)
        return;
    DataView::ViewOverlays& overlays = *m_imageWindow->GetOverlays();
    if (guides.empty() && overlays.GetGuides().empty())
        return;
    overlays.SetGuides(guides);
}

// Here 1 means the effect scheme has changed and 3 the background. The new value is saved first as
// the viewport's own, then the override is put back if display mode 2 or 3 is active. In mode 3
// with one working colour channel, a new scheme is remembered for later while the viewport returns
// to grey 255.
void WorkSpace::ImageWindowEffectSchemeChanged(int what)
{
    FastViewport* viewport = masterOf(m_imageWindow);
    if (!viewport)
        return;
    if (what == 1) {
        const GPU::EffectScheme scheme = viewport->GetEffectScheme();
        m_savedEffectColours[0] = scheme.first;
        m_savedEffectColours[1] = scheme.second;
        m_savedEffectScheme = scheme.size;
    } else if (what == 3) {
        m_savedBackground = viewport->GetBackgroundColor();
    }
    if (m_displayScheme != 2 && m_displayScheme != 3)
        return;
    const int grey = m_displayScheme == 2 ? 0 : 255;
    const ChannelSet w = m_renderGraph->WorkingChannels();
    // Putting the override back must not signal again, or this handler would save the grey over
    // the value it has just stored.
    const QSignalBlocker blocker(viewport);
    if ((w & kSelectionBit) && what == 3)
        viewport->SetBackgroundColor(QColor(grey, grey, grey, 255));
    else if (std::bitset<32>(w & kColourBits).count() == 1 && what == 1)
        viewport->SetEffectScheme(overrideScheme(grey));
}

void WorkSpace::ImageWindowSetBaseImage()
{
    if (!m_tool || !m_imageWindow)
        return;
    const QImage base = m_imageWindow->BaseImage();
    if (m_tool->WantsBaseImage() != 0)
        m_tool->SetBaseImage(base);
}

void WorkSpace::ImageWindowZoomed(double zoom)
{
    m_renderGraph->ViewportZoomed(zoom);
}

void WorkSpace::ImageWindowMoved(const DPoint&)
{
    m_renderGraph->ViewportPanned();
}

// A resize is relayed like a pan, since both can change which part of the image is in view; the
// new size is not passed on.
void WorkSpace::ImageWindowSized(const ISize&)
{
    m_renderGraph->ViewportPanned();
}

// Makes a tool current, or none for null. A tool is bound to one workspace at a time, so one that
// is current elsewhere is first released there.
void WorkSpace::SetTool(WorkSpaceTool* tool)
{
    qCDebug(documentLog()) << "SetTool( old:" << m_tool << ", new:" << tool;
    if (tool == m_tool)
        return;
    // The earlier value is put back on every way out, so a nested call does not clear the flag
    // while the outer one is still running.
    const bool wasInSetTool = m_inSetTool;
    m_inSetTool = true;
    if (m_tool && m_tool->BoundWorkSpace) {
        // The window keeps its tool if it no longer is this one's view tool. The tool's window and
        // binding are cleared either way.
        if (m_tool->Window && m_tool->Window->GetTool() == viewToolOf(m_tool))
            m_tool->Window->SetTool(nullptr);
        m_tool->Window = nullptr;
        m_tool->BoundWorkSpace = nullptr;
    }
    m_tool = tool;
    if (tool) {
        if (tool->BoundWorkSpace && tool->BoundWorkSpace != this) {
            WorkSpace* other = tool->BoundWorkSpace;
            // The other workspace clears the tool's window and binding itself if the tool is its
            // current one. The call may also lead back here; if the tool is then already bound to
            // this workspace, the work is done and nothing is repeated.
            other->SetTool(nullptr);
            if (tool->BoundWorkSpace == this) {
                m_inSetTool = wasInSetTool;
                return;
            }
            if (tool->Window && tool->Window->GetTool() == viewToolOf(tool)) {
                tool->Window->SetTool(nullptr);
                tool->Window = nullptr;
            }
        }
        tool->BoundWorkSpace = this;
        if (m_imageWindow) {
            // Setup runs before the view tool is put on the window, so the window does not receive
            // an unprepared tool. Without a window, the tool is only bound.
            if (!tool->IsReady())
                tool->Setup();
            m_imageWindow->SetTool(viewToolOf(tool));
            tool->Window = m_imageWindow;
        }
    }
    m_inSetTool = wasInSetTool;
}

// ---- The guide tool and the tool base --------------------------------------------------------

GuideToolWS::GuideToolWS(WorkSpace* workspace) : DataView::GuideTool(1, workspace), m_workspace(workspace) {}

GuideToolWS::~GuideToolWS() = default;

// Copies the window's guides into the workspace within one transaction, so the edit is committed
// as a single step under the given name. Does nothing once the tool has no window or no workspace.
void GuideToolWS::CommitGuides(const QString& name)
{
    DataView::ImageWindow* window = Window();
    if (!m_workspace || !window)
        return;
    m_workspace->BeginTransaction(name, QString(), 0x05);
    m_workspace->SetGuides(window->GetOverlays()->GetGuides());
    m_workspace->CommitTransaction();
}

// Does no detaching of its own; taking the view tool off the window is the work of SetTool and
// SetImageWindow.
WorkSpaceTool::~WorkSpaceTool() = default;

} // namespace Zenfa::Document
