// Colour balance: the worked 8-bit pixels of every model and mode, identities on every element
// type, what is left alone, and the adjustment's record.

#include "document/adjustments/Adjustment_ColorBalance.h"

#include "colour/ProfileRegistry.h"
#include "document/adjustments/AdjustmentFixtures.h"
#include "frame/SettingsGroup.h"
#include "frame/SettingsMap.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <tuple>

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace adjtest;

namespace {

using CB = Adjustment_ColorBalance;
using Px = std::array<std::uint8_t, 3>;

// Offsets as {shadows CR, MG, YB, midtones CR, MG, YB, highlights CR, MG, YB}.
CB balance(std::array<int, 9> v, bool preserve = false)
{
    // The nine values run range by range, three axes each, so v[3] is the midtones' cyan-red. An
    // empty list leaves all nine at 0, which the identity tests use.
    CB a;
    auto& p = a.Params;
    p.Shadows_Cyan_Red = v[0];
    p.Shadows_Magenta_Green = v[1];
    p.Shadows_Yellow_Blue = v[2];
    p.Midtones_Cyan_Red = v[3];
    p.Midtones_Magenta_Green = v[4];
    p.Midtones_Yellow_Blue = v[5];
    p.Highlights_Cyan_Red = v[6];
    p.Highlights_Magenta_Green = v[7];
    p.Highlights_Yellow_Blue = v[8];
    p.Preserve_Luminocity = preserve;
    return a;
}

template <class T, std::size_t N>
std::vector<std::array<T, N>> run(const CB& a, ChannelSet set, int type, std::uint32_t firstId,
                                  const std::vector<std::array<T, N>>& px)
{
    // Builds a plane one row high with a column per pixel. The N values of a pixel go to N
    // consecutive channels starting at firstId, so the set must contain those ids; T must match
    // the type, as in run<float, 3> with -3.
    PixelPlane p = makePlane(set, type, ISize(int(px.size()), 1));
    writePixels(p, firstId, px);
    runInPlace(a, p, set);
    return readPixels<T, N>(p, firstId);
}

Px rgb8(const CB& a, Px in)
{
    // 0x1C is bits 2, 3 and 4, the RGB channels, hence the first id 2.
    return run<std::uint8_t, 3>(a, 0x1C, -1, 2, {in})[0];
}

Px gray(int v)
{
    return {std::uint8_t(v), std::uint8_t(v), std::uint8_t(v)};
}

} // namespace

