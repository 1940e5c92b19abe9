// Curves: spline and pen tables, the lookups of each element type, the splines against a natural
// cubic spline solved in double, loading and saving.

#include "document/adjustments/Adjustment_Curves.h"

#include "document/adjustments/AdjustmentFixtures.h"
#include "frame/SettingsGroup.h"
#include "frame/SettingsMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace Zenfa::DataStorage;
using namespace adjtest;

namespace {

// The record's default SplineMode is relied on here: spline() sets only Points, while pen() has to
// switch the mode off.
CurvesChannelData spline(std::vector<CurvePoint> points)
{
    CurvesChannelData r;
    r.Points = std::move(points);
    return r;
}

CurvesChannelData pen(std::vector<float> values)
{
    CurvesChannelData r;
    r.SplineMode = false;
    r.PenCurve = std::move(values);
    return r;
}

// Builds the reference table for one record. With n left at 0, MakeTable picks the size itself:
// 256 entries for an 8-bit spline, 4096 for a 16-bit or float spline, and one entry per value for
// a pen curve up to kMaxPenValues. A positive n asks for that many entries.
template <class T> CurvesLUT<T> table(const CurvesChannelData& r, int n = 0)
{
    CurvesLUT<T> lut;
    lut.Record = r;
    lut.MakeTable(n);
    return lut;
}

// The natural cubic spline through the points, solved and evaluated in double.
double naturalSpline(const std::vector<CurvePoint>& p, double t)
{
    const std::size_t k = p.size();
    // s holds the second derivatives at the points. The two end entries stay 0, which is what
    // makes the spline natural; with two points all of s is 0 and the result is a straight line.
    std::vector<double> x(k), y(k), s(k, 0.0);
    for (std::size_t i = 0; i < k; ++i) {
        x[i] = p[i].X;
        y[i] = p[i].Y;
    }
    if (k > 2) {
        // Thomas algorithm on rows 1 .. k-2.
        std::vector<double> c(k, 0.0), d(k, 0.0);
        for (std::size_t j = 1; j + 1 < k; ++j) {
            const double a = (x[j] - x[j - 1]) / 6, b = (x[j + 1] - x[j - 1]) / 3, u = (x[j + 1] - x[j]) / 6;
            const double r = (y[j + 1] - y[j]) / (x[j + 1] - x[j]) - (y[j] - y[j - 1]) / (x[j] - x[j - 1]);
            // c[0] and d[0] are 0, so row 1 drops its left neighbour without a special case.
            const double m = b - a * c[j - 1];
            c[j] = u / m;
            d[j] = (r - a * d[j - 1]) / m;
        }
        // Back substitution runs downwards because s[j] needs s[j + 1]. The unsigned index stops
        // at 1, so it never wraps below 0.
        for (std::size_t j = k - 2; j >= 1; --j)
            s[j] = d[j] - c[j] * s[j + 1];
    }
    std::size_t j = 0;
    // The bound j + 2 < k keeps x[j + 1] inside the array, so a t past the last point still uses
    // the last segment.
    while (j + 2 < k && t > x[j + 1])
        ++j;
    const double h = x[j + 1] - x[j], u = x[j + 1] - t, w = t - x[j];
    return (u * u * u * s[j] + w * w * w * s[j + 1]) / (6 * h) + (y[j] / h - h * s[j] / 6) * u +
           (y[j + 1] / h - h * s[j + 1] / 6) * w;
}

} // namespace

