/*
 * Checks white point naming, chromatic adaptation and the building of RGB to XYZ matrices against
 * known colorimetric values. White points go in as xyY or XYZ and matrices come back through an
 * output argument, with a false return when an inversion is impossible. The failure cases fill
 * that argument with a marker value first, to prove that it is left alone.
 */
#include "colour/Colorimetry.h"

#include <gtest/gtest.h>

using namespace Zenfa::CMM;

TEST(Colorimetry, IlluminantNames)
{
    // A listed white gives its name, any other white near the locus gives a temperature such as
    // "6500K", and a colour with no temperature gives an empty string.
    struct Case {
        float x, y;
        const char* name;
    } cases[] = {
        {0.3127f, 0.3291f, "D65 (daylight)"},
        {0.4476f, 0.4074f, "CIE illuminant A"},
        {0.3101f, 0.3162f, "CIE illuminant C"},
        {0.3457f, 0.3585f, "D50"},
        {0.15f, 0.06f, ""}, // beyond the ends of every isotemperature line: no sign change
    };
    for (const auto& c : cases)
        EXPECT_EQ(IlluminantName({c.x, c.y, 1.0f}).toStdString(), c.name) << c.x << "," << c.y;
}

TEST(Colorimetry, CorrelatedColourTemperature)
{
    // Off every named entry but near the locus: a temperature name.
    sCIExyY w;
    ASSERT_TRUE(WhitePointFromTemp(w, 16500));
    const QString name = IlluminantName(w);
    ASSERT_TRUE(name.endsWith('K')) << name.toStdString();
    // toInt returns 0 for text that is not a number, so a malformed name also fails the range
    // check below.
    const int kelvin = name.chopped(1).toInt();
    EXPECT_NEAR(kelvin, 16500, 1000);
    // Planckian 2856 K (illuminant A) moved just outside the match threshold.
    const QString a = IlluminantName({0.4476f + 0.003f, 0.4074f, 1.0f});
    ASSERT_TRUE(a.endsWith('K')) << a.toStdString();
    // A larger x is redder and therefore cooler, which moves the estimate from 2856 K down to
    // about 2750 K.
    EXPECT_NEAR(a.chopped(1).toInt(), 2750, 150);
}

TEST(Colorimetry, AdaptationToSameWhiteIsIdentity)
{
    Matrix3 m;
    ASSERT_TRUE(ChromaticAdaptationMatrix(m, kD50White, kD50White));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(m.m[i][j], i == j ? 1.0f : 0.0f, 1e-5);
    // Two equal rows make this cone matrix impossible to invert.
    Matrix3 singular = {{{1, 1, 1}, {1, 1, 1}, {0, 0, 1}}};
    Matrix3 out = {{{7, 7, 7}, {7, 7, 7}, {7, 7, 7}}};
    EXPECT_FALSE(ChromaticAdaptationMatrix(out, kD50White, {0.95f, 1.0f, 1.09f}, &singular));
    EXPECT_EQ(out.m[1][1], 7.0f);
}

TEST(Colorimetry, BradfordAdaptationD65ToD50)
{
    // The published Bradford D65 -> D50 matrix.
    const sCIEXYZ d65 = {0.95047f, 1.0f, 1.08883f};
    Matrix3 m;
    ASSERT_TRUE(ChromaticAdaptationMatrix(m, d65, kD50White));
    const float expected[3][3] = {{1.0478112f, 0.0228866f, -0.0501270f},
                                  {0.0295424f, 0.9904844f, -0.0170491f},
                                  {-0.0092345f, 0.0150436f, 0.7521316f}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(m.m[i][j], expected[i][j], 1e-3) << i << j; // the published D50 is 0.96422, 0.82521
    sCIEXYZ out = {0, 0, 0};
    // Adapting the source white itself must land on the destination white.
    AdaptXYZ(out, d65, kD50White, d65);
    EXPECT_NEAR(out.X, 0.9642f, 1e-4);
    EXPECT_NEAR(out.Y, 1.0f, 1e-4);
    EXPECT_NEAR(out.Z, 0.8249f, 1e-4);
}

TEST(Colorimetry, RgbToXyzFromSRGBPrimaries)
{
    // The primaries carry only chromaticity; their strengths follow from the white. The middle row
    // shows it: 0.2126 + 0.7152 + 0.0722 = 1, the Y of white.
    const sCIExyY primaries[3] = {{0.64f, 0.33f, 1}, {0.30f, 0.60f, 1}, {0.15f, 0.06f, 1}};
    Matrix3 m;
    ASSERT_TRUE(RgbToXyzMatrix(m, {0.3127f, 0.3290f, 1}, primaries));
    const float expected[3][3] = {
        {0.4124f, 0.3576f, 0.1805f}, {0.2126f, 0.7152f, 0.0722f}, {0.0193f, 0.1192f, 0.9505f}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(m.m[i][j], expected[i][j], 2e-4);
    // Adapted to D50, white maps to the D50 white.
    AdaptMatrixToD50(m, {0.3127f, 0.3290f, 1});
    // Multiplying by (1, 1, 1) sums each row, which is the colour of full red, green and blue
    // together.
    const sCIEXYZ w = m * sCIEXYZ{1, 1, 1};
    EXPECT_NEAR(w.X, 0.9642f, 1e-3);
    EXPECT_NEAR(w.Y, 1.0f, 1e-3);
    EXPECT_NEAR(w.Z, 0.8249f, 1e-3);

    // All three points lie on the line y = x, so they span no triangle and the system has no
    // solution.
    const sCIExyY collinear[3] = {{0.2f, 0.2f, 1}, {0.3f, 0.3f, 1}, {0.4f, 0.4f, 1}};
    Matrix3 untouched = {{{5, 5, 5}, {5, 5, 5}, {5, 5, 5}}};
    EXPECT_FALSE(RgbToXyzMatrix(untouched, {0.3127f, 0.3290f, 1}, collinear));
    EXPECT_EQ(untouched.m[0][0], 5.0f);
}

TEST(Colorimetry, IntentTagTable)
{
    // The first index is the direction and the second the intent. Absolute colorimetric selects
    // the colorimetric table A2B1.
    EXPECT_EQ(kIntentTags[DirectionInput][IntentAbsoluteColorimetric], iccSignature("A2B1"));
    EXPECT_EQ(kIntentTags[DirectionOutput][IntentSaturation], iccSignature("B2A2"));
    EXPECT_EQ(kIntentTags[DirectionProof][IntentPerceptual], iccSignature("pre0"));
}
