// Masks, sources, seeds, step limits and labelling options from fuzzed bytes: the connected-region
// labelling and the tile-aware seed fill are checked against plain breadth-first searches. Any
// mismatch traps.

#include "fuzz/FuzzReader.h"
#include "fuzz/TileSweep.h"
#include "pixels/ConnectedRegions.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/SeedWave.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

using fuzz::Reader;

// The stream becomes one mask, which is used twice. findRegions labels it, and components() walks
// a flat copy of the same pixels, numbering regions in the same order so that results can be
// compared by index. Fill then runs the seed fill over that mask, first several times on shared
// marks, where its own hooks do the checking, and once more on fresh marks, where the outcome is
// compared pixel by pixel. The order of the reads from Reader decides what each input byte means.
void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// A w x h byte image: a few byte values spread by the fuzzed stream, with whole tiles set to one
// value where the stream says so.
DataChannel makeChannel(Reader& r, int w, int h)
{
    std::vector<uint8_t> v(size_t(w) * h);
    uint8_t alphabet[4];
    for (uint8_t& a : alphabet)
        a = r.take<uint8_t>();
    // One stream byte sets four pixels, two bits each, lowest bits first: 0xE4 picks alphabet
    // entries 0, 1, 2, 3. The inner bound cuts off the last group when w * h is no multiple of 4.
    for (size_t i = 0; i < v.size(); i += 4) {
        const uint8_t b = r.take<uint8_t>();
        for (size_t j = 0; j < 4 && i + j < v.size(); ++j)
            v[i + j] = alphabet[(b >> (2 * j)) & 3];
    }
    DataChannel ch(ISize(w, h), TypeU8);
    setData(ch, ch.rect(), v.data(), unsigned(w), 1);
    // Must follow setData, which would overwrite these tiles. The limit of 32 keeps the shift
    // within the width of the bit word.
    const uint32_t uniformBits = r.take<uint32_t>();
    for (uint32_t t = 0; t < ch.tileCount() && t < 32; ++t)
        if (uniformBits & (1u << t))
            ch.setTileValue(t, &alphabet[t & 3]);
    return ch;
}

// Row-major copy without padding, so pixel (x, y) is at y * width + x. It reads the channel back,
// so the tiles set to one value are included.
std::vector<uint8_t> contents(const DataChannel& ch)
{
    std::vector<uint8_t> out(size_t(ch.width()) * ch.height());
    getData(ch, ch.rect(), out.data(), unsigned(ch.width()), 1);
    return out;
}

// Component ids by BFS; regions are numbered in tile scan order.
int components(const std::vector<uint8_t>& m, int w, int h, bool eight,
               const std::function<bool(uint8_t)>& fg, std::vector<int>& id, std::vector<uint32_t>& area)
{
    // -1 means not reached yet, and after the scan it is left only on background pixels.
    id.assign(m.size(), -1);
    area.clear();
    int count = 0;
    // The scan order is part of the result, since the caller matches regions by index. A region
    // takes its number from its first pixel in tile order: one starting at (0, 63) comes before
    // one starting at (64, 0).
    for (int ty = 0; ty * 64 < h; ++ty)
        for (int tx = 0; tx * 64 < w; ++tx)
            for (int y = ty * 64; y < std::min(h, ty * 64 + 64); ++y)
                for (int x = tx * 64; x < std::min(w, tx * 64 + 64); ++x) {
                    if (!fg(m[size_t(y) * w + x]) || id[size_t(y) * w + x] >= 0)
                        continue;
                    std::deque<IPoint> q{IPoint(x, y)};
                    id[size_t(y) * w + x] = count;
                    uint32_t a = 0;
                    while (!q.empty()) {
                        const IPoint p = q.front();
                        q.pop_front();
                        ++a;
                        for (int dy = -1; dy <= 1; ++dy)
                            for (int dx = -1; dx <= 1; ++dx) {
                                // Skips the pixel itself and, with four neighbours, the diagonals,
                                // where dx and dy are both nonzero.
                                if ((!dx && !dy) || (!eight && dx && dy))
                                    continue;
                                const int nx = p.x + dx, ny = p.y + dy;
                                if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                                    continue;
                                const size_t k = size_t(ny) * w + nx;
                                if (id[k] < 0 && fg(m[k])) {
                                    // Marked when queued, not when popped, so no pixel enters the
                                    // queue twice and the area counts it once.
                                    id[k] = count;
                                    q.push_back(IPoint(nx, ny));
                                }
                            }
                    }
                    area.push_back(a);
                    ++count;
                }
    return count;
}

