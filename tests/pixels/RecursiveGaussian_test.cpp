#include "frame/ProgressData.h"
#include "pixels/DataConvert.h"
#include "pixels/OperatorRows.h"
#include "pixels/RecursiveGaussian.h"
#include "support/Fingerprint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

using namespace Zenfa::DataStorage;

namespace {

std::vector<uint8_t> texture(int w, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            v[size_t(y) * w + x] = uint8_t(std::lround(127.5 + 90 * std::sin(x * 0.21) * std::cos(y * 0.13)) +
                                           int(rng() % 21) - 10);
    return v;
}

// The direct convolution, in the same single-precision order.
std::vector<uint8_t> directReference(const std::vector<uint8_t>& in, int w, int h,
                                     const std::vector<float>& k)
{
    const int hk = int(k.size() / 2);
    std::vector<float> work(in.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float s = 0, t = 0;
            for (int i = std::max(0, x - hk); i <= std::min(w - 1, x + hk); ++i) {
                s = s + float(in[size_t(y) * w + i]) * k[size_t(i - x + hk)];
                t = t + k[size_t(i - x + hk)];
            }
            work[size_t(y) * w + x] = s / t;
        }
    std::vector<uint8_t> out(in.size());
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            float s = 0, t = 0;
            for (int i = std::max(0, y - hk); i <= std::min(h - 1, y + hk); ++i) {
                s = s + work[size_t(i) * w + x] * k[size_t(i - y + hk)];
                t = t + k[size_t(i - y + hk)];
            }
            out[size_t(y) * w + x] = uint8_t(std::trunc(s / t + 0.5f));
        }
    return out;
}

// Sampled Gaussian of the image in double precision with the edges repeated.
std::vector<double> sampledGaussian(const std::vector<uint8_t>& in, int w, int h, double sigma)
{
    const int r = int(std::ceil(6 * sigma));
    std::vector<double> k(size_t(2 * r + 1));
    for (int i = -r; i <= r; ++i)
        k[size_t(i + r)] = std::exp(-i * i / (2 * sigma * sigma));
    const double sum = std::accumulate(k.begin(), k.end(), 0.0);
    for (double& v : k)
        v /= sum;
    std::vector<double> a(in.begin(), in.end()), b(in.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double s = 0;
            for (int i = -r; i <= r; ++i)
                s += k[size_t(i + r)] * a[size_t(y) * w + std::min(std::max(x + i, 0), w - 1)];
            b[size_t(y) * w + x] = s;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double s = 0;
            for (int i = -r; i <= r; ++i)
                s += k[size_t(i + r)] * b[size_t(std::min(std::max(y + i, 0), h - 1)) * w + x];
            a[size_t(y) * w + x] = s;
        }
    return a;
}

std::vector<uint8_t> blur(const std::vector<uint8_t>& in, int w, int h, float sigma, bool enable = true,
                          ProgressData* progress = nullptr)
{
    std::vector<uint8_t> out(in.size(), 0);
    separableGaussianBlur(w, h, in.data(), w, out.data(), w, sigma, enable, nullptr, progress);
    return out;
}

// Calls run(road) with each road forced in turn: 0 the widest vectors the processor has, 1 AVX, 2
// SSE2, 3 one line at a time.
template <class Run> void onEachRoad(const Run& run)
{
    for (int road = 0; road < 4; ++road) {
        forceAvxBlur(road == 1);
        forceSse2Blur(road == 2);
        Simd::forceScalarRows(road == 3);
        run(road);
    }
    forceAvxBlur(false);
    forceSse2Blur(false);
    Simd::forceScalarRows(false);
}

class StepRecorder : public ProgressData {
public:
    void step() override
    {
        ++single;
        ProgressData::step();
        if (cancelAt > 0 && single >= cancelAt)
            cancel = true;
    }
    void step(int n) override
    {
        bulk.push_back(n);
        ProgressData::step(n);
    }
    int single = 0;
    int cancelAt = 0;
    std::vector<int> bulk;
};

} // namespace

