// The Curves panel's channel rules and its preset: editor curves and colours of channel ids, the
// normalisation of channel maps, and Curves presets through a ".presets" file and back.

#include "panels/adjustments/CurvesPanelModel.h"

#include "frame/SettingsXML.h"
#include "support/AppEnvironment.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <tuple>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::Document;

namespace {

using DataStorage::ChannelSet;

// Sets the spline flag and leaves the table empty, so the points alone describe the curve. An
// empty point list is a valid input, and the normalisation cases treat it as an identity curve.
CurvesChannelData spline(std::vector<CurvePoint> points)
{
    return CurvesChannelData{true, std::move(points), {}};
}

// The opposite form: the spline flag is off, there are no points and the table carries the curve.
// pen({}) has nothing drawn and counts as identity in the cases below.
CurvesChannelData pen(std::vector<float> table)
{
    return CurvesChannelData{false, {}, std::move(table)};
}

// kBent lifts an input of 0.4 to 0.6, so it can never pass for an identity. kLine has only its two
// ends on the diagonal, so it is one. The normalisation and preset tests depend on that
// difference.
const CurvesChannelData kBent = spline({{0, 0}, {0.4f, 0.6f}, {1, 1}});
const CurvesChannelData kLine = spline({{0, 0}, {1, 1}});

// Ids come out in the map's iteration order, and the expected lists are written in ascending order
// to match it.
std::vector<int> keys(const CurvesChannels& m)
{
    std::vector<int> out;
    for (const auto& entry : m)
        out.push_back(entry.first);
    return out;
}

TEST(CurvesPanelModel, CurveIndexOfChannels)
{
    struct Case {
        const char* name;
        ChannelSet set;
        // Parallel lists: ids[i] must give curves[i]. The loop takes its length from ids and
        // indexes curves without a check, so both must have the same length in a new row.
        std::vector<int> ids, curves;
    };
    // The index depends on the set as well as the id. Channel 3 is curve 2 in RGB, where the
    // composite holds curve 0 and red curve 1, but it is curve 0 when it is the set's one channel.
    const Case cases[] = {
        {"RGB", DataStorage::RgbSet, {0, 2, 3, 4}, {0, 1, 2, 3}},
        {"CMYK", DataStorage::CmykSet, {0, 5, 6, 7, 8}, {0, 1, 2, 3, 4}},
        {"Lab", DataStorage::LabSet, {9, 10, 11}, {0, 1, 2}},
        {"gray", DataStorage::GraySet, {1}, {0}},
        {"one channel of RGB", DataStorage::channelBit(3), {3}, {0}},
        // Alpha is not a colour channel: RGB with alpha still maps by the table.
        {"RGB with alpha", DataStorage::RgbAlphaSet, {2, 4}, {1, 3}},
        {"ids of 12 and above have none", DataStorage::RgbSet, {12, 13, 23, -1}, {-1, -1, -1, -1}},
    };
    for (const Case& c : cases)
        for (std::size_t i = 0; i < c.ids.size(); ++i)
            EXPECT_EQ(CurveIndex(c.set, c.ids[i]), c.curves[i]) << c.name << " id " << c.ids[i];
}

TEST(CurvesPanelModel, ChannelColours)
{
    // rgb() leaves alpha out of the comparison, so opacity gets its own checks at the end of this
    // test.
    EXPECT_EQ(ChannelColor(2, 1.0).rgb(), QColor::fromRgbF(0.9, 0.1, 0).rgb());
    EXPECT_EQ(ChannelColor(3, 1.0).rgb(), QColor::fromRgbF(0.2, 0.7, 0).rgb());
    EXPECT_EQ(ChannelColor(4, 1.0).rgb(), qRgb(0, 0, 255));
    EXPECT_EQ(ChannelColor(5, 1.0).toRgb().rgb(), QColor::fromCmykF(1, 0, 0, 0.2).toRgb().rgb());
    EXPECT_EQ(ChannelColor(7, 1.0).toRgb().rgb(), QColor::fromCmykF(0, 0.2, 1, 0).toRgb().rgb());
    for (int id : {0, 1, 8, 9, 10, 11})
        EXPECT_EQ(ChannelColor(id, 1.0).rgb(), qRgb(0, 0, 0)) << id;
    // QColor keeps alpha as a 16-bit integer, so 0.3 comes back rounded by up to about 0.00001 and
    // an exact comparison would fail.
    EXPECT_NEAR(ChannelColor(2, 0.3).alphaF(), 0.3, 1e-4);
    // An id past the known channels gives a fully transparent colour even though opacity 1.0 was
    // asked for.
    EXPECT_EQ(ChannelColor(12, 1.0).alpha(), 0);
}

TEST(CurvesPanelModel, Normalisation)
{
    struct Case {
        const char* name;
        ChannelSet set;
        CurvesChannels in;
        std::vector<int> out;
    };
    // In the second row the composite and channel 3 are straight lines and channel 4 is a pen
    // record with an empty table, so 2 alone survives. In the first row the bent composite stays
    // and 2 and 4 are added beside the existing 3.
    const Case cases[] = {
        {"a bent composite gives every colour channel a record",
         DataStorage::RgbSet,
         {{0, kBent}, {3, kBent}},
         {0, 2, 3, 4}},
        {"an identity composite is dropped with the identity records",
         DataStorage::RgbSet,
         {{0, kLine}, {2, kBent}, {3, kLine}, {4, pen({})}},
         {2}},
        {"an identity map empties", DataStorage::CmykSet, {{0, spline({})}, {5, kLine}}, {}},
        {"a pen record with a table is kept", DataStorage::RgbSet, {{4, pen({0.5f, 0.2f})}}, {4}},
        {"an empty set changes nothing", 0, {{0, kLine}, {2, kLine}}, {0, 2}},
    };
    for (const Case& c : cases) {
        // NormalizeChannelMap edits the map in place, so it works on a copy and c.in remains
        // available for the comparison below.
        CurvesChannels m = c.in;
        NormalizeChannelMap(c.set, m);
        EXPECT_EQ(keys(m), c.out) << c.name;
        // Records that were there stay as they were; added ones are identity splines.
        for (const auto& [id, r] : m) {
            // Finding the id in the input separates kept records from added ones. In the first row
            // 3 must still match kBent, while 2 and 4 must be identity splines.
            const auto before = c.in.find(id);
            if (before != c.in.end())
                EXPECT_TRUE(r.isNear(before->second)) << c.name << " " << id;
            else
                EXPECT_TRUE(r.SplineMode && r.isIdentity()) << c.name << " " << id;
        }
    }
}

PickedValues picked(std::initializer_list<std::pair<int, float>> values)
{
    // The braces zero the values, so a channel the caller doesn't name reads as 0. The "CMYK ink
    // 0" row relies on this by passing an empty list.
    PickedValues v{};
    for (const auto& [id, x] : values)
        v[std::size_t(id)] = x;
    return v;
}

::testing::AssertionResult lineIs(const CurvesChannels& m, int id, float x0, float x1)
{
    const auto i = m.find(id);
    if (i == m.end())
        return ::testing::AssertionFailure() << "no record " << id;
    const std::vector<CurvePoint>& p = i->second.Points;
    // X gets a small tolerance because it may come from float arithmetic such as 1 - 0.75. The Y
    // ends must be exactly 0 and 1.
    if (!i->second.SplineMode || p.size() != 2 || std::fabs(p[0].X - x0) > 1e-6f || p[0].Y != 0.0f ||
        std::fabs(p[1].X - x1) > 1e-6f || p[1].Y != 1.0f)
        return ::testing::AssertionFailure()
               << "record " << id << " is not (" << x0 << ", 0) - (" << x1 << ", 1)";
    return ::testing::AssertionSuccess();
}

TEST(CurvesPanelModel, BlackAndWhitePoints)
{
    const ChannelSet rgb = DataStorage::RgbSet, cmyk = DataStorage::CmykSet, lab = DataStorage::LabSet;
    struct Case {
        const char* name;
        bool black;
        ChannelSet set;
        // The current channel matters outside RGB: in CMYK, 8 limits the change to Black while 0
        // or 6 changes 5, 6 and 7.
        int current;
        PickedValues v;
        CurvesChannels start;
        // id, first X, last X for every record expected afterwards.
        std::vector<std::tuple<int, float, float>> lines;
    };
    // The two ends stay at least 0.063 apart. With black picked at 0.5 and white at 0.52, white
    // moves to 0.563; with 0.1 and 0.6 the gap is wide enough and white stays. CMYK inputs are one
    // minus the ink, so ink 0.75 gives 0.25, and ink 0 gives 1, which is then held at 0.937.
    const Case cases[] = {
        {"black 0.95 stops at 0.937",
         true,
         rgb,
         2,
         picked({{2, 0.95f}, {3, 0.95f}, {4, 0.95f}}),
         {},
         {{0, 0, 1}, {2, 0.937f, 1}, {3, 0.937f, 1}, {4, 0.937f, 1}}},
        {"white 0.02 stops at 0.063",
         false,
         rgb,
         0,
         picked({{2, 0.02f}, {3, 0.5f}, {4, 0.7f}}),
         {},
         {{0, 0, 1}, {2, 0, 0.063f}, {3, 0, 0.5f}, {4, 0, 0.7f}}},
        {"black after white pushes the last point away",
         true,
         rgb,
         2,
         picked({{2, 0.5f}, {3, 0.1f}, {4, 0.1f}}),
         {{2, spline({{0, 0}, {0.52f, 1}})}, {3, spline({{0, 0}, {0.6f, 1}})}},
         {{0, 0, 1}, {2, 0.5f, 0.563f}, {3, 0.1f, 0.6f}, {4, 0.1f, 1}}},
        {"a bent composite is reset",
         true,
         rgb,
         0,
         picked({{2, 0.2f}, {3, 0.2f}, {4, 0.2f}}),
         {{0, kBent}},
         {{0, 0, 1}, {2, 0.2f, 1}, {3, 0.2f, 1}, {4, 0.2f, 1}}},
        {"CMYK with Black current: Black only, from ink",
         true,
         cmyk,
         8,
         picked({{5, 0.3f}, {8, 0.75f}}),
         {},
         {{8, 0.25f, 1}}},
        {"CMYK ink 1 puts the first point at 0",
         true,
         cmyk,
         0,
         picked({{5, 1}, {6, 1}, {7, 1}, {8, 1}}),
         {},
         {{5, 0, 1}, {6, 0, 1}, {7, 0, 1}}},
        {"CMYK ink 0 puts it at 0.937",
         true,
         cmyk,
         6,
         picked({}),
         {},
         {{5, 0.937f, 1}, {6, 0.937f, 1}, {7, 0.937f, 1}}},
        {"Lab uses L on the a curve", true, lab, 10, picked({{9, 0.4f}, {10, 0.9f}}), {}, {{10, 0.4f, 1}}},
        {"gray: the current channel",
         false,
         DataStorage::GraySet,
         1,
         picked({{1, 0.8f}}),
         {},
         {{1, 0, 0.8f}}},
    };
    for (const Case& c : cases) {
        // The messages from lineIs give the record id but not the row, so the trace adds the row's
        // name.
        SCOPED_TRACE(c.name);
        CurvesChannels m = c.start;
        ApplyEndPoint(c.black, c.set, c.current, c.v, m);
        // The loop below looks up expected ids only. The size check is what catches an extra
        // record, such as a composite added to a CMYK map.
        EXPECT_EQ(m.size(), c.lines.size());
        for (const auto& [id, x0, x1] : c.lines)
            EXPECT_TRUE(lineIs(m, id, x0, x1));
    }
}

TEST(CurvesPanelModel, GrayPoint)
{
    CurvesChannels m;
    ApplyGrayPoint(DataStorage::RgbSet, picked({{2, 0.5f}, {3, 0.5f}, {4, 0.5f}}), m);
    // The whole key list is compared, so this also proves that a gray point adds no composite
    // record. A neutral pick of 0.5 then puts the middle point of each curve on the diagonal.
    ASSERT_EQ(keys(m), (std::vector<int>{2, 3, 4}));
    for (const auto& [id, r] : m) {
        // Must stop the test on failure, since Points[1] is read next.
        ASSERT_EQ(r.Points.size(), 3u) << id;
        EXPECT_NEAR(r.Points[1].X, 0.5f, 1e-6f) << id;
        EXPECT_FLOAT_EQ(r.Points[1].Y, 0.5f) << id;
    }
    // Black and white picks give no middle point.
    for (float v : {0.0f, 1.0f}) {
        CurvesChannels ends;
        ApplyGrayPoint(DataStorage::RgbSet, picked({{2, v}, {3, v}, {4, v}}), ends);
        for (const auto& entry : ends)
            EXPECT_EQ(entry.second.Points.size(), 2u) << v;
    }
    // A warm pick bends red below the middle input and blue above it, between the kept ends.
    CurvesChannels warm{{2, spline({{0.1f, 0}, {0.9f, 1}})}};
    ApplyGrayPoint(DataStorage::RgbSet, picked({{2, 0.7f}, {3, 0.5f}, {4, 0.3f}}), warm);
    EXPECT_FLOAT_EQ(warm.at(2).Points.front().X, 0.1f);
    EXPECT_FLOAT_EQ(warm.at(2).Points.back().X, 0.9f);
    EXPECT_GT(warm.at(2).Points[1].X, 0.5f);
    EXPECT_LT(warm.at(4).Points[1].X, 0.5f);
}

TEST(CurvesPanelModel, AddPointInput)
{
    // RGB and CMYK values sit side by side in one set of picks, and the channel set passed in
    // decides which of them count.
    const PickedValues v = picked({{2, 0.3f}, {3, 0.6f}, {4, 0.9f}, {5, 0.2f}, {6, 0.4f}, {7, 0.4f}, {8, 1}});
    EXPECT_FLOAT_EQ(AddPointInput(DataStorage::RgbSet, 3, v), 0.6f);
    // The composite is a root mean square: the square root of 1.26 / 3 is about 0.648, where a
    // plain average would give 0.6.
    EXPECT_NEAR(AddPointInput(DataStorage::RgbSet, 0, v), std::sqrt((0.09f + 0.36f + 0.81f) / 3), 1e-6f);
    // Black does not count in the CMYK composite.
    EXPECT_NEAR(AddPointInput(DataStorage::CmykSet, 0, v), std::sqrt((0.04f + 0.16f + 0.16f) / 3), 1e-6f);
    EXPECT_EQ(AddPointInput(DataStorage::LabSet, 0, v), 0.0f);
}

TEST(CurvesPanelModel, PresetEqualityAndDefaults)
{
    CurvesPreset a, b;
    EXPECT_TRUE(a.IsDefault());
    // Two identity records still make a default preset, because that test looks at the curves.
    // Equality compares the records themselves, so the same map differs from an empty one.
    a.params.Channels = {{0, kLine}, {2, pen({})}};
    EXPECT_TRUE(a.IsDefault());
    // Equal maps only: the same records, not merely the same curves.
    EXPECT_FALSE(a.IsEqual(b));
    a.params.Channels = {{2, kBent}};
    // The middle Y is 0.0000005 away from kBent's, which is within the tolerance for equal curves;
    // 0.61 further down is not.
    b.params.Channels = {{2, spline({{0, 0}, {0.4f, 0.6000005f}, {1, 1}})}};
    // The colour model is set on one side only, and the presets must still compare equal.
    b.params.ColorSpace = 2;
    EXPECT_FALSE(a.IsDefault());
    EXPECT_TRUE(a.IsEqual(b));
    b.params.Channels[2].Points[1].Y = 0.61f;
    EXPECT_FALSE(a.IsEqual(b));
    // The same curve under another channel id makes the presets unequal.
    b.params.Channels = {{3, kBent}};
    EXPECT_FALSE(a.IsEqual(b));
}

TEST(CurvesPanelModel, PresetsFileRoundTrip)
{
    // Declared first so that it is destroyed last, after the stores and settings objects below.
    const vftest::AppEnvironment environment;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("curves.presets"));
    {
        Presets_Adj_CurvesUI store;
        EXPECT_EQ(store.FileName(), QStringLiteral("Curves.presets"));
        auto* rgb = new CurvesPreset();
        rgb->params.ColorSpace = 2;
        // One record of each kind: a bent spline, an identity that should be left out, and a pen
        // table.
        rgb->params.Channels = {{0, kBent}, {2, kLine}, {4, pen({0.0f, 0.25f, 1.0f})}};
        store.AddPreset(QStringLiteral("Bent"), Presets::Preset::ptr_t(rgb));
        // Made for no colour model: its curves are never read back.
        auto* none = new CurvesPreset();
        none->params.Channels = {{3, kBent}};
        store.AddPreset(QStringLiteral("Nowhere"), Presets::Preset::ptr_t(none));
        // The writer and its store end with this block, before the file is opened for reading, so
        // the second store gets its presets through the file.
        SettingsXML out(file, false);
        store.Export(&out, {QStringLiteral("Bent"), QStringLiteral("Nowhere")});
    }
    SettingsXML in(file, true);
    // Exported presets are numbered from 1, and "Bent" comes first in the export list. Channels
    // are stored under names, "(None)" for id 0 and "Blue" for id 4, which the import must turn
    // back into ids.
    EXPECT_EQ(in.value(QStringLiteral("CurvesPreset/presets/1/ColorSpace")).toInt(), 2);
    EXPECT_TRUE(in.contains(QStringLiteral("CurvesPreset/presets/1/Channels/(None)/SplineMode")));
    EXPECT_TRUE(in.contains(QStringLiteral("CurvesPreset/presets/1/Channels/Blue/Curves/size")));
    // The identity record is not written.
    EXPECT_FALSE(in.contains(QStringLiteral("CurvesPreset/presets/1/Channels/Red/SplineMode")));

    Presets_Adj_CurvesUI back;
    QStringList names;
    ASSERT_TRUE(back.ReadNames(&in, names));
    back.Import(&in, names, false, false);
    const auto* bent = static_cast<const CurvesPreset*>(back.Find(QStringLiteral("Bent")).get());
    // Find gives null for a missing preset, so the test has to stop here before bent is
    // dereferenced.
    ASSERT_NE(bent, nullptr);
    EXPECT_EQ(bent->params.ColorSpace, 2);
    // Red went in as an identity and was not written, so id 2 is absent after the round trip.
    EXPECT_EQ(keys(bent->params.Channels), (std::vector<int>{0, 4}));
    EXPECT_TRUE(bent->params.Channels.at(0).isNear(kBent));
    EXPECT_TRUE(bent->params.Channels.at(4).isNear(pen({0.0f, 0.25f, 1.0f})));
    // A preset of colour model 0 reads as the default, which the store never keeps.
    EXPECT_FALSE(back.Find(QStringLiteral("Nowhere")));
}

} // namespace
