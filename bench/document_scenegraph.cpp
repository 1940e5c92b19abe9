// The render graph against libvips and pixman, in the same run:
// - full validation of a 4096 x 4096 RGBA 8-bit document of 3 raster layers (noise with varying
//   alpha) at levels 0 and 2, beside libvips compositing the same straight-alpha layers
//   (vips_composite OVER into memory; reduced 4:1 by vips_shrink first for level 2) on one thread
//   and on its default threads, and pixman OVER on premultiplied copies (the one-pass roof);
// - a 256 x 256 paint on the top layer until it is validated, with and without the working
//   layer's anchor, over 3 and 20 layers below (2048 x 2048 document, 1024 x 1024 layers), beside
//   libvips computing that area of the composite of all layers and pixman recompositing it.
// The graph renders synchronously here (the work thread's hand-over is not timed).

// GLib names a member "signals", which the toolkit defines as a keyword: GLib comes first.
#if defined(VF_HAVE_VIPS)
#include <vips/vips.h>
#endif

#include "bench/BenchMain.h"
#include "display/FastViewport.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/SceneGraph.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_ops.h"
#include "workspace/ViewportLink.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#if defined(VF_HAVE_PIXMAN)
#include <pixman.h>
#endif

#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::Document;
using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;

namespace {

// Interleaved straight-alpha RGBA bytes of one layer with its place in the document.
struct LayerPixels {
    // Left and top are the layer's place in the document, and right and bottom are exclusive: 1100
    // to 1356 is 256 pixels wide.
    IRect rect;
    // Rows follow each other without padding, so pixel (x, y) starts at byte (y * width + x) * 4.
    // The libvips images read this buffer in place, so it must outlive them.
    std::vector<std::uint8_t> rgba;
};

// The fixed seed gives the same bytes on each run, so the graph, libvips and pixman work on equal
// input. One 32-bit draw fills one pixel, a byte per component.
LayerPixels noiseLayer(const IRect& rect, unsigned seed, bool opaque)
{
    LayerPixels l{rect, std::vector<std::uint8_t>(std::size_t(rect.width()) * rect.height() * 4)};
    std::mt19937 rng(seed);
    for (std::size_t i = 0; i < l.rgba.size(); i += 4) {
        const std::uint32_t v = rng();
        l.rgba[i] = std::uint8_t(v);
        l.rgba[i + 1] = std::uint8_t(v >> 8);
        l.rgba[i + 2] = std::uint8_t(v >> 16);
        // The top byte is cut to 0..127 and raised by 64, so alpha stays within 64..191 and a
        // pixel is neither fully clear nor fully opaque; 0xFF gives 64 + 127 = 191.
        l.rgba[i + 3] = opaque ? 255 : std::uint8_t(64 + ((v >> 24) & 127));
    }
    return l;
}

const PixelFormat& rgba8()
{
    // The set bits of 0x201C are 2, 3, 4 and 13, the same channel ids that rasterOf fills.
    static const PixelFormat f(0x201C, DataStorage::TypeU8);
    return f;
}

// Splits the interleaved bytes into one plane per channel. The plane's own coordinates start at
// (0, 0); the layer's place in the document comes from SetPosition alone.
Layer::ptr_t rasterOf(std::uint32_t id, const LayerPixels& p)
{
    RasterLayer::ptr_t layer(new RasterLayer);
    layer->SetId(id);
    PixelPlane::shared_ptr_t plane(new PixelPlane(rgba8(), p.rect.size(), PixelPlane::ProfilePtr()));
    // Entry k is the channel that takes byte k of each pixel: red, green, blue, then alpha.
    // Reordering the list would swap colours or put a colour into the alpha channel.
    const std::uint32_t ids[4] = {2, 3, 4, 13};
    std::vector<std::uint8_t> planar(std::size_t(p.rect.width()) * p.rect.height());
    for (std::uint32_t k = 0; k < 4; ++k) {
        for (std::size_t i = 0; i < planar.size(); ++i)
            planar[i] = p.rgba[i * 4 + k];
        DataStorage::setData(*plane->channelForWrite(ids[k]), IRect(IPoint(), p.rect.size()), planar.data(),
                             unsigned(p.rect.width()));
    }
    layer->SetPixelPlane(plane);
    layer->SetPosition(p.rect.topLeft());
    layer->SetCombiner(LayerCombinerHandle(new LayerCombiner));
    layer->SetChannelMask(0x201C);
    return layer;
}

// Layer ids are the vector index plus one, since the benchmarks address layers by id: BM_graphFull
// invalidates ids 1 to 3, and BM_graphPaint takes layers.size() as the id of the top layer.
DocumentData::ptr_t documentOf(ISize size, const std::vector<LayerPixels>& layers)
{
    DocumentData::ptr_t doc(new DocumentData);
    doc->SetSize(size);
    LayerGroup::ptr_t root(new LayerGroup);
    for (std::size_t i = 0; i < layers.size(); ++i)
        root->Insert(rasterOf(std::uint32_t(i + 1), layers[i]), 0, 0);
    doc->RootForWrite() = root;
    return doc;
}

constexpr int kFull = 4096;

const std::vector<LayerPixels>& fullLayers()
{
    // Built on the first call and kept until the program ends, at 4096 * 4096 * 4 bytes (64 MiB)
    // for each layer. The bottom layer is opaque, the two above are translucent.
    static const std::vector<LayerPixels> layers = {noiseLayer(IRect(0, 0, kFull, kFull), 1, true),
                                                    noiseLayer(IRect(0, 0, kFull, kFull), 2, false),
                                                    noiseLayer(IRect(0, 0, kFull, kFull), 3, false)};
    return layers;
}

// ---- the graph

void BM_graphFull(benchmark::State& state)
{
    const int level = int(state.range(0));
    const DocumentData::ptr_t doc = documentOf({kFull, kFull}, fullLayers());
    Detail::cSceneGraph graph(QThread::NormalPriority, 1);
    GPU::FastViewport view;
    view.SetGeometry(IRect(0, 0, 1024, 1024));
    Document::ViewportLink link;
    link.view = &view;
    graph.SetViewport(&link);
    graph.Rebuild(doc, 0, {}, 1);
    // This first validation runs before the timing loop, so the work on the freshly built graph is
    // not measured.
    graph.Validate(2);
    // The zoom is what selects the level: level 2 gives 1 / (1 << 2) = 0.25, at which the 4096
    // pixel document is 1024 pixels wide, just the width of the view.
    view.SetImageZoom(DPoint(0, 0), DPoint(1.0 / (1 << level), 1.0 / (1 << level)), false);
    for (auto _ : state) {
        state.PauseTiming();
        // The channels of all three layers are invalidated before each pass; otherwise a later
        // Validate would find the work of the previous pass already done. The timer is paused, so
        // only the validation counts.
        for (std::uint32_t id = 1; id <= 3; ++id)
            graph.InvalidateLayerChannels(id, 0x201C);
        state.ResumeTiming();
        graph.Validate(3);
        // Guards the comparison: a time taken at another level would stand beside the wrong
        // libvips and pixman figures.
        if (graph.CurrentLevel() != level)
            state.SkipWithError("wrong level");
    }
    state.SetLabel("graph, full validation, level " + std::to_string(level));
}
BENCHMARK(BM_graphFull)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

#if defined(VF_HAVE_VIPS)
bool vipsStarted()
{
    // The static local runs VIPS_INIT once, however many benchmarks ask; each of them skips itself
    // when the result is false.
    static const bool started = VIPS_INIT("bench") == 0;
    return started;
}

// Composites the layers (the first one the base, the others at their places) and writes the
// result, or its area, to memory.
void vipsComposite(const std::vector<LayerPixels>& layers, int shrink, const IRect* area)
{
    std::vector<VipsImage*> in;
    for (const LayerPixels& l : layers) {
        VipsImage* im = vips_image_new_from_memory(l.rgba.data(), l.rgba.size(), l.rect.width(),
                                                   l.rect.height(), 4, VIPS_FORMAT_UCHAR);
        // Bytes from memory are "multiband" to libvips; these are sRGB with alpha.
        im->Type = VIPS_INTERPRETATION_sRGB;
        if (shrink > 1) {
            VipsImage* s = nullptr;
            vips_shrink(im, &s, double(shrink), double(shrink), nullptr);
            // The shrunk image holds its own reference to its input, so ours can be dropped here.
            g_object_unref(im);
            im = s;
        }
        in.push_back(im);
    }
    // One blend mode for each layer above the base, hence one fewer than the images. The position
    // lists below skip the base in the same way, so it is expected to lie at the document's
    // origin.
    std::vector<int> modes(in.size() - 1, VIPS_BLEND_MODE_OVER);
    std::vector<int> xs, ys;
    for (std::size_t i = 1; i < layers.size(); ++i) {
        xs.push_back(layers[i].rect.left / shrink);
        ys.push_back(layers[i].rect.top / shrink);
    }
    // vips_array_int_new copies the values; the two arrays are released with vips_area_unref after
    // the write.
    VipsArrayInt* ax = vips_array_int_new(xs.data(), int(xs.size()));
    VipsArrayInt* ay = vips_array_int_new(ys.data(), int(ys.size()));
    VipsImage* out = nullptr;
    if (vips_composite(in.data(), &out, int(in.size()), modes.data(), "x", ax, "y", ay, nullptr) != 0) {
        std::fprintf(stderr, "vips: %s\n", vips_error_buffer());
        vips_error_clear();
    }
    // Without an area, part and out are the same image and are released once, at the end. With
    // one, the extracted image keeps the composite alive after out is released.
    VipsImage* part = out;
    if (out && area) {
        vips_extract_area(out, &part, area->left, area->top, area->width(), area->height(), nullptr);
        g_object_unref(out);
    }
    std::size_t size = 0;
    void* mem = part ? vips_image_write_to_memory(part, &size) : nullptr;
    if (!mem) {
        std::fprintf(stderr, "vips: %s\n", vips_error_buffer());
        vips_error_clear();
    }
    g_free(mem);
    if (part)
        g_object_unref(part);
    vips_area_unref(VIPS_AREA(ax));
    vips_area_unref(VIPS_AREA(ay));
    for (VipsImage* im : in)
        g_object_unref(im);
}

void BM_vipsFull(benchmark::State& state)
{
    if (!vipsStarted()) {
        state.SkipWithError("vips did not start");
        return;
    }
    const int level = int(state.range(0));
    const int threads = int(state.range(1));
    vips_concurrency_set(threads);
    // With the operation cache on, a repeated call with equal arguments could return an earlier
    // result instead of computing it again.
    vips_cache_set_max(0);
    for (auto _ : state)
        vipsComposite(fullLayers(), 1 << level, nullptr);
    // Zero restores the default thread count, so a single-threaded run does not affect the
    // benchmarks after it.
    vips_concurrency_set(0);
    state.SetLabel("libvips composite OVER, level " + std::to_string(level) +
                   (threads == 1 ? ", one thread" : ", default threads"));
}
// Each pair is the level and the thread count, where 0 threads means the libvips default.
BENCHMARK(BM_vipsFull)
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({2, 1})
    ->Args({2, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
#endif

#if defined(VF_HAVE_PIXMAN)
// Premultiplied a8r8g8b8 copies of the layers, reduced 4:1 (box average) for level 2.
std::vector<std::vector<std::uint32_t>> premultiplied(const std::vector<LayerPixels>& layers, int shrink)
{
    std::vector<std::vector<std::uint32_t>> out;
    for (const LayerPixels& l : layers) {
        const int w = l.rect.width() / shrink, h = l.rect.height() / shrink;
        std::vector<std::uint32_t> p(std::size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* s = &l.rgba[(std::size_t(y * shrink) * l.rect.width() + x * shrink) * 4];
                const std::uint32_t a = s[3];
                // Adding 127 before dividing rounds to nearest: 201 at alpha 128 is 25728, and
                // 25855 / 255 gives 101 where plain division gives 100. A colour of 255 yields
                // exactly the alpha, so no component exceeds it, as premultiplied data requires.
                const std::uint32_t r = (s[0] * a + 127) / 255, g = (s[1] * a + 127) / 255,
                                    b = (s[2] * a + 127) / 255;
                // PIXMAN_a8r8g8b8 describes a native 32-bit word, so shifts give the right layout
                // on either byte order.
                p[std::size_t(y) * w + x] = (a << 24) | (r << 16) | (g << 8) | b;
            }
        out.push_back(std::move(p));
    }
    return out;
}

// Draws the layers from the bottom up, touching only the area. The images wrap the vectors' memory
// without copying, so srcs and dst must stay alive and unresized during the call.
void pixmanComposite(std::vector<std::vector<std::uint32_t>>& srcs, const std::vector<LayerPixels>& layers,
                     int shrink, std::vector<std::uint32_t>& dst, int dw, int dh, const IRect& area)
{
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, dw, dh, dst.data(), dw * 4);
    for (std::size_t i = 0; i < srcs.size(); ++i) {
        // This width must equal the one premultiplied used for its rows, which holds when the
        // layer's edges are multiples of shrink. With edges 3 and 9 and shrink 4 it would be 2 - 0
        // = 2 here but 6 / 4 = 1 there.
        const IRect r(layers[i].rect.left / shrink, layers[i].rect.top / shrink,
                      layers[i].rect.right / shrink, layers[i].rect.bottom / shrink);
        pixman_image_t* s =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, r.width(), r.height(), srcs[i].data(), r.width() * 4);
        const IRect clip = r.intersected(area);
        // SRC for the bottom layer overwrites what the previous iteration left in dst, so results
        // do not build up; that layer must therefore cover the area. The source offset is relative
        // to the layer: one starting at 900 is read from 200 when the area starts at 1100.
        if (!clip.isEmpty())
            pixman_image_composite32(i == 0 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, s, nullptr, d,
                                     clip.left - r.left, clip.top - r.top, 0, 0, clip.left, clip.top,
                                     clip.width(), clip.height());
        pixman_image_unref(s);
    }
    pixman_image_unref(d);
}

void BM_pixmanFull(benchmark::State& state)
{
    const int level = int(state.range(0));
    const int shrink = 1 << level;
    // Premultiplying happens before the loop, so pixman's time holds the compositing alone.
    auto srcs = premultiplied(fullLayers(), shrink);
    const int side = kFull / shrink;
    std::vector<std::uint32_t> dst(std::size_t(side) * side);
    for (auto _ : state)
        pixmanComposite(srcs, fullLayers(), shrink, dst, side, side, IRect(0, 0, side, side));
    state.SetLabel("pixman OVER, premultiplied, level " + std::to_string(level));
}
BENCHMARK(BM_pixmanFull)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

// ---- a paint on the top layer

constexpr int kPaintDoc = 2048;
// Lies wholly inside the top layer of paintLayers, which spans 900 to 1924 both ways, so the whole
// paint changes that layer's pixels.
const IRect kPaint(1100, 1100, 1356, 1356);

// Returns below + 1 layers: an opaque base of document size, below - 1 translucent ones and the
// painted layer last.
const std::vector<LayerPixels>& paintLayers(int below)
{
    static std::vector<LayerPixels> cache[2];
    // There are two slots, one for 20 and one for every other count. The first other count fills
    // its slot for good, so a new count besides 3 and 20 needs a slot of its own.
    std::vector<LayerPixels>& layers = cache[below == 20 ? 1 : 0];
    if (layers.empty()) {
        layers.push_back(noiseLayer(IRect(0, 0, kPaintDoc, kPaintDoc), 10, true));
        for (int i = 1; i < below; ++i) {
            // The multipliers scatter the layers, and the remainder keeps them inside the
            // document: i = 11 gives x = 1067 % 1024 = 43 and y = 2321 % 1024 = 273, and the
            // largest right edge is 1023 + 1024 = 2047.
            const int x = (i * 97) % 1024, y = (i * 211) % 1024;
            layers.push_back(noiseLayer(IRect(x, y, x + 1024, y + 1024), 10 + unsigned(i), false));
        }
        layers.push_back(noiseLayer(IRect(900, 900, 1924, 1924), 99, false));
    }
    return layers;
}

void BM_graphPaint(benchmark::State& state)
{
    const int below = int(state.range(0));
    const bool anchor = state.range(1) != 0;
    const std::vector<LayerPixels>& layers = paintLayers(below);
    const DocumentData::ptr_t doc = documentOf({kPaintDoc, kPaintDoc}, layers);
    const std::uint32_t top = std::uint32_t(layers.size());
    Detail::cSceneGraph graph(QThread::NormalPriority, 1);
    std::vector<std::uint32_t> working;
    // The list of working layers is the only difference between the two variants; it stays empty
    // for the run without the anchor.
    if (anchor)
        working.push_back(top);
    graph.Rebuild(doc, 0, working, 1);
    // Brings the whole graph up to date first, so each timed pass has only the painted region to
    // redo.
    graph.Validate(2);
    RectList paint;
    paint.unite(kPaint);
    for (auto _ : state) {
        // Here the invalidation is timed too, unlike in BM_graphFull, because the figure covers
        // the way from the paint to the validated result.
        graph.InvalidateLayerRegion(top, 0x201C, paint);
        graph.Validate(2);
    }
    state.SetLabel(std::string("graph, 256 x 256 paint to validated, ") + std::to_string(below) +
                   " layers below, " + (anchor ? "with anchor" : "without anchor"));
}
// Each pair is the number of layers below and whether the anchor is used.
BENCHMARK(BM_graphPaint)
    ->Args({3, 1})
    ->Args({3, 0})
    ->Args({20, 1})
    ->Args({20, 0})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.3);

