#include "pixels/DataProcessing_min.h"

#include "pixels/OperatorElements.h"
#include "pixels/OperatorRows.h"
#include "pixels/ProcessingFactory.h"

namespace Zenfa::DataStorage {

template <int D, int A, int B> DataProcessing_min<D, A, B>::DataProcessing_min() : BaseDataProcessing(0.0f) {}

template <int D, int A, int B> DataProcessing_min<D, A, B>::~DataProcessing_min() = default;

template <int D, int A, int B> int32_t DataProcessing_min<D, A, B>::planeType(int32_t plane) const
{
    return plane == 0 ? D : plane == 1 ? A : plane == 2 ? B : 0;
}

template <int D, int A, int B>
int32_t DataProcessing_min<D, A, B>::checkShortcut(const void* u1, const void* u2)
{
    // Samples are never below 0, so a zero source settles the minimum (and the product).
    if (u1 && isZeroElement(*static_cast<const ElementType<A>*>(u1)))
        return 1;
    if (u2 && isZeroElement(*static_cast<const ElementType<B>*>(u2)))
        return 2;
    return u1 && u2 ? -1 : 0;
}

template <int D, int A, int B>
void DataProcessing_min<D, A, B>::processTile(void* dst, const void* a, const void* b, const ISize& dims,
                                              int32_t)
{
    using DT = ElementType<D>;
    using AT = ElementType<A>;
    using BT = ElementType<B>;
    auto* d = static_cast<DT*>(dst);
    const auto* pa = static_cast<const AT*>(a);
    const auto* pb = static_cast<const BT*>(b);
    if constexpr (Simd::kMinRows) {
        if (takesVectorRows(dims)) {
            Simd::minRows<D, A, B>(dims, d, pa, pb);
            return;
        }
    }
    constexpr int W = workingType<A, B>;
    // Read once: the destination stores could otherwise alias the piece size.
    const int32_t width = dims.width, height = dims.height;
    for (int32_t y = 0; y < height; ++y, d += 64, pa += 64, pb += 64)
        for (int32_t x = 0; x < width; ++x) {
            const ElementType<W> va = convertElement<W, A>(pa[x]);
            const ElementType<W> vb = convertElement<W, B>(pb[x]);
            d[x] = convertElement<D, W>(vb < va ? vb : va);
        }
}

#define VF_MIN_INSTANTIATE(D, A, B) template class DataProcessing_min<D, A, B>;
VF_OPERATOR_CODES3(VF_MIN_INSTANTIATE)
#undef VF_MIN_INSTANTIATE

BaseDataProcessing::shared_ptr_t createMinProcessing(int dstType, int aType, int bType)
{
    return createProcessing<DataProcessing_min>(dstType, aType, bType);
}

BaseDataProcessing::shared_ptr_t makeMinProcessing(int dstType, int aType, int bType)
{
    return createMinProcessing(dstType, aType, bType);
}

} // namespace Zenfa::DataStorage
