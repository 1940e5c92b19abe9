// The gradient fill renderer: worked values of every gradient type and option, the mask, the
// level, progress and cancel, against a per-pixel evaluation written apart here on random
// gradients, regions, plane and mask types; dither from a generator of the fill's own.

#include "document/GradientFill.h"
#include "frame/ProgressData.h"
#include "frame/RectList.h"
#include "gradient/GradientData.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "support/CancelAtStep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "pixels/FloatOrder.h"

namespace {

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using Zenfa::Document::GradientData;
using Zenfa::Document::GradientFillParams;
using Zenfa::Document::GradientPoint;
using Zenfa::Document::renderGradientFill;

// The colour set that most planes here use: three colour channels and alpha, each present as a bit
// of the set.
constexpr ChannelSet kRgba =
    channelBit(ChannelRed) | channelBit(ChannelGreen) | channelBit(ChannelBlue) | channelBit(ChannelAlpha);

// Builds a grey stop: the one grey value goes into all three colour components. Opacity is in
// percent, and the two flags switch the stop's colour and its opacity on or off separately.
GradientPoint stop(float position, float grey, int opacity, bool colorEnabled = true,
                   bool opacityEnabled = true)
{
    GradientPoint p;
    p.Position = position;
    p.Opacity = opacity;
    p.ColorEnabled = colorEnabled;
    p.OpacityEnabled = opacityEnabled;
    for (int i = 0; i < 3; ++i)
        p.Color.setComponent(i, grey);
    return p;
}

// Black at 0 to white at 1, both fully opaque. With smooth 0 the weight equals t, so an expected
// value can be read off as full scale times t.
GradientData twoStops(int smooth = 0)
{
    GradientData g;
    g.Points = {stop(0.0f, 0.0f, 100), stop(1.0f, 1.0f, 100)};
    g.Smooth = smooth;
    return g;
}

// Sets only the type and the two end points, in level 0 pixels. A test that needs Reverse or
// Dither sets it on the result.
GradientFillParams axis(uint32_t type, double x0, double y0, double x1, double y1)
{
    GradientFillParams p;
    p.Type = type;
    p.Start[0] = x0;
    p.Start[1] = y0;
    p.End[0] = x1;
    p.End[1] = y1;
    return p;
}

RectList regionOf(std::initializer_list<IRect> rects)
{
    RectList r;
    for (const IRect& rect : rects)
        r.unite(rect);
    return r;
}

// Reads one element as a double in its stored units: 0 to 255, 0 to 65535 or the floating value.
// The bytes are copied out because the pointer may not be aligned for the type. Any type but the
// first three is read as an 8-byte double, so that many bytes must be there.
double decode(int type, const unsigned char* at)
{
    switch (type) {
    case TypeU8:
        return *at;
    case TypeU16: {
        uint16_t v;
        std::memcpy(&v, at, 2);
        return v;
    }
    case TypeFloat: {
        float v;
        std::memcpy(&v, at, 4);
        return v;
    }
    default: {
        double v;
        std::memcpy(&v, at, 8);
        return v;
    }
    }
}

// Reads a 1 x 1 rectangle into a buffer that fits the widest element, then decodes it by the
// channel's own type. Handy for a few probes; valuesOf() reads a whole channel at once.
double element(const DataChannel& ch, int x, int y)
{
    unsigned char buffer[8] = {};
    getData(ch, IRect(x, y, x + 1, y + 1), buffer, 8, 1);
    return decode(ch.type(), buffer);
}

// Packs the channel row after row without padding, so two channels of the same size and type can
// be compared byte for byte.
std::vector<unsigned char> bytesOf(const DataChannel& ch)
{
    std::vector<unsigned char> out(size_t(ch.width()) * ch.height() * ch.elementSize());
    getData(ch, ch.rect(), out.data(), unsigned(ch.width() * ch.elementSize()), 1);
    return out;
}

// Sets the whole channel to one value in stored units. The integer types truncate it, and a float
// channel holds it narrowed: 0.77 is then double(float(0.77)) when read back, which the random
// test allows for.
void fillChannel(DataChannel& ch, double value)
{
    unsigned char v[8] = {};
    switch (ch.type()) {
    case TypeU8:
        v[0] = uint8_t(value);
        break;
    case TypeU16: {
        const uint16_t e = uint16_t(value);
        std::memcpy(v, &e, 2);
        break;
    }
    case TypeFloat: {
        const float e = float(value);
        std::memcpy(v, &e, 4);
        break;
    }
    default:
        std::memcpy(v, &value, 8);
        break;
    }
    ch.fillRect(ch.rect(), v, sizeof v);
}

// ---- Worked values ------------------------------------------------------------------------------

struct Probe {
    // The channel is an id, not an index into the pixel, and the expected value is in the stored
    // units of the case's plane type.
    int x, y;
    uint32_t channel;
    double expected;
};

struct WorkedCase {
    const char* name;
    // A function instead of a finished gradient, so a case can adjust its stops in place; the loop
    // calls it once for each case.
    std::function<GradientData()> gradient;
    GradientFillParams params;
    int type;
    std::vector<Probe> probes;
};

TEST(GradientFill, WorkedValuesOfEveryTypeAndOption)
{
    GradientFillParams reversed = axis(Zenfa::Document::Linear, 0, 0, 256, 0);
    reversed.Reverse = 1;
    // The 8-bit numbers come from 255 x t plus 0.5, truncated. Angle: y grows downwards, so (100,
    // 150) lies a quarter turn from the axis, t 0.25, 63.75, stored 64; (100, 50) gives t 0.75,
    // 191.25, stored 191. Diamond: with an axis 100 long, (25, 25) adds 0.25 along and 0.25 across
    // it, t 0.5, 127.5, stored 128.
    const std::vector<WorkedCase> cases = {
        {"linear: stop 0 at the start, 255 x 0.25 = 63.75 at x 64, white from the end on",
         [] { return twoStops(); },
         axis(Zenfa::Document::Linear, 0, 0, 256, 0),
         TypeU8,
         {{0, 0, ChannelRed, 0},
          {0, 0, ChannelAlpha, 255},
          {64, 3, ChannelRed, 64},
          {64, 3, ChannelGreen, 64},
          {64, 3, ChannelBlue, 64},
          {64, 3, ChannelAlpha, 255},
          {256, 0, ChannelRed, 255},
          {299, 9, ChannelBlue, 255}}},
        {"smooth 100: weight 0.15625 at x 64, 39.84 stored as 40",
         [] { return twoStops(100); },
         axis(Zenfa::Document::Linear, 0, 0, 256, 0),
         TypeU8,
         {{64, 0, ChannelRed, 40}, {64, 0, ChannelAlpha, 255}}},
        {"reverse swaps the ends",
         [] { return twoStops(); },
         reversed,
         TypeU8,
         {{0, 0, ChannelRed, 255}, {256, 0, ChannelRed, 0}, {64, 0, ChannelRed, 191}}},
        {"radial: t 0.5 at (100, 150)",
         [] { return twoStops(); },
         axis(Zenfa::Document::Radial, 100, 100, 200, 100),
         TypeU8,
         {{100, 150, ChannelRed, 128}, {100, 100, ChannelRed, 0}, {100, 200, ChannelRed, 255}}},
        {"angle: a quarter turn straight below the centre, three quarters above",
         [] { return twoStops(); },
         axis(Zenfa::Document::Angle, 100, 100, 200, 100),
         TypeU8,
         {{100, 150, ChannelRed, 64}, {100, 50, ChannelRed, 191}, {150, 100, ChannelRed, 0}}},
        {"reflected: equal on both sides of the start",
         [] { return twoStops(); },
         axis(Zenfa::Document::Reflected, 100, 0, 200, 0),
         TypeU8,
         {{50, 0, ChannelRed, 128}, {150, 0, ChannelRed, 128}, {100, 0, ChannelRed, 0}}},
        {"diamond: (50, 0) and (25, 25) both at t 0.5",
         [] { return twoStops(); },
         axis(Zenfa::Document::Diamond, 0, 0, 100, 0),
         TypeU8,
         {{50, 0, ChannelRed, 128}, {25, 25, ChannelRed, 128}, {0, 0, ChannelRed, 0}}},
        {"16-bit alpha entries of opacities 100 and 50: 65535 and trunc(0.5 x 65535)",
         [] {
             // An opacity entry is truncated while a mixed colour is rounded: 0.5 x 65535 is
             // 32767.5 and has to come out as 32767, not 32768.
             GradientData g = twoStops();
             g.Points[1].Opacity = 50;
             return g;
         },
         axis(Zenfa::Document::Linear, 0, 0, 256, 0),
         TypeU16,
         {{0, 0, ChannelAlpha, 65535},
          {256, 0, ChannelAlpha, 32767},
          {0, 0, ChannelRed, 0},
          {299, 0, ChannelRed, 65535}}},
        {"a middle stop without its colour: coloured from its neighbours, its opacity still counts",
         [] {
             // At x 64, t is 0.25. Colour skips the middle stop and mixes 0 and 1 to 63.75, stored
             // 64; its grey of 0.8 must not show. Opacity uses the stop, so it is halfway from 255
             // to 0: 127.5, stored 128.
             GradientData g;
             g.Smooth = 0;
             g.Points = {stop(0.0f, 0.0f, 100), stop(0.5f, 0.8f, 0, false, true), stop(1.0f, 1.0f, 100)};
             return g;
         },
         axis(Zenfa::Document::Linear, 0, 0, 256, 0),
         TypeU8,
         {{64, 0, ChannelRed, 64},
          {64, 0, ChannelAlpha, 128},
          {128, 0, ChannelRed, 128},
          {128, 0, ChannelAlpha, 0},
          {192, 0, ChannelRed, 191},
          {192, 0, ChannelAlpha, 128}}},
        {"an unknown type takes t 0: the first stop everywhere",
         [] { return twoStops(); },
         axis(9, 0, 0, 256, 0),
         TypeU8,
         {{200, 0, ChannelRed, 0}}},
        {"one stop fills with its colour and opacity",
         [] {
             // With a single stop there is no pair to mix, so its position of 0.3 plays no part:
             // 0.6 x 255 = 153 and 40 percent of 255 = 102 at both ends of the axis.
             GradientData g;
             g.Points = {stop(0.3f, 0.6f, 40)};
             return g;
         },
         axis(Zenfa::Document::Linear, 0, 0, 256, 0),
         TypeU8,
         {{0, 0, ChannelRed, 153}, {200, 5, ChannelRed, 153}, {200, 5, ChannelAlpha, 102}}},
        {"start on end fills with the first stop",
         [] { return twoStops(); },
         axis(Zenfa::Document::Radial, 50, 50, 50, 50),
         TypeU8,
         {{50, 50, ChannelRed, 0}, {0, 0, ChannelRed, 0}, {299, 9, ChannelGreen, 0}}},
        {"not-a-number on the axis fills with the first stop",
         [] { return twoStops(); },
         axis(Zenfa::Document::Linear, std::nan(""), 0, 256, 0),
         TypeU8,
         {{0, 0, ChannelRed, 0}, {299, 0, ChannelRed, 0}}},
        {"float plane: unrounded value 0.25 at x 64",
         [] { return twoStops(); },
         axis(Zenfa::Document::Linear, 0, 0, 256, 0),
         TypeFloat,
         {{64, 0, ChannelRed, 0.25}, {64, 0, ChannelAlpha, 1.0}, {256, 0, ChannelRed, 1.0}}},
    };
    for (const WorkedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The plane is wider than the 256-pixel axes and reaches below the radial and angle
        // centres, so the probes at x 299 and y 200 still lie inside it.
        PixelPlane plane(kRgba, c.type, ISize(300, 210), PixelPlane::ProfilePtr());
        renderGradientFill(plane, c.gradient(), c.params, regionOf({IRect(0, 0, 300, 210)}), nullptr, 0,
                           nullptr);
        // Compared for equality even on the float plane, which works because 0.25 and 1.0 have
        // exact float values.
        for (const Probe& p : c.probes)
            EXPECT_EQ(element(*plane.channel(p.channel), p.x, p.y), p.expected)
                << "channel " << p.channel << " at (" << p.x << ", " << p.y << ")";
    }
}

TEST(GradientFill, TwoStopsAtOnePositionTakeTheStopOnTheSideOfT)
{
    // A pair of equal positions is mixed only before the first stop or after the last one; no
    // quotient of equal positions reaches a pixel, in any element type.
    struct Case {
        std::vector<GradientPoint> stops;
        int x;
        double grey;
    };
    // On the 256-pixel axis, x 32 is t 0.125 and x 1 is t 0.004, both before the pair at 0.25, so
    // its first stop counts. x 240 is t 0.9375, past the pair at 0.75, so its second stop counts.
    const std::vector<Case> cases = {
        {{stop(0.25f, 0.2f, 100), stop(0.25f, 0.6f, 100), stop(1.0f, 1.0f, 100)}, 32, 0.2},
        {{stop(0.25f, 0.2f, 100), stop(0.25f, 0.6f, 100), stop(1.0f, 1.0f, 100)}, 1, 0.2},
        {{stop(0.0f, 0.0f, 100), stop(0.75f, 0.2f, 100), stop(0.75f, 0.6f, 100)}, 240, 0.6},
    };
    for (const Case& c : cases) {
        for (int type : {TypeU8, TypeU16, TypeFloat}) {
            SCOPED_TRACE(testing::Message() << "x " << c.x << " type " << type);
            GradientData g;
            // A smoothing other than 0 brings the curve into the weight as well, so a division by
            // the zero distance between the stops would spread into both of its terms.
            g.Smooth = 40;
            g.Points = c.stops;
            PixelPlane plane(kRgba, type, ISize(256, 1), PixelPlane::ProfilePtr());
            renderGradientFill(plane, g, axis(Zenfa::Document::Linear, 0, 0, 256, 0),
                               regionOf({IRect(0, 0, 256, 1)}), nullptr, 0, nullptr);
            const double full = fullScale(type);
            // The weight is exactly 0 or 1 here, so the stop's own grey must arrive unmixed: 0.2
            // is 51 in 8 bits and 13107 in 16, and a float plane holds the float nearest to it.
            const double expected = type == TypeU8 || type == TypeU16
                                        ? std::floor(double(float(c.grey)) * full + 0.5)
                                        : double(float(c.grey));
            EXPECT_EQ(element(*plane.channel(ChannelRed), c.x, 0), expected);
        }
    }
}

TEST(GradientFill, NoStopWritesNothing)
{
    PixelPlane plane(kRgba, TypeU8, ISize(70, 70), PixelPlane::ProfilePtr());
    fillChannel(*plane.channelForWrite(ChannelRed), 9);
    // The copy shares its channels with the plane. Asking for a shared channel to write could swap
    // it for a blank one, so a fill with no stops has to return before it does that; red would
    // otherwise lose its 9.
    const PixelPlane copy(plane);
    GradientData g;
    // Emptied by hand, so the test does not depend on the stops a new gradient starts with.
    g.Points.clear();
    renderGradientFill(plane, g, axis(0, 0, 0, 64, 0), regionOf({IRect(0, 0, 70, 70)}), nullptr, 0, nullptr);
    EXPECT_EQ(element(*plane.channel(ChannelRed), 10, 10), 9.0) << "a shared channel was replaced";
    EXPECT_EQ(element(*plane.channel(ChannelAlpha), 10, 10), 0.0);
}

// A mask value other than 0 lets the full gradient value through, however small it is. At (100,
// 10) the mask holds 1 of 255, yet red becomes 255 x 100 / 128 = 199.2, stored 199, and not a
// blend with the 7 that was there.
TEST(GradientFill, MaskGatesWithoutWeighting)
{
    PixelPlane plane(kRgba, TypeU8, ISize(128, 64), PixelPlane::ProfilePtr());
    // The 7 marks pixels the fill has not touched; an untouched 0 could be mistaken for the black
    // end of the gradient.
    for (uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue, ChannelAlpha})
        fillChannel(*plane.channelForWrite(id), 7);
    DataChannel mask(ISize(128, 64), TypeU8);
    // The left tile stays a uniform zero tile; the right one has a single 1 and zeros around it.
    const uint8_t one = 1;
    mask.fillRect(IRect(100, 10, 101, 11), &one);
    // Checks the setup: the left tile must really be a uniform tile, or the later check on red's
    // left tile would not cover the case it is meant for.
    ASSERT_TRUE(mask.isTileUniform(0));
    renderGradientFill(plane, twoStops(), axis(0, 0, 0, 128, 0), regionOf({IRect(0, 0, 128, 64)}), &mask, 0,
                       nullptr);
    const DataChannel& red = *plane.channel(ChannelRed);
    // A tile whose mask is zero throughout must stay uniform in the plane too, not just keep its
    // values.
    EXPECT_TRUE(red.isTileUniform(0));
    EXPECT_EQ(element(red, 5, 5), 7.0);
    EXPECT_EQ(element(red, 100, 10), std::floor(255.0 * 100.0 / 128.0 + 0.5));
    EXPECT_EQ(element(*plane.channel(ChannelAlpha), 100, 10), 255.0);
    EXPECT_EQ(element(red, 101, 10), 7.0);
}

