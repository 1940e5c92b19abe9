/*
 * Edits one curve per colour channel, plus a composite on exact RGB or CMYK documents, as a spline
 * or as a pen table. The records in m_edit.params.Channels are the master copy: mouse edits in the
 * curve box are copied into them by OnCurveBoxChanged, while presets, picks and the automatic
 * correction change them and then call ParamsToUI. m_masked fixes which channels exist and
 * m_channel names the current one, so start sets the mask before it builds the form.
 * DefferedUpdate leads to OnLayerInvalidate. After accept, m_channel is -1, which shuts out late
 * edits and picks.
 */
#include "panels/adjustments/Adj_CurvesUI.h"

#include "display/FastViewport.h"
#include "document/adjustments/Adjustment_Levels.h"
#include "frame/SignalsBlocker.h"
#include "panels/adjustments/PanelForm.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "styles/StyleIcons.h"
#include "widgets/CurvesWidget.h"
#include "widgets/GradientWidget.h"
#include "widgets/RangeGradientSlider.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace Zenfa::Document {

using DataStorage::ChannelSet;
using Zenfa::GUI::CurvesWidget;
using Zenfa::GUI::GradientWidget;
using Zenfa::GUI::RangeGradientSlider;

namespace {

// Slider positions closer than this count as equal, so rounding alone does not move a handle.
constexpr float kEpsilon = 1e-6f;
// The same path is given to LoadAutoParams and RunAutoOptions, so both work on one set of stored
// settings.
const QString kAutoSettings = QStringLiteral("Filters/Parameters/Curves");

// Makes a checkable button, whose checked state shows which curve mode or eyedropper is on. The
// parent owns it; the caller still has to put it in a layout.
QToolButton* toolButton(QWidget* parent, const char* name, const char* icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setCheckable(true);
    Zenfa::Style::setShapeIcon(button, icon, "None", QSize());
    return button;
}

// The end points' X of a spline record for the slider: 0 and 1 for fewer than two points or the
// identity line.
std::pair<float, float> endsOf(const CurvesChannelData* record)
{
    if (!record || record->Points.size() < 2 || record->isIdentity())
        return {0.0f, 1.0f};
    // The first and last points are the ends only while the points are in order of X. Points (0.1,
    // 0) and (0.9, 1) give 0.1 and 0.9.
    return {record->Points.front().X, record->Points.back().X};
}

} // namespace

Adj_CurvesUI::Adj_CurvesUI(AdjustLayer* layer) : m_edit(layer), m_droppers(this)
{
    // Fills the correction with defaults; start later sets Algorithm to 0, which makes OnAutoBtns
    // load the stored settings.
    m_auto.SetDefaults();
}

Adj_CurvesUI::~Adj_CurvesUI()
{
    m_edit.Flush();
}

// Turns a channel id into the index of its curve in the editor. The result is -1 when there is no
// editor yet or it has no such curve, so callers test it before they touch the box.
int Adj_CurvesUI::curveOf(int id) const
{
    const int i = CurveIndex(m_masked, id);
    return m_curveBox && i >= 0 && i < m_curveBox->CurveCount() ? i : -1;
}

