#include "document/CombineFunctions.h"

// Normal, Dissolve and the separable modes. Until their pixel operators land these leave the
// target unchanged.

namespace Zenfa::Document {

VF_DECLARE_COMBINE_FUNCTION(CombineNormal) {}

VF_DECLARE_COMBINE_FUNCTION(CombineDissolve) {}

VF_DECLARE_COMBINE_FUNCTION(CombineDarken) {}

VF_DECLARE_COMBINE_FUNCTION(CombineMultiply) {}

VF_DECLARE_COMBINE_FUNCTION(CombineColorBurn) {}

VF_DECLARE_COMBINE_FUNCTION(CombineLinearBurn) {}

VF_DECLARE_COMBINE_FUNCTION(CombineLighten) {}

VF_DECLARE_COMBINE_FUNCTION(CombineScreen) {}

VF_DECLARE_COMBINE_FUNCTION(CombineColorDodge) {}

VF_DECLARE_COMBINE_FUNCTION(CombineLinearDodge) {}

VF_DECLARE_COMBINE_FUNCTION(CombineOverlay) {}

VF_DECLARE_COMBINE_FUNCTION(CombineSoftLight) {}

VF_DECLARE_COMBINE_FUNCTION(CombineHardLight) {}

VF_DECLARE_COMBINE_FUNCTION(CombineLinearLight) {}

VF_DECLARE_COMBINE_FUNCTION(CombineVividLight) {}

VF_DECLARE_COMBINE_FUNCTION(CombinePinLight) {}

VF_DECLARE_COMBINE_FUNCTION(CombineHardMix) {}

VF_DECLARE_COMBINE_FUNCTION(CombineDifference) {}

VF_DECLARE_COMBINE_FUNCTION(CombineExclusion) {}

VF_DECLARE_COMBINE_FUNCTION(CombineSubtract) {}

VF_DECLARE_COMBINE_FUNCTION(CombineDivide) {}

} // namespace Zenfa::Document
