// Curve tables from control points and back: hand-worked tables, the fit's bounds, and the spline
// against GSL's natural cubic spline in double precision.

#include "widgets/CurveModel.h"

#include <gsl/gsl_errno.h>
#include <gsl/gsl_interp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <random>
#include <vector>

namespace {

using Zenfa::GUI::BuildCurveTable;
using Zenfa::GUI::CurvePoint;
using Zenfa::GUI::CurvesWidget;
using Zenfa::GUI::CurveTableFromValues;
using Zenfa::GUI::CurveTableToValues;
using Zenfa::GUI::FitCurvePoints;
using Zenfa::GUI::NormalizeCurvePoints;
using Zenfa::GUI::ResampleCurveTable;
using Zenfa::GUI::SmoothCurveTable;

std::vector<int> build(const std::vector<CurvePoint>& points, int w = 256, int h = 256)
{
    std::vector<int> table{7, 7};
    BuildCurveTable(points, table, w, h);
    return table;
}

// The natural spline through the points in double precision, by GSL.
class GslSpline {
public:
    explicit GslSpline(const std::vector<CurvePoint>& points)
    {
        for (const CurvePoint& p : points) {
            xs.push_back(p.X);
            ys.push_back(p.Y);
        }
        gsl_set_error_handler_off();
        interp = gsl_interp_alloc(gsl_interp_cspline, xs.size());
        gsl_interp_init(interp, xs.data(), ys.data(), xs.size());
        accel = gsl_interp_accel_alloc();
    }
    ~GslSpline()
    {
        gsl_interp_accel_free(accel);
        gsl_interp_free(interp);
    }
    GslSpline(const GslSpline&) = delete;
    GslSpline& operator=(const GslSpline&) = delete;

    double at(double t) const
    {
        t = std::clamp(t, xs.front(), xs.back());
        return gsl_interp_eval(interp, xs.data(), ys.data(), t, accel);
    }

private:
    std::vector<double> xs, ys;
    gsl_interp* interp = nullptr;
    gsl_interp_accel* accel = nullptr;
};

std::vector<CurvePoint> randomIncreasing(std::mt19937& rng, int count)
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<float> xs{0.0f, 1.0f};
    while (int(xs.size()) < count) {
        const float x = unit(rng);
        // Points closer than a column apart are no curve an editor makes.
        if (std::all_of(xs.begin(), xs.end(), [&](float o) { return std::fabs(o - x) > 0.02f; }))
            xs.push_back(x);
    }
    std::sort(xs.begin(), xs.end());
    std::vector<CurvePoint> points;
    for (float x : xs)
        points.push_back({x, unit(rng)});
    return points;
}

TEST(CurveModel, TablesFromPoints)
{
    // The identity.
    const std::vector<int> line = build({{0, 0}, {1, 1}});
    ASSERT_EQ(line.size(), 256u);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(line[std::size_t(i)], i);

    // A flat start at Nearest(0.5 x 255) = 128 for 51 entries, then a pixel line from column 51.
    const std::vector<int> raised = build({{0.2f, 0.5f}, {1, 1}});
    for (int i = 0; i < 51; ++i)
        EXPECT_EQ(raised[std::size_t(i)], 128) << i;
    EXPECT_EQ(raised[51], 128);
    EXPECT_EQ(raised[153], 191); // 102 x 127 / 204 + 128 = 191.5, truncated
    EXPECT_EQ(raised[255], 255);

    // Three points: the middle second derivative is (0.6 / 0.4 - 0.4 / 0.6) / (1 / 3) = 2.5.
    const std::vector<CurvePoint> bent{{0, 0}, {0.6f, 0.4f}, {1, 1}};
    EXPECT_NEAR(Zenfa::DataStorage::naturalSplineSecondDerivatives(bent)[1], 2.5f, 1e-5f);
    const std::vector<int> curve = build(bent);
    EXPECT_EQ(curve[152], 101);
    EXPECT_EQ(curve[153], 102);
    EXPECT_EQ(curve[154], 103);
    EXPECT_EQ(curve[0], 0);
    EXPECT_EQ(curve[255], 255);

    // One point: constant at Nearest(0.3 x 255) = 77.
    EXPECT_EQ(build({{0.5f, 0.3f}}), std::vector<int>(256, 77));

    // A last point left of the end: flat from its column on.
    const std::vector<int> early = build({{0, 0}, {0.5f, 1}});
    EXPECT_EQ(early[128], 255);
    EXPECT_EQ(early[255], 255);
}

