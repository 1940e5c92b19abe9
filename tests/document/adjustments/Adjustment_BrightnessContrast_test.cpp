// Brightness/contrast: the worked values per element type, the integer arithmetic over every
// 8-bit value and random 16-bit values, the 8-bit kernel's roads against that arithmetic, float
// against the formula in double, the channels it touches per colour model, its working format and
// its settings.

#include "document/adjustments/Adjustment_BrightnessContrast.h"
#include "document/adjustments/ProcessingBrightnessContrast.h"

#include "document/adjustments/AdjustmentFixtures.h"
#include "document/adjustments/TableRows.h"
#include "frame/SettingsGroup.h"
#include "frame/SettingsMap.h"
#include "pixels/OperatorRows.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace adjtest;

namespace {

// Size of the planes in these tests, 9100 pixels. With rows of 64, the stride the kernel test
// below walks, that is two whole tiles and a strip of 2 pixels across, and one whole tile and 6
// rows down, so narrow and short pieces run as well as full tiles.
const ISize kSize(130, 70);

Adjustment_BrightnessContrast adjustment(double brightness, double contrast)
{
    // The parameters are set directly and nothing here limits them to -200..200, which lets a
    // later test pass a brightness of 1e9.
    Adjustment_BrightnessContrast a;
    a.Params.Brightness = brightness;
    a.Params.Contrast = contrast;
    return a;
}

// Gain and offset as the formulas give them, in float, written out here.
void reference(double brightness, double contrast, float m, float& a, float& b)
{
    // Only a positive brightness is doubled: 100 becomes 200 and gives gain 2, while -100 stays as
    // it is and gives gain 0.5.
    float br = float(brightness);
    if (br > 0)
        br += br;
    // The division and the sum run in double and are rounded to float once. The tests compare
    // exact integers, so rounding at another step could push a result across a whole number.
    const float g = float(double(br) / 200.0 + 1.0);
    const float c = float(double(float(contrast)) / 200.0 + 1.0);
    // Contrast pivots on m, the middle of the scale, before the brightness gain applies.
    // Brightness 0 and contrast 100 with m 127.5 give a = 1.5 and b = -191.25 + 127.5 = -63.75.
    a = c * g;
    b = (-m) * a + g * m;
}

// The integer kernel: gain and offset in units of 1/2000, t in 64 bits, truncated toward zero.
std::int64_t integerResult(std::int64_t v, float a, float b, std::int64_t top)
{
    // The casts drop the fraction, so the gain and offset are cut to units of 1/2000 before a
    // pixel is seen; a = 1.5 becomes 3000 and b = -63.75 becomes -127500.
    const std::int64_t A = std::int64_t(a * 2000.0f), B = std::int64_t(2000.0f * b);
    // The sum is formed first and divided once. For v = 64 with 3000 and -127500 it is 64500 /
    // 2000 = 32.25, so 32. A sum between -1999 and -1 gives 0 through truncation, lower ones
    // through the clamp.
    const std::int64_t t = (v * A + B) / 2000;
    return t < 0 ? 0 : t > top ? top : t;
}

// The integer kernel from its gain and offset in units of 1/2000.
std::uint8_t fixedResult(int v, std::int32_t gain, std::int32_t offset)
{
    // The product is widened before the multiplication: a gain of INT32_MIN times 255, which the
    // road test asks for, does not fit in 32 bits.
    const std::int64_t q = (std::int64_t(v) * gain + offset) / 2000;
    return std::uint8_t(q < 0 ? 0 : q > 255 ? 255 : q);
}

// One of the 8-bit kernel's roads, held for the scope: the table (vector rows off), the SSE2
// lanes (the adjustments' AVX2 roads held back) or the lanes the processor runs widest.
struct Road {
    const char* name;
    bool scalar, narrow;
};

// Both switches are global, so they have to be put back however the scope ends: a failing ASSERT
// returns from the test at once, and the destructor still runs. It sets them to false rather than
// to their earlier values, so scopes must not be nested.
struct RoadScope {
    explicit RoadScope(const Road& road)
    {
        DataStorage::Simd::forceScalarRows(road.scalar);
        narrowAdjustmentRowsForced.store(road.narrow);
    }
    ~RoadScope()
    {
        DataStorage::Simd::forceScalarRows(false);
        narrowAdjustmentRowsForced.store(false);
    }
};

// Writes the values to channel 1, the one bit set in 0x2, runs the adjustment in place and reads
// the channel back. T has to match the element type: -1 takes 8-bit, -2 16-bit and -3 float
// values. The vector must hold one value per pixel of kSize.
template <class T>
std::vector<T> runOn(const Adjustment_BrightnessContrast& a, int type, const std::vector<T>& in)
{
    PixelPlane p = makePlane(0x2, type, kSize);
    writeChannel(p, 1, in);
    runInPlace(a, p, 0x2);
    return readChannel<T>(p, 1);
}

} // namespace

