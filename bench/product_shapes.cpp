// A finished selection shape on a 6000 x 4000 document, from release to the selection mask: an
// antialiased ellipse and a lasso (a closed free line of 5,000 points), each covering half of
// the document, rasterised, feathered by 0, 10 and 100 and copied into a new selection mask.
// Beside them: QPainter's antialiased fill of a Grayscale8 QImage of the same size and, when
// the benchmark script installed it, OpenCV's ellipse and fillPoly with LINE_AA. The lasso's
// rasteriser touches each pixel of its box three times (outline fill, flood, inside), a scan-line
// fill once.

#include "frame/Rect.h"
#include "pixels/DataChannel.h"
#include "pixels/DataTypes.h"
#include "product/tools/ShapeRaster.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <benchmark/benchmark.h>

#ifdef VF_HAVE_OPENCV
#include <opencv2/imgproc.hpp>
#endif

#include <cmath>
#include <vector>

using namespace Zenfa;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
// Half of the document: pi rx ry = W H / 2 with rx : ry = W : H.
const double kScale = std::sqrt(0.5 / 3.14159265358979);
const double kRx = kWidth * kScale, kRy = kHeight * kScale;

QGuiApplication& app()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static auto* instance = new QGuiApplication(argc, argv);
    return *instance;
}

// A wobbly closed line round the centre enclosing about half of the document.
std::vector<DPoint> lasso()
{
    std::vector<DPoint> points;
    const int n = 5000;
    for (int k = 0; k < n; ++k) {
        const double t = 2 * 3.14159265358979 * k / n;
        const double wobble = 1.0 + 0.03 * std::sin(37 * t);
        points.emplace_back(kWidth / 2.0 + kRx * wobble * std::cos(t),
                            kHeight / 2.0 + kRy * wobble * std::sin(t));
    }
    points.push_back(points.front());
    return points;
}

void commit(const DataStorage::DataChannel& shape, const IRect& changed)
{
    DataStorage::DataChannel mask(ISize(kWidth, kHeight), DataStorage::TypeU8);
    mergeShapeIntoMask(mask, shape, changed, IPoint(0, 0), false, 0, IRect());
    benchmark::DoNotOptimize(mask.tileCount());
}

void BM_EllipseToSelection(benchmark::State& state)
{
    const int feather = int(state.range(0));
    const DRect r(kWidth / 2.0 - kRx, kHeight / 2.0 - kRy, kWidth / 2.0 + kRx, kHeight / 2.0 + kRy);
    for (auto _ : state) {
        DataStorage::DataChannel shape(ISize(kWidth, kHeight), DataStorage::TypeU8);
        IRect changed = rasteriseEllipse(shape, r, true, nullptr);
        if (feather > 0)
            changed = featherShape(shape, changed, feather, nullptr);
        commit(shape, changed);
    }
}
BENCHMARK(BM_EllipseToSelection)->Arg(0)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_LassoToSelection(benchmark::State& state)
{
    const int feather = int(state.range(0));
    const bool antialias = state.range(1) != 0;
    const std::vector<DPoint> points = lasso();
    std::vector<std::uint8_t> grid;
    for (auto _ : state) {
        DataStorage::DataChannel shape(ISize(kWidth, kHeight), DataStorage::TypeU8);
        IRect changed = rasterisePolygon(shape, points, antialias, grid, nullptr);
        if (feather > 0)
            changed = featherShape(shape, changed, feather, nullptr);
        commit(shape, changed);
    }
}
// Second argument: antialiased (1) or not (0), to show the edge's share.
BENCHMARK(BM_LassoToSelection)
    ->Args({0, 1})
    ->Args({10, 1})
    ->Args({100, 1})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond);

void BM_QPainterEllipse(benchmark::State& state)
{
    app();
    for (auto _ : state) {
        QImage image(kWidth, kHeight, QImage::Format_Grayscale8);
        image.fill(0);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(kWidth / 2.0, kHeight / 2.0), kRx, kRy);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_QPainterEllipse)->Unit(benchmark::kMillisecond);

void BM_QPainterLasso(benchmark::State& state)
{
    app();
    QPolygonF polygon;
    for (const DPoint& p : lasso())
        polygon << QPointF(p.x, p.y);
    for (auto _ : state) {
        QImage image(kWidth, kHeight, QImage::Format_Grayscale8);
        image.fill(0);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPolygon(polygon);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_QPainterLasso)->Unit(benchmark::kMillisecond);

#ifdef VF_HAVE_OPENCV
void BM_OpenCVEllipse(benchmark::State& state)
{
    for (auto _ : state) {
        cv::Mat image(kHeight, kWidth, CV_8UC1, cv::Scalar(0));
        cv::ellipse(image, cv::Point(kWidth / 2, kHeight / 2), cv::Size(int(kRx), int(kRy)), 0, 0, 360,
                    cv::Scalar(255), cv::FILLED, cv::LINE_AA);
        benchmark::DoNotOptimize(image.data);
    }
}
BENCHMARK(BM_OpenCVEllipse)->Unit(benchmark::kMillisecond);

void BM_OpenCVLasso(benchmark::State& state)
{
    std::vector<cv::Point> contour;
    for (const DPoint& p : lasso())
        contour.emplace_back(int(p.x), int(p.y));
    const std::vector<std::vector<cv::Point>> contours{contour};
    for (auto _ : state) {
        cv::Mat image(kHeight, kWidth, CV_8UC1, cv::Scalar(0));
        cv::fillPoly(image, contours, cv::Scalar(255), cv::LINE_AA);
        benchmark::DoNotOptimize(image.data);
    }
}
BENCHMARK(BM_OpenCVLasso)->Unit(benchmark::kMillisecond);
#endif

} // namespace

BENCHMARK_MAIN();
