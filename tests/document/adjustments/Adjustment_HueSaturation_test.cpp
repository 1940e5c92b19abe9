// Hue and saturation: the table of changes against the range weighting in double precision,
// pixels against an HSI reference, the worked values, the shared cache record, the format and
// the record.

#include "document/adjustments/Adjustment_HueSaturation.h"
#include "document/adjustments/ArcCosineLanes.h"
#include "document/adjustments/CosineLanes.h"
#include "document/adjustments/LibraryLanes.h"

#include "colour/ProfileRegistry.h"
#include "document/AdjustLayer.h"
#include "document/DocumentData.h"
#include "document/adjustments/AdjustmentFixtures.h"
#include "document/adjustments/Adjustment_BrightnessContrast.h"
#include "frame/ProgressData.h"
#include "frame/SettingsGroup.h"
#include "frame/SettingsMap.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <tuple>
#include <utility>

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace adjtest;
using DataStorage::ProgressData;

namespace {

using HS = Adjustment_HueSaturation;
constexpr double kPi = 3.14159265358979323846;

std::vector<std::array<float, 3>> run(const HS& a, const std::vector<std::array<float, 3>>& px,
                                      HS::ProcessingCaches* shared = nullptr)
{
    PixelPlane p = makePlane(0x1C, -3, ISize(int(px.size()), 1));
    writePixels(p, 2, px);
    HS::ProcessingCaches own;
    a.Process(p, p, wholeRegions(0x1C, p), 0, nullptr, shared ? *shared : own);
    return readPixels<float, 3>(p, 2);
}

HS master(float hue, float sat, float light)
{
    HS a;
    a.Params.Entries[0].Hue = hue;
    a.Params.Entries[0].Saturation = sat;
    a.Params.Entries[0].Lightness = light;
    return a;
}

void expectNear(const std::array<float, 3>& got, const std::array<float, 3>& want, float tol = 1e-5f)
{
    for (std::size_t c = 0; c < 3; ++c)
        EXPECT_NEAR(got[c], want[c], tol) << c;
}

// The weight of a range at a table angle in double precision, the points unwrapped.
double weightAt(const HS::Entry& e, double a)
{
    double p0 = e.pH0, p1 = e.pH1, p2 = e.pH2, p3 = e.pH3;
    if (p1 <= p0)
        p1 += 2 * kPi;
    if (p2 <= p1)
        p2 += 2 * kPi;
    if (p3 <= p2)
        p3 += 2 * kPi;
    const double x = a < p0 ? a + 2 * kPi : a;
    if (x > p0 && x < p1)
        return (x - p0) / (p1 - p0);
    if (x >= p1 && x <= p2)
        return 1;
    if (x > p2 && x < p3)
        return (p3 - x) / (p3 - p2);
    return 0;
}

// HSI to RGB in double precision, by thirds of the circle.
std::array<double, 3> hsiToRgb(double h, double s, double i)
{
    auto high = [&](double x) { return (1 + s * std::cos(x) / std::cos(kPi / 3 - x)) * i; };
    double r, g, b;
    if (h <= 2 * kPi / 3) {
        b = (1 - s) * i;
        r = high(h);
        g = 3 * i - r - b;
    } else if (h <= 4 * kPi / 3) {
        r = (1 - s) * i;
        g = high(h - 2 * kPi / 3);
        b = 3 * i - r - g;
    } else {
        g = (1 - s) * i;
        b = high(h - 4 * kPi / 3);
        r = 3 * i - g - b;
    }
    return {std::clamp(r, 0.0, 1.0), std::clamp(g, 0.0, 1.0), std::clamp(b, 0.0, 1.0)};
}

} // namespace

TEST(Adjustment_HueSaturation, DefaultRecordLeavesPixelsBitIdentical)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-0.5f, 1.5f);
    std::vector<std::array<float, 3>> px(500);
    for (auto& p : px)
        p = {u(rng), u(rng), u(rng)};
    px[0] = {std::nanf(""), 0.5f, std::numeric_limits<float>::infinity()};
    const auto out = run(HS(), px);
    EXPECT_EQ(std::memcmp(out.data(), px.data(), px.size() * sizeof(px[0])), 0);
}

