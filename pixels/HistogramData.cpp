#include "pixels/HistogramData.h"

#include "frame/ProgressData.h"
#include "pixels/DataChannel.h"
#include "pixels/PixelPlane.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zenfa::DataStorage {

namespace {

constexpr int kBins = 256;
constexpr int kSide = DataChannel::TileSide;

void addSaturated(std::uint32_t& bin, std::uint64_t n)
{
    const std::uint64_t s = std::uint64_t(bin) + n;
    bin = s > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                        : std::uint32_t(s);
}

template <class T> struct BinOf;
template <> struct BinOf<std::uint8_t> {
    static constexpr std::uint8_t full = 255;
    static int bin(std::uint8_t v) { return v; }
    static int luma(std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        return int((299u * r + 587u * g + 114u * b) / 1000u);
    }
};
template <> struct BinOf<std::uint16_t> {
    static constexpr std::uint16_t full = 65535;
    static int bin(std::uint16_t v) { return v / 257; }
    static int luma(std::uint16_t r, std::uint16_t g, std::uint16_t b)
    {
        return int((299u * r + 587u * g + 114u * b) / 257000u);
    }
};
template <> struct BinOf<float> {
    static constexpr float full = 1.0f;
    static int bin(float v) { return histogramBin(v); }
    static int luma(float r, float g, float b)
    {
        return histogramBin(((299.0f * r + 587.0f * g) + 114.0f * b) / 1000.0f);
    }
};
template <> struct BinOf<double> {
    static constexpr double full = 1.0;
    static int bin(double v) { return histogramBin(v); }
    static int luma(double r, double g, double b)
    {
        return histogramBin(((299.0 * r + 587.0 * g) + 114.0 * b) / 1000.0);
    }
};

// Mask element types; NoMask counts every element.
struct NoMask {};
template <class M> bool passes(M v)
{
    return v != M(0);
}

template <class M> struct MaskTile {
    // 0: skip the tile, 1: count every element, 2: test element by element through data.
    int mode = 1;
    DataChannel::TileReadOnly reader;
    const M* data = nullptr;

    MaskTile(const DataChannel* mask, std::uint32_t tileNum)
    {
        if constexpr (!std::is_same<M, NoMask>::value) {
            if (mask->isTileUniform(tileNum)) {
                M v{};
                mask->tileValue(tileNum, &v);
                mode = passes(v) ? 1 : 0;
            } else {
                reader = DataChannel::TileReadOnly(mask, tileNum);
                data = reader.elements<M>();
                mode = 2;
            }
        }
    }
    bool pass(int index) const
    {
        if constexpr (std::is_same<M, NoMask>::value)
            return true;
        else
            return mode == 1 || (mode == 2 && passes(data[index]));
    }
};

// Walks the tile grid of the channel with a progress step per tile; false after a cancel.
template <class F> void walkTiles(const DataChannel* channel, ProgressData* progress, F&& count)
{
    const int w = channel->width(), h = channel->height();
    const int tilesX = std::max(1, (w + kSide - 1) / kSide), tilesY = std::max(1, (h + kSide - 1) / kSide);
    if (progress)
        progress->setTotal(std::int32_t(std::min<std::int64_t>(std::int64_t(tilesX) * tilesY, INT32_MAX)));
    for (int ty = 0; ty < tilesY; ++ty) {
        for (int tx = 0; tx < tilesX; ++tx) {
            if (progress) {
                progress->step();
                if (progressCancelled(progress))
                    return;
            }
            const int x0 = tx * kSide, y0 = ty * kSide;
            count(std::uint32_t(ty) * channel->tilesAcross() + std::uint32_t(tx),
                  std::min(w, x0 + kSide) - x0, std::min(h, y0 + kSide) - y0);
        }
    }
}

template <class M, class T>
void countChannelTiles(Histogram& hist, const DataChannel* channel, const DataChannel* mask,
                       ProgressData* progress)
{
    std::uint32_t local[4 * kBins];
    walkTiles(channel, progress, [&](std::uint32_t tileNum, int tw, int th) {
        MaskTile<M> m(mask, tileNum);
        if (m.mode == 0)
            return;
        if (channel->isTileUniform(tileNum)) {
            T v{};
            channel->tileValue(tileNum, &v);
            std::uint64_t n = std::uint64_t(tw) * std::uint64_t(th);
            if (m.mode == 2) {
                // Only the elements the mask lets through, as the element-by-element count does.
                n = 0;
                for (int y = 0; y < th; ++y)
                    for (int x = 0; x < tw; ++x)
                        n += m.pass(y * kSide + x);
            }
            addSaturated(hist.bins[size_t(BinOf<T>::bin(v))], n);
            return;
        }
        std::fill(local, local + 4 * kBins, 0u);
        DataChannel::TileReadOnly reader(channel, tileNum);
        const T* data = reader.elements<T>();
        for (int y = 0; y < th; ++y) {
            const T* row = data + y * kSide;
            int x = 0;
            if (m.mode == 1) {
                // Four tables, so that runs of equal values do not wait on one counter.
                for (; x + 4 <= tw; x += 4) {
                    ++local[BinOf<T>::bin(row[x])];
                    ++local[kBins + BinOf<T>::bin(row[x + 1])];
                    ++local[2 * kBins + BinOf<T>::bin(row[x + 2])];
                    ++local[3 * kBins + BinOf<T>::bin(row[x + 3])];
                }
            }
            for (; x < tw; ++x)
                if (m.pass(y * kSide + x))
                    ++local[BinOf<T>::bin(row[x])];
        }
        for (int b = 0; b < kBins; ++b)
            addSaturated(hist.bins[size_t(b)], std::uint64_t(local[b]) + local[kBins + b] +
                                                   local[2 * kBins + b] + local[3 * kBins + b]);
    });
}

template <class M, class T>
void countCompositeTiles(HistogramData::ChannelStat* const* stats, const DataChannel* const* channels, int n,
                         const DataChannel* mask, ProgressData* progress)
{
    std::vector<std::uint32_t> local(size_t(n + 1) * kBins);
    walkTiles(channels[0], progress, [&](std::uint32_t tileNum, int tw, int th) {
        MaskTile<M> m(mask, tileNum);
        if (m.mode == 0)
            return;
        DataChannel::TileReadOnly readers[4];
        const T* data[4];
        for (int k = 0; k < n; ++k) {
            readers[k] = DataChannel::TileReadOnly(channels[k], tileNum);
            data[k] = readers[k].elements<T>();
        }
        std::fill(local.begin(), local.end(), 0u);
        std::uint32_t* h[5];
        for (int k = 0; k <= n; ++k)
            h[k] = local.data() + size_t(k) * kBins;
        for (int y = 0; y < th; ++y) {
            for (int x = 0; x < tw; ++x) {
                const int i = y * kSide + x;
                if (!m.pass(i))
                    continue;
                if (n == 3) {
                    const T r = data[0][i], g = data[1][i], b = data[2][i];
                    ++h[0][BinOf<T>::bin(r)];
                    ++h[1][BinOf<T>::bin(g)];
                    ++h[2][BinOf<T>::bin(b)];
                    ++h[3][BinOf<T>::luma(r, g, b)];
                } else {
                    const T full = BinOf<T>::full;
                    const T c = T(full - data[0][i]), mg = T(full - data[1][i]), ye = T(full - data[2][i]),
                            k = T(full - data[3][i]);
                    ++h[0][BinOf<T>::bin(c)];
                    ++h[1][BinOf<T>::bin(mg)];
                    ++h[2][BinOf<T>::bin(ye)];
                    ++h[3][BinOf<T>::bin(k)];
                    ++h[4][BinOf<T>::luma(c, mg, ye)];
                }
            }
        }
        for (int k = 0; k <= n; ++k)
            for (int b = 0; b < kBins; ++b)
                addSaturated(stats[k]->histogram.bins[size_t(b)], h[k][b]);
    });
}

// Resolves the mask type once per call; the element loops hold no type tests.
template <class T, class Call> void withMaskType(const DataChannel* mask, Call&& call)
{
    if (!mask)
        return call(NoMask{}, T{});
    switch (mask->type()) {
    case TypeU8:
        return call(std::uint8_t{}, T{});
    case TypeU16:
        return call(std::uint16_t{}, T{});
    case TypeFloat:
        return call(float{}, T{});
    case TypeDouble:
        return call(double{}, T{});
    default:
        return;
    }
}

template <class Call> void withTypes(int type, const DataChannel* mask, Call&& call)
{
    switch (type) {
    case TypeU8:
        return withMaskType<std::uint8_t>(mask, call);
    case TypeU16:
        return withMaskType<std::uint16_t>(mask, call);
    case TypeFloat:
        return withMaskType<float>(mask, call);
    case TypeDouble:
        return withMaskType<double>(mask, call);
    default:
        return;
    }
}

bool sameGrid(const DataChannel* a, const DataChannel* b)
{
    return !b || (a->width() == b->width() && a->height() == b->height());
}

int popCount(ChannelSet s)
{
    int n = 0;
    for (; s; s &= s - 1)
        ++n;
    return n;
}

} // namespace

