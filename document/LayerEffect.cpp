#include "document/LayerEffect.h"

namespace Zenfa::Document {

LayerEffect::LayerEffect() = default;
LayerEffect::LayerEffect(const LayerEffect& other) : Scriptable(other) {}
LayerEffect::~LayerEffect() = default;

} // namespace Zenfa::Document
