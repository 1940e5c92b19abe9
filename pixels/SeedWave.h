#pragma once
// A flood fill over an 8-bit mark channel that works one 64 x 64 tile at a time: the wave runs
// inside one tile, points that step over a tile edge wait in the neighbouring tile's queue, and
// tiles are visited in sweeps until no queue holds points. A subclass decides which pixels belong
// to the fill; a tile whose source is the same everywhere is decided as a whole.

#include "frame/Rect.h"

#include <memory>

namespace Zenfa::DataStorage {

class DataChannel;
struct cSeedWavePrivate;

// Each mark byte is unvisited, accepted or rejected. A run leaves accepted marks on the filled
// pixels and turns the rejected marks it made back into unvisited ones, so a later run (another
// seed, another reference) tests them again; accepted pixels stop later waves like a wall. A tile
// with uniform source is the exception: its whole mark tile is overwritten unless it already
// holds one mark throughout.
//
// The mark channel must keep its size while the object exists, and one thread at a time uses it.
class cSeedWave {
public:
    explicit cSeedWave(DataChannel* marks);
    virtual ~cSeedWave();
    cSeedWave(const cSeedWave&) = delete;
    cSeedWave& operator=(const cSeedWave&) = delete;

    // Stores the low byte of each mark; defaults are 0, 1, 2.
    void setParameters(int unvisited, int accepted, int rejected);
    // Fills 4-connected from the seed (nothing on a mark channel that is not 8-bit). maxSteps > 0 limits the
    // number of wave generations over the whole run (uniform tiles are not counted); otherwise there is no
    // limit. A seed outside the channel changes nothing, and neither do marks that are not pairwise different
    // (such a wave would never end).
    void run(const IPoint& seed, int maxSteps);

    // Bounds of the pixels the last run filled, plus its seed pixel; empty before the first run.
    IRect filledRect;

protected:
    // Whether the pixel belongs to the fill. Called only for unvisited pixels, at most once per
    // pixel and run, always inside the channel and inside the tile last given to prepareTile.
    virtual bool testPoint(const IPoint& point) = 0;
    // Whether the source data of the tile are one value; the answer must not change during a run.
    virtual bool isTileUniform(int tileNum) = 0;
    // For a tile with uniform source whose mark tile is not wholly marked: whether it belongs to
    // the fill (the answer testPoint would give for its pixels). No prepareTile precedes it.
    virtual bool testTile(int tileNum) = 0;
    // Called before the testPoint calls of each pixel wave in a tile.
    virtual void prepareTile(int tileNum) = 0;
    // Called once per run, after the seed is queued and before any test.
    virtual void setSeed(const IPoint& seed);

private:
    friend struct cSeedWavePrivate;
    std::unique_ptr<cSeedWavePrivate> d;
};

} // namespace Zenfa::DataStorage