#if defined(VF_HAVE_VIPS)
void BM_vipsPaint(benchmark::State& state)
{
    if (!vipsStarted()) {
        state.SkipWithError("vips did not start");
        return;
    }
    const int below = int(state.range(0));
    // One thread, to match the single-threaded label; the default is restored after the loop.
    vips_concurrency_set(1);
    vips_cache_set_max(0);
    for (auto _ : state)
        vipsComposite(paintLayers(below), 1, &kPaint);
    vips_concurrency_set(0);
    state.SetLabel("libvips area of the composite, one thread, " + std::to_string(below) + " layers below");
}
BENCHMARK(BM_vipsPaint)->Arg(3)->Arg(20)->Unit(benchmark::kMillisecond)->MinTime(0.3);
#endif

#if defined(VF_HAVE_PIXMAN)
void BM_pixmanPaint(benchmark::State& state)
{
    const int below = int(state.range(0));
    auto srcs = premultiplied(paintLayers(below), 1);
    // The buffer has the size of the whole document, but only the paint area is written, so the
    // cost follows the area and the number of layers that meet it.
    std::vector<std::uint32_t> dst(std::size_t(kPaintDoc) * kPaintDoc);
    for (auto _ : state)
        pixmanComposite(srcs, paintLayers(below), 1, dst, kPaintDoc, kPaintDoc, kPaint);
    state.SetLabel("pixman recomposite of the area, " + std::to_string(below) + " layers below");
}
BENCHMARK(BM_pixmanPaint)->Arg(3)->Arg(20)->Unit(benchmark::kMillisecond)->MinTime(0.3);
#endif

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which reads the variable when it is constructed; the
    // offscreen platform lets the benchmarks run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return vfbench::runBenchmarks(argc, argv);
}
