// The factories of the light and mix blend modes; their members are instantiated in the families'
// own sources.
#include "compositing/DataProcessing_overlay.h"
#include "compositing/DataProcessing_hard_light.h"
#include "compositing/DataProcessing_hard_mix.h"
#include "compositing/DataProcessing_linear_light.h"
#include "compositing/DataProcessing_pin_light.h"
#include "compositing/DataProcessing_vivid_light.h"
#include "compositing/SeparableFactory.h"

namespace Zenfa::DataStorage {

// Turns run-time plane type codes into blend operators, one factory for each light or mix mode.
// Each factory hands its mode's alias template to createSeparable, which does the selection for
// all of them, so the factories differ only in the alias. The codes pass through unchanged and in
// plane order: destination, backdrop colour and alpha, layer colour and alpha. No state is kept
// between calls.
BaseDataProcessing::shared_ptr_t createOverlayProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type)
{
    return createSeparable<DataProcessing_overlay>(dstType, x1Type, a1Type, x2Type, a2Type);
}

BaseDataProcessing::shared_ptr_t createSoftLightProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type)
{
    return createSeparable<DataProcessing_soft_light>(dstType, x1Type, a1Type, x2Type, a2Type);
}

BaseDataProcessing::shared_ptr_t createHardLightProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type)
{
    return createSeparable<DataProcessing_hard_light>(dstType, x1Type, a1Type, x2Type, a2Type);
}

BaseDataProcessing::shared_ptr_t createLinearLightProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type)
{
    // This alias names Simd::VoidFn, so the operator runs the per-element rule, unlike overlay and
    // soft light, which bring vector rows.
    return createSeparable<DataProcessing_linear_light>(dstType, x1Type, a1Type, x2Type, a2Type);
}

BaseDataProcessing::shared_ptr_t createVividLightProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type)
{
    return createSeparable<DataProcessing_vivid_light>(dstType, x1Type, a1Type, x2Type, a2Type);
}

BaseDataProcessing::shared_ptr_t createPinLightProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type)
{
    // Pin light also has no vector rows.
    return createSeparable<DataProcessing_pin_light>(dstType, x1Type, a1Type, x2Type, a2Type);
}

BaseDataProcessing::shared_ptr_t createHardMixProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type)
{
    return createSeparable<DataProcessing_hard_mix>(dstType, x1Type, a1Type, x2Type, a2Type);
}

} // namespace Zenfa::DataStorage
