// The linear light operators: every pair of 8-bit colours at full alphas against the exact blend,
// and the worked values of each destination type. The family has no rows: a 16 x 1 piece stores
// what a 1 x 1 piece does, integer ties (rounded up) included; the sum 2 Cs + Cb is rounded before
// 1 is taken off; floats outside 0..1 are limited by B, and saturate into integer destinations.

#include "support/CompositingReference.h"
#include "support/SeparableFamily.h"

#include "compositing/DataProcessing_linear_light.h"
#include "compositing/DataProcessing_overlay.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(LinearLight, EveryPairOfOpaqueEightBitColours)
{
    vftest::expectOpaqueEightBitPairsNear(&createLinearLightProcessing,
                                          vftest::referenceBlend("LinearLight"));
}

TEST(LinearLight, WorkedValuesIntoAnEightBitDestination)
{
    vftest::checkWorked(&createLinearLightProcessing,
                        {
                            // d, x1t, x2t, a2t, x1, a1, x2, a2, opacity, inverted, scalar, rows
                            {-1, -1, -1, -1, 100, 255, 200, 255, 1.0f, false, 245, 245},
                            {-1, -1, -1, -1, 200, 255, 100, 255, 1.0f, false, 145, 145},
                            // No layer colour leaves the backdrop: 128 raises it a step, 127 lowers it.
                            {-1, -1, -1, -1, 100, 255, 128, 255, 1.0f, false, 101, 101},
                            {-1, -1, -1, -1, 0, 255, 128, 255, 1.0f, false, 1, 1},
                            {-1, -1, -1, -1, 100, 255, 127, 255, 1.0f, false, 99, 99},
                            {-1, -1, -1, -1, 255, 255, 127, 255, 1.0f, false, 254, 254},
                            // The limits: t exactly 1, t below 0.
                            {-1, -1, -1, -1, 0, 255, 255, 255, 1.0f, false, 255, 255},
                            {-1, -1, -1, -1, 255, 255, 0, 255, 1.0f, false, 0, 0},
                            {-1, -1, -1, -1, 30, 255, 110, 255, 1.0f, false, 0, 0},
                            {-1, -1, -1, -1, 1, 255, 127, 255, 1.0f, false, 0, 0},
                            {-1, -1, -1, -1, 64, 255, 96, 255, 1.0f, false, 1, 1},
                            {-1, -1, -1, -1, 100, 255, 200, 128, 1.0f, false, 173, 173},
                            {-1, -1, -1, -1, 100, 128, 200, 255, 1.0f, false, 223, 223},
                            {-1, -1, -1, -1, 100, 0, 200, 128, 1.0f, false, 200, 200},
                            // Ties at opacity 0.5, rounded up in every piece: rows would store 172.
                            {-1, -1, -1, -1, 100, 255, 200, 255, 0.5f, false, 173, 173},
                            {-1, -1, -1, -1, 100, 255, 200, 255, 0.5f, true, 172, 172},
                            {-1, -1, -1, -1, 0, 255, 255, 255, 0.5f, false, 128, 128},
                            {-1, -1, -1, -1, 0, 255, 255, 255, 0.5f, true, 127, 127},
                            {-1, -1, -1, -1, 64, 255, 96, 255, 0.5f, false, 33, 33},
                            {-1, -1, -1, -1, 64, 255, 96, 255, 0.5f, true, 32, 32},
                            // A float layer colour is limited by B only; a NaN composite gives 0.
                            {-1, -1, -3, -1, 100, 255, 1.5, 255, 1.0f, false, 255, 255},
                            {-1, -1, -3, -1, 100, 255, -0.5, 255, 1.0f, false, 0, 0},
                            {-1, -1, -3, -1, 100, 255, 0.5, 255, 1.0f, false, 100, 100},
                            {-1, -1, -3, -1, 100, 255, kNaN, 255, 1.0f, false, 0, 0},
                            {-1, -1, -3, -1, 100, 255, kNaN, 255, 1.0f, true, 255, 255},
                        });
}

