// The image window's overlays over a 10000 x 10000 RGB document in a 3840 x 2160 view at zoom 6
// and 64: rulers, grid, pixel grid and 100 guidelines on. One pan step moves the view by 40
// viewport pixels and runs UpdateScrolls, which rebuilds the grid, pixel grid and guideline lists,
// then repaints both rulers' scales. The peer in the same run draws the same line segments and
// the rulers' label lines and ticks with QPainter into QImages of the view's and the strips'
// sizes, what a toolkit user would write. Both are stated in ms per pan step; the ratio is
// peer / window.

#include "bench/ViewScenes.h"
#include "display/DecoShapes.h"
#include "display/Decoration.h"
#include "view/ImageWindowLayout.h"
#include "view/Ruler.h"
#include "view/ViewOverlays.h"

#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Zenfa;

namespace {

using namespace vfview;

constexpr int kViewWidth = 3840;
constexpr int kViewHeight = 2160;

struct OverlayScene {
    std::unique_ptr<DataView::ImageWindow> window = std::make_unique<DataView::ImageWindow>();

    explicit OverlayScene(double zoom)
    {
        DataView::ViewOverlays& o = *window->GetOverlays();
        o.SetRulersShown(true);
        o.SetGridShown(true);
        o.SetPixelGridShown(true);
        std::vector<DataView::GuideLine> guides;
        for (int i = 0; i < 100; ++i)
            guides.push_back(i % 2 ? DataView::GuideLine{kSide / 2.0 + i * 0.37, 0, 90.0f}
                                   : DataView::GuideLine{0, kSide / 2.0 + i * 0.29, 0.0f});
        o.SetGuidesShown(true);
        o.SetGuides(guides);
        window->GetMasterViewport()->ConnectSource(&document(), nullptr, GPU::KindBaseImage, 1, nullptr,
                                                   1.0f);
        const int t = o.RulerThickness();
        window->resize(kViewWidth + t + 40, kViewHeight + t + 40);
        window->show();
        vfbench::waitFor([&] { return window->GetGPUWidget()->HasContext(); });
        window->SetImagePivotZoom(DPoint(kSide / 2.0, kSide / 2.0), zoom, false);
        QCoreApplication::processEvents();
    }
    ~OverlayScene()
    {
        if (window->GetGPUWidget()->MakeCurrent()) {
            window->GetMasterViewport()->DisconnectSource(&document());
            window.reset();
        }
    }
    void step(double dx)
    {
        window->SetImagePivot(DPoint(window->GetImagePivot().x + dx, window->GetImagePivot().y), false);
        window->UpdateScrolls();
        window->GetOverlays()->HorizontalRuler()->repaint();
        window->GetOverlays()->VerticalRuler()->repaint();
    }
};

// Every line segment the overlays hold for the master viewport, in viewport pixels.
std::vector<QLineF> overlayLines(DataView::ViewOverlays& o)
{
    std::vector<QLineF> lines;
    for (GPU::Decoration* d : {&o.GridDecoration(0), &o.PixelGridDecoration(0), &o.GuideDecoration()})
        for (const auto& s : d->Shapes()) {
            const auto& points = static_cast<const GPU::cShapePoints&>(*s).points;
            for (std::size_t i = 0; i + 1 < points.size(); i += 2)
                lines.emplace_back(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
        }
    return lines;
}

void WindowPan(benchmark::State& state)
{
    if (skipWithoutDisplay(state))
        return;
    const double zoom = double(state.range(0));
    OverlayScene scene(zoom);
    double direction = 1;
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i)
            scene.step(direction * 40 / zoom);
        direction = -direction;
    }
    state.counters["lines"] = double(overlayLines(*scene.window->GetOverlays()).size());
    state.counters["step_ms"] = benchmark::Counter(20.0 * state.iterations(),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void PeerPan(benchmark::State& state)
{
    if (skipWithoutDisplay(state))
        return;
    const double zoom = double(state.range(0));
    std::vector<QLineF> lines;
    {
        OverlayScene scene(zoom);
        scene.step(0);
        lines = overlayLines(*scene.window->GetOverlays());
    }
    QImage view(kViewWidth, kViewHeight, QImage::Format_ARGB32_Premultiplied);
    QImage top(kViewWidth, 13, QImage::Format_ARGB32_Premultiplied);
    QImage left(13, kViewHeight, QImage::Format_ARGB32_Premultiplied);
    // A label every 70 pixels with nine ticks between, as the rulers draw at these zooms.
    const double label = 70.0;
    double shift = 0;
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i) {
            shift = shift >= 40 ? 0 : shift + 40;
            view.fill(Qt::transparent);
            QPainter painter(&view);
            painter.translate(shift, 0);
            painter.setPen(QColor(160, 160, 164, 204));
            painter.drawLines(lines.data(), int(lines.size()));
            painter.end();
            for (QImage* strip : {&top, &left}) {
                const bool horizontal = strip == &top;
                strip->fill(Qt::white);
                QPainter p(strip);
                p.setPen(Qt::black);
                const int length = horizontal ? kViewWidth : kViewHeight;
                for (double q = std::fmod(shift, label); q < length; q += label) {
                    for (int k = 0; k < 10; ++k) {
                        const int at = int(q + k * label / 10);
                        const int reach = k == 0 ? 13 : (k == 5 ? 4 : 3);
                        if (horizontal)
                            p.drawLine(at, 13 - reach, at, 12);
                        else
                            p.drawLine(13 - reach, at, 12, at);
                    }
                    if (horizontal)
                        p.drawText(QPointF(q + 2, 8), QString::number(int(q / zoom)));
                    else
                        p.drawText(QPointF(1, q - 2), QString::number(int(q / zoom)));
                }
            }
        }
    }
    state.counters["lines"] = double(lines.size());
    state.counters["step_ms"] = benchmark::Counter(20.0 * state.iterations(),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    application("bench_view_overlays");
    document();
    benchmark::RegisterBenchmark("Window_OverlaysPan", WindowPan)
        ->Arg(6)
        ->Arg(64)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Peer_OverlaysPan", PeerPan)
        ->Arg(6)
        ->Arg(64)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    application().release();
    return 0;
}