void Adj_CurvesUI::InitUI(bool withDefaults)
{
    QVBoxLayout* top =
        beginAdjustmentForm(this, "Adj_CurvesUIClass", QSize(288, 362), 5, QMargins(4, 4, 4, 4), m_edit.bar);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setWindowTitle(QStringLiteral("Curves"));

    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout_3"));
    row->setSpacing(5);
    row->setContentsMargins(0, 1, 0, 1);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label_3"));
    row->addWidget(m_label);
    m_cbChannel = new QComboBox(this);
    m_cbChannel->setObjectName(QStringLiteral("cbChannel"));
    m_cbChannel->setIconSize(QSize(0, 0));
    row->addWidget(m_cbChannel);
    row->addStretch();
    m_btnSplineMode = toolButton(this, "btnSplineMode", "DocumentFilters/Curves/spline_mode");
    row->addWidget(m_btnSplineMode);
    m_btnPenMode = toolButton(this, "btnPenMode", "DocumentFilters/Curves/pen_mode");
    row->addWidget(m_btnPenMode);
    m_btnSmooth = new QPushButton(this);
    m_btnSmooth->setObjectName(QStringLiteral("btnSmooth"));
    row->addWidget(m_btnSmooth);
    top->addLayout(row);

    auto* editorRow = new QHBoxLayout;
    editorRow->setObjectName(QStringLiteral("horizontalLayout"));
    editorRow->setSpacing(0);
    editorRow->setContentsMargins(0, 0, 0, 0);
    editorRow->addStretch();
    auto* grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(3);
    grid->setContentsMargins(0, 0, 0, 0);
    m_frame = new GradientWidget(this);
    m_frame->setObjectName(QStringLiteral("frame"));
    m_frame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_frame->setMinimumSize(8, 0);
    m_frame->setFrameShape(QFrame::Box);
    m_frame->setFrameShadow(QFrame::Plain);
    grid->addWidget(m_frame, 0, 0);
    auto* boxRow = new QHBoxLayout;
    boxRow->setObjectName(QStringLiteral("horizontalLayout_22"));
    boxRow->setSpacing(0);
    boxRow->setContentsMargins(3, 0, 3, 0);
    m_curveBox = new CurvesWidget(this);
    m_curveBox->setObjectName(QStringLiteral("curveBox"));
    m_curveBox->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_curveBox->setMinimumSize(256, 256);
    m_curveBox->setFrameShape(QFrame::Panel);
    m_curveBox->setFrameShadow(QFrame::Plain);
    boxRow->addWidget(m_curveBox);
    grid->addLayout(boxRow, 0, 1);
    m_slRange = new RangeGradientSlider(this);
    m_slRange->setObjectName(QStringLiteral("slRange"));
    m_slRange->setMinimumHeight(13);
    grid->addWidget(m_slRange, 1, 1);
    editorRow->addLayout(grid);
    editorRow->addStretch();
    top->addLayout(editorRow);

    auto* tools = new QHBoxLayout;
    tools->setObjectName(QStringLiteral("horizontalLayout_7"));
    tools->setSpacing(5);
    tools->setContentsMargins(0, 0, 0, tools->contentsMargins().bottom());
    m_btnBlackPoint = toolButton(this, "btnBlackPoint", "DocumentFilters/black-eyedropper");
    m_btnBlackPoint->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    tools->addWidget(m_btnBlackPoint);
    m_btnGrayPoint = toolButton(this, "btnGrayPoint", "DocumentFilters/gray-eyedropper");
    tools->addWidget(m_btnGrayPoint);
    m_btnWhitePoint = toolButton(this, "btnWhitePoint", "DocumentFilters/white-eyedropper");
    tools->addWidget(m_btnWhitePoint);
    tools->addStretch();
    m_btnAddPoint = toolButton(this, "btnAddPoint", "DocumentFilters/point-eyedropper");
    m_btnAddPoint->setMinimumSize(24, 24);
    tools->addWidget(m_btnAddPoint);
    tools->addStretch();
    m_btnAuto = new QPushButton(this);
    m_btnAuto->setObjectName(QStringLiteral("btnAuto"));
    tools->addWidget(m_btnAuto);
    m_btnAutoOptions = new QPushButton(this);
    m_btnAutoOptions->setObjectName(QStringLiteral("btnAutoOptions"));
    tools->addWidget(m_btnAutoOptions);
    top->addLayout(tools);
    retranslate();

    if (withDefaults)
        makeAdjustmentsGroupBox(this, Adjustment_Curves::kTypeId, &Adj_CurvesUI::OnRestoreDefaults);
    if (m_edit.bar)
        m_edit.bar->Init(Presets_Adj_CurvesUI::instance(), this, &Adj_CurvesUI::Preset_Activated,
                         &Adj_CurvesUI::Preset_GetParams, &Adj_CurvesUI::Preset_Validate);

    // The channel list: the composite first on exactly RGB or CMYK documents.
    const bool composite = exactly(DataStorage::RgbSet) || exactly(DataStorage::CmykSet);
    // 32 lies outside the ids 0 to 12 and means that no channel is chosen yet. It remains if the
    // document offers neither a composite nor a masked channel.
    m_channel = 32;
    if (composite) {
        // The item's data holds the channel id and OnChannelsChanged reads that, not the position;
        // the composite has id 0.
        m_cbChannel->addItem(QLatin1String(exactly(DataStorage::RgbSet) ? "RGB" : "CMYK"), 0);
        m_curveBox->AddCurve(QColor::fromRgbF(0, 0, 0, 1), false);
        m_channel = 0;
    }
    // Each entry of the list gets its curve in the same pass, so list position and curve index
    // agree. On an exact RGB document the composite takes index 0 and the single channels follow
    // from 1; curveOf has to match this order.
    for (int id = 1; id <= 12; ++id) {
        if (!(m_masked & DataStorage::channelBit(std::uint32_t(id))))
            continue;
        m_cbChannel->addItem(QLatin1String(DataStorage::channelIdName(std::uint32_t(id))), id);
        m_curveBox->AddCurve(ChannelColor(id, 1.0), false);
        // With no composite, the first channel present becomes the current one.
        if (!composite && m_channel == 32)
            m_channel = id;
    }
    m_curveBox->SetMarkerShape(2);

    // Connected once the list is filled: a combo box changes its current index when the first item
    // arrives, and that would run OnChannelsChanged on a half-built form.
    connect(m_cbChannel, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &Adj_CurvesUI::OnChannelsChanged);
    connect(m_curveBox, &CurvesWidget::ChangedByMouse, this, &Adj_CurvesUI::OnCurveBoxChanged);
    // The three buttons share a slot, which tells them apart by sender().
    for (QAbstractButton* b :
         {static_cast<QAbstractButton*>(m_btnSplineMode), static_cast<QAbstractButton*>(m_btnPenMode),
          static_cast<QAbstractButton*>(m_btnSmooth)})
        connect(b, &QAbstractButton::clicked, this, &Adj_CurvesUI::OnCurvesBoxMode);
    connect(m_slRange, &RangeGradientSlider::valueChanged, this, &Adj_CurvesUI::OnCurvesSliderChanged);
    connect(m_curveBox, &CurvesWidget::Resized, this, &Adj_CurvesUI::OnCurveBoxUpdateBackground);
    for (QToolButton* b : {m_btnWhitePoint, m_btnBlackPoint, m_btnAddPoint})
        connect(b, &QToolButton::clicked, this, &Adj_CurvesUI::OnEyeDropperBtns);
    // The gray eyedropper works on exact RGB or CMYK only, the same condition under which
    // UpdateControls enables its button.
    if (composite)
        connect(m_btnGrayPoint, &QToolButton::clicked, this, &Adj_CurvesUI::OnEyeDropperBtns);
    // A press applies the pick, further selections move an added point, and the release hands
    // focus matters back to m_droppers.
    connect(&m_droppers.Tool(), &DataView::EyeDropperTool::mousePress, this, &Adj_CurvesUI::OnClickColor);
    connect(&m_droppers.Tool(), &DataView::EyeDropperTool::colorSelected, this, &Adj_CurvesUI::OnSelectColor);
    connect(&m_droppers.Tool(), &DataView::EyeDropperTool::mouseRelease, this, &Adj_CurvesUI::OnReleaseColor);
    connect(m_btnAuto, &QPushButton::clicked, this, &Adj_CurvesUI::OnAutoBtns);
    connect(m_btnAutoOptions, &QPushButton::clicked, this, &Adj_CurvesUI::OnAutoBtns);
}

