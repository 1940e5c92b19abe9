// Automatic levels: the clip points of the histograms, the monochromatic combination per colour
// model, the settings of the parameters, and the clip points against sorted pixel values.

#include "document/adjustments/AutoColorCorrection.h"

#include "frame/SettingsGroup.h"
#include "frame/SettingsMap.h"
#include "support/LevelsRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

using namespace Zenfa;
using namespace Zenfa::Document;
using vftest::rec;
using Zenfa::DataStorage::ChannelSet;
using Zenfa::DataStorage::Histogram;

namespace {

using Levels = std::map<int, LevelsChannelData>;

// The bin count is free here, and the clip points are a bin index divided by that count, so
// hist(1, {1, 1, 1, 1}) has its last bin at 3/4. An empty list makes a histogram without bins,
// which is a different case from 256 bins that are all zero.
Histogram hist(int channel, std::vector<std::uint32_t> bins)
{
    Histogram h;
    h.channel = channel;
    h.bins = std::move(bins);
    return h;
}

// 256 bins with the given counts at the given indices.
Histogram spikes(int channel, std::initializer_list<std::pair<int, std::uint32_t>> counts)
{
    // Indices must lie in 0..255, as the write below is unchecked. An index given twice keeps the
    // later count, not the sum.
    std::vector<std::uint32_t> bins(256, 0u);
    for (const auto& [i, c] : counts)
        bins[size_t(i)] = c;
    return hist(channel, std::move(bins));
}

// The stated mix: red product in float, the rest in double, rounded to float.
float mix(float r, float g, float b)
{
    // The order and the precision of each step are part of the expected value, because the tests
    // compare for equality. Rewriting 0.3f * r in double or regrouping the sum can change the last
    // bit of the result.
    return float((0.59 * double(g) + double(0.3f * r)) + 0.11 * double(b));
}

} // namespace