// Covers doubling, clamping at both ends, truncation and flat contrast. Brightness -100 halves 255
// to 127.5, stored as 127; contrast 100 takes 200 to 472500 / 2000 = 236.25, stored as 236;
// contrast -200 leaves gain 0 and offset 127.5, so 10 and 250 both become 127.
TEST(Adjustment_BrightnessContrast, WorkedValues8Bit)
{
    struct Case {
        double brightness, contrast;
        std::uint8_t in, out;
    };
    const Case cases[] = {
        {100, 0, 100, 200}, {100, 0, 200, 255}, {-100, 0, 255, 127}, {0, 100, 0, 0},
        {0, 100, 64, 32},   {0, 100, 200, 236}, {0, -200, 10, 127},  {0, -200, 250, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.brightness << "/" << c.contrast << " at " << int(c.in));
        std::vector<std::uint8_t> in(std::size_t(kSize.width * kSize.height), c.in);
        in[1] = std::uint8_t(c.in ^ 1); // not a uniform tile: the kernel runs
        EXPECT_EQ(runOn(adjustment(c.brightness, c.contrast), -1, in)[0], c.out);
    }
    // Pins the reference itself to numbers worked by hand, since the random test below trusts it
    // for its expected values. The same pair, 3000 and -127500, is the first case of the road
    // test.
    float a, b;
    reference(0, 100, 127.5f, a, b);
    EXPECT_EQ(std::int32_t(a * 2000.0f), 3000);
    EXPECT_EQ(std::int32_t(2000.0f * b), -127500);
}

// Contrast -200 makes the contrast factor 0, so the gain is 0 and the offset is the middle of the
// scale: 127.5 and 32767.5 truncate to 127 and 32767, and float keeps 0.5. The result no longer
// depends on the pixel.
TEST(Adjustment_BrightnessContrast, FlatContrastFillsEachTileWithOneValue)
{
    struct Case {
        int type;
        double value;
    };
    for (const Case& c : {Case{-1, 127}, Case{-2, 32767}, Case{-3, 0.5}}) {
        SCOPED_TRACE(c.type);
        PixelPlane p = makePlane(0x2, c.type, kSize);
        std::mt19937 rng(5);
        std::vector<float> f(std::size_t(kSize.width * kSize.height));
        // The remainder runs from 0 to 999, so the quotient covers 0 to 1 with both ends, and the
        // conversions to 8 and 16 bits below stay in range.
        for (float& v : f)
            v = float(rng() % 1000) / 999.0f;
        if (c.type == -1) {
            std::vector<std::uint8_t> v(f.size());
            for (std::size_t i = 0; i < v.size(); ++i)
                v[i] = std::uint8_t(f[i] * 255);
            writeChannel(p, 1, v);
        } else if (c.type == -2) {
            std::vector<std::uint16_t> v(f.size());
            for (std::size_t i = 0; i < v.size(); ++i)
                v[i] = std::uint16_t(f[i] * 65535);
            writeChannel(p, 1, v);
        } else {
            writeChannel(p, 1, f);
        }
        runInPlace(adjustment(0, -200), p, 0x2);
        const DataStorage::DataChannel* ch = p.channel(1);
        // The tile index counts row by row, ty times the tiles across plus tx. The channel must
        // report the tiles as uniform, which is more than their pixels being equal.
        for (std::uint32_t ty = 0; ty < ch->tilesDown(); ++ty)
            for (std::uint32_t tx = 0; tx < ch->tilesAcross(); ++tx)
                EXPECT_TRUE(ch->isTileUniform(ty * ch->tilesAcross() + tx)) << tx << "," << ty;
        // A double holds the 8-bit, 16-bit and float results exactly, so one exact comparison
        // serves the three types.
        double got = 0;
        if (c.type == -1)
            got = readChannel<std::uint8_t>(p, 1)[77];
        else if (c.type == -2)
            got = readChannel<std::uint16_t>(p, 1)[77];
        else
            got = readChannel<float>(p, 1)[77];
        EXPECT_EQ(got, c.value);
    }
}

