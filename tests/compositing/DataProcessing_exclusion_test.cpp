// The exclusion operators: every pair of 8-bit colours at full alphas against the exact blend, the
// worked values of each destination type on both roads (the scalar road of a 1 x 1 piece, the rows
// of a 16 x 1 one).

#include "support/SeparableFamily.h"

#include "compositing/DataProcessing_exclusion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Opaque 8-bit colours at opacity 1: the blend itself, rounded to the destination's grid (a tie may
// go either way, and single precision moves a 16-bit value by a hundredth), in 8 and 16 bits. Exclusion is
// its own dual, B(1 - Cb, 1 - Cs) = B(Cb, Cs), so under `inverted` the store is the complement of the same
// blend.
TEST(Exclusion, EveryPairOfOpaqueEightBitColours)
{
    for (int d : {-1, -2})
        for (bool inverted : {false, true}) {
            auto op = createExclusionProcessing(d, -1, -1, -1, -1);
            ASSERT_TRUE(op);
            vftest::combinerFields(*op).inverted = inverted ? 1 : 0;
            const double full = vftest::fullScaleOf(d), bound = 0.5 + std::max(1e-3, full * 2e-7);
            for (bool scalar : {false, true}) {
                const vftest::AnyPlane out = vftest::opaqueEightBitPairs(*op, d, scalar);
                int wrong = 0;
                for (size_t i = 0; i < 65536; ++i) {
                    const double cb = double(i >> 8) / 255, cs = double(i & 255) / 255;
                    const double b = (cb + cs - 2 * cb * cs) * full;
                    const double got = inverted ? full - out.get(i) : out.get(i);
                    if (std::abs(got - b) > bound && wrong++ < 3)
                        ADD_FAILURE()
                            << "d " << d << (inverted ? " inverted " : " ") << (scalar ? "scalar " : "rows ")
                            << (i >> 8) << " and " << (i & 255) << ": " << out.get(i) << " for " << b;
                }
                ASSERT_EQ(wrong, 0);
            }
        }
}

TEST(Exclusion, WorkedValuesIntoAnEightBitDestination)
{
    vftest::checkWorked(
        &createExclusionProcessing,
        {
            // d, x1t, x2t, a2t, x1, a1, x2, a2, opacity, inverted, scalar, rows
            {-1, -1, -1, -1, 255, 255, 255, 255, 1.0f, false, 0, 0},
            {-1, -1, -1, -1, 200, 255, 100, 255, 1.0f, false, 143, 143},
            {-1, -1, -1, -1, 255, 255, 0, 255, 1.0f, false, 255, 255},
            {-1, -1, -1, -1, 255, 255, 0, 255, 1.0f, true, 0, 0},
            {-1, -1, -1, -1, 0, 255, 255, 255, 1.0f, true, 0, 0},
            {-1, -1, -1, -1, 0, 255, 255, 255, 0.5f, false, 128, 128},
            // 190.5 and 130.5: the rows round to even, the scalar road up.
            {-1, -1, -1, -1, 202, 128, 85, 19, 1.0f, false, 191, 190},
            {-1, -1, -1, -1, 179, 213, 145, 222, 1.0f, false, 131, 130},
            // Opacity 0 and a NaN opacity leave the backdrop, whatever its alpha.
            {-1, -1, -1, -1, 77, 31, 200, 255, 0.0f, true, 77, 77},
            {-1, -1, -1, -1, 123, 200, 50, 255, float(kNaN), false, 123, 123},
            // Both alphas 0: the backdrop converted from its own type.
            {-1, -2, -1, -1, 128, 0, 9, 0, 1.0f, false, 0, 0},
            {-1, -2, -1, -1, 128, 0, 9, 0, 1.0f, true, 1, 1},
            {-1, -3, -1, -1, 0.5, 0, 9, 0, 1.0f, false, 128, 128},
            {-1, -3, -1, -1, 0.5, 0, 9, 0, 1.0f, true, 127, 127},
            // Floats outside 0..1 saturate, a NaN composite gives 0 on both roads (the rows once
            // stored full scale for it, the scalar road the low bits of the wrapped value).
            {-1, -3, -3, -3, 2.0, 1.0, 0.0, 0.5, 1.0f, false, 255, 255},
            {-1, -3, -3, -3, -2.0, 1.0, 0.0, 0.5, 1.0f, false, 0, 0},
            {-1, -1, -3, -1, 100, 255, kNaN, 255, 1.0f, false, 0, 0},
            {-1, -1, -3, -1, 100, 255, kNaN, 255, 1.0f, true, 255, 255},
        });
}

TEST(Exclusion, WorkedValuesIntoASixteenBitDestination)
{
    vftest::checkWorked(&createExclusionProcessing,
                        {
                            {-2, -1, -1, -1, 102, 255, 153, 255, 1.0f, false, 34078, 34078},
                            {-2, -1, -1, -1, 102, 255, 153, 255, 1.0f, true, 31457, 31457},
                            // 32767.5: a tie that both roads take to 32768.
                            {-2, -3, -3, -3, 0.5, 1.0, 0.5, 1.0, 1.0f, false, 32768, 32768},
                            {-2, -1, -1, -1, 171, 0, 9, 0, 1.0f, false, 43947, 43947},
                            {-2, -1, -1, -1, 171, 0, 9, 0, 1.0f, true, 43947, 43947},
                            {-2, -3, -1, -1, 0.5, 0, 9, 0, 1.0f, false, 32768, 32768},
                            {-2, -3, -1, -1, 0.5, 0, 9, 0, 1.0f, true, 32767, 32767},
                            {-2, -2, -3, -2, 1000, 65535, kNaN, 65535, 1.0f, false, 0, 0},
                        });
}

TEST(Exclusion, WorkedValuesIntoAFloatDestination)
{
    vftest::checkWorked(&createExclusionProcessing,
                        {
                            {-3, -3, -3, -3, 0.2, 1.0, 0.9, 1.0, 1.0f, false, 0.74, 0.74},
                            {-3, -3, -3, -3, 0.2, 1.0, 0.9, 1.0, 1.0f, true, 0.25999999, 0.25999999},
                            // Floats are not clamped into a float destination.
                            {-3, -3, -3, -3, -2.0, 1.0, 0.0, 0.5, 1.0f, false, -2.0, -2.0},
                            {-3, -3, -3, -3, 0.5, 1.0, kNaN, 1.0, 1.0f, false, kNaN, kNaN},
                            {-3, -3, -3, -3, 0.5, 1.0, kNaN, 1.0, 1.0f, true, kNaN, kNaN},
                            // The blend term's doubled product below the smallest normal float: the scalar
                            // road doubles Ps before the product, the rows the product itself.
                            {-3, -3, -3, -3, -9.99999968e-21, 1.0, 9.99999968e-21, 1.0, 1.0f, false,
                             2.00000323e-40, 1.99998922e-40},
                        });
}

} // namespace