TEST(Adjustment_ColorBalance, WorkedRgbPixels)
{
    struct Row {
        std::array<int, 9> offsets;
        bool preserve;
        Px in, out;
    };
    // With preserve, an axis is measured against the others of its range. Shadows 100, 0, 0 raise
    // the lower bound of green and blue to 0.4, so 153 becomes (0.6 - 0.4) / 0.6 of full scale,
    // 85, while red keeps 153. In the threshold rows blue gets the bounds 0.4 and 0.6: (128 / 255
    // - 0.4) / 0.2 is 0.51, level 130.
    const Row rows[] = {
        {{-100, 0, 0, 0, 0, 0, 0, 0, 0}, false, gray(51), {0, 51, 51}},
        {{-100, 0, 0, 0, 0, 0, 0, 0, 0}, false, gray(153), {61, 153, 153}},
        {{-100, 0, 0, 0, 0, 0, 0, 0, 0}, false, gray(255), gray(255)},
        {{0, 0, 0, 100, 0, 0, 0, 0, 0}, false, gray(128), {177, 128, 128}},
        {{0, 0, 0, -100, 0, 0, 0, 0, 0}, false, gray(128), {66, 128, 128}},
        {{0, 0, 0, 0, 0, 0, 100, 0, 0}, false, gray(128), {222, 128, 128}},
        {{0, 0, 0, 0, 0, 0, 100, 0, 0}, false, gray(191), {255, 191, 191}},
        {{100, 0, 0, 0, 0, 0, 0, 0, 0}, true, gray(153), {153, 85, 85}},
        {{0, 0, 0, 100, 0, 0, 0, 0, 0}, true, gray(128), {156, 96, 96}},
        // Equal offsets on the three axes of a range: only their differences act with preserve.
        {{0, 0, 0, 100, 100, 100, 0, 0, 0}, true, gray(128), gray(128)},
        {{0, 0, 0, 40, 40, 40, 0, 0, 0}, true, {10, 128, 250}, {10, 128, 250}},
        {{0, 0, 0, 100, 100, 100, 0, 0, 0}, false, gray(128), gray(177)},
        // Red's lower bound 0.8 passes its upper bound 0.2 and drops to it: a threshold.
        {{-100, 100, 0, 0, 0, 0, 100, -100, 0}, true, {50, 50, 128}, {0, 50, 130}},
        {{-100, 100, 0, 0, 0, 0, 100, -100, 0}, true, {52, 200, 128}, {255, 200, 130}},
    };
    // The message carries the offsets and the first input value, as the rows have no names.
    for (const Row& r : rows) {
        const Px out = rgb8(balance(r.offsets, r.preserve), r.in);
        EXPECT_EQ(out, r.out) << "offsets " << testing::PrintToString(r.offsets) << " preserve " << r.preserve
                              << " in " << int(r.in[0]);
    }
    // Shadows cyan-red -100: every red at or below 0.4 becomes 0.
    std::vector<Px> ramp;
    for (int v = 0; v < 256; ++v)
        ramp.push_back(gray(v));
    const auto out = run<std::uint8_t, 3>(balance({-100, 0, 0, 0, 0, 0, 0, 0, 0}), 0x1C, -1, 2, ramp);
    for (int v = 0; v < 256; ++v) {
        // The check works both ways: 102 / 255 is exactly 0.4, so 102 must still be 0 and 103 must
        // already be above 0. Green and blue have no offset and must pass through unchanged.
        EXPECT_EQ(out[v][0] == 0, v / 255.0f <= 0.4f) << v;
        EXPECT_EQ(out[v][1], v);
    }
}

TEST(Adjustment_ColorBalance, WorkedCmykAndLabPixels)
{
    using Px4 = std::array<std::uint8_t, 4>;
    // Inks are treated as the complement of RGB: ink 102 is tone 153, which the RGB rows take to
    // 61, and 255 - 61 = 194. The fourth ink, 77, is left as it was. The extra parentheses keep
    // the commas of the template arguments from splitting the macro's arguments.
    EXPECT_EQ((run<std::uint8_t, 4>(balance({-100, 0, 0, 0, 0, 0, 0, 0, 0}), 0x1E0, -1, 5, {{102, 102, 102, 77}})[0]),
              (Px4{194, 102, 102, 77}));
    struct Row {
        std::array<int, 9> offsets;
        Px in, out;
    };
    // Magenta-green moves the second channel and yellow-blue the third, while the first, L, only
    // selects the range. Shadows 100 move a from 128 to 185 at L 30 but do nothing at L 128, where
    // the shadows have no weight; highlights do the same at L 240.
    const Row rows[] = {
        {{0, 0, 0, 0, 100, 0, 0, 0, 0}, gray(128), {128, 185, 128}},
        {{0, 0, 0, 0, 0, -100, 0, 0, 0}, gray(128), {128, 128, 64}},
        {{0, 100, 0, 0, 0, 0, 0, 0, 0}, {30, 128, 128}, {30, 185, 128}},
        {{0, 100, 0, 0, 0, 0, 0, 0, 0}, gray(128), gray(128)},
        {{0, 0, 0, 0, 0, 0, 0, 100, 0}, {240, 128, 128}, {240, 185, 128}},
        // Cyan-red and preserve play no part on Lab.
        {{100, 0, 0, -100, 0, 0, 100, 0, 0}, gray(128), gray(128)},
        // a and b of 0 and full scale are fixed points of every shift.
        {{0, 100, -100, 0, 100, -100, 0, 100, -100}, {128, 0, 255}, {128, 0, 255}},
        {{0, -100, 100, 0, -100, 100, 0, -100, 100}, {30, 255, 0}, {30, 255, 0}},
    };
    // Each row runs with preserve off and on against the same expected pixel, so the flag must
    // make no difference on Lab.
    for (const Row& r : rows)
        for (bool preserve : {false, true})
            EXPECT_EQ((run<std::uint8_t, 3>(balance(r.offsets, preserve), 0xE00, -1, 9, {r.in})[0]), r.out)
                << testing::PrintToString(r.offsets) << " L " << int(r.in[0]);
}