TEST(Adjustment_HueSaturation, WorkedValues)
{
    // Gray pixels: a hue rotation leaves them, a lightness change shifts all three.
    expectNear(run(master(1.0f, 0, 0), {{0.4f, 0.4f, 0.4f}})[0], {0.4f, 0.4f, 0.4f});
    expectNear(run(master(0, 0, 0.25f), {{0.4f, 0.4f, 0.4f}})[0], {0.65f, 0.65f, 0.65f});
    // Saturation -1 gives gray at the intensity.
    expectNear(run(master(0, -1, 0), {{0.9f, 0.3f, 0.0f}})[0], {0.4f, 0.4f, 0.4f});
    // Lightness 1: gray turns white, red stays red.
    const auto l1 = run(master(0, 0, 1), {{0.4f, 0.4f, 0.4f}, {1, 0, 0}});
    expectNear(l1[0], {1, 1, 1});
    expectNear(l1[1], {1, 0, 0});
    // Black at Lightness 0.5 turns red (saturation 1, hue 0).
    expectNear(run(master(0, 0, 0.5f), {{0, 0, 0}})[0], {1, 0, 0});
    // A third of a turn maps red to green.
    expectNear(run(master(float(2 * kPi / 3), 0, 0), {{1, 0, 0}})[0], {0, 1, 0});
}

TEST(Adjustment_HueSaturation, RangeWeightsAndTableEntries)
{
    HS reds;
    reds.Params.Entries[1].Lightness = 0.2f;
    // Full weight within 15 degrees of red, fading to nothing at 45.
    auto hueOf = [](double deg) {
        const double h = deg * kPi / 180;
        const auto v = hsiToRgb(h < 0 ? h + 2 * kPi : h, 0.3, 0.3);
        return std::array<float, 3>{float(v[0]), float(v[1]), float(v[2])};
    };
    const std::vector<std::array<float, 3>> px = {hueOf(0), hueOf(14), hueOf(-14), hueOf(30), hueOf(50), hueOf(180)};
    const auto out = run(reds, px);
    auto intensity = [](const std::array<float, 3>& p) { return (double(p[0]) + p[1] + p[2]) / 3; };
    EXPECT_NEAR(intensity(out[0]), 0.5, 1e-5);
    EXPECT_NEAR(intensity(out[1]), 0.5, 1e-5);
    EXPECT_NEAR(intensity(out[2]), 0.5, 1e-5);
    // Halfway down the falling edge, up to the table's step of 360 / 1024 degrees.
    EXPECT_NEAR(intensity(out[3]), 0.4, 3e-3);
    EXPECT_EQ(std::memcmp(&out[4], &px[4], sizeof(px[4])), 0);
    EXPECT_EQ(std::memcmp(&out[5], &px[5], sizeof(px[5])), 0);

    // Entry 640 is the blues range's second point: full weight.
    HS::sPrecalcParams table;
    table.Params.Entries[5].Saturation = 0.5f;
    table.Build();
    EXPECT_EQ(table.Table[640][1], 0.5f);

    // Every entry against the weighting in double, for random records with wrapped points.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> change(-1.0f, 1.0f), angle(float(-kPi), float(kPi));
    for (int round = 0; round < 20; ++round) {
        HS::sPrecalcParams t;
        for (std::size_t i = 0; i < 7; ++i) {
            auto& e = t.Params.Entries[i];
            e.Hue = change(rng) * 0.5f;
            e.Saturation = change(rng);
            e.Lightness = std::size_t(round % 3) == i % 3 ? 0.0f : change(rng);
            if (round > 10 && i > 0) {
                float p[4] = {angle(rng), angle(rng), angle(rng), angle(rng)};
                std::sort(p, p + 4);
                const int shift = round % 4;
                e.pH0 = p[shift % 4];
                e.pH1 = p[(shift + 1) % 4];
                e.pH2 = p[(shift + 2) % 4];
                e.pH3 = p[(shift + 3) % 4];
            }
        }
        t.Build();
        for (int k = 0; k <= 1024; ++k) {
            const double a = k * 2 * kPi / 1024 - kPi;
            double s = t.Params.Entries[0].Saturation, l = t.Params.Entries[0].Lightness;
            double hue = t.Params.Entries[0].Hue;
            for (std::size_t i = 1; i < 7; ++i) {
                if (t.Params.Entries[i].isNeutral())
                    continue;
                const double w = weightAt(t.Params.Entries[i], a);
                hue += w * t.Params.Entries[i].Hue;
                s += w * t.Params.Entries[i].Saturation;
                l += w * t.Params.Entries[i].Lightness;
            }
            ASSERT_NEAR(t.Table[std::size_t(k)][1], s, 1e-4) << round << " " << k;
            ASSERT_NEAR(t.Table[std::size_t(k)][2], l, 1e-4) << round << " " << k;
            // The hue change may be wrapped by whole turns.
            ASSERT_NEAR(std::remainder(t.Table[std::size_t(k)][0] - hue, 2 * kPi), 0.0, 1e-4) << round << " " << k;
        }
    }
}

