#pragma once
// Table lookups over the pieces of a tile driver (rows kElementwiseStride elements apart): each
// destination element becomes table[source element]. The loops are written out rather than passed
// through walkElements as a lambda: the compiler kept the lambda of a one-load body as a call per
// element. A piece as wide as a tile is one run of all its elements.

#include "frame/Rect.h"
#include "pixels/ElementwiseProcessing.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Zenfa::Document {

// Test-only switch: while set, the adjustments' AVX2 roads (8-bit table lookups, the solid
// gradient map, Black and White) give way to their SSE2 or element roads on processors with AVX2
// too, so that the roads can be compared. Never set by the product.
inline std::atomic<bool> narrowAdjustmentRowsForced{false};

// The leading multiple of 32 of n bytes through a 256-entry table, sixteen 16-entry shuffles and
// selections per 32 bytes, on processors with AVX2 (and the switch off); returns the bytes done
// (0 elsewhere). d may be s.
std::size_t lookupBytesWide(std::uint8_t* d, const std::uint8_t* s, std::size_t n, const std::uint8_t* table);

// A 16-bit table's every value looked up once into lut.Full, so that rows index it directly; other
// element types keep Full empty.
template <class Lut> void fillFullTable(Lut& lut)
{
    using T = typename decltype(lut.Full)::value_type;
    if constexpr (std::is_same_v<T, std::uint16_t>) {
        lut.Full.resize(65536);
        for (std::uint32_t v = 0; v < 65536; ++v)
            lut.Full[v] = lut.lookup(T(v));
    }
}

// d may be s (in place): every element is read before its own index is written.
template <class T> inline void lookupRun(T* d, const T* s, std::size_t n, const T* table)
{
    std::size_t i = 0;
    if constexpr (sizeof(T) == 1)
        i = lookupBytesWide(d, s, n, table);
    for (; i + 4 <= n; i += 4) {
        const T a = table[s[i]], b = table[s[i + 1]], c = table[s[i + 2]], e = table[s[i + 3]];
        d[i] = a;
        d[i + 1] = b;
        d[i + 2] = c;
        d[i + 3] = e;
    }
    for (; i < n; ++i)
        d[i] = table[s[i]];
}

// table holds an entry for every value of T.
template <class T> inline void lookupPiece(const ISize& dims, T* d, const T* s, const T* table)
{
    constexpr std::int32_t stride = DataStorage::kElementwiseStride;
    const std::int32_t width = dims.width, height = dims.height;
    if (width <= 0 || height <= 0)
        return;
    if (width == stride) {
        lookupRun(d, s, std::size_t(width) * std::size_t(height), table);
        return;
    }
    for (std::int32_t y = 0; y < height; ++y, d += stride, s += stride)
        lookupRun(d, s, std::size_t(width), table);
}

} // namespace Zenfa::Document
