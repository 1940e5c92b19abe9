#pragma once
// The factory shared by the separable blend families whose members are the uniform tuples.
// Included by the families' source files only.

#include "pixels/BaseDataProcessing.h"
#include "pixels/DataTypes.h"
#include "pixels/ProcessingFactory.h"

#include <QtGlobal>

namespace Zenfa::DataStorage {

template <template <int, int, int, int, int> class Family>
BaseDataProcessing::shared_ptr_t createUniformSeparable(int dstType, int x1Type, int a1Type, int x2Type, int a2Type)
{
    if (x1Type != a1Type)
        qFatal("Assert x1 channelType same as a1 channelType\n");
    if (dstType == x1Type && x1Type == x2Type && x2Type == a2Type) {
        switch (dstType) {
        case TypeU8:
            return BaseDataProcessing::shared_ptr_t(new Family<TypeU8, TypeU8, TypeU8, TypeU8, TypeU8>());
        case TypeU16:
            return BaseDataProcessing::shared_ptr_t(new Family<TypeU16, TypeU16, TypeU16, TypeU16, TypeU16>());
        case TypeFloat:
            return BaseDataProcessing::shared_ptr_t(new Family<TypeFloat, TypeFloat, TypeFloat, TypeFloat, TypeFloat>());
        default:
            break;
        }
    }
    logUnsupportedTypes(dstType, x1Type, x2Type);
    return {};
}

} // namespace Zenfa::DataStorage
