#include "frame/ProgressData.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/InterpolatedRescale.h"
#include "pixels/InterpolatedRescaleAvx2.h"
#include "pixels/InterpolatedRescaleAvx512.h"
#include "pixels/OperatorRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

template <class T> constexpr int typeOf()
{
    return std::is_same<T, uint8_t>::value    ? TypeU8
           : std::is_same<T, uint16_t>::value ? TypeU16
           : std::is_same<T, float>::value    ? TypeFloat
                                              : TypeDouble;
}

template <class T> DataChannel makeChannel(int w, int h, const std::vector<T>& values)
{
    DataChannel ch(ISize(w, h), typeOf<T>());
    setData(ch, ch.rect(), values.data(), unsigned(w * sizeof(T)));
    return ch;
}

template <class T> std::vector<T> read(const DataChannel& ch)
{
    std::vector<T> out(size_t(ch.width()) * ch.height());
    getData(ch, ch.rect(), out.data(), unsigned(ch.width() * sizeof(T)));
    return out;
}

template <class T> std::vector<T> randomValues(std::mt19937& rng, size_t n)
{
    std::vector<T> v(n);
    for (T& x : v) {
        if constexpr (std::is_floating_point<T>::value)
            x = T(std::uniform_real_distribution<double>(0, 1)(rng));
        else
            x = T(std::uniform_int_distribution<int>(0, std::numeric_limits<T>::max())(rng));
    }
    return v;
}

using Rescale = bool (*)(DataChannel*, const DataChannel*, const IRect&, const IRect&, ProgressData*);

double keys(double d)
{
    d = std::fabs(d);
    const double a = -0.75;
    if (d <= 1)
        return (a + 2) * d * d * d - (a + 3) * d * d + 1;
    if (d < 2)
        return a * d * d * d - 5 * a * d * d + 8 * a * d - 4 * a;
    return 0;
}

// The whole source rescaled into the whole destination in double precision: positions of the
// pixel centres, first positions held at the first centre, taps clamped to the channel.
std::vector<double> reference(const std::vector<double>& src, int sw, int sh, int dw, int dh, bool cubic)
{
    auto axis = [](int i, int n, int m, std::vector<int>& idx, std::vector<std::vector<double>>& w,
                   bool cubic) {
        double t = (i + 0.5) * double(m) / n - 0.5;
        if (t < 0)
            t = 0;
        const int k = int(t);
        const double f = t - k;
        idx.clear();
        w.emplace_back();
        for (int j = cubic ? -1 : 0; j <= (cubic ? 2 : 1); ++j) {
            idx.push_back(std::clamp(k + j, 0, m - 1));
            w.back().push_back(cubic ? keys(j - f) : (j == 0 ? 1 - f : f));
        }
    };
    std::vector<double> out(size_t(dw) * dh);
    for (int y = 0; y < dh; ++y) {
        std::vector<int> ry;
        std::vector<std::vector<double>> wy;
        axis(y, dh, sh, ry, wy, cubic);
        for (int x = 0; x < dw; ++x) {
            std::vector<int> rx;
            std::vector<std::vector<double>> wx;
            axis(x, dw, sw, rx, wx, cubic);
            double s = 0;
            for (size_t a = 0; a < ry.size(); ++a)
                for (size_t b = 0; b < rx.size(); ++b)
                    s += src[size_t(ry[a]) * sw + rx[b]] * wx[0][b] * wy[0][a];
            out[size_t(y) * dw + x] = s;
        }
    }
    return out;
}

template <class T> void checkIdentity(Rescale rescale)
{
    std::mt19937 rng(5);
    const int w = 90, h = 70;
    const std::vector<T> values = randomValues<T>(rng, size_t(w) * h);
    DataChannel src = makeChannel(w, h, values);
    DataChannel dst(ISize(w, h), typeOf<T>());
    EXPECT_TRUE(rescale(&dst, &src, src.rect(), src.rect(), nullptr));
    EXPECT_EQ(read<T>(dst), values);
}

} // namespace

