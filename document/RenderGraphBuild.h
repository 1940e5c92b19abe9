#pragma once
// The layer visitor that builds a render node tree from a layer tree: one node per layer (groups
// holding their children, bottom first), runs of clipped layers gathered with their base into
// clipping-mask nodes, empty groups without a mask dropped. It makes and arranges nodes only; it
// reads no pixels.

#include "document/LayerVisitor.h"
#include "document/RenderNodes.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Zenfa::Document {
class DocumentData;
class LayerGroup;
} // namespace Zenfa::Document

namespace Zenfa::Document::Detail {

class BuildSceneGraph : public LayerVisitor {
public:
    // colourModel: the document's colour model code (adjustmentColourModel of its channels);
    // list: the top-level list to fill, bottom first. The list stays the caller's.
    BuildSceneGraph(int colourModel, NodeList* list);
    ~BuildSceneGraph() override;

    void EnterGroup(LayerGroup& group) override;
    void LeaveGroup(LayerGroup& group) override;
    void VisitAdjustLayer(AdjustLayer& layer) override;
    void VisitRasterLayer(RasterLayer& layer) override;
    void VisitShapesLayer(ShapesLayer& layer) override;
    void VisitTextLayer(TextLayer& layer) override;
    void VisitTextOnPathLayer(TextOnPathLayer& layer) override;

private:
    void appendLeaf(const cBaseNodeSG::ptr_t& node, const Layer& layer);
    void gatherClippingMasks();
    std::uint32_t parentId() const;

    int m_colourModel;
    NodeList* m_list;
    cBaseNodeSG::ptr_t m_group;
    std::int32_t m_pendingClipped = 0;
    std::vector<std::pair<cBaseNodeSG::ptr_t, std::int32_t>> m_stack;
};

// Builds the top-level node list of the document (bottom first) into list, which is cleared
// first. Nothing for a document without a root group or with an empty size.
void BuildNodeTree(const DocumentData& document, NodeList& list);

} // namespace Zenfa::Document::Detail
