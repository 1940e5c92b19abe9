/*
 * Runs the tiled box blur on small channels and compares the results with worked values, a plain
 * loop or a second road through the blur. The early cases go through a single stage, which blurs
 * down the source columns and writes a transposed target; sigma 0 makes it an identity, so that
 * rounding, clamping and masks can be checked exactly. The later cases hold boxBlurBands bit for
 * bit to two such stages joined by a transposed float channel, and then its sixteen-lane passes to
 * the eight-lane ones. Random input comes from fixed seeds, so a failure repeats.
 */
#include "frame/ProgressData.h"
#include "pixels/BoxBlur.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataConvert.h"
#include "pixels/DataTypes.h"
#include "pixels/TiledBoxBlur.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

// boxesForGauss fills one entry per axis, so the array needs room for two. Both axes get the same
// sigma here, which is why returning the first entry is enough for a single stage.
BoxBlurParams paramsFor(float sigma)
{
    BoxBlurParams p[2];
    boxesForGauss(p, 3, sigma, sigma);
    return p[0];
}

// Rounds outwards to whole tiles: left and top down, right and bottom up, so a right edge of 65
// gives 2 tile columns. The division truncates towards zero, so the coordinates must not be
// negative; callers pass rectangles already clipped to a channel.
IRect tilesOf(const IRect& r)
{
    return {r.left / 64, r.top / 64, (r.right + 63) / 64, (r.bottom + 63) / 64};
}

// One stage over the whole source, target transposed with no offset.
template <class S, class T>
void stage(const DataChannel& src, DataChannel& tgt, const DataChannel* smask, const DataChannel* tmask,
           float sigma, bool clamp, ProgressData* progress = nullptr)
{
    // The target must have the source's width and height swapped: source column x becomes target
    // row x. The context is built for the tiles of the whole source, and p's sigma applies to the
    // one axis this stage blurs.
    BlurContext ctx(src.size(), tilesOf(src.rect()));
    boxBlurTileColumns<S, T>(src, tgt, smask, tmask, paramsFor(sigma), ctx, src.rect(), tgt.rect(),
                             src.rect(), IPoint(0, 0), progress, clamp);
}

// Copies the channel into a packed array without row padding, so element (x, y) is at y * width +
// x. T has to match the channel's element type, since the row stride is computed from sizeof(T).
template <class T> std::vector<T> contents(const DataChannel& ch)
{
    std::vector<T> out(size_t(ch.width()) * ch.height());
    getData(ch, ch.rect(), out.data(), unsigned(ch.width() * sizeof(T)));
    return out;
}

// A float source 64 wide whose lanes are constant down each column, so that the identity blur
// reproduces each lane exactly while no tile is uniform.
DataChannel laneSource(int height, const std::vector<float>& laneValues)
{
    DataChannel src(ISize(64, height), TypeFloat);
    std::vector<float> v(size_t(64) * height);
    // The lane values repeat across the 64 columns, so after an identity stage target row r holds
    // laneValues[r % count] along its whole length. With at least two different values no source
    // tile is uniform, which forces the per-element path.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 64; ++x)
            v[size_t(y) * 64 + x] = laneValues[x % laneValues.size()];
    setData(src, src.rect(), v.data(), 64 * sizeof(float));
    return src;
}

} // namespace

