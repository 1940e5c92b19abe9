// A panel of 40 parameter rows, 8 of each kind (integer, real, power-scaled, angle and dual), from
// show to its first finished paint, offscreen, beside a panel of 40 stock rows (a QLabel, a
// QSlider and a QSpinBox each) in the same layout, in the same run. "bytes" is what building and
// showing one panel allocates. A row of ours is such a stock row plus a wrapper, labels and
// layouts, so it cannot be ahead; the goal is to stay within 1.5 times the stock panel.

#include "bench/BenchHeapCount.h"
#include "widgets/PowerParam.h"
#include "widgets/ZenfaAngleParam.h"
#include "widgets/ZenfaDualParam.h"
#include "widgets/ZenfaParam.h"
#include "widgets/ZenfaParamDouble.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QStyleFactory>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace {

constexpr int kRows = 40;

QApplication& application()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_widgets_rows";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* a = new QApplication(argc, argv);
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        return a;
    }();
    return *app;
}

// Notes the panel's first paint, which the toolkit makes once every child has painted into the
// window's backing store.
class Panel : public QWidget {
public:
    bool painted = false;

protected:
    bool event(QEvent* e) override
    {
        const bool handled = QWidget::event(e);
        if (e->type() == QEvent::Paint)
            painted = true;
        return handled;
    }
};

QWidget* ourRow(int i)
{
    switch (i % 5) {
    case 0: {
        auto* row = new ZenfaParam;
        row->setText(QStringLiteral("Opacity"));
        row->setRange(0, 100);
        row->setIntValue(i);
        return row;
    }
    case 1: {
        auto* row = new ZenfaParamDouble;
        row->setText(QStringLiteral("Hardness"));
        row->setRange(5, 150);
        row->setDoubleRange(1, 0.5, 15.0);
        row->setIntValue(5 + i);
        return row;
    }
    case 2: {
        auto* row = new PowerParam;
        row->setText(QStringLiteral("Size"));
        row->setRange(1, 5000, 100);
        row->setValue(10 * i);
        return row;
    }
    case 3: {
        auto* row = new ZenfaAngleParam;
        row->setValue(3 * i);
        return row;
    }
    default: {
        auto* row = new ZenfaDualParam;
        row->setText(QStringLiteral("Range"));
        row->setRange(0, 100, 0.0, 0.0);
        row->setValues(i, 60 + i);
        return row;
    }
    }
}

QWidget* stockRow(int i)
{
    auto* row = new QWidget;
    auto* column = new QVBoxLayout(row);
    column->setSpacing(4);
    column->setContentsMargins(0, 0, 0, 0);
    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("Opacity")));
    auto* box = new QSpinBox;
    box->setRange(0, 100);
    box->setValue(i);
    line->addWidget(box);
    column->addLayout(line);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(0, 100);
    slider->setValue(i);
    column->addWidget(slider);
    return row;
}

std::unique_ptr<Panel> buildPanel(const std::function<QWidget*(int)>& makeRow)
{
    auto panel = std::make_unique<Panel>();
    panel->setAttribute(Qt::WA_DontShowOnScreen);
    auto* rows = new QVBoxLayout(panel.get());
    rows->setSpacing(6);
    for (int i = 0; i < kRows; ++i)
        rows->addWidget(makeRow(i));
    panel->resize(260, kRows * 60);
    return panel;
}

void showToFirstPaint(benchmark::State& state, const std::function<QWidget*(int)>& makeRow)
{
    application();
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::uint64_t before = vfbench::heapBytes.load(std::memory_order_relaxed);
        auto panel = buildPanel(makeRow);
        state.ResumeTiming();
        panel->show();
        while (!panel->painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.PauseTiming();
        bytes += vfbench::heapBytes.load(std::memory_order_relaxed) - before;
        panel.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["bytes"] = benchmark::Counter(double(bytes) / double(state.iterations()));
}

void BM_ParameterRowsPanel(benchmark::State& state)
{
    showToFirstPaint(state, ourRow);
}
BENCHMARK(BM_ParameterRowsPanel)->Unit(benchmark::kMillisecond);

void BM_StockRowsPanel(benchmark::State& state)
{
    showToFirstPaint(state, stockRow);
}
BENCHMARK(BM_StockRowsPanel)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
