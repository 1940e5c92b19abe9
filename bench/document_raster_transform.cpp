// The raster layer transform of a 4096 x 4096 RGBA 8-bit layer, rotated by 30 degrees and scaled
// by 0.5 and 0.25, with Nearest, Bilinear and Bicubic, against pixman (a8r8g8b8, PIXMAN_OP_SRC,
// nearest and bilinear filters) and OpenCV's warpAffine (INTER_CUBIC), all on one processor; in
// output Mpx/s; "checksum" (FNV-1a of the result, after the timing) stays the same when a faster
// road lands. Then validation of an 8192 x 8192 layer that is already fitted and of one at
// (-10, 5).

#include "bench/BenchChecksum.h"
#include "bench/BenchPeers.h"
#include "geometry/DAffineTransform.h"
#include "document/DocumentData.h"
#include "document/LayerGeometry.h"
#include "document/RasterLayer.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"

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
#include <memory>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace Zenfa::DataStorage;

namespace {

// Side of the square source in pixels. The pixman and OpenCV cases take it as their source size
// and stride too, so the buffers in Picture have to stay exactly kSide x kSide.
constexpr int kSide = 4096;
// Picked by the first benchmark argument of the three transform cases; a further scale also needs
// its index in their argument lists.
constexpr double kScales[] = {0.5, 0.25};

using vfbench::OneProcessor;

// One image in three layouts, so that each library reads its own form of the same values. The
// pixman and OpenCV cases wrap the two vectors without copying them, so these must neither be
// resized nor freed while a case runs.
struct Picture {
    RasterLayer::ptr_t layer;
    std::vector<std::uint32_t> argb; // premultiplied a8r8g8b8 for pixman
    std::vector<std::uint8_t> rgba;  // interleaved for OpenCV
};

// Built on the first call and kept for the whole process. The cases call it ahead of their loops,
// so the building falls outside the measured time.
const Picture& picture()
{
    static std::unique_ptr<Picture> p;
    if (p)
        return *p;
    p = std::make_unique<Picture>();
    PixelPlane::shared_ptr_t plane(new PixelPlane(RgbAlphaSet, TypeU8, ISize(kSide, kSide), nullptr));
    const std::size_t n = std::size_t(kSide) * kSide;
    p->argb.resize(n);
    p->rgba.resize(n * 4);
    std::vector<std::uint8_t> v(n);
    const std::uint32_t ids[] = {ChannelRed, ChannelGreen, ChannelBlue, ChannelAlpha};
    for (int c = 0; c < 4; ++c) {
        // A different seed per channel, so that the noise is not the same in all four; the
        // unsigned arithmetic wraps at 32 bits, as the generator needs.
        std::uint32_t noise = 0x9e3779b9u * std::uint32_t(c + 1);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                noise = noise * 1664525u + 1013904223u;
                // Colour stays within 0.5 +/- 0.3 +/- 0.075, that is 0.125 to 0.875, or bytes 32
                // to 223, so the conversion below needs no clamp. The noise comes from the top
                // eight bits, the low bits of such a generator repeating quickly.
                const double value =
                    c == 3 ? 1.0
                           : 0.5 + 0.3 * std::sin((x + 37 * c) * 0.011) * std::cos(y * 0.017) +
                                 0.15 * (double(noise >> 24) / 255.0 - 0.5);
                const std::uint8_t e = std::uint8_t(std::lround(255.0 * value));
                const std::size_t k = std::size_t(y) * kSide + std::size_t(x);
                v[k] = e;
                p->rgba[k * 4 + std::size_t(c)] = e;
            }
        setData(*plane->channelForWrite(ids[c]), IRect(0, 0, kSide, kSide), v.data(), unsigned(kSide));
    }
    // Alpha is 255 everywhere, so premultiplied colour equals plain colour and the bytes are only
    // packed, red at bit 16, green at 8, blue at 0.
    for (std::size_t k = 0; k < n; ++k)
        p->argb[k] = 0xFF000000u | std::uint32_t(p->rgba[k * 4]) << 16 | std::uint32_t(p->rgba[k * 4 + 1]) << 8 |
                     p->rgba[k * 4 + 2];
    p->layer = RasterLayer::ptr_t(new RasterLayer);
    p->layer->SetPixelPlane(plane);
    return *p;
}

