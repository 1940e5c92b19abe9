// The plane blur (gaussianBlurPlane) on 2000 x 1500 pixels, against OpenCV's GaussianBlur and
// libvips' gaussblur on the same values, at sigma 2, 10 and 40, in 8 bits, 16 bits and float:
// - two channels of a plane, against a two-channel cv::Mat and a two-band image;
// - the alpha-weighted blur of red, green, blue and alpha, against each peer's premultiply, blur
//   and divide (OpenCV: to float, multiply by alpha, GaussianBlur, divide by the blurred alpha,
//   back to the type; libvips: vips_premultiply, vips_gaussblur, vips_unpremultiply, vips_cast).
// The peers take the same sigma and reach as far as the three box passes do, three sigmas on each
// side (OpenCV a kernel of 2 x ceil(3 sigma) + 1 taps, libvips a minimum amplitude of 0.01), and
// repeat the border pixels as ours does (OpenCV BORDER_REPLICATE; libvips extends by copying).
// Every output exists before the timing (ours and OpenCV's written once, libvips' a buffer it
// writes into), and libvips' operation cache is off, so that each iteration computes. Everything
// runs on one processor. "Mpx/s" is megapixels per second.

// Before any toolkit header: the toolkit's keyword macros ("signals") break the GLib headers.
#if defined(VF_HAVE_VIPS)
#include <vips/vips.h>
#endif

#include "bench/BenchMain.h"
#include "bench/BenchPeers.h"
#include "frame/JobsPool.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/GaussianBlurPlane.h"
#include "pixels/PixelPlane.h"

#include <benchmark/benchmark.h>
#if defined(VF_HAVE_OPENCV)
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

constexpr int kWidth = 2000, kHeight = 1500;
constexpr std::uint32_t kAlpha = 13;
// Red and green: the two-channel case.
constexpr ChannelSet kTwo = (1u << 2) | (1u << 3);
constexpr ChannelSet kRgba = (1u << 2) | (1u << 3) | (1u << 4) | (1u << kAlpha);

template <class T> constexpr int typeOf()
{
    return std::is_same<T, std::uint8_t>::value    ? TypeU8
           : std::is_same<T, std::uint16_t>::value ? TypeU16
                                                   : TypeFloat;
}

template <class T> constexpr double fullScale()
{
    if constexpr (std::is_same<T, float>::value)
        return 1.0;
    else
        return double(std::numeric_limits<T>::max());
}

// Channel c of pixel (x, y) in 0..1: a smooth texture with grain, each channel its own; the
// alpha a soft-edged disc over a ramp, never quite 0 (a peer's divide then stays finite).
double value(int x, int y, int c, std::uint32_t& noise)
{
    noise = noise * 1664525u + 1013904223u;
    const double grain = double(noise >> 24) / 255.0 - 0.5;
    if (c == 3) {
        const double dx = x - kWidth * 0.45, dy = y - kHeight * 0.5;
        const double d = std::sqrt(dx * dx + dy * dy) - kHeight * 0.3;
        const double disc = d < -30 ? 1.0 : d > 30 ? 0.0 : 0.5 - d / 60.0;
        return std::min(1.0, std::max(0.004, 0.7 * disc + 0.3 * double(x) / kWidth + 0.05 * grain));
    }
    const double u =
        0.5 + 0.3 * std::sin(x * (0.011 + 0.004 * c)) * std::cos(y * (0.019 - 0.003 * c)) + 0.2 * grain;
    return std::min(1.0, std::max(0.0, u));
}

// The same values as interleaved pixels of `channels` components and as planes, one per channel.
template <class T> struct Picture {
    explicit Picture(int channels) : channels(channels), pixels(std::size_t(kWidth) * kHeight * channels)
    {
        std::uint32_t noise = 12345;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                for (int c = 0; c < channels; ++c) {
                    const double v = value(x, y, c, noise);
                    T& out = pixels[(std::size_t(y) * kWidth + x) * channels + c];
                    if constexpr (std::is_same<T, float>::value)
                        out = float(v);
                    else
                        out = T(std::lround(v * fullScale<T>()));
                }
    }
    // One channel's elements, packed.
    std::vector<T> plane(int c) const
    {
        std::vector<T> out(std::size_t(kWidth) * kHeight);
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = pixels[i * channels + c];
        return out;
    }
    int channels;
    std::vector<T> pixels;
};

template <class T> PixelPlane planeOf(const Picture<T>& picture, ChannelSet set)
{
    PixelPlane plane(set, typeOf<T>(), ISize(kWidth, kHeight), PixelPlane::ProfilePtr());
    int c = 0;
    for (std::uint32_t id = 0; id < 32; ++id) {
        if (!(set & (1u << id)))
            continue;
        const std::vector<T> elements = picture.plane(c++);
        setData(*plane.channelForWrite(id), IRect(0, 0, kWidth, kHeight), elements.data(),
                unsigned(kWidth * sizeof(T)));
    }
    return plane;
}

