/*
 * Checks disc and capsule painting on tiled channels against a slow model that works pixel by
 * pixel on flat arrays. Footprint supplies the geometry and Flat repeats the painting: with
 * tolerance 0 it changes the mask, otherwise it marks the map by growing over similar colours. The
 * random test gives both sides the same input, paints once on each and compares every byte, then
 * checks that the dirty region covers the changes. The model takes its tile classification from
 * the tested code, so a separate test checks that against plain distances. The remaining tests fix
 * single cases with numbers worked out by hand.
 */
#include "product/tools/SmartBrushFootprints.h"

#include "SmartBrushFixtures.h"

#include "pixels/DataChannel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using vftest::Lab;
using Zenfa::DPoint;
using Zenfa::IPoint;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::RectList;
using Zenfa::SmartBrushCanvas;
using Zenfa::TileCover;
using Zenfa::DataStorage::DataChannel;
using Zenfa::DataStorage::PixelPlane;

// One footprint in plain terms, on flat arrays.
struct Footprint {
    // Selects the shape. A disc uses only a and r; a capsule is all points within r of the segment
    // from a to b.
    bool disc;
    float ax, ay, bx, by, r;

    // Distance of a point from the footprint's points moved by shift.
    float d2(float x, float y, float shift) const
    {
        // Moving the footprint by -shift is the same as moving the point by +shift. With 0.5 a
        // pixel index stands for the pixel's centre: for ax = 20.5 the pixel 20 is at distance 0.
        const float sax = ax - shift, say = ay - shift, sbx = bx - shift, sby = by - shift;
        if (disc)
            return (x - sax) * (x - sax) + (y - say) * (y - say);
        const float ux = x - sax, uy = y - say, ex = sbx - sax, ey = sby - say;
        // A negative dot product means that the point lies behind a, so the nearest point is a
        // itself. This and the matching test at b give the capsule its round caps.
        if (ux * ex + uy * ey < 0.0f)
            return ux * ux + uy * uy;
        if ((sbx - x) * ex + (sby - y) * ey < 0.0f)
            return (x - sbx) * (x - sbx) + (y - sby) * (y - sby);
        // Beside the segment the cross product divided by the length is the distance to the line.
        // For a = (0, 0), b = (10, 0) and the point (5, 3), c is -30 and the result 900 / 100 = 9.
        // The ends must differ, as equal ones would lead to 0 / 0.
        const float c = ux * ey - uy * ex;
        return c * c / (ex * ex + ey * ey);
    }
    float pixel2(int x, int y) const { return d2(float(x), float(y), 0.5f); }
    // Tiles are given by their outer edges, not by pixel indices, so the points go in without the
    // half-pixel shift.
    TileCover cover(const IRect& t) const
    {
        return disc ? Zenfa::classifyTileAgainstDisc(t, ax, ay, r)
                    : Zenfa::classifyTileAgainstCapsule(t, ax, ay, bx, by, r);
    }
};

// The flat counterpart of a canvas: row-major arrays of w * h bytes without tiles. The mask takes
// direct painting, the map takes the marks of the growth, and colour gives the source pixel.
struct Flat {
    int w, h;
    std::vector<std::uint8_t> mask, map;
    std::function<Lab(int, int)> colour;

    std::uint8_t& m(int x, int y) { return mask[std::size_t(y * w + x)]; }
    std::uint8_t& b(int x, int y) { return map[std::size_t(y * w + x)]; }
    // Tiles are 64 pixels wide and high, and those at the right and bottom are cut to the image.
    // At a width of 300 the fifth one spans 256 to 300.
    IRect tile(int tx, int ty) const
    {
        return IRect(tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64).intersected({0, 0, w, h});
    }

    // The threshold is measured from the colour at this starting point, not from the colour of the
    // stroke's seed. A marked starting point makes the call do nothing.
    void flood(int sx, int sy, int threshold)
    {
        vftest::referenceFlood(colour, w, h, map, threshold, sx, sy);
    }

