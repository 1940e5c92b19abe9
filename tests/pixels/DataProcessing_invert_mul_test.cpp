// The inverted-multiply operator: every member against the per-element rule through the driver
// (with its shortcuts as they stand), the complement taken before conversion, and the shortcut
// rule.

#include "pixels/DataProcessing_invert_mul.h"
#include "pixels/OperatorRows.h"

#include "pixels/DataChannel.h"
#include "support/OperatorTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using namespace vftest;

namespace {

// The integer branches add half the divisor, rounded down, before dividing, which rounds to
// nearest; an odd divisor leaves no ties. The largest 16-bit sum, 65535 x 65535 + 32767 =
// 4294868992, still fits in uint32_t.
template <int W> ElementType<W> product(ElementType<W> c, ElementType<W> a)
{
    // Adding 0.0f turns a product of -0.0 into +0.0, so the sign of a zero result is fixed.
    if constexpr (W == TypeFloat)
        return (c * a + 0.0f) + 0.0f;
    else if constexpr (W == TypeU8)
        return ElementType<W>((uint32_t(a) * c + 127) / 255);
    else
        return ElementType<W>((uint32_t(a) * c + 32767) / 65535);
}

// The expected element away from the shortcuts: complement b in its own type, bring both factors
// to the working type, multiply there and convert the product to the destination type.
template <class C> typename C::DT kernelResult(typename C::AT a, typename C::BT b)
{
    // The working type is 16-bit if either source is, else 8-bit if either is, and float only when
    // both are. A float paired with an 8-bit source is therefore rounded to 8 bits before the
    // product.
    constexpr int W = (C::a == TypeU16 || C::b == TypeU16) ? TypeU16
                      : (C::a == TypeU8 || C::b == TypeU8) ? TypeU8
                                                           : TypeFloat;
    // The subtraction of small integers is done in int, so the cast brings the complement back to
    // b's type.
    const typename C::BT c = typename C::BT(fullValue<typename C::BT>() - b);
    return refTo<C::dst, W>(product<W>(refTo<W, C::b>(c), refTo<W, C::a>(a)));
}

// These tests pin the per-element rule; the vector rows are compared with it in OperatorRows_test.
template <class C> class InvertMulFamily : public ::testing::Test {
protected:
    // The switch is not part of the fixture object and outlasts it, so TearDown must put it back
    // or later tests would run on the scalar rows too.
    void SetUp() override { Zenfa::DataStorage::Simd::forceScalarRows(true); }
    void TearDown() override { Zenfa::DataStorage::Simd::forceScalarRows(false); }
};
TYPED_TEST_SUITE(InvertMulFamily, AllCodes3);

TYPED_TEST(InvertMulFamily, DriverMatchesThePerElementRuleAndTheShortcuts)
{
    using C = TypeParam;
    using DT = typename C::DT;
    using AT = typename C::AT;
    using BT = typename C::BT;
    auto op = makeInvertMulProcessing(C::dst, C::a, C::b);
    ASSERT_TRUE(op);
    EXPECT_EQ(op->planeType(0), C::dst);
    EXPECT_EQ(op->planeType(1), C::a);
    EXPECT_EQ(op->planeType(2), C::b);
    EXPECT_EQ(op->planeType(3), 0);

    // A plane of 200 by 130 is 4 by 3 tiles of 64, with a last column 8 wide and a last row 2
    // high, so cut-off tiles are covered as well.
    const auto a = operatorPlane<AT>(5, {{0, 0.0}, {1, 1.0}, {4, 0.5}, {6, 0.0}, {9, 0.75}});
    const auto b =
        operatorPlane<BT>(6, {{1, 0.0}, {2, 1.0}, {4, 0.25}, {5, 0.0}, {6, 0.0}, {9, 1.0}, {10, 0.5}});
    const Plane<DT> got = runThreePlanes(*op, Plane<DT>(200, 130), a, b);
    const UniformTiles aUniform(a), bUniform(b);
    for (int y = 0; y < 130; ++y)
        for (int x = 0; x < 200; ++x) {
            const AT va = a.at(x, y);
            const BT vb = b.at(x, y);
            DT expected;
            // The order of the branches is the order of the rule: a zero in a settles the tile
            // before b is looked at.
            if (aUniform.at(x, y) && va == AT(0))
                expected = refTo<C::dst, C::a>(va);
            else if (bUniform.at(x, y) && vb == BT(0)) { // a itself, not through the working type
                // The driver copies through the block conversion, whose vector rows round ties to
                // even and wrap negative floats differently: either result is the system's.
                expected = refTo<C::dst, C::a>(va);
                const DT alt = blockConverted<C::dst, C::a>(va);
                if (sameElement(got.at(x, y), alt))
                    expected = alt;
            } else if (bUniform.at(x, y) && vb == fullValue<BT>()) // one element, from the piece's corner
                expected = kernelResult<C>(a.at(x / 64 * 64, y / 64 * 64), vb);
            else
                expected = kernelResult<C>(va, vb);
            ASSERT_TRUE(sameElement(got.at(x, y), expected))
                << x << "," << y << ": " << double(got.at(x, y)) << " != " << double(expected);
        }
}

TEST(InvertMulOperator, WorkedValues)
{
    const double tie = double(2.5f / 255.0f);
    ASSERT_EQ((1.0f - float(tie)) * 255.0f, 252.5f);
    // Type codes -1, -2 and -3 are 8-bit, 16-bit and float. For 200 and 100 the complement is 155,
    // and (155 x 200 + 127) / 255 gives 122.
    struct {
        int d, a, b;
        double va, vb, expected;
    } const cases[] = {
        {-1, -1, -1, 255, 0, 255},     {-1, -1, -1, 255, 255, 0},    {-1, -1, -1, 200, 100, 122},
        {-1, -1, -3, 255, tie, 253}, // complement first: converting b first would give 252
        {-2, -2, -2, 65535, 0, 65535}, {-3, -3, -3, 0.5, 0.5, 0.25},
    };
    for (const auto& c : cases) {
        auto op = makeInvertMulProcessing(c.d, c.a, c.b);
        EXPECT_EQ(runElements(*op, 1, c.va, c.vb), c.expected) << c.va << ", " << c.vb;
    }
}

// The answer 1 means that a alone gives the tile, -1 that one computed element fills it, and 0
// that each element must be computed. Full scale in b gives -1 even for a mixed a, but just for
// the exact value: 1.0000001 and NaN give 0.
TEST(InvertMulOperator, ShortcutRule)
{
    const double nan = std::nan("");
    struct {
        int b;
        bool aUniform;
        double va;
        bool bUniform;
        double vb;
        int expected;
    } const cases[] = {
        {-1, true, 0, true, 255, 1},    {-1, true, 0, false, 0, 1},         {-1, false, 0, true, 0, 1},
        {-1, false, 0, true, 255, -1},  {-2, false, 0, true, 65535, -1},    {-3, false, 0, true, 1.0, -1},
        {-3, false, 0, true, -0.0, 1},  {-3, false, 0, true, 1.0000001, 0}, {-3, false, 0, true, nan, 0},
        {-1, true, 100, true, 100, -1}, {-1, true, 100, false, 0, 0},       {-1, false, 0, false, 0, 0},
    };
    for (const auto& c : cases) {
        auto op = makeInvertMulProcessing(-1, -1, c.b);
        // Four bytes hold an element of the widest type, float.
        uint8_t ua[4], ub[4];
        storeElement(-1, c.va, ua);
        storeElement(c.b, c.vb, ub);
        // A null pointer tells the operator that the tile is not uniform.
        EXPECT_EQ(op->checkShortcut(c.aUniform ? ua : nullptr, c.bUniform ? ub : nullptr), c.expected)
            << c.b << " " << c.va << " " << c.vb;
    }
}

TEST(InvertMulOperator, FullScaleUniformMaskClearsAMixedSource)
{
    Plane<uint8_t> a = randomPlane<uint8_t>(64, 64, 7);
    Plane<float> b(64, 64, 1.0f);
    auto op = makeInvertMulProcessing(-1, -1, -3);
    // The destination starts at 9, so the zeros checked below must have been written by the
    // operator.
    const Plane<uint8_t> got = runThreePlanes(*op, Plane<uint8_t>(64, 64, 9), a, b);
    for (uint8_t v : got.v)
        ASSERT_EQ(v, 0);
}

} // namespace