TEST(RecursiveGaussian, KernelLengths)
{
    struct Row {
        float sigma;
        int maximum;
        int length;
    };
    const Row rows[] = {{1.0f, 255, 7},  {0.4f, 255, 3},  {1.2f, 30, 9}, {10.0f, 30, 31},
                        {0.49f, 255, 5}, {0.25f, 255, 3}, {2.0f, 0, 1},  {2.0f, -7, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.sigma << " max " << r.maximum);
        std::vector<float> k;
        EXPECT_EQ(gaussianKernel(k, r.maximum, r.sigma), r.length);
        ASSERT_EQ(int(k.size()), r.length);
        float sum = 0;
        for (size_t i = 0; i < k.size(); ++i) {
            EXPECT_EQ(k[i], k[k.size() - 1 - i]);
            sum += k[i];
        }
        EXPECT_NEAR(sum, 1.0f, 1e-6f);
    }
    std::vector<float> k;
    gaussianKernel(k, 255, 0.0f);
    EXPECT_EQ(k, (std::vector<float>{0.0f, 1.0f, 0.0f}));
}

TEST(RecursiveGaussian, SmallImagesAndSmallSigmasConvolveDirectly)
{
    struct Case {
        int w, h;
        float sigma;
    };
    for (const Case& c : {Case{100, 3, 2.0f}, Case{3, 50, 1.0f}, Case{80, 60, 0.49f}, Case{80, 60, 0.25f}}) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " " << c.sigma);
        const auto in = texture(c.w, c.h, 1);
        std::vector<float> k;
        gaussianKernel(k, 255, c.sigma);
        EXPECT_EQ(blur(in, c.w, c.h, c.sigma), directReference(in, c.w, c.h, k));
    }
    // From sigma 0.5 on the recursive filter runs instead.
    const auto in = texture(80, 60, 1);
    std::vector<float> k;
    gaussianKernel(k, 255, 0.5f);
    EXPECT_NE(blur(in, 80, 60, 0.5f), directReference(in, 80, 60, k));
}

// Against a sampled Gaussian in double precision (edges repeated), in 8-bit levels on a texture
// with noise. Measured: worst 2.1 to 4.3, root mean square 0.4 to 1.8 (the recursive filter's
// approximation of the Gaussian, plus rounding); bounds 5 and 2.
TEST(RecursiveGaussian, MatchesASampledGaussian)
{
    const int w = 120, h = 90;
    const auto in = texture(w, h, 2);
    for (float sigma : {0.5f, 1.0f, 1.5f, 2.4999f, 2.5f, 4.0f, 9.0f}) {
        SCOPED_TRACE(sigma);
        const auto out = blur(in, w, h, sigma);
        const auto ref = sampledGaussian(in, w, h, sigma);
        double worst = 0;
        for (size_t i = 0; i < out.size(); ++i)
            worst = std::max(worst, std::fabs(out[i] - ref[i]));
        double rms = 0;
        for (size_t i = 0; i < out.size(); ++i)
            rms += (out[i] - ref[i]) * (out[i] - ref[i]);
        EXPECT_LE(worst, 5.0);
        EXPECT_LE(std::sqrt(rms / double(out.size())), 2.0);
    }
}

// The recursion's parameter has one formula from sigma 2.5 up and another below: the outputs just
// below and at 2.5 differ widely, while those at 2.5 and just above agree to a level.
TEST(RecursiveGaussian, ParameterFormulaSwitchesAtTwoAndAHalf)
{
    const int w = 100, h = 80;
    const auto in = texture(w, h, 7);
    const auto below = blur(in, w, h, 2.4999f), at = blur(in, w, h, 2.5f), above = blur(in, w, h, 2.5001f);
    int changed = 0, far = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        changed += below[i] != at[i];
        far = std::max(far, std::abs(int(at[i]) - int(above[i])));
    }
    EXPECT_GT(changed, int(in.size() / 4));
    EXPECT_LE(far, 1);
}

TEST(RecursiveGaussian, ConstantImagesStayConstantOnBothPaths)
{
    for (float sigma : {0.3f, 0.7f, 1.5f, 3.0f, 20.0f})
        for (int h : {3, 40}) {
            const std::vector<uint8_t> in(size_t(50) * h, 173);
            EXPECT_EQ(blur(in, 50, h, sigma), in) << sigma << " " << h;
        }
}

TEST(RecursiveGaussian, ZeroSigmaAndDisabledCopy)
{
    const auto in = texture(40, 30, 3);
    EXPECT_EQ(blur(in, 40, 30, 0.0f), in);
    EXPECT_EQ(blur(in, 40, 30, -2.0f), in);
    for (float sigma : {0.3f, 1.5f}) {
        StepRecorder progress;
        EXPECT_EQ(blur(in, 40, 30, sigma, false, &progress), in);
        EXPECT_EQ(progress.bulk, std::vector<int>{70});
        EXPECT_EQ(progress.single, 0);
        EXPECT_TRUE(progress.stages.empty());
    }
}