    // Paints one footprint. The mode matters only for tolerance 0; growing marks the map the same
    // way for each mode. The box must already be cut to the image and must not be empty, since
    // growing from a disc starts before any tile is tested.
    void paint(const Footprint& f, const IRect& box, int mode, int tolerance, IPoint seed)
    {
        const int tiles = (w + 63) / 64, tilesDown = (h + 63) / 64;
        if (tolerance == 0) {
            // Mode 2 erases towards 0, the other modes paint towards 255.
            const std::uint8_t target = mode == 2 ? 0 : 255;
            for (int ty = 0; ty < tilesDown; ++ty)
                for (int tx = 0; tx < tiles; ++tx) {
                    const IRect t = tile(tx, ty);
                    // Both sides use the same classifier and so skip the same tiles. Pixels of the
                    // soft edge that happen to lie in a skipped tile stay as they were.
                    if (!t.intersects(box) || f.cover(t) == TileCover::Outside)
                        continue;
                    const std::uint8_t first = m(t.left, t.top);
                    bool uniform = true;
                    for (int y = t.top; y < t.bottom; ++y)
                        for (int x = t.left; x < t.right; ++x)
                            uniform = uniform && m(x, y) == first;
                    // A tile that already has the target value everywhere can't change, as
                    // painting moves values only towards the target.
                    if (uniform && first == target)
                        continue;
                    // The footprint is convex, so four corners within it put the whole tile within
                    // it. The pixel centres lie about half a pixel further in than the corners,
                    // which is where full cover begins, so the tile can be filled without
                    // measuring.
                    if (uniform && f.cover(t) == TileCover::Inside) {
                        for (int y = t.top; y < t.bottom; ++y)
                            for (int x = t.left; x < t.right; ++x)
                                m(x, y) = target;
                        continue;
                    }
                    for (int y = t.top; y < t.bottom; ++y)
                        for (int x = t.left; x < t.right; ++x) {
                            const float d = std::sqrt(f.pixel2(x, y));
                            std::uint8_t& v = m(x, y);
                            if (d >= f.r + 0.5f)
                                continue;
                            if (d <= f.r - 0.5f) {
                                v = target;
                                continue;
                            }
                            // Cover falls from 1 to 0 between r - 0.5 and r + 0.5. For r = 3 and d
                            // = 3.25 it is 0.25: painting gives int(64.25) = 64 and erasing
                            // int(191.75) = 191. Taking the larger or smaller value keeps an
                            // overlapping footprint from undoing earlier paint.
                            const float e = f.r + 0.5f - d;
                            if (target == 255)
                                v = std::max<int>(v, int(255.0f * e + 0.5f));
                            else
                                v = std::min<int>(v, int(255.0f * (1.0f - e) + 0.5f));
                        }
                }
            return;
        }
        // A footprint may reach into the image while its seed point lies outside. The clamped
        // seed, for example x = -12 moved to 0, keeps the colour lookup within the image.
        seed.x = std::max(0, std::min(seed.x, w - 1));
        seed.y = std::max(0, std::min(seed.y, h - 1));
        // Compared with a squared colour distance, and strictly. Tolerance 25 gives 100, so a
        // difference of 9 in a alone (81) is similar and one of 10 (100) is not.
        const int threshold = 4 * tolerance;
        const Lab s = colour(seed.x, seed.y);
        // A disc first grows from its centre. A capsule has no such step and grows only from the
        // pixels found below.
        if (f.disc)
            flood(seed.x, seed.y, threshold);
        // The order of tiles and pixels is part of the result. Each growth measures from its own
        // starting colour and marks pixels that then start no growth themselves, so another order
        // could mark a different area.
        for (int ty = 0; ty < tilesDown; ++ty)
            for (int tx = 0; tx < tiles; ++tx) {
                const IRect t = tile(tx, ty);
                if (!t.intersects(box) || f.cover(t) == TileCover::Outside)
                    continue;
                for (int y = t.top; y < t.bottom; ++y)
                    for (int x = t.left; x < t.right; ++x) {
                        // Marked pixels are passed over, which also avoids repeated floods. The
                        // edge is hard here: a pixel counts when its centre is within r, with no
                        // partial values.
                        if (b(x, y) == 255 || f.pixel2(x, y) > f.r * f.r)
                            continue;
                        // Similarity to the seed decides whether the pixel may start a growth. A
                        // pixel too far from the seed's colour is still marked, but alone.
                        if (vftest::labDistance(s, colour(x, y)) < threshold)
                            flood(x, y, threshold);
                        else
                            b(x, y) = 255;
                    }
            }
    }
};

