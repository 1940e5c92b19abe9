#include "formats/tiff/HalfSamples.h"

#include <cstring>

namespace Zenfa::Document::FileFormat {

float HalfToFloat(uint16_t bits)
{
    const uint32_t sign = uint32_t(bits & 0x8000) << 16;
    const uint32_t exponent = (bits >> 10) & 0x1F;
    const uint32_t fraction = bits & 0x3FF;
    float magnitude;
    if (exponent == 0) {
        // Zero and the subnormals: fraction x 2^-24, exact.
        magnitude = float(fraction) * 0x1p-24f;
    } else {
        // The same number as a single: exponent rebased by 127 - 15, fraction widened by 13 bits.
        // Exponent 31 lands on a finite single as well.
        const uint32_t single = (exponent + 112) << 23 | fraction << 13;
        std::memcpy(&magnitude, &single, 4);
    }
    uint32_t out;
    std::memcpy(&out, &magnitude, 4);
    out |= sign;
    float value;
    std::memcpy(&value, &out, 4);
    return value;
}

} // namespace Zenfa::Document::FileFormat
