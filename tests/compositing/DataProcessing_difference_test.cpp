// The difference operators: every pair of 8-bit colours at full alphas, the worked values of each
// destination type on both roads (the scalar road of a 1 x 1 piece, the rows of a 16 x 1 one), a
// whole tile as one row or as 64 rows, and the driver's shortcut copy beside a pixel that nothing
// covers.

#include "support/SeparableFamily.h"

#include "compositing/DataProcessing_difference.h"
#include "pixels/ApplyProcessing.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <random>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Opaque 8-bit colours at opacity 1: exactly |Cb - Cs| into 8 bits and 257 times that into 16,
// complemented under `inverted`, on both roads.
TEST(Difference, EveryPairOfOpaqueEightBitColours)
{
    for (int d : {-1, -2})
        for (bool inverted : {false, true}) {
            auto op = createDifferenceProcessing(d, -1, -1, -1, -1);
            ASSERT_TRUE(op);
            vftest::combinerFields(*op).inverted = inverted ? 1 : 0;
            const double scale = d == -1 ? 1.0 : 257.0, full = vftest::fullScaleOf(d);
            for (bool scalar : {false, true}) {
                const vftest::AnyPlane out = vftest::opaqueEightBitPairs(*op, d, scalar);
                int wrong = 0;
                for (size_t i = 0; i < 65536; ++i) {
                    const double diff = std::abs(double(i >> 8) - double(i & 255)) * scale;
                    const double want = inverted ? full - diff : diff;
                    if (out.get(i) != want && wrong++ < 3)
                        ADD_FAILURE()
                            << "d " << d << (inverted ? " inverted " : " ") << (scalar ? "scalar " : "rows ")
                            << (i >> 8) << " and " << (i & 255) << ": " << out.get(i) << " for " << want;
                }
                ASSERT_EQ(wrong, 0);
            }
        }
}

TEST(Difference, WorkedValuesIntoAnEightBitDestination)
{
    vftest::checkWorked(
        &createDifferenceProcessing,
        {
            // d, x1t, x2t, a2t, x1, a1, x2, a2, opacity, inverted, scalar, rows
            {-1, -1, -1, -1, 200, 255, 50, 255, 1.0f, false, 150, 150},
            {-1, -1, -1, -1, 200, 255, 50, 255, 1.0f, true, 105, 105},
            {-1, -1, -1, -1, 200, 255, 50, 128, 1.0f, false, 175, 175},
            {-1, -1, -1, -1, 200, 255, 50, 128, 1.0f, true, 152, 152},
            {-1, -1, -1, -1, 200, 255, 50, 255, 0.5f, false, 175, 175},
            {-1, -1, -1, -1, 200, 255, 50, 255, 0.5f, true, 152, 152},
            {-1, -1, -1, -1, 200, 128, 50, 128, 1.0f, false, 133, 133},
            {-1, -1, -1, -1, 200, 128, 50, 128, 1.0f, true, 118, 118},
            {-1, -1, -1, -1, 255, 255, 0, 255, 1.0f, false, 255, 255},
            {-1, -1, -1, -1, 0, 255, 255, 255, 1.0f, true, 0, 0},
            {-1, -3, -3, -3, 0.75, 1.0, 0.25, 1.0, 1.0f, false, 128, 128},
            {-1, -3, -3, -3, 0.75, 1.0, 0.25, 1.0, 1.0f, true, 127, 127},
            {-1, -2, -2, -2, 65535, 65535, 16384, 65535, 1.0f, false, 191, 191},
            {-1, -2, -2, -2, 65535, 65535, 16384, 65535, 1.0f, true, 64, 64},
            {-1, -1, -1, -1, 77, 0, 200, 255, 1.0f, false, 200, 200},
            {-1, -1, -1, -1, 77, 0, 200, 255, 0.5f, false, 200, 200},
            // R = 122.5: the rows round to even, the scalar road up.
            {-1, -1, -1, -1, 203, 68, 135, 204, 1.0f, false, 123, 122},
            // Both alphas 0: the backdrop converted from its own type.
            {-1, -2, -1, -1, 128, 0, 9, 0, 1.0f, false, 0, 0},
            {-1, -2, -1, -1, 128, 0, 9, 0, 1.0f, true, 1, 1},
            {-1, -2, -1, -1, 130, 0, 9, 0, 1.0f, false, 1, 1},
            {-1, -2, -1, -1, 130, 0, 9, 0, 1.0f, true, 1, 1},
            {-1, -2, -1, -1, 25828, 0, 9, 0, 1.0f, false, 100, 100},
            {-1, -2, -1, -1, 25828, 0, 9, 0, 1.0f, true, 101, 101},
            {-1, -3, -1, -1, 0.25, 0, 9, 0, 1.0f, true, 64, 64},
            {-1, -3, -1, -1, 1.0, 0, 9, 0, 1.0f, true, 255, 255},
            {-1, -3, -1, -1, 0.5, 0, 9, 0, 1.0f, false, 128, 128},
            {-1, -3, -1, -1, 0.5, 0, 9, 0, 1.0f, true, 127, 127},
            // Floats outside 0..1 saturate where the bare conversion kept the low byte (127, 193).
            {-1, -3, -1, -1, 1.5, 0, 9, 0, 1.0f, false, 255, 255},
            {-1, -3, -1, -1, -0.25, 0, 9, 0, 1.0f, false, 0, 0},
            // A NaN layer colour at full alphas: 0 on both roads (the rows once stored 255).
            {-1, -1, -3, -1, 100, 255, kNaN, 255, 1.0f, false, 0, 0},
            {-1, -1, -3, -1, 100, 255, kNaN, 255, 1.0f, true, 255, 255},
            // A NaN opacity counts as 0: the backdrop.
            {-1, -1, -1, -1, 123, 200, 50, 255, float(kNaN), true, 123, 123},
        });
}

