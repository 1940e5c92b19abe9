#pragma once
// The visitor of every walk over the layer tree. Each operation has a default that falls back to
// a more general one, so a visitor overrides only the kinds it cares about.

namespace Zenfa::Document {

class Layer;
class LayerGroup;
class AdjustLayer;
class RasterLayer;
class ShapesLayer;
class TextLayer;
class TextOnPathLayer;

class LayerVisitor {
public:
    virtual ~LayerVisitor();

    // Set by the visitor to end the walk; groups test it before entering and before each child.
    bool stop = false;
    // A group is visited on entering (before its children) when set, on leaving when clear.
    bool visitGroupFirst = false;
    // Children first to last (top to bottom) when set, last to first (compositing order) when clear.
    bool forwardOrder = false;

    virtual void EnterGroup(LayerGroup& group);
    virtual void LeaveGroup(LayerGroup& group);
    virtual void VisitGroup(LayerGroup& group);
    virtual void VisitAdjustLayer(AdjustLayer& layer);
    virtual void VisitRasterLayer(RasterLayer& layer);
    virtual void VisitShapesLayer(ShapesLayer& layer);
    virtual void VisitTextLayer(TextLayer& layer);
    virtual void VisitTextOnPathLayer(TextOnPathLayer& layer);
    virtual void VisitLayer(Layer& layer);
};

} // namespace Zenfa::Document