TEST(Adjustment_ColorBalance, ZeroOffsetsKeepPixels)
{
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> u(0, 65535);
    // Each tuple holds a channel set, its first id and its channel count; the count is 4 for CMYK,
    // so its last ink is checked too.
    for (bool preserve : {false, true})
        for (auto [set, first, n] : {std::tuple<ChannelSet, std::uint32_t, int>{0x1C, 2, 3}, {0x1E0, 5, 4}, {0xE00, 9, 3}}) {
            PixelPlane p8 = makePlane(set, -1, ISize(70, 3)), p16 = makePlane(set, -2, ISize(70, 3));
            for (int c = 0; c < n; ++c) {
                std::vector<std::uint8_t> v8(210);
                std::vector<std::uint16_t> v16(210);
                for (std::size_t i = 0; i < v8.size(); ++i) {
                    // One random number feeds both depths, the 8-bit value being its high byte.
                    // 210 values fill the 70 x 3 plane.
                    v16[i] = std::uint16_t(u(rng));
                    v8[i] = std::uint8_t(v16[i] >> 8);
                }
                writeChannel(p8, first + std::uint32_t(c), v8);
                writeChannel(p16, first + std::uint32_t(c), v16);
            }
            // The runs below work in place, so these copies have to keep the pixels as they were;
            // they are the expected values.
            const PixelPlane before8 = p8, before16 = p16;
            runInPlace(balance({}, preserve), p8, set);
            runInPlace(balance({}, preserve), p16, set);
            for (int c = 0; c < n; ++c) {
                const std::uint32_t id = first + std::uint32_t(c);
                EXPECT_EQ(readChannel<std::uint8_t>(p8, id), readChannel<std::uint8_t>(before8, id)) << set << " " << id;
                EXPECT_EQ(readChannel<std::uint16_t>(p16, id), readChannel<std::uint16_t>(before16, id)) << set << " " << id;
            }
        }
    // Float RGB inside 0..1 is kept exactly; outside it is clamped (NaN to 0).
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The second pixel covers the three cases out of range: -0.5 becomes 0, 1.5 becomes 1 and NaN
    // becomes 0. NaN does not survive here as it does in brightness/contrast.
    EXPECT_EQ((run<float, 3>(balance({}), 0x1C, -3, 2, {{0.0f, 0.3f, 1.0f}, {-0.5f, 1.5f, nan}})),
              (std::vector<std::array<float, 3>>{{0.0f, 0.3f, 1.0f}, {0.0f, 1.0f, 0.0f}}));
}

TEST(Adjustment_ColorBalance, ToneFunctions)
{
    // Peaks and ends.
    EXPECT_FLOAT_EQ(bendWeight(1, 0.25f), 1.0f);
    EXPECT_FLOAT_EQ(bendWeight(-1, 0.5f), 1.0f);
    EXPECT_FLOAT_EQ(bendWeight(std::nanf(""), 0.5f), 1.0f);
    // The bends vanish at 0 and 1 for either sign. The checks allow an absolute error, since the
    // relative tolerance of EXPECT_FLOAT_EQ shrinks to almost nothing around zero.
    for (float k : {1.0f, -1.0f}) {
        EXPECT_NEAR(bendWeight(k, 0.0f), 0.0f, 1e-7);
        EXPECT_NEAR(bendWeight(k, 1.0f), 0.0f, 1e-7);
        EXPECT_NEAR(cosineBend(k, 0.0f), 0.0f, 1e-7);
        EXPECT_NEAR(cosineBend(k, 1.0f), 0.0f, 1e-7);
    }
    EXPECT_FLOAT_EQ(cosineBend(1, 0.1f), 0.125f);
    EXPECT_FLOAT_EQ(cosineBend(-1, 0.6f), 0.125f);
    // The three tone weights of Lab sum to 1 for every L.
    for (int i = 0; i <= 1000; ++i) {
        const float L = float(i) / 1000.0f;
        // The edges are tied together: 0.4 - 0.15 = 0.25 and 0.6 + 0.15 = 0.75, so the band takes
        // over where the low weight falls and gives way where the high one rises. Changing one
        // number alone would break the sum.
        EXPECT_NEAR(lowWeight(L, 0.4f, 0.15f) + bandWeight(L, 0.25f, 0.75f, 0.15f) + highWeight(L, 0.6f, 0.15f), 1.0f, 1e-6)
            << L;
    }
}

