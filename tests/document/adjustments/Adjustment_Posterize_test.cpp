// Posterize: the quantisation per element type, the smoothing rules and their visiting order
// against a plain-array model, the channels and format it works on, and its record.

#include "document/adjustments/Adjustment_Posterize.h"

#include "colour/ProfileRegistry.h"
#include "document/adjustments/AdjustmentFixtures.h"
#include "frame/ProgressData.h"
#include "frame/SettingsGroup.h"
#include "frame/SettingsMap.h"
#include "pixels/OperatorRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace adjtest;
using DataStorage::ProgressData;

namespace {

// Sample is the quantisation step on the 8-bit scale, Simple the number of smoothing passes, 0
// meaning none.
Adjustment_Posterize posterize(int sample, int simple)
{
    Adjustment_Posterize a;
    a.Params.Sample = sample;
    a.Params.Simple = simple;
    return a;
}

// One row of values through the quantisation alone on a one-channel plane.
template <class T> std::vector<T> quantise(int sample, const std::vector<T>& values, int type)
{
    // The set 0x2 holds id 1 alone, and Simple is 0, so no value can be altered by its neighbours.
    // The plane is one pixel high and as wide as the list.
    PixelPlane p = makePlane(0x2, type, ISize(int(values.size()), 1));
    writeChannel(p, 1, values);
    runInPlace(posterize(sample, 0), p, 0x2);
    return readChannel<T>(p, 1);
}

// The smoothing pass as the rules state it, on a whole plane held in one array.
template <class T> void modelPass(std::vector<T>& v, int w, int h, const IRect& r)
{
    // The region is grown by one pixel so that its outermost pixels have neighbours to read, then
    // cut to the plane. The loop skips the border of g, so for an inner rectangle exactly r is
    // written: 60 to 131 grows to 59 to 132, and columns 59 and 131 are read but not changed. At
    // the plane's edge nothing can grow, and the outer ring of the plane stays as it is.
    const IRect g = IRect(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1).intersected(IRect(0, 0, w, h));
    // Reads the live array, so pixels already smoothed in this pass feed the later ones. That
    // makes the visiting order part of the result.
    auto at = [&](int x, int y) { return v[std::size_t(y * w + x)]; };
    // Tile rows, tiles, then rows and pixels inside each tile.
    for (int ty = g.top / 64; ty * 64 < g.bottom; ++ty)
        for (int tx = g.left / 64; tx * 64 < g.right; ++tx) {
            // Tiles are cut to g and finished one after another. At x = 64 the neighbour (63, y +
            // 1) has therefore already been smoothed, which a scan along whole plane rows would
            // not give.
            const IRect part = IRect(tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64).intersected(g);
            for (int y = part.top; y < part.bottom; ++y)
                for (int x = part.left; x < part.right; ++x) {
                    if (x == g.left || y == g.top || x == g.right - 1 || y == g.bottom - 1)
                        continue;
                    T& p = v[std::size_t(y * w + x)];
                    // The four opposite pairs are tried in a fixed order: rising diagonal,
                    // horizontal, falling diagonal, vertical. The first pair with equal values
                    // wins, and a pixel with no such pair keeps its value. Swapping two tests
                    // changes the result wherever both pairs match with different values.
                    if (at(x - 1, y + 1) == at(x + 1, y - 1))
                        p = at(x - 1, y + 1);
                    else if (at(x - 1, y) == at(x + 1, y))
                        p = at(x - 1, y);
                    else if (at(x - 1, y - 1) == at(x + 1, y + 1))
                        p = at(x - 1, y - 1);
                    else if (at(x, y - 1) == at(x, y + 1))
                        p = at(x, y - 1);
                }
        }
}

} // namespace

