/*
 * Pins the numeric contract of the CIE helpers with worked values: conversions between Lab, XYZ
 * and xyY, their 16-bit encodings, colour difference, daylight white points, colour space tables
 * and 3x3 inversion. The tests share no state. Exact comparisons mark results that clamp or are
 * representable in a float, while tolerances mark results that go through roots or polynomials.
 * Where a helper can refuse its input, the tests also check what happens to the caller's output.
 */
#include "colour/CIEMath.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace Zenfa::CMM;

TEST(CIEMath, LabToXYZWorkedValues)
{
    sCIEXYZ xyz;
    labToXYZ({100, 0, 0}, xyz);
    EXPECT_NEAR(xyz.X, 0.9642f, 1e-6);
    EXPECT_NEAR(xyz.Y, 1.0f, 1e-6);
    EXPECT_NEAR(xyz.Z, 0.8249f, 1e-6);
    // A negative L is black whatever a and b say, so all three components are exactly zero rather
    // than what a = 50 and b = 50 would give.
    labToXYZ({-1, 50, 50}, xyz);
    EXPECT_EQ(xyz.X, 0.0f);
    EXPECT_EQ(xyz.Y, 0.0f);
    EXPECT_EQ(xyz.Z, 0.0f);
    labToXYZ({0, 0, 0}, xyz);
    EXPECT_NEAR(xyz.Y, 0.0f, 1e-6);
    // Below the linear segment's zero nothing goes negative.
    labToXYZ({0, -100, 100}, xyz);
    EXPECT_GE(xyz.X, 0.0f);
    EXPECT_GE(xyz.Z, 0.0f);
}

TEST(CIEMath, XYZToLabWorkedValues)
{
    sCIELab lab;
    // The CIE linear segment would give L = 903.3 * 1e-7, about 9e-5, so the exact zeros require
    // such tiny input to be cut to black.
    xyzToLab({1e-7f, 1e-7f, 1e-7f}, lab);
    EXPECT_EQ(lab.L, 0.0f);
    EXPECT_EQ(lab.a, 0.0f);
    EXPECT_EQ(lab.b, 0.0f);
    xyzToLab(kD50White, lab);
    EXPECT_NEAR(lab.L, 100.0f, 1e-4);
    EXPECT_NEAR(lab.a, 0.0f, 1e-4);
    EXPECT_NEAR(lab.b, 0.0f, 1e-4);
    // Round trip through both directions on colours whose XYZ components are all positive.
    for (float L : {30.f, 60.f, 95.f})
        for (float a : {-40.f, 0.f, 40.f})
            for (float b : {-40.f, 10.f, 40.f}) {
                // The darkest corner, L = 30 and b = 40, has 46/116 - 40/200 = 0.197 for Z, above
                // the 16/116 = 0.138 where Z reaches zero. No clamp therefore discards information
                // on the way.
                sCIEXYZ x;
                labToXYZ({L, a, b}, x);
                xyzToLab(x, lab);
                EXPECT_NEAR(lab.L, L, 2e-3) << L << " " << a << " " << b;
                EXPECT_NEAR(lab.a, a, 5e-3);
                EXPECT_NEAR(lab.b, b, 5e-3);
            }
}

TEST(CIEMath, CubeRootApproximationIsClose)
{
    // The steps are geometric so that small values get as many samples as large ones, and the
    // tolerance grows with the root, which makes it a relative bound.
    for (double t = 1e-6; t < 200; t *= 1.37)
        EXPECT_NEAR(cubeRootApprox(float(t)), std::cbrt(float(t)), std::cbrt(t) * 3e-7) << t;
}

TEST(CIEMath, XyYConversions)
{
    sCIEXYZ xyz;
    // With Y = 1 the formulas reduce to X = x/y and Z = (1 - x - y)/y.
    xyYToXYZ({0.3457f, 0.3585f, 1.0f}, xyz);
    EXPECT_NEAR(xyz.X, 0.3457 / 0.3585, 1e-6);
    EXPECT_NEAR(xyz.Z, (1 - 0.3457 - 0.3585) / 0.3585, 1e-6);
    sCIExyY xyY;
    xyzToxyY(kD50White, xyY);
    EXPECT_NEAR(xyY.x, 0.9642 / 2.7891, 1e-6);
    EXPECT_NEAR(xyY.y, 1 / 2.7891, 1e-6);
    EXPECT_EQ(xyY.Y, 1.0f);
}