TEST(Adjustment_HueSaturation, PixelsAgainstTheHsiReference)
{
    std::mt19937 rng(29);
    std::uniform_real_distribution<float> u(0.0f, 1.0f), d(-0.7f, 0.7f);
    double worst = 0;
    for (int round = 0; round < 10; ++round) {
        const HS a = master(d(rng) * 4, d(rng), d(rng) * 0.5f);
        std::vector<std::array<float, 3>> px(400);
        for (auto& p : px)
            p = {u(rng), u(rng), u(rng)};
        const auto out = run(a, px);
        const auto& m = a.Params.Entries[0];
        for (std::size_t n = 0; n < px.size(); ++n) {
            const double R = px[n][0], G = px[n][1], B = px[n][2];
            const double I = (R + G + B) / 3;
            const double num = 2 * R - G - B, den = std::sqrt(2 * ((G - B) * (G - B) + (R - G) * (R - G) + (R - B) * (R - B)));
            double H = den > 0 ? std::acos(std::clamp(num / den, -1.0, 1.0)) : 0;
            if (den > 0 && B > G)
                H = 2 * kPi - H;
            const double mn = std::min({R, G, B});
            const double S = mn > 0 ? 1 - mn / I : 1;
            double h = H + m.Hue;
            if (h > 2 * kPi)
                h -= 2 * kPi;
            if (h < 0)
                h += 2 * kPi;
            const auto want = hsiToRgb(h, std::clamp(std::sqrt(S) * m.Saturation + S, 0.0, 1.0),
                                       std::clamp(m.Lightness + I, 0.0, 1.0));
            for (std::size_t c = 0; c < 3; ++c)
                worst = std::max(worst, std::fabs(out[n][c] - want[c]));
        }
    }
    std::printf("largest difference against the HSI reference: %.6g\n", worst);
    // Single-precision arc cosines near a cosine of +-1 dominate the difference.
    EXPECT_LE(worst, 1e-3);
}

TEST(Adjustment_HueSaturation, OddSamplesStayInTheTable)
{
    EXPECT_EQ(HS::tableIndex(std::nanf("")), 0);
    EXPECT_EQ(HS::tableIndex(6.2831855f), 1024);
    EXPECT_EQ(HS::toHsi(std::nanf(""), 0, 1)[0], 0.0f);
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(HS::toHsi(inf, 0, 0)[0], 0.0f);
    // Whole pixels with NaN and infinities run through a changing record without a fault.
    const auto out = run(master(1, 0.5f, 0.1f), {{std::nanf(""), 0, 1}, {inf, 0, 0}, {-inf, inf, 0.5f}});
    EXPECT_EQ(out.size(), 3u);
}