void Adj_CurvesUI::retranslate()
{
    if (!m_label)
        return;
    m_label->setText(QCoreApplication::translate("Adj_CurvesUIClass", "Channel"));
    m_btnSplineMode->setToolTip(QCoreApplication::translate("Adj_CurvesUIClass", "Spline Mode"));
    m_btnPenMode->setToolTip(QCoreApplication::translate("Adj_CurvesUIClass", "Pen Mode"));
    m_btnSmooth->setText(QCoreApplication::translate("Adj_CurvesUIClass", "Smooth"));
    m_btnAuto->setText(QCoreApplication::translate("Adj_CurvesUIClass", "Auto"));
    m_btnAutoOptions->setText(QCoreApplication::translate("Adj_CurvesUIClass", "Options..."));
}

// Looks a record up without creating one. Null means that the channel has no curve of its own,
// which the panel shows as the identity line.
const CurvesChannelData* Adj_CurvesUI::findRecord(int id) const
{
    const auto i = m_edit.params.Channels.find(id);
    return i == m_edit.params.Channels.end() ? nullptr : &i->second;
}

CurvesChannelData& Adj_CurvesUI::currentRecord()
{
    // Unlike findRecord, this inserts a default record when the channel has none, so it is for
    // code that is about to edit.
    return m_edit.params.Channels[m_channel];
}

