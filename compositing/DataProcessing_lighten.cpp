// The factory of the lighten blend mode (its members are instantiated per destination type).
#include "compositing/DataProcessing_lighten.h"
#include "compositing/SeparableFactory.h"

namespace Zenfa::DataStorage {

BaseDataProcessing::shared_ptr_t createLightenProcessing(int dstType, int x1Type, int a1Type, int x2Type,
                                                         int a2Type)
{
    return createSeparable<DataProcessing_lighten>(dstType, x1Type, a1Type, x2Type, a2Type);
}

} // namespace Zenfa::DataStorage
