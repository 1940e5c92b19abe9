// The gradient model: worked insertions and derived stops, the stop order under every edit, the
// settings form through a real settings map, and the fill axis for a target rectangle.

#include "frame/SettingsGroup.h"
#include "frame/SettingsMap.h"
#include "gradient/GradientData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using Zenfa::DataStorage::ColorExchange;
using Zenfa::Document::GradientData;
using Zenfa::Document::GradientFillParams;
using Zenfa::Document::GradientFillSettings;
using Zenfa::Document::GradientPoint;

GradientPoint stop(float position, int opacity, bool opacityEnabled = true, float grey = 0.0f,
                   bool colorEnabled = true)
{
    GradientPoint p;
    p.Position = position;
    p.Opacity = opacity;
    p.OpacityEnabled = opacityEnabled ? 1 : 0;
    p.ColorEnabled = colorEnabled ? 1 : 0;
    p.Color = ColorExchange(ColorExchange::KindRGB);
    for (int i = 0; i < 3; ++i)
        p.Color.setComponent(i, grey);
    return p;
}

std::vector<float> positions(const GradientData& g)
{
    std::vector<float> out;
    for (const auto& p : g.Points)
        out.push_back(p.Position);
    return out;
}

std::vector<int> opacities(const GradientData& g)
{
    std::vector<int> out;
    for (const auto& p : g.Points)
        out.push_back(p.Opacity);
    return out;
}

TEST(GradientData, DefaultIsOpaqueBlackToWhite)
{
    const GradientData g;
    EXPECT_EQ(g.Smooth, 100);
    ASSERT_EQ(g.Points.size(), 2u);
    EXPECT_EQ(positions(g), (std::vector<float>{0.0f, 1.0f}));
    for (int i = 0; i < 2; ++i) {
        const auto& p = g.Points[size_t(i)];
        EXPECT_TRUE(p.ColorEnabled && p.OpacityEnabled);
        EXPECT_EQ(p.Opacity, 100);
        EXPECT_EQ(p.Color.kind(), uint32_t(ColorExchange::KindRGB));
        EXPECT_FALSE(p.Color.profile());
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(p.Color.component(c), float(i));
        EXPECT_EQ(p.Color.component(3), 1.0f);
    }
}

TEST(GradientData, InsertPointMixesLinearlyFromTheNeighbours)
{
    GradientData g;
    g.Points[0].Opacity = 0;
    g.Smooth = 100; // plays no part in an insertion
    EXPECT_EQ(g.InsertPoint(0.25f), 1);
    ASSERT_EQ(g.Points.size(), 3u);
    const auto& p = g.Points[1];
    EXPECT_EQ(p.Position, 0.25f);
    EXPECT_TRUE(p.ColorEnabled && p.OpacityEnabled);
    EXPECT_NEAR(p.Color.component(0), 0.25f, 1e-6f);
    EXPECT_NEAR(p.Color.component(2), 0.25f, 1e-6f);
    EXPECT_EQ(p.Opacity, 25);

    GradientData d;
    EXPECT_EQ(d.InsertPoint(0.5f), 1);
    EXPECT_NEAR(d.Points[1].Color.component(1), 0.5f, 1e-6f);
    EXPECT_EQ(d.Points[1].Opacity, 100);
}

