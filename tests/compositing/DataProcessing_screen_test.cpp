// The screen operators: every pair of 8-bit colours at full alphas against the exact blend, and
// the worked values of each destination type on both roads (the scalar road of a 1 x 1 piece, the
// rows of a 16 x 1 one): the ends of the blend, partial alphas and opacity, mixed element types,
// the integer ties, kept backdrops, floats outside 0..1, NaN and a NaN opacity.

#include "support/CompositingReference.h"
#include "support/SeparableFamily.h"

#include "compositing/DataProcessing_screen.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const float kNaNf = std::numeric_limits<float>::quiet_NaN();

// Under `inverted` screen composes the complements and so gives multiply.
TEST(Screen, EveryPairOfOpaqueEightBitColours)
{
    vftest::expectOpaqueEightBitPairsNear(&createScreenProcessing, vftest::referenceBlend("Screen"),
                                          0.5 + 65535 * 2e-7, vftest::referenceBlend("Multiply"));
}

TEST(Screen, WorkedValuesIntoAnEightBitDestination)
{
    vftest::checkWorked(&createScreenProcessing,
                        {
                            // d, x1t, x2t, a2t, x1, a1, x2, a2, opacity, inverted, scalar, rows
                            {-1, -1, -1, -1, 128, 255, 128, 255, 1.0f, false, 192, 192},
                            {-1, -1, -1, -1, 128, 255, 128, 255, 1.0f, true, 64, 64},
                            // Under `inverted` the complements give x = 1, which reaches Ao.
                            {-1, -1, -1, -1, 0, 255, 0, 255, 1.0f, false, 0, 0},
                            {-1, -1, -1, -1, 0, 255, 0, 255, 1.0f, true, 0, 0},
                            {-1, -1, -1, -1, 200, 128, 100, 128, 1.0f, false, 174, 174},
                            {-1, -1, -1, -1, 200, 128, 100, 128, 1.0f, true, 126, 126},
                            {-1, -1, -1, -1, 100, 255, 100, 255, 1.0f, false, 161, 161},
                            {-1, -1, -1, -1, 100, 255, 100, 255, 1.0f, true, 39, 39},
                            {-1, -1, -1, -1, 200, 255, 50, 255, 1.0f, false, 211, 211},
                            {-1, -1, -1, -1, 200, 255, 50, 255, 1.0f, true, 39, 39},
                            {-1, -1, -1, -1, 0, 255, 255, 255, 0.5f, false, 128, 128},
                            {-1, -1, -1, -1, 0, 255, 255, 255, 0.5f, true, 0, 0},
                            {-1, -1, -1, -1, 13, 0, 200, 255, 1.0f, false, 200, 200},
                            // 252.5: the scalar road rounds up, the rows to even.
                            {-1, -1, -1, -1, 254, 128, 250, 255, 1.0f, false, 253, 252},
                            // A layer alpha of 0 over a covered backdrop gives the backdrop.
                            {-1, -1, -1, -1, 77, 200, 9, 0, 1.0f, true, 77, 77},
                            // Both alphas 0: a 16-bit backdrop to 8 bits, in both modes.
                            {-1, -2, -1, -1, 0, 0, 9, 0, 1.0f, false, 0, 0},
                            {-1, -2, -1, -1, 128, 0, 9, 0, 1.0f, false, 0, 0},
                            {-1, -2, -1, -1, 129, 0, 9, 0, 1.0f, false, 0, 0},
                            {-1, -2, -1, -1, 130, 0, 9, 0, 1.0f, false, 1, 1},
                            {-1, -2, -1, -1, 386, 0, 9, 0, 1.0f, false, 1, 1},
                            {-1, -2, -1, -1, 387, 0, 9, 0, 1.0f, false, 2, 2},
                            {-1, -2, -1, -1, 65535, 0, 9, 0, 1.0f, false, 255, 255},
                            {-1, -2, -1, -1, 0, 0, 9, 0, 1.0f, true, 0, 0},
                            {-1, -2, -1, -1, 128, 0, 9, 0, 1.0f, true, 1, 1},
                            {-1, -2, -1, -1, 129, 0, 9, 0, 1.0f, true, 1, 1},
                            {-1, -2, -1, -1, 130, 0, 9, 0, 1.0f, true, 1, 1},
                            {-1, -2, -1, -1, 386, 0, 9, 0, 1.0f, true, 2, 2},
                            {-1, -2, -1, -1, 387, 0, 9, 0, 1.0f, true, 2, 2},
                            {-1, -2, -1, -1, 65535, 0, 9, 0, 1.0f, true, 255, 255},
                            {-1, -2, -1, -1, 32896, 0, 9, 0, 1.0f, true, 128, 128},
                            {-1, -3, -1, -1, 0.5, 0.0, 9, 0, 1.0f, false, 128, 128},
                            {-1, -3, -1, -1, 0.5, 0.0, 9, 0, 1.0f, true, 127, 127},
                            // Floats outside 0..1 saturate, kept backdrops included, and a NaN
                            // composite gives 0, on both roads (the rows used to store full scale).
                            {-1, -3, -1, -1, 1.2, 0.0, 9, 0, 1.0f, false, 255, 255},
                            {-1, -3, -3, -3, -0.5, 1.0, -0.5, 1.0, 1.0f, false, 0, 0},
                            {-1, -3, -3, -3, 1.5, 1.0, 0.5, 0.5, 1.0f, true, 255, 255},
                            {-1, -1, -3, -1, 100, 255, kNaN, 255, 1.0f, false, 0, 0},
                            {-1, -1, -3, -1, 100, 255, kNaN, 255, 1.0f, true, 255, 255},
                            // A NaN opacity counts as 0: the backdrop stays.
                            {-1, -1, -1, -1, 200, 255, 100, 255, kNaNf, false, 200, 200},
                        });
}

