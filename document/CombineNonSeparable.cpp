#include "document/CombineFunctions.h"

// The non-separable modes. Until their compositing family lands these leave the target
// unchanged.

namespace Zenfa::Document {

VF_DECLARE_COMBINE_FUNCTION(CombineDarkerColor) {}

VF_DECLARE_COMBINE_FUNCTION(CombineLighterColor) {}

VF_DECLARE_COMBINE_FUNCTION(CombineHue) {}

VF_DECLARE_COMBINE_FUNCTION(CombineSaturation) {}

VF_DECLARE_COMBINE_FUNCTION(CombineColor) {}

VF_DECLARE_COMBINE_FUNCTION(CombineLuminosity) {}

} // namespace Zenfa::Document
