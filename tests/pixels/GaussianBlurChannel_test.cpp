/*
 * Tests gaussianBlurChannel on tiled channels of 8-bit, 16-bit and float elements. A test fills a
 * source with a repeatable texture or a simple shape, blurs it into another channel or in place,
 * and reads the elements back into a row-major vector. Expected values come from a slow
 * double-precision filter, from a second blur call that has to agree, or from pinned fingerprints.
 * Several destinations hold a marker or zeros beforehand, so that a write outside the requested
 * rectangle shows up. Further tests cover cancellation, progress, extreme sigmas and refused
 * arguments.
 */
#include "frame/ProgressData.h"
#include "pixels/BoxBlur.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/GaussianBlurChannel.h"
#include "support/Fingerprint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <type_traits>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

// The channel takes its type as a run-time code while the blur takes it as a template argument,
// and the two have to agree. Any type other than the two integer ones falls through to TypeFloat.
template <class T> int typeCode()
{
    return std::is_same<T, std::uint8_t>::value    ? TypeU8
           : std::is_same<T, std::uint16_t>::value ? TypeU16
                                                   : TypeFloat;
}
// Element value that stands for 1.0. Texture values are made in 0..1 and multiplied by this for
// the integer types; for float the factor 1 leaves them unchanged.
template <class T> double scaleOf()
{
    return std::is_same<T, std::uint8_t>::value    ? 255.0
           : std::is_same<T, std::uint16_t>::value ? 65535.0
                                                   : 1.0;
}

// Rows are packed without padding because the stride passed is exactly one row of elements, so
// pixel (x, y) is at y * width + x. The tests index the result that way.
template <class T> std::vector<T> contents(const DataChannel& ch)
{
    std::vector<T> out(size_t(ch.width()) * ch.height());
    getData(ch, ch.rect(), out.data(), unsigned(ch.width() * sizeof(T)));
    return out;
}

// Noise in some tiles, uniform values in others (two different ones next to each other), and a
// smooth ramp elsewhere.
template <class T> void fillTexture(DataChannel& ch, unsigned seed)
{
    // The generator is seeded here and advanced only for noise pixels, so the same seed and
    // channel size reproduce the same picture.
    std::mt19937 rng(seed);
    const int w = ch.width(), h = ch.height();
    std::vector<T> v(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Whole 64 x 64 tiles are chosen by diagonal: tile (1, 2) has the sum 3 and gets
            // noise, tile (1, 1) has the sum 2 and gets the ramp. Noise spans 0 to 999/999 = 1 and
            // the ramp stays within 0.1 to 0.9, so the conversion to an integer type cannot
            // overflow.
            double u;
            if ((x / 64 + y / 64) % 3 == 0)
                u = (rng() % 1000) / 999.0;
            else
                u = 0.5 + 0.4 * std::sin(x * 0.1) * std::cos(y * 0.07);
            v[size_t(y) * w + x] = std::is_same<T, float>::value ? T(u) : T(std::lround(u * scaleOf<T>()));
        }
    setData(ch, ch.rect(), v.data(), unsigned(w * sizeof(T)));
    // The integer conversion truncates: 0.25 * 255 = 63.75 becomes 63 and 0.75 * 255 = 191.25
    // becomes 191.
    T a = std::is_same<T, float>::value ? T(0.25) : T(0.25 * scaleOf<T>());
    T b = std::is_same<T, float>::value ? T(0.75) : T(0.75 * scaleOf<T>());
    // Both rectangles lie on tile borders and meet at x = 192, so two uniform tiles of different
    // value are neighbours. Some tests pass channels smaller than 256 x 256, where the rectangles
    // lie partly or wholly outside.
    ch.fillRect({64, 128, 192, 256}, &a);
    ch.fillRect({192, 128, 256, 256}, &b);
}

