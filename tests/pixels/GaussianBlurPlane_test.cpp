/*
 * Tests gaussianBlurPlane, which blurs a chosen set of a plane's channels within a rectangle and a
 * clip, optionally weighting colours by alpha. Planes are filled from Grid pictures in 0..1,
 * blurred as 8-bit, 16-bit or float, and converted back to unit values, so one expectation serves
 * the three types. The main test compares with the double-precision functions of vftest::oracle,
 * fed with the part of the input inside the clip. The remaining tests check properties such as
 * constant areas, symmetry, saturation, skipped channels and the state left by a cancelled run.
 */
#include "frame/ProgressData.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/GaussianBlurPlane.h"
#include "pixels/PixelPlane.h"
#include "support/CancelAtStep.h"
#include "support/EffectOracle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using vftest::oracle::Grid;

namespace {

// Channel ids double as bit positions in a ChannelSet: channel 13 is selected by 1u << 13.
constexpr std::uint32_t kAlpha = 13;
constexpr ChannelSet kColours = (1u << 10) | (1u << 11);
constexpr ChannelSet kWithAlpha = kColours | (1u << kAlpha);

// Has to match the template argument given to gaussianBlurPlane, since channels of another type
// are skipped without an error.
template <class T> int typeCode()
{
    return std::is_same<T, std::uint8_t>::value    ? TypeU8
           : std::is_same<T, std::uint16_t>::value ? TypeU16
                                                   : TypeFloat;
}
template <class T> double scaleOf()
{
    return std::is_same<T, std::uint8_t>::value ? 255.0 : std::is_same<T, std::uint16_t>::value ? 65535.0 : 1.0;
}
// One step of the element type plus the float engine's rounding, in unit values.
template <class T> double bound()
{
    // For the integer types this is half a step: 0.5 / 255 + 2e-5 is about 0.00198 for 8-bit, 0.5
    // / 65535 + 2e-5 about 0.000028 for 16-bit.
    return std::is_same<T, float>::value ? 2e-5 : 0.5 / scaleOf<T>() + 2e-5;
}

// Equal elements give equal doubles, so grids read this way can be compared exactly to show that a
// channel did not change.
template <class T> Grid unitGrid(const DataChannel& ch)
{
    std::vector<T> raw(std::size_t(ch.width()) * ch.height());
    getData(ch, ch.rect(), raw.data(), unsigned(ch.width() * sizeof(T)), 1);
    Grid g(ch.width(), ch.height());
    for (std::size_t i = 0; i < raw.size(); ++i)
        g.v[i] = double(raw[i]) / scaleOf<T>();
    return g;
}

template <class T> void setGrid(DataChannel& ch, const Grid& g)
{
    std::vector<T> raw(g.v.size());
    // Integer types clamp to 0..1 before rounding, so 1.2 would be stored as 255 in 8-bit; floats
    // are stored as given. Because of the rounding a stored channel differs slightly from its
    // Grid, which is why the tests read their input back with unitGrid.
    for (std::size_t i = 0; i < raw.size(); ++i)
        raw[i] = std::is_same<T, float>::value ? T(g.v[i]) : T(std::lround(std::clamp(g.v[i], 0.0, 1.0) * scaleOf<T>()));
    setData(ch, ch.rect(), raw.data(), unsigned(g.w * sizeof(T)), 1);
}

// Noise, a hard-edged block and smooth parts; alpha with transparent holes and a ramp.
Grid texture(int w, int h, unsigned seed, bool alpha)
{
    std::mt19937 rng(seed);
    Grid g(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double u;
            // Alpha has fully transparent 16-pixel cells along diagonals and elsewhere rises from
            // 0.2 until it reaches 1 at x = 80; it does not use the seed. Colours alternate
            // between noise and a smooth wave in 32-pixel squares, whose borders are the hard
            // edges.
            if (alpha)
                u = (x / 16 + y / 16) % 3 == 0 ? 0.0 : std::min(1.0, 0.2 + 0.01 * x);
            else if ((x / 32 + y / 32) % 2 == 0)
                u = (rng() % 1000) / 999.0;
            else
                u = 0.5 + 0.4 * std::sin(x * 0.1) * std::cos(y * 0.07);
            g.ref(x, y) = u;
        }
    return g;
}

// The two colour channels get different seeds, so mixing them up would show. Alpha is the same in
// planes of equal size, whatever the seed.
template <class T> PixelPlane planeOf(ISize size, unsigned seed)
{
    PixelPlane p(kWithAlpha, typeCode<T>(), size, nullptr);
    setGrid<T>(*p.channelForWrite(10), texture(size.width, size.height, seed, false));
    setGrid<T>(*p.channelForWrite(11), texture(size.width, size.height, seed + 1, false));
    setGrid<T>(*p.channelForWrite(kAlpha), texture(size.width, size.height, 0, true));
    return p;
}

// The clip's part of a grid, as the reference sees a clipped blur.
Grid cut(const Grid& g, const IRect& r)
{
    Grid out(r.width(), r.height());
    // Pixel (r.left, r.top) becomes (0, 0) of the result, so lookups in a cut grid subtract the
    // clip's origin.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            out.ref(x - r.left, y - r.top) = g.at(x, y);
    return out;
}

template <class T> class GaussianBlurPlaneTyped : public ::testing::Test {};
using ElementTypes = ::testing::Types<std::uint8_t, std::uint16_t, float>;
TYPED_TEST_SUITE(GaussianBlurPlaneTyped, ElementTypes);

// Every listed channel against the double reference over the output, and nothing written beyond
// it; with weighting the colours against blur(v a) / blur(a) and the alpha against blur(a).
TYPED_TEST(GaussianBlurPlaneTyped, ChannelsMatchTheReference)
{
    using T = TypeParam;
    // rect is the requested target and clip limits both what may be read and what may be written.
    // inPlace blurs the source plane onto itself.
    struct Case {
        float sx, sy;
        IRect rect, clip;
        bool weighted, inPlace;
    };
    // Neither side is a multiple of 64, so the planes end in partial tiles.
    const ISize size(150, 140);
    const IRect whole(0, 0, 150, 140);
    const Case cases[] = {
        {2.0f, 2.0f, whole, whole, false, false},
        {0.0f, 3.0f, whole, whole, false, false},
        {10.0f / 3.0f, 1.0f, IRect(20, 30, 100, 90), whole, false, true},
        {5.0f, 5.0f, whole, IRect(5, 7, 130, 101), false, false},   // clip off the tile grid
        {4.0f, 2.0f, IRect(0, 0, 80, 80), IRect(64, 0, 150, 140), false, true},
        {40.0f, 40.0f, whole, whole, false, false},                 // reach beyond the plane
        {3.0f, 3.0f, whole, whole, true, false},
        {6.0f, 2.0f, IRect(10, 10, 140, 120), IRect(3, 9, 147, 131), true, true},
    };
    for (const Case& c : cases) {
        PixelPlane src = planeOf<T>(size, 7);
        PixelPlane other(kWithAlpha, typeCode<T>(), size, nullptr);
        // Fills the separate destination, so that pixels which should stay untouched have a known
        // value.
        const T marker = std::is_same<T, float>::value ? T(0.123) : T(17);
        for (std::uint32_t id : {10u, 11u, kAlpha})
            other.channelForWrite(id)->fillRect(other.channelForWrite(id)->rect(), &marker);
        // Taken before the call, because an in-place blur overwrites the input that the reference
        // needs.
        const Grid before[3] = {unitGrid<T>(*src.channel(10)), unitGrid<T>(*src.channel(11)),
                                unitGrid<T>(*src.channel(kAlpha))};
        PixelPlane& dst = c.inPlace ? src : other;
        // What the destination held before the blur; for an in-place case it equals the input.
        // Pixels outside the output are compared with it.
        const Grid prior[3] = {unitGrid<T>(*dst.channel(10)), unitGrid<T>(*dst.channel(11)),
                               unitGrid<T>(*dst.channel(kAlpha))};
        // Alpha is listed only in weighted cases. In the others it must keep its prior content,
        // which the loop checks as k == 2.
        gaussianBlurPlane<T>(src, dst, c.sx, c.sy, c.rect, c.weighted ? kWithAlpha : kColours, c.clip, nullptr,
                             true, c.weighted);
        const IRect out = c.rect.intersected(c.clip);
        // The reference sees the clipped part as a whole image, so its edge handling applies at
        // the clip's border.
        const Grid alphaIn = cut(before[2], c.clip);
        const Grid alphaOut = vftest::oracle::blurred(alphaIn, c.sx, c.sy);
        // k = 0 and 1 stand for channels 10 and 11, k = 2 for alpha.
        for (int k = 0; k < 3; ++k) {
            Grid want;
            if (k == 2)
                want = c.weighted ? alphaOut : cut(prior[2], c.clip);
            else if (c.weighted)
                want = vftest::oracle::weightedBlur(cut(before[k], c.clip), alphaIn, c.sx, c.sy);
            else
                want = vftest::oracle::blurred(cut(before[k], c.clip), c.sx, c.sy);
            const Grid got = unitGrid<T>(*dst.channel(k == 2 ? kAlpha : 10u + k));
            // Dividing by a small blurred alpha magnifies the rounding of the product.
            const double tolerance = c.weighted && k < 2 ? 4 * bound<T>() + 1e-3 : bound<T>();
            // Stops after five bad pixels in a channel, enough to show the pattern without
            // flooding the log.
            int bad = 0;
            for (int y = 0; y < size.height && bad < 5; ++y)
                for (int x = 0; x < size.width && bad < 5; ++x) {
                    const bool inside = out.contains(IPoint(x, y));
                    const double w = inside ? want.at(x - c.clip.left, y - c.clip.top) : prior[k].at(x, y);
                    // Outside the output the allowance is 0: those pixels must be exactly what
                    // they were.
                    double tol = inside ? tolerance : 0.0;
                    if (inside && c.weighted && k < 2) {
                        // The error of the quotient grows as alpha falls. In 8-bit the base is
                        // about 0.0089, which becomes about 0.018 at an alpha of 0.5 and 0.18 at
                        // 0.05.
                        const double a = alphaOut.at(x - c.clip.left, y - c.clip.top);
                        if (a < 0.05)
                            continue; // the quotient of two tiny sums: any value in range
                        tol = tolerance / a;
                    }
                    const double g = got.at(x, y);
                    // Written as a negated <= so that a NaN result, for which every comparison is
                    // false, counts as a failure.
                    if (!(std::fabs(g - w) <= tol)) {
                        ++bad;
                        ADD_FAILURE() << "channel " << k << " at (" << x << ", " << y << ") got " << g << " want "
                                      << w << " sigma " << c.sx << "," << c.sy << " clip " << c.clip.left << ","
                                      << c.clip.top;
                    }
                }
        }
    }
}

TYPED_TEST(GaussianBlurPlaneTyped, ZeroSigmasCopyEvenOutsideTheClip)
{
    using T = TypeParam;
    const PixelPlane src = planeOf<T>(ISize(90, 70), 3);
    PixelPlane dst(kWithAlpha, typeCode<T>(), ISize(90, 70), nullptr);
    // The clip does not touch the rectangle, so a blur would write nothing. With no positive sigma
    // the call is a plain copy, which ignores the clip.
    gaussianBlurPlane<T>(src, dst, 0.0f, -1.0f, IRect(10, 10, 80, 60), kColours, IRect(0, 0, 5, 5), nullptr, true,
                         false);
    const Grid s = unitGrid<T>(*src.channel(10)), d = unitGrid<T>(*dst.channel(10));
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 90; ++x)
            ASSERT_EQ(d.at(x, y), IRect(10, 10, 80, 60).contains(IPoint(x, y)) ? s.at(x, y) : 0.0);
    // A newly made Grid serves as the expected content of a channel that received no write.
    EXPECT_EQ(unitGrid<T>(*dst.channel(kAlpha)).v, Grid(90, 70).v) << "alpha was not listed";