int histogramBin(float v)
{
    const float p = v * 255.0f;
    return p > 0.0f ? int(std::min(p, 255.0f)) : 0;
}

int histogramBin(double v)
{
    const double p = v * 255.0;
    return p > 0.0 ? int(std::min(p, 255.0)) : 0;
}

void Histogram::swap(Histogram& o)
{
    bins.swap(o.bins);
    std::swap(channel, o.channel);
    std::swap(peak, o.peak);
    std::swap(mean, o.mean);
    std::swap(total, o.total);
    std::swap(displayMax, o.displayMax);
}

std::int64_t Histogram::updateStats()
{
    if (displayMax >= 0)
        return displayMax;
    peak = mean = total = displayMax = 0;
    std::int64_t nonEmpty = 0;
    for (std::uint32_t b : bins) {
        if (!b)
            continue;
        peak = std::max<std::int64_t>(peak, b);
        total += b;
        ++nonEmpty;
    }
    if (!nonEmpty)
        return 0;
    mean = total / nonEmpty;
    displayMax = std::min(peak, 4 * mean);
    return displayMax;
}

std::int64_t Histogram::totalCount()
{
    if (displayMax < 0)
        updateStats();
    return total;
}

void Histogram::resampleTo(Histogram& target, int n) const
{
    const int m = int(bins.size());
    if (m == n) {
        target = *this;
        return;
    }
    target.channel = channel;
    target.bins.assign(size_t(std::max(0, n)), 0u);
    target.peak = target.mean = target.total = 0;
    target.displayMax = -1;
    if (n < 1 || m == 0)
        return;
    if (m > n) {
        const double step = double(n) / double(m);
        double pos = 0.0;
        for (int i = 0; i < m; ++i) {
            const std::uint32_t c = bins[size_t(i)];
            const int a = std::min(n - 1, int(pos));
            pos += step;
            const int b = int(pos);
            if (a == b || b >= n) {
                addSaturated(target.bins[size_t(a)], c);
            } else {
                const double f = (pos - b) / step;
                addSaturated(target.bins[size_t(a)], std::uint64_t((1.0 - f) * c));
                addSaturated(target.bins[size_t(b)], std::uint64_t(f * c));
            }
        }
    } else {
        const double step = double(m) / double(n);
        double pos = 0.0;
        for (int k = 0; k < n; ++k) {
            addSaturated(target.bins[size_t(k)], bins[size_t(std::min(m - 1, int(pos)))]);
            pos += step;
        }
    }
}