TEST(CurveModel, OvershootIsClampedToTheArea)
{
    // Plateaus at the top and the bottom: the spline overshoots both.
    const std::vector<CurvePoint> peak{{0, 0}, {0.3f, 1}, {0.4f, 1}, {0.6f, 0}, {0.7f, 0}, {1, 1}};
    const std::vector<int> table = build(peak);
    const GslSpline oracle(peak);
    int above = 0, below = 0;
    for (int i = 0; i < 255; ++i) {
        const double v = oracle.at(i / 255.0) * 255.0;
        ASSERT_GE(table[std::size_t(i)], 0);
        ASSERT_LE(table[std::size_t(i)], 255);
        if (v > 255.5) {
            EXPECT_EQ(table[std::size_t(i)], 255) << i;
            ++above;
        }
        if (v < -0.5) {
            EXPECT_EQ(table[std::size_t(i)], 0) << i;
            ++below;
        }
    }
    EXPECT_GT(above, 0);
    EXPECT_GT(below, 0);
}

TEST(CurveModel, CallersListsOutsideTheRulesGiveDefinedTables)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<CurvePoint> points;
    };
    const Case cases[] = {
        {"two equal X", {{0.5f, 0.2f}, {0.5f, 0.8f}}},
        {"equal X inside", {{0, 0}, {0.5f, 0.2f}, {0.5f, 0.8f}, {1, 1}}},
        {"all equal X", {{0.3f, 0.1f}, {0.3f, 0.5f}, {0.3f, 0.9f}}},
        {"unsorted", {{1, 1}, {0, 0}, {0.6f, 0.4f}}},
        {"NaN", {{nan, 0.5f}, {0.5f, nan}, {1, 1}}},
        {"outside the square", {{-3, -1}, {0.5f, 9}, {4, 0.5f}}},
        {"none", {}},
    };
    for (const Case& c : cases)
        for (int size : {1, 2, 3, 256}) {
            const std::vector<int> table = build(c.points, size, size);
            ASSERT_EQ(int(table.size()), size) << c.name;
            for (int v : table) {
                ASSERT_GE(v, 0) << c.name << " " << size;
                ASSERT_LT(v, size) << c.name << " " << size;
            }
        }

    // A repeated X is a step: the lower run left of column 127.5, the upper from 128.
    const std::vector<int> step = build({{0.5f, 0.2f}, {0.5f, 0.8f}});
    EXPECT_EQ(step[127], 51);
    EXPECT_EQ(step[128], 204);
    const std::vector<int> inner = build({{0, 0}, {0.5f, 0.2f}, {0.5f, 0.8f}, {1, 1}});
    EXPECT_NEAR(inner[100], 100 * 51 / 127, 2);
    EXPECT_NEAR(inner[128], 204, 1);
    EXPECT_EQ(build({{1, 1}, {0, 0}, {0.6f, 0.4f}}), build({{0, 0}, {0.6f, 0.4f}, {1, 1}}));
    // No point is the line.
    EXPECT_EQ(build({}), build({{0, 0}, {1, 1}}));
    // Negative sizes leave an empty table, not a huge one.
    std::vector<int> table{1};
    BuildCurveTable({{0, 0}, {1, 1}}, table, -5, -5);
    EXPECT_TRUE(table.empty());
}

TEST(CurveModel, AgreesWithGslNaturalSpline)
{
    std::mt19937 rng(20261229);
    double largest = 0.0;
    for (int trial = 0; trial < 300; ++trial) {
        const std::vector<CurvePoint> points = randomIncreasing(rng, 3 + trial % 8);
        for (int size : {256, 1024}) {
            const std::vector<int> table = build(points, size, size);
            const GslSpline oracle(points);
            const double top = size - 1;
            for (int i = 0; i < size; ++i) {
                const double v = std::clamp(oracle.at(i / top) * top, 0.0, top);
                largest = std::max(largest, std::fabs(table[std::size_t(i)] - v));
            }
        }
    }
    // Rounding alone gives up to half a row; single precision adds a little on 1024 rows.
    std::cout << "largest difference from GSL's spline: " << largest << " rows\n";
    RecordProperty("largest_difference_rows", std::to_string(largest));
    EXPECT_LT(largest, 0.6);
}