TEST(InterpolatedRescale, EqualSizesCopyExactly)
{
    for (Rescale r : {rescaleBilinear, rescaleBicubic}) {
        checkIdentity<uint8_t>(r);
        checkIdentity<uint16_t>(r);
        checkIdentity<float>(r);
    }
}

TEST(InterpolatedRescale, FloatValuesOutsideTheUnitRangeAreClipped)
{
    for (Rescale r : {rescaleBilinear, rescaleBicubic}) {
        DataChannel src = makeChannel<float>(2, 2, {-0.5f, 1.5f, 0.25f, 7.0f});
        DataChannel dst(ISize(2, 2), TypeFloat);
        EXPECT_TRUE(r(&dst, &src, src.rect(), src.rect(), nullptr));
        EXPECT_EQ(read<float>(dst), (std::vector<float>{0.0f, 1.0f, 0.25f, 1.0f}));
        DataChannel src64 = makeChannel<double>(2, 1, {-2.0, 0.1});
        DataChannel dst64(ISize(2, 1), TypeDouble);
        EXPECT_TRUE(r(&dst64, &src64, src64.rect(), src64.rect(), nullptr));
        // Doubles are interpolated to single precision.
        EXPECT_EQ(read<double>(dst64), (std::vector<double>{0.0, double(0.1f)}));
    }
}

TEST(InterpolatedRescale, BilinearDoublingRepeatsTheOuterElements)
{
    DataChannel src = makeChannel<uint8_t>(2, 2, {0, 100, 200, 40});
    DataChannel dst(ISize(4, 4), TypeU8);
    EXPECT_TRUE(rescaleBilinear(&dst, &src, dst.rect(), src.rect(), nullptr));
    // Per axis: the outer outputs repeat their source element, the inner ones mix by 0.25 / 0.75.
    auto mix = [](double a, double b, double f) { return a * (1 - f) + b * f; };
    const double fr[4] = {0, 0.25, 0.75, 1};
    std::vector<uint8_t> expected;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const double v = mix(mix(0, 100, fr[x]), mix(200, 40, fr[x]), fr[y]);
            expected.push_back(uint8_t(v + 0.5));
        }
    EXPECT_EQ(read<uint8_t>(dst), expected);
}

TEST(InterpolatedRescale, OneColumnSourceRepeatsItsColumn)
{
    for (Rescale r : {rescaleBilinear, rescaleBicubic}) {
        DataChannel src = makeChannel<uint8_t>(1, 3, {10, 20, 30});
        DataChannel dst(ISize(5, 3), TypeU8);
        EXPECT_TRUE(r(&dst, &src, dst.rect(), src.rect(), nullptr));
        const std::vector<uint8_t> out = read<uint8_t>(dst);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(out[size_t(y) * 5 + x], 10 * (y + 1));
    }
}

TEST(InterpolatedRescale, BicubicOvershootAtAStepEndsAtTheTypeLimits)
{
    std::vector<uint8_t> step(16 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 8; x < 16; ++x)
            step[size_t(y) * 16 + x] = 255;
    DataChannel src = makeChannel<uint8_t>(16, 4, step);
    DataChannel dst(ISize(37, 4), TypeU8);
    EXPECT_TRUE(rescaleBicubic(&dst, &src, dst.rect(), src.rect(), nullptr));
    std::vector<double> srcD(step.begin(), step.end());
    const std::vector<double> ref = reference(srcD, 16, 4, 37, 4, true);
    const std::vector<uint8_t> out = read<uint8_t>(dst);
    bool over = false, under = false;
    for (size_t i = 0; i < out.size(); ++i) {
        over |= ref[i] > 255.5;
        under |= ref[i] < -0.5;
        EXPECT_NEAR(out[i], std::clamp(ref[i], 0.0, 255.0), 0.51) << i;
    }
    EXPECT_TRUE(over);
    EXPECT_TRUE(under);
}

