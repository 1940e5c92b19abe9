#pragma once
// What the Curves panel knows of channels and presets beside its form: the editor curve and the
// colour of each channel id, and the Curves preset (a channel map and the colour model it was made for) with
// its process-wide store "Curves".

#include "document/adjustments/Adjustment_Curves.h"
#include "panels/adjustments/AdjustmentPreset.h"
#include "panels/adjustments/ChannelMapRules.h"
#include "pixels/DataTypes.h"

#include <QColor>

#include <array>
#include <map>

namespace Zenfa::Document {

using CurvesChannels = std::map<int, CurvesChannelData>;

// The editor curve that shows a channel id within the masked channel set: 0 when the set holds
// one channel; otherwise 0 for the composite, gray and L, 1..3 for red, green, blue (and a, b as
// 1, 2), 1..4 for cyan, magenta, yellow, black; -1 for ids of 12 and above.
int CurveIndex(DataStorage::ChannelSet masked, int id);

// The colour of a channel's curve (alpha 1) and histogram (alpha 0.3).
QColor ChannelColor(int id, double alpha);

// A picked colour as channel values 0..1 by channel id (0 unused).
using PickedValues = std::array<float, 13>;

// The black (or white) point of a pick: every channel it acts on by the colour model gets the
// spline from its first point (at the picked value, at most 0.937) to its last point (kept, and at
// least 0.063 further), or for the white point from its first point (kept, and at least 0.063
// before) to its last point (at the picked value, at least 0.063). An exactly RGB document's
// composite becomes the identity line.
void ApplyEndPoint(bool black, DataStorage::ChannelSet masked, int current, const PickedValues& v,
                   CurvesChannels& channels);

// The gray point of a pick on an exactly RGB or CMYK document: each channel's curve keeps its end
// points and gets a middle point at half height where the power curve through the picked colour's
// root mean square puts it; black and white picks give no middle point.
void ApplyGrayPoint(DataStorage::ChannelSet masked, const PickedValues& v, CurvesChannels& channels);

// The input of the add-point eyedropper's point: the current channel's value, or for the
// composite the root mean square of the colour channels (cyan, magenta and yellow on CMYK).
float AddPointInput(DataStorage::ChannelSet masked, int current, const PickedValues& v);

// The same ids in order with records within 1e-6 of each other.
bool SameCurvesChannels(const CurvesChannels& a, const CurvesChannels& b);

// The Curves preset: keys "ColorSpace" and the channel map's group "Channels"; the map is read
// only for a colour model other than 0. A preset of identity records only is the default.
struct CurvesRecord {
    using Adjustment = Adjustment_Curves;
    struct Params {
        int ColorSpace = 0;
        CurvesChannels Channels;
        // The panel's masked channel set, which the map is normalised for when it is written into
        // the adjustment; neither stored nor compared.
        DataStorage::ChannelSet Masked = 0;
    };
    static constexpr const char* kStoreName = "Curves";
    static Params Read(const Adjustment& a) { return Params{0, a.Channels, 0}; }
    static void Write(Adjustment& a, const Params& p)
    {
        a.Channels = p.Channels;
        NormalizeChannelMap(p.Masked, a.Channels);
    }
    static void Save(const Params& p, SettingsGroupRW& group);
    static void Load(Params& p, const SettingsGroupRO& group);
    // The maps only: the colour model is not compared.
    static bool Equal(const Params& a, const Params& b) { return SameCurvesChannels(a.Channels, b.Channels); }
};

using CurvesPreset = AdjustmentPreset<CurvesRecord>;
template <> bool CurvesPreset::IsDefault() const;
using Presets_Adj_CurvesUI = PresetsStore<CurvesRecord>;

} // namespace Zenfa::Document
