#pragma once
// Plain reference computations for the pyramid's level reduction and nearest-neighbour rescaling:
// whole images held as flat element arrays, computed element by element from the rules.

#include "pixels/DataTypes.h"
#include "pixels/LevelReduction.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace vftest {

template <class T> T loadAs(const std::vector<uint8_t>& bytes, size_t i)
{
    T v;
    std::memcpy(&v, bytes.data() + i * sizeof(T), sizeof(T));
    return v;
}

template <class T> void storeAs(std::vector<uint8_t>& bytes, size_t i, T v)
{
    std::memcpy(bytes.data() + i * sizeof(T), &v, sizeof(T));
}

template <class T> T boxOf(const T* s, int n)
{
    if constexpr (std::is_integral_v<T>) {
        uint32_t sum = 0;
        for (int i = 0; i < n; ++i)
            sum += s[i];
        return n == 4 ? T((sum + 2) >> 2) : n == 2 ? T((sum + 1) >> 1) : s[0];
    } else {
        if (n == 4)
            return (((s[0] + s[1]) + s[2]) + s[3]) * T(0.25);
        return n == 2 ? (s[0] + s[1]) * T(0.5) : s[0];
    }
}

template <class T> T selectOf(const T* s, int n)
{
    uint32_t x = 0;
    for (int i = 0; i < n; ++i)
        x ^= Zenfa::DataStorage::selectionKey(double(s[i]));
    if (n == 4)
        return s[((x >> 16) & 3) ^ 1];
    return n == 2 ? s[((x >> 16) & 1) ^ 1] : s[0];
}

// The 2:1 reduction of a whole w x h image: block samples in the order TL, TR, BL, BR (edge pairs
// TL, BL at the right and TL, TR at the bottom).
template <class T>
std::vector<uint8_t> reduceReference(const std::vector<uint8_t>& src, int w, int h, bool box)
{
    const int dw = (w + 1) / 2, dh = (h + 1) / 2;
    std::vector<uint8_t> out(size_t(dw) * dh * sizeof(T));
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            T s[4];
            int n = 0;
            const bool right = 2 * x + 1 < w, below = 2 * y + 1 < h;
            s[n++] = loadAs<T>(src, size_t(2 * y) * w + 2 * x);
            if (right)
                s[n++] = loadAs<T>(src, size_t(2 * y) * w + 2 * x + 1);
            if (below)
                s[n++] = loadAs<T>(src, size_t(2 * y + 1) * w + 2 * x);
            if (right && below)
                s[n++] = loadAs<T>(src, size_t(2 * y + 1) * w + 2 * x + 1);
            storeAs<T>(out, size_t(y) * dw + x, box ? boxOf(s, n) : selectOf(s, n));
        }
    return out;
}

inline std::vector<uint8_t> reduceReference(int type, const std::vector<uint8_t>& src, int w, int h, bool box)
{
    using namespace Zenfa::DataStorage;
    switch (type) {
    case TypeU8:
        return reduceReference<uint8_t>(src, w, h, box);
    case TypeU16:
        return reduceReference<uint16_t>(src, w, h, box);
    case TypeFloat:
        return reduceReference<float>(src, w, h, box);
    default:
        return reduceReference<double>(src, w, h, box);
    }
}

// Each element of a 2w x 2h-ish image shows the element (x / 2, y / 2) of the coarser one.
inline std::vector<uint8_t> enlargeReference(const std::vector<uint8_t>& src, int sw, int dw, int dh,
                                             uint32_t es)
{
    std::vector<uint8_t> out(size_t(dw) * dh * es);
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x)
            std::memcpy(&out[(size_t(y) * dw + x) * es], &src[(size_t(y / 2) * sw + x / 2) * es], es);
    return out;
}

} // namespace vftest