TEST(GradientFill, DitherStaysWithinItsSteps)
{
    // Exact value 100.3 across the whole plane: stops of equal colour 100.3 / 255 cannot be had in
    // 8 bits, so mix 0 and 255 at weight 100.3 / 255 along a long axis and look at one column.
    GradientData g = twoStops();
    const double target = 100.3;
    // t = x / L; pick L so that the pixel at x = 1000 has t = 100.3 / 255.
    const double length = 1000.0 * 255.0 / target;
    GradientFillParams p = axis(0, 0, 0, length, 0);
    p.Dither = 1;
    // Just wide enough to contain column 1000. The region is that one column, so its 64 rows share
    // one exact value and any difference between them comes from the dither.
    PixelPlane plane(kRgba, TypeU8, ISize(1001, 64), PixelPlane::ProfilePtr());
    renderGradientFill(plane, g, p, regionOf({IRect(1000, 0, 1001, 64)}), nullptr, 0, nullptr);
    int seen[2] = {0, 0};
    for (int y = 0; y < 64; ++y) {
        const double v = element(*plane.channel(ChannelRed), 1000, y);
        // Dither may choose only between the two whole numbers around 100.3. A wider spread fails
        // at once.
        ASSERT_TRUE(v == 100.0 || v == 101.0) << v;
        ++seen[v == 101.0];
        // Both stops are fully opaque, so the mixed alpha is already the whole number 255 and
        // dither must not move it.
        EXPECT_EQ(element(*plane.channel(ChannelAlpha), 1000, y), 255.0);
    }
    // Both steps have to occur among the 64 rows. Plain rounding would give 100 in all of them and
    // fail the second check.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);

    // Float planes store the value without rounding to steps, so the dither flag must make no
    // difference: the two planes differ only in that flag and are compared over the whole channel.
    PixelPlane flat(kRgba, TypeFloat, ISize(1001, 4), PixelPlane::ProfilePtr());
    PixelPlane plain(kRgba, TypeFloat, ISize(1001, 4), PixelPlane::ProfilePtr());
    renderGradientFill(flat, g, p, regionOf({IRect(1000, 0, 1001, 4)}), nullptr, 0, nullptr);
    p.Dither = 0;
    renderGradientFill(plain, g, p, regionOf({IRect(1000, 0, 1001, 4)}), nullptr, 0, nullptr);
    EXPECT_EQ(bytesOf(*flat.channel(ChannelRed)), bytesOf(*plain.channel(ChannelRed)))
        << "a float plane ignores the dither";
    EXPECT_NEAR(element(*flat.channel(ChannelRed), 1000, 3), target / 255.0, 1e-6);
}

