#include "document/LayerCombinerFilter.h"

namespace Zenfa::Document {

LayerCombinerFilter::LayerCombinerFilter() = default;
LayerCombinerFilter::LayerCombinerFilter(const LayerCombinerFilter&) : QObject(nullptr), RefCounted() {}
LayerCombinerFilter::~LayerCombinerFilter() = default;

} // namespace Zenfa::Document
