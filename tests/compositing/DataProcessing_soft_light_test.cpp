// The soft-light operators: every pair of 8-bit colours at full alphas against the exact blend and
// under `inverted`, and the worked values of each destination type on both roads (the scalar road
// of a 1 x 1 piece, the rows of a 16 x 1 one): the three forms chosen on the premultiplied colours,
// the tests at their boundaries (also with float backdrops outside 0..1, where a form other than
// the one the rule takes would give NaN), the integer ties, the kept backdrops of transparent
// elements and the rule for NaN.

#include "support/CompositingReference.h"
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

// Opaque 8-bit colours at opacity 1: within half a step of the blend itself on the destination's
// grid (single precision moves a 16-bit value by a hundredth), in 8 and 16 bits, on both roads; the
// result under `inverted` is the complement of the result for the complemented colours, exactly.
TEST(SoftLight, EveryPairOfOpaqueEightBitColours)
{
    const vftest::ReferenceBlend blend = vftest::referenceBlend("SoftLight");
    ASSERT_NE(blend, nullptr);
    vftest::checkOpaqueEightBitPairs(
        &createSoftLightProcessing,
        [blend](int d, bool, const vftest::AnyPlane& plain, const vftest::AnyPlane& inverted, size_t i) {
            const double full = vftest::fullScaleOf(d), bound = 0.5 + std::max(1e-3, full * 4e-7);
            const double b = blend(double(i >> 8) / 255, double(i & 255) / 255) * full;
            std::ostringstream what;
            if (std::abs(plain.get(i) - b) > bound)
                what << plain.get(i) << " for " << b;
            if (inverted.get(i) != full - plain.get(65535 - i))
                what << " inverted " << inverted.get(i) << " beside " << plain.get(65535 - i);
            return what.str();
        });
}

TEST(SoftLight, WorkedValuesIntoAFloatDestination)
{
    vftest::checkWorked(
        &createSoftLightProcessing,
        {
            // d, x1t, x2t, a2t, x1, a1, x2, a2, opacity, inverted, scalar, rows
            // The polynomial form, also with the layer alpha's share given as opacity.
            {-3, -3, -3, -3, 0.2, 0.8, 0.7, 0.6, 1.0f, false, 0.316973925, 0.316973925},
            {-3, -3, -3, -3, 0.2, 0.8, 0.7, 1.0, 0.6f, false, 0.316973925, 0.316973925},
            // Under `inverted` the low form on the complements 0.8 and 0.3.
            {-3, -3, -3, -3, 0.2, 0.8, 0.7, 0.6, 1.0f, true, 0.29860872, 0.29860872},
            // The root form.
            {-3, -3, -3, -3, 0.6, 1.0, 0.9, 1.0, 1.0f, false, 0.73967737, 0.73967737},
            // The low form, and the polynomial form at its boundary Cb = 1/4.
            {-3, -3, -3, -3, 0.5, 1.0, 0.25, 1.0, 1.0f, false, 0.375, 0.375},
            {-3, -3, -3, -3, 0.25, 1.0, 0.75, 1.0, 1.0f, false, 0.375, 0.375},
            // Cs = 1/2: d = 0, the low form, whose term is 0.
            {-3, -3, -3, -3, 0.3, 0.5, 0.5, 0.4, 1.0f, false, 0.357142866, 0.357142866},
            // Rounding leaves co just below Ao: a value below 1, not lifted.
            {-3, -3, -3, -3, 1.0, 0.1, 1.0, 0.4, 1.0f, false, 0.99999994, 0.99999994},
            // No layer alpha and a non-zero backdrop alpha: (Ab x Cb) / Ab.
            {-3, -3, -3, -3, 0.1, 0.01, 0.5, 0.0, 1.0f, false, 0.100000009, 0.100000009},
            // Transparent: the backdrop colour, complemented twice under `inverted`.
            {-3, -3, -3, -3, 0.4, 0.0, 0.9, 0.0, 1.0f, false, 0.400000006, 0.400000006},
            {-3, -3, -3, -3, 0.1, 0.0, 0.7, 0.0, 1.0f, true, 0.100000024, 0.100000024},
            {-3, -1, -1, -1, 1, 0, 9, 0, 1.0f, true, 0.00392150879, 0.00392150879},
            {-3, -1, -1, -1, 255, 0, 9, 0, 1.0f, true, 1.0, 1.0},
            // co reaches Ao: exactly 1, exactly 0 under `inverted`.
            {-3, -1, -1, -1, 255, 255, 255, 255, 1.0f, false, 1.0, 1.0},
            {-3, -1, -1, -1, 0, 255, 0, 255, 1.0f, true, 0.0, 0.0},
            // A NaN layer alpha, colour or backdrop gives NaN on both roads, also under `inverted`.
            {-3, -1, -1, -3, 100, 255, 200, kNaN, 1.0f, false, kNaN, kNaN},
            {-3, -1, -1, -3, 100, 0, 200, kNaN, 1.0f, true, kNaN, kNaN},
            {-3, -3, -3, -3, 0.5, 1.0, kNaN, 1.0, 1.0f, false, kNaN, kNaN},
            {-3, -3, -3, -3, kNaN, 0.0, 0.5, 0.0, 1.0f, false, kNaN, kNaN},
            // Float backdrops outside 0..1 at a boundary, where the form taken has a term of 0 and
            // another would be NaN: a negative one under a transparent backdrop alpha (the
            // polynomial form; the root form's square root is NaN) or at d = 0 under a negative
            // backdrop alpha (the low form), and a huge one at d = 0 under a negative backdrop
            // alpha (the low form; the polynomial overflows and meets e = 0).
            {-3, -3, -3, -3, -0.25, 0.0, 0.9, 0.5, 1.0f, false, 0.9, 0.9},
            {-3, -3, -3, -3, -0.5, -1.0, 0.5, 1.0, 1.0f, false, 1.0, 1.0},
            {-3, -3, -3, -3, 1e20, -0.5, 0.9, 0.0, 1.0f, false, 1e20, 1e20},
            {-3, -3, -3, -3, 1e20, -0.5, 0.9, 0.0, 1.0f, true, 0.0, 0.0},
        });
}

