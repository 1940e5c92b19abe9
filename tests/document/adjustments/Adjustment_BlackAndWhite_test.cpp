// Black and white: the mixer's worked values per element type, the tint, the hue of odd float
// samples, random pixels against a double-precision reference, the format and the record.

#include "document/adjustments/Adjustment_BlackAndWhite.h"

#include "colour/ProfileRegistry.h"
#include "document/adjustments/AdjustmentFixtures.h"
#include "document/adjustments/TableRows.h"
#include "frame/ProgressData.h"
#include "frame/SettingsGroup.h"
#include "frame/SettingsMap.h"
#include "pixels/OperatorRows.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace adjtest;
using DataStorage::ProgressData;

namespace {

using Params = Adjustment_BlackAndWhite::sParams;

// Lays the pixels out as a plane one row high, on channel ids 2 to 4, and runs in place. The type
// code must match T, since the samples are copied as raw elements: -1 goes with 8-bit, -2 with
// 16-bit and -3 with float.
template <class T> std::vector<std::array<T, 3>> run(const Params& params, int type, const std::vector<std::array<T, 3>>& px)
{
    PixelPlane p = makePlane(0x1C, type, ISize(int(px.size()), 1));
    writePixels(p, 2, px);
    Adjustment_BlackAndWhite a;
    a.Params = params;
    runInPlace(a, p, 0x1C);
    return readPixels<T, 3>(p, 2);
}

// Without tint the three results must agree, so one of them can stand for the pixel; the checks
// here catch a channel that was missed.
template <class T> T grayOf(const Params& params, int type, std::array<T, 3> px)
{
    const auto out = run<T>(params, type, {px});
    EXPECT_EQ(out[0][0], out[0][1]);
    EXPECT_EQ(out[0][0], out[0][2]);
    return out[0][0];
}

// Starts from default parameters, so weights not listed keep their defaults. The pairs are an
// index into MixerParams and its weight, in storage order and not in hue order.
Params with(std::initializer_list<std::pair<int, float>> weights, float hue = 0, float sat = 0, float col = 0)
{
    Params p;
    for (auto [i, w] : weights)
        p.MixerParams[std::size_t(i)] = w;
    p.Hue = hue;
    p.Saturation = sat;
    p.Coloration = col;
    return p;
}

// The mixer and tint in double precision, as the formulas read.
std::array<double, 3> reference(const Params& p, double r, double g, double b, double F)
{
    // The spread d between the largest and smallest sample is the coloured part of the pixel; only
    // that part is weighted, and mn passes through unchanged.
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
    const auto& m = p.MixerParams;
    // Reorders the stored weights around the hue circle: reds, yellows, greens, cyans, blues,
    // magentas. Reds are repeated at the end so that the last sextant can blend back to them
    // through W[k + 1].
    const double W[7] = {m[0], m[5], m[1], m[3], m[2], m[4], m[0]};
    double h = 0;
    // A gray pixel has d = 0 and would divide by zero; h stays 0 and the result is mn whatever the
    // weights.
    if (d > 0) {
        if (mx == r)
            h = (g - b) / d;
        else if (mx == g)
            h = (b - r) / d + 2;
        else
            h = (r - g) / d + 4;
        // Happens when red is largest and blue exceeds green: (255, 0, 51) gives h = -0.2, which
        // becomes 5.8, between magentas and reds.
        if (h < 0)
            h += 6;
    }
    // A tiny negative h can round to exactly 6 after the addition; the limit of 5 keeps k + 1
    // inside the seven weights, and f is then 1.
    const int k = std::min(int(h), 5);
    const double f = h - k;
    // For (200, 100, 50), mn = 50, d = 150 and h = 1/3; with reds and yellows both 0.5 this gives
    // 50 + 150 * 0.5 = 125.
    const double gray = mn + d * (W[k] + (W[k + 1] - W[k]) * f);
    // Written as a negated comparison so that a NaN saturation also takes the untinted path.
    if (!(std::fabs(p.Saturation) > 1e-6))
        return {gray, gray, gray};
    // F is the full-scale sample value, 255 or 1 here, so L is lightness as a fraction. With L =
    // 0.5 and S = 0.5, q is 0.75 and pp is 0.25, the upper and lower levels of the tinted
    // channels.
    const double L = gray / F, S = p.Saturation;
    const double q = L < 0.5 ? (S + 1) * L : L + S - S * L, pp = 2 * L - q;
    std::array<double, 3> out{};
    // Red, green and blue read the same curve a third of a turn apart. Hue is in turns from 0 to
    // 1, so adding or subtracting 1 once is enough to bring t back into range.
    const double ts[3] = {p.Hue + 1.0 / 3, p.Hue, p.Hue - 1.0 / 3};
    for (int c = 0; c < 3; ++c) {
        double t = ts[c];
        if (t < 0)
            t += 1;
        if (t > 1)
            t -= 1;
        const double v = t < 1.0 / 6 ? pp + (q - pp) * 6 * t : t < 0.5 ? q : t < 2.0 / 3 ? pp + (q - pp) * (4 - 6 * t) : pp;
        // Not clamped here: weights below 0 or above 1 can carry the result outside the range, and
        // the caller clamps before comparing.
        out[std::size_t(c)] = v * F;
    }
    return out;
}

} // namespace