TEST(AutoColorCorrection, Cases)
{
    // The last of 256 bins lies at 255/256 = 0.99609375, not at 1. An expected light point of
    // exactly 1 therefore marks the identity given to a channel without its own points, while top
    // marks a histogram that was read.
    constexpr float top = 255.0f / 256.0f;
    // No field has a neutral value, so an entry that should be kept and one that should be
    // rewritten cannot be mistaken for each other.
    const LevelsChannelData odd = rec(0.2f, 0.7f, 2.5f, 0.1f, 0.8f);
    // Per-channel points of red 10..200, green 20..240 and blue 5..100 with thresholds of 1.
    const std::vector<Histogram> rgb{spikes(2, {{10, 500}, {200, 500}}), spikes(3, {{20, 500}, {240, 500}}),
                                     spikes(4, {{5, 500}, {100, 500}})};
    // The dark points combine to 0.59 * 20/256 + 0.3 * 10/256 + 0.11 * 5/256, about 0.060, and the
    // light points to about 0.830. Monochromatic cases expect this one pair on red, green and blue
    // alike.
    const float rgbDark = mix(10 / 256.0f, 20 / 256.0f, 5 / 256.0f);
    const float rgbLight = mix(200 / 256.0f, 240 / 256.0f, 100 / 256.0f);
    // Cyan 30..90, magenta 60..120, yellow 0..255.
    const std::vector<Histogram> cmy{spikes(5, {{30, 500}, {90, 500}}), spikes(6, {{60, 500}, {120, 500}}),
                                     spikes(7, {{0, 500}, {255, 500}})};
    // Inks run opposite to light, so each value is complemented, mixed with the RGB weights and
    // complemented back. For the dark points 30/256, 60/256 and 0 this gives about 0.173.
    const auto inkMix = [](float c, float m, float y) { return 1.0f - mix(1.0f - c, 1.0f - m, 1.0f - y); };
    const float cmyDark = inkMix(30 / 256.0f, 60 / 256.0f, 0.0f);
    const float cmyLight = inkMix(90 / 256.0f, 120 / 256.0f, top);
    const std::vector<Histogram> lab{spikes(9, {{40, 500}, {210, 500}}), spikes(10, {{100, 500}, {150, 500}}),
                                     spikes(11, {{90, 500}, {170, 500}})};

    struct Case {
        const char* what;
        ACCParams params;
        // Bit n selects channel n: 0x1C is channels 2, 3 and 4, 0x1E0 is 5 to 8, and 0xE00 is 9 to
        // 11. Histograms may be supplied for channels outside the set, as the 0x8 case does with
        // red and blue.
        ChannelSet set;
        std::vector<Histogram> histograms;
        // Entries present beforehand show which records a run replaces and which it leaves alone;
        // after lists every entry expected at the end, including those merely kept.
        Levels before;
        Levels after;
    };
    // A clip is a percentage of the histogram's total, truncated to a whole count; the point is
    // the first bin, coming from its end, where the running count reaches it. In the case with
    // 1000 pixels and clips 1 and 4, the counts are 10 and 40. From the dark end bin 10 holds 5
    // and bin 11 brings the sum to 100, so 11 is taken; from the light end bin 200 holds 30 and
    // bin 199 brings it to 100, so 199 is taken. A count of 0 takes the end bin even if empty.
    const std::vector<Case> cases{
        {"clip 0 takes the end bins, empty or not",
         ACCParams{2, 0, 0},
         0x2,
         {spikes(1, {{10, 5}, {200, 5}})},
         {},
         {{1, rec(0, top)}}},
        {"a count truncating to 0 takes the end bins",
         ACCParams{2, 5, 9.99f},
         0x2,
         {spikes(1, {{10, 5}, {200, 5}})},
         {},
         {{1, rec(0, top)}}},
        {"thresholds of 1 skip the empty ends",
         ACCParams{2, 0.1f, 0.1f},
         0x2,
         {spikes(1, {{10, 500}, {200, 500}})},
         {},
         {{1, rec(10 / 256.0f, 200 / 256.0f)}}},
        {"the thresholds cut into the end bins",
         ACCParams{2, 1, 4},
         0x2,
         {spikes(1, {{10, 5}, {11, 95}, {100, 800}, {199, 70}, {200, 30}})},
         {},
         {{1, rec(11 / 256.0f, 199 / 256.0f)}}},
        {"one bin gives k/n twice",
         ACCParams{2, 0.1f, 0.1f},
         0x2,
         {spikes(1, {{77, 5000}})},
         {},
         {{1, rec(77 / 256.0f, 77 / 256.0f)}}},
        {"a total of 0", ACCParams{1, 0.1f, 0.1f}, 0x2, {spikes(1, {})}, {}, {{1, rec(0, top)}}},
        {"four bins divide by 4", ACCParams{2, 0, 0}, 0x2, {hist(1, {1, 1, 1, 1})}, {}, {{1, rec(0, 0.75f)}}},
        {"one bin of one", ACCParams{2, 50, 50}, 0x2, {hist(1, {9})}, {}, {{1, rec(0, 0)}}},
        {"gamma and output reset, others kept",
         ACCParams{2, 0, 0},
         0x2,
         {spikes(1, {{3, 9}})},
         {{1, odd}, {0, odd}, {20, odd}},
         {{0, odd}, {1, rec(0, top)}, {20, odd}}},
        {"RGB per channel",
         ACCParams{2, 0.1f, 0.1f},
         0x1C,
         rgb,
         {},
         {{2, rec(10 / 256.0f, 200 / 256.0f)},
          {3, rec(20 / 256.0f, 240 / 256.0f)},
          {4, rec(5 / 256.0f, 100 / 256.0f)}}},
        {"RGB monochromatic, composite kept",
         ACCParams{1, 0.1f, 0.1f},
         0x201C,
         rgb,
         {{0, odd}},
         {{0, odd}, {2, rec(rgbDark, rgbLight)}, {3, rec(rgbDark, rgbLight)}, {4, rec(rgbDark, rgbLight)}}},
        {"partial RGB mixes in the identity of the absent",
         ACCParams{1, 0.1f, 0.1f},
         0x8,
         rgb,
         {},
         {{2, rec(0, 1)}, {3, rec(mix(0, 20 / 256.0f, 0), mix(1, 240 / 256.0f, 1))}, {4, rec(0, 1)}}},
        {"any algorithm but 2 is monochromatic",
         ACCParams{7, 0.1f, 0.1f},
         0x1C,
         rgb,
         {},
         {{2, rec(rgbDark, rgbLight)}, {3, rec(rgbDark, rgbLight)}, {4, rec(rgbDark, rgbLight)}}},
        {"CMYK cuts the dark end by the highlights clip",
         ACCParams{2, 0, 10},
         0x1E0,
         {hist(5, std::vector<std::uint32_t>(4, 25)), spikes(6, {{20, 10}, {100, 90}}), spikes(7, {{9, 1}})},
         {{8, odd}},
         {{5, rec(0, 0.75f)}, {6, rec(20 / 256.0f, top)}, {7, rec(0, top)}, {8, odd}}},
        {"CMYK monochromatic leaves black",
         ACCParams{1, 0.1f, 0.1f},
         0x1E0,
         cmy,
         {{8, odd}},
         {{5, rec(cmyDark, cmyLight)}, {6, rec(cmyDark, cmyLight)}, {7, rec(cmyDark, cmyLight)}, {8, odd}}},
        {"CMYK black alone inserts the inks only",
         ACCParams{1, 0.1f, 0.1f},
         0x100,
         cmy,
         {{8, odd}},
         {{5, rec(0, 1)}, {6, rec(0, 1)}, {7, rec(0, 1)}, {8, odd}}},
        {"Lab monochromatic: a and b identity",
         ACCParams{1, 0.1f, 0.1f},
         0xE00,
         lab,
         {{10, odd}},
         {{9, rec(40 / 256.0f, 210 / 256.0f)}, {10, rec(0, 1)}, {11, rec(0, 1)}}},
        {"Lab per channel stretches a and b",
         ACCParams{2, 0.1f, 0.1f},
         0xE00,
         lab,
         {},
         {{9, rec(40 / 256.0f, 210 / 256.0f)},
          {10, rec(100 / 256.0f, 150 / 256.0f)},
          {11, rec(90 / 256.0f, 170 / 256.0f)}}},
        {"indexed keeps its points",
         ACCParams{1, 0.1f, 0.1f},
         0x1000,
         {spikes(12, {{3, 1000}, {30, 1000}})},
         {},
         {{12, rec(3 / 256.0f, 30 / 256.0f)}}},
        {"mixed keeps its points",
         ACCParams{1, 0.1f, 0.1f},
         0x0202,
         {spikes(1, {{3, 1000}, {30, 1000}}), spikes(9, {{40, 1000}, {50, 1000}})},
         {},
         {{1, rec(3 / 256.0f, 30 / 256.0f)}, {9, rec(40 / 256.0f, 50 / 256.0f)}}},
        {"only colour channels are processed",
         ACCParams{2, 0, 0},
         0x6002,
         {spikes(1, {}), spikes(13, {})},
         {},
         {{1, rec(0, top)}}},
        {"the first histogram of a channel counts",
         ACCParams{2, 0.1f, 0.1f},
         0x2,
         {spikes(1, {{50, 1000}}), spikes(1, {{60, 1000}})},
         {},
         {{1, rec(50 / 256.0f, 50 / 256.0f)}}},
        {"the empty set changes nothing", ACCParams{1, 0.1f, 0.1f}, 0, rgb, {{2, odd}}, {{2, odd}}},
        {"no histogram leaves the channel", ACCParams{2, 0.1f, 0.1f}, 0x2, {}, {{1, odd}}, {{1, odd}}},
        {"a histogram without bins leaves the channel",
         ACCParams{2, 0.1f, 0.1f},
         0x2,
         {hist(1, {})},
         {{1, odd}},
         {{1, odd}}},
        {"clips over 100 or not a number stay in range",
         ACCParams{2, 400, NAN},
         0x2,
         {spikes(1, {{10, 5}, {200, 5}})},
         {},
         {{1, rec(200 / 256.0f, top)}}},
    };
    for (const Case& c : cases) {
        // The function edits the map in place, so each case works on its own copy of the starting
        // entries.
        Levels levels = c.before;
        AutoColorCorrection(c.params, c.set, c.histograms, levels);
        // The case's text is the only thing that tells a failure in this loop from the others.
        EXPECT_TRUE(vftest::sameLevels(levels, c.after, 0)) << c.what;
    }
}

