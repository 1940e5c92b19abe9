#include "pixels/ChannelRegions.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

// Elements of a region as a set of points inside a small window, for comparisons by content.
std::vector<bool> cover(const RectList& list, const IRect& window)
{
    std::vector<bool> bits(size_t(window.width()) * window.height(), false);
    for (const IRect& r : list) {
        const IRect c = r.intersected(window);
        for (int y = c.top; y < c.bottom; ++y)
            for (int x = c.left; x < c.right; ++x)
                bits[size_t(y - window.top) * window.width() + (x - window.left)] = true;
    }
    return bits;
}

RectList listOf(std::initializer_list<IRect> rects)
{
    RectList l;
    for (const IRect& r : rects)
        l.unite(r);
    return l;
}

} // namespace

TEST(ChannelRegions, AddRectOfGrayThenSubtractClearsEveryColourBit)
{
    ChannelRegions cr;
    EXPECT_TRUE(cr.addRect(GraySet, IRect(10, 10, 20, 20)));
    EXPECT_EQ(cr.set(), ChannelSet(GraySet));
    ASSERT_EQ(cr.colour().size(), 1u);
    EXPECT_EQ(cr.colour()[0], IRect(10, 10, 20, 20));
    // Another colour id shares the list, and its bit is not set: nothing to subtract.
    EXPECT_FALSE(cr.subtractRect(ChannelRed, IRect(10, 10, 20, 20)));

    cr.addRect(channelBit(ChannelRed), IRect(0, 0, 1, 1));
    cr.subtractRect(ChannelGray, IRect(0, 0, 1, 1));
    EXPECT_TRUE(cr.subtractRect(ChannelGray, IRect(10, 10, 20, 20)));
    EXPECT_TRUE(cr.colour().isEmpty());
    EXPECT_EQ(cr.set() & ColorChannelsSet, 0u);
}

TEST(ChannelRegions, AddRectRefusesEmptyInputsAndKeepsStrayBits)
{
    ChannelRegions cr;
    EXPECT_FALSE(cr.addRect(RgbSet, IRect(5, 5, 5, 9)));
    EXPECT_FALSE(cr.addRect(0, IRect(0, 0, 4, 4)));
    EXPECT_EQ(cr.set(), 0u);
    // Bits outside 1-16 are or-ed in but carry no region.
    EXPECT_FALSE(cr.addRect(channelBit(20), IRect(0, 0, 4, 4)));
    EXPECT_EQ(cr.set(), channelBit(20));
    EXPECT_TRUE(cr.region(20).isEmpty());
    EXPECT_TRUE(cr.region(0).isEmpty());
}

TEST(ChannelRegions, AddToEmptyListCopiesItAndToItselfDoesNothing)
{
    RectList l = listOf({{0, 0, 10, 10}, {20, 0, 30, 10}});
    ChannelRegions cr;
    EXPECT_TRUE(cr.add(channelBit(ChannelAlpha) | RgbSet, l));
    EXPECT_EQ(cr.colour().rects(), l.rects());
    EXPECT_EQ(cr.colour().boundingRect(), IRect(0, 0, 30, 10));
    EXPECT_EQ(cr.region(ChannelAlpha).rects(), l.rects());
    EXPECT_FALSE(cr.add(RgbSet, cr.colour()));
    EXPECT_FALSE(cr.add(RgbSet, RectList()));
    // Into a non-empty list the rectangles are united.
    EXPECT_TRUE(cr.add(RgbSet, listOf({{10, 0, 20, 10}})));
    EXPECT_EQ(cr.colour().boundingRect(), IRect(0, 0, 30, 10));
    EXPECT_EQ(cover(cr.colour(), {0, 0, 30, 10}), std::vector<bool>(300, true));
}

TEST(ChannelRegions, SetRectReplacesListsOfTheSetAndTheSetField)
{
    ChannelRegions cr;
    cr.addRect(RgbSet | channelBit(ChannelMask), IRect(0, 0, 5, 5));
    cr.setRect(RgbSet | channelBit(ChannelAlpha), IRect(10, 10, 20, 20));
    EXPECT_EQ(cr.set(), RgbSet | channelBit(ChannelAlpha));
    ASSERT_EQ(cr.colour().size(), 1u);
    EXPECT_EQ(cr.colour()[0], IRect(10, 10, 20, 20));
    EXPECT_EQ(cr.region(ChannelAlpha)[0], IRect(10, 10, 20, 20));
    // The mask list keeps its content although its bit went away.
    EXPECT_EQ(cr.region(ChannelMask).size(), 1u);

    cr.setRect(RgbSet, IRect());
    EXPECT_EQ(cr.set(), channelBit(ChannelAlpha));
    EXPECT_TRUE(cr.colour().isEmpty());
}

