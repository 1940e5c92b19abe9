/*
 * Steps through and interpolates over one ascending table of factors. Both slider mappings give
 * each gap between neighbouring factors an equal width, 1/18 below 1.0 and 1/28 above, and
 * interpolate linearly inside it, so they undo each other between the limits. Adding or removing a
 * factor therefore means changing the index of 1.0 or the divisors with it.
 */
#include "frame/ZoomScale.h"

#include <cmath>

namespace Zenfa {

namespace {

const double kLadder[] = {0.01, 0.05, 0.1, 0.15, 0.2, 0.25, 0.33, 0.5,  0.66, 1.0,  1.25, 1.5,
                          1.75, 2.0,  3.0, 4.0,  5.0, 6.0,  8.0,  10.0, 12.0, 16.0, 32.0, 64.0};
constexpr int kLadderSize = sizeof kLadder / sizeof kLadder[0];
constexpr int kOne = 9; // index of 1.0

} // namespace

double minZoom()
{
    return kLadder[0];
}

double maxZoom()
{
    return kLadder[kLadderSize - 1];
}

double nextZoomIn(double z)
{
    // A z of 0.9995 already counts as 1.0, so the result is 1.25.
    for (double f : kLadder)
        if (f > z + 0.001)
            return f;
    return maxZoom();
}

double nextZoomOut(double z)
{
    for (int k = kLadderSize - 1; k >= 0; --k)
        if (kLadder[k] < z - 0.001)
            return kLadder[k];
    return minZoom();
}

double zoomToSlider(double z)
{
    // A NaN lands in the middle, so no caller ever hands one to a slider.
    if (std::isnan(z))
        return 0.5;
    if (z <= minZoom())
        return 0.0;
    if (z >= maxZoom())
        return 1.0;
    if (z == 1.0)
        return 0.5;
    if (z < 1.0) {
        int k = 0;
        while (k + 1 < kOne && z >= kLadder[k + 1])
            ++k;
        return (k + (z - kLadder[k]) / (kLadder[k + 1] - kLadder[k])) / 18.0;
    }
    int k = kOne;
    while (k + 2 < kLadderSize && z > kLadder[k + 1])
        ++k;
    // For z = 2.5, k stops at 13 (factor 2.0), giving 0.5 + 4.5 / 28, about 0.661.
    return 0.5 + (k - kOne + (z - kLadder[k]) / (kLadder[k + 1] - kLadder[k])) / 28.0;
}

void sliderToZoom(double p, double& zoom)
{
    double z;
    if (p >= 1.0) {
        z = maxZoom();
    } else if (p <= 0.0) {
        z = minZoom();
    } else if (p == 0.5) {
        z = 1.0;
    } else if (p < 0.5) {
        int k = kOne - 1;
        while (k > 0 && p <= k / 18.0)
            --k;
        z = kLadder[k] + (p - k / 18.0) * 18.0 * (kLadder[k + 1] - kLadder[k]);
    } else {
        int k = kOne;
        while (k < kLadderSize - 1 && p > 0.5 + (k - kOne + 1) / 28.0)
            ++k;
        z = k >= kLadderSize - 1
                ? maxZoom()
                : kLadder[k] + (p - 0.5 - (k - kOne) / 28.0) * 28.0 * (kLadder[k + 1] - kLadder[k]);
    }
    // A NaN p fails every comparison above, reaches the last branch and makes z NaN, which this
    // test rejects.
    if (z > 0.0)
        zoom = z;
}

} // namespace Zenfa