TEST(Adjustment_HueSaturation, CacheRecordScratchPlaneAndAlphaOnlyRegions)
{
    HS::ProcessingCaches caches;
    EXPECT_FALSE(HS::sPrecalcParams::Get(caches, QStringLiteral("HueSaturation"), false));
    run(master(0, 0, 0.1f), {{0.2f, 0.3f, 0.4f}, {0, 0, 0}}, &caches);
    const auto record = HS::sPrecalcParams::Get(caches, QStringLiteral("HueSaturation"), false);
    ASSERT_TRUE(record);
    EXPECT_FLOAT_EQ(record->Table[17][2], 0.1f);
    const auto* scratch = static_cast<PixelPlane*>(caches.caches[0][QStringLiteral("HSL_Data_Float")].get());
    ASSERT_TRUE(scratch);
    EXPECT_EQ(scratch->size().width, 2);
    EXPECT_EQ(scratch->channelType(0), -3);
    // A second adjustment through the same cache rebuilds the shared record.
    run(master(0, 0, -0.1f), {{0.2f, 0.3f, 0.4f}}, &caches);
    EXPECT_FLOAT_EQ(record->Table[17][2], -0.1f);
    EXPECT_EQ(scratch->size().width, 1);

    // Regions naming only alpha rewrite colour from the source; alpha is copied.
    PixelPlane src = makePlane(0x201C, -3, ISize(3, 2));
    for (std::uint32_t id : {2u, 3u, 4u})
        fillChannel<float>(src, id, 0.5f);
    fillChannel<float>(src, 13, 0.25f);
    PixelPlane dst = makePlane(0x201C, -3, ISize(3, 2));
    ProgressData progress;
    master(0, 0, 0.2f).Process(src, dst, wholeRegions(0x2000, src), 0, &progress, caches);
    EXPECT_NEAR(readChannel<float>(dst, 2)[0], 0.7f, 1e-5);
    EXPECT_EQ(readChannel<float>(dst, 13)[0], 0.25f);
    EXPECT_NEAR(progress.progress.load(), 1.0, 1e-6);
}

TEST(Adjustment_HueSaturation, ProcessingFormat)
{
    const auto srgb = DataStorage::cManagerCMM_Profile::instance()->GetProfile(QStringLiteral("*sRGB"));
    for (auto [in, out] : {std::pair<DataStorage::ChannelSet, DataStorage::ChannelSet>{0x2E00, 0x1C},
                           {0x201C, 0x201C}, {0x2002, 0x1C}}) {
        DataStorage::ChannelSet set = in;
        int type = -1;
        Zenfa::CMM::cProfile::ptr_t profile;
        HS().ProcessingFormat(set, type, profile);
        EXPECT_EQ(set, out);
        EXPECT_EQ(type, -3);
        EXPECT_EQ(profile, srgb);
    }
}

