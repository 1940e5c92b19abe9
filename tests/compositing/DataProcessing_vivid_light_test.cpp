// The vivid light operators: every pair of 8-bit colours at full alphas against the exact blend,
// and the worked values of each destination type: the jumps at both ends of the layer colour, one
// half taking the burn half, the quotients that saturate, non-finite colours, and B itself on float
// planes. The family has no rows: a 16 x 1 piece stores what a 1 x 1 piece does.

#include "support/CompositingReference.h"
#include "support/SeparableFamily.h"

#include "compositing/DataProcessing_overlay.h"
#include "compositing/DataProcessing_vivid_light.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
// Narrowed to float, these are the nearest value below 1 and the smallest positive denormal. They
// lie one step inside the two ends of the layer colour, so they must still go through the
// quotients: a backdrop of 0 stays 0 under kBelowOne, where a layer colour of exactly 1 would give
// 1.
const double kBelowOne = 0.99999994, kSmallest = 1.4e-45;

// The dodge half divides by 2 (1 - Cs), the burn half by 2 Cs: near the ends of the layer colour
// the single-precision colours move B by up to a 16-bit step (2 under 254 under `inverted` is a
// burn whose quotient, exactly 1, rounds below it: 65534 for 65535).
TEST(VividLight, EveryPairOfOpaqueEightBitColours)
{
    // The bound lets a difference of one whole step pass with a thousandth to spare, while a
    // difference of two steps fails.
    vftest::expectOpaqueEightBitPairsNear(&createVividLightProcessing, vftest::referenceBlend("VividLight"),
                                          1.0 + 1e-3);
}

