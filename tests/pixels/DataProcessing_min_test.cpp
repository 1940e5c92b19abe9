// The minimum operator: every member against the per-element rule through the driver (uniform
// tiles included), the worked values and the shortcut rule.

#include "pixels/DataProcessing_min.h"
#include "pixels/OperatorRows.h"

#include "support/OperatorTypes.h"
#include "support/ZeroSettledFamily.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using namespace vftest;

namespace {

// These tests pin the per-element rule; the vector rows are compared with it in OperatorRows_test.
template <class C> class MinFamily : public ::testing::Test {
protected:
    void SetUp() override { Zenfa::DataStorage::Simd::forceScalarRows(true); }
    void TearDown() override { Zenfa::DataStorage::Simd::forceScalarRows(false); }
};
TYPED_TEST_SUITE(MinFamily, AllCodes3);

TYPED_TEST(MinFamily, DriverMatchesThePerElementRule)
{
    using C = TypeParam;
    expectZeroSettledFamily<C>(makeMinProcessing(C::dst, C::a, C::b), 1, 2,
                               [](auto wa, auto wb) { return wb < wa ? wb : wa; });
}

struct Worked {
    int d, a, b;
    double va, vb;
    int width;
    double expected;
};

TEST(MinOperator, WorkedValues)
{
    const float k8 = ScalarConvert::u8ToFloat(1);
    const double tie = double(2.5f / 255.0f); // its single-precision product with 255 is 2.5
    ASSERT_EQ(float(tie) * 255.0f, 2.5f);
    const Worked cases[] = {
        {-1, -1, -2, 1, 128, 1, 0},                  // a becomes 257; (128 + 127) / 257
        {-3, -3, -1, 0.5, 200, 1, double(128 * k8)}, // a becomes 128, written as a multiple of 1/255
        {-1, -3, -3, 1.0, 1.0, 1, 255},
        {-1, -3, -3, 0.25, 0.75, 1, 64},
        {-1, -3, -3, tie, tie, 15, 3}, // the per-element rule rounds the half up
        {-2, -1, -1, 3, 200, 1, 771},
        {-3, -3, -3, std::nan(""), 0.5, 1, std::nan("")}, // a NaN in a gives a
        {-3, -3, -3, 0.5, std::nan(""), 1, 0.5},
        {-1, -3, -1, 1.002, 255, 1, 0}, // 256 cut to its low 8 bits
    };
    for (const Worked& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.d << "," << c.a << "," << c.b << " " << c.va << " " << c.vb);
        auto op = makeMinProcessing(c.d, c.a, c.b);
        const double got = runElements(*op, c.width, c.va, c.vb);
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(got));
        else
            EXPECT_EQ(got, c.expected);
    }
}

TEST(MinOperator, ZeroWidthWritesNothing)
{
    auto op = makeMinProcessing(-1, -1, -1);
    uint8_t d[64] = {7}, a[64] = {}, b[64] = {};
    op->processTile(d, a, b, ISize(0, 5), 0);
    op->processTile(d, a, b, ISize(5, 0), 0);
    EXPECT_EQ(d[0], 7);
}

struct ShortcutCase {
    int a, b;
    bool aUniform;
    double va;
    bool bUniform;
    double vb;
    int expected;
};

TEST(MinOperator, ShortcutRule)
{
    const double nan = std::nan("");
    const ShortcutCase cases[] = {
        {-1, -1, true, 0, true, 0, 1},      {-1, -1, true, 0, false, 0, 1},
        {-1, -1, true, 5, false, 0, 0},     {-1, -1, false, 0, true, 0, 2},
        {-1, -1, true, 5, true, 7, -1},     {-1, -1, false, 0, false, 0, 0},
        {-3, -3, true, -0.0, false, 0, 1},  {-3, -3, false, 0, true, -0.0, 2},
        {-3, -3, true, nan, false, 0, 0},   {-3, -2, true, nan, true, 0, 2},
        {-2, -3, true, 500, true, nan, -1},
    };
    for (const ShortcutCase& c : cases) {
        auto op = makeMinProcessing(-1, c.a, c.b);
        uint8_t ua[4], ub[4];
        storeElement(c.a, c.va, ua);
        storeElement(c.b, c.vb, ub);
        EXPECT_EQ(op->checkShortcut(c.aUniform ? ua : nullptr, c.bUniform ? ub : nullptr), c.expected)
            << c.a << "," << c.b << " " << c.va << " " << c.vb;
    }
}

} // namespace