// The mix at its stated precision differs from an all-double and from an all-float sum for some
// points; the function must give the stated one there.
TEST(AutoColorCorrection, MonochromaticPrecision)
{
    const auto oneBin = [](int id, int bin) {
        std::vector<std::uint32_t> bins(256, 0u);
        // With 1000 pixels in one bin and clips of 0.1 percent the count is 1, so the dark and the
        // light point both fall on this bin. The channel's input to the mix is then exactly
        // bin/256.
        bins[size_t(bin)] = 1000;
        return hist(id, bins);
    };
    int found = 0;
    // Both loops test found, so the search ends as soon as three usable triples have been checked.
    for (int r = 0; r < 256 && found < 3; ++r)
        for (int g = 0; g < 256 && found < 3; ++g) {
            // Blue is derived from red and green, which varies all three channels without a third
            // loop and keeps the search repeatable.
            const int b = (r * 7 + g * 3) % 256;
            const float fr = float(r) / 256.0f, fg = float(g) / 256.0f, fb = float(b) / 256.0f;
            const float stated = mix(fr, fg, fb);
            const float allDouble = float(0.3 * double(fr) + 0.59 * double(fg) + 0.11 * double(fb));
            const float allFloat = 0.3f * fr + 0.59f * fg + 0.11f * fb;
            // A triple is useful only if the stated mix differs from both alternatives; where it
            // equals one of them, a function using that precision would pass unnoticed.
            if (stated == allDouble || stated == allFloat)
                continue;
            ++found;
            Levels levels;
            AutoColorCorrection(ACCParams{1, 0.1f, 0.1f}, 0x1C, {oneBin(2, r), oneBin(3, g), oneBin(4, b)},
                                levels);
            // All three channels must carry the same mix, and dark equals light because each
            // histogram has a single occupied bin.
            for (int id = 2; id <= 4; ++id) {
                EXPECT_EQ(levels[id].SrcDark, stated) << r << " " << g << " " << b;
                EXPECT_EQ(levels[id].SrcLight, stated) << r << " " << g << " " << b;
            }
        }
    // Without this check the test would pass with nothing compared if no triple separated the
    // precisions.
    EXPECT_EQ(found, 3) << "no points where the precisions part";
}

