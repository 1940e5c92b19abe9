#include "product/tools/cByColorPotting.h"

#include "SmartBrushFixtures.h"

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using vftest::Lab;
using Zenfa::cByColorPotting;
using Zenfa::IPoint;
using Zenfa::ISize;
using Zenfa::DataStorage::DataChannel;
using Zenfa::DataStorage::PixelPlane;

constexpr int kSide = 256;
constexpr Lab kBase = {100, 128, 128};

struct Probe : cByColorPotting<unsigned char> {
    using cByColorPotting<unsigned char>::cByColorPotting;
    using cByColorPotting<unsigned char>::isTileUniform;
    using cByColorPotting<unsigned char>::prepareTile;
    using cByColorPotting<unsigned char>::testRun;
    // The run test every fill has, built on testPoint.
    int pointRun(int y, int from, int to) { return cSeedWave::testRun(y, from, to); }
};

std::vector<std::uint8_t> grow(DataChannel& map, const PixelPlane& lab, int threshold, const IPoint& seed)
{
    Probe potting(&map, &lab, threshold);
    potting.setParameters(0, 255, 1);
    potting.run(seed, 20000);
    return vftest::channelBytes(map);
}

std::vector<std::uint8_t> referenceGrow(const std::function<Lab(int, int)>& colour, int w, int h,
                                        std::vector<std::uint8_t> map, int threshold, const IPoint& seed)
{
    vftest::referenceFlood(colour, w, h, map, threshold, seed.x, seed.y);
    return map;
}

struct DistanceCase {
    int threshold;
    int dl, da, db;
    bool similar;
};

// A probe pixel of a flat image differs from the seed's colour by (dl, da, db); it joins the
// region exactly when floor(dl^2 / 13) + da^2 + db^2 is below the threshold.
TEST(cByColorPotting, SimilarityFollowsTheLabDistance)
{
    const DistanceCase cases[] = {
        {4, 7, 0, 0, true},  {4, 8, 0, 0, false},     {4, -7, 0, 0, true},      {4, -8, 0, 0, false},
        {4, 0, 1, 0, true},  {4, 0, 2, 0, false},     {4, 0, 0, -1, true},      {4, 0, 0, 2, false},
        {2, 4, 1, 0, false}, {3, 4, 1, 0, true},      {1, 3, 0, 0, true},       {1, 4, 0, 0, false},
        {1, 0, 0, 0, true},  {400, 50, 10, 10, true}, {400, 50, 11, 11, false},
    };
    const IPoint probe(70, 70);
    for (const DistanceCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.threshold << " " << c.dl << " " << c.da << " " << c.db);
        auto colour = [&](int x, int y) {
            if (IPoint(x, y) == probe)
                return Lab{std::uint8_t(kBase[0] + c.dl), std::uint8_t(kBase[1] + c.da),
                           std::uint8_t(kBase[2] + c.db)};
            return kBase;
        };
        const PixelPlane lab = vftest::makeLabPlane(kSide, kSide, colour);
        DataChannel map(ISize(kSide, kSide), -1);
        const std::vector<std::uint8_t> out = grow(map, lab, c.threshold, IPoint(10, 10));
        EXPECT_EQ(out[std::size_t(probe.y * kSide + probe.x)], c.similar ? 255 : 0);
        EXPECT_EQ(out[std::size_t(69 * kSide + 70)], 255);
    }
}

TEST(cByColorPotting, AThresholdOfZeroOrLessAcceptsNotEvenTheSeed)
{
    const PixelPlane lab = vftest::makeLabPlane(kSide, kSide, [](int x, int) {
        return Lab{100, std::uint8_t(x & 1), 0};
    });
    for (int threshold : {0, -4}) {
        DataChannel map(ISize(kSide, kSide), -1);
        const std::vector<std::uint8_t> out = grow(map, lab, threshold, IPoint(3, 3));
        EXPECT_EQ(out, std::vector<std::uint8_t>(out.size(), 0)) << threshold;
    }
}

