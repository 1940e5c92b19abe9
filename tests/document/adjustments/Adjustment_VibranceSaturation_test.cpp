// Vibrance and saturation: the worked values of the pixel step, random pixels against a
// double-precision reference, the format and the record.

#include "document/adjustments/Adjustment_VibranceSaturation.h"
#include "document/adjustments/LibraryLanes.h"
#include "document/adjustments/PowerLanes.h"

#include "colour/ProfileRegistry.h"
#include "document/adjustments/AdjustmentFixtures.h"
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
#include <vector>

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace adjtest;
using DataStorage::ProgressData;

namespace {

using VS = Adjustment_VibranceSaturation;

VS make(double v, double s)
{
    VS a;
    a.Vibrance = v;
    a.Saturation = s;
    return a;
}

std::vector<std::array<float, 3>> run(const VS& a, const std::vector<std::array<float, 3>>& px)
{
    PixelPlane p = makePlane(0x1C, -3, ISize(int(px.size()), 1));
    writePixels(p, 2, px);
    runInPlace(a, p, 0x1C);
    return readPixels<float, 3>(p, 2);
}

double saturationOf(const std::array<float, 3>& p)
{
    const double mx = std::max({p[0], p[1], p[2]}), mn = std::min({p[0], p[1], p[2]});
    return mx == 0 ? 0 : 1 - mn / mx;
}

double weightRef(double hh, double P, double Q)
{
    if (hh >= 0 && hh < 0.165) {
        const double k = hh / 0.165;
        return P * (1 - k * k);
    }
    if (hh < 0.3)
        return (hh - 0.165) / 0.135 * Q;
    if (hh < 0.5)
        return Q;
    if (hh < 0.67) {
        const double k = (hh - 0.5) / 0.17;
        return Q * (1 - k) + k;
    }
    if (hh < 0.85) {
        const double k = (hh - 0.67) / 0.18, e = 3 * k * k - 2 * k * k * k;
        return e * P + (1 - e);
    }
    return P;
}

// The pixel step in double precision.
std::array<double, 3> reference(double r, double g, double b, double v, double s)
{
    const double a = std::sqrt(std::fabs(v)), c = 1 - std::sqrt(std::fabs(1 - v)), m = std::fabs(s);
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
    double h = 0;
    if (d != 0)
        h = mx == r ? (g - b) / d + (b > g ? 6 : 0) : mx == g ? (b - r) / d + 2 : (r - g) / d + 4;
    const double s0 = mx == 0 ? 0 : 1 - mn / mx;
    double s1;
    if (v < 0) {
        const double q = std::sqrt(s0 * (1 - s0) * (1 - s0));
        const double M = (q * s0 + s0) * (1 - a) + (3 * s0 * s0 - 2 * s0 * s0 * s0) * a;
        s1 = (1 - a) * s0 + 0.5 * a * M;
    } else {
        const double A = 1 - std::pow(1 - s0, 2.5), B = 1 - std::pow(1 - s0, 1.5);
        const double w = std::min(std::fabs(h - 7), std::fabs(h - 1)) / 3;
        s1 = (1 - c) * s0 + c * (w * A + (1 - w) * B);
    }
    const double hh = h / 6;
    double s3;
    if (s >= 0) {
        const double E = weightRef(hh, 0.4 - 0.09 * s * s, 0.12 - 0.04 * s * s);
        const double u = s1 * (1 - s1) * (1 - s1);
        const double Y = (1 - s) * s1 + s * (s1 + std::pow(u, 1.2));
        const double Z = std::clamp(s1 * s1 * 2.5 * s + s1, 0.0, 1.0);
        s3 = std::clamp(Y * E + (1 - E) * Z, 0.0, 1.0);
    } else {
        const double s2 = std::clamp(s1, 0.0, 0.995);
        const double u = s2 * (1 - s2) * (1 - s2);
        const double X = std::fabs(s + 1) <= 1e-6 ? 0 : s2 - std::pow(u, 1 - m) * s2;
        const double Qv = std::pow(u, 1 - 0.9 * m);
        const double F = weightRef(hh, 0.4 * (1 - s * s), 0.1 * (1 - s * s));
        const double R = std::pow(F, 0.99 * s2 + 0.01);
        s3 = X * R + (1 - R) * (1 - std::sqrt(m)) * (Qv * s2 + s2);
    }
    const double s4 = std::clamp(s3, 0.0, 1.0);
    if (s4 == 0)
        return {mx, mx, mx};
    const double hc = h < 6 ? h : 0;
    const int i = int(hc);
    const double f = hc - i, p = (1 - s4) * mx, qq = (1 - s4 * f) * mx, tt = (1 - s4 * (1 - f)) * mx;
    switch (i) {
    case 0:
        return {mx, tt, p};
    case 1:
        return {qq, mx, p};
    case 2:
        return {p, mx, tt};
    case 3:
        return {p, qq, mx};
    case 4:
        return {tt, p, mx};
    default:
        return {mx, p, qq};
    }
}

} // namespace

