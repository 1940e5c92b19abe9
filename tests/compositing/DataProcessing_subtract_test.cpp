// The subtract operators: worked values of each destination type on both roads (the scalar road
// of a 1 x 1 piece, the rows of a 16 x 1 one), with the ties where the two roads part, the kept
// backdrop where nothing covers an element, and the saturation of floats outside 0..1 and of NaN.

#include "support/SeparableFamily.h"

#include "compositing/DataProcessing_subtract.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Subtract, WorkedValuesIntoAnEightBitDestination)
{
    vftest::checkWorked(
        &createSubtractProcessing,
        {
            // d, x1t, x2t, a2t, x1, a1, x2, a2, opacity, inverted, scalar, rows
            {-1, -1, -1, -1, 200, 255, 100, 255, 1.0f, false, 100, 100},
            {-1, -1, -1, -1, 100, 255, 200, 255, 1.0f, false, 0, 0},
            {-1, -1, -1, -1, 200, 0, 100, 255, 1.0f, false, 100, 100},
            {-1, -1, -1, -1, 200, 255, 100, 128, 1.0f, false, 150, 150},
            {-1, -1, -1, -1, 200, 255, 100, 255, 0.5f, false, 150, 150},
            {-1, -1, -1, -1, 200, 255, 100, 255, 1.0f, true, 255, 255},
            {-1, -1, -1, -1, 200, 255, 50, 255, 1.0f, false, 150, 150},
            {-1, -1, -1, -1, 50, 255, 200, 255, 1.0f, true, 105, 105},
            // q = 2.5 and 8.5: the rows round to even, the scalar road up; 0.5 likewise.
            {-1, -1, -1, -1, 5, 255, 200, 255, 0.5f, false, 3, 2},
            {-1, -1, -1, -1, 1, 255, 3, 255, 0.5f, false, 1, 0},
            {-1, -1, -1, -1, 9, 255, 1, 255, 0.5f, false, 9, 8},
            // A transparent layer leaves every backdrop byte, in either mode.
            {-1, -1, -1, -1, 77, 255, 3, 0, 1.0f, false, 77, 77},
            {-1, -1, -1, -1, 77, 255, 3, 0, 1.0f, true, 77, 77},
            // Both alphas 0: the backdrop converted from its own type.
            {-1, -2, -1, -1, 0x8080, 0, 7, 0, 1.0f, false, 128, 128},
            {-1, -2, -1, -1, 128, 0, 7, 0, 1.0f, true, 1, 1},
            {-1, -3, -1, -1, 1.0, 0, 7, 0, 1.0f, false, 255, 255},
            {-1, -3, -1, -1, 0.5, 0, 7, 0, 1.0f, true, 127, 127},
            // Floats outside 0..1 saturate where the bare conversion kept the low byte (127, 129).
            {-1, -3, -1, -1, 1.5, 0, 7, 0, 1.0f, false, 255, 255},
            {-1, -3, -1, -1, -0.5, 0, 7, 0, 1.0f, false, 0, 0},
            // A NaN layer colour where something covers: 0 on both roads (the rows once stored 255).
            {-1, -1, -3, -1, 100, 255, kNaN, 255, 1.0f, false, 0, 0},
            {-1, -1, -3, -1, 100, 255, kNaN, 255, 1.0f, true, 255, 255},
            {-1, -1, -3, -1, 100, 0, kNaN, 0, 1.0f, false, 100, 100},
            // A NaN opacity counts as 0: the backdrop, also half covered.
            {-1, -1, -1, -1, 123, 200, 50, 255, float(kNaN), false, 123, 123},
            {-1, -1, -1, -1, 123, 200, 50, 255, float(kNaN), true, 123, 123},
        });
}

