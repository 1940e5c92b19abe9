/*
 * Turns the brush's working mask into a binary map and the map back into the mask, walking the
 * channels tile by tile. The map is made at a stroke's start; at each flush applySmartBrush fills
 * the small unmarked components and ApplySelect_PP then blends the map into the mask. That order
 * matters, because a filled hole must be in the map and in the dirty region before the mask is
 * written. Tiles holding a single value are settled by that value where possible.
 */
#include "product/tools/SmartBrushMap.h"

#include "frame/ProgressData.h"
#include "pixels/ConnectedRegions.h"
#include "pixels/DataChannel.h"
#include "product/tools/SmartBrushFootprints.h"

#include <QtGlobal>

#include <algorithm>
#include <vector>

namespace Zenfa {

using DataStorage::DataChannel;

namespace {

// Tile side in pixels. The shifts by 6 and the masks with 63 below express the same number, so
// they must change together.
constexpr int kSide = 64;

// Row by row: in a channel 5 tiles across, tile (3, 2) is 2 x 5 + 3 = 13. The number is shared
// between channels, which holds while their sizes are equal.
std::uint32_t tileNumber(const DataChannel& ch, int tx, int ty)
{
    return std::uint32_t(ty) * ch.tilesAcross() + std::uint32_t(tx);
}

bool uniformValue(const DataChannel& ch, std::uint32_t n, std::uint8_t& value)
{
    if (!ch.isTileUniform(n))
        return false;
    ch.tileValue(n, &value);
    return true;
}

} // namespace

// The comparison is exact, with no threshold: for target 255 a soft edge pixel of 254 becomes
// untouched. For target 0 the marks stand for unselected pixels, which is how a Subtract stroke
// starts.
void MakeBinaryMap_PP(const DataChannel& mask, DataChannel& map, std::uint8_t target)
{
    qWarning("MakeBinaryMap_PP( %dx%d, %d )\n", map.width(), map.height(), int(target));
    if (mask.size() != map.size() || mask.type() != -1 || map.type() != -1)
        return;
    DataChannel::TileReadOnly reader(&mask, DataChannel::NoTile);
    DataChannel::TileReadWrite writer(&map, DataChannel::NoTile);
    for (int ty = 0; ty < int(map.tilesDown()); ++ty)
        for (int tx = 0; tx < int(map.tilesAcross()); ++tx) {
            const std::uint32_t n = tileNumber(map, tx, ty);
            std::uint8_t u = 0;
            if (uniformValue(mask, n, u)) {
                writer.switchTo(DataChannel::NoTile);
                const std::uint8_t v = u == target ? kSmartMarked : kSmartUntouched;
                map.setTileValue(n, &v);
                continue;
            }
            reader.switchTo(n);
            // The loop below writes all 64 x 64 elements, also those past the image's edge in a
            // border tile, so nothing of the old content is needed.
            writer.switchTo(n, DataChannel::TileReadWrite::OverwriteContent);
            const std::uint8_t* in = reader.elements<std::uint8_t>();
            std::uint8_t* out = writer.elements<std::uint8_t>();
            for (int i = 0; i < kSide * kSide; ++i)
                out[i] = in[i] == target ? kSmartMarked : kSmartUntouched;
        }
}

namespace {

// The tile job of DeleteSmallHoles: the pixels of the listed labels inside the rectangle take m.
void fillByList(DataChannel& map, const DataChannel& labels, const std::vector<std::uint32_t>& holes,
                const IRect& rect, std::uint8_t m)
{
    qWarning("fillByList( %dx%d )\n", labels.width(), labels.height());
    // The binary search needs the labels in ascending order; DeleteSmallHoles sorts them before
    // the call.
    auto isHole = [&](std::uint32_t label) { return std::binary_search(holes.begin(), holes.end(), label); };
    DataChannel::TileReadOnly labelReader(&labels, DataChannel::NoTile);
    DataChannel::TileReadWrite writer(&map, DataChannel::NoTile);
    for (int ty = rect.top >> 6; ty <= (rect.bottom - 1) >> 6; ++ty)
        for (int tx = rect.left >> 6; tx <= (rect.right - 1) >> 6; ++tx) {
            const std::uint32_t n = tileNumber(map, tx, ty);
            const IRect tile = tilePixels(map, tx, ty);
            const IRect part = tile.intersected(rect);
            if (part.isEmpty())
                continue;
            std::uint8_t u = 0;
            if (uniformValue(map, n, u)) {
                // A uniform tile lies in one component: a large one cannot be a hole.
                if (u == m || tile.area() >= kSmartHoleArea)
                    continue;
                // What is left here is a tile clipped by the image's edge to under 400 pixels,
                // such as 5 x 64 = 320. Its pixels are equal and connected, so the label of one
                // pixel decides for them all.
                labelReader.switchTo(n);
                const std::uint32_t label =
                    labelReader.elements<std::uint32_t>()[(part.left & 63) + kSide * (part.top & 63)];
                if (isHole(label)) {
                    writer.switchTo(DataChannel::NoTile);
                    map.fillRect(part, &m);
                }
                continue;
            }
            labelReader.switchTo(n);
            writer.switchTo(n);
            const std::uint32_t* label = labelReader.elements<std::uint32_t>();
            std::uint8_t* out = writer.elements<std::uint8_t>();
            for (int y = part.top; y < part.bottom; ++y)
                for (int x = part.left; x < part.right; ++x) {
                    const int i = (x & 63) + kSide * (y & 63);
                    // The rectangle unites the bounds of the holes and may also cover larger
                    // components, so each pixel is judged by its own label.
                    if (label[i] != 0 && isHole(label[i]))
                        out[i] = m;
                }
        }
}

} // namespace

// rect is output: the whole map is labelled on each call, whatever rect holds on entry. Filling
// waits until the list is complete and then takes one pass over the common bounds.
bool DeleteSmallHoles(IRect& rect, std::uint8_t m, DataChannel& map)
{
    qWarning("SmartTool::DeleteSmallHoles( m_data = %d )\n", int(m));
    DataChannel labels;
    std::vector<DataStorage::RegionInfo> regions;
    DataStorage::findRegions(labels, regions, map, m, 1, 1, 0);
    std::vector<std::uint32_t> holes;
    IRect update;
    for (const DataStorage::RegionInfo& region : regions) {
        if (region.label == 0 || region.area >= std::uint32_t(kSmartHoleArea))
            continue;
        holes.push_back(region.label);
        update = update.isEmpty() ? region.bounds : update.united(region.bounds);
    }
    if (!holes.empty()) {
        std::sort(holes.begin(), holes.end());
        fillByList(map, labels, holes, update, m);
        rect = rect.isEmpty() ? update : rect.united(update);
    }
    qWarning("SmartTool::DeleteSmallHoles(): updateRc = [%d,%d,%d,%d]\n", update.left, update.top,
             update.right, update.bottom);
    return true;
}

ApplySelect_PP::ApplySelect_PP(const DataChannel& map, DataChannel& mask, bool invert)
    : m_map(map), m_mask(mask), m_invert(invert), m_neighbours(&map)
{
    qWarning("ApplySelect_PP( %dx%d, invert = %s )\n", map.width(), map.height(), invert ? "true" : "false");
}

bool ApplySelect_PP::uniformNeighbourhood(int tx, int ty, std::uint8_t value) const
{
    bool any = false;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0)
                continue;
            const int nx = tx + dx, ny = ty + dy;
            if (nx < 0 || ny < 0 || nx >= int(m_map.tilesAcross()) || ny >= int(m_map.tilesDown()))
                continue;
            std::uint8_t v = 0;
            if (!uniformValue(m_map, tileNumber(m_map, nx, ny), v) || v != value)
                return false;
            any = true;
        }
    // False for a map of a single tile, which has no neighbour to ask; run covers that case
    // through isolatedTile.
    return any;
}

