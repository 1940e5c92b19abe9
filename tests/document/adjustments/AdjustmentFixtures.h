#pragma once
// Planes of one element type for the adjustment tests: written and read back as vectors per
// channel, with regions over the whole plane.

#include "document/Adjustment.h"
#include "pixels/ChannelRegions.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"

#include <cstdint>
#include <vector>

namespace adjtest {

using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::RectList;
using Zenfa::DataStorage::ChannelRegions;
using Zenfa::DataStorage::ChannelSet;
using Zenfa::DataStorage::PixelPlane;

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