TEST(Subtract, WorkedValuesIntoASixteenBitDestination)
{
    vftest::checkWorked(&createSubtractProcessing,
                        {
                            {-2, -2, -2, -2, 40000, 65535, 10000, 65535, 1.0f, false, 30000, 30000},
                            {-2, -2, -2, -2, 40000, 65535, 10000, 65535, 1.0f, true, 65535, 65535},
                            {-2, -2, -2, -2, 65535, 65535, 0, 65535, 1.0f, false, 65535, 65535},
                            {-2, -2, -2, -2, 65535, 65535, 0, 65535, 1.0f, true, 65535, 65535},
                            {-2, -2, -2, -2, 50000, 65535, 20000, 65535, 0.5f, false, 40000, 40000},
                            {-2, -2, -2, -2, 50000, 65535, 20000, 32768, 1.0f, false, 40000, 40000},
                            {-2, -1, -1, -1, 204, 255, 51, 255, 1.0f, false, 39321, 39321},
                            // v = 49150.5 exactly.
                            {-2, -1, -1, -1, 192, 255, 255, 1, 1.0f, false, 49151, 49150},
                            {-2, -1, -1, -1, 200, 0, 7, 0, 1.0f, false, 51400, 51400},
                            {-2, -1, -1, -1, 200, 0, 7, 0, 1.0f, true, 51400, 51400},
                            {-2, -3, -1, -1, 0.25, 0, 7, 0, 1.0f, true, 16384, 16384},
                            {-2, -3, -1, -1, 0.5, 0, 7, 0, 1.0f, true, 32767, 32767},
                            {-2, -3, -1, -1, 0.3, 0, 7, 0, 1.0f, false, 19661, 19660},
                            {-2, -3, -1, -1, 0.3, 0, 7, 0, 1.0f, true, 19660, 19661},
                            // Out of range and NaN saturate (the bare conversion: 32767, 49153, 0).
                            {-2, -3, -1, -1, 1.5, 0, 7, 0, 1.0f, false, 65535, 65535},
                            {-2, -3, -1, -1, -0.25, 0, 7, 0, 1.0f, false, 0, 0},
                            {-2, -3, -1, -1, 2.0, 0, 7, 0, 1.0f, true, 65535, 65535},
                            {-2, -3, -1, -1, kNaN, 0, 7, 0, 1.0f, true, 65535, 65535},
                            {-2, -2, -3, -2, 1000, 65535, kNaN, 65535, 1.0f, false, 0, 0},
                            {-2, -2, -3, -2, 1000, 65535, kNaN, 65535, 1.0f, true, 65535, 65535},
                        });
}

TEST(Subtract, WorkedValuesIntoAFloatDestination)
{
    vftest::checkWorked(&createSubtractProcessing,
                        {
                            {-3, -3, -3, -3, 0.8, 1.0, 0.3, 1.0, 1.0f, false, 0.5, 0.5},
                            {-3, -3, -3, -3, 0.3, 1.0, 0.8, 1.0, 1.0f, false, 0.0, 0.0},
                            {-3, -3, -3, -3, 0.8, 1.0, 0.3, 1.0, 1.0f, true, 1.0, 1.0},
                            {-3, -1, -1, -1, 200, 128, 50, 64, 1.0f, false, 0.627635717, 0.627635717},
                            {-3, -1, -1, -1, 200, 128, 50, 64, 1.0f, true, 0.710376441, 0.710376441},
                            {-3, -1, -1, -1, 200, 128, 50, 64, 0.5f, false, 0.697300792, 0.697300792},
                            {-3, -3, -3, -3, -0.5, 1.0, 0.3, 0.5, 1.0f, false, -0.25, -0.25},
                            {-3, -3, -3, -3, 1.5, 1.0, 0.3, 0.0, 1.0f, false, 1.0, 1.0},
                            // Ao = -0.6 and co = -1.0.
                            {-3, -3, -3, -3, 1.0, -1.0, 0.0, 0.2, 1.0f, false, 1.66666663, 1.66666663},
                            {-3, -1, -1, -1, 255, 0, 7, 0, 1.0f, false, 1.0, 1.0},
                            {-3, -2, -1, -1, 65535, 0, 7, 0, 1.0f, true, 1.0, 1.0},
                            {-3, -1, -1, -1, 1, 0, 7, 0, 1.0f, true, 0.00392150879, 0.00392150879},
                            {-3, -3, -3, -3, 1e-30, 0, 7, 0, 1.0f, true, 0.0, 0.0},
                            {-3, -3, -3, -3, 1e-30, 0, 7, 0, 1.0f, false, 1e-30, 1e-30},
                            {-3, -3, -3, -3, 0.5, 1.0, kNaN, 1.0, 1.0f, false, kNaN, kNaN},
                        });
}

} // namespace
