// The "elements" gallery of the classic styles: building, showing and grabbing the page (its first
// paint) and grabbing it again (a repaint), under ZenfaStyle at scales 1, 1.5 and 2 against the
// toolkit's Fusion on the same page in the same run. The goal is ZenfaStyle ahead of Fusion at
// every scale. The same for the whole gallery of the default style (the "controls", "elements" and
// "complex" pages) under ModernGray, and a page of 100 combo boxes repainted, whose arrow images
// the modern styles lighten at every paint, against Fusion.

#include "bench/BenchApplication.h"
#include "frame/ZenfaApplication.h"
#include "styles/ModernGray.h"
#include "styles/ZenfaStyle.h"
#include "tests/support/ModernGalleryGroup.h"
#include "tests/support/StyleGalleryGroups.h"

#include <QApplication>
#include <QComboBox>
#include <QPixmapCache>
#include <QStyleFactory>

#include <benchmark/benchmark.h>

namespace {

// Argument 0: 1 for ZenfaStyle, 2 for ModernGray, 0 for Fusion; argument 1: the scale in tenths.
double useStyle(const benchmark::State& state)
{
    vfbench::programApplication();
    const double scale = state.range(1) / 10.0;
    if (state.range(0)) {
        Zenfa::Style::ZenfaStyle* style =
            state.range(0) == 2 ? new Zenfa::Style::ModernGray : new Zenfa::Style::ZenfaStyle;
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

// The whole gallery of the default style: its three pages.
struct WholeGallery {
    std::unique_ptr<vftest::GalleryPage> pages[3];
    explicit WholeGallery(double scale)
        : pages{vftest::controlsGallery(scale), vftest::elementsGallery(scale), vftest::complexGallery(scale)}
    {
    }
    void grab()
    {
        for (auto& page : pages)
            benchmark::DoNotOptimize(page->grab());
    }
};

void BM_ModernGalleryFirstPaint(benchmark::State& state)
{
    const double scale = useStyle(state);
    for (auto _ : state) {
        WholeGallery gallery(scale);
        gallery.grab();
    }
}

void BM_ModernGalleryRepaint(benchmark::State& state)
{
    const double scale = useStyle(state);
    WholeGallery gallery(scale);
    gallery.grab();
    for (auto _ : state)
        gallery.grab();
}

// 100 combo boxes, half of them editable, repainted.
void BM_ComboBoxesRepaint(benchmark::State& state)
{
    const double scale = useStyle(state);
    vftest::GalleryPage page(QSize(int(1000 * scale), int(250 * scale)));
    for (int i = 0; i < 100; ++i) {
        auto* combo = page.place(new QComboBox, QRect(int((i % 10) * 100 * scale), int((i / 10) * 25 * scale),
                                                      int(96 * scale), int(23 * scale)));
        combo->addItem(QStringLiteral("Multiply"));
        combo->setEditable(i % 2 == 1);
    }
    page.show();
    page.grab();
    for (auto _ : state)
        benchmark::DoNotOptimize(page.grab());
}

void styleArguments(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"zenfa", "scale10"});
    for (int scale : {10, 15, 20})
        for (int zenfa : {0, 1})
            b->Args({zenfa, scale});
    b->Unit(benchmark::kMicrosecond);
}

// Fusion (0) against ModernGray (2).
void modernArguments(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"style", "scale10"});
    for (int scale : {10, 15, 20})
        for (int style : {0, 2})
            b->Args({style, scale});
    b->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_GalleryFirstPaint)->Apply(styleArguments);
BENCHMARK(BM_GalleryRepaint)->Apply(styleArguments);
BENCHMARK(BM_ModernGalleryFirstPaint)->Apply(modernArguments);
BENCHMARK(BM_ModernGalleryRepaint)->Apply(modernArguments);
BENCHMARK(BM_ComboBoxesRepaint)->Args({0, 10})->Args({2, 10})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
