/*
 * Decides, for a tiled seed fill, which pixels are close enough in colour to the seed pixel. The
 * constructor collects the source's colour channels into parallel lists of readers, divisors and
 * seed values; setSeed then loads the reference colour, and prepareTile points the readers at one
 * tile before testPoint or testRun looks at its pixels. Uniform tiles can be settled whole through
 * isTileUniform and testTile, with the answer remembered until the next setSeed. One distance
 * formula underlies all of these, and the SSE2 path in testRun has to give the same results as the
 * scalar one.
 */
#include "product/tools/cByColorPotting.h"

#include "pixels/PixelPlane.h"

#include <QtGlobal>

#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Zenfa {

using DataStorage::DataChannel;

namespace {

// Bits 1 to 12, matching the id loops below, which test bit id for each channel.
constexpr DataStorage::ChannelSet kColourChannels = 0x1FFE;
constexpr std::uint32_t kLightness = 9;

// Index of a pixel within its 64 by 64 tile, stored row by row: (70, 130) becomes column 6 of row
// 2, so 6 + 64 * 2 = 134.
inline int elementIndex(const IPoint& p)
{
    return (p.x & 63) + 64 * (p.y & 63);
}

} // namespace

template <class T>
cByColorPotting<T>::cByColorPotting(DataChannel* map, const DataStorage::PixelPlane* source, int threshold)
    : cSeedWave(map), m_threshold(threshold), m_map(map)
{
    // A null source gives an empty set and so no channels; m_usable becomes false below, and the
    // tests then reject.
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
        // The readers start without a tile; prepareTile binds them.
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

// Each term is divided and truncated before it is added. A lightness difference of 10 gives 100 /
// 13 = 7 and a difference of 3 in another channel gives 9, so the distance is 16 and a threshold
// of 17 accepts it. Twelve byte channels reach at most 12 * 65025, well within an int.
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
    // The remembered answers depend on the seed colour, so a new seed makes them all stale.
    std::fill(m_uniformAnswer.begin(), m_uniformAnswer.end(), std::uint8_t(0));
    if (!m_usable)
        return;
    // Tiles are numbered row by row: with 10 tiles across, (70, 130) lies in tile 2 * 10 + 1 = 21.
    const std::uint32_t tile =
        std::uint32_t((p.y >> 6) * int(m_channels.empty() ? 0 : m_channels[0]->tilesAcross()) + (p.x >> 6));
    for (int k = 0; k < m_count; ++k) {
        // A separate reader is used so that m_readers and the pointers in m_tileData stay on the
        // prepared tile.
        DataChannel::TileReadOnly reader(m_channels[std::size_t(k)], tile);
        m_seed[std::size_t(k)] = reader.isBound() ? reader.template elements<T>()[elementIndex(p)] : 0;
    }
}

template <class T> void cByColorPotting<T>::prepareTile(int tileNum)
{
    // Cleared first, so that after an early return testPoint rejects pixels instead of reading the
    // previous tile's data.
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
        // The pointer is fetched again after each switch, because it belongs to the tile the
        // reader is bound to.
        m_tileData[std::size_t(k)] = m_readers[std::size_t(k)].template elements<T>();
    }
    m_prepared = true;
}