TEST(CurveModel, Normalisation)
{
    struct Case {
        const char* name;
        std::vector<CurvePoint> in, out;
    };
    const Case cases[] = {
        {"none", {}, {{0, 0}, {1, 1}}},
        {"inner point", {{0.5f, 0.3f}}, {{0, 0}, {0.5f, 0.3f}, {1, 1}}},
        {"first point", {{0, 0.2f}}, {{0, 0.2f}, {1, 1}}},
        {"last point", {{1, 0.7f}}, {{0, 0}, {1, 0.7f}}},
        {"sorted, no ends added", {{0.7f, 0.1f}, {0.2f, 0.9f}}, {{0.2f, 0.9f}, {0.7f, 0.1f}}},
    };
    for (const Case& c : cases) {
        CurvesWidget::Curve curve;
        curve.points = c.in;
        curve.tableFollowsPoints = false;
        NormalizeCurvePoints(curve);
        EXPECT_TRUE(curve.tableFollowsPoints) << c.name;
        ASSERT_EQ(curve.points.size(), c.out.size()) << c.name;
        for (std::size_t i = 0; i < c.out.size(); ++i) {
            EXPECT_FLOAT_EQ(curve.points[i].X, c.out[i].X) << c.name << " " << i;
            EXPECT_FLOAT_EQ(curve.points[i].Y, c.out[i].Y) << c.name << " " << i;
        }
    }
}

// The table of the points against the table fitted, over every entry.
int worstRow(const std::vector<CurvePoint>& points, const std::vector<int>& table, int height)
{
    const std::vector<int> built = build(points, int(table.size()), height);
    int worst = 0;
    for (std::size_t i = 0; i < table.size(); ++i)
        worst = std::max(worst, std::abs(built[i] - table[i]));
    return worst;
}

TEST(CurveModel, FitsSimpleTables)
{
    std::vector<CurvePoint> points;
    // A constant table: the two ends.
    ASSERT_TRUE(FitCurvePoints(points, std::vector<int>(256, 40), 256));
    ASSERT_EQ(points.size(), 2u);
    EXPECT_FLOAT_EQ(points[0].X, 0.0f);
    EXPECT_FLOAT_EQ(points[1].X, 1.0f);
    EXPECT_FLOAT_EQ(points[0].Y, 40.0f / 255.0f);

    // A line from column 30 to 200 off by up to 2 rows, flat outside: the ends of its slope.
    std::vector<int> nearLine(256);
    for (int i = 0; i < 256; ++i) {
        const int c = std::clamp(i, 30, 200);
        nearLine[std::size_t(i)] = 20 + (c - 30) + (c > 30 && c < 200 ? (c / 7) % 2 * 2 : 0);
    }
    ASSERT_TRUE(FitCurvePoints(points, nearLine, 256));
    ASSERT_EQ(points.size(), 2u);
    EXPECT_FLOAT_EQ(points[0].X, 30.0f / 255.0f);
    EXPECT_FLOAT_EQ(points[1].X, 200.0f / 255.0f);
    EXPECT_FLOAT_EQ(points[1].Y, 190.0f / 255.0f);

    // A single step.
    std::vector<int> step(256, 10);
    std::fill(step.begin() + 101, step.end(), 90);
    ASSERT_TRUE(FitCurvePoints(points, step, 256));
    ASSERT_EQ(points.size(), 2u);
    EXPECT_FLOAT_EQ(points[0].X, 100.0f / 255.0f);
    EXPECT_FLOAT_EQ(points[1].X, 101.0f / 255.0f);
}

// A wave, steep at both ends, that starts after a flat run of the given length.
std::vector<int> bentAfter(int flat, int n = 256)
{
    std::vector<int> t(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double u = std::max(0, i - flat) / double(n - 1 - flat);
        t[std::size_t(i)] = int(40 + 150 * u + 50 * std::sin(3 * 3.14159265 * u));
    }
    return t;
}

TEST(CurveModel, FitRefinesBentTables)
{
    // 256 / 25 = 10: a flat start of up to 10 entries is absorbed, a longer one keeps its end.
    struct Case {
        int flat;
        float firstX;
    };
    for (const Case c : {Case{8, 0.0f}, Case{40, 40.0f / 255.0f}}) {
        const std::vector<int> table = bentAfter(c.flat);
        std::vector<CurvePoint> points;
        ASSERT_TRUE(FitCurvePoints(points, table, 256)) << c.flat;
        EXPECT_GT(points.size(), 2u);
        EXPECT_LE(points.size(), 9u);
        EXPECT_FLOAT_EQ(points.front().X, c.firstX) << c.flat;
        EXPECT_FLOAT_EQ(points.back().X, 1.0f);
        EXPECT_LE(worstRow(points, table, 256), 256 / 25) << c.flat;
    }
}

