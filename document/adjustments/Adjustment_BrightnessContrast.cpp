/*
 * Turns the two stored values into one linear function, value x gain + offset, and runs it over
 * the colour channels of a pixel plane. Process gets the pair from gainAndOffset in the scale of
 * the source's element type, builds one kernel from it and applies that kernel to the selected
 * channels in turn. Params is the state behind this; saving, loading, resetting and comparing work
 * on it alone.
 */
#include "document/adjustments/Adjustment_BrightnessContrast.h"

#include "document/adjustments/ProcessingBrightnessContrast.h"
#include "frame/ProgressData.h"
#include "frame/SettingsGroup.h"
#include "pixels/ApplyProcessing.h"
#include "pixels/ChannelRegions.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"

#include <bitset>

namespace Zenfa::Document {

using namespace DataStorage;

void Adjustment_BrightnessContrast::sParams::Save(SettingsGroupRW& group) const
{
    group.setValue(QStringLiteral("Brightness"), Brightness);
    group.setValue(QStringLiteral("Contrast"), Contrast);
}

void Adjustment_BrightnessContrast::sParams::Load(const SettingsGroupRO& group)
{
    Brightness = group.value(QStringLiteral("Brightness"), 0.0).toDouble();
    Contrast = group.value(QStringLiteral("Contrast"), 0.0).toDouble();
}

Adjustment_BrightnessContrast::~Adjustment_BrightnessContrast() = default;

Adjustment_BrightnessContrast* Adjustment_BrightnessContrast::Clone() const
{
    return new Adjustment_BrightnessContrast(*this);
}

void Adjustment_BrightnessContrast::Save(SettingsGroupRW& group) const
{
    // Params.Save writes bare keys, so they go into a subgroup of their own; Load has to open the
    // same name.
    SettingsGroupRW own(group, QStringLiteral("BrightnessContrast"));
    Params.Save(own);
}

void Adjustment_BrightnessContrast::Load(const SettingsGroupRO& group)
{
    const SettingsGroupRO own(group, QStringLiteral("BrightnessContrast"));
    Params.Load(own);
}

void Adjustment_BrightnessContrast::Reset()
{
    Params = sParams();
}

bool Adjustment_BrightnessContrast::IsEqual(const Adjustment& other) const
{
    // The cast gives null for another kind of adjustment, which makes the result false. The values
    // are compared exactly, without a tolerance.
    const auto* o = dynamic_cast<const Adjustment_BrightnessContrast*>(&other);
    return o && o->Params.Brightness == Params.Brightness && o->Params.Contrast == Params.Contrast;
}

void Adjustment_BrightnessContrast::ProcessingFormat(ChannelSet& channels, int&,
                                                     Zenfa::CMM::cProfile::ptr_t& profile) const
{
    // The test is for exactly one bit, so an empty channel set loses its profile too.
    if (std::bitset<32>(channels).count() != 1)
        profile = Zenfa::CMM::cProfile::ptr_t();
}

void Adjustment_BrightnessContrast::gainAndOffset(const sParams& params, int elementType, bool cmyk,
                                                  float& gain, float& offset)
{
    float br = float(params.Brightness);
    const float ct = float(params.Contrast);
    // Positive brightness counts double: 100 gives a factor of 2, while -100 gives 0.5.
    if (br > 0)
        br = br + br;
    const float g = float(double(br) / 200.0 + 1.0);
    const float c = float(double(ct) / 200.0 + 1.0);
    const float a = c * g;
    const float m = elementType == TypeU8 ? 127.5f : elementType == TypeU16 ? 32767.5f : 0.5f;
    // Expands g x (c x (v - m) + m) into a x v + b. In 8 bits, brightness 50 and contrast 100 give
    // g = c = 1.5, a = 2.25 and b = -95.625, so mid-scale 127.5 becomes 191.25, which is 1.5 x
    // 127.5.
    float b = (-m) * a + g * m;
    // With F as full scale, this is F - (a x (F - v) + b) written as a x v plus a new offset; the
    // gain stays the same.
    if (cmyk)
        b = (1.0f - a) * float(fullScale(elementType)) - b;
    gain = a;
    offset = b;
}

void Adjustment_BrightnessContrast::Process(const PixelPlane& source, PixelPlane& destination,
                                            const ChannelRegions& region, int, ProgressData* progress,
                                            ProcessingCaches&) const
{
    ProgressStage stage(progress);
    const int type = source.channelType(0);
    const ChannelSet colours = source.channels(ColorChannelsSet);
    float gain = 1.0f, offset = 0.0f;
    gainAndOffset(Params, type, colours == CmykSet, gain, offset);
    const BaseDataProcessing::shared_ptr_t op = makeBrightnessContrastProcessing(type, gain, offset);
    if (!op)
        return;
    const bool inPlace = &source == &destination;
    ChannelSet keep = ColorChannelsSet;
    if (colours == LabSet) {
        // Only L changes; a and b pass through unchanged.
        keep = 0x13FE;
        // In place, a and b already hold their values. A separate destination needs the copy
        // because the loop below skips both channels.
        if (!inPlace)
            for (std::uint32_t id : {10u, 11u})
                if (source.hasChannel(id) && destination.hasChannel(id))
                    copyRects(*destination.channelForWrite(id), *source.channel(id), region.colour(),
                              IPoint());
    }
    const ChannelSet set = region.set() & keep;
    const std::size_t count = std::bitset<32>(set).count();
    const RectList united = region.UnitedRectList();
    for (std::uint32_t id = 1; id <= 12; ++id) {
        if (!(set & channelBit(id)))
            continue;
        if (progress)
            progress->setNextWeight(1.0 / double(count));
        DataChannel* out = destination.hasChannel(id) ? destination.channelForWrite(id) : nullptr;
        const DataChannel* in = inPlace ? out : source.channel(id);
        // Gain and offset were computed for one element type, so a channel of another type is left
        // out.
        if (!out || !in || out->type() != type || in->type() != type)
            continue;
        applyProcessing(*op, ProcessingTarget{out, united}, ProcessingSource{in, IPoint()}, progress);
        if (progressCancelled(progress))
            return;
    }
}

} // namespace Zenfa::Document