TEST(Adjustment_BlackAndWhite, WorkedValues)
{
    EXPECT_EQ(grayOf<std::uint8_t>(Params(), -1, {200, 100, 50}), 125);
    // The samples are the 8-bit ones times 257, and so is the result: 125 * 257 = 32125.
    EXPECT_EQ(grayOf<std::uint16_t>(Params(), -2, {51400, 25700, 12850}), 32125);
    EXPECT_EQ(grayOf<std::uint8_t>(with({{0, 1.0f}}), -1, {255, 0, 0}), 255);
    // The formula gives 255 * -2 = -510, which must clamp to 0 rather than wrap; the next check
    // does the same at the top of 16 bits.
    EXPECT_EQ(grayOf<std::uint8_t>(with({{0, -2.0f}}), -1, {255, 0, 0}), 0);
    EXPECT_EQ(grayOf<std::uint16_t>(with({{0, 3.0f}}), -2, {65535, 0, 0}), 65535);
    // h = 0.5: halfway between the reds and yellows weights.
    EXPECT_FLOAT_EQ(grayOf<float>(with({{0, 0.2f}, {5, 0.6f}}), -3, {1.0f, 0.5f, 0.0f}), 0.4f);
    // Pure blues, cyans and magentas read their own weights.
    EXPECT_EQ(grayOf<std::uint8_t>(with({{2, 0.8f}}), -1, {0, 0, 255}), 204);
    // Cyan has h = 3 and reads W[3], the stored weight 3: 255 * 0.2 = 51. Magenta in the next line
    // has h = -1, wrapped to 5, and reads stored weight 4.
    EXPECT_EQ(grayOf<std::uint8_t>(with({{3, 0.2f}}), -1, {0, 255, 255}), 51);
    EXPECT_EQ(grayOf<std::uint8_t>(with({{4, 0.0f}}), -1, {255, 0, 255}), 0);
    // Gray pixels keep their value whatever the weights.
    const Params odd = with({{0, -2}, {1, 3}, {2, 1.7f}, {3, -1}, {4, 0.1f}, {5, 2.5f}});
    for (int v : {0, 1, 77, 255})
        EXPECT_EQ(grayOf<std::uint8_t>(odd, -1, {std::uint8_t(v), std::uint8_t(v), std::uint8_t(v)}), v);
    EXPECT_EQ(grayOf<float>(odd, -3, {0.3f, 0.3f, 0.3f}), 0.3f);
    // Coloration changes nothing; a tiny saturation gives no tint.
    EXPECT_EQ(grayOf<std::uint8_t>(with({}, 0.3f, 0.0f, 123.0f), -1, {200, 100, 50}), 125);
    // As a float, 1e-6f lies just under the double 1e-6, so it still counts as no saturation.
    EXPECT_EQ(grayOf<std::uint8_t>(with({}, 0.3f, 1e-6f), -1, {200, 100, 50}), 125);
}

TEST(Adjustment_BlackAndWhite, TintAndOddFloatSamples)
{
    // Pure red mixes to half of full scale, so the levels are 0.75 and 0.25: 191.25 rounds to 191
    // and 63.75 to 64. Hue 0 puts the upper level on red.
    EXPECT_EQ(run<std::uint8_t>(with({}, 0.0f, 0.5f), -1, {{255, 0, 0}})[0], (std::array<std::uint8_t, 3>{191, 64, 64}));
    // Hue 1/3 tints towards green.
    EXPECT_EQ(run<std::uint8_t>(with({}, 1.0f / 3, 0.5f), -1, {{255, 0, 0}})[0],
              (std::array<std::uint8_t, 3>{64, 191, 64}));
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // Infinite and NaN samples end in the first sextant (W[0] and W[1]), never outside the table.
    const auto out = run<float>(with({{0, 0.25f}, {5, 0.25f}}), -3, {{inf, 0, 0}, {nan, 0.5f, 0}, {0, inf, nan}});
    // Compares bits because a NaN is unequal to itself; the channels must hold the same value even
    // when that value is NaN.
    for (const auto& px : out) {
        EXPECT_EQ(std::memcmp(&px[0], &px[1], sizeof(float)), 0);
        EXPECT_EQ(std::memcmp(&px[0], &px[2], sizeof(float)), 0);
    }
    // Huge and NaN weights still give defined integer samples.
    const auto ints = run<std::uint8_t>(with({{0, nan}, {5, 1e30f}}), -1, {{255, 0, 0}, {255, 255, 0}});
    // Red reads the NaN weight directly, and the integer result must be 0. Yellow has h = 1 and
    // reads the weight 1e30, which clamps to 255.
    EXPECT_EQ(ints[0][0], 0);
    EXPECT_EQ(ints[1][0], 255);
}

