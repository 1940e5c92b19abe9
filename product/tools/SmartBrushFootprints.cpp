/*
 * Paints the round footprints of a brush into tiled 8-bit channels: a disc for a single dab, a
 * capsule for a stretch of stroke. Both entry points check the canvas, box the footprint, clip it
 * to the mask and hand a shape to one of two painters, picked by the tolerance. Zero tolerance
 * writes target values straight into the mask; any other tolerance marks pixels in the map and
 * starts colour growths from them. Either painter walks 64-pixel tiles, skips those the shape
 * misses and adds the changed area, widened to whole tiles, to the canvas's dirty region.
 */
#include "product/tools/SmartBrushFootprints.h"

#include "frame/RoundHalfAway.h"
#include "pixels/DataChannel.h"
#include "pixels/PixelPlane.h"
#include "product/tools/cByColorPotting.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Zenfa {

using DataStorage::DataChannel;

namespace {

// The shifts by 6 and the masks with 63 throughout the code are tied to this value, so it can't be
// changed alone.
constexpr int kSide = 64;
constexpr int kGrowthLimit = 20000;

// Rounds towards zero, not down: -3.7 becomes -3. The boxes built from it are clipped to the mask
// afterwards, and the pixels are still tested by distance.
inline int truncate(float v)
{
    return static_cast<int>(v);
}

// The first non-empty rectangle replaces an empty one instead of being united with it, so the
// position of the empty start never stretches the result.
void addTo(IRect& r, const IRect& by)
{
    if (by.isEmpty())
        return;
    r = r.isEmpty() ? by : r.united(by);
}

// A disc (a == b) or a capsule around the footprint's own points. Pixels are measured by their
// centres, that is from the pixel's integer corner to the points moved by (-0.5, -0.5); tile
// corners from the points themselves.
struct Shape {
    // For a disc only a and r are measured; the callers set b to the same centre.
    bool disc;
    float ax, ay, bx, by;
    float r;

    // Squared distance to the disc's centre or to the capsule's segment. A negative dot product
    // means the point lies beyond an end, so that end is nearest; otherwise the squared cross
    // product over the squared length gives the perpendicular distance. A capsule needs two
    // different ends, or that last division is 0 by 0; penStroke turns equal ends away.
    float distance2(float x, float y, float shift) const
    {
        const float sax = ax - shift, say = ay - shift;
        if (disc)
            return (x - sax) * (x - sax) + (y - say) * (y - say);
        const float sbx = bx - shift, sby = by - shift;
        const float ux = x - sax, uy = y - say;
        const float ex = sbx - sax, ey = sby - say;
        if (ux * ex + uy * ey < 0.0f)
            return ux * ux + uy * uy;
        if ((sbx - x) * ex + (sby - y) * ey < 0.0f)
            return (x - sbx) * (x - sbx) + (y - sby) * (y - sby);
        const float c = ux * ey - uy * ex;
        return c * c / (ex * ex + ey * ey);
    }
    // With a at (10.5, 10.5), pixel (10, 10) measures 0, because its centre is exactly there.
    float d2(int px, int py) const { return distance2(float(px), float(py), 0.5f); }

