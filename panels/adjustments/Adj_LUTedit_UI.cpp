/*
 * Lets the user edit one LUT record in a dialog: its texts, file format, table sizes and the red,
 * green and blue curves. Init copies the record's tables into a working LUT, and curve edits pass
 * from the curve box through per-channel records into that working LUT. A half-second timer then
 * puts a fresh copy into the caller's record and emits DefferedUpdate, so the caller can follow
 * the edit live. OK stores the record through the LUT library, while every other way out gives the
 * original tables back. Init must follow construction, and the record it receives must outlive its
 * use here, since only a pointer is kept.
 */
#include "panels/adjustments/Adj_LUTedit_UI.h"

#include "application/ZenfaApplication.h"
#include "config/ProductInfo.h"
#include "document/lut/LUTLibrary.h"
#include "frame/Locations.h"
#include "frame/RoundHalfAwayExact.h"
#include "frame/SignalsBlocker.h"
#include "panels/adjustments/CurvesPanelModel.h"
#include "pixels/DataTypes.h"
#include "platform/Alert.h"
#include "styles/StyleIcons.h"
#include "widgets/CurvesWidget.h"
#include "widgets/GradientWidget.h"
#include "widgets/RangeGradientSlider.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace Zenfa::Document {

using Zenfa::GUI::CurvesWidget;
using Zenfa::GUI::GradientWidget;
using Zenfa::GUI::RangeGradientSlider;

// While a hook is unset, the LUTDialogs functions below fall back to the library's own instance,
// Qt's file dialogs and Platform::showAlert.
cLUTLibrary* LUTDialogHooks::library = nullptr;
LUTDialogHooks::OpenFiles LUTDialogHooks::openFiles;
LUTDialogHooks::SaveFile LUTDialogHooks::saveFile;
LUTDialogHooks::Alert LUTDialogHooks::alert;

namespace {

// The setting holds the path of a file, not of a folder; startFolder() cuts the file name off when
// it reads it.
const QString kLastPath = QStringLiteral("Filters/LastLUTsPath");
// Differences up to this size between the range slider's value and the one the curve box accepted
// count as equal, so the handle isn't moved for rounding noise.
constexpr float kEpsilon = 1e-6f;

// The slider position of a curve table size: four stretches, 2..1024 over the first half.
int curveSliderOf(int v)
{
    // The stretches meet at their borders: 2 gives 0, 1024 gives 1000, 2048 gives 1500, 4096 gives
    // 1750 and 16384 gives 2000, the slider's maximum. A change to one border has to be made in
    // curveSizeOf() too.
    double f;
    if (v <= 1024)
        f = double(v - 2) / 1022.0;
    else if (v <= 2048)
        f = 1.0 + double(v - 1024) / 1024.0 * 0.5;
    else if (v <= 4096)
        f = 1.5 + double(v - 2048) / 2048.0 * 0.25;
    else
        f = 1.75 + double(v - 4096) / 12288.0 * 0.25;
    return roundHalfAwayExact(1000.0 * f);
}

// The inverse of curveSliderOf(), except for rounding. Size 25 sits at position 23, but position
// 23 reads back as 26, so a slider moved by code must not write its size into the spin box.
int curveSizeOf(int p)
{
    // The factors are the inverse slopes of the four stretches: position 1250 gives 0.25 * 2048 +
    // 1024 = 1536. In the last stretch one slider step is about 49 entries, so exact sizes there
    // can only be typed.
    const double f = double(p) / 1000.0;
    double v;
    if (f <= 1.0)
        v = f * 1022.0 + 2.0;
    else if (f <= 1.5)
        v = (f - 1.0) * 2048.0 + 1024.0;
    else if (f <= 1.75)
        v = (f - 1.5) * 8192.0 + 2048.0;
    else
        v = (f - 1.75) * 49152.0 + 4096.0;
    return roundHalfAwayExact(v);
}

// Position is 100 * log2(n): 2 gives 100, 25 gives 464 and 129 gives 701. Rounding shifts the size
// by at most 0.35 percent, which is less than half a unit at 129, so each size from 2 to 129
// survives the way to the slider and back.
int gridSliderOf(int n)
{
    // The lower bound of 1 keeps the logarithm finite for zero and negative sizes.
    return roundHalfAwayExact(100.0 * std::log2(double(std::max(n, 1))));
}

// The labels are created without text; retranslate() fills them in.
QLabel* makeLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QLineEdit* makeLine(QWidget* parent, const char* name, int maxLength)
{
    auto* l = new QLineEdit(parent);
    l->setObjectName(QLatin1String(name));
    l->setMaxLength(maxLength);
    return l;
}

// The object name is more than a label here: the constructor connects the on_<name>_clicked slots
// by it.
QPushButton* makeButton(QWidget* parent, const char* name)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

bool isIdentity(const CurvesChannelData& r)
{
    return r.isIdentity();
}

// The end points' X of a spline record for the range slider: 0 and 1 without two points or for
// the identity line.
std::pair<float, float> endsOf(const CurvesChannelData* r)
{
    // A null pointer stands for a channel that has no record, which is the identity as well.
    if (!r || r->Points.size() < 2 || r->isIdentity())
        return {0.0f, 1.0f};
    return {r->Points.front().X, r->Points.back().X};
}

} // namespace

