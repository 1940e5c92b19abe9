// Threshold: the luma walk on RGB, the Lab and per-channel walks, the levels per element type,
// which channels a region selects, the format it works in, and its record.

#include "document/adjustments/Adjustment_Threshold.h"

#include "colour/ProfileRegistry.h"
#include "document/adjustments/AdjustmentFixtures.h"
#include "frame/ProgressData.h"
#include "frame/SettingsGroup.h"
#include "frame/SettingsMap.h"
#include "pixels/OperatorRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace adjtest;
using DataStorage::ProgressData;

namespace {

// The argument is a percentage of the element type's full range, not a pixel level: 50 means level
// 127 in 8 bits and 32767 in 16 bits.
Adjustment_Threshold threshold(int t)
{
    Adjustment_Threshold a;
    a.Params.Threshold = t;
    return a;
}

// Pixels of an RGB plane (one row) through the adjustment; the red results, after checking
// that green and blue equal them.
template <class T>
std::vector<T> rgbRun(int t, int type, const std::vector<std::array<T, 3>>& px, ChannelSet regionSet = 0x1C)
{
    // The plane carries alpha as well as RGB, so that regionSet can name alpha alone while the
    // colour channels are still there to be checked.
    PixelPlane p = makePlane(0x201C, type, ISize(int(px.size()), 1));
    for (std::uint32_t c = 0; c < 3; ++c) {
        std::vector<T> v;
        for (const auto& q : px)
            v.push_back(q[c]);
        writeChannel(p, 2 + c, v);
    }
    runInPlace(threshold(t), p, regionSet);
    const auto r = readChannel<T>(p, 2);
    // EXPECT is required here: the ASSERT macros return without a value, which does not compile in
    // a function that returns a vector.
    EXPECT_EQ(readChannel<T>(p, 3), r);
    EXPECT_EQ(readChannel<T>(p, 4), r);
    return r;
}

} // namespace

