// The curves editor's costs: a 9-point table of 4096 columns against GSL's natural cubic spline
// sampled at the same columns (same run, the ratio as a counter), and one spline drag step at
// 256 x 256 and 1024 x 1024, against one 60 Hz frame (16.7 ms): through the editor alone (the
// point moved, the table rebuilt, the widget repainted), and through the Curves panel over a
// small document (the editor's report taken into the working map and written into the edited
// adjustment, the layer invalidated). The LUT editor's "All channels" drag step at curve size
// 16384 (the points taken, the three float tables sampled and resized), against the same frame,
// and its three tables' sampling against GSL's natural spline at the same 16384 positions.

#include "document/AdjustLayer.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/RasterLayer.h"
#include "panels/PanelRegistry.h"
#include "panels/adjustments/Adj_CurvesUI.h"
#include "panels/adjustments/Adj_LUTedit_UI.h"
#include "panels/adjustments/LUTEditCurves.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"
#include "tests/panels/adjustments/AdjustmentScene.h"
#include "widgets/CurveModel.h"
#include "widgets/CurvesWidget.h"
#include "workspace/WorkSpace.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_interp.h>

#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

using Zenfa::GUI::CurvePoint;
using Zenfa::GUI::CurvesWidget;

const std::vector<CurvePoint> kNine{{0, 0},         {0.1f, 0.15f}, {0.22f, 0.2f},
                                    {0.35f, 0.4f},  {0.5f, 0.45f}, {0.62f, 0.7f},
                                    {0.75f, 0.72f}, {0.88f, 0.9f}, {1, 1}};
constexpr int kColumns = 4096;