TEST(Adjustment_BrightnessContrast, NeutralParametersShareTheSourceTiles)
{
    PixelPlane src = makePlane(0x2, -1, kSize);
    std::vector<std::uint8_t> v(std::size_t(kSize.width * kSize.height));
    // 31 is odd, so i * 31 modulo 256 passes through all 256 levels in every run of 256 pixels.
    // The tiles are therefore far from uniform.
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = std::uint8_t(i * 31);
    writeChannel(src, 1, v);
    PixelPlane dst = makePlane(0x2, -1, kSize);
    Adjustment::ProcessingCaches caches;
    // Gain 1 and offset 0 must hand the values over unchanged, here into a second plane rather
    // than in place.
    adjustment(0, 0).Process(src, dst, wholeRegions(0x2, src), 0, nullptr, caches);
    EXPECT_EQ(readChannel<std::uint8_t>(dst, 1), v);
}

TEST(Adjustment_BrightnessContrast, IntegerKernelsFollowTheFixedPointArithmetic)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> param(-200.0, 200.0);
    const std::size_t n = std::size_t(kSize.width * kSize.height);
    for (int round = 0; round < 12; ++round) {
        // Parameters are rounded to steps of 0.1. The seed is fixed, so a failing round comes back
        // on the next run, and the trace names its pair.
        const double br = std::round(param(rng) * 10) / 10, ct = std::round(param(rng) * 10) / 10;
        SCOPED_TRACE(testing::Message() << br << "/" << ct);
        std::vector<std::uint8_t> in8(n);
        for (std::size_t i = 0; i < n; ++i)
            in8[i] = std::uint8_t(i % 256); // every value, several times
        const auto out8 = runOn(adjustment(br, ct), -1, in8);
        float a, b;
        reference(br, ct, 127.5f, a, b);
        // The first 256 pixels already hold the levels 0 to 255 in order, so checking them covers
        // the whole 8-bit domain.
        for (std::size_t i = 0; i < 256; ++i)
            ASSERT_EQ(out8[i], integerResult(in8[i], a, b, 255)) << i;
        std::vector<std::uint16_t> in16(n);
        for (auto& e : in16)
            e = std::uint16_t(rng());
        const auto out16 = runOn(adjustment(br, ct), -2, in16);
        // The 16-bit scale has its own middle, 32767.5, so gain and offset are worked out again
        // before the comparison; only the offset changes with m.
        reference(br, ct, 32767.5f, a, b);
        for (std::size_t i = 0; i < n; ++i)
            ASSERT_EQ(out16[i], integerResult(in16[i], a, b, 65535)) << in16[i];
    }
}