// Picks the first channel whose curve changes something, so the user sees the work at once. With
// records 0 (identity), 2 and 3 (both bent) in that order, it picks 2. If all are identity the
// first record wins, and with no records the current channel stays.
void Adj_CurvesUI::chooseCurrentChannel()
{
    const CurvesChannels& channels = m_edit.params.Channels;
    if (channels.empty())
        return;
    m_channel = channels.begin()->first;
    for (const auto& [id, record] : channels)
        if (!record.isIdentity()) {
            m_channel = id;
            return;
        }
}

void Adj_CurvesUI::showPreset(const QString& name)
{
    if (m_edit.bar)
        m_edit.bar->ActivatePreset(name);
}

void Adj_CurvesUI::start(WorkSpace* WS)
{
    // Set before InitUI, which builds the channel list and the curves from this mask. Without a
    // workspace it is 0 and the list stays empty.
    m_masked = WS ? WS->WorkingChannels() & DataStorage::ColorChannelsSet : 0;
    // The correction's settings are read when first needed.
    m_auto.Algorithm = 0;
    m_edit.BeginEdit(WS);
    InitUI(true);
    // Copied after InitUI and before chooseCurrentChannel, which needs the layer's own curves to
    // find a bent one.
    if (const Adjustment_Curves* own = m_edit.LayerAdjustment())
        m_edit.params.Channels = own->Channels;
    m_edit.params.Masked = m_masked;
    // Unique, so starting the panel again does not make one update invalidate the layer twice.
    connect(this, &Adj_CurvesUI::DefferedUpdate, this, &Adj_CurvesUI::OnLayerInvalidate,
            Qt::UniqueConnection);
    chooseCurrentChannel();
    if (Presets_Adj_CurvesUI* store = Presets_Adj_CurvesUI::existing())
        showPreset(store->FindName(sPreset(m_edit.params)));
    ParamsToUI();
    // Comes last because the background picture depends on the channel chosen above.
    if (WS)
        SetHistogramSource(&WS->GetMergedImage(2));
}

// Hands the plane to the eyedroppers on every call, but computes the histograms only while there
// are none: existing ones are kept and the background is left alone. A null or empty plane clears
// them and redraws without them.
void Adj_CurvesUI::SetHistogramSource(const DataStorage::PixelPlane* plane)
{
    m_droppers.SetSource(plane ? *plane : DataStorage::PixelPlane());
    if (!plane || plane->width() <= 0 || plane->height() <= 0)
        m_histograms.Clear();
    else if (m_histograms.Empty())
        m_histograms.Compute(*plane, m_masked);
    else
        return;
    UpdateBackground();
}

void Adj_CurvesUI::UpdateBackground()
{
    if (!m_curveBox)
        return;
    const int fw = m_curveBox->frameWidth();
    // The picture covers the area inside the frame, which takes its width off both sides: 256 wide
    // with a frame of 1 leaves 254. An empty area gives a null image and so no background.
    const QSize size(m_curveBox->width() - 2 * fw, m_curveBox->height() - 2 * fw);
    const QImage picture = size.isEmpty()
                               ? QImage()
                               : m_histograms.Picture(m_channel, size, ChannelColor(m_channel, 0.3), false);
    m_curveBox->SetBackground(QPixmap::fromImage(picture));
}

void Adj_CurvesUI::OnCurveBoxUpdateBackground()
{
    // Pictures are made for one size, so after a resize they are dropped before the background is
    // drawn again.
    m_histograms.DropPictures();
    UpdateBackground();
}