TEST(TiledBoxBlur, IntegerStoresRoundHalfAwayAndWrapOrClamp)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        float value;
        bool clamp;
        uint16_t expected;
    };
    // Wrapping keeps the low 16 bits after rounding: 70000 - 65536 = 4464, and -3 becomes 65533.
    // -0.6 rounds to -1 and so wraps to 65535, while -0.4 rounds to 0. NaN is expected to store 0
    // with and without the clamp.
    const Row rows[] = {
        {1000.5f, false, 1001},  {1000.4f, false, 1000},  {65535.4f, true, 65535}, {65535.4f, false, 65535},
        {70000.0f, true, 65535}, {70000.0f, false, 4464}, {-3.0f, true, 0},        {-3.0f, false, 65533},
        {-0.4f, false, 0},       {-0.6f, false, 65535},   {nan, true, 0},          {nan, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.value << " clamp " << row.clamp);
        // Uniform path: the whole source is the value.
        DataChannel uni(ISize(64, 128), TypeFloat);
        uni.fillRect(uni.rect(), &row.value);
        DataChannel t1(ISize(128, 64), TypeU16);
        stage<float, uint16_t>(uni, t1, nullptr, nullptr, 0.0f, row.clamp);
        uint16_t got = 0;
        // isUniform both proves that the target is of one value and fetches that value for the
        // comparison below.
        ASSERT_TRUE(t1.isUniform(&got));
        EXPECT_EQ(got, row.expected);
        // Per-element path: lane 0 holds the value, lane 1 something else.
        DataChannel mixed = laneSource(128, {row.value, 5.0f});
        DataChannel t2(ISize(128, 64), TypeU16);
        stage<float, uint16_t>(mixed, t2, nullptr, nullptr, 0.0f, row.clamp);
        const std::vector<uint16_t> c = contents<uint16_t>(t2);
        for (int x = 0; x < 128; ++x) {
            // The target is 128 wide, so c[x] is row 0 (lane 0, the tested value) and c[128 + x]
            // is row 1 (lane 1, the constant 5). The neighbour shows that an extreme value does
            // not spill into the next lane.
            ASSERT_EQ(c[x], row.expected) << x;
            ASSERT_EQ(c[128 + x], 5) << x;
        }
    }
}

TEST(TiledBoxBlur, EightBitStoresKeepTheLowByteOrClamp)
{
    DataChannel mixed = laneSource(64, {300.0f, 254.5f, -1.0f});
    DataChannel wrap(ISize(64, 64), TypeU8), clamp(ISize(64, 64), TypeU8);
    stage<float, uint8_t>(mixed, wrap, nullptr, nullptr, 0.0f, false);
    stage<float, uint8_t>(mixed, clamp, nullptr, nullptr, 0.0f, true);
    const auto w = contents<uint8_t>(wrap), c = contents<uint8_t>(clamp);
    // The target is 64 wide, so indices 0, 64 and 128 start rows 0, 1 and 2, one for each lane
    // value. 300 wraps to 44 or clamps to 255; 254.5 rounds up to 255 on both; -1 wraps to 255 or
    // clamps to 0.
    EXPECT_EQ(w[0], 300 & 255);
    EXPECT_EQ(c[0], 255);
    EXPECT_EQ(w[64], 255);
    EXPECT_EQ(c[64], 255);
    EXPECT_EQ(w[128], 255);
    EXPECT_EQ(c[128], 0);
}

// Rows of many different values, so that the wide conversions must keep every element in its
// place: the identity blur moves source row y to target column y, and each target row holds the
// table's values in turn (a period that no register width divides). Halves and whole numbers
// below 2^17, so that the running sums of the identity are exact.
TEST(TiledBoxBlur, IntegerStoresKeepEveryElementInItsPlace)
{
    struct Case {
        float value;
        uint8_t wrap8, clamp8;
        uint16_t wrap16, clamp16;
    };
    // Rounding comes before wrapping or clamping: 1000.5 becomes 1001, whose low byte is 1001 -
    // 768 = 233, and 65535.5 becomes 65536, which wraps to 0 in both widths but clamps to the
    // maximum.
    const Case cases[] = {
        {0.0f, 0, 0, 0, 0},
        {1.5f, 2, 2, 2, 2},
        {254.5f, 255, 255, 255, 255},
        {300.0f, 44, 255, 300, 300},
        {-1.0f, 255, 0, 65535, 0},
        {-0.5f, 255, 0, 65535, 0},
        {-3.0f, 253, 0, 65533, 0},
        {70000.0f, 112, 255, 4464, 65535},
        {1000.5f, 233, 255, 1001, 1001},
        {65535.5f, 0, 255, 0, 65535},
        {7.5f, 8, 8, 8, 8},
        {128.5f, 129, 129, 129, 129},
        {255.0f, 255, 255, 255, 255},
    };
    const int n = int(std::size(cases));
    // 200 is three whole tiles and 8 elements more, so the stores are also checked in a partly
    // used last tile.
    const int length = 200;
    DataChannel src(ISize(64, length), TypeFloat);
    std::vector<float> v(size_t(64) * length);
    for (int y = 0; y < length; ++y)
        for (int x = 0; x < 64; ++x)
            v[size_t(y) * 64 + x] = cases[(y + x) % n].value;
    setData(src, src.rect(), v.data(), 64 * sizeof(float));
    for (bool clamp : {false, true}) {
        SCOPED_TRACE(clamp ? "clamp" : "wrap");
        DataChannel t8(ISize(length, 64), TypeU8), t16(ISize(length, 64), TypeU16);
        stage<float, uint8_t>(src, t8, nullptr, nullptr, 0.0f, clamp);
        stage<float, uint16_t>(src, t16, nullptr, nullptr, 0.0f, clamp);
        const std::vector<uint8_t> c8 = contents<uint8_t>(t8);
        const std::vector<uint16_t> c16 = contents<uint16_t>(t16);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < length; ++x) {
                // Target (x, y) comes from source column y, row x, which was filled from cases[(x
                // + y) % n]. The table therefore starts one entry later on each target row, and
                // values fall on different register lanes from row to row.
                const Case& c = cases[(x + y) % n];
                ASSERT_EQ(c8[size_t(y) * length + x], clamp ? c.clamp8 : c.wrap8) << x << "," << y;
                ASSERT_EQ(c16[size_t(y) * length + x], clamp ? c.clamp16 : c.wrap16) << x << "," << y;
            }
    }
}