    PixelPlane self = planeOf<T>(ISize(90, 70), 3);
    // Weighting is on, yet the colours must come back exactly. Multiplying by alpha and dividing
    // again would lose them wherever alpha is 0.
    gaussianBlurPlane<T>(self, self, 0.0f, 0.0f, self.channel(10)->rect(), kWithAlpha, IRect(0, 0, 90, 70), nullptr,
                         true, true);
    EXPECT_EQ(unitGrid<T>(*self.channel(10)).v, s.v);
}

TYPED_TEST(GaussianBlurPlaneTyped, ConstantStaysConstantUpToTheClipBorder)
{
    using T = TypeParam;
    PixelPlane p(kColours, typeCode<T>(), ISize(130, 100), nullptr);
    // The integer conversion truncates, 0.7 * 255 = 178.5 to 178, so the expectation below is
    // computed from the stored value and not from 0.7.
    const T v = std::is_same<T, float>::value ? T(0.7) : T(0.7 * scaleOf<T>());
    p.channelForWrite(10)->fillRect(IRect(0, 0, 130, 100), &v);
    // Beyond the clip lies another value, which must not be read.
    const T other = T(0);
    p.channelForWrite(10)->fillRect(IRect(0, 0, 130, 9), &other);
    // The clip starts at row 9, directly below the rows of the other value. Reading a single row
    // too far would pull the first rows of the result towards 0.
    const IRect clip(3, 9, 127, 100);
    gaussianBlurPlane<T>(p, p, 7.0f, 7.0f, IRect(0, 0, 130, 100), kColours, clip, nullptr, true, false);
    const Grid g = unitGrid<T>(*p.channel(10));
    for (int y = clip.top; y < clip.bottom; ++y)
        for (int x = clip.left; x < clip.right; ++x)
            ASSERT_NEAR(g.at(x, y), double(v) / scaleOf<T>(), bound<T>()) << x << "," << y;
}

