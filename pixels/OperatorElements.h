#pragma once
// Element arithmetic shared by the operator families: conversions of one element between the
// standard types (the storage layer's scalar rules), maxima, zero tests and the working type of
// the sources.

#include "pixels/DataConvert.h"
#include "pixels/DataTypes.h"

#include <cstdint>

namespace Zenfa::DataStorage {

template <int Type> constexpr ElementType<Type> maxElement()
{
    if constexpr (Type == TypeU8)
        return 255;
    else if constexpr (Type == TypeU16)
        return 65535;
    else
        return 1.0f;
}

// Float -0.0 counts as zero, NaN does not.
template <class T> inline bool isZeroElement(T v)
{
    return v == T(0);
}

// u16 when any source is u16, else u8 when any is u8, else float (a lone source's own type).
template <int... S>
constexpr int workingType = ((S == TypeU16) || ...)  ? TypeU16
                            : ((S == TypeU8) || ...) ? TypeU8
                                                     : TypeFloat;

// Float to integer truncates after adding 0.5 and keeps the low bits (NaN becomes 0).
template <int To, int From> inline ElementType<To> convertElement(ElementType<From> x)
{
    if constexpr (To == From)
        return x;
    else if constexpr (To == TypeU8 && From == TypeU16)
        return ScalarConvert::u16ToU8(x);
    else if constexpr (To == TypeU8 && From == TypeFloat)
        return ScalarConvert::scalarFloatTo8(x);
    else if constexpr (To == TypeU16 && From == TypeU8)
        return ScalarConvert::u8ToU16(x);
    else if constexpr (To == TypeU16 && From == TypeFloat)
        return ScalarConvert::scalarFloatTo16(x);
    else if constexpr (To == TypeFloat && From == TypeU8)
        return ScalarConvert::u8ToFloat(x);
    else
        return ScalarConvert::u16ToFloat(x);
}

// a x b / max in the type, rounded to nearest for the integer types; a zero float product is +0.0.
template <int Type> inline ElementType<Type> multiplyElements(ElementType<Type> a, ElementType<Type> b)
{
    if constexpr (Type == TypeU8)
        return uint8_t((uint32_t(a) * b * 32897u + 4177919u) >> 23);
    else if constexpr (Type == TypeU16)
        return uint16_t((uint32_t(a) * b + 32767u) / 65535u);
    else
        return (a * b + 0.0f) + 0.0f;
}

// The lerps of a and b by m (a where m is 0, b at full scale) as the per-element loops write them:
// exact integer division rounding to nearest, and a float form whose final + 0.0 turns a -0.0
// result into +0.0. The row kernels compute the same values.
inline uint8_t lerp8(uint8_t a, uint8_t b, uint8_t m)
{
    return uint8_t((b * uint32_t(m) + (255u - m) * a + 127u) / 255u);
}
inline uint16_t lerp16(uint16_t a, uint16_t b, uint16_t m)
{
    return uint16_t((uint32_t(a) * (65535u - m) + uint32_t(b) * m + 32767u) / 65535u);
}
inline float lerpF(float a, float b, float m)
{
    return (1.0f - m) * a + m * b + 0.0f;
}

// The lerp of the type: lerp8, lerp16 or lerpF.
template <int Type> inline ElementType<Type> lerpElements(ElementType<Type> a, ElementType<Type> b, ElementType<Type> m)
{
    if constexpr (Type == TypeU8)
        return lerp8(a, b, m);
    else if constexpr (Type == TypeU16)
        return lerp16(a, b, m);
    else
        return lerpF(a, b, m);
}

} // namespace Zenfa::DataStorage
