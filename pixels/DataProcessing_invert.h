#pragma once
// Complement of a source channel into a destination channel: dst = maximum - src, taken to the
// destination's type. Two planes; the source may be the destination itself (in-place invert).

#include "pixels/BaseDataProcessing.h"
#include "pixels/OperatorTypeCodes.h"

namespace Zenfa::DataStorage {

// D is the destination's type code, S the source's. The opacity is not used; a uniform source
// tile is inverted once through the default shortcut.
template <int D, int S> class DataProcessing_invert : public BaseDataProcessing {
public:
    DataProcessing_invert();
    ~DataProcessing_invert() override;

    int32_t planeType(int32_t plane) const override;
    using BaseDataProcessing::processTile;
    void processTile(void* dst, const void* src, const ISize& dims, int32_t tile) override;
};

#define VF_INVERT_EXTERN(D, S) extern template class DataProcessing_invert<D, S>;
VF_OPERATOR_CODES2(VF_INVERT_EXTERN)
#undef VF_INVERT_EXTERN

// The operator for the codes (destination, source), or null (logged) for an unsupported pair.
BaseDataProcessing::shared_ptr_t makeInvertProcessing(int dstType, int srcType);
BaseDataProcessing::shared_ptr_t createInvertProcessing(int dstType, int srcType);

} // namespace Zenfa::DataStorage
