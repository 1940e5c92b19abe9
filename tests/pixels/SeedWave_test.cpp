#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/OperatorRows.h"
#include "pixels/SeedWave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

constexpr uint8_t kUnvisited = 0, kAccepted = 255, kRejected = 1;

std::vector<uint8_t> contents(const DataChannel& ch)
{
    std::vector<uint8_t> out(size_t(ch.width()) * ch.height());
    getData(ch, ch.rect(), out.data(), unsigned(ch.width()));
    return out;
}

// Fills the pixels whose source byte is below 128, and checks the hook contract as it goes.
class TestFill : public cSeedWave {
public:
    TestFill(DataChannel* marks, const DataChannel* source)
        : cSeedWave(marks), marks(marks), source(source), pixels(contents(*source))
    {
        setParameters(kUnvisited, kAccepted, kRejected);
    }

    static bool passes(uint8_t v) { return v < 128; }

    bool testPoint(const IPoint& p) override
    {
        ++pointCalls;
        EXPECT_TRUE(source->rect().contains(p)) << p.x << "," << p.y;
        const int tile = (p.y >> 6) * int(source->tilesAcross()) + (p.x >> 6);
        EXPECT_EQ(tile, prepared) << p.x << "," << p.y;
        const size_t k = size_t(p.y) * source->width() + p.x;
        EXPECT_EQ(marksAtSeed[k], kUnvisited) << p.x << "," << p.y;
        EXPECT_FALSE(testedThisRun[k]) << p.x << "," << p.y;
        testedThisRun[k] = true;
        return passes(pixels[k]);
    }
    bool isTileUniform(int tile) override { return source->isTileUniform(uint32_t(tile)); }
    bool testTile(int tile) override
    {
        ++tileCalls;
        EXPECT_TRUE(source->isTileUniform(uint32_t(tile)));
        uint8_t v = 0;
        source->tileValue(uint32_t(tile), &v);
        return passes(v);
    }
    void prepareTile(int tile) override
    {
        ++prepareCalls;
        EXPECT_GE(tile, 0);
        EXPECT_LT(uint32_t(tile), source->tileCount());
        EXPECT_FALSE(source->isTileUniform(uint32_t(tile)));
        prepared = tile;
    }
    void setSeed(const IPoint& seed) override
    {
        ++seedCalls;
        marksAtSeed = contents(*marks);
        testedThisRun.assign(marksAtSeed.size(), false);
        prepared = -1;
    }

    DataChannel* marks;
    const DataChannel* source;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> marksAtSeed;
    std::vector<bool> testedThisRun;
    int prepared = -1;
    int pointCalls = 0, tileCalls = 0, prepareCalls = 0, seedCalls = 0;
};

// 4-neighbour BFS from the seed over passing pixels that are not accepted already.
std::vector<bool> bfs(const std::vector<uint8_t>& src, const std::vector<uint8_t>& marks, int w, int h,
                      IPoint seed)
{
    std::vector<bool> in(src.size(), false);
    auto ok = [&](int x, int y) {
        const size_t k = size_t(y) * w + x;
        return x >= 0 && y >= 0 && x < w && y < h && !in[k] && marks[k] != kAccepted &&
               TestFill::passes(src[k]);
    };
    if (!ok(seed.x, seed.y))
        return in;
    std::deque<IPoint> q{seed};
    in[size_t(seed.y) * w + seed.x] = true;
    while (!q.empty()) {
        const IPoint p = q.front();
        q.pop_front();
        const IPoint nb[4] = {{p.x, p.y - 1}, {p.x - 1, p.y}, {p.x + 1, p.y}, {p.x, p.y + 1}};
        for (const IPoint& n : nb)
            if (ok(n.x, n.y)) {
                in[size_t(n.y) * w + n.x] = true;
                q.push_back(n);
            }
    }
    return in;
}