TEST(TiledBoxBlur, FloatStoresClampOnlyWithTheFlag)
{
    for (bool clampFlag : {false, true}) {
        DataChannel mixed = laneSource(64, {1.2f, -0.1f, 0.5f});
        DataChannel t(ISize(64, 64), TypeFloat);
        // With the flag, float results are held to 0..1; without it 1.2 and -0.1 must come through
        // unchanged. The uniform source further down repeats this for the path that fills whole
        // tiles.
        stage<float, float>(mixed, t, nullptr, nullptr, 0.0f, clampFlag);
        const auto c = contents<float>(t);
        EXPECT_EQ(c[0], clampFlag ? 1.0f : 1.2f);
        EXPECT_EQ(c[64], clampFlag ? 0.0f : -0.1f);
        EXPECT_EQ(c[128], 0.5f);
        const float u = 1.2f;
        DataChannel uni(ISize(64, 64), TypeFloat);
        uni.fillRect(uni.rect(), &u);
        stage<float, float>(uni, t, nullptr, nullptr, 0.0f, clampFlag);
        float got = 0;
        ASSERT_TRUE(t.isUniform(&got));
        EXPECT_EQ(got, clampFlag ? 1.0f : 1.2f);
    }
}

TEST(TiledBoxBlur, SourceMaskUniformZeroHidesVaryingData)
{
    std::mt19937 rng(3);
    DataChannel src(ISize(128, 192), TypeU8);
    std::vector<uint8_t> v(128 * 192);
    for (auto& e : v)
        e = uint8_t(rng());
    setData(src, src.rect(), v.data(), 128);
    DataChannel mask(ISize(128, 192), TypeU8);
    const uint8_t full = 255;
    // Only the right half of the mask is filled. The left half keeps the zero of a new channel, so
    // source columns 0 to 63 are hidden although their data varies.
    mask.fillRect({64, 0, 128, 192}, &full);
    DataChannel masked(ISize(192, 128), TypeU8), plain(ISize(192, 128), TypeU8);
    stage<uint8_t, uint8_t>(src, masked, &mask, nullptr, 2.0f, true);
    stage<uint8_t, uint8_t>(src, plain, nullptr, nullptr, 2.0f, true);
    // Source columns 0..63 are target rows 0..63: all zero, as shared tiles.
    DataChannel zero(ISize(64, 64), TypeU8);
    for (uint32_t t = 0; t < 3; ++t)
        EXPECT_EQ(masked.tileAt(t), zero.tileAt(0)) << t;
    const auto m = contents<uint8_t>(masked), p = contents<uint8_t>(plain);
    for (int y = 64; y < 128; ++y)
        for (int x = 0; x < 192; ++x)
            ASSERT_NEAR(m[y * 192 + x], p[y * 192 + x], 1) << x << "," << y;
}

