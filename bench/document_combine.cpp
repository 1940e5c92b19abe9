// CombineIntoPlane in mode Normal: an 8-bit RGB layer with a varying alpha laid over a 4096 x 4096
// 8-bit RGB destination without alpha (so opaque, through the cached full-scale scratch alpha), in
// colour elements per second (three a pixel). In the same run, pixman's PIXMAN_OP_OVER of a
// premultiplied a8r8g8b8 source onto an x8r8g8b8 destination of the same size.

#include "compositing/CombineByMode.h"
#include "document/LayerCombiner.h"
#include "frame/RectList.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"
#include "pixels/tBufferMgr.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#if defined(VF_HAVE_PIXMAN)
#include <pixman.h>
#endif

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

// Two benchmarks composite the same number of pixels and report items per second, so their rates
// can be read side by side. Inputs come from fixed seeds and are built before the timed loop,
// which makes runs repeatable and keeps set-up out of the figures. Each loop blends into its
// destination in place without restoring it, so later iterations start from already blended
// pixels.
constexpr int kSide = 4096;

// The buffer holds one byte per element and kSide bytes per row, so the channel must be 8-bit and
// no larger than kSide square.
void noise(DataChannel& ch, uint32_t seed)
{
    std::mt19937 rng{seed};
    std::vector<uint8_t> v(size_t(kSide) * kSide);
    for (uint8_t& e : v)
        e = uint8_t(rng());
    setData(ch, ch.rect(), v.data(), unsigned(kSide), 1);
}

void BM_combineIntoPlaneNormal(benchmark::State& state)
{
    PixelPlane dst(RgbSet, TypeU8, ISize(kSide, kSide), PixelPlane::ProfilePtr());
    PixelPlane layer(RgbAlphaSet, TypeU8, ISize(kSide, kSide), PixelPlane::ProfilePtr());
    // Seeds 2 to 4, 12 to 14 and 20 are all distinct, so no two channels get the same sequence.
    for (uint32_t id : {2u, 3u, 4u}) {
        noise(*dst.channelForWrite(id), id);
        noise(*layer.channelForWrite(id), 10 + id);
    }
    noise(*layer.channelForWrite(ChannelAlpha), 20);
    RectList region;
    region.unite(IRect(0, 0, kSide, kSide));
    // Lives outside the loop so scratch planes can carry over between iterations.
    tBufferMgr<PixelPlane> buffers;
    for (auto _ : state) {
        Document::CombineIntoPlane(dst, region, RgbSet, layer, *layer.channel(ChannelAlpha), IPoint(0, 0),
                                   IPoint(0, 0), Document::BlendNormal, true, buffers, 0, 1.0f);
        benchmark::ClobberMemory();
    }
    // The cast comes first to keep the product in 64 bits: one iteration is 50,331,648 elements,
    // so an int would overflow at the 43rd.
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide * 3);
    state.SetLabel("CombineIntoPlane Normal, 8-bit RGB, per colour element");
}
BENCHMARK(BM_combineIntoPlaneNormal)->Unit(benchmark::kMillisecond);

#if defined(VF_HAVE_PIXMAN)
void BM_pixmanOver(benchmark::State& state)
{
    const size_t pixels = size_t(kSide) * kSide;
    std::vector<uint32_t> src(pixels), dst(pixels);
    std::mt19937 rng{7};
    for (size_t i = 0; i < pixels; ++i) {
        const uint32_t alpha = rng() & 0xFF, c = rng();
        // Truncating division keeps each colour at or below alpha, as premultiplied data requires:
        // 200 at alpha 128 gives 25600 / 255 = 100.
        auto pre = [alpha](uint32_t x) { return (x & 0xFF) * alpha / 255; };
        src[i] = alpha << 24 | pre(c >> 16) << 16 | pre(c >> 8) << 8 | pre(c);
        dst[i] = rng() | 0xFF000000u;
    }
    // The images use the vectors' memory directly, so the vectors must outlive them; the stride is
    // in bytes.
    pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, src.data(), kSide * 4);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_x8r8g8b8, kSide, kSide, dst.data(), kSide * 4);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, d, 0, 0, 0, 0, 0, 0, kSide, kSide);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(s);
    pixman_image_unref(d);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(pixels * 3));
    state.SetLabel("pixman OVER a8r8g8b8 onto x8r8g8b8, per colour element");
}
BENCHMARK(BM_pixmanOver)->Unit(benchmark::kMillisecond);
#endif

} // namespace

BENCHMARK_MAIN();