TEST(Adjustment_Curves, SplineTablesOfTheWorkedPoints)
{
    // 8-bit entry i stands for the input i / 255, so X 0.2 and 0.8 fall on entries 51 and 204.
    // Outside them the end values hold: 0.1 * 255 = 25.5 is stored as 26 and 229.5 as 230. Between
    // them the slope is 4/3; entry 100 gives 0.3562, which is 90.8 and stored as 91.
    const CurvesLUT<std::uint8_t> line = table<std::uint8_t>(spline({{0.2f, 0.1f}, {0.8f, 0.9f}}));
    ASSERT_EQ(line.Table.size(), 256u);
    for (int i = 0; i <= 51; ++i)
        EXPECT_EQ(line.Table[std::size_t(i)], 26) << i;
    EXPECT_EQ(line.Table[52], 27);
    EXPECT_EQ(line.Table[100], 91);
    EXPECT_EQ(line.Table[203], 228);
    for (int i = 204; i <= 255; ++i)
        EXPECT_EQ(line.Table[std::size_t(i)], 230) << i;

    // The middle point bends the curve: entry 64 is 0.3889 * 255 = 99.2, stored as 99, where
    // straight segments would give 90.
    const CurvesLUT<std::uint8_t> bend = table<std::uint8_t>(spline({{0, 0}, {0.5f, 0.7f}, {1, 1}}));
    EXPECT_EQ(bend.Table[0], 0);
    EXPECT_EQ(bend.Table[64], 99);
    EXPECT_EQ(bend.Table[128], 179);
    EXPECT_EQ(bend.Table[192], 227);
    EXPECT_EQ(bend.Table[255], 255);

    // One point is an identity: no table, nothing saved.
    const CurvesChannelData one = spline({{0.5f, 0.9f}});
    EXPECT_TRUE(one.isIdentity());
    EXPECT_TRUE(table<std::uint8_t>(one).Table.empty());
    Adjustment_Curves curves;
    curves.Channels[2] = one;
    SettingsMap map;
    SettingsGroupRW root(&map, QStringLiteral("Doc"));
    curves.Save(root);
    EXPECT_FALSE(map.hasKeys());
}

TEST(Adjustment_Curves, SplinesFollowTheNaturalSplineInDouble)
{
    std::mt19937 rng(8);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    double worst = 0;
    for (int round = 0; round < 30; ++round) {
        const int k = 3 + round % 6;
        std::vector<float> xs(static_cast<std::size_t>(k));
        for (float& x : xs)
            x = unit(rng);
        // Sorting and then dropping points closer than 0.02 keeps X strictly increasing, as
        // naturalSpline requires, and avoids very short spans with extreme slopes.
        std::sort(xs.begin(), xs.end());
        std::vector<CurvePoint> points;
        for (float x : xs)
            if (points.empty() || x > points.back().X + 0.02f)
                points.push_back({x, unit(rng)});
        // The thinning can leave fewer than three points, which would test only a straight line.
        if (points.size() < 3)
            continue;
        const CurvesLUT<float> lut = table<float>(spline(points));
        ASSERT_EQ(lut.Table.size(), 4096u);
        for (std::size_t e = 0; e < 4096; ++e) {
            const double t = double(e) / 4095;
            // Outside the points the table is flat while naturalSpline extrapolates, so only the
            // inner entries are comparable.
            if (t < points.front().X || t > points.back().X)
                continue;
            // A cubic can overshoot 0..1 between points, whereas the table's values are limited to
            // that range.
            const double want = std::clamp(naturalSpline(points, t), 0.0, 1.0);
            worst = std::max(worst, std::fabs(double(lut.Table[e]) - want));
        }
    }
    EXPECT_LT(worst, 1e-4);
    RecordProperty("largest_difference", testing::PrintToString(worst));
}

TEST(Adjustment_Curves, PenTablesAndLookups)
{
    const CurvesLUT<std::uint8_t> ramp = table<std::uint8_t>(pen({0, 1}));
    ASSERT_EQ(ramp.Table, (std::vector<std::uint8_t>{0, 255}));
    // The expected values fit a position cut to 1/256 of an entry: 128 / 255 becomes 128/256, and
    // 255 * 128 / 256 = 127.5 drops to 127. Input 255 must still reach the last entry exactly.
    EXPECT_EQ(ramp.lookup(128), 127);
    EXPECT_EQ(ramp.lookup(254), 253);
    EXPECT_EQ(ramp.lookup(255), 255);
    EXPECT_EQ(ramp.lookup(0), 0);

    // Three values spread over five entries. Entry 3 lies midway between 0.5 and 1, while entry 1
    // holds the first value, so the whole vector is compared.
    const CurvesLUT<float> five = table<float>(pen({0, 0.5f, 1}), 5);
    EXPECT_EQ(five.Table, (std::vector<float>{0, 0, 0.5f, 0.75f, 1}));

    // A single requested entry holds the first value; nothing outside the values is read.
    EXPECT_EQ(table<std::uint16_t>(pen({0.25f, 1}), 1).Table, (std::vector<std::uint16_t>{16384}));
    EXPECT_TRUE(table<std::uint8_t>(pen({})).Table.empty());

    // A 4096-entry 16-bit table: steps of 16 with 4 bits between entries.
    CurvesLUT<std::uint16_t> wide;
    // The table is filled by hand, without a record, so that lookup is tested apart from
    // MakeTable. Input 16 lies at 16 * 4095 / 65535 = 0.9998 of an entry, which in whole
    // sixteenths is 15/16, hence 1600 * 15 / 16 = 1500.
    wide.Table.assign(4096, 0);
    wide.Table[1] = 1600;
    wide.Table[4095] = 777;
    EXPECT_EQ(wide.lookup(16), 1500); // entry 0 with 15/16 of entry 1
    EXPECT_EQ(wide.lookup(17), 1600); // entry 1 itself
    EXPECT_EQ(wide.lookup(65535), 777);
    EXPECT_EQ(table<std::uint16_t>(spline({{0, 0.2f}, {1, 0.8f}})).Table.size(), 4096u);

    CurvesLUT<float> f = table<float>(spline({{0, 0.2f}, {1, 0.8f}}));
    // Float input has no natural range, so it must be limited before it becomes an index;
    // converting NaN or infinity to an integer is undefined in C++. NaN goes to the first entry,
    // like negative input.
    EXPECT_EQ(f.lookup(std::nanf("")), f.Table[0]);
    EXPECT_EQ(f.lookup(-1.0f), f.Table[0]);
    EXPECT_EQ(f.lookup(std::numeric_limits<float>::infinity()), f.Table[4095]);
}