TEST(Adjustment_BlackAndWhite, RandomPixelsAgainstTheDoubleReference)
{
    // The fixed seed repeats the same pixels and weights on each run. The order of the draws
    // matters too: an extra draw changes all later cases.
    std::mt19937 rng(23);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_real_distribution<float> weight(-2.0f, 3.0f), unit(0.0f, 1.0f);
    double worst8 = 0, worstF = 0;
    for (int round = 0; round < 20; ++round) {
        Params p;
        for (float& w : p.MixerParams)
            w = weight(rng);
        // Odd rounds are tinted and even rounds keep the default saturation, so both paths are
        // measured. The factor 0.999 keeps the hue below a full turn.
        if (round % 2) {
            p.Hue = unit(rng) * 0.999f;
            p.Saturation = unit(rng);
        }
        std::vector<std::array<std::uint8_t, 3>> px(300);
        std::vector<std::array<float, 3>> pf(300);
        for (std::size_t i = 0; i < px.size(); ++i)
            for (std::size_t c = 0; c < 3; ++c) {
                px[i][c] = std::uint8_t(byte(rng));
                pf[i][c] = unit(rng);
            }
        const auto o8 = run<std::uint8_t>(p, -1, px);
        const auto oF = run<float>(p, -3, pf);
        for (std::size_t i = 0; i < px.size(); ++i) {
            const auto r8 = reference(p, px[i][0], px[i][1], px[i][2], 255);
            const auto rF = reference(p, pf[i][0], pf[i][1], pf[i][2], 1);
            for (std::size_t c = 0; c < 3; ++c) {
                // The reference may lie outside the sample range, since the weights run from -2 to
                // 3, so it is clamped first. It is not rounded, which is why a correct 8-bit
                // result can still differ by half a step.
                worst8 = std::max(worst8, std::fabs(double(o8[i][c]) - std::clamp(r8[c], 0.0, 255.0)));
                worstF = std::max(worstF, std::fabs(double(oF[i][c]) - std::clamp(rF[c], 0.0, 1.0)));
            }
        }
    }
    // Rounding to the nearest step plus single-precision error.
    EXPECT_LE(worst8, 0.5 + 1e-3);
    // Float samples are not rounded to steps, so only the arithmetic error is allowed for.
    EXPECT_LE(worstF, 2e-6);
    RecordProperty("largest8", std::to_string(worst8));
    RecordProperty("largestFloat", std::to_string(worstF));
    std::printf("largest difference: 8-bit %.6g, float %.6g\n", worst8, worstF);
}

TEST(Adjustment_BlackAndWhite, ChannelsTypesAndAlpha)
{
    const ISize size(70, 66);
    // A 64-bit float plane is left untouched.
    PixelPlane wide = makePlane(0x1C, -4, size);
    // Taken before the run, so that the channels can be compared with their state at that point.
    PixelPlane wideBefore = wide;
    runInPlace(Adjustment_BlackAndWhite(), wide, 0x1C);
    for (std::uint32_t id : {2u, 3u, 4u})
        EXPECT_EQ(wide.channel(id), wideBefore.channel(id));
    // Set 0x201C is the three colour channels, ids 2 to 4, plus id 13. Id 13 gets a value of its
    // own so that a copy of it can be told from a mixed result.
    PixelPlane src = makePlane(0x201C, -1, size);
    fillChannel<std::uint8_t>(src, 2, 200);
    fillChannel<std::uint8_t>(src, 3, 100);
    fillChannel<std::uint8_t>(src, 4, 50);
    fillChannel<std::uint8_t>(src, 13, 9);
    PixelPlane dst = makePlane(0x201C, -1, size);
    ProgressData progress;
    Adjustment::ProcessingCaches caches;
    Adjustment_BlackAndWhite().Process(src, dst, wholeRegions(0x201C, src), 0, &progress, caches);
    EXPECT_EQ(readChannel<std::uint8_t>(dst, 3)[4000], 125);
    // Channel 13 is in the regions, so it must reach the destination unmixed. Sample 4000 is row
    // 57, column 10 of the 70-wide plane, well away from the first row.
    EXPECT_EQ(readChannel<std::uint8_t>(dst, 13)[4000], 9);
    EXPECT_NEAR(progress.progress.load(), 1.0, 1e-9);
    PixelPlane dst2 = makePlane(0x201C, -1, size);
    // The regions now leave out channel 13, so although both planes have it, the destination keeps
    // its initial 0.
    Adjustment_BlackAndWhite().Process(src, dst2, wholeRegions(0x1C, src), 0, nullptr, caches);
    EXPECT_EQ(readChannel<std::uint8_t>(dst2, 13)[4000], 0);
}

