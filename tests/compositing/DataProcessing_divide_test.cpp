// The divide operators: worked values of each destination type on both roads (the scalar road of
// a 1 x 1 piece, the rows of a 16 x 1 one), and every pair of 8-bit colours into a 16-bit
// destination, where the two roads part only at ties.

#include "support/SeparableFamily.h"

#include "compositing/DataProcessing_divide.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Divide, WorkedValuesIntoAnEightBitDestination)
{
    vftest::checkWorked(
        &createDivideProcessing,
        {
            // d, x1t, x2t, a2t, x1, a1, x2, a2, opacity, inverted, scalar, rows
            {-1, -1, -1, -1, 100, 255, 200, 255, 1.0f, false, 128, 128},
            {-1, -1, -1, -1, 200, 255, 100, 255, 1.0f, false, 255, 255},
            {-1, -1, -1, -1, 100, 255, 0, 255, 1.0f, false, 255, 255},
            {-1, -1, -1, -1, 0, 255, 0, 255, 1.0f, false, 255, 255},
            // (co / Ao) x 255 is exactly 76.5: the rows round to even, the scalar road up.
            {-1, -1, -1, -1, 3, 255, 10, 255, 1.0f, false, 77, 76},
            {-1, -1, -1, -1, 64, 255, 128, 255, 1.0f, false, 128, 128},
            {-1, -1, -1, -1, 1, 255, 6, 255, 1.0f, false, 42, 42},
            {-1, -1, -1, -1, 0, 255, 0, 255, 0.5f, false, 128, 128},
            {-1, -1, -1, -1, 100, 255, 200, 255, 1.0f, true, 0, 0},
            {-1, -1, -1, -1, 200, 255, 100, 255, 1.0f, true, 165, 165},
            {-1, -1, -1, -1, 255, 255, 255, 255, 1.0f, true, 0, 0},
            {-1, -1, -1, -1, 100, 255, 200, 128, 1.0f, false, 114, 114},
            {-1, -1, -1, -1, 100, 255, 200, 128, 1.0f, true, 50, 50},
            // A float layer colour: B = 100/255 / 0.5.
            {-1, -1, -3, -1, 100, 255, 0.5, 255, 1.0f, false, 200, 200},
            {-1, -1, -3, -1, 100, 255, 0.5, 255, 1.0f, true, 0, 0},
            // A negative float backdrop over a zero layer colour: B and co are minus infinity.
            {-1, -3, -1, -1, -0.5, 1.0, 0, 255, 1.0f, false, 0, 0},
            {-1, -1, -1, -1, 77, 0, 9, 0, 1.0f, true, 77, 77},
            {-1, -2, -1, -1, 128, 0, 9, 0, 1.0f, true, 1, 1},
            {-1, -3, -1, -1, 0.5, 0, 9, 0, 1.0f, false, 128, 128},
            {-1, -3, -1, -1, 1.5, 0, 9, 0, 1.0f, false, 255, 255},
            // A NaN colour where something covers: 0, not full scale, on both roads.
            {-1, -3, -1, -1, kNaN, 1.0, 9, 255, 1.0f, false, 0, 0},
            {-1, -3, -1, -1, kNaN, 1.0, 9, 255, 1.0f, true, 255, 255},
            // A NaN opacity counts as 0: the backdrop.
            {-1, -1, -1, -1, 123, 200, 50, 255, float(kNaN), false, 123, 123},
        });
}

TEST(Divide, WorkedValuesIntoASixteenBitDestination)
{
    vftest::checkWorked(&createDivideProcessing,
                        {
                            {-2, -2, -2, -2, 16384, 65535, 32768, 65535, 1.0f, false, 32768, 32768},
                            {-2, -2, -2, -2, 16384, 65535, 32768, 65535, 1.0f, true, 0, 0},
                            {-2, -2, -2, -2, 40000, 65535, 20000, 65535, 1.0f, false, 65535, 65535},
                            {-2, -2, -2, -2, 40000, 65535, 20000, 65535, 1.0f, true, 28784, 28784},
                            {-2, -2, -2, -2, 26041, 65535, 40988, 65535, 1.0f, false, 41637, 41636},
                            {-2, -2, -2, -2, 0, 65535, 0, 65535, 1.0f, false, 65535, 65535},
                            {-2, -2, -2, -2, 1, 65535, 65535, 65535, 1.0f, false, 1, 1},
                            {-2, -1, -1, -1, 128, 255, 255, 255, 1.0f, false, 32896, 32896},
                            {-2, -1, -1, -1, 3, 255, 10, 255, 1.0f, false, 19661, 19660},
                            {-2, -1, -1, -1, 1, 255, 10, 255, 1.0f, false, 6554, 6554},
                            {-2, -1, -1, -1, 128, 0, 9, 0, 1.0f, true, 32896, 32896},
                            {-2, -3, -1, -1, 0.5, 0, 9, 0, 1.0f, true, 32767, 32767},
                            {-2, -3, -1, -1, 0.3, 0, 9, 0, 1.0f, false, 19661, 19660},
                            // B = -1 stores 0 (-65535 kept its low bits, 1); B = -inf also 0.
                            {-2, -3, -3, -3, -0.5, 1.0, 0.5, 1.0, 1.0f, false, 0, 0},
                            {-2, -3, -3, -3, -0.5, 1.0, 0.0, 1.0, 1.0f, false, 0, 0},
                            {-2, -3, -3, -3, 0.5, 1.0, 0.0, 1.0, 1.0f, false, 65535, 65535},
                            {-2, -3, -3, -3, kNaN, 1.0, 0.5, 1.0, 1.0f, false, 0, 0},
                            {-2, -3, -3, -3, 0.5, 1.0, kNaN, 1.0, 1.0f, true, 65535, 65535},
                        });
}