TEST(Adjustment_BrightnessContrast, EightBitRoadsFollowTheFixedPointArithmetic)
{
    // The largest size v x gain can reach when the gain fits in 16 signed bits, 8355840. An offset
    // that stays this far from both ends of the 32-bit range keeps v x gain + offset inside it for
    // every byte.
    constexpr std::int32_t carry = 255 * 32768;
    struct Case {
        std::int32_t gain, offset;
        bool lanes;
    };
    // The last field is what laneScaledBytes must answer. The offset limit does not look at the
    // gain: with gain 100 the sum would still fit in 32 bits at INT32_MAX - carry + 1, yet the
    // answer is false. Gain -2000 with 510000 or 511999 gives 255 - v either way, because the
    // extra 1999 is truncated away.
    std::vector<Case> cases = {
        // Panel values (contrast 100; brightness and contrast 200), quotients on and just off
        // multiples of 2000, and falling slopes.
        {3000, -127500, true},
        {12000, -765000, true},
        {2000, -1, true},
        {7, 5999, true},
        {1, -1999, true},
        {1, 1999, true},
        {-2000, 510000, true},
        {-2000, 511999, true},
        // The ends of the lanes' range, where t reaches the ends of 32 bits, and just past them.
        {32767, 0, true},
        {-32768, 0, true},
        {32767, INT32_MAX - carry, true},
        {32767, INT32_MIN + carry, true},
        {-32768, INT32_MAX - carry, true},
        {-32768, INT32_MIN + carry, true},
        {32768, 0, false},
        {-32769, 0, false},
        {100, INT32_MAX - carry + 1, false},
        {100, INT32_MIN + carry - 1, false},
        {INT32_MIN, INT32_MIN, false},
    };
    // Random gains, each with an offset that puts one value's t on or next to a multiple of 2000.
    std::mt19937 rng(23);
    // At the chosen v the sum is q * 2000 + off. With gain 3000, v 10, q 20 and off -1 the offset
    // is 9999 and the sum 39999, so the result must be 19; a quotient rounded up by a hair would
    // give 20. These offsets stay far inside the lane limits, hence true.
    for (int i = 0; i < 64; ++i) {
        const std::int32_t gain = std::int32_t(rng() % 65536) - 32768;
        const std::int32_t v = std::int32_t(rng() % 256);
        const std::int32_t q = std::int32_t(rng() % 256);
        const std::int32_t off = std::int32_t(rng() % 5) - 2;
        cases.push_back({gain, q * 2000 - v * gain + off, true});
    }
    // Every value at every place of a 16-byte block.
    std::vector<std::uint8_t> source(4096);
    // Adding i / 256 shifts each run of 256 by one more. Over the 16 runs a given value therefore
    // lands on 16 different places modulo 16, so a lane that goes wrong for one value cannot hide.
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = std::uint8_t(i + i / 256);
    const Road roads[] = {
        {"table", true, false}, {"SSE2 lanes", false, true}, {"widest lanes", false, false}};
    // Whole tiles, rows of a piece (the wide road's 32-byte blocks and a 16-byte tail), in place.
    const struct Shape {
        ISize dims;
        bool inPlace;
    } shapes[] = {
        {ISize(4096, 1), false}, {ISize(4096, 1), true}, {ISize(48, 5), false}, {ISize(16, 3), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gain " << c.gain << ", offset " << c.offset);
        // The 1.5 and 0 are placeholders that setFixedParameters replaces below. Setting the
        // integers directly reaches pairs that no brightness and contrast would give.
        const DataStorage::BaseDataProcessing::shared_ptr_t op =
            makeBrightnessContrastProcessing(-1, 1.5f, 0.0f);
        // The raw pointer is only a typed view of the object op owns. It must not outlive op, and
        // settings made through it act on the processTile call below.
        auto* kernel = dynamic_cast<ProcessingBrightnessContrast<std::uint8_t>*>(op.get());
        ASSERT_TRUE(kernel);
        kernel->setFixedParameters(c.gain, c.offset);
        // A false answer does not excuse a wrong result: the loops below expect the same bytes
        // from the three roads for pairs outside the lane range too.
        EXPECT_EQ(laneScaledBytes(c.gain, c.offset), c.lanes);
        for (const Road& road : roads)
            for (const Shape& shape : shapes) {
                SCOPED_TRACE(testing::Message() << road.name << ", " << shape.dims.width << " x "
                                                << shape.dims.height << (shape.inPlace ? " in place" : ""));
                const RoadScope scope(road);
                // Both buffers are made afresh for every shape, because the in-place run
                // overwrites its input. The 0xA5 filling shows a write outside the piece.
                std::vector<std::uint8_t> out(source.size(), 0xA5), in = source;
                std::uint8_t* d = shape.inPlace ? in.data() : out.data();
                op->processTile(d, in.data(), shape.dims, 0);
                const std::vector<std::uint8_t>& got = shape.inPlace ? in : out;
                for (std::size_t i = 0; i < source.size(); ++i) {
                    // Turns the index into a place in the tile. In the 48 x 5 piece, index 48 is
                    // column 48 of row 0 and lies outside: it must still hold 0xA5, or its source
                    // value when run in place.
                    const std::size_t x = i % 64, y = i / 64;
                    const bool inPiece = shape.dims.width == 4096 || (x < std::size_t(shape.dims.width) &&
                                                                      y < std::size_t(shape.dims.height));
                    const std::uint8_t want = inPiece         ? fixedResult(source[i], c.gain, c.offset)
                                              : shape.inPlace ? source[i]
                                                              : 0xA5;
                    ASSERT_EQ(int(got[i]), int(want)) << "at " << i << ", value " << int(source[i]);
                }
            }
    }
}

TEST(Adjustment_BrightnessContrast, StoredValuesBeyondThePanelStayDefined)
{
    // Gain 1001: v x A leaves 32 bits for 16-bit values, not the 64-bit kernel.
    std::vector<std::uint16_t> in(std::size_t(kSize.width * kSize.height), 1000);
    in[0] = 1;
    in[1] = 0;
    // Brightness 100000 doubles to 200000 and gives gain 200000 / 200 + 1 = 1001 with offset 0. So
    // 1 becomes 1001, 0 stays 0 and 1000 would be 1001000, which is clamped to 65535.
    const auto out = runOn(adjustment(100000, 0), -2, in);
    EXPECT_EQ(out[0], 1001);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 65535);
    // A gain whose fixed-point form leaves the 32-bit range converts as the processor's
    // truncating conversion does (the smallest integer), so bright values turn black.
    EXPECT_EQ(truncateToInt32(3.0e9f), INT32_MIN);
    // NaN takes the same smallest integer as an overflow, and ordinary values drop their fraction
    // toward zero: -2.5 gives -2, not -3.
    EXPECT_EQ(truncateToInt32(std::nanf("")), INT32_MIN);
    EXPECT_EQ(truncateToInt32(-2.5f), -2);
    std::vector<std::uint8_t> in8(std::size_t(kSize.width * kSize.height), 200);
    in8[1] = 0;
    // Brightness 1e9 gives a gain near 1e7, and 2000 times that is about 2e10, past the 32-bit
    // range. The gain becomes INT32_MIN, so 200 times it is far below 0 and clamps to black.
    const auto out8 = runOn(adjustment(1e9, 0), -1, in8);
    EXPECT_EQ(out8[0], 0);
    EXPECT_EQ(out8[1], 0);
}

