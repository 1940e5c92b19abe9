#pragma once
// The processing body that Levels and Curves share: per-channel lookup tables kept in the render
// node's cache, each channel's table composed with the composite's (id 0) when it is built, and
// one table kernel run rectangle by rectangle over the channels that have a table of their own.

#include "document/Adjustment.h"
#include "frame/ProgressData.h"
#include "frame/RefCounted.h"
#include "pixels/ApplyProcessing.h"
#include "pixels/ChannelRegions.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"

#include <cstdint>
#include <map>
#include <memory>

namespace Zenfa::Document {

// The tables of one adjustment by channel id (ids may share one table object), with the element
// type and the variant (Levels' CMYK orientation) they were built for: a set built for another
// type or variant is rebuilt, never read.
template <class Lut> struct ChannelTableSet {
    virtual ~ChannelTableSet() = default;
    std::map<int, Zenfa::IntrusivePtr<Lut>> tables;
    int elementType = 0;
    int variant = -1;
};

// A table entry for the value y of 0..1: y itself for float, rounded to nearest for 8 and 16
// bits; values outside 0..1 (and NaN) saturate for the integer types.
template <class T> T storeTableValue(float y);

// The table set under key in the third map of the caches, created empty when missing.
template <class Set> Set& channelTableSet(Adjustment::ProcessingCaches& caches, const QString& key)
{
    std::shared_ptr<void>& slot = caches.caches[2][key];
    if (!slot)
        slot = std::make_shared<Set>();
    return *static_cast<Set*>(slot.get());
}

// Runs the kernels of the set's tables over the region. makeKernel(table) gives the kernel of a
// table object, identity(table) whether its record changes nothing.
template <class Set, class MakeKernel, class Identity>
void runChannelTables(const Set& set, const DataStorage::PixelPlane& source,
                      DataStorage::PixelPlane& destination, const DataStorage::ChannelRegions& regions,
                      DataStorage::ProgressData* progress, MakeKernel makeKernel, Identity identity)
{
    using namespace DataStorage;
    ChannelSet mask = 0;
    for (const auto& [id, table] : set.tables)
        if (id > 0 && id < 32 && (regions.set() & channelBit(std::uint32_t(id))) && table &&
            !identity(*table))
            mask |= channelBit(std::uint32_t(id));
    const bool inPlace = &source == &destination;
    if (!inPlace)
        for (std::uint32_t id = 1; id < 32; ++id) {
            const ChannelSet bit = channelBit(id);
            if (!(regions.set() & bit) || (mask & bit) || !source.hasChannel(id) ||
                !destination.hasChannel(id))
                continue;
            copyRects(*destination.channelForWrite(id), *source.channel(id), regions.region(id), IPoint());
        }
    int processed = 0;
    for (ChannelSet m = mask; m; m &= m - 1)
        ++processed;
    const bool shares = progress && !progress->simple;
    for (const auto& [id, table] : set.tables) {
        if (!(mask & channelBit(std::uint32_t(id))))
            continue;
        auto kernel = makeKernel(*table);
        const RectList& list = regions.region(std::uint32_t(id));
        double total = 0;
        if (list.size() == 1)
            total = double(list.boundingRect().width()) * double(list.boundingRect().height());
        else
            for (const IRect& r : list)
                total += r.isEmpty() ? 0.0 : double(r.width()) * double(r.height());
        for (const IRect& r : list) {
            if (shares) {
                const double area = r.isEmpty() ? 0.0 : double(r.width()) * double(r.height());
                // Empty regions take no share rather than 0 / 0.
                progress->setNextWeight(total > 0 ? area / total / double(processed) : 0.0);
            }
            DataChannel* out = destination.channelForWrite(std::uint32_t(id));
            const DataChannel* in = inPlace ? out : source.channel(std::uint32_t(id));
            if (!out || !in || out->type() != kernel.planeType(0) || in->type() != kernel.planeType(1))
                continue;
            RectList one;
            one.unite(r);
            applyProcessing(kernel, ProcessingTarget{out, one}, ProcessingSource{in, IPoint()}, progress);
            if (progressCancelled(progress))
                return;
        }
    }
}

} // namespace Zenfa::Document
