// The Levels panel's histogram step on a 6000 x 4000 merged RGB image at 8 bits, 16 bits and
// float: the four histograms (red, green, blue and the composite) it counts once per edit, against
// OpenCV's calcHist of the three channels of the same pixels in the same run, both on one
// processor. Then the panel's whole start on a document of that size (the form, the merged image
// and the histograms), the panel made and dropped each time. "Mpx/s" counts image pixels.

#include "bench/BenchApplication.h"
#include "bench/BenchMain.h"
#include "bench/BenchPeers.h"
#include "document/AdjustLayer.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/RasterLayer.h"
#include "document/adjustments/Adjustment_Levels.h"
#include "panels/adjustments/Adj_LevelsUI.h"
#include "panels/adjustments/HistogramList.h"
#include "pixels/DataChannel.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"
#include "workspace/WorkSpace.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#if defined(VF_HAVE_OPENCV)
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace Zenfa::DataStorage;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// The same pixels interleaved (for OpenCV) and as a plane.
template <class T> struct Picture {
    explicit Picture(int type)
        : values(size_t(kWidth) * kHeight * 3), plane(RgbSet, type, ISize(kWidth, kHeight), nullptr)
    {
        std::mt19937 rng(type == TypeU8 ? 8 : type == TypeU16 ? 16 : 32);
        // A smooth gradient with noise, so that the bins fill unevenly as a photograph's do.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                for (int c = 0; c < 3; ++c) {
                    const double v = (double(x) / kWidth * (c + 1) + double(y) / kHeight) / (c + 2) +
                                     double(rng() % 1000) / 20000.0;
                    const double unit = v > 1.0 ? 1.0 : v;
                    T& out = values[(size_t(y) * kWidth + size_t(x)) * 3 + size_t(c)];
                    if constexpr (sizeof(T) == 4)
                        out = T(unit);
                    else
                        out = T(unit * (sizeof(T) == 1 ? 255.0 : 65535.0));
                }
        tSetData(plane, IRect(0, 0, kWidth, kHeight), values.data(), 0, PixelFormat(RgbSet, type));
    }
    std::vector<T> values;
    PixelPlane plane;
};

template <class T> const Picture<T>& picture(int type)
{
    static const Picture<T> p(type);
    return p;
}

template <class T, int Type> void BM_PanelHistograms(benchmark::State& state)
{
    const PixelPlane& plane = picture<T>(Type).plane;
    vfbench::OneProcessor one;
    for (auto _ : state) {
        HistogramList list;
        list.Compute(plane, RgbSet);
        benchmark::DoNotOptimize(list.List().data());
    }
    vfbench::mpxRate(state, double(kWidth) * kHeight);
}
BENCHMARK_TEMPLATE(BM_PanelHistograms, std::uint8_t, TypeU8)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_PanelHistograms, std::uint16_t, TypeU16)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_PanelHistograms, float, TypeFloat)->UseRealTime()->Unit(benchmark::kMillisecond);

#if defined(VF_HAVE_OPENCV)
template <class T, int Type> void BM_CalcHistOpenCV(benchmark::State& state)
{
    const Picture<T>& src = picture<T>(Type);
    const int depth = sizeof(T) == 1 ? CV_8U : sizeof(T) == 2 ? CV_16U : CV_32F;
    const cv::Mat mat(kHeight, kWidth, CV_MAKETYPE(depth, 3), const_cast<T*>(src.values.data()));
    const float top = sizeof(T) == 1 ? 256.0f : sizeof(T) == 2 ? 65536.0f : 1.0f + 1e-6f;
    vfbench::OneProcessor one;
    for (auto _ : state) {
        cv::Mat hist[3];
        for (int c = 0; c < 3; ++c) {
            const int channels[] = {c};
            const int size[] = {256};
            const float range[] = {0, top};
            const float* ranges[] = {range};
            cv::calcHist(&mat, 1, channels, cv::Mat(), hist[c], 1, size, ranges);
        }
        benchmark::DoNotOptimize(hist[0].data);
    }
    vfbench::mpxRate(state, double(kWidth) * kHeight);
}
BENCHMARK_TEMPLATE(BM_CalcHistOpenCV, std::uint8_t, TypeU8)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_CalcHistOpenCV, std::uint16_t, TypeU16)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_CalcHistOpenCV, float, TypeFloat)->UseRealTime()->Unit(benchmark::kMillisecond);
#endif

// A document of the 8-bit picture under an empty Levels layer.
WorkSpace& levelsWorkspace()
{
    static WorkSpace* ws = [] {
        DocumentData::ptr_t d(new DocumentData);
        d->SetSize(ISize(kWidth, kHeight));
        // An opaque layer: without alpha the layer would count as transparent.
        d->SetChannelSet(RgbAlphaSet);
        PixelPlane::shared_ptr_t plane(new PixelPlane(RgbAlphaSet, TypeU8, ISize(kWidth, kHeight), nullptr));
        tSetData(*plane, IRect(0, 0, kWidth, kHeight), picture<std::uint8_t>(TypeU8).values.data(), 0,
                 PixelFormat(RgbSet, TypeU8));
        const std::uint8_t opaque = 255;
        plane->channelForWrite(ChannelAlpha)->fillRect(IRect(0, 0, kWidth, kHeight), &opaque);
        auto* raster = new RasterLayer;
        raster->SetPixelPlane(plane);
        raster->SetCombiner(LayerCombinerHandle(new LayerCombiner));
        raster->SetChannelMask(RgbAlphaSet);
        raster->SetId(1);
        Layer::ptr_t background(raster);
        d->InsertLayer(background, 0, 0, 0);
        auto* adjust = new AdjustLayer;
        adjust->SetAdjustment(Adjustment::ptr_t(new Adjustment_Levels));
        adjust->SetCombiner(LayerCombinerHandle(new LayerCombiner));
        adjust->SetChannelMask(RgbAlphaSet);
        adjust->SetId(2);
        Layer::ptr_t handle(adjust);
        d->InsertLayer(handle, 0, 0, 0);
        UndoHistory history;
        history.Items.push_back({d, QString()});
        auto* w = new WorkSpace(QThread::NormalPriority, true);
        w->SetDocument(history, QStringLiteral("levels"), true);
        w->ImagePyramid(2);
        QCoreApplication::processEvents();
        return w;
    }();
    return *ws;
}

void BM_PanelStart(benchmark::State& state)
{
    vfbench::programApplication();
    WorkSpace& ws = levelsWorkspace();
    auto* layer = dynamic_cast<AdjustLayer*>(const_cast<Layer*>(ws.Document()->FindLayer(2).get()));
    for (auto _ : state) {
        auto panel = std::make_unique<Adj_LevelsUI>(layer);
        panel->start(&ws);
        const Histogram* red = panel->Histograms().Find(2);
        if (panel->Histograms().List().size() != 4 || !red || red->bins[0] == kWidth * kHeight) {
            state.SkipWithError("no histograms of the rendered image");
            break;
        }
        panel->accept(false);
    }
    vfbench::mpxRate(state, double(kWidth) * kHeight);
}
BENCHMARK(BM_PanelStart)->UseRealTime()->Unit(benchmark::kMillisecond);

// The pools size themselves when first used: start them before any case binds the process to one
// processor; the pictures are built outside every timing.
void prepare()
{
    vfbench::startJobsPool();
    vfbench::startOpenCvPool();
    picture<std::uint8_t>(TypeU8);
    picture<std::uint16_t>(TypeU16);
    picture<float>(TypeFloat);
}

} // namespace

int main(int argc, char** argv)
{
    prepare();
    return vfbench::runBenchmarks(argc, argv);
}
