// The overlay operators: every pair of 8-bit colours at full alphas against the exact blend and
// under `inverted`, and the worked values of each destination type on both roads (the scalar road
// of a 1 x 1 piece, the rows of a 16 x 1 one): the form chosen on the premultiplied backdrop, the
// tie of a float backdrop at one half, the integer ties and the doubled product below the smallest
// normal float.

#include "support/SeparableFamily.h"

#include "compositing/DataProcessing_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Opaque 8-bit colours at opacity 1: the blend itself, rounded to the destination's grid (a tie may
// go either way, and single precision moves a 16-bit value by a hundredth), in 8 and 16 bits, on
// both roads. Overlay is its own dual, so the rows store the same 8-bit value under `inverted` as
// without it.
TEST(Overlay, EveryPairOfOpaqueEightBitColours)
{
    vftest::checkOpaqueEightBitPairs(
        &createOverlayProcessing,
        [](int d, bool scalar, const vftest::AnyPlane& plain, const vftest::AnyPlane& inverted, size_t i) {
            const double full = vftest::fullScaleOf(d), bound = 0.5 + std::max(1e-3, full * 2e-7);
            const double cb = double(i >> 8) / 255, cs = double(i & 255) / 255;
            const double b = (2 * cb <= 1 ? 2 * cb * cs : 1 - 2 * (1 - cb) * (1 - cs)) * full;
            std::ostringstream what;
            const bool near = std::abs(plain.get(i) - b) <= bound && std::abs(inverted.get(i) - b) <= bound;
            const bool dual = scalar || d != -1 || plain.get(i) == inverted.get(i);
            if (!near || !dual)
                what << plain.get(i) << ", inverted " << inverted.get(i) << ", for " << b;
            return what.str();
        });
}

TEST(Overlay, WorkedValuesIntoAnEightBitDestination)
{
    vftest::checkWorked(
        &createOverlayProcessing,
        {
            // d, x1t, x2t, a2t, x1, a1, x2, a2, opacity, inverted, scalar, rows
            {-1, -1, -1, -1, 64, 255, 200, 255, 1.0f, false, 100, 100},
            {-1, -1, -1, -1, 64, 255, 200, 255, 1.0f, true, 100, 100},
            {-1, -1, -1, -1, 200, 255, 64, 255, 1.0f, false, 173, 173},
            // The form is chosen on the premultiplied backdrop: multiply at 127, screen at 128.
            {-1, -1, -1, -1, 127, 255, 128, 255, 1.0f, false, 127, 127},
            {-1, -1, -1, -1, 128, 255, 128, 255, 1.0f, false, 128, 128},
            {-1, -1, -1, -1, 155, 255, 205, 255, 1.0f, false, 216, 216},
            {-1, -1, -1, -1, 155, 255, 205, 255, 1.0f, true, 216, 216},
            {-1, -1, -1, -1, 100, 255, 50, 255, 1.0f, true, 39, 39},
            // co reaches Ao: full scale.
            {-1, -1, -1, -1, 200, 255, 255, 255, 1.0f, false, 255, 255},
            {-1, -1, -1, -1, 200, 128, 100, 255, 0.5f, false, 163, 163},
            {-1, -1, -1, -1, 200, 128, 100, 255, 0.5f, true, 163, 163},
            // A transparent backdrop takes the layer colour, a transparent layer leaves the backdrop.
            {-1, -1, -1, -1, 200, 0, 100, 255, 1.0f, false, 100, 100},
            {-1, -1, -1, -1, 200, 255, 100, 0, 1.0f, false, 200, 200},
            {-1, -1, -1, -1, 200, 0, 100, 0, 1.0f, true, 200, 200},
            // A float backdrop of exactly one half: the scalar road takes the multiply form, the
            // rows the screen form (29.499998 where the multiply form gives 29.5).
            {-1, -3, -3, -3, 0.5, 0.05, 0.08, 0.35, 1.0f, false, 30, 29},
            {-1, -3, -3, -3, 0.5, 1.0, 0.25, 1.0, 1.0f, false, 64, 64},
            // Floats outside 0..1 saturate and a NaN composite gives 0, on both roads.
            {-1, -3, -3, -3, 1.5, 1.0, 1.5, 1.0, 1.0f, false, 128, 128},
            {-1, -3, -3, -3, -0.25, 1.0, 0.5, 1.0, 1.0f, false, 0, 0},
            {-1, -1, -3, -1, 100, 255, kNaN, 255, 1.0f, false, 0, 0},
            {-1, -1, -3, -1, 100, 255, kNaN, 255, 1.0f, true, 255, 255},
        });
}

