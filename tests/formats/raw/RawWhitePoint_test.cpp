// The white point of the RAW development: the search for the shot's white, the weight of the two
// calibrations, the multipliers and the camera-to-XYZ matrix, the automatic neutral from
// histograms and the move of a mosaic pattern to the image origin.

#include "formats/raw/RawImageRecord.h"
#include "formats/raw/RawNumbers.h"
#include "formats/raw/RawWhitePoint.h"
#include "frame/RoundHalfAwayIndefinite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace Zenfa::DataStorage;
using Matrix = Zenfa::MatrixDynamic<double>;

namespace {

Matrix diagonal(double a, double b, double c)
{
    return Zenfa::DiagonalMatrix({a, b, c});
}

// The XYZ-to-camera matrix that sees white xy as the camera neutral (1, 1, 1).
Matrix seeingAsNeutral(const XyCoord& white)
{
    const std::vector<double> xyz = XyToXyz(white);
    return diagonal(1.0 / xyz[0], 1.0 / xyz[1], 1.0 / xyz[2]);
}

double temperatureOf(const XyCoord& xy)
{
    TemperatureTint tt;
    XyToTemperatureTint(tt, xy);
    return tt.temperature;
}

std::string matrixErrorOf(RawImageRecord& record)
{
    try {
        ComputeWhitePoint(record);
    } catch (const Zenfa::MatrixError& e) {
        return e.what();
    }
    return "no error";
}

} // namespace

TEST(RawWhitePoint, WithoutANeutralTheDefaultWhiteIsApplied)
{
    RawImageRecord r;
    r.ColorCount = 3;
    r.ColorMatrix1 = diagonal(1, 1, 1);
    r.ColorMatrix2 = r.ColorMatrix1;
    ComputeWhitePoint(r);
    const XyCoord white{0.3324, 0.3474};
    const std::vector<double> xyz = XyToXyz(white);
    const double mx = std::max({xyz[0], xyz[1], xyz[2]});
    ASSERT_EQ(r.CameraWhite.size(), 3u);
    auto w = r.CameraWhite.begin();
    for (int j = 0; j < 3; ++j, ++w) {
        EXPECT_NEAR(*w, xyz[j] / mx, 1e-12) << j;
        EXPECT_FLOAT_EQ(r.WhiteBalance[j], float(mx / xyz[j])) << j;
    }
    EXPECT_EQ(r.WhiteBalance[3], 1.0f);
    TemperatureTint tt;
    XyToTemperatureTint(tt, white);
    EXPECT_EQ(r.ColorTempAsShot, uint16_t(std::lround(tt.temperature)));
    EXPECT_EQ(r.TintAsShot, int16_t(std::lround(tt.tint)));
    EXPECT_EQ(r.ColorTempAuto, 0);
    EXPECT_EQ(r.TintAuto, 0);
}

TEST(RawWhitePoint, NeutralSearches)
{
    const XyCoord warm{0.52, 0.41}; // below 2850 K
    const XyCoord cool{0.27, 0.28}; // above 7500 K
    ASSERT_LT(temperatureOf(warm), 2850.0);
    ASSERT_GT(temperatureOf(cool), 7500.0);

    RawImageRecord r;
    r.ColorCount = 3;
    r.Temperature1 = 2850.0;
    r.Temperature2 = 7500.0;

    // One calibration: the search finds the white the matrix sees as neutral.
    r.ColorMatrix1 = seeingAsNeutral(warm);
    r.ColorMatrix2 = r.ColorMatrix1;
    const XyCoord found = NeutralToWhiteXy(r, {1, 1, 1});
    EXPECT_NEAR(found.x, warm.x, 1e-9);
    EXPECT_NEAR(found.y, warm.y, 1e-9);

    // A one-element neutral is D50 whatever the matrices.
    const XyCoord d50 = NeutralToWhiteXy(r, {0.7});
    EXPECT_EQ(d50.x, D50WhiteXy().x);
    EXPECT_EQ(d50.y, D50WhiteXy().y);

    // The warm calibration sees the neutral as cool and the cool one as warm: the estimates
    // swing between the two, and the last pass returns their average.
    r.ColorMatrix1 = seeingAsNeutral(cool);
    r.ColorMatrix2 = seeingAsNeutral(warm);
    const XyCoord swung = NeutralToWhiteXy(r, {1, 1, 1});
    EXPECT_NEAR(swung.x, (warm.x + cool.x) / 2, 1e-9);
    EXPECT_NEAR(swung.y, (warm.y + cool.y) / 2, 1e-9);

    // A neutral of another length than the colour count fails the matrix product.
    EXPECT_THROW(NeutralToWhiteXy(r, {1, 1, 1, 1}), Zenfa::MatrixError);
}

