// The colour burn operators: every pair of 8-bit colours at full alphas against the exact blend,
// and the worked values of each destination type on both roads (the scalar road of a 1 x 1 piece,
// the rows of a 16 x 1 one): the ends of the blend (a backdrop at full scale, a black layer),
// partial alphas and opacity, mixed element types, the integer ties, floats outside 0..1, NaN and
// a NaN opacity.

#include "support/CompositingReference.h"
#include "support/SeparableFamily.h"

#include "compositing/DataProcessing_color_burn.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const float kNaNf = std::numeric_limits<float>::quiet_NaN();

// Under `inverted` colour burn composes the complements and so gives colour dodge. In 16 bits one
// element either way: in the quotient (1 - Cb) / Cs a backdrop near full scale leaves 1 - Cb
// with the rounding of Cb, which a small layer colour magnifies.
TEST(ColorBurn, EveryPairOfOpaqueEightBitColours)
{
    vftest::expectOpaqueEightBitPairsNear(&createColorBurnProcessing, vftest::referenceBlend("ColorBurn"),
                                          1.0 + 1e-3, vftest::referenceBlend("ColorDodge"));
}

TEST(ColorBurn, WorkedValuesIntoAnEightBitDestination)
{
    vftest::checkWorked(&createColorBurnProcessing,
                        {
                            // d, x1t, x2t, a2t, x1, a1, x2, a2, opacity, inverted, scalar, rows
                            {-1, -1, -1, -1, 200, 255, 100, 255, 1.0f, false, 115, 115},
                            {-1, -1, -1, -1, 200, 255, 100, 255, 1.0f, true, 255, 255},
                            // A black layer keeps only a white backdrop white.
                            {-1, -1, -1, -1, 255, 255, 0, 255, 1.0f, false, 255, 255},
                            {-1, -1, -1, -1, 254, 255, 0, 255, 1.0f, false, 0, 0},
                            {-1, -1, -1, -1, 0, 255, 255, 255, 1.0f, false, 0, 0},
                            {-1, -1, -1, -1, 128, 255, 128, 255, 1.0f, false, 2, 2},
                            {-1, -1, -1, -1, 255, 255, 255, 255, 1.0f, false, 255, 255},
                            {-1, -1, -1, -1, 100, 255, 255, 255, 1.0f, false, 100, 100},
                            // Opacity and partial alphas.
                            {-1, -1, -1, -1, 200, 255, 100, 255, 0.5f, false, 157, 157},
                            {-1, -1, -1, -1, 200, 255, 100, 128, 1.0f, false, 157, 157},
                            {-1, -1, -1, -1, 200, 128, 100, 255, 1.0f, false, 107, 107},
                            {-1, -1, -1, -1, 200, 0, 100, 255, 1.0f, false, 100, 100},
                            {-1, -1, -1, -1, 200, 255, 100, 0, 1.0f, false, 200, 200},
                            // R = 154.5: the scalar road rounds up, the rows to even.
                            {-1, -1, -1, -1, 80, 80, 230, 130, 1.0f, false, 155, 154},
                            // Mixed types.
                            {-1, -2, -1, -1, 51400, 65535, 100, 255, 1.0f, false, 115, 115},
                            // Both alphas 0: the backdrop converted from its own type.
                            {-1, -1, -1, -1, 77, 0, 9, 0, 1.0f, true, 77, 77},
                            {-1, -2, -1, -1, 129, 0, 9, 0, 1.0f, false, 0, 0},
                            {-1, -2, -1, -1, 129, 0, 9, 0, 1.0f, true, 1, 1},
                            {-1, -3, -3, -3, 0.5, 0.0, 0.2, 0.0, 1.0f, false, 128, 128},
                            {-1, -3, -3, -3, 0.5, 0.0, 0.2, 0.0, 1.0f, true, 127, 127},
                            // Floats outside 0..1 saturate, kept backdrops included, and a NaN
                            // composite gives 0, on both roads.
                            {-1, -3, -3, -3, 1.5, 0.0, 0.4, 0.0, 1.0f, false, 255, 255},
                            {-1, -3, -3, -3, -0.25, 0.0, 0.4, 0.0, 1.0f, false, 0, 0},
                            {-1, -3, -3, -3, 1.5, 1.0, 0.4, 1.0, 1.0f, false, 255, 255},
                            {-1, -3, -3, -3, -0.5, 1.0, 0.4, 1.0, 1.0f, false, 0, 0},
                            {-1, -1, -3, -1, 100, 255, kNaN, 255, 1.0f, false, 0, 0},
                            {-1, -1, -3, -1, 100, 255, kNaN, 255, 1.0f, true, 255, 255},
                            // A NaN opacity counts as 0: the backdrop stays.
                            {-1, -1, -1, -1, 200, 255, 100, 255, kNaNf, false, 200, 200},
                        });
}