TEST(Divide, WorkedValuesIntoAFloatDestination)
{
    vftest::checkWorked(&createDivideProcessing,
                        {
                            {-3, -3, -3, -3, 0.25, 1.0, 0.5, 1.0, 1.0f, false, 0.5, 0.5},
                            {-3, -3, -3, -3, 0.25, 1.0, 0.5, 1.0, 1.0f, true, 0.0, 0.0},
                            {-3, -3, -3, -3, 0.75, 1.0, 0.25, 1.0, 1.0f, false, 1.0, 1.0},
                            {-3, -3, -3, -3, 0.75, 1.0, 0.25, 1.0, 1.0f, true, 0.6666666, 0.6666666},
                            {-3, -3, -3, -3, 0.5, 1.0, 0.0, 1.0, 1.0f, false, 1.0, 1.0},
                            {-3, -3, -3, -3, -0.5, 1.0, 0.5, 1.0, 1.0f, false, -1.0, -1.0},
                            {-3, -3, -3, -3, 2.0, 1.0, 4.0, 1.0, 1.0f, false, 0.5, 0.5},
                            // Ao = -1 and co = -3.
                            {-3, -3, -3, -3, 0.0, 2.0, 1.0, 3.0, 1.0f, false, 3.0, 3.0},
                            {-3, -3, -3, -3, kNaN, 1.0, 0.5, 1.0, 1.0f, true, kNaN, kNaN},
                            {-3, -3, -3, -3, 0.5, 1.0, kNaN, 1.0, 1.0f, false, kNaN, kNaN},
                            {-3, -1, -1, -1, 255, 0, 9, 0, 1.0f, true, 1.0, 1.0},
                            {-3, -1, -1, -1, 1, 0, 9, 0, 1.0f, true, 0.0039215088, 0.0039215088},
                            {-3, -2, -1, -1, 32768, 0, 9, 0, 1.0f, false, 0.50000763, 0.50000763},
                        });
}

// Opaque 8-bit colours into a 16-bit destination: the two roads agree on every pair but the exact
// halves with an even integer part, where the rows keep the even value and the scalar road adds one.
TEST(Divide, EveryPairOfEightBitColoursIntoSixteenBits)
{
    auto op = createDivideProcessing(-2, -1, -1, -1, -1);
    ASSERT_TRUE(op);
    // One backdrop colour per 256-element stretch, every layer colour within it: 16 whole tiles,
    // each passed as one row of 4096 elements.
    const size_t tile = 4096;
    int ties = 0;
    for (size_t first = 0; first < 65536; first += tile) {
        vftest::AnyPlane x1(-1, tile), a(-1, tile), x2(-1, tile), rows(-2, tile), scalar(-2, tile);
        for (size_t i = 0; i < tile; ++i) {
            x1.set(i, double((first + i) >> 8));
            x2.set(i, double((first + i) & 255));
            a.set(i, 255);
        }
        const ISize dims(int32_t(tile), 1);
        vftest::runPiece(*op, rows.data(), x1.data(), a.data(), x2.data(), a.data(), dims, false);
        vftest::runPiece(*op, scalar.data(), x1.data(), a.data(), x2.data(), a.data(), dims, true);
        for (size_t i = 0; i < tile; ++i) {
            if (rows.bits(i) == scalar.bits(i))
                continue;
            ++ties;
            EXPECT_TRUE(vftest::roadsAgree(-2, false, rows, scalar, i))
                << x1.get(i) << " under " << x2.get(i) << ": rows " << rows.get(i) << " scalar "
                << scalar.get(i);
        }
    }
    EXPECT_EQ(ties, 128);
}

} // namespace