TEST(Screen, WorkedValuesIntoASixteenBitDestination)
{
    vftest::checkWorked(&createScreenProcessing,
                        {
                            {-2, -2, -2, -2, 25700, 65535, 25700, 65535, 1.0f, false, 41322, 41322},
                            {-2, -2, -2, -2, 25700, 65535, 25700, 65535, 1.0f, true, 10078, 10078},
                            {-2, -2, -2, -2, 12345, 0, 9, 0, 1.0f, true, 12345, 12345},
                            {-2, -1, -1, -1, 200, 0, 9, 0, 1.0f, true, 51400, 51400},
                            // A full backdrop alpha under a layer alpha of 0 keeps every backdrop.
                            {-2, -2, -2, -2, 65535, 65535, 9, 0, 1.0f, false, 65535, 65535},
                            {-2, -1, -1, -1, 201, 255, 9, 0, 1.0f, false, 51657, 51657},
                            {-2, -3, -1, -1, 0.5, 0.0, 9, 0, 1.0f, false, 32768, 32768},
                            {-2, -3, -1, -1, 0.5, 0.0, 9, 0, 1.0f, true, 32767, 32767},
                            {-2, -3, -1, -1, -0.25, 0.0, 9, 0, 1.0f, false, 0, 0},
                            {-2, -2, -3, -2, 1000, 65535, kNaN, 65535, 1.0f, false, 0, 0},
                        });
}

TEST(Screen, WorkedValuesIntoAFloatDestination)
{
    vftest::checkWorked(&createScreenProcessing,
                        {
                            {-3, -3, -3, -3, 0.5, 1.0, 0.5, 1.0, 1.0f, false, 0.75, 0.75},
                            {-3, -3, -3, -3, 0.5, 1.0, 0.5, 1.0, 1.0f, true, 0.25, 0.25},
                            {-3, -1, -1, -1, 1, 0, 9, 0, 1.0f, false, 0.003921569, 0.003921569},
                            {-3, -1, -1, -1, 1, 0, 9, 0, 1.0f, true, 0.0039215087890625, 0.0039215087890625},
                            {-3, -2, -2, -2, 1, 0, 9, 0, 1.0f, false, 1.5259022e-05, 1.5259022e-05},
                            {-3, -2, -2, -2, 1, 0, 9, 0, 1.0f, true, 1.0 / 65536, 1.0 / 65536},
                            {-3, -3, -3, -3, 1e-8, 0.0, 0.5, 0.0, 1.0f, false, 1e-8, 1e-8},
                            {-3, -3, -3, -3, 1e-8, 0.0, 0.5, 0.0, 1.0f, true, 0.0, 0.0},
                            // Not clamped.
                            {-3, -3, -3, -3, -0.5, 1.0, 0.0, 1.0, 1.0f, false, -0.5, -0.5},
                            {-3, -3, -3, -3, 1.5, 1.0, 0.5, 1.0, 1.0f, true, 0.75, 0.75},
                            // A NaN composite gives NaN on both roads (the rows used to store 1).
                            {-3, -3, -3, -3, 0.3, 1.0, kNaN, 1.0, 1.0f, false, kNaN, kNaN},
                            {-3, -3, -3, -3, 0.3, 1.0, 0.5, kNaN, 1.0f, true, kNaN, kNaN},
                            {-3, -3, -3, -3, 0.3, 1.0, kNaN, 0.0, 1.0f, false, kNaN, kNaN},
                            {-3, -3, -3, -3, kNaN, 0.0, 0.5, 0.0, 1.0f, false, kNaN, kNaN},
                        });
}

} // namespace