// Three passes of the extended box kernel per axis in double precision, with clamp to the
// channel's edge, vertical first.
std::vector<double> reference(const std::vector<double>& in, int w, int h, float sx, float sy)
{
    // p[0] holds the horizontal box, from sx, and p[1] the vertical one, from sy. The expected
    // values follow boxesForGauss, so a change there moves them too.
    BoxBlurParams p[2];
    boxesForGauss(p, 3, sx, sy);
    std::vector<double> cur = in, next(in.size());
    auto pass = [&](const BoxBlurParams& q, bool vertical) {
        const int r = q.radius;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double s = 0;
                for (int k = -r; k <= r; ++k) {
                    // The two outermost taps take wideWeight, the 2r - 1 between them innerWeight.
                    // With radius 0 the single tap k = 0 counts as an outer one and takes
                    // wideWeight.
                    const double wt = (k == -r || k == r) ? double(q.wideWeight) : double(q.innerWeight);
                    // Taps beyond the edge repeat the border pixel: at x = 0 the tap k = -2 reads
                    // column 0. Only the coordinate along the blurred axis moves.
                    const int xx = vertical ? x : std::min(std::max(x + k, 0), w - 1);
                    const int yy = vertical ? std::min(std::max(y + k, 0), h - 1) : y;
                    s += wt * cur[size_t(yy) * w + xx];
                }
                next[size_t(y) * w + x] = s;
            }
        // The swap waits until the whole image is done, because a pass must read the previous
        // pass's values and not its own.
        cur.swap(next);
    };
    for (int i = 0; i < 3; ++i)
        pass(p[1], true);
    for (int i = 0; i < 3; ++i)
        pass(p[0], false);
    return cur;
}

// Cancels the record once it has counted a given number of steps.
class CancelAfter : public ProgressData {
public:
    explicit CancelAfter(int n) : m_left(n) {}
    void step() override
    {
        // The base class counts the step first, so the record's own bookkeeping is complete when
        // cancel is raised.
        ProgressData::step();
        if (--m_left <= 0)
            cancel = true;
    }
    // Forwards a bulk step one by one, so that the countdown sees n steps and not one. The loop
    // runs to its end even if cancel is raised on the way.
    void step(int n) override
    {
        for (int i = 0; i < n; ++i)
            step();
    }

private:
    // Steps left before cancel is raised. Starting at 0 or 1 both cancel on the first step, since
    // the test is <= 0 after the decrement.
    int m_left;
};

template <class T> class GaussianBlurTyped : public ::testing::Test {
};
using ElementTypes = ::testing::Types<std::uint8_t, std::uint16_t, float>;
TYPED_TEST_SUITE(GaussianBlurTyped, ElementTypes);

} // namespace

// Against the double-precision reference. Measured worst deviations over these cases: float
// 2.2e-6 (bound 5e-6); 8-bit 0.5002 (the rounding plus float error, bound 0.501); 16-bit 0.599
// (single precision near 65535, bound 0.757).
TYPED_TEST(GaussianBlurTyped, MatchesTheDoubleReference)
{
    using T = TypeParam;
    // Neither side is a multiple of 64, so the last tile column is 300 - 256 = 44 pixels wide and
    // the last row 270 - 256 = 14 high.
    const int w = 300, h = 270;
    struct Case {
        float sx, sy;
        IRect rect;
    };
    // The cases mix whole and partial rectangles, one axis without blur (sigma 0), a negative
    // sigma and one wide enough to reach across several tiles.
    const Case cases[] = {
        {2.0f, 2.0f, {0, 0, w, h}}, {0.7f, 3.0f, {10, 20, 250, 200}},  {10.0f, 4.0f, {70, 64, 200, 260}},
        {0.0f, 5.0f, {0, 0, w, h}}, {-6.0f, 1.0f, {100, 5, 290, 140}}, {40.0f, 40.0f, {0, 0, w, h}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.sx << "," << c.sy);
        DataChannel src(ISize(w, h), typeCode<T>());
        fillTexture<T>(src, 3);
        DataChannel dst(ISize(w, h), typeCode<T>());
        // A known value in the whole destination lets the loop below tell an unwritten pixel from
        // a blurred one.
        const T marker = T(7);
        dst.fillRect(dst.rect(), &marker);
        gaussianBlurChannel<T>(src, dst, c.sx, c.sy, c.rect, src.rect(), nullptr, true);
        const std::vector<T> s = contents<T>(src), d = contents<T>(dst);
        // Integer elements enter the reference unscaled, so deviations are measured in element
        // steps, and rounding alone accounts for up to 0.5.
        std::vector<double> in(s.begin(), s.end());
        const std::vector<double> ref = reference(in, w, h, c.sx, c.sy);
        double worst = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t k = size_t(y) * w + x;
                if (!c.rect.contains(IPoint(x, y))) {
                    ASSERT_EQ(d[k], marker) << x << "," << y;
                    continue;
                }
                worst = std::max(worst, std::fabs(double(d[k]) - ref[k]));
            }
        if (std::is_same<T, float>::value)
            EXPECT_LT(worst, 5e-6);
        else
            EXPECT_LE(worst, 0.5 + 1e-3 * scaleOf<T>() / 255.0);
    }
}

