#pragma once
// Levels: per channel, an input range stretched to an output range with a gamma for the
// mid-tones. Record 0 is the composite, applied after the own record of every colour channel
// that has one; the tables are built once per change of the records and kept by the render node.

#include "document/Adjustment.h"
#include "document/adjustments/ChannelTables.h"
#include "pixels/ElementwiseProcessing.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Zenfa::Document {

struct LevelsChannelData {
    float SrcDark = 0.0f;
    float SrcLight = 1.0f;
    float Gamma = 1.0f;
    float DstDark = 0.0f;
    float DstLight = 1.0f;

    // Every field within 1e-6 of {0, 1, 1, 0, 1}.
    bool isIdentity() const;
    // Every field within 1e-6 of other's.
    bool isNear(const LevelsChannelData& other) const;
};

} // namespace Zenfa::Document

namespace Zenfa::DataStorage {

struct LevelsLUT_Base : public Zenfa::RefCounted<Zenfa::MultiThreadedLocks> {
    Document::LevelsChannelData Record;
};

// 256 entries for 8-bit, 2048 for 16-bit and float; inverted tables map 1 - v to 1 - y (CMYK).
template <class T> struct LevelsLUT : public LevelsLUT_Base {
    static constexpr int kSize = sizeof(T) == 1 ? 256 : 2048;
    T Table[kSize] = {};
    bool Inverted = false;

    // Builds the table from Record; an identity record leaves it zero.
    void MakeTable();
    // The table's value at v: a plain index for 8-bit, an interpolation between neighbouring
    // entries otherwise; float inputs below 0 and NaN take entry 0, 1 and above the last.
    T lookup(T v) const;
    // 16-bit only: lookup of every value, filled by expand once the table is final (after its
    // composition with the composite), so that the kernel indexes instead of interpolating.
    std::vector<T> Full;
    void expand();
};

extern template struct LevelsLUT<std::uint8_t>;
extern template struct LevelsLUT<std::uint16_t>;
extern template struct LevelsLUT<float>;

} // namespace Zenfa::DataStorage

namespace Zenfa::Document {

template <int D, int S> class LevelsKernel : public DataStorage::ElementwiseKernel<> {
public:
    using T = DataStorage::ElementType<D>;
    static constexpr DataStorage::ElementForm kForm = DataStorage::ElementForm::Piece;
    void piece(const ISize& dims, std::int32_t tile, T* d, const T* s) const;
    // Not owned: the table set keeps the table alive while the kernel runs.
    const DataStorage::LevelsLUT<T>* Lut = nullptr;
};

template <class T>
using LevelsProcessing = DataStorage::ElementwiseProcessing<LevelsKernel, DataStorage::typeCodeOf<T>(),
                                                            DataStorage::typeCodeOf<T>()>;

class Adjustment_Levels : public ChannelMapAdjustment<Adjustment_Levels> {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "Levels")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/Levels")
public:
    static constexpr int kTypeId = 0;
    struct sPrecalcParams : ChannelTableSet<DataStorage::LevelsLUT_Base> {};

    Adjustment_Levels() : ChannelMapAdjustment(kTypeId) {}
    Adjustment_Levels(const Adjustment_Levels& other) = default;
    ~Adjustment_Levels() override;

    Adjustment_Levels* Clone() const override;
    // "Levels/Channels/<channel name>" with "SrcDark", "SrcLight", "DstDark", "DstLight" and
    // "Gamma"; identity records write nothing.
    void Save(SettingsGroupRW& group) const override;
    // Records are added or replaced, never cleared first; the first value out of range ends the
    // whole load, keeping what was stored before.
    void Load(const SettingsGroupRO& group) override;
    // The "Channels" group of Save and Load, for other owners of a channel map (presets).
    static void SaveChannels(const std::map<int, LevelsChannelData>& records, SettingsGroupRW& group);
    static void LoadChannels(std::map<int, LevelsChannelData>& records, const SettingsGroupRO& group);
    void Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                 const DataStorage::ChannelRegions& region, int level, DataStorage::ProgressData* progress,
                 ProcessingCaches& caches) const override;

    std::map<int, LevelsChannelData> Channels;
};

// Whether the set's tables no longer match the records (parameters only).
bool levelsTablesOutdated(const std::map<int, Zenfa::IntrusivePtr<DataStorage::LevelsLUT_Base>>& tables,
                          const std::map<int, LevelsChannelData>& records);
// Rebuilds the tables of element type T from the records; cmyk builds inverted tables.
template <class T>
void buildLevelsTables(std::map<int, Zenfa::IntrusivePtr<DataStorage::LevelsLUT_Base>>& tables,
                       const std::map<int, LevelsChannelData>& records, int cmyk);

// Whether a plane's channels (ids 1 to 30) take Levels' CMYK orientation: some of ids 5 to 8 and
// none of the other colour ids.
bool levelsCmykOrientation(DataStorage::ChannelSet channels);

extern template void
buildLevelsTables<std::uint8_t>(std::map<int, Zenfa::IntrusivePtr<DataStorage::LevelsLUT_Base>>&,
                                const std::map<int, LevelsChannelData>&, int);
extern template void
buildLevelsTables<std::uint16_t>(std::map<int, Zenfa::IntrusivePtr<DataStorage::LevelsLUT_Base>>&,
                                 const std::map<int, LevelsChannelData>&, int);
extern template void
buildLevelsTables<float>(std::map<int, Zenfa::IntrusivePtr<DataStorage::LevelsLUT_Base>>&,
                         const std::map<int, LevelsChannelData>&, int);

} // namespace Zenfa::Document

namespace Zenfa::DataStorage {
extern template class ElementwiseProcessing<Document::LevelsKernel, -1, -1>;
extern template class ElementwiseProcessing<Document::LevelsKernel, -2, -2>;
extern template class ElementwiseProcessing<Document::LevelsKernel, -3, -3>;
} // namespace Zenfa::DataStorage
