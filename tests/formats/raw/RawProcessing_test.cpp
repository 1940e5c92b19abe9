// The per-channel steps of the RAW development on small planes: linearisation, white balance,
// tone curve and output encoding, with their operators' plane types, tables and the rules at the
// edges of their ranges.

#include "formats/raw/Raw1dTable.h"
#include "formats/raw/RawFunctions.h"
#include "formats/raw/RawImageRecord.h"
#include "formats/raw/RawProcessing.h"
#include "frame/ProgressData.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/OperatorRows.h"
#include "pixels/PixelPlane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

using namespace Zenfa::DataStorage;
using namespace Zenfa::Document::FileFormat;

namespace {

// A set holds one bit for each channel id, bit n for id n: 0xE = 2 + 4 + 8 gives ids 1, 2 and 3,
// and 0x2000 is bit 13.
constexpr ChannelSet kRgb = 0xE;          // ids 1, 2, 3
constexpr ChannelSet kRgbAlpha = 0x200E;  // and alpha (13)
constexpr ChannelSet kGcmy = 0xE8;        // ids 3, 5, 6, 7
constexpr ChannelSet kFiveColours = 0x3E; // ids 1 to 5

template <class T> void write(PixelPlane& plane, uint32_t id, const std::vector<T>& values)
{
    DataChannel* ch = plane.channelForWrite(id);
    // Rows are packed without gaps, so the vector must hold width * height values of the channel's
    // own sample type; read() below expects the same.
    setData(*ch, ch->rect(), values.data(), unsigned(ch->width() * sizeof(T)));
}

template <class T> std::vector<T> read(const PixelPlane& plane, uint32_t id)
{
    const DataChannel* ch = plane.channel(id);
    std::vector<T> out(size_t(ch->width()) * size_t(ch->height()));
    getData(*ch, ch->rect(), out.data(), unsigned(ch->width() * sizeof(T)));
    return out;
}

// A plane of one row per value list, every colour channel holding the values.
template <class T> PixelPlane planeOf(ChannelSet set, int type, const std::vector<T>& values)
{
    PixelPlane plane(set, type, {int(values.size()), 1}, nullptr);
    // Stops at id 12, so alpha (13) is left unwritten even when the set contains it. Tests that
    // find a value in alpha therefore see what the step under test put there.
    for (uint32_t id = 1; id <= 12; ++id)
        if (set & channelBit(id))
            write(plane, id, values);
    return plane;
}

class Identity : public raw_1d_function {
public:
    bool IsIdentity() const override { return true; }
    double Evaluate(double x) const override { return x; }
    double EvaluateInverse(double y) const override { return y; }
};

// Goes below 0 for arguments under 0.5: 0.25 gives -0.25, which the gamma test uses to reach a
// negative result.
class Lowered : public raw_1d_function {
public:
    bool IsIdentity() const override { return false; }
    double Evaluate(double x) const override { return x - 0.5; }
    double EvaluateInverse(double y) const override { return y + 0.5; }
};

RawImageRecord& linearRecord(RawImageRecord& r, uint32_t white, std::list<uint16_t> black)
{
    // The white level has to be set before the table is built, because the table's scale is 1 /
    // white.
    r.WhiteLevel = white;
    r.BlackLevels = std::move(black);
    BuildLinearizationTable(r);
    return r;
}

} // namespace

TEST(RawProcessing, PlaneTypesOfTheOperators)
{
    // Plane 0 is the destination and plane 1 the source: linearisation gives float from 16 bits or
    // from float, gamma gives 16 bits from float. White balance reports float for all four planes.
    ProcessingLinearize<TypeU16> from16;
    ProcessingLinearize<TypeFloat> fromFloat;
    ProcessingWhiteBalance balance;
    ProcessingToneCurve tone;
    ProcessingGamma gamma;
    const struct Case {
        const char* what;
        const BaseDataProcessing* op;
        int32_t types[4];
    } cases[] = {
        {"linearize 16", &from16, {TypeFloat, TypeU16, 0, 0}},
        {"linearize float", &fromFloat, {TypeFloat, TypeFloat, 0, 0}},
        {"white balance", &balance, {TypeFloat, TypeFloat, TypeFloat, TypeFloat}},
        {"tone curve", &tone, {TypeFloat, TypeFloat, 0, 0}},
        {"gamma", &gamma, {TypeU16, TypeFloat, 0, 0}},
    };
    for (const Case& c : cases)
        for (int32_t plane = 0; plane < 4; ++plane)
            EXPECT_EQ(c.op->planeType(plane), c.types[plane]) << c.what << " plane " << plane;
    EXPECT_EQ(gamma.table.Count(), 4096u);
}

