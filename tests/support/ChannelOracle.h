#pragma once
// A flat array of elements that mirrors a data channel, for checking channel operations against
// the plain meaning of each operation.

#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace vftest {

struct ChannelOracle {
    int width = 0, height = 0;
    uint32_t size = 1;
    std::vector<uint8_t> bytes;

    ChannelOracle(int w, int h, uint32_t elementSize)
        : width(w), height(h), size(elementSize), bytes(size_t(w) * h * elementSize, 0)
    {
    }

    uint8_t* at(int x, int y) { return bytes.data() + (size_t(y) * width + x) * size; }
    const uint8_t* at(int x, int y) const { return bytes.data() + (size_t(y) * width + x) * size; }
    size_t stride() const { return size_t(width) * size; }

    void fill(const Zenfa::IRect& rect, const void* value)
    {
        const Zenfa::IRect r = rect.intersected({0, 0, width, height});
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                std::memcpy(at(x, y), value, size);
    }

    // The whole channel read back with one bulk read.
    static std::vector<uint8_t> contents(const Zenfa::DataStorage::DataChannel& ch)
    {
        std::vector<uint8_t> out(size_t(ch.width()) * ch.height() * ch.elementSize());
        Zenfa::DataStorage::getData(ch, ch.rect(), out.data(), unsigned(ch.width() * ch.elementSize()));
        return out;
    }
};

// Random element bytes drawn from a small alphabet of values, so that runs of equal elements (and
// whole uniform tiles after fills) occur. Float types get values in 0..1.
inline void randomElement(std::mt19937& rng, int type, uint8_t* out, int alphabet = 0)
{
    const uint32_t size = Zenfa::DataStorage::elementSize(type);
    std::uniform_int_distribution<int> pick(0, alphabet > 0 ? alphabet - 1 : 1 << 20);
    const int k = pick(rng);
    switch (type) {
    case Zenfa::DataStorage::TypeU8: {
        const uint8_t v = uint8_t(k * 37);
        std::memcpy(out, &v, 1);
        break;
    }
    case Zenfa::DataStorage::TypeU16: {
        const uint16_t v = uint16_t(k * 2654435761u >> 7);
        std::memcpy(out, &v, 2);
        break;
    }
    case Zenfa::DataStorage::TypeFloat: {
        // Away from the exact halves of x * 255 and x * 65535, where the vector rows round to even
        // and the scalar rule up.
        float v = float(k % 100003) / 100003.0f;
        auto tie = [](float p) { return p - std::floor(p) == 0.5f; };
        while (tie(v * 255.0f) || tie(v * 65535.0f))
            v = std::nextafter(v, 2.0f);
        std::memcpy(out, &v, 4);
        break;
    }
    case Zenfa::DataStorage::TypeDouble: {
        const double v = double(k % 1000003) / 1000003.0;
        std::memcpy(out, &v, 8);
        break;
    }
    default:
        for (uint32_t i = 0; i < size; ++i)
            out[i] = uint8_t((k * 131 + i * 17) >> (i % 3));
    }
}

// A rectangle that may reach past any edge of a w x h area (by up to margin).
inline Zenfa::IRect randomRect(std::mt19937& rng, int w, int h, int margin)
{
    std::uniform_int_distribution<int> dx(-margin, w + margin), dy(-margin, h + margin);
    int l = dx(rng), r = dx(rng), t = dy(rng), b = dy(rng);
    if (l > r)
        std::swap(l, r);
    if (t > b)
        std::swap(t, b);
    return {l, t, r + 1, b + 1};
}

} // namespace vftest