// A maze of random walls (rows and columns of blocked pixels with gaps) over noise-free passing
// ground, with some tiles uniform passing and some uniform blocked.
DataChannel makeSource(int w, int h, unsigned seed, double wallDensity)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(size_t(w) * h, 10);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool wall = (x % 7 == 3 && rng() % 100 < wallDensity * 100) ||
                              (y % 5 == 2 && rng() % 100 < wallDensity * 100) || rng() % 100 < 8;
            v[size_t(y) * w + x] = wall ? 200 : uint8_t(rng() % 100);
        }
    DataChannel src(ISize(w, h), TypeU8);
    setData(src, src.rect(), v.data(), unsigned(w));
    const uint8_t pass = 20, block = 220;
    for (uint32_t t = 0; t < src.tileCount(); ++t) {
        const uint32_t r = rng() % 6;
        if (r == 0)
            src.setTileValue(t, &pass);
        else if (r == 1)
            src.setTileValue(t, &block);
    }
    return src;
}

} // namespace

TEST(SeedWave, AcceptedPixelsEqualTheBreadthFirstFill)
{
    const ISize sizes[] = {{150, 130}, {64, 64}, {200, 70}, {257, 129}, {1, 100}};
    size_t largest = 0;
    int uniformDecisions = 0;
    for (const ISize& size : sizes)
        for (unsigned s = 0; s < 6; ++s) {
            SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height << " seed " << s);
            DataChannel src = makeSource(size.width, size.height, s, 0.6 + 0.05 * s);
            DataChannel marks(size, TypeU8);
            TestFill fill(&marks, &src);
            std::mt19937 rng(s);
            std::vector<uint8_t> accepted(size_t(size.width) * size.height, 0);
            for (int run = 0; run < 3; ++run) {
                const IPoint seed(int(rng() % size.width), int(rng() % size.height));
                const std::vector<uint8_t> before = contents(marks);
                const std::vector<bool> expected = bfs(fill.pixels, before, size.width, size.height, seed);
                fill.run(seed, -1);
                EXPECT_EQ(fill.seedCalls, run + 1);
                const std::vector<uint8_t> after = contents(marks);
                IRect bounds;
                for (int y = 0; y < size.height; ++y)
                    for (int x = 0; x < size.width; ++x) {
                        const size_t k = size_t(y) * size.width + x;
                        ASSERT_NE(after[k], kRejected) << x << "," << y;
                        if (before[k] == kAccepted)
                            ASSERT_EQ(after[k], kAccepted);
                        else
                            ASSERT_EQ(after[k] == kAccepted, bool(expected[k])) << x << "," << y;
                        if (expected[k])
                            bounds = bounds.isEmpty() ? IRect(x, y, x + 1, y + 1)
                                                      : bounds.united(IRect(x, y, x + 1, y + 1));
                    }
                const IRect seedPixel(seed.x, seed.y, seed.x + 1, seed.y + 1);
                EXPECT_EQ(fill.filledRect, bounds.isEmpty() ? seedPixel : bounds.united(seedPixel));
                largest = std::max<size_t>(largest, std::count(expected.begin(), expected.end(), true));
            }
            uniformDecisions += fill.tileCalls;
        }
    // The fixtures do reach across tiles and through uniform tiles.
    EXPECT_GT(largest, 20000u);
    EXPECT_GT(uniformDecisions, 10);
}

