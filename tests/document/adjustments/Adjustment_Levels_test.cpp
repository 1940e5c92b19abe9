// Levels: its tables per element type against the mapping, the lookups, loading and saving,
// applicability and equality.

#include "document/adjustments/Adjustment_Levels.h"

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

LevelsChannelData record(float srcDark, float srcLight, float gamma, float dstDark, float dstLight)
{
    LevelsChannelData r;
    r.SrcDark = srcDark;
    r.SrcLight = srcLight;
    r.Gamma = gamma;
    r.DstDark = dstDark;
    r.DstLight = dstLight;
    return r;
}

// Record and Inverted have to be set before MakeTable, which fills Table from them; setting either
// one afterwards would leave the old entries in place. The result is returned by value, so a test
// can alter its copy.
template <class T> LevelsLUT<T> table(const LevelsChannelData& r, bool inverted = false)
{
    LevelsLUT<T> lut;
    lut.Record = r;
    lut.Inverted = inverted;
    lut.MakeTable();
    return lut;
}

// The mapping of x in double.
double mapping(const LevelsChannelData& r, double x)
{
    // Testing both ends before dividing keeps a crossed or empty input range defined. With SrcDark
    // 0.6 and SrcLight 0.4, x = 0.5 gives DstDark and x = 0.61 gives DstLight, so the division
    // below is reached just when SrcDark < x < SrcLight and its divisor is positive.
    if (x <= r.SrcDark)
        return r.DstDark;
    if (x >= r.SrcLight)
        return r.DstLight;
    // SrcLight is widened before the subtraction, so the reference adds no single-precision
    // rounding of its own.
    double t = (x - r.SrcDark) / (double(r.SrcLight) - r.SrcDark);
    // Gamma works as the exponent 1 / Gamma on the position inside the input range: with gamma 2,
    // a position of 0.25 becomes 0.5. Close to 1 the power is skipped and the mapping stays a
    // straight line.
    if (std::fabs(r.Gamma - 1.0) > 1e-6)
        t = std::pow(t, 1.0 / r.Gamma);
    // A DstDark above DstLight needs no special case, because the difference turns negative and
    // the line falls. The clamp covers interior values; the two early returns hand back the
    // record's ends as they are.
    return std::clamp((double(r.DstLight) - r.DstDark) * t + r.DstDark, 0.0, 1.0);
}

} // namespace

