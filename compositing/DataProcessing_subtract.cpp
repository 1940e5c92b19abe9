// The factories of the subtract, divide, difference and exclusion blend modes; their members are
// instantiated in the families' own sources.
#include "compositing/DataProcessing_subtract.h"
#include "compositing/DataProcessing_difference.h"
#include "compositing/DataProcessing_divide.h"
#include "compositing/DataProcessing_exclusion.h"
#include "compositing/SeparableFactory.h"

namespace Zenfa::DataStorage {

// Turns run-time plane type codes into blend operators for four modes. Each factory hands its
// family template to createSeparable, which stops the process if the backdrop colour and alpha
// codes differ, then picks the member from the remaining four codes. Callers must check for null,
// the answer to an unsupported code.
BaseDataProcessing::shared_ptr_t createSubtractProcessing(int dstType, int x1Type, int a1Type, int x2Type,
                                                          int a2Type)
{
    return createSeparable<DataProcessing_subtract>(dstType, x1Type, a1Type, x2Type, a2Type);
}

BaseDataProcessing::shared_ptr_t createDivideProcessing(int dstType, int x1Type, int a1Type, int x2Type,
                                                        int a2Type)
{
    // For codes -1, -2, -2, -3, -1 the member is DataProcessing_divide<-1, -2, -2, -3, -1>: x1's
    // code fills both backdrop slots.
    return createSeparable<DataProcessing_divide>(dstType, x1Type, a1Type, x2Type, a2Type);
}

BaseDataProcessing::shared_ptr_t createDifferenceProcessing(int dstType, int x1Type, int a1Type, int x2Type,
                                                            int a2Type)
{
    return createSeparable<DataProcessing_difference>(dstType, x1Type, a1Type, x2Type, a2Type);
}

BaseDataProcessing::shared_ptr_t createExclusionProcessing(int dstType, int x1Type, int a1Type, int x2Type,
                                                           int a2Type)
{
    return createSeparable<DataProcessing_exclusion>(dstType, x1Type, a1Type, x2Type, a2Type);
}

} // namespace Zenfa::DataStorage