// Inverting complements both colours, blends them and complements the result. This swaps the dodge
// and burn halves but keeps the exact value, so for finite colours an inverted row parts from its
// plain twin by rounding alone. 128 under 127 is exactly 127.5 on either road: plain it rounds up
// to 128, inverted the rounded half is complemented to 127.
TEST(VividLight, WorkedValuesIntoAnEightBitDestination)
{
    // x1 is the backdrop and x2 the layer colour. 64 under 192 takes the dodge half: 64 / (2 * 63)
    // = 0.5079, times 255 is 129.52, stored as 130. 192 under 64 takes the burn half: 1 - 63 / 128
    // = 0.5078, or 129.49, stored as 129. At opacity 0.5 the first blend is mixed evenly with its
    // backdrop of 64 and gives 97. A backdrop alpha of 0 leaves the layer colour 192, and a layer
    // alpha of 0 leaves the backdrop 64.
    vftest::checkWorked(&createVividLightProcessing,
                        {
                            // d, x1t, x2t, a2t, x1, a1, x2, a2, opacity, inverted, scalar, rows
                            {-1, -1, -1, -1, 64, 255, 192, 255, 1.0f, false, 130, 130},
                            {-1, -1, -1, -1, 192, 255, 64, 255, 1.0f, false, 129, 129},
                            {-1, -1, -1, -1, 100, 255, 200, 255, 1.0f, false, 232, 232},
                            {-1, -1, -1, -1, 200, 255, 100, 255, 1.0f, false, 185, 185},
                            {-1, -1, -1, -1, 10, 255, 250, 255, 1.0f, false, 255, 255},
                            {-1, -1, -1, -1, 250, 255, 10, 255, 1.0f, false, 191, 191},
                            {-1, -1, -1, -1, 128, 255, 127, 255, 1.0f, false, 128, 128},
                            {-1, -1, -1, -1, 128, 255, 127, 255, 1.0f, true, 127, 127},
                            {-1, -1, -1, -1, 128, 255, 128, 255, 1.0f, false, 129, 129},
                            {-1, -1, -1, -1, 1, 255, 254, 255, 1.0f, false, 128, 128},
                            {-1, -1, -1, -1, 1, 255, 254, 255, 1.0f, true, 127, 127},
                            // The jumps: a layer colour of 1 gives 1 over black, one of 0 gives 0 over
                            // white.
                            {-1, -1, -1, -1, 0, 255, 254, 255, 1.0f, false, 0, 0},
                            {-1, -1, -1, -1, 0, 255, 255, 255, 1.0f, false, 255, 255},
                            {-1, -1, -1, -1, 255, 255, 0, 255, 1.0f, false, 0, 0},
                            {-1, -1, -1, -1, 255, 255, 1, 255, 1.0f, false, 255, 255},
                            {-1, -1, -1, -1, 0, 255, 127, 255, 1.0f, false, 0, 0},
                            {-1, -1, -1, -1, 0, 255, 128, 255, 1.0f, false, 0, 0},
                            {-1, -1, -1, -1, 64, 255, 192, 255, 0.5f, false, 97, 97},
                            {-1, -1, -1, -1, 0, 255, 255, 255, 0.5f, false, 128, 128},
                            {-1, -1, -1, -1, 0, 255, 255, 255, 0.5f, true, 127, 127},
                            {-1, -1, -1, -1, 255, 255, 0, 255, 0.5f, false, 128, 128},
                            {-1, -1, -1, -1, 255, 255, 0, 255, 0.5f, true, 127, 127},
                            {-1, -1, -1, -1, 10, 255, 250, 255, 0.5f, false, 133, 133},
                            {-1, -1, -1, -1, 10, 255, 250, 255, 0.5f, true, 132, 132},
                            {-1, -1, -1, -1, 64, 128, 192, 255, 1.0f, false, 161, 161},
                            {-1, -1, -1, -1, 64, 255, 192, 128, 1.0f, false, 97, 97},
                            {-1, -1, -1, -1, 64, 0, 192, 255, 1.0f, false, 192, 192},
                            {-1, -1, -1, -1, 64, 255, 192, 0, 1.0f, false, 64, 64},
                            // Float layer colours: one half takes the burn half and returns the
                            // backdrop; the ends are taken first, whatever the backdrop.
                            {-1, -1, -3, -1, 64, 255, 0.5, 255, 1.0f, false, 64, 64},
                            {-1, -1, -3, -1, 192, 255, 0.5, 255, 1.0f, false, 192, 192},
                            {-1, -1, -3, -1, 64, 255, 2.0, 255, 1.0f, false, 255, 255},
                            {-1, -1, -3, -1, 64, 255, -1.0, 255, 1.0f, false, 0, 0},
                            {-1, -1, -3, -1, 64, 255, -0.0, 255, 1.0f, false, 0, 0},
                            {-1, -1, -3, -1, 64, 255, -0.0, 255, 1.0f, true, 0, 0},
                            {-1, -1, -3, -1, 64, 255, kBelowOne, 255, 1.0f, false, 255, 255},
                            {-1, -1, -3, -1, 0, 255, kBelowOne, 255, 1.0f, false, 0, 0},
                            {-1, -1, -3, -1, 255, 255, kSmallest, 255, 1.0f, false, 255, 255},
                            {-1, -1, -3, -1, 254, 255, kSmallest, 255, 1.0f, false, 0, 0},
                            // co is NaN (for +infinity too, by its layer term): 0, complemented 255.
                            {-1, -1, -3, -1, 64, 255, kNaN, 255, 1.0f, false, 0, 0},
                            {-1, -1, -3, -1, 64, 255, kNaN, 255, 1.0f, true, 255, 255},
                            {-1, -1, -3, -1, 64, 255, HUGE_VAL, 255, 1.0f, false, 0, 0},
                            {-1, -1, -3, -1, 64, 255, -HUGE_VAL, 255, 1.0f, false, 0, 0},
                        });
}

