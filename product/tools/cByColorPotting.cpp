#include "product/tools/cByColorPotting.h"

#include "pixels/PixelPlane.h"

#include <QtGlobal>

namespace Zenfa {

using DataStorage::DataChannel;

namespace {

constexpr DataStorage::ChannelSet kColourChannels = 0x1FFE;
constexpr std::uint32_t kLightness = 9;

inline int elementIndex(const IPoint& p)
{
    return (p.x & 63) + 64 * (p.y & 63);
}

} // namespace

template <class T>
cByColorPotting<T>::cByColorPotting(DataChannel* map, const DataStorage::PixelPlane* source, int threshold)
    : cSeedWave(map), m_threshold(threshold), m_map(map)
{
    const DataStorage::ChannelSet set = source ? source->channels(kColourChannels) : 0;
    for (std::uint32_t id = 1; id <= 12; ++id)
        if (set & (1u << id))
            ++m_count;
    qWarning("cByColorPotting( %dx%d, %d )\n", source ? source->width() : 0, source ? source->height() : 0,
             threshold);
    m_seed.assign(std::size_t(m_count), 0);
    m_tileData.assign(std::size_t(m_count), nullptr);
    m_readers.reserve(std::size_t(m_count));
    m_usable = map && source && map->size() == source->size();
    for (std::uint32_t id = 1; id <= 12; ++id) {
        if (!(set & (1u << id)))
            continue;
        const DataChannel* channel = source->channel(id);
        m_channels.push_back(channel);
        m_readers.emplace_back(channel, DataChannel::NoTile);
        m_divisors.push_back(id == kLightness ? 13 : 1);
        if (channel->type() != -1 || !map || channel->size() != map->size())
            m_usable = false;
    }
    if (map)
        m_uniformAnswer.assign(map->tileCount(), 0);
}

template <class T> cByColorPotting<T>::~cByColorPotting()
{
    // The readers let their tiles go before the fill's own part goes.
    m_readers.clear();
}

template <class T> void cByColorPotting<T>::setParameters(int untouched, int accept, int reject)
{
    cSeedWave::setParameters(untouched, accept, reject);
    m_untouched = std::uint8_t(untouched);
}

template <class T> int cByColorPotting<T>::distance(const std::uint32_t* reference, const T* v) const
{
    int d = 0;
    for (int k = 0; k < m_count; ++k) {
        const int diff = int(v[k]) - int(reference[k]);
        d += diff * diff / m_divisors[std::size_t(k)];
    }
    return d;
}

template <class T> void cByColorPotting<T>::setSeed(const IPoint& p)
{
    std::fill(m_uniformAnswer.begin(), m_uniformAnswer.end(), std::uint8_t(0));
    if (!m_usable)
        return;
    const std::uint32_t tile =
        std::uint32_t((p.y >> 6) * int(m_channels.empty() ? 0 : m_channels[0]->tilesAcross()) + (p.x >> 6));
    for (int k = 0; k < m_count; ++k) {
        DataChannel::TileReadOnly reader(m_channels[std::size_t(k)], tile);
        m_seed[std::size_t(k)] = reader.isBound() ? reader.template elements<T>()[elementIndex(p)] : 0;
    }
}

template <class T> void cByColorPotting<T>::prepareTile(int tileNum)
{
    m_prepared = false;
    if (m_count == 0)
        return;
    const int tileCount = int(m_channels[0]->tileCount());
    if (!m_usable || tileNum < 0 || tileNum >= tileCount) {
        // The source and the map do not share one size (an image not prepared yet, say): the
        // footprint grows nothing instead of ending the program.
        qWarning("cByColorPotting::prepareTile( %d ), tileCount = %d\n", tileNum, tileCount);
        return;
    }
    for (int k = 0; k < m_count; ++k) {
        m_readers[std::size_t(k)].switchTo(std::uint32_t(tileNum));
        m_tileData[std::size_t(k)] = m_readers[std::size_t(k)].template elements<T>();
    }
    m_prepared = true;
}

template <class T> bool cByColorPotting<T>::testPoint(const IPoint& p)
{
    if (!m_usable)
        return false;
    if (m_count == 0)
        return 0 < m_threshold;
    if (!m_prepared)
        return false;
    const int i = elementIndex(p);
    T v[12];
    for (int k = 0; k < m_count; ++k)
        v[k] = m_tileData[std::size_t(k)][i];
    return isSimilar(v);
}

template <class T> bool cByColorPotting<T>::isTileUniform(int tileNum)
{
    if (!m_usable || tileNum < 0 || std::size_t(tileNum) >= m_uniformAnswer.size())
        return false;
    std::uint8_t& answer = m_uniformAnswer[std::size_t(tileNum)];
    if (answer == 0) {
        bool uniform = true;
        for (const DataChannel* channel : m_channels)
            if (!channel->isTileUniform(std::uint32_t(tileNum))) {
                uniform = false;
                break;
            }
        if (uniform && !testTile(tileNum)) {
            std::uint8_t mark = m_untouched;
            const bool untouchedTile = m_map->isTileUniform(std::uint32_t(tileNum)) &&
                                       (m_map->tileValue(std::uint32_t(tileNum), &mark), mark == m_untouched);
            if (!untouchedTile)
                uniform = false;
        }
        answer = uniform ? 1 : 2;
    }
    return answer == 1;
}

template <class T> bool cByColorPotting<T>::testTile(int tileNum)
{
    if (!m_usable)
        return false;
    T v[12];
    for (int k = 0; k < m_count; ++k)
        m_channels[std::size_t(k)]->tileValue(std::uint32_t(tileNum), &v[k]);
    return isSimilar(v);
}

template class cByColorPotting<unsigned char>;

} // namespace Zenfa
