// The RAW development's transfer functions and the sampled tables that apply them.

#include "formats/raw/Raw1dTable.h"
#include "formats/raw/RawFunctions.h"
#include "formats/raw/RawToneCurveTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

using namespace Zenfa::DataStorage;

namespace {

// These are table entries 0, 64, 128 and so on up to 1024, that is, the curve at k / 16. For
// example, kForwardRows[8] is the forward value at 0.5, entry 512. The literals are floats so that
// they compare exactly with the float tables.
const float kForwardRows[17] = {0.0f,     0.10433f, 0.25961f, 0.40389f, 0.52069f, 0.61436f,
                                0.69035f, 0.75289f, 0.80486f, 0.84825f, 0.88453f, 0.91478f,
                                0.93986f, 0.96042f, 0.97702f, 0.99009f, 1.0f};
const float kInverseRows[17] = {0.0f,     0.04292f, 0.07152f, 0.09710f, 0.12122f, 0.14652f,
                                0.17393f, 0.20412f, 0.23787f, 0.27623f, 0.32053f, 0.37242f,
                                0.43434f, 0.51023f, 0.60748f, 0.74360f, 1.0f};

// Turns the outcome of one read into a string, so that a list of bad inputs can be compared in a
// loop. Only std::runtime_error is caught; another exception type would escape and fail the test.
std::string errorOf(const raw_1d_table& table, float x)
{
    try {
        table.Interpolate(x);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no error";
}

} // namespace

TEST(RawFunctions, ToneCurveTablesAreRisingFiveDecimalRuns)
{
    for (const float* table : {kRawToneForward, kRawToneInverse}) {
        EXPECT_EQ(table[0], 0.0f);
        EXPECT_EQ(table[1024], 1.0f);
        for (int i = 0; i < 1025; ++i) {
            const double scaled = double(table[i]) * 1e5;
            // Rounding to float moves an entry below 1 by at most about 3e-8, or 0.003 after
            // scaling, while a sixth decimal would leave at least 0.1. The limit of 0.01 tells the
            // two apart.
            EXPECT_NEAR(scaled, std::round(scaled), 0.01) << i; // float keeps ~7 digits
            if (i > 0) {
                EXPECT_GT(table[i], table[i - 1]) << i;
            }
        }
    }
    EXPECT_EQ(kRawToneForward[1], 0.00078f);
    EXPECT_EQ(kRawToneInverse[1], 0.00121f);
}

TEST(RawFunctions, ToneCurveRowsBothWays)
{
    const raw_tone_curve_acr3_default& curve = raw_tone_curve_acr3_default::Instance();
    EXPECT_FALSE(curve.IsIdentity());
    for (int k = 0; k <= 16; ++k) {
        // k / 16.0 times 1024 is exactly 64 * k, so the read lands on an entry and the comparison
        // can be exact.
        EXPECT_EQ(curve.Evaluate(k / 16.0), double(kForwardRows[k])) << "forward row " << 64 * k;
        EXPECT_EQ(curve.EvaluateInverse(k / 16.0), double(kInverseRows[k])) << "inverse row " << 64 * k;
    }
    EXPECT_NEAR(curve.Evaluate(curve.EvaluateInverse(0.5)), 0.5, 5e-7);
    // Everywhere else the two tables undo each other to the table resolution.
    for (int i = 0; i <= 100; ++i) {
        const double x = i / 100.0;
        // One table interval is 1 / 1024, about 9.8e-4, so the round trip may miss by roughly a
        // fifth of an interval.
        EXPECT_NEAR(curve.EvaluateInverse(curve.Evaluate(x)), x, 2e-4) << x;
    }
}

TEST(RawFunctions, ToneCurveExtrapolatesOutsideTheUnitRange)
{
    const raw_tone_curve_acr3_default& curve = raw_tone_curve_acr3_default::Instance();
    // 1.5 reads the last interval with the fraction 513.
    const float past = (1.0f - 513.0f) * kRawToneForward[1023] + 513.0f * kRawToneForward[1024];
    // 1.5 * 1024 = 1536 lies 513 past entry 1023. The weights -512 and 513 add up to 1, which
    // gives the last entry plus 512 times the last step.
    EXPECT_EQ(curve.Evaluate(1.5), double(past));
    EXPECT_GT(curve.Evaluate(1.5), 1.0);
    // Below 0 the first interval, slope about 0.8.
    const float before = (1.0f + 0.5f) * kRawToneForward[0] - 0.5f * kRawToneForward[1];
    // The weights are 1.5 and -0.5. With entry 0 at 0 and entry 1 at 0.00078 the result is
    // -0.00039.
    EXPECT_EQ(curve.Evaluate(-0.5 / 1024), double(before));
    EXPECT_LT(curve.Evaluate(-0.5 / 1024), 0.0);
}

TEST(RawFunctions, SrgbBranches)
{
    const raw_function_GammaEncode_sRGB& f = raw_function_GammaEncode_sRGB::Instance();
    // The threshold itself belongs to the linear branch, which the exact comparison pins down.
    EXPECT_EQ(f.Evaluate(0.0031308), 0.0031308 * 12.92);
    EXPECT_EQ(f.Evaluate(0.5), std::pow(0.5, 1 / 2.4) * 1.055 - 0.055);
    // The inverse switches at the forward value of the threshold, 0.0031308 * 12.92 = 0.040449936.
    EXPECT_EQ(f.EvaluateInverse(0.040449936), 0.040449936 * 0.07739938080495357);
    EXPECT_EQ(f.EvaluateInverse(0.5), std::pow((0.5 + 0.055) / 1.055, 2.4));
    for (double x : {0.0, 0.001, 0.0031308, 0.01, 0.18, 0.5, 1.0})
        EXPECT_NEAR(f.EvaluateInverse(f.Evaluate(x)), x, 1e-9) << x;
}

TEST(RawFunctions, Gamma18ToeAndSecantInverse)
{
    const raw_function_GammaEncode_1_8& f = raw_function_GammaEncode_1_8::Instance();
    const double x1 = raw_function_GammaEncode_1_8::kX1, y1 = raw_function_GammaEncode_1_8::kY1;
    EXPECT_EQ(f.Evaluate(0.0), 0.0);
    EXPECT_NEAR(f.Evaluate(x1), y1, 1e-9);
    // One representable step past kX1 must not produce a jump larger than the tolerance.
    EXPECT_NEAR(f.Evaluate(std::nextafter(x1, 1.0)), y1, 1e-9); // the two pieces meet
    EXPECT_NEAR(f.Evaluate(1e-6) / 1e-6, 32.0, 0.05);           // slope 32 at 0
    EXPECT_LT(f.Evaluate(-1e-6), 0.0);                          // the toe goes on below 0
    EXPECT_EQ(f.Evaluate(0.25), std::pow(0.25, 1 / 1.8));

    // A NaN in x marks a case whose result must be NaN. It needs its own branch below because NaN
    // never compares equal to itself.
    const struct Case {
        double y;
        double x;
    } powerCases[] = {{0.0, 0.0}, {y1, std::pow(y1, 1.8)}, {0.5, std::pow(0.5, 1.8)}, {-0.1, NAN}};
    for (const Case& c : powerCases) {
        if (std::isnan(c.x)) {
            EXPECT_TRUE(std::isnan(f.EvaluateInverse(c.y))) << c.y;
        } else {
            EXPECT_EQ(f.EvaluateInverse(c.y), c.x) << c.y;
        }
    }
    // Inside the toe the secant steps find x with f(x) = y.
    for (double y : {1e-4, 0.005, 0.0193}) {
        // The root is found by iteration, so it is checked by its range and by putting it back
        // through Evaluate.
        const double x = f.EvaluateInverse(y);
        EXPECT_GE(x, 0.0);
        EXPECT_LE(x, x1);
        EXPECT_NEAR(f.Evaluate(x), y, 1e-9) << y;
    }
}

TEST(RawFunctions, SampledTable)
{
    raw_1d_table table(4096);
    EXPECT_EQ(table.Count(), 4096u);
    // The count is in intervals: 4096 of them need 4097 samples, and one more entry repeats the
    // last, which makes 4098.
    for (uint32_t i = 0; i < 4098; ++i)
        ASSERT_EQ(table.Values()[i], 0.0f) << i;

    table.Fill(raw_function_GammaEncode_sRGB::Instance());
    const float* v = table.Values();
    EXPECT_EQ(v[4096], 1.0f);
    EXPECT_EQ(v[4097], v[4096]);
    EXPECT_EQ(v[1], float(raw_function_GammaEncode_sRGB::Instance().Evaluate(1.0 / 4096)));
    EXPECT_EQ(v[2048], float(raw_function_GammaEncode_sRGB::Instance().Evaluate((1.0 / 4096) * 2048)));

    EXPECT_EQ(table.Interpolate(1.0f), v[4096]);
    // An x of half an interval below 0 still uses interval 0, with the fraction -0.5.
    EXPECT_EQ(table.Interpolate(-0.5f / 4096), 1.5f * v[0] - 0.5f * v[1]);
    EXPECT_EQ(table.Interpolate(0.5f / 4096), 0.5f * v[0] + 0.5f * v[1]);
    // Just inside the repeated entry still reads; one interval past it throws.
    EXPECT_EQ(table.Interpolate(4096.5f / 4096), v[4096]);
    const char* outOfRange = "raw_1d_table::Interpolate parameter out of range";
    // The first two kinds of limit are exact: 4097 / 4096 and -1 / 4096 are themselves refused.
    // NaN, the infinities and 1e30f must be refused before an index is formed, since converting
    // them to an integer type is undefined.
    for (float x : {4097.0f / 4096, 2.0f, -1.0f / 4096, -1.0f, NAN, INFINITY, -INFINITY, 1e30f})
        EXPECT_EQ(errorOf(table, x), outOfRange) << x;
}
