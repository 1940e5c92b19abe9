#pragma once
// 256-bin histograms of chosen channels of a pixel plane, with two pseudo channels (the sum of
// the colour histograms and a luminosity histogram counted jointly with RGB or CMYK); the plane's
// alpha, when present, masks the other channels.

#include "frame/Rect.h"
#include "frame/RefCounted.h"
#include "pixels/DataTypes.h"

#include <cstdint>
#include <vector>

namespace Zenfa::DataStorage {

class DataChannel;
class PixelPlane;
class ProgressData;

// A value record callers copy freely. The statistics are a cache, valid while displayMax >= 0;
// they are 64-bit, since a sum histogram of a large image passes 2^31.
class Histogram {
public:
    Histogram() = default;

    void swap(Histogram& other);
    void setChannel(int id) { channel = id; }
    // min(peak, 4 x mean of the non-empty bins); computed once until the bins change.
    std::int64_t updateStats();
    std::int64_t totalCount();
    // The bins redistributed over n bins: same count copies, fewer bins split the source bins that
    // straddle a boundary (truncating each share), more bins repeat each source bin. A histogram
    // without bins gives n zero bins, an n below 1 a histogram without bins.
    void resampleTo(Histogram& target, int n) const;
    // Marks the statistics stale after a change of the bins.
    void invalidate() { displayMax = -1; }

    std::vector<std::uint32_t> bins;
    std::int32_t channel = 0;
    std::int64_t peak = 0;
    std::int64_t mean = 0;
    std::int64_t total = 0;
    std::int64_t displayMax = -1;
};

class HistogramData {
public:
    static constexpr int SumChannel = 23;
    static constexpr int LumaChannel = 24;

    // One counted channel; shared between copies of a HistogramData and made private before any
    // change.
    class ChannelStat : public Zenfa::RefCounted<Zenfa::MultiThreadedLocks> {
    public:
        explicit ChannelStat(int id) { histogram.channel = id; }
        // Exactly 256 zero bins and fresh statistics; the id stays.
        void reset();

        Histogram histogram;
    };
    using StatRef = Zenfa::IntrusivePtr<ChannelStat>;

    HistogramData() = default;
    // Copies share the records until one of them counts again.
    HistogramData(const HistogramData&) = default;
    HistogramData& operator=(const HistogramData&) = default;
    ~HistogramData();

    // Asks for the ids of the set. Luminosity (24) is dropped when other ids are asked for whose
    // colour ids are neither RGB nor CMYK. The next compute counts again.
    void setChannels(ChannelSet ids);
    ChannelSet channels() const { return m_channels; }

    // Counts every asked-for id on the plane, unless nothing changed since the last count. Records
    // come in the order: ordinary ids ascending, then 24, then 23. An id the plane lacks gets 256
    // zeros. A cancel through the progress record leaves partial counts and the next compute
    // counts again.
    void compute(const PixelPlane& plane, ProgressData* progress);

    int count() const { return int(m_stats.size()); }
    // Valid until the next setChannels or compute, or the end of this object.
    const Histogram& histogram(int index) const { return m_stats[size_t(index)]->histogram; }

    // The slot of the record of the id, made private first; an empty slot of the thread when there
    // is none, which callers must never store into.
    StatRef& findStat(int id);
    // Creates the record when ref is null (appending it), then resets it.
    void prepareStat(StatRef& ref, int id);
    // Counts one channel into the record of id (which must exist). No channel, a user element type
    // or a mask of another size counts nothing.
    void countChannel(int id, const DataChannel* channel, const DataChannel* mask, ProgressData* progress);
    // Counts n = 3 (RGB) or 4 (CMYK, as complements) channels of one element type and size, and
    // the luminosity into stats[n].
    static void countComposite(ChannelStat* const* stats, const DataChannel* const* channels, int n,
                               const DataChannel* mask, ProgressData* progress);

private:
    void makePrivate(StatRef& ref);

    ChannelSet m_channels = 0;
    bool m_dirty = true;
    std::vector<StatRef> m_stats;
};

// The bin of a float or double value: the value times 255 clamped to [0, 255] before truncation,
// NaN as 0.
int histogramBin(float v);
int histogramBin(double v);

} // namespace Zenfa::DataStorage
