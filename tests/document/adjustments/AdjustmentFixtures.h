#pragma once
// Planes of one element type for the adjustment tests: written and read back as vectors per
// channel, with regions over the whole plane.

#include "document/Adjustment.h"
#include "document/adjustments/TableRows.h"
#include "pixels/ChannelRegions.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/OperatorRows.h"
#include "pixels/PixelPlane.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace adjtest {

using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::RectList;
using Zenfa::DataStorage::ChannelRegions;
using Zenfa::DataStorage::ChannelSet;
using Zenfa::DataStorage::PixelPlane;

// The bits of a float, and the float of given bits.
inline std::uint32_t bitsOf(float f)
{
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

inline float floatOf(std::uint32_t u)
{
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// Holds the adjustments to one road while it lives: 0 the widest the processor has, 1 SSE2 (the
// AVX2 roads held back), 2 the element loops.
struct AdjustmentRoad {
    explicit AdjustmentRoad(int road)
    {
        Zenfa::Document::narrowAdjustmentRowsForced.store(road == 1);
        Zenfa::DataStorage::Simd::forceScalarRows(road == 2);
    }
    ~AdjustmentRoad()
    {
        Zenfa::Document::narrowAdjustmentRowsForced.store(false);
        Zenfa::DataStorage::Simd::forceScalarRows(false);
    }
    AdjustmentRoad(const AdjustmentRoad&) = delete;
    AdjustmentRoad& operator=(const AdjustmentRoad&) = delete;
};

inline PixelPlane makePlane(ChannelSet set, int type, ISize size)
{
    return PixelPlane(set, type, size, PixelPlane::ProfilePtr());
}

template <class T> void writeChannel(PixelPlane& plane, std::uint32_t id, const std::vector<T>& values)
{
    Zenfa::DataStorage::setData(*plane.channelForWrite(id), IRect(0, 0, plane.width(), plane.height()),
                                values.data(), unsigned(plane.width() * int(sizeof(T))));
}

template <class T> std::vector<T> readChannel(const PixelPlane& plane, std::uint32_t id)
{
    std::vector<T> v(std::size_t(plane.width()) * std::size_t(plane.height()));
    Zenfa::DataStorage::getData(*plane.channel(id), IRect(0, 0, plane.width(), plane.height()), v.data(),
                                unsigned(plane.width() * int(sizeof(T))));
    return v;
}

// Pixels of N consecutive channel ids from firstId, one row per plane row, as arrays per pixel.
template <class T, std::size_t N>
void writePixels(PixelPlane& plane, std::uint32_t firstId, const std::vector<std::array<T, N>>& px)
{
    for (std::uint32_t c = 0; c < N; ++c) {
        std::vector<T> v;
        for (const auto& q : px)
            v.push_back(q[c]);
        writeChannel(plane, firstId + c, v);
    }
}

template <class T, std::size_t N> std::vector<std::array<T, N>> readPixels(const PixelPlane& plane, std::uint32_t firstId)
{
    std::vector<std::array<T, N>> out(std::size_t(plane.width()) * std::size_t(plane.height()));
    for (std::uint32_t c = 0; c < N; ++c) {
        const auto v = readChannel<T>(plane, firstId + c);
        for (std::size_t i = 0; i < v.size(); ++i)
            out[i][c] = v[i];
    }
    return out;
}

template <class T> void fillChannel(PixelPlane& plane, std::uint32_t id, T value)
{
    plane.channelForWrite(id)->fillRect(IRect(0, 0, plane.width(), plane.height()), &value);
}

inline RectList listOf(const IRect& r)
{
    RectList l;
    l.unite(r);
    return l;
}

inline ChannelRegions wholeRegions(ChannelSet set, const PixelPlane& plane)
{
    return ChannelRegions(set, listOf(IRect(0, 0, plane.width(), plane.height())));
}

// Runs the adjustment in place over the channels of set with a fresh cache.
inline void runInPlace(const Zenfa::Document::Adjustment& a, PixelPlane& plane, ChannelSet set,
                       Zenfa::DataStorage::ProgressData* progress = nullptr)
{
    Zenfa::Document::Adjustment::ProcessingCaches caches;
    a.Process(plane, plane, wholeRegions(set, plane), 0, progress, caches);
}

} // namespace adjtest
