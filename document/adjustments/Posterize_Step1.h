#pragma once
// The posterize quantisation: every value moves to the nearest multiple of a step d (halves move
// up), clamped to full scale. The integer members compute in 64 bits so that any step stays
// defined; the float member truncates like the processor's conversion (NaN and huge values give
// 0).

#include "pixels/ElementCode.h"
#include "pixels/ElementwiseProcessing.h"

#include <array>
#include <cstdint>

namespace Zenfa::Document {

template <int D, int S> class PosterizeStep1Kernel : public DataStorage::ElementwiseKernel<> {
    static_assert(D == S, "posterize runs on planes of one type");

public:
    using T = DataStorage::ElementType<D>;
    static constexpr DataStorage::ElementForm kForm = DataStorage::ElementForm::Piece;
    static constexpr DataStorage::ShortcutRule kShortcut = DataStorage::ShortcutRule::Default;

    PosterizeStep1Kernel() { setSample(32); }
    // The step in the element's scale for a Sample in 8-bit units (values below 1 count as 1).
    void setSample(std::int32_t sample);
    void piece(const ISize& dims, std::int32_t tile, T* d, const T* s) const;
    T element(T v) const;

    std::int64_t step = 32;
    float stepFloat = 32.0f / 255.0f;
    // 8-bit elements look their result up: the formula's values for every input, made by setSample.
    std::array<std::uint8_t, 256> table8{};
};

template <class T>
using Posterize_Step1 = DataStorage::ElementwiseProcessing<PosterizeStep1Kernel, DataStorage::typeCodeOf<T>(), DataStorage::typeCodeOf<T>()>;

// The operator of one element type code for a Sample; null for other codes.
DataStorage::BaseDataProcessing::shared_ptr_t makePosterizeStep1(int type, std::int32_t sample);

} // namespace Zenfa::Document

namespace Zenfa::DataStorage {
extern template class ElementwiseProcessing<Document::PosterizeStep1Kernel, -1, -1>;
extern template class ElementwiseProcessing<Document::PosterizeStep1Kernel, -2, -2>;
extern template class ElementwiseProcessing<Document::PosterizeStep1Kernel, -3, -3>;
} // namespace Zenfa::DataStorage
