#include "pixels/ConnectedRegions.h"

#include "pixels/DataChannel.h"
#include "pixels/OperatorRows.h"

#include <algorithm>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Zenfa::DataStorage {

namespace {

constexpr int kSide = 64;
constexpr int kLabelType = 4;

void growRect(IRect& r, const IRect& by)
{
    if (by.isEmpty())
        return;
    r = r.isEmpty() ? by : r.united(by);
}

// Per label (index = label, entry 0 is the background): its parent, pixel count and rectangle,
// rather than one region record per label; records are made for the roots only, at the end.
// Joining always gives the larger root the smaller one as parent, so a parent never exceeds its
// label and a region's root is the smallest label handed out inside it.
class Labeller {
public:
    Labeller(std::vector<RegionInfo>& regions, const DataChannel& mask, int value, int mode, int flags,
             int connectivity)
        : regions(regions), mask(mask), value(value), notEqual(mode == 1), keepBounds(flags & 1),
          keepTiles(flags & 2), eight(connectivity == 1), work(mask.size(), kLabelType), width(mask.width()),
          height(mask.height()), across(int(mask.tilesAcross())), down(int(mask.tilesDown())),
          rowBuf(std::size_t(std::max(width, 0)) + 1, 0),
          colBuf(std::size_t(std::max(height, 0)), 0), parent{0}, area{0}, bounds(1), touched(1, 0)
    {
        if (eight)
            corners.assign(std::size_t(across) * std::size_t(down), 0);
        // Room for about as many labels as a mask of the size can open (one per two pixels of a
        // row, one per tile), up to a bound: untouched room costs address space only, while
        // growing the tables copies them and faults their pages in twice.
        const std::size_t room =
            std::min<std::size_t>(std::size_t(std::max(width, 0) / 2 + 1) * std::size_t(std::max(height, 0)) +
                                      std::size_t(across) * std::size_t(down) + 1,
                                  std::size_t(1) << 24);
        parent.reserve(room);
        area.reserve(room);
        bounds.reserve(room);
        touched.reserve(room);
        // A byte equal to value; none when it lies outside the byte range.
        if (value >= 0 && value <= 255)
            valueByte = int(value);
    }

    void run(DataChannel& labels)
    {
        if (mask.elementSize() == 1) {
            DataChannel::TileReadOnly reader(&mask, DataChannel::NoTile);
            DataChannel::TileReadWrite writer(&work, DataChannel::NoTile,
                                              DataChannel::TileReadWrite::FullCheck);
            for (int ty = 0; ty < down; ++ty)
                for (int tx = 0; tx < across; ++tx) {
                    const std::uint32_t n = std::uint32_t(ty * across + tx);
                    if (mask.isTileUniform(n))
                        labelUniform(tx, ty);
                    else
                        labelPixels(tx, ty, reader, writer);
                }
            // Every parent below its label: one ascending sweep points each label at its root.
            for (std::size_t l = 1; l < parent.size(); ++l)
                parent[l] = parent[parent[l]];
            rewrite(writer);
        }
        fold();
        work.swap(labels);
    }

private:
    bool foreground(std::uint8_t b) const { return notEqual ? int(b) != value : int(b) == value; }

    // The foreground of one tile row as bits (bit x for element x); all 64 elements are read.
    std::uint64_t rowBits(const std::uint8_t* row) const
    {
        std::uint64_t bits = 0;
#if defined(__SSE2__)
        if (!Simd::scalarRowsForced()) {
            if (valueByte >= 0) {
                const __m128i v = _mm_set1_epi8(char(valueByte));
                for (int i = 0; i < 4; ++i) {
                    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 16 * i));
                    bits |= std::uint64_t(std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(b, v)))) << (16 * i);
                }
            }
            return notEqual ? ~bits : bits;
        }
