// Channel resampling through a 3 x 3 transform on a 4096 x 4096 8-bit channel, rotated by 30
// degrees and scaled by 0.5 and 0.25, in the three modes, against pixman (a8 with a transform,
// nearest and bilinear filters) and OpenCV warpAffine (INTER_NEAREST, INTER_LINEAR, INTER_CUBIC)
// on the same pixels in the same run, everything on one processor. "Mpx/s" counts target pixels;
// "checksum" (FNV-1a of the target, after the timing) stays the same when a faster road lands.
//
// Differences to keep in mind: our kernels block-reduce before shrinking and antialias the
// border by coverage, and work one 64 x 64 tile at a time with single-precision float weights;
// pixman samples without reduction in 16.16 fixed point, OpenCV with fixed-point vector remaps.

#include "bench/BenchChecksum.h"
#include "bench/BenchMain.h"
#include "bench/BenchPeers.h"
#include "document/TransformedChannel.h"
#include "frame/JobsPool.h"
#include "geometry/DAffineTransform.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"

#include <benchmark/benchmark.h>
#if defined(VF_HAVE_OPENCV)
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif
#if defined(VF_HAVE_PIXMAN)
#include <pixman.h>
#endif

#include <cmath>
#include <cstdint>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using Zenfa::Document::ResampleMode;

namespace {

constexpr int kSide = 4096;
// Stride of the interleaved copies: a multiple of 4, as pixman wants.
constexpr int kStride = kSide;

using vfbench::OneProcessor;

struct Source {
    DataChannel::shared_ptr_t channel;
    std::vector<std::uint8_t> bytes;
};

// Smooth gradients with fine detail, so that no tile is uniform.
const Source& source()
{
    static const Source s = [] {
        Source r;
        r.bytes.resize(size_t(kStride) * kSide);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                r.bytes[size_t(y) * kStride + x] =
                    std::uint8_t((x / 16 + y / 16 + ((x * 7 + y * 13) & 15) + ((x ^ y) & 3)) & 0xFF);
        r.channel = new DataChannel(ISize(kSide, kSide), TypeU8);
        setData(*r.channel, r.channel->rect(), r.bytes.data(), unsigned(kStride));
        return r;
    }();
    return s;
}

struct Case {
    DAffineTransform m; // target to source
    int side;           // target side
};

// Rotation by 30 degrees about the centres, with the scale 1 / range(0) (2 or 4).
Case makeCase(int divisor)
{
    Case c;
    c.side = kSide / divisor;
    const double a = 30.0 * M_PI / 180.0, k = double(divisor);
    const double ct = c.side / 2.0, cs = kSide / 2.0, co = std::cos(a), si = std::sin(a);
    c.m = DAffineTransform(co * k, si * k, 0, -si * k, co * k, 0, cs - (co * ct - si * ct) * k,
                           cs - (si * ct + co * ct) * k, 1);
    return c;
}

// Arguments: scale divisor (2, 4), mode (0 nearest, 1 bilinear, 2 bicubic).
void args(benchmark::internal::Benchmark* b)
{
    for (int d : {2, 4})
        for (int mode : {0, 1, 2})
            b->Args({d, mode});
    b->UseRealTime()->Unit(benchmark::kMillisecond);
}

void BM_RenderTransformedChannel(benchmark::State& state)
{
    const Source& src = source();
    const Case c = makeCase(int(state.range(0)));
    DataChannel target(ISize(c.side, c.side), TypeU8);
    OneProcessor one;
    for (auto _ : state) {
        Document::renderTransformedChannel(src.channel.get(), &target, src.channel->rect(), target.rect(),
                                           c.m, ResampleMode(state.range(1)), nullptr);
        benchmark::ClobberMemory();
    }
    vfbench::mpxRate(state, double(c.side) * c.side);
    std::vector<char> bytes(size_t(c.side) * c.side);
    getData(target, target.rect(), bytes.data(), unsigned(c.side), 1);
    state.counters["checksum"] = vfbench::bytesChecksum(bytes.data(), bytes.size());
}
BENCHMARK(BM_RenderTransformedChannel)->Apply(args);

#if defined(VF_HAVE_PIXMAN)
void BM_Pixman(benchmark::State& state)
{
    if (state.range(1) == 2) {
        state.SkipWithError("pixman has no bicubic filter here");
        return;
    }
    Source& src = const_cast<Source&>(source());
    const Case c = makeCase(int(state.range(0)));
    std::vector<std::uint32_t> out(size_t(c.side) * c.side / 4 + 1);
    pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8, kSide, kSide,
                                                 reinterpret_cast<std::uint32_t*>(src.bytes.data()), kStride);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8, c.side, c.side, out.data(), c.side);
    // pixman maps destination pixel centres to the source with column vectors.
    pixman_transform_t t;
    const DAffineTransform& m = c.m;
    const double rows[3][3] = {{m.m11, m.m21, m.m31}, {m.m12, m.m22, m.m32}, {m.m13, m.m23, m.m33}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            t.matrix[i][j] = pixman_double_to_fixed(rows[i][j]);
    pixman_image_set_transform(s, &t);
    pixman_image_set_filter(s, state.range(1) ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    OneProcessor one;
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, 0, 0, 0, 0, 0, 0, c.side, c.side);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(d);
    pixman_image_unref(s);
    vfbench::mpxRate(state, double(c.side) * c.side);
}
BENCHMARK(BM_Pixman)->Apply(args);
#endif

#if defined(VF_HAVE_OPENCV)
void BM_OpenCVWarpAffine(benchmark::State& state)
{
    Source& src = const_cast<Source&>(source());
    const Case c = makeCase(int(state.range(0)));
    const cv::Mat in(kSide, kSide, CV_8UC1, src.bytes.data(), size_t(kStride));
    const DAffineTransform& m = c.m;
    // OpenCV maps integer positions: move our pixel-centre convention into the offsets.
    const cv::Matx23d map(m.m11, m.m21, m.m31 + 0.5 * (m.m11 + m.m21) - 0.5, m.m12, m.m22,
                          m.m32 + 0.5 * (m.m12 + m.m22) - 0.5);
    const int flags[] = {cv::INTER_NEAREST, cv::INTER_LINEAR, cv::INTER_CUBIC};
    cv::Mat out;
    OneProcessor one;
    for (auto _ : state) {
        cv::warpAffine(in, out, map, cv::Size(c.side, c.side), flags[state.range(1)] | cv::WARP_INVERSE_MAP);
        benchmark::ClobberMemory();
    }
    vfbench::mpxRate(state, double(c.side) * c.side);
}
BENCHMARK(BM_OpenCVWarpAffine)->Apply(args);
#endif

// Both thread pools size themselves when first used, OpenCV's from the threads' binding at that
// moment: start them before any case binds the process to one processor. The source is built
// here too, outside every timing.
void startThreadPools()
{
    vfbench::startJobsPool();
    vfbench::startOpenCvPool();
    source();
}

} // namespace

int main(int argc, char** argv)
{
    startThreadPools();
    return vfbench::runBenchmarks(argc, argv);
}