TEST(Difference, WorkedValuesIntoASixteenBitDestination)
{
    vftest::checkWorked(&createDifferenceProcessing,
                        {
                            {-2, -2, -2, -2, 65535, 65535, 16384, 65535, 1.0f, false, 49151, 49151},
                            {-2, -2, -2, -2, 65535, 65535, 16384, 65535, 1.0f, true, 16384, 16384},
                            {-2, -2, -2, -2, 40000, 65535, 10000, 65535, 0.5f, false, 35000, 35000},
                            {-2, -2, -2, -2, 40000, 65535, 10000, 65535, 0.5f, true, 37767, 37767},
                            // R = 40304.5 and 32767.5.
                            {-2, -2, -2, -2, 64235, 49341, 22450, 55397, 1.0f, false, 40305, 40304},
                            {-2, -3, -3, -3, 0.75, 1.0, 0.25, 1.0, 1.0f, false, 32768, 32768},
                            {-2, -3, -3, -3, 0.75, 1.0, 0.25, 1.0, 1.0f, true, 32767, 32767},
                            {-2, -3, -1, -1, 1.5, 0, 9, 0, 1.0f, false, 65535, 65535},
                            {-2, -3, -1, -1, -0.25, 0, 9, 0, 1.0f, false, 0, 0},
                            {-2, -2, -3, -2, 1000, 65535, kNaN, 65535, 1.0f, false, 0, 0},
                        });
}

TEST(Difference, WorkedValuesIntoAFloatDestination)
{
    vftest::checkWorked(&createDifferenceProcessing,
                        {
                            {-3, -3, -3, -3, 0.75, 1.0, 0.25, 1.0, 1.0f, false, 0.5, 0.5},
                            {-3, -3, -3, -3, 0.75, 1.0, 0.25, 1.0, 1.0f, true, 0.5, 0.5},
                            {-3, -2, -1, -1, 1, 0, 9, 0, 1.0f, false, 1.5259022e-05, 1.5259022e-05},
                            {-3, -2, -1, -1, 1, 0, 9, 0, 1.0f, true, 1.5258789e-05, 1.5258789e-05},
                            {-3, -3, -3, -3, 0.5, 1.0, kNaN, 1.0, 1.0f, false, kNaN, kNaN},
                        });
}