// Source to target: rotation by 30 degrees and the scale, moved so that the bounding box of the
// image starts at (0, 0); with the size of that box.
DAffineTransform forward(double scale, ISize& size)
{
    // Points are row vectors: x' = m11 x + m21 y + m31. At scale 0.5, c = 0.433 and s = 0.25, so
    // the corner (0, 4096) lands at (-1024, 1773.6) and (4096, 0) at (1773.6, 1024).
    const double a = 30.0 * M_PI / 180.0, c = std::cos(a) * scale, s = std::sin(a) * scale;
    DAffineTransform m(c, s, 0, -s, c, 0, 0, 0, 1);
    double xs[4], ys[4];
    const double cx[4] = {0, kSide, kSide, 0}, cy[4] = {0, 0, kSide, kSide};
    for (int i = 0; i < 4; ++i) {
        const DPoint q = m.map(cx[i], cy[i]);
        xs[i] = q.x;
        ys[i] = q.y;
    }
    const double minX = std::min(std::min(xs[0], xs[1]), std::min(xs[2], xs[3]));
    const double minY = std::min(std::min(ys[0], ys[1]), std::min(ys[2], ys[3]));
    const double maxX = std::max(std::max(xs[0], xs[1]), std::max(xs[2], xs[3]));
    const double maxY = std::max(std::max(ys[0], ys[1]), std::max(ys[2], ys[3]));
    // Set only after the corners are mapped, since the box is measured without translation. At
    // scale 0.5 minX is -1024 and maxX 1773.6, so m31 becomes 1024 and the width ceil(2797.6) =
    // 2798; the height comes out the same.
    m.m31 = -minX;
    m.m32 = -minY;
    size = ISize(int(std::ceil(maxX - minX)), int(std::ceil(maxY - minY)));
    return m;
}

