#pragma once
// Black and white: gray = min + w(hue) x (max - min), the weight interpolated between six mixer
// weights at the sextant boundaries of the hue circle, optionally tinted with one hue. The
// adjustment clamps no field; the panel keeps weights in -2..3, Hue in [0, 1), Saturation in
// [0, 1]. Coloration is stored and compared but never processed.

#include "document/adjustments/RecordAdjustment.h"

#include <array>

namespace Zenfa::Document {

class Adjustment_BlackAndWhite : public RecordAdjustment<Adjustment_BlackAndWhite> {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "Black && White")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/BlackAndWhite")
public:
    static constexpr int kTypeId = 9;
    static constexpr char kGroupName[] = "BlackAndWhite";

    struct sParams {
        // Reds, greens, blues, cyans, magentas, yellows.
        std::array<float, 6> MixerParams{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
        float Hue = 0.0f;
        float Saturation = 0.0f;
        float Coloration = 0.0f;
        void Save(SettingsGroupRW& group) const;
        // Missing keys read as 0; array elements past the sixth are ignored and weights past the
        // array's size keep their values.
        void Load(const SettingsGroupRO& group);
        bool operator==(const sParams& o) const;
    };

    Adjustment_BlackAndWhite() : RecordAdjustment(kTypeId) {}
    Adjustment_BlackAndWhite(const Adjustment_BlackAndWhite& other) = default;
    ~Adjustment_BlackAndWhite() override;

    Adjustment_BlackAndWhite* Clone() const override;
    // Always red, green and blue (value 28) in "*sRGB"; the element type stays.
    void ProcessingFormat(DataStorage::ChannelSet& channels, int& elementType,
                          Zenfa::CMM::cProfile::ptr_t& profile) const override;
    void Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                 const DataStorage::ChannelRegions& region, int level, DataStorage::ProgressData* progress,
                 ProcessingCaches& caches) const override;

    // The weights at the seven sextant boundaries, red to red.
    static std::array<float, 7> weightTable(const sParams& params);
    // The hue sextant position in [0, 6] of max, min and the components (0 for no chroma, and
    // for a NaN or out-of-range result).
    static float hueSextant(float r, float g, float b, float max, float d);

    sParams Params;
};

} // namespace Zenfa::Document