TYPED_TEST(GaussianBlurPlaneTyped, ImpulseSpreadsSymmetricallyAndKeepsItsSum)
{
    using T = TypeParam;
    // 129 is odd, so pixel 64 is the exact centre and x mirrors to 128 - x.
    PixelPlane p(kColours, typeCode<T>(), ISize(129, 129), nullptr);
    const T peak = std::is_same<T, float>::value ? T(1) : T(scaleOf<T>());
    p.channelForWrite(11)->fillRect(IRect(64, 64, 65, 65), &peak);
    PixelPlane dst(kColours, typeCode<T>(), ISize(129, 129), nullptr);
    gaussianBlurPlane<T>(p, dst, 1.5f, 1.5f, IRect(0, 0, 129, 129), kColours, IRect(0, 0, 129, 129), nullptr, false,
                         false);
    const Grid g = unitGrid<T>(*dst.channel(11));
    double sum = 0;
    for (int y = 0; y < 129; ++y)
        for (int x = 0; x < 129; ++x) {
            sum += g.at(x, y);
            // Running sums leave float noise near 1e-13 far out.
            ASSERT_NEAR(g.at(x, y), g.at(128 - x, y), 1e-7);
            ASSERT_NEAR(g.at(x, y), g.at(x, 128 - y), 1e-7);
        }
    // Integer results round each element: the sum holds to the rounding of the support's elements.
    const double sumBound = std::is_same<T, float>::value ? 1e-5 : 81 * 0.5 / scaleOf<T>();
    EXPECT_NEAR(sum, 1.0, sumBound);
    // The peak must exceed its neighbour and the neighbour must be non-zero; an unblurred copy
    // would pass the symmetry and sum checks but fail here.
    EXPECT_GT(g.at(64, 64), g.at(65, 64));
    EXPECT_GT(g.at(65, 64), 0.0);
}