    TileCover classify(const IRect& tile) const
    {
        return disc ? classifyTileAgainstDisc(tile, ax, ay, r)
                    : classifyTileAgainstCapsule(tile, ax, ay, bx, by, r);
    }
};

// Squared distance from a point to the rectangle [x0, x1] x [y0, y1] (0 inside).
float pointToRect2(float px, float py, const IRect& t)
{
    // At most one of the two differences is positive. For a tile spanning 0 to 64, a point at 70
    // gives 6 and a point at 30 gives 0.
    const float dx = std::max({float(t.left) - px, 0.0f, px - float(t.right)});
    const float dy = std::max({float(t.top) - py, 0.0f, py - float(t.bottom)});
    return dx * dx + dy * dy;
}

float pointToSegment2(float px, float py, float ax, float ay, float bx, float by)
{
    const float ex = bx - ax, ey = by - ay;
    const float len2 = ex * ex + ey * ey;
    // A segment of no length keeps t at 0, so the distance to its first end is returned.
    float t = len2 > 0.0f ? ((px - ax) * ex + (py - ay) * ey) / len2 : 0.0f;
    t = std::min(1.0f, std::max(0.0f, t));
    const float dx = px - (ax + t * ex), dy = py - (ay + t * ey);
    return dx * dx + dy * dy;
}

bool segmentMeetsRect(float ax, float ay, float bx, float by, const IRect& t)
{
    // Liang-Barsky clipping of the segment against the closed rectangle.
    float t0 = 0.0f, t1 = 1.0f;
    const float dx = bx - ax, dy = by - ay;
    // Each pair p, q stands for one edge; the segment is inside that edge where t * p <= q. From
    // (-10, 32) to (10, 32) against 0 to 64, the left edge gives t0 = -10 / -20 = 0.5 and t1 stays
    // 1, so they meet.
    const float p[4] = {-dx, dx, -dy, dy};
    const float q[4] = {ax - float(t.left), float(t.right) - ax, ay - float(t.top), float(t.bottom) - ay};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this edge: it is either wholly on the wrong side or not
        // limited by it, and dividing by p must be avoided.
        if (p[i] == 0.0f) {
            if (q[i] < 0.0f)
                return false;
            continue;
        }
        const float u = q[i] / p[i];
        if (p[i] < 0.0f)
            t0 = std::max(t0, u);
        else
            t1 = std::min(t1, u);
        if (t0 > t1)
            return false;
    }
    return true;
}

// Disc and capsule are convex, so four corners inside prove the whole tile inside. A corner
// exactly on the rim doesn't count.
bool cornersInside(const IRect& t, const Shape& s)
{
    const float r2 = s.r * s.r;
    const int xs[2] = {t.left, t.right};
    const int ys[2] = {t.top, t.bottom};
    for (int y : ys)
        for (int x : xs)
            if (!(s.distance2(float(x), float(y), 0.0f) < r2))
                return false;
    return true;
}

void recordChange(SmartBrushCanvas& canvas, const IRect& changed, const DataChannel& ch)
{
    if (changed.isEmpty() || !canvas.dirty)
        return;
    // Rounds outwards to multiples of 64: a single pixel at (70, 10) becomes 64 to 128 by 0 to 64,
    // then is cut to the channel at its border.
    IRect widened(changed.left & ~63, changed.top & ~63, (changed.right + 63) & ~63,
                  (changed.bottom + 63) & ~63);
    if (!widened.isEmpty())
        widened = widened.intersected(ch.rect());
    canvas.dirty->unite(widened);
}