TEST(SeedWave, RunCases)
{
    // Plain passing ground with one blocked pixel at (10, 10); no uniform source tile.
    auto ground = [] {
        std::vector<uint8_t> v(128 * 128);
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = uint8_t(i % 50);
        v[10 * 128 + 10] = 200;
        DataChannel src(ISize(128, 128), TypeU8);
        setData(src, src.rect(), v.data(), 128);
        return src;
    };
    DataChannel src = ground();

    {
        SCOPED_TRACE("seed outside");
        DataChannel marks(ISize(128, 128), TypeU8);
        TestFill fill(&marks, &src);
        fill.filledRect = IRect(1, 2, 3, 4);
        for (const IPoint& s : {IPoint(-1, 5), IPoint(5, 128), IPoint(128, 0)})
            fill.run(s, -1);
        EXPECT_EQ(fill.filledRect, IRect(1, 2, 3, 4));
        EXPECT_EQ(fill.seedCalls + fill.pointCalls + fill.tileCalls + fill.prepareCalls, 0);
        EXPECT_TRUE(marks.isUniform(nullptr));
    }
    {
        SCOPED_TRACE("seed already accepted");
        DataChannel marks(ISize(128, 128), TypeU8);
        TestFill fill(&marks, &src);
        fill.run({40, 40}, -1);
        const std::vector<uint8_t> first = contents(marks);
        const int calls = fill.pointCalls;
        fill.run({40, 40}, -1);
        EXPECT_EQ(fill.pointCalls, calls);
        EXPECT_EQ(fill.filledRect, IRect(40, 40, 41, 41));
        EXPECT_EQ(contents(marks), first);
    }
    {
        SCOPED_TRACE("seed refused");
        DataChannel marks(ISize(128, 128), TypeU8);
        TestFill fill(&marks, &src);
        fill.run({10, 10}, -1);
        EXPECT_EQ(fill.filledRect, IRect(10, 10, 11, 11));
        EXPECT_EQ(fill.pointCalls, 1);
        EXPECT_TRUE(marks.isUniform(nullptr));
    }
    {
        SCOPED_TRACE("maxSteps 1");
        DataChannel marks(ISize(128, 128), TypeU8);
        TestFill fill(&marks, &src);
        fill.run({10, 11}, 1);
        const std::vector<uint8_t> m = contents(marks);
        std::vector<IPoint> got;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                if (m[size_t(y) * 128 + x] == kAccepted)
                    got.emplace_back(x, y);
        const std::vector<IPoint> expected = {{10, 11}, {9, 11}, {11, 11}, {10, 12}};
        EXPECT_EQ(got.size(), expected.size());
        for (const IPoint& p : expected)
            EXPECT_EQ(m[size_t(p.y) * 128 + p.x], kAccepted) << p.x << "," << p.y;
        EXPECT_EQ(fill.filledRect, IRect(9, 11, 12, 13));
    }
    {
        SCOPED_TRACE("marks not pairwise different");
        DataChannel marks(ISize(128, 128), TypeU8);
        TestFill fill(&marks, &src);
        fill.setParameters(0, 0, 1);
        fill.run({40, 40}, -1);
        EXPECT_EQ(fill.seedCalls + fill.pointCalls, 0);
        EXPECT_TRUE(fill.filledRect.isEmpty());
        EXPECT_TRUE(marks.isUniform(nullptr));
    }
    {
        SCOPED_TRACE("16-bit mark channel");
        DataChannel marks(ISize(128, 128), TypeU16);
        TestFill fill(&marks, &src);
        fill.run({40, 40}, -1);
        EXPECT_EQ(fill.seedCalls + fill.pointCalls, 0);
        EXPECT_TRUE(marks.isUniform(nullptr));
    }
}

TEST(SeedWave, AcceptedUniformTileIsOneSharedTileAndFilledRectStaysInTheChannel)
{
    // 100 x 100: the seed tile is uniform passing; tile (1, 0) is cut by the channel's edge.
    DataChannel src(ISize(100, 100), TypeU8);
    const uint8_t pass = 20;
    src.fillRect(src.rect(), &pass);
    DataChannel marks(ISize(100, 100), TypeU8);
    TestFill fill(&marks, &src);
    fill.run({5, 5}, -1);
    EXPECT_EQ(fill.pointCalls, 0);
    EXPECT_EQ(fill.tileCalls, 4);
    EXPECT_EQ(fill.filledRect, IRect(0, 0, 100, 100));
    DataChannel shared(ISize(64, 64), TypeU8);
    shared.setTileValue(0, &kAccepted);
    for (uint32_t t = 0; t < marks.tileCount(); ++t)
        EXPECT_EQ(marks.tileAt(t), shared.tileAt(0)) << t;
}

