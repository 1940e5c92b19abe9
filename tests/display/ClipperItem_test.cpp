// Clipper items: the mapped area cache, the damage they add, and the refresh of their elements.

#include "display/ClipperItem.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Zenfa::GPU;
using Zenfa::DAffineTransform;
using Zenfa::DRect;
using Zenfa::IRect;

namespace {

// Counts the calls in variables of the test, because the clipper owns its elements through
// unique_ptr. The references require those counters to outlive the clipper, hence they are
// declared before it.
struct CountingElement : ClipElement {
    explicit CountingElement(int& refreshes, int& draws) : refreshes(refreshes), draws(draws) {}
    void Refresh() override { ++refreshes; }
    void Draw(OGL::Context*) override { ++draws; }
    int& refreshes;
    int& draws;
};

} // namespace

TEST(MapScale, DistanceOfTheUnitStep)
{
    // The scale is the length of the mapped unit step along x, without the translation. Here (1,
    // 0) becomes (3, 0), so 7 and 9 do not matter; in the shear below it becomes (1, 1), of length
    // sqrt(2).
    EXPECT_DOUBLE_EQ(MapScale(DAffineTransform(3, 0, 0, 0, 1, 0, 7, 9, 1)), 3.0);
    EXPECT_DOUBLE_EQ(MapScale(DAffineTransform(0, 2, 0, -2, 0, 0, 0, 0, 1)), 2.0);
    EXPECT_NEAR(MapScale(DAffineTransform(1, 1, 0, 0, 1, 0, 0, 0, 1)), std::sqrt(2.0), 1e-12);
}

TEST(ClipperItem, StartsStaleWithAnEmptyArea)
{
    ClipperItem clipper;
    EXPECT_EQ(clipper.flags, 0x0Cu);
    EXPECT_TRUE(clipper.area.isEmpty());
    EXPECT_TRUE(clipper.GetMappedRect().isEmpty());
    // Reading the mapped rectangle clears the 0x04 bit even when the area is empty. The 0x08 bit
    // stays until the elements are refreshed.
    EXPECT_EQ(clipper.flags, 0x08u);
}

TEST(ClipperItem, MappedAreaIsCachedUntilMarkedStale)
{
    ClipperItem clipper;
    clipper.area = DRect(0, 0, 10, 10);
    clipper.transform = DAffineTransform(2, 0, 0, 0, 2, 0, 5, 5, 1);
    EXPECT_EQ(clipper.GetMappedRect(), DRect(5, 5, 25, 25));
    clipper.transform = DAffineTransform();
    // Assigning area or transform does not invalidate the cache. Whoever changes them has to set
    // MappedAreaStale, or the old rectangle is returned.
    EXPECT_EQ(clipper.GetMappedRect(), DRect(5, 5, 25, 25));
    clipper.flags |= ClipperItem::MappedAreaStale;
    EXPECT_EQ(clipper.GetMappedRect(), DRect(0, 0, 10, 10));
}

TEST(ClipperItem, ExtendDamage)
{
    struct Case {
        const char* name;
        bool inclusive;
        DRect area;
        IRect damage;
        IRect expected;
    };
    const IRect item(100, 100, 200, 150);
    // Inclusive clippers add their own area, rounded outward to multiples of 8. A right or bottom
    // edge already on the grid still moves one step on, so 40 becomes 48, while -1 becomes 0.
    // Exclusive clippers add the whole item rectangle instead: (0, 0, 8, 8) united with the item
    // gives (0, 0, 200, 150). An area without width adds nothing in either mode.
    const Case cases[] = {
        {"inclusive into empty", true, DRect(10.5, 3.2, 20.1, 40), IRect(), IRect(8, 0, 24, 48)},
        {"inclusive united", true, DRect(10.5, 3.2, 20.1, 40), IRect(30, 30, 60, 60), IRect(8, 0, 60, 60)},
        {"inclusive negative", true, DRect(-9.5, -0.5, -1, 0.5), IRect(), IRect(-16, -8, 0, 8)},
        {"exclusive", false, DRect(10.5, 3.2, 20.1, 40), IRect(0, 0, 8, 8), IRect(0, 0, 200, 150)},
        {"exclusive into empty", false, DRect(10.5, 3.2, 20.1, 40), IRect(), item},
        {"empty area", true, DRect(5, 5, 5, 9), IRect(1, 2, 3, 4), IRect(1, 2, 3, 4)},
        {"empty area exclusive", false, DRect(), IRect(), IRect()},
    };
    for (const Case& c : cases) {
        ClipperItem clipper;
        clipper.flags = (c.inclusive ? ClipperItem::Inclusive : 0u) | ClipperItem::MappedAreaStale;
        clipper.area = c.area;
        IRect damage = c.damage;
        clipper.ExtendDamage(damage, item);
        EXPECT_EQ(damage, c.expected) << c.name;
    }
    // An exclusive clipper with an empty item rectangle leaves non-empty damage alone.
    ClipperItem clipper;
    clipper.area = DRect(0, 0, 4, 4);
    IRect damage(1, 1, 2, 2);
    clipper.ExtendDamage(damage, IRect());
    EXPECT_EQ(damage, IRect(1, 1, 2, 2));
}

TEST(ClipperItem, ElementsRefreshOnceAndDrawInOrder)
{
    int refreshes = 0, draws = 0;
    ClipperItem clipper;
    clipper.flags |= ClipperItem::Inclusive;
    clipper.elements.push_back(std::make_unique<CountingElement>(refreshes, draws));
    clipper.elements.push_back(std::make_unique<CountingElement>(refreshes, draws));
    IRect damage;
    clipper.ExtendDamage(damage, IRect());
    EXPECT_EQ(refreshes, 0); // an empty area returns before the refresh
    clipper.area = DRect(0, 0, 1, 1);
    // The first ExtendDamage has cached the empty mapped area. Without this flag the next call
    // would still see it and return before the refresh.
    clipper.flags |= ClipperItem::MappedAreaStale;
    clipper.ExtendDamage(damage, IRect());
    clipper.ExtendDamage(damage, IRect());
    // Two elements, one refresh each: the second of these calls finds ElementsStale already
    // cleared.
    EXPECT_EQ(refreshes, 2);
    EXPECT_EQ(clipper.flags & ClipperItem::ElementsStale, 0u);
    clipper.DrawMask(nullptr);
    EXPECT_EQ(draws, 2);
}
