/*
 * Computes three curves and their inverses without keeping anything between calls. The tone curve
 * sends both directions through one table interpolation, with a separate table for each. The
 * encodings use closed formulas, except that the toe of the 1/1.8 curve is inverted by a search
 * that calls its own Evaluate, so a change to that toe carries over to its inverse.
 */
#include "formats/raw/RawFunctions.h"

#include "formats/raw/RawToneCurveTables.h"

#include <algorithm>
#include <cmath>

namespace Zenfa::DataStorage {

namespace {

float tableLookup(const float* table, double x)
{
    const float p = float(x) * 1024.0f;
    // Truncation toward zero, done on the integer side so that a huge or NaN x gives a defined
    // index before the clamp.
    const int i = std::clamp(p >= -2147483648.0f && p < 2147483648.0f ? int(p) : 0, 0, 1023);
    // Only the index is clamped, not the fraction: x = 1 gives p = 1024, i = 1023 and fraction 1,
    // hence the last entry, and x = 1.5 gives fraction 513 on that interval.
    const float fraction = p - float(i);
    return (1.0f - fraction) * table[i] + fraction * table[i + 1];
}

} // namespace

const raw_tone_curve_acr3_default& raw_tone_curve_acr3_default::Instance()
{
    static const raw_tone_curve_acr3_default instance;
    return instance;
}

double raw_tone_curve_acr3_default::Evaluate(double x) const
{
    return double(tableLookup(kRawToneForward, x));
}

double raw_tone_curve_acr3_default::EvaluateInverse(double y) const
{
    return double(tableLookup(kRawToneInverse, y));
}

const raw_function_GammaEncode_sRGB& raw_function_GammaEncode_sRGB::Instance()
{
    static const raw_function_GammaEncode_sRGB instance;
    return instance;
}

double raw_function_GammaEncode_sRGB::Evaluate(double x) const
{
    if (x <= 0.0031308)
        return x * 12.92;
    return std::pow(x, 0.4166666666666667) * 1.055 - 0.055;
}

double raw_function_GammaEncode_sRGB::EvaluateInverse(double y) const
{
    // The encoded break point, 0.0031308 * 12.92; the factors below are 1 / 12.92 and 1 / 1.055.
    if (y <= 0.040449936)
        return y * 0.07739938080495357;
    return std::pow((y + 0.055) * 0.9478672985781991, 2.4);
}

const raw_function_GammaEncode_1_8& raw_function_GammaEncode_1_8::Instance()
{
    static const raw_function_GammaEncode_1_8 instance;
    return instance;
}

double raw_function_GammaEncode_1_8::Evaluate(double x) const
{
    if (x > kX1)
        return std::pow(x, 0.5555555555555556);
    // Cubic Hermite from (0, 0) with slope 32 to (x1, y1) with slope 13.064306598.
    const double t = x / kX1;
    // s is 1 - t, and k0 and k1 are the end slopes times kX1, so a changed kX1 needs both
    // recomputed.
    const double s = (kX1 - x) / kX1;
    const double k0 = 0.02627801297664;
    const double k1 = 0.010728250572282737;
    return t * t * (kY1 * (2.0 - t + s) - k1 * s) + s * s * (k0 * t);
}

double raw_function_GammaEncode_1_8::EvaluateInverse(double y) const
{
    if (!(y > 0.0 && y < kY1))
        return std::pow(y, 1.8);
    double x0 = 0.0, y0 = Evaluate(0.0);
    double xa = 1.0, ya = Evaluate(1.0);
    for (int n = 0; n < 30; ++n) {
        // Stops before the division below could meet a vanishing difference.
        if (std::fabs(ya - y0) < 1e-10)
            break;
        // A secant step can leave the range: for y = 0.01 the second one lands near -0.062 and is
        // held at 0.
        const double xn = std::clamp(xa + (y - ya) * (xa - x0) / (ya - y0), 0.0, 1.0);
        const double yn = Evaluate(xn);
        x0 = xa;
        y0 = ya;
        xa = xn;
        ya = yn;
    }
    return xa;
}

} // namespace Zenfa::DataStorage