TEST(CIEMath, XYZEncoding)
{
    // 1.0 encodes as 0x8000. A negative Y blanks the whole triple, but a negative X or a NaN
    // blanks only its own component. Values round to nearest: 1.99996 * 32768 = 65534.69 gives
    // 65535, and 1/65536 gives 0.5 and then 1.
    struct Case {
        sCIEXYZ in;
        uint16_t out[3];
    } cases[] = {
        {{0.3f, -0.1f, 0.5f}, {0, 0, 0}},
        {{3.0f, 1.0f, 0.0f}, {65535, 0x8000, 0}},
        {{-0.5f, 0.5f, NAN}, {0, 0x4000, 0}},
        {{1.99996f, 0.0f, 1.0f / 65536}, {65535, 0, 1}},
    };
    for (const auto& c : cases) {
        uint16_t out[3];
        encodeXYZ16(c.in, out);
        EXPECT_EQ(out[0], c.out[0]);
        EXPECT_EQ(out[1], c.out[1]);
        EXPECT_EQ(out[2], c.out[2]);
    }
    const uint16_t w[3] = {0x8000, 0xFFFF, 1};
    sCIEXYZ xyz;
    decodeXYZ16(w, xyz);
    EXPECT_EQ(xyz.X, 1.0f);
    EXPECT_EQ(xyz.Y, 1.0f + 32767.0f / 32768.0f);
    EXPECT_EQ(xyz.Z, 1.0f / 32768.0f);
}