// Tolerance 0: the mask moves towards the target value, with a one-pixel antialiased edge; tiles
// wholly inside become one uniform tile of the target.
void paintDirect(SmartBrushCanvas& canvas, int mode, const Shape& s, const IRect& box)
{
    DataChannel& mask = *canvas.mask;
    // Mode 2 erases; every other mode paints.
    const std::uint8_t target = mode == 2 ? 0 : 255;
    const float r = s.r;
    IRect changed;
    DataChannel::TileReadWrite writer(&mask, DataChannel::NoTile);
    // The box's right and bottom are exclusive, hence the -1: a box ending at 64 stays in tile 0.
    // The box only selects tiles; inside them the distance test decides.
    for (int ty = box.top >> 6; ty <= (box.bottom - 1) >> 6; ++ty)
        for (int tx = box.left >> 6; tx <= (box.right - 1) >> 6; ++tx) {
            const IRect t = tilePixels(mask, tx, ty);
            // A pixel's centre is at least half a pixel away from its tile's border. So in an
            // Inside tile no distance exceeds r - 0.5, and in an Outside tile none is below r +
            // 0.5: neither can hold a soft edge pixel, and both can be settled as a whole.
            const TileCover cover = s.classify(t);
            if (cover == TileCover::Outside)
                continue;
            const std::uint32_t n = std::uint32_t(ty) * mask.tilesAcross() + std::uint32_t(tx);
            if (mask.isTileUniform(n)) {
                std::uint8_t u = 0;
                mask.tileValue(n, &u);
                if (u == target)
                    continue;
                // Only a tile that was uniform already is replaced in one go; a mixed tile inside
                // the shape is filled by the pixel loop below.
                if (cover == TileCover::Inside) {
                    writer.switchTo(DataChannel::NoTile);
                    mask.setTileValue(n, &target);
                    addTo(changed, t);
                    continue;
                }
            }
            writer.switchTo(n);
            std::uint8_t* data = writer.elements<std::uint8_t>();
            for (int y = t.top; y < t.bottom; ++y)
                for (int x = t.left; x < t.right; ++x) {
                    // Rows are 64 elements apart even in border tiles that the channel cuts short.
                    std::uint8_t& v = data[(x & 63) + kSide * (y & 63)];
                    if (v == target)
                        continue;
                    const float d = std::sqrt(s.d2(x, y));
                    if (d >= r + 0.5f)
                        continue;
                    std::uint8_t nv = target;
                    // Across the one-pixel rim the coverage falls from 1 to 0. With r = 10 and d =
                    // 10.25 the edge is 0.25: painting gives 63.75, rounded to 64, and erasing
                    // gives 191.25, rounded to 191.
                    if (d > r - 0.5f) {
                        const float edge = (r + 0.5f) - d;
                        if (target == 255) {
                            nv = std::uint8_t(roundHalfAway(255.0f * edge));
                            // Painting may only raise a value and erasing only lower it. Without
                            // this the soft rim of one footprint would undo the full interior of
                            // its overlapping neighbour.
                            if (nv <= v)
                                continue;
                        } else {
                            nv = std::uint8_t(roundHalfAway(255.0f * (1.0f - edge)));
                            if (nv >= v)
                                continue;
                        }
                    }
                    v = nv;
                    addTo(changed, IRect(x, y, x + 1, y + 1));
                }
        }
    writer.switchTo(DataChannel::NoTile);
    recordChange(canvas, changed, mask);
}

