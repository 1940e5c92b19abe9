#pragma once
// Automatic levels from image histograms: per colour channel, the input black and white points
// that cut a share of the darkest and brightest pixels, with gamma and output range reset. The
// monochromatic variant gives RGB and CMYK channels one common pair of points.

#include "document/adjustments/Adjustment_Levels.h"
#include "pixels/DataTypes.h"
#include "pixels/HistogramData.h"

#include <map>
#include <vector>

namespace Zenfa {
class SettingsGroupRO;
class SettingsGroupRW;
} // namespace Zenfa

namespace Zenfa::Document {

struct ACCParams {
    // 1 monochromatic, 2 per channel; 0 means not yet read from the settings.
    std::int32_t Algorithm = 1;
    // Percent of the pixels cut off at each end.
    float ShadowsClip = 0.1f;
    float HighlightsClip = 0.1f;

    void SetDefaults();
    // Keys "Algorithm", "ShadowsClip" and "HighlightsClip" in the subgroup "Auto" of group.
    void Save(SettingsGroupRW& group) const;
    // Missing keys read as 2, 0.1 and 0.1; a clip outside 0..100, or not a number, reads as 0.1.
    void Load(const SettingsGroupRO& group);
};

// Writes the records of the colour channels of channels (ids 1 to 12) into levels, inserting
// identity records where needed; other records stay. A channel without a histogram in the list, or
// with one without bins, is left alone.
void AutoColorCorrection(const ACCParams& params, DataStorage::ChannelSet channels,
                         const std::vector<DataStorage::Histogram>& histograms,
                         std::map<int, LevelsChannelData>& levels);

} // namespace Zenfa::Document