TEST(Adjustment_VibranceSaturation, WorkedValues)
{
    std::mt19937 rng(2);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    std::vector<std::array<float, 3>> px(300);
    for (auto& p : px)
        p = {u(rng), u(rng), u(rng)};
    // 0/0 leaves pixels unchanged within single precision.
    const auto same = run(make(0, 0), px);
    for (std::size_t i = 0; i < px.size(); ++i)
        for (std::size_t c = 0; c < 3; ++c)
            ASSERT_NEAR(same[i][c], px[i][c], 1e-5f) << i;
    // Saturation -100 gives gray at max(r, g, b), for any vibrance.
    for (double v : {-100.0, 0.0, 37.0, 100.0}) {
        const auto gray = run(make(v, -100), px);
        for (std::size_t i = 0; i < px.size(); ++i) {
            const float mx = std::max({px[i][0], px[i][1], px[i][2]});
            ASSERT_EQ(gray[i], (std::array<float, 3>{mx, mx, mx})) << v << " " << i;
        }
    }
    // Gray pixels stay.
    for (auto [v, s] : {std::pair{100.0, 100.0}, {-100.0, 50.0}, {30.0, -60.0}})
        EXPECT_EQ(run(make(v, s), {{0.3f, 0.3f, 0.3f}})[0], (std::array<float, 3>{0.3f, 0.3f, 0.3f}));
    // Vibrance 100 on blue (hue 4) and on yellow (hue 1), saturation 0.4 at first.
    const auto lifted = run(make(100, 0), {{0.48f, 0.48f, 0.8f}, {0.8f, 0.8f, 0.48f}});
    EXPECT_NEAR(saturationOf(lifted[0]), 1 - std::pow(0.6, 2.5), 1e-5);
    EXPECT_NEAR(saturationOf(lifted[1]), 1 - std::pow(0.6, 1.5), 1e-5);
}

TEST(Adjustment_VibranceSaturation, HueSixConvertsBackAsZeroAndOddSamplesStayDefined)
{
    // The largest float below 1 as blue over red 1: h = (g - b) / d + 6 rounds to 6.0.
    const float b = std::nextafter(1.0f, 0.0f) * 1e-8f;
    const auto q = VS::pixel(1.0f, 0.0f, b, 0.0f, 0.0f);
    EXPECT_EQ(q[0], 1.0f);
    EXPECT_LE(q[2], 1e-6f);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const auto out = run(make(50, 50), {{nan, 0, 0.5f}, {inf, 0, 0}, {-inf, 0.5f, 0.2f}});
    EXPECT_EQ(out.size(), 3u);
}