bool ApplySelect_PP::isolatedTile(int tx, int ty) const
{
    return tx == 0 && ty == 0 && m_map.tilesAcross() == 1 && m_map.tilesDown() == 1;
}

void ApplySelect_PP::computeTile(int tx, int ty, const IRect& part, DataChannel::TileReadWrite& writer)
{
    // The tile's map with a one-pixel frame from the neighbouring tiles; frame pixels outside the
    // image are left out of the means.
    constexpr int kFramed = kSide + 2;
    // Left uninitialised: the copy below fills just the pixels of need, and windowMean reads no
    // others.
    std::uint8_t window[kFramed * kFramed];
    const IRect image = m_map.rect();
    // Image position of the window's first element, one pixel up and left of the tile. For tile
    // (1, 0) x0 is 63, so image column 64 lands in window column 1.
    const int x0 = tx * kSide - 1, y0 = ty * kSide - 1;
    m_neighbours.switchTo(IPoint(tx, ty));
    // The four corner tiles share this one reader. It moves from corner to corner, which works
    // because each corner's pixels are copied into the window before the next move.
    DataChannel::TileReadOnly diagonal(&m_map, DataChannel::NoTile);
    auto readerFor = [&](int dx, int dy) -> const DataChannel::TileReadOnly* {
        if (dx == 0 && dy == 0)
            return &m_neighbours.centre();
        if (dx == 0)
            return dy < 0 ? &m_neighbours.upper() : &m_neighbours.lower();
        if (dy == 0)
            return dx < 0 ? &m_neighbours.left() : &m_neighbours.right();
        DataStorage::switchTo(diagonal, IPoint(tx + dx, ty + dy));
        return &diagonal;
    };
    const IRect need = IRect(part.left - 1, part.top - 1, part.right + 1, part.bottom + 1).intersected(image);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const IRect piece = tilePixels(m_map, tx + dx, ty + dy).intersected(need);
            if (piece.isEmpty() || tx + dx < 0 || ty + dy < 0)
                continue;
            const DataChannel::TileReadOnly* reader = readerFor(dx, dy);
            const std::uint8_t* src = reader->elements<std::uint8_t>();
            for (int y = piece.top; y < piece.bottom; ++y)
                for (int x = piece.left; x < piece.right; ++x)
                    window[(y - y0) * kFramed + (x - x0)] = src[(x & 63) + kSide * (y & 63)];
        }
    std::uint8_t* mask = writer.elements<std::uint8_t>();
    // Of a uniform map tile only the outermost pixels can see another value in their window.
    std::uint8_t centreValue = 0;
    const bool uniformCentre = uniformValue(m_map, tileNumber(m_map, tx, ty), centreValue);
    for (int y = part.top; y < part.bottom; ++y)
        for (int x = part.left; x < part.right; ++x) {
            const int lx = x & 63, ly = y & 63;
            int mean = centreValue;
            if (!uniformCentre || lx == 0 || ly == 0 || lx == kSide - 1 || ly == kSide - 1)
                mean = windowMean(window, x, y, x0, y0, image);
            std::uint8_t& v = mask[lx + kSide * ly];
            // The mask moves one way: with mean 85, a mask value of 0 rises to 85 and one of 200
            // stays; inverted, 200 drops to 255 - 85 = 170 and 100 stays. A second flush over the
            // same map therefore changes nothing.
            if (!m_invert) {
                if (mean > v)
                    v = std::uint8_t(mean);
            } else if (255 - mean < v) {
                v = std::uint8_t(255 - mean);
            }
        }
}