// A layer alpha of 0 leaves the backdrop colour under any backdrop alpha, on both roads.
TEST(Difference, ATransparentLayerLeavesTheBackdrop)
{
    auto op = createDifferenceProcessing(-1, -1, -1, -1, -1);
    ASSERT_TRUE(op);
    vftest::AnyPlane x1(-1, 256), a1(-1, 256), x2(-1, 256), a2(-1, 256), out(-1, 256);
    std::mt19937 rng(96);
    for (size_t i = 0; i < 256; ++i) {
        x1.set(i, double(rng() % 256));
        a1.set(i, double(i == 0 ? 255 : i));
        x2.set(i, double(rng() % 256));
        a2.set(i, 0);
    }
    for (bool scalar : {false, true}) {
        vftest::runPiece(*op, out.data(), x1.data(), a1.data(), x2.data(), a2.data(), ISize(256, 1), scalar);
        for (size_t i = 0; i < 256; ++i)
            ASSERT_EQ(out.get(i), x1.get(i))
                << "backdrop alpha " << a1.get(i) << (scalar ? " scalar" : " rows");
    }
}

// The driver passes a whole tile as one row of 4096 elements; as 64 rows of 64 it gives the same.
TEST(Difference, AWholeTileAsOneRowOrAsSixtyFourRows)
{
    std::mt19937 rng(961);
    for (const vftest::SeparableTuple& t :
         {vftest::SeparableTuple{-1, -2, -3, -1}, {-2, -1, -1, -2}, {-3, -3, -2, -3}})
        for (bool inverted : {false, true}) {
            auto op = createDifferenceProcessing(t.d, t.x1, t.x1, t.x2, t.a2);
            ASSERT_TRUE(op);
            op->setOpacity(0.7f);
            vftest::combinerFields(*op).inverted = inverted ? 1 : 0;
            vftest::AnyPlane x1(t.x1, 4096), a1(t.x1, 4096), x2(t.x2, 4096), a2(t.a2, 4096), one(t.d, 4096),
                rows(t.d, 4096);
            vftest::fillColours(x1, rng);
            vftest::fillColours(x2, rng);
            vftest::fillAlphas(a1, a2, rng);
            vftest::runPiece(*op, one.data(), x1.data(), a1.data(), x2.data(), a2.data(), ISize(4096, 1),
                             false);
            vftest::runPiece(*op, rows.data(), x1.data(), a1.data(), x2.data(), a2.data(), ISize(64, 64),
                             false);
            for (size_t i = 0; i < 4096; ++i)
                ASSERT_EQ(one.bits(i), rows.bits(i)) << "element " << i << (inverted ? " inverted" : "");
        }
}

// Under `inverted`, into 8 bits: a uniform 16-bit backdrop tile of 128 at opacity 0 is copied by
// the driver's conversion, 0, while a pixel whose two alphas are 0 keeps the complement of the
// converted complement, 1.
TEST(Difference, TheShortcutCopyAndAnUncoveredPixelConvertApart)
{
    const uint16_t backdrop = 128, zero16 = 0;
    const uint8_t layer = 9, zero8 = 0, full8 = 255;
    DataChannel x1(ISize(64, 64), -2), a1(ISize(64, 64), -2), x2(ISize(64, 64), -1), a2(ISize(64, 64), -1);
    x1.fillRect(x1.rect(), &backdrop);
    a1.fillRect(a1.rect(), &zero16);
    x2.fillRect(x2.rect(), &layer);
    // One covered pixel keeps the layer alpha's tile from being uniform.
    a2.fillRect(a2.rect(), &zero8);
    setData(a2, IRect(63, 63, 64, 64), &full8, 1, 1);
    for (const auto& [opacity, want] : {std::pair{0.0f, 0}, {1.0f, 1}}) {
        SCOPED_TRACE(testing::Message() << "opacity " << opacity);
        DataChannel dst(ISize(64, 64), -1);
        auto op = createDifferenceProcessing(-1, -2, -2, -1, -1);
        op->setOpacity(opacity);
        vftest::combinerFields(*op).inverted = 1;
        ProcessingTarget target;
        target.channel = &dst;
        target.region.unite(dst.rect());
        applyProcessing(*op, target, {&x1, {0, 0}}, {&a1, {0, 0}}, {&x2, {0, 0}}, {&a2, {0, 0}});
        uint8_t got[2] = {};
        getData(dst, IRect(10, 10, 12, 11), got, 2, 1);
        EXPECT_EQ(got[0], want);
        EXPECT_EQ(got[1], want);
    }
}

} // namespace
