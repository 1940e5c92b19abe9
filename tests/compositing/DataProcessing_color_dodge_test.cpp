// The colour dodge operators: every pair of 8-bit colours at full alphas against the exact blend,
// and the worked values of each destination type on both roads (the scalar road of a 1 x 1 piece,
// the rows of a 16 x 1 one): the three branches of the composite (a layer colour below full scale,
// one at full scale, a black backdrop), partial alphas and opacity, the integer ties, floats
// outside 0..1 and NaN; and a group of lanes half transparent.

#include "support/CompositingReference.h"
#include "support/SeparableFamily.h"

#include "compositing/DataProcessing_color_dodge.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const float kNaNf = std::numeric_limits<float>::quiet_NaN();

// Under `inverted` colour dodge composes the complements and so gives colour burn. In 16 bits one
// element either way: in the quotient Cb / (1 - Cs) a layer colour near full scale leaves 1 - Cs
// with the rounding of Cs, which the division magnifies.
TEST(ColorDodge, EveryPairOfOpaqueEightBitColours)
{
    vftest::expectOpaqueEightBitPairsNear(&createColorDodgeProcessing, vftest::referenceBlend("ColorDodge"),
                                          1.0 + 1e-3, vftest::referenceBlend("ColorBurn"));
}

TEST(ColorDodge, WorkedValuesIntoAnEightBitDestination)
{
    vftest::checkWorked(&createColorDodgeProcessing,
                        {
                            // d, x1t, x2t, a2t, x1, a1, x2, a2, opacity, inverted, scalar, rows
                            {-1, -1, -1, -1, 64, 255, 128, 255, 1.0f, false, 129, 129},
                            {-1, -1, -1, -1, 128, 255, 128, 255, 1.0f, false, 255, 255},
                            // A white layer lifts every backdrop above 0 to full scale, not black.
                            {-1, -1, -1, -1, 1, 255, 255, 255, 1.0f, false, 255, 255},
                            {-1, -1, -1, -1, 77, 255, 255, 255, 1.0f, false, 255, 255},
                            {-1, -1, -1, -1, 0, 255, 255, 255, 1.0f, false, 0, 0},
                            {-1, -1, -1, -1, 100, 255, 100, 255, 1.0f, false, 165, 165},
                            {-1, -1, -1, -1, 100, 255, 100, 255, 1.0f, true, 0, 0},
                            {-1, -1, -1, -1, 200, 255, 50, 255, 1.0f, false, 249, 249},
                            {-1, -1, -1, -1, 153, 112, 118, 240, 1.0f, false, 177, 177},
                            {-1, -1, -1, -1, 100, 255, 128, 255, 0.5f, false, 150, 150},
                            {-1, -1, -1, -1, 100, 255, 128, 255, 0.5f, true, 50, 50},
                            // v = 8.5: the scalar road rounds up, the rows to even.
                            {-1, -1, -1, -1, 5, 255, 105, 255, 1.0f, false, 9, 8},
                            // A 16-bit backdrop of 129: kept under both alphas 0, composed under a
                            // covering backdrop alpha alone.
                            {-1, -2, -2, -2, 129, 0, 7, 0, 1.0f, false, 0, 0},
                            {-1, -2, -2, -2, 129, 65535, 7, 0, 1.0f, false, 1, 1},
                            // Floats outside 0..1 saturate, kept backdrops included, and a NaN
                            // composite gives 0, on both roads.
                            {-1, -3, -3, -3, 1.5, 0.0, 0.4, 0.0, 1.0f, false, 255, 255},
                            {-1, -3, -3, -3, 1.5, 1.0, 0.4, 1.0, 1.0f, false, 255, 255},
                            {-1, -3, -3, -3, -0.5, 1.0, 0.4, 1.0, 1.0f, false, 0, 0},
                            {-1, -1, -3, -1, 100, 255, kNaN, 255, 1.0f, false, 0, 0},
                            {-1, -1, -3, -1, 100, 255, kNaN, 255, 1.0f, true, 255, 255},
                            // A NaN opacity counts as 0: the backdrop stays.
                            {-1, -1, -1, -1, 200, 255, 100, 255, kNaNf, false, 200, 200},
                        });
}