TEST(GradientFill, DitherRepeatsAcrossCallsAndThreads)
{
    GradientFillParams p = axis(Zenfa::Document::Radial, 40, 30, 400, 90);
    p.Dither = 1;
    GradientData g = twoStops(50);
    // Each call makes its own plane and only reads the shared gradient and parameters, so the
    // lambda can run on two threads at a time.
    auto render = [&] {
        PixelPlane plane(kRgba, TypeU16, ISize(150, 130), PixelPlane::ProfilePtr());
        renderGradientFill(plane, g, p, regionOf({IRect(3, 5, 149, 120)}), nullptr, 0, nullptr);
        return bytesOf(*plane.channel(ChannelGreen));
    };
    // Rendered before the threads start, as the result both of them have to reproduce.
    const std::vector<unsigned char> first = render();
    std::vector<unsigned char> a, b;
    std::thread ta([&] { a = render(); });
    // If the fill drew its dither from std::rand, these calls would shift its sequence and the
    // bytes would differ from the first render.
    std::thread tb([&] {
        // Another user of the process-wide generator draws meanwhile.
        for (int i = 0; i < 100000; ++i)
            (void)std::rand();
        b = render();
    });
    // The threads write a and b, so both must have ended before the vectors are compared.
    ta.join();
    tb.join();
    EXPECT_EQ(first, a);
    EXPECT_EQ(first, b);
}