// A pixel turns white only if its luma is strictly above the level. At 50 the 8-bit level is 127,
// so gray 127 gives 0 and gray 128 gives 255. Pure red has luma 299 * 255 / 1000 = 76 and goes
// black; pure green has 587 * 255 / 1000 = 149 and goes white. At 0 only black stays black, and at
// 100 the level is 255, which even white does not exceed.
TEST(Adjustment_Threshold, LumaOfRgbPixels)
{
    const std::vector<std::array<std::uint8_t, 3>> px = {
        {127, 127, 127}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0}, {0, 0, 0}, {1, 1, 1}, {255, 255, 255}};
    EXPECT_EQ(rgbRun<std::uint8_t>(50, -1, px), (std::vector<std::uint8_t>{0, 255, 0, 255, 0, 0, 255}));
    EXPECT_EQ(rgbRun<std::uint8_t>(0, -1, px), (std::vector<std::uint8_t>{255, 255, 255, 255, 0, 255, 255}));
    EXPECT_EQ(rgbRun<std::uint8_t>(100, -1, px), (std::vector<std::uint8_t>(7, 0)));
    // A region naming only alpha still rewrites the colour of the RGB plane.
    EXPECT_EQ(rgbRun<std::uint8_t>(50, -1, px, 0x2000), (std::vector<std::uint8_t>{0, 255, 0, 255, 0, 0, 255}));
    EXPECT_EQ(rgbRun<std::uint16_t>(50, -2, {{32767, 32767, 32767}, {32768, 32768, 32768}, {65535, 0, 0}}),
              (std::vector<std::uint16_t>{0, 65535, 0}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Float gray equal to the level gives 0, as in the integer types. A NaN luma gives 1, although
    // NaN > level is false, so replacing the float test by a plain "greater than" would change
    // that pixel.
    EXPECT_EQ(rgbRun<float>(50, -3, {{0.5f, 0.5f, 0.5f}, {0.51f, 0.51f, 0.51f}, {nan, 0, 0}, {0, 1, 0}}),
              (std::vector<float>{0, 1, 1, 1}));
    // Out-of-range stored levels stay defined: the truncating conversion gives a level below 0.
    EXPECT_EQ(rgbRun<std::uint8_t>(std::numeric_limits<int>::max(), -1, {{0, 0, 0}}), (std::vector<std::uint8_t>{255}));
}

// Integer levels are cut, not rounded: 50 * 255 / 100 = 127.5 becomes 127, and 32767.5 becomes
// 32767. The float level keeps its fraction.
TEST(Adjustment_Threshold, LevelsPerElementType)
{
    EXPECT_EQ(Adjustment_Threshold::levelFor(50, -1), 127.0);
    EXPECT_EQ(Adjustment_Threshold::levelFor(50, -2), 32767.0);
    EXPECT_EQ(Adjustment_Threshold::levelFor(50, -3), double(0.5f));
    EXPECT_EQ(Adjustment_Threshold::levelFor(100, -1), 255.0);
}

TEST(Adjustment_Threshold, LabAndPerChannelPlanes)
{
    const ISize size(70, 3);
    PixelPlane lab = makePlane(0x0E00, -1, size);
    std::vector<std::uint8_t> l(std::size_t(size.width * size.height));
    // The cast wraps at 256, and as 7 is odd the 210 values are all different. They fall on both
    // sides of the level: index 18 gives 126 and goes black, index 19 gives 133 and goes white.
    for (std::size_t i = 0; i < l.size(); ++i)
        l[i] = std::uint8_t(i * 7);
    writeChannel(lab, 9, l);
    fillChannel<std::uint8_t>(lab, 10, 3);
    fillChannel<std::uint8_t>(lab, 11, 250);
    runInPlace(threshold(50), lab, 0x0E00);
    const auto gotL = readChannel<std::uint8_t>(lab, 9);
    for (std::size_t i = 0; i < l.size(); ++i)
        ASSERT_EQ(gotL[i], l[i] > 127 ? 255 : 0) << i;
    // On Lab only lightness is compared. The other two channels become the constant 127 whatever
    // they held, here 3 and 250, which leaves the result without colour. Float planes get 0.5
    // instead.
    EXPECT_EQ(readChannel<std::uint8_t>(lab, 10), std::vector<std::uint8_t>(l.size(), 127));
    EXPECT_EQ(readChannel<std::uint8_t>(lab, 11), std::vector<std::uint8_t>(l.size(), 127));
    PixelPlane labF = makePlane(0x0E00, -3, size);
    runInPlace(threshold(50), labF, 0x0E00);
    EXPECT_EQ(readChannel<float>(labF, 10)[0], 0.5f);

    // Gray with alpha: gray thresholded, alpha kept in place; from a separate source alpha is
    // copied only when the colour part is not a single channel (RGB here).
    PixelPlane src = makePlane(0x2002, -2, size);
    fillChannel<std::uint16_t>(src, 1, 40000);
    fillChannel<std::uint16_t>(src, 13, 1234);
    // The in-place run works on a copy because src is needed with its first values for the
    // alpha-only call below.
    PixelPlane inPlace = src;
    runInPlace(threshold(50), inPlace, 0x2002);
    EXPECT_EQ(readChannel<std::uint16_t>(inPlace, 1)[5], 65535);
    EXPECT_EQ(readChannel<std::uint16_t>(inPlace, 13)[5], 1234);
    // The colour content does not matter here. Only alpha is read back, and 777 can reach the
    // separate destination only by being copied from the source.
    PixelPlane rgbSrc = makePlane(0x201C, -2, size);
    fillChannel<std::uint16_t>(rgbSrc, 13, 777);
    PixelPlane rgbDst = makePlane(0x201C, -2, size);
    Adjustment::ProcessingCaches caches;
    threshold(50).Process(rgbSrc, rgbDst, wholeRegions(0x201C, rgbSrc), 0, nullptr, caches);
    EXPECT_EQ(readChannel<std::uint16_t>(rgbDst, 13)[5], 777);
    PixelPlane dst = makePlane(0x2002, -2, size);
    // A region of alpha alone on a gray plane thresholds alpha itself.
    threshold(50).Process(src, dst, wholeRegions(0x2000, src), 0, nullptr, caches);
    // Alpha 1234 lies below the 16-bit level 32767, so thresholding gives 0, whereas a copy would
    // have left 1234.
    EXPECT_EQ(readChannel<std::uint16_t>(dst, 13)[5], 0);
}

TEST(Adjustment_Threshold, ProgressCompletesAndCancelStops)
{
    const ISize size(130, 70);
    PixelPlane p = makePlane(0x1C, -1, size);
    for (std::uint32_t id : {2u, 3u, 4u})
        fillChannel<std::uint8_t>(p, id, 200);
    ProgressData progress;
    // Two rectangles with a gap between them: right edges are exclusive, so columns 60 to 69
    // belong to neither. Column 65 must keep 200, while column 0 becomes 255. Progress has to
    // reach 1 once over the whole list, not once per rectangle.
    RectList two;
    two.unite(IRect(0, 0, 60, 70));
    two.unite(IRect(70, 0, 130, 70));
    Adjustment::ProcessingCaches caches;
    threshold(50).Process(p, p, ChannelRegions(0x1C, two), 0, &progress, caches);
    EXPECT_NEAR(progress.progress.load(), 1.0, 1e-9);
    EXPECT_EQ(readChannel<std::uint8_t>(p, 2)[65], 200);
    EXPECT_EQ(readChannel<std::uint8_t>(p, 2)[0], 255);
    PixelPlane q = makePlane(0x1C, -1, size);
    ProgressData cancelled;
    cancelled.cancel = true;
    threshold(0).Process(q, q, wholeRegions(0x1C, q), 0, &cancelled, caches);
    EXPECT_EQ(readChannel<std::uint8_t>(q, 2)[0], 0);
}

TEST(Adjustment_Threshold, ProcessingFormat)
{
    auto* registry = DataStorage::cManagerCMM_Profile::instance();
    const auto srgb = registry->GetProfile(QStringLiteral("*sRGB"));
    const auto cmyk = registry->GetProfile(QStringLiteral("*CMYK"));
    // Both profiles must exist before the table is checked. Plain gray expects a null profile, and
    // with a null sRGB or CMYK profile that result could not be told from the others or from an
    // untouched one.
    ASSERT_TRUE(srgb);
    ASSERT_TRUE(cmyk);
    struct Case {
        DataStorage::ChannelSet in, out;
        int profile; // 0 null, 1 sRGB, 2 unchanged
    };
    // CMYK is worked on as RGB and keeps its alpha bit: 0x21E0 becomes 0x201C. Gray and Lab keep
    // their channels. The profile is cleared for gray alone, but gray with alpha gets sRGB, as
    // does an empty set.
    const Case cases[] = {
        {0x1E0, 0x1C, 1}, {0x21E0, 0x201C, 1}, {0x2, 0x2, 0}, {0x2002, 0x2002, 1}, {0x0E00, 0x0E00, 1}, {0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        DataStorage::ChannelSet set = c.in;
        int type = -3;
        // Starting from CMYK, which no case expects back, shows that the profile is written in
        // each case, including those where the channel set stays the same.
        Zenfa::CMM::cProfile::ptr_t profile = cmyk;
        Adjustment_Threshold().ProcessingFormat(set, type, profile);
        EXPECT_EQ(set, c.out);
        EXPECT_EQ(type, -3);
        EXPECT_EQ(profile, c.profile == 0 ? Zenfa::CMM::cProfile::ptr_t() : srgb);
    }
}

TEST(Adjustment_Threshold, SavesLoadsResetsAndCompares)
{
    SettingsMap map;
    SettingsGroupRW root(&map, QStringLiteral("Layer"));
    threshold(12).Save(root);
    // The value sits in a group of the adjustment's own below the one passed in, with group and
    // key sharing one name.
    EXPECT_EQ(map.value(QStringLiteral("Layer/Threshold/Threshold")).toInt(), 12);
    Adjustment_Threshold loaded;
    loaded.Load(root);
    EXPECT_TRUE(loaded.IsEqual(threshold(12)));
    EXPECT_FALSE(loaded.IsEqual(threshold(13)));
    loaded.Load(SettingsGroupRO(&map, QStringLiteral("Elsewhere")));
    // The earlier load left 12 in the object, so finding 50 shows that a missing group brings back
    // the default and does not keep the old value.
    EXPECT_TRUE(loaded.IsEqual(threshold(50)));
    loaded.Params.Threshold = 3;
    loaded.Reset();
    EXPECT_TRUE(loaded.IsEqual(threshold(50)));
    // Clone returns an owning raw pointer. The source here is a temporary that is gone after this
    // statement, so the copy must not depend on it.
    std::unique_ptr<Adjustment> copy(threshold(9).Clone());
    EXPECT_TRUE(copy->IsEqual(threshold(9)));
    EXPECT_EQ(copy->TypeId(), 7);
}

// Every red and green value beside a spread of blues, with stored levels inside and outside the
// panel's range, over a rectangle whose edges cut tiles and vector blocks: the luma test of the
// integer sum, on both roads, out of place and in place; pixels outside the rectangle keep theirs.
TEST(Adjustment_Threshold, EveryRedAndGreenAtEveryLevelOnBothRoads)
{
    constexpr int side = 256;
    // The right and bottom edges are exclusive, and none of the four is a multiple of 64, so
    // partial tiles occur on every side.
    const IRect rect(3, 5, 250, 253);
    std::vector<std::uint8_t> r(side * side), g(side * side), b(side * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const std::size_t i = std::size_t(y * side + x);
            // Red is the column and green the row, so a failing position names its own colour.
            // Blue follows from both and wraps at 256: at x 10, y 20 it is 70 + 260 = 330, stored
            // as 74.
            r[i] = std::uint8_t(x);
            g[i] = std::uint8_t(y);
            b[i] = std::uint8_t((x * 7 + y * 13) & 255);
        }
    // Forcing scalar rows is a global switch. The destructor turns it off even when an ASSERT
    // leaves the test early; without that, later tests in the same process would keep running on
    // the scalar road.
    struct ScalarRoad {
        explicit ScalarRoad(bool on) { DataStorage::Simd::forceScalarRows(on); }
        ~ScalarRoad() { DataStorage::Simd::forceScalarRows(false); }
    };
    for (const bool scalar : {false, true}) {
        const ScalarRoad road(scalar);
        for (const int t : {-3, 0, 1, 25, 49, 50, 51, 77, 99, 100, 101, 1000}) {
            // Repeats the level calculation on its own, in float and cut towards zero. For -3 it
            // gives -7, so even black turns white; for 1 it gives 2; for 101 it gives 257, which
            // no 8-bit luma exceeds, so the whole rectangle goes black.
            const std::int64_t level = std::int64_t(std::trunc(float(t) * 255.0f / 100.0f));
            for (const bool inPlace : {false, true}) {
                // Both planes are built anew for each run, because an in-place run overwrites its
                // source.
                PixelPlane src = makePlane(0x1C, -1, ISize(side, side));
                PixelPlane dst = makePlane(0x1C, -1, ISize(side, side));
                writeChannel(src, 2, r);
                writeChannel(src, 3, g);
                writeChannel(src, 4, b);
                PixelPlane& out = inPlace ? src : dst;
                Adjustment::ProcessingCaches caches;
                threshold(t).Process(src, out, ChannelRegions(0x1C, listOf(rect)), 0, nullptr, caches);
                // The original vectors are kept for the comparison, since src no longer holds the
                // input after an in-place run.
                const std::vector<std::uint8_t>* inputs[3] = {&r, &g, &b};
                for (std::uint32_t c = 0; c < 3; ++c) {
                    const auto o = readChannel<std::uint8_t>(out, 2 + c);
                    for (int y = 0; y < side; ++y)
                        for (int x = 0; x < side; ++x) {
                            const std::size_t i = std::size_t(y * side + x);
                            // The weights add up to 1000, so the sum is at most 255000 and fits an
                            // int. The division drops the fraction before the comparison: red 10,
                            // green 20, blue 74 give 23166 / 1000 = 23, which is white at
                            // threshold 1 (level 2) and black at 25 (level 63).
                            const std::int64_t luma = (299 * r[i] + 587 * g[i] + 114 * b[i]) / 1000;
                            // Outside the rectangle nothing may be written: in place the input
                            // stays, and a separate destination keeps the 0 it was created with.
                            const std::uint8_t outside = inPlace ? (*inputs[c])[i] : 0;
                            const std::uint8_t expected = !rect.contains(IPoint(x, y)) ? outside
                                                          : luma > level               ? 255
                                                                                       : 0;
                            // ASSERT ends the test at the first wrong pixel; EXPECT could report
                            // tens of thousands of them for a single fault.
                            ASSERT_EQ(o[i], expected)
                                << "threshold " << t << " at " << x << ", " << y << " channel " << c
                                << (scalar ? " scalar" : " vector") << (inPlace ? " in place" : "");
                        }
                }
            }
        }
    }
}
