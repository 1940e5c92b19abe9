// The threshold fill: every instance against the element rule over uniform and mixed mask tiles,
// the tile walk at a channel's edge, NaN masks, cancellation, progress and mismatched channels.

#include "workimages/ThresholdFill.h"

#include "frame/ProgressData.h"
#include "support/OperatorTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using namespace vftest;

namespace {

// Checks a fill that overwrites a channel's elements wherever the mask element is at or below a
// threshold, for five pairings of colour and mask type. The tests build planes, turn them into
// channels, run the filler over a half-open area, then read the target back and compare it with
// the rule element by element. Mask layouts follow the 64 x 64 tiles, since uniform and mixed
// tiles end differently: a uniform one is either replaced by a shared tile of the fill value or
// left alone.
template <class C, class M> struct Pair {
    using Colour = C;
    using Mask = M;
};
template <class P> class ThresholdFillTyped : public ::testing::Test {
};
using Instances = ::testing::Types<Pair<uint8_t, uint8_t>, Pair<uint16_t, uint16_t>, Pair<float, float>,
                                   Pair<uint16_t, uint8_t>, Pair<float, uint8_t>>;
TYPED_TEST_SUITE(ThresholdFillTyped, Instances);

// Puts a small integer on the type's own scale: small(3) is 3 for the integer types and 3/255 for
// float, so one limit serves all the instances.
template <class T> T small(int k)
{
    if constexpr (sizeof(T) == 4)
        return float(k) / 255.0f;
    else
        return T(k);
}

// A 200 x 130 mask: tile 0 uniform 0, tile 1 uniform 1 (a small value), tile 2 uniform at the
// threshold used below, the others mixed with many zeros and small values.
template <class M> Plane<M> maskPlane(M atThreshold)
{
    Plane<M> p = randomPlane<M>(200, 130, 21);
    for (size_t i = 0; i < p.v.size(); i += 3)
        p.v[i] = M(0);
    for (size_t i = 1; i < p.v.size(); i += 7)
        p.v[i] = small<M>(int(i % 5));
    // The uniform blocks are written last, since the scattered zeros and small values above would
    // otherwise break them up. They cover x from 0, 64 and 128 in the first tile row.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            p.at(x, y) = M(0);
            p.at(x + 64, y) = small<M>(1);
            p.at(x + 128, y) = atThreshold;
        }
    return p;
}

TYPED_TEST(ThresholdFillTyped, FillsWhereTheMaskIsAtOrBelowTheThreshold)
{
    using C = typename TypeParam::Colour;
    using M = typename TypeParam::Mask;
    // Limit 0 lies below tile 1's value of 1 and limit 3 above it, so that tile is left alone in
    // the first round and filled in the second. Tile 2 equals the threshold both times.
    for (const int limit : {0, 3}) {
        const M threshold = small<M>(limit);
        const Plane<M> mask = maskPlane<M>(threshold);
        const Plane<C> colour = randomPlane<C>(200, 130, 22);
        const C fill = fullValue<C>();
        DataChannel target = makeChannel(colour);
        const DataChannel masks = makeChannel(mask);
        // Taken before the run, so the pointer comparison below can tell an untouched tile from
        // one swapped for a copy with equal values.
        ChannelTile* tileOne = target.tileAt(1);

        ThresholdFill<C, M> filler(&target, &masks, fill, threshold);
        ASSERT_TRUE(filler.run(IPoint(0, 0), IPoint(200, 130), nullptr));

        const Plane<C> got = readChannel<C>(target);
        for (int y = 0; y < 130; ++y)
            for (int x = 0; x < 200; ++x) {
                // Inclusive: a mask element equal to the threshold is filled.
                const C want = threshold >= mask.at(x, y) ? fill : colour.at(x, y);
                ASSERT_TRUE(sameElement(got.at(x, y), want)) << "limit " << limit << " at " << x << "," << y;
            }
        // A uniform mask at or below the threshold gives the shared tile of the fill value.
        for (uint32_t tile : {0u, 2u}) {
            ASSERT_TRUE(target.isTileUniform(tile));
            C value;
            target.tileValue(tile, &value);
            EXPECT_TRUE(sameElement(value, fill));
        }
        // A uniform mask above the threshold leaves the tile as it was.
        if (limit == 0) {
            EXPECT_EQ(target.tileAt(1), tileOne);
        }
    }
}

TYPED_TEST(ThresholdFillTyped, WalksTheEdgeTileOfANarrowChannel)
{
    using C = typename TypeParam::Colour;
    using M = typename TypeParam::Mask;
    // 65 x 1: two tiles; the second holds one element inside the area.
    Plane<M> mask(65, 1, M(0));
    // 9 lies above the threshold of 0 and makes tile 0 mixed; this one element has to keep its
    // colour.
    mask.at(3, 0) = small<M>(9);
    Plane<C> colour(65, 1, small<C>(5));
    DataChannel target = makeChannel(colour);
    const DataChannel masks = makeChannel(mask);
    ProgressData progress;
    ThresholdFill<C, M> filler(&target, &masks, small<C>(77), M(0));
    ASSERT_TRUE(filler.run(IPoint(0, 0), IPoint(65, 1), &progress));
    EXPECT_EQ(filler.firstTile, IPoint(0, 0));
    // The end is exclusive and rounded up: 65 columns reach one element into a second tile, giving
    // 2 across, and one row gives 1 down.
    EXPECT_EQ(filler.tileEnd, IPoint(2, 1));
    EXPECT_TRUE(progress.stages.empty());
    const Plane<C> got = readChannel<C>(target);
    for (int x = 0; x < 65; ++x)
        EXPECT_TRUE(sameElement(got.at(x, 0), x == 3 ? small<C>(5) : small<C>(77))) << x;
}