void HistogramData::ChannelStat::reset()
{
    histogram.bins.assign(kBins, 0u);
    histogram.peak = histogram.mean = histogram.total = 0;
    histogram.displayMax = -1;
}

HistogramData::~HistogramData()
{
    while (!m_stats.empty())
        m_stats.pop_back();
}

void HistogramData::makePrivate(StatRef& ref)
{
    if (ref && ref->refCount() >= 2)
        ref = StatRef(new ChannelStat(*ref));
}

void HistogramData::setChannels(ChannelSet ids)
{
    m_channels = ids;
    m_dirty = true;
    const ChannelSet luma = channelBit(LumaChannel);
    if ((ids & luma) && popCount(ids) >= 2) {
        const ChannelSet colour = ids & ColorChannelsSet;
        if (colour != RgbSet && colour != CmykSet)
            m_channels &= ~luma;
    }
    for (StatRef& ref : m_stats)
        makePrivate(ref);
}

HistogramData::StatRef& HistogramData::findStat(int id)
{
    for (StatRef& ref : m_stats) {
        if (ref->histogram.channel == id) {
            makePrivate(ref);
            return ref;
        }
    }
    // One per thread: counts on different threads must not share the slot they may clear.
    static thread_local StatRef none;
    none.reset();
    return none;
}

void HistogramData::prepareStat(StatRef& ref, int id)
{
    if (!ref) {
        m_stats.emplace_back(new ChannelStat(id));
        m_stats.back()->reset();
        return;
    }
    ref->reset();
}

void HistogramData::countChannel(int id, const DataChannel* channel, const DataChannel* mask,
                                 ProgressData* progress)
{
    StatRef& ref = findStat(id);
    if (!ref || !channel || channel->width() < 1 || channel->height() < 1 || !sameGrid(channel, mask))
        return;
    ref->histogram.invalidate();
    Histogram& hist = ref->histogram;
    withTypes(channel->type(), mask, [&](auto m, auto t) {
        countChannelTiles<decltype(m), decltype(t)>(hist, channel, mask, progress);
    });
}

