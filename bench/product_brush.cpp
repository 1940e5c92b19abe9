// A restore stroke of 1,000 dabs on a 6000 x 4000 8-bit RGBA layer at sizes 10, 100 and 1000 and
// hardness 0, 50 and 100: the worker's time per dab (the stamp accumulated into the stroke mask,
// then the restore mix over what the dabs changed) and the time of copying the painted tiles into
// the layer, which the main thread spends in its ChangesReady handler. Beside it: QPainter
// drawing the same dabs (an antialiased radial gradient of the same profile, at the same
// spacing) into a QImage of that size.

#include "compositing/DataProcessing_ipol5.h"
#include "pixels/ApplyProcessing.h"
#include "pixels/BaseDataProcessing.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_ops.h"
#include "product/tools/BrushTip.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

using namespace Zenfa;
using Zenfa::DataStorage::DataChannel;
using Zenfa::DataStorage::PixelPlane;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kDabs = 1000;
constexpr DataStorage::ChannelSet kRgba = 0x201C;

QGuiApplication& app()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static auto* instance = new QGuiApplication(argc, argv);
    return *instance;
}

float spacing(int size, int hardness)
{
    return std::max(0.5f, float(size) * (0.2f - 0.001f * float(hardness)));
}

// A path of kDabs dabs: rows across the layer, as long as the spacing needs.
void strokePath(int size, int hardness, std::vector<std::pair<float, float>>& out)
{
    const float step = spacing(size, hardness);
    float x = float(size), y = float(size);
    out.clear();
    for (int k = 0; k < kDabs; ++k) {
        out.emplace_back(x, y);
        x += step;
        if (x > kWidth - size) {
            x = float(size);
            y = std::fmod(y + float(size), float(kHeight - size));
        }
    }
}

void BM_RestoreStroke(benchmark::State& state)
{
    const int size = int(state.range(0)), hardness = int(state.range(1));
    PixelPlane layer(kRgba, DataStorage::TypeU8, ISize(kWidth, kHeight), PixelPlane::ProfilePtr());
    PixelPlane source(kRgba, DataStorage::TypeU8, ISize(kWidth, kHeight), PixelPlane::ProfilePtr());
    const std::uint8_t half = 128;
    for (std::uint32_t id : {2u, 3u, 4u})
        source.channelForWrite(id)->fillRect(IRect(0, 0, kWidth, kHeight), &half);
    std::vector<std::pair<float, float>> path;
    strokePath(size, hardness, path);
    double handler = 0;
    for (auto _ : state) {
        StrokeMask s;
        s.mask = DataChannel(ISize(kWidth, kHeight), DataStorage::TypeU16);
        s.plane = s.mask.rect();
        s.penSize = size;
        s.brushHard = hardness;
        buildBrushTip(s.tip, float(hardness) / 100.0f * float(size) / 2.0f, float(size) / 2.0f);
        PixelPlane result(layer);
        brushBeginDab(s, path[0].first, path[0].second);
        for (std::size_t k = 1; k < path.size(); ++k) {
            brushSegment(s, path[k - 1].first, path[k - 1].second, path[k].first, path[k].second);
            // A batch every 20 dabs: the mix over the tiles they changed.
            if (k % 20 == 0 && !s.batch.isEmpty()) {
                DataStorage::ProcessingTarget target;
                target.region.unite(s.batch.boundingRect());
                for (std::uint32_t id : {2u, 3u, 4u}) {
                    auto op = DataStorage::makeIpol5Processing(DataStorage::TypeU8, DataStorage::TypeU8,
                                                               DataStorage::TypeU8, DataStorage::TypeU16);
                    target.channel = result.channelForWrite(id);
                    DataStorage::applyProcessing(
                        *op, target, {layer.channel(id), IPoint()}, {layer.channel(13), IPoint()},
                        {source.channel(id), IPoint()}, {source.channel(13), IPoint()}, {&s.mask, IPoint()});
                }
                s.batch.clear();
                const auto t0 = std::chrono::steady_clock::now();
                PixelPlane target2(layer);
                DataStorage::copyRegion(target2, result, kRgba, s.pending, IPoint(0, 0));
                handler += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                s.pending.clear();
            }
        }
    }
    state.counters["us_per_dab"] =
        benchmark::Counter(double(kDabs) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["handler_ms_per_stroke"] = handler * 1000.0 / double(state.iterations());
}
BENCHMARK(BM_RestoreStroke)->ArgsProduct({{10, 100, 1000}, {0, 50, 100}})->Unit(benchmark::kMillisecond);

void BM_QPainterDabs(benchmark::State& state)
{
    app();
    const int size = int(state.range(0)), hardness = int(state.range(1));
    std::vector<std::pair<float, float>> path;
    strokePath(size, hardness, path);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    const double R = size / 2.0, c = hardness / 100.0;
    for (auto _ : state) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        for (const auto& [x, y] : path) {
            QRadialGradient g(QPointF(x, y), R);
            // The smooth profile 2t^3 - 3t^2 + 1 beyond the core, in a few stops.
            g.setColorAt(0.0, QColor(128, 128, 128, 255));
            for (int k = 1; k <= 4; ++k) {
                const double t = k / 4.0;
                const double d = c + (1 - c) * t;
                g.setColorAt(std::min(d, 1.0),
                             QColor(128, 128, 128, int(255 * (2 * t * t * t - 3 * t * t + 1))));
            }
            p.setBrush(g);
            p.drawEllipse(QPointF(x, y), R, R);
        }
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["us_per_dab"] =
        benchmark::Counter(double(kDabs) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_QPainterDabs)->ArgsProduct({{10, 100, 1000}, {0, 50, 100}})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