TEST(Adjustment_Levels, EightBitTablesOfTheWorkedRecords)
{
    struct Case {
        const char* what;
        LevelsChannelData r;
        bool inverted;
        std::vector<std::pair<int, int>> entries;
    };
    // Each entry is index / 255 through the record, times 255, rounded half up. In the first case
    // index 52 is 0.2039, sits 0.0065 into the range, scales to 1.67 and is stored as 2. Inverted
    // tables compute 1 - f(1 - x): index 203 looks up 0.2039, gets 0.0065 and stores 0.9935 * 255
    // = 253.3 as 253. In the crossed case 153 / 255 is exactly 0.6 and still counts as dark, while
    // 154 is already light.
    const Case cases[] = {
        {"input range",
         record(0.2f, 0.8f, 1, 0, 1),
         false,
         {{0, 0}, {51, 0}, {52, 2}, {128, 128}, {204, 255}, {255, 255}}},
        {"gamma 2", record(0, 1, 2, 0, 1), false, {{64, 128}, {128, 181}, {192, 221}, {255, 255}}},
        {"output range", record(0, 1, 1, 0.2f, 0.9f), false, {{0, 51}, {128, 141}, {255, 230}}},
        {"inverted input range",
         record(0.2f, 0.8f, 1, 0, 1),
         true,
         {{0, 0}, {51, 0}, {128, 128}, {203, 253}, {204, 255}, {255, 255}}},
        {"crossed input range",
         record(0.6f, 0.4f, 1, 0.1f, 0.5f),
         false,
         {{0, 26}, {153, 26}, {154, 128}, {255, 128}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LevelsLUT<std::uint8_t> lut = table<std::uint8_t>(c.r, c.inverted);
        for (const auto& [i, want] : c.entries)
            EXPECT_EQ(int(lut.Table[i]), want) << i;
    }
    // An identity record leaves the table zero.
    const LevelsLUT<std::uint8_t> identity = table<std::uint8_t>(record(0, 1, 1, 0, 1));
    // Entry 255 tells the two outcomes apart: a filled identity table would hold 255 here, whereas
    // entry 0 is 0 either way. Users of the table therefore must not send values through it for an
    // identity record.
    EXPECT_EQ(identity.Table[255], 0);
}

TEST(Adjustment_Levels, SixteenBitPositionsAndGammaTwo)
{
    // The table is filled by hand without MakeTable, which isolates the position arithmetic of
    // lookup. The entries not set here have to start at zero, since the first expectation blends
    // entry 0 with entry 1.
    LevelsLUT<std::uint16_t> positions;
    positions.Table[1] = 3200;
    positions.Table[2047] = 999;
    // 32: entry 0 with 31/32 of entry 1; 33: entry 1 itself; 65535: the last entry.
    EXPECT_EQ(positions.lookup(32), 3100);
    // The expectations fit positions counted in whole 32nds of an entry: 33 * 2047 * 32 / 65535 =
    // 32.98 is cut to 32, which is entry 1 with no fraction, and 32 gives 31.98, cut to 31.
    EXPECT_EQ(positions.lookup(33), 3200);
    EXPECT_EQ(positions.lookup(65535), 999);

    const LevelsLUT<std::uint16_t> lut = table<std::uint16_t>(record(0, 1, 2, 0, 1));
    EXPECT_EQ(lut.Table[0], 0);
    EXPECT_EQ(lut.Table[1], 1448);
    EXPECT_EQ(lut.Table[1024], 46352);
    EXPECT_EQ(lut.Table[2047], 65535);
    // The position falls halfway between entry 1023 (46329) and entry 1024 (46352). Their mean is
    // 46340.5, and the expected 46340 shows that the blend is cut and not rounded up.
    EXPECT_EQ(lut.lookup(32768), 46340);
    EXPECT_EQ(lut.lookup(65535), 65535);
}

TEST(Adjustment_Levels, FloatLookupsStayInsideTheTable)
{
    // The output range 0.05 to 0.95 makes the end entries differ from 0 and 1, so a lookup that
    // merely clamped its input to the unit range and returned it would fail below.
    const LevelsLUT<float> lut = table<float>(record(0.1f, 0.9f, 1.5f, 0.05f, 0.95f));
    EXPECT_EQ(lut.lookup(-0.5f), lut.Table[0]);
    // NaN compares false with everything, so a range check has to be written in a form that sends
    // it to entry 0; otherwise it would reach the conversion to an index.
    EXPECT_EQ(lut.lookup(std::nanf("")), lut.Table[0]);
    EXPECT_EQ(lut.lookup(-std::numeric_limits<float>::infinity()), lut.Table[0]);
    EXPECT_EQ(lut.lookup(1.0f), lut.Table[2047]);
    EXPECT_EQ(lut.lookup(std::numeric_limits<float>::infinity()), lut.Table[2047]);
    // 3e38 is finite, but multiplied by 2047 it exceeds the float range, so the limit has to act
    // before any conversion to an integer index.
    EXPECT_EQ(lut.lookup(3e38f), lut.Table[2047]);
    // 0.5 * 2047 = 1023.5, hence equal shares of the two middle entries.
    EXPECT_FLOAT_EQ(lut.lookup(0.5f), 0.5f * lut.Table[1023] + 0.5f * lut.Table[1024]);
}

TEST(Adjustment_Levels, TablesFollowTheMappingInDouble)
{
    // Records away from the mapping's steep ends (gamma 0.5 to 2, input ranges of 0.2 or more),
    // where single precision moves the mapping by far less than a step.
    std::mt19937 rng(21);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f), gamma(0.5f, 2.0f), low(0.0f, 0.4f),
        high(0.6f, 1.0f);
    int ties = 0;
    double worst16 = 0, worstFloat = 0;
    for (int round = 0; round < 40; ++round) {
        // The two output ends are drawn independently, so falling mappings occur as well as rising
        // ones. All draws share one generator and C++ leaves the order of argument evaluation
        // open, so the same seed can give other records under another compiler; the bounds hold
        // regardless.
        const LevelsChannelData r = record(low(rng), high(rng), gamma(rng), unit(rng), unit(rng));
        for (const bool inverted : {false, true}) {
            const LevelsLUT<std::uint8_t> t8 = table<std::uint8_t>(r, inverted);
            const LevelsLUT<std::uint16_t> t16 = table<std::uint16_t>(r, inverted);
            const LevelsLUT<float> tf = table<float>(r, inverted);
            // Gives the wanted entry i of a table whose last index is d. For inverted tables both
            // the input and the output are mirrored, the same rule that turns a dark input end
            // into a light one.
            const auto wanted = [&](int i, int d) {
                const double x = inverted ? 1.0 - double(i) / d : double(i) / d;
                const double y = mapping(r, x);
                return inverted ? 1.0 - y : y;
            };
            for (int i = 0; i < 256; ++i) {
                // Adding 0.5 here and taking the floor below rounds half up. It also puts the ties
                // at whole numbers, so the distance to the nearest integer tells how close the
                // entry is to flipping.
                const double scaled = wanted(i, 255) * 255.0 + 0.5;
                // A rounding tie may fall either way in single precision.
                if (std::fabs(scaled - std::round(scaled)) < 0.01) {
                    ++ties;
                    EXPECT_LE(std::fabs(t8.Table[i] - std::floor(scaled)), 1.0);
                } else {
                    EXPECT_EQ(t8.Table[i], std::floor(scaled)) << i << (inverted ? " inverted" : "");
                }
            }
            for (int i = 0; i < 2048; ++i) {
                const double y = wanted(i, 2047);
                worst16 = std::max(worst16, std::fabs(t16.Table[i] - std::floor(y * 65535.0 + 0.5)));
                worstFloat = std::max(worstFloat, std::fabs(tf.Table[i] - y));
            }
        }
    }
    // 16-bit entries differ from the rounded double value by at most one step.
    EXPECT_LE(worst16, 1.0);
    // An error of 2e-6 is about 0.0005 of an 8-bit step, well inside the 0.01 tie band above, and
    // about 0.13 of a 16-bit step, which is enough to move a rounding by one.
    EXPECT_LT(worstFloat, 2e-6);
    RecordProperty("largest_16bit_difference", testing::PrintToString(worst16));
    RecordProperty("largest_float_difference", testing::PrintToString(worstFloat));
    RecordProperty("rounding_ties_8bit", ties);
}

TEST(Adjustment_Levels, LoadStopsAtTheFirstValueOutOfRange)
{
    SettingsMap map;
    // Writes a complete record of five values for one channel name; the other three values are
    // fixed at the full range, so SrcDark identifies the record and Gamma decides whether it is
    // accepted.
    const auto put = [&](const char* channel, double dark, double gamma) {
        const QString base =
            QStringLiteral("Doc/Levels/Channels/") + QLatin1String(channel) + QLatin1Char('/');
        map.setValue(base + QStringLiteral("SrcDark"), dark);
        map.setValue(base + QStringLiteral("SrcLight"), 1.0);
        map.setValue(base + QStringLiteral("DstDark"), 0.0);
        map.setValue(base + QStringLiteral("DstLight"), 1.0);
        map.setValue(base + QStringLiteral("Gamma"), gamma);
    };
    put("Blue", 0.25, 1.0);
    put("Green", 0.5, 10.0); // Gamma must stay below 10: the load ends here
    // This record is valid in itself. Its absence after loading shows that the load ends at Green,
    // and not that bad records are skipped one by one.
    put("Red", 0.75, 1.0);
    Adjustment_Levels levels;
    levels.Channels[9] = record(0.1f, 1, 1, 0, 1);
    levels.Load(SettingsGroupRO(&map, QStringLiteral("Doc")));
    // The two records are Blue, stored under id 4, and the earlier id 9. Blue was accepted before
    // the stop and is kept, so a failed load is not rolled back.
    ASSERT_EQ(levels.Channels.size(), 2u);
    EXPECT_FLOAT_EQ(levels.Channels.at(4).SrcDark, 0.25f);
    EXPECT_EQ(levels.Channels.count(3), 0u);
    EXPECT_EQ(levels.Channels.count(2), 0u);
    // Records the group does not name stay.
    EXPECT_EQ(levels.Channels.count(9), 1u);
}

TEST(Adjustment_Levels, SavesNonIdentityRecordsOnlyAndLoadsThemBack)
{
    Adjustment_Levels levels;
    levels.Channels[0] = record(0, 1, 1, 0, 1);
    {
        // A map of its own, so that hasKeys sees this save alone: a lone identity record must not
        // even leave an empty group entry behind.
        SettingsMap map;
        SettingsGroupRW root(&map, QStringLiteral("Doc"));
        levels.Save(root);
        EXPECT_FALSE(map.hasKeys());
    }
    // The gammas 1.25 and 0.5 are exact in binary, which allows the plain equality on the stored
    // doubles below. Values such as 0.1 are not, and are compared through the tolerance of
    // IsEqual. Id 0 is written under the name (None).
    levels.Channels[0] = record(0.1f, 0.9f, 1.25f, 0.05f, 0.95f);
    levels.Channels[3] = record(0, 1, 0.5f, 0, 1);
    SettingsMap map;
    SettingsGroupRW root(&map, QStringLiteral("Doc"));
    levels.Save(root);
    EXPECT_EQ(map.value(QStringLiteral("Doc/Levels/Channels/(None)/Gamma")).toDouble(), 1.25);
    EXPECT_EQ(map.value(QStringLiteral("Doc/Levels/Channels/Green/Gamma")).toDouble(), 0.5);
    Adjustment_Levels loaded;
    loaded.Load(root);
    EXPECT_TRUE(loaded.IsEqual(levels));
    EXPECT_EQ(loaded.Channels.size(), 2u);
}

TEST(Adjustment_Levels, ApplicabilityByChannelAndEqualityWithinTolerance)
{
    struct Case {
        std::vector<int> ids;
        std::vector<int> models;
    };
    // A model applies when it accepts every id that has a record. Id 0 is accepted by models 2 and
    // 3 and id 2 by model 2, so {0, 2} leaves model 2; ids 1 and 2 have no model in common, so {1,
    // 2} leaves none. An empty record set suits all six.
    const Case cases[] = {
        {{}, {0, 1, 2, 3, 4, 5}},
        {{0}, {2, 3}},
        {{0, 2}, {2}},
        {{1}, {1}},
        {{4}, {2}},
        {{5, 8}, {3}},
        {{10}, {4}},
        {{12}, {5}},
        {{13}, {0}},
        {{1, 2}, {}},
    };
    for (const Case& c : cases) {
        Adjustment_Levels levels;
        for (int id : c.ids)
            levels.Channels[id] = record(0.1f, 1, 1, 0, 1);
        for (int model = 0; model <= 5; ++model)
            EXPECT_EQ(levels.IsApplicable(model),
                      std::find(c.models.begin(), c.models.end(), model) != c.models.end())
                << "model " << model << " first id " << (c.ids.empty() ? -1 : c.ids[0]);
    }
    Adjustment_Levels a, b;
    a.Channels[2] = record(0.1f, 0.9f, 1, 0, 1);
    // The tolerance lies between the two differences tried here: 5e-7 still counts as equal, 1e-5
    // does not.
    b.Channels[2] = record(0.1f + 5e-7f, 0.9f, 1, 0, 1);
    EXPECT_TRUE(a.IsEqual(b));
    b.Channels[2].Gamma = 1.00001f;
    EXPECT_FALSE(a.IsEqual(b));
    // Gamma is put back first, so the extra record is the sole difference. An identity record
    // under an id that the other side lacks breaks equality, even though Save would write nothing
    // for it.
    b.Channels[2].Gamma = 1;
    b.Channels[3] = record(0, 1, 1, 0, 1);
    EXPECT_FALSE(a.IsEqual(b));
    b.Reset();
    EXPECT_TRUE(b.Channels.empty());
}

TEST(Adjustment_Levels, CompositeRecordActsThroughTheChannelsRecords)
{
    const ISize size(70, 20);
    // 0x1C is the set of ids 2, 3 and 4. The 1400 pixels count up modulo 256, so every 8-bit value
    // occurs.
    PixelPlane plane = makePlane(0x1C, -1, size);
    std::vector<std::uint8_t> v(std::size_t(size.width * size.height));
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = std::uint8_t(i);
    for (std::uint32_t id : {2u, 3u, 4u})
        writeChannel(plane, id, v);
    Adjustment_Levels levels;
    levels.Channels[0] = record(0, 1, 2, 0, 1);
    runInPlace(levels, plane, 0x1C);
    // The composite has no effect on a channel without a record of its own. This check also guards
    // the second run, which works in place and needs the plane to hold v again.
    EXPECT_EQ(readChannel<std::uint8_t>(plane, 3), v);
    // Identity records are enough to let the composite in. Since an identity's own table stays
    // zero, values have to pass through the composite table alone; going through both would turn
    // every pixel to the entry for 0.
    for (std::uint32_t id : {2u, 3u, 4u})
        levels.Channels[int(id)] = record(0, 1, 1, 0, 1);
    runInPlace(levels, plane, 0x1C);
    const LevelsLUT<std::uint8_t> lut = table<std::uint8_t>(record(0, 1, 2, 0, 1));
    for (std::uint32_t id : {2u, 3u, 4u}) {
        const auto got = readChannel<std::uint8_t>(plane, id);
        for (std::size_t i = 0; i < v.size(); ++i)
            ASSERT_EQ(got[i], lut.Table[v[i]]) << id << " " << i;
    }
}

// Every 16-bit value through a channel's own table, a composite with an identity channel record
// and the two composed, upright (RGB) and inverted (CMYK): the processed planes hold the
// interpolating lookups of the tables, composition included, for every value.
TEST(Adjustment_Levels, SixteenBitPlanesHoldTheInterpolatingLookupsOfEveryValue)
{
    // 256 * 256 pixels give one pixel for each 16-bit value, so the position in the result is the
    // input value.
    const ISize size(256, 256);
    std::vector<std::uint16_t> all(65536);
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = std::uint16_t(i);
    const LevelsChannelData own = record(0.1f, 0.9f, 1.6f, 0.05f, 0.97f);
    const LevelsChannelData composite = record(0.2f, 0.85f, 0.7f, 0, 1);
    for (const bool cmyk : {false, true}) {
        const ChannelSet set = cmyk ? 0x1E0 : 0x1C;
        const std::uint32_t id = cmyk ? 6 : 3;
        const LevelsLUT<std::uint16_t> mine = table<std::uint16_t>(own, cmyk);
        const LevelsLUT<std::uint16_t> shared = table<std::uint16_t>(composite, cmyk);
        // The composite is applied to the entries of the own table, so pixels interpolate between
        // composed entries. That can differ from looking a value up in one table and then in the
        // other, which is why the expectation is built the same way.
        LevelsLUT<std::uint16_t> composed = mine;
        for (auto& e : composed.Table)
            e = shared.lookup(e);
        // Own record alone, composite over an identity record, composite over the own record.
        const LevelsLUT<std::uint16_t>* expected[3] = {&mine, &shared, &composed};
        for (int form = 0; form < 3; ++form) {
            Adjustment_Levels levels;
            if (form != 0)
                levels.Channels[0] = composite;
            levels.Channels[int(id)] = form == 1 ? record(0, 1, 1, 0, 1) : own;
            // Processing runs in place, so each form needs a fresh plane. Type -2 selects 16-bit
            // elements, and the one channel written is also the one read back.
            PixelPlane plane = makePlane(set, -2, size);
            writeChannel(plane, id, all);
            runInPlace(levels, plane, set);
            const auto got = readChannel<std::uint16_t>(plane, id);
            for (std::size_t v = 0; v < all.size(); ++v)
                ASSERT_EQ(got[v], expected[form]->lookup(std::uint16_t(v)))
                    << v << " form " << form << (cmyk ? " inverted" : "");
        }
    }
}