// Blobs of a few colours with a little noise everywhere, so that no source tile is uniform.
std::function<Lab(int, int)> blobImage(std::mt19937& rng, int w, int h)
{
    // The returned function shares ownership of the table, so the image outlives this call and
    // copies of the function read the same pixels.
    auto table = std::make_shared<std::vector<Lab>>(std::size_t(w * h));
    std::uniform_int_distribution<int> px(0, w - 1), py(0, h - 1), pr(8, 60), noise(0, 2), pick(0, 3);
    // The last colour is close to the first: 16 / 13 + 9 + 4 = 14 in whole numbers. That is over
    // the threshold 12 of tolerance 3 and under the 100 of tolerance 25, so the two tolerances
    // grow differently. The other two are more than 1000 away from the first.
    const Lab palette[4] = {{120, 128, 128}, {60, 150, 110}, {200, 100, 140}, {124, 131, 126}};
    for (Lab& v : *table)
        v = palette[0];
    for (int k = 0; k < 14; ++k) {
        const int cx = px(rng), cy = py(rng), r = pr(rng);
        const Lab c = palette[pick(rng)];
        for (int y = std::max(0, cy - r); y < std::min(h, cy + r); ++y)
            for (int x = std::max(0, cx - r); x < std::min(w, cx + r); ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r)
                    (*table)[std::size_t(y * w + x)] = c;
    }
    for (Lab& v : *table) {
        v[0] = std::uint8_t(v[0] + noise(rng));
        v[1] = std::uint8_t(v[1] + noise(rng) - 1);
    }
    return [table, w](int x, int y) { return (*table)[std::size_t(y * w + x)]; };
}

// Gives each tile its own kind of content: all 0, all 255, all 128, random or a gradient. Uniform
// tiles at the target, uniform tiles off it and mixed tiles take different ways through the
// painting, so all of them should occur.
std::vector<std::uint8_t> randomMask(std::mt19937& rng, int w, int h)
{
    std::vector<std::uint8_t> mask(std::size_t(w * h));
    std::uniform_int_distribution<int> kind(0, 4), value(0, 255);
    for (int ty = 0; ty < (h + 63) / 64; ++ty)
        for (int tx = 0; tx < (w + 63) / 64; ++tx) {
            const int k = kind(rng);
            for (int y = ty * 64; y < std::min(h, ty * 64 + 64); ++y)
                for (int x = tx * 64; x < std::min(w, tx * 64 + 64); ++x)
                    mask[std::size_t(y * w + x)] = std::uint8_t(k == 0   ? 0
                                                                : k == 1 ? 255
                                                                : k == 2 ? 128
                                                                : k == 3 ? value(rng)
                                                                         : (x + y) % 256);
        }
    return mask;
}

// True when each pixel that differs between a and b lies in some rectangle of the region. A region
// larger than needed passes; tileAligned checks its shape.
bool regionCovers(const RectList& region, const std::vector<std::uint8_t>& a,
                  const std::vector<std::uint8_t>& b, int w)
{
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i])
            continue;
        const IPoint p(int(i % std::size_t(w)), int(i / std::size_t(w)));
        bool inside = false;
        for (const IRect& r : region)
            inside = inside || (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom);
        if (!inside)
            return false;
    }
    return true;
}

