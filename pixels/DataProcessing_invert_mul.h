#pragma once
// Source a attenuated by the complement of source b, a x (max - b) / max, into a destination
// channel. Three planes; used to cut a shape out of a selection.

#include "pixels/BaseDataProcessing.h"
#include "pixels/OperatorTypeCodes.h"

namespace Zenfa::DataStorage {

// D, A, B are the type codes of the destination and the two sources. The complement of b is taken
// in b's own type before any conversion; the product is then formed as in DataProcessing_mul.
// The opacity is not used.
template <int D, int A, int B> class DataProcessing_invert_mul : public BaseDataProcessing {
public:
    DataProcessing_invert_mul();
    ~DataProcessing_invert_mul() override;

    int32_t planeType(int32_t plane) const override;
    using BaseDataProcessing::checkShortcut;
    int32_t checkShortcut(const void* u1, const void* u2) override;
    using BaseDataProcessing::processTile;
    void processTile(void* dst, const void* a, const void* b, const ISize& dims, int32_t tile) override;
};

#define VF_INVERT_MUL_EXTERN(D, A, B) extern template class DataProcessing_invert_mul<D, A, B>;
VF_OPERATOR_CODES3(VF_INVERT_MUL_EXTERN)
#undef VF_INVERT_MUL_EXTERN

// The operator for the codes (destination, a, b), or null (logged) when unsupported.
BaseDataProcessing::shared_ptr_t makeInvertMulProcessing(int dstType, int aType, int bType);
BaseDataProcessing::shared_ptr_t createInvertMulProcessing(int dstType, int aType, int bType);

} // namespace Zenfa::DataStorage