TEST(SeedWave, SecondSeedRetestsRefusedPixelsButNeverAcceptedOnes)
{
    // Two passing areas split by a blocked column at x = 50.
    std::vector<uint8_t> v(128 * 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 128; ++x)
            v[size_t(y) * 128 + x] = x == 50 ? 200 : uint8_t((x + y) % 60);
    DataChannel src(ISize(128, 100), TypeU8);
    setData(src, src.rect(), v.data(), 128);
    DataChannel marks(ISize(128, 100), TypeU8);
    TestFill fill(&marks, &src);
    fill.run({10, 10}, -1);
    const std::vector<bool> firstTested = fill.testedThisRun;
    fill.run({90, 10}, -1);
    int retested = 0;
    for (int y = 0; y < 100; ++y) {
        EXPECT_TRUE(firstTested[size_t(y) * 128 + 50]);
        if (fill.testedThisRun[size_t(y) * 128 + 50])
            ++retested;
    }
    // The whole blocked column is tested again from the right; the testPoint hook itself fails the
    // test if any pixel accepted by the first run is offered again.
    EXPECT_EQ(retested, 100);
    const std::vector<uint8_t> m = contents(marks);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 128; ++x)
            ASSERT_EQ(m[size_t(y) * 128 + x], x == 50 ? kUnvisited : kAccepted);
}

namespace {

// A fill of the pixels within 40 of 120 that tests nothing of the hook contract, so that two runs
// over the same pictures can be compared mark for mark.
class RangeFill : public cSeedWave {
public:
    RangeFill(DataChannel* marks, const DataChannel* source)
        : cSeedWave(marks), source(source), reader(source, 0)
    {
        setParameters(kUnvisited, kAccepted, kRejected);
    }
    static bool passes(int v) { return std::abs(v - 120) <= 40; }
    bool testPoint(const IPoint& p) override
    {
        return passes(reader.elements<uint8_t>()[(p.y & 63) * 64 + (p.x & 63)]);
    }
    bool isTileUniform(int t) override { return source->isTileUniform(uint32_t(t)); }
    bool testTile(int t) override
    {
        uint8_t v = 0;
        source->tileValue(uint32_t(t), &v);
        return passes(v);
    }
    void prepareTile(int t) override { reader.switchTo(uint32_t(t)); }

    const DataChannel* source;
    DataChannel::TileReadOnly reader;
};

// Pictures of 300 x 200 (tiles cut by both edges); passing values lie in 80..160.
DataChannel picture(const std::string& kind)
{
    const int w = 300, h = 200;
    std::mt19937 rng(7);
    std::vector<uint8_t> v(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t& b = v[size_t(y) * w + x];
            if (kind == "textured")
                b = uint8_t(60 + rng() % 120); // about two thirds pass, in specks
            else if (kind == "flat")
                b = 120;
            else if (kind == "striped")
                b = ((x + y / 3) % 9 < 4) ? 120 : 220; // diagonal bands joined only at tile seams
            else // maze: corridors one pixel wide between walls with gaps
                b = (x % 4 == 0 && (y + x / 4 * 7) % 23 != 0) || (y % 4 == 0 && (x + y / 4 * 5) % 19 != 0)
                        ? 250
                        : 110;
        }
    DataChannel src(ISize(w, h), TypeU8);
    setData(src, src.rect(), v.data(), unsigned(w));
    if (kind == "textured" || kind == "maze") {
        // Some uniform source tiles, passing and blocked.
        const uint8_t pass = 130, block = 10;
        src.setTileValue(1, &pass);
        src.setTileValue(6, &block);
        src.setTileValue(11, &pass);
    }
    return src;
}

// Marks left by earlier strokes: accepted walls, stray rejected marks, a uniform accepted mark tile
// and a mixed mark tile over a uniform source tile.
void markEarlierStrokes(DataChannel& marks)
{
    std::vector<uint8_t> m(size_t(marks.width()) * marks.height(), kUnvisited);
    for (int y = 0; y < marks.height(); ++y)
        for (int x = 0; x < marks.width(); ++x) {
            if (x == 150 && y % 50 != 0)
                m[size_t(y) * marks.width() + x] = kAccepted;
            if ((x * 7 + y * 13) % 97 == 0)
                m[size_t(y) * marks.width() + x] = kRejected;
            if (x >= 64 && x < 70 && y < 64) // inside source tile 1
                m[size_t(y) * marks.width() + x] = kAccepted;
        }
    setData(marks, marks.rect(), m.data(), unsigned(marks.width()));
    marks.setTileValue(13, &kAccepted);
}

} // namespace