// Edges must be multiples of 64, except that right and bottom may also end at the image: for a
// width of 300 both 256 and 300 are accepted.
bool tileAligned(const RectList& region, const ISize& size)
{
    for (const IRect& r : region) {
        if (r.left % 64 || r.top % 64 || (r.right % 64 && r.right != size.width) ||
            (r.bottom % 64 && r.bottom != size.height))
            return false;
    }
    return true;
}

// Seeded random discs and capsules, painted directly and grown, against the flat model.
TEST(SmartBrushFootprints, RandomFootprintsMatchTheFlatModel)
{
    // Neither side is a multiple of 64, so the last column of tiles is 44 wide and the last row 38
    // high.
    constexpr int w = 300, h = 230;
    std::mt19937 rng(20261219);
    std::uniform_real_distribution<float> fx(-40.0f, w + 40.0f), fy(-40.0f, h + 40.0f), fr(0.5f, 90.0f);
    // Counts the rounds that changed something. Without it the comparison would also pass if
    // nearly all footprints missed the image and both sides did nothing.
    int changedRounds = 0;
    for (int round = 0; round < 48; ++round) {
        // The tolerance changes with each round, the mode every third and the shape every ninth,
        // so nine rounds in a row cover each pairing of tolerance and mode for one shape.
        const int tolerance = round % 3 == 0 ? 0 : round % 3 == 1 ? 3 : 25;
        const int mode = (round / 3) % 3;
        const bool disc = (round / 9) % 2 == 0;
        SCOPED_TRACE(testing::Message() << "round " << round << " tolerance " << tolerance << " mode " << mode
                                        << (disc ? " disc" : " capsule"));
        // A braced list is evaluated from left to right, so the mask is drawn from the generator
        // before the image and the sequence stays repeatable.
        Flat flat{w, h, randomMask(rng, w, h), {}, blobImage(rng, w, h)};
        flat.map.assign(flat.mask.size(), 0);
        // Some marks already there, as the stroke's start leaves them.
        for (std::size_t i = 0; i < flat.map.size(); ++i)
            flat.map[i] = flat.mask[i] == 255 ? 255 : 0;
        const PixelPlane lab = vftest::makeLabPlane(w, h, flat.colour);
        DataChannel mask(ISize(w, h), -1), map(ISize(w, h), -1);
        vftest::setChannelBytes(mask, flat.mask);
        vftest::setChannelBytes(map, flat.map);
        RectList dirty;
        SmartBrushCanvas canvas{&mask, &map, &lab, &dirty, tolerance};
        const float r = fr(rng);
        const float ax = fx(rng), ay = fy(rng);
        // The second end is drawn for discs too, so the random numbers of later rounds don't
        // depend on the shape of this one.
        float bx = ax + std::uniform_real_distribution<float>(-80.0f, 80.0f)(rng);
        float by = ay + std::uniform_real_distribution<float>(-80.0f, 80.0f)(rng);
        const std::vector<std::uint8_t> maskBefore = flat.mask, mapBefore = flat.map;
        if (disc) {
            Zenfa::penCircle(canvas, mode, DPoint(ax, ay), r);
            const IRect box =
                IRect(int(ax - r), int(ay - r), int(ax + r) + 1, int(ay + r) + 1).intersected({0, 0, w, h});
            // An empty box must not reach the model: it would clamp the seed into the image and
            // grow from there, although the disc lies outside.
            if (!box.isEmpty())
                flat.paint({true, ax, ay, ax, ay, r}, box, mode, tolerance, IPoint(int(ax), int(ay)));
        } else {
            // Short enough that the segment is never split.
            Zenfa::penStroke(canvas, mode, DPoint(ax, ay), DPoint(bx, by), r);
            IRect box(int(std::min(ax, bx) - r), int(std::min(ay, by) - r), int(std::max(ax, bx) + r) + 2,
                      int(std::max(ay, by) + r) + 2);
            // The condition below tells when a stroke would be split, which the one-piece model
            // doesn't imitate. With r = 40 and 80 pixels each way the box is about 162 square:
            // (162 - 80) squared is 6724, below half of 26244, so it stays whole.
            const std::int64_t across = std::int64_t(2.0f * r + 0.5f);
            ASSERT_FALSE(box.area() >= 16385 &&
                         (box.width() - across) * (box.height() - across) > box.area() / 2);
            box = box.intersected({0, 0, w, h});
            // The seed of a stroke is its end point b, not its start.
            if (!box.isEmpty())
                flat.paint({false, ax, ay, bx, by, r}, box, mode, tolerance, IPoint(int(bx), int(by)));
        }
        const std::vector<std::uint8_t> maskAfter = vftest::channelBytes(mask),
                                        mapAfter = vftest::channelBytes(map);
        // Both channels are compared in every round. With tolerance 0 the map must therefore stay
        // as it was, and with a larger tolerance the mask must.
        ASSERT_EQ(maskAfter, flat.mask);
        ASSERT_EQ(mapAfter, flat.map);
        if (maskAfter != maskBefore || mapAfter != mapBefore)
            ++changedRounds;
        EXPECT_TRUE(regionCovers(dirty, maskBefore, maskAfter, w));
        EXPECT_TRUE(regionCovers(dirty, mapBefore, mapAfter, w));
        EXPECT_TRUE(tileAligned(dirty, ISize(w, h)));
        if (tolerance > 0) {
            // Every pixel under the footprint ends marked.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const Footprint f{disc, ax, ay, bx, by, r};
                    if (f.pixel2(x, y) <= r * r) {
                        ASSERT_EQ(mapAfter[std::size_t(y * w + x)], 255) << x << "," << y;
                    }
                }
        }
    }
    // The draw keeps most footprints on the image.
    EXPECT_GE(changedRounds, 36);
}

