// The invert operator: every member against the complement rule through the driver, the worked
// values, uniform tiles and the in-place invert.

#include "pixels/DataProcessing_invert.h"
#include "pixels/OperatorRows.h"

#include "pixels/DataChannel.h"
#include "support/OperatorTypes.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using namespace vftest;

namespace {

// These tests pin the per-element rule; the vector rows are compared with it in OperatorRows_test.
template <class C> class InvertFamily : public ::testing::Test {
protected:
    // Forcing the scalar rows is a global setting; TearDown undoes it for the tests that follow.
    void SetUp() override { Zenfa::DataStorage::Simd::forceScalarRows(true); }
    void TearDown() override { Zenfa::DataStorage::Simd::forceScalarRows(false); }
};
TYPED_TEST_SUITE(InvertFamily, AllCodes2);

TYPED_TEST(InvertFamily, DriverWritesTheComplementConverted)
{
    using C = TypeParam;
    using DT = typename C::DT;
    using ST = typename C::ST;
    // The operator has two planes, destination and source, so planeType gives 0 for index 2.
    auto op = makeInvertProcessing(C::dst, C::src);
    ASSERT_TRUE(op);
    EXPECT_EQ(op->planeType(0), C::dst);
    EXPECT_EQ(op->planeType(1), C::src);
    EXPECT_EQ(op->planeType(2), 0);
    EXPECT_EQ(op->opacity, 0.0f);

    const auto s = operatorPlane<ST>(11, {{0, 0.0}, {1, 1.0}, {5, 0.5}});
    const Plane<DT> got = runTwoPlanes(*op, Plane<DT>(200, 130), s);
    for (int y = 0; y < 130; ++y)
        for (int x = 0; x < 200; ++x) {
            // The complement is taken in the source type and converted afterwards. For an 8-bit
            // source of 1 and a 16-bit destination this is 254 x 257 = 65278.
            const DT expected = refTo<C::dst, C::src>(ST(fullValue<ST>() - s.at(x, y)));
            ASSERT_TRUE(sameElement(got.at(x, y), expected))
                << x << "," << y << ": " << double(got.at(x, y)) << " != " << double(expected);
        }
}

TEST(InvertOperator, WorkedValues)
{
    // s with (1 - s) x 255 exactly 126.5 in single precision.
    float tie = 1.0f - 126.5f / 255.0f;
    // Steps to the neighbouring float until the product is exactly 126.5. A product that is too
    // small needs a larger complement, hence a step towards 0. The loop gives up after 64 steps,
    // and the assertion below then fails.
    for (int i = 0; i < 64 && (1.0f - tie) * 255.0f != 126.5f; ++i)
        tie = std::nextafter(tie, (1.0f - tie) * 255.0f < 126.5f ? 0.0f : 1.0f);
    ASSERT_EQ((1.0f - tie) * 255.0f, 126.5f);
    // The 16-bit sources 128 and 385 show the order of the steps: 65535 - 128 = 65407 converts to
    // 254, while rounding 128 to 8 bits first would give 0 and then 255.
    struct {
        int d, s;
        double v, expected;
    } const cases[] = {
        {-1, -1, 0, 255},      {-1, -1, 255, 0},     {-1, -1, 100, 155},        {-1, -2, 0, 255},
        {-1, -2, 65535, 0},    {-1, -2, 128, 254},   {-1, -2, 385, 253},        {-2, -1, 0, 65535},
        {-2, -1, 1, 65278},    {-3, -3, 0.25, 0.75}, {-1, -3, tie, 127}, // the scalar road rounds the half up
        {-2, -2, 1234, 64301}, {-1, -3, 1.002, 0},   {-1, -3, std::nan(""), 0},
    };
    for (const auto& c : cases) {
        auto op = makeInvertProcessing(c.d, c.s);
        EXPECT_EQ(runElements(*op, 1, c.v), c.expected) << c.d << "," << c.s << " " << c.v;
    }
}

// A uniform source of 40 has the complement 215, which is 215 x 257 = 55255 in 16 bits. Comparing
// what tileAt returns, not the elements, shows that the result is the same tile a plain uniform
// fill gives.
TEST(InvertOperator, UniformSourceTileGivesTheSharedUniformTile)
{
    DataChannel src(ISize(64, 64), TypeU8);
    const uint8_t v = 40;
    src.fillRect(src.rect(), &v);
    DataChannel dst(ISize(64, 64), TypeU16);
    auto op = makeInvertProcessing(-2, -1);
    ProcessingTarget target;
    target.channel = &dst;
    target.region.unite(dst.rect());
    applyProcessing(*op, target, {&src, {0, 0}});
    DataChannel other(ISize(64, 64), TypeU16);
    const uint16_t inverted = 215 * 257;
    other.fillRect(other.rect(), &inverted);
    EXPECT_EQ(dst.tileAt(0), other.tileAt(0));
}

// Source and target are one channel, so an element processed twice would return to its old value
// and fail the check.
TEST(InvertOperator, InPlaceInvertsEveryElementOfTheRegionOnce)
{
    const Plane<uint16_t> p = operatorPlane<uint16_t>(12, {{2, 0.25}});
    DataChannel ch = makeChannel(p);
    auto op = makeInvertProcessing(-2, -2);
    ProcessingTarget target;
    target.channel = &ch;
    // Both rectangles reach into the tile at x 0 to 63, y 64 to 127, the first down to row 119 and
    // the second from row 125. That tile is visited for two separate parts, and the rows between
    // them must stay as they were.
    target.region.unite({10, 5, 190, 120});
    target.region.unite({0, 125, 30, 130});
    applyProcessing(*op, target, {&ch, {0, 0}});
    const Plane<uint16_t> got = readChannel<uint16_t>(ch);
    for (int y = 0; y < 130; ++y)
        for (int x = 0; x < 200; ++x) {
            const bool inside = (x >= 10 && x < 190 && y >= 5 && y < 120) || (x < 30 && y >= 125);
            ASSERT_EQ(got.at(x, y), inside ? 65535 - p.at(x, y) : p.at(x, y)) << x << "," << y;
        }
}

} // namespace