// Answers the fill's questions about the source and checks how they are asked. Single points come
// from the flat copy, whole tiles from the channel. The source is held by reference and must
// outlive this object.
class Fill : public cSeedWave {
public:
    Fill(DataChannel* marks, const DataChannel& source, uint8_t threshold)
        : cSeedWave(marks), source(source), pixels(contents(source)), threshold(threshold)
    {
    }
    bool testPoint(const IPoint& p) override
    {
        check(source.rect().contains(p));
        // The tile holding p must be the one last given to prepareTile. With 3 tiles across, (70,
        // 130) lies in tile 2 * 3 + 1 = 7. The initial -1 matches no tile, so a point tested
        // before any prepareTile traps.
        check((p.y >> 6) * int(source.tilesAcross()) + (p.x >> 6) == prepared);
        return pixels[size_t(p.y) * source.width() + p.x] < threshold;
    }
    bool isTileUniform(int t) override { return source.isTileUniform(uint32_t(t)); }
    bool testTile(int t) override
    {
        uint8_t v = 0;
        source.tileValue(uint32_t(t), &v);
        return v < threshold;
    }
    void prepareTile(int t) override { prepared = t; }

    const DataChannel& source;
    std::vector<uint8_t> pixels;
    uint8_t threshold;
    int prepared = -1;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::TileSweep sweep;
    Reader r{data, size};
    const int w = 1 + r.take<uint8_t>() % 160;
    const int h = 1 + r.take<uint8_t>() % 160;
    // Ranges over 0 to 299. Above 255 no byte can match, so mode 1 makes the whole mask foreground
    // and the other modes leave none.
    const int value = int(r.take<uint16_t>() % 300);
    const int mode = r.take<uint8_t>() % 3;
    // The flags are not passed to components(), so labels and areas must agree with it under all
    // eight combinations.
    const int flags = r.take<uint8_t>() % 8;
    const int connectivity = r.take<uint8_t>() % 3;
    const DataChannel mask = makeChannel(r, w, h);

    DataChannel labels;
    std::vector<RegionInfo> regions;
    check(findRegions(labels, regions, mask, value, mode, flags, connectivity));
    const std::vector<uint8_t> m = contents(mask);
    std::vector<int> id;
    std::vector<uint32_t> area;
    const int count = components(
        m, w, h, connectivity == 1, [&](uint8_t b) { return mode == 1 ? int(b) != value : int(b) == value; },
        id, area);
    // Must come before the loops below, which use component ids as indexes into regions.
    check(int(regions.size()) == count);
    std::vector<uint32_t> lab(m.size());
    getData(labels, labels.rect(), lab.data(), unsigned(w * 4), 1);
    for (size_t k = 0; k < m.size(); ++k) {
        // Label 0 is reserved for background. Other labels need not equal the index, only the
        // label stored in the region's entry.
        check((lab[k] == 0) == (id[k] < 0));
        if (id[k] >= 0)
            check(regions[size_t(id[k])].label == lab[k]);
    }
    for (int i = 0; i < count; ++i)
        check(regions[size_t(i)].area == area[size_t(i)]);

    // Seed fill from a few seeds with and without a step limit.
    const uint8_t threshold = r.take<uint8_t>();
    DataChannel marks(ISize(w, h), TypeU8);
    Fill fill(&marks, mask, threshold);
    fill.setParameters(r.take<uint8_t>() % 3, 255, 1);
    const int runs = 1 + r.take<uint8_t>() % 3;
    for (int i = 0; i < runs; ++i) {
        // The remainder keeps the sign, so for w = 10 x runs from -11 to 11 and seeds can fall
        // outside on either side.
        const IPoint seed(int(r.take<int16_t>()) % (w + 2), int(r.take<int16_t>()) % (h + 2));
        // From -100 to 155, so negative, zero and positive limits all occur.
        const int limit = int(r.take<uint8_t>()) - 100;
        fill.run(seed, limit);
    }
    // With no limit, from clear marks, the fill is the BFS component of the seed.
    DataChannel fresh(ISize(w, h), TypeU8);
    Fill clean(&fresh, mask, threshold);
    clean.setParameters(0, 255, 1);
    const IPoint seed(r.take<uint8_t>() % w, r.take<uint8_t>() % h);
    clean.run(seed, -1);
    std::vector<int> fid;
    std::vector<uint32_t> farea;
    components(
        m, w, h, false, [&](uint8_t b) { return b < threshold; }, fid, farea);
    const std::vector<uint8_t> f = contents(fresh);
    // The seed lies inside the image, so the index is valid. -1 means the seed itself fails the
    // threshold, and then no pixel may hold 255.
    const int seedId = fid[size_t(seed.y) * w + seed.x];
    for (size_t k = 0; k < f.size(); ++k) {
        // The 1 handed to setParameters must not remain in the marks once the run is over.
        check(f[k] != 1);
        check((f[k] == 255) == (seedId >= 0 && fid[k] == seedId));
    }
    return 0;
}