// Bounds that start elsewhere on the tile grid: the blur is that of the cut-out alone (its edges
// clamp), written at the cut-out's place; nothing outside target and bounds changes.
TYPED_TEST(GaussianBlurTyped, BoundsAtAnyTileAlignedOriginBlurAsTheCutOut)
{
    using T = TypeParam;
    const int w = 330, h = 300;
    struct Case {
        IRect bounds, rect;
    };
    // The bounds' left and top are multiples of 64, while right and bottom may fall inside a tile.
    // Target rectangles reach beyond the bounds in the first two cases and lie within them in the
    // third.
    const Case cases[] = {
        {{64, 0, 300, 270}, {0, 0, w, h}},
        {{0, 128, 250, 300}, {30, 100, 200, 290}},
        {{192, 64, 330, 300}, {200, 70, 310, 200}},
    };
    DataChannel src(ISize(w, h), typeCode<T>());
    fillTexture<T>(src, 5);
    const std::vector<T> s = contents<T>(src);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bounds.left << "," << c.bounds.top);
        DataChannel dst(ISize(w, h), typeCode<T>());
        const T marker = T(7);
        dst.fillRect(dst.rect(), &marker);
        gaussianBlurChannel<T>(src, dst, 3.0f, 2.0f, c.rect, c.bounds, nullptr, true);
        const int bw = c.bounds.width(), bh = c.bounds.height();
        std::vector<double> cut(size_t(bw) * bh);
        // Copies the bounds out of the source as an image of its own: in the first case cut-out
        // pixel (0, 0) is source pixel (64, 0). The reference then clamps at the cut-out's edge
        // and sees nothing beyond it.
        for (int y = 0; y < bh; ++y)
            for (int x = 0; x < bw; ++x)
                cut[size_t(y) * bw + x] = double(s[size_t(y + c.bounds.top) * w + x + c.bounds.left]);
        const std::vector<double> ref = reference(cut, bw, bh, 3.0f, 2.0f);
        const std::vector<T> d = contents<T>(dst);
        // The pixels expected to change. In the second case {30, 100, 200, 290} cut by {0, 128,
        // 250, 300} leaves {30, 128, 200, 290}.
        const IRect written = c.rect.intersected(c.bounds);
        double worst = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const T v = d[size_t(y) * w + x];
                if (!written.contains(IPoint(x, y))) {
                    ASSERT_EQ(v, marker) << x << "," << y;
                    continue;
                }
                // Back from channel to cut-out coordinates, the inverse of the copy above. It is
                // valid only inside the bounds, which the test on written has ensured.
                const double r = ref[size_t(y - c.bounds.top) * bw + x - c.bounds.left];
                worst = std::max(worst, std::fabs(double(v) - r));
            }
        if (std::is_same<T, float>::value)
            EXPECT_LT(worst, 5e-6);
        else
            EXPECT_LE(worst, 0.5 + 1e-3 * scaleOf<T>() / 255.0);
    }
}