// Outside never holds a pixel centre within the radius; inside means all four corners within it.
TEST(SmartBrushFootprints, TileClassificationIsConservative)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> f(-100.0f, 200.0f), fr(0.5f, 120.0f);
    for (int round = 0; round < 400; ++round) {
        const bool disc = round % 2 == 0;
        const Footprint fp{disc, f(rng), f(rng), f(rng), f(rng), fr(rng)};
        // For a disc the second point is set to the first, so no unrelated random end is left in
        // the footprint.
        const Footprint g = disc ? Footprint{true, fp.ax, fp.ay, fp.ax, fp.ay, fp.r} : fp;
        const IRect t(64, 0, 128, 64);
        const TileCover c = g.cover(t);
        bool anyWithin = false;
        for (int y = t.top; y < t.bottom; ++y)
            for (int x = t.left; x < t.right; ++x)
                anyWithin = anyWithin || g.d2(float(x) + 0.5f, float(y) + 0.5f, 0.0f) <= g.r * g.r;
        bool corners = true;
        // These are the outer corners of the tile, with right and bottom as edges and not as last
        // pixels.
        for (int y : {t.top, t.bottom})
            for (int x : {t.left, t.right})
                corners = corners && g.d2(float(x), float(y), 0.0f) < g.r * g.r;
        // Tested in one direction only: a tile may be called partial although no centre is within
        // the radius, which costs time but no pixels. Inside is tested in both directions, because
        // such a tile may be filled whole.
        if (c == TileCover::Outside) {
            EXPECT_FALSE(anyWithin) << round;
        }
        EXPECT_EQ(c == TileCover::Inside, corners) << round;
    }
}

struct EdgeCase {
    int mode;
    // The value around the edge pixel before painting, and below it the value that the pixel must
    // have afterwards.
    std::uint8_t before;
    std::uint8_t after;
};