void Adj_CurvesUI::ParamsToUI()
{
    if (!m_curveBox)
        return;
    {
        const Zenfa::SignalsBlocker blocker(m_curveBox);
        ChannelSet shown = m_masked;
        // Bit 0 stands for the composite, matching id 0 in the loop below; the mask itself holds
        // colour channels only.
        if (exactly(DataStorage::RgbSet) || exactly(DataStorage::CmykSet))
            shown |= 1u;
        for (int id = 0; id <= 12; ++id) {
            if (!(shown & (1u << id)))
                continue;
            const int i = curveOf(id);
            if (i < 0)
                continue;
            const CurvesChannelData* record = findRecord(id);
            const CurvesChannelData empty;
            const CurvesChannelData& r = record ? *record : empty;
            // A pen record without a table is identity: shown as the line, the editor never takes
            // an empty table.
            if (r.SplineMode || r.PenCurve.empty()) {
                m_curveBox->SetCurveMode(i, 0);
                m_curveBox->SetCurvePoints(i, r.SplineMode ? r.Points : std::vector<CurvePoint>());
            } else {
                m_curveBox->SetCurveMode(i, 1);
                m_curveBox->SetCurveTable(i, r.PenCurve);
            }
            // The current channel is always drawn, even as a straight line; the others appear only
            // when they are bent.
            m_curveBox->SetCurveVisible(i, id == m_channel || !r.isIdentity());
            if (id == m_channel)
                m_curveBox->SetActiveCurve(i);
        }
    }
    // Runs after the block, since it sets its own blockers and emits ParamsToUICalled when the
    // widgets agree with the records.
    UpdateControls();
}

void Adj_CurvesUI::setSliderFromCurve(const CurvesChannelData* record)
{
    // Keeps the handles from reporting back to OnCurvesSliderChanged, which would move the very
    // end points being shown here.
    const Zenfa::SignalsBlocker blocker(m_slRange);
    const auto [first, last] = endsOf(record);
    if (std::fabs(m_slRange->Value(0) - first) > kEpsilon)
        m_slRange->SetValue(0, false, first);
    if (std::fabs(m_slRange->Value(1) - last) > kEpsilon)
        m_slRange->SetValue(1, false, last);
}

void Adj_CurvesUI::UpdateControls()
{
    if (!m_cbChannel)
        return;
    {
        const Zenfa::SignalsBlocker blocker(m_cbChannel);
        const int found = m_cbChannel->findData(m_channel);
        // A channel that the list lacks shows the first entry; m_channel itself is not changed.
        const int index = found < 0 ? 0 : found;
        if (m_cbChannel->currentIndex() != index)
            m_cbChannel->setCurrentIndex(index);
    }
    const CurvesChannelData* record = findRecord(m_channel);
    // No record counts as a spline, so an untouched channel starts in spline mode.
    const bool spline = !record || record->SplineMode;
    m_btnSplineMode->setChecked(spline);
    m_btnPenMode->setChecked(!spline);
    m_btnSmooth->setEnabled(!spline);
    {
        const Zenfa::SignalsBlocker blocker(m_slRange);
        // Pen curves have no end points, so the slider loses its handles. On the way back to a
        // spline it must have two again before setSliderFromCurve reads values 0 and 1.
        if (!spline)
            m_slRange->SetValues({});
        else if (m_slRange->Count() != 2)
            m_slRange->SetValues({0.0f, 1.0f});
    }
    if (spline)
        setSliderFromCurve(record);
    m_slRange->setEnabled(spline);
    // For this colour model the slider runs from white to black instead of black to white, and the
    // frame beside the editor is inverted with it.
    const bool cmyk = colourModel() == 3;
    m_slRange->SetColors(cmyk ? Qt::white : Qt::black, cmyk ? Qt::black : Qt::white);
    m_frame->SetInverted(cmyk);
    m_btnBlackPoint->setEnabled(spline);
    m_btnWhitePoint->setEnabled(spline);
    m_btnAddPoint->setEnabled(spline);
    m_btnGrayPoint->setEnabled(spline && (exactly(DataStorage::RgbSet) || exactly(DataStorage::CmykSet)));
    emit ParamsToUICalled();
}

void Adj_CurvesUI::OnChannelsChanged(int index)
{
    // A combo box reports -1 when it has no current item; there is no channel id to read then.
    if (!m_cbChannel || index < 0)
        return;
    m_channel = m_cbChannel->itemData(index).toInt();
    // Both calls depend on the new m_channel: the first draws its histogram in its colour, the
    // second shows and activates its curve.
    UpdateBackground();
    ParamsToUI();
    emit DefferedUpdateIfClipped();
}