TEST(VividLight, WorkedValuesIntoASixteenBitDestination)
{
    // 20000 under 40000 is 20000 / (2 * 25535) = 0.39162, stored as 25665; 40000 under 20000 is 1
    // - 25535 / 40000 = 0.36163, stored as 23699. 16384 under 49152 comes to 32769.5001, so near a
    // half that the plain road gives 32770 and the inverted one 32769.
    vftest::checkWorked(&createVividLightProcessing,
                        {
                            {-2, -2, -2, -2, 16384, 65535, 49152, 65535, 1.0f, false, 32770, 32770},
                            {-2, -2, -2, -2, 16384, 65535, 49152, 65535, 1.0f, true, 32769, 32769},
                            {-2, -2, -2, -2, 49152, 65535, 16384, 65535, 1.0f, false, 32770, 32770},
                            {-2, -2, -2, -2, 32768, 65535, 32767, 65535, 1.0f, false, 32768, 32768},
                            {-2, -2, -2, -2, 32768, 65535, 32767, 65535, 1.0f, true, 32767, 32767},
                            {-2, -2, -2, -2, 32768, 65535, 32768, 65535, 1.0f, false, 32769, 32769},
                            {-2, -2, -2, -2, 20000, 65535, 40000, 65535, 1.0f, false, 25665, 25665},
                            {-2, -2, -2, -2, 40000, 65535, 20000, 65535, 1.0f, false, 23699, 23699},
                            {-2, -2, -2, -2, 1, 65535, 65534, 65535, 1.0f, false, 32768, 32768},
                            {-2, -2, -2, -2, 0, 65535, 65534, 65535, 1.0f, false, 0, 0},
                            {-2, -2, -2, -2, 0, 65535, 65535, 65535, 1.0f, false, 65535, 65535},
                            {-2, -2, -2, -2, 65535, 65535, 0, 65535, 1.0f, false, 0, 0},
                            {-2, -2, -2, -2, 65535, 65535, 1, 65535, 1.0f, false, 65535, 65535},
                            {-2, -2, -2, -2, 16384, 32768, 49152, 65535, 1.0f, false, 40961, 40961},
                            {-2, -2, -2, -2, 16384, 65535, 49152, 32768, 1.0f, false, 24577, 24577},
                            {-2, -2, -2, -2, 16384, 65535, 49152, 65535, 0.5f, false, 24577, 24577},
                            {-2, -2, -3, -2, 16384, 65535, 0.5, 65535, 1.0f, false, 16384, 16384},
                            {-2, -2, -3, -2, 16384, 65535, kBelowOne, 65535, 1.0f, false, 65535, 65535},
                            {-2, -2, -3, -2, 0, 65535, kBelowOne, 65535, 1.0f, false, 0, 0},
                            {-2, -2, -3, -2, 16384, 65535, HUGE_VAL, 65535, 1.0f, false, 0, 0},
                            {-2, -2, -3, -2, 16384, 65535, kNaN, 65535, 1.0f, true, 65535, 65535},
                        });
}

// Both alphas 1, not inverted: the destination receives B itself.
TEST(VividLight, BlendOnFloatPlanes)
{
    struct Case {
        double cb, cs, b;
    };
    // The backdrop 0.1 at a layer colour of one half shows which half ran: the burn computes 1 -
    // (1 - 0.1) and loses low bits, giving 0.100000024, where the dodge would hand back 0.1
    // untouched. The two neighbours of one half stay next to the backdrop as well, so there is no
    // jump in the middle. Quotients are clamped on both sides: 0.6 under 0.75 is 1.2 and gives 1,
    // 0.2 under 0.25 is 1 - 0.8 / 0.5 = -0.6 and gives 0. Backdrops outside 0..1 meet the same
    // clamp.
    const Case cases[] = {
        {0.3, 1.0, 1},
        {0.3, 1.5, 1},
        {0.3, 0.0, 0},
        {0.3, -0.0, 0},
        {0.3, -0.5, 0},
        {0.25, 0.5, 0.25},
        {0.3, 0.5, 0.300000012},
        {0.1, 0.5, 0.100000024},
        {0.0, 0.5, 0},
        {1.0, 0.5, 1},
        {0.3, 0.50000006, 0.300000042},
        {0.3, 0.49999997, 0.299999952},
        {0.25, 0.75, 0.5},
        {0.6, 0.75, 1},
        {0.0, 0.75, 0},
        {1.0, 0.75, 1},
        {0.75, 0.25, 0.5},
        {0.2, 0.25, 0},
        {0.0, 0.25, 0},
        {1.0, 0.25, 1},
        {0.5, 0.6, 0.62500006},
        {0.5, 0.4, 0.375},
        {0.9, 0.1, 0.499999881},
        {0.05, 0.9, 0.24999994},
        {0.000001, kBelowOne, 1},
        {0.5, kSmallest, 0},
        {1.5, 0.25, 1},
        {-0.5, 0.75, 0},
    };
    std::vector<vftest::WorkedValue> table;
    // With alphas and opacity at 1 the terms outside the overlap have a weight of 0, which drops
    // them for finite colours. An infinite or NaN colour times 0 would be NaN, so such colours
    // cannot be added to this table with B as the expected value.
    for (const Case& c : cases)
        table.push_back({-3, -3, -3, -3, c.cb, 1.0, c.cs, 1.0, 1.0f, false, c.b, c.b});
    vftest::checkWorked(&createVividLightProcessing, table);
}