TEST(Adjustment_Curves, LongestPenCurvesStayInsideTheIntegerLookups)
{
    // An even ramp of the greatest length makes lookup(v) come back as about v, so an overflow in
    // the integer position would show as a large error.
    std::vector<float> values(static_cast<std::size_t>(kMaxPenValues));
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = float(i) / float(values.size() - 1);
    const CurvesLUT<std::uint8_t> t8 = table<std::uint8_t>(pen(values));
    ASSERT_EQ(t8.Table.size(), std::size_t(kMaxPenValues));
    const CurvesLUT<std::uint16_t> t16 = table<std::uint16_t>(pen(values));
    for (int v = 0; v < 256; ++v)
        EXPECT_NEAR(t8.lookup(std::uint8_t(v)), v, 1) << v;
    // 65535 is 255 * 257, so this stride ends exactly on the highest input.
    for (int v = 0; v < 65536; v += 257)
        EXPECT_NEAR(t16.lookup(std::uint16_t(v)), v, 2) << v;
    // A longer curve made in code is cut to the bound for the integer tables.
    values.push_back(1.0f);
    EXPECT_EQ(table<std::uint8_t>(pen(values)).Table.size(), std::size_t(kMaxPenValues));
}

TEST(Adjustment_Curves, LoadCutsOnlyTheListWithTheBadValue)
{
    SettingsMap map;
    const QString red = QStringLiteral("Doc/Curves/Channels/Red/");
    // The third X steps back from 0.5 to 0.3, so the list ends after two points, even though 0.9
    // would be in order again. In the pen list below, 1.5 is outside 0..1 and leaves only 0.25.
    const float xs[4] = {0.1f, 0.5f, 0.3f, 0.9f};
    map.setValue(red + QStringLiteral("Points/size"), 4);
    for (int i = 0; i < 4; ++i) {
        map.setValue(red + QStringLiteral("Points/%1/X").arg(i + 1), double(xs[i]));
        map.setValue(red + QStringLiteral("Points/%1/Y").arg(i + 1), 0.5);
    }
    map.setValue(red + QStringLiteral("Curves/size"), 3);
    map.setValue(red + QStringLiteral("Curves/1/M"), 0.25);
    map.setValue(red + QStringLiteral("Curves/2/M"), 1.5);
    map.setValue(red + QStringLiteral("Curves/3/M"), 0.5);
    // A pen list claiming more values than a table may hold stops at the bound.
    const QString blue = QStringLiteral("Doc/Curves/Channels/Blue/");
    map.setValue(blue + QStringLiteral("SplineMode"), false);
    // No values are stored for this list, only its claimed size. The loaded curve still gets
    // kMaxPenValues entries, so the size is bounded before it is used.
    map.setValue(blue + QStringLiteral("Curves/size"), 100000);
    Adjustment_Curves curves;
    curves.Load(SettingsGroupRO(&map, QStringLiteral("Doc")));
    ASSERT_EQ(curves.Channels.count(2), 1u);
    const CurvesChannelData& r = curves.Channels.at(2);
    // Red has no SplineMode key, so the default is kept although the record also has pen values.
    EXPECT_TRUE(r.SplineMode);
    ASSERT_EQ(r.Points.size(), 2u);
    EXPECT_FLOAT_EQ(r.Points[1].X, 0.5f);
    EXPECT_EQ(r.PenCurve, (std::vector<float>{0.25f}));
    ASSERT_EQ(curves.Channels.count(4), 1u);
    EXPECT_EQ(curves.Channels.at(4).PenCurve.size(), std::size_t(kMaxPenValues));

    // Saved and loaded back, the records compare equal.
    SettingsMap out;
    SettingsGroupRW root(&out, QStringLiteral("Doc"));
    curves.Channels.erase(4);
    curves.Save(root);
    EXPECT_EQ(out.value(QStringLiteral("Doc/Curves/Channels/Red/Points/size")).toInt(), 2);
    Adjustment_Curves back;
    back.Load(root);
    EXPECT_TRUE(back.IsEqual(curves));
    // A difference of 2e-6 must already count as a change.
    back.Channels.at(2).PenCurve[0] += 2e-6f;
    EXPECT_FALSE(back.IsEqual(curves));
}