TEST(GradientData, InsertPointOutsideTheStops)
{
    struct Case {
        float t;
        int index;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case& c : {Case{1.0f, -1}, Case{-0.1f, -1}, Case{1.5f, -1}, Case{nan, -1}, Case{0.0f, 1}}) {
        GradientData g;
        EXPECT_EQ(g.InsertPoint(c.t), c.index) << c.t;
        EXPECT_EQ(g.Points.size(), c.index < 0 ? 2u : 3u) << c.t;
    }
    // At the first stop's own position: a black stop behind it.
    GradientData g;
    g.InsertPoint(0.0f);
    EXPECT_EQ(positions(g), (std::vector<float>{0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(g.Points[1].Color.component(0), 0.0f);

    GradientData empty;
    empty.Points.clear();
    EXPECT_EQ(empty.InsertPoint(0.5f), -1);
    EXPECT_TRUE(empty.AllColorsEnabled() && empty.AllOpacitiesEnabled());
}

TEST(GradientData, AddPointAndSortPointKeepTheOrderStable)
{
    GradientData g;
    g.Points = {stop(0.0f, 1), stop(0.5f, 2), stop(1.0f, 3)};
    EXPECT_EQ(g.AddPoint(stop(0.3f, 4)), 1);
    // An equal position lands after the stop already there.
    EXPECT_EQ(g.AddPoint(stop(0.5f, 5)), 3);
    EXPECT_EQ(opacities(g), (std::vector<int>{1, 4, 2, 5, 3}));

    // Moved right past two stops, then left to the front.
    g.Points[1].Position = 0.9f;
    EXPECT_EQ(g.SortPoint(1), 3);
    EXPECT_EQ(opacities(g), (std::vector<int>{1, 2, 5, 4, 3}));
    g.Points[3].Position = -1.0f;
    EXPECT_EQ(g.SortPoint(3), 0);
    EXPECT_EQ(opacities(g), (std::vector<int>{4, 1, 2, 5, 3}));
    // In place: the index stays.
    EXPECT_EQ(g.SortPoint(2), 2);
}

TEST(GradientData, DerivedOpacityFollowsTheSmoothedWeight)
{
    struct Case {
        float middle;
        int smooth;
        int opacity;
    };
    for (const Case& c : {Case{0.5f, 100, 50}, Case{0.5f, 0, 50}, Case{0.25f, 100, 15}, Case{0.25f, 0, 25}}) {
        GradientData g;
        g.Smooth = c.smooth;
        g.Points = {stop(0.0f, 0), stop(c.middle, 77, false), stop(1.0f, 100)};
        g.UpdateDerivedPoints();
        EXPECT_EQ(g.Points[1].Opacity, c.opacity) << c.middle << " smooth " << c.smooth;
    }
}

TEST(GradientData, DerivedColourIsLinearBetweenTheNearestCarryingStops)
{
    GradientData g;
    g.Smooth = 100;
    // Stop 1 carries no colour, so stop 2 mixes between stop 0 and stop 3.
    g.Points = {stop(0.0f, 100, true, 0.0f), stop(0.2f, 100, true, 0.9f, false),
                stop(0.25f, 100, true, 0.9f, false), stop(1.0f, 100, true, 1.0f)};
    g.UpdateDerivedPoints();
    EXPECT_NEAR(g.Points[1].Color.component(0), 0.2f, 1e-6f);
    EXPECT_NEAR(g.Points[2].Color.component(0), 0.25f, 1e-6f);
    EXPECT_FALSE(g.AllColorsEnabled());
    EXPECT_TRUE(g.AllOpacitiesEnabled());
}

TEST(GradientData, ZeroWidthSegmentTakesItsRightStop)
{
    GradientData g;
    g.Points = {stop(0.0f, 0), stop(0.5f, 100), stop(0.5f, 60, false, 0.0f, false),
                stop(0.5f, 20, true, 1.0f), stop(1.0f, 100, true, 0.5f)};
    g.UpdateDerivedPoints();
    EXPECT_EQ(g.Points[2].Opacity, 20);
    EXPECT_EQ(g.Points[2].Color.component(0), 1.0f);
}

TEST(GradientData, RemovePointOnlyTakesInteriorStops)
{
    GradientData g;
    g.Points = {stop(0.0f, 0), stop(0.25f, 1), stop(0.5f, 7, false), stop(1.0f, 100)};
    for (int i : {-1, 0, 3, 4}) {
        g.RemovePoint(i);
        EXPECT_EQ(g.Points.size(), 4u) << i;
    }
    // The derived stop now mixes from the first stop instead of the removed one.
    g.RemovePoint(1);
    EXPECT_EQ(positions(g), (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(g.Points[1].Opacity, 50);
}

TEST(GradientData, SettingsRoundTrip)
{
    Zenfa::SettingsMap map;
    Zenfa::SettingsGroupRW root(&map, QStringLiteral("Item_00001"));
    GradientData g;
    g.Smooth = 37;
    g.Points = {stop(0.0f, 10), stop(0.1f, 55, false, 0.3f, false), stop(1.0f / 3.0f, 90, true, 0.7f),
                stop(1.0f, 100, true, 1.0f)};
    ColorExchange cmyk(ColorExchange::KindCMYK);
    cmyk.setComponent(0, 0.25f);
    g.Points[2].Color = cmyk;
    g.Save(root);

    EXPECT_EQ(map.value(QStringLiteral("Item_00001/GradientData/Points")).toInt(), 4);
    EXPECT_EQ(map.value(QStringLiteral("Item_00001/GradientData/Smooth")).toInt(), 37);
    EXPECT_FALSE(map.value(QStringLiteral("Item_00001/GradientData/Point_1/ColorEnabled")).toBool());
    EXPECT_TRUE(map.contains(QStringLiteral("Item_00001/GradientData/Point_3/Color")));

    GradientData back;
    back.Load(Zenfa::SettingsGroupRO(&map, QStringLiteral("Item_00001")));
    EXPECT_EQ(back.Smooth, 37);
    ASSERT_EQ(back.Points.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const auto& a = g.Points[i];
        const auto& b = back.Points[i];
        EXPECT_EQ(a.Position, b.Position) << i; // through double and back, bit for bit
        EXPECT_EQ(a.ColorEnabled, b.ColorEnabled) << i;
        EXPECT_EQ(a.OpacityEnabled, b.OpacityEnabled) << i;
        EXPECT_EQ(a.Opacity, b.Opacity) << i;
        EXPECT_TRUE(a.Color == b.Color) << i;
    }
}

TEST(GradientData, LoadOfShortOrMissingGroupsKeepsTheStops)
{
    Zenfa::SettingsMap map;
    map.setValue(QStringLiteral("a/GradientData/Smooth"), 12);
    map.setValue(QStringLiteral("a/GradientData/Points"), 1);
    map.setValue(QStringLiteral("a/GradientData/Point_0/Position"), 0.5);

    GradientData g;
    g.Smooth = 50;
    g.InsertPoint(0.5f);
    g.Load(Zenfa::SettingsGroupRO(&map, QStringLiteral("a")));
    EXPECT_EQ(g.Smooth, 12);
    EXPECT_EQ(g.Points.size(), 3u);

    g.Load(Zenfa::SettingsGroupRO(&map, QStringLiteral("missing")));
    EXPECT_EQ(g.Smooth, 100);
    EXPECT_EQ(g.Points.size(), 3u);
}

TEST(GradientData, LoadFillsMissingKeysAndBoundsAHugeCount)
{
    Zenfa::SettingsMap map;
    map.setValue(QStringLiteral("a/GradientData/Points"), 2000000000);
    map.setValue(QStringLiteral("a/GradientData/Point_0/Opacity"), 40);
    map.setValue(QStringLiteral("a/GradientData/Point_1/ColorEnabled"), false);
    GradientData g;
    g.Load(Zenfa::SettingsGroupRO(&map, QStringLiteral("a")));
    ASSERT_EQ(g.Points.size(), 2u);
    EXPECT_EQ(g.Points[0].Position, 100.0f);
    EXPECT_EQ(g.Points[0].Opacity, 40);
    EXPECT_TRUE(g.Points[0].ColorEnabled);
    EXPECT_FALSE(g.Points[1].ColorEnabled);
    EXPECT_EQ(g.Points[1].Opacity, 100);
    EXPECT_EQ(g.Points[1].Color.kind(), uint32_t(ColorExchange::KindRGB));
    EXPECT_EQ(g.Points[1].Color.component(0), 0.0f);
    EXPECT_EQ(g.Points[1].Color.component(3), 1.0f);
}

TEST(GradientData, InterpolateColorWorksInTheFirstColoursKind)
{
    ColorExchange grey(ColorExchange::KindGray);
    grey.setComponent(0, 0.0f);
    grey.setComponent(1, 1.0f);
    ColorExchange white(ColorExchange::KindRGB);
    for (int i = 0; i < 4; ++i)
        white.setComponent(i, 1.0f);
    const ColorExchange mixed = Zenfa::Document::interpolateColor(grey, white, 0.5f);
    EXPECT_EQ(mixed.kind(), uint32_t(ColorExchange::KindGray));
    EXPECT_NEAR(mixed.component(0), 0.5f, 0.01f);
    EXPECT_NEAR(mixed.component(1), 1.0f, 1e-6f);
}

TEST(GradientData, FillGeometry)
{
    using Zenfa::Document::GradientType;
    struct Case {
        uint32_t type;
        double angle;
        double offsetX;
        double scale;
        Zenfa::IRect rect;
        double start[2];
        double end[2];
    };
    const Case cases[] = {
        {GradientType::Linear, 0, 0, 1, {0, 0, 200, 100}, {0, 50}, {200, 50}},
        {GradientType::Linear, 90, 0, 1, {0, 0, 200, 100}, {100, 100}, {100, 0}},
        {GradientType::Radial, 0, 0, 1, {0, 0, 200, 100}, {100, 50}, {200, 50}},
        // 45 degrees: the nearer edge along the axis bounds it (h/2 / sin 45).
        {GradientType::Diamond, 45, 0, 2, {0, 0, 200, 100}, {100, 50}, {200, -50}},
        {GradientType::Linear, 180, 0.25, 0.5, {10, 20, 110, 60}, {110, 40}, {60, 40}},
        {GradientType::Linear, 0, 0, 1, {10, 10, 10, 50}, {0, 0}, {0, 0}},
        {GradientType::Radial, 0, 0, 1, {10, 60, 20, 50}, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        GradientFillSettings s;
        s.Type = c.type;
        s.Angle = c.angle;
        s.Offset[0] = c.offsetX;
        s.Scale = c.scale;
        s.Opacity = 61;
        s.Mode = 9;
        s.Reverse = 1;
        s.Dither = 1;
        GradientFillParams p;
        Zenfa::Document::gradientFillGeometry(p, s, c.rect);
        EXPECT_EQ(p.Type, c.type);
        EXPECT_EQ(p.Opacity, 61u);
        EXPECT_EQ(p.Mode, 9u);
        EXPECT_EQ(p.Reverse, 1);
        EXPECT_EQ(p.Dither, 1);
        for (int k = 0; k < 2; ++k) {
            EXPECT_NEAR(p.Start[k], c.start[k], 1e-9) << c.angle << " start " << k;
            EXPECT_NEAR(p.End[k], c.end[k], 1e-9) << c.angle << " end " << k;
        }
    }
}

} // namespace