TEST(Adjustment_HueSaturation, SavesLoadsAndCompares)
{
    SettingsMap map;
    SettingsGroupRW root(&map, QStringLiteral("Layer"));
    HS greens;
    greens.Params.Entries[3].Saturation = 0.3f;
    greens.Params.Entries[3].pH1 = -1.0f;
    greens.Save(root);
    EXPECT_EQ(map.value(QStringLiteral("Layer/HueSaturation/Params/size")).toInt(), 1);
    EXPECT_EQ(map.value(QStringLiteral("Layer/HueSaturation/Params/1/Model")).toInt(), 3);
    HS loaded;
    loaded.Load(root);
    EXPECT_TRUE(loaded.IsEqual(greens));
    EXPECT_FALSE(loaded.IsEqual(HS()));
    // Within 1e-6 is equal, NaN never.
    HS close = greens;
    close.Params.Entries[3].Saturation += 5e-7f;
    EXPECT_TRUE(close.IsEqual(greens));
    close.Params.Entries[6].pH2 = std::nanf("");
    EXPECT_FALSE(close.IsEqual(close));
    // "Model" 7 ends the reading; elements before it count.
    {
        SettingsGroupRW g(&map, QStringLiteral("Seven/HueSaturation"));
        SettingsArrayRW arr(g, QStringLiteral("Params"), 3);
        arr.setArrayIndex(0);
        arr.setValue(QStringLiteral("Model"), 1);
        arr.setValue(QStringLiteral("Hue"), 0.5);
        arr.setArrayIndex(1);
        arr.setValue(QStringLiteral("Model"), 7);
        arr.setArrayIndex(2);
        arr.setValue(QStringLiteral("Model"), 2);
        arr.setValue(QStringLiteral("Hue"), 0.5);
    }
    HS seven;
    seven.Load(SettingsGroupRO(&map, QStringLiteral("Seven")));
    EXPECT_EQ(seven.Params.Entries[1].Hue, 0.5f);
    EXPECT_EQ(seven.Params.Entries[2].Hue, 0.0f);
    // Missing points keep the entry's values.
    EXPECT_EQ(seven.Params.Entries[1].pH0, HS().Params.Entries[1].pH0);
    // A stored count far beyond the elements ends at the first missing one, at once.
    map.setValue(QStringLiteral("Huge/HueSaturation/Params/size"), 2147483647);
    map.setValue(QStringLiteral("Huge/HueSaturation/Params/1/Model"), 4);
    map.setValue(QStringLiteral("Huge/HueSaturation/Params/1/Lightness"), 0.25);
    map.setValue(QStringLiteral("Huge/HueSaturation/Params/3/Model"), 5);
    map.setValue(QStringLiteral("Huge/HueSaturation/Params/3/Lightness"), 0.5);
    HS huge;
    huge.Load(SettingsGroupRO(&map, QStringLiteral("Huge")));
    EXPECT_EQ(huge.Params.Entries[4].Lightness, 0.25f);
    EXPECT_EQ(huge.Params.Entries[5].Lightness, 0.0f);
    EXPECT_TRUE(huge.Params.Entries[0].isNeutral());
    seven.Reset();
    EXPECT_TRUE(seven.IsEqual(HS()));
    std::unique_ptr<Adjustment> copy(greens.Clone());
    EXPECT_TRUE(copy->IsEqual(greens));
    EXPECT_EQ(copy->TypeId(), 4);
}

TEST(Adjustment_HueSaturation, GrayDocumentResetsTheLayersRecordAtValidation)
{
    DocumentData gray;
    gray.SetSize(ISize(8, 8));
    gray.SetChannelSet(0x2002);
    gray.SetDataType(DataStorage::TypeU8);

    auto* hs = new HS;
    hs->Params.Entries[0].Hue = 1.0f;
    AdjustLayer hueLayer;
    const Adjustment::ptr_t shared(hs);
    hueLayer.SetAdjustment(shared);
    hueLayer.Validate(gray, false);
    ASSERT_TRUE(hueLayer.GetAdjustment());
    EXPECT_TRUE(hueLayer.GetAdjustment()->IsEqual(HS()));
    // The holder's reset is on its own copy; whoever shared the record keeps it.
    EXPECT_EQ(hs->Params.Entries[0].Hue, 1.0f);

    auto* bc = new Adjustment_BrightnessContrast;
    bc->Params.Brightness = 40;
    AdjustLayer bcLayer;
    bcLayer.SetAdjustment(Adjustment::ptr_t(bc));
    bcLayer.Validate(gray, false);
    EXPECT_EQ(bcLayer.GetAdjustment().get(), bc);
    EXPECT_FALSE(bcLayer.GetAdjustment()->IsEqual(Adjustment_BrightnessContrast()));
}