TYPED_TEST(GaussianBlurTyped, OneColourKeepsItsColourInSharedTiles)
{
    using T = TypeParam;
    // 0.375 is 3/8 and exact in binary. That matters because the results are compared for
    // equality, without a tolerance.
    const T value = std::is_same<T, float>::value ? T(0.375) : T(100);
    DataChannel src(ISize(400, 300), typeCode<T>());
    src.fillRect(src.rect(), &value);
    DataChannel dst(ISize(400, 300), typeCode<T>());
    gaussianBlurChannel<T>(src, dst, 7.0f, 3.0f, {0, 0, 400, 300}, src.rect(), nullptr, false);
    // A one-tile channel of the same value supplies the tile that uniform tiles of the blurred
    // channel are expected to share.
    DataChannel shared(ISize(64, 64), typeCode<T>());
    shared.fillRect(shared.rect(), &value);
    for (uint32_t t = 0; t < dst.tileCount(); ++t) {
        // Picks tiles that lie wholly in the channel: columns 0 to 5 (6 * 64 = 384 <= 400) and
        // rows 0 to 3 (256 <= 300). The cut-off tiles at the right and bottom are checked by value
        // only.
        const bool inside =
            (t % dst.tilesAcross()) * 64 + 64 <= 400 && (t / dst.tilesAcross()) * 64 + 64 <= 300;
        if (inside) {
            EXPECT_EQ(dst.tileAt(t), shared.tileAt(0)) << t;
        }
    }
    for (T v : contents<T>(dst))
        ASSERT_EQ(v, value);
}

TYPED_TEST(GaussianBlurTyped, InPlaceEqualsOutOfPlace)
{
    using T = TypeParam;
    DataChannel src(ISize(200, 180), typeCode<T>());
    fillTexture<T>(src, 9);
    // Both destinations start with the source's pixels, so the final comparison can cover the
    // whole channel, including the part outside rect.
    DataChannel copy(src);
    DataChannel out(src);
    const IRect rect(30, 40, 170, 150);
    gaussianBlurChannel<T>(src, out, 3.0f, 5.0f, rect, src.rect(), nullptr, true);
    gaussianBlurChannel<T>(copy, copy, 3.0f, 5.0f, rect, copy.rect(), nullptr, true);
    EXPECT_EQ(contents<T>(copy), contents<T>(out));
}

TEST(GaussianBlurChannel, SixteenBitImpulseHasTheSevenBySevenSupport)
{
    DataChannel ch(ISize(256, 256), TypeU16);
    // A corner of the support is reached only through the outermost tap in all six passes, so it
    // receives the peak times six small weights. The impulse has to be high enough for that to
    // survive as a non-zero integer.
    const uint16_t v = 60000;
    ch.fillRect({100, 90, 101, 91}, &v);
    gaussianBlurChannel<uint16_t>(ch, ch, 1.0f, 1.0f, ch.rect(), ch.rect(), nullptr, true);
    const std::vector<uint16_t> d = contents<uint16_t>(ch);
    uint16_t centre = d[90 * 256 + 100];
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // Three passes that each reach one pixel spread the impulse by 3 pixels each way,
            // which gives 7 x 7.
            const bool inside = std::abs(x - 100) <= 3 && std::abs(y - 90) <= 3;
            ASSERT_EQ(d[size_t(y) * 256 + x] != 0, inside) << x << "," << y;
            ASSERT_LE(d[size_t(y) * 256 + x], centre);
        }
    EXPECT_GT(centre, d[90 * 256 + 101]);
}

