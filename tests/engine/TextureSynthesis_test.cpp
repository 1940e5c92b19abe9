#include "engine/TextureSynthesis.h"

#include "frame/ProgressData.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <random>
#include <set>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's own operator new ends the process on an impossible request instead of
// throwing. The shared replacement throws, as the plain runtime does, on top of the sanitizer's
// malloc, which is told to return null.
#include "support/AllocationFailure.h"
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}
#endif

namespace {

using Bytes = std::vector<std::uint8_t>;
using Pixel = std::array<std::uint8_t, 4>;

Bytes randomSample(int w, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    Bytes b(std::size_t(w) * h * 4);
    for (auto& v : b)
        v = std::uint8_t(rng());
    return b;
}

// A sample that repeats with the given period in both directions.
Bytes periodicSample(int w, int h, int period, unsigned seed)
{
    const Bytes tile = randomSample(period, period, seed);
    Bytes b(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            std::memcpy(&b[(std::size_t(y) * w + x) * 4],
                        &tile[(std::size_t(y % period) * period + x % period) * 4], 4);
    return b;
}

Pixel pixelAt(const Bytes& b, int w, int x, int y)
{
    Pixel p;
    std::memcpy(p.data(), &b[(std::size_t(y) * w + x) * 4], 4);
    return p;
}

// Records every step report and can raise the cancel flag after a given number of them.
class RecordingProgress : public Zenfa::DataStorage::ProgressData {
public:
    void step() override
    {
        ProgressData::step();
        record(1);
    }
    void step(int n) override
    {
        ProgressData::step(n);
        record(n);
    }
    std::vector<int> reports;
    int cancelAfter = -1;

private:
    void record(int n)
    {
        reports.push_back(n);
        if (int(reports.size()) == cancelAfter)
            cancel.store(true);
    }
};

struct Params {
    int W, H, W2, H2, M, K, levels;
};

bool synthesize(const Params& p, const Bytes& sample, Bytes& output,
                Zenfa::DataStorage::ProgressData* progress, QString* error = nullptr)
{
    output.assign(std::size_t(p.W2) * p.H2 * 4, 0);
    return synthesizeTexture(progress, p.W, p.H, p.W2, p.H2, p.M, p.M, p.K, p.K, sample.data(), output.data(),
                             p.levels, error);
}

TEST(TextureSynthesis, FirstPatchIsTheSampleTopLeftBlock)
{
    // 8 x 8 output with M = 8, K = 4: rows = cols = (8 - 1 - 4) / 4 = 0, a single patch.
    const Params one{40, 30, 8, 8, 8, 4, 1};
    const Bytes sample = randomSample(40, 30, 1);
    Bytes out;
    ASSERT_TRUE(synthesize(one, sample, out, nullptr));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(pixelAt(out, 8, x, y), pixelAt(sample, 40, x, y)) << x << "," << y;

    // In a larger output only the first patch covers the cell before the first grid steps.
    const Params many{40, 30, 50, 45, 8, 4, 1};
    ASSERT_TRUE(synthesize(many, sample, out, nullptr));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            ASSERT_EQ(pixelAt(out, 50, x, y), pixelAt(sample, 40, x, y)) << x << "," << y;
}

TEST(TextureSynthesis, EveryOutputPixelOccursInTheSample)
{
    const Params cases[] = {
        {48, 40, 100, 90, 16, 8, 2}, {33, 35, 70, 41, 12, 6, 1}, {20, 20, 37, 29, 9, 4, 0}};
    for (const Params& p : cases) {
        const Bytes sample = randomSample(p.W, p.H, unsigned(p.W2));
        std::set<Pixel> values;
        for (int y = 0; y < p.H; ++y)
            for (int x = 0; x < p.W; ++x)
                values.insert(pixelAt(sample, p.W, x, y));
        Bytes out;
        ASSERT_TRUE(synthesize(p, sample, out, nullptr));
        for (int y = 0; y < p.H2; ++y)
            for (int x = 0; x < p.W2; ++x)
                ASSERT_TRUE(values.count(pixelAt(out, p.W2, x, y))) << x << "," << y;
    }
}

TEST(TextureSynthesis, ReportsTheStepsInTheirOrder)
{
    // rows = (45 - 1 - 6) / 6 = 6, cols = (50 - 1 - 6) / 6 = 7.
    const Params p{40, 30, 50, 45, 12, 6, 1};
    const Bytes sample = randomSample(40, 30, 2);
    RecordingProgress progress;
    Bytes out;
    ASSERT_TRUE(synthesize(p, sample, out, &progress));
    std::vector<int> expected{1, 2, 1, 1};
    expected.insert(expected.end(), 7 * 8, 2);
    EXPECT_EQ(progress.reports, expected);
    EXPECT_EQ(progress.count.load(), 5 + 2 * 7 * 8);
}

TEST(TextureSynthesis, PeriodicSampleGrowsIntoItsPeriodicExtension)
{
    // Period 16, aligned with the pyramid (F = 4) and the grid steps (8): every overlap has a
    // perfect match, found at the coarse level and kept by each refinement, so the output is
    // the sample repeated, whatever the seams.
    for (int levels : {0, 1, 2}) {
        const Params p{64, 64, 120, 104, 16, 8, levels};
        const Bytes sample = periodicSample(64, 64, 16, 5);
        Bytes out;
        ASSERT_TRUE(synthesize(p, sample, out, nullptr));
        for (int y = 0; y < p.H2; ++y)
            for (int x = 0; x < p.W2; ++x)
                ASSERT_EQ(pixelAt(out, p.W2, x, y), pixelAt(sample, 64, x % 16, y % 16))
                    << x << "," << y << " levels " << levels;
    }
}

// Brute force of the full-size search (levels 0): the first block position, x outer and y inner,
// with the least sum of squared differences over the left overlap.
std::pair<int, int> bestLeftOverlapBlock(const Bytes& sample, int W, int H, const Bytes& out, int W2, int M,
                                         int K, int xo)
{
    double best = std::numeric_limits<double>::max();
    std::pair<int, int> at{0, 0};
    for (int x = 0; x < W - M; ++x)
        for (int y = 0; y < H - M; ++y) {
            double sum = 0;
            for (int r = 0; r < M; ++r)
                for (int c = 0; c < K; ++c)
                    for (int k = 0; k < 4; ++k) {
                        const double d = double(sample[(std::size_t(y + r) * W + x + c) * 4 + k]) -
                                         double(out[(std::size_t(r) * W2 + xo + c) * 4 + k]);
                        sum += d * d;
                    }
            if (sum < best) {
                best = sum;
                at = {x, y};
            }
        }
    return at;
}

TEST(TextureSynthesis, CorrelationSearchFindsTheLeastDifferentBlock)
{
    // Two patches in one row: the second one's right part lands on empty pixels and is copied
    // from its block as it is, which tells where the block came from.
    const int W = 40, H = 36, M = 12, K = 5;
    const int Sx = M - K;
    for (unsigned seed = 10; seed < 14; ++seed) {
        const Bytes sample = randomSample(W, H, seed);
        const Params p{W, H, M + Sx, M, M, K, 0};
        Bytes out;
        ASSERT_TRUE(synthesize(p, sample, out, nullptr));
        // What the search saw: the output after the first patch alone (the top-left block).
        Bytes first(std::size_t(p.W2) * p.H2 * 4, 0);
        for (int r = 0; r < M; ++r)
            std::memcpy(&first[std::size_t(r) * p.W2 * 4], &sample[std::size_t(r) * W * 4],
                        std::size_t(M) * 4);
        const auto expected = bestLeftOverlapBlock(sample, W, H, first, p.W2, M, K, Sx);
        for (int r = 0; r < M; ++r)
            for (int c = K; c < M; ++c)
                ASSERT_EQ(pixelAt(out, p.W2, Sx + c, r),
                          pixelAt(sample, W, expected.first + c, expected.second + r))
                    << "seed " << seed << " at " << c << "," << r;
    }
}

TEST(TextureSynthesis, SampleAsLargeAsAPatchIsLaidWholeEveryTime)
{
    // No coarse candidate and every refinement clamps to 0: every output pixel is the sample
    // pixel under one of the patches laid at the grid positions.
    const int M = 10, K = 4, S = M - K;
    const Params p{M, M, 40, 33, M, K, 2};
    const Bytes sample = randomSample(M, M, 3);
    Bytes out;
    ASSERT_TRUE(synthesize(p, sample, out, nullptr));
    for (int y = 0; y < p.H2; ++y)
        for (int x = 0; x < p.W2; ++x) {
            bool found = false;
            for (int i = 0; i * S <= y && !found; ++i)
                for (int j = 0; j * S <= x && !found; ++j)
                    found = x - j * S < M && y - i * S < M &&
                            pixelAt(out, p.W2, x, y) == pixelAt(sample, M, x - j * S, y - i * S);
            ASSERT_TRUE(found) << x << "," << y;
        }
}

TEST(TextureSynthesis, OutputsWithoutAGridRowOrColumnStayEmpty)
{
    const Bytes sample = randomSample(64, 64, 4);
    Bytes out;
    RecordingProgress progress;
    // Height 1 with K = 32: (1 - 1 - 32) / 32 = -1, no row.
    ASSERT_TRUE(synthesize({64, 64, 100, 1, 64, 32, 2}, sample, out, &progress));
    EXPECT_EQ(out, Bytes(out.size(), 0));
    EXPECT_EQ(progress.reports, (std::vector<int>{1, 2, 1, 1}));
    // Width 1 only: rows exist but every row is empty.
    ASSERT_TRUE(synthesize({64, 64, 1, 100, 64, 32, 2}, sample, out, nullptr));
    EXPECT_EQ(out, Bytes(out.size(), 0));
}

TEST(TextureSynthesis, OutputSmallerThanAPatchGetsOneClippedPatch)
{
    // (20 - 1 - 8) / 8 = 1 would be two; (15 - 1 - 8) / 8 = 0 is one, clipped to 15 x 12.
    const Bytes sample = randomSample(30, 30, 6);
    Bytes out;
    ASSERT_TRUE(synthesize({30, 30, 15, 12, 16, 8, 1}, sample, out, nullptr));
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 15; ++x)
            ASSERT_EQ(pixelAt(out, 15, x, y), pixelAt(sample, 30, x, y));
}

TEST(TextureSynthesis, CancelBeforeTheCallStopsAtTheFirstCheck)
{
    const Bytes sample = randomSample(40, 40, 7);
    RecordingProgress progress;
    progress.cancel.store(true);
    Bytes out;
    QString error;
    EXPECT_FALSE(synthesize({40, 40, 80, 80, 16, 8, 1}, sample, out, &progress, &error));
    EXPECT_TRUE(progress.reports.empty());
    EXPECT_EQ(out, Bytes(out.size(), 0));
    EXPECT_TRUE(error.isEmpty());
}

TEST(TextureSynthesis, CancelDuringTheGridKeepsThePatchesLaidSoFar)
{
    const Bytes sample = randomSample(40, 40, 8);
    RecordingProgress progress;
    // Raised with the report of the second patch; the third is laid before the next check. Rows
    // run side by side, so the second row may have laid its first patches meanwhile (its first
    // waits for the first two of row 0), but nothing below it.
    progress.cancelAfter = 6;
    Bytes out;
    EXPECT_FALSE(synthesize({40, 40, 80, 80, 16, 8, 1}, sample, out, &progress));
    EXPECT_EQ(progress.reports.size(), 6u);
    // Three patches of the first row, at x = 0, 8 and 16: columns 0 to 31 of rows 0 to 15.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
            const bool empty = pixelAt(out, 80, x, y) == (Pixel{0, 0, 0, 0});
            if (x < 32 && y < 16) {
                ASSERT_FALSE(empty) << x << "," << y;
            } else if (y >= 24 || (y >= 16 && x >= 32)) {
                ASSERT_TRUE(empty) << x << "," << y;
            }
        }
}

