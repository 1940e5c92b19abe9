/*
 * Checks the zoom ladder and its slider mapping from both sides: the next factor in each
 * direction, the slider position of each factor, and that sliderToZoom and zoomToSlider undo one
 * another. kLadder repeats the 24 factors so that expected positions follow from an index. Factors
 * and positions outside the range must end at 0.01 or 64.
 */
#include "frame/ZoomScale.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Zenfa;

namespace {
const double kLadder[] = {0.01, 0.05, 0.1, 0.15, 0.2, 0.25, 0.33, 0.5,  0.66, 1.0,  1.25, 1.5,
                          1.75, 2.0,  3.0, 4.0,  5.0, 6.0,  8.0,  10.0, 12.0, 16.0, 32.0, 64.0};
}

TEST(ZoomScale, LadderSteps)
{
    struct Case {
        // A factor very near a step counts as on it: 0.9995 goes out to 0.66, not to 1.0. One
        // between steps, such as 0.4, goes to its neighbours.
        double z, in, out;
    } cases[] = {
        {1.0, 1.25, 0.66}, {0.9995, 1.25, 0.66}, {64.0, 64.0, 32.0}, {0.01, 0.05, 0.01},
        {0.0, 0.01, 0.01}, {100.0, 64.0, 64.0},  {0.4, 0.5, 0.33},   {1.0005, 1.25, 0.66},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(nextZoomIn(c.z), c.in) << c.z;
        EXPECT_DOUBLE_EQ(nextZoomOut(c.z), c.out) << c.z;
    }
}

TEST(ZoomScale, SliderPositionsOfTheLadder)
{
    EXPECT_DOUBLE_EQ(zoomToSlider(0.5), 7.0 / 18.0);
    EXPECT_DOUBLE_EQ(zoomToSlider(2.0), 0.5 + 4.0 / 28.0);
    EXPECT_DOUBLE_EQ(zoomToSlider(1.0), 0.5);
    EXPECT_DOUBLE_EQ(zoomToSlider(0.001), 0.0);
    EXPECT_DOUBLE_EQ(zoomToSlider(1000.0), 1.0);
    for (int k = 0; k < 24; ++k) {
        // Index 9 is factor 1.0, the middle; nine steps share the lower half and fourteen the
        // upper, so 2.0 at index 13 gives 0.5 + 4 / 28.
        const double expected = k <= 9 ? k / 18.0 : 0.5 + (k - 9) / 28.0;
        EXPECT_NEAR(zoomToSlider(kLadder[k]), expected, 1e-12) << kLadder[k];
    }
}

TEST(ZoomScale, SliderMappingsAreInverse)
{
    for (double z : kLadder) {
        double back = -1;
        sliderToZoom(zoomToSlider(z), back);
        EXPECT_NEAR(back, z, 1e-9) << z;
    }
    // Between the ladder factors the mappings are linear and still inverse.
    for (double z = 0.011; z < 64.0; z *= 1.07) {
        double back = -1;
        sliderToZoom(zoomToSlider(z), back);
        EXPECT_NEAR(back, z, 1e-9 * z) << z;
    }
    for (double p = 0.001; p < 1.0; p += 0.0173) {
        double z = -1;
        sliderToZoom(p, z);
        EXPECT_NEAR(zoomToSlider(z), p, 1e-9) << p;
    }
}

TEST(ZoomScale, OnlyPositiveFactorsAreStored)
{
    double zoom = 3.0;
    sliderToZoom(std::nan(""), zoom);
    // Only the sign is pinned for a NaN position.
    EXPECT_GT(zoom, 0.0);
    sliderToZoom(-1.0, zoom);
    EXPECT_DOUBLE_EQ(zoom, 0.01);
    sliderToZoom(2.0, zoom);
    EXPECT_DOUBLE_EQ(zoom, 64.0);
}

TEST(ZoomScale, ANaNFactorSitsInTheMiddleOfTheSlider)
{
    EXPECT_EQ(zoomToSlider(std::nan("")), 0.5);
    EXPECT_EQ(zoomToSlider(-std::nan("")), 0.5);
}
