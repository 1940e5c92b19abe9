/*
 * Checks the resampling calls on four-byte pixels against slow, plainly written references:
 * cubicOracle repeats the two filter passes, areaOracle computes exact area means in double.
 * rescaleBSpline picks a road by the sizes (copy, cubic, box, summing, or summing then cubic), and
 * the tests pin each road by comparing it with a reference or with a direct call of reduceBoxed or
 * rescaleSumming. Inputs are generated, so each run sees the same pixels. CountingProgress
 * observes and cancels jobs, and a final table of fingerprints catches changes too small for the
 * tolerance of the area test.
 */
#include "engine/BufferRescale.h"

#include "engine/ResamplingFilters.h"
#include "frame/ProgressData.h"
#include "support/Fingerprint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Zenfa::DataStorage;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A linear congruential generator: the unsigned product wraps modulo 2^32, which is well defined,
// so a given seed yields the same bytes on each platform. The fingerprints at the end of the file
// rest on this sequence; changing a constant or the order of filling invalidates them.
Bytes noise(int w, int h, std::uint32_t seed)
{
    Bytes b(std::size_t(w) * h * 4);
    for (auto& v : b) {
        seed = seed * 1664525u + 1013904223u;
        // Takes the top byte because the low bits of such a generator repeat quickly: with an odd
        // factor and an odd increment the lowest bit just alternates.
        v = std::uint8_t(seed >> 24);
    }
    return b;
}

// A smooth picture with some hard edges, closer to what a texture holds than noise.
Bytes picture(int w, int h)
{
    Bytes b(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &b[(std::size_t(y) * w + x) * 4];
            // The ramp runs from 0 at x = 0 to 255 at x = w - 1. The max keeps a picture one pixel
            // wide or high from dividing by zero.
            p[0] = std::uint8_t((x * 255) / std::max(1, w - 1));
            p[1] = std::uint8_t((y * 255) / std::max(1, h - 1));
            // A checkerboard of cells 7 wide and 5 high supplies the hard edges.
            p[2] = ((x / 7 + y / 5) % 2) ? 230 : 20;
            // The product of sine and cosine stays within -1 to 1, so alpha lies between 28 and
            // 228 and the conversion to a byte cannot leave its range.
            p[3] = std::uint8_t(128 + 100 * std::sin(x * 0.3) * std::cos(y * 0.2));
        }
    return b;
}

// The cubic pass written plainly, one element at a time, straight from the filter rules.
Bytes cubicOracle(const Bytes& src, int sw, int sh, int dw, int dh)
{
    // One tap per destination row or column. The weights come from the filter header itself, so
    // this reference checks how they are applied (pass order, positions, rounding), not whether
    // the weights are right.
    std::vector<CubicTap> tx, ty;
    buildCubicTaps(tx, sw, dw);
    buildCubicTaps(ty, sh, dh);
    // The vertical pass runs first, so the intermediate picture has the source width and the
    // destination height. It stays in float: rounding to bytes happens once, after the horizontal
    // pass, and an extra rounding here would change the last bit of some results.
    std::vector<float> mid(std::size_t(sw) * dh * 4);
    for (int y = 0; y < dh; ++y) {
        // The positions index src directly, without a check here, so tapPositions has to keep all
        // five inside the picture. For a source one pixel high they must all be 0.
        int pos[5];
        tapPositions(ty[y], sh, pos);
        for (int x = 0; x < sw; ++x)
            for (int c = 0; c < 4; ++c) {
                float v[5];
                for (int k = 0; k < 5; ++k)
                    v[k] = src[(std::size_t(pos[k]) * sw + x) * 4 + c];
                mid[(std::size_t(y) * sw + x) * 4 + c] = tapSum(ty[y].weight, v[0], v[1], v[2], v[3], v[4]);
            }
    }
    Bytes out(std::size_t(dw) * dh * 4);
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            int pos[5];
            tapPositions(tx[x], sw, pos);
            for (int c = 0; c < 4; ++c) {
                float v[5];
                for (int k = 0; k < 5; ++k)
                    v[k] = mid[(std::size_t(y) * sw + pos[k]) * 4 + c];
                out[(std::size_t(y) * dw + x) * 4 + c] =
                    Zenfa::roundHalfAway<std::uint8_t>(tapSum(tx[x].weight, v[0], v[1], v[2], v[3], v[4]));
            }
        }
    return out;
}