TEST(Adjustment_BrightnessContrast, FloatFollowsTheFormulaInDouble)
{
    std::mt19937 rng(3);
    // The inputs reach a tenth past both ends, so the clamp to 0..1 takes part as well as the
    // formula.
    std::uniform_real_distribution<float> unit(-0.1f, 1.1f);
    const std::size_t n = std::size_t(kSize.width * kSize.height);
    std::vector<float> in(n);
    for (float& v : in)
        v = unit(rng);
    // NaN has to come out as NaN. It cannot be measured against the formula, so the comparison
    // starts at index 1.
    in[0] = std::nanf("");
    double worst = 0;
    for (const auto& [br, ct] : {std::pair{50.0, 30.0}, {-120.5, 80.0}, {200.0, -200.0}, {13.3, 199.9}}) {
        const auto out = runOn(adjustment(br, ct), -3, in);
        EXPECT_TRUE(std::isnan(out[0]));
        // The float formula written around 0.5. For 50 and 30, g is 1.5 and c is 1.15, so an input
        // of 0.4 gives 1.5 * (1.15 * -0.1 + 0.5) = 0.5775.
        const double g = (br > 0 ? 2 * br : br) / 200.0 + 1.0, c = ct / 200.0 + 1.0;
        for (std::size_t i = 1; i < n; ++i) {
            const double want = std::clamp(g * (c * (double(in[i]) - 0.5) + 0.5), 0.0, 1.0);
            worst = std::max(worst, std::fabs(double(out[i]) - want));
        }
    }
    // Single-precision gain and offset against the exact formula: within a few float steps.
    EXPECT_LT(worst, 2e-6);
    // Stores the largest difference in the test report, so drift can be followed while it is still
    // under the limit.
    RecordProperty("largest_difference", testing::PrintToString(worst));
}

TEST(Adjustment_BrightnessContrast, LabKeepsAAndBAndCmykInksRise)
{
    PixelPlane lab = makePlane(0xE00, -2, kSize);
    PixelPlane out = makePlane(0xE00, -2, kSize);
    std::vector<std::uint16_t> v(std::size_t(kSize.width * kSize.height));
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = std::uint16_t(i * 523);
    // Lab occupies ids 9, 10 and 11, the bits of 0xE00. The three get the same values, so the
    // comparisons with v below tell directly which channel was changed.
    for (std::uint32_t id : {9u, 10u, 11u})
        writeChannel(lab, id, v);
    Adjustment::ProcessingCaches caches;
    adjustment(-50, 20).Process(lab, out, wholeRegions(0xE00, lab), 0, nullptr, caches);
    EXPECT_NE(readChannel<std::uint16_t>(out, 9), v);
    EXPECT_EQ(readChannel<std::uint16_t>(out, 10), v);
    EXPECT_EQ(readChannel<std::uint16_t>(out, 11), v);

    PixelPlane cmyk = makePlane(0x1E0, -1, kSize);
    for (std::uint32_t id = 5; id <= 8; ++id)
        fillChannel<std::uint8_t>(cmyk, id, 100);
    // The inks are ids 5 to 8, the bits of 0x1E0, and the fourth one is adjusted like the others.
    // The exact result is 255 - 77.5 = 177.5, and the expected 177 is that value with its fraction
    // dropped.
    runInPlace(adjustment(-100, 0), cmyk, 0x1E0);
    // Half the tone of 155 (the ink 100's) is 77.5: the ink becomes 255 - 77 or so.
    for (std::uint32_t id = 5; id <= 8; ++id)
        EXPECT_EQ(readChannel<std::uint8_t>(cmyk, id)[0], 177) << id;
}

