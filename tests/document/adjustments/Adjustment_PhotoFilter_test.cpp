// Photo filter: the worked pixels per colour model, the filter colours and pixels against the
// formulas in double, what is left alone, and the adjustment's record.

#include "document/adjustments/Adjustment_PhotoFilter.h"

#include "colour/ProfileRegistry.h"
#include "document/adjustments/AdjustmentFixtures.h"
#include "frame/SettingsGroup.h"
#include "frame/SettingsMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace adjtest;

namespace {

using PF = Adjustment_PhotoFilter;

// Sets up a filter by explicit colour: IsFilter off makes color1 count and not a table row.
// density is a percentage, 0 leaving the weights at 1 and 100 applying the filter colour in full.
PF custom(int r, int g, int b, int density, bool preserve = false)
{
    PF a;
    a.Params.IsFilter = false;
    a.Params.color1 = QColor(r, g, b);
    a.Params.coef_lightness = density;
    a.Params.preserve_luminosity = preserve;
    return a;
}

// Lays the pixels out as one row, component c going to channel firstId + c, so set has to contain
// N consecutive ids from firstId: 0x1C with 2, 0x1E0 with 5, 0xE00 with 9. The result is read from
// the same plane, since processing runs in place.
template <class T, std::size_t N>
std::vector<std::array<T, N>> run(const PF& a, ChannelSet set, int type, std::uint32_t firstId,
                                  const std::vector<std::array<T, N>>& px)
{
    PixelPlane p = makePlane(set, type, ISize(int(px.size()), 1));
    writePixels(p, firstId, px);
    runInPlace(a, p, set);
    return readPixels<T, N>(p, firstId);
}

// With T named in the call and N fixed here, nothing is left to deduce from the pixel argument, so
// tests can pass it as a braced list.
template <class T> std::vector<std::array<T, 3>> run3(const PF& a, ChannelSet set, int type, std::uint32_t firstId,
                                                      const std::vector<std::array<T, 3>>& px)
{
    return run<T, 3>(a, set, type, firstId, px);
}
template <class T> std::vector<std::array<T, 4>> run4(const PF& a, ChannelSet set, int type, std::uint32_t firstId,
                                                      const std::vector<std::array<T, 4>>& px)
{
    return run<T, 4>(a, set, type, firstId, px);
}

using Px8 = std::array<std::uint8_t, 3>;
using Px16 = std::array<std::uint16_t, 3>;

// The formulas in double.
double lin(double c)
{
    // Decodes an sRGB component to linear light; 1 stays 1 and 0.5 becomes about 0.214. Small
    // values take the straight part, which keeps the slope finite near 0.
    return c > 0.03928 ? std::pow((c + 0.055) / 1.055, 2.4) : c / 12.92;
}
double delin(double c)
{
    // The exponent is 1 / 2.4 and the switch point matches that of lin: 0.00304 * 12.92 = 0.0393.
    // Negative input takes the straight part, so the power never sees a negative base.
    return c > 0.00304 ? 1.055 * std::pow(c, 0.41666666) - 0.055 : 12.92 * c;
}
double labInv(double f)
{
    // Inverse of the cube-root function of Lab. Lightness 100 gives f = 1 and returns 1; lightness
    // 0 gives f = 16 / 116, which the linear branch turns into exactly 0.
    return f * f * f > 0.008856 ? f * f * f : (f - 16.0 / 116.0) / 7.787;
}
std::array<double, 3> filterRef(const PhotoFilterTableRow& row)
{
    std::array<double, 3> f;
    // The flag decides how the three numbers of a row are read: as L, a and b, or as RGB from 0 to
    // 255. Both branches end in XYZ relative to white.
    if (row.lab) {
        const double fy = (row.c[0] + 16.0) / 116.0;
        f = {labInv(fy + row.c[1] / 500.0), labInv(fy), labInv(fy - row.c[2] / 200.0)};
    } else {
        const double R = lin(row.c[0] / 255.0), G = lin(row.c[1] / 255.0), B = lin(row.c[2] / 255.0);
        // Dividing by 95.05, 100 and 108.9, the row sums of the matrix, makes white come out as 1,
        // 1, 1, so a white filter changes nothing.
        f = {(41.24 * R + 35.76 * G + 18.05 * B) / 95.05, (21.26 * R + 71.52 * G + 7.22 * B) / 100.0,
             (1.93 * R + 11.92 * G + 95.05 * B) / 108.9};
    }
    // Strong Lab colours can leave the unit range, and a component above 1 would brighten pixels
    // where a filter may merely take light away.
    for (double& v : f)
        v = std::clamp(v, 0.0, 1.0);
    return f;
}

// One float RGB pixel without preserve.
std::array<double, 3> pixelRef(const std::array<double, 3>& in, const std::array<double, 3>& f, double d)
{
    const double R = lin(in[0]), G = lin(in[1]), B = lin(in[2]);
    // The weight f * d + 1 - d blends between no filter and the full one: for f = 0.2 it is 1 at d
    // = 0, 0.6 at d = 0.5 and 0.2 at d = 1. It acts on XYZ in linear light, not on the encoded RGB
    // values.
    const double X = (41.24 * R + 35.76 * G + 18.05 * B) * (f[0] * d + 1 - d) / 100;
    const double Y = (21.26 * R + 71.52 * G + 7.22 * B) * (f[1] * d + 1 - d) / 100;
    const double Z = (1.93 * R + 11.92 * G + 95.05 * B) * (f[2] * d + 1 - d) / 100;
    // A saturated filter can push a linear component below 0 or above 1. The clamp comes after the
    // encoding, which passes negative values through its straight part.
    return {std::clamp(delin(3.241 * X - 1.5374 * Y - 0.4986 * Z), 0.0, 1.0),
            std::clamp(delin(-0.9692 * X + 1.876 * Y + 0.0416 * Z), 0.0, 1.0),
            std::clamp(delin(0.0556 * X - 0.204 * Y + 1.057 * Z), 0.0, 1.0)};
}

} // namespace