// Exact area means: destination pixel X covers source columns [X sw / dw, (X + 1) sw / dw).
double overlap(int i, int k, int srcN, int dstN)
{
    // Length of the part that source pixel i shares with the span [a, b) of destination pixel k,
    // or 0 if they do not meet. With 3 source and 2 destination pixels, k = 0 spans [0, 1.5): i =
    // 0 gives 1, i = 1 gives 0.5 and i = 2 gives 0.
    const double a = double(k) * srcN / dstN, b = double(k + 1) * srcN / dstN;
    return std::max(0.0, std::min(b, double(i + 1)) - std::max(a, double(i)));
}

// Leaves the means unrounded, so that the caller can bound the rounding error of the tested code
// instead of demanding equal bytes.
std::vector<double> areaOracle(const Bytes& src, int sw, int sh, int dw, int dh)
{
    std::vector<double> out(std::size_t(dw) * dh * 4, 0.0);
    // Source area under one destination pixel; dividing by it turns the weighted sum into a mean.
    const double n = double(sw) / dw * (double(sh) / dh);
    for (int Y = 0; Y < dh; ++Y)
        for (int X = 0; X < dw; ++X)
            for (int j = Y * sh / dh; j < std::min(sh, (Y + 1) * sh / dh + 1); ++j) {
                const double wy = overlap(j, Y, sh, dh);
                // The + 1 takes in a last column that is partly covered, and min stops at the edge
                // of the picture. From 3 to 2 columns, X = 0 visits columns 0 and 1, X = 1 visits
                // 1 and 2. Where the span ends exactly on a column border, the extra column has
                // overlap 0 and adds nothing.
                for (int i = X * sw / dw; i < std::min(sw, (X + 1) * sw / dw + 1); ++i) {
                    const double wx = overlap(i, X, sw, dw);
                    for (int c = 0; c < 4; ++c)
                        out[(std::size_t(Y) * dw + X) * 4 + c] +=
                            src[(std::size_t(j) * sw + i) * 4 + c] * wx * wy / n;
                }
            }
    return out;
}

// Counts every step the resampling reports, and can ask for cancellation after a number of them.
class CountingProgress : public ProgressData {
public:
    void step() override
    {
        // The atomic increment hands each call its own number, so the count stays exact even when
        // rows are reported from several threads.
        const int n = ++steps;
        ProgressData::step();
        // Compares with >= so that the request stands for each later step too.
        if (cancelAfter > 0 && n >= cancelAfter)
            cancel.exchange(true);
    }
    std::atomic<int> steps{0};
    // 0 means that cancellation is not requested from step().
    int cancelAfter = 0;
};

std::string sizes(int sw, int sh, int dw, int dh)
{
    return std::to_string(sw) + "x" + std::to_string(sh) + " to " + std::to_string(dw) + "x" +
           std::to_string(dh);
}

} // namespace

// The sizes cover scale 1, enlarging, mild shrinking, a single pixel on which all taps fall
// together, and 9 x 70 to 8 x 200, which shrinks one axis while it enlarges the other. Equality is
// exact, so the float operations must give the same rounded bytes as the reference.
TEST(BufferRescale, CubicMatchesThePlainFilter)
{
    struct Case {
        int sw, sh, dw, dh;
    } cases[] = {{37, 23, 37, 23}, {16, 9, 41, 30}, {100, 100, 150, 150}, {60, 40, 45, 31},
                 {1, 1, 5, 3},     {3, 2, 2, 7},    {9, 70, 8, 200}};
    for (const Case& c : cases) {
        const Bytes src = noise(c.sw, c.sh, 7u + c.dw);
        // The filler makes a byte that the call leaves unwritten show up as a difference, unless
        // the expected value happens to be 0xEE.
        Bytes dst(std::size_t(c.dw) * c.dh * 4, 0xEE);
        rescaleBSpline<unsigned char, 4>(dst.data(), c.dw, c.dh, src.data(), c.sw, c.sh, nullptr, false);
        EXPECT_EQ(dst, cubicOracle(src, c.sw, c.sh, c.dw, c.dh)) << sizes(c.sw, c.sh, c.dw, c.dh);
    }
}