// Counts the target's pixels, the empty corners of the box included. The total over all iterations
// is given, because kIsRate divides by the whole elapsed time: 2798 x 2798 makes 7.83 Mpx per
// iteration.
void rate(benchmark::State& state, const ISize& size)
{
    state.counters["Mpx/s"] = benchmark::Counter(double(size.width) * size.height / 1e6 * double(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}

// Arguments: scale index, mode (0 Nearest, 1 Bilinear, 2 Bicubic).
void BM_RasterLayerTransform(benchmark::State& state)
{
    const Picture& pic = picture();
    ISize size;
    LayerGeometry g;
    g.rect = IRect(0, 0, 1, 1);
    // The source-to-target matrix goes in as it is, while the pixman and OpenCV cases need its
    // inverse. This call also fills size, which Transform and rate() use.
    g.matrix = forward(kScales[state.range(0)], size);
    // Indexed by the mode argument, so the order must stay Nearest, Bilinear, Bicubic.
    const std::uint32_t flags[] = {0x2 | 0x1, 0x2 | 0x800 | 0x1, 0x1};
    OneProcessor one;
    double checksum = 0;
    for (auto _ : state) {
        // A new target each time, so no iteration finds the plane of the one before; its
        // destruction comes after ResumeTiming and is counted.
        RasterLayer target;
        target.Transform(*pic.layer, g, size, nullptr, flags[state.range(1)], nullptr);
        benchmark::DoNotOptimize(&target.PixelPlane());
        state.PauseTiming();
        // Taken from the first result only, with the clock stopped.
        if (checksum == 0)
            checksum = vfbench::planeChecksum(target.PixelPlane());
        state.ResumeTiming();
    }
    rate(state, size);
    state.counters["checksum"] = checksum;
}
BENCHMARK(BM_RasterLayerTransform)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->ArgNames({"scale", "mode"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

#if defined(VF_HAVE_PIXMAN)
// Arguments: scale index, filter (0 nearest, 1 bilinear).
void BM_pixmanTransform(benchmark::State& state)
{
    const Picture& pic = picture();
    ISize size;
    // pixman's transform leads from destination to source, hence the inverse.
    const DAffineTransform m = forward(kScales[state.range(0)], size).inverted();
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide,
                                                   const_cast<std::uint32_t*>(pic.argb.data()), kSide * 4);
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    // pixman multiplies column vectors, so the matrix goes in transposed, with m31 and m32 in the
    // last column; the bottom row stays 0, 0, 1 from the identity.
    t.matrix[0][0] = pixman_double_to_fixed(m.m11);
    t.matrix[0][1] = pixman_double_to_fixed(m.m21);
    t.matrix[0][2] = pixman_double_to_fixed(m.m31);
    t.matrix[1][0] = pixman_double_to_fixed(m.m12);
    t.matrix[1][1] = pixman_double_to_fixed(m.m22);
    t.matrix[1][2] = pixman_double_to_fixed(m.m32);
    pixman_image_set_transform(src, &t);
    pixman_image_set_filter(src, state.range(1) ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    std::vector<std::uint32_t> out(std::size_t(size.width) * size.height);
    // The stride is in bytes. The image only borrows the vector's memory, so out must outlive dst.
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, size.width, size.height, out.data(),
                                                   size.width * 4);
    OneProcessor one;
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, size.width, size.height);
        benchmark::DoNotOptimize(out.data());
    }
    pixman_image_unref(dst);
    pixman_image_unref(src);
    rate(state, size);
}
BENCHMARK(BM_pixmanTransform)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"scale", "filter"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
#endif

#if defined(VF_HAVE_OPENCV)
void BM_OpenCVWarpAffineCubic(benchmark::State& state)
{
    const Picture& pic = picture();
    ISize size;
    // Inverted here because WARP_INVERSE_MAP makes warpAffine take the map as target to source. At
    // scale 0.5 the centre correction below adds 0.5 * (1.732 + 1) - 0.5 = 0.866 to the x offset.
    const DAffineTransform m = forward(kScales[state.range(0)], size).inverted();
    const cv::Mat src(kSide, kSide, CV_8UC4, const_cast<std::uint8_t*>(pic.rgba.data()));
    // Pixel centres: OpenCV maps integer coordinates, ours the centres at + 0.5.
    const cv::Matx23d map(m.m11, m.m21, m.m31 + 0.5 * (m.m11 + m.m21) - 0.5, m.m12, m.m22,
                          m.m32 + 0.5 * (m.m12 + m.m22) - 0.5);
    // Outside the loop, so that warpAffine allocates it once and then reuses it, the size and type
    // staying the same.
    cv::Mat out;
    OneProcessor one;
    for (auto _ : state) {
        cv::warpAffine(src, out, map, cv::Size(size.width, size.height), cv::INTER_CUBIC | cv::WARP_INVERSE_MAP);
        benchmark::DoNotOptimize(out.data);
    }
    rate(state, size);
}
BENCHMARK(BM_OpenCVWarpAffineCubic)->DenseRange(0, 1)->ArgName("scale")->UseRealTime()->Unit(benchmark::kMillisecond);
#endif

// Argument: 0 an already fitted layer (nothing to copy), 1 a layer at (-10, 5).
void BM_RasterLayerValidate(benchmark::State& state)
{
    constexpr int side = 8192;
    static PixelPlane::shared_ptr_t plane;
    if (!plane) {
        plane = PixelPlane::shared_ptr_t(new PixelPlane(RgbAlphaSet, TypeU8, ISize(side, side), nullptr));
        const std::uint8_t opaque = 255, grey = 90;
        plane->channelForWrite(ChannelAlpha)->fillRect(IRect(0, 0, side, side), &opaque);
        plane->channelForWrite(ChannelRed)->fillRect(IRect(100, 100, 300, 300), &grey);
    }
    DocumentData::ptr_t doc(new DocumentData);
    doc->SetSize(ISize(side, side));
    doc->SetChannelSet(RgbAlphaSet);
    doc->SetDataType(TypeU8);
    // At (-10, 5) the layer sticks out of the equally large document by 10 columns on the left and
    // 5 rows at the bottom.
    const IPoint position = state.range(0) ? IPoint(-10, 5) : IPoint(0, 0);
    for (auto _ : state) {
        state.PauseTiming();
        RasterLayer layer;
        layer.SetPixelPlane(plane);
        layer.SetPosition(position);
        // The result is dropped: called while the clock stands, so that its work is not counted as
        // Validate's.
        layer.Bounds();
        state.ResumeTiming();
        layer.Validate(*doc, false);
        benchmark::DoNotOptimize(&layer.PixelPlane());
        // 1 when the layer holds another plane than the shared one after Validate, 0 when it kept
        // it.
        state.counters["replaced"] = &layer.PixelPlane() != plane.get();
    }
}
BENCHMARK(BM_RasterLayerValidate)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
