#include "document/CombineFunctions.h"

#include "compositing/DataProcessing_blend.h"
#include "document/tBufferMgr.h"
#include "pixels/ApplyProcessing.h"
#include "pixels/DataChannel.h"
#include "pixels/DataProcessing_alpha_blend.h"
#include "pixels/PixelPlane.h"

// Normal, Dissolve and the separable modes. Until their pixel operators land these leave the
// target unchanged.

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
    applyProcessing(*op, ProcessingTarget{alpha, rects}, ProcessingSource{backdropAlpha, IPoint(0, 0)},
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
    BaseDataProcessing::shared_ptr_t op;
    DataChannel::shared_ptr_t convertedAlpha;
    for (uint32_t id = ChannelGray; id <= ChannelIndexed; ++id) { // the colour ids 1 to 12
        if (!(channels & channelBit(id)) || !backdrop.hasChannel(id) || !layer.hasChannel(id))
            continue;
        DataChannel* dst = target.channelForWrite(id);
        // Taken after the write access: in place the backdrop channel is the destination itself.
        const DataChannel* x1 = backdrop.channel(id);
        const DataChannel* x2 = layer.channel(id);
        if (!dst || !x1 || !x2)
            continue;
        // The family reads the backdrop alpha in the backdrop colour's type; a plane whose alpha
        // has another type lends a converted copy.
        const DataChannel* a1 = backdropAlpha;
        if (a1->type() != x1->type()) {
            if (!convertedAlpha || convertedAlpha->type() != x1->type())
                convertedAlpha = new DataChannel(*backdropAlpha, x1->type());
            a1 = convertedAlpha.get();
        }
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
        applyProcessing(*op, ProcessingTarget{dst, rects}, ProcessingSource{x1, IPoint(0, 0)},
                        ProcessingSource{a1, IPoint(0, 0)}, ProcessingSource{x2, layerOffset},
                        ProcessingSource{&layerAlpha, alphaOffset});
    }
    op = {};
    CombineAlphaChannel(target, rects, channels, backdropAlpha, layerAlpha, alphaOffset, opacity);
}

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
