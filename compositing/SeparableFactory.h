#pragma once
// The factories shared by the separable blend families: the families of all 81 tuples
// (createSeparable) and those whose members are the uniform tuples (createUniformSeparable).
// Included by the families' source files only.

#include "pixels/BaseDataProcessing.h"
#include "pixels/DataTypes.h"
#include "pixels/ProcessingFactory.h"

#include <QtGlobal>

namespace Zenfa::DataStorage {

template <template <int, int, int, int, int> class Family>
BaseDataProcessing::shared_ptr_t createUniformSeparable(int dstType, int x1Type, int a1Type, int x2Type,
                                                        int a2Type)
{
    if (x1Type != a1Type)
        qFatal("Assert x1 channelType same as a1 channelType\n");
    if (dstType == x1Type && x1Type == x2Type && x2Type == a2Type) {
        switch (dstType) {
        case TypeU8:
            return BaseDataProcessing::shared_ptr_t(new Family<TypeU8, TypeU8, TypeU8, TypeU8, TypeU8>());
        case TypeU16:
            return BaseDataProcessing::shared_ptr_t(
                new Family<TypeU16, TypeU16, TypeU16, TypeU16, TypeU16>());
        case TypeFloat:
            return BaseDataProcessing::shared_ptr_t(
                new Family<TypeFloat, TypeFloat, TypeFloat, TypeFloat, TypeFloat>());
        default:
            break;
        }
    }
    logUnsupportedTypes(dstType, x1Type, x2Type);
    return {};
}

namespace SeparableFactoryDetail {
template <template <int, int, int, int, int> class Family> struct ByCodes {
    template <int D, int X1, int X2, int A2> using type = Family<D, X1, X1, X2, A2>;
};
} // namespace SeparableFactoryDetail

// The member <D, X1, X1, X2, A2> of a family of 81: D, X1, X2 and A2 each -1, -2 or -3. A backdrop
// alpha type other than the backdrop colour's stops the process, whatever the other codes; any
// other code gives null and logs D, X1 and X2.
template <template <int, int, int, int, int> class Family>
BaseDataProcessing::shared_ptr_t createSeparable(int dstType, int x1Type, int a1Type, int x2Type, int a2Type)
{
    if (x1Type != a1Type)
        qFatal("Assert x1 channelType same as a1 channelType\n");
    return createProcessing<SeparableFactoryDetail::ByCodes<Family>::template type>(dstType, x1Type, x2Type,
                                                                                    a2Type);
}

} // namespace Zenfa::DataStorage