TEST(Adjustment_BrightnessContrast, OneChannelKeepsItsProfileMoreDropIt)
{
    const Adjustment_BrightnessContrast a;
    CMM::cProfile::ptr_t profile(new CMM::cProfile);
    DataStorage::ChannelSet set = 0x2;
    int type = -1;
    // The set, type and profile are passed by reference and may be rewritten. One bit in the set,
    // 0x2, keeps the profile; 0x201C has four bits, 2, 3, 4 and 13, and clears it while leaving
    // the set and type alone.
    a.ProcessingFormat(set, type, profile);
    EXPECT_TRUE(profile);
    set = 0x201C;
    a.ProcessingFormat(set, type, profile);
    EXPECT_FALSE(profile);
    EXPECT_EQ(set, 0x201Cu);
    EXPECT_EQ(type, -1);
}

TEST(Adjustment_BrightnessContrast, SavesLoadsResetsAndCompares)
{
    SettingsMap map;
    SettingsGroupRW root(&map, QStringLiteral("Layer"));
    adjustment(12.5, -7).Save(root);
    // Save opens a group of its own, BrightnessContrast, below the group it is given, so these key
    // names are part of the stored format.
    EXPECT_EQ(map.value(QStringLiteral("Layer/BrightnessContrast/Brightness")).toDouble(), 12.5);
    EXPECT_EQ(map.value(QStringLiteral("Layer/BrightnessContrast/Contrast")).toDouble(), -7.0);
    Adjustment_BrightnessContrast loaded;
    loaded.Load(root);
    EXPECT_TRUE(loaded.IsEqual(adjustment(12.5, -7)));
    // IsEqual compares without tolerance: a difference of 1e-7 in contrast already counts as a
    // change.
    EXPECT_FALSE(loaded.IsEqual(adjustment(12.5, -7.0000001)));
    loaded.Reset();
    EXPECT_TRUE(loaded.IsEqual(adjustment(0, 0)));
    // Missing keys read as 0.
    loaded.Params = {3, 4};
    // The parameters were set to 3 and 4 just before, so the zeros must come from Load itself and
    // not from what the object held.
    loaded.Load(SettingsGroupRO(&map, QStringLiteral("Elsewhere")));
    EXPECT_TRUE(loaded.IsEqual(adjustment(0, 0)));
}

TEST(Adjustment_BrightnessContrast, FloatVectorRowsEqualTheScalarWalk)
{
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> wide(-2.0f, 3.0f);
    const std::size_t n = std::size_t(kSize.width * kSize.height);
    std::vector<float> in(n);
    for (float& v : in)
        v = wide(rng);
    // Special values sit beside ordinary ones near the start of a row, where NaN and both
    // infinities must be treated by the vector rows as by the scalar walk.
    in[3] = std::nanf("");
    in[4] = std::numeric_limits<float>::infinity();
    in[5] = -std::numeric_limits<float>::infinity();
    for (const auto& [br, ct] : {std::pair{40.0, -30.0}, {-200.0, 150.0}, {7.5, 0.0}}) {
        SCOPED_TRACE(testing::Message() << br << "/" << ct);
        // The switch is global: it has to be turned off again before the second run, or both runs
        // would take the scalar walk and agree for nothing.
        DataStorage::Simd::forceScalarRows(true);
        const auto scalar = runOn(adjustment(br, ct), -3, in);
        DataStorage::Simd::forceScalarRows(false);
        const auto rows = runOn(adjustment(br, ct), -3, in);
        // Comparing bytes is stricter than comparing floats: it lets equal NaN patterns match, and
        // it tells -0 from +0.
        ASSERT_EQ(std::memcmp(scalar.data(), rows.data(), n * sizeof(float)), 0);
        // Gain 0 (brightness -200) fills each tile with one computed value instead.
        EXPECT_EQ(std::isnan(rows[3]), br != -200.0);
    }
}