// Tolerance above 0: every pixel under the footprint ends marked, and growths start from those
// whose colour is within the tolerance of the colour at the seed.
void paintGrowth(SmartBrushCanvas& canvas, const Shape& s, const IRect& box, IPoint seed, bool growFromSeed)
{
    DataChannel& map = *canvas.map;
    const DataStorage::PixelPlane& lab = *canvas.lab;
    cByColorPotting<unsigned char> potting(&map, &lab, 4 * canvas.tolerance);
    potting.setParameters(0, 255, 1);
    if (!potting.usable()) {
        // The run only reports the mismatch; nothing is marked.
        potting.run(IPoint(0, 0), kGrowthLimit);
        return;
    }
    // The centre or stroke end may lie off the image while the footprint still reaches in; the
    // nearest image pixel then supplies the colour, and the tile number below stays valid.
    seed.x = std::max(0, std::min(seed.x, lab.width() - 1));
    seed.y = std::max(0, std::min(seed.y, lab.height() - 1));
    const std::vector<const DataChannel*>& channels = potting.colourChannels();
    const int count = int(channels.size());
    // Room for twelve colour channels, as in v below; colourChannels() must not return more.
    std::uint32_t seedColour[12] = {};
    {
        // The tile number is worked out from the map and used on the colour channels, so they must
        // share one tile layout.
        const std::uint32_t n = std::uint32_t(seed.y >> 6) * map.tilesAcross() + std::uint32_t(seed.x >> 6);
        for (int k = 0; k < count; ++k) {
            DataChannel::TileReadOnly reader(channels[std::size_t(k)], n);
            seedColour[k] = reader.elements<std::uint8_t>()[(seed.x & 63) + kSide * (seed.y & 63)];
        }
    }
    IRect changed;
    // Runs before any map tile is bound for writing, as the growth writes to the map itself.
    if (growFromSeed) {
        potting.run(seed, kGrowthLimit);
        addTo(changed, potting.filledRect);
    }
    const float r2 = s.r * s.r;
    std::vector<DataChannel::TileReadOnly> readers;
    readers.reserve(std::size_t(count));
    for (const DataChannel* ch : channels)
        readers.emplace_back(ch, DataChannel::NoTile);
    std::vector<const std::uint8_t*> colour(std::size_t(count), nullptr);
    DataChannel::TileReadWrite writer(&map, DataChannel::NoTile);
    for (int ty = box.top >> 6; ty <= (box.bottom - 1) >> 6; ++ty)
        for (int tx = box.left >> 6; tx <= (box.right - 1) >> 6; ++tx) {
            const IRect t = tilePixels(map, tx, ty);
            // Inside and Partial tiles are treated alike, since growth has to look at the colour
            // of each pixel.
            if (s.classify(t) == TileCover::Outside)
                continue;
            const std::uint32_t n = std::uint32_t(ty) * map.tilesAcross() + std::uint32_t(tx);
            if (map.isTileUniform(n)) {
                std::uint8_t u = 0;
                map.tileValue(n, &u);
                if (u == 255)
                    continue;
            }
            for (int k = 0; k < count; ++k) {
                readers[std::size_t(k)].switchTo(n);
                colour[std::size_t(k)] = readers[std::size_t(k)].elements<std::uint8_t>();
            }
            writer.switchTo(n);
            std::uint8_t* marks = writer.elements<std::uint8_t>();
            for (int y = t.top; y < t.bottom; ++y)
                for (int x = t.left; x < t.right; ++x) {
                    const int i = (x & 63) + kSide * (y & 63);
                    // The rim is hard here: a pixel is in or out, with distance r still in. A
                    // pixel already at 255, perhaps from a growth just run, starts no further
                    // growth.
                    if (marks[i] == 255 || s.d2(x, y) > r2)
                        continue;
                    std::uint8_t v[12];
                    for (int k = 0; k < count; ++k)
                        v[k] = colour[std::size_t(k)][i];
                    // The comparison is with the seed's colour, not with a neighbour's, so the
                    // reference doesn't drift across the footprint.
                    if (potting.isSimilarTo(seedColour, v)) {
                        // The growth may replace this very map tile: let it go and bind it again.
                        writer.switchTo(DataChannel::NoTile);
                        potting.run(IPoint(x, y), kGrowthLimit);
                        addTo(changed, potting.filledRect);
                        writer.switchTo(n);
                        // The pointer must be fetched again, as the old one may point into a
                        // replaced tile. The colour pointers stay, because the growth marks the
                        // map and not those channels.
                        marks = writer.elements<std::uint8_t>();
                    } else {
                        marks[i] = 255;
                        addTo(changed, IRect(x, y, x + 1, y + 1));
                    }
                }
        }
    writer.switchTo(DataChannel::NoTile);
    recordChange(canvas, changed, map);
}

// The colour plane is needed only for growth, but the map is required even at tolerance 0.
bool canvasReady(const SmartBrushCanvas& canvas)
{
    if (!canvas.mask || !canvas.map)
        return false;
    return canvas.tolerance == 0 || canvas.lab;
}

void paint(SmartBrushCanvas& canvas, int mode, const Shape& s, const IRect& box, const IPoint& seed)
{
    // The growth branch takes no mode: it marks with 255 whatever the mode. Only a disc also grows
    // from its seed.
    if (canvas.tolerance == 0)
        paintDirect(canvas, mode, s, box);
    else
        paintGrowth(canvas, s, box, seed, s.disc);
}

} // namespace

// Border tiles are cut short: in a channel 100 wide, tile 1 spans 64 to 100.
IRect tilePixels(const DataChannel& ch, int tx, int ty)
{
    return IRect(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide).intersected(ch.rect());
}

IRect widenToTileGrid(const IRect& r, const DataChannel& ch)
{
    // Emptiness is tested after widening, so an empty rectangle lying off the grid, such as 70 to
    // 70, widens to a full tile. recordChange drops empty input before it does the same rounding.
    const IRect widened(r.left & ~63, r.top & ~63, (r.right + 63) & ~63, (r.bottom + 63) & ~63);
    return widened.isEmpty() ? widened : widened.intersected(ch.rect());
}

TileCover classifyTileAgainstDisc(const IRect& tile, float cx, float cy, float radius)
{
    const Shape s{true, cx, cy, cx, cy, radius};
    if (cornersInside(tile, s))
        return TileCover::Inside;
    // A tile that just touches the rim counts as Partial.
    if (pointToRect2(cx, cy, tile) > radius * radius)
        return TileCover::Outside;
    return TileCover::Partial;
}