TEST(BufferRescale, EqualSizesCopyAndConstantStaysConstant)
{
    const Bytes src = noise(33, 17, 3);
    Bytes dst(src.size());
    rescaleBSpline<unsigned char, 4>(dst.data(), 33, 17, src.data(), 33, 17, nullptr, false);
    EXPECT_EQ(dst, src);

    Bytes flat(20 * 20 * 4);
    // Each pixel is 0, 37, 74, 255. The result stays constant just when the weights of each
    // destination pixel sum to 1; the channels at 0 and 255 also sit at the ends of the byte
    // range, where a small error must not wrap around.
    for (std::size_t i = 0; i < flat.size(); ++i)
        flat[i] = std::uint8_t(i % 4 == 3 ? 255 : 37 * (i % 4));
    for (int d : {7, 13, 31, 64}) {
        Bytes out(std::size_t(d) * d * 4);
        rescaleBSpline<unsigned char, 4>(out.data(), d, d, flat.data(), 20, 20, nullptr, false);
        for (std::size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], flat[i % 4]) << d << " at " << i;
    }
}

TEST(BufferRescale, BoxRoadIsTheRoundedBlockMean)
{
    const Bytes src = noise(400, 400, 11);
    Bytes dst(200 * 200 * 4);
    rescaleBSpline<unsigned char, 4>(dst.data(), 200, 200, src.data(), 400, 400, nullptr, false);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            for (int c = 0; c < 4; ++c) {
                unsigned s = 0;
                for (int j = 0; j < 2; ++j)
                    for (int i = 0; i < 2; ++i)
                        s += src[((std::size_t(2 * y + j)) * 400 + 2 * x + i) * 4 + c];
                // Adding half the divisor rounds halves up: a sum of 10 has the mean 2.5 and gives
                // 12 / 4 = 3, a sum of 9 gives 11 / 4 = 2.
                ASSERT_EQ(dst[(std::size_t(y) * 200 + x) * 4 + c], (s + 2) / 4) << x << "," << y;
            }

    // Odd sizes: the last blocks are smaller.
    const Bytes odd = noise(5, 3, 5);
    // The destination size is the source size over the factor, rounded up: 5 / 2 gives 3 and 3 / 2
    // gives 2. The last column then covers just x = 4 and the last row just y = 2, and such a
    // block must be divided by its own pixel count, not by 4.
    Bytes out(3 * 2 * 4);
    reduceBoxed<unsigned char, 4>(out.data(), 3, 2, odd.data(), 5, 3, 2, 2, nullptr);
    const auto at = [&](int x, int y, int c) { return unsigned(odd[(std::size_t(y) * 5 + x) * 4 + c]); };
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(out[(1 * 3 + 2) * 4 + c], at(4, 2, c));                         // a 1 x 1 block
        EXPECT_EQ(out[(0 * 3 + 2) * 4 + c], (at(4, 0, c) + at(4, 1, c) + 1) / 2); // 1 x 2
        EXPECT_EQ(out[(1 * 3 + 0) * 4 + c], (at(0, 2, c) + at(1, 2, c) + 1) / 2); // 2 x 1
    }
}

// Fractional ratios make destination pixels share source pixels: from 3 to 2, the middle column is
// split in halves. The case 50 x 10 to 49 x 1 barely shrinks one axis and collapses the other.
TEST(BufferRescale, SummingRoadGivesAreaMeans)
{
    struct Case {
        int sw, sh, dw, dh;
    } cases[] = {{400, 400, 150, 150}, {90, 70, 31, 29}, {3, 3, 2, 2}, {50, 10, 49, 1}};
    for (const Case& c : cases) {
        const Bytes src = noise(c.sw, c.sh, 99u + c.dw);
        Bytes dst(std::size_t(c.dw) * c.dh * 4);
        rescaleSumming<unsigned char, 4>(dst.data(), c.dw, c.dh, src.data(), c.sw, c.sh, nullptr, false, -1);
        const std::vector<double> want = areaOracle(src, c.sw, c.sh, c.dw, c.dh);
        // Rounding to a byte accounts for up to 0.5; the small remainder allows for float
        // arithmetic.
        for (std::size_t i = 0; i < dst.size(); ++i)
            ASSERT_LE(std::fabs(dst[i] - want[i]), 0.5 + 1e-3)
                << sizes(c.sw, c.sh, c.dw, c.dh) << " at " << i;
    }

    // The road rule sends 400 x 400 to 150 x 150 through one summing reduction.
    const Bytes src = noise(400, 400, 5);
    Bytes viaRoad(150 * 150 * 4), direct(150 * 150 * 4);
    rescaleBSpline<unsigned char, 4>(viaRoad.data(), 150, 150, src.data(), 400, 400, nullptr, false);
    // Passes true for the flag that the other summing calls here leave false; the bytes must agree
    // all the same.
    rescaleSumming<unsigned char, 4>(direct.data(), 150, 150, src.data(), 400, 400, nullptr, true, -1);
    EXPECT_EQ(viaRoad, direct);
}

