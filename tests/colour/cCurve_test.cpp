/*
 * Checks 16-bit sampled curves from construction to evaluation, together with a fixed-point matrix
 * product. A curve is filled from a parametric function, a sample list or floats, and the later
 * operations (reverse, join, resample, slope limit) work on that object. Type and Checksum travel
 * with the samples: while the stored checksum still fits them, reverseCurve works from the
 * function, otherwise from the samples alone. Evaluation in both directions is mostly held to one
 * 16-bit unit, and curves with one sample or none have defined results.
 */
#include "colour/CurveEval.h"
#include "colour/cCurve.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace Zenfa::CMM;

namespace {

cCurve tabulated(std::vector<uint16_t> samples)
{
    cCurve c;
    c.Samples = std::move(samples);
    return c;
}

cCurve identity(uint32_t n)
{
    const float g[1] = {1.0f};
    cCurve c;
    makeParametricCurve(c, n, 1, g);
    return c;
}

} // namespace

TEST(cCurve, ChecksumOfKnownBytes)
{
    const uint8_t abc[3] = {'a', 'b', 'c'};
    EXPECT_EQ(~checksumBytes(0xFFFFFFFFu, abc, 3), 0x48FAE09Cu);
    EXPECT_EQ(~checksumBytes(0xFFFFFFFFu, abc, 0), 0u);
}

TEST(cCurve, ParametricSampleCounts)
{
    cCurve c;
    const float g[1] = {2.2f};
    // Counts are capped at 65530. A single sample has no interval to divide the range by, yet it
    // comes out as the function's value at 0.
    makeParametricCurve(c, 70000, 1, g);
    EXPECT_EQ(c.count(), 65530u);
    makeParametricCurve(c, 1, 1, g);
    ASSERT_EQ(c.count(), 1u);
    EXPECT_EQ(c.Samples[0], 0);
    makeParametricCurve(c, 0, 7, g);
    EXPECT_EQ(c.count(), 0u);
    EXPECT_EQ(c.Type, 7);
    EXPECT_EQ(c.Checksum, curveChecksum(c));
}

TEST(cCurve, UnsupportedTypeIsFatal)
{
    const float g[1] = {1.0f};
    // The message counts types from 0, so type 6 is reported as 5. The failing call runs in a
    // child process, which lets the other tests go on.
    EXPECT_DEATH(
        {
            cCurve c;
            makeParametricCurve(c, 16, 6, g);
        },
        "Unsupported parametric curve type=5");
}

TEST(cCurve, ParametricFunctions)
{
    cCurve c = identity(257);
    for (uint32_t i = 0; i < 257; ++i)
        EXPECT_EQ(c.Samples[i], uint16_t(std::floor(i * 65535.0 / 256 + 0.5))) << i;
    EXPECT_EQ(c.Samples[256], 65535);
    EXPECT_EQ(c.Checksum, curveChecksum(c));
    EXPECT_NE(c.Checksum, 0u);

    // Type 2 is (a*X + b)^g from X = -b/a on and 0 below it. Here the break lies at 0.5, which is
    // index 128, and the last sample is 0.5 * 65535 = 32767.5, rounded up to 32768.
    const float p2[3] = {1.0f, 1.0f, -0.5f};
    makeParametricCurve(c, 257, 2, p2);
    for (uint32_t i = 0; i <= 128; ++i)
        EXPECT_EQ(c.Samples[i], 0) << i;
    EXPECT_EQ(c.Samples[256], 32768);

    // Type 3 below -b/a is c; parameters beyond the type's count are zeroed.
    const float p3[10] = {1.0f, 2.0f, -1.0f, 0.25f, 9, 9, 9, 9, 9, 9};
    makeParametricCurve(c, 5, 3, p3);
    EXPECT_EQ(c.Samples[0], 16384);
    EXPECT_EQ(c.Params[4], 0.0f);
    EXPECT_EQ(c.Params[3], 0.25f);
}

TEST(cCurve, InverseOfSRGBFunction)
{
    const float p[7] = {2.4f, 1 / 1.055f, 0.055f / 1.055f, 1 / 12.92f, 0.04045f, 0, 0};
    cCurve inverse;
    makeParametricCurve(inverse, 4096, -5, p);
    for (uint32_t i = 0; i < 4096; i += 7) {
        const double X = inverse.Samples[i] / 65535.0;
        const double Y = X >= p[4] ? std::pow(p[1] * X + p[2], p[0]) : p[3] * X;
        // Half a unit of rounding in X grows to about 1.14 units in Y near the top, where the
        // slope is 2.4 / 1.055, so a tolerance of 1 alone would be too tight.
        EXPECT_NEAR(Y * 65535.0, i * 65535.0 / 4095, 1.0 + 65535.0 * 1e-5 * (i > 0)) << i;
    }
}