// A pixel at d = r lies in the middle of the antialiased edge: 128 towards the target, never
// against it.
TEST(SmartBrushFootprints, TheEdgePixelMovesHalfwayAndOnlyTowardsTheTarget)
{
    const EdgeCase cases[] = {{1, 0, 128},   {1, 127, 128}, {1, 128, 128}, {1, 200, 200},
                              {2, 255, 128}, {2, 129, 128}, {2, 128, 128}, {2, 100, 100}};
    for (const EdgeCase& c : cases) {
        DataChannel mask(ISize(64, 64), -1), map(ISize(64, 64), -1);
        std::vector<std::uint8_t> bytes(64 * 64, c.before);
        bytes[0] = c.mode == 2 ? 255 : 0; // keeps the tile mixed
        vftest::setChannelBytes(mask, bytes);
        RectList dirty;
        SmartBrushCanvas canvas{&mask, &map, nullptr, &dirty, 0};
        // The centre is the middle of pixel (20, 20), so pixel (23, 20) is exactly r = 3 away and
        // has cover 0.5, which gives 128. A 127 rises to it in mode 1 while a 200 stays; in mode 2
        // a 129 falls to it while a 100 stays.
        Zenfa::penCircle(canvas, c.mode, DPoint(20.5, 20.5), 3.0f);
        const std::vector<std::uint8_t> out = vftest::channelBytes(mask);
        EXPECT_EQ(out[20 * 64 + 23], c.after) << c.mode << " " << int(c.before);
        EXPECT_EQ(out[20 * 64 + 20], c.mode == 2 ? 0 : 255);
    }
}

TEST(SmartBrushFootprints, ABrushOfSizeOnePaintsOnePixel)
{
    DataChannel mask(ISize(40, 40), -1), map(ISize(40, 40), -1);
    RectList dirty;
    SmartBrushCanvas canvas{&mask, &map, nullptr, &dirty, 0};
    // Radius 0.5 is the smallest case: the pixel at distance 0 is just within r - 0.5 and is
    // filled, while its neighbours at distance 1 are just at r + 0.5 and stay 0.
    Zenfa::penCircle(canvas, 1, DPoint(10.5, 10.5), 0.5f);
    std::vector<std::uint8_t> expected(40 * 40, 0);
    expected[10 * 40 + 10] = 255;
    EXPECT_EQ(vftest::channelBytes(mask), expected);
    ASSERT_EQ(dirty.size(), 1u);
    // The region is reported in whole tiles cut to the image, so one changed pixel gives the full
    // 40 by 40 area.
    EXPECT_EQ(dirty[0], IRect(0, 0, 40, 40));
}

TEST(SmartBrushFootprints, TilesInsideTheDiscBecomeOneUniformTile)
{
    DataChannel mask(ISize(512, 512), -1), map(ISize(512, 512), -1);
    std::vector<std::uint8_t> bytes(512 * 512);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t(i % 7 == 0 ? 40 : 90);
    vftest::setChannelBytes(mask, bytes);
    DataChannel uniformStart(ISize(512, 512), -1);
    // The first channel has mixed tiles, the second is still uniform. Both starts must end in the
    // same uniform tile.
    for (DataChannel* ch : {&mask, &uniformStart}) {
        RectList dirty;
        SmartBrushCanvas canvas{ch, &map, nullptr, &dirty, 0};
        Zenfa::penCircle(canvas, 1, DPoint(256, 256), 200.0f);
        // Tile (3, 3) spans 192..256, all four corners well within 200 of the centre.
        const std::uint32_t n = 3 * ch->tilesAcross() + 3;
        EXPECT_TRUE(ch->isTileUniform(n));
        std::uint8_t v = 0;
        ch->tileValue(n, &v);
        EXPECT_EQ(v, 255);
    }
}

