/*
 * Checks copies and fills on planes against a plain per-pixel model. The randomized copy tests
 * keep a flat byte vector beside each channel, run the real operation on the plane and
 * `oracleCopy` on the vectors, then compare the destination's channels, including ones that must
 * stay as they were. Sharing is judged by comparing channel pointers, content by comparing bytes.
 * In the region and list forms the order of the arguments decides whether rectangles are in source
 * or destination coordinates.
 */
#include "pixels/PixelPlane_ops.h"

#include "pixels/ChannelRegions.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"
#include "support/PlaneFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using vftest::contents;
using vftest::profileOf;

namespace {

// A plane of u8 channels with random content, and a flat copy of each.
struct Planes {
    PixelPlane plane;
    // Keyed by channel id, one byte per pixel, rows packed without gaps. Absent channels have no
    // entry, and `operator[]` would add an empty vector for them, so index it with ids the plane
    // was built with.
    std::map<uint32_t, std::vector<uint8_t>> flat;
    Planes(std::mt19937& rng, ISize size, ChannelSet set)
    {
        plane = PixelPlane(set, TypeU8, size, {});
        for (uint32_t id = 1; id < 31; ++id)
            if (set & channelBit(id))
                flat[id] = vftest::randomize(rng, *plane.channelForWrite(id));
    }
};

// Copies each destination pixel whose source (pixel - offset) lies in the source and for which
// `inside` holds: the plain meaning of every copy.
void oracleCopy(std::vector<uint8_t>& dst, ISize dstSize, const std::vector<uint8_t>& src, ISize srcSize,
                const IPoint& offset, const std::function<bool(int, int)>& inside)
{
    for (int y = 0; y < dstSize.height; ++y)
        for (int x = 0; x < dstSize.width; ++x) {
            // The offset is destination minus source, so it is subtracted to go back: with offset
            // (5, 7), destination pixel (15, 17) reads source pixel (10, 10).
            const int sx = x - offset.x, sy = y - offset.y;
            // The bounds test guards the index below. `inside` gets destination coordinates, so a
            // caller with a source region must subtract the offset itself.
            if (sx < 0 || sy < 0 || sx >= srcSize.width || sy >= srcSize.height || !inside(x, y))
                continue;
            dst[size_t(y) * dstSize.width + x] = src[size_t(sy) * srcSize.width + sx];
        }
}

bool inRect(const IRect& r, int x, int y)
{
    return r.contains(IPoint(x, y));
}

} // namespace

// `change` runs on a destination built equal to the source, so each case but the first breaks one
// condition. `shares` tells whether a whole-plane copy should leave both planes holding the same
// channel object instead of copied pixels.
struct SharingCase {
    const char* name;
    std::function<void(PixelPlane& dst)> change;
    bool shares;
};

TEST(PlaneCopies, WholePlaneSharingAndItsConditions)
{
    const auto profile = profileOf("RGB ");
    const SharingCase cases[] = {
        {"everything equal", [](PixelPlane&) {}, true},
        {"another profile object", [](PixelPlane& d) { d.setProfile(profileOf("RGB ")); }, false},
        {"other channels", [](PixelPlane& d) { d.setChannelType(ChannelAlpha, TypeU8); }, false},
        {"other common type",
         [](PixelPlane& d) {
             for (uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue})
                 d.setChannelType(id, TypeU16);
         },
         false},
        {"other size", [](PixelPlane& d) { d.resize(ISize(99, 80), false); }, false},
    };
    std::mt19937 rng(21);
    for (const SharingCase& c : cases) {
        PixelPlane src(RgbSet, TypeU8, ISize(100, 80), profile);
        const auto red = vftest::randomize(rng, *src.channelForWrite(ChannelRed));
        PixelPlane dst(RgbSet, TypeU8, ISize(100, 80), profile);
        c.change(dst);
        copyRect(dst, src, dst.channels(PixelPlane::AllChannels), IRect(0, 0, 100, 80), IPoint(0, 0));
        EXPECT_EQ(dst.channel(ChannelRed) == src.channel(ChannelRed), c.shares) << c.name;
        // `red` holds 100 x 80 single bytes, so it can be compared just with a destination of that
        // size and type. The u16 and 99 x 80 cases check sharing alone.
        if (dst.size() == src.size() && dst.channelType(ChannelRed) == TypeU8) {
            EXPECT_EQ(contents(dst.channel(ChannelRed)), red) << c.name;
        }
    }
    // A palette on one side only.
    vftest::TestPyramid pyr;
    pyr.setPalette(new DataPalette);
    pyr.setProfile(profile);
    pyr.addLevel(ISize(100, 80));
    DataChannel::shared_ptr_t idx(new DataChannel(ISize(100, 80), TypeU8));
    pyr.setChannel(0, ChannelIndexed, idx.get());
    PixelPlane withPalette(pyr);
    PixelPlane without(IndexedSet, TypeU8, ISize(100, 80), profile);
    copyRect(without, withPalette, IndexedSet, IRect(0, 0, 100, 80), IPoint(0, 0));
    EXPECT_NE(without.channel(ChannelIndexed), idx.get());
    EXPECT_FALSE(without.palette());
    PixelPlane alsoPalette(pyr);
    // Built from the same level, this plane already holds `idx`. Asking for write access detaches
    // it, so the pointer check after the copy shows that the copy itself restored the sharing.
    alsoPalette.channelForWrite(ChannelIndexed);
    copyRect(alsoPalette, withPalette, IndexedSet, IRect(0, 0, 100, 80), IPoint(0, 0));
    EXPECT_EQ(alsoPalette.channel(ChannelIndexed), idx.get());
}