TEST(Adjustment_VibranceSaturation, RandomPixelsAgainstTheDoubleReference)
{
    std::mt19937 rng(41);
    std::uniform_real_distribution<float> u(0.0f, 1.0f), p(-100.0f, 100.0f);
    double worst = 0;
    for (int round = 0; round < 20; ++round) {
        const double v = round == 0 ? 0.0 : double(p(rng)), s = round == 1 ? 0.0 : double(p(rng));
        std::vector<std::array<float, 3>> px(300);
        for (auto& q : px)
            q = {u(rng), u(rng), u(rng)};
        const auto out = run(make(v, s), px);
        for (std::size_t i = 0; i < px.size(); ++i) {
            const auto want = reference(px[i][0], px[i][1], px[i][2], float(v / 100), float(s / 100));
            for (std::size_t c = 0; c < 3; ++c)
                worst = std::max(worst, std::fabs(out[i][c] - want[c]));
        }
    }
    std::printf("largest difference against the double reference: %.6g\n", worst);
    EXPECT_LE(worst, 1e-4);
}

TEST(Adjustment_VibranceSaturation, AlphaProgressAndFormat)
{
    PixelPlane src = makePlane(0x201C, -3, ISize(70, 3));
    fillChannel<float>(src, 2, 0.8f);
    fillChannel<float>(src, 13, 0.5f);
    PixelPlane dst = makePlane(0x201C, -3, ISize(70, 3));
    ProgressData progress;
    Adjustment::ProcessingCaches caches;
    make(0, -100).Process(src, dst, wholeRegions(0x2000, src), 0, &progress, caches);
    EXPECT_EQ(readChannel<float>(dst, 3)[0], 0.8f);
    EXPECT_EQ(readChannel<float>(dst, 13)[0], 0.5f);
    EXPECT_NEAR(progress.progress.load(), 1.0, 1e-9);

    const auto srgb = DataStorage::cManagerCMM_Profile::instance()->GetProfile(QStringLiteral("*sRGB"));
    for (auto [in, out] : {std::pair<DataStorage::ChannelSet, DataStorage::ChannelSet>{0x2E00, 0x201C},
                           {0x401C, 0x401C}, {0xE00, 0x1C}}) {
        DataStorage::ChannelSet set = in;
        int type = -1;
        Zenfa::CMM::cProfile::ptr_t profile;
        VS().ProcessingFormat(set, type, profile);
        EXPECT_EQ(set, out);
        EXPECT_EQ(type, -3);
        EXPECT_EQ(profile, srgb);
    }
}

TEST(Adjustment_VibranceSaturation, SavesLoadsAndCompares)
{
    SettingsMap map;
    SettingsGroupRW root(&map, QStringLiteral("Layer"));
    make(12.5, -40).Save(root);
    EXPECT_EQ(map.value(QStringLiteral("Layer/VibranceSaturation/Vibrance")).toDouble(), 12.5);
    VS loaded;
    loaded.Load(root);
    EXPECT_TRUE(loaded.IsEqual(make(12.5, -40)));
    EXPECT_FALSE(loaded.IsEqual(make(12.5, -40.000000001)));
    EXPECT_FALSE(make(std::nan(""), 0).IsEqual(make(std::nan(""), 0)));
    loaded.Load(SettingsGroupRO(&map, QStringLiteral("Elsewhere")));
    EXPECT_TRUE(loaded.IsEqual(make(0, 0)));
    loaded.Vibrance = 4;
    loaded.Reset();
    EXPECT_TRUE(loaded.IsEqual(make(0, 0)));
    std::unique_ptr<Adjustment> copy(make(3, 4).Clone());
    EXPECT_TRUE(copy->IsEqual(make(3, 4)));
    EXPECT_EQ(copy->TypeId(), 3);
}