TEST(GradientFill, TilesFilledApartMatchTheWholeFill)
{
    // Tiles filled a few at a time, in any order and over several calls, hold the bytes of the one
    // fill of the whole plane: dither draws included, for axes that cross a tile, lie along its
    // edges, end inside it or give NaN, and for stops out of order (filled whole at once).
    struct Case {
        const char* name;
        uint32_t type;
        double x0, y0, x1, y1;
        bool reverse;
        bool unordered;
    };
    // The extremes strain the arithmetic: the huge axis is 2e300 long, and its square is past the
    // range of a double. The tiny one is 1e-7 long, so column 70 lies on its start and column 71
    // is already far beyond its end.
    const Case cases[] = {
        {"linear across", Zenfa::Document::Linear, 10, 20, 170, 90, false, false},
        {"linear reversed, steep", Zenfa::Document::Linear, 150, 0, 140, 200, true, false},
        {"linear on a tile edge", Zenfa::Document::Linear, 64, 0, 128, 0, false, false},
        {"linear beyond the plane", Zenfa::Document::Linear, -500, -400, 900, 700, false, false},
        {"linear, a tiny axis", Zenfa::Document::Linear, 70, 70, 70.0000001, 70, false, false},
        {"linear, a huge start", Zenfa::Document::Linear, 1e300, 0, -1e300, 1, false, false},
        {"radial", Zenfa::Document::Radial, 90, 60, 150, 130, false, false},
        {"angle", Zenfa::Document::Angle, 90, 60, 150, 130, true, false},
        {"reflected", Zenfa::Document::Reflected, 90, 60, 150, 130, false, false},
        {"diamond", Zenfa::Document::Diamond, 90, 60, 150, 130, false, false},
        {"stops out of order", Zenfa::Document::Linear, 10, 20, 170, 90, false, true},
    };
    for (const Case& c : cases) {
        for (int type : {TypeU8, TypeU16, TypeFloat}) {
            SCOPED_TRACE(testing::Message() << c.name << ", type " << type);
            GradientData g;
            g.Smooth = 30;
            // The third stop has its colour off but its opacity on, so colour and alpha mix
            // different pairs of stops in the same tile.
            g.Points = {stop(0.0f, 0.1f, 100), stop(0.4f, 0.8f, 40), stop(0.7f, 0.3f, 90, false, true),
                        stop(1.0f, 0.9f, 10)};
            // Swapping the positions gives 0, 0.7, 0.4, 1. The first call below then fills the
            // whole plane, and the later calls have to leave that result as it is.
            if (c.unordered)
                std::swap(g.Points[1].Position, g.Points[2].Position);
            GradientFillParams p = axis(c.type, c.x0, c.y0, c.x1, c.y1);
            p.Reverse = c.reverse;
            p.Dither = 1;
            // With 64-pixel tiles, the last column is 8 pixels wide and the last row 22 high, so
            // tiles cut off by the plane's edge are compared as well.
            const ISize size(200, 150);
            PixelPlane whole(kRgba, type, size, PixelPlane::ProfilePtr());
            renderGradientFill(whole, g, p, regionOf({IRect(IPoint(), size)}), nullptr, 0, nullptr);

            PixelPlane parts(kRgba, type, size, PixelPlane::ProfilePtr());
            // One plan goes through all three calls for the same plane, gradient and parameters,
            // and carries what they share from one call to the next.
            Zenfa::Document::GradientTilePlan plan;
            // 4 x 3 tiles: a first call with some, a second with others (and one again, and one
            // outside the grid), a third with the rest.
            Zenfa::Document::renderGradientTiles(parts, g, p, {9, 2, 5}, plan);
            // Tile 5 was filled by the first call; filling it again must give the same bytes,
            // dither included. Tile 40 is past the 12 tiles of the plane and must have no effect.
            Zenfa::Document::renderGradientTiles(parts, g, p, {11, 0, 5, 40, 7}, plan);
            Zenfa::Document::renderGradientTiles(parts, g, p, {1, 3, 4, 6, 8, 10}, plan);
            // The three lists together name tiles 0 to 11, so the whole channel can be compared,
            // not just single tiles.
            for (uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue, ChannelAlpha})
                EXPECT_EQ(bytesOf(*parts.channel(id)), bytesOf(*whole.channel(id))) << "channel " << id;
        }
    }
}

