#pragma once
// Element-wise product of two source channels, a x b / max, into a destination channel. Three
// planes; used to multiply an alpha channel in place by a mask.

#include "pixels/BaseDataProcessing.h"
#include "pixels/OperatorTypeCodes.h"

namespace Zenfa::DataStorage {

// D, A, B are the type codes of the destination and the two sources. The product is formed in the
// working type of the minimum operator (u16 when either source is u16, else u8 when either is u8,
// else float), rounded to nearest for the integer types, and converted to D. The opacity is not
// used.
template <int D, int A, int B> class DataProcessing_mul : public BaseDataProcessing {
public:
    DataProcessing_mul();
    ~DataProcessing_mul() override;

    int32_t planeType(int32_t plane) const override;
    using BaseDataProcessing::checkShortcut;
    int32_t checkShortcut(const void* u1, const void* u2) override;
    using BaseDataProcessing::processTile;
    void processTile(void* dst, const void* a, const void* b, const ISize& dims, int32_t tile) override;
};

#define VF_MUL_EXTERN(D, A, B) extern template class DataProcessing_mul<D, A, B>;
VF_OPERATOR_CODES3(VF_MUL_EXTERN)
#undef VF_MUL_EXTERN

// The operator for the codes (destination, a, b), or null (logged) when unsupported.
BaseDataProcessing::shared_ptr_t makeMulProcessing(int dstType, int aType, int bType);
BaseDataProcessing::shared_ptr_t createMulProcessing(int dstType, int aType, int bType);

} // namespace Zenfa::DataStorage
