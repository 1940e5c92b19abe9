// Selective colour: the worked pixels on RGB and CMYK in both methods, defaults per element
// type, odd amounts, the format and the record.

#include "document/adjustments/Adjustment_SelectiveColor.h"

#include "colour/ProfileRegistry.h"
#include "document/adjustments/AdjustmentFixtures.h"
#include "frame/ProgressData.h"
#include "frame/SettingsGroup.h"
#include "frame/SettingsMap.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace adjtest;
using DataStorage::ProgressData;

namespace {

using SC = Adjustment_SelectiveColor;

// One ink amount to set. The component index runs in the order Cyan 0, Magenta 1, Yellow 2, Black
// 3, as the keys in the save test show, and a value of 1 or -1 is the full amount.
struct Amount {
    int range;
    int component;
    float value;
};

// Starts from a default adjustment and overwrites only the listed amounts, so whatever a case
// leaves out keeps its default. If an entry repeats a range and component, the last one wins.
SC make(const std::vector<Amount>& amounts, bool relative)
{
    SC a;
    for (const Amount& m : amounts)
        a.Params.Range(m.range)[m.component] = m.value;
    a.Params.Relative = relative;
    return a;
}

// Sends one row of pixels through Process and reads the result back. The bits of set are channel
// ids and first is the lowest of them: 0x1C covers ids 2 to 4 (RGB), 0x1E0 covers ids 5 to 8
// (CMYK). The two must match, and N must equal the number of channels. Type -1 means 8-bit, -2
// 16-bit and -3 float elements, so T has to agree with it.
template <class T, std::size_t N>
std::vector<std::array<T, N>> run(const SC& a, DataStorage::ChannelSet set, std::uint32_t first, int type,
                                  const std::vector<std::array<T, N>>& px)
{
    PixelPlane p = makePlane(set, type, ISize(int(px.size()), 1));
    writePixels(p, first, px);
    // The destination is deliberately 1 x 1: reading back a whole row from it relies on Process
    // giving it the size of the source.
    PixelPlane out = makePlane(set, type, ISize(1, 1));
    Adjustment::ProcessingCaches caches;
    a.Process(p, out, wholeRegions(set, p), 0, nullptr, caches);
    return readPixels<T, N>(out, first);
}

using Rgb8 = std::array<std::uint8_t, 3>;
using Cmyk8 = std::array<std::uint8_t, 4>;

Rgb8 rgb(const SC& a, Rgb8 px)
{
    return run<std::uint8_t, 3>(a, 0x1C, 2, -1, {px})[0];
}

Cmyk8 cmyk(const SC& a, Cmyk8 px)
{
    return run<std::uint8_t, 4>(a, 0x1E0, 5, -1, {px})[0];
}

} // namespace