// Tiles uniform in every channel, in some channels only and in none, on one image: the engine's
// whole-tile answers and its pixel waves together give the plain flood's result.
TEST(cByColorPotting, TilesUniformInAllSomeAndNoChannelsGrowAsThePlainFlood)
{
    auto colour = [](int x, int y) -> Lab {
        const int tx = x >> 6, ty = y >> 6;
        if (ty == 0 && tx == 1)
            return {100, 129, 128}; // uniform in every channel, within tolerance
        if (ty == 0 && tx == 2)
            return {100, std::uint8_t(x % 8 < 4 ? 128 : 140), 128}; // L and b uniform, a striped
        if (ty == 0 && tx == 3)
            return {std::uint8_t(100 + (x & 1) * 3), std::uint8_t(128 + (y & 1)),
                    std::uint8_t(128 + (x * y) % 9)};
        if (ty == 2 && tx == 2)
            return {100, 200, 128}; // uniform, far from the seed
        if (ty == 3)
            return {std::uint8_t(95 + (x + y) % 11), 128, std::uint8_t(127 + (x % 3))};
        return kBase;
    };
    const PixelPlane lab = vftest::makeLabPlane(kSide, kSide, colour);
    DataChannel map(ISize(kSide, kSide), -1);
    Probe potting(&map, &lab, 4);
    potting.setParameters(0, 255, 1);
    EXPECT_TRUE(potting.isTileUniform(0));
    EXPECT_TRUE(potting.isTileUniform(1));
    EXPECT_FALSE(potting.isTileUniform(2));
    EXPECT_FALSE(potting.isTileUniform(3));
    potting.run(IPoint(5, 5), 20000);
    const std::vector<std::uint8_t> expected = referenceGrow(
        colour, kSide, kSide, std::vector<std::uint8_t>(std::size_t(kSide * kSide), 0), 4, IPoint(5, 5));
    EXPECT_EQ(vftest::channelBytes(map), expected);
    EXPECT_EQ(expected[std::size_t(0 * kSide + 130)], 255);
    EXPECT_EQ(expected[std::size_t(0 * kSide + 132)], 0);
    EXPECT_EQ(expected[std::size_t(160 * kSide + 160)], 0);
    // The filled bounds cover the whole image: the base colour reaches every side.
    EXPECT_EQ(potting.filledRect, Zenfa::IRect(0, 0, kSide, kSide));
}

// A tile of uniform colour that the seed colour rejects while its map tile holds marks keeps the
// marks; its untouched pixels stay untouched.
TEST(cByColorPotting, ARejectedUniformTileKeepsItsMarks)
{
    auto colour = [](int x, int y) -> Lab {
        if ((x >> 6) == 1 && (y >> 6) == 0)
            return {40, 200, 60};
        return kBase;
    };
    const PixelPlane lab = vftest::makeLabPlane(kSide, kSide, colour);
    std::vector<std::uint8_t> before(std::size_t(kSide * kSide), 0);
    for (int y = 10; y < 30; ++y)
        for (int x = 60; x < 90; ++x)
            before[std::size_t(y * kSide + x)] = 255;
    DataChannel map(ISize(kSide, kSide), -1);
    vftest::setChannelBytes(map, before);
    Probe potting(&map, &lab, 40);
    potting.setParameters(0, 255, 1);
    EXPECT_FALSE(potting.isTileUniform(1));
    potting.run(IPoint(5, 50), 20000);
    const std::vector<std::uint8_t> out = vftest::channelBytes(map);
    for (int y = 0; y < 64; ++y)
        for (int x = 64; x < 128; ++x)
            ASSERT_EQ(out[std::size_t(y * kSide + x)], before[std::size_t(y * kSide + x)]) << x << "," << y;
    EXPECT_EQ(out[std::size_t(100 * kSide + 100)], 255);

    // Without marks the same tile is decided whole, and a similar uniform tile is accepted whole
    // over its marks.
    DataChannel empty(ISize(kSide, kSide), -1);
    Probe fresh(&empty, &lab, 40);
    fresh.setParameters(0, 255, 1);
    EXPECT_TRUE(fresh.isTileUniform(1));
    const PixelPlane flat = vftest::makeLabPlane(kSide, kSide, [](int, int) { return kBase; });
    DataChannel marked(ISize(kSide, kSide), -1);
    vftest::setChannelBytes(marked, before);
    grow(marked, flat, 40, IPoint(5, 50));
    EXPECT_TRUE(marked.isTileUniform(1));
    EXPECT_EQ(vftest::channelBytes(marked), std::vector<std::uint8_t>(std::size_t(kSide * kSide), 255));
}