// Against the double-precision meaning. Measured worst differences: float 9.1e-6 at the odd ratios
// (the ratio itself is rounded to single precision), 2e-7 at whole ratios; u8 0.501, the rounding
// of the stored value. The bounds leave about twice that.
TEST(InterpolatedRescale, MatchesADoublePrecisionReference)
{
    std::mt19937 rng(9);
    struct Size {
        int sw, sh, dw, dh;
    } sizes[] = {
        {50, 40, 100, 80}, {100, 80, 50, 40}, {300, 200, 30, 20}, {37, 53, 53, 37}, {129, 70, 61, 151}};
    for (bool cubic : {false, true}) {
        const Rescale r = cubic ? rescaleBicubic : static_cast<Rescale>(rescaleBilinear);
        for (const Size& s : sizes) {
            const std::vector<float> vf = randomValues<float>(rng, size_t(s.sw) * s.sh);
            const std::vector<uint8_t> v8 = randomValues<uint8_t>(rng, size_t(s.sw) * s.sh);
            DataChannel srcF = makeChannel(s.sw, s.sh, vf), src8 = makeChannel(s.sw, s.sh, v8);
            DataChannel dstF(ISize(s.dw, s.dh), TypeFloat), dst8(ISize(s.dw, s.dh), TypeU8);
            ASSERT_TRUE(r(&dstF, &srcF, dstF.rect(), srcF.rect(), nullptr));
            ASSERT_TRUE(r(&dst8, &src8, dst8.rect(), src8.rect(), nullptr));
            const std::vector<double> refF =
                reference(std::vector<double>(vf.begin(), vf.end()), s.sw, s.sh, s.dw, s.dh, cubic);
            const std::vector<double> ref8 =
                reference(std::vector<double>(v8.begin(), v8.end()), s.sw, s.sh, s.dw, s.dh, cubic);
            const std::vector<float> outF = read<float>(dstF);
            const std::vector<uint8_t> out8 = read<uint8_t>(dst8);
            double worstF = 0, worst8 = 0;
            for (size_t i = 0; i < outF.size(); ++i) {
                worstF = std::max(worstF, std::fabs(outF[i] - std::clamp(refF[i], 0.0, 1.0)));
                worst8 = std::max(worst8, std::fabs(out8[i] - std::clamp(ref8[i], 0.0, 255.0)));
            }
            EXPECT_LT(worstF, 2e-5) << s.sw << "x" << s.sh << " -> " << s.dw << "x" << s.dh << " cubic "
                                    << cubic;
            EXPECT_LT(worst8, 0.51) << s.sw << "x" << s.sh << " -> " << s.dw << "x" << s.dh << " cubic "
                                    << cubic;
        }
    }
}