namespace LUTDialogs {

// The hook's library wins over the shared instance. on_btnSave_clicked() still checks the result
// for null.
cLUTLibrary* library()
{
    return LUTDialogHooks::library ? LUTDialogHooks::library : cLUTLibrary::Instance();
}

// Returns the index of the pressed button, which callers compare with their button list. The hook
// isn't told the default button.
int alert(Platform::AlertIcon icon, const QString& title, const QString& text, const QStringList& buttons,
          int defaultButton)
{
    if (LUTDialogHooks::alert)
        return LUTDialogHooks::alert(icon, title, text, buttons);
    return Platform::showAlert(icon, title, text, buttons, defaultButton);
}

// Returns the folder in which the file dialogs open, with forward slashes and one at the end,
// because callers append a file name directly. A remembered "/home/u/luts/a.cube" gives
// "/home/u/luts/".
QString startFolder()
{
    QString last;
    // Under a different application class the cast gives null, the remembered path stays empty and
    // the common documents folder is used.
    if (auto* app = qobject_cast<ZenfaApplication*>(QCoreApplication::instance()))
        last = app->settings(QString()).value(kLastPath).toString();
    QString folder = last.isEmpty() ? Locations::path(Locations::CommonDoc, QStringLiteral("/"))
                                    : QFileInfo(last).absolutePath();
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// Takes the full path of the chosen file; without a ZenfaApplication nothing is stored.
void rememberPath(const QString& path)
{
    if (auto* app = qobject_cast<ZenfaApplication*>(QCoreApplication::instance()))
        app->settings(QString()).setValue(kLastPath, path);
}

QStringList openFiles(QWidget* parent, const QString& caption, const QString& start, const QString& filter)
{
    if (LUTDialogHooks::openFiles)
        return LUTDialogHooks::openFiles(parent, caption, start, filter);
    return QFileDialog::getOpenFileNames(parent, caption, start, filter);
}

// Qt's dialog returns an empty string when the user cancels, so callers have to test for that
// before using the path.
QString saveFile(QWidget* parent, const QString& caption, const QString& start, const QString& filter)
{
    if (LUTDialogHooks::saveFile)
        return LUTDialogHooks::saveFile(parent, caption, start, filter);
    return QFileDialog::getSaveFileName(parent, caption, start, filter);
}

} // namespace LUTDialogs

// Mode 0 edits an existing LUT and any other value creates a new one; m_mode is reduced to 0 or 1
// so later code can compare it directly. The widgets exist only after buildForm(), so it has to
// run first.
Adj_LUTedit_UI::Adj_LUTedit_UI(int mode, QWidget* parent)
    : FileOptionsDialog(parent, 31), m_mode(mode ? 1 : 0)
{
    buildForm();
    // The file name can be typed only for a new LUT. When editing, the field is hidden but still
    // filled by Init(), because CheckedName() reads it for "Save to file".
    wPresetName->setVisible(m_mode == 1);
    Zenfa::Style::setShape(tabWidget, "BorderOver");
    tabWidget->setCurrentWidget(tabCube);
    // OnFormatChanged() hides the curve size controls for ".3dl" while this label stays; the fixed
    // height keeps the row as tall as it was with the spin box.
    label_1D->setFixedHeight(sboxCurveSize->sizeHint().height());

    // The quality steps, in ascending order because the search in setGridControls() relies on it.
    // From the second entry on, the real cube dimension is one more than the number given here, so
    // "Normal" means 25.
    const struct {
        const char* text;
        int data;
    } grid[] = {{QT_TRANSLATE_NOOP("Adj_LUTedit_UIClass", "Minimum"), 2},
                {QT_TRANSLATE_NOOP("Adj_LUTedit_UIClass", "Very Low"), 8},
                {QT_TRANSLATE_NOOP("Adj_LUTedit_UIClass", "Low"), 16},
                {QT_TRANSLATE_NOOP("Adj_LUTedit_UIClass", "Normal"), 24},
                {QT_TRANSLATE_NOOP("Adj_LUTedit_UIClass", "Middle"), 32},
                {QT_TRANSLATE_NOOP("Adj_LUTedit_UIClass", "High"), 64},
                {QT_TRANSLATE_NOOP("Adj_LUTedit_UIClass", "Maximum"), 128}};
    for (const auto& g : grid)
        cboxGridList->addItem(QCoreApplication::translate("Adj_LUTedit_UIClass", g.text), g.data);
    // The number is the code kept in the LUT's Format field. The text has to begin with the file
    // extension followed by a space or nothing, since extension() takes its first word.
    cboxFormat->addItem(QStringLiteral(".3dl"), 1);
    cboxFormat->addItem(QStringLiteral(".cube (IRIDAS)"), 2);
    cboxFormat->addItem(QStringLiteral(".cube (Resolve)"), 3);
    cboxFormat->setCurrentIndex(0);
    for (const char* s : {"HSV", "YUV", "Lab"})
        cboxCSpace->addItem(QLatin1String(s));
    for (int n : {4, 6, 8, 12, 16, 20, 24, 32})
        cboxGridHue->addItem(QString::number(n), n);
    cboxGridHue->setCurrentIndex(2);
    // The ranges are set before the signals are connected, because raising a minimum above the
    // current value changes that value and would run the handlers.
    sboxCurveSize->setRange(2, 16384);
    sldrCurveSize->setRange(0, 2000);
    sboxGridSize->setRange(2, 129);
    // These limits are gridSliderOf(2) and gridSliderOf(129), matching the spin box's range.
    sldrGridSize->setRange(100, 701);
    sboxGridSat->setRange(3, 12);
    sboxGridSat->setValue(6);

    // Spin box and slider follow each other with the receiver's signals blocked. Otherwise a typed
    // 25 would move the slider to 23, which would write 26 back into the spin box.
    connect(sboxCurveSize, QOverload<int>::of(&QSpinBox::valueChanged), this,
            [this](int v) { setCurveSizeSlider(v); });
    connect(sldrCurveSize, &QSlider::valueChanged, this, [this](int p) {
        const int v = curveSizeOf(p);
        if (sboxCurveSize->value() != v) {
            const Zenfa::SignalsBlocker b(sboxCurveSize);
            sboxCurveSize->setValue(v);
        }
    });
    connect(sboxGridSize, QOverload<int>::of(&QSpinBox::valueChanged), this,
            [this](int n) { setGridControls(n, true, true); });
    connect(sldrGridSize, &QSlider::valueChanged, this, [this](int p) {
        // The inverse of gridSliderOf(): position 465 gives 2^4.65, about 25.1, so 25.
        const int n = roundHalfAwayExact(std::pow(2.0, double(p) / 100.0));
        if (sboxGridSize->value() != n) {
            const Zenfa::SignalsBlocker b(sboxGridSize);
            sboxGridSize->setValue(n);
        }
        // The slider itself is left alone: recomputing it from the rounded size would pull the
        // handle from 465 back to 464 during the drag.
        setGridControls(n, false, true);
    });
    // The activated signal comes only from a choice by the user, so setGridControls() can select
    // an entry without ending up here.
    connect(cboxGridList, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
        if (i < 0)
            return;
        const int d = cboxGridList->itemData(i).toInt();
        // "Minimum" keeps its 2, the others get one more: 8 gives 9 and 128 gives 129.
        const int n = i >= 1 ? d + 1 : d;
        if (sboxGridSize->value() != n) {
            const Zenfa::SignalsBlocker b(sboxGridSize);
            sboxGridSize->setValue(n);
        }
        setGridControls(n, true, false);
    });
    connect(cboxFormat, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int i) { OnFormatChanged(i, true); });
    // The clicked signal isn't sent by setChecked(), so OnCubeDataChanged() may correct the boxes
    // without calling itself again. The first argument tells it which box the user pressed.
    connect(radio1D, &QCheckBox::clicked, this, [this] { OnCubeDataChanged(true, true); });
    connect(radio3D, &QCheckBox::clicked, this, [this] { OnCubeDataChanged(false, true); });

    // The three curves, red, green and blue.
    for (int id = 2; id <= 4; ++id) {
        // The combo box entry carries the channel id and m_curveOf maps that id to the index the
        // curve box handed out; the two numbers must not be mixed up.
        cbChannel->addItem(QLatin1String(DataStorage::channelIdName(std::uint32_t(id))), id);
        m_curveOf[id] = curveBox->AddCurve(ChannelColor(id, 1.0), false);
    }
    curveBox->SetMarkerShape(2);
    // Connected after the channels were added, because the first addItem() already changes the
    // current index from -1 to 0.
    connect(cbChannel, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &Adj_LUTedit_UI::OnChannelsChanged);
    connect(curveBox, &CurvesWidget::ChangedByMouse, this, &Adj_LUTedit_UI::OnCurveBoxChanged);
    connect(curveBox, &CurvesWidget::Resized, this, &Adj_LUTedit_UI::OnCurveBoxUpdateBackground);
    connect(slRange, &RangeGradientSlider::valueChanged, this, &Adj_LUTedit_UI::OnCurvesSliderChanged);

    // Each edit restarts the timer, so a drag is published once, half a second after its last
    // change, and not for every mouse move.
    m_timer.setSingleShot(true);
    m_timer.setInterval(500);
    connect(&m_timer, &QTimer::timeout, this, &Adj_LUTedit_UI::OnDefferedUpdate);
    // Connects slots such as on_btnSave_clicked() by object name. It has to run after buildForm(),
    // and renaming a button there without its slot leaves the button dead with no compile error.
    QMetaObject::connectSlotsByName(this);
}