// Of the four tiles in a row, only tile 2, columns 128 to 191, is asked for. Its dither has to
// match the whole fill although tiles 0 and 1 before it were not filled. The stops are in order;
// out of order, one call would fill the whole plane.
TEST(GradientFill, TilesNotListedStayUnfilled)
{
    GradientFillParams p = axis(Zenfa::Document::Linear, 0, 0, 200, 0);
    p.Dither = 1;
    PixelPlane whole(kRgba, TypeU8, ISize(200, 64), PixelPlane::ProfilePtr());
    renderGradientFill(whole, twoStops(), p, regionOf({IRect(0, 0, 200, 64)}), nullptr, 0, nullptr);
    PixelPlane parts(kRgba, TypeU8, ISize(200, 64), PixelPlane::ProfilePtr());
    Zenfa::Document::GradientTilePlan plan;
    Zenfa::Document::renderGradientTiles(parts, twoStops(), p, {2}, plan);
    const DataChannel& red = *parts.channel(ChannelRed);
    EXPECT_TRUE(red.isTileUniform(0));
    EXPECT_TRUE(red.isTileUniform(1));
    EXPECT_TRUE(red.isTileUniform(3));
    EXPECT_EQ(element(red, 70, 3), 0.0);
    // The first column of the tile, one inside it and the last one.
    for (int x : {128, 150, 191})
        EXPECT_EQ(element(red, x, 40), element(*whole.channel(ChannelRed), x, 40)) << x;
}