void Adj_CurvesUI::OnCurvesBoxMode()
{
    QObject* from = sender();
    // Only the editor is told to smooth. The record is not written here, as OnCurveBoxChanged is
    // the place where the editor's curves are copied into the parameters.
    if (from == m_btnSmooth) {
        const int i = curveOf(m_channel);
        if (i >= 0)
            m_curveBox->SmoothCurve(i);
        return;
    }
    if (from != m_btnSplineMode && from != m_btnPenMode)
        return;
    auto* button = static_cast<QToolButton*>(from);
    const bool spline = from == m_btnSplineMode;
    CurvesChannelData& record = currentRecord();
    // Clicking the button of the mode already in use unchecks it, because it is checkable; it is
    // checked again so that one of the two stays lit.
    if (record.SplineMode == spline) {
        if (!button->isChecked())
            button->setChecked(true);
        return;
    }
    // Pen curves take no picks: an eyedropper that is on is switched off.
    if (!spline)
        switchEyeDropperOff();
    // The record changes mode before the editor does: if the editor reports a change,
    // OnCurveBoxChanged uses this flag to choose between table and points.
    record.SplineMode = spline;
    UpdateControls();
    const int i = curveOf(m_channel);
    if (i >= 0)
        m_curveBox->SetCurveMode(i, spline ? 0 : 1);
    emit DefferedUpdateIfClipped();
}

void Adj_CurvesUI::OnCurvesSliderChanged(int handle, float value)
{
    if (!m_curveBox || (handle != 0 && handle != 1))
        return;
    // The editor returns the position it really applied. If 0.95 is asked for and 0.9 comes back,
    // the handle is set to 0.9, with signals blocked so that this slot is not entered again.
    const float applied = handle == 0 ? m_curveBox->SetFirstPointX(value) : m_curveBox->SetLastPointX(value);
    if (std::fabs(applied - value) > kEpsilon) {
        const Zenfa::SignalsBlocker blocker(m_slRange);
        m_slRange->SetValue(handle, false, applied);
    }
}

void Adj_CurvesUI::OnCurveBoxChanged(int curve)
{
    // Takes reports for the current channel only, and none after accept has set m_channel to -1.
    if (m_channel == -1 || curve != curveOf(m_channel))
        return;
    CurvesChannelData& record = currentRecord();
    // Just the form in use is overwritten; the points survive while a pen table is edited, and the
    // table while points are.
    if (!record.SplineMode) {
        m_curveBox->GetCurveTable(curve, record.PenCurve);
    } else {
        record.Points = m_curveBox->GetCurve(curve)->points;
        setSliderFromCurve(&record);
    }
    showPreset(QStringLiteral("Custom"));
    emit DefferedUpdate();
}

void Adj_CurvesUI::OnLayerInvalidate()
{
    m_edit.Invalidate();
}

void Adj_CurvesUI::accept(bool ok)
{
    // From here on OnCurveBoxChanged and pickedValues turn everything away, so closing the panel
    // cannot alter the parameters.
    m_channel = -1;
    switchEyeDropperOff();
    // A commit that leaves only identity curves records no command.
    CurvesChannels remaining = m_edit.params.Channels;
    // Works on a copy: the parameters keep their identity records, and only the question whether
    // something is left gets answered.
    NormalizeChannelMap(m_masked, remaining);
    RemoveIdentityRecords(remaining);
    const bool wasRecording = recording;
    if (remaining.empty())
        recording = false;
    // recording is put back right after, so switching it off affects this one call.
    m_edit.Accept(ok, this);
    recording = wasRecording;
}

void Adj_CurvesUI::OnRestoreDefaults()
{
    // With no records there is nothing to reset, so neither the preset name nor the layer is
    // touched.
    if (m_edit.params.Channels.empty())
        return;
    m_edit.params.Channels.clear();
    ParamsToUI();
    showPreset(QStringLiteral("Default"));
    emit DefferedUpdate();
}

void Adj_CurvesUI::SetCustomPreset()
{
    showPreset(QStringLiteral("Custom"));
}