void HistogramData::countComposite(ChannelStat* const* stats, const DataChannel* const* channels, int n,
                                   const DataChannel* mask, ProgressData* progress)
{
    if (n != 3 && n != 4)
        return;
    for (int k = 0; k < n; ++k)
        if (!channels[k] || channels[k]->type() != channels[0]->type() ||
            !sameGrid(channels[0], channels[k]) || channels[k]->width() < 1 || channels[k]->height() < 1)
            return;
    if (!sameGrid(channels[0], mask))
        return;
    withTypes(channels[0]->type(), mask, [&](auto m, auto t) {
        countCompositeTiles<decltype(m), decltype(t)>(stats, channels, n, mask, progress);
    });
}

void HistogramData::compute(const PixelPlane& plane, ProgressData* progress)
{
    if (!m_dirty)
        return;
    m_stats.erase(std::remove_if(m_stats.begin(), m_stats.end(),
                                 [&](const StatRef& r) {
                                     return !(m_channels &
                                              channelBit(std::uint32_t(r->histogram.channel) & 31));
                                 }),
                  m_stats.end());

    ChannelSet counted = 0;
    for (int id = 0; id < 32; ++id) {
        if (id == SumChannel || id == LumaChannel || !(m_channels & channelBit(std::uint32_t(id))))
            continue;
        StatRef ref = findStat(id);
        prepareStat(ref, id);
        counted |= channelBit(std::uint32_t(id));
    }
    const ChannelSet colour = counted & ColorChannelsSet;
    for (int id : {LumaChannel, SumChannel}) {
        if (m_channels & channelBit(std::uint32_t(id))) {
            StatRef ref = findStat(id);
            prepareStat(ref, id);
        }
    }

    ChannelSet composite = 0;
    if ((m_channels & channelBit(LumaChannel)) && (colour == RgbSet || colour == CmykSet)) {
        // Only channels of one element type and size can be walked together; otherwise each is
        // counted alone and the luminosity stays empty.
        composite = colour;
        const DataChannel* first = plane.channel(colour == RgbSet ? ChannelRed : ChannelCyan);
        for (std::uint32_t id = 1; id < 32; ++id) {
            if (!(colour & channelBit(id)))
                continue;
            const DataChannel* ch = plane.channel(id);
            if (!first || !ch || ch->type() != first->type() || !sameGrid(first, ch))
                composite = 0;
        }
    }

    ProgressStage stage(progress);
    const ChannelSet individual = counted & ~composite;
    const int parts = popCount(individual) + (composite ? 1 : 0);
    const double weight = parts > 0 ? 1.0 / parts : 1.0;
    const DataChannel* mask =
        (plane.channels(0x7FFFFFFE) & channelBit(ChannelAlpha)) ? plane.channel(ChannelAlpha) : nullptr;

    for (std::uint32_t id = 0; id < 32; ++id) {
        if (!(individual & channelBit(id)))
            continue;
        if (progress)
            progress->setNextWeight(weight);
        if (id == ChannelAlpha)
            countChannel(int(id), plane.channel(id), nullptr, progress);
        else
            countChannel(int(id), plane.channel(id), mask, progress);
        if (progressCancelled(progress))
            return;
    }

    if (composite) {
        ChannelStat* stats[5];
        const DataChannel* channels[4];
        int n = 0;
        for (std::uint32_t id = 1; id < 32; ++id) {
            if (!(composite & channelBit(id)))
                continue;
            channels[n] = plane.channel(id);
            stats[n] = findStat(int(id)).get();
            stats[n]->histogram.invalidate();
            ++n;
        }
        stats[n] = findStat(LumaChannel).get();
        stats[n]->histogram.invalidate();
        if (progress)
            progress->setNextWeight(weight);
        countComposite(stats, channels, n, mask, progress);
        if (progressCancelled(progress))
            return;
    }

    StatRef& sum = findStat(SumChannel);
    if (sum) {
        sum->reset();
        const ChannelSet summed = composite ? composite : individual;
        for (const StatRef& ref : m_stats) {
            const int id = ref->histogram.channel;
            if (ref == sum || !(summed & channelBit(std::uint32_t(id) & 31)) ||
                ref->histogram.bins.size() != sum->histogram.bins.size())
                continue;
            for (size_t b = 0; b < sum->histogram.bins.size(); ++b)
                addSaturated(sum->histogram.bins[b], ref->histogram.bins[b]);
        }
    }
    m_dirty = false;
}

} // namespace Zenfa::DataStorage