TEST(TiledBoxBlur, TargetMaskDividesAboveOneMillionthOnBothPaths)
{
    // Target mask (transposed size 128 x 64): tile 0 uniform 1e-7, tile 1 mixed of 1e-6 and 0.25.
    DataChannel tmask(ISize(128, 64), TypeFloat);
    const float tiny = 1e-7f;
    tmask.fillRect({0, 0, 64, 64}, &tiny);
    std::vector<float> mv(64 * 64);
    // Odd elements get 0.25 and are divided by; even ones sit at the limit of 1e-6 itself, which
    // must not divide. The test thus fixes the comparison as strictly above one millionth.
    for (size_t i = 0; i < mv.size(); ++i)
        mv[i] = (i % 2) ? 0.25f : 1e-6f;
    setData(tmask, {64, 0, 128, 64}, mv.data(), 64 * sizeof(float));

    // Uniform source: tile 0 takes the shared-tile path, tile 1 the per-element path through a
    // mixed mask.
    const float half = 0.5f;
    DataChannel uni(ISize(64, 128), TypeFloat);
    uni.fillRect(uni.rect(), &half);
    DataChannel a(ISize(128, 64), TypeFloat);
    stage<float, float>(uni, a, nullptr, &tmask, 0.0f, false);
    float got = 0;
    EXPECT_TRUE(a.isRectUniform({0, 0, 64, 64}, &got));
    EXPECT_EQ(got, 0.5f);
    auto c = contents<float>(a);
    // y * 64 + x - 64 is the element's index in mv, since the mixed mask tile starts at x = 64.
    // Odd elements give 0.5 / 0.25 = 2, even ones keep 0.5.
    for (int y = 0; y < 64; ++y)
        for (int x = 64; x < 128; ++x)
            ASSERT_EQ(c[y * 128 + x], ((y * 64 + x - 64) % 2) ? 2.0f : 0.5f);

    // Mixed source: every tile per element.
    DataChannel mixed = laneSource(128, {0.5f, 0.5f, 0.5f, 0.125f});
    DataChannel b(ISize(128, 64), TypeFloat);
    stage<float, float>(mixed, b, nullptr, &tmask, 0.0f, false);
    c = contents<float>(b);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) {
            // Source lane y is target row y, and every fourth lane holds 0.125. Where the mask
            // divides, that gives 0.125 / 0.25 = 0.5, and the other lanes give 2. In tile 0 the
            // mask of 1e-7 leaves the values as they are.
            const float v = (y % 4 == 3) ? 0.125f : 0.5f;
            const bool divides = x >= 64 && ((y * 64 + x - 64) % 2);
            ASSERT_EQ(c[y * 128 + x], divides ? v / 0.25f : v) << x << "," << y;
        }
}

TEST(TiledBoxBlur, UniformRunsWithinOneMillionthKeepEachTilesValue)
{
    // Neighbouring tiles differ by 4e-7, but the last is 1.2e-6 from the first. All four must
    // still come out uniform with their own values, so closeness is judged from tile to tile and
    // not against the start of the run.
    const float values[] = {0.5f, 0.5f + 4e-7f, 0.5f + 8e-7f, 0.5f + 1.2e-6f};
    DataChannel src(ISize(64, 256), TypeFloat);
    for (int i = 0; i < 4; ++i)
        src.fillRect({0, i * 64, 64, i * 64 + 64}, &values[i]);
    DataChannel t(ISize(256, 64), TypeFloat);
    stage<float, float>(src, t, nullptr, nullptr, 5.0f, false);
    for (uint32_t i = 0; i < 4; ++i) {
        ASSERT_TRUE(t.isTileUniform(i));
        float v = 0;
        t.tileValue(i, &v);
        EXPECT_EQ(v, values[i]);
    }
    // A step beyond 1e-6 starts a new run: the tiles around it are computed.
    const float far = 0.6f;
    // Tiles 2 and 3 become 0.6 while tile 1 stays near 0.5. The blur crosses the edge at 128, so
    // tiles 1 and 2 must vary; tile 0 is out of its reach and keeps its exact value.
    src.fillRect({0, 128, 64, 256}, &far);
    stage<float, float>(src, t, nullptr, nullptr, 5.0f, false);
    EXPECT_FALSE(t.isTileUniform(1));
    EXPECT_FALSE(t.isTileUniform(2));
    float v = 0;
    t.tileValue(0, &v);
    EXPECT_TRUE(t.isTileUniform(0) && v == 0.5f);
    // The first tile of the new run is read like a mixed tile, and so is computed.
    const auto c = contents<float>(t);
    for (int y = 0; y < 64; ++y)
        for (int x = 192; x < 256; ++x)
            ASSERT_NEAR(c[y * 256 + x], far, 1e-6f);
}