// The plane goes four pixels at a time: every pixel holds the bits of the pixel step, for both
// signs of each amount, saturation -100, and samples at the edges (signed zeros, equal channels,
// out of range, infinite and NaN).
TEST(Adjustment_VibranceSaturation, PlanePixelsAreThePixelStepsBits)
{
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const float odd[] = {0.0f, -0.0f, 1.0f, 0.5f, 1e-30f, 0.995f, 1.5f, -0.25f, inf, -inf, nan};
    std::vector<std::array<float, 3>> px;
    for (float a : odd)
        for (float b : odd)
            px.push_back({a, b, 0.5f});
    for (float a : odd)
        px.push_back({0.25f, 0.75f, a});
    while (px.size() % 4 != 3)
        px.push_back({0.1f, 0.2f, 0.3f});
    for (int i = 0; i < 2000; ++i) {
        const float r = u(rng);
        // Ties between channels choose their hue by the order of the comparisons.
        px.push_back(i % 5 == 0 ? std::array<float, 3>{r, r, u(rng)} : std::array<float, 3>{r, u(rng), u(rng)});
    }
    auto same = [](float a, float b) { return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, 4) == 0; };
    // Both the eight-lane road (where the processor has AVX2) and the four-lane one.
    std::vector<std::tuple<int, double, double>> runs;
    for (int road : {0, 1})
        for (auto [v, s] : {std::pair{40.0, 10.0}, {-60.0, 35.0}, {75.0, -45.0}, {-20.0, -80.0}, {0.0, -100.0},
                            {100.0, 100.0}, {-100.0, 0.0}, {250.0, -150.0}})
            runs.emplace_back(road, v, s);
    for (const auto& [road, v, s] : runs) {
        const AdjustmentRoad held(road);
        const auto out = run(make(v, s), px);
        for (std::size_t i = 0; i < px.size(); ++i) {
            const auto want = VS::pixel(px[i][0], px[i][1], px[i][2], float(v / 100.0), float(s / 100.0));
            for (std::size_t c = 0; c < 3; ++c)
                ASSERT_TRUE(same(out[i][c], want[c]))
                    << "amounts " << v << " " << s << " pixel " << px[i][0] << " " << px[i][1] << " " << px[i][2]
                    << " channel " << c << ": " << out[i][c] << " against " << want[c] << " road " << road;
        }
    }
}

// A plane of several tiles, whose whole-width tiles give runs of thousands of pixels and whose
// last tile column odd short ones, through two rectangles, in place and into a second plane,
// for both signs of each amount and saturation -100: every pixel inside holds the pixel step's
// bits, every pixel outside the destination's own.
TEST(Adjustment_VibranceSaturation, LongRunsAndRectanglesAreThePixelStepsBits)
{
    const ISize size(150, 70);
    std::mt19937 rng(31);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    std::vector<std::array<float, 3>> px(std::size_t(size.width * size.height));
    for (std::size_t i = 0; i < px.size(); ++i) {
        const float r = u(rng);
        px[i] = i % 9 == 0 ? std::array<float, 3>{r, r, u(rng)} : std::array<float, 3>{r, u(rng), u(rng)};
    }
    px[4100] = {std::numeric_limits<float>::quiet_NaN(), 0.5f, 0.5f};
    px[4101] = {0.3f, 0.3f, 0.3f};
    RectList rects;
    rects.unite(IRect(0, 0, 150, 64));
    rects.unite(IRect(3, 64, 97, 70));
    auto inside = [&](int x, int y) { return y < 64 || (x >= 3 && x < 97); };
    auto same = [](float a, float b) { return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, 4) == 0; };
    std::vector<std::tuple<int, double, double, bool>> runs;
    for (int road : {0, 1})
        for (auto [v, s] : {std::pair{40.0, 10.0}, {-60.0, 35.0}, {75.0, -45.0}, {-20.0, -80.0}, {0.0, -100.0}})
            for (bool inPlace : {true, false})
                runs.emplace_back(road, v, s, inPlace);
    for (const auto& [road, v, s, inPlace] : runs) {
        const AdjustmentRoad held(road);
        PixelPlane src = makePlane(0x1C, -3, size);
        writePixels(src, 2, px);
        PixelPlane other = makePlane(0x1C, -3, size);
        for (std::uint32_t id : {2u, 3u, 4u})
            fillChannel<float>(other, id, 0.125f);
        PixelPlane& dst = inPlace ? src : other;
        VS::ProcessingCaches caches;
        make(v, s).Process(src, dst, ChannelRegions(0x1C, rects), 0, nullptr, caches);
        const auto out = readPixels<float, 3>(dst, 2);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                const std::size_t i = std::size_t(y * size.width + x);
                const auto want =
                    inside(x, y) ? VS::pixel(px[i][0], px[i][1], px[i][2], float(v / 100.0), float(s / 100.0))
                                 : (inPlace ? px[i] : std::array<float, 3>{0.125f, 0.125f, 0.125f});
                for (std::size_t c = 0; c < 3; ++c)
                    ASSERT_TRUE(same(out[i][c], want[c]))
                        << "amounts " << v << " " << s << " pixel " << x << " " << y << " channel " << c << ": "
                        << out[i][c] << " against " << want[c] << (inPlace ? " in place" : "") << " road "
                        << road;
            }
    }
}

