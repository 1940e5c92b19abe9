// The pin light operators: the blend value by itself (the two sides, the tie at one half, the
// limits and NaN), worked pixels of each destination type, and the compositing order of the
// per-element loop that pin light and hard mix share, worked through both families. The scalar
// road (a 1 x 1 piece) and a 16 x 1 piece store the same values: these families have no rows.

#include "support/SeparableFamily.h"

#include "compositing/DataProcessing_hard_mix.h"
#include "compositing/DataProcessing_pin_light.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using vftest::WorkedValue;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The order of the composite: the sum (V + U) + T, and the blend term formed as (B x Ab) x As.
// Layer colours of 0 and full scale give B = 0 or 1 in both modes; example 5's B is the backdrop
// colour in pin light.
TEST(SeparableLoop, WorkedCompositesOfPinLightAndHardMix)
{
    const std::vector<WorkedValue> shared = {
        // d, x1t, x2t, a2t, x1, a1, x2, a2, opacity, inverted, value
        // U + (V + T) would give 0.649080694.
        {-3, -1, -1, -1, 1, 60, 255, 77, 1.0f, false, 0.649080753, 0},
        {-1, -1, -1, -1, 1, 60, 255, 77, 1.0f, false, 166, 0},
        {-3, -1, -1, -1, 1, 60, 255, 77, 0.6f, false, 0.486656338, 0},
        {-1, -1, -1, -1, 1, 60, 255, 77, 0.6f, false, 124, 0},
        // The complement of the integer sample is read, not one minus the read value.
        {-3, -1, -1, -1, 1, 60, 0, 77, 1.0f, true, 0.00138157606, 0},
        {-3, -1, -1, -1, 1, 60, 0, 77, 1.0f, false, 0.00138157199, 0},
        {-1, -1, -1, -1, 1, 60, 0, 77, 1.0f, true, 0, 0},
        {-1, -1, -1, -1, 1, 60, 0, 77, 1.0f, false, 0, 0},
        // White over white: co passes Ao by rounding at a2 = 4 and stays below it at 15.
        {-3, -1, -1, -1, 255, 1, 255, 4, 1.0f, false, 1.0, 0},
        {-3, -1, -1, -1, 255, 1, 255, 15, 1.0f, false, 0.999999881, 0},
        {-1, -1, -1, -1, 255, 1, 255, 4, 1.0f, false, 255, 0},
        {-1, -1, -1, -1, 255, 1, 255, 15, 1.0f, false, 255, 0},
    };
    vftest::checkWorkedLoop(&createPinLightProcessing, shared);
    vftest::checkWorkedLoop(&createHardMixProcessing, shared);
    // B x (Ab x As) would give 0.244603932.
    vftest::checkWorkedLoop(&createPinLightProcessing,
                            {{-3, -1, -1, -1, 62, 219, 66, 160, 1.0f, false, 0.244603917, 0}});
}

TEST(PinLight, BlendValue)
{
    struct Case {
        float cb, cs, b;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {0.3f, 0.5f, 0.3f}, // one half returns the backdrop
        {0.7f, 0.0f, 0.0f},
        {0.2f, 1.0f, 1.0f},
        {0.0f, 0.75f, 0.5f},
        {0.0f, 0.25f, 0.0f},
        {1.0f, 0.25f, 0.5f},
        {1.0f, 0.75f, 1.0f},
        {0.6f, 0.25f, 0.5f},
        {0.4f, 0.25f, 0.4f},
        {0.5f, 0.8f, 0.60000002f},
        {0.7f, 0.8f, 0.7f},
        // Float planes outside 0..1: the value is limited after the choice.
        {0.4f, 2.0f, 1.0f},
        {0.4f, -1.0f, 0.0f},
        {1.5f, 0.75f, 1.0f},
        {-0.5f, 0.25f, 0.0f},
        {1.5f, 0.25f, 0.5f},
        {-0.5f, 0.75f, 0.5f},
        // A NaN layer colour fails every comparison and keeps the backdrop.
        {0.4f, nan, 0.4f},
        {nan, 0.3f, nan},
        {nan, 0.8f, nan},
    };
    for (const Case& c : cases) {
        const float b = internalFuncPinLight::blend(c.cb, c.cs);
        if (std::isnan(c.b))
            EXPECT_TRUE(std::isnan(b)) << c.cb << " under " << c.cs << ": " << b;
        else
            EXPECT_EQ(b, c.b) << c.cb << " under " << c.cs;
    }
    // The lower limit gives +0.
    EXPECT_FALSE(std::signbit(internalFuncPinLight::blend(0.4f, -1.0f)));
}