// The run without a step limit takes another walk than the run whose limit is never reached; both
// must leave the same marks, the same filled bounds and the same shared tiles.
TEST(SeedWave, UnlimitedRunMatchesTheStepWaveByteForByte)
{
    const IPoint seeds[] = {{0, 0}, {150, 100}, {299, 199}, {65, 3}, {200, 10}, {37, 150}, {150, 7}};
    for (const std::string kind : {"textured", "flat", "striped", "maze"})
        for (bool earlier : {false, true})
            for (const IPoint& seed : seeds) {
                SCOPED_TRACE(::testing::Message() << kind << (earlier ? " over earlier marks" : "")
                                                  << " seed " << seed.x << "," << seed.y);
                const DataChannel src = picture(kind);
                DataChannel byWave(src.size(), TypeU8), byRuns(src.size(), TypeU8);
                if (earlier) {
                    markEarlierStrokes(byWave);
                    markEarlierStrokes(byRuns);
                }
                RangeFill wave(&byWave, &src), runs(&byRuns, &src);
                // A second seed per case shows that walls and rejected marks of the first run agree.
                const IPoint second(src.width() - 1 - seed.x, src.height() - 1 - seed.y);
                for (const IPoint& s : {seed, second}) {
                    wave.run(s, std::numeric_limits<int>::max());
                    runs.run(s, -1);
                    ASSERT_EQ(runs.filledRect, wave.filledRect);
                    ASSERT_EQ(contents(byRuns), contents(byWave));
                    for (uint32_t t = 0; t < src.tileCount(); ++t)
                        ASSERT_EQ(byRuns.isTileUniform(t), byWave.isTileUniform(t)) << "tile " << t;
                }
            }
}

namespace {

// The fill of RangeFill with a run test of its own built on passingRun, so the walk takes the
// whole-run road; passingRun reads the pass bits of sixteen pixels per block.
class RunRangeFill : public RangeFill {
public:
    using cSeedWave::passingRun;
    using RangeFill::RangeFill;
    int testRun(int y, int from, int to) override
    {
        ++runCalls;
        EXPECT_NE(from, to);
        EXPECT_EQ(from >> 6, (to > from ? to - 1 : to + 1) >> 6) << "run leaves its tile";
        const uint8_t* row = reader.elements<uint8_t>() + (y & 63) * 64;
        return passingRun(from, to, [row](int offset) {
            EXPECT_EQ(offset % 16, 0);
            int bits = 0;
            for (int i = 0; i < 16; ++i)
                bits |= int(passes(row[offset + i])) << i;
            return bits;
        });
    }
    int runCalls = 0;
};

// Pictures whose passing runs end on tile edges, on the channel's edge and after one pixel.
DataChannel runPicture(const std::string& kind)
{
    const int w = 300, h = 200;
    std::vector<uint8_t> v(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool pass;
            if (kind == "columns") // passing columns one pixel wide, joined by row 0 only
                pass = x % 2 == 0 || y == 0;
            else if (kind == "tile edges") // runs that stop at 63 | 64 and 15 | 16 seams
                pass = (x % 64 != 63 || y % 3 == 0) && (x % 16 != 0 || y % 5 == 1);
            else // "whole tiles": every pixel passes, yet no source tile is uniform
                pass = true;
            v[size_t(y) * w + x] = pass ? uint8_t(90 + (x * 7 + y * 3) % 60) : 200;
        }
    DataChannel src(ISize(w, h), TypeU8);
    setData(src, src.rect(), v.data(), unsigned(w));
    return src;
}

} // namespace

