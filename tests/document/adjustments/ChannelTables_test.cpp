// The table body of Levels and Curves: which channels run, which are copied, table sharing and
// reuse through the render node's cache, rebuilds on a change of element type or orientation,
// and cancellation.

#include "document/adjustments/Adjustment_Curves.h"
#include "document/adjustments/Adjustment_Levels.h"

#include "document/adjustments/AdjustmentFixtures.h"
#include "support/CancelAtStep.h"

#include <gtest/gtest.h>

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace Zenfa::DataStorage;
using namespace adjtest;

namespace {

// Runs Levels and Curves through Process over small planes and compares the pixels with tables
// built directly by MakeTable or with plain arithmetic. rgba gives every channel a different ramp,
// so a table applied to the wrong channel shows in the values. Each test owns its
// ProcessingCaches, which Process fills; levelsSet reads the Levels entry back, so it has to
// follow a Process call on the same caches.
const ISize kSize(150, 90);

LevelsChannelData gammaRecord(float gamma)
{
    LevelsChannelData r;
    r.Gamma = gamma;
    return r;
}

// The cast is unchecked and the result refers into the caches, so callers fetch it anew after each
// Process instead of holding it across a rebuild.
Adjustment_Levels::sPrecalcParams& levelsSet(Adjustment::ProcessingCaches& caches)
{
    return *static_cast<Adjustment_Levels::sPrecalcParams*>(
        caches.caches[2].at(QStringLiteral("Levels")).get());
}

// Red, green, blue and alpha, each a ramp of its own.
PixelPlane rgba(int type = -1)
{
    PixelPlane p = makePlane(0x201C, type, kSize);
    for (std::uint32_t id : {2u, 3u, 4u, 13u}) {
        std::vector<std::uint8_t> v(std::size_t(kSize.width * kSize.height));
        // The product wraps at 256 and the step differs per channel: element 100 is 300 - 256 = 44
        // in channel 2 and 400 - 256 = 144 in channel 3.
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = std::uint8_t(i * (id + 1));
        if (type == -1) {
            writeChannel(p, id, v);
        } else {
            std::vector<std::uint16_t> w(v.begin(), v.end());
            // The factor 257 spreads the 8-bit range over the whole 16-bit one: 255 becomes 65535
            // and 44 becomes 11308.
            for (auto& e : w)
                e = std::uint16_t(e * 257);
            writeChannel(p, id, w);
        }
    }
    return p;
}

} // namespace

TEST(ChannelTables, ChannelsRunSharedCopiedOrLeft)
{
    const LevelsLUT<std::uint8_t> g2 = [] {
        LevelsLUT<std::uint8_t> t;
        t.Record = gammaRecord(2);
        t.MakeTable();
        return t;
    }();
    const LevelsLUT<std::uint8_t> g05 = [] {
        LevelsLUT<std::uint8_t> t;
        t.Record = gammaRecord(0.5f);
        t.MakeTable();
        return t;
    }();
    enum Expect { Same, Gamma2, Gamma05, Blank };
    struct Case {
        const char* what;
        std::map<int, LevelsChannelData> records;
        bool inPlace;
        Expect red, green, blue, alpha;
    };
    // Key 0 is the composite record, the other keys are channel ids. A channel runs only if it has
    // a record of its own, so green stays as it was even where the composite has gamma 2.
    const Case cases[] = {
        {"composite alone processes nothing", {{0, gammaRecord(2)}}, true, Same, Same, Same, Same},
        {"an identity red shares the composite's table",
         {{0, gammaRecord(2)}, {2, gammaRecord(1)}},
         true,
         Gamma2,
         Same,
         Same,
         Same},
        {"an identity composite leaves red its own table",
         {{0, gammaRecord(1)}, {2, gammaRecord(0.5f)}},
         true,
         Gamma05,
         Same,
         Same,
         Same},
        {"out of place the others are copied", {{2, gammaRecord(2)}}, false, Gamma2, Same, Same, Same},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PixelPlane src = rgba();
        // In place, Process gets dst as both source and target, while src keeps the old values for
        // the comparison below.
        PixelPlane dst = c.inPlace ? src : makePlane(0x201C, -1, kSize);
        Adjustment_Levels levels;
        levels.Channels = c.records;
        Adjustment::ProcessingCaches caches;
        // The mask has one bit per channel id: 0x201C is bits 2, 3, 4 and 13.
        levels.Process(c.inPlace ? dst : src, dst, wholeRegions(0x201C, src), 0, nullptr, caches);
        const Expect expect[4] = {c.red, c.green, c.blue, c.alpha};
        const std::uint32_t ids[4] = {2, 3, 4, 13};
        for (int k = 0; k < 4; ++k) {
            const auto was = readChannel<std::uint8_t>(src, ids[k]);
            const auto got = readChannel<std::uint8_t>(dst, ids[k]);
            for (std::size_t i = 0; i < was.size(); ++i) {
                const int want = expect[k] == Same     ? was[i]
                                 : expect[k] == Gamma2 ? g2.Table[was[i]]
                                                       : g05.Table[was[i]];
                ASSERT_EQ(got[i], want) << ids[k] << " at " << i;
            }
        }
        // Addresses are compared, not entries: two equal tables built separately would give the
        // same pixels but fail here.
        if (c.records.count(0) && c.records.count(2) && c.records.at(2).isIdentity()) {
            EXPECT_EQ(levelsSet(caches).tables.at(2).get(), levelsSet(caches).tables.at(0).get());
        }
    }
}

