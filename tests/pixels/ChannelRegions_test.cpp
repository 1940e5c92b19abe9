/*
 * Checks the channel-region record, which pairs a set of channel bits with rectangle lists, and
 * the free functions alignTo and intersects. Ids 1 to 12 share a single colour list while 13 to 16
 * have one list apiece, so many cases probe what happens to the other colour bits when one is
 * touched. Small hand-made cases come first; a randomized test then runs the set operations on
 * copies of a record and compares bits and covered area with a bitmap model that applies the same
 * rules class by class.
 */
#include "pixels/ChannelRegions.h"
#include "support/RegionBitmap.h"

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
        // Clipping keeps the row-major index below in range, which also means that anything
        // outside the window goes unseen.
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

    // Red joins the same list as gray, so both rectangles lie in it. The first subtraction through
    // gray takes out the small one; the second empties the list, and then red's bit has to go
    // along with gray's.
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
    // The new piece fills the gap between x = 10 and 20, which the bounds can't show since they
    // were 0 to 30 before. The bitmap can: 30 * 10 = 300 elements, all covered.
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

    // An empty rectangle works as a removal: the RGB bits and the colour list go, while alpha,
    // outside the given set, keeps its bit. The non-empty call above overwrote the whole set
    // instead.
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
    // The answer tells whether area was added: b brings x = 4 to 8 the first time and nothing on
    // the repeat below.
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

    // The rectangle misses colour and alpha, both at 0 to 10, so their lists run empty and their
    // bits are cleared; the mask at 100 to 110 lies fully inside.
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
    // Cuts away the left half, leaving x = 5 to 10. The next subtraction passes the record's own
    // remaining region, which must empty the list and clear the bit.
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
    // When true, the snapped result is cut back to the bounds the list had before, so a lone
    // rectangle comes out unchanged.
    bool clip;
    IRect out;
};

TEST(RectListAlign, SnapsOutwardOnAnyGrid)
{
    // Left and top become v & -g, right and bottom (v + g - 1) & -g. For grid 64, 70 goes down to
    // 64, -70 down to -128, and 130 through 193 to 192. For grid 100 the mask clears the bits
    // worth 1, 2, 32 and 64, so 150 gives 148, 250 gives 152, and bottom 260 goes through 359 back
    // to 260.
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
        // Origins reach 400 and sides 51, so nothing passes 451 and the window sees every element.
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
    // Right and bottom are exclusive: these two share just the element (9, 9), while a rectangle
    // starting at x = 10 shares none.
    EXPECT_TRUE(intersects(l, IRect(9, 9, 11, 11)));
    EXPECT_FALSE(intersects(l, IRect(10, 0, 20, 10))) << "touches an edge";
    EXPECT_FALSE(intersects(l, IRect(12, 12, 18, 18))) << "inside the bounds, in the gap";
    EXPECT_FALSE(intersects(l, IRect(5, 5, 5, 8)));
    EXPECT_FALSE(intersects(RectList(), IRect(0, 0, 5, 5)));
    EXPECT_TRUE(intersects(l, IRect(29, 29, 40, 40)));
}

namespace {

using vftest::Bitmap;
using vftest::expectMatches;

// A record as five bitmaps and its set: the model the region operations are checked against.
struct Model {
    ChannelSet set = 0;
    Bitmap lists[5]; // colour, 13, 14, 15, 16

    // Ids 1 to 12 fall into class 0 and 13 to 16 into classes 1 to 4. Id 0 would land in class 0
    // too, so callers check the range first.
    static int classOf(uint32_t id) { return id <= 12 ? 0 : int(id) - 12; }
    // Goes back from a class to its bits. Class 0 stands for all colour bits, so a colour list
    // that runs empty drops them together.
    static ChannelSet bitsOf(int k) { return k == 0 ? ChannelSet(ColorChannelsSet) : channelBit(uint32_t(k + 12)); }
    static const RectList& listOf(const ChannelRegions& cr, int k) { return k == 0 ? cr.colour() : cr.extra(uint32_t(k - 1)); }