TEST(GaussianBlurChannel, ZeroSigmasCopyAndOutsideRectsDoNothing)
{
    DataChannel src(ISize(100, 100), TypeU8);
    fillTexture<uint8_t>(src, 1);
    DataChannel dst(ISize(100, 100), TypeU8);
    // With no positive sigma on either axis the call copies, so -1 does not blur here. Beside a
    // positive sigma a negative one counts by its magnitude, as NegativeSigmaActsAsItsMagnitude
    // expects.
    gaussianBlurChannel<uint8_t>(src, dst, 0.0f, -1.0f, {10, 10, 50, 60}, src.rect(), nullptr, false);
    const auto s = contents<uint8_t>(src), d = contents<uint8_t>(dst);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(d[y * 100 + x], (x >= 10 && x < 50 && y >= 10 && y < 60) ? s[y * 100 + x] : 0);

    DataChannel untouched(ISize(100, 100), TypeU8);
    gaussianBlurChannel<uint8_t>(src, untouched, 2.0f, 2.0f, {200, 200, 300, 300}, src.rect(), nullptr,
                                 false);
    // The source is textured, so any blurred pixels written here would break the uniformity.
    EXPECT_TRUE(untouched.isUniform(nullptr));
}

TEST(GaussianBlurChannel, NegativeSigmaActsAsItsMagnitude)
{
    DataChannel src(ISize(150, 130), TypeFloat);
    fillTexture<float>(src, 4);
    DataChannel a(ISize(150, 130), TypeFloat), b(ISize(150, 130), TypeFloat);
    gaussianBlurChannel<float>(src, a, -4.0f, 2.0f, src.rect(), src.rect(), nullptr, false);
    gaussianBlurChannel<float>(src, b, 4.0f, 2.0f, src.rect(), src.rect(), nullptr, false);
    // Exact equality, because both calls should run the same arithmetic and not merely come close.
    EXPECT_EQ(contents<float>(a), contents<float>(b));
}

TEST(GaussianBlurChannel, CancelBeforeOrInTheFirstStageLeavesTheDestinationUntouched)
{
    DataChannel src(ISize(300, 200), TypeU8);
    fillTexture<uint8_t>(src, 2);
    // The channel has 5 x 4 = 20 tiles. Each of these counts is expected to stop the blur before
    // it writes its first result.
    for (int after : {0, 1, 5, 12}) {
        SCOPED_TRACE(after);
        DataChannel dst(ISize(300, 200), TypeU8);
        CancelAfter progress(after);
        // Zero stands for a record cancelled before the call; the countdown alone would raise it
        // only at the first step.
        if (after == 0)
            progress.cancel = true;
        gaussianBlurChannel<uint8_t>(src, dst, 3.0f, 3.0f, dst.rect(), dst.rect(), &progress, false);
        EXPECT_TRUE(dst.isUniform(nullptr));
        // Stages opened during the blur must be closed on the cancelled path too, or the caller's
        // progress would stay nested.
        EXPECT_TRUE(progress.stages.empty());
    }
}

TEST(GaussianBlurChannel, ProgressEndsAtTheWhole)
{
    DataChannel src(ISize(300, 200), TypeU8);
    fillTexture<uint8_t>(src, 2);
    ProgressData progress;
    gaussianBlurChannel<uint8_t>(src, src, 3.0f, 3.0f, src.rect(), src.rect(), &progress, false);
    EXPECT_TRUE(progress.stages.empty());
    // The progress is a sum of fractions, so it may miss 1 by rounding; the tolerance allows for
    // that but not for a lost step.
    EXPECT_NEAR(progress.progress.load(), 1.0, 1e-9);
}

TEST(GaussianBlurChannel, ExtremeSigmasFinishWithDefinedResults)
{
    // 8e8 fits in an int but three times it, 2.4e9, does not; 3e9 does not fit at all. Converting
    // such a value, infinity or NaN to an int is undefined in C++, so sigmas need limiting before
    // a radius is formed.
    const float sigmas[] = {8e8f, 3e9f, std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    for (float s : sigmas) {
        SCOPED_TRACE(s);
        DataChannel src(ISize(130, 70), TypeU8);
        fillTexture<uint8_t>(src, 6);
        DataChannel dst(ISize(130, 70), TypeU8);
        gaussianBlurChannel<uint8_t>(src, dst, s, 1.0f, {5, 5, 120, 60}, src.rect(), nullptr, true);
        // Outside the destination rectangle nothing is written, however wide the boxes.
        const std::vector<uint8_t> after = contents<uint8_t>(dst);
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 130; ++x)
                if (x < 5 || x >= 120 || y < 5 || y >= 60) {
                    ASSERT_EQ(after[size_t(y) * 130 + size_t(x)], 0) << x << ", " << y;
                }
        // The rectangle is 4e9 wide, more than an int holds, so it has to be cut to the channel
        // before its size is computed. The call only needs to return.
        gaussianBlurChannel<uint8_t>(src, dst, s, s, {-2000000000, -5, 2000000000, 60}, src.rect(), nullptr,
                                     true);
    }
}