Adj_LUTedit_UI::~Adj_LUTedit_UI() = default;

// Creates the widgets and stores them in members; Qt's parent links own them, so nothing here is
// deleted by hand. Texts, ranges and signal connections are added afterwards.
void Adj_LUTedit_UI::buildForm()
{
    setObjectName(QStringLiteral("Adj_LUTedit_UIClass"));
    resize(501, 550);
    auto* top = new QVBoxLayout(this);
    top->setObjectName(QStringLiteral("verticalLayout_under"));
    top->setSpacing(6);
    top->setContentsMargins(1, 6, 0, 0);

    wPresetName = new QWidget(this);
    wPresetName->setObjectName(QStringLiteral("wPresetName"));
    auto* nameRow = new QHBoxLayout(wPresetName);
    nameRow->setContentsMargins(6, 0, 6, 0);
    label_6 = makeLabel(wPresetName, "label_6");
    nameRow->addWidget(label_6);
    lineFName = makeLine(wPresetName, "lineFName", 100);
    nameRow->addWidget(lineFName);
    top->addWidget(wPresetName);

    wPresetFormat = new QWidget(this);
    wPresetFormat->setObjectName(QStringLiteral("wPresetFormat"));
    auto* g3 = new QGridLayout(wPresetFormat);
    g3->setObjectName(QStringLiteral("gridLayout_3"));
    g3->setContentsMargins(6, 0, 6, 0);
    label_8 = makeLabel(wPresetFormat, "label_8");
    g3->addWidget(label_8, 0, 0);
    lineTitle = makeLine(wPresetFormat, "lineTitle", 200);
    g3->addWidget(lineTitle, 0, 1, 1, 3);
    label_7 = makeLabel(wPresetFormat, "label_7");
    g3->addWidget(label_7, 1, 0);
    cboxFormat = new QComboBox(wPresetFormat);
    cboxFormat->setObjectName(QStringLiteral("cboxFormat"));
    g3->addWidget(cboxFormat, 1, 1);
    // The expanding spacer takes the free width and pushes the table check boxes to the right
    // edge.
    g3->addItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    wCubeDataset = new QWidget(wPresetFormat);
    wCubeDataset->setObjectName(QStringLiteral("wCubeDataset"));
    auto* ds = new QHBoxLayout(wCubeDataset);
    ds->setContentsMargins(0, 0, 0, 0);
    // These two are check boxes despite their names, since a LUT may hold both curves and a cube.
    // OnCubeDataChanged() enforces the exclusive choice where a format needs it.
    radio1D = new QCheckBox(wCubeDataset);
    radio1D->setObjectName(QStringLiteral("radio1D"));
    ds->addWidget(radio1D);
    radio3D = new QCheckBox(wCubeDataset);
    radio3D->setObjectName(QStringLiteral("radio3D"));
    ds->addWidget(radio3D);
    g3->addWidget(wCubeDataset, 1, 3);
    label_4 = makeLabel(wPresetFormat, "label_4");
    g3->addWidget(label_4, 2, 0, Qt::AlignTop);
    auto* g4 = new QGridLayout;
    g4->setObjectName(QStringLiteral("gridLayout_4"));
    label_1D = makeLabel(wPresetFormat, "label_1D");
    g4->addWidget(label_1D, 0, 0);
    sboxCurveSize = new QSpinBox(wPresetFormat);
    sboxCurveSize->setObjectName(QStringLiteral("sboxCurveSize"));
    g4->addWidget(sboxCurveSize, 0, 1);
    sldrCurveSize = new QSlider(Qt::Horizontal, wPresetFormat);
    sldrCurveSize->setObjectName(QStringLiteral("sldrCurveSize"));
    g4->addWidget(sldrCurveSize, 0, 2, 1, 2);
    label_1D_size = makeLabel(wPresetFormat, "label_1D_size");
    g4->addWidget(label_1D_size, 0, 4);
    label_3D = makeLabel(wPresetFormat, "label_3D");
    g4->addWidget(label_3D, 1, 0);
    sboxGridSize = new QSpinBox(wPresetFormat);
    sboxGridSize->setObjectName(QStringLiteral("sboxGridSize"));
    g4->addWidget(sboxGridSize, 1, 1);
    cboxGridList = new QComboBox(wPresetFormat);
    cboxGridList->setObjectName(QStringLiteral("cboxGridList"));
    g4->addWidget(cboxGridList, 1, 2);
    sldrGridSize = new QSlider(Qt::Horizontal, wPresetFormat);
    sldrGridSize->setObjectName(QStringLiteral("sldrGridSize"));
    sldrGridSize->setMinimumWidth(100);
    g4->addWidget(sldrGridSize, 1, 3);
    label_3D_size = makeLabel(wPresetFormat, "label_3D_size");
    g4->addWidget(label_3D_size, 1, 4);
    g3->addLayout(g4, 2, 1, 1, 3);
    top->addWidget(wPresetFormat);

    tabWidget = new QTabWidget(this);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    tabWidget->setMinimumWidth(500);

    // Created without a parent; addTab() makes the tab widget its owner. The same goes for the
    // other two pages.
    tabCurves = new QWidget;
    tabCurves->setObjectName(QStringLiteral("tabCurves"));
    auto* curvesRow = new QHBoxLayout(tabCurves);
    auto* editor = new QGridLayout;
    editor->setHorizontalSpacing(0);
    editor->setVerticalSpacing(3);
    frame = new GradientWidget(tabCurves);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    frame->setMinimumSize(8, 0);
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Plain);
    editor->addWidget(frame, 0, 0);
    curveBox = new CurvesWidget(tabCurves);
    curveBox->setObjectName(QStringLiteral("curveBox"));
    curveBox->setMinimumSize(256, 256);
    curveBox->setFrameShape(QFrame::Panel);
    curveBox->setFrameShadow(QFrame::Plain);
    editor->addWidget(curveBox, 0, 1);
    slRange = new RangeGradientSlider(tabCurves);
    slRange->setObjectName(QStringLiteral("slRange"));
    slRange->setMinimumHeight(13);
    editor->addWidget(slRange, 1, 1);
    curvesRow->addLayout(editor);
    auto* side = new QVBoxLayout;
    checkAllChannels = new QCheckBox(tabCurves);
    checkAllChannels->setObjectName(QStringLiteral("checkAllChannels"));
    side->addWidget(checkAllChannels);
    label_5 = makeLabel(tabCurves, "label_5");
    side->addWidget(label_5);
    cbChannel = new QComboBox(tabCurves);
    cbChannel->setObjectName(QStringLiteral("cbChannel"));
    side->addWidget(cbChannel);
    side->addStretch();
    btnReset1D = makeButton(tabCurves, "btnReset1D");
    side->addWidget(btnReset1D);
    btnRestore1D = makeButton(tabCurves, "btnRestore1D");
    side->addWidget(btnRestore1D);
    curvesRow->addLayout(side);
    tabWidget->addTab(tabCurves, QString());

    tabCube = new QWidget;
    tabCube->setObjectName(QStringLiteral("tabCube"));
    auto* cubeRow = new QHBoxLayout(tabCube);
    frame_2 = new QFrame(tabCube);
    frame_2->setObjectName(QStringLiteral("frame_2"));
    frame_2->setMinimumSize(350, 350);
    cubeRow->addWidget(frame_2);
    auto* cubeSide = new QVBoxLayout;
    auto* cubeGrid = new QGridLayout;
    label = makeLabel(tabCube, "label");
    cubeGrid->addWidget(label, 0, 0);
    cboxCSpace = new QComboBox(tabCube);
    cboxCSpace->setObjectName(QStringLiteral("cboxCSpace"));
    cubeGrid->addWidget(cboxCSpace, 0, 1);
    label_2 = makeLabel(tabCube, "label_2");
    cubeGrid->addWidget(label_2, 1, 0);
    cboxGridHue = new QComboBox(tabCube);
    cboxGridHue->setObjectName(QStringLiteral("cboxGridHue"));
    cubeGrid->addWidget(cboxGridHue, 1, 1);
    label_3 = makeLabel(tabCube, "label_3");
    cubeGrid->addWidget(label_3, 2, 0);
    sboxGridSat = new QSpinBox(tabCube);
    sboxGridSat->setObjectName(QStringLiteral("sboxGridSat"));
    cubeGrid->addWidget(sboxGridSat, 2, 1);
    cubeSide->addLayout(cubeGrid);
    cubeSide->addStretch();
    btnReset3D = makeButton(tabCube, "btnReset3D");
    cubeSide->addWidget(btnReset3D);
    btnRestore3D = makeButton(tabCube, "btnRestore3D");
    cubeSide->addWidget(btnRestore3D);
    cubeRow->addLayout(cubeSide);
    tabWidget->addTab(tabCube, QString());

    tabTextes = new QWidget;
    tabTextes->setObjectName(QStringLiteral("tabTextes"));
    auto* texts = new QGridLayout(tabTextes);
    label_11 = makeLabel(tabTextes, "label_11");
    texts->addWidget(label_11, 0, 0, Qt::AlignTop);
    textComment = new QPlainTextEdit(tabTextes);
    textComment->setObjectName(QStringLiteral("textComment"));
    textComment->setFixedHeight(110);
    textComment->setLineWrapMode(QPlainTextEdit::NoWrap);
    texts->addWidget(textComment, 0, 1);
    label_9 = makeLabel(tabTextes, "label_9");
    texts->addWidget(label_9, 1, 0);
    lineCopyrt = makeLine(tabTextes, "lineCopyrt", 200);
    texts->addWidget(lineCopyrt, 1, 1);
    label_10 = makeLabel(tabTextes, "label_10");
    texts->addWidget(label_10, 2, 0);
    lineCreated = makeLine(tabTextes, "lineCreated", 200);
    texts->addWidget(lineCreated, 2, 1);
    texts->setRowStretch(3, 1);
    tabWidget->addTab(tabTextes, QString());
    top->addWidget(tabWidget);

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("hboxLayout"));
    buttons->setContentsMargins(6, 0, 6, 6);
    btnSaveAs = makeButton(this, "btnSaveAs");
    buttons->addWidget(btnSaveAs);
    buttons->addStretch();
    btnSave = makeButton(this, "btnSave");
    // Enter presses OK unless the focused widget uses the key itself.
    btnSave->setDefault(true);
    buttons->addWidget(btnSave);
    btnCancel = makeButton(this, "btnCancel");
    buttons->addWidget(btnCancel);
    top->addLayout(buttons);

    setTabOrder(lineFName, tabWidget);
    setTabOrder(tabWidget, cboxCSpace);
    setTabOrder(cboxCSpace, cboxGridHue);
    setTabOrder(cboxGridHue, sboxGridSat);
    // Has to come after the last widget and the last addTab(), because retranslate() uses the
    // labels and buttons without null checks and looks the tabs up by page.
    retranslate();
    AddTitleBarMargin(top, 0x20);
}