TEST(Adjustment_SelectiveColor, WorkedRgbPixels)
{
    // An expected colour counts only if its bit is set in methods. Where a bit is clear, the
    // matching column is just an empty filler and is not compared.
    struct Case {
        const char* what;
        std::vector<Amount> amounts;
        Rgb8 in;
        Rgb8 relative, absolute;
        int methods; // 1 relative, 2 absolute, 3 both
    };
    // The orange rows show how ranges share a pixel. Green 128 is magenta ink 127. Relative Reds
    // adds 127 * 127 / 255, about 63, leaving green 65; Yellows adds 127 * 128 / 255, about 64,
    // leaving 64. With both set, the shares are added before they are applied: 127 + 127 = 254
    // ink, so green is 1. Relative changes scale the ink already present, so cyan on orange, which
    // has none, changes nothing in that method but does in the absolute one.
    const Case cases[] = {
        {"reds less magenta", {{SC::Reds, 1, -1}}, {255, 0, 0}, {255, 255, 0}, {255, 255, 0}, 3},
        {"neutrals black on white", {{SC::Neutrals, 3, 1}}, {255, 255, 255}, {255, 255, 255}, {0, 0, 0}, 3},
        {"whites black on white", {{SC::Whites, 3, 1}}, {255, 255, 255}, {255, 255, 255}, {0, 0, 0}, 3},
        {"blacks black on dark gray", {{SC::Blacks, 3, 1}}, {100, 100, 100}, {78, 78, 78}, {78, 78, 78}, 3},
        {"blacks less black on black", {{SC::Blacks, 3, -1}}, {0, 0, 0}, {255, 255, 255}, {255, 255, 255}, 3},
        {"blacks less cyan on black", {{SC::Blacks, 0, -1}}, {0, 0, 0}, {}, {255, 0, 0}, 2},
        {"reds cyan on orange", {{SC::Reds, 0, 1}}, {255, 128, 0}, {255, 128, 0}, {129, 128, 0}, 3},
        {"reds and yellows magenta summed", {{SC::Reds, 1, 1}, {SC::Yellows, 1, 1}}, {255, 128, 0}, {255, 1, 0}, {}, 1},
        {"reds magenta alone", {{SC::Reds, 1, 1}}, {255, 128, 0}, {255, 65, 0}, {}, 1},
        {"yellows magenta alone", {{SC::Yellows, 1, 1}}, {255, 128, 0}, {255, 64, 0}, {}, 1},
        // Mid gray lies outside every range but Whites and Neutrals (254/255).
        {"blues on mid gray", {{SC::Blues, 0, 1}, {SC::Blacks, 3, 1}}, {128, 128, 128}, {128, 128, 128}, {128, 128, 128}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.methods & 1) {
            EXPECT_EQ(rgb(make(c.amounts, true), c.in), c.relative);
        }
        if (c.methods & 2) {
            EXPECT_EQ(rgb(make(c.amounts, false), c.in), c.absolute);
        }
    }
}

// The first pixel is the orange of the RGB cases written as inks. There the two shares are summed
// and magenta would reach 254; here the second range works on the result of the first, which gives
// 223. Merging the ranges into one sum for CMYK would break this value.
TEST(Adjustment_SelectiveColor, WorkedCmykPixelsChainTheRanges)
{
    EXPECT_EQ(cmyk(make({{SC::Reds, 1, 1}, {SC::Yellows, 1, 1}}, true), {0, 127, 255, 0}), (Cmyk8{0, 223, 255, 0}));
    EXPECT_EQ(cmyk(make({{SC::Reds, 1, -1}}, true), {0, 255, 255, 0}), (Cmyk8{0, 0, 255, 0}));
}