void Adj_CurvesUI::Preset_Activated(const QString& name)
{
    Presets::Preset::ptr_t preset;
    // "Default" is not looked up. It and a name that the store cannot find both leave preset null,
    // which clears all curves.
    if (name != QLatin1String("Default"))
        if (Presets_Adj_CurvesUI* store = Presets_Adj_CurvesUI::instance())
            preset = store->Find(name);
    m_edit.params.Channels = preset ? static_cast<const sPreset&>(*preset).params.Channels : CurvesChannels();
    // The new curves may belong to other channels, so the current one is chosen first; the
    // background and the widgets then follow it.
    chooseCurrentChannel();
    UpdateBackground();
    ParamsToUI();
    emit DefferedUpdate();
}

void Adj_CurvesUI::Preset_GetParams(Presets::Preset::ptr_t& preset)
{
    // The preset is a cleaned copy; the working parameters keep their identity records. The
    // pointer below takes ownership of it.
    auto* made = new sPreset(m_edit.params);
    NormalizeChannelMap(m_masked, made->params.Channels);
    RemoveIdentityRecords(made->params.Channels);
    // A preset without curves records colour space 0 instead of the document's own.
    made->params.ColorSpace = made->params.Channels.empty() ? 0 : colourModel();
    preset = Presets::Preset::ptr_t(made);
}

void Adj_CurvesUI::Preset_Validate(bool silence, const Presets::Preset* preset, bool& valid)
{
    // A null preset is invalid, and the short circuit keeps it from being dereferenced.
    valid = preset &&
            PresetColorSpaceFits(silence, static_cast<const sPreset*>(preset)->params.ColorSpace, m_masked);
}

void Adj_CurvesUI::switchEyeDropperOff()
{
    // With no active button this does nothing, so it can be called at any time, as accept does.
    QAbstractButton* active = m_droppers.ActiveButton();
    DataView::ImageWindow* window = m_edit.workspace ? m_edit.workspace->LinkedImageWindow() : nullptr;
    if (!active)
        return;
    // The button's own path: unchecked, the window's tool back and the popup's "IgnoreWidget"
    // cleared, so that it never names a window that may be gone.
    if (window)
        m_droppers.Toggle(active, window);
    else
        m_droppers.GiveBack(window);
}

void Adj_CurvesUI::OnEyeDropperBtns()
{
    // The slot serves all four eyedroppers; the button is found through sender(), and the window
    // is null without a workspace.
    m_droppers.Toggle(qobject_cast<QAbstractButton*>(sender()),
                      m_edit.workspace ? m_edit.workspace->LinkedImageWindow() : nullptr);
}

// Converts a picked colour to values from 0 to 1, indexed by channel id. Returns false, leaving
// values alone, when there is no open transaction, the edit is finished, no eyedropper is on or no
// channel is current; the pick must then be ignored.
bool Adj_CurvesUI::pickedValues(const DataStorage::ColorExchange& color, PickedValues& values) const
{
    WorkSpace* ws = m_edit.workspace;
    if (!ws || !ws->InTransaction() || m_edit.finished || !m_droppers.ActiveButton() || m_channel < 0)
        return false;
    const ChannelSet set = colourModel() == 4 ? ChannelSet(DataStorage::LabSet) : m_masked;
    if (!set)
        return false;
    const DataStorage::PixelFormat format(set, -3);
    float pixel[DataStorage::PixelFormat::MaxEntries] = {};
    color.toPixel(format, Zenfa::CMM::cProfile::ptr_t(), pixel);
    // Channels missing from the format stay 0, as does entry 0, since the loop starts at 1.
    values.fill(0.0f);
    for (int id = 1; id <= 12; ++id) {
        const std::uint32_t k = format.index(std::uint32_t(id));
        if (k != DataStorage::PixelFormat::NoIndex) {
            const float v = pixel[k];
            // NaN is caught first because comparisons with it are false and clamp would let it
            // through. Otherwise 1.2 becomes 1 and -0.1 becomes 0.
            values[std::size_t(id)] = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
        }
    }
    return true;
}

