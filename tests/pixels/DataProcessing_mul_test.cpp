// The multiply operator: every member against the per-element rule through the driver, the
// rounded products and the worked values.

#include "pixels/DataProcessing_mul.h"
#include "pixels/OperatorRows.h"

#include "support/OperatorTypes.h"
#include "support/ZeroSettledFamily.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using namespace vftest;

namespace {

// The product in the working type, rounded to nearest by plain division.
template <int W> ElementType<W> product(ElementType<W> a, ElementType<W> b)
{
    // The added zeros turn a float product of -0.0 into +0.0. In the integer branches uint32_t is
    // wide enough for the largest 16-bit product plus its rounding term.
    if constexpr (W == TypeFloat)
        return (a * b + 0.0f) + 0.0f;
    else if constexpr (W == TypeU8)
        return ElementType<W>((uint32_t(a) * b + 127) / 255);
    else
        return ElementType<W>((uint32_t(a) * b + 32767) / 65535);
}

// These tests pin the per-element rule; the vector rows are compared with it in OperatorRows_test.
template <class C> class MulFamily : public ::testing::Test {
protected:
    // The row choice is global, so each test of the family sets it and TearDown clears it again.
    void SetUp() override { Zenfa::DataStorage::Simd::forceScalarRows(true); }
    void TearDown() override { Zenfa::DataStorage::Simd::forceScalarRows(false); }
};
TYPED_TEST_SUITE(MulFamily, AllCodes3);

TYPED_TEST(MulFamily, DriverMatchesThePerElementRule)
{
    using C = TypeParam;
    // The lambda receives both factors already in the working type and recovers that type's code
    // from its argument, so one rule serves the whole family.
    expectZeroSettledFamily<C>(makeMulProcessing(C::dst, C::a, C::b), 3, 4,
                               [](auto wa, auto wb) { return product<typeCode<decltype(wa)>()>(wa, wb); });
}

// Goes through all 65536 pairs, one row of 256 values of b for each a. The step lies where it
// should: 1 x 127 + 127 = 254 gives 0, and 1 x 128 + 127 = 255 gives 1. The scalar rows are not
// forced here.
TEST(MulOperator, EightBitProductIsRoundedToNearestForEveryPair)
{
    auto op = makeMulProcessing(-1, -1, -1);
    alignas(16) uint8_t d[64 * 4], a[64 * 4], b[64 * 4];
    for (int x = 0; x < 256; ++x) {
        for (int y = 0; y < 256; ++y) {
            a[y] = uint8_t(x);
            b[y] = uint8_t(y);
        }
        op->processTile(d, a, b, ISize(256, 1), 0);
        for (int y = 0; y < 256; ++y)
            ASSERT_EQ(d[y], (x * y + 127) / 255) << x << " x " << y;
    }
}

// Full scale acts as one: (65535 x v + 32767) / 65535 is v again. Sixteen blocks of 4096 run
// through every 16-bit v.
TEST(MulOperator, SixteenBitFullScaleKeepsTheOtherFactor)
{
    auto op = makeMulProcessing(-2, -2, -2);
    alignas(16) uint16_t d[64 * 64], a[64 * 64], b[64 * 64];
    for (int base = 0; base < 65536; base += 4096) {
        for (int i = 0; i < 4096; ++i) {
            a[i] = 65535;
            b[i] = uint16_t(base + i);
        }
        op->processTile(d, a, b, ISize(4096, 1), 0);
        for (int i = 0; i < 4096; ++i)
            ASSERT_EQ(d[i], base + i);
    }
}

struct Worked {
    int d, a, b;
    double va, vb, expected;
};

TEST(MulOperator, WorkedValues)
{
    // With 255 and the 16-bit 32768 the work is done in 16 bits: 255 becomes 65535, the product
    // stays 32768, and its conversion to 8 bits gives 127. Two floats of 0.5 give 0.25 x 255 =
    // 63.75, stored as 64.
    const Worked cases[] = {
        {-1, -1, -1, 255, 255, 255}, {-1, -1, -1, 128, 128, 64}, {-1, -1, -1, 1, 128, 1},
        {-1, -1, -1, 1, 127, 0},     {-2, -2, -2, 256, 256, 1},  {-1, -1, -2, 255, 32768, 127},
        {-1, -1, -1, 255, 128, 128}, {-1, -3, -3, 0.5, 0.5, 64}, {-2, -2, -2, 65535, 65535, 65535},
        {-3, -1, -1, 255, 255, 1.0},
    };
    for (const Worked& c : cases) {
        auto op = makeMulProcessing(c.d, c.a, c.b);
        EXPECT_EQ(runElements(*op, 1, c.va, c.vb), c.expected)
            << c.d << "," << c.a << "," << c.b << " " << c.va << " x " << c.vb;
    }
}

// The sign bit is tested because -0.0 == 0.0, so a comparison of values would not notice a
// negative zero.
TEST(MulOperator, ZeroFloatProductIsPositiveZero)
{
    auto op = makeMulProcessing(-3, -3, -3);
    EXPECT_FALSE(std::signbit(runElements(*op, 1, -0.0, 0.5)));
    EXPECT_FALSE(std::signbit(runElements(*op, 1, 0.5, -0.0)));
}

// The answer 1 or 2 names the source whose zero settles the tile, with a asked first; -1 means
// both are uniform and one product is enough; 0 means no shortcut. A null pointer stands for a
// mixed tile, and -0.0f counts as zero.
TEST(MulOperator, ShortcutIsThatOfTheMinimum)
{
    auto op = makeMulProcessing(-1, -1, -3);
    const uint8_t zero8 = 0, five = 5;
    const float zeroF = -0.0f, half = 0.5f;
    EXPECT_EQ(op->checkShortcut(&zero8, &zeroF), 1);
    EXPECT_EQ(op->checkShortcut(&five, &zeroF), 2);
    EXPECT_EQ(op->checkShortcut(nullptr, &zeroF), 2);
    EXPECT_EQ(op->checkShortcut(&five, &half), -1);
    EXPECT_EQ(op->checkShortcut(&five, nullptr), 0);
    EXPECT_EQ(op->checkShortcut(nullptr, nullptr), 0);
}

} // namespace
