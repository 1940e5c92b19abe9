// The colour fields as they are built once per size: the palette's spectrum at 1000 x 600 (HSL
// pixels, the screen conversion and the grey image) beside a QPainter fill of the nearest stock
// look (a hue QLinearGradient under a white-to-black one), and the hue/saturation wheel at
// 600 x 600 beside a QConicalGradient under a radial grey-to-transparent one, in the same run.
// The goal is to be ahead of each stock fill.

#include "widgets/ColorPalette.h"
#include "widgets/HueSaturationWidget.h"

#include <QApplication>
#include <QConicalGradient>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <benchmark/benchmark.h>

namespace {

QApplication& application()
{
    // The platform plugin is picked when QApplication is constructed, so the variable has to be
    // set ahead of that line; on later calls the application already exists and setting it again
    // changes nothing.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so both are
    // static like the application itself, which is created on the first call and not deleted.
    static int argc = 1;
    static char name[] = "bench_widgets_colour";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

constexpr int kSpectrumW = 1000, kSpectrumH = 600, kWheel = 600;

void BM_PaletteSpectrum(benchmark::State& state)
{
    application();
    for (auto _ : state) {
        const QImage colour = Zenfa::GUI::ColorPalette::renderSpectrum(kSpectrumW, kSpectrumH, 0.0f, nullptr);
        // The grey image is derived from the colour image of the same pass, so its cost is timed
        // together with that of the spectrum.
        const QImage grey = Zenfa::GUI::ColorPalette::greyImageOf(colour);
        benchmark::DoNotOptimize(colour.constBits());
        benchmark::DoNotOptimize(grey.constBits());
    }
    // One item is one pixel, 600,000 per pass, so the reported rate reads as pixels per second and
    // compares directly with the stock fill.
    state.SetItemsProcessed(state.iterations() * kSpectrumW * kSpectrumH);
}
BENCHMARK(BM_PaletteSpectrum)->Unit(benchmark::kMillisecond);

void BM_StockGradientSpectrum(benchmark::State& state)
{
    application();
    for (auto _ : state) {
        QImage image(kSpectrumW, kSpectrumH, QImage::Format_ARGB32);
        QPainter painter(&image);
        QLinearGradient hues(0, 0, kSpectrumW - 1, 0);
        // Seven stops lie a sixth apart. At i = 6 the quotient is exactly 1.0 and the hue is
        // written as 0.0, so the strip ends on the red it started with.
        for (int i = 0; i <= 6; ++i)
            hues.setColorAt(i / 6.0, QColor::fromHslF(i / 6.0 == 1.0 ? 0.0 : i / 6.0, 1.0, 0.5));
        painter.fillRect(image.rect(), hues);
        // Painted over the hues, this layer is opaque white in the top row, clear at half height
        // and opaque black in the bottom row, so the pure hue shows through in the middle.
        QLinearGradient light(0, 0, 0, kSpectrumH - 1);
        light.setColorAt(0, Qt::white);
        light.setColorAt(0.5, Qt::transparent);
        light.setColorAt(1, Qt::black);
        painter.fillRect(image.rect(), light);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kSpectrumW * kSpectrumH);
}
BENCHMARK(BM_StockGradientSpectrum)->Unit(benchmark::kMillisecond);

void BM_HueSaturationWheel(benchmark::State& state)
{
    application();
    for (auto _ : state) {
        const QImage wheel = Zenfa::GUI::HueSaturationWidget::renderWheel(kWheel);
        benchmark::DoNotOptimize(wheel.constBits());
    }
    // The count covers the full 360,000-pixel square, corners included. The stock wheel below uses
    // the same count, so the two rates stay comparable even though its ellipse fills about 79
    // percent of the square.
    state.SetItemsProcessed(state.iterations() * kWheel * kWheel);
}
BENCHMARK(BM_HueSaturationWheel)->Unit(benchmark::kMillisecond);

void BM_StockConicalWheel(benchmark::State& state)
{
    application();
    const QPointF centre(kWheel / 2.0, kWheel / 2.0);
    for (auto _ : state) {
        QImage image(kWheel, kWheel, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels and the ellipses do not reach the corners, so the
        // image is cleared first. The spectrum fill needs no such step because its rectangle
        // covers every pixel.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        QConicalGradient hues(centre, 0);
        for (int i = 0; i <= 6; ++i)
            hues.setColorAt(i / 6.0, QColor::fromHsvF(i / 6.0 == 1.0 ? 0.0 : i / 6.0, 1.0, 1.0));
        painter.setBrush(hues);
        painter.drawEllipse(centre, kWheel / 2.0, kWheel / 2.0);
        // Opaque grey at the centre fades to alpha 0 at the rim, so the hue beneath gains
        // saturation with the radius.
        QRadialGradient grey(centre, kWheel / 2.0);
        grey.setColorAt(0, QColor(128, 128, 128, 255));
        grey.setColorAt(1, QColor(128, 128, 128, 0));
        painter.setBrush(grey);
        painter.drawEllipse(centre, kWheel / 2.0, kWheel / 2.0);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kWheel * kWheel);
}
BENCHMARK(BM_StockConicalWheel)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
