#include "document/LayerCombiner.h"

namespace Zenfa::Document {

LayerCombiner::LayerCombiner() = default;
LayerCombiner::LayerCombiner(const LayerCombiner& other) : Scriptable(other) {}
LayerCombiner::~LayerCombiner() = default;

LayerCombiner* LayerCombiner::Clone() const { return new LayerCombiner(*this); }

} // namespace Zenfa::Document
