// Everything the workspace asks of its render graph passes through these members.

#include "workspace/WorkSpace.h"

#include "document/RenderNodeBase.h"

namespace Zenfa::Document {

using DataStorage::PixelPlane;

std::uint32_t WorkSpace::graphRebuild(int level)
{
    // The document, active selection and selected ids are taken from the workspace's own members
    // at the time of the call, so they must be up to date before a rebuild is asked for. Only the
    // level is the caller's choice.
    return m_renderGraph->Rebuild(m_document, m_activeSelectionId, m_selectionState.selectedIds, level);
}

int WorkSpace::graphState() const
{
    // Handed out as a plain number. UpdateThumbnails compares it with 1 and, in that state, takes
    // no pixels from the graph.
    return int(m_renderGraph->State());
}

bool WorkSpace::graphRendersComposite() const
{
    // Answered from a flag of the workspace itself; the graph is not asked.
    return m_renderComposite;
}

void WorkSpace::graphClear()
{
    m_renderGraph->Clear();
}

void WorkSpace::graphCommitLayers()
{
    m_renderGraph->CommitLayers();
}

void WorkSpace::graphSetDocument(const DocumentData::ptr_t& document)
{
    m_renderGraph->SetDocument(document);
}

std::uint32_t WorkSpace::graphSetActiveSelection(Selection* selection)
{
    return m_renderGraph->SetActiveSelection(selection);
}

void WorkSpace::graphLayerReplaced(std::uint32_t id, Layer* layer, bool replaced,
                                   const DocumentData::ptr_t& document, int change)
{
    m_renderGraph->LayerReplaced(id, layer, replaced, document, change);
}

void WorkSpace::graphSelectionReplaced(std::uint32_t id, Selection* selection, bool replaced,
                                       const DocumentData::ptr_t& document, int change)
{
    m_renderGraph->SelectionReplaced(id, selection, replaced, document, change);
}

void WorkSpace::graphInvalidateLayerChannels(std::uint32_t id, ChannelSet channels)
{
    m_renderGraph->InvalidateLayerChannels(id, channels);
}

void WorkSpace::graphInvalidateLayerRegion(std::uint32_t id, ChannelSet channels, const RectList& region)
{
    m_renderGraph->InvalidateLayerRegion(id, channels, region);
}

void WorkSpace::graphMarkLayerChanged(std::uint32_t id, int kind, ChannelSet channels)
{
    m_renderGraph->MarkLayerChanged(id, kind, channels);
}

void WorkSpace::graphInvalidateSelectionMask(std::uint32_t id)
{
    m_renderGraph->InvalidateSelectionMask(id);
}

void WorkSpace::graphInvalidateSelectionRegion(std::uint32_t id, const RectList& region)
{
    m_renderGraph->InvalidateSelectionRegion(id, region);
}

void WorkSpace::graphQueueLayerThumbnails(const DocumentData::ptr_t& document, std::uint32_t id, int code)
{
    m_renderGraph->QueueLayerThumbnails(document, id, code);
}

void WorkSpace::graphQueueSelectionThumbnail(const DocumentData::ptr_t& document, std::uint32_t id)
{
    m_renderGraph->QueueSelectionThumbnail(document, id);
}

void WorkSpace::graphValidate(int mode)
{
    // ImagePyramid, SelectionPyramid and GetMergedImage come through here when their mode is 2 or
    // more.
    m_renderGraph->Validate(mode);
}

WorkSpace::ChannelSet WorkSpace::graphWorkingChannels() const
{
    return m_renderGraph->WorkingChannels();
}

bool WorkSpace::graphChangeWorkingChannels(ChannelSet channels)
{
    return m_renderGraph->ChangeWorkingChannels(channels);
}

std::uint32_t WorkSpace::graphSetWorkingLayer(Layer* layer, bool keepMask, bool placeAnchor)
{
    return m_renderGraph->SetWorkingLayer(layer, keepMask, placeAnchor);
}

namespace {

// The smallest level, level 1 at the largest, with nothing left to render; else level 0.
template <class Levels, class Pending> int finishedLevel(const Levels& levels, int count, Pending pending)
{
    // With five levels where 4 and 3 are pending and 2 is finished, the walk returns 2. Level 0 is
    // the fallback and is never tested, so it may still have areas to render. A count of 0 also
    // gives 0, which is why callers rule out an empty set of levels first.
    for (int k = count - 1; k >= 1; --k) {
        if (!pending(levels[std::size_t(k)]))
            return k;
    }
    return 0;
}

} // namespace

bool WorkSpace::graphCompositeThumbnailSource(PixelPlane& out) const
{
    const DataStorage::PlaneLevels& levels = m_renderGraph->Levels();
    // Level 0 must exist before finishedLevel may fall back to it. On false, out is left as the
    // caller passed it.
    if (levels.levelCount() == 0)
        return false;
    const int k = finishedLevel(levels, levels.levelCount(), [](const DataStorage::PlaneUpdate& level) {
        return !level.pending.UnitedRectList().isEmpty();
    });
    out = levels[std::size_t(k)].plane;
    return true;
}

// The two results together tell the caller what to do. False with hasNode false means the graph
// has no node for the layer, so its own pixels can be used; false with hasNode true means the node
// has no levels, which ends in an empty thumbnail; true means out is filled.
bool WorkSpace::graphLayerThumbnailSource(std::uint32_t id, bool mask, bool& hasNode, PixelPlane& out) const
{
    const Detail::cBaseNodeSG* node = m_renderGraph->FindLayerNode(id);
    hasNode = node != nullptr;
    if (!node)
        return false;
    const DataStorage::PlanePyramid& levels = mask ? node->MaskLevels : node->ContentLevels;
    if (levels.levelCount() == 0)
        return false;
    const int k = finishedLevel(levels, levels.levelCount(), [](const DataStorage::PlanePyramidLevel& level) {
        return !level.pending.UnitedRectList().isEmpty();
    });
    // The surplus channels are taken out of the caller's plane after the assignment; the node
    // itself is reached through a const pointer.
    out = levels[std::size_t(k)].plane;
    // Only the image channels, 1 to 16.
    for (std::uint32_t c = 17; c < PixelPlane::SlotCount; ++c) {
        if (out.hasChannel(c))
            out.removeChannel(c);
    }
    return true;
}

bool WorkSpace::graphSelectionThumbnailSource(const Selection* selection, bool& served, PixelPlane& out) const
{
    // The graph holds the pyramid of one selection at a time, so it can serve only the selection
    // whose id matches. A null selection or another id leaves served false, and the caller turns
    // to the selection's own mask.
    served = selection && m_renderGraph->SelectionId() == selection->Id();
    if (!served)
        return false;
    DataStorage::DataPyramid& pyramid = m_renderGraph->SelectionPyramid();
    if (pyramid.levelCount() == 0)
        return false;
    // The same search as finishedLevel, with the dirty region of each pyramid level as the test.
    // If levels 1 and up are all dirty, k stays 0 and level 0 is used whatever its state.
    int k = 0;
    for (int j = pyramid.levelCount() - 1; j >= 1; --j) {
        if (pyramid.level(j).dirtyRegion().isEmpty()) {
            k = j;
            break;
        }
    }
    out = PixelPlane(pyramid.level(k));
    return true;
}

DataStorage::DataPyramid* WorkSpace::ImagePyramid(int mode)
{
    // Below mode 2 the pyramid is returned as it stands, possibly with dirty areas. The pointer
    // refers to the graph's own object, so the caller must not delete it.
    if (mode >= 2)
        graphValidate(mode);
    return &m_renderGraph->ImagePyramid();
}

DataStorage::DataPyramid* WorkSpace::SelectionPyramid(int mode)
{
    if (mode >= 2)
        graphValidate(mode);
    return &m_renderGraph->SelectionPyramid();
}

const PixelPlane& WorkSpace::GetMergedImage(int mode)
{
    if (mode >= 2)
        graphValidate(mode);
    // The composite of the whole document at its size: level 0 of the graph's levels. The
    // graph's MergedImage serves the composites of its anchors, below or at a chosen layer.
    const DataStorage::PlaneLevels& levels = m_renderGraph->Levels();
    if (levels.levelCount() == 0) {
        // The function returns a reference, so the empty plane has to outlive the call; a static
        // does.
        static const PixelPlane none;
        return none;
    }
    return levels[0].plane;
}

} // namespace Zenfa::Document
