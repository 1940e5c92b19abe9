#pragma once
// Colour values for the colour widget tests: a kind with its leading components, and the RGB
// kind from four floats.

#include "pixels/ColorExchange.h"

#include <cstdint>
#include <initializer_list>

namespace vftest {

inline Zenfa::DataStorage::ColorExchange colorValue(uint32_t kind, std::initializer_list<float> components)
{
    Zenfa::DataStorage::ColorExchange value(kind);
    int i = 0;
    for (float c : components)
        value.setComponent(i++, c);
    return value;
}

inline Zenfa::DataStorage::ColorExchange rgbValue(float r, float g, float b, float a = 1.0f)
{
    return colorValue(Zenfa::DataStorage::ColorExchange::KindRGB, {r, g, b, a});
}

} // namespace vftest
