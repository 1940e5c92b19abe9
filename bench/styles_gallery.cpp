// The "elements" gallery of the classic styles: building, showing and grabbing the page (its first
// paint) and grabbing it again (a repaint), under ZenfaStyle at scales 1, 1.5 and 2 against the
// toolkit's Fusion on the same page in the same run. The goal is ZenfaStyle ahead of Fusion at
// every scale.

#include "bench/BenchApplication.h"
#include "frame/ZenfaApplication.h"
#include "styles/ZenfaStyle.h"
#include "tests/support/StyleGalleryGroups.h"

#include <QApplication>
#include <QPixmapCache>
#include <QStyleFactory>

#include <benchmark/benchmark.h>

namespace {

// Argument 0: 1 for ZenfaStyle, 0 for Fusion; argument 1: the scale in tenths.
double useStyle(const benchmark::State& state)
{
    vfbench::programApplication();
    const double scale = state.range(1) / 10.0;
    if (state.range(0)) {
        auto* style = new Zenfa::Style::ZenfaStyle;
        style->setScaleFactor(scale);
        QApplication::setStyle(style);
    } else {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    }
    QPixmapCache::clear();
    return scale;
}

void BM_GalleryFirstPaint(benchmark::State& state)
{
    const double scale = useStyle(state);
    for (auto _ : state) {
        auto page = vftest::elementsGallery(scale);
        benchmark::DoNotOptimize(page->grab());
    }
}

void BM_GalleryRepaint(benchmark::State& state)
{
    const double scale = useStyle(state);
    auto page = vftest::elementsGallery(scale);
    page->grab();
    for (auto _ : state)
        benchmark::DoNotOptimize(page->grab());
}

void styleArguments(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"zenfa", "scale10"});
    for (int scale : {10, 15, 20})
        for (int zenfa : {0, 1})
            b->Args({zenfa, scale});
    b->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_GalleryFirstPaint)->Apply(styleArguments);
BENCHMARK(BM_GalleryRepaint)->Apply(styleArguments);

BENCHMARK_MAIN();