// Sets the texts only and touches no data, so it can run again for another language once the form
// is built. The window title is the plain one; Init() adds the LUT's name to it.
void Adj_LUTedit_UI::retranslate()
{
    setWindowTitle(QCoreApplication::translate("Adj_LUTedit_UIClass", "LUT Editor"));
    label_6->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "File name:"));
    label_8->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "Title"));
    label_7->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "Format"));
    radio1D->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "1D Curves"));
    radio3D->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "3D Cube"));
    label_4->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "Quality"));
    label_1D->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "1D:"));
    label_1D_size->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "Curve table size"));
    label_3D->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "3D:"));
    label_3D_size->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "Cube dimension"));
    // The tab is found through its page, so reordering the pages doesn't mix up the captions.
    tabWidget->setTabText(tabWidget->indexOf(tabCurves),
                          QCoreApplication::translate("Adj_LUTedit_UIClass", "1D Curves"));
    tabWidget->setTabText(tabWidget->indexOf(tabCube),
                          QCoreApplication::translate("Adj_LUTedit_UIClass", "3D Cube"));
    tabWidget->setTabText(tabWidget->indexOf(tabTextes),
                          QCoreApplication::translate("Adj_LUTedit_UIClass", "Information"));
    checkAllChannels->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "All channels"));
    label_5->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "Channel"));
    btnReset1D->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "To null"));
    btnReset1D->setToolTip(QCoreApplication::translate("Adj_LUTedit_UIClass", "Reset to null data"));
    btnRestore1D->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "Restore"));
    btnRestore1D->setToolTip(QCoreApplication::translate("Adj_LUTedit_UIClass", "Restore of source data"));
    label->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "Space"));
    label_2->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "Sectors"));
    label_3->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "Circles"));
    btnReset3D->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "To null"));
    btnReset3D->setToolTip(
        QCoreApplication::translate("Adj_LUTedit_UIClass", "Reset to null data (on current tab)"));
    btnRestore3D->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "Restore"));
    btnRestore3D->setToolTip(
        QCoreApplication::translate("Adj_LUTedit_UIClass", "Restore of source data (on current tab)"));
    label_11->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "Comments"));
    label_9->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "Copyright"));
    label_10->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "Created by"));
    btnSaveAs->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "Save to file"));
    btnSaveAs->setToolTip(QCoreApplication::translate("Adj_LUTedit_UIClass", "Save to specified file"));
    btnSave->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "OK"));
    btnSave->setToolTip(QCoreApplication::translate("Adj_LUTedit_UIClass", "Save to user preset and exit"));
    btnCancel->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "Cancel"));
}