TEST(GaussianBlurChannel, MismatchedElementTypesAreRefused)
{
    DataChannel bytes(ISize(100, 100), TypeU8), floats(ISize(100, 100), TypeFloat);
    EXPECT_THROW(
        gaussianBlurChannel<float>(bytes, floats, 2.0f, 2.0f, bytes.rect(), bytes.rect(), nullptr, false),
        std::invalid_argument);
    // Here the source matches the template argument and the destination alone does not, so both
    // channels have to be checked.
    EXPECT_THROW(
        gaussianBlurChannel<uint8_t>(bytes, floats, 2.0f, 2.0f, bytes.rect(), bytes.rect(), nullptr, false),
        std::invalid_argument);
    EXPECT_TRUE(floats.isUniform(nullptr));
    // Types agree this time; the call is refused because the bounds start at x = 10, off the
    // 64-pixel tile grid.
    EXPECT_THROW(gaussianBlurChannel<float>(floats, floats, 2.0f, 2.0f, floats.rect(), {10, 0, 100, 100},
                                            nullptr, false),
                 std::invalid_argument);
    // Bounds far beyond the channel are cut to it.
    DataChannel a(ISize(100, 100), TypeFloat), b(ISize(100, 100), TypeFloat);
    const float v = 0.5f;
    a.fillRect({10, 10, 20, 20}, &v);
    // This call must come first, since the next one blurs a in place and destroys the source.
    gaussianBlurChannel<float>(a, b, 2.0f, 2.0f, a.rect(), {0, 0, 1 << 30, 1 << 30}, nullptr, false);
    gaussianBlurChannel<float>(a, a, 2.0f, 2.0f, a.rect(), a.rect(), nullptr, false);
    EXPECT_EQ(contents<float>(a), contents<float>(b));
}

// Byte goldens of the blur, so that speed work keeps the outputs.
TEST(GaussianBlurChannel, OutputsArePinned)
{
    DataChannel u8(ISize(230, 170), TypeU8), u16(ISize(230, 170), TypeU16), f(ISize(230, 170), TypeFloat);
    fillTexture<uint8_t>(u8, 21);
    fillTexture<uint16_t>(u16, 22);
    fillTexture<float>(f, 23);
    const IRect rect(5, 7, 220, 160);
    gaussianBlurChannel<uint8_t>(u8, u8, 2.5f, 6.0f, rect, u8.rect(), nullptr, true);
    gaussianBlurChannel<uint16_t>(u16, u16, 9.0f, 1.5f, rect, u16.rect(), nullptr, false);
    gaussianBlurChannel<float>(f, f, 4.0f, 4.0f, rect, f.rect(), nullptr, false);
    // The fingerprints cover the raw element bytes, so a change in the last bit of a float counts
    // as a difference.
    auto bytes = [](const DataChannel& ch) {
        std::vector<uint8_t> out(size_t(ch.width()) * ch.height() * ch.elementSize());
        getData(ch, ch.rect(), out.data(), unsigned(ch.width() * ch.elementSize()));
        return out;
    };
    // The inputs come from fillTexture with fixed seeds, so a change to that function moves these
    // values just as a change to the blur does.
    EXPECT_EQ(vftest::fingerprint(bytes(u8)), 0xc35104f0259d9833u);
    EXPECT_EQ(vftest::fingerprint(bytes(u16)), 0xc5b11a86f0f0d6f7u);
    EXPECT_EQ(vftest::fingerprint(bytes(f)), 0x7ac2dd0b89acfeb1u);
}