// Every run from every start to every end of a tile row, in both directions, over rows of all
// kinds of pass patterns: the answer is the count of passing pixels before the first that fails.
TEST(SeedWave, PassingRunCountsThePassingPixelsUpToTheFirstRefusal)
{
    std::mt19937 rng(3);
    std::vector<uint64_t> rows = {0,
                                  ~uint64_t(0),
                                  0x5555555555555555ull,
                                  0x8000000000000001ull,
                                  0x7FFFFFFFFFFFFFFEull,
                                  0xFFFF0000FFFF0000ull};
    auto random = [&rng] { return uint64_t(rng()) << 32 | rng(); };
    for (int i = 0; i < 3; ++i) {
        rows.push_back(random());
        rows.push_back(random() | random()); // long runs
        rows.push_back(random() & random()); // short runs
    }
    for (uint64_t row : rows)
        for (int tile : {0, 3})
            for (int from = 0; from < 64; ++from)
                for (int to = -1; to <= 64; ++to) {
                    if (to == from)
                        continue;
                    const int step = to > from ? 1 : -1;
                    int expected = 0;
                    for (int x = from; x != to && (row >> x & 1); x += step)
                        ++expected;
                    const int got =
                        RunRangeFill::passingRun(tile * 64 + from, tile * 64 + to,
                                                 [row](int offset) { return int((row >> offset) & 0xFFFF); });
                    ASSERT_EQ(got, expected) << std::hex << row << std::dec << " " << from << " -> " << to;
                }
}

// A subclass's own run test and the default one built on testPoint leave the same marks, the same
// filled bounds and the same shared tiles, on the vector and on the per-element reading of marks.
TEST(SeedWave, OwnRunTestLeavesTheMarksOfThePointTest)
{
    struct ScalarRows {
        explicit ScalarRows(bool on) { Simd::forceScalarRows(on); }
        ~ScalarRows() { Simd::forceScalarRows(false); }
    };
    const IPoint seeds[] = {{0, 0}, {150, 100}, {299, 199}, {63, 64}, {64, 63}, {1, 0}};
    for (bool scalar : {false, true}) {
        const ScalarRows road(scalar);
        for (const std::string kind :
             {"textured", "flat", "striped", "maze", "columns", "tile edges", "whole tiles"}) {
            const DataChannel src = kind == "columns" || kind == "tile edges" || kind == "whole tiles"
                                        ? runPicture(kind)
                                        : picture(kind);
            int runCalls = 0;
            for (bool earlier : {false, true})
                for (const IPoint& seed : seeds) {
                    SCOPED_TRACE(::testing::Message()
                                 << kind << (earlier ? " over earlier marks" : "")
                                 << (scalar ? " scalar" : "") << " seed " << seed.x << "," << seed.y);
                    DataChannel byPoints(src.size(), TypeU8), byRuns(src.size(), TypeU8);
                    if (earlier) {
                        markEarlierStrokes(byPoints);
                        markEarlierStrokes(byRuns);
                    }
                    RangeFill points(&byPoints, &src);
                    RunRangeFill runs(&byRuns, &src);
                    const IPoint second(src.width() - 1 - seed.x, src.height() - 1 - seed.y);
                    for (const IPoint& s : {seed, second}) {
                        points.run(s, -1);
                        runs.run(s, -1);
                        ASSERT_EQ(runs.filledRect, points.filledRect);
                        ASSERT_EQ(contents(byRuns), contents(byPoints));
                        for (uint32_t t = 0; t < src.tileCount(); ++t)
                            ASSERT_EQ(byRuns.isTileUniform(t), byPoints.isTileUniform(t)) << "tile " << t;
                    }
                    runCalls += runs.runCalls;
                }
            // Only the flat picture is decided tile by tile throughout.
            EXPECT_EQ(runCalls > 0, kind != "flat") << kind;
        }
    }
}