TEST(SoftLight, WorkedValuesIntoAnEightBitDestination)
{
    vftest::checkWorked(
        &createSoftLightProcessing,
        {
            // Just below 203.5 exactly; single precision gives 204.
            {-1, -1, -1, -1, 180, 255, 215, 255, 1.0f, false, 204, 204},
            // Ties: the rows round to even, the scalar road up.
            {-1, -1, -1, -1, 222, 51, 185, 128, 1.0f, false, 199, 198},
            {-1, -1, -1, -1, 164, 17, 170, 255, 1.0f, false, 171, 170},
            // Transparent layer or zero opacity leave the backdrop; a transparent backdrop takes the
            // layer colour.
            {-1, -1, -1, -1, 77, 200, 140, 0, 1.0f, true, 77, 77},
            {-1, -1, -1, -1, 77, 200, 140, 255, 0.0f, false, 77, 77},
            {-1, -1, -1, -1, 77, 0, 140, 90, 1.0f, true, 140, 140},
            {-1, -3, -1, -1, 0.3, 0.0, 200, 255, 1.0f, true, 200, 200},
            // A u16 backdrop kept where nothing is covered: (v + 127) div 257, and under `inverted`
            // (v + 129) div 257.
            {-1, -2, -1, -1, 127, 0, 9, 0, 1.0f, false, 0, 0},
            {-1, -2, -1, -1, 128, 0, 9, 0, 1.0f, false, 0, 0},
            {-1, -2, -1, -1, 129, 0, 9, 0, 1.0f, false, 0, 0},
            {-1, -2, -1, -1, 130, 0, 9, 0, 1.0f, false, 1, 1},
            {-1, -2, -1, -1, 127, 0, 9, 0, 1.0f, true, 0, 0},
            {-1, -2, -1, -1, 128, 0, 9, 0, 1.0f, true, 1, 1},
            {-1, -2, -1, -1, 129, 0, 9, 0, 1.0f, true, 1, 1},
            {-1, -2, -1, -1, 130, 0, 9, 0, 1.0f, true, 1, 1},
            // A float backdrop kept: 1/3 gives 85 both ways, one half 128 and 127 under `inverted`.
            {-1, -3, -1, -1, 1.0 / 3, 0, 9, 0, 1.0f, false, 85, 85},
            {-1, -3, -1, -1, 1.0 / 3, 0, 9, 0, 1.0f, true, 85, 85},
            {-1, -3, -1, -1, 0.25, 0, 9, 0, 1.0f, true, 64, 64},
            {-1, -3, -1, -1, 0.5, 0, 9, 0, 1.0f, false, 128, 128},
            {-1, -3, -1, -1, 0.5, 0, 9, 0, 1.0f, true, 127, 127},
            // Opaque float backdrops under an opaque 8-bit layer colour.
            {-1, -3, -1, -1, 0.5, 1.0, 255, 255, 1.0f, false, 180, 180},
            {-1, -3, -1, -1, 0.5, 1.0, 255, 255, 1.0f, true, 191, 191},
            {-1, -3, -1, -1, 0.5, 1.0, 0, 255, 1.0f, false, 64, 64},
            {-1, -3, -1, -1, 0.5, 1.0, 0, 255, 1.0f, true, 75, 75},
            {-1, -3, -1, -1, 0.2, 1.0, 200, 255, 1.0f, false, 87, 87},
            {-1, -3, -1, -1, 0.2, 1.0, 200, 255, 1.0f, true, 74, 74},
            // Floats outside 0..1 saturate and a NaN composite gives 0 (full scale under
            // `inverted`), on both roads.
            {-1, -3, -3, -3, 1.5, 1.0, 0.9, 1.0, 1.0f, false, 255, 255},
            {-1, -3, -3, -3, -0.25, 1.0, 0.5, 1.0, 1.0f, false, 0, 0},
            // A huge float backdrop at d = 0 under a negative backdrop alpha saturates: the low
            // form, on both roads (8-bit layer colour, 16-bit layer alpha 0).
            {-1, -3, -1, -2, 3.6894614e19, -8.68805048e-44, 230, 0, 1.0f, false, 255, 255},
            {-1, -3, -1, -2, 1e20, -0.5, 230, 0, 1.0f, false, 255, 255},
            {-1, -1, -1, -3, 100, 255, 200, kNaN, 1.0f, false, 0, 0},
            {-1, -1, -1, -3, 100, 255, 200, kNaN, 1.0f, true, 255, 255},
            {-1, -3, -1, -1, kNaN, 0.0, 9, 0, 1.0f, false, 0, 0},
        });
}