TEST(BufferRescale, SummingWeighsColourByAlpha)
{
    // Two source pixels into one: the transparent one adds nothing to the colour.
    const Bytes two = {200, 10, 0, 255, 0, 250, 100, 0};
    Bytes one(4);
    // With alpha in byte 3 the colour is weighted: (200 * 255 + 0 * 0) / 255 = 200. Alpha itself
    // is a plain mean, 127.5, rounded to 128.
    rescaleSumming<unsigned char, 4>(one.data(), 1, 1, two.data(), 2, 1, nullptr, false, 3);
    EXPECT_EQ(one, (Bytes{200, 10, 0, 128}));
    // An alpha index of -1 averages the four bytes independently: (200 + 0) / 2 = 100, (10 + 250)
    // / 2 = 130, (0 + 100) / 2 = 50.
    rescaleSumming<unsigned char, 4>(one.data(), 1, 1, two.data(), 2, 1, nullptr, false, -1);
    EXPECT_EQ(one, (Bytes{100, 130, 50, 128}));

    // Alpha in another position.
    const Bytes first = {255, 200, 10, 0, 0, 0, 250, 100};
    rescaleSumming<unsigned char, 4>(one.data(), 1, 1, first.data(), 2, 1, nullptr, false, 0);
    EXPECT_EQ(one, (Bytes{128, 200, 10, 0}));

    // A region whose alpha is 0 throughout gives 0 in every byte.
    Bytes src = noise(40, 40, 21);
    // Clears alpha in the left half but keeps the noisy colours, which would leak into the result
    // if they were not weighted by alpha.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 20; ++x)
            src[(std::size_t(y) * 40 + x) * 4 + 3] = 0;
    Bytes dst(15 * 15 * 4);
    rescaleSumming<unsigned char, 4>(dst.data(), 15, 15, src.data(), 40, 40, nullptr, false, 3);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 7; ++x) // columns 0..6 draw only on source columns below 20
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(dst[(std::size_t(y) * 15 + x) * 4 + c], 0) << x << "," << y;
    // Column 6 ends at source position 7 * 40 / 15 = 18.67. Column 7 straddles position 20 and is
    // left out of both checks; column 8 starts at 21.33, wholly in the noisy half. Finding colour
    // there keeps an output of nothing but zeros from passing.
    bool coloured = false;
    for (int x = 8; x < 15; ++x)
        coloured |= dst[(std::size_t(7) * 15 + x) * 4] != 0;
    EXPECT_TRUE(coloured);
}

// The width shrinks more than three times while the height grows. The expected intermediate is 334
// x 100, 1000 / 3 rounded up with the height unchanged, and it is rounded to bytes before the
// cubic pass, as mid is here.
TEST(BufferRescale, SummingThenCubic)
{
    const Bytes src = picture(1000, 100);
    Bytes dst(300 * 150 * 4);
    rescaleBSpline<unsigned char, 4>(dst.data(), 300, 150, src.data(), 1000, 100, nullptr, false);
    Bytes mid(334 * 100 * 4);
    rescaleSumming<unsigned char, 4>(mid.data(), 334, 100, src.data(), 1000, 100, nullptr, false, -1);
    EXPECT_EQ(dst, cubicOracle(mid, 334, 100, 300, 150));
}