TEST(ColorDodge, WorkedValuesIntoASixteenBitDestination)
{
    vftest::checkWorked(&createColorDodgeProcessing,
                        {
                            // v = 32768.5 in single precision.
                            {-2, -2, -2, -2, 16384, 65535, 32768, 65535, 1.0f, false, 32769, 32768},
                            {-2, -2, -2, -2, 16384, 65535, 32768, 65535, 1.0f, true, 0, 0},
                            {-2, -2, -2, -2, 47668, 65535, 14663, 65535, 1.0f, false, 61407, 61407},
                            // v = 10626.5.
                            {-2, -2, -2, -2, 5762, 65535, 30000, 65535, 1.0f, false, 10627, 10626},
                            {-2, -3, -3, -3, 1.5, 0.0, 0.4, 0.0, 1.0f, false, 65535, 65535},
                            {-2, -3, -3, -3, 1.5, 1.0, 0.4, 1.0, 1.0f, false, 65535, 65535},
                            {-2, -2, -3, -2, 1000, 65535, kNaN, 65535, 1.0f, false, 0, 0},
                        });
}

TEST(ColorDodge, WorkedValuesIntoAFloatDestination)
{
    vftest::checkWorked(&createColorDodgeProcessing,
                        {
                            {-3, -3, -3, -3, 0.25, 1.0, 0.5, 1.0, 1.0f, false, 0.5, 0.5},
                            {-3, -3, -3, -3, 0.5, 1.0, 0.5, 1.0, 1.0f, false, 1.0, 1.0},
                            {-3, -3, -3, -3, 0.25, 1.0, 0.5, 1.0, 0.5f, false, 0.375, 0.375},
                            {-3, -3, -3, -3, 0.25, 1.0, 0.5, 1.0, 0.5f, true, 0.125, 0.125},
                            {-3, -3, -3, -3, 0.0, 1.0, 1.0, 1.0, 1.0f, false, 0.0, 0.0},
                            {-3, -3, -3, -3, 0.3, 1.0, kNaN, 1.0, 1.0f, false, kNaN, kNaN},
                            {-3, -3, -3, -3, 0.3, 0.0, kNaN, 0.0, 1.0f, false, 0.3, 0.3},
                        });
}

// Lanes 0-7 with both alphas 0 over a backdrop of 128, lanes 8-15 an opaque 100 under 50: the
// transparent lanes keep the backdrop while the others compose, in each destination type.
TEST(ColorDodge, AGroupOfTransparentAndOpaqueLanes)
{
    struct Case {
        int d;
        bool inverted;
        double kept, composed;
    };
    const Case cases[] = {
        {-1, false, 128, 124}, {-1, true, 128, 0}, {-2, false, 32896, 31968}, {-2, true, 32896, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "d " << c.d << (c.inverted ? " inverted" : ""));
        auto op = createColorDodgeProcessing(c.d, -1, -1, -1, -1);
        ASSERT_TRUE(op);
        vftest::combinerFields(*op).inverted = c.inverted ? 1 : 0;
        vftest::AnyPlane d(c.d, 16), x1(-1, 16), a1(-1, 16), x2(-1, 16), a2(-1, 16);
        for (size_t i = 0; i < 16; ++i) {
            const bool opaque = i >= 8;
            x1.set(i, opaque ? 100 : 128);
            a1.set(i, opaque ? 255 : 0);
            x2.set(i, 50);
            a2.set(i, opaque ? 255 : 0);
        }
        vftest::runPiece(*op, d.data(), x1.data(), a1.data(), x2.data(), a2.data(), ISize(16, 1), false);
        for (size_t i = 0; i < 16; ++i)
            EXPECT_EQ(d.get(i), i < 8 ? c.kept : c.composed) << "lane " << i;
    }
}

} // namespace