    static Model of(const ChannelRegions& cr)
    {
        Model m;
        m.set = cr.set();
        for (int k = 0; k < 5; ++k)
            m.lists[k] = Bitmap::of(listOf(cr, k));
        return m;
    }
    void expectEqual(const ChannelRegions& cr) const
    {
        EXPECT_EQ(cr.set(), set);
        // Lists are compared whatever the bits say, so a list left filled after its bit was
        // cleared would fail here.
        for (int k = 0; k < 5; ++k) {
            SCOPED_TRACE(testing::Message() << "class " << k);
            expectMatches(listOf(cr, k), lists[k]);
        }
    }
};

RectList randomList(std::mt19937& rng)
{
    // Sides and the count may be 0, so empty rectangles and empty lists take part. Origins start
    // at -4 to include negative coordinates, and right or bottom reach 100 at most.
    std::uniform_int_distribution<int> c(-4, 60), s(0, 40);
    RectList l;
    const int n = std::uniform_int_distribution<int>(0, 4)(rng);
    for (int i = 0; i < n; ++i) {
        const int x = c(rng), y = c(rng);
        l.unite(IRect(x, y, x + s(rng), y + s(rng)));
    }
    return l;
}

ChannelRegions randomRecord(std::mt19937& rng)
{
    // The first four pieces go to the shared colour list, so it can hold areas from several colour
    // ids at once. Each piece is taken with a chance of one in three.
    static const ChannelSet pieces[] = {GraySet, RgbSet, channelBit(6), channelBit(10), channelBit(13),
                                        channelBit(14), channelBit(15), channelBit(16)};
    ChannelRegions cr;
    for (ChannelSet p : pieces)
        if (std::uniform_int_distribution<int>(0, 2)(rng) == 0)
            cr.add(p, randomList(rng));
    return cr;
}

ChannelSet randomMask(std::mt19937& rng)
{
    return ChannelSet(std::uniform_int_distribution<uint32_t>(0, 0x1FFFF)(rng)) & 0x1FFFE;
}

} // namespace

TEST(ChannelRegionsRandom, RecordOperationsMatchABitmapModel)
{
    std::mt19937 rng(905511u);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        // Both records and their models stay const; the blocks below change copies, so one
        // operation can't disturb the next.
        const ChannelRegions a = randomRecord(rng);
        const ChannelRegions b = randomRecord(rng);
        const Model ma = Model::of(a), mb = Model::of(b);
        const ChannelSet mask = randomMask(rng);

        {
            Bitmap all;
            for (const Bitmap& l : ma.lists)
                all |= l;
            expectMatches(a.UnitedRectList(), all);
        }
        {
            Bitmap part;
            // A class takes part when the mask and the set share a bit in it: a record with id 6
            // alone gives no colour area for a mask with id 10 alone, though both use the colour
            // list.
            for (int k = 0; k < 5; ++k)
                if (mask & ma.set & Model::bitsOf(k))
                    part |= ma.lists[k];
            expectMatches(a.RectListFor(mask), part);
        }
        {
            ChannelRegions r = a;
            Model m = ma;
            bool changed = false;
            for (int k = 0; k < 5; ++k) {
                // Subtraction needs a common bit as well, so overlapping colour areas stay if a
                // has just id 6 and b just id 10.
                if (!(ma.set & mb.set & Model::bitsOf(k)))
                    continue;
                const Bitmap before = m.lists[k];
                m.lists[k] -= mb.lists[k];
                changed |= !(before == m.lists[k]);
                // An empty list can't keep bits, so the whole class goes, including colour ids
                // that b never had. The answer follows the area, not the bits.
                if (m.lists[k].isEmpty())
                    m.set &= ~Model::bitsOf(k);
            }
            EXPECT_EQ(r.Subtract(b), changed);
            m.expectEqual(r);
        }
        {
            const RectList region = randomList(rng);
            ChannelRegions r = a;
            Model m = ma;
            bool changed = false;
            for (int k = 0; k < 5; ++k) {
                if (!(ma.set & mask & Model::bitsOf(k)))
                    continue;
                const Bitmap before = m.lists[k];
                m.lists[k] -= Bitmap::of(region);
                changed |= !(before == m.lists[k]);
                if (m.lists[k].isEmpty())
                    m.set &= ~Model::bitsOf(k);
            }
            EXPECT_EQ(r.SubtractRegion(mask, region), changed);
            m.expectEqual(r);
        }
        {
            // 0 and 17 lie just outside the valid ids and must leave the record as it was.
            const uint32_t id = std::uniform_int_distribution<uint32_t>(0, 17)(rng);
            const RectList region = randomList(rng);
            ChannelRegions r = a;
            Model m = ma;
            bool changed = false;
            if (id >= 1 && id <= 16 && !region.isEmpty()) {
                const int k = Model::classOf(id);
                const Bitmap before = m.lists[k];
                m.lists[k] |= Bitmap::of(region);
                changed = !(before == m.lists[k]);
                // Just this id's bit is added, not its whole class. If the area was already
                // covered, the bit is still set while the answer stays false.
                m.set |= channelBit(id);
            }
            EXPECT_EQ(r.addRegionFor(id, region), changed) << "id " << id;
            m.expectEqual(r);

            ChannelRegions s = a;
            Model n = ma;
            if (id >= 1 && id <= 16) {
                const int k = Model::classOf(id);
                // Replaces the list for all ids of the class. An empty region clears the class's
                // bits; otherwise the id's bit joins those already there, unlike setRect, which
                // overwrites the set.
                n.lists[k] = Bitmap::of(region);
                if (region.isEmpty()) {
                    n.set &= ~Model::bitsOf(k);
                } else {
                    n.set |= channelBit(id);
                }
            }
            s.setRegionFor(id, region);
            n.expectEqual(s);
        }
        {
            ChannelRegions r = a;
            Model m = ma;
            if (ma.set != 0) {
                // Bits are narrowed to the common ones first. A class left with none loses its
                // list even where the areas overlap, as with id 6 against id 10; a class with a
                // shared bit keeps the common area, and drops its bits if that is empty.
                m.set = mb.set == 0 ? 0 : ma.set & mb.set;
                for (int k = 0; k < 5; ++k) {
                    if (m.set & Model::bitsOf(k)) {
                        m.lists[k] &= mb.lists[k];
                        if (m.lists[k].isEmpty())
                            m.set &= ~Model::bitsOf(k);
                    } else {
                        m.lists[k] = Bitmap();
                    }
                }
            }
            r.intersect(b);
            m.expectEqual(r);
        }
        if (HasFailure())
            return;
    }
}