namespace {

// A fill of the pixels within [low, high] that may answer whole rows through testRows; with rows
// off it answers testPoint only, which keeps the run on the per-span tests.
class BandFill : public cSeedWave {
public:
    BandFill(DataChannel* marks, const DataChannel* source, int low, int high, bool rows)
        : cSeedWave(marks), source(source), reader(source, 0), low(low), high(high), rows(rows)
    {
        setParameters(kUnvisited, kAccepted, kRejected);
    }
    bool passes(int v) const { return v >= low && v <= high; }
    bool testPoint(const IPoint& p) override
    {
        return passes(reader.elements<uint8_t>()[(p.y & 63) * 64 + (p.x & 63)]);
    }
    bool isTileUniform(int t) override { return source->isTileUniform(uint32_t(t)); }
    bool testTile(int t) override
    {
        uint8_t v = 0;
        source->tileValue(uint32_t(t), &v);
        return passes(v);
    }
    void prepareTile(int t) override
    {
        reader.switchTo(uint32_t(t));
        prepared = t;
    }
    bool testRows(int top, int count, uint64_t* bits) override
    {
        if (!rows || rowCalls == rowsUntil)
            return cSeedWave::testRows(top, count, bits);
        ++rowCalls;
        EXPECT_EQ(top, prepared / int(source->tilesAcross()) * 64);
        EXPECT_EQ(count, std::min(64, source->height() - top));
        const uint8_t* data = reader.elements<uint8_t>();
        const int inside = source->width() - prepared % int(source->tilesAcross()) * 64;
        for (int r = 0; r < count; ++r) {
            uint64_t b = 0;
            for (int x = 0; x < 64; ++x)
                b |= uint64_t(passes(data[r * 64 + x])) << x;
            // Columns beyond the channel's edge pass here; the fill must not count them.
            if (inside < 64)
                b |= ~uint64_t(0) << inside;
            bits[r] = b;
        }
        return true;
    }

    const DataChannel* source;
    DataChannel::TileReadOnly reader;
    int low, high;
    bool rows;
    int prepared = -1;
    int rowCalls = 0;
    // After this many answers the fill answers no more rows (-1: never stops).
    int rowsUntil = -1;
};

} // namespace

// The fill from whole-row pass bits against the per-span tests and the step wave: the same marks,
// filled bounds and shared tiles over textured, flat, striped, maze-like and run-edge pictures,
// from seeds at the picture's corners and edges and beside tile seams, with bands that hold the
// flat picture's value and bands that refuse it, over fresh marks and marks of earlier strokes.
TEST(SeedWave, RowBitsFillLeavesTheMarksOfTheSpanTests)
{
    struct ScalarRows {
        explicit ScalarRows(bool on) { Simd::forceScalarRows(on); }
        ~ScalarRows() { Simd::forceScalarRows(false); }
    };
    const IPoint seeds[] = {{0, 0},   {299, 0}, {0, 199},   {299, 199}, {150, 100}, {63, 64},
                            {64, 63}, {127, 0}, {128, 199}, {255, 130}, {256, 64}};
    const int bands[][2] = {{80, 160}, {0, 119}, {120, 120}, {121, 255}, {100, 139}};
    for (bool scalar : {false, true}) {
        const ScalarRows road(scalar);
        for (const std::string kind :
             {"textured", "flat", "striped", "maze", "columns", "tile edges", "whole tiles"}) {
            const DataChannel src = kind == "columns" || kind == "tile edges" || kind == "whole tiles"
                                        ? runPicture(kind)
                                        : picture(kind);
            int rowCalls = 0;
            for (const auto& band : bands)
                for (bool earlier : {false, true})
                    for (const IPoint& seed : seeds) {
                        SCOPED_TRACE(::testing::Message()
                                     << kind << " band " << band[0] << ".." << band[1]
                                     << (earlier ? " over earlier marks" : "") << (scalar ? " scalar" : "")
                                     << " seed " << seed.x << "," << seed.y);
                        DataChannel byRows(src.size(), TypeU8), bySpans(src.size(), TypeU8),
                            byWave(src.size(), TypeU8);
                        if (earlier) {
                            markEarlierStrokes(byRows);
                            markEarlierStrokes(bySpans);
                            markEarlierStrokes(byWave);
                        }
                        BandFill rows(&byRows, &src, band[0], band[1], true);
                        BandFill spans(&bySpans, &src, band[0], band[1], false);
                        BandFill wave(&byWave, &src, band[0], band[1], false);
                        const IPoint second(src.width() - 1 - seed.x, src.height() - 1 - seed.y);
                        for (const IPoint& s : {seed, second}) {
                            rows.run(s, -1);
                            spans.run(s, -1);
                            wave.run(s, std::numeric_limits<int>::max());
                            ASSERT_EQ(rows.filledRect, spans.filledRect);
                            ASSERT_EQ(rows.filledRect, wave.filledRect);
                            const std::vector<uint8_t> got = contents(byRows);
                            ASSERT_EQ(got, contents(bySpans));
                            ASSERT_EQ(got, contents(byWave));
                            for (uint32_t t = 0; t < src.tileCount(); ++t) {
                                ASSERT_EQ(byRows.isTileUniform(t), bySpans.isTileUniform(t)) << "tile " << t;
                                ASSERT_EQ(byRows.isTileUniform(t), byWave.isTileUniform(t)) << "tile " << t;
                            }
                        }
                        rowCalls += rows.rowCalls;
                    }
            // Only the flat picture is decided tile by tile throughout.
            EXPECT_EQ(rowCalls > 0, kind != "flat") << kind;
        }
    }
}