TEST(BufferRescale, InPlaceEqualsTwoBuffers)
{
    struct Case {
        int sw, sh, dw, dh;
    } cases[] = {
        {100, 100, 150, 150},  // cubic, enlarging
        {120, 90, 70, 50},     // cubic, shrinking
        {400, 400, 200, 200},  // box
        {401, 399, 201, 200},  // box, odd
        {400, 400, 150, 150},  // summing
        {1000, 100, 300, 150}, // summing, then cubic
    };
    for (const Case& c : cases) {
        const Bytes src = picture(c.sw, c.sh);
        Bytes two(std::size_t(c.dw) * c.dh * 4);
        rescaleBSpline<unsigned char, 4>(two.data(), c.dw, c.dh, src.data(), c.sw, c.sh, nullptr, false);

        // A shared buffer must hold the larger of the two pictures: enlarging needs the
        // destination size, shrinking the source size. The source lies packed at the front.
        Bytes same(std::max(two.size(), src.size()), 0);
        std::copy(src.begin(), src.end(), same.begin());
        rescaleBSpline<unsigned char, 4>(same.data(), c.dw, c.dh, same.data(), c.sw, c.sh, nullptr, false);
        // After shrinking, the tail still holds old source bytes, which are not part of the
        // result.
        same.resize(two.size());
        EXPECT_EQ(same, two) << sizes(c.sw, c.sh, c.dw, c.dh);
    }
}

TEST(BufferRescale, ProgressStepsAndStages)
{
    // Steps count rows written: one per destination row for box and summing, and one per row in
    // each of the two cubic passes, 2 * 150 = 300. In the last case the reduction to 334 x 100
    // adds its own 100 rows, 400 in all.
    struct Case {
        int sw, sh, dw, dh;
        int steps;
    } cases[] = {
        {100, 100, 150, 150, 2 * 150}, // cubic: both passes
        {400, 400, 200, 200, 200},     // box
        {400, 400, 150, 150, 150},     // summing
        {1000, 100, 300, 150, 100 + 2 * 150},
    };
    for (const Case& c : cases) {
        const Bytes src = picture(c.sw, c.sh);
        Bytes dst(std::size_t(c.dw) * c.dh * 4);
        CountingProgress progress;
        progress.pushStage(); // the caller's own stage
        rescaleBSpline<unsigned char, 4>(dst.data(), c.dw, c.dh, src.data(), c.sw, c.sh, &progress, false);
        EXPECT_EQ(progress.steps.load(), c.steps) << sizes(c.sw, c.sh, c.dw, c.dh);
        // The call has to pop each stage it pushes and leave the caller's stage in place.
        EXPECT_EQ(progress.stages.size(), 1u) << sizes(c.sw, c.sh, c.dw, c.dh);

        // Reporting progress must not affect the pixels.
        Bytes plain(dst.size());
        rescaleBSpline<unsigned char, 4>(plain.data(), c.dw, c.dh, src.data(), c.sw, c.sh, nullptr, false);
        EXPECT_EQ(dst, plain);
    }
}

