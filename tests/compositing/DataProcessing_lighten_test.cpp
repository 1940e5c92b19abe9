// The lighten operators: every pair of 8-bit colours at full alphas against the exact blend, and
// the worked values of each destination type on both roads (the scalar road of a 1 x 1 piece, the
// rows of a 16 x 1 one): either colour the larger, partial alphas and opacity, mixed element types,
// the integer ties, a kept backdrop, floats outside 0..1, NaN, infinities over a zero alpha and a
// NaN opacity; and the quotient a covered backdrop keeps under a layer alpha of 0.

#include "support/CompositingReference.h"
#include "support/SeparableFamily.h"

#include "compositing/DataProcessing_lighten.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
const float kNaNf = std::numeric_limits<float>::quiet_NaN();

// Under `inverted` lighten composes the complements and so gives darken.
TEST(Lighten, EveryPairOfOpaqueEightBitColours)
{
    vftest::expectOpaqueEightBitPairsNear(&createLightenProcessing, vftest::referenceBlend("Lighten"),
                                          0.5 + 65535 * 2e-7, vftest::referenceBlend("Darken"));
}

TEST(Lighten, WorkedValuesIntoAnEightBitDestination)
{
    vftest::checkWorked(&createLightenProcessing,
                        {
                            // d, x1t, x2t, a2t, x1, a1, x2, a2, opacity, inverted, scalar, rows
                            {-1, -1, -1, -1, 100, 255, 200, 255, 1.0f, false, 200, 200},
                            {-1, -1, -1, -1, 200, 255, 100, 255, 1.0f, false, 200, 200},
                            {-1, -1, -1, -1, 100, 255, 200, 255, 1.0f, true, 100, 100},
                            {-1, -1, -1, -1, 200, 255, 100, 255, 1.0f, true, 100, 100},
                            {-1, -1, -1, -1, 255, 255, 255, 255, 1.0f, false, 255, 255},
                            // Partial alphas and opacity.
                            {-1, -1, -1, -1, 100, 128, 200, 128, 1.0f, false, 167, 167},
                            {-1, -1, -1, -1, 100, 128, 200, 128, 1.0f, true, 133, 133},
                            {-1, -1, -1, -1, 100, 255, 200, 64, 1.0f, false, 125, 125},
                            {-1, -1, -1, -1, 100, 255, 200, 255, 0.5f, false, 150, 150},
                            // Over a transparent backdrop the layer colour comes through.
                            {-1, -1, -1, -1, 0, 0, 200, 128, 1.0f, false, 200, 200},
                            // r = 172.5: the scalar road rounds up, the rows to even.
                            {-1, -1, -1, -1, 90, 255, 255, 255, 0.5f, false, 173, 172},
                            // Mixed types.
                            {-1, -2, -2, -2, 30000, 65535, 40000, 65535, 1.0f, false, 156, 156},
                            {-1, -3, -3, -3, 0.5, 1.0, 0.5, 1.5, 1.0f, false, 128, 128},
                            {-1, -3, -3, -3, 0.2, 1.0, 1.5, 1.0, 1.0f, false, 255, 255},
                            // Both alphas 0: the backdrop converted from its own type.
                            {-1, -1, -1, -1, 77, 0, 9, 0, 1.0f, true, 77, 77},
                            {-1, -2, -1, -1, 128, 0, 9, 0, 1.0f, false, 0, 0},
                            {-1, -2, -1, -1, 128, 0, 9, 0, 1.0f, true, 1, 1},
                            {-1, -3, -1, -1, 0.5, 0.0, 9, 0, 1.0f, false, 128, 128},
                            {-1, -3, -1, -1, 0.5, 0.0, 9, 0, 1.0f, true, 127, 127},
                            // Floats outside 0..1 saturate, kept backdrops included (not the low byte
                            // of the truncation: 50 and 129), and a NaN composite gives 0, on both roads.
                            {-1, -3, -1, -1, 1.2, 0.0, 9, 0, 1.0f, false, 255, 255},
                            {-1, -3, -3, -3, -0.5, 1.0, -0.5, 1.0, 1.0f, false, 0, 0},
                            {-1, -3, -3, -3, -0.5, 1.0, -0.5, 1.0, 1.0f, true, 0, 0},
                            {-1, -1, -3, -1, 100, 255, kNaN, 255, 1.0f, false, 0, 0},
                            {-1, -1, -3, -1, 100, 255, kNaN, 255, 1.0f, true, 255, 255},
                            {-1, -1, -1, -3, 100, 255, 200, kNaN, 1.0f, false, 0, 0},
                            // A NaN opacity counts as 0: the backdrop stays.
                            {-1, -1, -1, -1, 200, 255, 100, 255, kNaNf, false, 200, 200},
                            {-1, -1, -1, -1, 100, 255, 200, 255, kNaNf, true, 100, 100},
                        });
}

