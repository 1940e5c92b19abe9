#include "formats/tiff/HalfSamples.h"

#include <cmath>

namespace Zenfa::Document::FileFormat {

float HalfToFloat(uint16_t bits)
{
    const uint32_t exponent = (bits >> 10) & 0x1F;
    const uint32_t fraction = bits & 0x3FF;
    // Every half value, subnormals and exponent 31 included, is exact in a float.
    const float magnitude = exponent == 0 ? std::ldexp(float(fraction), -24)
                                          : std::ldexp(float(1024 + fraction), int(exponent) - 25);
    return (bits & 0x8000) ? -magnitude : magnitude;
}

} // namespace Zenfa::Document::FileFormat