TEST(BufferRescale, CancelledCalls)
{
    const Bytes src = picture(400, 400);

    // A cancelled summing job writes none of its rows.
    {
        CountingProgress progress;
        progress.cancel.exchange(true);
        Bytes dst(150 * 150 * 4, 0xAB);
        rescaleBSpline<unsigned char, 4>(dst.data(), 150, 150, src.data(), 400, 400, &progress, false);
        EXPECT_TRUE(std::all_of(dst.begin(), dst.end(), [](std::uint8_t v) { return v == 0xAB; }));
        // Stages must be balanced on the cancelled path too; here the caller pushed none.
        EXPECT_TRUE(progress.stages.empty());
    }
    // A pre-reduction cancelled stops before the cubic pass.
    {
        CountingProgress progress;
        // Falls within the 100 rows of the reduction. The untouched filler below also shows that
        // the intermediate picture does not pass through dst.
        progress.cancelAfter = 10;
        const Bytes wide = picture(1000, 100);
        Bytes dst(300 * 150 * 4, 0xAB);
        rescaleBSpline<unsigned char, 4>(dst.data(), 300, 150, wide.data(), 1000, 100, &progress, false);
        EXPECT_TRUE(std::all_of(dst.begin(), dst.end(), [](std::uint8_t v) { return v == 0xAB; }));
        // The bound is the whole reduction, not 10, since rows may still be reported after the
        // request. A step above 100 would mean that the cubic pass had begun.
        EXPECT_LE(progress.steps.load(), 100);
        EXPECT_TRUE(progress.stages.empty());
    }
    // The cubic pass stops after the row in which cancel was asked; rows that were written are
    // final.
    {
        CountingProgress progress;
        progress.cancelAfter = 5;
        Bytes dst(150 * 150 * 4, 0xAB);
        const Bytes small = picture(100, 100);
        rescaleBSpline<unsigned char, 4>(dst.data(), 150, 150, small.data(), 100, 100, &progress, false);
        EXPECT_LT(progress.steps.load(), 2 * 150);
        EXPECT_TRUE(progress.stages.empty());
        const Bytes full = cubicOracle(small, 100, 100, 150, 150);
        // Each row must be either pure filler or equal to the full result, so a row left half
        // written fails. At least one untouched row proves that the job really stopped early.
        int untouched = 0;
        for (int y = 0; y < 150; ++y) {
            const auto row = dst.begin() + std::ptrdiff_t(y) * 150 * 4;
            if (std::all_of(row, row + 150 * 4, [](std::uint8_t v) { return v == 0xAB; }))
                ++untouched;
            else
                EXPECT_TRUE(std::equal(row, row + 150 * 4, full.begin() + std::ptrdiff_t(y) * 150 * 4)) << y;
        }
        EXPECT_GT(untouched, 0);
    }
}

TEST(BufferRescale, RequirementsAreChecked)
{
    Bytes buf(64 * 64 * 4);
    // The size must match the factors: 40 / 2 is 20, not 10. The extra parentheses keep the macro
    // from splitting its argument at the comma between the template arguments.
    EXPECT_THROW((reduceBoxed<unsigned char, 4>(buf.data(), 10, 10, buf.data(), 40, 40, 2, 2, nullptr)),
                 std::invalid_argument);
    EXPECT_THROW((reduceBoxed<unsigned char, 4>(buf.data(), 20, 20, buf.data(), 40, 40, 0, 2, nullptr)),
                 std::invalid_argument);
    // The summing reduction does not enlarge, not even by one column: 41 from 40 is refused.
    EXPECT_THROW(
        (rescaleSumming<unsigned char, 4>(buf.data(), 41, 20, buf.data(), 40, 40, nullptr, false, -1)),
        std::invalid_argument);

    // Empty sizes write nothing.
    Bytes dst(16, 0x5A);
    // The source is empty while the destination is not; its 2 x 2 pixels are the whole of dst and
    // must stay as they were. The next call has the empty size on the destination side.
    rescaleBSpline<unsigned char, 4>(dst.data(), 2, 2, buf.data(), 0, 5, nullptr, false);
    rescaleBSpline<unsigned char, 4>(dst.data(), 0, 2, buf.data(), 5, 5, nullptr, false);
    EXPECT_TRUE(std::all_of(dst.begin(), dst.end(), [](std::uint8_t v) { return v == 0x5A; }));
}

namespace {

// Noise with alpha blocks that are transparent, opaque, nearly transparent or mixed, in the byte
// that the case names as alpha.
Bytes goldenPixels(int w, int h, int alphaAt, std::uint32_t seed)
{
    Bytes b = noise(w, h, seed);
    // Without an alpha byte the noise is used as it is.
    if (alphaAt < 0)
        return b;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t& a = b[(std::size_t(y) * w + x) * 4 + std::size_t(alphaAt)];
            // Blocks are 23 x 19 pixels, and the factor 3 shifts the pattern from one row of
            // blocks to the next. Kinds 0, 1 and 2 are transparent, opaque and alpha 0 to 7; 3 and
            // 4 keep the noise. Pixel (50, 20) gives (2 + 3 * 1) % 5 = 0, transparent.
            const int block = (x / 23 + 3 * (y / 19)) % 5;
            a = block == 0 ? 0 : block == 1 ? 255 : block == 2 ? std::uint8_t(a & 7) : a;
        }
    return b;
}

} // namespace