TEST(InterpolatedRescale, UniformTileSourceFillsEvenWithOtherValuesInTheMargin)
{
    std::mt19937 rng(4);
    std::vector<uint8_t> v = randomValues<uint8_t>(rng, size_t(128) * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            v[size_t(y) * 128 + x] = 5;
    DataChannel src = makeChannel(128, 64, v);
    DataChannel dst(ISize(128, 64), TypeU8);
    EXPECT_TRUE(rescaleBicubic(&dst, &src, dst.rect(), src.rect(), nullptr));
    EXPECT_TRUE(dst.isTileUniform(0));
    uint8_t value = 0;
    dst.tileValue(0, &value);
    EXPECT_EQ(value, 5);
}

TEST(InterpolatedRescale, NegativeDestinationExtentThrowsBeforeAnything)
{
    DataChannel src = makeChannel<uint8_t>(2, 2, {1, 2, 3, 4});
    DataChannel dst(ISize(4, 4), TypeU8);
    ProgressData progress;
    EXPECT_THROW(rescaleBicubic(&dst, &src, IRect(4, 0, 0, 4), src.rect(), &progress), std::length_error);
    EXPECT_THROW(rescaleBilinear(&dst, &src, IRect(0, 4, 4, 0), src.rect(), &progress), std::length_error);
    EXPECT_TRUE(progress.stages.empty());
    EXPECT_EQ(progress.total.load(), 0);
    EXPECT_EQ(read<uint8_t>(dst), std::vector<uint8_t>(16, 0));
}

TEST(InterpolatedRescale, UserTypesAndMismatchedDestinationsAreRefused)
{
    DataChannel src(ISize(4, 4), 3), dst(ISize(4, 4), 3);
    EXPECT_FALSE(rescaleBicubic(&dst, &src, dst.rect(), src.rect(), nullptr));
    DataChannel s8(ISize(4, 4), TypeU8), d16(ISize(4, 4), TypeU16);
    EXPECT_FALSE(rescaleBilinear(&d16, &s8, d16.rect(), s8.rect(), nullptr));
}

// Outside the documented contract: taps beyond the channel clamp into it, and destination
// elements whose source lies outside keep their values.
TEST(InterpolatedRescale, SourceRectangleOutsideTheChannelClampsItsTaps)
{
    std::mt19937 rng(8);
    const std::vector<uint16_t> v = randomValues<uint16_t>(rng, size_t(20) * 20);
    DataChannel src = makeChannel(20, 20, v);
    for (Rescale r : {rescaleBilinear, rescaleBicubic}) {
        DataChannel dst(ISize(40, 40), TypeU16);
        const uint16_t marker = 777;
        dst.fillRect(dst.rect(), &marker);
        EXPECT_TRUE(r(&dst, &src, dst.rect(), IRect(-10, -10, 30, 30), nullptr));
        const std::vector<uint16_t> out = read<uint16_t>(dst);
        EXPECT_EQ(out[0], marker);
        EXPECT_NE(out[size_t(20) * 40 + 20], marker);
    }
}

TEST(InterpolatedRescale, ProgressCountsElementsAndStopsOnCancel)
{
    std::mt19937 rng(2);
    DataChannel src = makeChannel(100, 100, randomValues<uint8_t>(rng, 10000));
    DataChannel dst(ISize(200, 200), TypeU8);
    ProgressData progress;
    EXPECT_TRUE(rescaleBicubic(&dst, &src, dst.rect(), src.rect(), &progress));
    EXPECT_TRUE(progress.stages.empty());
    EXPECT_NEAR(progress.progress.load(), 1.0, 1e-9);

    DataChannel dst2(ISize(200, 200), TypeU8);
    ProgressData cancelled;
    cancelled.cancel = true;
    EXPECT_FALSE(rescaleBilinear(&dst2, &src, dst2.rect(), src.rect(), &cancelled));
    // The first tile is written, the next ones are not.
    const std::vector<uint8_t> out = read<uint8_t>(dst2);
    EXPECT_EQ(out[size_t(199) * 200 + 199], 0);
    EXPECT_EQ(cancelled.count.load(), 0);
}

namespace {

// The roads over one case: the vector rows (the AVX-512 and AVX2 quarter bands and the AVX2 tiles
// where the processor has them, eight columns, four columns) and the element loop store the same
// bits.
template <class T>
void checkRoadsAgree(const DataChannel& src, Rescale rescale, const IRect& d, const IRect& s,
                     const char* what, ISize size = ISize(150, 130))
{
    // Road 0 is the widest the processor runs, 1 the same without the AVX-512 quarter bands (so
    // with the AVX2 ones), 2 without either (the AVX2 tiles), 3 the four-column rows, 4 the
    // element loop.
    constexpr int kRoads = 5, kLoop = kRoads - 1;
    std::vector<T> out[kRoads];
    for (int road = 0; road < kRoads; ++road) {
        forceAvx2QuarterBands(road == 1 || road == 2);
        forceAvx2QuarterTiles(road == 2);
        forceSse2ResampleRows(road == 3);
        Simd::forceScalarRows(road == 4);
        DataChannel dst(size, typeOf<T>());
        const T marker = T(3);
        dst.fillRect(dst.rect(), &marker);
        EXPECT_TRUE(rescale(&dst, &src, d, s, nullptr));
        out[road] = read<T>(dst);
    }
    forceAvx2QuarterBands(false);
    forceAvx2QuarterTiles(false);
    forceSse2ResampleRows(false);
    Simd::forceScalarRows(false);
    for (int road = 0; road < kLoop; ++road) {
        ASSERT_EQ(out[road].size(), out[kLoop].size());
        // Bit for bit, but for the sign of a NaN: which operand's NaN a sum passes on is the
        // compiler's choice of operand order.
        for (size_t i = 0; i < out[kLoop].size(); ++i) {
            const bool nans = std::isnan(double(out[road][i])) && std::isnan(double(out[kLoop][i]));
            ASSERT_TRUE(nans || std::memcmp(&out[road][i], &out[kLoop][i], sizeof(T)) == 0)
                << what << " road " << road << " " << sizeof(T) << " D " << d.left << "," << d.top << ","
                << d.right << "," << d.bottom << " S " << s.left << "," << s.top << "," << s.right << ","
                << s.bottom << " at " << i;
        }
    }
}

template <class T>
void checkRoadsAgree(Rescale rescale, int sw, int sh, const IRect& d, const IRect& s, const std::vector<T>& v,
                     const char* what)
{
    checkRoadsAgree<T>(makeChannel(sw, sh, v), rescale, d, s, what);
}

} // namespace

// Enlargements, shrinks by whole and odd ratios and by halves, destinations starting and ending
// inside a group of four columns and beyond the channel, sources reaching past the channel's
// border; floats with values outside [0, 1], infinities and NaN.
TEST(InterpolatedRescale, VectorRowsStoreWhatTheElementLoopStores)
{
    std::mt19937 rng(13);
    const int sw = 203, sh = 171;
    struct Case {
        IRect d, s;
    } cases[] = {
        {{0, 0, 150, 130}, {0, 0, 75, 65}},
        {{0, 0, 150, 130}, {0, 0, 203, 171}},
        {{0, 0, 20, 17}, {0, 0, 203, 171}},
        {{3, 5, 147, 121}, {10, 7, 190, 160}},
        {{-7, -3, 161, 140}, {0, 0, 203, 171}},
        {{1, 2, 130, 99}, {-12, -9, 215, 180}},
        {{5, 1, 6, 129}, {100, 0, 101, 171}},
        {{70, 66, 137, 129}, {197, 160, 203, 171}},
        // Halves on both axes (the 8-bit rows read the source rows straight), starting inside a
        // tile, on one axis only, and tenths whose taps are not side by side.
        {{0, 0, 101, 85}, {0, 0, 202, 170}},
        {{2, 3, 99, 80}, {4, 6, 198, 160}},
        {{0, 0, 70, 60}, {0, 0, 140, 171}},
        {{0, 0, 20, 17}, {0, 0, 200, 170}},
        {{-3, -2, 100, 86}, {-6, -4, 200, 172}},
        // Halves whose pairs straddle tiles and whose row pairs straddle bands.
        {{0, 0, 100, 80}, {1, 0, 201, 160}},
        {{0, 0, 100, 80}, {0, 1, 200, 161}},
        // Quarters and sixths (integer means of pairs apart), a quarter whose pairs straddle tiles
        // and whose row pairs straddle bands.
        {{0, 0, 50, 42}, {0, 0, 200, 168}},
        {{0, 0, 33, 28}, {1, 0, 199, 168}},
        {{0, 0, 50, 40}, {2, 2, 202, 162}},
    };
    const std::vector<uint8_t> v8 = randomValues<uint8_t>(rng, size_t(sw) * sh);
    const std::vector<uint16_t> v16 = randomValues<uint16_t>(rng, size_t(sw) * sh);
    std::vector<float> vf(size_t(sw) * sh);
    for (float& x : vf)
        x = std::uniform_real_distribution<float>(-0.25f, 1.25f)(rng);
    vf[size_t(40) * sw + 40] = std::numeric_limits<float>::quiet_NaN();
    vf[size_t(90) * sw + 120] = std::numeric_limits<float>::infinity();
    vf[size_t(91) * sw + 121] = -std::numeric_limits<float>::infinity();
    vf[size_t(120) * sw + 7] = -0.0f;
    const std::vector<double> vd(vf.begin(), vf.end());
    for (Rescale r : {rescaleBilinear, rescaleBicubic}) {
        const char* what = r == Rescale(rescaleBilinear) ? "bilinear" : "bicubic";
        for (const Case& c : cases) {
            checkRoadsAgree(r, sw, sh, c.d, c.s, v8, what);
            checkRoadsAgree(r, sw, sh, c.d, c.s, v16, what);
            checkRoadsAgree(r, sw, sh, c.d, c.s, vf, what);
            checkRoadsAgree(r, sw, sh, c.d, c.s, vd, what);
        }
    }
    // Float results left unclamped: both roads keep the values outside 0..1 alike.
    const Rescale unclamped = [](DataChannel* d, const DataChannel* s, const IRect& dr, const IRect& sr,
                                 ProgressData* p) { return rescaleBilinear(d, s, dr, sr, p, false); };
    for (const Case& c : cases)
        checkRoadsAgree(unclamped, sw, sh, c.d, c.s, vf, "unclamped bilinear");
}

// Shrinks by even whole factors, where every weight is a half: on a source of many tiles, some of
// them uniform, and destinations whose parts read many source tiles at once, start inside a tile,
// store their runs off the tile grid, or mix rows whose tap pairs straddle two bands.
TEST(InterpolatedRescale, EvenShrinksOfManyTilesStoreWhatTheElementLoopStores)
{
    std::mt19937 rng(29);
    const int sw = 1411, sh = 713;
    DataChannel src = makeChannel(sw, sh, randomValues<uint8_t>(rng, size_t(sw) * sh));
    const uint8_t flat = 201;
    src.fillRect(IRect(128, 0, 320, 192), &flat);
    struct Case {
        IRect d, s;
        ISize size;
    } cases[] = {
        // By two, on the tile grid and from an even column off it (the runs then land off the
        // destination's grid), into a destination starting inside a tile.
        {{0, 0, 700, 356}, {0, 0, 1400, 712}, {700, 356}},
        {{0, 0, 700, 350}, {2, 4, 1402, 704}, {700, 350}},
        {{37, 5, 737, 361}, {0, 0, 1400, 712}, {760, 380}},
        // By ten and by six: each part reads ten (six) bands of ten (six) tiles; by twenty-two,
        // with parts of one column per source tile.
        {{0, 0, 141, 71}, {0, 0, 1410, 710}, {141, 71}},
        {{9, 3, 150, 74}, {0, 0, 1410, 710}, {160, 80}},
        {{0, 0, 235, 118}, {0, 0, 1410, 708}, {235, 118}},
        {{0, 0, 64, 32}, {0, 0, 1408, 704}, {64, 32}},
        // By six into a destination starting inside a tile: the first source tile's columns land
        // across the middle of the destination tile's row.
        {{29, 0, 264, 118}, {0, 0, 1410, 708}, {270, 118}},
        // By two with odd rows: some row pairs straddle two bands, so those parts take the rows.
        {{0, 0, 700, 356}, {0, 1, 1400, 713}, {700, 356}},
        // The last pair of rows clamped into one at the source's bottom, and taps past its left.
        {{0, 0, 200, 120}, {1010, 474, 1410, 714}, {200, 120}},
        {{0, 0, 200, 120}, {-10, 0, 390, 240}, {200, 120}},
    };
    for (const Case& c : cases)
        checkRoadsAgree<uint8_t>(src, rescaleBilinear, c.d, c.s, "even shrink", c.size);
}