// Returns the curve box's index for a channel id, or -1 when the channel has no curve.
int Adj_LUTedit_UI::curveOf(int id) const
{
    const auto it = m_curveOf.find(id);
    return it == m_curveOf.end() ? -1 : it->second;
}

// 1 is ".3dl", 2 and 3 are the two ".cube" kinds; with no entry selected the result is 0.
int Adj_LUTedit_UI::formatCode() const
{
    return cboxFormat->currentData().toInt();
}

// Moves only the slider. Its signal stays blocked because positions are coarser than sizes and
// would change the number the user typed.
void Adj_LUTedit_UI::setCurveSizeSlider(int v)
{
    const int p = curveSliderOf(v);
    if (sldrCurveSize->value() != p) {
        const Zenfa::SignalsBlocker b(sldrCurveSize);
        sldrCurveSize->setValue(p);
    }
}

// Brings the other cube size controls in line with n. The caller clears the flag of the control
// the user is working on, so that it isn't moved under the mouse.
void Adj_LUTedit_UI::setGridControls(int n, bool slider, bool quality)
{
    if (slider) {
        const int p = gridSliderOf(n);
        if (sldrGridSize->value() != p) {
            const Zenfa::SignalsBlocker b(sldrGridSize);
            sldrGridSize->setValue(p);
        }
    }
    if (!quality)
        return;
    // Stays chosen when the loop finds nothing, which happens for sizes above the largest step.
    int chosen = cboxGridList->count() - 1;
    for (int i = 0; i < cboxGridList->count(); ++i) {
        const int d = cboxGridList->itemData(i).toInt();
        // Accepts the step's number itself and one more, as dimensions are usually one above it:
        // both 24 and 25 select "Normal".
        if (d == n || d == n - 1) {
            chosen = i;
            break;
        }
        // A size between two steps falls to the lower one: 20 passes 16, stops at 24 and selects
        // "Low". The bound of 0 covers sizes below the first step.
        if (d > n) {
            chosen = std::max(i - 1, 0);
            break;
        }
    }
    if (cboxGridList->currentIndex() != chosen) {
        const Zenfa::SignalsBlocker b(cboxGridList);
        cboxGridList->setCurrentIndex(chosen);
    }
}

// Loads the record into the dialog. The pointer is kept and the record is changed while the dialog
// is open. With a null record nothing is set, and the slots that need it return early.
void Adj_LUTedit_UI::Init(Adjustment_LUT3D::sParams* record, const DataStorage::PixelPlane& preview)
{
    if (!record)
        return;
    QString name;
    if (m_mode == 0) {
        name = record->Name;
        // A leading point marks a built-in LUT. It is shown without the point and can't be saved
        // over, so OK is disabled, while "Save to file" remains available.
        m_mayOverwrite = !name.startsWith(QLatin1Char('.'));
        if (!m_mayOverwrite)
            name = name.mid(1);
    } else {
        name = QStringLiteral("Untitled.3dl");
        m_mayOverwrite = true;
    }
    btnSave->setEnabled(m_mayOverwrite);
    // The tables from before the edit, used by reject() and "Restore". Edits go to m_working, so
    // this object must never be written to.
    m_source = record->Lut;
    m_working = std::make_shared<cLUT_1D3_3D>();
    m_preview = std::make_shared<cLUT_1D3_3D>();
    m_record = record;
    setWindowTitle(QCoreApplication::translate("Adj_LUTedit_UIClass", "LUT Editor") + QStringLiteral(" - ") +
                   (m_mode == 0 ? name : QCoreApplication::translate("Adj_LUTedit_UIClass", "Creating")));
    lineFName->setText(name);

    if (m_mode == 0) {
        // A record without tables is edited as an empty LUT.
        if (m_source)
            *m_working = *m_source;
        lineTitle->setText(record->Title);
        textComment->setPlainText(record->Comments.join(QLatin1Char('\n')));
        lineCopyrt->setText(record->Copyright);
        lineCreated->setText(record->Author);
        // A LUT without curves still needs a size in case the user draws some: 25 for ".3dl", 1024
        // for the others.
        sboxCurveSize->setValue(m_working->CurveSize > 0 ? m_working->CurveSize
                                : m_working->Format == 1 ? 25
                                                         : 1024);
        sboxGridSize->setValue(m_working->CubeSize() > 0 ? m_working->CubeSize() : 25);
        // An unknown format code isn't found, gives -1 and falls back to the first entry, ".3dl".
        const int index = std::max(cboxFormat->findData(m_working->Format), 0);
        {
            // Blocked so that the connected handler doesn't run with the old check boxes and start
            // the timer. OnFormatChanged() is called once below instead, without publishing.
            const Zenfa::SignalsBlocker b(cboxFormat);
            cboxFormat->setCurrentIndex(index);
        }
        radio1D->setChecked(m_working->CurveSize > 0);
        radio3D->setChecked(m_working->CubeSize() > 0);
        OnFormatChanged(index, false);
    } else {
        lineTitle->clear();
        textComment->clear();
        lineCopyrt->clear();
        lineCreated->setText(Zenfa::makerName() + QLatin1Char(' ') + productName());
        // With the name "Untitled.3dl" set above, a new LUT starts as format 1 with curve size 25
        // and cube dimension 25.
        const bool isCube = name.endsWith(QLatin1String(".cube"), Qt::CaseInsensitive);
        sboxCurveSize->setValue(isCube ? 1024 : 25);
        sboxGridSize->setValue(25);
        const int index = std::max(cboxFormat->findData(isCube ? 3 : 1), 0);
        {
            const Zenfa::SignalsBlocker b(cboxFormat);
            cboxFormat->setCurrentIndex(index);
        }
        // A new LUT starts with the cube alone, which OnCubeDataChanged() turns into Tables = 2.
        radio1D->setChecked(false);
        radio3D->setChecked(true);
        OnFormatChanged(index, false);
    }
    // A spin box sends no signal when its new value equals the old one, so the sliders and the
    // quality list are aligned here in any case.
    setCurveSizeSlider(sboxCurveSize->value());
    setGridControls(sboxGridSize->value(), true, true);
    // The plane is captured by value, as the caller's reference may be gone when the event loop
    // runs the call. Passing this as context cancels the call if the dialog is destroyed first.
    const DataStorage::PixelPlane plane(preview);
    QTimer::singleShot(0, this, [this, plane] { deferredStart(plane); });
}