// In an image of at least 2 x 2 pixels the count is 9 inside, 6 along an edge and 4 in a corner.
// It is never 0, because the pixel itself belongs to the image. Adding count / 2 rounds to
// nearest: two marks among nine give (510 + 4) / 9 = 57.
int ApplySelect_PP::windowMean(const std::uint8_t* window, int x, int y, int x0, int y0, const IRect& image)
{
    constexpr int kFramed = kSide + 2;
    int sum = 0, count = 0;
    for (int wy = std::max(y - 1, image.top); wy <= std::min(y + 1, image.bottom - 1); ++wy)
        for (int wx = std::max(x - 1, image.left); wx <= std::min(x + 1, image.right - 1); ++wx) {
            sum += window[(wy - y0) * kFramed + (wx - x0)];
            ++count;
        }
    return (sum + count / 2) / count;
}

void ApplySelect_PP::run(const IRect& rect, DataStorage::ProgressData* progress)
{
    if (m_map.size() != m_mask.size() || m_map.type() != -1 || m_mask.type() != -1)
        return;
    const IRect r = rect.intersected(m_map.rect());
    if (r.isEmpty())
        return;
    // The value past which this direction cannot move the mask; a mask tile filled with it has
    // nothing left to change.
    const std::uint8_t extreme = m_invert ? 0 : 255;
    DataChannel::TileReadWrite writer(&m_mask, DataChannel::NoTile);
    for (int ty = r.top >> 6; ty <= (r.bottom - 1) >> 6; ++ty)
        for (int tx = r.left >> 6; tx <= (r.right - 1) >> 6; ++tx) {
            const std::uint32_t n = tileNumber(m_map, tx, ty);
            std::uint8_t mapValue = 0, maskValue = 0;
            const bool mapUniform = uniformValue(m_map, n, mapValue);
            // Skipping an unmarked neighbourhood fits both directions: a mean of 0 raises nothing,
            // and 255 - 0 lowers nothing.
            const bool maskUniform = uniformValue(m_mask, n, maskValue);
            // Unmarked with unmarked neighbours: every mean is 0. Marks in a neighbour reach the
            // tile's border pixels, which are computed then.
            if (mapUniform && mapValue == kSmartUntouched &&
                (uniformNeighbourhood(tx, ty, kSmartUntouched) || isolatedTile(tx, ty)))
                continue;
            if (maskUniform && maskValue == extreme)
                continue;
            const IRect part = tilePixels(m_map, tx, ty).intersected(r);
            // A fully marked neighbourhood gives every window the mean 255. Only uniform
            // neighbours count, so this equals the per-pixel rule.
            if (mapUniform && mapValue == kSmartMarked && maskUniform && part == tilePixels(m_map, tx, ty) &&
                uniformNeighbourhood(tx, ty, kSmartMarked)) {
                writer.switchTo(DataChannel::NoTile);
                m_mask.setTileValue(n, &extreme);
            } else {
                writer.switchTo(n);
                computeTile(tx, ty, part, writer);
            }
            if (DataStorage::progressCancelled(progress))
                return;
        }
}

// dirty is widened but not cleared here; the tool empties it once it has copied the changed areas
// into the selection.
void applySmartBrush(SmartBrushCanvas& canvas, int mode)
{
    qWarning("SmartTool::Apply( %d ) : lambda = %d\n", mode, canvas.tolerance);
    if (!canvas.dirty || canvas.dirty->isEmpty() || canvas.tolerance == 0 || !canvas.map || !canvas.mask)
        return;
    IRect holes;
    // In a Subtract stroke marked means unselected, so the holes closed here are selected or
    // partly selected specks of under 400 pixels, anywhere in the map.
    DeleteSmallHoles(holes, kSmartMarked, *canvas.map);
    if (!holes.isEmpty())
        canvas.dirty->unite(widenToTileGrid(holes, *canvas.map));
    ApplySelect_PP(*canvas.map, *canvas.mask, mode == 2).run(canvas.dirty->boundingRect());
}

} // namespace Zenfa