TEST(PlaneCopies, CopyRectMatchesTheOracle)
{
    std::mt19937 rng(22);
    for (int round = 0; round < 25; ++round) {
        Planes src(rng, ISize(150, 110), RgbSet | channelBit(ChannelAlpha));
        Planes dst(rng, ISize(130, 140), RgbSet | channelBit(ChannelMask));
        const IRect r = vftest::randomRect(rng, 150, 110, 30);
        std::uniform_int_distribution<int> d(-60, 160);
        const IPoint at(d(rng), d(rng));
        const ChannelSet set = channelBit(ChannelRed) | channelBit(ChannelBlue) | channelBit(ChannelAlpha);
        copyRect(dst.plane, src.plane, set, r, at);
        // A rectangle at (20, 10) copied to (50, 5) gives offset (30, -5), which takes destination
        // (50, 5) back to source (20, 10).
        const IPoint offset = at - r.topLeft();
        const IRect dstRect(at, r.size());
        for (uint32_t id : {ChannelRed, ChannelBlue})
            oracleCopy(dst.flat[id], ISize(130, 140), src.flat[id], ISize(150, 110), offset,
                       [&](int x, int y) { return inRect(dstRect, x, y); });
        // Green and mask are compared too; the oracle did not touch their vectors, so a stray
        // write shows up.
        for (auto& [id, flat] : dst.flat)
            ASSERT_EQ(contents(dst.plane.channel(id)), flat) << "round " << round << " id " << id;
    }
}

TEST(PlaneCopies, NegativeDestinationPointTakesTheInnerPart)
{
    std::mt19937 rng(23);
    Planes src(rng, ISize(50, 50), GraySet);
    PixelPlane dst(GraySet, TypeU16, ISize(50, 50), {});
    // Source rows and columns 0 to 9 would land at negative positions and drop out, so destination
    // (0, 0) gets source (10, 10) and the last 10 rows and columns keep their zeros.
    copyRect(dst, src.plane, GraySet, IRect(0, 0, 50, 50), IPoint(-10, -10));
    const auto got = contents(dst.channel(ChannelGray));
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x) {
            uint16_t v;
            std::memcpy(&v, &got[(size_t(y) * 50 + x) * 2], 2);
            // Widening from u8 to u16 multiplies by 257, which takes 255 to exactly 65535; 200
            // becomes 51400.
            const uint16_t expected =
                x < 40 && y < 40 ? src.flat[ChannelGray][size_t(y + 10) * 50 + x + 10] * 257 : 0;
            ASSERT_EQ(v, expected) << x << "," << y;
        }
}

TEST(PlaneCopies, RegionAndRectsFormsMatchTheOracle)
{
    std::mt19937 rng(24);
    for (int round = 0; round < 15; ++round) {
        Planes src(rng, ISize(120, 100), RgbSet | channelBit(ChannelAlpha));
        Planes dstRegion(rng, ISize(110, 130), RgbSet | channelBit(ChannelAlpha));
        Planes dstRects = dstRegion;
        // Both destinations begin with the same pixels. Copied planes share channels until
        // written, so the first operation must detach its own channels or it would alter the
        // second plane.
        dstRects.plane = PixelPlane(dstRegion.plane);
        RectList list;
        for (int k = 0; k < 4; ++k)
            list.unite(vftest::randomRect(rng, 120, 120, 20));
        std::uniform_int_distribution<int> d(-40, 40);
        const IPoint offset(d(rng), d(rng));
        const ChannelSet set = channelBit(ChannelGreen) | channelBit(ChannelAlpha);

        // Region in source coordinates.
        copyRegion(dstRegion.plane, src.plane, set, list, offset);
        // The same list read as destination rectangles.
        copyRects(dstRects.plane, list, src.plane, set, offset);
        for (uint32_t id : {ChannelGreen, ChannelAlpha}) {
            // For a region in source coordinates the test goes back through the offset. With
            // offset (10, 0) and a rectangle spanning x 0 to 19, pixels 10 to 29 are written from
            // source 0 to 19.
            oracleCopy(dstRegion.flat[id], ISize(110, 130), src.flat[id], ISize(120, 100), offset,
                       [&](int x, int y) {
                           for (const IRect& r : list)
                               if (inRect(r, x - offset.x, y - offset.y))
                                   return true;
                           return false;
                       });
            // Here the list is tested as it stands. The same rectangle and offset select
            // destination x 0 to 19, but 0 to 9 would read source -10 to -1 and are skipped, so 10
            // to 19 are written.
            oracleCopy(dstRects.flat[id], ISize(110, 130), src.flat[id], ISize(120, 100), offset,
                       [&](int x, int y) {
                           for (const IRect& r : list)
                               if (inRect(r, x, y))
                                   return true;
                           return false;
                       });
        }
        for (auto& [id, flat] : dstRegion.flat)
            ASSERT_EQ(contents(dstRegion.plane.channel(id)), flat)
                << "region, round " << round << " id " << id;
        for (auto& [id, flat] : dstRects.flat)
            ASSERT_EQ(contents(dstRects.plane.channel(id)), flat) << "rects, round " << round << " id " << id;
    }
}