// The slower part of the start, run from the event loop with input disabled. The order matters:
// the records feed the curve box, and the histograms have to be ready before the background is
// drawn from them.
void Adj_LUTedit_UI::deferredStart(const DataStorage::PixelPlane& preview)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    CurvesFromLUT();
    SyncCurveBox();
    // A preview without channels means there is no image, so the histograms are emptied instead of
    // keeping earlier ones.
    if (preview.channels() == 0)
        m_histograms.Clear();
    else
        m_histograms.Compute(preview, preview.channels(0x1FFEu));
    UpdateCurveBackground();
    setEnabled(true);
    QApplication::restoreOverrideCursor();
    // A new LUT is published at once, so the record shows the empty LUT and not the tables it had
    // before. In edit mode the record stays untouched until the first change.
    if (m_mode == 1)
        OnDefferedUpdate();
}

// Adapts the controls to a format entry. Callers that only set the dialog up pass doEmit as false,
// so that opening it doesn't count as an edit.
void Adj_LUTedit_UI::OnFormatChanged(int idx, bool doEmit)
{
    const int code = cboxFormat->itemData(idx).toInt();
    const bool mesh = code == 1;
    sboxCurveSize->setVisible(!mesh);
    sldrCurveSize->setVisible(!mesh);
    wCubeDataset->setVisible(!mesh);
    // A ".3dl" LUT is edited with the same curve for all three channels, so the box is ticked and
    // locked. Changing to another format unlocks it but leaves it ticked.
    if (mesh)
        checkAllChannels->setChecked(true);
    checkAllChannels->setEnabled(!mesh);
    // With both tables ticked and a change to format 2, the first argument decides which one
    // survives: 1D stays when it is ticked.
    OnCubeDataChanged(radio1D->isChecked(), doEmit);
}

// Keeps the table check boxes valid for the format, then enables the matching controls and tabs
// and records the choice in m_working. btn1D says that the 1D box was pressed, or is preferred.
void Adj_LUTedit_UI::OnCubeDataChanged(bool btn1D, bool doEmit)
{
    const int code = formatCode();
    bool c1 = radio1D->isChecked();
    bool c3 = radio3D->isChecked();
    if (code != 1) {
        // At least one table has to remain. Unticking 1D while 3D is off ticks 3D, and the other
        // way round.
        if (!c1 && !c3)
            (btn1D ? radio3D : radio1D)->setChecked(true);
        // Format 2 holds either curves or a cube. The box just pressed keeps its tick and the
        // other one loses it.
        if (code == 2 && radio1D->isChecked() && radio3D->isChecked())
            (btn1D ? radio3D : radio1D)->setChecked(false);
        // Read again, because the two rules above may have changed the boxes.
        c1 = radio1D->isChecked();
        c3 = radio3D->isChecked();
    }
    // Only format 2 locks a stage. The other formats keep the controls of both stages open
    // whatever is ticked.
    const bool en1D = code != 2 || c1;
    const bool en3D = code != 2 || c3;
    for (QWidget* w : {static_cast<QWidget*>(label_1D), static_cast<QWidget*>(sboxCurveSize),
                       static_cast<QWidget*>(sldrCurveSize), static_cast<QWidget*>(label_1D_size)})
        w->setEnabled(en1D);
    for (QWidget* w : {static_cast<QWidget*>(label_3D), static_cast<QWidget*>(sboxGridSize),
                       static_cast<QWidget*>(cboxGridList), static_cast<QWidget*>(sldrGridSize),
                       static_cast<QWidget*>(label_3D_size)})
        w->setEnabled(en3D);
    const int curvesTab = tabWidget->indexOf(tabCurves);
    const int cubeTab = tabWidget->indexOf(tabCube);
    // The tab bar moves off a disabled current tab by itself, to the next one: the other stage's
    // tab is enabled and made current first.
    if (en1D)
        tabWidget->setTabEnabled(curvesTab, true);
    if (en3D)
        tabWidget->setTabEnabled(cubeTab, true);
    // Format 2 has exactly one box ticked at this point, so when one tab is to be disabled the
    // other has already been enabled and can be made current.
    const int current = tabWidget->currentIndex();
    if (current == curvesTab && !en1D)
        tabWidget->setCurrentIndex(cubeTab);
    else if (current == cubeTab && !en3D)
        tabWidget->setCurrentIndex(curvesTab);
    tabWidget->setTabEnabled(curvesTab, en1D);
    tabWidget->setTabEnabled(cubeTab, en3D);
    // Before Init() there is no LUT to write to, only controls to arrange.
    if (!m_working)
        return;
    // A bit set: 1 for curves, 2 for the cube, 3 for both.
    const int tables = int(c1) + 2 * int(c3);
    // Compared before the new value is stored; only a changed set of tables starts the timer.
    const bool changed = m_working->Tables != tables;
    m_working->Format = code;
    m_working->Tables = tables;
    if (changed && doEmit)
        m_timer.start();
}

// Rebuilds the per-channel curve records from the working LUT's tables. Without a red table no
// records remain, and a missing record means the identity.
void Adj_LUTedit_UI::CurvesFromLUT()
{
    m_records.clear();
    if (!m_working || m_working->CurveR.empty())
        return;
    const cLUT_1D3_3D& l = *m_working;
    // The lengths are compared first, so that the loop never reads past the end of a shorter green
    // or blue table.
    bool equal = l.CurveG.size() == l.CurveR.size() && l.CurveB.size() == l.CurveR.size();
    for (std::size_t i = 0; equal && i < l.CurveR.size(); ++i)
        equal = l.CurveR[i] == l.CurveG[i] && l.CurveR[i] == l.CurveB[i];
    // Equal tables turn on "All channels", so the next edit goes on changing the three curves
    // together.
    checkAllChannels->setChecked(equal);
    if (equal) {
        const std::vector<CurvePoint> points =
            CurvePointsFromTable(l.CurveR, l.CurveScale[0], l.CurveOffset[0]);
        // The point reduction is done once and shared by ids 2 to 4. The records are in spline
        // mode and their pen table is empty.
        for (int id = 2; id <= 4; ++id)
            m_records[id] = CurvesChannelData{true, points, {}};
        return;
    }
    const std::vector<float>* curves[3] = {&l.CurveR, &l.CurveG, &l.CurveB};
    for (int c = 0; c < 3; ++c)
        m_records[2 + c] =
            CurvesChannelData{true, CurvePointsFromTable(*curves[c], l.CurveScale[c], l.CurveOffset[c]), {}};
}

// Shows the records in the curve box. Signals are blocked so that filling the box isn't taken for
// an edit by the user.
void Adj_LUTedit_UI::SyncCurveBox()
{
    {
        const Zenfa::SignalsBlocker blocker(curveBox);
        // Stands in for channels without a record. It is declared outside the loop because r may
        // refer to it.
        const CurvesChannelData none;
        for (int id = 2; id <= 4; ++id) {
            const int i = curveOf(id);
            const auto it = m_records.find(id);
            const CurvesChannelData& r = it == m_records.end() ? none : it->second;
            // A pen record without values is the identity: shown as the line, since the editor
            // never takes an empty table.
            if (!r.SplineMode && !r.PenCurve.empty()) {
                curveBox->SetCurveMode(i, 1);
                curveBox->SetCurveTable(i, r.PenCurve);
            } else {
                curveBox->SetCurveMode(i, 0);
                // An empty point list asks for the straight line, used here for channels that have
                // no spline record.
                curveBox->SetCurvePoints(i, r.SplineMode ? r.Points : std::vector<CurvePoint>());
            }
            curveBox->SetCurveChanged(i, !isIdentity(r));
            if (id == m_channel)
                curveBox->SetActiveCurve(i);
        }
    }
    SyncChannelControls();
}