TEST(Lighten, WorkedValuesIntoASixteenBitDestination)
{
    vftest::checkWorked(&createLightenProcessing,
                        {
                            {-2, -1, -1, -1, 100, 255, 200, 255, 1.0f, false, 51400, 51400},
                            {-2, -1, -1, -1, 100, 255, 200, 255, 1.0f, true, 25700, 25700},
                            // Not the 8-bit results widened.
                            {-2, -1, -1, -1, 100, 128, 200, 128, 1.0f, false, 42856, 42856},
                            {-2, -1, -1, -1, 100, 128, 200, 128, 1.0f, true, 34244, 34244},
                            {-2, -1, -1, -1, 100, 255, 200, 64, 1.0f, false, 32150, 32150},
                            {-2, -1, -1, -1, 100, 255, 200, 255, 0.5f, false, 38550, 38550},
                            // Ties: the scalar road rounds up, the rows to even.
                            {-2, -1, -1, -1, 221, 24, 161, 176, 1.0f, false, 43395, 43394},
                            {-2, -2, -2, -2, 15962, 18514, 10548, 13170, 1.0f, false, 14133, 14132},
                            {-2, -2, -2, -2, 30000, 65535, 40000, 65535, 1.0f, false, 40000, 40000},
                            {-2, -2, -2, -2, 30000, 65535, 40000, 65535, 1.0f, true, 30000, 30000},
                            {-2, -2, -2, -2, 30000, 32768, 40000, 32768, 1.0f, false, 36667, 36667},
                            {-2, -2, -2, -2, 30000, 32768, 40000, 32768, 1.0f, true, 33333, 33333},
                            {-2, -2, -2, -2, 0, 1, 65535, 1, 1.0f, false, 32768, 32768},
                            {-2, -2, -2, -2, 65535, 1, 65535, 1, 1.0f, true, 65535, 65535},
                            // Kept backdrops.
                            {-2, -2, -1, -1, 12345, 0, 9, 0, 1.0f, true, 12345, 12345},
                            {-2, -1, -1, -1, 200, 0, 9, 0, 1.0f, true, 51400, 51400},
                            {-2, -3, -1, -1, 0.5, 0.0, 9, 0, 1.0f, false, 32768, 32768},
                            {-2, -3, -1, -1, 0.5, 0.0, 9, 0, 1.0f, true, 32767, 32767},
                            {-2, -3, -1, -1, 1.2, 0.0, 9, 0, 1.0f, false, 65535, 65535},
                            {-2, -2, -3, -2, 1000, 65535, kNaN, 65535, 1.0f, false, 0, 0},
                        });
}

