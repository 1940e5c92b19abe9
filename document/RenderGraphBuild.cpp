/*
 * Walks a layer tree and builds the matching tree of render nodes. BuildNodeTree starts at the
 * root; each leaf visit appends to m_list, while entering a group swaps m_list with the new node's
 * child list so that later leaves land inside it, and leaving swaps it back. Clipped layers are
 * counted per level in m_pendingClipped and folded into clipping masks when their group closes, so
 * every EnterGroup needs its LeaveGroup.
 */
#include "document/RenderGraphBuild.h"

#include "document/AdjustLayer.h"
#include "document/DocumentData.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/ShapesLayer.h"
#include "document/TextLayer.h"
#include "document/TextOnPathLayer.h"

namespace Zenfa::Document::Detail {

namespace {

bool isClipped(const cBaseNodeSG& node)
{
    const Layer* layer = node.CurrentLayer.data();
    return layer && (layer->Flags() & Layer::Clipped);
}

} // namespace

BuildSceneGraph::BuildSceneGraph(int colourModel, NodeList* list) : m_colourModel(colourModel), m_list(list)
{
    stop = false;
    visitGroupFirst = true;
    forwardOrder = false;
}

BuildSceneGraph::~BuildSceneGraph()
{
    m_stack.clear();
    m_group.reset();
}

std::uint32_t BuildSceneGraph::parentId() const
{
    return m_group ? m_group->LayerId : 0;
}

void BuildSceneGraph::appendLeaf(const cBaseNodeSG::ptr_t& node, const Layer& layer)
{
    // The count lets gatherClippingMasks stop scanning once the clipped nodes of this level are
    // placed.
    if (layer.Flags() & Layer::Clipped)
        ++m_pendingClipped;
    m_list->push_back(node);
}

void BuildSceneGraph::EnterGroup(LayerGroup& group)
{
    // A group with id 0 gets no node and stacks nothing; its children go straight into the
    // caller's list.
    if (group.Id() == 0)
        return;
    m_stack.emplace_back(m_group, m_pendingClipped);
    cBaseNodeSG::ptr_t node(new cGroupLayerSG(parentId(), &group));
    // The group's own clipping counts for the enclosing level, whose count has just been stacked.
    if (group.Flags() & Layer::Clipped)
        ++m_stack.back().second;
    m_group = node;
    m_pendingClipped = 0;
    m_list->push_back(node);
    // Until the group is left, its child list holds the enclosing level's list.
    m_list->swap(static_cast<cGroupLayerSG&>(*node).Children);
}

void BuildSceneGraph::LeaveGroup(LayerGroup& group)
{
    // Has to run before the swap, while m_list still holds this group's children and parentId()
    // still names it.
    gatherClippingMasks();
    if (group.Id() == 0 || !m_group || m_group->LayerId != group.Id())
        return;
    auto& closing = static_cast<cGroupLayerSG&>(*m_group);
    m_list->swap(closing.Children);
    const bool empty = closing.Children.empty();
    m_group = m_stack.back().first;
    m_pendingClipped = m_stack.back().second;
    m_stack.pop_back();
    // The group's node was the last one pushed on the enclosing list, so pop_back removes exactly
    // that node.
    if (empty && !group.Mask() && !m_list->empty())
        m_list->pop_back();
}

// Scans from the top down. With [A, b, c, D], where b and c are clipped, D is passed over, the run
// c, b ends at base A, and the list becomes [mask(A; b, c), D] while the pending count drops by 2.
void BuildSceneGraph::gatherClippingMasks()
{
    NodeList& list = *m_list;
    std::size_t i = list.size();
    while (i >= 1 && m_pendingClipped >= 1) {
        const std::size_t t = i - 1;
        if (!isClipped(*list[t])) {
            i = t;
            continue;
        }
        if (t == 0)
            return;
        std::size_t b = t - 1;
        while (isClipped(*list[b])) {
            if (b == 0)
                return; // the run reaches the bottom: it has no base
            --b;
        }
        cBaseNodeSG::ptr_t clip(new cClippingMaskSG(*list[b]));
        clip->ParentId = parentId();
        auto& mask = static_cast<cClippingMaskSG&>(*clip);
        mask.Base = list[b];
        mask.Clipped.assign(list.begin() + std::ptrdiff_t(b + 1), list.begin() + std::ptrdiff_t(t + 1));
        list[b] = clip;
        list.erase(list.begin() + std::ptrdiff_t(b + 1), list.begin() + std::ptrdiff_t(t + 1));
        m_pendingClipped -= std::int32_t(t - b);
        i = b;
    }
}

void BuildSceneGraph::VisitAdjustLayer(AdjustLayer& layer)
{
    const Adjustment::ptr_t& adjustment = layer.GetAdjustment();
    // A skipped adjustment is not counted as clipped either.
    if (!adjustment || !adjustment->IsApplicable(m_colourModel))
        return;
    appendLeaf(cBaseNodeSG::ptr_t(new cAdjustLayerSG(parentId(), &layer)), layer);
}

void BuildSceneGraph::VisitRasterLayer(RasterLayer& layer)
{
    appendLeaf(cBaseNodeSG::ptr_t(new cRasterLayerSG(parentId(), &layer)), layer);
}

// Vector layers get their nodes once their own content is drawn; until then they are left out.
void BuildSceneGraph::VisitShapesLayer(ShapesLayer& layer)
{
    appendLeaf(cBaseNodeSG::ptr_t(new cShapesLayerSG(parentId(), &layer)), layer);
}

void BuildSceneGraph::VisitTextLayer(TextLayer& layer)
{
    appendLeaf(cBaseNodeSG::ptr_t(new cTextLayerSG(parentId(), &layer)), layer);
}

void BuildSceneGraph::VisitTextOnPathLayer(TextOnPathLayer& layer)
{
    appendLeaf(cBaseNodeSG::ptr_t(new cTextOnPathLayerSG(parentId(), &layer)), layer);
}

void BuildNodeTree(const DocumentData& document, NodeList& list)
{
    // Cleared before the checks, so a rejected document leaves an empty list.
    list.clear();
    const ISize size = document.Size();
    if (!document.Root() || size.width <= 0 || size.height <= 0)
        return;
    BuildSceneGraph visitor(adjustmentColourModel(document.Channels()), &list);
    document.Root()->Accept(visitor);
}

} // namespace Zenfa::Document::Detail