// The plane goes four pixels at a time: every pixel holds the bits of toHsi, the table entry of
// its hue and fromHsi (or itself where the entry changes nothing), for changes of the master and
// of ranges alone, on random pixels and on grays, primaries, signed zeros and out-of-range,
// infinite and NaN samples.
TEST(Adjustment_HueSaturation, PlanePixelsAreThePixelStepsBits)
{
    std::mt19937 rng(13);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const float odd[] = {0.0f, -0.0f, 1.0f, 0.5f, 1e-30f, 1.5f, -0.25f, inf, nan};
    std::vector<std::array<float, 3>> px;
    for (float a : odd)
        for (float b : odd)
            px.push_back({a, b, 0.25f});
    // Blue a hair above green under full red: a hue that rounds to the top of the circle, which
    // an unchanged hue must carry back to 0.
    const float above = std::nextafter(0.5f, 1.0f);
    px.push_back({1.0f, 0.5f, above});
    ASSERT_EQ(HS::toHsi(1.0f, 0.5f, above)[0], 6.2831855f);
    while (px.size() % 4 != 1)
        px.push_back({0.6f, 0.6f, 0.6f});
    for (int i = 0; i < 3000; ++i) {
        const float r = u(rng);
        px.push_back(i % 7 == 0 ? std::array<float, 3>{r, u(rng), r} : std::array<float, 3>{r, u(rng), u(rng)});
    }
    auto same = [](float a, float b) { return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, 4) == 0; };
    std::vector<HS> cases = {master(0.5f, 0.2f, 0.0f), master(-2.5f, -0.6f, 0.3f), master(3.0f, 1.0f, -0.2f)};
    HS reds;
    reds.Params.Entries[1].Hue = 0.8f;
    reds.Params.Entries[1].Saturation = 0.4f;
    cases.push_back(reds);
    HS blues = master(0.0f, 0.0f, 0.1f);
    blues.Params.Entries[5].Lightness = -0.3f;
    blues.Params.Entries[5].Hue = -1.0f;
    cases.push_back(blues);
    // Both the eight-lane road (where the processor has AVX2) and the four-lane one.
    std::vector<std::pair<int, HS>> roads;
    for (int road : {0, 1})
        for (const HS& a : cases)
            roads.emplace_back(road, a);
    for (const auto& [road, a] : roads) {
        const AdjustmentRoad held(road);
        HS::ProcessingCaches caches;
        const auto out = run(a, px, &caches);
        const auto record = HS::sPrecalcParams::Get(caches, QStringLiteral("HueSaturation"), false);
        ASSERT_TRUE(record);
        for (std::size_t i = 0; i < px.size(); ++i) {
            const auto hsi = HS::toHsi(px[i][0], px[i][1], px[i][2]);
            const auto& change = record->Table[std::size_t(HS::tableIndex(hsi[0]))];
            const bool kept =
                std::fabs(change[0]) <= 1e-6f && std::fabs(change[1]) <= 1e-6f && std::fabs(change[2]) <= 1e-6f;
            const auto want = kept ? px[i] : HS::fromHsi(hsi[0], hsi[1], hsi[2], change);
            for (std::size_t c = 0; c < 3; ++c)
                ASSERT_TRUE(same(out[i][c], want[c]))
                    << "pixel " << px[i][0] << " " << px[i][1] << " " << px[i][2] << " channel " << c << ": "
                    << out[i][c] << " against " << want[c] << " road " << road;
        }
    }
}

