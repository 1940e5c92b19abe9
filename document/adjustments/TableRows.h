#pragma once
// Table lookups over the pieces of a tile driver (rows kElementwiseStride elements apart): each
// destination element becomes table[source element]. The loops are written out rather than passed
// through walkElements as a lambda: the compiler kept the lambda of a one-load body as a call per
// element. A piece as wide as a tile is one run of all its elements.

#include "frame/Rect.h"
#include "pixels/ElementwiseProcessing.h"

#include <cstddef>
#include <cstdint>

namespace Zenfa::Document {

// d may be s (in place): every element is read before its own index is written.
template <class T> inline void lookupRun(T* d, const T* s, std::size_t n, const T* table)
{
    std::size_t i = 0;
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