// The clip points are the k-th smallest and the k-th largest pixel value of the image, k the clip
// share of the pixel count. The oracle sorts the pixels and computes k in double; a threshold that
// the single-precision product truncates differently would show as a mismatch.
TEST(AutoColorCorrection, AgreesWithSortedPixels)
{
    // The fixed seed repeats the same images and clips on every run, so a reported run number can
    // be reproduced.
    std::mt19937 random(20261229);
    int runs = 0;
    int mismatches = 0;
    for (int run = 0; run < 300; ++run) {
        const int count = 1 + int(random() % 5000);
        // Narrow images too, so that the clip reaches a single value.
        const int spread = 1 + int(random() % 256);
        // The largest value is base + spread - 1, which stays at or below 255. A spread of 256
        // leaves only base 0.
        const int base = int(random() % (257 - spread));
        std::vector<int> pixels(size_t(count), 0);
        std::vector<std::uint32_t> bins(256, 0u);
        for (int& p : pixels) {
            p = base + int(random() % std::uint32_t(spread));
            ++bins[size_t(p)];
        }
        std::sort(pixels.begin(), pixels.end());
        // Clips run from 0 to 9.99 in steps of 0.01, so k stays below the pixel count and the
        // sorted lookups below stay in range.
        const float shadows = float(random() % 1000) / 100.0f;
        const float highlights = float(random() % 1000) / 100.0f;
        const auto k = [count](float clip) {
            // The clip is widened from its float value, so the oracle uses the same number the
            // function receives, not the decimal it came from.
            return std::int64_t(std::floor(double(count) * double(clip) / 100.0));
        };
        const std::int64_t kLow = k(shadows);
        const std::int64_t kHigh = k(highlights);
        // With 2000 pixels and a clip of 1.5, k is 30, so low is pixels[29] and high is
        // pixels[1970]. For k = 0 no pixel is counted, and the end bins 0 and 255 are expected
        // whatever the image holds.
        const int low = kLow == 0 ? 0 : pixels[size_t(kLow - 1)];
        const int high = kHigh == 0 ? 255 : pixels[size_t(count - kHigh)];

        Levels levels;
        AutoColorCorrection(ACCParams{2, shadows, highlights}, 0x2, {hist(1, bins)}, levels);
        ++runs;
        // Exact comparison is sound here: a bin index divided by 256 has no rounding in float.
        if (levels[1].SrcDark != float(low) / 256.0f || levels[1].SrcLight != float(high) / 256.0f) {
            ++mismatches;
            // The failure does not stop the loop, so one run of the test lists every image that
            // disagrees.
            ADD_FAILURE() << "run " << run << ": " << count << " pixels, clips " << shadows << " and "
                          << highlights << ": got " << levels[1].SrcDark * 256 << " and "
                          << levels[1].SrcLight * 256 << ", sorted pixels give " << low << " and " << high;
        }
    }
    EXPECT_EQ(runs, 300);
    EXPECT_EQ(mismatches, 0) << mismatches << " of " << runs << " images disagree";
}

