#pragma once
// The sample conversion every channel reader and writer applies to a row.

#include <type_traits>
#include <vector>

namespace Zenfa::Document::FileFormat {

// Floats clamped to 0..1, NaN kept (comparisons with it are false); 8- and 16-bit samples turned
// to full scale minus the sample when invert is set (CMYK ink).
template <class T> void convertRow(std::vector<T>& row, bool invert)
{
    if constexpr (std::is_same_v<T, float>) {
        for (float& v : row)
            v = v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
    } else if (invert) {
        constexpr T full = std::is_same_v<T, uint8_t> ? T(255) : T(65535);
        for (T& v : row)
            v = T(full - v);
    }
}

} // namespace Zenfa::Document::FileFormat