// A coloured pixel block among transparent pixels keeps its colour wherever the blurred alpha is
// not 0, while the alpha itself spreads.
TYPED_TEST(GaussianBlurPlaneTyped, WeightingKeepsColourBesideTransparentPixels)
{
    using T = TypeParam;
    PixelPlane p(kWithAlpha, typeCode<T>(), ISize(100, 100), nullptr);
    const T colour = std::is_same<T, float>::value ? T(0.8) : T(0.8 * scaleOf<T>());
    const T full = std::is_same<T, float>::value ? T(1) : T(scaleOf<T>());
    // Outside the block both colour and alpha are 0. A blurred product divided by the blurred
    // alpha therefore gives back the block's colour, while a plain blur mixes in the zeros.
    p.channelForWrite(10)->fillRect(IRect(40, 40, 60, 60), &colour);
    p.channelForWrite(kAlpha)->fillRect(IRect(40, 40, 60, 60), &full);
    PixelPlane dst(kWithAlpha, typeCode<T>(), ISize(100, 100), nullptr);
    gaussianBlurPlane<T>(p, dst, 4.0f, 4.0f, IRect(0, 0, 100, 100), kWithAlpha, IRect(0, 0, 100, 100), nullptr, true,
                         true);
    const Grid c = unitGrid<T>(*dst.channel(10)), a = unitGrid<T>(*dst.channel(kAlpha));
    // Column 37 is just outside the block, whose edge is at 40. With sigma 4 about a quarter of
    // the weight falls inside the block, so alpha must be partial there.
    EXPECT_GT(a.at(37, 50), 0.1);
    EXPECT_LT(a.at(37, 50), 0.9);
    for (int x = 30; x < 70; ++x)
        if (a.at(x, 50) > 0.02) {
            ASSERT_NEAR(c.at(x, 50), double(colour) / scaleOf<T>(), 2.0 / scaleOf<T>() + 1e-4) << x;
        }
    // Unweighted, the transparent neighbours pull the colour down.
    PixelPlane plain(kWithAlpha, typeCode<T>(), ISize(100, 100), nullptr);
    gaussianBlurPlane<T>(p, plain, 4.0f, 4.0f, IRect(0, 0, 100, 100), kColours, IRect(0, 0, 100, 100), nullptr, true,
                         false);
    // Expected is about a quarter of the colour, well below the limit of one half.
    EXPECT_LT(unitGrid<T>(*plain.channel(10)).at(37, 50), 0.5 * double(colour) / scaleOf<T>());
}

