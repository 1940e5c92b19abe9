// The gradient bar, the gradient library list's hot path: 200 bars of 300 x 20 with 2, 5 and 20
// stops at smoothness 0, beside the same bars filled with a stock QLinearGradient; and a library
// of 10,000 entries read from the store and painted to its first screen, beside a stock
// QListWidget with the names and a QLinearGradient icon per item. The goal is to be ahead of each
// stock form.

#include "frame/SettingsGroup.h"
#include "frame/SettingsMap.h"
#include "gradient/GradientData.h"
#include "widgets/GradientEdit.h"
#include "widgets/GradientLibrary.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>

#include <benchmark/benchmark.h>

namespace {

QApplication& application()
{
    // This must come before the QApplication constructor, which reads the variable to choose its
    // platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_widgets_gradient";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

constexpr int kBars = 200, kBarW = 300, kBarH = 20, kEntries = 10000;

// Builds the same gradient for the same count on every call, so both sides of a comparison paint
// equal data. The count must be at least 2, because positions are divided by stops - 1. With 5
// stops, i = 2 gives position 0.5, opacity 100 - 74 % 60 = 86 and hue 94. Opacity stays within 41
// to 100.
Zenfa::Document::GradientData gradientWith(int stops)
{
    Zenfa::Document::GradientData g;
    g.Smooth = 0;
    g.Points.clear();
    for (int i = 0; i < stops; ++i) {
        Zenfa::Document::GradientPoint p;
        p.Position = float(i) / float(stops - 1);
        p.Opacity = 100 - (i * 37) % 60;
        p.Color = Zenfa::DataStorage::ColorExchange(QColor::fromHsv((i * 47) % 360, 200, 220));
        g.Points.push_back(p);
    }
    return g;
}

void BM_DrawGradientBar(benchmark::State& state)
{
    application();
    const auto g = gradientWith(int(state.range(0)));
    // The two extra pixels each way leave a one-pixel margin around the bar, which is drawn from
    // (1, 1).
    QImage image(kBarW + 2, kBarH + 2, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        // All 200 bars go to the same rectangle, one over another, so the cost of opening and
        // closing the painter is spread over them and the image stays small.
        for (int i = 0; i < kBars; ++i)
            Zenfa::GUI::GradientEdit::DrawGradientBar(painter, nullptr, g, QRect(1, 1, kBarW, kBarH), true);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}
BENCHMARK(BM_DrawGradientBar)->Arg(2)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_StockLinearGradientBar(benchmark::State& state)
{
    application();
    const auto g = gradientWith(int(state.range(0)));
    QImage image(kBarW + 2, kBarH + 2, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        for (int i = 0; i < kBars; ++i) {
            // The gradient starts at x = 1 and ends at x = 301 to match the rectangle, which is
            // also offset by one pixel. It is rebuilt for each bar, so its setup is part of the
            // time.
            QLinearGradient linear(1, 0, kBarW + 1, 0);
            for (const auto& p : g.Points) {
                QColor c = p.Color.toQColor();
                // Opacity is a percentage and alpha runs from 0 to 1, so 86 becomes 0.86.
                c.setAlphaF(p.Opacity * 0.01);
                linear.setColorAt(p.Position, c);
            }
            // The pattern goes down first so that it shows through wherever the stops are
            // translucent.
            painter.fillRect(QRect(1, 1, kBarW, kBarH), QBrush(Qt::lightGray, Qt::Dense4Pattern));
            painter.fillRect(QRect(1, 1, kBarW, kBarH), linear);
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}
BENCHMARK(BM_StockLinearGradientBar)->Arg(2)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

Zenfa::SettingsMap& store()
{
    // The lambda runs on the first call and both library benchmarks share its map. They call this
    // before their timed loops, so filling 10,000 entries is not measured.
    static Zenfa::SettingsMap* map = [] {
        auto* m = new Zenfa::SettingsMap;
        Zenfa::SettingsGroupRW library(m, QStringLiteral("Gradient/GradientLibrary"));
        for (int i = 0; i < kEntries; ++i) {
            // Padding to five digits gives Item_00042 for i = 42, and with indexes up to 9999 the
            // text order of the groups equals their numeric order.
            Zenfa::SettingsGroupRW item(library, QStringLiteral("Item_%1").arg(i, 5, 10, QLatin1Char('0')));
            item.setValue(QStringLiteral("Name"), QStringLiteral("Gradient %1").arg(i));
            // Entries cycle through 2, 3, 4 and 5 stops; entry 7, for example, has 2 + 3 = 5.
            gradientWith(2 + i % 4).Save(item);
        }
        return m;
    }();
    return *map;
}

void BM_LibraryFirstScreen(benchmark::State& state)
{
    application();
    Zenfa::SettingsMap& map = store();
    unsigned stamp = 1;
    for (auto _ : state) {
        // The stamp rises before each read, so within one call of this function no two passes
        // present the same Timestamp. The write itself is timed.
        Zenfa::SettingsGroupRW(&map, QStringLiteral("Gradient/GradientLibrary"))
            .setValue(QStringLiteral("Timestamp"), stamp++);
        // A new widget per pass means that each read starts without entries from the pass before;
        // construction and destruction are timed as well.
        Zenfa::GUI::GradientLibrary library;
        library.resize(240, 400);
        // The group handed over is the parent, Gradient, one level above the group that holds the
        // items. The stock version opens Gradient/GradientLibrary directly.
        library.ReadStore(Zenfa::SettingsGroupRO(&map, QStringLiteral("Gradient")));
        // grab() renders the widget into a pixmap without showing it, so what gets painted is the
        // 240 x 400 area set above.
        const QPixmap shown = library.grab();
        benchmark::DoNotOptimize(shown.cacheKey());
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_LibraryFirstScreen)->Unit(benchmark::kMillisecond);

void BM_StockListWidgetFirstScreen(benchmark::State& state)
{
    application();
    Zenfa::SettingsMap& map = store();
    for (auto _ : state) {
        QListWidget list;
        list.resize(240, 400);
        list.setIconSize(QSize(100, 20));
        const Zenfa::SettingsGroupRO library(&map, QStringLiteral("Gradient/GradientLibrary"));
        // Each of the 10,000 entries is loaded and given its icon before anything is painted,
        // whether or not it falls in the visible area.
        for (const QString& child : library.childGroups()) {
            const Zenfa::SettingsGroupRO item(library, child);
            Zenfa::Document::GradientData g;
            g.Load(item);
            QPixmap icon(100, 20);
            icon.fill(Qt::transparent);
            QPainter painter(&icon);
            QLinearGradient linear(0, 0, 100, 0);
            for (const auto& p : g.Points)
                linear.setColorAt(p.Position, p.Color.toQColor());
            painter.fillRect(icon.rect(), linear);
            // The painter has to release the pixmap before QIcon takes a copy of it.
            painter.end();
            // The list takes ownership of the item and deletes it when it goes out of scope at the
            // end of the pass.
            list.addItem(new QListWidgetItem(QIcon(icon), item.value(QStringLiteral("Name")).toString()));
        }
        const QPixmap shown = list.grab();
        benchmark::DoNotOptimize(shown.cacheKey());
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_StockListWidgetFirstScreen)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
