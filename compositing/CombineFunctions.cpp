#include "compositing/CombineFunctions.h"

#include "compositing/CombineLockstep.h"
#include "compositing/DataProcessing_blend.h"
#include "compositing/DataProcessing_color_burn.h"
#include "compositing/DataProcessing_color_dodge.h"
#include "compositing/DataProcessing_darken.h"
#include "compositing/DataProcessing_lighten.h"
#include "compositing/DataProcessing_linear_burn.h"
#include "compositing/DataProcessing_multiply.h"
#include "compositing/DataProcessing_overlay.h"
#include "compositing/DataProcessing_plus.h"
#include "compositing/DataProcessing_plus_ab.h"
#include "compositing/DataProcessing_screen.h"
#include "compositing/DataProcessing_subtract.h"
#include "pixels/ApplyProcessing.h"
#include "pixels/DataChannel.h"
#include "pixels/DataProcessing_alpha_blend.h"
#include "pixels/DataProcessing_copy_not_zero.h"
#include "pixels/PixelPlane.h"
#include "pixels/tBufferMgr.h"

// Normal, Dissolve and the separable modes.

namespace Zenfa::Document {

void CombineAlphaChannel(DataStorage::PixelPlane& target, const RectList& rects,
                         DataStorage::ChannelSet channels, const DataStorage::DataChannel* backdropAlpha,
                         const DataStorage::DataChannel& layerAlpha, IPoint alphaOffset, float opacity)
{
    using namespace DataStorage;
    if (!(channels & channelBit(ChannelAlpha)) || !backdropAlpha)
        return;
    DataChannel* alpha = target.channelForWrite(ChannelAlpha);
    if (!alpha)
        return;
    const BaseDataProcessing::shared_ptr_t op =
        makeAlphaBlendProcessing(alpha->type(), backdropAlpha->type(), layerAlpha.type());
    if (!op)
        return;
    op->setOpacity(opacity);
    // The alpha operator stores every element it is given.
    applyProcessing(*op, ProcessingTarget{alpha, rects, 0, 0, 1},
                    ProcessingSource{backdropAlpha, IPoint(0, 0)},
                    ProcessingSource{&layerAlpha, alphaOffset});
}

// One normal-blend operator serves every colour channel; a channel whose types differ from the
// first one's (planes whose colour channels are not all of one type) gets one of its own.
VF_DECLARE_COMBINE_FUNCTION(CombineNormal)
{
    using namespace DataStorage;
    (void)buffers;
    // The colour formulas read the backdrop alpha: without one there is nothing to compose.
    if (!backdropAlpha)
        return;
    if (CombineNormalInLockstep(target, rects, channels, backdrop, backdropAlpha, layer, layerAlpha,
                                layerOffset, alphaOffset, opacity))
        return;
    BaseDataProcessing::shared_ptr_t op;
    AlphaInColourType alphaOf(*backdropAlpha);
    for (uint32_t id = ChannelGray; id <= ChannelIndexed; ++id) { // the colour ids 1 to 12
        if (!(channels & channelBit(id)) || !backdrop.hasChannel(id) || !layer.hasChannel(id))
            continue;
        DataChannel* dst = target.channelForWrite(id);
        // Taken after the write access: in place the backdrop channel is the destination itself.
        const DataChannel* x1 = backdrop.channel(id);
        const DataChannel* x2 = layer.channel(id);
        if (!dst || !x1 || !x2)
            continue;
        const DataChannel* a1 = &alphaOf.as(x1->type());
        const int types[] = {dst->type(), x1->type(), a1->type(), x2->type(), layerAlpha.type()};
        bool fits = bool(op);
        for (int i = 0; fits && i < 5; ++i)
            fits = op->planeType(i) == types[i];
        if (!fits) {
            op = createBlendProcessing(types[0], types[1], types[2], types[3], types[4]);
            if (!op)
                continue;
            op->setOpacity(opacity);
        }
        // Every kernel of the normal blend stores every element it is given.
        applyProcessing(*op, ProcessingTarget{dst, rects, 0, 0, 1}, ProcessingSource{x1, IPoint(0, 0)},
                        ProcessingSource{a1, IPoint(0, 0)}, ProcessingSource{x2, layerOffset},
                        ProcessingSource{&layerAlpha, alphaOffset});
    }
    op = {};
    CombineAlphaChannel(target, rects, channels, backdropAlpha, layerAlpha, alphaOffset, opacity);
}

namespace {

using namespace DataStorage;
using Factory = BaseDataProcessing::shared_ptr_t (*)(int, int, int, int, int);

// A separable mode: its family, the family on a CMYK-only backdrop, whether it then works on
// complements, and whether the Lab a and b channels take the plus_ab family.
struct SeparableMode {
    Factory family;
    Factory cmykFamily;
    bool invertOnCmyk;
    bool abFamily;
};

// Ink channels and none of gray, RGB, Lab or indexed among the backdrop's channels 1 to 30.
bool isCmykOnly(const DataStorage::PixelPlane& backdrop)
{
    const DataStorage::ChannelSet set = backdrop.channels(DataStorage::PixelPlane::AllChannels);
    return (set & 0x1FE2) != 0 && (set & 0x11FE) != 0 && (set & 0x1E1E) == 0;
}

BaseDataProcessing::shared_ptr_t makeOperator(Factory factory, const int (&codes)[5], float opacity,
                                              bool inverted)
{
    BaseDataProcessing::shared_ptr_t op = factory(codes[0], codes[1], codes[2], codes[3], codes[4]);
    if (op) {
        op->setOpacity(opacity);
        static_cast<DataStorage::CombinerProcessing&>(*op).inverted = inverted ? 1 : 0;
    }
    return op;
}

// The frame every separable mode runs: its operators over the colour channels of the mask that
// backdrop and layer both hold, then the alpha step. Element types that no member serves give no
// operator: the colour channels are then left as they are and only the alpha step runs.
void combineSeparable(const SeparableMode& mode, DataStorage::PixelPlane& target, const RectList& rects,
                      DataStorage::ChannelSet channels, const DataStorage::PixelPlane& backdrop,
                      const DataStorage::DataChannel* backdropAlpha, const DataStorage::PixelPlane& layer,
                      const DataStorage::DataChannel& layerAlpha, IPoint layerOffset, IPoint alphaOffset,
                      float opacity)
{
    using namespace DataStorage;
    // The colour formulas read the backdrop alpha: without one there is nothing to compose.
    if (!backdropAlpha)
        return;
    const bool cmykOnly = isCmykOnly(backdrop);
    // A backdrop of an element type no family serves keeps its alpha as it is: the type test below
    // then skips the colour channels.
    AlphaInColourType alphaOf(*backdropAlpha);
    const int backdropType = backdrop.colorType();
    const DataChannel* a1 = backdropType == TypeU8 || backdropType == TypeU16 || backdropType == TypeFloat
                                ? &alphaOf.as(backdropType)
                                : backdropAlpha;
    const int codes[5] = {target.colorType(), backdropType, a1->type(), layer.colorType(), layerAlpha.type()};
    if (codes[1] == a1->type() && (channels & 0x1FFEu)) {
        const BaseDataProcessing::shared_ptr_t op = makeOperator(
            cmykOnly ? mode.cmykFamily : mode.family, codes, opacity, cmykOnly && mode.invertOnCmyk);
        BaseDataProcessing::shared_ptr_t abOp;
        if (mode.abFamily && (channels & (channelBit(10) | channelBit(11))))
            abOp = makeOperator(&createPlusAbProcessing, codes, opacity, false);
        for (uint32_t id = ChannelGray; id <= ChannelIndexed; ++id) {
            if (!(channels & channelBit(id)) || !backdrop.hasChannel(id) || !layer.hasChannel(id))
                continue;
            BaseDataProcessing* useOp = (id == 10 || id == 11) && abOp ? abOp.get() : op.get();
            if (!useOp)
                continue;
            DataChannel* dst = target.channelForWrite(id);
            // Taken after the write access: in place the backdrop channel is the destination.
            const DataChannel* x1 = backdrop.channel(id);
            const DataChannel* x2 = layer.channel(id);
            if (!dst || !x1 || !x2)
                continue;
            // Every separable kernel stores every element it is given.
            applyProcessing(*useOp, ProcessingTarget{dst, rects, 0, 0, 1}, ProcessingSource{x1, IPoint(0, 0)},
                            ProcessingSource{a1, IPoint(0, 0)}, ProcessingSource{x2, layerOffset},
                            ProcessingSource{&layerAlpha, alphaOffset});
        }
    }
    CombineAlphaChannel(target, rects, channels, backdropAlpha, layerAlpha, alphaOffset, opacity);
}

constexpr SeparableMode kDarken{&createDarkenProcessing, &createLightenProcessing, false, true};
constexpr SeparableMode kMultiply{&createMultiplyProcessing, &createScreenProcessing, false, true};
constexpr SeparableMode kColorBurn{&createColorBurnProcessing, &createColorDodgeProcessing, false, true};
constexpr SeparableMode kLinearBurn{&createLinearBurnProcessing, &createLinearBurnProcessing, true, true};
constexpr SeparableMode kLighten{&createLightenProcessing, &createDarkenProcessing, false, true};
constexpr SeparableMode kScreen{&createScreenProcessing, &createMultiplyProcessing, false, true};
constexpr SeparableMode kColorDodge{&createColorDodgeProcessing, &createColorBurnProcessing, false, true};
constexpr SeparableMode kLinearDodge{&createPlusProcessing, &createPlusProcessing, true, true};
constexpr SeparableMode kOverlay{&createOverlayProcessing, &createOverlayProcessing, false, false};
constexpr SeparableMode kSoftLight{&createSoftLightProcessing, &createSoftLightProcessing, false, false};
constexpr SeparableMode kHardLight{&createHardLightProcessing, &createHardLightProcessing, false, false};
constexpr SeparableMode kLinearLight{&createLinearLightProcessing, &createLinearLightProcessing, false,
                                     false};
constexpr SeparableMode kVividLight{&createVividLightProcessing, &createVividLightProcessing, false, false};
constexpr SeparableMode kPinLight{&createPinLightProcessing, &createPinLightProcessing, false, false};
constexpr SeparableMode kHardMix{&createHardMixProcessing, &createHardMixProcessing, false, false};
constexpr SeparableMode kDifference{&createDifferenceProcessing, &createDifferenceProcessing, true, false};
constexpr SeparableMode kExclusion{&createExclusionProcessing, &createExclusionProcessing, true, false};
constexpr SeparableMode kSubtract{&createSubtractProcessing, &createSubtractProcessing, true, false};
constexpr SeparableMode kDivide{&createDivideProcessing, &createDivideProcessing, true, false};

} // namespace

#define VF_SEPARABLE_COMBINE(name, mode)                                                                     \
    VF_DECLARE_COMBINE_FUNCTION(name)                                                                        \
    {                                                                                                        \
        (void)buffers;                                                                                       \
        combineSeparable(mode, target, rects, channels, backdrop, backdropAlpha, layer, layerAlpha,          \
                         layerOffset, alphaOffset, opacity);                                                 \
    }

VF_SEPARABLE_COMBINE(CombineDarken, kDarken)
VF_SEPARABLE_COMBINE(CombineMultiply, kMultiply)
VF_SEPARABLE_COMBINE(CombineColorBurn, kColorBurn)
VF_SEPARABLE_COMBINE(CombineLinearBurn, kLinearBurn)
VF_SEPARABLE_COMBINE(CombineLighten, kLighten)
VF_SEPARABLE_COMBINE(CombineScreen, kScreen)
VF_SEPARABLE_COMBINE(CombineColorDodge, kColorDodge)
VF_SEPARABLE_COMBINE(CombineLinearDodge, kLinearDodge)
VF_SEPARABLE_COMBINE(CombineOverlay, kOverlay)
VF_SEPARABLE_COMBINE(CombineSoftLight, kSoftLight)
VF_SEPARABLE_COMBINE(CombineHardLight, kHardLight)
VF_SEPARABLE_COMBINE(CombineLinearLight, kLinearLight)
VF_SEPARABLE_COMBINE(CombineVividLight, kVividLight)
VF_SEPARABLE_COMBINE(CombinePinLight, kPinLight)
VF_SEPARABLE_COMBINE(CombineHardMix, kHardMix)
VF_SEPARABLE_COMBINE(CombineDifference, kDifference)
VF_SEPARABLE_COMBINE(CombineExclusion, kExclusion)
VF_SEPARABLE_COMBINE(CombineSubtract, kSubtract)
VF_SEPARABLE_COMBINE(CombineDivide, kDivide)
#undef VF_SEPARABLE_COMBINE

// Where the layer alpha is not zero the target takes the layer's colour; the opacity acts only in
// the alpha step.
VF_DECLARE_COMBINE_FUNCTION(CombineDissolve)
{
    using namespace DataStorage;
    (void)buffers;
    (void)backdropAlpha;
    const BaseDataProcessing::shared_ptr_t op =
        makeCopyNotZeroProcessing(target.colorType(), layer.colorType(), layerAlpha.type());
    for (uint32_t id = ChannelGray; op && id <= ChannelIndexed; ++id) {
        if (!(channels & channelBit(id)) || !backdrop.hasChannel(id) || !layer.hasChannel(id))
            continue;
        DataChannel* dst = target.channelForWrite(id);
        const DataChannel* x2 = layer.channel(id);
        if (!dst || !x2)
            continue;
        applyProcessing(*op, ProcessingTarget{dst, rects}, ProcessingSource{x2, layerOffset},
                        ProcessingSource{&layerAlpha, alphaOffset});
    }
    CombineAlphaChannel(target, rects, channels, backdropAlpha, layerAlpha, alphaOffset, opacity);
}

} // namespace Zenfa::Document
