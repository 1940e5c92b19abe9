#pragma once
// The layer kind that holds other layers, topmost first, and the two small visitors of the
// document model: the chain of groups above a layer and the ids in use. A copy of a group shares
// its children; structural edits first make the path private with FindLayerForWrite.

#include "document/Layer.h"
#include "document/LayerVisitor.h"

#include <cstdint>
#include <vector>

namespace Zenfa::Document {

class LayerGroup : public Layer {
public:
    using ptr_t = Zenfa::IntrusivePtr<LayerGroup>;

    LayerGroup();
    LayerGroup(const LayerGroup& other);
    ~LayerGroup() override;

    LayerGroup* Clone() const override;
    int Kind() const override { return GroupKind; }
    std::uint32_t Capabilities() const override { return 0; }
    // The base test and at least one visible child.
    bool IsVisible() const override;
    // Always empty and valid.
    void UpdateBounds(const IRect* changed) override;
    // Depth first, children first to last; id 0 is never found.
    const Layer::ptr_t& FindLayer(std::uint32_t id) const override;
    // The same search, detaching every group on the path below this one; the found layer's own
    // handle is not detached.
    Layer::ptr_t& FindLayerForWrite(std::uint32_t id) override;
    // Enters, walks the children in the visitor's order until it stops, and always leaves.
    void Accept(LayerVisitor& visitor) override;

    // Before the child anchorId, after it with mode 2; at the top (index 0) when the anchor is 0
    // or not a child.
    void Insert(const Layer::ptr_t& layer, std::uint32_t anchorId, int mode);
    const std::vector<Layer::ptr_t>& Children() const { return m_children; }

private:
    std::vector<Layer::ptr_t> m_children;
};

namespace Helpers {

// The groups that enclose targetId, innermost first, the root last; the target itself is never
// listed. Plain pointers, valid while the tree is unchanged.
class GetParentsToLayerVisitor : public LayerVisitor {
public:
    explicit GetParentsToLayerVisitor(std::uint32_t target);
    void VisitGroup(LayerGroup& group) override;
    void VisitLayer(Layer& layer) override;

    std::uint32_t targetId;
    std::vector<Layer*> parents;
};

} // namespace Helpers

// Collects the non-zero ids of every layer and group.
class FnMakeLayerId : public LayerVisitor {
public:
    FnMakeLayerId();
    void VisitLayer(Layer& layer) override;
    // The smallest id >= 1 not among ids.
    std::uint32_t NextId();

    std::vector<std::uint32_t> ids;
};

// The smallest positive id that the sorted list does not hold.
std::uint32_t smallestFreeId(std::vector<std::uint32_t> ids);

} // namespace Zenfa::Document