TEST(Adjustment_PhotoFilter, WorkedRgbPixels)
{
    // White through the custom colour at full density comes out as the colour, a step lower at
    // most; black stays black.
    EXPECT_EQ(run3<std::uint8_t>(custom(234, 26, 26, 100), 0x1C, -1, 2, {{255, 255, 255}, {0, 0, 0}}),
              (std::vector<Px8>{{234, 25, 25}, {0, 0, 0}}));
    EXPECT_EQ(run3<std::uint16_t>(custom(234, 26, 26, 100), 0x1C, -2, 2, {{0, 0, 0}})[0],
              (Px16{0, 0, 0}));
    // Density 0: every weight is 1, but the round trip truncates, so a value may drop by one.
    std::vector<Px8> grays;
    // The three ramps run up, down and at half speed, so the channels differ in most pixels and
    // the matrices do real work; a plain gray ramp would hide a mix-up of channels.
    for (int v = 0; v < 256; ++v)
        grays.push_back({std::uint8_t(v), std::uint8_t(255 - v), std::uint8_t(v / 2)});
    // At density 0 the colour has no influence, so the arbitrary 10, 200, 30 must not show in the
    // result.
    const auto out = run3<std::uint8_t>(custom(10, 200, 30, 0), 0x1C, -1, 2, grays);
    int dropped = 0;
    for (std::size_t i = 0; i < grays.size(); ++i)
        for (int c = 0; c < 3; ++c) {
            EXPECT_LE(out[i][c], grays[i][c]);
            EXPECT_GE(out[i][c] + 1, grays[i][c]);
            dropped += out[i][c] != grays[i][c];
        }
    // At least one value has to drop. Rounding to nearest in place of truncation would bring the
    // ramps back intact and fail here, though the two bounds above would still hold.
    EXPECT_GT(dropped, 0);
}