// Fingerprints of every road's output on fixed pseudo-random pixels, so that any change of a
// single bit in the arithmetic (rounding, order of float operations, edge clamping) shows.
TEST(BufferRescale, OutputsKeepTheirFingerprints)
{
    enum Call { BSpline, Summing, Boxed };
    struct Case {
        Call call;
        int sw, sh, dw, dh;
        int alphaAt; // summing only
        int fx, fy;  // box only
        std::uint64_t hash;
    };
    // Box sizes must be the source over the factor, rounded up: 157 / 3 gives 53, 131 / 3 gives
    // 44. A row with another size is refused by reduceBoxed.
    const Case cases[] = {
        {BSpline, 157, 131, 311, 263, -1, 0, 0, 0xdcd3086ad297e6fcull}, // cubic, enlarging
        {BSpline, 157, 131, 100, 77, -1, 0, 0, 0xc36f6a898e73656full},  // cubic, shrinking a little
        {BSpline, 157, 131, 79, 66, -1, 0, 0, 0x6bc3c4eba6d23672ull},   // box 2 x 2, odd
        {BSpline, 301, 61, 90, 75, -1, 0, 0, 0xa1bc0a2fb2d364e5ull},    // summing to 101 x 61, then cubic
        {BSpline, 203, 199, 67, 53, -1, 0, 0, 0x93300dc7265af5cbull},   // summing straight
        {Summing, 157, 131, 47, 39, 3, 0, 0, 0xdbbbf253e8604de9ull},
        {Summing, 157, 131, 47, 39, 0, 0, 0, 0xa5d70ad7b8a73fceull},
        {Summing, 257, 193, 200, 150, 3, 0, 0, 0xe761c1c0e15364d7ull},
        {Summing, 257, 193, 77, 58, -1, 0, 0, 0x55741e70806b89a5ull},
        {Summing, 131, 200, 131, 13, 2, 0, 0, 0x1f12a1612371c6f3ull},
        {Summing, 1001, 799, 300, 241, 3, 0, 0, 0x92aa12c79cc177full},
        {Summing, 640, 480, 639, 479, 1, 0, 0, 0xfdf96c3c0e49083eull},
        {Summing, 700, 500, 411, 333, -1, 0, 0, 0xcdda71daf366207aull},
        {BSpline, 1001, 799, 300, 241, -1, 0, 0, 0x85517d2983a6ca4bull},
        {BSpline, 211, 177, 623, 530, -1, 0, 0, 0x55780379cff79f7ull},
        {Boxed, 157, 131, 53, 44, -1, 3, 3, 0x57b48682b75e2477ull},
        {Boxed, 157, 131, 79, 44, -1, 2, 3, 0x4a0b74be6f113172ull},
        {Boxed, 157, 131, 40, 131, -1, 4, 1, 0x3c7cf1551e5d0ea1ull},
        {Boxed, 157, 131, 157, 66, -1, 1, 2, 0xc36163724b790146ull},
        {Boxed, 157, 131, 32, 27, -1, 5, 5, 0x67219cc08c1be8cull},
        {Boxed, 301, 260, 151, 130, -1, 2, 2, 0x322b23cfaedb5b1ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int(c.call) << ": " << sizes(c.sw, c.sh, c.dw, c.dh) << " alpha " << c.alphaAt);
        // The seed depends on the source width and the destination height, so editing either one
        // changes the input pixels as well as the scaling, and the stored hash no longer applies.
        const Bytes src = goldenPixels(c.sw, c.sh, c.alphaAt, std::uint32_t(c.sw * 31 + c.dh));
        Bytes dst(std::size_t(c.dw) * c.dh * 4, 0);
        switch (c.call) {
        case BSpline:
            rescaleBSpline<unsigned char, 4>(dst.data(), c.dw, c.dh, src.data(), c.sw, c.sh, nullptr, false);
            break;
        case Summing:
            rescaleSumming<unsigned char, 4>(dst.data(), c.dw, c.dh, src.data(), c.sw, c.sh, nullptr, false,
                                             c.alphaAt);
            break;
        case Boxed:
            reduceBoxed<unsigned char, 4>(dst.data(), c.dw, c.dh, src.data(), c.sw, c.sh, c.fx, c.fy,
                                          nullptr);
            break;
        }
        // On failure the actual value is printed in the notation of the table.
        EXPECT_EQ(vftest::fingerprint(dst), c.hash) << std::hex << "0x" << vftest::fingerprint(dst) << "ull";
    }
}