TEST(Adjustment_Posterize, QuantisesToTheNearestMultipleOfTheStep)
{
    // Values are rounded to the nearest multiple of 32, halves upwards: 15 goes to 0, 16 to 32, 47
    // to 32 and 48 to 64. 240 rounds up to 256 and is limited to 255, so white remains reachable
    // although 255 is no multiple of the step.
    EXPECT_EQ(quantise<std::uint8_t>(32, {15, 16, 47, 48, 240, 0, 255}, -1),
              (std::vector<std::uint8_t>{0, 32, 32, 64, 255, 0, 255}));
    EXPECT_EQ(quantise<std::uint8_t>(255, {0, 127, 128, 255}, -1), (std::vector<std::uint8_t>{0, 0, 255, 255}));
    // d = 8224; 65792 is clamped.
    EXPECT_EQ(quantise<std::uint16_t>(32, {4111, 4112, 12335, 12336, 65535}, -2),
              (std::vector<std::uint16_t>{0, 8224, 8224, 16448, 65535}));
    // A Sample below 1 works as 1; a huge one stays defined in 64 bits.
    EXPECT_EQ(quantise<std::uint8_t>(0, {0, 1, 200}, -1), (std::vector<std::uint8_t>{0, 1, 200}));
    EXPECT_EQ(quantise<std::uint8_t>(-5, {7}, -1), (std::vector<std::uint8_t>{7}));
    // On the 16-bit scale the step is Sample * 257, about 5.5e11 here, far past 32 bits. Both
    // values are below half of it, so they become 0.
    EXPECT_EQ(quantise<std::uint16_t>(std::numeric_limits<int>::max(), {65535, 1}, -2),
              (std::vector<std::uint16_t>{0, 0}));
    // Every 8-bit value for a range of steps, against the formula.
    std::vector<std::uint8_t> all(256);
    for (int v = 0; v < 256; ++v)
        all[std::size_t(v)] = std::uint8_t(v);
    for (int sample : {1, 2, 3, 7, 32, 100, 128, 255, 256, 100000}) {
        const auto q = quantise<std::uint8_t>(sample, all, -1);
        for (int v = 0; v < 256; ++v) {
            // (d + 2v) / (2d) in whole numbers is v / d rounded half up without fractions. For d =
            // 7 and v = 11 it is 29 / 14 = 2, giving 14. Steps above 255 are covered too: 256
            // still sends 128 and up to 255, while 100000 sends everything to 0.
            const long long d = sample, want = std::min(255LL, (d + 2 * v) / (2 * d) * d);
            ASSERT_EQ(q[std::size_t(v)], want) << "sample " << sample << " value " << v;
        }
    }
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // The float path works on the same 8-bit scale, so 16 / 255 goes up to 32 / 255. Values beyond
    // 1 are limited to 1 and negative ones to 0.
    const auto f = quantise<float>(32, {0.0f, 15.0f / 255, 16.0f / 255, 1.0f, -0.5f, 2.0f, nan, inf}, -3);
    EXPECT_EQ(f[0], 0.0f);
    EXPECT_EQ(f[1], 0.0f);
    EXPECT_FLOAT_EQ(f[2], 32.0f / 255);
    EXPECT_EQ(f[3], 1.0f);
    EXPECT_EQ(f[4], 0.0f);
    EXPECT_EQ(f[5], 1.0f);
    // The truncating conversion of NaN and infinity is INT32_MIN: below 0, so 0.
    EXPECT_EQ(f[6], 0.0f);
    EXPECT_EQ(f[7], 0.0f);
}

