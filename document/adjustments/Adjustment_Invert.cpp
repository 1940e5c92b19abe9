/*
 * Inverts the chosen channels of a plane one after another, passing one shared inversion
 * operation, built for the destination's element type, to applyProcessing with each channel's own
 * region.
 */
#include "document/adjustments/Adjustment_Invert.h"

#include "frame/ProgressData.h"
#include "pixels/ApplyProcessing.h"
#include "pixels/ChannelRegions.h"
#include "pixels/DataProcessing_invert.h"
#include "pixels/PixelPlane.h"

#include <bitset>

namespace Zenfa::Document {

using namespace DataStorage;

Adjustment_Invert::~Adjustment_Invert() = default;

Adjustment_Invert* Adjustment_Invert::Clone() const
{
    return new Adjustment_Invert(*this);
}

void Adjustment_Invert::Process(const PixelPlane& source, PixelPlane& destination,
                                const ChannelRegions& region, int, ProgressData* progress,
                                ProcessingCaches&) const
{
    // Colour wins over the rest: red, green, blue and alpha (0x201C) shrink to 0x1C, so three
    // channels are inverted and alpha is not. Without colour, an empty set or two or more other
    // channels end the call before anything is written.
    ChannelSet set = region.set();
    if (set & ColorChannelsSet)
        set &= ColorChannelsSet;
    else if (std::bitset<32>(set).count() != 1)
        return;
    const std::size_t count = std::bitset<32>(set).count();
    ProgressStage stage(progress);
    const int type = destination.channelType(0);
    const BaseDataProcessing::shared_ptr_t op = makeInvertProcessing(type, type);
    for (std::uint32_t id = 1; id < 32; ++id) {
        if (!(set & channelBit(id)))
            continue;
        if (progress) {
            progress->setNextWeight(1.0 / double(count));
            progress->setTotal(1);
        }
        DataChannel* out = destination.hasChannel(id) ? destination.channelForWrite(id) : nullptr;
        // In place, the pointer obtained for writing is also the input, so both sides use the same
        // channel object. A missing channel or one of another type is skipped but still counts as
        // a progress step.
        const DataChannel* in = &source == &destination ? out : source.channel(id);
        if (op && out && in && in->type() == type)
            applyProcessing(*op, ProcessingTarget{out, region.region(id)}, ProcessingSource{in, IPoint()});
        if (progress) {
            if (progressCancelled(progress))
                return;
            progressStep(progress);
        }
    }
}

} // namespace Zenfa::Document