TEST(Adjustment_PhotoFilter, FilterIndexOutsideTheTableUsesTheCustomColour)
{
    const std::vector<Px8> px{{200, 120, 40}, {30, 90, 250}};
    const auto byColour = run3<std::uint8_t>(custom(20, 140, 230, 70), 0x1C, -1, 2, px);
    // The table's rows end at 19, so 20 is the first index past it. The smallest int is included
    // because a check by subtraction or negation could overflow on it.
    for (int index : {20, 25, -1, std::numeric_limits<int>::min()}) {
        PF a = custom(20, 140, 230, 70);
        a.Params.IsFilter = true;
        a.Params.filterColor = index;
        EXPECT_EQ(run3<std::uint8_t>(a, 0x1C, -1, 2, px), byColour) << index;
    }
    // Counter-check with an index inside the table: the row must win over color1. Without it, code
    // that ignored filterColor altogether would pass the loop above.
    PF row = custom(20, 140, 230, 70);
    row.Params.IsFilter = true;
    row.Params.filterColor = 3;
    EXPECT_NE(run3<std::uint8_t>(row, 0x1C, -1, 2, px), byColour);
}

TEST(Adjustment_PhotoFilter, FilterColoursAndPixelsAgainstTheFormulas)
{
    double worstColour = 0;
    for (int i = 0; i < kPhotoFilterCount; ++i) {
        float f[3];
        // The custom colour is black, so using it by mistake for a table row would give zeros and
        // a large difference from the reference.
        const float none[3] = {0, 0, 0};
        filterColorToXYZ(f, none, true, i);
        const auto ref = filterRef(PhotoFilterTable[i]);
        for (int c = 0; c < 3; ++c)
            worstColour = std::max(worstColour, std::fabs(f[c] - ref[c]));
    }
    EXPECT_LT(worstColour, 1e-5);

    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    std::vector<std::array<float, 3>> px(512);
    for (auto& p : px)
        p = {u(rng), u(rng), u(rng)};
    double worstPixel = 0;
    for (int row : {0, 6, 14, 19})
        for (int density : {1, 50, 100}) {
            // Row and density are all that is set, so the comparison leans on the defaults: a
            // table filter without luminosity preservation, which is the case pixelRef computes.
            PF a;
            a.Params.filterColor = row;
            a.Params.coef_lightness = density;
            const auto out = run3<float>(a, 0x1C, -3, 2, px);
            const auto f = filterRef(PhotoFilterTable[row]);
            for (std::size_t i = 0; i < px.size(); ++i) {
                // The reference takes the density as a fraction while the parameter is a
                // percentage, hence the division; 50 means half the filter's strength.
                const auto ref = pixelRef({px[i][0], px[i][1], px[i][2]}, f, density / 100.0);
                for (int c = 0; c < 3; ++c)
                    worstPixel = std::max(worstPixel, std::fabs(out[i][c] - ref[c]));
            }
        }
    // 1e-4 is about a fortieth of an 8-bit step. The bound is wider than the one for the filter
    // colours, because a pixel passes two power functions and two matrices in single precision.
    EXPECT_LT(worstPixel, 1e-4);
    RecordProperty("largest_colour_difference", testing::PrintToString(worstColour));
    RecordProperty("largest_pixel_difference", testing::PrintToString(worstPixel));
    std::printf("largest difference: filter colours %.3g, float pixels %.3g\n", worstColour, worstPixel);
}