TEST(Adjustment_Posterize, FloatVectorRowsEqualTheScalarFormula)
{
    // Whole 64-wide rows take the vector road; forcing the scalar one must give the same bits,
    // on odd samples too (halves, NaN, infinities, negatives, values above 1).
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-0.25f, 1.25f);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    std::vector<float> v(64 * 3);
    for (float& x : v)
        x = u(rng);
    const float odd[] = {nan, inf, -inf, 0.5f, 16.0f / 255, 3e9f, -3e9f, -0.0f, 1.0f, 0.0f};
    // Ten odd values at a spacing of seven end at index 63, so all of them fall in the first row,
    // at changing positions within a vector; the other two rows hold ordinary values.
    for (std::size_t i = 0; i < std::size(odd); ++i)
        v[i * 7] = odd[i];
    for (int sample : {1, 2, 32, 200, 255}) {
        PixelPlane vec = makePlane(0x2, -3, ISize(64, 3)), sca = makePlane(0x2, -3, ISize(64, 3));
        writeChannel(vec, 1, v);
        writeChannel(sca, 1, v);
        runInPlace(posterize(sample, 0), vec, 0x2);
        // The switch is global state, so it is turned off again right after the one run and before
        // the first assertion; an assertion that returned early with it set would leave later
        // tests on the scalar path.
        DataStorage::Simd::forceScalarRows(true);
        runInPlace(posterize(sample, 0), sca, 0x2);
        DataStorage::Simd::forceScalarRows(false);
        const auto a = readChannel<float>(vec, 1), b = readChannel<float>(sca, 1);
        // Bytes are compared because == would accept -0.0 for 0.0 and reject a NaN that matches
        // exactly.
        for (std::size_t i = 0; i < a.size(); ++i)
            ASSERT_EQ(std::memcmp(&a[i], &b[i], sizeof(float)), 0) << "sample " << sample << " at " << i << ": " << v[i];
    }
}

TEST(Adjustment_Posterize, SmoothingRulesOnSmallFixtures)
{
    const ISize size(9, 9);
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> zeros;
        std::vector<std::pair<int, int>> zerosAfter;
    };
    std::vector<std::pair<int, int>> line, border;
    // A vertical line at x = 4 over the full height. Inside, both diagonal neighbours are 64 and
    // overwrite it; the ends lie on the plane's border, which smoothing does not touch.
    for (int y = 0; y < 9; ++y)
        line.push_back({4, y});
    for (int x = 0; x < 9; ++x)
        border.push_back({x, 0});
    // The line keeps its two ends on the plane's top and bottom rows.
    const Case cases[] = {
        {"isolated pixel", {{4, 4}}, {}},
        {"one-pixel line", line, {{4, 0}, {4, 8}}},
        {"plane border row", border, border},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PixelPlane p = makePlane(0x2, -1, size);
        // With a step of 32 both 64 and 0 are already multiples, so quantisation leaves the
        // picture alone and any change comes from the single smoothing pass.
        std::vector<std::uint8_t> v(81, 64);
        for (auto [x, y] : c.zeros)
            v[std::size_t(y * 9 + x)] = 0;
        writeChannel(p, 1, v);
        runInPlace(posterize(32, 1), p, 0x2);
        std::vector<std::uint8_t> want(81, 64);
        for (auto [x, y] : c.zerosAfter)
            want[std::size_t(y * 9 + x)] = 0;
        EXPECT_EQ(readChannel<std::uint8_t>(p, 1), want);
    }
}

