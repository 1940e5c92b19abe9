// The style galleries: building, showing and grabbing the page (its first paint) and grabbing it
// again (a repaint), under the program's style at scales 1, 1.5 and 2 against the toolkit's Fusion
// on the same page in the same run. "elements" and "complex" run under ZenfaStyle, "primitives"
// under ModernGray, the default style. The goal is the program's style ahead of Fusion on every
// gallery at every scale.

#include "bench/BenchApplication.h"
#include "frame/ZenfaApplication.h"
#include "styles/ModernGray.h"
#include "styles/ZenfaStyle.h"
#include "tests/support/StyleGalleryGroups.h"

#include <QApplication>
#include <QPixmapCache>
#include <QStyleFactory>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

enum Gallery { Elements, Complex, Primitives };

// Argument 0: 1 for the program's style, 0 for Fusion; argument 1: the scale in tenths;
// argument 2: the gallery.
double useStyle(const benchmark::State& state)
{
    vfbench::programApplication();
    const double scale = state.range(1) / 10.0;
    if (state.range(0)) {
        Zenfa::Style::ZenfaStyle* style = nullptr;
        if (state.range(2) == Primitives)
            style = new Zenfa::Style::ModernGray;
        else
            style = new Zenfa::Style::ZenfaStyle;
        style->setScaleFactor(scale);
        QApplication::setStyle(style);
    } else {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    }
    QPixmapCache::clear();
    return scale;
}

std::unique_ptr<vftest::GalleryPage> makeGallery(const benchmark::State& state, double scale)
{
    switch (state.range(2)) {
    case Complex:
        return vftest::complexGallery(scale);
    case Primitives:
        return vftest::primitivesGallery(scale);
    default:
        return vftest::elementsGallery(scale);
    }
}

void BM_GalleryFirstPaint(benchmark::State& state)
{
    const double scale = useStyle(state);
    for (auto _ : state) {
        auto page = makeGallery(state, scale);
        benchmark::DoNotOptimize(page->grab());
    }
}

void BM_GalleryRepaint(benchmark::State& state)
{
    const double scale = useStyle(state);
    auto page = makeGallery(state, scale);
    page->grab();
    for (auto _ : state)
        benchmark::DoNotOptimize(page->grab());
}

void styleArguments(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"program", "scale10", "gallery"});
    for (int gallery : {Elements, Complex, Primitives})
        for (int scale : {10, 15, 20})
            for (int program : {0, 1})
                b->Args({program, scale, gallery});
    b->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_GalleryFirstPaint)->Apply(styleArguments);
BENCHMARK(BM_GalleryRepaint)->Apply(styleArguments);

BENCHMARK_MAIN();