double sigmaOf(const benchmark::State& state)
{
    return double(state.range(0));
}

// Arguments: sigma; the four-channel weighted case is the second argument 1.
template <class T> void BM_GaussianBlurPlane(benchmark::State& state)
{
    const bool weighted = state.range(1) != 0;
    const float sigma = float(sigmaOf(state));
    const ChannelSet set = weighted ? kRgba : kTwo;
    const Picture<T> picture(weighted ? 4 : 2);
    const PixelPlane source = planeOf(picture, set);
    PixelPlane destination(set, typeOf<T>(), source.size(), PixelPlane::ProfilePtr());
    const IRect all(0, 0, kWidth, kHeight);
    vfbench::OneProcessor one;
    gaussianBlurPlane<T>(source, destination, sigma, sigma, all, set, all, nullptr, true, weighted);
    for (auto _ : state) {
        gaussianBlurPlane<T>(source, destination, sigma, sigma, all, set, all, nullptr, true, weighted);
        benchmark::ClobberMemory();
    }
    vfbench::mpxRate(state, double(kWidth) * kHeight);
}

#if defined(VF_HAVE_OPENCV)
template <class T> int cvDepth()
{
    return std::is_same<T, std::uint8_t>::value    ? CV_8U
           : std::is_same<T, std::uint16_t>::value ? CV_16U
                                                   : CV_32F;
}

cv::Size kernelOf(double sigma)
{
    const int radius = int(std::ceil(3.0 * sigma));
    return cv::Size(2 * radius + 1, 2 * radius + 1);
}

template <class T> void BM_OpenCvGaussianBlur(benchmark::State& state)
{
    const double sigma = sigmaOf(state);
    Picture<T> picture(2);
    const cv::Mat source(kHeight, kWidth, CV_MAKETYPE(cvDepth<T>(), 2), picture.pixels.data());
    cv::Mat destination;
    vfbench::OneProcessor one;
    cv::GaussianBlur(source, destination, kernelOf(sigma), sigma, sigma, cv::BORDER_REPLICATE);
    for (auto _ : state) {
        cv::GaussianBlur(source, destination, kernelOf(sigma), sigma, sigma, cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(destination.data);
    }
    vfbench::mpxRate(state, double(kWidth) * kHeight);
}

// Premultiply, blur and divide: the alpha-weighted blur as OpenCV's primitives make it.
template <class T> void BM_OpenCvWeightedBlur(benchmark::State& state)
{
    const double sigma = sigmaOf(state);
    Picture<T> picture(4);
    const cv::Mat source(kHeight, kWidth, CV_MAKETYPE(cvDepth<T>(), 4), picture.pixels.data());
    const double scale = 1.0 / fullScale<T>();
    const cv::Mat ones(kHeight, kWidth, CV_32FC1, cv::Scalar(1.0));
    // Alpha into the three colour places, 1 into the alpha's.
    const int fromTo[] = {3, 0, 3, 1, 3, 2, 4, 3};
    cv::Mat f, alphas, premultiplied, blurred, blurredAlphas, result, destination;
    const auto run = [&] {
        source.convertTo(f, CV_32F, scale);
        const cv::Mat in[] = {f, ones};
        alphas.create(kHeight, kWidth, CV_32FC4);
        cv::mixChannels(in, 2, &alphas, 1, fromTo, 4);
        cv::multiply(f, alphas, premultiplied);
        cv::GaussianBlur(premultiplied, blurred, kernelOf(sigma), sigma, sigma, cv::BORDER_REPLICATE);
        const cv::Mat back[] = {blurred, ones};
        blurredAlphas.create(kHeight, kWidth, CV_32FC4);
        cv::mixChannels(back, 2, &blurredAlphas, 1, fromTo, 4);
        cv::divide(blurred, blurredAlphas, result);
        result.convertTo(destination, cvDepth<T>(), fullScale<T>());
    };
    vfbench::OneProcessor one;
    run();
    for (auto _ : state) {
        run();
        benchmark::DoNotOptimize(destination.data);
    }
    vfbench::mpxRate(state, double(kWidth) * kHeight);
}
#endif

#if defined(VF_HAVE_VIPS)
template <class T> VipsBandFormat vipsFormat()
{
    return std::is_same<T, std::uint8_t>::value    ? VIPS_FORMAT_UCHAR
           : std::is_same<T, std::uint16_t>::value ? VIPS_FORMAT_USHORT
                                                   : VIPS_FORMAT_FLOAT;
}

// The pipeline's output written into a buffer made before the timing; false when libvips fails.
bool writeInto(VipsImage* out, std::vector<unsigned char>& buffer)
{
    VipsImage* target = vips_image_new_from_memory(buffer.data(), buffer.size(), out->Xsize, out->Ysize,
                                                   out->Bands, out->BandFmt);
    const bool ok = target && vips_image_write(out, target) == 0;
    if (target)
        g_object_unref(target);
    return ok;
}

template <class T> void BM_VipsGaussblur(benchmark::State& state)
{
    const double sigma = sigmaOf(state);
    const bool weighted = state.range(1) != 0;
    const int bands = weighted ? 4 : 2;
    Picture<T> picture(bands);
    std::vector<unsigned char> buffer(picture.pixels.size() * sizeof(T));
    const auto run = [&] {
        VipsImage* in = vips_image_new_from_memory(picture.pixels.data(), picture.pixels.size() * sizeof(T),
                                                   kWidth, kHeight, bands, vipsFormat<T>());
        VipsImage* out = nullptr;
        bool ok = false;
        if (!weighted) {
            ok = vips_gaussblur(in, &out, sigma, "min_ampl", 0.01, nullptr) == 0 && writeInto(out, buffer);
        } else {
            VipsImage *premultiplied = nullptr, *blurred = nullptr, *divided = nullptr;
            ok = vips_premultiply(in, &premultiplied, "max_alpha", fullScale<T>(), nullptr) == 0 &&
                 vips_gaussblur(premultiplied, &blurred, sigma, "min_ampl", 0.01, "precision",
                                VIPS_PRECISION_FLOAT, nullptr) == 0 &&
                 vips_unpremultiply(blurred, &divided, "max_alpha", fullScale<T>(), nullptr) == 0 &&
                 vips_cast(divided, &out, vipsFormat<T>(), nullptr) == 0 && writeInto(out, buffer);
            for (VipsImage* image : {premultiplied, blurred, divided})
                if (image)
                    g_object_unref(image);
        }
        if (out)
            g_object_unref(out);
        g_object_unref(in);
        return ok;
    };
    vfbench::OneProcessor one;
    if (!run()) {
        state.SkipWithError(vips_error_buffer());
        return;
    }
    for (auto _ : state) {
        run();
        benchmark::ClobberMemory();
    }
    vfbench::mpxRate(state, double(kWidth) * kHeight);
}
#endif

void cases(benchmark::internal::Benchmark* b)
{
    for (int weighted : {0, 1})
        for (int sigma : {2, 10, 40})
            b->Args({sigma, weighted});
    b->UseRealTime()->Unit(benchmark::kMillisecond);
}

#if defined(VF_HAVE_OPENCV)
void twoChannels(benchmark::internal::Benchmark* b)
{
    for (int sigma : {2, 10, 40})
        b->Args({sigma, 0});
    b->UseRealTime()->Unit(benchmark::kMillisecond);
}

void weightedOnly(benchmark::internal::Benchmark* b)
{
    for (int sigma : {2, 10, 40})
        b->Args({sigma, 1});
    b->UseRealTime()->Unit(benchmark::kMillisecond);
}
#endif

} // namespace

