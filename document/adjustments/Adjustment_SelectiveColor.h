#pragma once
// Selective colour: moves the cyan, magenta, yellow and black content of pixels separately for
// six hue ranges and the whites, neutrals and blacks, each by four signed amounts (fractions of
// full scale; the panel offers -1 to 1), limited by the pixel's membership of the range. Works
// on RGB and CMYK planes of 8-bit, 16-bit and float elements.

#include "document/adjustments/RecordAdjustment.h"

#include <array>

namespace Zenfa::Document {

class Adjustment_SelectiveColor : public RecordAdjustment<Adjustment_SelectiveColor> {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "SelectiveColor")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/SelectiveColor")
public:
    static constexpr int kTypeId = 13;
    static constexpr char kGroupName[] = "SelectiveColor";

    enum ColorRange { Reds, Yellows, Greens, Cyans, Blues, Magentas, Whites, Neutrals, Blacks, RangeCount };

    struct sRangeAdjust {
        float Cyan = 0.0f;
        float Magenta = 0.0f;
        float Yellow = 0.0f;
        float Black = 0.0f;
        // 0 Cyan, 1 Magenta, 2 Yellow, 3 Black (any other index gives Black).
        float& operator[](int component);
        float operator[](int component) const;
    };

    struct sParams {
        std::array<sRangeAdjust, RangeCount> Ranges{};
        bool Relative = true;
        sRangeAdjust& Range(int index) { return Ranges[std::size_t(index)]; }
        const sRangeAdjust& Range(int index) const { return Ranges[std::size_t(index)]; }
        // All 36 amounts equal as floats (NaN never) and the same method.
        bool operator==(const sParams& o) const;
        bool operator!=(const sParams& o) const { return !(*this == o); }
        // "Realtive" and one group per range with the amounts as "%g" text.
        void Save(SettingsGroupRW& group) const;
        // Resets to the defaults first; missing or unparsable values give 0.
        void Load(const SettingsGroupRO& group);
    };

    // "Reds" ... "Blacks"; "Undefined" outside 0..8.
    static QString ColorRangeName(int index);

    Adjustment_SelectiveColor() : RecordAdjustment(kTypeId) {}
    Adjustment_SelectiveColor(const Adjustment_SelectiveColor& other) = default;
    ~Adjustment_SelectiveColor() override;

    Adjustment_SelectiveColor* Clone() const override;
    // Lab becomes RGB (alpha kept) in "*sRGB"; any other set keeps its colour part alone.
    void ProcessingFormat(DataStorage::ChannelSet& channels, int& elementType,
                          Zenfa::CMM::cProfile::ptr_t& profile) const override;
    void Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                 const DataStorage::ChannelRegions& region, int level, DataStorage::ProgressData* progress,
                 ProcessingCaches& caches) const override;

    sParams Params;
};

} // namespace Zenfa::Document
