// Rescaling a window of 2000 nested widgets: scaleWidget to 1.5 and back, and installing the
// default style (which re-polishes and rescales every widget), against the toolkit's own
// re-polish of the same tree when Fusion is installed. The goal is a scale change that costs less
// than the Fusion re-polish.

#include "application/ZenfaApplication.h"
#include "bench/BenchApplication.h"
#include "styles/InterfaceScaling.h"
#include "styles/StyleRegistry.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyleFactory>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

ZenfaApplication& application()
{
    return vfbench::programApplication();
}

// 40 panels of 10 rows, each row a frame with a label, a button and a nested box of two labels:
// 40 x (1 + 10 x 5) = 2040 widgets below the window, with layouts at three depths.
std::unique_ptr<QWidget> buildTree()
{
    auto window = std::make_unique<QWidget>();
    window->setMinimumSize(300, 200);
    auto* top = new QVBoxLayout(window.get());
    top->setContentsMargins(4, 4, 4, 4);
    for (int p = 0; p < 40; ++p) {
        auto* panel = new QWidget;
        panel->setMinimumSize(100, 20);
        auto* rows = new QVBoxLayout(panel);
        rows->setSpacing(3);
        for (int r = 0; r < 10; ++r) {
            auto* row = new QWidget;
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(2, 2, 2, 2);
            auto* label = new QLabel(QStringLiteral("Row"));
            label->setMinimumWidth(40);
            h->addWidget(label);
            h->addWidget(new QPushButton(QStringLiteral("Go")));
            auto* inner = new QWidget;
            auto* v = new QVBoxLayout(inner);
            v->setSpacing(1);
            v->addWidget(new QLabel(QStringLiteral("a")));
            v->addWidget(new QLabel(QStringLiteral("b")));
            h->addWidget(inner);
            rows->addWidget(row);
        }
        top->addWidget(panel);
    }
    window->ensurePolished();
    return window;
}

void BM_ScaleWidgetThereAndBack(benchmark::State& state)
{
    application();
    Zenfa::Style::applyStyle(Zenfa::Style::createStyle(QStringLiteral("ModernGray")), 1.0);
    auto tree = buildTree();
    for (auto _ : state) {
        Zenfa::Style::scaleWidget(tree.get(), true, 1.5);
        Zenfa::Style::scaleWidget(tree.get(), true, 1.0);
    }
    state.counters["widgets"] = double(tree->findChildren<QWidget*>().size());
}
BENCHMARK(BM_ScaleWidgetThereAndBack)->Unit(benchmark::kMillisecond);

void BM_ApplyDefaultStyle(benchmark::State& state)
{
    application();
    auto tree = buildTree();
    for (auto _ : state)
        Zenfa::Style::applyStyle(Zenfa::Style::createStyle(QStringLiteral("ModernGray")), 1.0);
}
BENCHMARK(BM_ApplyDefaultStyle)->Unit(benchmark::kMillisecond);

void BM_FusionSetStyle(benchmark::State& state)
{
    application();
    auto tree = buildTree();
    for (auto _ : state)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}
BENCHMARK(BM_FusionSetStyle)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
