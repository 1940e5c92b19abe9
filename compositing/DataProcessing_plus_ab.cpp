// The factory of the plus-ab blend mode; its members are instantiated per destination type.
#include "compositing/DataProcessing_plus_ab.h"
#include "compositing/SeparableFactory.h"

namespace Zenfa::DataStorage {

BaseDataProcessing::shared_ptr_t createPlusAbProcessing(int dstType, int x1Type, int a1Type, int x2Type,
                                                        int a2Type)
{
    return createSeparable<DataProcessing_plus_ab>(dstType, x1Type, a1Type, x2Type, a2Type);
}

} // namespace Zenfa::DataStorage
