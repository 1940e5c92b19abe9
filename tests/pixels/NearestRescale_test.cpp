/*
 * Checks rescaleNearest against a plain model that computes the source position of each
 * destination element separately and copies its bytes. Random channels and rectangles go through
 * both and the whole destination is compared, so a stray write fails as surely as a wrong sample.
 * Further tests pin the index mapping at whole ratios, the uniform state of result tiles, and the
 * return value: true when there is nothing to write, false on refusal or cancel. The generators
 * have fixed seeds, so a failing case comes back on the next run.
 */
#include "frame/ProgressData.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/NearestRescale.h"
#include "pixels/OperatorRows.h"
#include "support/ChannelOracle.h"
#include "support/PlaneFixtures.h"

#include <gtest/gtest.h>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

// The element-by-element meaning: each element of D inside the destination takes the source
// element at the rounded centre mapping, when that lies inside the source channel.
std::vector<uint8_t> expectedRescale(const std::vector<uint8_t>& dstBefore, int dw, int dh,
                                     const std::vector<uint8_t>& src, int sw, int sh, uint32_t es,
                                     const IRect& d, const IRect& s)
{
    // Starting from the old contents means that an element skipped below is expected to keep its
    // previous value.
    std::vector<uint8_t> out = dstBefore;
    // The ratios come from the full rectangles, before any clipping, so a rectangle hanging over
    // an edge keeps the scale it was given.
    const float rx = float(s.width()) / float(d.width());
    const float ry = float(s.height()) / float(d.height());
    // Clipping moves the loop start but not the origin of the mapping: with d.top = -10 the first
    // row visited is y = 0, and it maps from offset 10.
    for (int y = std::max(0, d.top); y < std::min(dh, d.bottom); ++y) {
        const int64_t sy = s.top + nearestSourceOffset(y - d.top, ry);
        // The source row must lie inside both S and the channel; otherwise the whole destination
        // row stays as it was.
        if (sy < std::max(0, s.top) || sy >= std::min(sh, s.bottom))
            continue;
        for (int x = std::max(0, d.left); x < std::min(dw, d.right); ++x) {
            const int64_t sx = s.left + nearestSourceOffset(x - d.left, rx);
            if (sx < std::max(0, s.left) || sx >= std::min(sw, s.right))
                continue;
            std::memcpy(&out[(size_t(y) * dw + x) * es], &src[(size_t(sy) * sw + sx) * es], es);
        }
    }
    return out;
}

} // namespace

// When a destination centre falls midway between two source elements, the later one is expected:
// 20 to 10 gives 1 for index 0, and 40 to 10 gives 2.
TEST(NearestRescale, IndexMapsOfWholeRatios)
{
    struct Case {
        int srcExtent, dstExtent;
        int (*map)(int);
    } cases[] = {{10, 10, [](int i) { return i; }},
                 {10, 20, [](int i) { return i / 2; }},
                 {20, 10, [](int i) { return 2 * i + 1; }},
                 {30, 10, [](int i) { return 3 * i + 1; }},
                 {40, 10, [](int i) { return 4 * i + 2; }}};
    for (const Case& c : cases)
        for (int i = 0; i < c.dstExtent; ++i)
            EXPECT_EQ(nearestSourceOffset(i, float(c.srcExtent) / float(c.dstExtent)), c.map(i))
                << c.srcExtent << " -> " << c.dstExtent << " at " << i;
}

// Random rectangles reaching past every edge of both channels, every element type, against the
// element-by-element meaning (which also keeps the elements whose source lies outside).
TEST(NearestRescale, MatchesThePerElementMappingWithClippedRectangles)
{
    // The switch outlives the test body, so the destructor turns it off even when a failed ASSERT
    // leaves the test early.
    struct ScalarRoad {
        explicit ScalarRoad(bool on) { Simd::forceScalarRows(on); }
        ~ScalarRoad() { Simd::forceScalarRows(false); }
    };
    std::mt19937 rng(11);
    // Both roads of the column table: four columns at a time and the scalar formula.
    for (bool scalar : {false, true})
        for (int type : {TypeU8, TypeU16, TypeFloat, TypeDouble})
            for (int round = 0; round < 12; ++round) {
                const ScalarRoad road(scalar);
                const int sw = 40 + int(rng() % 150), sh = 30 + int(rng() % 150);
                const int dw = 40 + int(rng() % 200), dh = 30 + int(rng() % 200);
                DataChannel src(ISize(sw, sh), type), dst(ISize(dw, dh), type);
                const auto srcBytes = vftest::randomize(rng, src, round % 3 == 0 ? 1 : 0);
                // Taken before the call, because the model needs the old bytes for elements that
                // the rescale must not touch.
                const auto before = vftest::randomize(rng, dst);
                const IRect d = vftest::randomRect(rng, dw, dh, 40);
                const IRect s = vftest::randomRect(rng, sw, sh, 40);
                SCOPED_TRACE(testing::Message() << "type " << type << " D " << d.left << "," << d.top << ","
                                                << d.right << "," << d.bottom << " S " << s.left << ","
                                                << s.top << "," << s.right << "," << s.bottom);
                ASSERT_TRUE(rescaleNearest(&dst, &src, d, s, nullptr));
                EXPECT_EQ(vftest::contents(&dst),
                          expectedRescale(before, dw, dh, srcBytes, sw, sh, src.elementSize(), d, s));
            }
}