TEST(ChannelTables, OutOfPlaceCopiesOverEachClassList)
{
    const PixelPlane src = rgba();
    PixelPlane dst = makePlane(0x201C, -1, kSize);
    ChannelRegions regions(0x201C, listOf(IRect(0, 0, 64, 64)));
    // Alpha gets a rectangle that does not meet the colour one, so a copy that used the wrong list
    // would leave values where zeros are expected.
    regions.setRegionFor(13, listOf(IRect(70, 10, 100, 30)));
    Adjustment_Curves curves;
    CurvesChannelData r;
    r.SplineMode = false;
    // The pen curve falls from 1 to 0, so an 8-bit value v becomes 255 - v: red at x = 1 in the
    // top row goes from 3 to 252.
    r.PenCurve = {1, 0};
    curves.Channels[2] = r;
    Adjustment::ProcessingCaches caches;
    curves.Process(src, dst, regions, 0, nullptr, caches);
    for (std::uint32_t id : {2u, 3u, 13u}) {
        const auto was = readChannel<std::uint8_t>(src, id);
        const auto got = readChannel<std::uint8_t>(dst, id);
        const IRect area = id == 13 ? IRect(70, 10, 100, 30) : IRect(0, 0, 64, 64);
        for (int y = 0; y < kSize.height; ++y)
            for (int x = 0; x < kSize.width; ++x) {
                const std::size_t i = std::size_t(y * kSize.width + x);
                // Zero is the content of the fresh destination outside the area. Green and alpha
                // have no record, so inside it they are plain copies.
                const int want = !area.contains(IPoint(x, y)) ? 0 : id == 2 ? 255 - was[i] : was[i];
                ASSERT_EQ(got[i], want) << id << " at " << x << "," << y;
            }
    }
}

TEST(ChannelTables, ACancelInTheFirstRectangleEndsTheCall)
{
    PixelPlane plane = rgba();
    const PixelPlane before = plane;
    RectList two;
    // The rectangles meet only at the corner (64, 64), so a second area of red is left to skip
    // after the cancel.
    two.unite(IRect(0, 0, 64, 64));
    two.unite(IRect(64, 64, 128, 90));
    Adjustment_Levels levels;
    levels.Channels[2] = gammaRecord(2);
    levels.Channels[3] = gammaRecord(2);
    vftest::CancelAtStep progress(1);
    Adjustment::ProcessingCaches caches;
    levels.Process(plane, plane, ChannelRegions(0x1C, two), 0, &progress, caches);
    const auto was = readChannel<std::uint8_t>(before, 2);
    const auto red = readChannel<std::uint8_t>(plane, 2);
    // The first rectangle of red is done; its second rectangle and green stay.
    EXPECT_NE(red[1], was[1]);
    EXPECT_EQ(red[std::size_t(70 * kSize.width + 70)], was[std::size_t(70 * kSize.width + 70)]);
    EXPECT_EQ(readChannel<std::uint8_t>(plane, 3), readChannel<std::uint8_t>(before, 3));
    // A cancelled call must still close the progress stages it opened.
    EXPECT_TRUE(progress.stages.empty());
}