TEST(Adjustment_PhotoFilter, PreserveKeepsLumaWithinRange)
{
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> u(0, 255);
    std::vector<Px8> px(300);
    for (auto& p : px)
        p = {std::uint8_t(u(rng)), std::uint8_t(u(rng)), std::uint8_t(u(rng))};
    const auto out = run3<std::uint8_t>(custom(234, 26, 26, 100, true), 0x1C, -1, 2, px);
    for (std::size_t i = 0; i < px.size(); ++i) {
        // The weights add up to 1, so luma stays on the 0 to 255 scale. Cutting each channel to a
        // whole number loses less than 1 in each and therefore less than 1 in the weighted sum.
        const double before = 0.299 * px[i][0] + 0.587 * px[i][1] + 0.114 * px[i][2];
        // The allowed band is lopsided: luma may fall by up to one step but may not rise. For a
        // luma of 100 before, anything from 99 to 100 passes, which is written as 99.5 plus or
        // minus 0.5.
        const double after = 0.299 * out[i][0] + 0.587 * out[i][1] + 0.114 * out[i][2];
        // Truncation of each channel costs at most one step of luma.
        EXPECT_NEAR(after, before - 0.5, 0.5 + 1e-3) << i;
    }
}

TEST(Adjustment_PhotoFilter, CmykAndLab)
{
    // With preserve, CMYK keeps K exactly; without it works in RGB and cuts Z at 100, so white
    // does not come back white even at density 0.
    using Px4 = std::array<std::uint8_t, 4>;
    const std::vector<Px4> cmyk{{0, 0, 0, 0}, {40, 200, 10, 77}, {255, 255, 255, 255}, {128, 0, 64, 3}};
    // The four components are ids 5 to 8, so index 3 is K. The samples include full ink
    // everywhere, where nothing is left for the filter to act on.
    const auto kept = run4<std::uint8_t>(custom(243, 132, 23, 80, true), 0x1E0, -1, 5, cmyk);
    for (std::size_t i = 0; i < cmyk.size(); ++i)
        EXPECT_EQ(kept[i][3], cmyk[i][3]);
    EXPECT_EQ(run4<std::uint8_t>(custom(243, 132, 23, 0, true), 0x1E0, -1, 5, {{0, 0, 0, 0}})[0], (Px4{0, 0, 0, 0}));
    // By pixelRef's matrix, white has Z = 108.9 and a linear blue near 1. With Z cut to 100, blue
    // falls to about 0.906, and the missing blue comes back as yellow ink. The cut does not depend
    // on density, so it shows even at 0.
    const auto cut = run4<std::uint8_t>(custom(243, 132, 23, 0, false), 0x1E0, -1, 5, {{0, 0, 0, 0}})[0];
    EXPECT_GT(cut[2], 0) << "yellow from the blue that the cut removed";

    // 8-bit Lab with preserve: L passes the encoding, so exactly 19 values come out one lower.
    std::vector<Px8> lab;
    // 128 is the neutral value of a and b in 8-bit Lab, so the ramp runs through the grays and L
    // is the sole component that varies.
    for (int v = 0; v < 256; ++v)
        lab.push_back({std::uint8_t(v), 128, 128});
    const auto out = run3<std::uint8_t>(custom(29, 53, 234, 60, true), 0xE00, -1, 9, lab);
    int lower = 0;
    for (int v = 0; v < 256; ++v) {
        EXPECT_TRUE(out[v][0] == v || out[v][0] == v - 1) << v;
        lower += out[v][0] == v - 1;
    }
    // This pins exact single-precision behaviour: a value drops when its round trip lands just
    // below a whole number. Even reordering the arithmetic in the conversion may change the count
    // or move value 45 out of the group.
    EXPECT_EQ(lower, 19);
    EXPECT_EQ(out[45][0], 44);
}