TYPED_TEST(GaussianBlurPlaneTyped, UniformAlphaIsNotBlurredButCopied)
{
    using T = TypeParam;
    PixelPlane p = planeOf<T>(ISize(100, 90), 5);
    const T half = std::is_same<T, float>::value ? T(0.5) : T(0.5 * scaleOf<T>());
    // A constant alpha cancels out of blur(v a) / blur(a), which leaves the plain blur of v.
    p.channelForWrite(kAlpha)->fillRect(IRect(0, 0, 100, 90), &half);
    PixelPlane weighted(kWithAlpha, typeCode<T>(), ISize(100, 90), nullptr);
    PixelPlane plain(kWithAlpha, typeCode<T>(), ISize(100, 90), nullptr);
    const IRect rect(10, 10, 90, 80);
    gaussianBlurPlane<T>(p, weighted, 3.0f, 3.0f, rect, kWithAlpha, IRect(0, 0, 100, 90), nullptr, true, true);
    gaussianBlurPlane<T>(p, plain, 3.0f, 3.0f, rect, kColours, IRect(0, 0, 100, 90), nullptr, true, false);
    // Exact equality holds only if the multiplication and division are left out, as they would add
    // rounding.
    EXPECT_EQ(unitGrid<T>(*weighted.channel(10)).v, unitGrid<T>(*plain.channel(10)).v);
    const Grid a = unitGrid<T>(*weighted.channel(kAlpha));
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(a.at(x, y), rect.contains(IPoint(x, y)) ? double(half) / scaleOf<T>() : 0.0);
}

TEST(GaussianBlurPlane, SaturationBoundsFloatResults)
{
    for (bool saturate : {true, false}) {
        PixelPlane p(kColours, TypeFloat, ISize(64, 64), nullptr);
        // Both values lie outside 0..1. Each half is 32 pixels wide, far more than sigma 2
        // reaches, so columns away from the step keep 3 and -2 unless saturation limits them.
        const float hi = 3.0f, lo = -2.0f;
        p.channelForWrite(10)->fillRect(IRect(0, 0, 32, 64), &hi);
        p.channelForWrite(10)->fillRect(IRect(32, 0, 64, 64), &lo);
        gaussianBlurPlane<float>(p, p, 2.0f, 2.0f, IRect(0, 0, 64, 64), kColours, IRect(0, 0, 64, 64), nullptr,
                                 saturate, false);
        const Grid g = unitGrid<float>(*p.channel(10));
        const auto [mn, mx] = std::minmax_element(g.v.begin(), g.v.end());
        if (saturate) {
            EXPECT_GE(*mn, 0.0);
            EXPECT_LE(*mx, 1.0);
        } else {
            EXPECT_NEAR(*mn, -2.0, 1e-5);
            EXPECT_NEAR(*mx, 3.0, 1e-5);
        }
    }
}

TEST(GaussianBlurPlane, ChannelsOfAnotherTypeOrMissingAreSkipped)
{
    PixelPlane p = planeOf<std::uint8_t>(ISize(70, 70), 1);
    p.setChannelType(11, TypeU16);
    // Read after the type change, so it holds whatever the conversion made of the channel.
    const Grid before = unitGrid<std::uint16_t>(*p.channel(11));
    // The set names channel 11, now of a type other than the template argument, and channel 20,
    // which the plane does not have. Neither may cause a failure or a write.
    gaussianBlurPlane<std::uint8_t>(p, p, 2.0f, 2.0f, IRect(0, 0, 70, 70), kColours | (1u << 20),
                                    IRect(0, 0, 70, 70), nullptr, true, false);
    EXPECT_EQ(unitGrid<std::uint16_t>(*p.channel(11)).v, before.v);
}