TEST(Adjustment_ColorBalance, LeavesOtherModelsAloneAndCopiesOtherChannels)
{
    // Two sets with a single channel, 0xC with only two of the three RGB bits, and 0x3C with RGB
    // plus bit 5: none is exactly RGB, CMYK or Lab, so the adjustment must leave them as they are.
    for (ChannelSet set : {ChannelSet(0x2), ChannelSet(0x1000), ChannelSet(0xC), ChannelSet(0x3C)}) {
        PixelPlane p = makePlane(set, -1, ISize(3, 2));
        for (std::uint32_t id = 1; id <= 12; ++id) {
            // The value depends on the id, so channels exchanged by mistake would show up as well
            // as changed ones.
            if (set & (1u << id))
                fillChannel<std::uint8_t>(p, id, std::uint8_t(40 + id));
        }
        runInPlace(balance({-100, 0, 0, 100, 0, 0, 0, 0, 0}), p, set);
        for (std::uint32_t id = 1; id <= 12; ++id) {
            if (set & (1u << id)) {
                EXPECT_EQ(readChannel<std::uint8_t>(p, id), std::vector<std::uint8_t>(6, std::uint8_t(40 + id)));
            }
        }
    }
    // Into another plane: every channel changes inside the rectangles only.
    PixelPlane src = makePlane(0x201C, -1, ISize(4, 1)), dst = makePlane(0x201C, -1, ISize(4, 1));
    for (std::uint32_t id : {2u, 3u, 4u})
        fillChannel<std::uint8_t>(src, id, 51);
    fillChannel<std::uint8_t>(src, 13, 90);
    for (std::uint32_t id : {2u, 3u, 4u, 13u})
        fillChannel<std::uint8_t>(dst, id, 9);
    Adjustment::ProcessingCaches caches;
    // The rectangle spans columns 1 and 2, its right edge 3 being excluded. There red 51 becomes 0
    // as in the worked rows, green keeps 51 and channel 13 is copied as 90; columns 0 and 3 stay
    // at 9.
    balance({-100, 0, 0, 0, 0, 0, 0, 0, 0})
        .Process(src, dst, ChannelRegions(0x201C, listOf(IRect(1, 0, 3, 1))), 0, nullptr, caches);
    EXPECT_EQ(readChannel<std::uint8_t>(dst, 13), (std::vector<std::uint8_t>{9, 90, 90, 9}));
    EXPECT_EQ(readChannel<std::uint8_t>(dst, 2), (std::vector<std::uint8_t>{9, 0, 0, 9}));
    EXPECT_EQ(readChannel<std::uint8_t>(dst, 3), (std::vector<std::uint8_t>{9, 51, 51, 9}));
}

