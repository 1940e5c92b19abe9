#pragma once
// The colour test of the tiled seed fill for the colour-similarity brush: a pixel joins the
// region when its colour is close to the colour at the run's seed.

#include "pixels/DataChannel.h"
#include "pixels/SeedWave.h"

#include <cstdint>
#include <vector>

namespace Zenfa::DataStorage {
class PixelPlane;
}

namespace Zenfa {

// The distance between a colour v and the seed colour s is the sum over the colour channels of
// (v - s)^2 / divisor, each term divided on its own in integers; the divisor is 13 for the
// lightness channel (id 9) and 1 otherwise. A colour is similar when the distance is below the
// threshold, so a threshold of 0 or less accepts nothing.
//
// The map channel and the source plane are borrowed and must outlive the object. Both must have
// one size and the colour channels (ids 1..12) 8-bit elements; otherwise the object is not usable:
// it accepts no pixel and reports the mismatch as a warning when the fill prepares a tile.
template <class T> class cByColorPotting : public DataStorage::cSeedWave {
public:
    cByColorPotting(DataStorage::DataChannel* map, const DataStorage::PixelPlane* source, int threshold);
    ~cByColorPotting() override;

    // The fill's marks; the untouched one is kept here too, for the uniform-tile rule below.
    void setParameters(int untouched, int accept, int reject);

    bool usable() const { return m_usable; }
    int channelCount() const { return m_count; }
    // The colour test against the current seed colour, for a colour of channelCount() values.
    bool isSimilar(const T* colour) const { return isSimilarTo(m_seed.data(), colour); }
    // The same test against another reference colour of channelCount() values.
    bool isSimilarTo(const std::uint32_t* reference, const T* colour) const
    {
        return distance(reference, colour) < m_threshold;
    }
    // The source's colour channels in ascending id, as the colours above order them.
    const std::vector<const DataStorage::DataChannel*>& colourChannels() const { return m_channels; }
    // The seed colour of the last run, or of the last setSeed; zeros before either.
    const std::vector<std::uint32_t>& seedColour() const { return m_seed; }

    // Reads the seed colour at p (inside the source); the fill calls it at the start of each run.
    void setSeed(const IPoint& p) override;

protected:
    bool testPoint(const IPoint& p) override;
    // The same answers as testPoint, sixteen 8-bit pixels at a time where the threshold fits the
    // 16-bit sums.
    int testRun(int y, int from, int to) override;
    // A tile uniform in every colour channel, unless the run's seed colour rejects it while its map
    // tile already holds marks: deciding such a tile whole would overwrite those marks with rejects
    // (and then with untouched), so it is grown pixel by pixel and only its untouched pixels are
    // rejected. The answer is kept per tile for the run, as the fill requires.
    bool isTileUniform(int tileNum) override;
    bool testTile(int tileNum) override;
    void prepareTile(int tileNum) override;

private:
    int distance(const std::uint32_t* reference, const T* v) const;

    int m_threshold;
    int m_count = 0;
    std::vector<std::uint32_t> m_seed;
    std::vector<DataStorage::DataChannel::TileReadOnly> m_readers;
    std::vector<const T*> m_tileData;
    std::vector<int> m_divisors;

    DataStorage::DataChannel* m_map;
    std::vector<const DataStorage::DataChannel*> m_channels;
    std::uint8_t m_untouched = 0;
    bool m_usable = true;
    bool m_prepared = false;
    // Per tile for the current run: 0 not asked yet, 1 decided whole, 2 grown pixel by pixel.
    std::vector<std::uint8_t> m_uniformAnswer;
};

extern template class cByColorPotting<unsigned char>;

} // namespace Zenfa