TEST(GaussianBlurPlane, ExtremeSigmasAndEmptyClipsFinish)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // 1e30 and 3e9 exceed the range of a 32-bit int, and NaN fails every comparison, so a limit
    // written as a simple comparison may let it through.
    for (float s : {nan, inf, 1e30f, 3e9f}) {
        PixelPlane p = planeOf<float>(ISize(70, 70), 2);
        gaussianBlurPlane<float>(p, p, s, 1.0f, IRect(0, 0, 70, 70), kWithAlpha, IRect(1, 1, 69, 69), nullptr, true,
                                 true);
        for (double v : unitGrid<float>(*p.channel(10)).v)
            ASSERT_TRUE(v >= 0.0 && v <= 1.0) << s;
    }
    PixelPlane p = planeOf<float>(ISize(70, 70), 2);
    const Grid before = unitGrid<float>(*p.channel(10));
    // First a clip wholly outside the plane, then a target and a clip that do not overlap. Both
    // leave an empty output, and the plane must stay as it was.
    gaussianBlurPlane<float>(p, p, 2.0f, 2.0f, IRect(0, 0, 70, 70), kColours, IRect(80, 80, 90, 90), nullptr, true,
                             false);
    gaussianBlurPlane<float>(p, p, 2.0f, 2.0f, IRect(0, 0, 10, 10), kColours, IRect(20, 20, 60, 60), nullptr, true,
                             false);
    EXPECT_EQ(unitGrid<float>(*p.channel(10)).v, before.v);
}

// Cancelled at any step or half-step: channels finished before it equal the full result, a
// channel not begun is untouched, and the blurred alpha is never written.
TEST(GaussianBlurPlane, CancelAtEveryStepLeavesFinishedChannels)
{
    const ISize size(140, 70);
    PixelPlane full = planeOf<std::uint16_t>(size, 9);
    // Copied before the blur below overwrites full; the loop starts again from this copy for each
    // step.
    const PixelPlane original = full;
    gaussianBlurPlane<std::uint16_t>(full, full, 3.0f, 3.0f, IRect(0, 0, 140, 70), kWithAlpha, IRect(0, 0, 140, 70),
                                     nullptr, true, true);
    bool completed = false;
    // Moves the cancel point one step further per run, until a run ends without having been
    // cancelled. The limit of 1000 only keeps a blur that never completes from looping forever.
    for (int step = 1; step < 1000 && !completed; ++step) {
        PixelPlane p = original;
        vftest::CancelAtStep progress(step);
        gaussianBlurPlane<std::uint16_t>(p, p, 3.0f, 3.0f, IRect(0, 0, 140, 70), kWithAlpha, IRect(0, 0, 140, 70),
                                         &progress, true, true);
        // If cancel was not raised, the cancel point lies beyond the last step and the run is a
        // full one.
        completed = !progress.cancel.load();
        const bool tenDone = unitGrid<std::uint16_t>(*p.channel(10)).v == unitGrid<std::uint16_t>(*full.channel(10)).v;
        const bool elevenDone =
            unitGrid<std::uint16_t>(*p.channel(11)).v == unitGrid<std::uint16_t>(*full.channel(11)).v;
        // Not the opposite of elevenDone: a partly written channel would be neither done nor
        // untouched.
        const bool elevenUntouched =
            unitGrid<std::uint16_t>(*p.channel(11)).v == unitGrid<std::uint16_t>(*original.channel(11)).v;
        const bool alphaDone =
            unitGrid<std::uint16_t>(*p.channel(kAlpha)).v == unitGrid<std::uint16_t>(*full.channel(kAlpha)).v;
        if (completed) {
            EXPECT_TRUE(tenDone && elevenDone && alphaDone) << step;
        } else {
            // A cancelled run must not have the finished alpha, so alpha has to be written last,
            // after the colours that are weighted by it.
            EXPECT_FALSE(alphaDone) << step;
            // Relies on channel 10 being handled before channel 11: as long as 10 is unfinished,
            // 11 may not have been started.
            if (!tenDone) {
                EXPECT_TRUE(elevenUntouched) << step;
            }
        }
    }
    // Fails if no step count within the limit let the blur finish, in which case the branch for a
    // completed run was not tested.
    EXPECT_TRUE(completed);
}

} // namespace
