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
#include "pixels/ElementCode.h"
#include "pixels/PixelPlane.h"

#include <cmath>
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

// Two parameters count as equal within this distance.
inline bool withinTolerance(float a, float b)
{
    return std::fabs(a - b) <= 1e-6f;
}

// Records maps of one size, with the same ids in order and records near each other.
template <class Record>
bool sameChannelRecords(const std::map<int, Record>& a, const std::map<int, Record>& b)
{
    if (a.size() != b.size())
        return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i->first != j->first || !i->second.isNear(j->second))
            return false;
    return true;
}

// Whether a record of channel id fits the colour-model code: the composite RGB or CMYK, each
// colour channel its own model, any other id none.
bool channelRecordFitsModel(int id, int colourModel);

template <class Record> bool channelRecordsFitModel(const std::map<int, Record>& records, int colourModel)
{
    for (const auto& entry : records)
        if (!channelRecordFitsModel(entry.first, colourModel))
            return false;
    return true;
}

// Whether the tables no longer match the records (parameters only): another count, a missing id,
// or a table built from another record, unless an identity record shares the composite's table.
template <class Base, class Record>
bool channelTablesOutdated(const std::map<int, Zenfa::IntrusivePtr<Base>>& tables,
                           const std::map<int, Record>& records)
{
    if (tables.size() != records.size())
        return true;
    if (records.empty())
        return false;
    const Base* composite = nullptr;
    for (const auto& [id, record] : records) {
        const auto it = tables.find(id);
        if (it == tables.end() || !it->second)
            return true;
        if (id == 0) {
            composite = it->second.get();
            if (!it->second->Record.isNear(record))
                return true;
        } else if (!(record.isIdentity() && composite && it->second.get() == composite) &&
                   !it->second->Record.isNear(record)) {
            return true;
        }
    }
    return false;
}

// Rebuilds the tables from the records in ascending id: an identity record shares the composite's
// table (or gets none), any other gets a table of its own made by make(table), composed with the
// composite's lookup for ids other than 0.
template <class Lut, class Base, class Record, class Make>
void buildChannelTables(std::map<int, Zenfa::IntrusivePtr<Base>>& tables,
                        const std::map<int, Record>& records, Make make)
{
    tables.clear();
    Zenfa::IntrusivePtr<Lut> composite;
    for (const auto& [id, record] : records) {
        if (record.isIdentity()) {
            if (composite)
                tables[id] = composite;
            continue;
        }
        Zenfa::IntrusivePtr<Lut> lut(new Lut);
        lut->Record = record;
        make(*lut);
        if (id == 0)
            composite = lut;
        else if (composite)
            for (auto& e : lut->Table)
                e = composite->lookup(e);
        tables[id] = lut;
    }
}

// Calls f with a value of the element type of the code (8-bit, 16-bit, float); nothing otherwise.
template <class F> void forElementType(int type, F&& f)
{
    switch (type) {
    case DataStorage::TypeU8:
        f(std::uint8_t());
        break;
    case DataStorage::TypeU16:
        f(std::uint16_t());
        break;
    case DataStorage::TypeFloat:
        f(float());
        break;
    default:
        break;
    }
}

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

// The body of Levels' and Curves' Process for element type T: the table set under key, rebuilt by
// build(tables) when it was made for another element type or variant or from other records, then
// the kernel Processing<T> over each table LutT<T>.
template <class T, template <class> class LutT, template <class> class Processing, class Set, class Record,
          class Build>
void processChannelTables(const std::map<int, Record>& records, const QString& key, int variant,
                          const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                          const DataStorage::ChannelRegions& regions, DataStorage::ProgressData* progress,
                          Adjustment::ProcessingCaches& caches, Build build)
{
    Set& set = channelTableSet<Set>(caches, key);
    if (set.elementType != DataStorage::typeCodeOf<T>() || set.variant != variant ||
        channelTablesOutdated(set.tables, records)) {
        build(set.tables);
        // Final tables only: the composition has already read the composite's own table.
        for (auto& entry : set.tables)
            if (entry.second)
                static_cast<LutT<T>&>(*entry.second).expand();
        set.elementType = DataStorage::typeCodeOf<T>();
        set.variant = variant;
    }
    runChannelTables(
        set, source, destination, regions, progress,
        [](const auto& table) {
            Processing<T> kernel;
            kernel.Lut = static_cast<const LutT<T>*>(&table);
            return kernel;
        },
        [](const auto& table) { return table.Record.isIdentity(); });
}

// The adjustments kept in a map `Channels` of per-channel records (Self, the concrete class,
// holds it): Reset empties the map, and equality needs the same class and the same records.
template <class Self> class ChannelMapAdjustment : public Adjustment {
public:
    using Adjustment::Adjustment;

    bool IsApplicable(int colourModel) const override
    {
        return channelRecordsFitModel(self().Channels, colourModel);
    }
    void Reset() override { static_cast<Self&>(*this).Channels.clear(); }
    bool IsEqual(const Adjustment& other) const override
    {
        const auto* o = dynamic_cast<const Self*>(&other);
        return o && sameChannelRecords(self().Channels, o->Channels);
    }

private:
    const Self& self() const { return static_cast<const Self&>(*this); }
};

} // namespace Zenfa::Document