TEST(RawProcessing, LinearizationTables)
{
    RawImageRecord r;
    r.WhiteLevel = 4000;
    BuildLinearizationTable(r);
    ASSERT_EQ(r.LinearizationTable.size(), 65536u);
    // Computed as the reciprocal first and then multiplied, since the entries are compared for
    // exact equality and a direct division v / 4000 could round differently. There is no upper
    // limit: entry 65535 is about 16.38.
    const float scale = 1.0f / 4000.0f;
    for (uint32_t v : {0u, 1u, 4000u, 65535u})
        EXPECT_EQ(r.LinearizationTable[v], float(v) * scale) << v;

    RawImageRecord curved;
    curved.WhiteLevel = 100;
    // The curve has three entries for a table of 65536. Samples past its end take the last value,
    // so entries 3 and 65535 both become 30 / 100.
    curved.CameraCurve = {0, 10, 30};
    curved.LinearizationTable.resize(5); // sized again, whatever it held
    BuildLinearizationTable(curved);
    ASSERT_EQ(curved.LinearizationTable.size(), 65536u);
    EXPECT_EQ(curved.LinearizationTable[1], 10.0f * (1.0f / 100.0f));
    EXPECT_EQ(curved.LinearizationTable[2], 30.0f * (1.0f / 100.0f));
    EXPECT_EQ(curved.LinearizationTable[3], 30.0f * (1.0f / 100.0f));
    EXPECT_EQ(curved.LinearizationTable[65535], 30.0f * (1.0f / 100.0f));
}

TEST(RawProcessing, LinearizeSixteenBitSamples)
{
    RawImageRecord r;
    linearRecord(r, 4000, {100, 200, 300});
    // The row holds values below black, the three black levels, 300 of them last, then white,
    // twice white and the largest sample. Since 100, 200 and 300 stand at indices 2, 3 and 4,
    // channel id finds its own black level at index id + 1.
    PixelPlane plane = planeOf<uint16_t>(kRgbAlpha, TypeU16, {0, 99, 100, 200, 300, 4000, 8000, 65535});
    // Alpha is filled with the largest value so that a copy of it into the new plane could not
    // pass for a blank channel.
    write<uint16_t>(plane, 13, std::vector<uint16_t>(8, 65535));
    Linearize(r, plane, nullptr);
    ASSERT_EQ(plane.channelType(0), TypeFloat);
    EXPECT_EQ(plane.channels(), kRgbAlpha);
    EXPECT_EQ(plane.profile(), nullptr);
    // Black is divided by the white level and subtracted, with no stretching afterwards. White
    // thus ends at 1 - black: for the first channel 1 - 100 / 4000 = 0.975.
    const float black[3] = {100.0f / 4000, 200.0f / 4000, 300.0f / 4000};
    for (uint32_t id = 1; id <= 3; ++id) {
        SCOPED_TRACE(id);
        const std::vector<float> got = read<float>(plane, id);
        const float b = black[id - 1];
        EXPECT_EQ(got[0], 0.0f); // below black: never negative
        EXPECT_EQ(got[1], 0.0f);
        EXPECT_NEAR(got[id + 1], 0.0f, 1e-7f); // at the channel's black level
        EXPECT_NEAR(got[5], 1.0f - b, 1e-6f);  // at white
        EXPECT_NEAR(got[6], 2.0f - b, 1e-6f);  // above white: more
        EXPECT_NEAR(got[7], 65535.0f / 4000 - b, 1e-5f);
    }
    // Alpha stays blank in the new plane.
    EXPECT_EQ(read<float>(plane, 13), std::vector<float>(8, 0.0f));
}

