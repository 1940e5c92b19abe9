#pragma once
// Hue and saturation: rotates hue and changes saturation and intensity for all colours (the
// master entry) and for six hue ranges with soft edges, in the geometric HSI model, through a
// 1025-entry table of changes per hue built once per parameter set. Works on float RGB in
// "*sRGB".

#include "document/Adjustment.h"
#include "frame/RefCounted.h"

#include <array>
#include <memory>

namespace Zenfa::Document {

class Adjustment_HueSaturation : public Adjustment {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "Hue/Saturation")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/HueSaturation")
public:
    static constexpr int kTypeId = 4;
    static constexpr int kTableSize = 1025;

    struct Entry {
        float Hue = 0.0f;
        float Saturation = 0.0f;
        float Lightness = 0.0f;
        float pH0 = 0.0f, pH1 = 0.0f, pH2 = 0.0f, pH3 = 0.0f;
        // Hue, Saturation and Lightness all within 1e-6 of 0.
        bool isNeutral() const;
    };

    // Entry 0 the master, 1..6 reds, yellows, greens, cyans, blues, magentas; range points in
    // radians of the table angle (pixel hue minus pi).
    struct sParams {
        sParams();
        std::array<Entry, 7> Entries;
        // All 49 floats within 1e-6 of each other (NaN never equal).
        bool IsEqual(const sParams& other) const;
        void Save(SettingsGroupRW& group) const;
        // Not reset first: entries that no element names keep their values; a "Model" outside
        // 0..6, or an element with nothing stored, ends the reading.
        void Load(const SettingsGroupRO& group);
    };

    // The table of changes per hue and the record it was built from, kept in a cache between
    // calls.
    struct sPrecalcParams : public Zenfa::RefCounted<Zenfa::MultiThreadedLocks> {
        ~sPrecalcParams() override;
        sParams Params;
        // {hue change, saturation change, intensity change} for pixel hue k * 2pi / 1024.
        std::array<std::array<float, 3>, kTableSize> Table{};
        // The record under name in the third map of the caches; created (default record, zero
        // table) with create, else null when missing.
        static std::shared_ptr<sPrecalcParams> Get(ProcessingCaches& caches, const QString& name, bool create);
        void Build();
    };

    Adjustment_HueSaturation() : Adjustment(kTypeId) {}
    Adjustment_HueSaturation(const Adjustment_HueSaturation& other) = default;
    ~Adjustment_HueSaturation() override;

    Adjustment_HueSaturation* Clone() const override;
    void Save(SettingsGroupRW& group) const override;
    void Load(const SettingsGroupRO& group) override;
    void Reset() override;
    bool IsEqual(const Adjustment& other) const override;
    // Float red, green and blue (alpha dropped unless the colour part already is RGB) in "*sRGB".
    void ProcessingFormat(DataStorage::ChannelSet& channels, int& elementType,
                          Zenfa::CMM::cProfile::ptr_t& profile) const override;
    void Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                 const DataStorage::ChannelRegions& region, int level, DataStorage::ProgressData* progress,
                 ProcessingCaches& caches) const override;

    // One pixel to {hue in [0, 2pi], saturation, intensity}, clamped as stored.
    static std::array<float, 3> toHsi(float r, float g, float b);
    // The changed pixel for the changes of its table entry.
    static std::array<float, 3> fromHsi(float h, float s, float i, const std::array<float, 3>& change);
    // The table index of a stored hue: 0..1024 (a NaN hue counts as 0).
    static int tableIndex(float h);

    sParams Params;
};

} // namespace Zenfa::Document