TEST(Adjustment_PhotoFilter, LeavesOtherModelsAloneAndCopiesOtherChannels)
{
    for (ChannelSet set : {ChannelSet(0x2), ChannelSet(0x1000), ChannelSet(0xC), ChannelSet(0x3C)}) {
        // The sets are two single channels, then two of the three RGB ids, then the RGB ids plus
        // id 5. None equals a whole supported model, so an implementation testing for overlap with
        // 0x1C would wrongly process the last two.
        PixelPlane p = makePlane(set, -1, ISize(3, 2));
        for (std::uint32_t id = 1; id <= 12; ++id) {
            // Every channel gets a value of its own, 40 + id, so a copy between channels would
            // show as well as a filtered value.
            if (set & (1u << id))
                fillChannel<std::uint8_t>(p, id, std::uint8_t(40 + id));
        }
        runInPlace(custom(234, 26, 26, 100), p, set);
        for (std::uint32_t id = 1; id <= 12; ++id) {
            if (set & (1u << id)) {
                EXPECT_EQ(readChannel<std::uint8_t>(p, id), std::vector<std::uint8_t>(6, std::uint8_t(40 + id)));
            }
        }
    }
    // Into another plane: channels 13 and up follow the source over the rectangles only.
    PixelPlane src = makePlane(0x601C, -1, ISize(4, 1)), dst = makePlane(0x601C, -1, ISize(4, 1));
    fillChannel<std::uint8_t>(src, 2, 255);
    fillChannel<std::uint8_t>(src, 13, 90);
    fillChannel<std::uint8_t>(src, 14, 7);
    fillChannel<std::uint8_t>(dst, 13, 1);
    fillChannel<std::uint8_t>(dst, 14, 1);
    Adjustment::ProcessingCaches caches;
    // The rectangle covers x = 1 and 2, its right edge being exclusive. Pixels 0 and 3 of the
    // target keep what they held: 1 in the extra channels, 0 in red. With separate source and
    // target, the extra channels need a real copy, which an in-place run would not exercise.
    custom(234, 26, 26, 100).Process(src, dst, ChannelRegions(0x601C, listOf(IRect(1, 0, 3, 1))), 0, nullptr, caches);
    EXPECT_EQ(readChannel<std::uint8_t>(dst, 13), (std::vector<std::uint8_t>{1, 90, 90, 1}));
    EXPECT_EQ(readChannel<std::uint8_t>(dst, 14), (std::vector<std::uint8_t>{1, 7, 7, 1}));
    const auto red = readChannel<std::uint8_t>(dst, 2);
    EXPECT_EQ(red[0], 0);
    EXPECT_GT(red[1], 0);
    EXPECT_EQ(red[2], red[1]);
    EXPECT_EQ(red[3], 0);
}

TEST(Adjustment_PhotoFilter, RecordFormatAndCopies)
{
    SettingsMap map;
    SettingsGroupRW root(&map, QStringLiteral("Layer"));
    PF().Save(root);
    // Loading starts from a record with other values, so an entry that Load failed to set would
    // survive and break the comparison with the defaults.
    PF loaded = custom(1, 2, 3, 4, true);
    loaded.Load(root);
    EXPECT_TRUE(loaded.IsEqual(PF()));

    PF red;
    // The stored text has three components and no alpha, so the alpha of 128 is lost and the
    // colour loads as opaque. IsEqual does compare alpha, hence the two records differ after the
    // round trip.
    red.Params.color1 = QColor(255, 0, 0, 128);
    red.Save(root);
    EXPECT_EQ(map.value(QStringLiteral("Layer/PhotoFilter/color1")).toString(),
              QStringLiteral("RGB(1.00000/0.00000/0.00000)"));
    loaded.Load(root);
    EXPECT_EQ(loaded.Params.color1, QColor(255, 0, 0, 255));
    EXPECT_FALSE(loaded.IsEqual(red));

    // Missing keys give the defaults.
    PF empty = custom(9, 9, 9, 9, true);
    empty.Load(SettingsGroupRO(&map, QStringLiteral("Nothing")));
    EXPECT_TRUE(empty.IsEqual(PF()));
    empty.Params.filterColor = 4;
    empty.Reset();
    EXPECT_TRUE(empty.IsEqual(PF()));

    // Clone hands over a raw pointer that the caller owns; the unique_ptr takes it at once, so a
    // failing check cannot leak it.
    std::unique_ptr<Adjustment> copy(red.Clone());
    EXPECT_TRUE(copy->IsEqual(red));
    EXPECT_EQ(copy->TypeId(), 10);
    EXPECT_FALSE(copy->IsApplicable(1));

    DataStorage::ChannelSet set = 0x201C;
    int type = -1;
    // Starting from a profile fetched from the registry lets the final check see the profile being
    // cleared. Channel set and element type have to come back as given, the extra bit for id 13
    // included.
    Zenfa::CMM::cProfile::ptr_t profile = DataStorage::cManagerCMM_Profile::instance()->GetProfile(QStringLiteral("*sRGB"));
    PF().ProcessingFormat(set, type, profile);
    EXPECT_EQ(set, 0x201Cu);
    EXPECT_EQ(type, -1);
    EXPECT_FALSE(profile);
}