// The axis is given in level 0 pixels for both planes, and level 1 halves it: (32, 16) to (160,
// 96) becomes (16, 8) to (80, 48). Pixel (x, y) of the half plane then has the t of (2x, 2y) in
// the full one. This is checked for all five types.
TEST(GradientFill, LevelOneIsLevelZeroAtHalfResolution)
{
    for (uint32_t type : {0u, 1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(type);
        const GradientFillParams p = axis(type, 32, 16, 160, 96);
        // Float planes, because rounding to 8-bit steps could hide a small difference in t.
        PixelPlane full(kRgba, TypeFloat, ISize(256, 192), PixelPlane::ProfilePtr());
        PixelPlane half(kRgba, TypeFloat, ISize(128, 96), PixelPlane::ProfilePtr());
        renderGradientFill(full, twoStops(30), p, regionOf({IRect(0, 0, 256, 192)}), nullptr, 0, nullptr);
        renderGradientFill(half, twoStops(30), p, regionOf({IRect(0, 0, 128, 96)}), nullptr, 1, nullptr);
        for (int y = 0; y < 96; y += 7)
            for (int x = 0; x < 128; x += 5)
                ASSERT_NEAR(element(*half.channel(ChannelRed), x, y),
                            element(*full.channel(ChannelRed), 2 * x, 2 * y), 1e-6)
                    << x << ", " << y;
    }
}

TEST(GradientFill, ProgressSplitsByAreaAndCancelStopsBeforeTheNextRectangle)
{
    // Rectangles of 3 and 1 tiles: the first takes three quarters of the fill's range.
    GradientData g = twoStops();
    const RectList region = regionOf({IRect(0, 0, 192, 64), IRect(0, 128, 64, 192)});
    // The progress figures below rest on two separate rectangles, so a list that had merged or
    // split them must fail here first.
    ASSERT_EQ(region.size(), 2u);
    struct Watch : ProgressData {
        std::vector<double> values;
        void step() override
        {
            // The base class goes first, so the value recorded is the progress after this step and
            // not before it.
            ProgressData::step();
            values.push_back(progress.load());
        }
    } watch;
    PixelPlane plane(kRgba, TypeU8, ISize(192, 192), PixelPlane::ProfilePtr());
    renderGradientFill(plane, g, axis(0, 0, 0, 192, 0), region, nullptr, 0, &watch);
    // One step per tile. Three of the four tiles belong to the first rectangle, so progress reads
    // 0.25, 0.5, 0.75 at its end and 1 after the second.
    ASSERT_EQ(watch.values.size(), 4u);
    EXPECT_NEAR(watch.values[0], 0.25, 1e-12);
    EXPECT_NEAR(watch.values[2], 0.75, 1e-12);
    EXPECT_NEAR(watch.values[3], 1.0, 1e-12);

    // The cancel comes at the second step: columns 64 to 127 are still written, while the third
    // tile and the second rectangle keep the 5 set beforehand. Column 70 holds 255 x 70 / 192 =
    // 92.97, stored 93.
    vftest::CancelAtStep cancel(2);
    PixelPlane cut(kRgba, TypeU8, ISize(192, 192), PixelPlane::ProfilePtr());
    fillChannel(*cut.channelForWrite(ChannelRed), 5);
    renderGradientFill(cut, g, axis(0, 0, 0, 192, 0), region, nullptr, 0, &cancel);
    const DataChannel& red = *cut.channel(ChannelRed);
    EXPECT_EQ(element(red, 70, 10), std::floor(255.0 * 70.0 / 192.0 + 0.5)) << "the tile before the cancel";
    EXPECT_EQ(element(red, 130, 10), 5.0) << "the tile after the cancel";
    EXPECT_EQ(element(red, 10, 150), 5.0) << "the second rectangle";
}

TEST(GradientFill, OtherElementTypesLeaveThePlaneAlone)
{
    PixelPlane mixed(kRgba, TypeU8, ISize(64, 64), PixelPlane::ProfilePtr());
    mixed.setChannelType(ChannelAlpha, TypeU16);
    // Asked with 0, the plane reports 0 here because its channels do not agree on one type. The
    // fill has to leave such a plane alone.
    ASSERT_EQ(mixed.channelType(0), 0);
    fillChannel(*mixed.channelForWrite(ChannelRed), 3);
    // The axis ends at x 8, so a fill that ran after all would write 255 at x 40 and not leave the
    // 3.
    renderGradientFill(mixed, twoStops(), axis(0, 0, 0, 8, 0), regionOf({IRect(0, 0, 64, 64)}), nullptr, 0,
                       nullptr);
    EXPECT_EQ(element(*mixed.channel(ChannelRed), 40, 40), 3.0);

    PixelPlane plane(kRgba, TypeU8, ISize(64, 64), PixelPlane::ProfilePtr());
    fillChannel(*plane.channelForWrite(ChannelRed), 3);
    // A mask of an element type the fill does not take stops the fill; it must not count as having
    // no mask.
    DataChannel userMask(ISize(64, 64), 3);
    renderGradientFill(plane, twoStops(), axis(0, 0, 0, 8, 0), regionOf({IRect(0, 0, 64, 64)}), &userMask, 0,
                       nullptr);
    EXPECT_EQ(element(*plane.channel(ChannelRed), 40, 40), 3.0);
}

// The region reaches 100 pixels beyond the plane to the left and top and far beyond it to the
// right and bottom. Only the part inside may be written, and the 20 x 20 mask narrows it further
// to the pixels it covers.
TEST(GradientFill, RegionsAndMasksBeyondThePlaneAreClipped)
{
    PixelPlane plane(kRgba, TypeU8, ISize(70, 70), PixelPlane::ProfilePtr());
    DataChannel small(ISize(20, 20), TypeU8);
    const uint8_t on = 255;
    small.fillRect(small.rect(), &on);
    renderGradientFill(plane, twoStops(), axis(0, 0, 0, 70, 0), regionOf({IRect(-100, -100, 1000, 1000)}),
                       &small, 0, nullptr);
    EXPECT_EQ(element(*plane.channel(ChannelAlpha), 19, 19), 255.0);
    EXPECT_EQ(element(*plane.channel(ChannelAlpha), 20, 19), 0.0) << "outside the mask counts as zero";
    // Without a mask the same region must reach the last pixel, which lies in a tile only 6 pixels
    // wide and high.
    renderGradientFill(plane, twoStops(), axis(0, 0, 0, 70, 0), regionOf({IRect(-100, -100, 1000, 1000)}),
                       nullptr, 0, nullptr);
    EXPECT_EQ(element(*plane.channel(ChannelAlpha), 69, 69), 255.0);
}

// ---- Against a per-pixel evaluation ----------------------------------------------------------

// The fill of one pixel, from the formulas alone: no segment cache, no tile walk.
struct Reference {
    GradientData g;
    GradientFillParams p;
    // Each level halves the axis, while x and y are already pixels of that level.
    int level = 0;
    int type = TypeU8;
    // Holds plane units, not 0 to 1, except in the floating types. buildTable() fills it and must
    // run again whenever the stops, the type or the plane's format change.
    std::vector<std::vector<double>> table; // [stop][channel]
    // Index of alpha within the pixel, or -1 if the plane has none; then no channel takes the
    // opacity pair.
    int alpha = -1;

    // Gives the pixel's place along the gradient: 0 at the start, 1 at the end. It may lie outside
    // that range or be not-a-number, which value() sorts out.
    double t(int x, int y) const
    {
        // Halving a float is exact at these levels, so the factor brings in no rounding error.
        float c = 1.0f;
        for (int i = 0; i < level; ++i)
            c = c * 0.5f;
        const double dx = (p.End[0] - p.Start[0]) * c, dy = (p.End[1] - p.Start[1]) * c;
        const double len2 = dx * dx + dy * dy;
        const double len = std::sqrt(len2);
        // Written as a negation so that not-a-number is caught along with a zero length. The
        // return comes before Reverse is applied, so such an axis gives the first stop even when
        // reversed.
        if (!(len > 0.0))
            return 0.0;
        // The axis divided by its squared length: a product with it is 0 at the start and 1 at the
        // end, with no further division.
        const double ex = dx / len2, ey = dy / len2;
        // Measured from the pixel's whole coordinates, not its centre, so x 64 on a 256-pixel axis
        // is exactly 0.25.
        const double qx = x - p.Start[0] * c, qy = y - p.Start[1] * c;
        double v = 0.0;
        if (p.Type == 0)
            v = qx * ex + qy * ey;
        else if (p.Type == 1)
            v = std::sqrt(qx * qx + qy * qy) / len;
        else if (p.Type == 2) {
            // The angle from the axis to the pixel as a part of a full turn. The difference can
            // fall below 0; adding one turn brings it back: an axis at 135 degrees and a pixel at
            // -135 give -0.75, then 0.25.
            v = (std::atan2(qy, qx) - std::atan2(ey, ex)) / (2.0 * 3.141592653589793);
            if (v < 0)
                v = v + 1.0;
        } else if (p.Type == 3)
            v = std::fabs(qx * ex + qy * ey);
        else if (p.Type == 4)
            v = std::fabs(qx * ex + qy * ey) + std::fabs(qx * ey - qy * ex);
        return p.Reverse ? 1.0 - v : v;
    }

    // Finds the two stops to mix for segment j, separately for colour and for opacity. A stop
    // switched off is passed over in favour of the nearest one that is on, at or before j and at
    // or after j + 1.
    void pair(int j, bool colour, int& a, int& b) const
    {
        const int n = int(g.Points.size());
        bool all = true;
        for (const GradientPoint& s : g.Points)
            all = all && (colour ? s.ColorEnabled : s.OpacityEnabled);
        if (all) {
            a = j;
            b = j + 1;
            return;
        }
        auto on = [&](int i) {
            return colour ? g.Points[size_t(i)].ColorEnabled : g.Points[size_t(i)].OpacityEnabled;
        };
        // The first stop is the fallback even if it is off, and so is the last one for b. With
        // colours on, off, off, on and j = 1, the result is a = 0 and b = 3.
        a = 0;
        for (int i = 1; i <= j; ++i)
            if (on(i))
                a = i;
        b = n - 1;
        // Runs downwards so that the last hit is the one nearest to the segment.
        for (int i = n - 2; i >= j + 1; --i)
            if (on(i))
                b = i;
    }

    // The share of stop b. It is not limited to 0 to 1: t 0.1 before stops at 0.25 and 0.75 gives
    // u = -0.3, so the colour is extended beyond the stops and stored() cuts it to the range.
    double weight(double tv, int a, int b) const
    {
        const float pa = g.Points[size_t(a)].Position, pb = g.Points[size_t(b)].Position;
        // Two stops at one position make a hard step; a division by their distance would be a
        // division by zero.
        if (pb - pa == 0.0f)
            return tv > pa ? 1.0 : 0.0;
        // The mix of float and double here matters: undithered pixels are compared for equality,
        // so a step in another precision can change a stored value. At u = 0.25 the curve gives
        // 0.15625, and smooth 50 puts the weight halfway between them, about 0.203.
        const double u = (tv - pa) / double(float(pb - pa));
        const float uf = float(u);
        const float s = float(g.Smooth) * 0.01f;
        const float smooth = uf * uf * (3.0f - 2.0f * uf);
        return (1.0 - s) * u + double(float(s * smooth));
    }

    // The value before conversion, and whether it was interpolated (dither applies).
    double value(int x, int y, int k, bool& mixed) const
    {
        const double tv = t(x, y);
        const int n = int(g.Points.size());
        mixed = false;
        // The negation also takes not-a-number, which fills with the first stop just like t at or
        // below 0.
        if (!(tv > 0.0))
            return table[0][size_t(k)];
        // From t 1 on the last stop applies as it is, even if its position is below 1.
        if (tv >= 1.0)
            return table[size_t(n - 1)][size_t(k)];
        // Picks the last segment whose first stop lies strictly before t. A t exactly on a stop
        // stays in the segment before it with weight 1, and a t before all stops keeps segment 0.
        int j = 0;
        for (int i = 0; i <= n - 2; ++i)
            if (g.Points[size_t(i)].Position < tv)
                j = i;
        int a, b;
        pair(j, k != alpha, a, b);
        const double w = weight(tv, a, b);
        mixed = true;
        return table[size_t(b)][size_t(k)] * w + (1.0 - w) * table[size_t(a)][size_t(k)];
    }

    // Turns a value into what the plane holds. It is narrowed to float first for all types, so
    // even a double plane carries float precision. Integers add half a step and drop the fraction,
    // 39.84 to 40.34 to 40, and then both ends are cut to the range.
    double stored(double v) const
    {
        const float f = float(v);
        if (type == TypeU8 || type == TypeU16) {
            const double full = type == TypeU8 ? 255.0 : 65535.0;
            const double r = std::trunc(f < 0 ? double(f - 0.5f) : double(f + 0.5f));
            return r < 0 ? 0 : r > full ? full : r;
        }
        if (type == TypeFloat)
            return f < 0 ? 0.0 : f > 1 ? 1.0 : double(f);
        return f < 0 ? 0.0 : std::min(1.0, double(f));
    }
};

// Converts each stop's colour to the plane's own pixel format and keeps one number per channel.
// ref.type must already match the plane's type, since it decides how the bytes are read.
void buildTable(Reference& ref, const PixelPlane& plane)
{
    const PixelFormat format = plane.pixelFormat(PixelPlane::AllChannels);
    ref.alpha = format.index(ChannelAlpha) == PixelFormat::NoIndex ? -1 : int(format.index(ChannelAlpha));
    ref.table.clear();
    for (const GradientPoint& s : ref.g.Points) {
        std::vector<unsigned char> pixel(format.pixelSize() + 8, 0);
        s.Color.toPixel(format, plane.profile(), pixel.data());
        std::vector<double> row;
        for (uint32_t k = 0; k < format.count(); ++k) {
            double v = decode(ref.type, pixel.data() + format.offset(k));
            // Alpha comes from the stop's opacity and replaces whatever the colour conversion
            // wrote there. Integer types truncate: 50 percent in 8 bits is 127.5, kept as 127.
            if (int(k) == ref.alpha) {
                const double o = s.Opacity * 0.01;
                v = ref.type == TypeU8      ? std::trunc(o * 255.0)
                    : ref.type == TypeU16   ? std::trunc(o * 65535.0)
                    : ref.type == TypeFloat ? double(float(o))
                                            : o;
            }
            row.push_back(v);
        }
        ref.table.push_back(row);
    }
}

DataChannel::shared_ptr_t randomMask(std::mt19937& rng, int type, ISize size)
{
    DataChannel::shared_ptr_t mask(new DataChannel(size, type));
    const uint32_t es = elementSize(type);
    std::vector<unsigned char> bytes(size_t(size.width) * size.height * es, 0);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            // Numbers the 64-pixel tiles so that the zero ones move about. In a plane of 3 x 3
            // tiles they are 1, 7 and 16: the middle one in the first row, the left one in the
            // second, the right one in the third.
            const int tile = (x >> 6) + 7 * (y >> 6);
            // Drawn before the test for a zero tile, so each pixel uses up at least one number.
            const unsigned r = rng() % 8;
            // Some whole tiles zero, others with scattered zeros, ones and, in floats, NaN.
            const bool zeroTile = tile % 3 == 1;
            unsigned char* at = &bytes[(size_t(y) * size.width + x) * es];
            if (zeroTile || r < 3)
                continue;
            if (type == TypeU8)
                *at = uint8_t(r == 3 ? 1 : rng());
            else if (type == TypeU16) {
                const uint16_t v = uint16_t(r == 3 ? 1 : 1 + rng() % 65535);
                std::memcpy(at, &v, 2);
            } else if (type == TypeFloat) {
                // Not-a-number, a negative and a tiny value all differ from 0 and so must let the
                // fill through. A test for greater than 0 would wrongly shut out the first two.
                const float v = r == 4 ? std::numeric_limits<float>::quiet_NaN() : r == 5 ? -0.5f : 1e-30f;
                std::memcpy(at, &v, 4);
            } else {
                // 1e-300 becomes 0 when narrowed to float, so a double mask has to be tested in
                // its own type.
                const double v = r == 4 ? std::numeric_limits<double>::quiet_NaN() : r == 5 ? -2.0 : 1e-300;
                std::memcpy(at, &v, 8);
            }
        }
    setData(*mask, mask->rect(), bytes.data(), unsigned(size.width * es), 1);
    return mask;
}

