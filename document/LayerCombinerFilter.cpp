/*
 * Stores a layer's blend-if ranges as settings and applies them to an alpha channel in place.
 * Applying starts by matching the layer's colour channels against a small table of models. Up to
 * two passes over the region follow, one per range, each scaling its 0..255 limits to the alpha's
 * element type and running a kernel for one, three or four value channels. Both passes read and
 * write the same alpha, so the second continues from what the first left.
 */
#include "document/LayerCombinerFilter.h"

#include "compositing/BlendIfProcessing.h"
#include "frame/RectList.h"
#include "frame/SettingsGroup.h"
#include "pixels/ApplyProcessing.h"
#include "pixels/DataChannel.h"
#include "pixels/PixelPlane.h"

namespace Zenfa::Document {

LayerCombinerFilter::LayerCombinerFilter() = default;

// A QObject cannot be copied and a reference count belongs to one object, so both bases start
// fresh instead of being copied from other.
LayerCombinerFilter::LayerCombinerFilter(const LayerCombinerFilter& other)
    : QObject(nullptr), RefCounted(), ThisLayer(other.ThisLayer), UnderlyingLayer(other.UnderlyingLayer)
{
}

LayerCombinerFilter::~LayerCombinerFilter() = default;

bool LayerCombinerFilter::operator==(const LayerCombinerFilter& other) const
{
    return ThisLayer == other.ThisLayer && UnderlyingLayer == other.UnderlyingLayer;
}

void LayerCombinerFilter::Save(Zenfa::SettingsGroupRW& group) const
{
    Zenfa::SettingsGroupRW filterGroup(group, "CombinerFilter");
    SaveRange(filterGroup, "ThisLayer", ThisLayer);
    SaveRange(filterGroup, "UnderlyingLayer", UnderlyingLayer);
}

void LayerCombinerFilter::SaveRange(Zenfa::SettingsGroupRW& filterGroup, const QString& name,
                                    const BlendIfRange& range) const
{
    Zenfa::SettingsGroupRW rangeGroup(filterGroup, name);
    rangeGroup.setValue("MinBeg", int(range.MinBeg));
    rangeGroup.setValue("MinEnd", int(range.MinEnd));
    rangeGroup.setValue("MaxBeg", int(range.MaxBeg));
    rangeGroup.setValue("MaxEnd", int(range.MaxEnd));
}

namespace {

using DataStorage::DataChannel;
using DataStorage::ElementType;
using DataStorage::ProcessingSource;
using DataStorage::ProcessingTarget;

// The colour channels and the value channels each model tests, by id.
constexpr uint32_t kColourChannels = 0x1FFE;
// set must equal the plane's colour bits exactly; count channels are then read at consecutive ids
// from firstId. Lab needs all three of its bits to match, yet reads only id 9.
struct ColourModel {
    uint32_t set;
    uint32_t firstId;
    int count;
};
constexpr ColourModel kModels[] = {
    {1u << 1, 1, 1},                                       // gray
    {(1u << 2) | (1u << 3) | (1u << 4), 2, 3},             // RGB
    {(1u << 5) | (1u << 6) | (1u << 7) | (1u << 8), 5, 4}, // CMYK
    {(1u << 9) | (1u << 10) | (1u << 11), 9, 1},           // Lab, by its L alone
};

// A range value on the 0..255 scale in the kernel's element type; 255 becomes the full scale.
template <int T> ElementType<T> scaledValue(uint8_t v)
{
    // The limits must be on the same scale as the pixels they are compared with. For 16 bits the
    // factor 257 maps 255 to 65535 and 128 to 32896, with no rounding.
    if constexpr (T == DataStorage::TypeU8)
        return v;
    else if constexpr (T == DataStorage::TypeU16)
        return uint16_t(v * 257u);
    else
        return float(v) * 0.003921569f;
}

template <int T, class Op> void setRange(Op& op, const BlendIfRange& r)
{
    op.setRange(scaledValue<T>(r.MinBeg), scaledValue<T>(r.MinEnd), scaledValue<T>(r.MaxBeg),
                scaledValue<T>(r.MaxEnd));
}

// The number of value channels selects the kernel. The last branch reads values[0] to values[3],
// so a count other than 1 or 3 has to be 4, as it is in kModels.
template <int T>
void runSide(const BlendIfRange& range, const ProcessingTarget& target, const DataChannel* const* values,
             int count, const IPoint& offset)
{
    // The alpha is source and destination at once, hence the zero offset: each element is read
    // from the place where its result is written.
    const ProcessingSource alpha{target.channel, IPoint(0, 0)};
    const auto value = [&](int i) { return ProcessingSource{values[i], offset}; };
    if (count == 1) {
        Detail::DP_BlendIf<T> op;
        setRange<T>(op, range);
        applyProcessing(op, target, alpha, value(0));
    } else if (count == 3) {
        Detail::DP_BlendIf_RGB<T> op;
        setRange<T>(op, range);
        applyProcessing(op, target, alpha, value(0), value(1), value(2));
    } else {
        Detail::DP_BlendIf_CMYK<T> op;
        setRange<T>(op, range);
        applyProcessing(op, target, alpha, value(0), value(1), value(2), value(3));
    }
}

} // namespace

void CreateBlendIfProcessing(const LayerCombinerFilter& filter, DataStorage::DataChannel* alpha,
                             const RectList& region, const DataStorage::PixelPlane* thisLayer,
                             const IPoint* thisOffset, const DataStorage::PixelPlane* underlying,
                             const IPoint* underlyingOffset)
{
    // Without thisLayer there is no colour model to go by, so the underlying pass is dropped too,
    // even if its plane is given.
    if (!alpha || !thisLayer || filter.isNeutral())
        return;
    const int type = alpha->type();
    if (type != DataStorage::TypeU8 && type != DataStorage::TypeU16 && type != DataStorage::TypeFloat)
        return;
    const uint32_t colours = thisLayer->channels(kColourChannels);
    const ColourModel* model = nullptr;
    // An exact match, so mixed sets find no model: gray together with RGB gives 0x1E, which is not
    // in the table. The sets differ from one another, so at most one entry matches and the loop
    // needs no break.
    for (const ColourModel& m : kModels)
        if (m.set == colours)
            model = &m;
    if (!model)
        return;

    ProcessingTarget target;
    target.channel = alpha;
    target.region = region;
    const struct Side {
        const BlendIfRange& range;
        const DataStorage::PixelPlane* plane;
        const IPoint* offset;
    } sides[] = {{filter.ThisLayer, thisLayer, thisOffset},
                 {filter.UnderlyingLayer, underlying, underlyingOffset}};
    for (const Side& side : sides) {
        // Skips this side only; a neutral ThisLayer range still lets the UnderlyingLayer pass run.
        if (side.range.isNeutral() || !side.plane)
            continue;
        const DataChannel* values[4] = {};
        bool complete = true;
        // The ids come from thisLayer's model for both sides. If an RGB layer lies over a plane
        // without channels 2 to 4, the underlying pass is left out whole and the alpha keeps the
        // result of the first pass.
        for (int i = 0; i < model->count; ++i) {
            values[i] = side.plane->channel(model->firstId + uint32_t(i));
            complete = complete && values[i];
        }
        if (!complete)
            continue;
        const IPoint offset = side.offset ? *side.offset : IPoint(0, 0);
        // Turns the runtime type into a template argument. The check at the top has let only three
        // types through, so the last branch is float.
        if (type == DataStorage::TypeU8)
            runSide<DataStorage::TypeU8>(side.range, target, values, model->count, offset);
        else if (type == DataStorage::TypeU16)
            runSide<DataStorage::TypeU16>(side.range, target, values, model->count, offset);
        else
            runSide<DataStorage::TypeFloat>(side.range, target, values, model->count, offset);
    }
}

} // namespace Zenfa::Document