// A stroke without length leaves both channels and the region untouched, for direct painting and
// for growing. The Lab source has the right size, so it can't be the reason that nothing is
// marked.
TEST(SmartBrushFootprints, ASegmentOfOnePointPaintsNothing)
{
    for (int tolerance : {0, 25}) {
        const PixelPlane lab = vftest::makeLabPlane(100, 100, [](int, int) { return Lab{100, 128, 128}; });
        DataChannel mask(ISize(100, 100), -1), map(ISize(100, 100), -1);
        RectList dirty;
        SmartBrushCanvas canvas{&mask, &map, &lab, &dirty, tolerance};
        Zenfa::penStroke(canvas, 1, DPoint(30.25, 40.5), DPoint(30.25, 40.5), 10.0f);
        EXPECT_TRUE(dirty.isEmpty());
        EXPECT_TRUE(mask.isUniform(nullptr));
        EXPECT_TRUE(map.isUniform(nullptr));
    }
}

TEST(SmartBrushFootprints, AnAxisParallelSegmentIsACapsule)
{
    for (bool horizontal : {true, false}) {
        DataChannel mask(ISize(128, 128), -1), map(ISize(128, 128), -1);
        RectList dirty;
        SmartBrushCanvas canvas{&mask, &map, nullptr, &dirty, 0};
        const DPoint a = horizontal ? DPoint(30, 60) : DPoint(60, 30);
        const DPoint b = horizontal ? DPoint(90, 60) : DPoint(60, 90);
        // The axis lies at 60 and pixel centres at halves. Pixel 52 is 7.5 away, just r - 0.5, and
        // gets the full value; pixel 68 is 8.5 away, just r + 0.5, and stays 0.
        Zenfa::penStroke(canvas, 1, a, b, 8.0f);
        const std::vector<std::uint8_t> out = vftest::channelBytes(mask);
        // Swaps the coordinates for the vertical stroke, so one list of expectations serves both
        // directions.
        auto at = [&](int along, int across) {
            return horizontal ? out[std::size_t(across * 128 + along)]
                              : out[std::size_t(along * 128 + across)];
        };
        EXPECT_EQ(at(60, 59), 255);
        EXPECT_EQ(at(60, 52), 255); // 7 from the axis
        EXPECT_EQ(at(60, 68), 0);   // 8.5 from the shifted axis: beyond the edge
        EXPECT_EQ(at(23, 59), 255); // the rounded cap behind the start
        EXPECT_EQ(at(20, 59), 0);
        EXPECT_EQ(at(23, 51), 0); // the cap is round, not square
    }
}

// A long diagonal is painted in pieces whose boxes hug the line; the pieces paint what the whole
// capsule paints.
TEST(SmartBrushFootprints, ALongDiagonalIsSplitIntoPieces)
{
    constexpr int side = 1024;
    DataChannel mask(ISize(side, side), -1), map(ISize(side, side), -1);
    RectList dirty;
    SmartBrushCanvas canvas{&mask, &map, nullptr, &dirty, 0};
    Zenfa::penStroke(canvas, 1, DPoint(0, 0), DPoint(1000, 1000), 5.0f);
    // A single box around the stroke would cover nearly the whole image. The limit is a quarter of
    // it, 64 of the 256 tiles, so the test fails if the stroke is handled in one piece.
    std::int64_t area = 0;
    for (const IRect& r : dirty)
        area += r.area();
    EXPECT_LT(area, std::int64_t(side) * side / 4);
    Flat flat{side, side, std::vector<std::uint8_t>(std::size_t(side * side), 0), {}, {}};
    flat.map = flat.mask;
    // The model paints the capsule whole, with the full image as its box. Equal bytes show that
    // the joints between the pieces leave no gaps and no doubled soft edge. No colour function is
    // needed, as tolerance 0 doesn't read it.
    flat.paint({false, 0, 0, 1000, 1000, 5.0f}, IRect(0, 0, side, side), 1, 0, IPoint());
    EXPECT_EQ(vftest::channelBytes(mask), flat.mask);
}