TEST(Overlay, WorkedValuesIntoASixteenBitDestination)
{
    vftest::checkWorked(&createOverlayProcessing,
                        {
                            {-2, -2, -2, -2, 16448, 65535, 51400, 65535, 1.0f, false, 25801, 25801},
                            {-2, -2, -2, -2, 16448, 65535, 51400, 65535, 1.0f, true, 25801, 25801},
                            {-2, -2, -2, -2, 51400, 65535, 16448, 65535, 1.0f, false, 44360, 44360},
                            {-2, -2, -2, -2, 51400, 65535, 16448, 65535, 1.0f, true, 44360, 44360},
                            // 32768.5 and 16512.5: the rows round to even, the scalar road up.
                            {-2, -2, -2, -2, 32768, 65535, 32768, 65535, 1.0f, false, 32769, 32768},
                            {-2, -2, -2, -2, 32768, 65535, 32768, 65535, 1.0f, true, 32768, 32769},
                            {-2, -2, -2, -2, 16448, 65535, 32896, 65535, 1.0f, false, 16513, 16512},
                            {-2, -1, -1, -1, 128, 255, 128, 255, 1.0f, false, 33024, 33024},
                            {-2, -1, -1, -1, 200, 255, 100, 255, 1.0f, false, 48351, 48351},
                            {-2, -1, -1, -1, 200, 255, 100, 255, 1.0f, true, 48351, 48351},
                            {-2, -1, -1, -1, 60, 255, 100, 255, 1.0f, false, 12094, 12094},
                            {-2, -1, -1, -1, 200, 128, 100, 128, 1.0f, false, 41834, 41834},
                            {-2, -1, -1, -1, 200, 255, 100, 255, 0.5f, false, 49876, 49876},
                            {-2, -3, -3, -3, 0.8, 1.0, 0.4, 1.0, 1.0f, false, 49807, 49807},
                            {-2, -3, -3, -3, 0.8, 0.0, 0.4, 1.0, 1.0f, false, 26214, 26214},
                            // The strict test at one half (the multiply form would give 17348).
                            {-2, -3, -3, -3, 0.5, 0.3, 0.1, 0.3, 1.0f, false, 17348, 17347},
                            {-2, -2, -3, -2, 1000, 65535, kNaN, 65535, 1.0f, false, 0, 0},
                        });
}

TEST(Overlay, WorkedValuesIntoAFloatDestination)
{
    vftest::checkWorked(
        &createOverlayProcessing,
        {
            {-3, -1, -1, -1, 64, 255, 200, 255, 1.0f, false, 0.393694788, 0.393694788},
            {-3, -1, -1, -1, 64, 255, 200, 255, 1.0f, true, 0.393694699, 0.393694699},
            {-3, -1, -1, -1, 64, 255, 255, 255, 1.0f, false, 0.501960814, 0.501960814},
            {-3, -1, -1, -1, 64, 255, 255, 255, 1.0f, true, 0.501960754, 0.501960754},
            {-3, -1, -1, -1, 128, 255, 128, 255, 1.0f, false, 0.503913939, 0.503913939},
            {-3, -1, -1, -1, 128, 255, 128, 255, 1.0f, true, 0.50391382, 0.50391382},
            {-3, -1, -1, -1, 100, 128, 200, 128, 1.0f, false, 0.597253263, 0.597253263},
            {-3, -1, -1, -1, 100, 128, 200, 128, 0.5f, false, 0.515150309, 0.515150309},
            {-3, -2, -2, -2, 16384, 65535, 65535, 65535, 1.0f, false, 0.500007629, 0.500007629},
            // Uncovered: the backdrop converted, complemented twice under `inverted`.
            {-3, -1, -1, -1, 1, 0, 9, 0, 1.0f, true, 0.00392150879, 0.00392150879},
            {-3, -3, -3, -3, 0.1, 0.0, 0.7, 0.0, 1.0f, true, 0.100000024, 0.100000024},
            // Only a backdrop alpha of 0: the premultiplied layer colour divided again.
            {-3, -1, -1, -1, 9, 0, 3, 27, 1.0f, false, 0.0117647061, 0.0117647061},
            // Floats are not clamped into a float destination.
            {-3, -3, -3, -3, 1.5, 1.0, 1.5, 1.0, 1.0f, false, 0.5, 0.5},
            {-3, -3, -3, -3, -0.25, 1.0, 0.5, 1.0, 1.0f, false, -0.25, -0.25},
            {-3, -3, -3, -3, 0.5, 1.0, kNaN, 1.0, 1.0f, false, kNaN, kNaN},
            {-3, -3, -3, -3, 0.5, 1.0, kNaN, 1.0, 1.0f, true, kNaN, kNaN},
            // The tie of an opaque float backdrop at one half: the scalar road's multiply form
            // gives the float nearest 0.1, the rows' screen form one step above it.
            {-3, -3, -3, -3, 0.5, 1.0, 0.1, 1.0, 1.0f, false, 0.100000001, 0.100000024},
            // The doubled product below the smallest normal float: the scalar road doubles the
            // product, the rows the backdrop before it.
            {-3, -3, -3, -3, 1.0019999e-20, 1.0, 1.30000004e-20, 1.0, 1.0f, false, 2.60521003e-40,
             2.60519601e-40},
        });
}

} // namespace
