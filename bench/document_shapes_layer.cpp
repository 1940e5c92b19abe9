// The shapes layer's render of a 4000 x 3000 shape into an RGBA 8-bit plane, solid with an outline
// and a gradient with an outline, in the same run as the toolkit's painter drawing the same path
// with the same pen and brush into one 4000 x 3000 QImage: the floor, since the render paints
// through that painter chunk by chunk and then copies the chunks into tiles (goal: within 1.5
// times the painter). Also a re-render whose gradient did not change against a first render with
// an empty fill cache. Items are pixels of the shape's box.

#include "document/NameMapTriple.h"
#include "document/ShapePaths.h"
#include "document/ShapesLayer.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "tests/support/ShapeFixtures.h"

#include <benchmark/benchmark.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <cstdint>
#include <memory>
#include <string>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using namespace Zenfa::Document;

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kPen = 6;

// An ellipse filling the box, and a rectangle across it; the outline's margin is 3 pixels.
ShapesLayer::DataHandle benchHolder(bool gradient)
{
    ShapesLayer::DataHandle data(new ShapesLayer::sDataHolder);
    const double rx = kWidth / 2.0 - kPen / 2.0, ry = kHeight / 2.0 - kPen / 2.0;
    const double cx = kWidth / 2.0, cy = kHeight / 2.0;
    data->ShapeSet->Elements.push_back(vftest::ellipsePath(cx, cy, rx, ry));
    data->ShapeSet->Elements.push_back(vftest::rectanglePath(kPen, cy - 200, kWidth - kPen, cy + 200));
    ShapeStyle& s = data->Style;
    s.FillMode = gradient ? 2 : 1;
    s.FillColor = ColorExchange(QColor(30, 160, 220));
    s.GradientFill.Angle = 30.0;
    s.PenEnabled = 1;
    s.PenWidth = kPen;
    s.PenJoinStyle = Qt::RoundJoin;
    s.PenColor = ColorExchange(QColor(200, 20, 40));
    data->Plane = PixelPlane(0x201C, TypeU8, ISize(), PixelPlane::ProfilePtr());
    return data;
}

const char* modeName(bool gradient)
{
    return gradient ? "gradient with outline" : "solid with outline";
}

// range(0): 1 gradient; range(1): 1 keeps the context (the gradient is then cached).
void BM_renderToPlane(benchmark::State& state)
{
    const bool gradient = state.range(0) != 0;
    const bool cached = state.range(1) != 0;
    const ShapesLayer::DataHandle source = benchHolder(gradient);
    auto context = std::make_unique<NameMapTriple>();
    ShapesLayer::sDataHolder warm(*source);
    ShapesLayer::RenderToPlane(warm, ISize(kWidth, kHeight), IPoint(), *context, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        if (!cached)
            context = std::make_unique<NameMapTriple>();
        ShapesLayer::sDataHolder data(*source);
        state.ResumeTiming();
        ShapesLayer::RenderToPlane(data, ISize(kWidth, kHeight), IPoint(), *context, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
    state.SetLabel(std::string(modeName(gradient)) + (cached ? ", fill cache kept" : ", new context"));
}
BENCHMARK(BM_renderToPlane)
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The floor: the same path, pen and brush drawn by the toolkit into one straight ARGB image.
void BM_qpainterFloor(benchmark::State& state)
{
    const bool gradient = state.range(0) != 0;
    const ShapesLayer::DataHandle source = benchHolder(gradient);
    NameMapTriple context;
    const QPainterPath path = source->ShapeSet->PainterPath(context);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    QColor fill = gradient ? QColor(Qt::white) : QColor(30, 160, 220);
    QPen pen(QColor(200, 20, 40));
    pen.setWidth(kPen);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setMiterLimit(2.0);
    for (auto _ : state) {
        image.fill(0);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(pen);
        painter.setBrush(fill);
        painter.drawPath(path);
        painter.end();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
    state.SetLabel(std::string("QPainter into one QImage, ") + modeName(gradient));
}
BENCHMARK(BM_qpainterFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