TEST(RawProcessing, LinearizeFloatSamplesAndOtherTypes)
{
    RawImageRecord r;
    linearRecord(r, 1000, {});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The table is indexed with the sample itself, so these values try the index below 0, a
    // fraction, a plain entry, one far past the end, and NaN.
    PixelPlane floats = planeOf<float>(kRgb, TypeFloat, {-5.0f, 10.9f, 1000.0f, 1e12f, nan});
    Linearize(r, floats, nullptr);
    const std::vector<float> got = read<float>(floats, 2);
    EXPECT_EQ(got[0], 0.0f);                     // held at entry 0
    EXPECT_EQ(got[1], 10.0f * (1.0f / 1000.0f)); // truncated
    EXPECT_EQ(got[2], 1000.0f * (1.0f / 1000.0f));
    EXPECT_EQ(got[3], 65535.0f * (1.0f / 1000.0f)); // held at the last entry
    EXPECT_EQ(got[4], 0.0f);                        // NaN reads entry 0

    // An 8-bit plane is left as it was, channels and all.
    PixelPlane bytes = planeOf<uint8_t>(kRgb, TypeU8, {1, 2, 3});
    // Comparing the channel pointer afterwards shows that the plane was not rebuilt, which equal
    // values alone would not.
    const DataChannel* before = bytes.channel(1);
    Linearize(r, bytes, nullptr);
    EXPECT_EQ(bytes.channelType(0), TypeU8);
    EXPECT_EQ(bytes.channel(1), before);
    EXPECT_EQ(read<uint8_t>(bytes, 1), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(RawProcessing, ADamagedWhiteLevelStaysDefined)
{
    RawImageRecord r;
    linearRecord(r, 0, {0, 16});
    PixelPlane plane = planeOf<uint16_t>(kRgb, TypeU16, {0, 1, 500});
    Linearize(r, plane, nullptr);
    // 0 / 0 and 16 / 0 give NaN and infinity, which the 0 floor turns into 0 or leaves infinite.
    for (float v : read<float>(plane, 2))
        EXPECT_FALSE(v > 0.0f && std::isfinite(v)) << v;
}

TEST(RawProcessing, UniformTilesAreComputedOnce)
{
    RawImageRecord r;
    linearRecord(r, 1000, {10, 10, 10});
    // Two tiles of 64 x 64: the left one holds 510 throughout, the right one x + y. The left must
    // stay uniform after the step, with (510 - 10) / 1000 = 0.5, and the right must not be taken
    // for uniform.
    PixelPlane plane(kRgb, TypeU16, {128, 64}, nullptr);
    std::vector<uint16_t> values(128 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            values[size_t(y) * 128 + size_t(x)] = x < 64 ? 510 : uint16_t(x + y);
    for (uint32_t id = 1; id <= 3; ++id)
        write(plane, id, values);
    Linearize(r, plane, nullptr);
    const DataChannel* ch = plane.channel(1);
    EXPECT_TRUE(ch->isTileUniform(0));
    float value = 0.0f;
    ch->tileValue(0, &value);
    EXPECT_NEAR(value, 0.5f, 1e-6f);
    EXPECT_FALSE(ch->isTileUniform(1));
    EXPECT_NEAR(read<float>(plane, 1)[100], (100.0f - 10.0f) / 1000.0f, 1e-6f);
}

TEST(RawProcessing, WhiteBalanceByColourOrdinal)
{
    const float multipliers[4] = {2.0f, 0.5f, 3.0f, 1.5f};
    const struct Case {
        const char* what;
        ChannelSet set;
    } cases[] = {{"RGB", kRgb}, {"four colours", kGcmy}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PixelPlane plane = planeOf<float>(c.set, TypeFloat, {0.25f, 0.75f, -1.0f});
        // Shares the plane's channels before the step; its values must stay as they were although
        // the original is changed.
        const PixelPlane shared(plane);
        ApplyWhiteBalance(plane, multipliers, nullptr);
        int ordinal = 0;
        for (uint32_t id = 1; id <= 12; ++id) {
            if (!(c.set & channelBit(id)))
                continue;
            // Multipliers go by the rank of the colour in the set and not by its id. For ids 3, 5,
            // 6 and 7 they are 2, 0.5, 3 and 1.5; the counter must therefore advance just for
            // channels in the set.
            const float m = multipliers[ordinal++];
            EXPECT_EQ(read<float>(plane, id), (std::vector<float>{0.25f * m, 0.75f * m, -m})) << id;
            EXPECT_EQ(read<float>(shared, id), (std::vector<float>{0.25f, 0.75f, -1.0f})) << id;
        }
        RemoveWhiteBalance(plane, multipliers, nullptr);
        for (uint32_t id = 1; id <= 12; ++id)
            if (c.set & channelBit(id)) {
                const std::vector<float> back = read<float>(plane, id);
                EXPECT_NEAR(back[0], 0.25f, 1e-7f);
                EXPECT_NEAR(back[1], 0.75f, 1e-7f);
                EXPECT_NEAR(back[2], -1.0f, 1e-7f);
            }
    }
    // Five colour channels: nothing changes.
    PixelPlane five = planeOf<float>(kFiveColours, TypeFloat, {0.5f});
    ApplyWhiteBalance(five, multipliers, nullptr);
    for (uint32_t id = 1; id <= 5; ++id)
        EXPECT_EQ(read<float>(five, id), std::vector<float>{0.5f}) << id;
}

TEST(RawProcessing, BalanceRowsGiveTheScalarProducts)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> dist(-2.0f, 2.0f);
    const float multipliers[4] = {1.7f, 0.3f, 2.9f, 1.0f};
    // Widths that fill whole vector rows (16, 64) and others that leave a remainder: 70 = 64 + 6,
    // 130 = 2 * 64 + 2, and 5 alone. The height 67 also runs over a tile edge by three rows.
    for (int width : {16, 64, 70, 130, 5}) {
        SCOPED_TRACE(width);
        const int height = 67;
        std::vector<float> values(size_t(width) * height);
        for (float& v : values)
            v = dist(rng);
        PixelPlane vector(kRgb, TypeFloat, {width, height}, nullptr);
        write(vector, 3, values);
        PixelPlane scalar(vector);
        ApplyWhiteBalance(vector, multipliers, nullptr);
        // A global switch. It is turned back before the assertions, so a failing one cannot leave
        // later tests on the scalar rows.
        Simd::forceScalarRows(true);
        ApplyWhiteBalance(scalar, multipliers, nullptr);
        Simd::forceScalarRows(false);
        const std::vector<float> got = read<float>(vector, 3);
        ASSERT_EQ(got, read<float>(scalar, 3));
        for (size_t i = 0; i < values.size(); ++i)
            ASSERT_EQ(got[i], values[i] * 2.9f) << i;
    }
}

TEST(RawProcessing, ToneCurveHoldsItsArgument)
{
    raw_1d_table table(4096);
    table.Fill(raw_tone_curve_acr3_default::Instance());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Arguments are held to 0..1 before the table is read: -0.2 reads as 0 and 1.7 as 1, and NaN
    // also ends at 0.
    PixelPlane plane = planeOf<float>(kRgbAlpha, TypeFloat, {-0.2f, 1.7f, 0.5f, nan, 0.0f, 1.0f});
    SetToneCurve(plane, table, nullptr);
    EXPECT_EQ(plane.channels(), kRgbAlpha);
    const std::vector<float> got = read<float>(plane, 1);
    EXPECT_EQ(got[0], table.Interpolate(0.0f));
    EXPECT_EQ(got[1], table.Interpolate(1.0f));
    EXPECT_EQ(got[2], table.Interpolate(0.5f));
    EXPECT_EQ(got[3], table.Interpolate(0.0f));
    // planeOf wrote no alpha, so the 1.0 is set by the tone curve step, unlike linearisation,
    // which leaves alpha at 0.
    EXPECT_EQ(read<float>(plane, 13), std::vector<float>(6, 1.0f));
}

TEST(RawProcessing, GammaEncodesIntoSixteenBits)
{
    const struct Case {
        const char* what;
        // The loop deletes the function at the end of its case, so two cases must not share one
        // object.
        const raw_1d_function* function;
        float s;
        uint16_t d;
    } cases[] = {
        {"1 is full scale", new Identity, 1.0f, 65535},
        {"0.5 truncates", new Identity, 0.5f, 32767},
        {"0 is 0", new Identity, 0.0f, 0},
        {"a negative y is 0", new Lowered, 0.25f, 0},
    };
    for (const Case& c : cases) {
        PixelPlane plane = planeOf<float>(kRgbAlpha, TypeFloat, {c.s});
        SetGamma(plane, *c.function, nullptr);
        ASSERT_EQ(plane.channelType(0), TypeU16) << c.what;
        // The result is cut and not rounded: 0.5 * 65535 = 32767.5 is stored as 32767. A negative
        // result is held at 0 instead of wrapping to a large unsigned value.
        EXPECT_EQ(read<uint16_t>(plane, 2), std::vector<uint16_t>{c.d}) << c.what;
        EXPECT_EQ(read<uint16_t>(plane, 13), std::vector<uint16_t>{65535}) << c.what;
        delete c.function;
    }
    EXPECT_EQ(read<uint16_t>(
                  [] {
                      PixelPlane p = planeOf<float>(kRgb, TypeFloat, {0.0031308f, 1.0f});
                      SetGamma(p, raw_function_GammaEncode_sRGB::Instance(), nullptr);
                      return p;
                  }(),
                  1)[1],
              65535);
}

TEST(RawProcessing, GammaOutsideTheTableThrowsAndKeepsThePlane)
{
    Identity identity;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The accepted range is 0 to 1. The first two values lie one table step of 1 / 4096 outside
    // it, at either end. The tone curve holds such arguments at the limits; this step refuses
    // them.
    for (float s : {-1.0f / 4096.0f, 4097.0f / 4096.0f, nan, 2.0f}) {
        SCOPED_TRACE(s);
        // The bad value comes second, after one that can be encoded, so the plane must stay
        // untouched even when the failure is met part of the way through.
        PixelPlane plane = planeOf<float>(kRgb, TypeFloat, {0.5f, s});
        const DataChannel* before = plane.channel(1);
        EXPECT_THROW(SetGamma(plane, identity, nullptr), std::runtime_error);
        EXPECT_EQ(plane.channelType(0), TypeFloat);
        EXPECT_EQ(plane.channel(1), before);
    }
}

TEST(RawProcessing, ACancelledStepSwapsInBlankChannels)
{
    RawImageRecord r;
    linearRecord(r, 1000, {});
    PixelPlane plane = planeOf<uint16_t>(kRgb, TypeU16, {500, 600});
    ProgressData progress;
    // Cancelled before the start: the plane still changes to float channels, but no sample is
    // computed and they read as 0.
    progress.cancel = true;
    Linearize(r, plane, &progress);
    EXPECT_EQ(plane.channelType(0), TypeFloat);
    EXPECT_EQ(read<float>(plane, 1), (std::vector<float>{0.0f, 0.0f}));
}

TEST(RawProcessing, StepsShareTheProgressStageByChannel)
{
    RawImageRecord r;
    linearRecord(r, 1000, {});
    PixelPlane plane = planeOf<uint16_t>(kGcmy, TypeU16, {500, 600});
    ProgressData progress;
    Linearize(r, plane, &progress);
    // Four channels share one step, and their parts must add up to 1 within rounding. The stage
    // opened for the step must also be closed again.
    EXPECT_NEAR(progress.progress.load(), 1.0, 1e-9);
    EXPECT_TRUE(progress.stages.empty());
}
