#include "pixels/DataProcessing_invert.h"

#include "pixels/OperatorElements.h"
#include "pixels/OperatorRows.h"
#include "pixels/ProcessingFactory.h"

namespace Zenfa::DataStorage {

template <int D, int S> DataProcessing_invert<D, S>::DataProcessing_invert() : BaseDataProcessing(0.0f) {}

template <int D, int S> DataProcessing_invert<D, S>::~DataProcessing_invert() = default;

template <int D, int S> int32_t DataProcessing_invert<D, S>::planeType(int32_t plane) const
{
    return plane == 0 ? D : plane == 1 ? S : 0;
}

template <int D, int S>
void DataProcessing_invert<D, S>::processTile(void* dst, const void* src, const ISize& dims, int32_t)
{
    using DT = ElementType<D>;
    using ST = ElementType<S>;
    auto* d = static_cast<DT*>(dst);
    const auto* s = static_cast<const ST*>(src);
    if constexpr (Simd::kInvertRows) {
        if (takesVectorRows(dims)) {
            Simd::invertRows<D, S>(dims, d, s);
            return;
        }
    }
    // Read once: the destination stores could otherwise alias the piece size.
    const int32_t width = dims.width, height = dims.height;
    // The complement is taken in the source's type, then converted.
    for (int32_t y = 0; y < height; ++y, d += 64, s += 64)
        for (int32_t x = 0; x < width; ++x)
            d[x] = convertElement<D, S>(ST(maxElement<S>() - s[x]));
}

#define VF_INVERT_INSTANTIATE(D, S) template class DataProcessing_invert<D, S>;
VF_OPERATOR_CODES2(VF_INVERT_INSTANTIATE)
#undef VF_INVERT_INSTANTIATE

BaseDataProcessing::shared_ptr_t createInvertProcessing(int dstType, int srcType)
{
    return createProcessing<DataProcessing_invert>(dstType, srcType);
}

BaseDataProcessing::shared_ptr_t makeInvertProcessing(int dstType, int srcType)
{
    return createInvertProcessing(dstType, srcType);
}

} // namespace Zenfa::DataStorage