// Over marked pixels a footprint changes nothing and starts no growth; a pixel far from the seed
// colour under the brush is marked, and nothing spreads from it.
TEST(SmartBrushFootprints, GrowthStartsOnlyFromUnmarkedSimilarPixels)
{
    constexpr int w = 200, h = 200;
    const IRect other(60, 60, 140, 140);
    // The two colours are 930 + 2704 + 1444 = 5078 apart, far beyond the threshold of 100, so a
    // growth can't cross from one area into the other.
    auto colour = [&](int x, int y) -> Lab {
        if (x >= other.left && x < other.right && y >= other.top && y < other.bottom)
            return {40, 180, 90};
        return {150, 128, 128};
    };
    const PixelPlane lab = vftest::makeLabPlane(w, h, colour);
    {
        // The brush sits on the flat part, its edge over the other area's corner.
        DataChannel mask(ISize(w, h), -1), map(ISize(w, h), -1);
        RectList dirty;
        SmartBrushCanvas canvas{&mask, &map, &lab, &dirty, 25};
        // Pixel (61, 61) is about 13.4 from the centre and so under the brush, in the other
        // colour. Pixel (70, 70) is about 26 away and would be marked only if the growth had
        // started from the first one.
        Zenfa::penCircle(canvas, 1, DPoint(52, 52), 14.0f);
        const std::vector<std::uint8_t> out = vftest::channelBytes(map);
        EXPECT_EQ(out[std::size_t(61 * w + 61)], 255);  // under the brush
        EXPECT_EQ(out[std::size_t(70 * w + 70)], 0);    // beyond it, same colour
        EXPECT_EQ(out[std::size_t(10 * w + 190)], 255); // grown over the flat part
        EXPECT_EQ(out[std::size_t(100 * w + 100)], 0);
    }
    {
        // Everything under the brush is marked already: nothing changes, nothing grows.
        DataChannel mask(ISize(w, h), -1), map(ISize(w, h), -1);
        std::vector<std::uint8_t> marks(std::size_t(w * h), 0);
        for (int y = 20; y < 60; ++y)
            for (int x = 20; x < 60; ++x)
                marks[std::size_t(y * w + x)] = 255;
        vftest::setChannelBytes(map, marks);
        RectList dirty;
        SmartBrushCanvas canvas{&mask, &map, &lab, &dirty, 25};
        // Disc and stroke stay within the marked square from 20 to 60, and so do their seeds. The
        // unmarked surroundings have the same colour, so one growth started by mistake would fill
        // them and show at once.
        Zenfa::penCircle(canvas, 1, DPoint(40, 40), 10.0f);
        Zenfa::penStroke(canvas, 1, DPoint(40, 40), DPoint(45, 30), 10.0f);
        EXPECT_EQ(vftest::channelBytes(map), marks);
    }
}

TEST(SmartBrushFootprints, ALabSourceOfAnotherSizeMarksNothing)
{
    const PixelPlane lab = vftest::makeLabPlane(50, 50, [](int, int) { return Lab{100, 128, 128}; });
    DataChannel mask(ISize(200, 200), -1), map(ISize(200, 200), -1);
    RectList dirty;
    // A tolerance above 0 is needed here, because direct painting doesn't use the Lab source. With
    // a source of 50 by 50 for a map of 200 by 200, the disc and the stroke must both leave map
    // and region alone.
    SmartBrushCanvas canvas{&mask, &map, &lab, &dirty, 25};
    Zenfa::penCircle(canvas, 1, DPoint(100, 100), 20.0f);
    Zenfa::penStroke(canvas, 1, DPoint(100, 100), DPoint(150, 120), 20.0f);
    EXPECT_TRUE(dirty.isEmpty());
    EXPECT_TRUE(map.isUniform(nullptr));
}

} // namespace
