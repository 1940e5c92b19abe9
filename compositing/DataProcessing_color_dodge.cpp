// The factory of the colour dodge blend mode; its members are instantiated per destination type.
#include "compositing/DataProcessing_color_dodge.h"
#include "compositing/SeparableFactory.h"

namespace Zenfa::DataStorage {

BaseDataProcessing::shared_ptr_t createColorDodgeProcessing(int dstType, int x1Type, int a1Type, int x2Type,
                                                            int a2Type)
{
    return createSeparable<DataProcessing_color_dodge>(dstType, x1Type, a1Type, x2Type, a2Type);
}

} // namespace Zenfa::DataStorage
