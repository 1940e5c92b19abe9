#include "frame/RectList.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <vector>

namespace Zenfa {
void PrintTo(const IRect& r, std::ostream* os)
{
    *os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}
} // namespace Zenfa

namespace {

using Zenfa::IPoint;
using Zenfa::IRect;
using Zenfa::RectList;

std::vector<IRect> rectsOf(const RectList& l)
{
    return l.rects();
}

TEST(RectListTest, UniteMergesNeighboursSharingAFullEdge)
{
    RectList l;
    EXPECT_TRUE(l.unite({0, 0, 64, 64}));
    EXPECT_TRUE(l.unite({64, 0, 128, 64}));
    EXPECT_EQ(rectsOf(l), (std::vector<IRect>{{0, 0, 128, 64}}));
    EXPECT_TRUE(l.unite({0, 64, 128, 128}));
    EXPECT_EQ(rectsOf(l), (std::vector<IRect>{{0, 0, 128, 128}}));
    EXPECT_EQ(l.boundingRect(), IRect(0, 0, 128, 128));
}

TEST(RectListTest, TileRowsGrowIntoOneRectangle)
{
    // Tiles added row by row, each row left to right, as a dirty area grows tile by tile.
    RectList l;
    for (int ty = 0; ty < 5; ++ty)
        for (int tx = 0; tx < 7; ++tx)
            l.unite({tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64});
    EXPECT_EQ(rectsOf(l), (std::vector<IRect>{{0, 0, 448, 320}}));
}

TEST(RectListTest, UniteOfAContainedRectangleChangesNothing)
{
    RectList l;
    l.unite({0, 0, 100, 100});
    EXPECT_FALSE(l.unite({0, 0, 10, 10}));
    EXPECT_FALSE(l.unite({0, 0, 100, 100}));
    EXPECT_EQ(rectsOf(l), (std::vector<IRect>{{0, 0, 100, 100}}));
    EXPECT_EQ(l.boundingRect(), IRect(0, 0, 100, 100));
}

TEST(RectListTest, UniteOfAContainingRectangleReplacesTheContainedOnes)
{
    RectList l;
    l.unite({10, 10, 20, 20});
    l.unite({50, 50, 60, 70});
    EXPECT_TRUE(l.unite({0, 0, 100, 100}));
    EXPECT_EQ(rectsOf(l), (std::vector<IRect>{{0, 0, 100, 100}}));
}

TEST(RectListTest, UniteOfAnOverlappingRectangleAddsThePartsOutside)
{
    RectList l;
    l.unite({0, 0, 10, 10});
    EXPECT_TRUE(l.unite({5, 5, 15, 15}));
    EXPECT_EQ(rectsOf(l), (std::vector<IRect>{{0, 0, 10, 10}, {10, 5, 15, 10}, {5, 10, 15, 15}}));
    EXPECT_EQ(l.boundingRect(), IRect(0, 0, 15, 15));
}

TEST(RectListTest, EmptyRectanglesAreNeverStored)
{
    RectList l;
    for (const IRect& r : {IRect(0, 0, 0, 10), IRect(5, 5, 5, 5), IRect(10, 10, 0, 0), IRect(0, 3, 10, 2)})
        EXPECT_FALSE(l.unite(r));
    EXPECT_TRUE(l.isEmpty());
    l.unite({0, 0, 4, 4});
    EXPECT_FALSE(l.subtract({2, 2, 2, 9}));
    EXPECT_EQ(rectsOf(l), (std::vector<IRect>{{0, 0, 4, 4}}));
}

TEST(RectListTest, SubtractCutsInPlaceAndAppendsTheOtherParts)
{
    RectList l;
    l.unite({0, 0, 100, 100});
    EXPECT_TRUE(l.subtract({40, 40, 60, 60}));
    EXPECT_EQ(rectsOf(l),
              (std::vector<IRect>{{0, 0, 100, 40}, {0, 40, 40, 60}, {60, 40, 100, 60}, {0, 60, 100, 100}}));
    EXPECT_EQ(l.boundingRect(), IRect(0, 0, 100, 100));
}

TEST(RectListTest, SubtractOfAMissKeepsTheCachedBounds)
{
    RectList l;
    l.unite({0, 0, 10, 10});
    l.unite({20, 0, 30, 10});
    EXPECT_EQ(l.boundingRect(), IRect(0, 0, 30, 10));
    EXPECT_FALSE(l.subtract({10, 0, 20, 10}));
    EXPECT_FALSE(l.subtract({0, 10, 30, 20}));
    EXPECT_EQ(l.boundingRect(), IRect(0, 0, 30, 10));
    EXPECT_EQ(l.size(), 2u);
}

TEST(RectListTest, BoundsFollowRemovalOfTheOuterRectangles)
{
    RectList l;
    l.unite({0, 0, 10, 10});
    l.unite({20, 20, 30, 30});
    l.unite({50, 5, 60, 8});
    EXPECT_EQ(l.boundingRect(), IRect(0, 0, 60, 30));
    EXPECT_TRUE(l.subtract({40, 0, 70, 40}));
    EXPECT_EQ(l.boundingRect(), IRect(0, 0, 30, 30));
    EXPECT_TRUE(l.subtract({0, 0, 30, 30}));
    EXPECT_TRUE(l.isEmpty());
    EXPECT_EQ(l.boundingRect(), IRect(0, 0, 0, 0));
}

TEST(RectListTest, ClearEmptiesAndZeroesTheBounds)
{
    RectList l;
    EXPECT_EQ(l.boundingRect(), IRect(0, 0, 0, 0));
    l.unite({3, 4, 5, 6});
    l.unite({10, 10, 12, 12});
    l.clear();
    EXPECT_TRUE(l.isEmpty());
    EXPECT_EQ(l.boundingRect(), IRect(0, 0, 0, 0));
    EXPECT_TRUE(l.unite({7, 7, 8, 8}));
    EXPECT_EQ(l.boundingRect(), IRect(7, 7, 8, 8));
}

TEST(RectListTest, ClipToAnEmptyRectangleEmptiesTheRegion)
{
    RectList l;
    l.unite({0, 0, 10, 10});
    l.clipTo({5, 5, 5, 20});
    EXPECT_TRUE(l.isEmpty());
    EXPECT_EQ(l.boundingRect(), IRect(0, 0, 0, 0));
}

TEST(RectListTest, ClipToRebuildsFromTheLastRectangle)
{
    RectList l;
    l.unite({0, 0, 10, 10});
    l.unite({20, 0, 30, 10});
    l.unite({40, 0, 50, 10});
    l.clipTo({5, 2, 45, 8});
    EXPECT_EQ(rectsOf(l), (std::vector<IRect>{{40, 2, 45, 8}, {20, 2, 30, 8}, {5, 2, 10, 8}}));
    EXPECT_EQ(l.boundingRect(), IRect(5, 2, 45, 8));
}

// A bitmap of the area [-kPad, kExtent - kPad)^2 holds the region the operations must produce; the
// random rectangles lie around [0, 64)^2, reaching past it on every side but never past the bitmap.
constexpr int kExtent = 192;
constexpr int kPad = 64;
constexpr int kSpan = 64;

class Bitmap {
public:
    Bitmap() : m_bits(kExtent * kExtent, 0) {}
    // Returns whether any bit changed.
    bool set(const IRect& r, bool value)
    {
        bool changed = false;
        for (int y = std::max(r.top, -kPad); y < std::min(r.bottom, kExtent - kPad); ++y)
            for (int x = std::max(r.left, -kPad); x < std::min(r.right, kExtent - kPad); ++x) {
                char& b = at(x, y);
                changed |= b != char(value);
                b = char(value);
            }
        return changed;
    }
    void clipTo(const IRect& r)
    {
        for (int y = -kPad; y < kExtent - kPad; ++y)
            for (int x = -kPad; x < kExtent - kPad; ++x)
                if (!r.contains(IPoint(x, y)))
                    at(x, y) = 0;
    }
    bool get(int x, int y) const { return m_bits[(y + kPad) * kExtent + x + kPad] != 0; }
    IRect bounds() const
    {
        IRect b;
        bool any = false;
        for (int y = -kPad; y < kExtent - kPad; ++y)
            for (int x = -kPad; x < kExtent - kPad; ++x)
                if (get(x, y)) {
                    const IRect px(x, y, x + 1, y + 1);
                    b = any ? b.united(px) : px;
                    any = true;
                }
        return b;
    }

private:
    char& at(int x, int y) { return m_bits[(y + kPad) * kExtent + x + kPad]; }
    std::vector<char> m_bits;
};

// Disjoint, non-empty, inside the oracle's area and covering exactly its set bits.
void expectMatches(const RectList& l, const Bitmap& oracle)
{
    std::vector<int> cover(kExtent * kExtent, 0);
    const auto& rects = l.rects();
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const IRect& r = rects[i];
        ASSERT_FALSE(r.isEmpty()) << "rectangle " << i;
        ASSERT_TRUE(IRect(-kPad, -kPad, kExtent - kPad, kExtent - kPad).contains(r)) << "rectangle " << i;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                ASSERT_EQ(++cover[(y + kPad) * kExtent + x + kPad], 1)
                    << "rectangle " << i << " overlaps another at " << x << "," << y;
    }
    for (int y = -kPad; y < kExtent - kPad; ++y)
        for (int x = -kPad; x < kExtent - kPad; ++x)
            ASSERT_EQ(cover[(y + kPad) * kExtent + x + kPad] == 1, oracle.get(x, y))
                << "at " << x << "," << y;
    EXPECT_EQ(l.boundingRect(), oracle.bounds());
}