// A plane of several tiles, whose whole-width tiles give runs of thousands of pixels and whose
// last tile column odd short ones, through two rectangles, in place and into a second plane:
// every pixel inside holds the pixel steps' bits and the scratch plane its stored hue,
// saturation and intensity; every pixel outside keeps the destination's own.
TEST(Adjustment_HueSaturation, LongRunsAndRectanglesAreThePixelStepsBits)
{
    const ISize size(150, 70);
    std::mt19937 rng(29);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    std::vector<std::array<float, 3>> px(std::size_t(size.width * size.height));
    for (std::size_t i = 0; i < px.size(); ++i) {
        const float r = u(rng);
        px[i] = i % 11 == 0 ? std::array<float, 3>{r, r, r} : std::array<float, 3>{r, u(rng), u(rng)};
    }
    px[4100] = {std::numeric_limits<float>::quiet_NaN(), 0.5f, 0.5f};
    RectList rects;
    rects.unite(IRect(0, 0, 150, 64));
    rects.unite(IRect(3, 64, 97, 70));
    auto inside = [&](int x, int y) { return y < 64 || (x >= 3 && x < 97); };
    auto same = [](float a, float b) { return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, 4) == 0; };
    HS reds;
    reds.Params.Entries[1].Hue = 0.8f;
    reds.Params.Entries[1].Saturation = 0.4f;
    std::vector<std::tuple<int, HS, bool>> runs;
    for (int road : {0, 1})
        for (const HS& a : {master(0.5f, 0.2f, 0.0f), reds, master(-1.5f, 0.3f, -0.1f)})
            for (bool inPlace : {true, false})
                runs.emplace_back(road, a, inPlace);
    for (const auto& [road, a, inPlace] : runs) {
        const AdjustmentRoad held(road);
        PixelPlane src = makePlane(0x1C, -3, size);
        writePixels(src, 2, px);
        PixelPlane other = makePlane(0x1C, -3, size);
        for (std::uint32_t id : {2u, 3u, 4u})
            fillChannel<float>(other, id, 0.125f);
        PixelPlane& dst = inPlace ? src : other;
        HS::ProcessingCaches caches;
        a.Process(src, dst, ChannelRegions(0x1C, rects), 0, nullptr, caches);
        const auto record = HS::sPrecalcParams::Get(caches, QStringLiteral("HueSaturation"), false);
        ASSERT_TRUE(record);
        const auto* scratch = static_cast<PixelPlane*>(caches.caches[0][QStringLiteral("HSL_Data_Float")].get());
        ASSERT_TRUE(scratch);
        const auto out = readPixels<float, 3>(dst, 2);
        const auto stored = readPixels<float, 3>(*scratch, 2);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                const std::size_t i = std::size_t(y * size.width + x);
                std::array<float, 3> want = inPlace ? px[i] : std::array<float, 3>{0.125f, 0.125f, 0.125f};
                if (inside(x, y)) {
                    const auto hsi = HS::toHsi(px[i][0], px[i][1], px[i][2]);
                    for (std::size_t c = 0; c < 3; ++c)
                        ASSERT_TRUE(same(stored[i][c], hsi[c])) << x << " " << y << " " << c;
                    const auto& change = record->Table[std::size_t(HS::tableIndex(hsi[0]))];
                    const bool kept = std::fabs(change[0]) <= 1e-6f && std::fabs(change[1]) <= 1e-6f &&
                                      std::fabs(change[2]) <= 1e-6f;
                    want = kept ? px[i] : HS::fromHsi(hsi[0], hsi[1], hsi[2], change);
                }
                for (std::size_t c = 0; c < 3; ++c)
                    ASSERT_TRUE(same(out[i][c], want[c]))
                        << "pixel " << x << " " << y << " channel " << c << ": " << out[i][c] << " against "
                        << want[c] << (inPlace ? " in place" : "") << " road " << road;
            }
    }
}