// Matches the channel list and the range slider to m_channel; the signals of both are blocked,
// since their handlers would change the channel or the curve.
void Adj_LUTedit_UI::SyncChannelControls()
{
    {
        const Zenfa::SignalsBlocker b(cbChannel);
        const int found = cbChannel->findData(m_channel);
        cbChannel->setCurrentIndex(found < 0 ? 0 : found);
    }
    const auto it = m_records.find(m_channel);
    const CurvesChannelData* r = it == m_records.end() ? nullptr : &it->second;
    const bool spline = !r || r->SplineMode;
    {
        const Zenfa::SignalsBlocker b(slRange);
        // A pen curve has no end points to move, so the slider loses its handles and is disabled.
        if (!spline) {
            slRange->SetValues({});
        } else {
            const auto [first, last] = endsOf(r);
            // Two existing handles are only moved. A full SetValues() is needed when the count
            // differs, for instance after a pen curve removed them.
            if (slRange->Count() == 2) {
                slRange->SetValue(0, false, first);
                slRange->SetValue(1, false, last);
            } else {
                slRange->SetValues({first, last});
            }
        }
    }
    slRange->setEnabled(spline);
    slRange->SetColors(Qt::black, Qt::white);
}

// Draws the current channel's histogram at the size inside the frame. If the frame leaves no room,
// an empty picture is set instead.
void Adj_LUTedit_UI::UpdateCurveBackground()
{
    const int fw = curveBox->frameWidth();
    const QSize size(curveBox->width() - 2 * fw, curveBox->height() - 2 * fw);
    const QImage picture = size.isEmpty()
                               ? QImage()
                               : m_histograms.Picture(m_channel, size, ChannelColor(m_channel, 0.3), false);
    curveBox->SetBackground(QPixmap::fromImage(picture));
}

void Adj_LUTedit_UI::OnCurveBoxUpdateBackground()
{
    // Pictures already drawn have the old size, so they are dropped before a new one is requested.
    m_histograms.DropPictures();
    UpdateCurveBackground();
}

// Index -1 means no selection and is ignored. m_channel is set first because both calls below read
// it.
void Adj_LUTedit_UI::OnChannelsChanged(int index)
{
    if (index < 0)
        return;
    m_channel = cbChannel->itemData(index).toInt();
    UpdateCurveBackground();
    SyncCurveBox();
}

// Takes the curve from the box into its record, then samples the records into the working LUT.
// Curves other than the current channel's are ignored, as are calls before Init().
void Adj_LUTedit_UI::OnCurveBoxChanged(int curve)
{
    if (m_channel == -1 || curveOf(m_channel) != curve || !m_working)
        return;
    CurvesChannelData& record = m_records[m_channel];
    if (!record.SplineMode) {
        curveBox->GetCurveTable(curve, record.PenCurve);
    } else {
        record.Points = curveBox->GetCurve(curve)->points;
        const Zenfa::SignalsBlocker b(slRange);
        const auto [first, last] = endsOf(&record);
        // Only handles that exist are moved here; creating them is the task of
        // SyncChannelControls().
        if (slRange->Count() == 2) {
            slRange->SetValue(0, false, first);
            slRange->SetValue(1, false, last);
        }
    }
    if (checkAllChannels->isChecked()) {
        // The whole record is copied, so the other channels take over the mode as well as the
        // points or pen table. SyncCurveBox() then shows them.
        const CurvesChannelData copy = record;
        for (int id = 2; id <= 4; ++id)
            if (id != m_channel)
                m_records[id] = copy;
        SyncCurveBox();
    }
    // Identity records are dropped, so an empty map means that there are no curves, which is what
    // on_btnReset1D_clicked() tests. The reference named record may be dead after this loop.
    for (auto it = m_records.begin(); it != m_records.end();)
        it = it->second.isIdentity() ? m_records.erase(it) : std::next(it);
    // ".3dl" has no curve size of its own in this dialog, so its curves are sampled with the cube
    // dimension, for example 25 values.
    const int n = formatCode() == 1 ? sboxGridSize->value() : sboxCurveSize->value();
    CurvesIntoLUT(m_records, n, *m_working);
    // So far only m_working has changed; the caller's record gets the edit when the timer fires.
    m_timer.start();
}

// Handle 0 moves the curve's first point and handle 1 its last. The curve box may accept less than
// was asked for, and the handle is then set to the value it returned.
void Adj_LUTedit_UI::OnCurvesSliderChanged(int handle, float value)
{
    if (handle != 0 && handle != 1)
        return;
    float applied;
    {
        const Zenfa::SignalsBlocker b(curveBox);
        applied = handle == 0 ? curveBox->SetFirstPointX(value) : curveBox->SetLastPointX(value);
    }
    if (std::fabs(applied - value) > kEpsilon) {
        const Zenfa::SignalsBlocker b(slRange);
        slRange->SetValue(handle, false, applied);
    }
    // The box's own signal was blocked, so the edit is passed on by hand and takes the same path
    // as a mouse drag.
    OnCurveBoxChanged(curveOf(m_channel));
}

// Removes the curves and publishes immediately. With no records there is nothing to remove, and
// the record's edit counter stays as it is.
void Adj_LUTedit_UI::on_btnReset1D_clicked()
{
    if (m_records.empty() || !m_working)
        return;
    m_working->Resize1D(0);
    m_records.clear();
    SyncCurveBox();
    OnDefferedUpdate();
}

void Adj_LUTedit_UI::on_btnRestore1D_clicked()
{
    if (!m_working)
        return;
    if (m_mode == 0) {
        // A record that came without tables is restored to an empty LUT, the same state in which
        // Init() started it.
        const cLUT_1D3_3D empty;
        const cLUT_1D3_3D& source = m_source ? *m_source : empty;
        // Nothing is published when the working LUT already equals the source, so the edit counter
        // doesn't rise for no reason.
        if (IsSameLUT(*m_working, source))
            return;
        *m_working = source;
        CurvesFromLUT();
    } else {
        // A new LUT has no source data worth going back to; its starting state is simply one
        // without curves.
        m_working->Resize1D(0);
        m_records.clear();
    }
    SyncCurveBox();
    OnDefferedUpdate();
}

void Adj_LUTedit_UI::on_btnReset3D_clicked() {}

void Adj_LUTedit_UI::on_btnRestore3D_clicked() {}