TEST(ChannelTables, ProgressSharesFollowTheAreas)
{
    PixelPlane plane = rgba();
    RectList two;
    two.unite(IRect(0, 0, 64, 64));
    two.unite(IRect(64, 64, 128, 90));
    Adjustment_Levels levels;
    levels.Channels[2] = gammaRecord(2);
    levels.Channels[4] = gammaRecord(3);
    DataStorage::ProgressData progress;
    Adjustment::ProcessingCaches caches;
    levels.Process(plane, plane, ChannelRegions(0x1C, two), 0, &progress, caches);
    // Red and blue each run over 64 * 64 = 4096 and 64 * 26 = 1664 pixels. Whatever share each
    // piece reports, the sum has to reach 1, and green, in the mask but without a record, must not
    // leave a gap.
    EXPECT_NEAR(progress.progress.load(), 1.0, 1e-9);
    EXPECT_TRUE(progress.stages.empty());
}

TEST(ChannelTables, TablesAreBuiltOncePerChangeOfRecordsTypeOrOrientation)
{
    Adjustment_Levels levels;
    levels.Channels[2] = gammaRecord(2);
    levels.Channels[3] = gammaRecord(0.7f);
    Adjustment::ProcessingCaches caches;
    PixelPlane plane = rgba();
    levels.Process(plane, plane, wholeRegions(0x1C, plane), 0, nullptr, caches);
    const LevelsLUT_Base* red = levelsSet(caches).tables.at(2).get();
    levels.Process(plane, plane, wholeRegions(0x1C, plane), 0, nullptr, caches);
    EXPECT_EQ(levelsSet(caches).tables.at(2).get(), red);

    // A 16-bit plane through the same cache gets 16-bit tables, not the 8-bit ones read as such.
    PixelPlane wide = rgba(-2);
    const auto before = readChannel<std::uint16_t>(wide, 2);
    // The records and the mask are those of the calls above, so the element type is the only
    // reason to rebuild.
    levels.Process(wide, wide, wholeRegions(0x1C, wide), 0, nullptr, caches);
    EXPECT_EQ(levelsSet(caches).elementType, -2);
    LevelsLUT<std::uint16_t> t16;
    t16.Record = gammaRecord(2);
    t16.MakeTable();
    EXPECT_EQ(readChannel<std::uint16_t>(wide, 2)[100], t16.lookup(before[100]));

    // A CMYK plane rebuilds with inverted tables.
    PixelPlane cmyk = makePlane(0x1E0, -1, kSize);
    for (std::uint32_t id = 5; id <= 8; ++id)
        fillChannel<std::uint8_t>(cmyk, id, 64);
    Adjustment_Levels inks;
    inks.Channels[5] = gammaRecord(2);
    inks.Channels[2] = gammaRecord(2);
    // Running the RGB plane first stores a set for the records of inks with variant 0. The CMYK
    // call then brings the same records and element type, so the orientation alone accounts for
    // the rebuild.
    inks.Process(plane, plane, wholeRegions(0x1C, plane), 0, nullptr, caches);
    EXPECT_EQ(levelsSet(caches).variant, 0);
    inks.Process(cmyk, cmyk, wholeRegions(0x1E0, cmyk), 0, nullptr, caches);
    EXPECT_EQ(levelsSet(caches).variant, 1);
    LevelsLUT<std::uint8_t> inverted;
    inverted.Record = gammaRecord(2);
    inverted.Inverted = true;
    inverted.MakeTable();
    EXPECT_EQ(readChannel<std::uint8_t>(cmyk, 5)[0], inverted.Table[64]);
    EXPECT_EQ(readChannel<std::uint8_t>(cmyk, 6)[0], 64);
}