#if defined(__x86_64__) && defined(__GLIBC__)
// Per exponent, the floats of [0, 1] whose powers fall nearest to halfway between two floats
// (found over the whole interval): the first to change under the slightest error in the steps.
static const std::vector<std::pair<float, std::vector<std::uint32_t>>>& hardPowers()
{
    static const std::vector<std::pair<float, std::vector<std::uint32_t>>> cases = {
        {2.5f,
         {
             0x389e6766u, 0x379e6766u, 0x3e9b7954u, 0x3d9b7954u, 0x3c9b7954u, 0x3a9b7954u, 0x399b7954u,
             0x2edde0acu, 0x2ddde0acu, 0x2cdde0acu, 0x2bdde0acu, 0x2adde0acu, 0x29dde0acu, 0x28dde0acu,
             0x27dde0acu, 0x26dde0acu, 0x3744ee44u, 0x3644ee44u, 0x3544ee44u, 0x3444ee44u, 0x3344ee44u,
             0x3244ee44u, 0x3144ee44u, 0x3044ee44u}},
        {1.5f,
         {
             0x1c964609u, 0x1b964609u, 0x1a964609u, 0x19964609u, 0x18964609u, 0x17964609u, 0x16964609u,
             0x15964609u, 0x3d7fffffu, 0x3c7fffffu, 0x3b7fffffu, 0x3a7fffffu, 0x3f7fffffu, 0x3e7fffffu,
             0x1e800001u, 0x1d800001u, 0x1c800001u, 0x1b800001u, 0x1a800001u, 0x19800001u, 0x18800001u,
             0x17800001u, 0x16800001u, 0x15800001u}},
        {1.2f,
         {
             0x39b3b86cu, 0x17b82713u, 0x1077df7fu, 0x36853bdcu, 0x30c728e3u, 0x19115f8fu, 0x3f14a003u,
             0x269da2fcu, 0x156843ceu, 0x0ffd78f7u, 0x384af2e2u, 0x24fca996u, 0x1e9e03e9u, 0x199fa584u,
             0x15757980u, 0x3eef3dbfu, 0x396c38acu, 0x36a8e560u, 0x36003041u, 0x136a77dbu, 0x106520fcu,
             0x0c01d962u, 0x215be74au, 0x19debc2fu}},
    };
    return cases;
}