TEST(RawWhitePoint, CalibrationWeights)
{
    RawImageRecord fitted;
    fitted.Temperature1 = 2850.0;
    fitted.Temperature2 = 7500.0;
    const RawImageRecord constructed;
    const struct Case {
        const RawImageRecord* record;
        double temperature;
        double weight;
    } cases[] = {
        {&fitted, 5000.0, (1 / 5000.0 - 1 / 7500.0) / (1 / 2850.0 - 1 / 7500.0)},
        {&fitted, 2850.0, 1.0},
        {&fitted, 2000.0, 1.0},
        {&fitted, 7500.0, 0.0},
        {&fitted, 12000.0, 0.0},
        {&constructed, 3000.0, 1.0},
        {&constructed, 5000.0, 1.0},
        {&constructed, 5000.5, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(CalibrationWeight(*c.record, c.temperature), c.weight) << c.temperature;
    EXPECT_NEAR(CalibrationWeight(fitted, 5000.0), 0.3065, 5e-5);
}

TEST(RawWhitePoint, InterpolationMixesPresentMatrices)
{
    RawImageRecord r;
    r.Temperature1 = 2850.0;
    r.Temperature2 = 7500.0;
    r.ColorMatrix1 = diagonal(1, 1, 1);
    r.ColorMatrix2 = diagonal(3, 3, 3);
    r.ForwardMatrix2 = diagonal(5, 5, 5);
    r.CameraCalibration1 = diagonal(1, 1, 1);
    r.CameraCalibration2 = diagonal(2, 2, 2);
    const XyCoord white = D50WhiteXy();
    const double g = CalibrationWeight(r, temperatureOf(white));
    ASSERT_GT(g, 0.0);
    ASSERT_LT(g, 1.0);
    Matrix forward, reduction, calibration;
    const Matrix color = InterpolateColorMatrices(r, white, &forward, &reduction, &calibration);
    EXPECT_DOUBLE_EQ(color.at(1, 1), g + 3 * (1 - g));
    EXPECT_EQ(color.at(0, 1), 0.0);
    EXPECT_EQ(forward.at(2, 2), 5.0); // only the second is present
    EXPECT_EQ(reduction.rows(), 0);
    EXPECT_DOUBLE_EQ(calibration.at(0, 0), g + 2 * (1 - g));

    // One calibration between the two temperatures meets matrices of different counts.
    r.CameraCalibration2 = Matrix();
    EXPECT_THROW(InterpolateColorMatrices(r, white, nullptr, nullptr, &calibration), Zenfa::MatrixError);
    EXPECT_NO_THROW(InterpolateColorMatrices(r, white));

    r.ColorMatrix1 = Matrix(0, 3);
    EXPECT_EQ(InterpolateColorMatrices(r, white).rows(), 0);
}

TEST(RawWhitePoint, MultipliersAndTheCameraToXyzMatrix)
{
    const std::vector<double> d50 = D50WhiteXyz();
    const struct Case {
        const char* what;
        double white[3];
        float multipliers[3];
    } cases[] = {
        {"halves and quarters", {0.5, 1.0, 0.25}, {2.0f, 1.0f, 4.0f}},
        {"a tiny white is pinned", {0.0001, 1.0, 1.0}, {1000.0f, 1.0f, 1.0f}},
        {"scaled to the largest", {2.0, 4.0, 8.0}, {4.0f, 2.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawImageRecord r;
        r.ColorCount = 3;
        r.ColorMatrix1 = diagonal(c.white[0] / d50[0], c.white[1] / d50[1], c.white[2] / d50[2]);
        r.ColorMatrix2 = r.ColorMatrix1;
        ApplyWhiteXy(r, D50WhiteXy());
        for (int j = 0; j < 3; ++j)
            EXPECT_FLOAT_EQ(r.WhiteBalance[j], c.multipliers[j]) << j;
        // CameraToPCS takes the (unpinned) camera white to the D50 white, up to the scale.
        ASSERT_EQ(r.CameraToPCS.rows(), 3);
        const std::vector<double> xyz =
            r.CameraToPCS * std::vector<double>{c.white[0], c.white[1], c.white[2]};
        const double mx = std::max({c.white[0], c.white[1], c.white[2]});
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(xyz[j] / mx, d50[j], 1e-9) << j;
    }
}

TEST(RawWhitePoint, ForwardMatrixWayMapsTheCameraWhiteThroughTheForwardMatrix)
{
    RawImageRecord r;
    r.ColorCount = 3;
    r.ColorMatrix1 = diagonal(0.5, 1.0, 0.8);
    r.ColorMatrix2 = r.ColorMatrix1;
    r.ForwardMatrix1 = diagonal(1, 1, 1);
    r.ForwardMatrix1.at(0, 1) = 0.25;
    r.CameraCalibration1 = diagonal(1, 1, 1);
    r.CameraCalibration2 = r.CameraCalibration1;
    r.AnalogBalance = diagonal(1, 1, 1); // as many elements as the calibration
    const XyCoord white{0.34, 0.35};
    ApplyWhiteXy(r, white);
    const std::vector<double> cameraWhite(r.CameraWhite.begin(), r.CameraWhite.end());
    const std::vector<double> xyz = r.CameraToPCS * cameraWhite;
    EXPECT_NEAR(xyz[0], 1.25, 1e-12);
    EXPECT_NEAR(xyz[1], 1.0, 1e-12);
    EXPECT_NEAR(xyz[2], 1.0, 1e-12);

    // With a four-element analog balance the Bradford way is taken instead.
    r.AnalogBalance = Matrix(4, 1);
    ApplyWhiteXy(r, white);
    const std::vector<double> adapted =
        r.CameraToPCS * std::vector<double>(r.CameraWhite.begin(), r.CameraWhite.end());
    EXPECT_NEAR(adapted[1] / adapted[0], D50WhiteXyz()[1] / D50WhiteXyz()[0], 1e-9);
}

TEST(RawWhitePoint, AnEmptyColourMatrixFailsTheProductAndKeepsTheMultipliers)
{
    RawImageRecord r;
    r.ColorCount = 3;
    r.WhiteBalance[0] = 3.0f;
    EXPECT_EQ(matrixErrorOf(r), "Matrix operator* error");
    EXPECT_EQ(r.WhiteBalance[0], 3.0f);
    EXPECT_EQ(r.ColorTempAsShot, 0);
}

TEST(RawWhitePoint, AutomaticNeutralIsMeasuredButNotApplied)
{
    RawImageRecord r;
    r.ColorCount = 3;
    r.Temperature1 = 2850.0;
    r.Temperature2 = 7500.0;
    const XyCoord warm{0.45, 0.41};
    r.ColorMatrix1 = seeingAsNeutral(warm);
    r.ColorMatrix2 = r.ColorMatrix1;
    r.AutoNeutral = {1, 1, 1};
    ComputeWhitePoint(r);
    TemperatureTint tt;
    XyToTemperatureTint(tt, warm);
    EXPECT_NEAR(r.ColorTempAuto, tt.temperature, 0.51);
    EXPECT_NEAR(r.TintAuto, tt.tint, 0.51);
    // The as-shot white is the default white, through the same matrix.
    XyToTemperatureTint(tt, XyCoord{0.3324, 0.3474});
    EXPECT_EQ(r.ColorTempAsShot, uint16_t(std::lround(tt.temperature)));
}

TEST(RawWhitePoint, RoundingAndTruncation)
{
    const struct Case {
        double v;
        int32_t rounded;
    } cases[] = {{5000.5, 5001},
                 {-10.5, -11},
                 {-10.49, -10},
                 {0.49, 0},
                 {std::nan(""), std::numeric_limits<int32_t>::min()},
                 {3e9, std::numeric_limits<int32_t>::min()}};
    for (const Case& c : cases) {
        volatile double v = c.v;
        EXPECT_EQ(Zenfa::roundHalfAwayIndefinite(double(v)), c.rounded) << c.v;
    }
    EXPECT_EQ(TruncateToInt32(99.9f), 99);
    EXPECT_EQ(TruncateToInt32(-0.9f), 0);
    // At run time, as a file's values arrive: the compiler folds constants its own way.
    volatile float infinity = std::numeric_limits<float>::infinity();
    EXPECT_EQ(TruncateToInt32(float(infinity)), std::numeric_limits<int32_t>::min());
    // The stored temperature and tint are the low 16 bits.
    EXPECT_EQ(int16_t(Zenfa::roundHalfAwayIndefinite(-12.4)), -12);
    EXPECT_EQ(uint16_t(Zenfa::roundHalfAwayIndefinite(70000.0)), 70000 - 65536);
}

TEST(RawWhitePoint, AutoNeutralFromHistograms)
{
    const RawImageRecord r;
    std::vector<uint32_t> tail9(10, 0); // 1020 counts at 5, 4 at 9: the top 1/256 starts at 9
    tail9[5] = 1020;
    tail9.back() = 4;
    std::vector<uint32_t> tail8(10, 0); // 3 at 9 are too few; with 1 at 8 they reach 1/256
    tail8[5] = 1020;
    tail8[8] = 1;
    tail8.back() = 3;
    const std::vector<uint32_t> low{10, 0, 0, 0, 0}; // nothing above bin 1: the last bin
    const std::vector<uint32_t> two{5, 5};
    const std::vector<uint32_t> zero(8, 0);

    const struct Case {
        const char* what;
        std::vector<std::vector<uint32_t>> histograms;
        std::list<uint16_t> black;
        std::vector<double> neutral;
    } cases[] = {
        {"white points 9, 8 and 4", {tail9, tail8, low}, {}, {1.0, 8.0 / 9, 4.0 / 9}},
        {"less the black levels", {tail9, tail8, low}, {1, 2, 0}, {1.0, 6.0 / 8, 4.0 / 8}},
        {"a white below its black level counts 0", {tail9, low}, {0, 6}, {1.0, 0.0}},
        {"fewer than three bins or no counts give 0", {tail9, two, zero}, {}, {1.0, 0.0, 0.0}},
        {"a black frame gives no neutral", {zero, two}, {}, {}},
        {"a white at its black level everywhere gives no neutral", {tail9}, {9}, {}},
        {"no histograms", {}, {}, {}},
        {"at most four colours", {tail9, tail9, tail9, tail9, low}, {}, {1, 1, 1, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AutoNeutralFromHistograms(r, c.histograms, c.black), c.neutral) << c.what;
}

TEST(RawWhitePoint, RebasedPatternsMatchTheShiftedMosaic)
{
    const struct Layout {
        const char* what;
        bool xtrans;
        uint32_t cfaLayout;
        int rows;
        int columns;
    } layouts[] = {{"2 x 8", false, 1, 8, 2}, {"4 x 4", false, 2, 4, 4}, {"6 x 6", true, 1, 6, 6}};
    const uint32_t margins[][2] = {{0, 0}, {1, 3}, {7, 5}, {13, 22}, {6, 6}};
    for (const Layout& l : layouts) {
        QByteArray pattern;
        for (int i = 0; i < l.rows * l.columns; ++i)
            pattern.push_back(char(i * 7 % 251));
        for (const auto& m : margins) {
            RawImageRecord r;
            r.IsXTrans = l.xtrans;
            r.CfaLayout = l.cfaLayout;
            r.CFAPattern = pattern;
            r.TopMargin = m[0];
            r.LeftMargin = m[1];
            RebaseCfaPattern(r);
            ASSERT_EQ(r.CFAPattern.size(), pattern.size());
            // The mosaic's colour at sensor (y, x) is the pattern's cell (y mod rows, x mod columns).
            for (int y = 0; y < l.rows; ++y)
                for (int x = 0; x < l.columns; ++x) {
                    const uint32_t sy = m[0] + uint32_t(y), sx = m[1] + uint32_t(x);
                    const char want = pattern[int((sy % uint32_t(l.rows)) * uint32_t(l.columns) +
                                                  sx % uint32_t(l.columns))];
                    EXPECT_EQ(r.CFAPattern[y * l.columns + x], want)
                        << l.what << " margins " << m[0] << ", " << m[1] << " cell " << y << ", " << x;
                }
        }
    }
    // A pattern shorter than its layout is left alone.
    RawImageRecord r;
    r.CFAPattern = QByteArray("\1\2\3", 3);
    r.TopMargin = 1;
    RebaseCfaPattern(r);
    EXPECT_EQ(r.CFAPattern, QByteArray("\1\2\3", 3));
}
