// The style galleries: building, showing and grabbing the page (its first paint) and grabbing it
// again (a repaint), under the program's style at scales 1, 1.5 and 2 against the toolkit's Fusion
// on the same page in the same run. "elements" and "complex" run under ZenfaStyle, "primitives"
// under ModernGray, the default style. The goal is the program's style ahead of Fusion on every
// gallery at every scale. The whole gallery of the default style (the "controls", "elements" and
// "complex" pages) runs under ModernGray, and so does a page of 100 combo boxes repainted, whose
// arrow images the modern styles lighten at every paint.

#include "application/ZenfaApplication.h"
#include "bench/BenchApplication.h"
#include "styles/ModernGray.h"
#include "styles/ZenfaStyle.h"
#include "tests/support/ModernGalleryGroup.h"
#include "tests/support/StyleGalleryGroups.h"

#include <QApplication>
#include <QComboBox>
#include <QPixmapCache>
#include <QStyleFactory>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

enum Gallery { Elements, Complex, Primitives };

// Argument 0: 1 for the program's style, 2 for ModernGray, 0 for Fusion; argument 1: the scale in
// tenths; argument 2: the gallery (the program's style of "primitives" is ModernGray).
double useStyle(const benchmark::State& state)
{
    vfbench::programApplication();
    const double scale = state.range(1) / 10.0;
    if (state.range(0)) {
        Zenfa::Style::ZenfaStyle* style = nullptr;
        if (state.range(0) == 2 || state.range(2) == Primitives)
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
    b->ArgNames({"program", "scale10", "gallery"});
    for (int gallery : {Elements, Complex, Primitives})
        for (int scale : {10, 15, 20})
            for (int program : {0, 1})
                b->Args({program, scale, gallery});
    b->Unit(benchmark::kMicrosecond);
}

// Fusion (0) against ModernGray (2).
void modernArguments(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"style", "scale10", "gallery"});
    for (int scale : {10, 15, 20})
        for (int style : {0, 2})
            b->Args({style, scale, Elements});
    b->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_GalleryFirstPaint)->Apply(styleArguments);
BENCHMARK(BM_GalleryRepaint)->Apply(styleArguments);
BENCHMARK(BM_ModernGalleryFirstPaint)->Apply(modernArguments);
BENCHMARK(BM_ModernGalleryRepaint)->Apply(modernArguments);
BENCHMARK(BM_ComboBoxesRepaint)
    ->Args({0, 10, Elements})
    ->Args({2, 10, Elements})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