TEST(Adjustment_SelectiveColor, DefaultsPerElementType)
{
    // The fixed seed makes the engine repeat its sequence, but the distributions may map it
    // differently in each standard library. That does no harm here, because the expectation is the
    // input itself and not a stored result.
    std::mt19937 rng(8);
    std::uniform_int_distribution<int> byte(0, 255), word(0, 65535);
    std::vector<std::array<std::uint8_t, 3>> p8(200);
    std::vector<std::array<std::uint16_t, 4>> p16(200);
    for (auto& p : p8)
        p = {std::uint8_t(byte(rng)), std::uint8_t(byte(rng)), std::uint8_t(byte(rng))};
    for (auto& p : p16)
        p = {std::uint16_t(word(rng)), std::uint16_t(word(rng)), std::uint16_t(word(rng)), std::uint16_t(word(rng))};
    EXPECT_EQ((run<std::uint8_t, 3>(SC(), 0x1C, 2, -1, p8)), p8);
    EXPECT_EQ((run<std::uint16_t, 4>(SC(), 0x1E0, 5, -2, p16)), p16);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Float planes are not passed through untouched even with default amounts: results are limited
    // to 0..1, so -0.5 becomes 0 and 1.5 becomes 1, while 0.25 stays exact.
    const auto f = run<float, 3>(SC(), 0x1C, 2, -3, {{-0.5f, 0.25f, 1.5f}});
    EXPECT_EQ(f[0], (std::array<float, 3>{0.0f, 0.25f, 1.0f}));
    const auto fc = run<float, 4>(SC(), 0x1E0, 5, -3, {{-0.5f, 0.25f, 1.5f, 0.0f}});
    EXPECT_EQ(fc[0], (std::array<float, 4>{0.0f, 0.25f, 1.0f, 0.0f}));
    // Huge and NaN amounts stay defined on every element type.
    for (float a : {nan, 1e30f, -1e30f, std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(a);
        // The comparison a > 0 is false for NaN and for -1e30, so these two run the absolute
        // method, while 1e30 and infinity run the relative one.
        const SC odd = make({{SC::Reds, 0, a}, {SC::Neutrals, 3, a}, {SC::Blacks, 1, a}}, a > 0);
        const auto o8 = run<std::uint8_t, 3>(odd, 0x1C, 2, -1, p8);
        EXPECT_EQ(o8.size(), p8.size());
        // The result is dropped on purpose. No particular pixel value is promised for such
        // amounts, only that the call completes.
        run<std::uint16_t, 4>(odd, 0x1E0, 5, -2, p16);
        run<float, 3>(odd, 0x1C, 2, -3, {{nan, 0.5f, 2.0f}, {0.2f, 0.1f, 0.9f}});
    }
}

TEST(Adjustment_SelectiveColor, OtherChannelSetsCopyTheSourceAndProgressCompletes)
{
    // Lab (ids 9 to 11) is outside the sets this adjustment changes. The destination starts as a 1
    // x 1 RGB plane, so the checks also show that Process replaces its channel set and size before
    // copying.
    PixelPlane lab = makePlane(0xE00, -1, ISize(5, 5));
    fillChannel<std::uint8_t>(lab, 9, 77);
    PixelPlane out = makePlane(0x1C, -1, ISize(1, 1));
    Adjustment::ProcessingCaches caches;
    make({{SC::Reds, 0, 1}}, true).Process(lab, out, wholeRegions(0xE00, lab), 0, nullptr, caches);
    EXPECT_EQ(out.channels(), 0xE00u);
    EXPECT_EQ(readChannel<std::uint8_t>(out, 9)[3], 77);
    // Only red and alpha (id 13) are filled, green and blue stay at 0, so each pixel is pure red.
    // Taking all magenta out of Reds lifts green from 0 to 255, and alpha has to keep its 40. The
    // size is no multiple of 64, so progress must also add up to 1 with partial tiles at the
    // edges.
    PixelPlane p = makePlane(0x201C, -1, ISize(130, 70));
    fillChannel<std::uint8_t>(p, 2, 255);
    fillChannel<std::uint8_t>(p, 13, 40);
    ProgressData progress;
    make({{SC::Reds, 1, -1}}, true).Process(p, p, wholeRegions(0x201C, p), 0, &progress, caches);
    EXPECT_EQ(readChannel<std::uint8_t>(p, 3)[100], 255);
    EXPECT_EQ(readChannel<std::uint8_t>(p, 13)[100], 40);
    EXPECT_NEAR(progress.progress.load(), 1.0, 1e-9);
}

TEST(Adjustment_SelectiveColor, ProcessingFormat)
{
    const auto srgb = DataStorage::cManagerCMM_Profile::instance()->GetProfile(QStringLiteral("*sRGB"));
    const auto lab = DataStorage::cManagerCMM_Profile::instance()->GetProfile(QStringLiteral("*Lab"));
    struct Case {
        DataStorage::ChannelSet in, out;
        bool toSrgb;
    };
    // Lab input is turned into RGB and needs the sRGB profile with it; RGB and CMYK keep the
    // profile they came with. Alpha survives only on the way from Lab: 0x2E00 gives 0x201C, but
    // 0x201C gives 0x1C, and 0x61E0 loses both bits above the inks.
    for (const Case& c : {Case{0x2E00, 0x201C, true}, Case{0xE00, 0x1C, true}, Case{0x201C, 0x1C, false},
                          Case{0x61E0, 0x1E0, false}}) {
        DataStorage::ChannelSet set = c.in;
        int type = -2;
        // Each case starts from the Lab profile, so a profile left alone can be told from one
        // replaced by sRGB.
        Zenfa::CMM::cProfile::ptr_t profile = lab;
        SC().ProcessingFormat(set, type, profile);
        EXPECT_EQ(set, c.out);
        EXPECT_EQ(type, -2);
        EXPECT_EQ(profile, c.toSrgb ? srgb : lab);
    }
}

TEST(Adjustment_SelectiveColor, SavesLoadsAndCompares)
{
    SettingsMap map;
    SettingsGroupRW root(&map, QStringLiteral("Layer"));
    SC a = make({{SC::Greens, 1, 1.0f / 3}, {SC::Blacks, 3, -1}, {SC::Reds, 0, 0.5f}}, false);
    a.Save(root);
    // Amounts are stored as text with six significant digits, so one third does not survive a
    // round trip exactly.
    EXPECT_EQ(map.value(QStringLiteral("Layer/SelectiveColor/Greens/Magenta")).toString(), QStringLiteral("0.333333"));
    EXPECT_EQ(map.value(QStringLiteral("Layer/SelectiveColor/Blacks/Black")).toString(), QStringLiteral("-1"));
    EXPECT_EQ(map.value(QStringLiteral("Layer/SelectiveColor/Reds/Cyan")).toString(), QStringLiteral("0.5"));
    EXPECT_FALSE(map.value(QStringLiteral("Layer/SelectiveColor/Realtive")).toBool());
    SC loaded;
    loaded.Load(root);
    EXPECT_EQ(loaded.Params.Range(SC::Greens).Magenta, 0.333333f);
    EXPECT_FALSE(loaded.Params.Relative);
    // IsEqual compares without tolerance: 0.333333 read back differs from the 1/3 still held in a.
    // Putting the rounded number into a makes the two equal.
    EXPECT_FALSE(loaded.IsEqual(a));
    a.Params.Range(SC::Greens).Magenta = 0.333333f;
    EXPECT_TRUE(loaded.IsEqual(a));
    // A missing group gives the defaults; unparsable text gives 0.
    loaded.Load(SettingsGroupRO(&map, QStringLiteral("Elsewhere")));
    EXPECT_TRUE(loaded.IsEqual(SC()));
    // The object held Relative false and several amounts from the previous load, so this shows
    // that Load resets what it does not find instead of keeping old values.
    EXPECT_TRUE(loaded.Params.Relative);
    // The group is opened at its full nested path, because Load below starts at "Bad" and descends
    // into SelectiveColor/Reds itself.
    SettingsGroupRW bad(&map, QStringLiteral("Bad/SelectiveColor/Reds"));
    bad.setValue(QStringLiteral("Cyan"), QStringLiteral("lots"));
    bad.setValue(QStringLiteral("Black"), QStringLiteral("nan"));
    loaded.Load(SettingsGroupRO(&map, QStringLiteral("Bad")));
    EXPECT_EQ(loaded.Params.Range(SC::Reds).Cyan, 0.0f);
    SC withNan;
    withNan.Params.Range(SC::Blues).Yellow = std::nanf("");
    // NaN never equals itself, so an adjustment holding one is unequal even to itself. A shortcut
    // on object identity in IsEqual would change that.
    EXPECT_FALSE(withNan.IsEqual(withNan));
    SC other;
    other.Params.Relative = false;
    EXPECT_FALSE(other.IsEqual(SC()));
    EXPECT_EQ(SC::ColorRangeName(8), QStringLiteral("Blacks"));
    EXPECT_EQ(SC::ColorRangeName(9), QStringLiteral("Undefined"));
    EXPECT_EQ(SC::ColorRangeName(-1), QStringLiteral("Undefined"));
    // Clone hands over a raw pointer that the caller must delete, hence the unique_ptr.
    std::unique_ptr<Adjustment> copy(a.Clone());
    EXPECT_TRUE(copy->IsEqual(a));
    EXPECT_EQ(copy->TypeId(), 13);
    loaded.Params.Range(SC::Cyans).Cyan = 1;
    loaded.Reset();
    EXPECT_TRUE(loaded.IsEqual(SC()));
}

// A call over many 8-bit RGB pixels takes tables, a call over one tile the pixel loop: the bytes
// agree on a random picture, in both methods, for ranges that share amounts and ranges that do
// not, and for odd amounts.
TEST(Adjustment_SelectiveColor, LargeCallsGiveThePixelLoopsBytes)
{
    // 512 x 512 is 262144 pixels, against 4096 in one 64 x 64 tile. The whole-picture call has to
    // stay large enough to take the tables, or both sides would run the same loop and the
    // comparison would prove nothing.
    constexpr int side = 512;
    std::mt19937 rng(11);
    PixelPlane src = makePlane(0x1C, -1, ISize(side, side));
    for (std::uint32_t id : {2u, 3u, 4u}) {
        std::vector<std::uint8_t> v(std::size_t(side) * side);
        for (std::uint8_t& e : v)
            e = std::uint8_t(rng());
        // The first row holds the grays and the first column the pure and half primaries.
        for (int x = 0; x < 256; ++x)
            v[std::size_t(x)] = std::uint8_t(x);
        // The bits of y switch the channels on: red is bit 0, green bit 1, blue bit 2. Row 3
        // therefore begins with yellow and row 7 with white.
        for (int y = 1; y < 8; ++y)
            v[std::size_t(y) * side] = std::uint8_t(((y >> (id - 2)) & 1) * 255);
        writeChannel(src, id, v);
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The first set gives a few ranges amounts of their own. The second repeats the same cyan and
    // black in all nine ranges and adds one single amount to two of them. The third holds NaN and
    // amounts far beyond 1.
    const std::vector<std::vector<Amount>> cases = {
        {{0, 0, 0.2f}, {0, 1, -0.3f}, {0, 2, 0.5f}, {0, 3, -0.1f}, {6, 0, -0.4f}, {6, 3, 0.3f}, {7, 1, 0.25f},
         {7, 2, -0.6f}, {7, 3, 0.05f}},
        {{0, 0, 0.3f}, {1, 0, 0.3f}, {2, 0, 0.3f}, {3, 0, 0.3f}, {4, 0, 0.3f}, {5, 0, 0.3f}, {6, 0, 0.3f},
         {7, 0, 0.3f}, {8, 0, 0.3f}, {0, 3, -0.4f}, {1, 3, -0.4f}, {2, 3, -0.4f}, {3, 3, -0.4f},
         {4, 3, -0.4f}, {5, 3, -0.4f}, {6, 3, -0.4f}, {7, 3, -0.4f}, {8, 3, -0.4f}, {3, 1, 1.0f}, {8, 2, -1.0f}},
        {{1, 0, nan}, {4, 1, 1e30f}, {4, 3, -5.0f}, {2, 2, -1e30f}, {5, 3, nan}},
    };
    for (const auto& amounts : cases)
        for (bool relative : {true, false}) {
            const SC a = make(amounts, relative);
            Adjustment::ProcessingCaches caches;
            PixelPlane whole = src;
            a.Process(whole, whole, wholeRegions(0x1C, whole), 0, nullptr, caches);
            // The tiles are processed in place in a second copy. They must cover the picture
            // without overlapping, since a pixel visited twice would be adjusted twice.
            PixelPlane tiles = src;
            for (int y = 0; y < side; y += 64)
                for (int x = 0; x < side; x += 64)
                    a.Process(tiles, tiles, DataStorage::ChannelRegions(0x1C, listOf(IRect(x, y, x + 64, y + 64))), 0,
                              nullptr, caches);
            for (std::uint32_t id : {2u, 3u, 4u})
                ASSERT_EQ(readChannel<std::uint8_t>(whole, id), readChannel<std::uint8_t>(tiles, id))
                    << "case " << (&amounts - cases.data()) << " relative " << relative << " channel " << id;
        }
}