TEST(SoftLight, WorkedValuesIntoASixteenBitDestination)
{
    vftest::checkWorked(&createSoftLightProcessing,
                        {
                            {-2, -1, -1, -1, 64, 255, 255, 255, 1.0f, false, 32832, 32832},
                            {-2, -1, -1, -1, 64, 255, 255, 255, 1.0f, true, 28768, 28768},
                            {-2, -1, -1, -1, 64, 255, 0, 255, 1.0f, false, 4128, 4128},
                            {-2, -1, -1, -1, 64, 255, 0, 255, 1.0f, true, 8817, 8817},
                            // 128/255 lies just above one half.
                            {-2, -1, -1, -1, 128, 255, 128, 255, 1.0f, false, 32949, 32949},
                            {-2, -1, -1, -1, 128, 255, 128, 255, 1.0f, true, 32960, 32960},
                            // co reaches Ao: full scale, and its complement of the complements.
                            {-2, -1, -1, -1, 255, 255, 255, 255, 1.0f, false, 65535, 65535},
                            {-2, -1, -1, -1, 255, 255, 255, 255, 1.0f, true, 65535, 65535},
                            {-2, -1, -1, -1, 0, 255, 0, 255, 1.0f, true, 0, 0},
                            // Opaque float backdrops under an opaque 8-bit layer colour.
                            {-2, -3, -1, -1, 0.5, 1.0, 255, 255, 1.0f, false, 46340, 46340},
                            {-2, -3, -1, -1, 0.5, 1.0, 255, 255, 1.0f, true, 49151, 49151},
                            {-2, -3, -1, -1, 0.5, 1.0, 0, 255, 1.0f, false, 16384, 16384},
                            {-2, -3, -1, -1, 0.5, 1.0, 0, 255, 1.0f, true, 19195, 19195},
                            {-2, -3, -1, -1, 0.2, 1.0, 200, 255, 1.0f, false, 22349, 22349},
                            {-2, -3, -1, -1, 0.2, 1.0, 200, 255, 1.0f, true, 19069, 19069},
                            // A transparent float backdrop under an opaque 8-bit layer colour.
                            {-2, -3, -1, -1, 0.7, 0.0, 200, 255, 1.0f, true, 51400, 51400},
                            // Kept backdrops: a float one rounded, an 8-bit one widened, a 16-bit
                            // one copied, the same under `inverted` except one half.
                            {-2, -3, -1, -1, 0.0, 0, 9, 0, 1.0f, false, 0, 0},
                            {-2, -3, -1, -1, 0.25, 0, 9, 0, 1.0f, false, 16384, 16384},
                            {-2, -3, -1, -1, 1.0 / 3, 0, 9, 0, 1.0f, false, 21845, 21845},
                            {-2, -3, -1, -1, 1.0 / 3, 0, 9, 0, 1.0f, true, 21845, 21845},
                            {-2, -3, -1, -1, 0.5, 0, 9, 0, 1.0f, false, 32768, 32768},
                            {-2, -3, -1, -1, 0.5, 0, 9, 0, 1.0f, true, 32767, 32767},
                            {-2, -3, -1, -1, 1.0, 0, 9, 0, 1.0f, true, 65535, 65535},
                            {-2, -1, -1, -1, 0x12, 0, 9, 0, 1.0f, true, 0x1212, 0x1212},
                            {-2, -2, -1, -1, 4321, 0, 9, 0, 1.0f, true, 4321, 4321},
                            // A transparent layer leaves the backdrop, widened.
                            {-2, -1, -1, -1, 77, 90, 140, 0, 1.0f, false, 19789, 19789},
                            {-2, -2, -3, -2, 1000, 65535, kNaN, 65535, 1.0f, false, 0, 0},
                        });
}

} // namespace