TEST(cByColorPotting, EveryRunGrowsByTheColourOfItsOwnSeed)
{
    auto colour = [](int x, int) -> Lab { return x < 128 ? kBase : Lab{180, 90, 150}; };
    const PixelPlane lab = vftest::makeLabPlane(kSide, kSide, colour);
    DataChannel map(ISize(kSide, kSide), -1);
    Probe potting(&map, &lab, 4);
    potting.setParameters(0, 255, 1);
    potting.run(IPoint(10, 10), 20000);
    std::vector<std::uint8_t> out = vftest::channelBytes(map);
    EXPECT_EQ(out[std::size_t(5 * kSide + 127)], 255);
    EXPECT_EQ(out[std::size_t(5 * kSide + 128)], 0);
    potting.run(IPoint(200, 10), 20000);
    EXPECT_EQ(potting.seedColour(), (std::vector<std::uint32_t>{180, 90, 150}));
    out = vftest::channelBytes(map);
    EXPECT_EQ(out, std::vector<std::uint8_t>(out.size(), 255));
}

TEST(cByColorPotting, ASourceWithoutColourChannelsAcceptsEveryPixelForAPositiveThreshold)
{
    PixelPlane alphaOnly(1u << 13, -1, ISize(100, 70), {});
    for (int threshold : {1, 0}) {
        DataChannel map(ISize(100, 70), -1);
        Probe potting(&map, &alphaOnly, threshold);
        EXPECT_EQ(potting.channelCount(), 0);
        potting.setParameters(0, 255, 1);
        potting.run(IPoint(50, 50), 20000);
        const std::vector<std::uint8_t> out = vftest::channelBytes(map);
        EXPECT_EQ(out, std::vector<std::uint8_t>(out.size(), threshold > 0 ? 255 : 0)) << threshold;
    }
}

// Speckled colours around the base, lightness spread over light values and the colour over
// colour values, with far ones (every difference up to 255) in every seventeenth column but for
// gaps.
std::function<Lab(int, int)> speckle(int light, int colour)
{
    return [light, colour](int x, int y) -> Lab {
        if (x % 17 == 0 && y % 5 != 2)
            return y % 2 ? Lab{255, 0, 255} : Lab{0, 255, 0};
        const std::uint32_t h = std::uint32_t(x) * 73856093u ^ std::uint32_t(y) * 19349663u;
        return {std::uint8_t(100 - light / 2 + int(h % std::uint32_t(light))),
                std::uint8_t(128 - colour / 2 + int((h >> 8) % std::uint32_t(colour))),
                std::uint8_t(128 - colour / 2 + int((h >> 16) % std::uint32_t(colour)))};
    };
}

