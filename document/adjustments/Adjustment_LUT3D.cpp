/*
 * Applies a library LUT, known by its name, to the colour channels. Load and Save carry just that
 * name, ProcessingFormat asks for an RGB layout, and Process resolves the name to tables before it
 * runs them over the region. When no tables can be had, the work goes to the base class instead.
 */
#include "document/adjustments/Adjustment_LUT3D.h"

#include "document/adjustments/SrgbProfile.h"
#include "document/lut/DP_LUT3D.h"
#include "document/lut/LUTLibrary.h"
#include "frame/ProgressData.h"
#include "frame/SettingsGroup.h"
#include "pixels/ChannelRegions.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"

namespace Zenfa::Document {

using namespace DataStorage;

Adjustment_LUT3D::~Adjustment_LUT3D() = default;

Adjustment_LUT3D* Adjustment_LUT3D::Clone() const
{
    return new Adjustment_LUT3D(*this);
}

void Adjustment_LUT3D::Save(SettingsGroupRW& group) const
{
    SettingsGroupRW own(group, QStringLiteral("LUT3D"));
    own.setValue(QStringLiteral("Name"), Params.Name);
}

void Adjustment_LUT3D::Load(const SettingsGroupRO& group)
{
    const SettingsGroupRO own(group, QStringLiteral("LUT3D"));
    const QString name = own.value(QStringLiteral("Name"), QString()).toString();
    // The comparison needs the old name, so it comes before the assignment below.
    if (name != Params.Name)
        Params.Lut.reset();
    Params.Name = name;
    Params.Modified = 0;
}

void Adjustment_LUT3D::Reset() {}

bool Adjustment_LUT3D::IsEqual(const Adjustment& other) const
{
    const auto* o = dynamic_cast<const Adjustment_LUT3D*>(&other);
    return o && o->Params.Name == Params.Name && o->Params.Modified == Params.Modified;
}

void Adjustment_LUT3D::ProcessingFormat(ChannelSet& channels, int&,
                                        Zenfa::CMM::cProfile::ptr_t& profile) const
{
    // The test reads the incoming channels and must stay ahead of the line that overwrites them.
    // An image that already has exactly red, green and blue as its colour part keeps its own
    // profile.
    if ((channels & ColorChannelsSet) != RgbSet)
        profile = builtInRgbProfile();
    channels = (channels & channelBit(ChannelAlpha)) ? RgbAlphaSet : RgbSet;
}

void Adjustment_LUT3D::Process(const PixelPlane& source, PixelPlane& destination,
                               const ChannelRegions& region, int level, ProgressData* progress,
                               ProcessingCaches& caches) const
{
    ProgressStage stage(progress);
    sParams params = Params;
    if (!lutLibraryLoad(params)) {
        Adjustment::Process(source, destination, region, level, progress, caches);
        return;
    }
    if (!(region.set() & ColorChannelsSet))
        return;
    // Alpha is carried over here for separate planes; in place it is already there. Each side is
    // checked first because the region may name an alpha channel that a plane lacks.
    if (&source != &destination && (region.set() & channelBit(ChannelAlpha)) &&
        source.hasChannel(ChannelAlpha) && destination.hasChannel(ChannelAlpha))
        copyRects(*destination.channelForWrite(ChannelAlpha), *source.channel(ChannelAlpha),
                  region.region(ChannelAlpha), IPoint());
    // The raw pointer relies on the local params, whose reference keeps the tables alive until the
    // run returns.
    runLUT3D(destination.channelType(0), region.UnitedRectList(), progress, source, destination,
             params.Lut.get());
}

} // namespace Zenfa::Document
