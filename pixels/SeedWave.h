#pragma once
// A flood fill over an 8-bit mark channel that works one 64 x 64 tile at a time: the wave runs
// inside one tile, points that step over a tile edge wait in the neighbouring tile's queue, and
// tiles are visited in sweeps until no queue holds points. A subclass decides which pixels belong
// to the fill; a tile whose source is the same everywhere is decided as a whole.

#include "frame/Rect.h"

#include <algorithm>
#include <cstdint>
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
    // How many pixels of row y, taken one after another from x = from towards x = to (to itself
    // excluded; leftwards when to < from), pass before the first that does not. The run without a
    // step limit asks this instead of testPoint; the pixels lie as testPoint's do, all unvisited,
    // and from != to. The walk marks the passing ones and the first failing one; any pixel after
    // that counts as not tested and may be offered again. The default asks testPoint pixel by
    // pixel up to the first refusal; a subclass whose test has no side effects may test the whole
    // run at once (see passingRun).
    virtual int testRun(int y, int from, int to);
    // The pass bits of whole rows of the prepared tile, for a subclass whose test has no side
    // effects: bits[i] gets bit x set when the pixel at column x of the tile's row top + i passes,
    // for i below rows (top is the tile's first row, rows the number of its rows inside the
    // channel). Bits of columns beyond the channel's edge are ignored. Unlike testPoint, this asks
    // about every pixel of those rows, whatever its mark, and a tile may be asked again when the
    // run comes back to it. The run without a step limit asks this first and fills the tile from
    // the bits; the default answers false, and the run then tests through testRun.
    virtual bool testRows(int top, int rows, std::uint64_t* bits);
    // Whether the source data of the tile are one value; the answer must not change during a run.
    virtual bool isTileUniform(int tileNum) = 0;
    // For a tile with uniform source whose mark tile is not wholly marked: whether it belongs to
    // the fill (the answer testPoint would give for its pixels). No prepareTile precedes it.
    virtual bool testTile(int tileNum) = 0;
    // Called before the testPoint calls of each pixel wave in a tile.
    virtual void prepareTile(int tileNum) = 0;
    // Called once per run, after the seed is queued and before any test.
    virtual void setSeed(const IPoint& seed);

    // The answer of testRun from pass bits of sixteen pixels at a time: blockBits(offset) gives bit
    // i set when the pixel at offset + i of the prepared tile's row passes, for offset 0, 16, 32
    // or 48. Blocks are asked in the direction of the run and only as far as the run needs.
    template <class BlockBits> static int passingRun(int from, int to, BlockBits blockBits);

private:
    friend struct cSeedWavePrivate;
    std::unique_ptr<cSeedWavePrivate> d;
};

template <class BlockBits> int cSeedWave::passingRun(int from, int to, BlockBits blockBits)
{
    const int origin = from & 63;
    if (to > from) {
        const int length = to - from;
        int block = origin & ~15;
        // The run's pixels of the first block, the first of them at bit 0.
        std::uint32_t bits = std::uint32_t(blockBits(block)) >> (origin - block);
        int count = 0, room = 16 - (origin - block);
        for (;;) {
            const std::uint32_t failing = ~bits & ((1u << room) - 1);
            if (failing)
                return std::min(count + __builtin_ctz(failing), length);
            count += room;
            if (count >= length)
                return length;
            block += 16;
            bits = std::uint32_t(blockBits(block));
            room = 16;
        }
    }
    const int length = from - to;
    int block = origin & ~15;
    // The run's pixels of the first block, the first of them at bit 15.
    std::uint32_t bits = (std::uint32_t(blockBits(block)) << (15 - (origin - block))) & 0xFFFFu;
    int count = 0, room = origin - block + 1;
    for (;;) {
        const std::uint32_t failing = ~bits & 0xFFFFu & ~((1u << (16 - room)) - 1);
        if (failing)
            return std::min(count + __builtin_clz(failing) - 16, length);
        count += room;
        if (count >= length)
            return length;
        block -= 16;
        bits = std::uint32_t(blockBits(block)) & 0xFFFFu;
        room = 16;
    }
}

} // namespace Zenfa::DataStorage