namespace {

// A float picture of 4 x (n + 1) tiles along the blurred axis (transposed when alongX), of one
// value v except: noise from `seed` in the first two tiles of the first tile column across, and
// fixed noise in the last tile of the third. In that third column the passes skip the first
// tiles and compute from tile n - reach on; the first column's noise (spread by a small blur
// across) fills the work buffers just before, and none of it reaches the output of the last two
// tiles along, in the last two columns across.
DataChannel leftoverPicture(int n, bool alongX, unsigned seed)
{
    const int along = (n + 1) * 64, across = 256;
    DataChannel ch(alongX ? ISize(along, across) : ISize(across, along), TypeFloat);
    const float v = 0.5f;
    ch.fillRect(ch.rect(), &v);
    // a0..a1 is the span along the blurred axis and c0 the start of a 64-pixel column across it;
    // the rectangle is transposed for alongX.
    auto noise = [&](int a0, int a1, int c0, unsigned s) {
        std::mt19937 rng(s);
        const IRect r = alongX ? IRect(a0, c0, a1, c0 + 64) : IRect(c0, a0, c0 + 64, a1);
        std::vector<float> e(size_t(r.width()) * r.height());
        for (float& x : e)
            x = float(rng() % 1000) / 999.0f;
        setData(ch, r, e.data(), unsigned(r.width() * sizeof(float)));
    };
    // Pictures made with two seeds differ only in this block. The second block has a fixed seed,
    // so it gives the passes something to compute without adding a difference.
    noise(0, 128, 0, seed);
    noise(n * 64, along, 128, 99);
    return ch;
}

} // namespace

// The output is a function of the input alone: tiles skipped as uniform and never loaded are
// not read by the tiles computed next to them, whatever the box's radius (around and at whole
// multiples of a tile), along either axis, with and without a progress record.
TEST(GaussianBlurChannel, ComputedTilesReadNoLeftoversOfSkippedTiles)
{
    // Three boxes of width L have the variance 3(L * L - 1) / 12, so L is about twice sigma and
    // the radius about sigma itself: 64 is one tile, 128 is two.
    for (float sigma : {63.0f, 64.0f, 65.0f, 128.0f})
        for (bool alongX : {false, true})
            for (bool withProgress : {false, true}) {
                SCOPED_TRACE(testing::Message() << "sigma " << sigma << (alongX ? " along x" : " along y")
                                                << (withProgress ? " with progress" : ""));
                BoxBlurParams p[2];
                boxesForGauss(p, 3, sigma, sigma);
                // Leaves room for two noisy tiles, their reach and two tiles to compare. With a
                // reach of 3, n is 6 and the picture has 7 tiles along.
                const int n = p[0].reachTiles + 3;
                std::vector<float> results[2];
                for (unsigned seed : {1u, 2u}) {
                    const DataChannel src = leftoverPicture(n, alongX, seed);
                    DataChannel dst(src.size(), TypeFloat);
                    ProgressData progress;
                    gaussianBlurChannel<float>(src, dst, alongX ? sigma : 2.0f, alongX ? 2.0f : sigma,
                                               dst.rect(), dst.rect(), withProgress ? &progress : nullptr,
                                               false);
                    // Noise in tiles 0 and 1 spreads no further than tile 1 + reach, so the
                    // comparison starts at tile reach + 2. With a reach of 3 that is pixels 320 to
                    // 448.
                    const int a0 = (p[0].reachTiles + 2) * 64, a1 = (n + 1) * 64;
                    const IRect kept = alongX ? IRect(a0, 128, a1, 256) : IRect(128, a0, 256, a1);
                    results[seed - 1].resize(size_t(kept.width()) * kept.height());
                    getData(dst, kept, results[seed - 1].data(), unsigned(kept.width() * sizeof(float)));
                }
                ASSERT_EQ(results[0].size(), results[1].size());
                // Compared as bytes, so that a difference between 0 and -0 counts and equal NaNs
                // would not be reported as different.
                EXPECT_EQ(
                    std::memcmp(results[0].data(), results[1].data(), results[0].size() * sizeof(float)), 0);
            }
}