TEST(TextureSynthesis, ParametersOutsideTheContractFailWithAnErrorText)
{
    const Bytes sample = randomSample(20, 20, 9);
    Bytes out(20 * 20 * 4, 0);
    struct Case {
        int W, H, W2, H2, Mw, Mh, Kw, Kh, levels;
    } cases[] = {
        {20, 20, 20, 20, 1, 1, 1, 1, 2},  // a grid step of 0: the patch equals its overlap
        {20, 20, 20, 20, 8, 8, 0, 4, 2},  // no overlap
        {20, 20, 20, 20, 21, 8, 4, 4, 2}, // a patch wider than the sample
        {20, 20, 20, 20, 8, 8, 4, 4, -1}, // negative depth
        {20, 20, 0, 20, 8, 8, 4, 4, 1},   // empty output
        {20, 20, 20, 20, 8, 8, 4, 4, 31}, // depth beyond any image
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(synthesizeTexture(nullptr, c.W, c.H, c.W2, c.H2, c.Mw, c.Mh, c.Kw, c.Kh, sample.data(),
                                       out.data(), c.levels, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(out, Bytes(out.size(), 0));
}

TEST(TextureSynthesis, WorkingStorageThatCannotBeAllocatedEndsWithAnErrorText)
{
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer's allocator ends the process on a request this large instead of failing it.
    GTEST_SKIP() << "allocation failure is not observable under ThreadSanitizer";
#endif
    // A 2^27 x 2^27 sample needs far more than any machine has: the first allocation fails
    // before the sample is read, the failure is reported and nothing is thrown.
    const int side = 1 << 27;
    const Bytes sample(16 * 4, 1);
    Bytes out(16 * 16 * 4, 0);
    QString error;
    bool result = true;
    EXPECT_NO_THROW(result = synthesizeTexture(nullptr, side, side, 16, 16, 8, 8, 4, 4, sample.data(),
                                               out.data(), 2, &error));
    EXPECT_FALSE(result);
    EXPECT_EQ(error, QStringLiteral("texture synthesis: not enough memory"));
}

} // namespace
