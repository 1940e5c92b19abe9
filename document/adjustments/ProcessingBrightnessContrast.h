#pragma once
// The brightness/contrast kernel: v becomes gain x v + offset, for same-type planes of 8-bit,
// 16-bit and float elements. The integer members work in units of 1/2000 (gain and offset
// truncated to multiples of it) and in 64 bits, so that any stored parameters stay defined; the
// float member clamps to [0, 1] and keeps NaN.

#include "pixels/ElementCode.h"
#include "pixels/ElementwiseProcessing.h"

#include <cstdint>
#include <vector>

namespace Zenfa::Document {

// The processor's truncating conversion: NaN and values outside the 32-bit range give INT32_MIN.
std::int32_t truncateToInt32(float v);

// Whether 8-bit planes compute the fixed-point formula in vector lanes for this gain and offset
// (in units of 1/2000): a gain within 16 signed bits, and an offset that 255 x gain cannot carry
// beyond 32 bits. Other values take the table of every result.
bool laneScaledBytes(std::int32_t gainFixed, std::int32_t offsetFixed);

template <int D, int S> class BrightnessContrastKernel : public DataStorage::ElementwiseKernel<> {
    static_assert(D == S, "brightness/contrast runs on planes of one type");

public:
    using T = DataStorage::ElementType<D>;
    static constexpr DataStorage::ElementForm kForm = DataStorage::ElementForm::Piece;
    static constexpr DataStorage::ShortcutRule kShortcut = DataStorage::ShortcutRule::Own;

    void setParameters(float a, float b);
    // The integer members' gain and offset in units of 1/2000, which setParameters derives from
    // its floats; gain and offset stay as they are (the shortcut rule reads them).
    void setFixedParameters(std::int32_t gainUnits, std::int32_t offsetUnits);
    bool alwaysCheckShortcut() const override { return true; }
    using DataStorage::BaseDataProcessing::checkShortcut;
    // 1 (the source tile is the result) for gain 1 and offset 0; -1 (one element spread) for a
    // uniform source or gain 0; else 0.
    std::int32_t checkShortcut(const void* u1) override;
    void piece(const ISize& dims, std::int32_t tile, T* d, const T* s) const;
    T element(T v) const;

    float gain = 1.0f;
    float offset = 0.0f;
    // The integer members' gain and offset in units of 1/2000.
    std::int32_t gainFixed = 2000;
    std::int32_t offsetFixed = 0;
    // The integer members' results for every source value, made with the parameters: one index
    // per element instead of the 64-bit arithmetic.
    std::vector<T> results;
    // 8-bit vector rows compute the results in lanes instead (laneScaledBytes).
    bool scalesInLanes = false;
};

template <class T>
using ProcessingBrightnessContrast =
    DataStorage::ElementwiseProcessing<BrightnessContrastKernel, DataStorage::typeCodeOf<T>(),
                                       DataStorage::typeCodeOf<T>()>;

// The operator of one element type code with its gain and offset; null for other codes.
DataStorage::BaseDataProcessing::shared_ptr_t makeBrightnessContrastProcessing(int type, float gain,
                                                                               float offset);

} // namespace Zenfa::Document

namespace Zenfa::DataStorage {
extern template class ElementwiseProcessing<Document::BrightnessContrastKernel, -1, -1>;
extern template class ElementwiseProcessing<Document::BrightnessContrastKernel, -2, -2>;
extern template class ElementwiseProcessing<Document::BrightnessContrastKernel, -3, -3>;
} // namespace Zenfa::DataStorage