TEST(Adjustment_BlackAndWhite, ProcessingFormat)
{
    const auto srgb = DataStorage::cManagerCMM_Profile::instance()->GetProfile(QStringLiteral("*sRGB"));
    // The profile handed in below starts out null, so a null sRGB profile would let the comparison
    // pass without anything having been set.
    ASSERT_TRUE(srgb);
    for (auto [in, out] : {std::pair<DataStorage::ChannelSet, DataStorage::ChannelSet>{0x2002, 0x1C},
                           {0x201C, 0x201C}, {0x21E0, 0x1C}, {0x2, 0x1C}}) {
        DataStorage::ChannelSet set = in;
        int type = -2;
        Zenfa::CMM::cProfile::ptr_t profile;
        // All three arguments are read and written. The set becomes 0x1C unless it already is
        // 0x201C, so gray with channel 13 (0x2002) loses that channel; the element type stays as
        // given.
        Adjustment_BlackAndWhite().ProcessingFormat(set, type, profile);
        EXPECT_EQ(set, out) << in;
        EXPECT_EQ(type, -2);
        EXPECT_EQ(profile, srgb);
    }
}

TEST(Adjustment_BlackAndWhite, SavesLoadsResetsAndCompares)
{
    SettingsMap map;
    SettingsGroupRW root(&map, QStringLiteral("Layer"));
    Adjustment_BlackAndWhite a;
    a.Params = with({{0, 0.1f}, {5, 2.0f}}, 0.25f, 0.5f, 3.0f);
    a.Save(root);
    EXPECT_EQ(map.value(QStringLiteral("Layer/BlackAndWhite/MixerParams/size")).toInt(), 6);
    EXPECT_EQ(map.value(QStringLiteral("Layer/BlackAndWhite/Hue")).toDouble(), 0.25);
    Adjustment_BlackAndWhite loaded;
    loaded.Load(root);
    EXPECT_TRUE(loaded.IsEqual(a));
    Adjustment_BlackAndWhite b = a;
    // 0.50000006f is the next float above 0.5, so a comparison with a tolerance could miss the
    // change.
    b.Params.MixerParams[3] = 0.50000006f;
    EXPECT_FALSE(b.IsEqual(a));
    b.Params = a.Params;
    // Coloration does not affect the pixels, yet it is part of the record and must count in the
    // comparison.
    b.Params.Coloration = 2.0f;
    EXPECT_FALSE(b.IsEqual(a));
    // Eight elements: the first six are the weights; the tint keys are their own.
    {
        SettingsGroupRW g(&map, QStringLiteral("Eight/BlackAndWhite"));
        SettingsArrayRW arr(g, QStringLiteral("MixerParams"), 8);
        for (int i = 0; i < 8; ++i) {
            arr.setArrayIndex(i);
            arr.setValue(QStringLiteral("V"), 0.1 * (i + 1));
        }
    }
    loaded.Load(SettingsGroupRO(&map, QStringLiteral("Eight")));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(loaded.Params.MixerParams[std::size_t(i)], float(0.1 * (i + 1)));
    // The first load had set the hue to 0.25 and this group has no Hue key, so a missing tint key
    // goes to 0 instead of keeping the earlier value.
    EXPECT_EQ(loaded.Params.Hue, 0.0f);
    // A short array keeps the weights past its size.
    {
        SettingsGroupRW g(&map, QStringLiteral("Two/BlackAndWhite"));
        SettingsArrayRW arr(g, QStringLiteral("MixerParams"), 2);
        // Only element 0 is written although the size is 2. Element 1 is within the size but has
        // no value, and so loads as 0.
        arr.setArrayIndex(0);
        arr.setValue(QStringLiteral("V"), 1.5);
    }
    loaded.Load(SettingsGroupRO(&map, QStringLiteral("Two")));
    EXPECT_EQ(loaded.Params.MixerParams[0], 1.5f);
    EXPECT_EQ(loaded.Params.MixerParams[1], 0.0f);
    // Index 2 is past the size of 2, so it keeps what the eight-element load left there, 0.1 * 3.
    // That makes this check depend on the load before it.
    EXPECT_EQ(loaded.Params.MixerParams[2], float(0.3));
    loaded.Reset();
    EXPECT_TRUE(loaded.IsEqual(Adjustment_BlackAndWhite()));
    // Clone hands over a new object that the caller must delete, hence the unique_ptr.
    std::unique_ptr<Adjustment> copy(a.Clone());
    EXPECT_TRUE(copy->IsEqual(a));
    EXPECT_EQ(copy->TypeId(), 9);
}