TEST(ColorBurn, WorkedValuesIntoASixteenBitDestination)
{
    vftest::checkWorked(&createColorBurnProcessing,
                        {
                            {-2, -2, -2, -2, 51400, 65535, 25700, 65535, 1.0f, false, 29491, 29491},
                            {-2, -2, -2, -2, 51400, 65535, 25700, 65535, 1.0f, true, 65535, 65535},
                            {-2, -2, -2, -2, 65535, 65535, 0, 65535, 1.0f, false, 65535, 65535},
                            {-2, -2, -2, -2, 65534, 65535, 0, 65535, 1.0f, false, 0, 0},
                            // R = 39706.5.
                            {-2, -1, -1, -1, 80, 80, 230, 130, 1.0f, false, 39707, 39706},
                            {-2, -1, -1, -1, 77, 0, 9, 0, 1.0f, false, 19789, 19789},
                            {-2, -3, -3, -3, 0.5, 0.0, 0.2, 0.0, 1.0f, false, 32768, 32768},
                            {-2, -3, -3, -3, 0.5, 0.0, 0.2, 0.0, 1.0f, true, 32767, 32767},
                            {-2, -3, -3, -3, 1.5, 0.0, 0.2, 0.0, 1.0f, false, 65535, 65535},
                            {-2, -3, -3, -3, -0.25, 0.0, 0.2, 0.0, 1.0f, false, 0, 0},
                            {-2, -2, -3, -2, 1000, 65535, kNaN, 65535, 1.0f, false, 0, 0},
                        });
}

TEST(ColorBurn, WorkedValuesIntoAFloatDestination)
{
    vftest::checkWorked(&createColorBurnProcessing,
                        {
                            {-3, -3, -3, -3, 0.8, 1.0, 0.4, 1.0, 1.0f, false, 0.5, 0.5},
                            {-3, -3, -3, -3, 0.8, 1.0, 0.4, 1.0, 1.0f, true, 1.0, 1.0},
                            {-3, -3, -3, -3, 0.3, 1.0, 0.0, 1.0, 1.0f, false, 0.0, 0.0},
                            // Only a backdrop of exactly 1 passes the full-scale test under a black layer.
                            {-3, -3, -3, -3, 1.0, 1.0, 0.0, 1.0, 1.0f, false, 1.0, 1.0},
                            {-3, -3, -3, -3, 0.99999994, 1.0, 0.0, 1.0, 1.0f, false, 0.0, 0.0},
                            {-3, -3, -3, -3, 1.0000001, 1.0, 0.0, 1.0, 1.0f, false, 0.0, 0.0},
                            // Not clamped.
                            {-3, -3, -3, -3, -1.0, 1.0, 0.5, 0.5, 1.0f, false, -0.5, -0.5},
                            {-3, -3, -3, -3, -1.0, 1.0, 0.5, 0.5, 1.0f, true, 0.0, 0.0},
                            {-3, -3, -3, -3, 0.1, 0.0, 0.5, 0.0, 1.0f, false, 0.1, 0.1},
                            {-3, -3, -3, -3, 0.1, 0.0, 0.5, 0.0, 1.0f, true, 0.100000024, 0.100000024},
                            {-3, -2, -2, -2, 51400, 65535, 25700, 65535, 1.0f, false, 0.45000005, 0.45000005},
                            {-3, -1, -1, -1, 77, 0, 9, 0, 1.0f, false, 0.3019608, 0.3019608},
                            {-3, -1, -1, -1, 77, 0, 9, 0, 1.0f, true, 0.30196077, 0.30196077},
                            // (Cb x Ab) / Ab under a layer alpha of 0.
                            {-3, -1, -1, -1, 254, 200, 9, 0, 1.0f, false, 0.99607843, 0.99607843},
                            // A NaN layer colour or alpha gives NaN wherever Ao is not 0, under a layer alpha
                            // of 0 too; under both alphas 0 the backdrop is kept.
                            {-3, -3, -3, -3, 0.3, 1.0, kNaN, 1.0, 1.0f, false, kNaN, kNaN},
                            {-3, -3, -3, -3, 0.3, 1.0, kNaN, 0.0, 1.0f, false, kNaN, kNaN},
                            {-3, -3, -3, -3, 0.3, 1.0, 0.5, kNaN, 1.0f, false, kNaN, kNaN},
                            {-3, -3, -3, -3, 0.3, 0.0, kNaN, 0.0, 1.0f, false, 0.3, 0.3},
                        });
}

} // namespace