TEST(PinLight, WorkedValuesOfSixteenBitPlanes)
{
    vftest::checkWorkedLoop(&createPinLightProcessing,
                            {
                                {-2, -2, -2, -2, 40000, 65535, 10000, 65535, 1.0f, false, 20000, 0},
                                {-2, -2, -2, -2, 40000, 65535, 50000, 65535, 1.0f, false, 40000, 0},
                                // Just above and just below one half: both keep the backdrop.
                                {-2, -2, -2, -2, 20000, 65535, 32768, 65535, 1.0f, false, 20000, 0},
                                {-2, -2, -2, -2, 20000, 65535, 32767, 65535, 1.0f, false, 20000, 0},
                                {-2, -2, -2, -2, 40000, 32768, 10000, 16384, 1.0f, false, 30000, 0},
                                {-2, -2, -2, -2, 40000, 32768, 50000, 16384, 1.0f, false, 42000, 0},
                                {-2, -2, -2, -2, 40000, 65535, 10000, 65535, 0.5f, false, 30000, 0},
                                {-2, -2, -2, -2, 40000, 65535, 10000, 65535, 1.0f, true, 20000, 0},
                                {-2, -2, -2, -2, 40000, 32768, 10000, 16384, 1.0f, true, 30000, 0},
                            });
}

TEST(PinLight, WorkedValuesOfEightBitPlanes)
{
    vftest::checkWorkedLoop(&createPinLightProcessing,
                            {
                                {-1, -1, -1, -1, 200, 255, 60, 255, 1.0f, false, 120, 0},
                                {-1, -1, -1, -1, 200, 255, 180, 255, 1.0f, false, 200, 0},
                                {-1, -1, -1, -1, 100, 255, 180, 255, 1.0f, false, 105, 0},
                                {-1, -1, -1, -1, 200, 128, 60, 64, 1.0f, false, 156, 0},
                                {-1, -1, -1, -1, 200, 128, 60, 64, 1.0f, true, 156, 0},
                                {-1, -1, -1, -1, 200, 255, 60, 255, 0.5f, false, 160, 0},
                                // Into 16 bits; both alphas 0 copy the backdrop as 257 x 77.
                                {-2, -1, -1, -1, 200, 255, 200, 255, 1.0f, false, 51400, 0},
                                {-2, -1, -1, -1, 200, 255, 60, 255, 1.0f, false, 30840, 0},
                                {-2, -1, -1, -1, 200, 128, 60, 64, 1.0f, false, 40095, 0},
                                {-2, -1, -1, -1, 77, 0, 60, 0, 1.0f, false, 19789, 0},
                            });
}

// Float layer colours outside 0..1: B is limited to 0..1 before it enters the composite, which a
// float destination shows where co stays below Ao.
TEST(PinLight, FloatLayerColoursOutsideTheRange)
{
    vftest::checkWorkedLoop(&createPinLightProcessing,
                            {
                                {-2, -2, -3, -2, 30000, 65535, 2.0, 65535, 1.0f, false, 65535, 0},
                                {-2, -2, -3, -2, 30000, 65535, -1.0, 65535, 1.0f, false, 0, 0},
                                {-2, -2, -3, -2, 30000, 65535, 0.5, 65535, 1.0f, false, 30000, 0},
                                {-2, -2, -3, -2, 30000, 32768, 2.0, 32768, 1.0f, false, 65535, 0},
                                // co = -0.25 + 0.125 + 0.25 x B with B = 0 (unlimited, -2 would give
                                // -0.8333), over Ao = 0.75; an 8-bit destination saturates it to 0.
                                {-3, -3, -3, -3, 0.5, 0.5, -1.0, 0.5, 1.0f, false, -0.16666667, 0},
                                {-1, -3, -3, -3, 0.5, 0.5, -1.0, 0.5, 1.0f, false, 0, 0},
                                // A NaN layer colour makes the composite NaN: 0, complemented 255.
                                {-3, -3, -3, -3, 0.5, 1.0, kNaN, 1.0, 1.0f, false, kNaN, 0},
                                {-1, -1, -3, -1, 100, 255, kNaN, 255, 1.0f, false, 0, 0},
                                {-1, -1, -3, -1, 100, 255, kNaN, 255, 1.0f, true, 255, 0},
                            });
}

} // namespace
