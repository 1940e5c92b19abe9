#pragma once
// Placeholders of the layer kinds whose own content is not built yet: each has its kind code,
// capability word and visitor operation, no pixels and empty bounds, so that walks and visitors
// can tell them apart.

#include "document/Layer.h"
// The shapes and text layers have their own content now; those who name every kind keep finding
// them here.
#include "document/ShapesLayer.h"
#include "document/TextLayer.h"

namespace Zenfa::Document {

template <int KindCode, std::uint32_t Caps> class LayerKindStandIn : public Layer {
public:
    int Kind() const override { return KindCode; }
    std::uint32_t Capabilities() const override { return Caps; }
    void UpdateBounds(const IRect*) override { SetBounds(IRect(), true); }
};

class TextOnPathLayer : public LayerKindStandIn<Layer::TextOnPathKind, 22> {
public:
    TextOnPathLayer* Clone() const override { return new TextOnPathLayer(*this); }
    void Accept(LayerVisitor& visitor) override { visitor.VisitTextOnPathLayer(*this); }
};

} // namespace Zenfa::Document