TEST(LinearLight, WorkedValuesIntoASixteenBitDestination)
{
    vftest::checkWorked(&createLinearLightProcessing,
                        {
                            {-2, -2, -2, -2, 20000, 65535, 40000, 65535, 1.0f, false, 34465, 34465},
                            {-2, -2, -2, -2, 40000, 65535, 20000, 65535, 1.0f, false, 14465, 14465},
                            {-2, -2, -2, -2, 12345, 65535, 54321, 65535, 1.0f, false, 55452, 55452},
                            {-2, -2, -2, -2, 100, 65535, 32768, 65535, 1.0f, false, 101, 101},
                            {-2, -2, -2, -2, 100, 65535, 32767, 65535, 1.0f, false, 99, 99},
                            {-2, -2, -2, -2, 0, 65535, 65535, 65535, 1.0f, false, 65535, 65535},
                            {-2, -2, -2, -2, 65535, 65535, 0, 65535, 1.0f, false, 0, 0},
                            {-2, -2, -2, -2, 30000, 65535, 17767, 65535, 1.0f, false, 0, 0},
                            {-2, -2, -2, -2, 30000, 65535, 17768, 65535, 1.0f, false, 1, 1},
                            {-2, -2, -2, -2, 25700, 65535, 51400, 65535, 1.0f, false, 62965, 62965},
                            {-2, -2, -2, -2, 20000, 65535, 40000, 32768, 1.0f, false, 27233, 27233},
                            {-2, -2, -2, -2, 20000, 32768, 40000, 65535, 1.0f, false, 37232, 37232},
                            {-2, -2, -2, -2, 20000, 0, 40000, 32768, 1.0f, false, 40000, 40000},
                            {-2, -2, -2, -2, 20000, 65535, 40000, 65535, 0.5f, false, 27232, 27232},
                            {-2, -2, -2, -2, 20000, 65535, 40000, 65535, 0.5f, true, 27233, 27233},
                            {-2, -2, -2, -2, 0, 65535, 65535, 65535, 0.5f, false, 32768, 32768},
                            {-2, -2, -2, -2, 0, 65535, 65535, 65535, 0.5f, true, 32767, 32767},
                            // A float backdrop under 16-bit layer colours; t = 1.0000229 is limited.
                            {-2, -3, -2, -2, 0.5, 1.0, 32768, 65535, 1.0f, false, 32769, 32769},
                            {-2, -3, -2, -2, 0.5, 1.0, 32768, 65535, 1.0f, true, 32768, 32768},
                            {-2, -3, -2, -2, 0.5, 1.0, 49152, 65535, 1.0f, false, 65535, 65535},
                            {-2, -3, -2, -2, 0.25, 1.0, 49152, 65535, 1.0f, false, 49153, 49153},
                        });
}

TEST(LinearLight, WorkedValuesIntoAFloatDestination)
{
    vftest::checkWorked(&createLinearLightProcessing,
                        {
                            // 1 + Cb is rounded before 1 is taken off.
                            {-3, -3, -3, -3, 0.1, 1.0, 0.5, 1.0, 1.0f, false, 0.100000024, 0.100000024},
                            {-3, -3, -3, -3, 0.1, 1.0, 0.5, 1.0, 1.0f, true, 0.100000024, 0.100000024},
                            {-3, -3, -3, -3, 0.45, 1.0, 0.3, 1.0, 1.0f, false, 0.0499999523, 0.0499999523},
                            {-3, -3, -3, -3, 0.45, 1.0, 0.3, 1.0, 1.0f, true, 0.0499999523, 0.0499999523},
                            {-3, -3, -3, -3, 0.4, 1.0, 1.5, 1.0, 1.0f, false, 1.0, 1.0},
                            {-3, -3, -3, -3, 0.4, 1.0, -0.5, 1.0, 1.0f, false, 0.0, 0.0},
                            {-3, -3, -3, -3, 0.4, 1.0, kNaN, 1.0, 1.0f, false, kNaN, kNaN},
                        });
}

} // namespace
