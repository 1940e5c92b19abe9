// Painting 200 state icons made by prefix (each carrying the engine that follows style and scale)
// against plain QIcons of the same pixmaps. The engine only compares the style's folder and scale
// before handing the paint to the icon it holds, so the goal is a ratio of about 1.

#include "application/ZenfaApplication.h"
#include "bench/BenchApplication.h"
#include "styles/DarkStyle.h"
#include "styles/StyleIcons.h"
#include "styles/StyleRegistry.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Two benchmarks time the same painting routine over 200 icons, so their results differ only by
// how the icons were built. Both first call the shared set-up, then build the icons and the target
// picture outside the timed loop, cycling through this table by index modulo 11. Changing the
// number of entries means changing that 11 in both loops.
const char* const prefixes[] = {"std/MessageBoxInformation",
                                "std/MessageBoxWarning",
                                "std/MessageBoxCritical",
                                "std/MessageBoxQuestion",
                                "std/to_parent",
                                "std/new_folder",
                                "std/view_detail",
                                "std/view_thumb",
                                "std/view_list",
                                "std/arrow_back",
                                "std/arrow_forward"};

// The benchmark library may enter a benchmark function several times while it settles the
// iteration count, so the static flag keeps the style from being applied again on each entry.
void setUp()
{
    vfbench::programApplication();
    static bool installed = false;
    if (!installed) {
        Zenfa::Style::applyStyle(new Zenfa::Style::DarkStyle, 1.0);
        installed = true;
    }
}

void paintAll(const std::vector<QIcon>& icons, QImage& target)
{
    QPainter p(&target);
    int i = 0;
    for (const QIcon& icon : icons) {
        // Twenty cells of 32 pixels fill a row: icon 45 lands at (160, 64) and, being divisible by
        // 3, is painted Active. 200 icons fill the 640 x 320 target exactly.
        icon.paint(&p, QRect((i % 20) * 32, (i / 20) * 32, 32, 32), Qt::AlignCenter,
                   i % 3 == 0 ? QIcon::Active : QIcon::Normal);
        ++i;
    }
}

void BM_EngineIcons(benchmark::State& state)
{
    setUp();
    std::vector<QIcon> icons;
    for (int i = 0; i < 200; ++i)
        icons.push_back(Zenfa::Style::iconByPrefix(QLatin1String(prefixes[i % 11]), QSize(-1, -1)));
    QImage target(640, 320, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        paintAll(icons, target);
}
BENCHMARK(BM_EngineIcons)->Unit(benchmark::kMicrosecond);

void BM_PlainIcons(benchmark::State& state)
{
    setUp();
    std::vector<QIcon> icons;
    for (int i = 0; i < 200; ++i) {
        // The folder must match the style applied in setUp, or the two benchmarks would paint
        // different pictures.
        const QString base = QStringLiteral(":/Styles/DarkStyle/") + QLatin1String(prefixes[i % 11]);
        QIcon icon;
        icon.addPixmap(QPixmap(base + QStringLiteral(".png")), QIcon::Normal, QIcon::Off);
        icon.addPixmap(QPixmap(base + QStringLiteral("-hover.png")), QIcon::Active, QIcon::Off);
        icons.push_back(icon);
    }
    QImage target(640, 320, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        paintAll(icons, target);
}
BENCHMARK(BM_PlainIcons)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