TEST(TiledBoxBlur, ErosionIsPlainErosion)
{
    std::mt19937 rng(8);
    for (int trial = 0; trial < 400; ++trial) {
        const int count = 1 + int(rng() % 40);
        // The radius runs from -1 to 5 and the count from 1 to 40, so windows wider than the whole
        // row occur too. A negative radius has to act like 0, a plain copy.
        const int radius = int(rng() % 7) - 1;
        std::vector<bool> src(static_cast<size_t>(count)), dst(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            src[i] = rng() % 5 != 0;
        erodeTileFlags(dst, src, count, radius);
        for (int i = 0; i < count; ++i) {
            bool all = true;
            // The reference: a flag survives only if no flag within the radius is clear. Positions
            // outside the row are skipped, so the ends do not erode by themselves; {1, 1, 0} with
            // radius 1 gives {1, 0, 0}.
            for (int j = i - std::max(radius, 0); j <= i + std::max(radius, 0); ++j)
                if (j >= 0 && j < count && !src[j])
                    all = false;
            ASSERT_EQ(dst[i], all) << trial << " " << i;
        }
    }
}

TEST(TiledBoxBlur, CancelDuringTheFirstColumnWritesNothing)
{
    DataChannel mixed = laneSource(200, {1.0f, 2.0f});
    DataChannel t(ISize(200, 64), TypeFloat);
    struct Cancel : ProgressData {
        void step() override
        {
            // The base step runs first so that its own accounting goes on; cancel is then set from
            // the first step onwards.
            ProgressData::step();
            cancel = true;
        }
    } cancelling;
    stage<float, float>(mixed, t, nullptr, nullptr, 3.0f, false, &cancelling);
    // A finished blur would leave rows alternating between 1 and 2, so a uniform target means that
    // no result was stored. The list of stages must be empty as well after an early end.
    EXPECT_TRUE(t.isUniform(nullptr));
    EXPECT_TRUE(cancelling.stages.empty());
}

namespace {

template <class T> int typeOf()
{
    // A type other than the two integer ones falls through to TypeFloat, so the helpers built on
    // this are meant for uint8_t, uint16_t and float.
    return std::is_same<T, std::uint8_t>::value    ? TypeU8
           : std::is_same<T, std::uint16_t>::value ? TypeU16
                                                   : TypeFloat;
}

// Noise, a smooth ramp, and uniform tiles: a whole column of one value, a run down the middle of
// another (long enough for its inner tiles to be skipped), two neighbouring values within one
// millionth of each other, and a run of zeros.
template <class T> DataChannel bandPicture(ISize size, unsigned seed)
{
    const double scale = std::is_same<T, float>::value          ? 1.0
                         : std::is_same<T, std::uint8_t>::value ? 255.0
                                                                : 65535.0;
    std::mt19937 rng(seed);
    DataChannel ch(size, typeOf<T>());
    std::vector<T> v(size_t(size.width) * size.height);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            // Tiles alternate like a chessboard between noise in 0..1 and a wave in 0.1..0.9, so
            // uniform runs border on varying data.
            const double u = (x / 64 + y / 64) % 2 == 0 ? (rng() % 1000) / 999.0
                                                        : 0.5 + 0.4 * std::sin(x * 0.3 + y * 0.11);
            v[size_t(y) * size.width + x] = std::is_same<T, float>::value ? T(u) : T(std::lround(u * scale));
        }
    setData(ch, ch.rect(), v.data(), unsigned(size.width * sizeof(T)));
    const T a = T(0.25 * scale), zero = T(0);
    // For floats b is 5e-7 above a, close enough to count as one run with it; for the integer
    // types it is a clearly different value.
    const T b = std::is_same<T, float>::value ? T(0.25 + 5e-7) : T(0.75 * scale);
    ch.fillRect({64, 0, 128, size.height}, &a);
    // The order of the fills matters: the next one overwrites rows 128 to 191 of this run with a,
    // giving b, a, b down the column. In low pictures the rectangle has no rows (height 65 gives
    // bottom 1 below top 64) and the later ones lie past the picture, so fillRect gets such
    // rectangles too.
    ch.fillRect({128, 64, 192, size.height - 64}, &b);
    ch.fillRect({128, 128, 192, 192}, &a);
    ch.fillRect({0, 320, 64, size.height}, &zero);
    return ch;
}

// The blur by the two stages over a transposed float channel of the aligned region, the road
// the bands must reproduce.
template <class T>
void twoStages(const DataChannel& src, DataChannel& dst, const BoxBlurParams p[2], const IRect& region,
               const IRect& out)
{
    const IRect tiles = tilesOf(region);
    const IRect aligned =
        IRect(tiles.left * 64, tiles.top * 64, tiles.right * 64, tiles.bottom * 64).intersected(src.rect());
    // The first stage blurs vertically with p[1] into this transposed channel, so its width is the
    // aligned height. It stays float and unclamped, which leaves the rounding to T to the second
    // stage.
    DataChannel temp(ISize(aligned.height(), aligned.width()), TypeFloat);
    BlurContext ctx(src.size(), tiles);
    boxBlurTileColumns<T, float>(src, temp, nullptr, nullptr, p[1], ctx, region, temp.rect(), src.rect(),
                                 aligned.topLeft(), nullptr, false);
    // The second stage transposes back and blurs horizontally with p[0]. In temp, x is the source
    // row less aligned.top, so the negated offsets, with the axes swapped, bring the result to its
    // place in dst.
    boxBlurTileColumns<float, T>(temp, dst, nullptr, nullptr, p[0], ctx, temp.rect(), out, temp.rect(),
                                 IPoint(-aligned.top, -aligned.left), nullptr,
                                 std::is_same<T, std::uint8_t>::value);
}

// Equal pixels can be stored as a uniform tile or as a full one. Comparing these flags as well
// makes the two roads agree on which tiles stay uniform.
std::vector<bool> uniformTiles(const DataChannel& ch)
{
    std::vector<bool> out(ch.tileCount());
    for (uint32_t i = 0; i < ch.tileCount(); ++i)
        out[i] = ch.isTileUniform(i);
    return out;
}

// The first element where two channels differ bitwise, as "x,y", or "" when none does.
template <class T> std::string firstDifference(const DataChannel& a, const DataChannel& b)
{
    const std::vector<T> u = contents<T>(a), v = contents<T>(b);
    for (size_t i = 0; i < u.size(); ++i)
        if (std::memcmp(&u[i], &v[i], sizeof(T)) != 0)
            return std::to_string(i % size_t(a.width())) + "," + std::to_string(i / size_t(a.width()));
    return "";
}

template <class T> void expectBandsAsStages(int height, float sigmaX, float sigmaY, int width = 260)
{
    const ISize size(width, height);
    const DataChannel src = bandPicture<T>(size, unsigned(height));
    BoxBlurParams p[2];
    boxesForGauss(p, 3, sigmaX, sigmaY);
    const bool clamp = std::is_same<T, std::uint8_t>::value;
    for (const IRect& rect : {IRect(0, 0, size.width, height), IRect(70, height / 3, 200, height / 3 + 5)}) {
        SCOPED_TRACE(testing::Message()
                     << rect.left << "," << rect.top << " " << rect.width() << "x" << rect.height());
        // Three box passes each reach one radius further, so the source region is the target grown
        // by three radii: a vertical radius of 40 adds 120 rows above and below before clipping to
        // the picture.
        const IRect region = IRect(rect.left - 3 * p[0].radius, rect.top - 3 * p[1].radius,
                                   rect.right + 3 * p[0].radius, rect.bottom + 3 * p[1].radius)
                                 .intersected(src.rect());
        const IRect out = rect.intersected(src.rect());
        DataChannel expected(size, typeOf<T>()), bands(size, typeOf<T>());
        twoStages<T>(src, expected, p, region, out);
        ASSERT_TRUE(boxBlurBands<T>(src, bands, p, region, out, src.rect(), clamp));
        EXPECT_EQ(firstDifference<T>(bands, expected), "");
        EXPECT_EQ(uniformTiles(bands), uniformTiles(expected));
        // In place: the source is read only ahead of the rows written.
        DataChannel inPlace(src);
        ASSERT_TRUE(boxBlurBands<T>(inPlace, inPlace, p, region, out, src.rect(), clamp));
        // Starts as a copy of the source, not as zeros, so the comparison also shows that pixels
        // outside the target rectangle were left alone.
        DataChannel expectedInPlace(src);
        twoStages<T>(src, expectedInPlace, p, region, out);
        EXPECT_EQ(firstDifference<T>(inPlace, expectedInPlace), "");
    }
}

} // namespace