TEST(ChannelRegions, SubtractOfItselfEmptiesAndOfNothingInCommonIsFalse)
{
    ChannelRegions a;
    a.addRect(RgbAlphaSet, IRect(0, 0, 100, 100));
    a.addRect(channelBit(15), IRect(10, 10, 20, 20));
    EXPECT_TRUE(a.Subtract(a));
    EXPECT_EQ(a.set(), 0u);
    EXPECT_TRUE(a.colour().isEmpty());
    EXPECT_TRUE(a.extra(0).isEmpty());
    EXPECT_TRUE(a.extra(2).isEmpty());

    ChannelRegions b;
    b.addRect(RgbSet, IRect(0, 0, 100, 100));
    ChannelRegions c;
    c.addRect(channelBit(13), IRect(0, 0, 100, 100));
    EXPECT_FALSE(b.Subtract(c));
    EXPECT_EQ(b.colour().boundingRect(), IRect(0, 0, 100, 100));
}

TEST(ChannelRegions, IntersectWithEmptyOtherEmptiesWithCoveringOtherKeeps)
{
    ChannelRegions a;
    a.addRect(RgbAlphaSet, IRect(0, 0, 30, 30));
    a.addRect(channelBit(14), IRect(5, 5, 10, 10));
    ChannelRegions r = a;
    r.intersect(ChannelRegions());
    EXPECT_EQ(r.set(), 0u);
    EXPECT_TRUE(r.UnitedRectList().isEmpty());

    ChannelRegions all;
    // Sets ids 1 to 16 over an area larger than a's. The result must keep the same rectangles, not
    // just the same coverage.
    all.addRect(0x1FFFE, IRect(-100, -100, 100, 100));
    r = a;
    r.intersect(all);
    EXPECT_EQ(r.set(), a.set());
    EXPECT_EQ(r.colour().rects(), a.colour().rects());
    EXPECT_EQ(r.extra(1).rects(), a.extra(1).rects());
}

TEST(ChannelRegions, ConstructorFromASetAndAList)
{
    RectList l;
    l.unite(IRect(0, 0, 4, 4));
    const ChannelRegions r(RgbSet | channelBit(14), l);
    EXPECT_EQ(r.set(), ChannelSet(RgbSet | channelBit(14)));
    EXPECT_EQ(r.colour().rects(), l.rects());
    EXPECT_EQ(r.extra(1).rects(), l.rects());
    EXPECT_TRUE(r.extra(0).isEmpty());
    // With no area to hold, the bits aren't taken over either and the set stays 0.
    const ChannelRegions e(RgbSet, RectList());
    EXPECT_EQ(e.set(), 0u);
    EXPECT_TRUE(ChannelRegions().RectListFor(0x1FFFE).isEmpty());
    EXPECT_TRUE(r.RectListFor(channelBit(13)).isEmpty());
}
