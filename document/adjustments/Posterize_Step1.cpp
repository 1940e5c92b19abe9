#include "document/adjustments/Posterize_Step1.h"

#include "document/adjustments/ProcessingBrightnessContrast.h"
#include "pixels/ElementwiseProcessing_impl.h"
#include "pixels/FloatOrder.h"

namespace Zenfa::Document {

using namespace DataStorage;

template <int D, int S> void PosterizeStep1Kernel<D, S>::setSample(std::int32_t sample)
{
    const std::int64_t s = sample < 1 ? 1 : sample;
    if constexpr (D == TypeU8)
        step = s;
    else if constexpr (D == TypeU16)
        step = s * 65535 / 255;
    else
        stepFloat = float(s) / 255.0f;
}

template <int D, int S>
typename PosterizeStep1Kernel<D, S>::T PosterizeStep1Kernel<D, S>::element(T v) const
{
    if constexpr (D == TypeFloat) {
        const float d = stepFloat;
        const float q = float(truncateToInt32(((v + v) + d) / (d + d))) * d;
        if (q < 0.0f)
            return 0.0f;
        return q > 1.0f ? 1.0f : q;
    } else {
        constexpr std::int64_t top = D == TypeU8 ? 255 : 65535;
        const std::int64_t q = ((step + 2 * std::int64_t(v)) / (2 * step)) * step;
        return T(q > top ? top : q);
    }
}

template <int D, int S>
void PosterizeStep1Kernel<D, S>::piece(const ISize& dims, std::int32_t, T* d, const T* s) const
{
    walkElements(
        dims, [this](std::int32_t, std::int32_t, T& o, T v) { o = element(v); }, d, s);
}

template class PosterizeStep1Kernel<-1, -1>;
template class PosterizeStep1Kernel<-2, -2>;
template class PosterizeStep1Kernel<-3, -3>;

namespace {

template <class T> BaseDataProcessing::shared_ptr_t make(std::int32_t sample)
{
    auto* op = new Posterize_Step1<T>;
    op->setSample(sample);
    return BaseDataProcessing::shared_ptr_t(op);
}

} // namespace

BaseDataProcessing::shared_ptr_t makePosterizeStep1(int type, std::int32_t sample)
{
    switch (type) {
    case TypeU8:
        return make<std::uint8_t>(sample);
    case TypeU16:
        return make<std::uint16_t>(sample);
    case TypeFloat:
        return make<float>(sample);
    default:
        return {};
    }
}

} // namespace Zenfa::Document

namespace Zenfa::DataStorage {
template class ElementwiseProcessing<Document::PosterizeStep1Kernel, -1, -1>;
template class ElementwiseProcessing<Document::PosterizeStep1Kernel, -2, -2>;
template class ElementwiseProcessing<Document::PosterizeStep1Kernel, -3, -3>;
} // namespace Zenfa::DataStorage