// Heights around the 64-row band, with vertical boxes from 3 taps to wider than a band (sigma
// 40: 81 taps; sigma 63: the largest radius the bands take).
TEST(TiledBoxBlur, BandsGiveTheTwoStagesResultsAtEveryBandEdge)
{
    if (!hasAVX())
        GTEST_SKIP() << "no AVX";
    // The heights give a band of one row, one row less and more than a band, and several bands.
    // The float case uses a horizontal sigma of 70: the limit on the radius applies to the
    // vertical box only.
    for (int height : {1, 63, 64, 65, 200, 400})
        for (float sigmaY : {0.5f, 2.0f, 10.0f, 40.0f, 63.0f}) {
            SCOPED_TRACE(testing::Message() << "height " << height << " sigma " << sigmaY);
            expectBandsAsStages<std::uint8_t>(height, 2.0f, sigmaY);
            expectBandsAsStages<std::uint16_t>(height, 7.0f, sigmaY);
            expectBandsAsStages<float>(height, 70.0f, sigmaY);
        }
    // Rows of many tiles, so that the horizontal passes move their carried rows along.
    for (float sigmaX : {2.0f, 40.0f, 63.0f}) {
        SCOPED_TRACE(testing::Message() << "wide, sigma " << sigmaX);
        expectBandsAsStages<std::uint8_t>(70, sigmaX, 3.0f, 1100);
        expectBandsAsStages<float>(130, sigmaX, 1.0f, 1100);
    }
}