TEST(CurveModel, SuccessfulFitsStayWithinTheirBound)
{
    std::mt19937 rng(7);
    int fitted = 0;
    for (int trial = 0; trial < 200; ++trial) {
        const int size = trial % 2 ? 256 : 512;
        const std::vector<int> table = build(randomIncreasing(rng, 3 + trial % 5), size, size);
        std::vector<CurvePoint> points;
        if (!FitCurvePoints(points, table, size))
            continue;
        ++fitted;
        EXPECT_LE(worstRow(points, table, size), size / 25) << trial;
        EXPECT_LE(points.size(), 9u);
    }
    EXPECT_GT(fitted, 150);
}

TEST(CurveModel, FailingFitLeavesThePoints)
{
    // A saw tooth no 9 points follow within 10 rows.
    std::vector<int> saw(256);
    for (int i = 0; i < 256; ++i)
        saw[std::size_t(i)] = (i / 8) % 2 ? 200 : 30;
    std::vector<CurvePoint> points{{0.1f, 0.2f}, {0.9f, 0.4f}};
    EXPECT_FALSE(FitCurvePoints(points, saw, 256));
    ASSERT_EQ(points.size(), 2u);
    EXPECT_FLOAT_EQ(points[0].X, 0.1f);
    EXPECT_FLOAT_EQ(points[1].Y, 0.4f);
    // Nothing to fit from.
    EXPECT_FALSE(FitCurvePoints(points, {}, 256));
    EXPECT_FALSE(FitCurvePoints(points, {1, 2, 3}, 1));
    EXPECT_EQ(points.size(), 2u);
}

TEST(CurveModel, Smoothing)
{
    std::vector<int> three{0, 3, 9};
    SmoothCurveTable(three);
    EXPECT_EQ(three, (std::vector<int>{4, 4, 4}));
    // A step of 70 over a 7-entry window, from the unsmoothed values: 10 x k rounded.
    std::vector<int> step{0, 0, 0, 0, 0, 0, 0, 70, 70, 70, 70, 70, 70, 70};
    SmoothCurveTable(step);
    EXPECT_EQ(step, (std::vector<int>{0, 0, 0, 0, 10, 20, 30, 40, 50, 60, 70, 70, 70, 70}));
}

TEST(CurveModel, Resampling)
{
    std::vector<int> ramp(256);
    for (int i = 0; i < 256; ++i)
        ramp[std::size_t(i)] = i;
    // 256 rows to 511: every entry interpolated and scaled, t = i / 510 x 255 = i / 2.
    const std::vector<int> larger = ResampleCurveTable(ramp, 256, 511, 511);
    ASSERT_EQ(larger.size(), 511u);
    for (int i = 0; i < 511; ++i)
        EXPECT_NEAR(larger[std::size_t(i)], i, 1) << i;
    EXPECT_EQ(larger[510], 510);
    const std::vector<int> smaller = ResampleCurveTable(ramp, 256, 3, 3);
    EXPECT_EQ(smaller, (std::vector<int>{0, 1, 2}));
    // Sizes of one: no division by zero, defined entries.
    EXPECT_EQ(ResampleCurveTable(ramp, 256, 1, 256), (std::vector<int>{0}));
    EXPECT_EQ(ResampleCurveTable(ramp, 1, 4, 256), (std::vector<int>(4, 0)));
    EXPECT_EQ(ResampleCurveTable({}, 256, 2, 2), (std::vector<int>(2, 0)));
    // Entries outside the old height stay inside the new one.
    EXPECT_EQ(ResampleCurveTable({-50, 9000}, 256, 2, 100), (std::vector<int>{0, 99}));
}

TEST(CurveModel, TableConversions)
{
    EXPECT_EQ(CurveTableToValues({0, 51, 255}, 256), (std::vector<float>{0.0f, 0.2f, 1.0f}));
    // Five entries from two values: linear between them, truncated.
    std::vector<int> table(5, 0);
    CurveTableFromValues(table, {0.0f, 1.0f}, 256);
    EXPECT_EQ(table, (std::vector<int>{0, 63, 127, 191, 255}));
    // Values outside 0..1 and NaN are limited.
    CurveTableFromValues(table, {-1.0f, std::numeric_limits<float>::quiet_NaN(), 7.0f}, 256);
    EXPECT_EQ(table, (std::vector<int>{0, 0, 0, 127, 255}));
    // A single value fills the table.
    CurveTableFromValues(table, {0.5f}, 256);
    EXPECT_EQ(table, std::vector<int>(5, 127));
}

} // namespace