TEST(ACCParams, SettingsKeysAndDefaults)
{
    SettingsMap map;
    SettingsGroupRW group(&map, QStringLiteral("Filters/Parameters/Levels"));

    ACCParams fresh;
    // Values other than the defaults are set first, so that the checks show SetDefaults writing
    // these fields.
    fresh.Algorithm = 0;
    fresh.ShadowsClip = 5;
    fresh.SetDefaults();
    EXPECT_EQ(fresh.Algorithm, 1);
    EXPECT_EQ(fresh.ShadowsClip, 0.1f);
    EXPECT_EQ(fresh.HighlightsClip, 0.1f);

    // Nothing stored: per channel, although the defaults are monochromatic.
    ACCParams read;
    // Neither 1 nor 2 is preset, so the 2 expected below can only come from Load.
    read.Algorithm = 0;
    read.Load(group);
    EXPECT_EQ(read.Algorithm, 2);
    EXPECT_EQ(read.ShadowsClip, 0.1f);
    EXPECT_EQ(read.HighlightsClip, 0.1f);

    ACCParams{1, 2.5f, 0.37f}.Save(group);
    // The keys sit in an Auto subgroup of the group passed in, so each owner of such a group keeps
    // its own parameters.
    EXPECT_EQ(map.allKeys(), (QStringList{"Filters/Parameters/Levels/Auto/Algorithm",
                                          "Filters/Parameters/Levels/Auto/HighlightsClip",
                                          "Filters/Parameters/Levels/Auto/ShadowsClip"}));
    EXPECT_EQ(map.value("Filters/Parameters/Levels/Auto/ShadowsClip").toDouble(), double(2.5f));
    read.Load(group);
    EXPECT_EQ(read.Algorithm, 1);
    EXPECT_EQ(read.ShadowsClip, 2.5f);
    // 0.37 has no exact float, yet it must come back equal: widening a float to double and
    // narrowing it again loses nothing.
    EXPECT_EQ(read.HighlightsClip, 0.37f);
}

TEST(ACCParams, HandEditedClipsReadAsTheDefault)
{
    struct Case {
        QVariant stored;
        float read;
    };
    // Both ends of 0..100 are accepted, and a number outside or NaN reads as 0.1. Text is
    // converted first: "7.5" gives 7.5, while "x" converts to 0, which is within the range and so
    // is kept instead of becoming the default.
    const std::vector<Case> cases{{100.0, 100.0f},      {0.0, 0.0f},           {100.5, 0.1f},
                                  {-0.01, 0.1f},        {1e300, 0.1f},         {qQNaN(), 0.1f},
                                  {QString("x"), 0.0f}, {QString("7.5"), 7.5f}};
    for (const Case& c : cases) {
        SettingsMap map;
        SettingsGroupRW group(&map, QStringLiteral("Filters/Parameters/Curves"));
        // The same value goes under both keys, so the two clips are held to the same rule.
        map.setValue("Filters/Parameters/Curves/Auto/ShadowsClip", c.stored);
        map.setValue("Filters/Parameters/Curves/Auto/HighlightsClip", c.stored);
        ACCParams read;
        read.Load(group);
        EXPECT_EQ(read.ShadowsClip, c.read) << c.stored.toString().toStdString();
        EXPECT_EQ(read.HighlightsClip, c.read) << c.stored.toString().toStdString();
    }
}
