// The hard light operators: every pair of 8-bit colours at full alphas against the exact blend, and
// the worked values of each destination type on both roads (the scalar road of a 1 x 1 piece, the
// rows of a 16 x 1 one): the form chosen on the premultiplied layer colour, the tie of a float layer
// colour at one half, the integer ties, and floats outside 0..1. Beside them, the compositing rule
// that hard light, linear light and vivid light share: the order of the result alpha, saturation by
// rounding, and float alphas outside 0..1.

#include "support/CompositingReference.h"
#include "support/SeparableFamily.h"

#include "compositing/DataProcessing_hard_light.h"
#include "compositing/DataProcessing_linear_light.h"
#include "compositing/DataProcessing_overlay.h"
#include "compositing/DataProcessing_vivid_light.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

double fromBits(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

TEST(HardLight, EveryPairOfOpaqueEightBitColours)
{
    vftest::expectOpaqueEightBitPairsNear(&createHardLightProcessing, vftest::referenceBlend("HardLight"));
}

TEST(HardLight, WorkedValuesIntoAnEightBitDestination)
{
    vftest::checkWorked(&createHardLightProcessing,
                        {
                            // d, x1t, x2t, a2t, x1, a1, x2, a2, opacity, inverted, scalar, rows
                            {-1, -1, -1, -1, 200, 255, 100, 255, 1.0f, false, 157, 157},
                            {-1, -1, -1, -1, 200, 255, 200, 255, 1.0f, false, 231, 231},
                            // The form is chosen on the premultiplied layer colour: multiply at 127,
                            // screen at 128.
                            {-1, -1, -1, -1, 100, 255, 127, 255, 1.0f, false, 100, 100},
                            {-1, -1, -1, -1, 100, 255, 128, 255, 1.0f, false, 101, 101},
                            {-1, -1, -1, -1, 100, 255, 200, 255, 1.0f, false, 188, 188},
                            {-1, -1, -1, -1, 100, 255, 200, 255, 1.0f, true, 188, 188},
                            {-1, -1, -1, -1, 0, 255, 255, 255, 1.0f, false, 255, 255},
                            {-1, -1, -1, -1, 255, 255, 0, 255, 1.0f, false, 0, 0},
                            // Partial alphas; a transparent backdrop takes the layer colour.
                            {-1, -1, -1, -1, 100, 255, 200, 128, 1.0f, false, 144, 144},
                            {-1, -1, -1, -1, 100, 128, 200, 255, 1.0f, false, 194, 194},
                            {-1, -1, -1, -1, 100, 0, 200, 128, 1.0f, false, 200, 200},
                            {-1, -1, -1, -1, 200, 255, 100, 128, 1.0f, false, 178, 178},
                            {-1, -1, -1, -1, 200, 128, 100, 255, 1.0f, false, 129, 129},
                            {-1, -1, -1, -1, 77, 128, 200, 128, 1.0f, false, 152, 152},
                            {-1, -1, -1, -1, 77, 128, 200, 128, 1.0f, true, 152, 152},
                            {-1, -1, -1, -1, 77, 128, 200, 128, 0.5f, false, 122, 122},
                            {-1, -1, -1, -1, 77, 128, 200, 128, 0.5f, true, 122, 122},
                            {-1, -1, -1, -1, 200, 255, 100, 255, 0.5f, false, 178, 178},
                            {-1, -1, -1, -1, 200, 255, 200, 255, 0.5f, false, 216, 216},
                            // Ties at opacity 0.5: 127.5 gives 128 on both roads, its complement 127;
                            // 128.5 and 0.5 round up on the scalar road and to even on the rows.
                            {-1, -1, -1, -1, 0, 255, 255, 255, 0.5f, false, 128, 128},
                            {-1, -1, -1, -1, 0, 255, 255, 255, 0.5f, true, 127, 127},
                            {-1, -1, -1, -1, 255, 255, 0, 255, 0.5f, false, 128, 128},
                            {-1, -1, -1, -1, 255, 255, 0, 255, 0.5f, true, 127, 127},
                            {-1, -1, -1, -1, 2, 255, 255, 255, 0.5f, false, 129, 128},
                            {-1, -1, -1, -1, 1, 255, 0, 255, 0.5f, false, 1, 0},
                            // Both alphas 0: the backdrop converted from its own type.
                            {-1, -2, -1, -1, 40000, 0, 7, 0, 1.0f, false, 156, 156},
                            {-1, -2, -1, -1, 40000, 0, 7, 0, 1.0f, true, 156, 156},
                            {-1, -2, -1, -1, 128, 0, 7, 0, 1.0f, false, 0, 0},
                            {-1, -2, -1, -1, 128, 0, 7, 0, 1.0f, true, 1, 1},
                            // Floats outside 0..1 saturate and a NaN composite gives 0, on both roads.
                            {-1, -3, -3, -3, 0.4, 1.0, 1.5, 1.0, 1.0f, false, 255, 255},
                            {-1, -3, -3, -3, 0.4, 1.0, -0.5, 1.0, 1.0f, false, 0, 0},
                            {-1, -3, -3, -3, 0.4, 1.0, 1.5, 1.0, 1.0f, true, 255, 255},
                            {-1, -3, -3, -3, 0.4, 1.0, -0.5, 1.0, 1.0f, true, 0, 0},
                            {-1, -1, -3, -1, 100, 255, kNaN, 255, 1.0f, false, 0, 0},
                            {-1, -1, -3, -1, 100, 255, kNaN, 255, 1.0f, true, 255, 255},
                        });
}

TEST(HardLight, WorkedValuesIntoASixteenBitDestination)
{
    vftest::checkWorked(&createHardLightProcessing,
                        {
                            {-2, -2, -2, -2, 51400, 65535, 25700, 65535, 1.0f, false, 40314, 40314},
                            {-2, -2, -2, -2, 51400, 65535, 51400, 65535, 1.0f, false, 59438, 59438},
                            {-2, -2, -2, -2, 51400, 65535, 51400, 65535, 1.0f, true, 59438, 59438},
                            {-2, -2, -2, -2, 25700, 65535, 32767, 65535, 1.0f, false, 25700, 25700},
                            {-2, -2, -2, -2, 25700, 65535, 32768, 65535, 1.0f, false, 25701, 25701},
                            // 32767.5 and 32768.5: the rows round to even, the scalar road up.
                            {-2, -2, -2, -2, 0, 65535, 65535, 65535, 0.5f, false, 32768, 32768},
                            {-2, -2, -2, -2, 0, 65535, 65535, 65535, 0.5f, true, 32767, 32767},
                            {-2, -2, -2, -2, 2, 65535, 65535, 65535, 0.5f, false, 32769, 32768},
                            {-2, -1, -1, -1, 200, 255, 100, 255, 1.0f, false, 40314, 40314},
                            {-2, -1, -1, -1, 200, 255, 100, 255, 1.0f, true, 40314, 40314},
                            {-2, -1, -1, -1, 77, 128, 200, 128, 1.0f, false, 39015, 39015},
                            {-2, -1, -1, -1, 200, 0, 7, 0, 1.0f, true, 51400, 51400},
                            {-2, -3, -3, -3, 0.123, 0.456, 0.5, 0.789, 1.0f, false, 20040, 20040},
                            {-2, -3, -3, -3, 0.4, 1.0, 1.5, 1.0, 1.0f, false, 65535, 65535},
                            {-2, -3, -3, -3, 0.4, 1.0, -0.5, 1.0, 1.0f, false, 0, 0},
                            {-2, -3, -3, -3, 0.5, 0.0, 7, 0.0, 1.0f, false, 32768, 32768},
                            {-2, -3, -3, -3, 0.5, 0.0, 7, 0.0, 1.0f, true, 32767, 32767},
                            {-2, -2, -3, -2, 1000, 65535, kNaN, 65535, 1.0f, false, 0, 0},
                        });
}

TEST(HardLight, WorkedValuesIntoAFloatDestination)
{
    vftest::checkWorked(
        &createHardLightProcessing,
        {
            {-3, -3, -3, -3, 0.25, 1.0, 0.75, 1.0, 1.0f, false, 0.625, 0.625},
            {-3, -3, -3, -3, 0.3, 1.0, 0.5, 1.0, 1.0f, false, 0.300000012, 0.300000012},
            // Not clamped: co >= Ao alone limits from above.
            {-3, -3, -3, -3, 0.4, 1.0, 1.5, 1.0, 1.0f, false, 1.0, 1.0},
            {-3, -3, -3, -3, 0.4, 1.0, 1.5, 1.0, 1.0f, true, 1.60000002, 1.60000002},
            {-3, -3, -3, -3, 0.4, 1.0, -0.5, 1.0, 1.0f, false, -0.400000006, -0.400000006},
            {-3, -3, -3, -3, 0.4, 1.0, -0.5, 1.0, 1.0f, true, 0.0, 0.0},
            {-3, -3, -3, -3, 0.3, 1.0, kNaN, 1.0, 1.0f, false, kNaN, kNaN},
            // A float layer colour of exactly one half: the scalar road takes the multiply form,
            // the rows the screen form, and the two are neighbouring floats.
            {-3, -3, -3, -3, 0.123, 0.456, 0.5, 0.789, 1.0f, false, 0.305796564, 0.305796534},
            {-3, -1, -1, -1, 200, 255, 100, 255, 1.0f, false, 0.615148127, 0.615148127},
            {-3, -1, -1, -1, 200, 255, 100, 255, 1.0f, true, 0.615147948, 0.615147948},
            {-3, -2, -2, -2, 51400, 30000, 25700, 40000, 0.7f, false, 0.604549468, 0.604549468},
        });
}

// The compositing rule of the three families on a few elements whose B plays no part or only as
// itself: Ao = (Ab + As) - Ab As, the sum first (8-bit alphas 255 and 96 and 16-bit ones 65535 and
// 129 give 0.99999994, so that the quotient is not co itself); co above Ao by rounding gives
// exactly full scale; float alphas outside 0..1 that give Ao = 0 keep the backdrop, a negative Ao
// divides as it is.
TEST(LightFamilies, TheCompositingRuleTheyShare)
{
    const double ab = fromBits(0x3C57BE8F), as = fromBits(0x3F566460);
    const std::vector<vftest::WorkedValue> table = {
        {-3, -1, -1, -1, 255, 255, 0, 96, 1.0f, false, 0.623529434, 0.623529434},
        {-3, -2, -2, -2, 65535, 65535, 0, 129, 1.0f, false, 0.998031616, 0.998031616},
        {-3, -3, -3, -3, 1.0, ab, 1.0, as, 1.0f, false, 1.0, 1.0},
        {-2, -2, -2, -2, 65535, 100, 65535, 5145, 1.0f, false, 65535, 65535},
        {-3, -3, -3, -3, 0.3, 2.0, 0.7, 2.0, 1.0f, false, 0.300000012, 0.300000012},
        {-3, -3, -3, -3, 0.5, 2.0, 0.0, 3.0, 1.0f, false, 2.0, 2.0},
        {-3, -3, -3, -3, -1.0, 1.0, 0.0, 0.5, 1.0f, false, -0.5, -0.5},
    };
    for (vftest::SeparableFactory create :
         {&createHardLightProcessing, &createLinearLightProcessing, &createVividLightProcessing})
        vftest::checkWorked(create, table);
}

} // namespace
