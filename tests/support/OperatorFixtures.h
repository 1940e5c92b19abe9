#pragma once
// Channels filled from flat arrays and read back into them, for checking the pixel operators
// against per-element references.

#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"

#include <cstdint>
#include <random>
#include <vector>

namespace vftest {

template <class T> struct Plane {
    int width = 0, height = 0;
    std::vector<T> v;

    Plane(int w, int h, T fill = T()) : width(w), height(h), v(size_t(w) * h, fill) {}
    T& at(int x, int y) { return v[size_t(y) * width + x]; }
    const T& at(int x, int y) const { return v[size_t(y) * width + x]; }
};

template <class T> constexpr int typeCode()
{
    if constexpr (sizeof(T) == 1)
        return Zenfa::DataStorage::TypeU8;
    else if constexpr (sizeof(T) == 2)
        return Zenfa::DataStorage::TypeU16;
    else
        return Zenfa::DataStorage::TypeFloat;
}

template <class T> Zenfa::DataStorage::DataChannel makeChannel(const Plane<T>& p)
{
    Zenfa::DataStorage::DataChannel ch(Zenfa::ISize(p.width, p.height), typeCode<T>());
    Zenfa::DataStorage::setData(ch, ch.rect(), p.v.data(), unsigned(p.width * sizeof(T)));
    return ch;
}

template <class T> Plane<T> readChannel(const Zenfa::DataStorage::DataChannel& ch)
{
    Plane<T> p(ch.width(), ch.height());
    Zenfa::DataStorage::getData(ch, ch.rect(), p.v.data(), unsigned(p.width * sizeof(T)));
    return p;
}

// Values spread over the whole range of the type (floats in 0..1), so that no tile is uniform.
template <class T> Plane<T> randomPlane(int w, int h, uint32_t seed)
{
    std::mt19937 rng(seed);
    Plane<T> p(w, h);
    for (T& e : p.v) {
        if constexpr (sizeof(T) == 4)
            e = float(rng() % 65536) / 65535.0f;
        else
            e = T(rng());
    }
    return p;
}

} // namespace vftest