BENCHMARK_TEMPLATE(BM_GaussianBlurPlane, std::uint8_t)->Apply(cases);
BENCHMARK_TEMPLATE(BM_GaussianBlurPlane, std::uint16_t)->Apply(cases);
BENCHMARK_TEMPLATE(BM_GaussianBlurPlane, float)->Apply(cases);
#if defined(VF_HAVE_OPENCV)
BENCHMARK_TEMPLATE(BM_OpenCvGaussianBlur, std::uint8_t)->Apply(twoChannels);
BENCHMARK_TEMPLATE(BM_OpenCvGaussianBlur, std::uint16_t)->Apply(twoChannels);
BENCHMARK_TEMPLATE(BM_OpenCvGaussianBlur, float)->Apply(twoChannels);
BENCHMARK_TEMPLATE(BM_OpenCvWeightedBlur, std::uint8_t)->Apply(weightedOnly);
BENCHMARK_TEMPLATE(BM_OpenCvWeightedBlur, std::uint16_t)->Apply(weightedOnly);
BENCHMARK_TEMPLATE(BM_OpenCvWeightedBlur, float)->Apply(weightedOnly);
#endif
#if defined(VF_HAVE_VIPS)
BENCHMARK_TEMPLATE(BM_VipsGaussblur, std::uint8_t)->Apply(cases);
BENCHMARK_TEMPLATE(BM_VipsGaussblur, std::uint16_t)->Apply(cases);
BENCHMARK_TEMPLATE(BM_VipsGaussblur, float)->Apply(cases);
#endif

int main(int argc, char** argv)
{
#if defined(VF_HAVE_VIPS)
    if (VIPS_INIT(argv[0]))
        return 1;
    vips_concurrency_set(1);
    vips_cache_set_max(0);
#endif
    vfbench::startJobsPool();
    vfbench::startOpenCvPool();
    return vfbench::runBenchmarks(argc, argv);
}