// The 8-bit pixels without tint run four or eight lanes at a time; they must give the element
// formula's values exactly: every red and green value beside a spread of blues (grays,
// single-channel maxima, ties between maxima), weights of the panel's range and stored weights
// beyond it (infinite, NaN, huge), over a rectangle whose edges cut tiles and blocks, in place and
// not, on each road.
TEST(Adjustment_BlackAndWhite, VectorRowsGiveTheElementValuesFor8Bit)
{
    // 0 the widest road the processor has, 1 SSE2, 2 the element loop.
    using Road = adjtest::AdjustmentRoad;
    constexpr int side = 256;
    std::vector<std::array<std::uint8_t, 3>> px(side * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Blue cycles through four rules along each row: equal to red, equal to green, a mixed
            // value, and the inverse of red. At x = 10, y = 2 the index is 12 & 3 = 0, so blue is
            // 10; one column on it is 1 and blue equals green, 2.
            const int spread[4] = {x, y, (x * 7 + y * 13) & 255, 255 - x};
            px[std::size_t(y * side + x)] = {std::uint8_t(x), std::uint8_t(y),
                                             std::uint8_t(spread[(x + y) & 3])};
        }
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const std::array<float, 6> weightSets[] = {{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
                                               {0.4f, 0.6f, 0.4f, 0.6f, 0.2f, 0.8f},
                                               {-2.0f, 3.0f, 1.7f, -0.3f, 2.9f, -1.1f},
                                               {inf, 0.5f, -inf, 0.5f, nan, 1e30f},
                                               {0.5f, nan, 0.5f, inf, 0.5f, -1e30f}};
    // Starts at column 1 and row 2, so the rows do not begin at a multiple of four or eight
    // pixels.
    const IRect rect(1, 2, 237, 255);
    for (const auto& weights : weightSets) {
        Params p;
        p.MixerParams = weights;
        for (const bool inPlace : {false, true}) {
            std::vector<std::array<std::uint8_t, 3>> results[3];
            for (const int r : {0, 1, 2}) {
                // The chosen road is global state that lasts while this object lives, so it must
                // be made before Process and is released at the end of each pass.
                const Road road(r);
                // Planes are made anew for each road because an in-place run overwrites its
                // source; a reused one would feed mixed pixels to the next road.
                PixelPlane src = makePlane(0x1C, -1, ISize(side, side));
                PixelPlane dst = makePlane(0x1C, -1, ISize(side, side));
                writePixels(src, 2, px);
                Adjustment_BlackAndWhite a;
                a.Params = p;
                Adjustment::ProcessingCaches caches;
                a.Process(src, inPlace ? src : dst, ChannelRegions(0x1C, listOf(rect)), 0, nullptr, caches);
                // Reads the whole plane, not just the rectangle, so a vector row that writes past
                // an edge where the element loop does not also shows up as a difference.
                results[r] = readPixels<std::uint8_t, 3>(inPlace ? src : dst, 2);
            }
            // Road 2, the element loop, is the reference for the other two. The assertion ends the
            // test at the first differing pixel, which avoids up to 65536 messages per comparison.
            for (const int r : {0, 1})
                for (std::size_t i = 0; i < px.size(); ++i)
                    ASSERT_EQ(results[r][i], results[2][i])
                        << "road " << r << " pixel " << int(px[i][0]) << ", " << int(px[i][1]) << ", "
                        << int(px[i][2]) << " with weights " << weights[0] << " " << weights[1] << " "
                        << weights[2] << " " << weights[3] << " " << weights[4] << " " << weights[5];
        }
    }
}
