#pragma once
// Row formatters: move the elements of one packed pixel between memory and a processor's 16-bit
// working array. Unpackers fill the working array from a pixel, packers write a pixel from it.
// Elements are interleaved, in host byte order, never swapped.

#include <cstdint>

namespace Zenfa::CMM {

// (source, working array, element count n) -> source + n x element size.
using UnpackRow = const uint8_t* (*)(const uint8_t* source, uint16_t* work, uint32_t n);
// (working array, destination, element count n) -> destination + n x element size.
using PackRow = uint8_t* (*)(const uint16_t* work, uint8_t* destination, uint32_t n);

// Channel orders. Reversed: stored in reverse channel order (BGRA); rotated: the last working
// element stored first (ARGB); reversed-but-last: both; single: a one-channel format whose gray
// value fills working work 0-2, its extras following from slot 3.
enum class RowVariant { Plain, Reversed, Rotated, ReversedButLast, Single, SingleReversed };

// Element families: 8-bit (x 257), 16-bit, 32-bit float (x 65535), and float L*a*b*, whose
// first three elements go through the 16-bit Lab encoding (plain to reversed-but-last only).
enum class RowFamily { U8, U16, Float, LabFloat };

template <class Element, RowVariant Variant>
const uint8_t* unpackRow(const uint8_t* source, uint16_t* work, uint32_t n);
template <class Element, RowVariant Variant>
uint8_t* packRow(const uint16_t* work, uint8_t* destination, uint32_t n);
template <RowVariant Variant>
const uint8_t* unpackLabFloatRow(const uint8_t* source, uint16_t* work, uint32_t n);
template <RowVariant Variant>
uint8_t* packLabFloatRow(const uint16_t* work, uint8_t* destination, uint32_t n);

// The formatter of a family and variant; null for the single variants of the Lab family.
UnpackRow unpackRowFor(RowFamily family, RowVariant variant);
PackRow packRowFor(RowFamily family, RowVariant variant);

#define VF_ROW_FORMATTERS(extern_, T)                                                                        \
    extern_ template const uint8_t* unpackRow<T, RowVariant::Plain>(const uint8_t*, uint16_t*, uint32_t);    \
    extern_ template const uint8_t* unpackRow<T, RowVariant::Reversed>(const uint8_t*, uint16_t*, uint32_t); \
    extern_ template const uint8_t* unpackRow<T, RowVariant::Rotated>(const uint8_t*, uint16_t*, uint32_t);  \
    extern_ template const uint8_t* unpackRow<T, RowVariant::ReversedButLast>(const uint8_t*, uint16_t*,     \
                                                                              uint32_t);                     \
    extern_ template const uint8_t* unpackRow<T, RowVariant::Single>(const uint8_t*, uint16_t*, uint32_t);   \
    extern_ template const uint8_t* unpackRow<T, RowVariant::SingleReversed>(const uint8_t*, uint16_t*,      \
                                                                             uint32_t);                      \
    extern_ template uint8_t* packRow<T, RowVariant::Plain>(const uint16_t*, uint8_t*, uint32_t);            \
    extern_ template uint8_t* packRow<T, RowVariant::Reversed>(const uint16_t*, uint8_t*, uint32_t);         \
    extern_ template uint8_t* packRow<T, RowVariant::Rotated>(const uint16_t*, uint8_t*, uint32_t);          \
    extern_ template uint8_t* packRow<T, RowVariant::ReversedButLast>(const uint16_t*, uint8_t*, uint32_t);  \
    extern_ template uint8_t* packRow<T, RowVariant::Single>(const uint16_t*, uint8_t*, uint32_t);           \
    extern_ template uint8_t* packRow<T, RowVariant::SingleReversed>(const uint16_t*, uint8_t*, uint32_t);

VF_ROW_FORMATTERS(extern, uint8_t)
VF_ROW_FORMATTERS(extern, uint16_t)
VF_ROW_FORMATTERS(extern, float)

extern template const uint8_t* unpackLabFloatRow<RowVariant::Plain>(const uint8_t*, uint16_t*, uint32_t);
extern template const uint8_t* unpackLabFloatRow<RowVariant::Reversed>(const uint8_t*, uint16_t*, uint32_t);
extern template const uint8_t* unpackLabFloatRow<RowVariant::Rotated>(const uint8_t*, uint16_t*, uint32_t);
extern template const uint8_t* unpackLabFloatRow<RowVariant::ReversedButLast>(const uint8_t*, uint16_t*,
                                                                              uint32_t);
extern template uint8_t* packLabFloatRow<RowVariant::Plain>(const uint16_t*, uint8_t*, uint32_t);
extern template uint8_t* packLabFloatRow<RowVariant::Reversed>(const uint16_t*, uint8_t*, uint32_t);
extern template uint8_t* packLabFloatRow<RowVariant::Rotated>(const uint16_t*, uint8_t*, uint32_t);
extern template uint8_t* packLabFloatRow<RowVariant::ReversedButLast>(const uint16_t*, uint8_t*, uint32_t);

} // namespace Zenfa::CMM