TEST(ChannelRegions, RemoveOfOneColourChannelClearsAllColour)
{
    ChannelRegions cr;
    cr.addRect(RgbSet | channelBit(ChannelSelection), IRect(0, 0, 8, 8));
    cr.remove(channelBit(ChannelGreen));
    EXPECT_EQ(cr.set(), channelBit(ChannelSelection));
    EXPECT_TRUE(cr.colour().isEmpty());
    EXPECT_FALSE(cr.region(ChannelSelection).isEmpty());
    cr.remove(channelBit(ChannelSelection) | channelBit(ChannelExtra));
    EXPECT_EQ(cr.set(), 0u);
    EXPECT_TRUE(cr.region(ChannelSelection).isEmpty());
}

TEST(ChannelRegions, MergeUnitesEveryListWhateverTheBits)
{
    ChannelRegions a, b;
    a.addRect(GraySet, IRect(0, 0, 4, 4));
    b.addRect(GraySet | channelBit(ChannelExtra), IRect(4, 0, 8, 4));
    b.remove(channelBit(ChannelExtra));
    b.addRect(channelBit(ChannelExtra), IRect(0, 0, 1, 1));
    b.remove(channelBit(ChannelExtra)); // list cleared with its bit
    ChannelRegions c;
    c.add(channelBit(ChannelAlpha), listOf({{1, 1, 2, 2}}));
    c.remove(0); // keeps everything
    EXPECT_TRUE(a.Merge(b));
    EXPECT_EQ(a.set(), ChannelSet(GraySet));
    EXPECT_EQ(a.colour().boundingRect(), IRect(0, 0, 8, 4));
    EXPECT_FALSE(a.Merge(a));
    EXPECT_FALSE(a.Merge(b)) << "nothing new";
    EXPECT_TRUE(a.Merge(c));
    EXPECT_EQ(a.region(ChannelAlpha).boundingRect(), IRect(1, 1, 2, 2));
}

TEST(ChannelRegions, ClipToEmptyOrDisjointRectangle)
{
    ChannelRegions cr;
    cr.addRect(RgbSet | channelBit(ChannelAlpha), IRect(0, 0, 10, 10));
    cr.addRect(channelBit(ChannelMask), IRect(100, 100, 110, 110));
    ChannelRegions copy = cr;

    copy.clipTo(IRect(50, 50, 200, 200));
    EXPECT_EQ(copy.set(), channelBit(ChannelMask));
    EXPECT_TRUE(copy.colour().isEmpty());
    EXPECT_TRUE(copy.region(ChannelAlpha).isEmpty());
    EXPECT_EQ(copy.region(ChannelMask).boundingRect(), IRect(100, 100, 110, 110));

    copy = cr;
    copy.clipTo(IRect(5, 5, 5, 5));
    EXPECT_EQ(copy.set(), 0u);
    EXPECT_TRUE(copy.region(ChannelMask).isEmpty());

    copy = cr;
    copy.clipTo(IRect(5, 5, 105, 105));
    EXPECT_EQ(copy.set(), cr.set());
    EXPECT_EQ(copy.colour().boundingRect(), IRect(5, 5, 10, 10));
    EXPECT_EQ(copy.region(ChannelMask).boundingRect(), IRect(100, 100, 105, 105));
}

TEST(ChannelRegions, SubtractListCases)
{
    ChannelRegions cr;
    cr.addRect(channelBit(ChannelAlpha), IRect(0, 0, 10, 10));
    EXPECT_FALSE(cr.subtractList(ChannelAlpha, RectList()));
    EXPECT_FALSE(cr.subtractList(ChannelMask, listOf({{0, 0, 1, 1}})));
    EXPECT_TRUE(cr.subtractList(ChannelAlpha, listOf({{0, 0, 5, 10}})));
    EXPECT_EQ(cr.region(ChannelAlpha).boundingRect(), IRect(5, 0, 10, 10));
    EXPECT_TRUE(cr.subtractList(ChannelAlpha, cr.region(ChannelAlpha)));
    EXPECT_EQ(cr.set(), 0u);

    // A set bit over an empty list: the bit goes, the answer is false.
    cr.addRect(GraySet | channelBit(ChannelAlpha), IRect(0, 0, 1, 1));
    cr.subtractRect(ChannelAlpha, IRect(0, 0, 1, 1));
    cr.addRect(channelBit(ChannelAlpha), IRect(0, 0, 0, 0));
    ChannelRegions stray;
    stray.addRect(channelBit(ChannelExtra) | channelBit(ChannelMask), IRect(0, 0, 2, 2));
    stray.subtractRect(ChannelExtra, IRect(0, 0, 2, 2));
    EXPECT_EQ(stray.set(), channelBit(ChannelMask));
    stray.Merge(ChannelRegions()); // no-op
    ChannelRegions withBit;
    withBit.add(channelBit(ChannelExtra), listOf({{0, 0, 1, 1}}));
    withBit.subtractList(ChannelExtra, listOf({{0, 0, 1, 1}}));
    EXPECT_EQ(withBit.set(), 0u);
}