TEST(CIEMath, LabEncoding)
{
    // L uses 652.8 steps per unit, so 50 gives 32640, and it stops at 0xFF00, not 0xFFFF. The a
    // and b components use 256 steps per unit with 0x8000 as zero, and NaN encodes as 0.
    struct Case {
        sCIELab in;
        uint16_t out[3];
    } cases[] = {
        {{100, 0, 0}, {0xFF00, 0x8000, 0x8000}},
        {{150, -200, 200}, {0xFF00, 0, 0xFFFF}},
        {{-3, 127.9961f, -128}, {0, 0xFFFF, 0}},
        {{50, 0, 0}, {32640, 0x8000, 0x8000}},
        {{NAN, NAN, NAN}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        uint16_t out[3];
        encodeLab16(c.in, out);
        EXPECT_EQ(out[0], c.out[0]);
        EXPECT_EQ(out[1], c.out[1]);
        EXPECT_EQ(out[2], c.out[2]);
    }
    const uint16_t w[3] = {0xFF00, 0, 0xFFFF};
    sCIELab lab;
    decodeLab16(w, lab);
    EXPECT_NEAR(lab.L, 100.0f, 1e-4);
    EXPECT_EQ(lab.a, -128.0f);
    EXPECT_NEAR(lab.b, 127.99609f, 1e-5);
}

TEST(CIEMath, DeltaE76)
{
    EXPECT_FLOAT_EQ(deltaE76({50, 10, 10}, {53, 14, 10}), 5.0f);
    // Out-of-range input returns the marker 65536 even for two equal colours. The limit itself is
    // still valid, as b = 200 below shows.
    EXPECT_EQ(deltaE76({50, 200.5f, 0}, {50, 200.5f, 0}), 65536.0f);
    EXPECT_EQ(deltaE76({-1, 0, 0}, {50, 0, 0}), 65536.0f);
    EXPECT_EQ(deltaE76({50, 0, 200}, {50, 0, 200}), 0.0f);
}

TEST(CIEMath, WhitePointFromTemperature)
{
    sCIExyY w = {7, 8, 9};
    EXPECT_FALSE(WhitePointFromTemp(w, 3999));
    EXPECT_FALSE(WhitePointFromTemp(w, 25001));
    EXPECT_EQ(w.x, 7.0f); // untouched on failure
    ASSERT_TRUE(WhitePointFromTemp(w, 6504));
    // The y value follows the daylight locus: -3 * 0.312714^2 + 2.87 * 0.312714 - 0.275 =
    // 0.329119.
    EXPECT_NEAR(w.x, 0.312714, 5e-7);
    EXPECT_NEAR(w.y, 0.329119, 5e-7);
    EXPECT_EQ(w.Y, 1.0f);
    ASSERT_TRUE(WhitePointFromTemp(w, 5000));
    EXPECT_NEAR(w.x, 0.345741, 5e-7);
    EXPECT_NEAR(w.y, 0.358666, 5e-7);
    // 7000 uses the low-range polynomial, 7001 the high one; both meet near 7000 K.
    sCIExyY a, b;
    ASSERT_TRUE(WhitePointFromTemp(a, 7000));
    ASSERT_TRUE(WhitePointFromTemp(b, 7001));
    const float t = 7000.0f;
    // The terms are about 0.01416 - 0.01343 + 0.06057 + 0.24406 = 0.30536.
    EXPECT_FLOAT_EQ(a.x, (1e3f / t) * 0.09911f +
                             ((1e9f / (t * t * t)) * -4.6070f + (1e6f / (t * t)) * 2.9678f) + 0.244063f);
    EXPECT_NEAR(a.x, b.x, 1e-3);
}

TEST(CIEMath, SpaceTables)
{
    // Model 0 means no model, yet a channel count still comes back, 3 for an unknown signature.
    // From 6 to 15 channels the model is the count plus 9, so "ACLR" with 10 channels gives 19.
    struct Case {
        const char* sig;
        int model, channels;
    } cases[] = {
        {"XYZ ", 3, 3},  {"Lab ", 4, 3},   {"GRAY", 5, 1},   {"RGB ", 6, 3},   {"CMY ", 7, 3},
        {"CMYK", 8, 4},  {"YCbr", 9, 3},   {"Luv ", 10, 3},  {"LuvK", 11, 4},  {"HSV ", 12, 3},
        {"HLS ", 13, 3}, {"Yxy ", 14, 3},  {"MCH6", 15, 6},  {"MCHF", 24, 15}, {"MCH5", 0, 5},
        {"MCH1", 0, 3},  {"6CLR", 15, 6},  {"FCLR", 24, 15}, {"3CLR", 0, 3},   {"5CLR", 0, 5},
        {"2CLR", 0, 2},  {"ACLR", 19, 10}, {"abcd", 0, 3},
    };
    for (const auto& c : cases) {
        // The first character lands in the top byte. The uint8_t casts keep a signed char from
        // spreading its sign bit over the other bytes.
        const uint32_t sig = (uint32_t(uint8_t(c.sig[0])) << 24) | (uint32_t(uint8_t(c.sig[1])) << 16) |
                             (uint32_t(uint8_t(c.sig[2])) << 8) | uint8_t(c.sig[3]);
        EXPECT_EQ(colorModelOfSpace(sig), c.model) << c.sig;
        EXPECT_EQ(channelsOfSpace(sig), c.channels) << c.sig;
    }
}

TEST(CIEMath, EndPoints)
{
    const uint16_t *white = nullptr, *black = nullptr;
    EXPECT_EQ(endPointsOfSpace(iccSignature("Lab "), &white, &black), 3);
    EXPECT_EQ(white[0], 65280);
    EXPECT_EQ(white[1], 32768);
    EXPECT_EQ(black[0], 0);
    EXPECT_EQ(black[2], 32768);
    EXPECT_EQ(endPointsOfSpace(iccSignature("CMYK"), &white, nullptr), 4);
    EXPECT_EQ(white[3], 0);
    EXPECT_EQ(endPointsOfSpace(iccSignature("GRAY"), nullptr, &black), 1);
    EXPECT_EQ(black[0], 0);
    // An address that no table can have serves as a marker. It is only compared, never read
    // through.
    const uint16_t* untouched = reinterpret_cast<const uint16_t*>(&white);
    white = black = untouched;
    EXPECT_EQ(endPointsOfSpace(iccSignature("XYZ "), &white, &black), 0);
    EXPECT_EQ(white, untouched);
    EXPECT_EQ(black, untouched);
}

TEST(CIEMath, InvertMatrix)
{
    // The first column's largest entry is in row 2, so the elimination pivots there.
    const Matrix3 m = {{{0, 1, 2}, {0, 3, 1}, {1, 0, 0}}};
    Matrix3 r;
    ASSERT_TRUE(invertMatrix3(m, r));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Multiplying back checks the inverse without listing its entries; the determinant of
            // m is -5.
            float s = 0;
            for (int k = 0; k < 3; ++k)
                s += m.m[i][k] * r.m[k][j];
            EXPECT_NEAR(s, i == j ? 1.0f : 0.0f, 1e-6);
        }
    EXPECT_FALSE(invertMatrix3({{{1, 2, 3}, {0, 0, 0}, {4, 5, 6}}}, r));
    // Row 1 is twice row 0, so the matrix is singular although no row is zero.
    EXPECT_FALSE(invertMatrix3({{{1, 2, 3}, {2, 4, 6}, {0, 1, 1}}}, r));
}
