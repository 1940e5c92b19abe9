#include "pixels/DataProcessing_copy_not_zero.h"

#include "pixels/OperatorElements.h"
#include "pixels/ProcessingFactory.h"

namespace Zenfa::DataStorage {

template <int D, int A, int B>
DataProcessing_copy_not_zero<D, A, B>::DataProcessing_copy_not_zero() : BaseDataProcessing(0.0f)
{
}

template <int D, int A, int B>
DataProcessing_copy_not_zero<D, A, B>::~DataProcessing_copy_not_zero() = default;

template <int D, int A, int B> int32_t DataProcessing_copy_not_zero<D, A, B>::planeType(int32_t plane) const
{
    return plane == 0 ? D : plane == 1 ? A : plane == 2 ? B : 0;
}

template <int D, int A, int B>
int32_t DataProcessing_copy_not_zero<D, A, B>::checkShortcut(const void* u1, const void* u2)
{
    if (!u2)
        return 0;
    return isZeroElement(*static_cast<const ElementType<B>*>(u2)) ? -2 : 1;
}

template <int D, int A, int B>
void DataProcessing_copy_not_zero<D, A, B>::processTile(void* dst, const void* a, const void* b,
                                                        const ISize& dims, int32_t)
{
    using DT = ElementType<D>;
    using AT = ElementType<A>;
    using BT = ElementType<B>;
    auto* d = static_cast<DT*>(dst);
    const auto* pa = static_cast<const AT*>(a);
    const auto* pb = static_cast<const BT*>(b);
    // Read once: the destination stores could otherwise alias the piece size.
    const int32_t width = dims.width, height = dims.height;
    for (int32_t y = 0; y < height; ++y, d += 64, pa += 64, pb += 64)
        for (int32_t x = 0; x < width; ++x)
            if (!isZeroElement(pb[x]))
                d[x] = convertElement<D, A>(pa[x]);
}

#define VF_COPY_NOT_ZERO_INSTANTIATE(D, A, B) template class DataProcessing_copy_not_zero<D, A, B>;
VF_OPERATOR_CODES3(VF_COPY_NOT_ZERO_INSTANTIATE)
#undef VF_COPY_NOT_ZERO_INSTANTIATE

BaseDataProcessing::shared_ptr_t createCopyNotZeroProcessing(int dstType, int aType, int bType)
{
    return createProcessing<DataProcessing_copy_not_zero>(dstType, aType, bType);
}

BaseDataProcessing::shared_ptr_t makeCopyNotZeroProcessing(int dstType, int aType, int bType)
{
    return createCopyNotZeroProcessing(dstType, aType, bType);
}

} // namespace Zenfa::DataStorage