TEST(cCurve, ReverseOfParametricAndTabulated)
{
    const float p[4] = {2.2f, 0.9f, 0.1f, 0.02f};
    cCurve source, reversed;
    makeParametricCurve(source, 1024, 3, p);
    // The checksum still fits the samples, so the reverse is made from the function: the type
    // changes sign and the parameters stay as they are.
    reverseCurve(source, reversed);
    EXPECT_EQ(reversed.Type, -3);
    EXPECT_EQ(reversed.Params[0], 2.2f);
    EXPECT_EQ(reversed.Params[3], 0.02f);
    EXPECT_EQ(reversed.Checksum, curveChecksum(reversed));
    EXPECT_EQ(reversed.count(), 1024u);

    // One altered sample makes the stored checksum stale. The reverse is then found from the
    // samples and carries neither a type nor a checksum.
    source.Samples[100] += 1;
    reverseCurve(source, reversed, 300);
    EXPECT_EQ(reversed.Type, 0);
    EXPECT_EQ(reversed.Checksum, 0u);
    EXPECT_EQ(reversed.count(), 300u);

    // A tabulated reverse maps each curve value back to its input within one unit.
    const float g[1] = {2.2f};
    cCurve gamma;
    makeParametricCurve(gamma, 4096, 1, g);
    gamma.Checksum = 0; // treat as tabulated
    cCurve back;
    reverseCurve(gamma, back, 4096);
    for (uint32_t x = 0; x <= 65535; x += 257) {
        const uint16_t y = CurveEval16(gamma, uint16_t(x));
        // Compares curve values rather than inputs: near black many inputs share one value, so the
        // reverse cannot tell which of them was meant.
        const uint16_t r = CurveEval16(gamma, CurveEvalReverse(gamma, y));
        EXPECT_NEAR(r, y, 1) << x;
    }
}

TEST(cCurve, ShapeTests)
{
    EXPECT_FALSE(isCurveFullRange(tabulated({0, 100, 65534})));
    EXPECT_TRUE(isCurveFullRange(tabulated({0, 100, 65535})));
    EXPECT_FALSE(isCurveFullRange(tabulated({})));
    EXPECT_FALSE(isCurveNonDecreasing(tabulated({0, 5, 5, 4})));
    EXPECT_TRUE(isCurveNonDecreasing(tabulated({7})));
    EXPECT_TRUE(isCurveNonDecreasing(tabulated({})));
}

TEST(cCurve, LimitStartSlope)
{
    const float g[1] = {3.0f};
    cCurve c;
    makeParametricCurve(c, 4096, 1, g);
    // Sample 81 fixes the line: 8100 / 81 gives 100 per step, and the samples below it are
    // replaced by i * 100.
    c.Samples[81] = 8100;
    const cCurve before = c;
    limitCurveStartSlope(c);
    for (uint32_t i = 0; i < 81; ++i)
        EXPECT_EQ(c.Samples[i], uint16_t(i * 100.0f + 0.5f)) << i;
    EXPECT_EQ(c.Samples[81], 8100);
    // The stored checksum is left alone, so it no longer fits the samples and a later reverse
    // works from them.
    EXPECT_EQ(c.Checksum, before.Checksum);

    cCurve shortCurve = tabulated(std::vector<uint16_t>(49, 1000));
    limitCurveStartSlope(shortCurve);
    EXPECT_EQ(shortCurve.Samples[0], 1000);
}

TEST(cCurve, FromFloats)
{
    // Values are clamped, NaN becomes 0 and halves round up. The second argument is the value that
    // stands for full scale: 0.25 of 1.0 is 16383.75 and is stored as 16384.
    const cCurve c = makeCurveFromFloats({-3.0f, 70000.0f, 100.5f, NAN, 65535.0f}, 65535.0f);
    const std::vector<uint16_t> expected = {0, 65535, 101, 0, 65535};
    EXPECT_EQ(c.Samples, expected);
    EXPECT_EQ(c.Type, 0);
    const cCurve half = makeCurveFromFloats({0.25f, 0.5f}, 1.0f);
    EXPECT_EQ(half.Samples[0], 16384);
    EXPECT_EQ(half.Samples[1], 32768);
}

TEST(cCurve, JoinAndResample)
{
    const cCurve a = identity(4096), b = identity(4096);
    cCurve joined;
    joinCurves(joined, a, b);
    ASSERT_EQ(joined.count(), 256u);
    for (uint32_t j = 0; j < 256; ++j)
        EXPECT_NEAR(joined.Samples[j], 257 * j, 1) << j;

    cCurve r = identity(4096);
    resampleCurve(r, 4096);
    EXPECT_EQ(r.Type, 1); // same count: untouched
    resampleCurve(r, 17);
    EXPECT_EQ(r.Type, 0);
    ASSERT_EQ(r.count(), 17u);
    for (uint32_t i = 0; i < 17; ++i)
        EXPECT_NEAR(r.Samples[i], i * 65535.0 / 16, 1);
}