// B of non-finite colours, apart from the compositing around it (whose layer and backdrop terms
// turn them into a NaN composite).
TEST(VividLight, BlendOfNonFiniteColours)
{
    const float inf = HUGE_VALF, nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float cb, cs, b;
    };
    // The ends of the layer colour are decided before any arithmetic, so a NaN backdrop still
    // gives 1 under 1 and 0 under 0, and an infinite layer colour counts as an end. Between the
    // ends a NaN on either side must come through the clamp as NaN, while an infinite backdrop
    // saturates: +infinity gives 1 and -infinity gives 0 in both halves.
    const Case cases[] = {{0.3f, nan, nan}, {nan, 0.75f, nan}, {nan, 0.25f, nan}, {nan, 1.0f, 1},
                          {nan, 0.0f, 0},   {0.5f, inf, 1},    {0.5f, -inf, 0},   {inf, 0.75f, 1},
                          {-inf, 0.75f, 0}, {inf, 0.25f, 1},   {-inf, 0.25f, 0}};
    for (const Case& c : cases) {
        // Calling the blend directly leaves out the alpha weights and the conversion to the
        // destination type, which would hide a NaN as 0 or 255 in an 8-bit result.
        const float b = internalFuncVividLight::blend(c.cb, c.cs);
        // NaN compares unequal to itself, so EXPECT_EQ could not pass on the NaN cases.
        if (std::isnan(c.b))
            EXPECT_TRUE(std::isnan(b)) << c.cb << ", " << c.cs << ": " << b;
        else
            EXPECT_EQ(b, c.b) << c.cb << ", " << c.cs;
    }
}

TEST(VividLight, WorkedValuesIntoAFloatDestination)
{
    // The first row in full: B = 0.25 / (2 * 64 / 255) = 0.498047. The layer alpha is 128 / 255 =
    // 0.50196 and the united alpha 0.5 + 0.50196 * 0.5 = 0.75098, so the layer weighs 0.50196 /
    // 0.75098 = 0.66841. The layer side is 0.5 * 0.74902 + 0.5 * 0.498047 = 0.62353, and 0.33159 *
    // 0.25 + 0.66841 * 0.62353 = 0.49967. Where both alphas are 0 that division would be 0 / 0;
    // the backdrop is expected instead.
    vftest::checkWorked(&createVividLightProcessing,
                        {
                            {-3, -3, -1, -1, 0.25, 0.5, 191, 128, 1.0f, false, 0.499672353, 0.499672353},
                            {-3, -3, -1, -1, 0.25, 0.5, 191, 128, 0.5f, false, 0.399881691, 0.399881691},
                            {-3, -3, -1, -1, 0.6, 0.5, 64, 255, 1.0f, false, 0.227052763, 0.227052763},
                            {-3, -3, -1, -1, 0.6, 1.0, 64, 255, 0.5f, false, 0.401562572, 0.401562572},
                            {-3, -3, -1, -1, 0.6, 0.0, 64, 255, 1.0f, false, 0.250980407, 0.250980407},
                            {-3, -3, -1, -1, 0.6, 0.0, 64, 0, 1.0f, false, 0.600000024, 0.600000024},
                            {-3, -1, -3, -1, 64, 255, 0.75, 255, 1.0f, false, 0.501960814, 0.501960814},
                            {-3, -1, -3, -1, 200, 255, 0.5, 255, 1.0f, false, 0.784313798, 0.784313798},
                            {-3, -1, -3, -1, 64, 0, 0.75, 0, 1.0f, false, 0.250980407, 0.250980407},
                            {-3, -3, -3, -3, 0.05, 1.0, 0.75, 1.0, 1.0f, true, 0.100000024, 0.100000024},
                            {-3, -3, -3, -3, 0.05, 1.0, 0.75, 1.0, 1.0f, false, 0.100000001, 0.100000001},
                            {-3, -3, -3, -3, 0.05, 1.0, 0.9, 1.0, 1.0f, true, 0.25, 0.25},
                            {-3, -3, -3, -3, 0.75, 1.0, 0.25, 1.0, 1.0f, true, 0.5, 0.5},
                        });
}

} // namespace