double ownSeconds(std::vector<int>& table)
{
    const auto start = std::chrono::steady_clock::now();
    Zenfa::GUI::BuildCurveTable(kNine, table, kColumns, kColumns);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// GSL's natural spline through the nine points, evaluated at n positions i / (n - 1); out is
// reused by the callers, so that no run pays an allocation the other does not.
void gslSamples(int n, std::vector<double>& out)
{
    double xs[9], ys[9];
    for (int i = 0; i < 9; ++i) {
        xs[i] = kNine[std::size_t(i)].X;
        ys[i] = kNine[std::size_t(i)].Y;
    }
    gsl_interp* interp = gsl_interp_alloc(gsl_interp_cspline, 9);
    gsl_interp_accel* accel = gsl_interp_accel_alloc();
    gsl_interp_init(interp, xs, ys, 9);
    out.resize(std::size_t(n));
    const double top = n - 1;
    for (int i = 0; i < n; ++i)
        out[std::size_t(i)] = gsl_interp_eval(interp, xs, ys, i / top, accel);
    gsl_interp_accel_free(accel);
    gsl_interp_free(interp);
}

// The same table from GSL: the spline set up from the points and evaluated at every column.
double gslSeconds(std::vector<int>& table)
{
    const auto start = std::chrono::steady_clock::now();
    static std::vector<double> samples;
    gslSamples(kColumns, samples);
    table.resize(kColumns);
    const double top = kColumns - 1;
    for (int i = 0; i < kColumns; ++i) {
        const double v = samples[std::size_t(i)] * top + 0.5;
        table[std::size_t(i)] = v < 0 ? 0 : v > top ? int(top) : int(v);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Both in one run, alternating, so that the ratio compares like with like; an iteration's time is
// the two together, the counters give each.
void BuildTableAgainstGsl(benchmark::State& state)
{
    gsl_set_error_handler_off();
    std::vector<int> own, gsl;
    double ownTotal = 0, gslTotal = 0;
    for (auto _ : state) {
        ownTotal += ownSeconds(own);
        gslTotal += gslSeconds(gsl);
        benchmark::DoNotOptimize(own.data());
        benchmark::DoNotOptimize(gsl.data());
    }
    state.counters["own_us"] = ownTotal / double(state.iterations()) * 1e6;
    state.counters["gsl_us"] = gslTotal / double(state.iterations()) * 1e6;
    state.counters["gsl_over_own"] = ownTotal > 0 ? gslTotal / ownTotal : 0;
}

QApplication& app()
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The panel's presets store reads and may write the user's folders: temporary ones.
    static QTemporaryDir home;
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"})
        setenv(name, home.path().toLocal8Bit().constData(), 1);
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}

void send(QWidget& w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, w.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &event);
}

// Moves of a grabbed middle point of a 9-point curve in an editor of side x side pixels, each
// with a synchronous repaint.
void dragSteps(benchmark::State& state, CurvesWidget& widget, int curve, int side)
{
    const int fw = widget.frameWidth();
    widget.SetCurvePoints(curve, kNine);
    const auto at = [&](float x, float y) {
        return QPoint(fw + int(x * float(side - 1)), fw + side - 1 - int(y * float(side - 1)));
    };
    send(widget, QEvent::MouseMove, at(0.5f, 0.45f), Qt::NoButton);
    send(widget, QEvent::MouseButtonPress, at(0.5f, 0.45f), Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        const float y = 0.3f + 0.01f * float(step++ % 10);
        send(widget, QEvent::MouseMove, at(0.5f, y), Qt::LeftButton);
        widget.repaint();
    }
    const CurvesWidget::Curve& moved = *widget.GetCurve(curve);
    if (moved.points.size() != kNine.size() || !(moved.points[4].Y < 0.4f))
        state.SkipWithError("the drag did not move the middle point");
    send(widget, QEvent::MouseButtonRelease, at(0.5f, 0.45f), Qt::NoButton);
}

void SplineDragStep(benchmark::State& state)
{
    app();
    const int side = int(state.range(0));
    CurvesWidget widget;
    const int fw = widget.frameWidth();
    widget.resize(side + 2 * fw, side + 2 * fw);
    widget.show();
    QCoreApplication::processEvents();
    dragSteps(state, widget, widget.AddCurve(Qt::black, true), side);
}

// The same through the Curves panel of an RGB document's curves layer, its composite curve
// dragged.
void PanelSplineDragStep(benchmark::State& state)
{
    app();
    Zenfa::Document::RegisterPanels();
    const int side = int(state.range(0));
    vftest::Scene scene(vftest::adjustedDocument(
        Zenfa::Document::Adjustment::ptr_t(new Zenfa::Document::Adjustment_Curves)));
    std::unique_ptr<Zenfa::Document::Adj_CurvesUI> panel(
        static_cast<Zenfa::Document::Adj_CurvesUI*>(scene.layer()->CreateUI(nullptr)));
    panel->start(&scene.ws);
    auto* box = panel->findChild<CurvesWidget*>(QStringLiteral("curveBox"));
    box->setFixedSize(side + 2 * box->frameWidth(), side + 2 * box->frameWidth());
    panel->show();
    QCoreApplication::processEvents();
    if (box->AreaWidth() != side) {
        state.SkipWithError("the editor did not take its size");
        return;
    }
    dragSteps(state, *box, box->ActiveCurve(), side);
    if (panel->WorkingChannels().count(0) == 0)
        state.SkipWithError("the panel did not take the drag");
    panel->accept(false);
}


constexpr int kLUTCurveSize = 16384;

// Three channels' records as the LUT editor holds them after an "All channels" edit.
Zenfa::Document::LUTCurveRecords nineOnAll()
{
    Zenfa::Document::LUTCurveRecords records;
    for (int id = 2; id <= 4; ++id)
        records[id] = Zenfa::Document::CurvesChannelData{true, kNine, {}};
    return records;
}

double ownLUTSeconds(Zenfa::Document::cLUT_1D3_3D& lut, const Zenfa::Document::LUTCurveRecords& records)
{
    const auto start = std::chrono::steady_clock::now();
    Zenfa::Document::CurvesIntoLUT(records, kLUTCurveSize, lut);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The same three tables of floats from GSL's natural spline through the same points.
double gslLUTSeconds(std::vector<float> (&tables)[3])
{
    const auto start = std::chrono::steady_clock::now();
    for (std::vector<float>& t : tables) {
        static std::vector<double> samples;
        gslSamples(kLUTCurveSize, samples);
        t.resize(kLUTCurveSize);
        for (int i = 0; i < kLUTCurveSize; ++i) {
            const double v = samples[std::size_t(i)];
            t[std::size_t(i)] = float(v < 0 ? 0 : v > 1 ? 1 : v);
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void LUTTablesAgainstGsl(benchmark::State& state)
{
    gsl_set_error_handler_off();
    const Zenfa::Document::LUTCurveRecords records = nineOnAll();
    Zenfa::Document::cLUT_1D3_3D lut;
    std::vector<float> gsl[3];
    double ownTotal = 0, gslTotal = 0;
    for (auto _ : state) {
        ownTotal += ownLUTSeconds(lut, records);
        gslTotal += gslLUTSeconds(gsl);
        benchmark::DoNotOptimize(lut.CurveB.data());
        benchmark::DoNotOptimize(gsl[2].data());
    }
    if (lut.CurveR.size() != std::size_t(kLUTCurveSize))
        state.SkipWithError("the tables were not sampled");
    state.counters["own_us"] = ownTotal / double(state.iterations()) * 1e6;
    state.counters["gsl_us"] = gslTotal / double(state.iterations()) * 1e6;
    state.counters["gsl_over_own"] = ownTotal > 0 ? gslTotal / ownTotal : 0;
}

// The editor's drag step with "All channels": the moved curve taken, copied to the other two
// channels and shown, and the three tables sampled at 16384 entries.
void LUTEditorAllChannelsDragStep(benchmark::State& state)
{
    app();
    Zenfa::Document::Adjustment_LUT3D::sParams record;
    Zenfa::Document::Adj_LUTedit_UI editor(1, nullptr);
    editor.Init(&record, Zenfa::DataStorage::PixelPlane());
    QCoreApplication::processEvents();
    editor.findChild<QComboBox*>(QStringLiteral("cboxFormat"))->setCurrentIndex(2);
    editor.findChild<QSpinBox*>(QStringLiteral("sboxCurveSize"))->setValue(kLUTCurveSize);
    editor.findChild<QCheckBox*>(QStringLiteral("checkAllChannels"))->setChecked(true);
    auto* box = editor.findChild<CurvesWidget*>(QStringLiteral("curveBox"));
    std::vector<CurvePoint> points = kNine;
    int step = 0;
    for (auto _ : state) {
        points[4].Y = 0.3f + 0.01f * float(step++ % 10);
        box->SetCurvePoints(box->ActiveCurve(), points);
        editor.OnCurveBoxChanged(box->ActiveCurve());
    }
    if (editor.WorkingLUT().CurveB.size() != std::size_t(kLUTCurveSize) || editor.CurveRecords().size() != 3)
        state.SkipWithError("the drag did not reach the three tables");
    editor.UpdateTimer().stop();
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("BuildCurveTable_9points_4096_vs_GSL", BuildTableAgainstGsl)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("SplineDragStep", SplineDragStep)
        ->Arg(256)
        ->Arg(1024)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("PanelSplineDragStep", PanelSplineDragStep)
        ->Arg(256)
        ->Arg(1024)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    // Goal: ahead of GSL (gsl_over_own above 1).
    benchmark::RegisterBenchmark("LUTTables_3x16384_vs_GSL", LUTTablesAgainstGsl)->Unit(benchmark::kMicrosecond);
    // Goal: under 16.7 ms, one 60 Hz frame.
    benchmark::RegisterBenchmark("LUTEditorAllChannelsDragStep_16384", LUTEditorAllChannelsDragStep)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