// 8-bit RGB without preserve: every red and green level against a few blues, through table rows
// and custom colours at several densities, byte for byte as the per-pixel formulas of the
// public conversions give them.
TEST(Adjustment_PhotoFilter, EightBitRgbBytesOfThePerPixelFormulas)
{
    const int blues[] = {0, 37, 128, 201, 255};
    constexpr int width = 1024, height = 320;
    std::vector<Px8> px;
    // The low byte of i is red, the next is green and the rest selects the blue. 1024 * 320 = 5 *
    // 65536, so i >> 16 stays within 0 to 4; the plane size and the number of blues must change
    // together.
    for (int i = 0; i < width * height; ++i)
        px.push_back({std::uint8_t(i & 255), std::uint8_t((i >> 8) & 255), std::uint8_t(blues[i >> 16])});
    struct Case {
        bool filter;
        int index, density;
        QColor colour;
    };
    const Case cases[] = {{true, 6, 70, {}},  {true, 0, 25, {}}, {true, 16, 100, {}},
                          {false, 0, 100, QColor(234, 26, 26)}, {false, 0, 0, QColor(0, 0, 0)},
                          {false, 0, 55, QColor(255, 255, 255)}};
    for (const Case& c : cases) {
        PF a;
        a.Params.IsFilter = c.filter;
        a.Params.filterColor = c.index;
        a.Params.coef_lightness = c.density;
        // Table cases carry a default-constructed colour, which is not a valid one, so it is kept
        // out of the parameters and color1 retains its default.
        if (!c.filter)
            a.Params.color1 = c.colour;
        PixelPlane p = makePlane(0x1C, -1, ISize(width, height));
        writePixels(p, 2, px);
        runInPlace(a, p, 0x1C);
        const auto out = readPixels<std::uint8_t, 3>(p, 2);

        const float custom[3] = {float(a.Params.color1.red()), float(a.Params.color1.green()),
                                 float(a.Params.color1.blue())};
        float f[3];
        filterColorToXYZ(f, custom, c.filter, c.index);
        const float d = float(c.density) / 100.0f;
        // Weights are computed in float, not in double as in pixelRef, because the comparison
        // below is byte for byte and a last-bit difference in a weight can push a truncated value
        // over a step.
        const float w[3] = {f[0] * d + (1.0f - d), f[1] * d + (1.0f - d), f[2] * d + (1.0f - d)};
        // The order of the comparisons sends NaN to 0, since both tests are false for it, and the
        // limits apply before the conversion, which is undefined for floats outside the target's
        // range. The conversion truncates: 254.9 is stored as 254.
        auto stored = [](float v) { return std::uint8_t(v > 255.0f ? 255.0f : v > 0.0f ? v : 0.0f); };
        for (std::size_t i = 0; i < px.size(); ++i) {
            float X, Y, Z, R, G, B;
            rgbToXYZ(px[i][0], px[i][1], px[i][2], 255.0f, X, Y, Z);
            xyzToRGB(w[0] * X, w[1] * Y, w[2] * Z, 255.0f, R, G, B);
            const Px8 expected{stored(R), stored(G), stored(B)};
            ASSERT_EQ(out[i], expected) << "filter " << c.filter << " index " << c.index << " density " << c.density
                                        << " pixel " << int(px[i][0]) << " " << int(px[i][1]) << " "
                                        << int(px[i][2]);
        }
    }
}