TEST(TiledBoxBlur, BandsLeaveWiderBoxesToTheStages)
{
    if (!hasAVX())
        GTEST_SKIP() << "no AVX";
    const DataChannel src = bandPicture<float>(ISize(100, 100), 1);
    DataChannel dst(ISize(100, 100), TypeFloat);
    BoxBlurParams p[2];
    boxesForGauss(p, 3, 2.0f, 64.0f);
    // Guards the premise: radius 64 is the first one too wide for the bands. The call must then
    // return false with the target untouched, so that a caller can still run the stages.
    ASSERT_EQ(p[1].radius, 64);
    EXPECT_FALSE(boxBlurBands<float>(src, dst, p, src.rect(), src.rect(), src.rect(), false));
    EXPECT_TRUE(dst.isUniform(nullptr));
    DataChannel bytes(ISize(100, 100), TypeU8);
    // Back to a small radius, so that the width cannot be the reason for turning the call down;
    // what remains is a byte channel read as float, which must throw.
    boxesForGauss(p, 3, 2.0f, 2.0f);
    EXPECT_THROW(boxBlurBands<float>(bytes, dst, p, src.rect(), src.rect(), src.rect(), false),
                 std::invalid_argument);
}

namespace {

// Holds the tiled blur on its eight-lane roads while it lives.
struct AvxBands {
    AvxBands() { forceAvxTiledBlur(true); }
    ~AvxBands() { forceAvxTiledBlur(false); }
};

template <class T>
void expectBandRoadsAgree(ISize size, float sigmaX, float sigmaY, const IRect& rect, unsigned seed)
{
    const DataChannel src = bandPicture<T>(size, seed);
    BoxBlurParams p[2];
    boxesForGauss(p, 3, sigmaX, sigmaY);
    // Clamps bytes and floats but lets 16-bit values wrap, so both kinds of store are compared
    // between the roads.
    const bool clamp = !std::is_same<T, std::uint16_t>::value;
    const IRect region = IRect(rect.left - 3 * p[0].radius, rect.top - 3 * p[1].radius,
                               rect.right + 3 * p[0].radius, rect.bottom + 3 * p[1].radius)
                             .intersected(src.rect());
    const IRect out = rect.intersected(src.rect());
    DataChannel eight(size, typeOf<T>()), sixteen(size, typeOf<T>());
    DataChannel eightInPlace(src), sixteenInPlace(src);
    {
        // The braces matter: avx must be gone before the next two calls, or they would take the
        // eight-lane road as well and the comparison would prove nothing.
        AvxBands avx;
        ASSERT_TRUE(boxBlurBands<T>(src, eight, p, region, out, src.rect(), clamp));
        ASSERT_TRUE(boxBlurBands<T>(eightInPlace, eightInPlace, p, region, out, src.rect(), clamp));
    }
    ASSERT_TRUE(boxBlurBands<T>(src, sixteen, p, region, out, src.rect(), clamp));
    ASSERT_TRUE(boxBlurBands<T>(sixteenInPlace, sixteenInPlace, p, region, out, src.rect(), clamp));
    EXPECT_EQ(firstDifference<T>(sixteen, eight), "");
    EXPECT_EQ(uniformTiles(sixteen), uniformTiles(eight));
    EXPECT_EQ(firstDifference<T>(sixteenInPlace, eightInPlace), "");
}

} // namespace

