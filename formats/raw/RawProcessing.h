#pragma once
// The per-channel steps of the RAW development: linearisation of the sensor values, white balance
// before and after demosaicing, the tone curve and the output encoding into 16 bits, with the two
// tables of the record they use. Each step runs one pixel operator per colour channel (ids 1 to
// 12, taken in ascending id order: the colour ordinal that selects a black level or multiplier).
// The steps that change the element type build a new plane of every channel id 1 to 30 and swap it
// in at the end, so a step that throws leaves the input plane as it was.

#include "formats/raw/Raw1dTable.h"
#include "pixels/ElementwiseProcessing.h"

#include <cstdint>
#include <vector>

namespace Zenfa::DataStorage {
class PixelPlane;
class ProgressData;
class raw_1d_function;
struct RawImageRecord;
} // namespace Zenfa::DataStorage

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::ElementType;

// d = max(0, table[i] - black), i the sensor value (truncated toward zero for floats) held to the
// table. The table is not owned and must not be empty.
template <int D, int S> class LinearizeKernel : public Zenfa::DataStorage::ElementwiseKernel<> {
public:
    static constexpr Zenfa::DataStorage::ElementForm kForm = Zenfa::DataStorage::ElementForm::Piece;
    void piece(const ISize& dims, int32_t tile, ElementType<D>* d, const ElementType<S>* s) const;

    const std::vector<float>* table = nullptr;
    float black = 0.0f;
};

// d = s x factor; SSE2 rows for whole groups of 16, a scalar tail.
template <int D, int S> class WhiteBalanceKernel : public Zenfa::DataStorage::ElementwiseKernel<> {
public:
    static constexpr Zenfa::DataStorage::ElementForm kForm = Zenfa::DataStorage::ElementForm::Piece;
    void piece(const ISize& dims, int32_t tile, ElementType<D>* d, const ElementType<S>* s) const;

    float factor = 1.0f;
};

// d = the table at s held to 0..1 (NaN counts as 0), so the step never throws.
template <int D, int S> class ToneCurveKernel : public Zenfa::DataStorage::ElementwiseKernel<> {
public:
    static constexpr Zenfa::DataStorage::ElementForm kForm = Zenfa::DataStorage::ElementForm::Piece;
    void piece(const ISize& dims, int32_t tile, ElementType<D>* d, const ElementType<S>* s) const;

    const Zenfa::DataStorage::raw_1d_table* table = nullptr;
};

// y = the table at s, unclamped (outside 0..1 the table throws); d = 0 below 0, else
// min(y, 1) x 65535 truncated.
template <int D, int S> class GammaKernel : public Zenfa::DataStorage::ElementwiseKernel<> {
public:
    static constexpr Zenfa::DataStorage::ElementForm kForm = Zenfa::DataStorage::ElementForm::Piece;
    void piece(const ISize& dims, int32_t tile, ElementType<D>* d, const ElementType<S>* s) const;

    // 4096 intervals, filled by the step from its transfer function.
    Zenfa::DataStorage::raw_1d_table table{4096};
};

template <int S>
using ProcessingLinearize =
    Zenfa::DataStorage::ElementwiseProcessing<LinearizeKernel, Zenfa::DataStorage::TypeFloat, S>;
using ProcessingToneCurve =
    Zenfa::DataStorage::ElementwiseProcessing<ToneCurveKernel, Zenfa::DataStorage::TypeFloat,
                                              Zenfa::DataStorage::TypeFloat>;
using ProcessingGamma = Zenfa::DataStorage::ElementwiseProcessing<GammaKernel, Zenfa::DataStorage::TypeU16,
                                                                  Zenfa::DataStorage::TypeFloat>;

// Works in place on float planes; every plane index names the float type.
class ProcessingWhiteBalance final
    : public Zenfa::DataStorage::ElementwiseProcessing<WhiteBalanceKernel, Zenfa::DataStorage::TypeFloat,
                                                       Zenfa::DataStorage::TypeFloat> {
public:
    int32_t planeType(int32_t plane) const override;
};

// Sizes the record's linearisation table to 65536 entries: the camera curve (the identity when
// empty, its last entry repeated past its end) times 1 / WhiteLevel.
void BuildLinearizationTable(Zenfa::DataStorage::RawImageRecord& record);
// Samples the record's tone function into its tone table.
void FillToneTable(Zenfa::DataStorage::RawImageRecord& record);
// 16-bit or float sensor channels to linear floats less the colour's black level over the white
// level. A plane of any other type, or a record without a table, stays as it was.
void Linearize(Zenfa::DataStorage::RawImageRecord& record, Zenfa::DataStorage::PixelPlane& plane,
               Zenfa::DataStorage::ProgressData* progress);
// Multiplies (or divides) each float colour channel by its multiplier; more than four colour
// channels leave the plane alone.
void ApplyWhiteBalance(Zenfa::DataStorage::PixelPlane& plane, const float multipliers[4],
                       Zenfa::DataStorage::ProgressData* progress);
void RemoveWhiteBalance(Zenfa::DataStorage::PixelPlane& plane, const float multipliers[4],
                        Zenfa::DataStorage::ProgressData* progress);
// The tone table over float colour channels; alpha becomes 1.0.
void SetToneCurve(Zenfa::DataStorage::PixelPlane& plane, const Zenfa::DataStorage::raw_1d_table& table,
                  Zenfa::DataStorage::ProgressData* progress);
// The transfer function over float colour channels into a 16-bit plane; alpha becomes 65535.
// Values outside 0..1 throw std::runtime_error from the table and leave the plane as it was.
void SetGamma(Zenfa::DataStorage::PixelPlane& plane, const Zenfa::DataStorage::raw_1d_function& function,
              Zenfa::DataStorage::ProgressData* progress);

// The SSE2 balance rows: dims.width a multiple of 16, rows 64 elements apart; d may be s.
void whiteBalanceRows(const ISize& dims, float* d, const float* s, float factor);

} // namespace Zenfa::Document::FileFormat

extern template class Zenfa::DataStorage::ElementwiseProcessing<
    Zenfa::Document::FileFormat::LinearizeKernel, Zenfa::DataStorage::TypeFloat, Zenfa::DataStorage::TypeU16>;
extern template class Zenfa::DataStorage::ElementwiseProcessing<Zenfa::Document::FileFormat::LinearizeKernel,
                                                                Zenfa::DataStorage::TypeFloat,
                                                                Zenfa::DataStorage::TypeFloat>;
extern template class Zenfa::DataStorage::ElementwiseProcessing<
    Zenfa::Document::FileFormat::WhiteBalanceKernel, Zenfa::DataStorage::TypeFloat,
    Zenfa::DataStorage::TypeFloat>;
extern template class Zenfa::DataStorage::ElementwiseProcessing<Zenfa::Document::FileFormat::ToneCurveKernel,
                                                                Zenfa::DataStorage::TypeFloat,
                                                                Zenfa::DataStorage::TypeFloat>;
extern template class Zenfa::DataStorage::ElementwiseProcessing<
    Zenfa::Document::FileFormat::GammaKernel, Zenfa::DataStorage::TypeU16, Zenfa::DataStorage::TypeFloat>;