// Noise of every density over a picture of 8 x 5 tiles: many short runs that join and part across
// rows and tile seams, where the row masks spread both ways along a row and up and down a tile.
TEST(SeedWave, RowBitsFillMatchesTheSpanTestsOnNoise)
{
    const int w = 500, h = 300;
    for (int percent : {30, 50, 58, 65, 80, 95}) {
        std::mt19937 rng{unsigned(percent)};
        std::vector<uint8_t> v(size_t(w) * h);
        for (auto& b : v)
            b = rng() % 100 < unsigned(percent) ? uint8_t(100 + rng() % 40) : 10;
        DataChannel src(ISize(w, h), TypeU8);
        setData(src, src.rect(), v.data(), unsigned(w));
        DataChannel byRows(src.size(), TypeU8), bySpans(src.size(), TypeU8);
        BandFill rows(&byRows, &src, 80, 160, true), spans(&bySpans, &src, 80, 160, false);
        for (int i = 0; i < 6; ++i) {
            const IPoint seed(int(rng() % w), int(rng() % h));
            SCOPED_TRACE(::testing::Message() << percent << "% seed " << seed.x << "," << seed.y);
            rows.run(seed, -1);
            spans.run(seed, -1);
            ASSERT_EQ(rows.filledRect, spans.filledRect);
            ASSERT_EQ(contents(byRows), contents(bySpans));
        }
        EXPECT_GT(rows.rowCalls, 0);
    }
}

// A subclass that stops answering rows part way through a run: the tiles filled by row masks
// hand the pixels waiting on their neighbours' borders to the per-span tests.
TEST(SeedWave, RowBitsFillHandsOverToTheSpanTestsMidRun)
{
    for (const std::string kind : {"textured", "striped", "whole tiles"}) {
        const DataChannel src = kind == "whole tiles" ? runPicture(kind) : picture(kind);
        // The tiles that the fill asks rows of when it is never refused.
        DataChannel byAll(src.size(), TypeU8);
        BandFill all(&byAll, &src, 80, 160, true);
        all.run({150, 100}, -1);
        ASSERT_GT(all.rowCalls, 3);
        for (int until : {1, 2, all.rowCalls - 1}) {
            SCOPED_TRACE(::testing::Message() << kind << " rows for " << until << " tiles");
            DataChannel byRows(src.size(), TypeU8), bySpans(src.size(), TypeU8);
            BandFill rows(&byRows, &src, 80, 160, true), spans(&bySpans, &src, 80, 160, false);
            rows.rowsUntil = until;
            rows.run({150, 100}, -1);
            spans.run({150, 100}, -1);
            EXPECT_EQ(rows.rowCalls, until);
            ASSERT_EQ(rows.filledRect, spans.filledRect);
            ASSERT_EQ(contents(byRows), contents(bySpans));
            for (uint32_t t = 0; t < src.tileCount(); ++t)
                ASSERT_EQ(byRows.isTileUniform(t), bySpans.isTileUniform(t)) << "tile " << t;
        }
    }
}
