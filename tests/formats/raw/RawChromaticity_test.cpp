// Chromaticity, colour temperature and white adaptation of the RAW development.

#include "formats/raw/RawChromaticity.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Zenfa::DataStorage;
using Zenfa::MatrixDynamic;

// Checks the conversions between XYZ and xy, the temperature and tint of a white, and the Bradford
// matrix against known numbers. The first two tests walk tables of cases and print the case's
// label when a comparison fails. The Bradford test builds its whites with XyToXyz, so it rests on
// the conversion that the first test pins down.
TEST(RawChromaticity, XyzAndXy)
{
    // A sum of zero or below has no chromaticity, so black and the case summing to -0.3 both give
    // the xy of D50.
    const struct Case {
        const char* what;
        std::vector<double> xyz;
        double x, y;
    } toXy[] = {
        {"black", {0, 0, 0}, 0.3457, 0.3585},
        {"negative sum", {-1, 0.5, 0.2}, 0.3457, 0.3585},
        {"equal energy", {1, 1, 1}, 1.0 / 3, 1.0 / 3},
        {"D65", {0.95047, 1.0, 1.08883}, 0.95047 / 3.0393, 1.0 / 3.0393},
    };
    for (const Case& c : toXy) {
        const XyCoord xy = XyzToXy(c.xyz);
        EXPECT_NEAR(xy.x, c.x, 1e-12) << c.what;
        EXPECT_NEAR(xy.y, c.y, 1e-12) << c.what;
    }

    const struct Back {
        const char* what;
        XyCoord xy;
        std::vector<double> xyz;
    } toXyz[] = {
        {"zero pins to 1e-6", {0, 0}, {1, 1, 999998}},
        {"sum above 1 is scaled first", {0.7, 0.5}, {0.7 / 0.5, 1, (1 - 0.999999) / (0.5 * 0.999999 / 1.2)}},
        {"D50", {0.3457, 0.3585}, {0.9642956764295677, 1.0, 0.8251046025104602}},
    };
    for (const Back& c : toXyz) {
        const std::vector<double> xyz = XyToXyz(c.xy);
        ASSERT_EQ(xyz.size(), 3u);
        // The tolerance grows with the expected value: 999998 may be off by about 0.001, while
        // values up to 1 get 1e-9.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(xyz[k], c.xyz[k], 1e-9 * std::max(1.0, c.xyz[k])) << c.what << " " << k;
    }
    EXPECT_EQ(D50WhiteXy().x, 0.3457);
    EXPECT_EQ(D50WhiteXy().y, 0.3585);
    EXPECT_EQ(D50WhiteXyz(), XyToXyz({0.3457, 0.3585}));
}

TEST(RawChromaticity, TemperatureAndTint)
{
    // A NAN tint marks a case where only the temperature is compared. Those two land on the ends
    // of the range, 1000000 / 600 = 1666.7 K and 100000 K.
    const struct Case {
        const char* what;
        XyCoord xy;
        double temperature, temperatureTolerance;
        double tint, tintTolerance;
    } cases[] = {
        {"D50", {0.3457, 0.3585}, 5001, 2, 9.6, 0.1},
        {"D65", {0.3127, 0.3290}, 6504, 2, 9.8, 0.1},
        {"illuminant A", {0.44757, 0.40745}, 2856, 2, 0.0, 0.1},
        {"very red: crosses no line", {0.6, 0.35}, 1000000.0 / 600, 1e-9, NAN, 0},
        {"beyond the first line", {0.2, 0.2}, 100000.0, 1e-9, NAN, 0},
    };
    for (const Case& c : cases) {
        TemperatureTint out;
        XyToTemperatureTint(out, c.xy);
        EXPECT_NEAR(out.temperature, c.temperature, c.temperatureTolerance) << c.what;
        if (!std::isnan(c.tint)) {
            EXPECT_NEAR(out.tint, c.tint, c.tintTolerance) << c.what;
        }
        // Even where the tint has no expected value it must be a finite number.
        EXPECT_TRUE(std::isfinite(out.tint)) << c.what;
    }
}

TEST(RawChromaticity, BradfordAdaptation)
{
    const XyCoord d65{0.3127, 0.3290}, d50{0.3457, 0.3585};
    const MatrixDynamic<double> same = BradfordWhiteMatrix(d50, d50);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(same.at(r, c), r == c ? 1.0 : 0.0, 1e-12);

    // The adaptation takes the first white onto the second.
    const std::vector<double> adapted = BradfordWhiteMatrix(d65, d50) * XyToXyz(d65);
    const std::vector<double> target = XyToXyz(d50);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(adapted[k], target[k], 1e-12) << k;

    // From a deep red to a deep blue white the short-wave cone gain passes 10 and is held there:
    // seen in the cone space the matrix is diagonal with the gains.
    MatrixDynamic<double> b(3, 3);
    const double cone[9] = {0.8951, 0.2664, -0.1614, -0.7502, 1.7135, 0.0367, 0.0389, -0.0685, 1.0296};
    std::copy(cone, cone + 9, b.data());
    // With a matrix of the form inverse(B) x D x B, this product leaves just D.
    const MatrixDynamic<double> gains =
        b * BradfordWhiteMatrix({0.64, 0.33}, {0.15, 0.06}) * Zenfa::Invert(b);
    // Without the limit this gain would be about 135: the cone response rises from about 0.1005
    // for the red white to 13.585 for the blue one.
    EXPECT_NEAR(gains.at(2, 2), 10.0, 1e-9);
    for (int k = 0; k < 3; ++k) {
        EXPECT_GE(gains.at(k, k), 0.1 - 1e-12);
        EXPECT_LE(gains.at(k, k), 10.0 + 1e-9);
    }
    EXPECT_NEAR(gains.at(0, 2), 0.0, 1e-9);
}
