#pragma once
// Curves: per channel, a tone curve from input 0..1 to output 0..1, either the natural spline
// through control points or a freehand curve sampled at equal steps. Record 0 is the composite,
// applied after the own record of every colour channel that has one.

#include "document/Adjustment.h"
#include "document/adjustments/ChannelTables.h"
#include "pixels/CurveSpline.h"
#include "pixels/ElementwiseProcessing.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Zenfa::Document {

using DataStorage::CurvePoint;

struct CurvesChannelData {
    bool SplineMode = true;
    std::vector<CurvePoint> Points;
    std::vector<float> PenCurve;

    // Spline: fewer than two points, or the two points (0, 0) and (1, 1) within 1e-6; pen: no
    // values.
    bool isIdentity() const;
    // Same mode, and points and pen values each within 1e-6.
    bool isNear(const CurvesChannelData& other) const;
};

// The most pen values a record takes: the 8-bit lookup's 32-bit arithmetic holds up to this
// table length (and the 16-bit lookup's step stays at least 1).
inline constexpr int kMaxPenValues = 32897;

} // namespace Zenfa::Document

namespace Zenfa::DataStorage {

struct CurvesLUT_Base : public Zenfa::RefCounted<Zenfa::MultiThreadedLocks> {
    Document::CurvesChannelData Record;
};

template <class T> struct CurvesLUT : public CurvesLUT_Base {
    std::vector<T> Table;

    // Builds Table from Record for the requested size n (0: the default of the mode and type).
    void MakeTable(int n);
    void MakeSplineTable(int n);
    // The table's value at v, interpolated unless an 8-bit table has 256 entries; float inputs
    // below 0 and NaN take entry 0, inputs of 1 and above the last. An empty table gives v.
    T lookup(T v) const;
    // 16-bit only: lookup of every value, filled by expand once the table is final (after its
    // composition with the composite), so that the kernel indexes instead of interpolating.
    std::vector<T> Full;
    void expand();
};

extern template struct CurvesLUT<std::uint8_t>;
extern template struct CurvesLUT<std::uint16_t>;
extern template struct CurvesLUT<float>;

} // namespace Zenfa::DataStorage

namespace Zenfa::Document {

template <int D, int S> class CurvesKernel : public DataStorage::ElementwiseKernel<> {
public:
    using T = DataStorage::ElementType<D>;
    static constexpr DataStorage::ElementForm kForm = DataStorage::ElementForm::Piece;
    void piece(const ISize& dims, std::int32_t tile, T* d, const T* s) const;
    // Not owned: the table set keeps the table alive while the kernel runs.
    const DataStorage::CurvesLUT<T>* Lut = nullptr;
};

template <class T>
using CurvesProcessing = DataStorage::ElementwiseProcessing<CurvesKernel, DataStorage::typeCodeOf<T>(),
                                                            DataStorage::typeCodeOf<T>()>;

using CurvesTables = std::map<int, Zenfa::IntrusivePtr<DataStorage::CurvesLUT_Base>>;

class Adjustment_Curves : public ChannelMapAdjustment<Adjustment_Curves> {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "Curves")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/Curves")
public:
    static constexpr int kTypeId = 1;
    struct sPrecalcParams : ChannelTableSet<DataStorage::CurvesLUT_Base> {};

    Adjustment_Curves() : ChannelMapAdjustment(kTypeId) {}
    Adjustment_Curves(const Adjustment_Curves& other) = default;
    ~Adjustment_Curves() override;

    Adjustment_Curves* Clone() const override;
    // "Curves/Channels/<channel name>": "SplineMode", the array "Points" ("X", "Y") and the array
    // "Curves" ("M"); identity records write nothing.
    void Save(SettingsGroupRW& group) const override;
    // A bad value cuts only the list it appears in; records are added or replaced.
    void Load(const SettingsGroupRO& group) override;
    void Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                 const DataStorage::ChannelRegions& region, int level, DataStorage::ProgressData* progress,
                 ProcessingCaches& caches) const override;

    std::map<int, CurvesChannelData> Channels;
};

// The channel map format, shared with the Curves preset: a group "Channels" under group with one
// subgroup per non-identity record, named by channel. Loading adds or replaces records; a bad
// value cuts only the list it appears in, and a record that reads as identity is skipped.
void saveCurvesChannels(const std::map<int, CurvesChannelData>& records, SettingsGroupRW& group);
void loadCurvesChannels(std::map<int, CurvesChannelData>& records, const SettingsGroupRO& group);

bool curvesTablesOutdated(const CurvesTables& tables, const std::map<int, CurvesChannelData>& records);
// Rebuilds the tables of element type T from the records with the table size n (0: default);
// the curves panel and the lookup-table editor build their own sets with it too.
template <class T>
void buildCurvesTables(CurvesTables& tables, const std::map<int, CurvesChannelData>& records, int n = 0);

extern template void buildCurvesTables<std::uint8_t>(CurvesTables&, const std::map<int, CurvesChannelData>&,
                                                     int);
extern template void buildCurvesTables<std::uint16_t>(CurvesTables&, const std::map<int, CurvesChannelData>&,
                                                      int);
extern template void buildCurvesTables<float>(CurvesTables&, const std::map<int, CurvesChannelData>&, int);

} // namespace Zenfa::Document

namespace Zenfa::DataStorage {
extern template class ElementwiseProcessing<Document::CurvesKernel, -1, -1>;
extern template class ElementwiseProcessing<Document::CurvesKernel, -2, -2>;
extern template class ElementwiseProcessing<Document::CurvesKernel, -3, -3>;
} // namespace Zenfa::DataStorage