TileCover classifyTileAgainstCapsule(const IRect& tile, float ax, float ay, float bx, float by, float radius)
{
    const Shape s{false, ax, ay, bx, by, radius};
    if (cornersInside(tile, s))
        return TileCover::Inside;
    const float r2 = radius * radius;
    // Tiles wholly inside have returned already, so one that the segment crosses can only be
    // Partial.
    if (segmentMeetsRect(ax, ay, bx, by, tile))
        return TileCover::Partial;
    // When segment and rectangle are apart, their shortest distance always involves a segment end
    // or a rectangle corner, so these six distances are enough.
    float nearest = std::min(pointToRect2(ax, ay, tile), pointToRect2(bx, by, tile));
    const int xs[2] = {tile.left, tile.right};
    const int ys[2] = {tile.top, tile.bottom};
    for (int y : ys)
        for (int x : xs)
            nearest = std::min(nearest, pointToSegment2(float(x), float(y), ax, ay, bx, by));
    return nearest > r2 ? TileCover::Outside : TileCover::Partial;
}

void penCircle(SmartBrushCanvas& canvas, int mode, const DPoint& centre, float radius)
{
    if (!canvasReady(canvas))
        return;
    const float cx = float(centre.x), cy = float(centre.y);
    // The right and bottom edges are exclusive, hence the +1: centre 10.5 with radius 3 gives 7 to
    // 14, that is columns 7 to 13.
    IRect box(truncate(cx - radius), truncate(cy - radius), truncate(cx + radius) + 1,
              truncate(cy + radius) + 1);
    if (box.isEmpty())
        return;
    box = box.intersected(canvas.mask->rect());
    if (box.isEmpty())
        return;
    qWarning("SmartTool::penCircle() : lambda = %d\n", canvas.tolerance);
    const Shape s{true, cx, cy, cx, cy, radius};
    paint(canvas, mode, s, box, IPoint(truncate(cx), truncate(cy)));
}

void penStroke(SmartBrushCanvas& canvas, int mode, const DPoint& start, const DPoint& end, float radius)
{
    if (!canvasReady(canvas))
        return;
    const float ax = float(start.x), ay = float(start.y);
    float bx = float(end.x), by = float(end.y);
    // A stroke without length paints nothing; a single dab goes through penCircle.
    if (ax == bx && ay == by)
        return;
    if (ax == bx)
        bx += 1e-5f;
    else if (ay == by)
        by += 1e-5f;
    IRect box(truncate(std::min(ax, bx) - radius), truncate(std::min(ay, by) - radius),
              truncate(std::max(ax, bx) + radius) + 2, truncate(std::max(ay, by) + radius) + 2);
    if (!box.isEmpty()) {
        const std::int64_t area = box.area();
        const std::int64_t across = roundHalfAway(2.0f * radius);
        // Splits a long slanted stroke, whose box is mostly empty corners. From (100, 100) to
        // (400, 400) with radius 10 the box is 322 square and 302 * 302 exceeds half its area, so
        // it is halved; the halves are 172 square and split again, and the 97 square quarters fall
        // below the area limit. A long level stroke stays whole, as its height less the brush
        // width is close to 0.
        if (area >= 16385 && (box.width() - across) * (box.height() - across) > area / 2) {
            const DPoint mid((double(ax) + double(bx)) * 0.5, (double(ay) + double(by)) * 0.5);
            // The pieces overlap in their round caps at the middle. With a tolerance, each piece
            // takes its seed colour at its own end point.
            penStroke(canvas, mode, DPoint(ax, ay), mid, radius);
            penStroke(canvas, mode, mid, DPoint(bx, by), radius);
            return;
        }
    }
    box = box.intersected(canvas.mask->rect());
    if (box.isEmpty())
        return;
    qWarning("SmartTool::penStroke() : lambda = %d\n", canvas.tolerance);
    const Shape s{false, ax, ay, bx, by, radius};
    paint(canvas, mode, s, box, IPoint(truncate(bx), truncate(by)));
}

} // namespace Zenfa