TEST(PlaneCopies, ChannelRegionsFormsUseEachIdsOwnRegion)
{
    std::mt19937 rng(25);
    Planes src(rng, ISize(100, 100), RgbSet | channelBit(ChannelAlpha));
    Planes a(rng, ISize(100, 100), RgbSet | channelBit(ChannelAlpha));
    Planes b = a;
    b.plane = PixelPlane(a.plane);
    ChannelRegions regions;
    const IRect colour(10, 10, 40, 40), alpha(60, 0, 90, 30);
    regions.addRect(channelBit(ChannelRed), colour);
    regions.addRect(channelBit(ChannelAlpha), alpha);
    const IPoint offset(5, 7);
    // Regions after the source are in source coordinates; in the next call they come before it and
    // are in destination coordinates.
    copyRegion(a.plane, src.plane, regions, offset);
    copyRegion(b.plane, regions, src.plane, offset);
    oracleCopy(a.flat[ChannelRed], ISize(100, 100), src.flat[ChannelRed], ISize(100, 100), offset,
               [&](int x, int y) { return inRect(colour, x - offset.x, y - offset.y); });
    oracleCopy(a.flat[ChannelAlpha], ISize(100, 100), src.flat[ChannelAlpha], ISize(100, 100), offset,
               [&](int x, int y) { return inRect(alpha, x - offset.x, y - offset.y); });
    oracleCopy(b.flat[ChannelRed], ISize(100, 100), src.flat[ChannelRed], ISize(100, 100), offset,
               [&](int x, int y) { return inRect(colour, x, y); });
    // Destination rows 0 to 6 lie in this rectangle but would read source rows -7 to -1, so they
    // keep their old alpha.
    oracleCopy(b.flat[ChannelAlpha], ISize(100, 100), src.flat[ChannelAlpha], ISize(100, 100), offset,
               [&](int x, int y) { return inRect(alpha, x, y); });
    // Green and blue have no region of their own and must stay as they were, though red, another
    // colour channel, has one.
    for (auto& [id, flat] : a.flat)
        EXPECT_EQ(contents(a.plane.channel(id)), flat) << id;
    for (auto& [id, flat] : b.flat)
        EXPECT_EQ(contents(b.plane.channel(id)), flat) << id;
}

TEST(PlaneCopies, SingleChannelForms)
{
    std::mt19937 rng(26);
    DataChannel ch(ISize(80, 80), TypeU8);
    const auto bytes = vftest::randomize(rng, ch);
    PixelPlane p(GraySet, TypeU8, ISize(80, 80), {});
    PixelPlane shared(p);
    copyRect(p, ch, ChannelGray, IRect(0, 0, 40, 40), IPoint(40, 40));
    std::vector<uint8_t> expected(80 * 80, 0);
    oracleCopy(expected, ISize(80, 80), bytes, ISize(80, 80), IPoint(40, 40),
               [](int x, int y) { return x >= 40 && y >= 40; });
    EXPECT_EQ(contents(p.channel(ChannelGray)), expected);
    EXPECT_EQ(contents(shared.channel(ChannelGray)), std::vector<uint8_t>(80 * 80, 0));
    copyRect(p, ch, ChannelAlpha, IRect(0, 0, 80, 80), IPoint(0, 0)); // absent id: nothing
    EXPECT_FALSE(p.hasChannel(ChannelAlpha));

    RectList rects;
    rects.unite(IRect(70, 70, 100, 100)); // partly outside the source after moving back
    copyRects(p, rects, ch, ChannelGray, IPoint(-5, -5));
    // `expected` carries on from the first copy. Offset -5 reads source x + 5, so of the
    // destination span 70 to 79 just 70 to 74 still finds source pixels below 80.
    oracleCopy(expected, ISize(80, 80), bytes, ISize(80, 80), IPoint(-5, -5),
               [&](int x, int y) { return inRect(IRect(70, 70, 100, 100), x, y); });
    EXPECT_EQ(contents(p.channel(ChannelGray)), expected);

    // Into a bare channel, written directly.
    DataChannel bare(ISize(80, 80), TypeU8);
    RectList r2;
    r2.unite(IRect(0, 0, 30, 30));
    copyRects(bare, r2, p, ChannelGray, IPoint(3, 3));
    std::vector<uint8_t> e2(80 * 80, 0);
    oracleCopy(e2, ISize(80, 80), expected, ISize(80, 80), IPoint(3, 3),
               [](int x, int y) { return x < 30 && y < 30; });
    EXPECT_EQ(contents(&bare), e2);
}