// The many-float powers hold the C library's bits for the three exponents they take: on +0, the
// subnormals and the smallest normal (below which the library takes its own road), where y log2 x
// nears -150, on 1 and its neighbours, at the edges of the logarithm's table parts, on values
// beyond [0, 1] (which go through the library), and on every 4099th float of [0, 1] (the whole
// interval was compared once, off line) and the hardest cases; another exponent goes through
// the library.
TEST(Adjustment_VibranceSaturation, PowersAreTheLibrarysBits)
{
    if (!libraryLanesApply(true))
        GTEST_SKIP() << "the C library's power is not the one the lanes follow";
    ASSERT_TRUE(powerLanesMatchLibrary());
    std::vector<float> xs = {0.0f,      -0.0f,      std::numeric_limits<float>::denorm_min(),
                             0x1p-127f, 0x1p-126f,  std::nextafter(0x1p-126f, 1.0f),
                             0x1p-60f,  0x1p-100f,  1.0f,
                             1.5f,      -0.25f,     std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN()};
    for (float x = 1.0f; xs.size() < 40; x = std::nextafter(x, 0.0f))
        xs.push_back(x);
    // The table parts start where the mantissa's top bits above 0.7 change: 0x3f330000 + i 2^19.
    for (std::uint32_t i = 0; i < 16; ++i)
        for (std::uint32_t e : {0u, 20u << 23, 60u << 23})
            for (int d : {-1, 0, 1}) {
                const std::uint32_t b = (0x3f330000u + (i << 19) + std::uint32_t(d)) - e;
                if (b <= 0x3f800000u)
                    xs.push_back(floatOf(b));
            }
    for (std::uint32_t u = 0; u <= 0x3f800000u; u += 4099)
        xs.push_back(floatOf(u));
    for (const auto& [y, hard] : hardPowers())
        for (std::uint32_t b : hard)
            xs.push_back(floatOf(b));
    while (xs.size() % 4 != 0)
        xs.push_back(0.5f);
    auto expectPowers = [&](const std::vector<float>& got, float y) {
        for (std::size_t i = 0; i < xs.size(); ++i) {
            const float want = std::pow(xs[i], y);
            if (std::isnan(want))
                ASSERT_TRUE(std::isnan(got[i])) << "pow(" << xs[i] << ", " << y << ")";
            else
                ASSERT_EQ(bitsOf(got[i]), bitsOf(want))
                    << "pow(" << xs[i] << ", " << y << "): " << got[i] << " against " << want;
        }
    };
    for (float y : {2.5f, 1.5f, 1.2f, 0.37f}) {
        std::vector<float> got = xs;
        powersOf(got.data(), int(got.size()), y);
        expectPowers(got, y);
    }
    // Two powers from one logarithm, as vibrance takes them, and with an exponent it does not check.
    for (auto [ya, yb] : {std::pair{2.5f, 1.5f}, {1.2f, 0.37f}}) {
        std::vector<float> a = xs, b(xs.size());
        powersOf(a.data(), b.data(), int(a.size()), ya, yb);
        expectPowers(a, ya);
        expectPowers(b, yb);
    }
}

// The powers go several groups of four at a time, the library taking a whole step where any of
// its floats is outside the lanes' domain: a value the lanes do not take, or +0 (which they set
// apart), at any place of a step or of the groups after the last whole step leaves every other
// float its own power.
TEST(Adjustment_VibranceSaturation, PowersKeepEachFloatsOwnPowerWhereverAnOddValueSits)
{
    const float odd[] = {0.0f, 0x1p-130f, -0.25f, 1.5f, std::numeric_limits<float>::quiet_NaN()};
    for (int n : {4, 16, 20, 36})
        for (float special : odd)
            for (int at = 0; at < n; ++at) {
                std::vector<float> xs(static_cast<std::size_t>(n));
                for (int i = 0; i < n; ++i)
                    xs[std::size_t(i)] = 0.03f + 0.95f * float(i) / float(n);
                xs[std::size_t(at)] = special;
                std::vector<float> a = xs, b(xs.size()), c = xs;
                powersOf(a.data(), b.data(), n, 2.5f, 1.5f);
                powersOf(c.data(), n, 1.2f);
                for (std::size_t i = 0; i < xs.size(); ++i)
                    for (auto [got, y] : {std::pair{a[i], 2.5f}, {b[i], 1.5f}, {c[i], 1.2f}}) {
                        const float want = std::pow(xs[i], y);
                        if (std::isnan(want))
                            ASSERT_TRUE(std::isnan(got)) << "pow(" << xs[i] << ", " << y << ")";
                        else
                            ASSERT_EQ(bitsOf(got), bitsOf(want)) << "pow(" << xs[i] << ", " << y << ") with "
                                                                 << special << " at " << at << " of " << n;
                    }
            }
}
#endif
