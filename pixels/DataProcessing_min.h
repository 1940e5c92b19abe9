#pragma once
// Element-wise minimum of two source channels into a destination channel. Three planes.

#include "pixels/BaseDataProcessing.h"
#include "pixels/OperatorTypeCodes.h"

namespace Zenfa::DataStorage {

// D, A, B are the type codes of the destination and the two sources. Both sources are converted
// to the working type (u16 when either is u16, else u8 when either is u8, else float), so a float
// source beside an integer one is quantised first; the result is converted to D. For float the
// minimum is b when b < a, else a (a NaN in either gives a). The opacity is not used.
template <int D, int A, int B> class DataProcessing_min : public BaseDataProcessing {
public:
    DataProcessing_min();
    ~DataProcessing_min() override;

    int32_t planeType(int32_t plane) const override;
    using BaseDataProcessing::checkShortcut;
    int32_t checkShortcut(const void* u1, const void* u2) override;
    using BaseDataProcessing::processTile;
    void processTile(void* dst, const void* a, const void* b, const ISize& dims, int32_t tile) override;
};

#define VF_MIN_EXTERN(D, A, B) extern template class DataProcessing_min<D, A, B>;
VF_OPERATOR_CODES3(VF_MIN_EXTERN)
#undef VF_MIN_EXTERN

// The operator for the codes (destination, a, b), or null (logged) when unsupported.
BaseDataProcessing::shared_ptr_t makeMinProcessing(int dstType, int aType, int bType);
BaseDataProcessing::shared_ptr_t createMinProcessing(int dstType, int aType, int bType);

} // namespace Zenfa::DataStorage