template <class T> bool cByColorPotting<T>::testPoint(const IPoint& p)
{
    if (!m_usable)
        return false;
    // With no channels the distance is 0, which is below any positive threshold. This comes before
    // the m_prepared test because prepareTile leaves that flag false when there are no channels.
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

template <class T> int cByColorPotting<T>::testRun(int y, int from, int to)
{
#if defined(__SSE2__)
    // Squares of byte differences fit 16 bits and the sums saturate there, which keeps the answer
    // for a threshold up to 65535: a saturated sum is not below it, and neither is the true one.
    if constexpr (std::is_same_v<T, unsigned char>) {
        if (m_usable && m_prepared && m_count > 0 && m_threshold > 0 && m_threshold <= 65535) {
            const int rowStart = (y & 63) * 64;
            const __m128i zero = _mm_setzero_si128();
            // The test "sum < threshold" becomes "sum <= threshold - 1"; with the threshold
            // between 1 and 65535 the limit fits an unsigned 16-bit lane.
            const __m128i limit = _mm_set1_epi16(short(m_threshold - 1));
            // floor(q / 13) for every q below 65536 is (q * 40330) >> 19.
            const __m128i thirteenth = _mm_set1_epi16(short(40330));
            return passingRun(from, to, [&](int offset) {
                __m128i low = zero, high = zero;
                for (int k = 0; k < m_count; ++k) {
                    const __m128i v = _mm_loadu_si128(
                        reinterpret_cast<const __m128i*>(m_tileData[std::size_t(k)] + rowStart + offset));
                    const __m128i s = _mm_set1_epi8(char(m_seed[std::size_t(k)]));
                    // Absolute difference of unsigned bytes: one of the two saturating
                    // subtractions is 0, so the OR yields the other.
                    const __m128i d = _mm_or_si128(_mm_subs_epu8(v, s), _mm_subs_epu8(s, v));
                    __m128i dl = _mm_unpacklo_epi8(d, zero), dh = _mm_unpackhi_epi8(d, zero);
                    dl = _mm_mullo_epi16(dl, dl);
                    dh = _mm_mullo_epi16(dh, dh);
                    if (m_divisors[std::size_t(k)] != 1) {
                        // The high half of the product is a shift by 16, and 3 more make 19. For q
                        // = 100 the product is 4033000, its high half 61, and 61 >> 3 = 7, equal
                        // to 100 / 13.
                        dl = _mm_srli_epi16(_mm_mulhi_epu16(dl, thirteenth), 3);
                        dh = _mm_srli_epi16(_mm_mulhi_epu16(dh, thirteenth), 3);
                    }
                    low = _mm_adds_epu16(low, dl);
                    high = _mm_adds_epu16(high, dh);
                }
                // The saturating subtraction leaves 0 exactly when the sum doesn't exceed the
                // limit. Packing then narrows each all-ones lane to an all-ones byte, so the mask
                // has one bit per pixel, lowest bit first.
                const __m128i passLow = _mm_cmpeq_epi16(_mm_subs_epu16(low, limit), zero);
                const __m128i passHigh = _mm_cmpeq_epi16(_mm_subs_epu16(high, limit), zero);
                return _mm_movemask_epi8(_mm_packs_epi16(passLow, passHigh));
            });
        }
    }
#endif
    return cSeedWave::testRun(y, from, to);
}

template <class T> bool cByColorPotting<T>::isTileUniform(int tileNum)
{
    if (!m_usable || tileNum < 0 || std::size_t(tileNum) >= m_uniformAnswer.size())
        return false;
    // Worked out on the first request of a run and then kept, so marks written to the map later in
    // the run don't change the answer.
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
            // The comma expression first fills mark from the map tile and then compares it; it is
            // reached only if the map tile is uniform.
            const bool untouchedTile = m_map->isTileUniform(std::uint32_t(tileNum)) &&
                                       (m_map->tileValue(std::uint32_t(tileNum), &mark), mark == m_untouched);
            if (!untouchedTile)
                uniform = false;
        }
        answer = uniform ? 1 : 2;
    }
    return answer == 1;
}

// Reads one value per channel for the whole tile, so the answer holds for every pixel only if all
// channels are uniform there; isTileUniform checks that before calling it.
template <class T> bool cByColorPotting<T>::testTile(int tileNum)
{
    if (!m_usable)
        return false;
    T v[12];
    for (int k = 0; k < m_count; ++k)
        m_channels[std::size_t(k)]->tileValue(std::uint32_t(tileNum), &v[k]);
    return isSimilar(v);
}

// The member definitions live in this file, so another element type needs its own instantiation
// here.
template class cByColorPotting<unsigned char>;

} // namespace Zenfa
