// The gradient fill of a 4096 x 4096 RGBA plane, 8-bit and float, linear, radial and angle, in
// the same run as pixman's linear, radial and conical gradients composited with PIXMAN_OP_SRC into
// a8r8g8b8 and the toolkit's painter filling with QLinearGradient, QRadialGradient and
// QConicalGradient. Items are pixels. pixman builds fixed-point colour ramps into interleaved
// pixels; the fill evaluates every pixel in double and mixes each channel into planar tiles, so
// the ratio to pixman is reported, not matched. Also the combined painter path of a set of 1000
// paths, from the cache and rebuilt.

#include "document/GradientFill.h"
#include "document/NameMapTriple.h"
#include "document/ShapePaths.h"
#include "frame/RectList.h"
#include "gradient/GradientData.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"

#include <benchmark/benchmark.h>

#include <QConicalGradient>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#if defined(VF_HAVE_PIXMAN)
#include <pixman.h>
#endif

#include <cstdint>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using namespace Zenfa::Document;

namespace {

// Both sides of each image. One fill covers 4096 * 4096 = 16,777,216 pixels, and a row of 4-byte
// pixels is 16,384 bytes.
constexpr int kSide = 4096;
// Indexed by the benchmark argument together with kTypes, so the two arrays must keep the same
// order. The painter and pixman runs branch on the same numbers: 0 linear, 1 radial, otherwise
// angle.
const char* const kTypeNames[] = {"linear", "radial", "angle"};
const uint32_t kTypes[] = {Linear, Radial, Angle};

GradientFillParams benchParams(int type)
{
    GradientFillParams p;
    p.Type = kTypes[type];
    p.Start[0] = type == 0 ? 0.0 : kSide / 2.0;
    p.Start[1] = type == 0 ? 0.0 : kSide / 2.0;
    p.End[0] = kSide;
    p.End[1] = type == 0 ? kSide : kSide / 2.0;
    return p;
}

// Adds one red point at the middle to the points a default GradientData has. Opacity 60
// corresponds to alpha 153 of 255 in the painter's stops and 0x9999 of 0xFFFF in pixman's, all
// 0.6, so a change here has to be made in all three places.
GradientData benchGradient()
{
    GradientData g;
    g.Smooth = 50;
    GradientPoint mid;
    mid.Position = 0.5f;
    mid.Color.setComponent(0, 1.0f);
    mid.Opacity = 60;
    g.AddPoint(mid);
    return g;
}

void BM_renderGradientFill(benchmark::State& state)
{
    const int type = int(state.range(0));
    const int element = state.range(1) ? TypeFloat : TypeU8;
    PixelPlane plane(0x201C, element, ISize(kSide, kSide), PixelPlane::ProfilePtr());
    RectList region;
    region.unite(IRect(0, 0, kSide, kSide));
    const GradientData g = benchGradient();
    const GradientFillParams p = benchParams(type);
    // The plane, region, gradient and parameters are built before the loop, so only the fill is
    // timed.
    for (auto _ : state) {
        renderGradientFill(plane, g, p, region, nullptr, 0, nullptr);
        benchmark::ClobberMemory();
    }
    // The cast comes first so that the whole product is 64-bit. In int it would overflow from 128
    // iterations on, since 128 * 16,777,216 is 2^31.
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
    state.SetLabel(std::string(kTypeNames[type]) + (element == TypeFloat ? " float" : " 8-bit"));
}
// Three types by two element types give six runs. Wall-clock time is used so that work done on
// other threads would still count in the rate.
BENCHMARK(BM_renderGradientFill)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

void BM_painterGradient(benchmark::State& state)
{
    const int type = int(state.range(0));
    QImage image(kSide, kSide, QImage::Format_ARGB32);
    QGradientStops stops = {
        {0.0, QColor(0, 0, 0)}, {0.5, QColor(255, 0, 0, 153)}, {1.0, QColor(255, 255, 255)}};
    for (auto _ : state) {
        QPainter painter(&image);
        // Source mode replaces the destination pixels, so the image needs no initial contents and
        // no iteration depends on the one before.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        if (type == 0) {
            QLinearGradient g(0, 0, kSide, kSide);
            g.setStops(stops);
            painter.fillRect(image.rect(), g);
        } else if (type == 1) {
            QRadialGradient g(kSide / 2.0, kSide / 2.0, kSide / 2.0);
            g.setStops(stops);
            painter.fillRect(image.rect(), g);
        } else {
            QConicalGradient g(kSide / 2.0, kSide / 2.0, 0.0);
            g.setStops(stops);
            painter.fillRect(image.rect(), g);
        }
        // Ending the painter inside the loop keeps its set-up and completion in the measured time.
        painter.end();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
    state.SetLabel(std::string("QPainter ") + kTypeNames[type]);
}
BENCHMARK(BM_painterGradient)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

#if defined(VF_HAVE_PIXMAN)
void BM_pixmanGradient(benchmark::State& state)
{
    const int type = int(state.range(0));
    std::vector<uint32_t> bits(size_t(kSide) * kSide);
    // The image uses the vector's memory directly, so bits must outlive dst. The last argument is
    // the row stride in bytes.
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, bits.data(), kSide * 4);
    const pixman_gradient_stop_t stops[3] = {{pixman_double_to_fixed(0.0), {0, 0, 0, 0xFFFF}},
                                             {pixman_double_to_fixed(0.5), {0xFFFF, 0, 0, 0x9999}},
                                             {pixman_double_to_fixed(1.0), {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}}};
    pixman_image_t* src = nullptr;
    if (type == 0) {
        const pixman_point_fixed_t p1 = {0, 0}, p2 = {pixman_int_to_fixed(kSide), pixman_int_to_fixed(kSide)};
        src = pixman_image_create_linear_gradient(&p1, &p2, stops, 3);
    } else if (type == 1) {
        const pixman_point_fixed_t c = {pixman_int_to_fixed(kSide / 2), pixman_int_to_fixed(kSide / 2)};
        // Both circles share the centre c. With an inner radius of 0 and an outer one of 2048 the
        // ramp starts at the centre point.
        src = pixman_image_create_radial_gradient(&c, &c, 0, pixman_int_to_fixed(kSide / 2), stops, 3);
    } else {
        const pixman_point_fixed_t c = {pixman_int_to_fixed(kSide / 2), pixman_int_to_fixed(kSide / 2)};
        src = pixman_image_create_conical_gradient(&c, 0, stops, 3);
    }
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kSide, kSide);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(src);
    pixman_image_unref(dst);
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
    state.SetLabel(std::string("pixman ") + kTypeNames[type] + " OP_SRC a8r8g8b8");
}
BENCHMARK(BM_pixmanGradient)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
#endif