// The potting's own run test gives testPoint's answers for every run of every row kind of every
// tile (tiles cut by the image's edges too), for thresholds on both sides of the 16-bit sums.
TEST(cByColorPotting, OwnRunTestAnswersAsThePointTest)
{
    const PixelPlane lab = vftest::makeLabPlane(150, 130, speckle(80, 17));
    for (int threshold : {1, 5, 40, 300, 5002, 65535, 65536, 800000}) {
        DataChannel map(ISize(150, 130), -1);
        Probe potting(&map, &lab, threshold);
        potting.setSeed(IPoint(10, 10));
        for (int tile = 0; tile < 9; ++tile) {
            potting.prepareTile(tile);
            const int left = tile % 3 * 64, top = tile / 3 * 64;
            const int right = std::min(left + 64, 150), bottom = std::min(top + 64, 130);
            for (int y : {top, top + 1, std::min(top + 37, bottom - 1), bottom - 1})
                for (int from = left; from < right; ++from)
                    for (int to = left - 1; to <= right; ++to) {
                        if (to == from)
                            continue;
                        ASSERT_EQ(potting.testRun(y, from, to), potting.pointRun(y, from, to))
                            << threshold << " row " << y << " " << from << " -> " << to;
                    }
        }
    }
}

// Without a step limit the fill takes its whole-run road; it grows what the brush's limited run
// grows, which is the plain flood.
TEST(cByColorPotting, AnUnlimitedRunGrowsWhatTheLimitedRunGrows)
{
    const auto colour = speckle(11, 5);
    const PixelPlane lab = vftest::makeLabPlane(kSide, 200, colour);
    for (int threshold : {12, 40}) {
        for (const IPoint& seed : {IPoint(10, 10), IPoint(254, 199), IPoint(70, 130)}) {
            SCOPED_TRACE(testing::Message() << threshold << " seed " << seed.x << "," << seed.y);
            DataChannel limited(ISize(kSide, 200), -1), unlimited(ISize(kSide, 200), -1);
            Probe a(&limited, &lab, threshold), b(&unlimited, &lab, threshold);
            a.setParameters(0, 255, 1);
            b.setParameters(0, 255, 1);
            a.run(seed, 1 << 30);
            b.run(seed, -1);
            const std::vector<std::uint8_t> expected = referenceGrow(
                colour, kSide, 200, std::vector<std::uint8_t>(std::size_t(kSide * 200), 0), threshold, seed);
            EXPECT_EQ(vftest::channelBytes(unlimited), expected);
            EXPECT_EQ(vftest::channelBytes(limited), expected);
            EXPECT_EQ(b.filledRect, a.filledRect);
            if (threshold == 40) { // the wide fill; the narrow one is speckled
                EXPECT_GT(std::count(expected.begin(), expected.end(), 255), 30000);
            }
        }
    }
}

QStringList* capturedWarnings = nullptr;

void captureWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg && capturedWarnings)
        capturedWarnings->append(text);
}

// A source and a map of different sizes (an image not prepared yet): nothing is grown, the run
// ends normally and says why.
TEST(cByColorPotting, ASourceOfAnotherSizeGrowsNothingAndWarns)
{
    const PixelPlane lab = vftest::makeLabPlane(kSide, kSide, [](int, int) { return kBase; });
    const PixelPlane small = vftest::makeLabPlane(100, 100, [](int x, int) {
        return Lab{100, std::uint8_t(x & 1), 0};
    });
    struct Pair {
        ISize map;
        const PixelPlane* source;
        IPoint seed;
    };
    const Pair pairs[] = {{ISize(128, 128), &lab, IPoint(5, 5)},
                          {ISize(kSide, kSide), &small, IPoint(200, 200)},
                          {ISize(kSide, kSide), &small, IPoint(5, 5)}};
    for (const Pair& p : pairs) {
        QStringList warnings;
        capturedWarnings = &warnings;
        const QtMessageHandler previous = qInstallMessageHandler(captureWarning);
        DataChannel map(p.map, -1);
        Probe potting(&map, p.source, 100);
        EXPECT_FALSE(potting.usable());
        potting.setParameters(0, 255, 1);
        potting.run(p.seed, 20000);
        qInstallMessageHandler(previous);
        capturedWarnings = nullptr;
        const std::vector<std::uint8_t> out = vftest::channelBytes(map);
        EXPECT_EQ(out, std::vector<std::uint8_t>(out.size(), 0));
        EXPECT_TRUE(warnings.filter("cByColorPotting::prepareTile(").size() >= 1)
            << warnings.join("|").toStdString();
    }
}

} // namespace