struct RandomCase {
    const char* name;
    int step; // coordinates are multiples of step, so that edges meet often on coarse grids
    int maxSize;
};

void PrintTo(const RandomCase& c, std::ostream* os)
{
    *os << c.name;
}

class RectListRandomTest : public testing::TestWithParam<RandomCase> {};

TEST_P(RectListRandomTest, OperationSequencesMatchABitmap)
{
    const RandomCase c = GetParam();
    std::mt19937 rng(20240605u + unsigned(c.step) * 31u + unsigned(c.maxSize));
    // Rectangles reach a little past the oracle's working area on every side, and some are empty.
    const int cells = kSpan / c.step;
    auto coord = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng) * c.step; };
    auto randomRect = [&] {
        const int l = coord(-1, cells);
        const int t = coord(-1, cells);
        const int maxCells = c.maxSize / c.step;
        const int w = coord(-1, maxCells);
        const int h = coord(-1, maxCells);
        return IRect(l, t, l + w, t + h);
    };

    for (int sequence = 0; sequence < 40; ++sequence) {
        RectList l;
        Bitmap oracle;
        for (int op = 0; op < 60; ++op) {
            const IRect r = randomRect();
            const int kind = std::uniform_int_distribution<int>(0, 9)(rng);
            const std::vector<IRect> before = l.rects();
            SCOPED_TRACE(testing::Message() << "sequence " << sequence << " op " << op << " kind " << kind
                                            << " rect " << testing::PrintToString(r));
            if (kind < 6) {
                const bool changed = oracle.set(r, true);
                const bool result = l.unite(r);
                if (changed) {
                    EXPECT_TRUE(result);
                }
                if (!result) {
                    EXPECT_EQ(l.rects(), before);
                }
            } else if (kind < 9) {
                const bool changed = oracle.set(r, false);
                EXPECT_EQ(l.subtract(r), changed);
                if (!changed) {
                    EXPECT_EQ(l.rects(), before);
                }
            } else {
                oracle.clipTo(r);
                l.clipTo(r);
            }
            // Ask for the bounds only now and then, so that several changes pile up on a stale cache.
            if (op % 3 == 0 || kind == 9)
                expectMatches(l, oracle);
            if (HasFatalFailure() || HasFailure())
                return;
        }
        expectMatches(l, oracle);
    }
}

INSTANTIATE_TEST_SUITE_P(Grids, RectListRandomTest,
                         testing::Values(RandomCase{"Pixels", 1, 24}, RandomCase{"Fours", 4, 32},
                                         RandomCase{"Sixteens", 16, 48}),
                         [](const testing::TestParamInfo<RandomCase>& info) { return info.param.name; });

TEST(RectListTest, CopiesAreIndependent)
{
    RectList a;
    a.unite({0, 0, 10, 10});
    RectList b = a;
    b.subtract({0, 0, 5, 10});
    EXPECT_EQ(a.boundingRect(), IRect(0, 0, 10, 10));
    EXPECT_EQ(b.boundingRect(), IRect(5, 0, 10, 10));
}

} // namespace