TEST(ThresholdFill, NaNMaskIsNeverFilled)
{
    // NaN compares false with everything, so a kernel that tested for "not above the threshold"
    // would fill these elements, while "threshold >= mask" leaves them.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Plane<float> mask(130, 64, nan);
    // Tile 0 mixed: NaN and zeros; tiles 1 and 2 uniformly NaN.
    for (int x = 0; x < 64; x += 2)
        mask.at(x, 10) = 0.0f;
    Plane<float> colour(130, 64, 0.25f);
    DataChannel target = makeChannel(colour);
    const DataChannel masks = makeChannel(mask);
    ThresholdFill<float, float> filler(&target, &masks, 1.0f, 0.0f);
    ASSERT_TRUE(filler.run(IPoint(0, 0), IPoint(130, 64), nullptr));
    const Plane<float> got = readChannel<float>(target);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 130; ++x)
            ASSERT_EQ(got.at(x, y), (y == 10 && x < 64 && x % 2 == 0) ? 1.0f : 0.25f) << x << "," << y;
}

TEST(ThresholdFill, CancelStopsAfterTheCurrentTile)
{
    Plane<uint8_t> mask(200, 130, 0);
    mask.at(5, 5) = 200; // keep the first tile mixed
    DataChannel target = makeChannel(Plane<uint8_t>(200, 130, 9));
    const DataChannel masks = makeChannel(mask);
    ProgressData progress;
    // The flag is set before the run, yet one tile is still completed, as the expected values
    // below show.
    progress.cancel = true;
    ThresholdFill<uint8_t, uint8_t> filler(&target, &masks, 255, 0);
    EXPECT_FALSE(filler.run(IPoint(0, 0), IPoint(200, 130), &progress));
    EXPECT_TRUE(progress.stages.empty());
    const Plane<uint8_t> got = readChannel<uint8_t>(target);
    for (int y = 0; y < 130; ++y)
        for (int x = 0; x < 200; ++x) {
            const bool firstTile = x < 64 && y < 64;
            const uint8_t want = firstTile && !(x == 5 && y == 5) ? 255 : 9;
            ASSERT_EQ(got.at(x, y), want) << x << "," << y;
        }
}

TEST(ThresholdFill, MismatchedChannelsWriteNothing)
{
    // Random content lets the final comparison catch a stray write anywhere. One target serves all
    // four calls, so each of them has to leave it unchanged.
    const Plane<uint8_t> colour = randomPlane<uint8_t>(100, 70, 31);
    DataChannel target = makeChannel(colour);
    const DataChannel smaller = makeChannel(Plane<uint8_t>(99, 70, 0));
    const DataChannel wrongType = makeChannel(Plane<uint16_t>(100, 70, 0));
    EXPECT_FALSE(
        (ThresholdFill<uint8_t, uint8_t>(&target, &smaller, 255, 0).run({0, 0}, {100, 70}, nullptr)));
    EXPECT_FALSE(
        (ThresholdFill<uint8_t, uint8_t>(&target, &wrongType, 255, 0).run({0, 0}, {100, 70}, nullptr)));
    // The filler's 16-bit colour type disagrees with the 8-bit target here, and the mask is also
    // one column too narrow.
    EXPECT_FALSE((ThresholdFill<uint16_t, uint8_t>(&target, &smaller, 1, 0).run({0, 0}, {100, 70}, nullptr)));
    EXPECT_FALSE((ThresholdFill<uint8_t, uint8_t>(&target, nullptr, 255, 0).run({0, 0}, {100, 70}, nullptr)));
    const Plane<uint8_t> got = readChannel<uint8_t>(target);
    EXPECT_EQ(got.v, colour.v);
}

TEST(ThresholdFill, AreaBeyondTheChannelIsClipped)
{
    DataChannel target = makeChannel(Plane<uint16_t>(70, 70, 3));
    Plane<uint8_t> mask(70, 70, 0);
    // The one element above the threshold is the far corner, in a tile with just 6 x 6 elements
    // inside the channel, so it shows that mask and target stay aligned there.
    mask.at(69, 69) = 1;
    const DataChannel masks = makeChannel(mask);
    ThresholdFill<uint16_t, uint8_t> filler(&target, &masks, 60000, 0);
    ASSERT_TRUE(filler.run(IPoint(-20, -5), IPoint(500, 400), nullptr));
    const Plane<uint16_t> got = readChannel<uint16_t>(target);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 70; ++x)
            ASSERT_EQ(got.at(x, y), (x == 69 && y == 69) ? 3 : 60000) << x << "," << y;
    // An empty area does nothing.
    DataChannel untouched = makeChannel(Plane<uint16_t>(70, 70, 3));
    ThresholdFill<uint16_t, uint8_t> none(&untouched, &masks, 60000, 0);
    // Zero columns wide, as the end is exclusive. This counts as success, unlike mismatched
    // channels.
    EXPECT_TRUE(none.run(IPoint(10, 10), IPoint(10, 40), nullptr));
    EXPECT_EQ(readChannel<uint16_t>(untouched).v, Plane<uint16_t>(70, 70, 3).v);
}

} // namespace
