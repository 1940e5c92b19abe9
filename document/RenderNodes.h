#pragma once
// The render node kinds: groups (pass-through or isolated) and clipping masks, which hold other
// nodes; pixel layers, adjustment layers and anchor backgrounds, which hold none. The graph
// building visitor makes the layer nodes; the render graph places the anchors.
//
// Setup, CollectChanges, FindNode and the marking operations run on the main thread; Render runs
// on the render graph's work thread while no structural call runs.

#include "document/Adjustment.h"
#include "document/RenderNodeBase.h"

#include <cstdint>
#include <vector>

namespace Zenfa::Document::Detail {

using NodeList = std::vector<cBaseNodeSG::ptr_t>;

// A document rectangle at level L: left and top divided by 2^L, right and bottom rounded up.
IRect scaledToLevel(const IRect& r, int level);

class cGroupLayerSG : public cBaseNodeSG {
public:
    cGroupLayerSG(std::uint32_t parentId, Layer* layer);
    ~cGroupLayerSG() override;

    cBaseNodeSG* FindNode(std::uint32_t layerId) override;
    void MarkChanged(ChannelSet set, int kind) override;
    void CommitLayer() override;
    void RebindLayer(const DocumentData& document) override;
    bool Setup(const PixelFormat& format, ISize size, const ProfilePtr& profile, cBaseNodeSG* previous,
               int shift = 0) override;
    int CollectChanges(ChannelRegions& out, bool visible, bool first, bool& restartHere) override;
    void ExpandPriorityRect(int level, const IRect& visible, IRect& priority) override;
    void Render(PlaneUpdate& target, const ChannelRegions& region, bool first, IRect& coveredBounds,
                const RenderStopFlag& stop, ScratchPlanes& buffers) override;

    // Whether the group draws its children straight into the caller's target.
    bool IsPassThrough() const;

    // Bottom first.
    NodeList Children;
    std::int32_t RestartIndex = -1;

private:
    void finish(int level, const IRect& covered, IRect& coveredBounds);
};

class cClippingMaskSG : public cBaseNodeSG {
public:
    // Identity and layer references of the base layer's node.
    explicit cClippingMaskSG(cBaseNodeSG& base);
    ~cClippingMaskSG() override;

    // The base and the clipped nodes answer; the clipping node itself never does.
    cBaseNodeSG* FindNode(std::uint32_t layerId) override;
    void CommitLayer() override;
    void RebindLayer(const DocumentData& document) override;
    bool Setup(const PixelFormat& format, ISize size, const ProfilePtr& profile, cBaseNodeSG* previous,
               int shift = 0) override;
    int CollectChanges(ChannelRegions& out, bool visible, bool first, bool& restartHere) override;
    void ExpandPriorityRect(int level, const IRect& visible, IRect& priority) override;
    void Render(PlaneUpdate& target, const ChannelRegions& region, bool first, IRect& coveredBounds,
                const RenderStopFlag& stop, ScratchPlanes& buffers) override;

    cBaseNodeSG::ptr_t Base;
    // Bottom first.
    NodeList Clipped;
    std::int32_t RestartIndex = -1;
};

// A layer drawn from its own pixels.
class cBaseRasterLayerSG : public cBaseNodeSG {
public:
    cBaseRasterLayerSG(std::uint32_t kind, std::uint32_t parentId, Layer* layer);
    ~cBaseRasterLayerSG() override;

    bool Setup(const PixelFormat& format, ISize size, const ProfilePtr& profile, cBaseNodeSG* previous,
               int shift = 0) override;
    int CollectChanges(ChannelRegions& out, bool visible, bool first, bool& restartHere) override;
    void Render(PlaneUpdate& target, const ChannelRegions& region, bool first, IRect& coveredBounds,
                const RenderStopFlag& stop, ScratchPlanes& buffers) override;

private:
    void comparePixels(cBaseNodeSG& previous);
};

class cRasterLayerSG : public cBaseRasterLayerSG {
public:
    cRasterLayerSG(std::uint32_t parentId, Layer* layer) : cBaseRasterLayerSG(KindRaster, parentId, layer) {}
};

class cShapesLayerSG : public cBaseRasterLayerSG {
public:
    cShapesLayerSG(std::uint32_t parentId, Layer* layer) : cBaseRasterLayerSG(KindShapes, parentId, layer) {}
};

class cTextLayerSG : public cBaseRasterLayerSG {
public:
    cTextLayerSG(std::uint32_t parentId, Layer* layer) : cBaseRasterLayerSG(KindText, parentId, layer) {}
};

class cTextOnPathLayerSG : public cBaseRasterLayerSG {
public:
    cTextOnPathLayerSG(std::uint32_t parentId, Layer* layer) : cBaseRasterLayerSG(KindTextOnPath, parentId, layer)
    {
    }
};

class cAdjustLayerSG : public cBaseNodeSG {
public:
    cAdjustLayerSG(std::uint32_t parentId, Layer* layer);
    ~cAdjustLayerSG() override;

    bool Setup(const PixelFormat& format, ISize size, const ProfilePtr& profile, cBaseNodeSG* previous,
               int shift = 0) override;
    int CollectChanges(ChannelRegions& out, bool visible, bool first, bool& restartHere) override;
    void SwapState(cBaseNodeSG& other) override;
    void Render(PlaneUpdate& target, const ChannelRegions& region, bool first, IRect& coveredBounds,
                const RenderStopFlag& stop, ScratchPlanes& buffers) override;

    Adjustment::ptr_t LayerAdjustment;
    // Working planes in the adjustment's own format while that differs from the node's.
    PlaneLevels ConversionLevels;
    Adjustment::ProcessingCaches ProcessingCaches;
};

// A restart point without a layer: a copy, per level, of the composite beneath it.
class cAnchorBgrSG : public cBaseNodeSG {
public:
    cAnchorBgrSG(std::uint32_t parentId, std::uint32_t layerId);
    ~cAnchorBgrSG() override;

    bool Setup(const PixelFormat& format, ISize size, const ProfilePtr& profile, cBaseNodeSG* previous,
               int shift = 0) override;
    int CollectChanges(ChannelRegions& out, bool visible, bool first, bool& restartHere) override;
    void SwapState(cBaseNodeSG& other) override;
    void Render(PlaneUpdate& target, const ChannelRegions& region, bool first, IRect& coveredBounds,
                const RenderStopFlag& stop, ScratchPlanes& buffers) override;

    // The cached backdrop may stand in for the nodes beneath; valid from one CollectChanges to
    // the next.
    std::uint8_t BackdropValid = 0;
};

} // namespace Zenfa::Document::Detail