#if defined(__x86_64__) && defined(__GLIBC__)
#if defined(__SSE2__)
// The four-lane arc cosine holds the C library's bits wherever it is taken: on the ends and
// middle of the unit interval and their neighbours, both zeros, subnormals, the smallest
// arguments whose answer is pi/2 and their neighbours, NaN, and on every 4099th float of
// [-1, 1] (the whole interval was compared once, off line).
TEST(Adjustment_HueSaturation, ArcCosineLanesAreTheLibrarysBits)
{
    // On the library they follow the lanes must pass their own checks; elsewhere they stand aside.
    if (!libraryLanesApply(false))
        GTEST_SKIP() << "the C library's arc cosine is not the one the lanes follow";
    ASSERT_TRUE(arcCosineLanesMatchLibrary());
    std::vector<float> xs = {0.0f, -0.0f, 1.0f, -1.0f, std::numeric_limits<float>::denorm_min(),
                             -std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min(),
                             std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN()};
    for (float edge : {1.0f, 0.5f, 0.0f, 0x1p-26f, 0x1p-24f})
        for (float sign : {1.0f, -1.0f}) {
            float x = sign * edge;
            for (int k = 0; k < 8; ++k) {
                xs.push_back(x);
                x = std::nextafter(x, 0.0f);
            }
            x = sign * edge;
            for (int k = 0; k < 8 && std::fabs(x) <= 1.0f; ++k) {
                xs.push_back(x);
                x = std::nextafter(x, sign * 2.0f);
            }
        }
    for (std::uint32_t u = 0; u <= 0x3f800000u; u += 4099) {
        xs.push_back(floatOf(u));
        xs.push_back(floatOf(u | 0x80000000u));
    }
    while (xs.size() % 4 != 0)
        xs.push_back(0.25f);
    for (std::size_t i = 0; i < xs.size(); i += 4) {
        alignas(16) float got[4];
        _mm_store_ps(got, arcCosineLanes(_mm_loadu_ps(xs.data() + i)));
        for (std::size_t l = 0; l < 4; ++l) {
            const float want = std::acos(xs[i + l]);
            ASSERT_EQ(bitsOf(got[l]), bitsOf(want)) << "acos(" << xs[i + l] << "): " << got[l] << " against " << want;
        }
    }
}
#endif

// The many-float cosine holds the C library's bits: at both zeros, around 2^-12 and 0.75 (where
// the polynomials change), around the odd multiples of pi/4 (where the nearest quarter turn
// changes), at the ends of [-2.1, 2.1] and beyond them, on large, infinite and NaN values (which
// go through the library), and on every 4099th float of [-2.1, 2.1] (the whole interval was
// compared once, off line).
TEST(Adjustment_HueSaturation, CosinesAreTheLibrarysBits)
{
    if (!libraryLanesApply(true))
        GTEST_SKIP() << "the C library's cosine is not the one the lanes follow";
    ASSERT_TRUE(cosineLanesMatchLibrary());
    std::vector<float> xs = {0.0f,
                             -0.0f,
                             100.0f,
                             -1e6f,
                             std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::denorm_min()};
    std::vector<float> edges = {0x1p-12f, 0.75f, 2.1f};
    for (int k = 1; k <= 3; k += 2)
        edges.push_back(float(k * kPi / 4.0));
    for (float edge : edges)
        for (float sign : {1.0f, -1.0f}) {
            float down = sign * edge, up = sign * edge;
            for (int k = 0; k < 6; ++k) {
                xs.push_back(down);
                xs.push_back(up);
                down = std::nextafter(down, 0.0f);
                up = std::nextafter(up, sign * 4.0f);
            }
        }
    std::uint32_t end;
    const float top = 2.1f;
    std::memcpy(&end, &top, 4);
    for (std::uint32_t u = 0; u <= end; u += 4099)
        for (std::uint32_t sign : {0u, 0x80000000u}) {
            float f;
            const std::uint32_t b = u | sign;
            std::memcpy(&f, &b, 4);
            xs.push_back(f);
        }
    while (xs.size() % 4 != 0)
        xs.push_back(1.0f);
    std::vector<float> got = xs;
    cosinesOf(got.data(), int(got.size()));
    for (std::size_t i = 0; i < xs.size(); ++i) {
        const float want = std::cos(xs[i]);
        if (std::isnan(want))
            ASSERT_TRUE(std::isnan(got[i])) << "cos(" << xs[i] << ")";
        else
            ASSERT_EQ(bitsOf(got[i]), bitsOf(want)) << "cos(" << xs[i] << "): " << got[i] << " against " << want;
    }
}
#endif
