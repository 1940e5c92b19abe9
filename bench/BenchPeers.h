#pragma once
// What the benchmarks that race a reference library share: the start of the thread pools before
// any case binds the process, one processor for ours and OpenCV's alike, the Mpx/s counter, random
// element rows, the forced scalar road, and pixman's OVER of a premultiplied a8r8g8b8 source
// through an a8 mask onto an opaque a8r8g8b8 image.
//
// A benchmark's own includes decide what it links: one that calls startJobsPool() includes
// "frame/JobsPool.h" itself, one that takes ScalarRoad "pixels/OperatorRows.h".

#include "bench/BenchWorkers.h"
#include "frame/JobsPool.h"
#include "pixels/OperatorRows.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#if defined(VF_HAVE_OPENCV)
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif
#if defined(VF_HAVE_PIXMAN)
#include <pixman.h>
#endif

namespace vfbench {

// The job pool starts its threads on first use and sizes itself then: start it before any case
// binds the process to one processor.
inline void startJobsPool()
{
    Zenfa::JobsPool::parallelFor(
        0, Zenfa::JobsPool::workerCount(), [](std::uint32_t, std::uint32_t) {}, 1, 0);
}

// OpenCV's pool sizes itself from the threads' binding when first used: a small cubic resize
// starts it unbound.
inline void startOpenCvPool()
{
#if defined(VF_HAVE_OPENCV)
    cv::Mat warm(512, 512, CV_8UC4, cv::Scalar::all(7)), out;
    cv::resize(warm, out, cv::Size(1024, 1024), 0, 0, cv::INTER_CUBIC);
    benchmark::DoNotOptimize(out.data);
#endif
}

// One processor for the whole process and one thread for OpenCV, for the lifetime of the object.
class OneProcessor {
public:
    OneProcessor()
#if defined(VF_HAVE_OPENCV)
        : m_cvThreads(cv::getNumThreads())
#endif
    {
#if defined(VF_HAVE_OPENCV)
        cv::setNumThreads(1);
#endif
    }
    ~OneProcessor()
    {
#if defined(VF_HAVE_OPENCV)
        cv::setNumThreads(m_cvThreads);
#endif
    }
    OneProcessor(const OneProcessor&) = delete;
    OneProcessor& operator=(const OneProcessor&) = delete;

private:
#if defined(VF_HAVE_OPENCV)
    int m_cvThreads;
#endif
    SingleProcessor m_binding{true};
};

// "Mpx/s": pixels per iteration, in millions per second.
inline void mpxRate(benchmark::State& state, double pixels)
{
    state.counters["Mpx/s"] =
        benchmark::Counter(pixels / 1e6 * double(state.iterations()), benchmark::Counter::kIsRate);
}

// count elements of type T (four more, so that a 16-byte group may run past the end), floats in
// 0..1 in steps of 1/65535, integers over their whole range; opaque: every element full scale.
template <class T> struct Elements {
    Elements(std::size_t count, std::uint32_t seed, bool opaque = false) : v(count + 4)
    {
        std::mt19937 rng{seed};
        for (T& e : v) {
            if constexpr (sizeof(T) == 4)
                e = opaque ? 1.0f : float(rng() % 65536) / 65535.0f;
            else
                e = opaque ? T(~T(0)) : T(rng());
        }
    }
    T* data() { return v.data(); }
    std::vector<T> v;
};

// The operator rows take their scalar loops while the object lives, when on.
struct ScalarRoad {
    explicit ScalarRoad(bool on) { Zenfa::DataStorage::Simd::forceScalarRows(on); }
    ~ScalarRoad() { Zenfa::DataStorage::Simd::forceScalarRows(false); }
    ScalarRoad(const ScalarRoad&) = delete;
    ScalarRoad& operator=(const ScalarRoad&) = delete;
};

#if defined(VF_HAVE_PIXMAN)
// pixman OVER of a premultiplied a8r8g8b8 source through an a8 mask onto an opaque a8r8g8b8
// destination, width x height, random pixels of a fixed seed; composite() runs it once.
class PixmanOverA8Mask {
public:
    PixmanOverA8Mask(int width, int height) : m_width(width), m_height(height)
    {
        const std::size_t pixels = std::size_t(width) * std::size_t(height);
        m_src.resize(pixels);
        m_dst.resize(pixels);
        m_mask.resize(pixels);
        std::mt19937 rng{7};
        for (std::size_t i = 0; i < pixels; ++i) {
            const std::uint32_t alpha = rng() & 0xFF, c = rng();
            auto pre = [alpha](std::uint32_t x) { return (x & 0xFF) * alpha / 255; };
            m_src[i] = alpha << 24 | pre(c >> 16) << 16 | pre(c >> 8) << 8 | pre(c);
            m_dst[i] = rng() | 0xFF000000u;
            m_mask[i] = std::uint8_t(rng());
        }
        m_s = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, m_src.data(), width * 4);
        m_m = pixman_image_create_bits(PIXMAN_a8, width, height, reinterpret_cast<std::uint32_t*>(m_mask.data()),
                                       width);
        m_d = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, m_dst.data(), width * 4);
    }
    ~PixmanOverA8Mask()
    {
        pixman_image_unref(m_s);
        pixman_image_unref(m_m);
        pixman_image_unref(m_d);
    }
    PixmanOverA8Mask(const PixmanOverA8Mask&) = delete;
    PixmanOverA8Mask& operator=(const PixmanOverA8Mask&) = delete;

    void composite()
    {
        pixman_image_composite32(PIXMAN_OP_OVER, m_s, m_m, m_d, 0, 0, 0, 0, 0, 0, m_width, m_height);
    }

private:
    int m_width, m_height;
    std::vector<std::uint32_t> m_src, m_dst;
    // An a8 image's rows are 4-byte aligned: the width is a multiple of 4 in every caller.
    std::vector<std::uint8_t> m_mask;
    pixman_image_t* m_s = nullptr;
    pixman_image_t* m_m = nullptr;
    pixman_image_t* m_d = nullptr;
};
#endif

} // namespace vfbench
