// The copy-not-zero operator: every member against the per-element rule through the driver, the
// untouched destination under a zero mask, tile sharing under a full mask, and the worked values.

#include "pixels/DataProcessing_copy_not_zero.h"

#include "pixels/DataChannel.h"
#include "support/OperatorTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using namespace vftest;

namespace {

template <class C> class CopyNotZeroFamily : public ::testing::Test {
};
TYPED_TEST_SUITE(CopyNotZeroFamily, AllCodes3);

TYPED_TEST(CopyNotZeroFamily, DriverMatchesThePerElementRule)
{
    using C = TypeParam;
    using DT = typename C::DT;
    using AT = typename C::AT;
    using BT = typename C::BT;
    auto op = makeCopyNotZeroProcessing(C::dst, C::a, C::b);
    ASSERT_TRUE(op);
    EXPECT_EQ(op->planeType(0), C::dst);
    EXPECT_EQ(op->planeType(1), C::a);
    EXPECT_EQ(op->planeType(2), C::b);
    EXPECT_EQ(op->planeType(3), 0);

    // The destination starts with varied contents, because elements under a zero mask must keep
    // exactly these values.
    const auto init = operatorPlane<DT>(7, {});
    const auto a = operatorPlane<AT>(8, {{0, 0.0}, {1, 1.0}, {4, 0.5}});
    auto b = operatorPlane<BT>(9, {{1, 0.0}, {2, 1.0}, {4, 0.25}, {5, 0.0}});
    // Mixed masks with runs of zeros.
    for (size_t i = 0; i < b.v.size(); i += 3)
        b.v[i] = BT(0);
    const Plane<DT> got = runThreePlanes(*op, init, a, b);
    for (int y = 0; y < 130; ++y)
        for (int x = 0; x < 200; ++x) {
            // Minus zero equals zero and leaves the destination alone. A NaN compares unequal to
            // zero and so copies; the isnan term states that case openly.
            const BT m = b.at(x, y);
            const DT expected =
                m != BT(0) || std::isnan(double(m)) ? refTo<C::dst, C::a>(a.at(x, y)) : init.at(x, y);
            ASSERT_TRUE(sameElement(got.at(x, y), expected))
                << x << "," << y << ": " << double(got.at(x, y)) << " != " << double(expected);
        }
}

TEST(CopyNotZeroOperator, ZeroMaskOpensNoDestinationTile)
{
    DataChannel dst = makeChannel(randomPlane<uint16_t>(200, 130, 1));
    DataChannel a = makeChannel(randomPlane<uint16_t>(200, 130, 2));
    // The mask is float so that it can hold -0.0, whose bits are not all zero: a bytewise test for
    // zero would take it for a set mask.
    DataChannel mask(ISize(200, 130), TypeFloat);
    const float negativeZero = -0.0f;
    mask.fillRect(mask.rect(), &negativeZero);
    // The tile pointers are taken before the operator runs. Comparing contents alone would not
    // notice a tile that was replaced by an identical copy.
    std::vector<ChannelTile*> before;
    for (uint32_t t = 0; t < dst.tileCount(); ++t)
        before.push_back(dst.tileAt(t));
    const Plane<uint16_t> contents = readChannel<uint16_t>(dst);
    auto op = makeCopyNotZeroProcessing(-2, -2, -3);
    ProcessingTarget target;
    target.channel = &dst;
    target.region.unite(dst.rect());
    applyProcessing(*op, target, {&a, {0, 0}}, {&mask, {0, 0}});
    for (uint32_t t = 0; t < dst.tileCount(); ++t) {
        EXPECT_EQ(dst.tileAt(t), before[t]);
        // No writer may be left registered on a tile, which would be the trace of a destination
        // opened and never released.
        EXPECT_EQ(dst.tileAt(t)->writerCount(), 0u);
    }
    EXPECT_EQ(readChannel<uint16_t>(dst).v, contents.v);
}

TEST(CopyNotZeroOperator, FullMaskOfTheSameTypeSharesTheSourceTiles)
{
    DataChannel dst(ISize(128, 128), TypeU8);
    DataChannel a = makeChannel(randomPlane<uint8_t>(128, 128, 3));
    DataChannel mask(ISize(128, 128), TypeU16);
    // The smallest non-zero u16 is enough: the mask only selects and does not scale the source.
    const uint16_t one = 1;
    mask.fillRect(mask.rect(), &one);
    auto op = makeCopyNotZeroProcessing(-1, -1, -2);
    ProcessingTarget target;
    target.channel = &dst;
    target.region.unite(dst.rect());
    applyProcessing(*op, target, {&a, {0, 0}}, {&mask, {0, 0}});
    // Equal pointers prove the tiles are shared and not copied. This needs source and destination
    // of one type and both planes on the same 64 x 64 grid, here 2 x 2 tiles.
    for (uint32_t t = 0; t < 4; ++t)
        EXPECT_EQ(dst.tileAt(t), a.tileAt(t));
}

TEST(CopyNotZeroOperator, WorkedValues)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Source 1 is converted to the destination type: u8 to u16 multiplies by 257, and u16 to u8
    // moves from 0 to 1 between 129 and 130. A float above one is not clamped, so 1.002 gives 0
    // and not 255. In the -0.0 row the 0 is the destination's own value, left in place.
    struct {
        int d, a, b;
        double va, vb, expected;
    } const cases[] = {
        {-1, -2, -1, 65535, 1, 255}, {-1, -2, -1, 130, 1, 1},    {-1, -2, -1, 129, 1, 0},
        {-1, -1, -3, 200, nan, 200}, {-1, -1, -3, 200, -0.0, 0}, {-2, -1, -1, 1, 255, 257},
        {-3, -3, -2, 0.25, 1, 0.25}, {-1, -3, -1, 1.002, 1, 0},
    };
    for (const auto& c : cases) {
        auto op = makeCopyNotZeroProcessing(c.d, c.a, c.b);
        EXPECT_EQ(runElements(*op, 1, c.va, c.vb), c.expected) << c.va << ", " << c.vb;
    }
}

TEST(CopyNotZeroOperator, ShortcutLooksAtTheMaskOnly)
{
    // Code 0 leaves the choice to the kernel, -2 keeps the destination and 1 takes source 1 whole.
    // Source 1 is passed both as uniform and as null to show that it has no say: a uniform 5 under
    // a mixed mask still needs the kernel.
    auto op = makeCopyNotZeroProcessing(-1, -1, -3);
    const uint8_t five = 5;
    const float zero = 0.0f, negativeZero = -0.0f, nan = std::nanf(""), half = 0.5f;
    EXPECT_EQ(op->checkShortcut(&five, nullptr), 0);
    EXPECT_EQ(op->checkShortcut(nullptr, &zero), -2);
    EXPECT_EQ(op->checkShortcut(&five, &negativeZero), -2);
    EXPECT_EQ(op->checkShortcut(nullptr, &nan), 1);
    EXPECT_EQ(op->checkShortcut(nullptr, &half), 1);
}

} // namespace