void Adj_CurvesUI::OnClickColor(DataStorage::ColorExchange color, IPoint point)
{
    PickedValues v;
    if (!pickedValues(color, v))
        return;
    QAbstractButton* active = m_droppers.ActiveButton();
    if (active == m_btnBlackPoint || active == m_btnWhitePoint) {
        ApplyEndPoint(active == m_btnBlackPoint, m_masked, m_channel, v, m_edit.params.Channels);
    } else if (active == m_btnGrayPoint) {
        ApplyGrayPoint(m_masked, v, m_edit.params.Channels);
    } else if (active == m_btnAddPoint) {
        // The row and the point are remembered for OnSelectColor, which measures the drag from
        // them.
        m_pressRow = point.y;
        m_pointIn = AddPointInput(m_masked, m_channel, v);
        // The output is read off the curve, so the new point sits on it and the drag starts from
        // the present value.
        m_pointOut = m_curveBox->ValueAt(m_pointIn);
        m_curveBox->SetCurvePoint(m_pointIn, m_pointOut);
    }
    showPreset(QStringLiteral("Custom"));
    // Rewrites the editor from the records, so a point set in the editor lasts only if
    // OnCurveBoxChanged has stored it by now.
    ParamsToUI();
    emit DefferedUpdate();
}

void Adj_CurvesUI::OnSelectColor(DataStorage::ColorExchange color, IPoint point)
{
    PickedValues v;
    WorkSpace* ws = m_edit.workspace;
    // The order matters: pickedValues returns true only with a workspace, so ws can be
    // dereferenced in the last test.
    if (!pickedValues(color, v) || m_droppers.ActiveButton() != m_btnAddPoint || !ws->LinkedImageWindow())
        return;
    const GPU::FastViewport* viewport = ws->LinkedImageWindow()->GetActiveViewport();
    const int h = viewport ? viewport->GetSize().height : 0;
    if (h <= 0)
        return;
    // The drag is a fraction of the viewport height, limited to one full height either way. Rows
    // grow downwards, so moving up 100 rows in a height of 400 gives -0.25 and raises an output of
    // 0.5 to 0.75.
    const float d = float(std::clamp(point.y - m_pressRow, -h, h)) / float(h);
    // Measured from the press and not from the last position, so returning to the first row
    // restores the first output.
    m_curveBox->SetCurvePoint(m_pointIn, m_pointOut - d);
    showPreset(QStringLiteral("Custom"));
    ParamsToUI();
    emit DefferedUpdate();
}

void Adj_CurvesUI::OnReleaseColor()
{
    m_droppers.ReactivatePopup();
}

void Adj_CurvesUI::OnAutoBtns()
{
    // Algorithm 0 marks settings not yet loaded, so they are read on the first click after start
    // and then kept.
    if (m_auto.Algorithm == 0)
        LoadAutoParams(m_auto, kAutoSettings);
    QObject* from = sender();
    if (from == m_btnAuto) {
        QMetaObject::invokeMethod(this, "OnGetAutoLevelsParams", Qt::DirectConnection);
        return;
    }
    if (from != m_btnAutoOptions)
        return;
    RunAutoOptions(this, m_auto, m_edit.params.Channels, kAutoSettings, [this] { ParamsToUI(); });
    // Announced however the dialog ended, so the layer follows the records as they now stand.
    emit DefferedUpdate();
}

void Adj_CurvesUI::OnGetAutoLevelsParams()
{
    // Without histograms (an empty merged image) there is nothing to correct from.
    if (m_histograms.Empty())
        return;
    // When the options dialog is the sender, its own params are used and m_auto stays as it is.
    // From the Auto button the cast gives null and m_auto applies.
    const auto* dialog = qobject_cast<const ACCOptionsDlg*>(sender());
    std::map<int, LevelsChannelData> levels;
    AutoColorCorrection(dialog ? dialog->params : m_auto, m_masked, m_histograms.List(), levels);
    // Each corrected channel becomes the line through its two end points; the gamma is not used.
    m_edit.params.Channels.clear();
    // SrcDark 0.1, SrcLight 0.9, DstDark 0 and DstLight 1 give a spline through (0.1, 0) and (0.9,
    // 1) with an empty pen table. Channels without a correction have no record, as the map was
    // cleared.
    for (const auto& [id, l] : levels)
        m_edit.params.Channels[id] =
            CurvesChannelData{true, {{l.SrcDark, l.DstDark}, {l.SrcLight, l.DstLight}}, {}};
    ParamsToUI();
    showPreset(QStringLiteral("Custom"));
    emit DefferedUpdate();
}

} // namespace Zenfa::Document