TEST(cCurve, GrayToXYZAndIdentityTriple)
{
    CurveTriple t;
    grayCurveToXYZCurves(identity(256), t);
    for (int c = 0; c < 3; ++c) {
        ASSERT_EQ(t[c].count(), 4096u);
        EXPECT_EQ(t[c].Samples[0], 0);
        EXPECT_EQ(t[c].Samples[4095], 65535); // the white must not wrap to 0
    }
    // L* = 50 is Y = 0.18419.
    EXPECT_NEAR(t[1].Samples[2048], 0.18419 * 65535, 40);
    EXPECT_NEAR(t[0].Samples[2048], t[1].Samples[2048], 1);

    // The first curve starts with a step of 257, the other two with 256. Since 256 * 257 = 65792
    // does not fit in 16 bits, the last entry is held at 65535.
    makeIdentityCurveTriple(t);
    ASSERT_EQ(t[0].count(), 257u);
    EXPECT_EQ(t[0].Samples[1], 257);
    EXPECT_EQ(t[1].Samples[1], 256);
    EXPECT_EQ(t[0].Samples[256], 65535);
    EXPECT_EQ(t[2].Samples, t[1].Samples);
    EXPECT_EQ(t[2].Checksum, t[1].Checksum);
    EXPECT_EQ(t[1].Type, 1);
}

TEST(CurveEval, ForwardInterpolation)
{
    const cCurve c = tabulated({100, 0});
    // The linear step rounds toward minus infinity before adding: 100 + ((-100 * 0x8000 + 0x8000) >> 16).
    EXPECT_EQ(CurveEval16(c, 0x8000), 50);
    EXPECT_EQ(CurveEval16(c, 0xFFFF), 0);
    EXPECT_EQ(CurveEval16(c, 0), 100);
    const cCurve id = identity(4096);
    for (uint32_t v = 0; v <= 65535; v += 97)
        EXPECT_NEAR(CurveEval16(id, uint16_t(v)), v, 1);
    // Steep full-range steps must not overflow: (hi - lo) x fraction exceeds 32 bits signed.
    const cCurve steep = tabulated({0, 65535, 0});
    // 32767 * 2 = 65534 lies 65534/65535 of the way up the first segment, so the result is one
    // unit below the peak.
    EXPECT_EQ(CurveEval16(steep, 32767), 65534);
    EXPECT_EQ(CurveEvalInt(steep, 16384), 32768);
}

TEST(CurveEval, DegenerateCurvesAreSafe)
{
    const cCurve empty, one = tabulated({1234});
    EXPECT_EQ(CurveEval16(empty, 500), 0);
    EXPECT_EQ(CurveEval16(one, 500), 1234);
    EXPECT_EQ(CurveEval16(one, 0xFFFF), 1234);
    EXPECT_EQ(CurveEvalReverse(one, 1234), 0);
    EXPECT_EQ(CurveEvalReverse(empty, 1), 0);
    cCurve reversed;
    reverseCurve(one, reversed, 1);
    EXPECT_EQ(reversed.count(), 1u);
    EXPECT_EQ(sampleCurveToFloats(one, 1).at(0), 1234.0f);
}

TEST(CurveEval, ReverseEdgeCases)
{
    const cCurve id = identity(4096);
    for (uint32_t v = 0; v <= 65535; v += 331)
        EXPECT_NEAR(CurveEvalReverse(id, uint16_t(v)), v, 1) << v;
    // A flat zero start answers 0 for 0.
    const cCurve flat = tabulated({0, 0, 0, 20000, 40000, 65535});
    // Inputs 0 to 26214 all give 0 here (index 2 of 5 lies at 2 * 65535 / 5), and the lowest of
    // them is the answer.
    EXPECT_EQ(CurveEvalReverse(flat, 0), 0);
    // The reverse of a value joins the curve within one unit.
    for (uint32_t y = 1; y <= 65535; y += 1023) {
        const uint16_t x = CurveEvalReverse(flat, uint16_t(y));
        EXPECT_NEAR(CurveEval16(flat, x), y, 1) << y;
    }
}

TEST(CurveEval, MatrixFixed)
{
    const int32_t unit[9] = {65536, 0, 0, 0, 65536, 0, 0, 0, 65536};
    const int32_t v[3] = {1, -1, 123456};
    int32_t out[3];
    MatrixEvalFixed(out, unit, v);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], -1);
    EXPECT_EQ(out[2], 123456);
    const int32_t half[9] = {32768, 0, 0, 0, 32768, 0, 0, 0, 32768};
    const int32_t odd[3] = {1, -1, 3};
    MatrixEvalFixed(out, half, odd);
    EXPECT_EQ(out[0], 1); // 0.5 rounds up
    EXPECT_EQ(out[1], 0); // -0.5 rounds up too
    EXPECT_EQ(out[2], 2);
    // Sums beyond 32 bits saturate instead of wrapping.
    const int32_t big[9] = {INT32_MAX, INT32_MAX, INT32_MAX, 0, 0, 0, 0, 0, 0};
    const int32_t large[3] = {INT32_MAX, INT32_MAX, INT32_MAX};
    MatrixEvalFixed(out, big, large);
    EXPECT_EQ(out[0], INT32_MAX);
}