// Source and destination differ by exactly two in both directions, so destination (5, 3) must
// equal source (2, 1).
TEST(NearestRescale, DoublingRepeatsEachSampleOverTwoByTwo)
{
    std::mt19937 rng(5);
    DataChannel src(ISize(50, 33), TypeU8), dst(ISize(100, 66), TypeU8);
    const auto bytes = vftest::randomize(rng, src);
    ASSERT_TRUE(rescaleNearest(&dst, &src, dst.rect(), src.rect(), nullptr));
    const auto got = vftest::contents(&dst);
    for (int y = 0; y < 66; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(got[size_t(y) * 100 + x], bytes[size_t(y / 2) * 50 + x / 2]) << x << "," << y;
}

TEST(NearestRescale, UniformSourceAreasBecomeSharedUniformTiles)
{
    DataChannel src(ISize(64, 64), TypeFloat), dst(ISize(128, 128), TypeFloat);
    const float v = 0.75f;
    src.fillRect(src.rect(), &v);
    ASSERT_TRUE(rescaleNearest(&dst, &src, dst.rect(), src.rect(), nullptr));
    for (uint32_t t = 0; t < dst.tileCount(); ++t) {
        // Equal elements would not be enough here: the tile itself must report that it is uniform,
        // and its single value must match exactly, since nearest sampling copies and does not
        // compute.
        EXPECT_TRUE(dst.isTileUniform(t));
        float got;
        dst.tileValue(t, &got);
        EXPECT_EQ(got, v);
    }
}

// The total of 77 is a marker: a refused call must return before it writes its own total or adds a
// stage, so the caller's record survives.
TEST(NearestRescale, RefusesUserTypesWithoutTouchingTheProgressRecord)
{
    DataChannel src(ISize(8, 8), 4), dst(ISize(8, 8), 4);
    ProgressData progress;
    progress.setTotal(77);
    EXPECT_FALSE(rescaleNearest(&dst, &src, dst.rect(), src.rect(), &progress));
    EXPECT_EQ(progress.total.load(), 77);
    EXPECT_TRUE(progress.stages.empty());
    // Both types are built in here, yet the call is refused because no conversion between element
    // types takes place.
    DataChannel other(ISize(8, 8), TypeU16), u8(ISize(8, 8), TypeU8);
    EXPECT_FALSE(rescaleNearest(&other, &u8, other.rect(), u8.rect(), nullptr)) << "another element type";
}

// Four ways to have no work: D outside the destination, D without width, S without width, and S
// outside the source. Each counts as success, unlike a refusal.
TEST(NearestRescale, EmptyRectanglesWriteNothingAndAnswerTrue)
{
    DataChannel src(ISize(8, 8), TypeU8), dst(ISize(8, 8), TypeU8);
    const uint8_t one = 1;
    src.fillRect(src.rect(), &one);
    ProgressData progress;
    EXPECT_TRUE(rescaleNearest(&dst, &src, IRect(20, 20, 30, 30), src.rect(), &progress));
    EXPECT_EQ(progress.total.load(), 0);
    EXPECT_TRUE(rescaleNearest(&dst, &src, IRect(0, 0, 0, 8), src.rect(), nullptr));
    EXPECT_TRUE(rescaleNearest(&dst, &src, dst.rect(), IRect(3, 3, 3, 8), nullptr));
    EXPECT_TRUE(rescaleNearest(&dst, &src, dst.rect(), IRect(100, 100, 120, 120), nullptr));
    // The source holds ones and the new destination reads as zeros, so a single stray write would
    // show up.
    EXPECT_EQ(vftest::contents(&dst), std::vector<uint8_t>(64, 0));
}

// The cancel flag is set before the call, yet one tile is still expected in full, so the flag
// takes effect after a tile and not ahead of the first.
TEST(NearestRescale, CancelStopsAfterTheFirstTile)
{
    std::mt19937 rng(9);
    DataChannel src(ISize(100, 100), TypeU16), dst(ISize(200, 200), TypeU16);
    const auto bytes = vftest::randomize(rng, src);
    ProgressData progress;
    progress.cancel = true;
    EXPECT_FALSE(rescaleNearest(&dst, &src, dst.rect(), src.rect(), &progress));
    EXPECT_TRUE(progress.stages.empty());
    const auto got = vftest::contents(&dst);
    auto at = [&](int x, int y) {
        uint16_t v;
        std::memcpy(&v, &got[(size_t(y) * 200 + x) * 2], 2);
        return v;
    };
    auto srcAt = [&](int x, int y) {
        uint16_t v;
        std::memcpy(&v, &bytes[(size_t(y) * 100 + x) * 2], 2);
        return v;
    };
    // The last element of the first 64 x 64 tile: at a ratio of one half, 63 maps to 31. Together
    // with (0, 0) it shows that the tile was filled from corner to corner.
    EXPECT_EQ(at(63, 63), srcAt(31, 31));
    EXPECT_EQ(at(0, 0), srcAt(0, 0));
    EXPECT_EQ(at(64, 0), 0) << "the second tile is left alone";
    EXPECT_EQ(at(0, 64), 0);

    // A fresh record is needed because the first one still carries the cancel flag; the same
    // destination can then be rescaled to the end, with progress reaching 1.
    ProgressData full;
    ASSERT_TRUE(rescaleNearest(&dst, &src, dst.rect(), src.rect(), &full));
    EXPECT_NEAR(full.progress.load(), 1.0, 1e-9);
}