// Returns a raw pointer that the caller must take over; BM_shapesPainterPath puts it straight into
// a Shapes::ptr_t.
Shapes* thousandPaths()
{
    auto* set = new Shapes("ShapesLayer");
    for (int i = 0; i < 1000; ++i) {
        Shape_Elements::ptr_t e(new Shape_Elements);
        // A grid of 40 columns and 25 rows with a pitch of 25. The row uses integer division: i =
        // 999 gives column 39, row 24, so (975, 600).
        const double x = (i % 40) * 25.0, y = (i / 40) * 25.0;
        e->MoveTo(x, y);
        // The curve bulges to the right and returns to the left edge 20 lower, and the line then
        // closes it. It reaches x + 15 at its middle, so the shapes stay inside their 25-unit
        // cells and do not overlap.
        e->CubicTo(DPoint(x + 20, y), DPoint(x + 20, y + 20), DPoint(x, y + 20));
        e->LineTo(x, y);
        e->SetWindingFill(true);
        e->MarkChanged(true);
        set->Elements.push_back(e);
    }
    return set;
}

void BM_shapesPainterPath(benchmark::State& state)
{
    const bool rebuilt = state.range(0) != 0;
    Shapes::ptr_t set(thousandPaths());
    NameMapTriple context;
    // An untimed first call, so that the cached case does not include the first build of the
    // combined path.
    set->PainterPath(context);
    for (auto _ : state) {
        // Marking happens inside the timed loop, so the rebuilt figure includes 1000 MarkChanged
        // calls as well as the rebuild.
        if (rebuilt) {
            for (const Shape_Elements::ptr_t& e : set->Elements)
                e->MarkChanged(true);
        }
        benchmark::DoNotOptimize(set->PainterPath(context).elementCount());
    }
    state.SetLabel(rebuilt ? "1000 paths, all changed" : "1000 paths, cached");
}
BENCHMARK(BM_shapesPainterPath)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