TEST(RecursiveGaussian, InPlaceEqualsOutOfPlaceWithStridesAndWorkBuffer)
{
    const int w = 70, h = 50, stride = 80;
    auto in = texture(w, h, 4);
    for (float sigma : {0.3f, 1.5f, 6.0f}) {
        const auto expected = blur(in, w, h, sigma);
        std::vector<uint8_t> buf(size_t(stride) * h, 9);
        for (int y = 0; y < h; ++y)
            std::copy_n(&in[size_t(y) * w], w, &buf[size_t(y) * stride]);
        std::vector<float> work(size_t(w) * h);
        separableGaussianBlur(w, h, buf.data(), stride, buf.data(), stride, sigma, true, work.data(),
                              nullptr);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < stride; ++x)
                ASSERT_EQ(buf[size_t(y) * stride + x], x < w ? expected[size_t(y) * w + x] : 9)
                    << x << "," << y;
    }
}

TEST(RecursiveGaussian, CancelInTheRowSweepLeavesTheDestinationUntouched)
{
    const auto in = texture(60, 40, 5);
    for (float sigma : {0.3f, 2.0f}) {
        StepRecorder progress;
        progress.cancelAt = 3;
        const auto out = blur(in, 60, 40, sigma, true, &progress);
        EXPECT_EQ(out, std::vector<uint8_t>(in.size(), 0));
        EXPECT_TRUE(progress.stages.empty());
        EXPECT_EQ(progress.single, 3);
    }
}

TEST(RecursiveGaussian, ExtremeSigmasFinish)
{
    const auto in = texture(30, 20, 6);
    for (float sigma :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e30f, 1e7f}) {
        SCOPED_TRACE(sigma);
        blur(in, 30, 20, sigma);
        blur(in, 3, 20, sigma);
        std::vector<float> k;
        EXPECT_GE(gaussianKernel(k, 30, sigma), 1);
    }
}

// Byte goldens of the recursive path (odd sizes, both parameter formulas, in place with the
// caller's work buffer), so that speed work keeps the outputs.
TEST(RecursiveGaussian, OutputsArePinned)
{
    struct Case {
        int w, h;
        float sigma;
        std::uint64_t expected;
    };
    const Case cases[] = {{67, 45, 0.8f, 0x1333cbb4d9c9ccee},
                          {120, 37, 1.5f, 0xbf4c7f10b6e4c60f},
                          {33, 90, 2.5f, 0x949d457c1ec1e95},
                          {101, 64, 7.3f, 0x2fbb5164928c2c58}};
    for (const Case& c : cases) {
        const auto out = blur(texture(c.w, c.h, 11), c.w, c.h, c.sigma);
        EXPECT_EQ(vftest::fingerprint(out), c.expected) << c.w << "x" << c.h << " " << c.sigma;
    }
}

// The vector roads (SSE2, and AVX where the processor has it) filter blocks of lines together,
// gather and scatter them, and round in vectors; the scalar road filters one line at a time. All
// must give the same bytes: widths and heights on and off every block size, rows of one and of
// several stretches of the backward sweep (whole and cut short), lines shorter than the extension,
// strides, in place, and sigmas whose unstable coefficients give huge or NaN values before the
// rounding.
TEST(RecursiveGaussian, VectorRoadsMatchOneLineAtATime)
{
    struct Case {
        int w, h;
        float sigma;
    };
    const Case cases[] = {{4, 4, 0.5f},
                          {5, 7, 1.5f},
                          {16, 8, 2.0f},
                          {17, 9, 2.5f},
                          {31, 23, 0.8f},
                          {70, 45, 4.0f},
                          {9, 130, 3.3f},
                          {130, 11, 12.0f},
                          {24, 36, 1.5f},
                          {96, 13, 1.5f},
                          {145, 25, 0.6f},
                          {4, 37, 40.0f},
                          {23, 5, 1e7f},
                          {12, 10, 1e30f},
                          {11, 9, std::numeric_limits<float>::infinity()},
                          {10, 12, std::numeric_limits<float>::quiet_NaN()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " " << c.sigma);
        const int stride = c.w + 3;
        std::vector<uint8_t> in(size_t(stride) * c.h, 77);
        const auto t = texture(c.w, c.h, 13);
        for (int y = 0; y < c.h; ++y)
            std::copy_n(&t[size_t(y) * c.w], c.w, &in[size_t(y) * stride]);
        // Roads: 0 the widest vectors the processor has, 1 SSE2, 2 one line at a time.
        std::vector<uint8_t> roads[3];
        for (int road = 0; road < 3; ++road) {
            forceSse2Blur(road == 1);
            Simd::forceScalarRows(road == 2);
            roads[road] = in;
            separableGaussianBlur(c.w, c.h, roads[road].data(), stride, roads[road].data(), stride, c.sigma,
                                  true, nullptr, nullptr);
        }
        forceSse2Blur(false);
        Simd::forceScalarRows(false);
        EXPECT_EQ(roads[0], roads[2]);
        EXPECT_EQ(roads[1], roads[2]);
    }
}

