#pragma once
// The element type code of an element type, for the adjustments' templates over element types.

#include "pixels/DataTypes.h"

#include <cstdint>

namespace Zenfa::Document {

template <class T> inline constexpr int elementCodeOf = 0;
template <> inline constexpr int elementCodeOf<std::uint8_t> = DataStorage::TypeU8;
template <> inline constexpr int elementCodeOf<std::uint16_t> = DataStorage::TypeU16;
template <> inline constexpr int elementCodeOf<float> = DataStorage::TypeFloat;

} // namespace Zenfa::Document