TEST(Lighten, WorkedValuesIntoAFloatDestination)
{
    vftest::checkWorked(&createLightenProcessing,
                        {
                            {-3, -3, -3, -3, 0.2, 1.0, 0.6, 1.0, 1.0f, false, 0.6, 0.6},
                            {-3, -3, -3, -3, 0.2, 1.0, 0.6, 1.0, 1.0f, true, 0.19999999, 0.19999999},
                            {-3, -1, -1, -1, 1, 0, 9, 0, 1.0f, false, 0.003921569, 0.003921569},
                            {-3, -1, -1, -1, 1, 0, 9, 0, 1.0f, true, 0.0039215088, 0.0039215088},
                            {-3, -3, -3, -3, 0.5, 2.0, 0.25, 0.5, 1.0f, false, 0.5833333, 0.5833333},
                            {-3, -3, -3, -3, 0.5, 2.0, 0.25, 0.5, 1.0f, true, 0.41666669, 0.41666669},
                            // Not clamped: above 1 the full-scale test caps, below 0 passes.
                            {-3, -3, -3, -3, 2.0, 1.0, 0.3, 0.0, 1.0f, false, 1.0, 1.0},
                            {-3, -3, -3, -3, 2.0, 1.0, 0.3, 0.0, 1.0f, true, 2.0, 2.0},
                            {-3, -3, -3, -3, -0.5, 1.0, 0.3, 0.0, 1.0f, false, -0.5, -0.5},
                            {-3, -3, -3, -3, -0.5, 1.0, 0.3, 0.0, 1.0f, true, 0.0, 0.0},
                            // A NaN composite gives NaN on both roads (the rows used to store 1).
                            {-3, -3, -3, -3, 0.3, 1.0, kNaN, 1.0, 1.0f, false, kNaN, kNaN},
                            {-3, -3, -3, -3, 0.3, 1.0, 0.5, kNaN, 1.0f, true, kNaN, kNaN},
                            {-3, -3, -3, -3, kNaN, 0.0, 0.5, 0.0, 1.0f, false, kNaN, kNaN},
                            // An infinite layer colour over a backdrop alpha of 0: ab x Q is NaN and
                            // both maxima take as x P.
                            {-3, -3, -3, -3, 0.3, 0.0, kInf, 1.0, 1.0f, true, kInf, kInf},
                            {-3, -3, -3, -3, 0.3, 0.0, -kInf, 1.0, 1.0f, false, -kInf, -kInf},
                        });
}

// Under a layer alpha of 0 a covered backdrop takes (Cb x Ab) / Ab, which is not always Cb itself:
// the pairs of 8-bit colour and non-zero alpha that come out otherwise, on both roads.
TEST(Lighten, ACoveredBackdropUnderAZeroLayerAlphaKeepsItsQuotient)
{
    auto op = createLightenProcessing(-3, -1, -1, -1, -1);
    ASSERT_TRUE(op);
    const size_t n = 256 * 255;
    vftest::AnyPlane x1(-1, n), a1(-1, n), x2(-1, n), a2(-1, n);
    for (size_t i = 0; i < n; ++i) {
        x1.set(i, double(i % 256));
        a1.set(i, double(1 + i / 256));
        x2.set(i, 255);
        a2.set(i, 0);
    }
    for (bool scalar : {false, true}) {
        vftest::AnyPlane d(-3, n);
        for (size_t first = 0; first < n; first += 4080) {
            const auto at = [first](vftest::AnyPlane& p) {
                return static_cast<unsigned char*>(p.data()) + first * vftest::elementBytes(p.type());
            };
            vftest::runPiece(*op, at(d), at(x1), at(a1), at(x2), at(a2),
                             ISize(int32_t(std::min<size_t>(4080, n - first)), 1), scalar);
        }
        int differ = 0;
        for (size_t i = 0; i < n; ++i) {
            const float cb = float(i % 256) * 0.003921569f, ab = float(1 + i / 256) * 0.003921569f;
            const volatile float bb = cb * ab;
            ASSERT_EQ(float(d.get(i)), bb / ab) << (scalar ? "scalar " : "rows ") << i;
            differ += float(d.get(i)) != cb;
        }
        EXPECT_EQ(differ, 7144) << (scalar ? "scalar" : "rows");
    }
}

} // namespace