// The whole channel as doubles, row by row.
std::vector<double> valuesOf(const DataChannel& ch)
{
    // Fetches the channel once and decodes from memory, since the random test looks at every pixel
    // of every channel.
    const std::vector<unsigned char> bytes = bytesOf(ch);
    std::vector<double> out(size_t(ch.width()) * ch.height());
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = decode(ch.type(), &bytes[i * ch.elementSize()]);
    return out;
}

TEST(GradientFill, MatchesThePerPixelEvaluationOnRandomGradients)
{
    // A fixed seed gives the same cases on each run, so a reported failure can be repeated.
    std::mt19937 rng(20261219);
    const ISize size(150, 140);
    // Colour with alpha, colour without it, and grey with alpha, where the stop's colour has to be
    // converted to one channel.
    const ChannelSet sets[] = {kRgba, kRgba & ~channelBit(ChannelAlpha),
                               channelBit(ChannelGray) | channelBit(ChannelAlpha)};
    int runs = 0;
    for (int planeType : {TypeU8, TypeU16, TypeFloat, TypeDouble}) {
        // 0 stands for no mask.
        for (int maskType : {0, int(TypeU8), int(TypeU16), int(TypeFloat), int(TypeDouble)}) {
            for (int round = 0; round < 6; ++round, ++runs) {
                SCOPED_TRACE(testing::Message()
                             << "plane " << planeType << " mask " << maskType << " round " << round);
                Reference ref;
                ref.type = planeType;
                ref.level = int(rng() % 3);
                const int count = 2 + int(rng() % 7);
                std::vector<float> positions;
                // Positions are thousandths drawn freely, so equal ones can occur and reach the
                // hard step in weight().
                for (int i = 0; i < count; ++i)
                    positions.push_back(float(rng() % 1001) / 1000.0f);
                std::sort(positions.begin(), positions.end());
                // Even rounds cover the whole range with stops. Odd rounds may leave a gap before
                // the first or after the last stop, where the pair's line is extended beyond its
                // stops.
                if (round % 2 == 0) {
                    positions.front() = 0.0f;
                    positions.back() = 1.0f;
                }
                ref.g.Points.clear();
                for (int i = 0; i < count; ++i) {
                    GradientPoint s;
                    s.Position = positions[size_t(i)];
                    s.Opacity = int(rng() % 101);
                    // Colours are switched off only in rounds 2 and 5 and opacities only in rounds
                    // 1 and 4, so each search for a stop is tried alone as well. The first and
                    // last stops stay on.
                    s.ColorEnabled = (round % 3 == 2 && i > 0 && i + 1 < count) ? uint8_t(rng() % 2) : 1;
                    s.OpacityEnabled = (round % 3 == 1 && i > 0 && i + 1 < count) ? uint8_t(rng() % 2) : 1;
                    for (int k = 0; k < 3; ++k)
                        s.Color.setComponent(k, float(rng() % 256) / 255.0f);
                    ref.g.Points.push_back(s);
                }
                ref.g.Smooth = int(rng() % 101);
                ref.p.Type = rng() % 5;
                ref.p.Reverse = uint8_t(rng() % 2);
                ref.p.Dither = uint8_t(round >= 3);
                // Quarter-pixel starts and half-pixel ends, from -100 up to nearly 300, also put
                // the axis between pixels and outside the plane.
                for (double& v : ref.p.Start)
                    v = double(int(rng() % 400) - 100) + 0.25 * (rng() % 4);
                for (double& v : ref.p.End)
                    v = double(int(rng() % 400) - 100) + 0.5 * (rng() % 2);

                const ChannelSet set = sets[rng() % 3];
                PixelPlane plane(set, planeType, size, PixelPlane::ProfilePtr());
                for (uint32_t id = 1; id < 31; ++id)
                    if (plane.hasChannel(id))
                        fillChannel(*plane.channelForWrite(id),
                                    planeType == TypeU8 || planeType == TypeU16 ? 77 : 0.77);
                // Every other round shares the channels, which the fill must then replace by blank ones.
                const bool shared = round % 2 == 1;
                // Holding a second plane on the same channels is what keeps them shared during the
                // fill, so it has to live until after the render call.
                PixelPlane keeper;
                if (shared)
                    keeper = plane;
                // What an unwritten pixel should hold: 0 where a blank channel replaced a shared
                // one, otherwise the value set beforehand, narrowed for a float plane.
                const double outside = shared                                        ? 0.0
                                       : planeType == TypeU8 || planeType == TypeU16 ? 77.0
                                       : planeType == TypeFloat                      ? double(float(0.77))
                                                                                     : 0.77;
                buildTable(ref, plane);

                RectList region;
                const int rects = 1 + int(rng() % 3);
                for (int i = 0; i < rects; ++i) {
                    const int x0 = int(rng() % 140), y0 = int(rng() % 130);
                    // The far corner is held to 150 and 140, so rectangles are never empty and
                    // never leave the plane. They may overlap.
                    region.unite(
                        IRect(x0, y0, x0 + 1 + int(rng() % (150 - x0)), y0 + 1 + int(rng() % (140 - y0))));
                }
                const DataChannel::shared_ptr_t mask = maskType ? randomMask(rng, maskType, size) : nullptr;
                renderGradientFill(plane, ref.g, ref.p, region, mask.get(), ref.level, nullptr);

                const PixelFormat format = plane.pixelFormat(PixelPlane::AllChannels);
                const bool dither = ref.p.Dither && (planeType == TypeU8 || planeType == TypeU16);
                const std::vector<double> maskValues = mask ? valuesOf(*mask) : std::vector<double>();
                // At most about five reports per case, so one wrong formula does not flood the
                // output with thousands of pixels.
                int failures = 0;
                for (uint32_t k = 0; k < format.count() && failures < 5; ++k) {
                    const std::vector<double> got = valuesOf(*plane.channel(format.channelId(k)));
                    for (int y = 0; y < size.height && failures < 5; ++y)
                        for (int x = 0; x < size.width && failures < 5; ++x) {
                            const size_t i = size_t(y) * size.width + x;
                            const double have = got[i];
                            bool inside = false;
                            for (const IRect& r : region)
                                inside = inside || r.contains(IPoint(x, y));
                            // The comparison with 0 is false for not-a-number, so such a mask
                            // pixel counts as filled.
                            if (!inside || (mask && maskValues[i] == 0.0)) {
                                if (have != outside) {
                                    ADD_FAILURE() << "written outside at " << x << ", " << y << ": " << have;
                                    ++failures;
                                }
                                continue;
                            }
                            bool mixed;
                            const double exact = ref.stored(ref.value(x, y, int(k), mixed));
                            // A dithered, mixed pixel may be one step away from the rounded value.
                            // A pixel taken straight from a stop has to be exact even with dither
                            // on, and so does every pixel without it.
                            if (dither && mixed ? std::fabs(have - exact) > 1.0 : have != exact) {
                                ADD_FAILURE() << "channel " << k << " at " << x << ", " << y << ": " << have
                                              << " instead of " << exact;
                                ++failures;
                            }
                        }
                }
            }
        }
    }
    // 4 plane types x 5 mask choices x 6 rounds; a loop cut short would otherwise pass unnoticed.
    EXPECT_EQ(runs, 120);
}

} // namespace
