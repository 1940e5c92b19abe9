#pragma once
// Copies a source channel into the destination wherever a mask channel is not zero; elsewhere the
// destination keeps what it holds. Three planes: destination, source a, mask b.

#include "pixels/BaseDataProcessing.h"
#include "pixels/OperatorTypeCodes.h"

namespace Zenfa::DataStorage {

// D, A, B are the type codes of the destination, the source and the mask. A float mask element
// counts as zero when it equals 0.0 (so -0.0 does and NaN does not). The opacity is not used.
template <int D, int A, int B> class DataProcessing_copy_not_zero : public BaseDataProcessing {
public:
    DataProcessing_copy_not_zero();
    ~DataProcessing_copy_not_zero() override;

    int32_t planeType(int32_t plane) const override;
    using BaseDataProcessing::checkShortcut;
    int32_t checkShortcut(const void* u1, const void* u2) override;
    using BaseDataProcessing::processTile;
    void processTile(void* dst, const void* a, const void* b, const ISize& dims, int32_t tile) override;
};

#define VF_COPY_NOT_ZERO_EXTERN(D, A, B) extern template class DataProcessing_copy_not_zero<D, A, B>;
VF_OPERATOR_CODES3(VF_COPY_NOT_ZERO_EXTERN)
#undef VF_COPY_NOT_ZERO_EXTERN

// The operator for the codes (destination, source, mask), or null (logged) when unsupported.
BaseDataProcessing::shared_ptr_t makeCopyNotZeroProcessing(int dstType, int aType, int bType);
BaseDataProcessing::shared_ptr_t createCopyNotZeroProcessing(int dstType, int aType, int bType);

} // namespace Zenfa::DataStorage
