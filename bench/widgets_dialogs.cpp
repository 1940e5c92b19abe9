// From show to the first finished paint: the frameless dialog (title bar, icon, close and
// maximise buttons, resizable: 0x1F, 600 x 400) and the pop-up dialog, each with a form of ten
// stock controls, against a stock framed QDialog with the same form, offscreen, in one run. The
// two kit dialogs also paint a translucent shadow and their own frame; the goal is within 1.5x of
// the stock dialog.

#include "application/ZenfaApplication.h"
#include "styles/ModernGray.h"
#include "styles/StyleRegistry.h"
#include "widgets/FileOptionsDialog.h"
#include "widgets/PopupDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

void setUp()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    static ZenfaApplication* app = new ZenfaApplication;
    (void)app;
    static bool installed = false;
    if (!installed) {
        Zenfa::Style::applyStyle(new Zenfa::Style::ModernGray, 1.0);
        installed = true;
    }
}

void addForm(QWidget* owner)
{
    auto* form = new QFormLayout(owner);
    form->addRow(QStringLiteral("Name"), new QLineEdit(QStringLiteral("cloth")));
    form->addRow(QStringLiteral("Count"), new QSpinBox);
    form->addRow(QStringLiteral("Scale"), new QDoubleSpinBox);
    form->addRow(QStringLiteral("Keep"), new QCheckBox(QStringLiteral("shading")));
    auto* combo = new QComboBox;
    combo->addItems({QStringLiteral("Fabric"), QStringLiteral("Wood"), QStringLiteral("Stone")});
    form->addRow(QStringLiteral("Kind"), combo);
    form->addRow(QStringLiteral("Angle"), new QSlider(Qt::Horizontal));
    form->addRow(QStringLiteral("Mode"), new QRadioButton(QStringLiteral("tile")));
    auto* bar = new QProgressBar;
    bar->setValue(40);
    form->addRow(QStringLiteral("Done"), bar);
    form->addRow(QStringLiteral("Note"), new QLabel(QStringLiteral("Ten stock controls")));
    form->addRow(QString(), new QPushButton(QStringLiteral("Apply")));
}

// Each dialog notes when a paint of its own has finished.
template <class Base> class Painted : public Base {
public:
    template <class... A> explicit Painted(A... args) : Base(args...) {}
    bool painted = false;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        Base::paintEvent(e);
        painted = true;
    }
};

template <class Dialog> void showUntilPainted(benchmark::State& state, const std::function<Dialog*()>& make)
{
    setUp();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Dialog> dialog(make());
        addForm(dialog.get());
        dialog->resize(600, 400);
        QApplication::processEvents();
        state.ResumeTiming();
        dialog->show();
        while (!dialog->painted)
            QApplication::processEvents();
        state.PauseTiming();
        dialog->hide();
        dialog.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_StockDialog(benchmark::State& state)
{
    showUntilPainted<Painted<QDialog>>(state, [] { return new Painted<QDialog>(nullptr); });
}
BENCHMARK(BM_StockDialog)->Unit(benchmark::kMillisecond);

void BM_FileOptionsDialog(benchmark::State& state)
{
    using D = Painted<Zenfa::GUI::FileOptionsDialog>;
    showUntilPainted<D>(state, [] { return new D(nullptr, 0x1Fu); });
}
BENCHMARK(BM_FileOptionsDialog)->Unit(benchmark::kMillisecond);

void BM_PopupDialog(benchmark::State& state)
{
    using D = Painted<Zenfa::GUI::PopupDialog>;
    showUntilPainted<D>(state, [] { return new D(nullptr, false); });
}
BENCHMARK(BM_PopupDialog)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