TEST(Adjustment_Posterize, SmoothingMatchesTheModelAcrossTileEdges)
{
    const int w = 150, h = 133;
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> few(0, 2);
    // The tile edges lie at 64 and 128. The first rectangle is the whole plane, the second crosses
    // both edges in each direction, and the third is two rows high and straddles the corner at 64,
    // where most neighbours belong to other tiles.
    const IRect rects[] = {IRect(0, 0, w, h), IRect(60, 62, 131, 129), IRect(1, 63, 66, 65)};
    for (const IRect& r : rects) {
        SCOPED_TRACE(testing::Message() << r.left << "," << r.top << "," << r.right << "," << r.bottom);
        std::vector<std::uint8_t> v(std::size_t(w * h));
        std::vector<float> fv(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            // Three levels in all make equal opposite pairs frequent, so the rules fire often and
            // differences in visiting order have a chance to show.
            v[i] = std::uint8_t(few(rng) * 64);
            fv[i] = float(v[i]) / 255.0f;
        }
        PixelPlane p = makePlane(0x2, -1, ISize(w, h));
        writeChannel(p, 1, v);
        PixelPlane pf = makePlane(0x2, -3, ISize(w, h));
        Adjustment::ProcessingCaches caches;
        writeChannel(pf, 1, fv);
        posterize(1, 3).Process(p, p, ChannelRegions(0x2, listOf(r)), 0, nullptr, caches);
        // Float values already on the 1/255 grid stay after a quantisation with Sample 1.
        posterize(1, 3).Process(pf, pf, ChannelRegions(0x2, listOf(r)), 0, nullptr, caches);
        // The float model has to start from what quantisation actually stored. Its rules compare
        // for exact equality, so a last-bit difference between the original value and the
        // quantised one would choose other pairs. A run with no passes supplies that start, with
        // pixels outside the rectangle still in their original form.
        std::vector<float> qf = fv;
        {
            PixelPlane once = makePlane(0x2, -3, ISize(w, h));
            writeChannel(once, 1, fv);
            posterize(1, 0).Process(once, once, ChannelRegions(0x2, listOf(r)), 0, nullptr, caches);
            qf = readChannel<float>(once, 1);
        }
        // Three passes to match Simple = 3, each over the whole region before the next one starts,
        // since a later pass reads the neighbours the earlier one left.
        for (int pass = 0; pass < 3; ++pass) {
            modelPass(v, w, h, r);
            modelPass(qf, w, h, r);
        }
        ASSERT_EQ(readChannel<std::uint8_t>(p, 1), v);
        ASSERT_EQ(readChannel<float>(pf, 1), qf);
    }
}

TEST(Adjustment_Posterize, PassesBeyondEightRunAsEight)
{
    std::mt19937 rng(9);
    std::uniform_int_distribution<int> few(0, 3);
    std::vector<std::uint8_t> v(std::size_t(90 * 80));
    for (auto& e : v)
        e = std::uint8_t(few(rng) * 64);
    std::vector<std::uint8_t> results[3];
    // One past the limit checks the boundary, and a billion would run practically without end if
    // the count were not limited.
    const int counts[3] = {8, 9, 1000000000};
    for (int i = 0; i < 3; ++i) {
        PixelPlane p = makePlane(0x2, -1, ISize(90, 80));
        writeChannel(p, 1, v);
        runInPlace(posterize(64, counts[i]), p, 0x2);
        results[i] = readChannel<std::uint8_t>(p, 1);
    }
    EXPECT_EQ(results[1], results[0]);
    EXPECT_EQ(results[2], results[0]);
    // Seven passes must differ from eight. Otherwise the picture might have settled earlier, and
    // the equalities above would hold without any limit on the passes.
    PixelPlane seven = makePlane(0x2, -1, ISize(90, 80));
    writeChannel(seven, 1, v);
    runInPlace(posterize(64, 7), seven, 0x2);
    EXPECT_NE(readChannel<std::uint8_t>(seven, 1), results[0]);
}

TEST(Adjustment_Posterize, ColourChannelsOnlyAlphaCopiedAndProgressCompletes)
{
    const ISize size(70, 70);
    PixelPlane src = makePlane(0x201C, -1, size);
    for (std::uint32_t id : {2u, 3u, 4u, 13u})
        fillChannel<std::uint8_t>(src, id, 100);
    PixelPlane dst = makePlane(0x201C, -1, size);
    ProgressData progress;
    Adjustment::ProcessingCaches caches;
    // 100 is 3.125 steps of 32 and becomes 96. On a uniform channel the two smoothing passes
    // change nothing, and id 13 has to arrive as 100 because it is copied, not quantised.
    posterize(32, 2).Process(src, dst, wholeRegions(0x201C, src), 0, &progress, caches);
    for (std::uint32_t id : {2u, 3u, 4u})
        EXPECT_EQ(readChannel<std::uint8_t>(dst, id)[100], 96);
    EXPECT_EQ(readChannel<std::uint8_t>(dst, 13)[100], 100);
    // The steps reported over all tiles, channels and passes have to add up to 1; a 70 by 70 plane
    // also has partly filled tiles, which must count in full.
    EXPECT_NEAR(progress.progress.load(), 1.0, 1e-9);
    // Empty regions and regions without colour channels do nothing.
    PixelPlane untouched = dst;
    // The first call has colour channels but no rectangles, the second has rectangles but just id
    // 14. Neither may write to the colour channels, and the second also runs without a progress
    // object.
    posterize(32, 2).Process(src, dst, ChannelRegions(0x1C, RectList()), 0, &progress, caches);
    posterize(32, 2).Process(src, dst, wholeRegions(0x4000, src), 0, nullptr, caches);
    for (std::uint32_t id : {2u, 3u, 4u})
        EXPECT_EQ(readChannel<std::uint8_t>(dst, id), readChannel<std::uint8_t>(untouched, id));
}