TEST(ChannelRegions, SwapExchangesEverything)
{
    ChannelRegions a, b;
    a.addRect(GraySet, IRect(0, 0, 3, 3));
    b.addRect(channelBit(ChannelExtra), IRect(1, 1, 2, 2));
    swap(a, b);
    EXPECT_EQ(a.set(), channelBit(ChannelExtra));
    EXPECT_EQ(b.set(), ChannelSet(GraySet));
    EXPECT_EQ(a.region(ChannelExtra)[0], IRect(1, 1, 2, 2));
    EXPECT_EQ(b.colour()[0], IRect(0, 0, 3, 3));
}

struct AlignCase {
    IRect in;
    uint32_t grid;
    bool clip;
    IRect out;
};

TEST(RectListAlign, SnapsOutwardOnAnyGrid)
{
    const AlignCase cases[] = {
        {{10, 70, 20, 130}, 64, false, {0, 64, 64, 192}},
        {{10, 70, 20, 130}, 64, true, {10, 70, 20, 130}},
        {{-5, -70, 3, 1}, 64, false, {-64, -128, 64, 64}},
        // Grids that are not powers of two keep the mask arithmetic (v & -g), which is not rounding
        // to multiples but still never cuts into the rectangle.
        {{150, 250, 151, 260}, 100, false, {148, 152, 152, 260}},
        {{150, 250, 151, 260}, 6400, false, {0, 0, 256, 512}},
        {{0, 0, 64, 64}, 64, false, {0, 0, 64, 64}},
    };
    for (const AlignCase& c : cases) {
        RectList l;
        l.unite(c.in);
        alignTo(l, c.grid, c.clip);
        ASSERT_EQ(l.size(), 1u);
        EXPECT_EQ(l[0], c.out) << c.in.left << "," << c.in.top << " grid " << c.grid;
    }
    RectList empty;
    alignTo(empty, 64, false);
    EXPECT_TRUE(empty.isEmpty());
}

TEST(RectListAlign, ClippedSnapStaysWithinBoundsAndCoversTheOriginal)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> d(0, 400);
    for (int round = 0; round < 50; ++round) {
        RectList l;
        for (int k = 0; k < 5; ++k) {
            int x = d(rng), y = d(rng);
            l.unite(IRect(x, y, x + 1 + d(rng) / 8, y + 1 + d(rng) / 8));
        }
        const IRect window(0, 0, 512, 512);
        const IRect bounds = l.boundingRect();
        const std::vector<bool> before = cover(l, window);
        RectList snapped = l;
        alignTo(snapped, 100, true);
        EXPECT_EQ(snapped.boundingRect().intersected(bounds), snapped.boundingRect());
        const std::vector<bool> after = cover(snapped, window);
        for (size_t i = 0; i < before.size(); ++i)
            ASSERT_TRUE(!before[i] || after[i]);
    }
}

TEST(RectListIntersects, StrictOverlapOnly)
{
    RectList l;
    l.unite(IRect(0, 0, 10, 10));
    l.unite(IRect(20, 20, 30, 30));
    EXPECT_TRUE(intersects(l, IRect(9, 9, 11, 11)));
    EXPECT_FALSE(intersects(l, IRect(10, 0, 20, 10))) << "touches an edge";
    EXPECT_FALSE(intersects(l, IRect(12, 12, 18, 18))) << "inside the bounds, in the gap";
    EXPECT_FALSE(intersects(l, IRect(5, 5, 5, 8)));
    EXPECT_FALSE(intersects(RectList(), IRect(0, 0, 5, 5)));
    EXPECT_TRUE(intersects(l, IRect(29, 29, 40, 40)));
}