// Publishes the working LUT into the caller's record. It is called by the timer, and directly by
// the buttons and by OK when an edit is still waiting.
void Adj_LUTedit_UI::OnDefferedUpdate()
{
    // A direct call may come while the timer is running; stopping it prevents a second publication
    // of the same state.
    m_timer.stop();
    if (!m_record || !m_working)
        return;
    // A fresh object each time: the one published before may be read by a render right now.
    m_preview = std::make_shared<cLUT_1D3_3D>(*m_working);
    m_record->Lut = m_preview;
    // Records with the same name are told apart by this counter, so the new tables count as a
    // change only once it rises. reject() also reads it to see whether anything was published.
    ++m_record->Modified;
    emit DefferedUpdate();
}

// The first word of the format entry: ".cube (IRIDAS)" gives ".cube".
QString Adj_LUTedit_UI::extension() const
{
    return cboxFormat->currentText().section(QLatin1Char(' '), 0, 0);
}

// Turns the typed name into a file name with the chosen format's extension, or returns an empty
// string after a warning. With ".3dl" selected, ".my<film>.cube" becomes "myfilm.3dl".
QString Adj_LUTedit_UI::CheckedName()
{
    QString name = lineFName->text().simplified();
    // Removed before the leading points are, because a removed character can bring a point to the
    // front: "*.a" becomes ".a" and then "a".
    for (const QChar c : QStringLiteral("/\\<>|!%@:*?"))
        name.remove(c);
    // A leading point would name a built-in LUT, whose file lives in the installed folder.
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    // Tested while the extension is still there, since the comparison is with the full default
    // name.
    const bool isDefault = name == QLatin1String("Untitled.3dl");
    if (name.endsWith(QLatin1String(".cube"), Qt::CaseInsensitive) ||
        name.endsWith(QLatin1String(".3dl"), Qt::CaseInsensitive))
        name.truncate(name.lastIndexOf(QLatin1Char('.')));
    // The user sees the cleaned name in the field, even when it is then refused.
    lineFName->setText(name);
    if (name.isEmpty() || isDefault) {
        LUTDialogs::alert(Platform::AlertIcon::Warning, productName(),
                          QCoreApplication::translate("Adj_LUTedit_UIClass", "Preset name not specified"));
        return QString();
    }
    return name + extension();
}

// Needs a record. The tables in the copy are the last published ones, so callers deal with a
// waiting edit themselves.
Adjustment_LUT3D::sParams Adj_LUTedit_UI::filledCopy(const QString& name) const
{
    Adjustment_LUT3D::sParams copy = *m_record;
    copy.Name = name;
    copy.Title = lineTitle->text();
    // Empty lines are dropped, so blank lines between comments don't reach the file.
    copy.Comments = textComment->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    copy.Copyright = lineCopyrt->text();
    copy.Author = lineCreated->text();
    return copy;
}

// Stores the LUT in the library and closes the dialog. Each refusal or failure returns earlier,
// leaving the dialog open and the edit intact.
void Adj_LUTedit_UI::on_btnSave_clicked()
{
    if (!m_mayOverwrite || !m_record)
        return;
    QString name = m_record->Name;
    if (m_mode == 0) {
        // Button 0 is "yes". The default is button 1, so pressing Enter without reading doesn't
        // overwrite the preset.
        if (LUTDialogs::alert(Platform::AlertIcon::Warning, productName(),
                              QCoreApplication::translate("Adj_LUTedit_UIClass", "Overwrite preset?"),
                              Platform::yesNoButtons(), 1) != 0)
            return;
    } else {
        name = CheckedName();
        if (name.isEmpty())
            return;
        const QString path = cLUTLibrary::PathOf(name);
        // A new LUT never replaces an existing file; the user has to choose another name.
        if (QFile::exists(path)) {
            LUTDialogs::alert(Platform::AlertIcon::Information, productName(),
                              QCoreApplication::translate("DocumentFilters", "LUT-file already exist") +
                                  QLatin1Char('\n') + path);
            return;
        }
    }
    // An edit still waiting for its preview is published first, so that the stored tables are the
    // ones the dialog shows.
    if (m_timer.isActive())
        OnDefferedUpdate();
    // Must follow the publication above, because the copy takes its tables from the record.
    Adjustment_LUT3D::sParams copy = filledCopy(name);
    cLUTLibrary* library = LUTDialogs::library();
    if (!library || !library->Store(copy, m_mode == 1)) {
        LUTDialogs::alert(
            Platform::AlertIcon::Warning, productName(),
            QCoreApplication::translate("Adj_LUTedit_UIClass", "Error during saving of LUT file"));
        return;
    }
    // Registered again in both modes: the library's entry then reads the new file on its next
    // load instead of handing out the tables it held before.
    library->Add(copy.Name);
    // The stored state is the new starting point, so the copy's counter is cleared before it
    // replaces the record.
    copy.Modified = 0;
    *m_record = copy;
    accept();
}

// Writes the LUT to a file of the user's choice. The record and the library aren't changed and the
// dialog stays open.
void Adj_LUTedit_UI::on_btnSaveAs_clicked()
{
    if (!m_record)
        return;
    const QString name = CheckedName();
    if (name.isEmpty())
        return;
    const QString ext = extension();
    const QString filter =
        QCoreApplication::translate("Adjustment_LUT3D", "3D LUTs") + QStringLiteral(" (*%1)").arg(ext);
    QString path = LUTDialogs::saveFile(this, QCoreApplication::translate("DocumentFilters", "Export LUT"),
                                        LUTDialogs::startFolder() + QFileInfo(name).fileName(), filter);
    if (path.isEmpty())
        return;
    // The user may type a name without an extension, so the one that belongs to the chosen format
    // is added.
    if (!path.endsWith(ext, Qt::CaseInsensitive))
        path += ext;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Remembered before writing, so the next dialog opens in this folder even if the write fails.
    LUTDialogs::rememberPath(path);
    Adjustment_LUT3D::sParams copy = filledCopy(name);
    // An edit still waiting for its preview is written as the dialog shows it.
    if (m_timer.isActive())
        copy.Lut = std::make_shared<cLUT_1D3_3D>(*m_working);
    if (!cLUTLibrary::WriteFile(copy, path))
        LUTDialogs::alert(
            Platform::AlertIcon::Warning, productName(),
            QCoreApplication::translate("Adj_LUTedit_UIClass", "Error during saving of LUT file"));
}

void Adj_LUTedit_UI::on_btnCancel_clicked()
{
    reject();
}

// Qt calls this for Escape and for the title bar's close button as well, so the undo belongs here
// and not in the Cancel slot.
void Adj_LUTedit_UI::reject()
{
    // Stopped first, otherwise a waiting edit could still be published after the original tables
    // were put back.
    m_timer.stop();
    // Every way out but "OK" (the button, the title bar's close button, the Escape key) gives the
    // record its tables back once something was published.
    if (m_record && !m_restored && (m_mode == 1 || m_record->Modified >= 1)) {
        // Set before the signal is sent, so a second call, even one made while the signal is
        // handled, restores and reports only once.
        m_restored = true;
        m_record->Modified = 0;
        // The same object the record held before the edit, possibly null, goes back in. The signal
        // then lets the caller update from it.
        m_record->Lut = m_source;
        emit DefferedUpdate();
    }
    FileOptionsDialog::reject();
}

} // namespace Zenfa::Document