TEST(Adjustment_ColorBalance, RecordFormatAndCopies)
{
    SettingsMap map;
    SettingsGroupRW root(&map, QStringLiteral("Layer"));
    // Nine different values of alternating sign: two keys exchanged between Save and Load, or a
    // lost sign, would make the comparison fail.
    const CB a = balance({1, -2, 3, -4, 5, -6, 7, -8, 9}, true);
    a.Save(root);
    EXPECT_EQ(map.value(QStringLiteral("Layer/ColorBalance/Midtones_Yellow_Blue")).toInt(), -6);
    EXPECT_TRUE(map.value(QStringLiteral("Layer/ColorBalance/Preserve_Luminocity")).toBool());
    CB loaded;
    loaded.Load(root);
    EXPECT_TRUE(loaded.IsEqual(a));
    // The two variants differ from a in one member each, first the flag and then the last offset,
    // so IsEqual has to look at both kinds.
    CB flag = a;
    flag.Params.Preserve_Luminocity = false;
    EXPECT_FALSE(flag.IsEqual(a));
    CB one = a;
    one.Params.Highlights_Yellow_Blue = 10;
    EXPECT_FALSE(one.IsEqual(a));
    // A group without stored keys must bring back the defaults, replacing the values loaded just
    // before.
    loaded.Load(SettingsGroupRO(&map, QStringLiteral("Nothing")));
    EXPECT_TRUE(loaded.IsEqual(CB()));
    one.Reset();
    EXPECT_TRUE(one.IsEqual(CB()));

    // Clone hands out a raw pointer that the caller owns, so it goes straight into a unique_ptr.
    // Comparing through the base class shows that the copy kept its type and settings.
    std::unique_ptr<Adjustment> copy(a.Clone());
    EXPECT_TRUE(copy->IsEqual(a));
    EXPECT_EQ(copy->TypeId(), 5);
    EXPECT_FALSE(copy->IsApplicable(1));

    DataStorage::ChannelSet set = 0x1C;
    int type = -3;
    Zenfa::CMM::cProfile::ptr_t profile = DataStorage::cManagerCMM_Profile::instance()->GetProfile(QStringLiteral("*sRGB"));
    // Three channels lose their profile, as in brightness/contrast, while the set and the float
    // type pass through unchanged.
    CB().ProcessingFormat(set, type, profile);
    EXPECT_EQ(set, 0x1Cu);
    EXPECT_EQ(type, -3);
    EXPECT_FALSE(profile);
}

// 8-bit RGB and CMYK map every level through a table per channel: each level lands where the
// float road puts level / 255, rounded (RGB), and ink levels are the complements of RGB's.
TEST(Adjustment_ColorBalance, EightBitLevelsFollowTheFloatRoad)
{
    // Besides moderate mixes, the second case puts offsets at both extremes and the third is the
    // threshold from the worked rows, where a rounding difference would jump from 0 to 255.
    const std::array<int, 9> cases[] = {{-30, 0, 0, 0, 40, 0, 0, 0, 20},
                                        {100, -100, 55, -100, 100, 7, -100, 100, -60},
                                        {-100, 100, 0, 0, 0, 0, 100, -100, 0},
                                        {13, -27, 64, 99, -3, -71, 38, 5, -88}};
    std::vector<Px> ramp8;
    std::vector<std::array<float, 3>> rampF;
    std::vector<std::array<std::uint8_t, 4>> ink;
    for (int v = 0; v < 256; ++v) {
        // Each channel takes every level, in a different order so that channels do not mix.
        const int g = (v * 7) & 255, b = 255 - v;
        ramp8.push_back({std::uint8_t(v), std::uint8_t(g), std::uint8_t(b)});
        rampF.push_back({float(v) / 255.0f, float(g) / 255.0f, float(b) / 255.0f});
        // The first three inks are the complements of the RGB levels in the same place, and the
        // fourth carries v itself so that its passage can be checked by index.
        ink.push_back({std::uint8_t(255 - v), std::uint8_t(255 - g), std::uint8_t(255 - b), std::uint8_t(v)});
    }
    for (const auto& offsets : cases)
        for (bool preserve : {false, true}) {
            const CB a = balance(offsets, preserve);
            const auto out8 = run<std::uint8_t, 3>(a, 0x1C, -1, 2, ramp8);
            const auto outF = run<float, 3>(a, 0x1C, -3, 2, rampF);
            const auto outInk = run<std::uint8_t, 4>(a, 0x1E0, -1, 5, ink);
            for (std::size_t i = 0; i < 256; ++i) {
                for (std::size_t c = 0; c < 3; ++c) {
                    // Adding 0.5 before the cast rounds to nearest, which holds because the float
                    // result lies in 0..1. The comparison is exact, so the table has to round the
                    // same way.
                    ASSERT_EQ(int(out8[i][c]), int(outF[i][c] * 255.0f + 0.5f))
                        << testing::PrintToString(offsets) << " preserve " << preserve << " level " << i;
                    // The complement is taken of the rounded RGB level, so ink and RGB must agree
                    // to the unit: RGB 61 requires ink 194.
                    ASSERT_EQ(int(outInk[i][c]), 255 - int(out8[i][c]))
                        << testing::PrintToString(offsets) << " preserve " << preserve << " level " << i;
                }
                ASSERT_EQ(int(outInk[i][3]), int(i));
            }
        }
}