// Where the processor has AVX-512 the widest road filters blocks of 24 lines in registers of eight,
// reads a sample's bytes from two groups of interleaved rows and packs its results from three
// registers; the AVX road stays reachable through its switch. Sizes on and off multiples of 24 and
// of the eight lanes, fewer rows or columns than one block, a block's last row or column alone,
// rows of several backward stretches, an extension longer than the line, strides, in place, and
// values beyond 32 bits or NaN before the rounding.
TEST(RecursiveGaussian, WidestRoadMatchesTheOtherRoads)
{
    if (!processorHasAvx512())
        std::cout << "[          ] no AVX-512 here: the widest road is the AVX one\n";
    struct Case {
        int w, h;
        float sigma;
    };
    const Case cases[] = {{24, 24, 1.5f},
                          {25, 23, 1.5f},
                          {23, 25, 0.7f},
                          {47, 49, 2.0f},
                          {48, 72, 3.0f},
                          {73, 97, 1.5f},
                          {121, 30, 0.9f},
                          {5, 130, 2.5f},
                          {130, 6, 1.5f},
                          {40, 26, 14.0f},
                          {4, 50, 60.0f},
                          {26, 27, 1e30f},
                          {31, 33, std::numeric_limits<float>::quiet_NaN()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " " << c.sigma);
        const int stride = c.w + 5;
        std::vector<uint8_t> in(size_t(stride) * c.h, 201);
        const auto t = texture(c.w, c.h, 17);
        for (int y = 0; y < c.h; ++y)
            std::copy_n(&t[size_t(y) * c.w], c.w, &in[size_t(y) * stride]);
        std::vector<uint8_t> roads[4];
        onEachRoad([&](int road) {
            roads[road] = in;
            separableGaussianBlur(c.w, c.h, roads[road].data(), stride, roads[road].data(), stride, c.sigma,
                                  true, nullptr, nullptr);
        });
        for (int road = 0; road < 3; ++road)
            EXPECT_EQ(roads[road], roads[3]) << "road " << road;
    }
}

// Planes of one to eight pixels a side, each in buffers of its own size so that the sanitizer
// sees any access past them: below four a side the direct convolution, from there blocks of lines
// far wider than the plane on every road. Sigmas: below 0.5 (direct); extensions of two samples and
// of none (sigmas beyond 32 bits, NaN), where the backward sweep stores results straight from the
// states it starts with; extensions shorter than a line, as long, longer, beyond one backward
// stretch and the longest; both parameter formulas.
TEST(RecursiveGaussian, TinyPlanesGiveTheSameBytesOnEveryRoad)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float sigmas[] = {0.3f, 0.5f, 0.8f, 1.0f, 2.0f, 2.5f, 4.0f, 20.0f, 1e7f, 1e30f, nan};
    std::mt19937 rng(29);
    for (int h = 1; h <= 8; ++h)
        for (int w = 1; w <= 8; ++w) {
            std::vector<uint8_t> in(size_t(w) * h);
            for (uint8_t& b : in)
                b = uint8_t(rng());
            for (float sigma : sigmas) {
                SCOPED_TRACE(::testing::Message() << w << "x" << h << " " << sigma);
                std::vector<uint8_t> roads[4];
                onEachRoad([&](int road) { roads[road] = blur(in, w, h, sigma); });
                for (int road = 0; road < 3; ++road)
                    EXPECT_EQ(roads[road], roads[3]) << "road " << road;
            }
        }
}
