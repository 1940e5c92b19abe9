#include "pixels/ConnectedRegions.h"

#include "pixels/DataChannel.h"

#include <algorithm>
#include <iterator>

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

class Labeller {
public:
    Labeller(std::vector<RegionInfo>& regions, const DataChannel& mask, int value, int mode, int flags,
             int connectivity)
        : regions(regions), mask(mask), value(value), notEqual(mode == 1), keepBounds(flags & 1),
          keepTiles(flags & 2), eight(connectivity == 1), work(mask.size(), kLabelType), width(mask.width()),
          height(mask.height()), across(int(mask.tilesAcross())), down(int(mask.tilesDown())),
          rowBuf(std::size_t(std::max(width, 0)) + 1, 0),
          colBuf(std::size_t(std::max(height, 0)), 0), parent{0}
    {
        if (eight)
            corners.assign(std::size_t(across) * std::size_t(down), 0);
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
            rewrite(writer);
        }
        fold();
        work.swap(labels);
    }

private:
    bool foreground(std::uint8_t b) const { return notEqual ? int(b) != value : int(b) == value; }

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
        RegionInfo info;
        info.label = l;
        info.bounds = piece;
        regions.push_back(std::move(info));
        touched.push_back(0);
        return l;
    }

    void addTile(RegionInfo& r, std::int32_t tile)
    {
        // Tiles are visited in increasing number, so a list stays ascending by appending.
        if (r.tiles.empty() || r.tiles.back() != tile)
            r.tiles.push_back(tile);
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
        auto takeIn = [&](std::uint32_t label) {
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
        };
        for (int x = x0; x < x1; ++x)
            takeIn(rowBuf[std::size_t(x)]);
        for (int y = y0; y < y1; ++y)
            takeIn(colBuf[std::size_t(y)]);
        if (eight) {
            if (tx >= 1 && ty >= 1)
                takeIn(corners[std::size_t((ty - 1) * across + tx - 1)]);
            if (x1 < width)
                takeIn(rowBuf[std::size_t(x1)]);
        }
        const IRect piece(x0, y0, x1, y1);
        const std::uint32_t area = std::uint32_t(piece.area());
        if (r == 0) {
            r = newLabel(piece);
            RegionInfo& info = regions.back();
            if (keepTiles)
                info.tiles.push_back(std::int32_t(n));
            info.area = area;
        } else {
            RegionInfo& info = regions[r - 1];
            if (keepTiles)
                addTile(info, std::int32_t(n));
            if (keepBounds)
                growRect(info.bounds, piece);
            info.area += area;
        }
        work.setTileValue(n, &r);
        std::fill(rowBuf.begin() + x0, rowBuf.begin() + x1, r);
        std::fill(colBuf.begin() + y0, colBuf.begin() + y1, r);
        if (eight)
            corners[n] = r;
    }

    void labelPixels(int tx, int ty, DataChannel::TileReadOnly& reader, DataChannel::TileReadWrite& writer)
    {
        const std::uint32_t n = std::uint32_t(ty * across + tx);
        const int x0 = tx * kSide, x1 = std::min(x0 + kSide, width);
        const int y0 = ty * kSide, y1 = std::min(y0 + kSide, height);
        reader.switchTo(n);
        writer.switchTo(n);
        const std::uint8_t* m = reader.elements<std::uint8_t>();
        std::uint32_t* lab = writer.elements<std::uint32_t>();
        touchedList.clear();
        for (int y = y0; y < y1; ++y) {
            const int ly = y & 63;
            for (int x = x0; x < x1; ++x) {
                const int lx = x & 63;
                const int k = ly * kSide + lx;
                if (!foreground(m[k])) {
                    lab[k] = 0;
                    continue;
                }
                std::uint32_t roots[4];
                int count = 0;
                auto see = [&](std::uint32_t l) {
                    if (l)
                        roots[count++] = root(l);
                };
                see(lx ? lab[k - 1] : colBuf[std::size_t(y)]);
                see(ly ? lab[k - kSide] : rowBuf[std::size_t(x)]);
                if (eight) {
                    if (x > 0 && y > 0) {
                        if (lx && ly)
                            see(lab[k - kSide - 1]);
                        else if (lx)
                            see(rowBuf[std::size_t(x - 1)]);
                        else if (ly)
                            see(colBuf[std::size_t(y - 1)]);
                        else
                            see(corners[std::size_t((ty - 1) * across + tx - 1)]);
                    }
                    if (y > 0 && x + 1 < width) {
                        if (!ly)
                            see(rowBuf[std::size_t(x + 1)]);
                        else if (lx != 63)
                            see(lab[k - kSide + 1]);
                    }
                }
                std::uint32_t l;
                if (count == 0) {
                    l = newLabel(IRect(x, y, x + 1, y + 1));
                } else {
                    l = *std::min_element(roots, roots + count);
                    for (int i = 0; i < count; ++i)
                        if (roots[i] != l)
                            parent[roots[i]] = l;
                }
                lab[k] = l;
                RegionInfo& info = regions[l - 1];
                if (keepBounds)
                    growRect(info.bounds, IRect(x, y, x + 1, y + 1));
                if (!touched[l - 1]) {
                    touched[l - 1] = 1;
                    touchedList.push_back(l);
                }
                ++info.area;
            }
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
            touched[l - 1] = 0;
            if (keepTiles)
                addTile(regions[l - 1], std::int32_t(n));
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

    void rewrite(DataChannel::TileReadWrite& writer)
    {
        for (int ty = 0; ty < down; ++ty)
            for (int tx = 0; tx < across; ++tx) {
                const std::uint32_t n = std::uint32_t(ty * across + tx);
                if (work.isTileUniform(n)) {
                    std::uint32_t l = 0;
                    work.tileValue(n, &l);
                    if (l && root(l) != l) {
                        const std::uint32_t r = root(l);
                        work.setTileValue(n, &r);
                    }
                    continue;
                }
                writer.switchTo(n);
                std::uint32_t* lab = writer.elements<std::uint32_t>();
                const int w = std::min(kSide, width - tx * kSide), h = std::min(kSide, height - ty * kSide);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        std::uint32_t& l = lab[y * kSide + x];
                        if (l)
                            l = root(l);
                    }
            }
        writer.switchTo(DataChannel::NoTile);
    }

    // Joined records fold into their roots' records in one sweep from the last; a root's record
    // lies below every record joined to it, so it is final when reached.
    void fold()
    {
        for (std::size_t i = regions.size(); i-- > 1;) {
            RegionInfo& rec = regions[i];
            const std::uint32_t r = root(rec.label);
            if (r == rec.label)
                continue;
            RegionInfo& into = regions[r - 1];
            into.area += rec.area;
            if (keepBounds)
                growRect(into.bounds, rec.bounds);
            if (keepTiles && !rec.tiles.empty()) {
                std::vector<std::int32_t> merged;
                merged.reserve(into.tiles.size() + rec.tiles.size());
                std::set_union(into.tiles.begin(), into.tiles.end(), rec.tiles.begin(), rec.tiles.end(),
                               std::back_inserter(merged));
                into.tiles.swap(merged);
            }
            rec.label = 0;
        }
        regions.erase(
            std::remove_if(regions.begin(), regions.end(), [](const RegionInfo& r) { return r.label == 0; }),
            regions.end());
    }

    std::vector<RegionInfo>& regions;
    const DataChannel& mask;
    const int value;
    const bool notEqual, keepBounds, keepTiles, eight;
    DataChannel work;
    const int width, height, across, down;
    std::vector<std::uint32_t> rowBuf, colBuf, corners;
    std::vector<std::uint32_t> parent;
    std::vector<std::uint8_t> touched;
    std::vector<std::uint32_t> touchedList;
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