// The sixteen-lane passes against the eight-lane ones on the same bands: sizes on and off the
// tile grid (tile columns of 1 to 63 lanes, bands of 1 to 63 rows), sigmas apart on the two axes,
// whole and partial targets, in place.
TEST(TiledBoxBlur, BandsOnSixteenLanesMatchTheEightLaneRoad)
{
    if (!processorHasAvx512())
        GTEST_SKIP() << "no AVX-512";
    struct Case {
        ISize size;
        float sigmaX, sigmaY;
    };
    // Widths of 65 and 255 leave last tile columns of 1 and 63 lanes; heights of 129 and 63 leave
    // bands of 1 and 63 rows.
    const Case cases[] = {
        {{1, 1}, 2.0f, 2.0f},     {{17, 40}, 2.0f, 2.0f},    {{64, 64}, 2.0f, 10.0f},
        {{65, 129}, 10.0f, 2.0f}, {{200, 63}, 0.5f, 40.0f},  {{130, 200}, 63.0f, 3.0f},
        {{255, 190}, 7.0f, 1.0f}, {{1100, 70}, 2.0f, 16.0f}, {{48, 300}, 40.0f, 0.8f},
    };
    for (const Case& c : cases)
        for (const IRect& rect :
             {IRect(0, 0, c.size.width, c.size.height),
              IRect(c.size.width / 3, c.size.height / 4, c.size.width - 5, c.size.height / 4 + 9)}) {
            // The partial rectangle ends 5 pixels before the right edge, so for the 1 x 1 picture
            // its right is -4 and there is nothing to blur.
            if (rect.isEmpty())
                continue;
            SCOPED_TRACE(testing::Message() << c.size.width << "x" << c.size.height << " sigma " << c.sigmaX
                                            << "," << c.sigmaY << " rect " << rect.left << "," << rect.top);
            expectBandRoadsAgree<std::uint8_t>(c.size, c.sigmaX, c.sigmaY, rect, 3);
            expectBandRoadsAgree<std::uint16_t>(c.size, c.sigmaX, c.sigmaY, rect, 5);
            expectBandRoadsAgree<float>(c.size, c.sigmaX, c.sigmaY, rect, 7);
        }
}