TEST(Adjustment_Posterize, ProcessingFormat)
{
    auto* registry = DataStorage::cManagerCMM_Profile::instance();
    const auto srgb = registry->GetProfile(QStringLiteral("*sRGB"));
    ASSERT_TRUE(srgb);
    const auto gray = registry->GetProfile(QStringLiteral("*Gray22"));
    ASSERT_TRUE(gray);
    struct Case {
        DataStorage::ChannelSet in, out;
        bool toSrgb;
    };
    // Id 1 alone keeps its format and profile. Every other set here becomes 0x1C with sRGB, plus
    // the bit of id 13 if it was there: 0x21E0 turns into 0x201C. A set that is already 0x1C still
    // has its profile replaced, and an empty set becomes 0x1C too.
    const Case cases[] = {
        {0x2, 0x2, false}, {0x2002, 0x201C, true}, {0x1C, 0x1C, true},
        {0x21E0, 0x201C, true}, {0x0E00, 0x1C, true}, {0, 0x1C, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        DataStorage::ChannelSet set = c.in;
        int type = -2;
        // The gray profile is the starting point in every case, so keeping it and replacing it are
        // told apart by the two comparisons below; the element type must stay as it was.
        Zenfa::CMM::cProfile::ptr_t profile = gray;
        Adjustment_Posterize().ProcessingFormat(set, type, profile);
        EXPECT_EQ(set, c.out);
        EXPECT_EQ(type, -2);
        EXPECT_EQ(profile == srgb, c.toSrgb);
        EXPECT_EQ(profile == gray, !c.toSrgb);
    }
}

TEST(Adjustment_Posterize, SavesLoadsResetsAndCompares)
{
    SettingsMap map;
    SettingsGroupRW root(&map, QStringLiteral("Layer"));
    posterize(7, 5).Save(root);
    EXPECT_EQ(map.value(QStringLiteral("Layer/Posterize/Sample")).toInt(), 7);
    EXPECT_EQ(map.value(QStringLiteral("Layer/Posterize/Simple")).toInt(), 5);
    Adjustment_Posterize loaded;
    loaded.Load(root);
    EXPECT_TRUE(loaded.IsEqual(posterize(7, 5)));
    EXPECT_FALSE(loaded.IsEqual(posterize(7, 4)));
    EXPECT_FALSE(loaded.IsEqual(posterize(8, 5)));
    // An absent group yields the defaults, Sample 32 and Simple 2, in place of the 7 and 5 loaded
    // just before.
    loaded.Load(SettingsGroupRO(&map, QStringLiteral("Elsewhere")));
    EXPECT_TRUE(loaded.IsEqual(posterize(32, 2)));
    loaded.Params = {1, 1};
    loaded.Reset();
    EXPECT_TRUE(loaded.IsEqual(posterize(32, 2)));
    // The original is a temporary that is gone after this statement, so the copy has to hold its
    // own parameters. The caller owns the returned pointer.
    std::unique_ptr<Adjustment> copy(posterize(9, 3).Clone());
    EXPECT_TRUE(copy->IsEqual(posterize(9, 3)));
    EXPECT_EQ(copy->TypeId(), 8);
}