TEST(PlaneFills, FillRectConvertsAndIgnoresAbsentChannels)
{
    PixelPlane p(RgbSet, TypeU8, ISize(70, 70), {});
    PixelPlane shared(p);
    const PixelFormat::Entry entries[] = {
        {ChannelRed, TypeU16}, {ChannelAlpha, TypeU16}, {ChannelBlue, TypeU8}, {PixelFormat::EndOfList, 0}};
    const PixelFormat f(entries);
    // Fields are packed in format order: two bytes of red, low byte first, two of alpha, one of
    // blue. The plane has no alpha, yet its bytes still take up room, so blue is read from byte 4.
    const uint8_t pixel[5] = {0xE8, 0x03 /* 1000 */, 0xFF, 0xFF, 77};
    fillRect(p, IRect(-5, -5, 10, 10), pixel, f);
    EXPECT_FALSE(p.hasChannel(ChannelAlpha));
    const auto red = contents(p.channel(ChannelRed));
    const auto blue = contents(p.channel(ChannelBlue));
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 70; ++x) {
            const bool in = x < 10 && y < 10;
            // Narrowing rounds instead of truncating: (1000 + 127) / 257 is 4, while 1000 / 257
            // would give 3.
            ASSERT_EQ(red[size_t(y) * 70 + x], in ? (1000 + 127) / 257 : 0);
            ASSERT_EQ(blue[size_t(y) * 70 + x], in ? 77 : 0);
        }
    EXPECT_EQ(contents(shared.channel(ChannelRed)), std::vector<uint8_t>(70 * 70, 0));

    // A null pixel fills zeros.
    fillRect(p, IRect(0, 0, 70, 70), nullptr, f);
    EXPECT_EQ(contents(p.channel(ChannelRed)), std::vector<uint8_t>(70 * 70, 0));
}

TEST(PlaneFills, ListAndRegionForms)
{
    PixelPlane p(RgbSet | channelBit(ChannelAlpha), TypeU8, ISize(64, 64), {});
    const uint32_t ids[] = {ChannelRed, ChannelAlpha};
    const PixelFormat f(ids, 2u, TypeU8);
    const uint8_t pixel[2] = {10, 20};
    RectList list;
    // Both rectangles stick out of the 64 x 64 plane, one at each end; the parts kept are 0 to 4
    // and 60 to 63.
    list.unite(IRect(-10, -10, 5, 5));
    list.unite(IRect(60, 60, 80, 80));
    fillRects(p, list, pixel, f);
    const auto red = contents(p.channel(ChannelRed));
    EXPECT_EQ(red[0], 10);
    EXPECT_EQ(red[size_t(63) * 64 + 63], 10);
    EXPECT_EQ(red[size_t(10) * 64 + 10], 0);

    ChannelRegions regions;
    regions.addRect(channelBit(ChannelGreen), IRect(0, 0, 8, 8)); // the colour region serves red
    regions.addRect(channelBit(ChannelAlpha), IRect(30, 30, 40, 40));
    const uint8_t other[2] = {1, 2};
    fillRegions(p, regions, other, f);
    const auto red2 = contents(p.channel(ChannelRed));
    const auto alpha = contents(p.channel(ChannelAlpha));
    // Red goes from 10 to 1 although the region was added for green. `copyRegion` differs: there
    // each id needs its own region.
    EXPECT_EQ(red2[0], 1);
    EXPECT_EQ(red2[size_t(35) * 64 + 35], 0);
    EXPECT_EQ(alpha[size_t(35) * 64 + 35], 2);
    // Alpha keeps the 20 from `fillRects` here, because its own region starts at (30, 30).
    EXPECT_EQ(alpha[0], 20);

    PixelPlane empty;
    fillRects(empty, list, pixel, f);
}