#endif
        for (int x = 0; x < kSide; ++x)
            bits |= std::uint64_t(foreground(row[x])) << x;
        return bits;
    }

    // The root with the path halved on the way, which leaves every root unchanged.
    std::uint32_t root(std::uint32_t l)
    {
        while (parent[l] != l) {
            parent[l] = parent[parent[l]];
            l = parent[l];
        }
        return l;
    }

    std::uint32_t newLabel(const IRect& piece)
    {
        const std::uint32_t l = std::uint32_t(parent.size());
        parent.push_back(l);
        area.push_back(0);
        bounds.push_back(piece);
        touched.push_back(0);
        return l;
    }

    // Takes the root of label into the root r being gathered: the smaller of two roots stays.
    void takeIn(std::uint32_t& r, std::uint32_t label)
    {
        if (!label)
            return;
        const std::uint32_t q = root(label);
        if (r == 0)
            r = q;
        else if (q > r)
            parent[q] = r;
        else if (q < r) {
            parent[r] = q;
            r = q;
        }
    }

    void labelUniform(int tx, int ty)
    {
        const std::uint32_t n = std::uint32_t(ty * across + tx);
        const int x0 = tx * kSide, x1 = std::min(x0 + kSide, width);
        const int y0 = ty * kSide, y1 = std::min(y0 + kSide, height);
        std::uint8_t b = 0;
        mask.tileValue(n, &b);
        if (!foreground(b)) {
            std::fill(rowBuf.begin() + x0, rowBuf.begin() + x1, 0u);
            std::fill(colBuf.begin() + y0, colBuf.begin() + y1, 0u);
            return;
        }
        std::uint32_t r = 0;
        for (int x = x0; x < x1; ++x)
            takeIn(r, rowBuf[std::size_t(x)]);
        for (int y = y0; y < y1; ++y)
            takeIn(r, colBuf[std::size_t(y)]);
        if (eight) {
            if (tx >= 1 && ty >= 1)
                takeIn(r, corners[std::size_t((ty - 1) * across + tx - 1)]);
            if (x1 < width)
                takeIn(r, rowBuf[std::size_t(x1)]);
        }
        const IRect piece(x0, y0, x1, y1);
        if (r == 0)
            r = newLabel(piece);
        else if (keepBounds)
            growRect(bounds[r], piece);
        area[r] += std::uint32_t(piece.area());
        if (keepTiles)
            tileRefs.push_back({r, std::int32_t(n)});
        work.setTileValue(n, &r);
        std::fill(rowBuf.begin() + x0, rowBuf.begin() + x1, r);
        std::fill(colBuf.begin() + y0, colBuf.begin() + y1, r);
        if (eight)
            corners[n] = r;
    }

    // A tile labelled run by run: the pixels of a foreground run of a row are connected, so a run
    // takes one label and joins the labels of every neighbour of its pixels. A new label opens
    // exactly where a pixel-by-pixel scan would open one: at a run's first pixel when that pixel
    // has no labelled neighbour (left, up and, with 8-connectivity, up-left and up-right, up-right
    // left out on a tile's last column below its first row, where the seam step joins it).
    void labelPixels(int tx, int ty, DataChannel::TileReadOnly& reader, DataChannel::TileReadWrite& writer)
    {
        const std::uint32_t n = std::uint32_t(ty * across + tx);
        const int x0 = tx * kSide, x1 = std::min(x0 + kSide, width);
        const int y0 = ty * kSide, y1 = std::min(y0 + kSide, height);
        const int w = x1 - x0;
        reader.switchTo(n);
        writer.switchTo(n);
        const std::uint8_t* m = reader.elements<std::uint8_t>();
        std::uint32_t* lab = writer.elements<std::uint32_t>();
        touchedList.clear();
        const std::uint64_t inside = w == kSide ? ~std::uint64_t(0) : (std::uint64_t(1) << w) - 1;
        // The runs of the row above (within the tile) and of the row being labelled.
        Run runs[2][kSide / 2];
        int counts[2] = {0, 0};
        for (int y = y0; y < y1; ++y) {
            const int ly = y - y0;
            const Run* above = runs[(ly & 1) ^ 1];
            const int aboveCount = ly ? counts[(ly & 1) ^ 1] : 0;
            Run* here = runs[ly & 1];
            int count = 0, cursor = 0, filled = 0;
            std::uint32_t* out = lab + ly * kSide;
            std::uint64_t rest = rowBits(m + ly * kSide) & inside;
            while (rest) {
                const int a = __builtin_ctzll(rest);
                const std::uint64_t gaps = ~rest & (~std::uint64_t(0) << a);
                const int b = gaps ? __builtin_ctzll(gaps) : kSide;
                rest = b == kSide ? 0 : rest & (~std::uint64_t(0) << b);

                std::uint32_t r = 0;
                bool opens;
                if (a == 0) {
                    takeIn(r, colBuf[std::size_t(y)]);
                    if (eight && ly && x0 > 0)
                        takeIn(r, colBuf[std::size_t(y - 1)]);
                }
                if (ly == 0) {
                    const int x = x0 + a;
                    bool up = rowBuf[std::size_t(x)] != 0;
                    if (eight) {
                        if (a > 0)
                            up = up || rowBuf[std::size_t(x - 1)] != 0;
                        else if (x0 > 0 && y0 > 0)
                            up = up || corners[std::size_t((ty - 1) * across + tx - 1)] != 0;
                        if (x + 1 < width)
                            up = up || rowBuf[std::size_t(x + 1)] != 0;
                    }
                    opens = r == 0 && !up;
                    if (eight && a == 0 && x0 > 0 && y0 > 0)
                        takeIn(r, corners[std::size_t((ty - 1) * across + tx - 1)]);
                    // Left of the tile, the row buffer holds this tile row already: the corner record
                    // stood for that pixel.
                    const int from = eight && a > 0 ? x0 + a - 1 : x0 + a;
                    const int to = eight ? std::min(x0 + b + 1, width) : x0 + b;
                    std::uint32_t last = 0;
                    for (int u = from; u < to; ++u) {
                        const std::uint32_t l = rowBuf[std::size_t(u)];
                        if (l != last) {
                            takeIn(r, l);
                            last = l;
                        }
                    }
                } else {
                    // Runs above that touch [a, b): overlapping, or diagonally adjacent with
                    // 8-connectivity.
                    const int reach = eight ? 1 : 0;
                    while (cursor < aboveCount && above[cursor].b + reach <= a)
                        ++cursor;
                    opens = r == 0 && !(cursor < aboveCount && above[cursor].a <= a + reach);
                    for (int j = cursor; j < aboveCount && above[j].a < b + reach; ++j)
                        takeIn(r, above[j].label);
                }
                if (opens) {
                    const std::uint32_t l = newLabel(IRect(x0 + a, y, x0 + a + 1, y + 1));
                    if (r == 0)
                        r = l;
                    else
                        parent[l] = r;
                }
                area[r] += std::uint32_t(b - a);
                if (keepBounds)
                    growRect(bounds[r], IRect(x0 + a, y, x0 + b, y + 1));
                if (!touched[r]) {
                    touched[r] = 1;
                    touchedList.push_back(r);
                }
                std::fill(out + filled, out + a, 0u);
                std::fill(out + a, out + b, r);
                filled = b;
                here[count++] = {a, b, r};
            }
            std::fill(out + filled, out + w, 0u);
            counts[ly & 1] = count;
        }
        if (eight)
            for (int y = y0 + 1; y < y1; ++y) {
                const std::uint32_t a = colBuf[std::size_t(y)];
                const std::uint32_t b = lab[((y - 1) & 63) * kSide + (x0 & 63)];
                if (a && b)
                    join(root(a), root(b));
            }
        for (int x = x0; x < x1; ++x)
            rowBuf[std::size_t(x)] = lab[63 * kSide + (x & 63)];
        for (int y = y0; y < y1; ++y)
            colBuf[std::size_t(y)] = lab[(y & 63) * kSide + 63];
        if (eight)
            corners[n] = lab[63 * kSide + 63];
        for (std::uint32_t l : touchedList) {
            touched[l] = 0;
            if (keepTiles)
                tileRefs.push_back({l, std::int32_t(n)});
        }
        writer.switchTo(DataChannel::NoTile);
        reader.switchTo(DataChannel::NoTile);
    }

    void join(std::uint32_t a, std::uint32_t b)
    {
        if (a == b)
            return;
        if (a < b)
            parent[b] = a;
        else
            parent[a] = b;
    }

    // Labels to their roots; the parent table points every label at its root by now.
    void rewrite(DataChannel::TileReadWrite& writer)
    {
        const std::uint32_t* rootOf = parent.data();
        for (int ty = 0; ty < down; ++ty)
            for (int tx = 0; tx < across; ++tx) {
                const std::uint32_t n = std::uint32_t(ty * across + tx);
                if (work.isTileUniform(n)) {
                    std::uint32_t l = 0;
                    work.tileValue(n, &l);
                    if (l && rootOf[l] != l)
                        work.setTileValue(n, &rootOf[l]);
                    continue;
                }
                writer.switchTo(n);
                std::uint32_t* lab = writer.elements<std::uint32_t>();
                const int w = std::min(kSide, width - tx * kSide), h = std::min(kSide, height - ty * kSide);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        std::uint32_t& l = lab[y * kSide + x];
                        l = rootOf[l];
                    }
            }
        writer.switchTo(DataChannel::NoTile);
    }

    // One record per root, in ascending label order, holding what its joined labels gathered.
    void fold()
    {
        const std::size_t labels = parent.size();
        std::size_t roots = 0;
        for (std::size_t l = 1; l < labels; ++l) {
            const std::uint32_t r = parent[l];
            if (r == l) {
                ++roots;
                continue;
            }
            area[r] += area[l];
            if (keepBounds)
                growRect(bounds[r], bounds[l]);
        }
        // Record index of every root, for the tile lists.
        std::vector<std::uint32_t> record;
        if (keepTiles)
            record.assign(labels, 0);
        regions.reserve(roots);
        for (std::size_t l = 1; l < labels; ++l) {
            if (parent[l] != l)
                continue;
            if (keepTiles)
                record[l] = std::uint32_t(regions.size());
            RegionInfo info;
            info.label = std::uint32_t(l);
            info.bounds = bounds[l];
            info.area = area[l];
            regions.push_back(std::move(info));
        }
        if (!keepTiles)
            return;
        // The tile references come in tile order, so each region's list fills ascending; a
        // region met twice in one tile (two of its labels there) is listed once.
        std::vector<std::size_t> sizes(regions.size(), 0);
        for (const TileRef& t : tileRefs)
            ++sizes[record[parent[t.label]]];
        for (std::size_t i = 0; i < regions.size(); ++i)
            regions[i].tiles.reserve(sizes[i]);
        for (const TileRef& t : tileRefs) {
            std::vector<std::int32_t>& tiles = regions[record[parent[t.label]]].tiles;
            if (tiles.empty() || tiles.back() != t.tile)
                tiles.push_back(t.tile);
        }
    }

    struct Run {
        int a, b;
        std::uint32_t label;
    };
    struct TileRef {
        std::uint32_t label;
        std::int32_t tile;
    };

    std::vector<RegionInfo>& regions;
    const DataChannel& mask;
    const int value;
    int valueByte = -1;
    const bool notEqual, keepBounds, keepTiles, eight;
    DataChannel work;
    const int width, height, across, down;
    std::vector<std::uint32_t> rowBuf, colBuf, corners;
    std::vector<std::uint32_t> parent, area;
    std::vector<IRect> bounds;
    std::vector<std::uint8_t> touched;
    std::vector<std::uint32_t> touchedList;
    std::vector<TileRef> tileRefs;
};

} // namespace

bool findRegions(DataChannel& labels, std::vector<RegionInfo>& regions, const DataChannel& mask, int value,
                 int mode, int flags, int connectivity)
{
    regions.clear();
    regions.reserve(8);
    Labeller(regions, mask, value, mode, flags, connectivity).run(labels);
    return true;
}

} // namespace Zenfa::DataStorage
