#pragma once
// The standard type code of an element type, for templates over element types: the inverse of
// DataStorage::ElementOf.

#include "pixels/DataTypes.h"

#include <cstdint>
#include <type_traits>

namespace Zenfa::DataStorage {

// TypeU8, TypeU16, and TypeFloat for any other element type.
template <class E> constexpr int typeCodeOf()
{
    if constexpr (std::is_same_v<E, uint8_t>)
        return TypeU8;
    else if constexpr (std::is_same_v<E, uint16_t>)
        return TypeU16;
    else
        return TypeFloat;
}

} // namespace Zenfa::DataStorage