TEST(Adjustment_Curves, ApplicabilityFollowsTheRecordsIds)
{
    Adjustment_Curves curves;
    EXPECT_TRUE(curves.IsApplicable(0));
    // Without records the adjustment applies to every id tried here. Once there are some, an id
    // needs its own: the record for 0 does not make 3 applicable.
    curves.Channels[0] = pen({0, 1});
    curves.Channels[2] = pen({1, 0});
    EXPECT_TRUE(curves.IsApplicable(2));
    EXPECT_FALSE(curves.IsApplicable(3));
    curves.Reset();
    EXPECT_TRUE(curves.IsApplicable(4));
}

TEST(Adjustment_Curves, KernelsGiveTheTablesLookups)
{
    // Every 16-bit value through tables of a power-of-two step (4096 entries, 2 entries) and of
    // another step (1000 pen values), and every 8-bit value through 256 and 3 entries.
    const ISize size(256, 256);
    std::vector<std::uint16_t> all16(65536);
    for (std::size_t i = 0; i < all16.size(); ++i)
        all16[i] = std::uint16_t(i);
    // The sine rises and falls within 0..1, so neighbouring entries differ in both directions.
    std::vector<float> thousand(1000);
    for (std::size_t i = 0; i < thousand.size(); ++i)
        thousand[i] = float(std::sin(double(i) / 120.0) * 0.5 + 0.5);
    for (const CurvesChannelData& r :
         {spline({{0, 0.1f}, {0.4f, 0.7f}, {1, 0.95f}}), pen({1, 0}), pen(thousand), pen({0.2f, 0.9f, 0.4f})}) {
        Adjustment_Curves curves;
        curves.Channels[3] = r;
        PixelPlane p16 = makePlane(0x1C, -2, size);
        writeChannel(p16, 3, all16);
        runInPlace(curves, p16, 0x1C);
        // The same record is tabulated separately and read one value at a time, which gives the
        // result the plane kernels must match exactly.
        const CurvesLUT<std::uint16_t> t16 = table<std::uint16_t>(r);
        const auto got16 = readChannel<std::uint16_t>(p16, 3);
        // ASSERT stops at the first wrong value, which the message names together with the table's
        // size.
        for (std::size_t v = 0; v < all16.size(); ++v)
            ASSERT_EQ(got16[v], t16.lookup(std::uint16_t(v))) << v << " of " << t16.Table.size();
        PixelPlane p8 = makePlane(0x1C, -1, ISize(256, 1));
        std::vector<std::uint8_t> all8(256);
        for (std::size_t i = 0; i < 256; ++i)
            all8[i] = std::uint8_t(i);
        writeChannel(p8, 3, all8);
        runInPlace(curves, p8, 0x1C);
        const CurvesLUT<std::uint8_t> t8 = table<std::uint8_t>(r);
        const auto got8 = readChannel<std::uint8_t>(p8, 3);
        for (std::size_t v = 0; v < 256; ++v)
            ASSERT_EQ(got8[v], t8.lookup(std::uint8_t(v))) << v << " of " << t8.Table.size();
    }
}
