/*
 * Builds and runs the levels panel: input range with gamma, output range, channel choice,
 * histogram, eyedroppers and automatic correction, all working on one record per channel. An edit
 * in a box moves a slider handle, OnSliderChanged writes the record of m_current, and the boxes
 * are then refreshed from that record. Presets, picked colours and the automatic correction change
 * the records first and call ParamsToUI to show them. InitUI has to build the controls before
 * start attaches a workspace, because the channel list, histogram and pickers depend on the
 * channels in use. accept ends the session, drops records that change nothing and sends the
 * command.
 */
#include "panels/adjustments/Adj_LevelsUI.h"

#include "frame/RoundHalfAwayExact.h"
#include "frame/SettingsGroup.h"
#include "frame/SignalsBlocker.h"
#include "panels/adjustments/ChannelMapRules.h"
#include "panels/adjustments/PanelForm.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "styles/StyleIcons.h"
#include "widgets/RangeGradientSlider.h"
#include "widgets/ZenfaSpinBox.h"
#include "widgets/ZenfaSpinBoxDbl.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace Zenfa::Document {

using namespace Zenfa::DataStorage;
using Zenfa::GUI::RangeGradientSlider;

namespace {

const QString kSettingsGroup = QStringLiteral("Filters/Parameters/Levels");
// The least gap a black or white pick leaves between the input levels. kCap is 1 minus this gap
// (239 + 16 = 255), so a capped black level still has room for its light level within 0..1.
constexpr float kMargin = 16.0f / 255.0f;
constexpr float kCap = 239.0f / 255.0f;
// m_current holds this when the channel list has no usable entry; slider moves and colour picks
// are then ignored.
constexpr int kNoChannel = 32;
// ChooseCurrentChannel does not adopt this map key, and slider moves are ignored while m_current
// holds it.
constexpr int kUnchosen = 31;

QHBoxLayout* row(const char* name, int spacing, const QMargins& margins)
{
    auto* layout = new QHBoxLayout();
    layout->setObjectName(QString::fromLatin1(name));
    layout->setSpacing(spacing);
    layout->setContentsMargins(margins);
    return layout;
}

QSpacerItem* stretch()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

ZenfaSpinBox* levelBox(QWidget* parent, const char* name)
{
    auto* box = new ZenfaSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return box;
}

QToolButton* dropperButton(QWidget* parent, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setCheckable(true);
    return button;
}

QPushButton* autoButton(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // A click leaves the keyboard focus where it was, for instance in a level box being edited.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// A level 0..1 as the integer its box shows, rounded half away from zero; what is not a number
// shows as 0.
int shownLevel(float level, int maximum)
{
    // With a maximum of 255, a level of 0.5 gives 127.5 and shows as 128, so a shown number is not
    // an exact copy of the stored level.
    return roundHalfAwayExactFinite(double(level) * maximum, -1000000000, 1000000000, 0);
}

// A picked value as the rules take it: within 0..1, NaN as 0.
float pickedValue(float v)
{
    // NaN needs its own test: clamp's comparisons are false for it and would let it through.
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

// Place of the gamma handle between the dark and light handles. Gamma 1 lies in the middle; with
// dark 0.2, light 0.8 and gamma 2 the share is 0.25 and the handle stands at 0.35. OnSliderChanged
// holds the inverse, so the two formulas must change together.
float gammaPosition(float dark, float light, float gamma)
{
    return dark + std::exp2(-gamma) * (light - dark);
}

// Read in place of a missing record, so that showing a channel does not need an entry in the map.
const LevelsChannelData kIdentity;

} // namespace

void LevelsRecord::Save(const Params& p, SettingsGroupRW& group)
{
    group.setValue(QStringLiteral("ColorSpace"), p.ColorSpace);
    Adjustment_Levels::SaveChannels(p.Channels, group);
}

// A ColorSpace of 0, which is also the default for a missing value, means that there are no
// channel records to read. The map is cleared first, so nothing from an earlier load remains.
void LevelsRecord::Load(Params& p, const SettingsGroupRO& group)
{
    p.Channels.clear();
    p.ColorSpace = group.value(QStringLiteral("ColorSpace"), 0).toInt();
    if (p.ColorSpace != 0)
        Adjustment_Levels::LoadChannels(p.Channels, group);
}

// An empty map counts as default too, since all_of is true for an empty range.
template <> bool AdjustmentPreset<LevelsRecord>::IsDefault() const
{
    return std::all_of(params.Channels.begin(), params.Channels.end(),
                       [](const auto& entry) { return entry.second.isIdentity(); });
}

Adj_LevelsUI::Adj_LevelsUI(AdjustLayer* layer) : m_edit(layer), m_droppers(this)
{
    // Runs on the edited adjustment's own channel map and fits it to the channels in use. The
    // lambda captures this, so the hook must not be called after the panel is gone.
    m_edit.afterWrite = [this](Adjustment_Levels& edited) {
        NormalizeChannelMap(MaskedSet(), edited.Channels);
    };
}

Adj_LevelsUI::~Adj_LevelsUI()
{
    // Done in the destructor's body, where the members are still alive for anything the flush
    // reaches.
    m_edit.Flush();
}

// The colour channels among the workspace's working channels. Without a workspace the set is
// empty, and callers then find no channel to list or pick for.
ChannelSet Adj_LevelsUI::MaskedSet() const
{
    return m_edit.workspace ? m_edit.workspace->WorkingChannels() & ColorChannelsSet : 0;
}

// Builds the form, then fills and connects it. Ranges, list entries and handle values are set
// before their signals are connected, so that filling the controls is not taken for a user's edit.
void Adj_LevelsUI::InitUI(bool withDefaults)
{
    QVBoxLayout* layout =
        beginAdjustmentForm(this, "Adj_LevelsUIClass", QSize(274, 350), 5, QMargins(4, 4, 4, 4), m_edit.bar);
    layout->setObjectName(QStringLiteral("verticalLayout_2"));
    setWindowTitle(QStringLiteral("Levels"));

    label_2 = new QLabel(this);
    label_2->setObjectName(QStringLiteral("label_2"));
    label_2->setIndent(4);
    label_2->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    layout->addWidget(label_2);

    auto* input = new QVBoxLayout();
    input->setObjectName(QStringLiteral("verticalLayout"));
    input->setSpacing(0);
    input->setContentsMargins(0, 0, 0, 0);
    QHBoxLayout* channelRow = row("horizontalLayout_3", 5, QMargins(0, 2, 0, 5));
    label_3 = new QLabel(this);
    label_3->setObjectName(QStringLiteral("label_3"));
    channelRow->addWidget(label_3);
    cbChannel = new QComboBox(this);
    cbChannel->setObjectName(QStringLiteral("cbChannel"));
    cbChannel->setIconSize(QSize(0, 0));
    channelRow->addWidget(cbChannel);
    channelRow->addItem(stretch());
    input->addLayout(channelRow);
    const int bottom = style()->pixelMetric(QStyle::PM_LayoutBottomMargin);
    QHBoxLayout* histogramRow = row("horizontalLayout", 0, QMargins(3, 0, 3, bottom));
    lblHistView = new QLabel(this);
    lblHistView->setObjectName(QStringLiteral("lblHistView"));
    lblHistView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    lblHistView->setFrameShape(QFrame::Panel);
    lblHistView->setMinimumSize(258, 130);
    histogramRow->addWidget(lblHistView);
    input->addLayout(histogramRow);
    sliderIn = new RangeGradientSlider(this);
    sliderIn->setObjectName(QStringLiteral("sliderIn"));
    sliderIn->setMinimumSize(0, 10);
    input->addWidget(sliderIn);
    QHBoxLayout* inputBoxes = row("horizontalLayout_4", 5, QMargins(0, 3, 0, bottom));
    srcDark = levelBox(this, "srcDark");
    inputBoxes->addWidget(srcDark);
    inputBoxes->addItem(stretch());
    srcGamma = new ZenfaSpinBoxDbl(this);
    srcGamma->setObjectName(QStringLiteral("srcGamma"));
    srcGamma->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    srcGamma->setSingleStep(0.01);
    srcGamma->setDecimals(2);
    inputBoxes->addWidget(srcGamma);
    inputBoxes->addItem(stretch());
    srcLight = levelBox(this, "srcLight");
    inputBoxes->addWidget(srcLight);
    input->addLayout(inputBoxes);
    layout->addLayout(input);

    label_4 = new QLabel(this);
    label_4->setObjectName(QStringLiteral("label_4"));
    label_4->setIndent(4);
    label_4->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    layout->addWidget(label_4);
    auto* output = new QVBoxLayout();
    output->setObjectName(QStringLiteral("verticalLayout_3"));
    output->setSpacing(5);
    output->setContentsMargins(0, 0, 0, 0);
    sliderOut = new RangeGradientSlider(this);
    sliderOut->setObjectName(QStringLiteral("sliderOut"));
    sliderOut->setMinimumSize(0, 10);
    output->addWidget(sliderOut);
    QHBoxLayout* outputBoxes = row("horizontalLayout_5", 5, QMargins(0, 0, 0, 0));
    dstDark = levelBox(this, "dstDark");
    outputBoxes->addWidget(dstDark);
    outputBoxes->addItem(stretch());
    dstLight = levelBox(this, "dstLight");
    outputBoxes->addWidget(dstLight);
    output->addLayout(outputBoxes);
    layout->addLayout(output);

    QHBoxLayout* buttons = row("horizontalLayout_7", 5, QMargins(0, 0, 0, bottom));
    btnBlackPoint = dropperButton(this, "btnBlackPoint");
    btnGrayPoint = dropperButton(this, "btnGrayPoint");
    btnWhitePoint = dropperButton(this, "btnWhitePoint");
    buttons->addWidget(btnBlackPoint);
    buttons->addWidget(btnGrayPoint);
    buttons->addWidget(btnWhitePoint);
    buttons->addItem(stretch());
    btnAuto = autoButton(this, "btnAuto");
    btnAutoOptions = autoButton(this, "btnAutoOptions");
    buttons->addWidget(btnAuto);
    buttons->addWidget(btnAutoOptions);
    layout->addLayout(buttons);
    retranslate();

    m_edit.Frame(*this, Adjustment_Levels::kTypeId, withDefaults, &Adj_LevelsUI::Preset_Validate);

    const ChannelSet masked = MaskedSet();
    // The composite entry has id 0 and exists just for complete RGB or CMYK sets. Each entry
    // carries its channel id as item data, which is how the rest of the panel finds it.
    if (masked == RgbSet || masked == CmykSet)
        cbChannel->addItem(QString::fromLatin1(masked == RgbSet ? "RGB" : "CMYK"), 0);
    for (int id = 1; id <= 12; ++id)
        if (masked & channelBit(std::uint32_t(id)))
            cbChannel->addItem(QString::fromLatin1(channelIdName(std::uint32_t(id))), id);
    // Set by hand because the list is not connected yet, so the selection made by the first
    // addItem does not reach OnChannelsChanged.
    m_current = cbChannel->count() ? cbChannel->itemData(0).toInt() : kNoChannel;
    connect(cbChannel, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &Adj_LevelsUI::OnChannelsChanged);
    // Replaces the larger minimum given above. An explicit minimum also overrides the size hint of
    // the pixmap, so the label can become narrower than the picture it shows; the event filter
    // then redraws it.
    lblHistView->setMinimumSize(3, 130);
    lblHistView->installEventFilter(this);

    // shownLevel multiplies by the box's maximum and OnParameterChanged divides by it, so this
    // range can change without touching the conversions.
    for (ZenfaSpinBox* box : {srcDark, srcLight, dstDark, dstLight}) {
        box->setMinimum(0);
        box->setMaximum(255);
        connect(box, &ZenfaSpinBox::valueChanged, this, &Adj_LevelsUI::OnParameterChanged);
    }
    // The same limits as the clamps in OnSliderChanged and PickGray; keep the three in step, or
    // the box could not show a stored gamma.
    srcGamma->setMinimum(0.1);
    srcGamma->setMaximum(9.9);
    connect(srcGamma, &ZenfaSpinBoxDbl::valueChanged, this, &Adj_LevelsUI::OnParameterChanged);

    // Handle 0 is the dark level, 1 the gamma and 2 the light level; the output slider has dark as
    // 0 and light as 1. The slots rely on these indexes.
    sliderIn->SetValues({0.0f, 0.0f, 0.0f});
    sliderIn->SetHandleColors(0, Qt::black, Qt::white);
    sliderIn->SetHandleColors(1, Qt::gray, Qt::black);
    sliderIn->SetHandleColors(2, Qt::white, Qt::black);
    sliderOut->SetValues({0.0f, 0.0f});
    sliderOut->SetHandleColors(0, Qt::black, Qt::white);
    sliderOut->SetHandleColors(1, Qt::white, Qt::black);
    // The output handles may pass each other, so DstDark can lie above DstLight.
    sliderOut->SetFreeOrder(true);
    connect(sliderIn, &RangeGradientSlider::valueChanged, this, &Adj_LevelsUI::OnSliderChanged);
    connect(sliderOut, &RangeGradientSlider::valueChanged, this, &Adj_LevelsUI::OnSliderChanged);

    Zenfa::Style::setShapeIcon(btnBlackPoint, "DocumentFilters/black-eyedropper", "None", QSize());
    Zenfa::Style::setShapeIcon(btnGrayPoint, "DocumentFilters/gray-eyedropper", "None", QSize());
    Zenfa::Style::setShapeIcon(btnWhitePoint, "DocumentFilters/white-eyedropper", "None", QSize());
    connect(btnWhitePoint, &QToolButton::clicked, this, &Adj_LevelsUI::OnEyeDropperBtns);
    connect(btnBlackPoint, &QToolButton::clicked, this, &Adj_LevelsUI::OnEyeDropperBtns);
    // PickGray works just on complete RGB or CMYK sets, so the button is disabled for the others.
    if (masked == RgbSet || masked == CmykSet)
        connect(btnGrayPoint, &QToolButton::clicked, this, &Adj_LevelsUI::OnEyeDropperBtns);
    else
        btnGrayPoint->setEnabled(false);
    connect(&m_droppers.Tool(), &DataView::EyeDropperTool::mousePress, this, &Adj_LevelsUI::OnGetColor);
    connect(btnAuto, &QPushButton::clicked, this, &Adj_LevelsUI::OnAutoBtns);
    connect(btnAutoOptions, &QPushButton::clicked, this, &Adj_LevelsUI::OnAutoBtns);
}

void Adj_LevelsUI::retranslate()
{
    // label_2 is the first control InitUI creates, so a null here means there are no texts to set
    // yet.
    if (!label_2)
        return;
    label_2->setText(QCoreApplication::translate("Adj_LevelsUIClass", "Input levels"));
    label_3->setText(QCoreApplication::translate("Adj_LevelsUIClass", "Channel"));
    label_4->setText(QCoreApplication::translate("Adj_LevelsUIClass", "Output levels"));
    btnAuto->setText(QCoreApplication::translate("Adj_LevelsUIClass", "Auto"));
    btnAutoOptions->setText(QCoreApplication::translate("Adj_LevelsUIClass", "Options..."));
}

// Prefers the first record that changes something, so an opened layer or preset shows its effect
// at once: with an identity record for 0 and an edited one for 2, channel 2 is chosen. With no
// such record the first one is taken, and an empty map keeps the current channel. The list itself
// is moved later by ParamsToUI.
void Adj_LevelsUI::ChooseCurrentChannel()
{
    const ChannelMap& map = WorkingMap();
    if (map.empty())
        return;
    const auto live =
        std::find_if(map.begin(), map.end(), [](const auto& e) { return !e.second.isIdentity(); });
    const int key = live != map.end() ? live->first : map.begin()->first;
    if (key != kUnchosen)
        m_current = key;
}

void Adj_LevelsUI::start(WorkSpace* WS)
{
    // Zero marks the automatic settings as not loaded; OnAutoBtns reads them on the first click.
    m_auto.Algorithm = 0;
    m_edit.Start(*this, WS);
    // The channel comes before ParamsToUI and the histogram, because both show m_current.
    ChooseCurrentChannel();
    ParamsToUI();
    if (WS)
        SetHistogramSource(WS->GetMergedImage(2));
}

void Adj_LevelsUI::accept(bool ok)
{
    // The eyedropper is given back first, whatever the answer, and so also on the early return
    // below.
    m_droppers.GiveBack(m_edit.workspace ? m_edit.workspace->LinkedImageWindow() : nullptr);
    if (!m_edit.Finish(ok) || !recording)
        return;
    ChannelMap& map = m_edit.params.Channels;
    NormalizeChannelMap(MaskedSet(), map);
    // Records without effect are removed, and if none remain no command is sent.
    RemoveIdentityRecords(map);
    if (!map.empty())
        SendCommand(m_edit.edited.get(), "SetAdjustLayerParams", m_edit.workspace);
}

// Shows the record of m_current in all controls. The signals are blocked while the values are set,
// or the display would come back as user edits through the change slots.
void Adj_LevelsUI::ParamsToUI()
{
    if (!sliderIn)
        return;
    const auto found = WorkingMap().find(m_current);
    const LevelsChannelData& r = found != WorkingMap().end() ? found->second : kIdentity;
    UpdateSpinBoxes();
    {
        const Zenfa::SignalsBlocker blocker(cbChannel);
        // findData gives -1 for a channel that has no entry; the first entry is shown then.
        const int index = std::max(0, cbChannel->findData(m_current));
        if (cbChannel->currentIndex() != index)
            cbChannel->setCurrentIndex(index);
    }
    {
        // Free order lets each handle take its value whatever the others hold; switching it off
        // again sorts them.
        const Zenfa::SignalsBlocker blocker(sliderIn);
        sliderIn->SetFreeOrder(true);
        sliderIn->SetValue(0, false, r.SrcDark);
        sliderIn->SetValue(1, false, gammaPosition(r.SrcDark, r.SrcLight, r.Gamma));
        sliderIn->SetValue(2, false, r.SrcLight);
        sliderIn->SetFreeOrder(false);
    }
    const Zenfa::SignalsBlocker blocker(sliderOut);
    sliderOut->SetValue(0, false, r.DstDark);
    sliderOut->SetValue(1, false, r.DstLight);
}

// The blocker keeps rounded numbers out of the record: a level of 0.5 shows as 128, and without it
// OnParameterChanged would move the slider to 128 / 255, about 0.502.
void Adj_LevelsUI::UpdateSpinBoxes()
{
    if (!srcDark)
        return;
    const auto found = WorkingMap().find(m_current);
    const LevelsChannelData& r = found != WorkingMap().end() ? found->second : kIdentity;
    const Zenfa::SignalsBlocker blocker(QList<QObject*>{srcDark, srcLight, dstDark, dstLight, srcGamma});
    srcDark->setValue(shownLevel(r.SrcDark, srcDark->maximum()));
    srcLight->setValue(shownLevel(r.SrcLight, srcLight->maximum()));
    dstDark->setValue(shownLevel(r.DstDark, dstDark->maximum()));
    dstLight->setValue(shownLevel(r.DstLight, dstLight->maximum()));
    srcGamma->setValue(realControlValue(r.Gamma));
}

void Adj_LevelsUI::OnChannelsChanged(int index)
{
    // The validity test is needed because toInt gives 0 for missing data, and 0 is the id of the
    // composite channel.
    m_current = cbChannel->itemData(index).isValid() ? cbChannel->itemData(index).toInt() : kNoChannel;
    UpdateHistogramView();
    ParamsToUI();
}

// Turns a box edit into a handle move and writes no record itself: the slider's valueChanged leads
// to OnSliderChanged, which stores the level. The slider must therefore not be blocked here.
void Adj_LevelsUI::OnParameterChanged()
{
    QObject* s = sender();
    const auto level = [](ZenfaSpinBox* box) { return float(box->value()) / float(box->maximum()); };
    if (s == srcDark) {
        sliderIn->SetValue(0, false, level(srcDark));
    } else if (s == srcLight) {
        sliderIn->SetValue(2, false, level(srcLight));
    } else if (s == dstDark) {
        sliderOut->SetValue(0, false, level(dstDark));
    } else if (s == dstLight) {
        sliderOut->SetValue(1, false, level(dstLight));
    } else if (s == srcGamma) {
        // A new gamma keeps the outer handles and moves the middle one between them;
        // OnSliderChanged reads the gamma back from that position.
        const float h0 = sliderIn->Value(0);
        const float h2 = sliderIn->Value(2);
        sliderIn->SetValue(1, false, gammaPosition(h0, h2, float(srcGamma->value())));
    }
    SetCustomPreset();
}

// The place where handle moves from either slider, and box edits through them, reach the record of
// the current channel.
void Adj_LevelsUI::OnSliderChanged(int handle, float value)
{
    auto* slider = qobject_cast<RangeGradientSlider*>(sender());
    if (!slider || m_current == kNoChannel || m_current == kUnchosen)
        return;
    // The corrections below call SetValue on the same slider and would otherwise enter this slot
    // again.
    const Zenfa::SignalsBlocker blocker(slider);
    LevelsChannelData& r = Record(m_current);
    // A dark handle closer than 0.01 above its light partner's stored value (or a light one below
    // its dark partner's) is moved 0.01 further off and kept there. The stored level stays within
    // 0..1 even where that step pushes past an end, so that the saved record can be read back.
    const auto apart = [slider](int i, float v, float partner, bool dark) {
        // With a light level of 0.5, a dark handle at 0.495 is moved to 0.485. A dark handle at
        // 0.7, beyond its partner, also passes this test and goes to 0.69, so it stays on the side
        // it was moved to.
        if (dark ? partner - v < 0.01f : v - partner < 0.01f) {
            v += dark ? -0.01f : 0.01f;
            slider->SetValue(i, false, v);
        }
        return std::clamp(v, 0.0f, 1.0f);
    };
    if (slider == sliderIn) {
        if (handle == 0) {
            r.SrcDark = apart(0, value, r.SrcLight, true);
        } else if (handle == 2) {
            r.SrcLight = apart(2, value, r.SrcDark, false);
        } else if (handle == 1) {
            // A zero-width range has no position to read a gamma from: the gamma stays.
            const float range = r.SrcLight - r.SrcDark;
            if (range > 0.0f) {
                // The handle's share of the range, with a position below the dark level taken as
                // 0.
                const float t = std::max(0.0f, (value - r.SrcDark) / range);
                // The factor is -1 / ln 2, which makes this -log2(t), the inverse of
                // gammaPosition: a share of 0.25 gives gamma 2. A share of 0 gives infinity, which
                // the clamp turns into 9.9.
                const float g = std::log(t) * -1.442695f;
                r.Gamma = std::isnan(g) ? 9.9f : std::clamp(g, 0.1f, 9.9f);
            }
        }
        // Moving an end keeps the gamma, so the middle handle has to follow. The ends are read
        // from the slider because apart may have shifted one of them.
        if (handle == 0 || handle == 2) {
            const float p0 = slider->Value(0);
            const float p2 = slider->Value(2);
            slider->SetValue(1, false, gammaPosition(p0, p2, r.Gamma));
        }
    } else if (handle == 0) {
        r.DstDark = apart(0, value, r.DstLight, true);
    } else if (handle == 1) {
        r.DstLight = apart(1, value, r.DstDark, false);
    }
    SetCustomPreset();
    UpdateSpinBoxes();
    emit DefferedUpdate();
}

// Gives the image to the eyedroppers and to the histograms. An empty plane clears both. A later
// image replaces the eyedroppers' source, but histograms already computed are kept until an empty
// plane clears them.
void Adj_LevelsUI::SetHistogramSource(const PixelPlane& plane)
{
    if (plane.channelCount() == 0 || plane.width() <= 0 || plane.height() <= 0) {
        m_droppers.SetSource(PixelPlane());
        m_histograms.Clear();
        UpdateHistogramView();
        return;
    }
    m_droppers.SetSource(plane);
    if (!m_histograms.Empty())
        return;
    m_histograms.Compute(plane, MaskedSet());
    UpdateHistogramView();
}

void Adj_LevelsUI::UpdateHistogramView()
{
    if (!lblHistView)
        return;
    const int frame = lblHistView->frameWidth();
    // The picture has to fit inside the label's frame, so the frame width comes off on both sides.
    const QSize size(lblHistView->width() - 2 * frame, lblHistView->height() - 2 * frame);
    const QImage image =
        m_histograms.Picture(m_current, size, Qt::black, ChannelSetColorModel(MaskedSet()) == 3);
    // A null image clears the label, so no old histogram stays on view.
    lblHistView->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
}

bool Adj_LevelsUI::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblHistView && event->type() == QEvent::Resize) {
        // The pictures were drawn for the old size and must go before the redraw. Returning false
        // lets the label handle the resize itself.
        m_histograms.DropPictures();
        UpdateHistogramView();
    }
    return false;
}

void Adj_LevelsUI::OnRestoreDefaults()
{
    m_edit.Defaults(*this);
}

void Adj_LevelsUI::OnLayerInvalidate()
{
    m_edit.Invalidate();
}

void Adj_LevelsUI::OnEyeDropperBtns()
{
    m_droppers.Toggle(qobject_cast<QAbstractButton*>(sender()),
                      m_edit.workspace ? m_edit.workspace->LinkedImageWindow() : nullptr);
}

// Takes a colour clicked in the image for the pressed eyedropper button. The popup is reactivated
// first, even when the pick is then ignored for want of a transaction, a pressed button or a
// channel.
void Adj_LevelsUI::OnGetColor(ColorExchange color)
{
    m_droppers.ReactivatePopup();
    WorkSpace* ws = m_edit.workspace;
    QAbstractButton* active = m_droppers.ActiveButton();
    if (!ws || !ws->InTransaction() || m_edit.finished || !active || m_current == kNoChannel)
        return;
    const ChannelSet masked = MaskedSet();
    // For Lab the whole set is read, whatever channels are in use, because PickLimits needs the L
    // value for each of them.
    const ChannelSet set = ChannelSetColorModel(masked) == 4 ? ChannelSet(LabSet) : masked;
    if (!set)
        return;
    const PixelFormat format(set, -3);
    float values[PixelFormat::MaxEntries] = {};
    color.toPixel(format, Zenfa::CMM::cProfile::ptr_t(), values);
    for (float& v : values)
        v = pickedValue(v);
    if (active == btnGrayPoint)
        PickGray(values, format);
    else
        PickLimits(active == btnBlackPoint, values, format);
    SetCustomPreset();
    ParamsToUI();
    emit DefferedUpdate();
}

// Makes the picked colour the input black or white level. Colour models 2 and 3 set several
// channels in one pick; the others change the current channel alone.
void Adj_LevelsUI::PickLimits(bool black, const float* values, const PixelFormat& format)
{
    const ChannelSet masked = MaskedSet();
    const int model = ChannelSetColorModel(masked);
    const auto value = [&](int id) {
        const std::uint32_t k = format.index(std::uint32_t(id));
        // A channel the format does not hold reads as 0 instead of indexing outside the values.
        return k == PixelFormat::NoIndex ? 0.0f : values[k];
    };
    const auto limited = [black](LevelsChannelData& r, float b) {
        if (black) {
            // A black pick of 250 / 255 is capped at 239 / 255, and a light level closer than 16 /
            // 255 is pushed up to 255 / 255. The white branch mirrors this: a pick of 5 / 255
            // becomes 16 / 255 and the dark level goes down to 0.
            r.SrcDark = std::min(b, kCap);
            r.SrcLight = r.SrcLight < r.SrcDark + kMargin ? r.SrcDark + kMargin : std::min(r.SrcLight, 1.0f);
        } else {
            r.SrcLight = std::max(b, kMargin);
            r.SrcDark = r.SrcDark < 0.0f ? 0.0f : std::min(r.SrcDark, r.SrcLight - kMargin);
        }
    };
    if (model == 2 || model == 3) {
        ChannelSet changed = masked;
        // Channel 8 is set apart: it changes alone while it is the current channel, and is
        // otherwise left out.
        if (model == 3)
            changed = m_current == 8 ? masked & channelBit(8) : masked & ~channelBit(8);
        for (int id = 1; id <= 12; ++id)
            if (changed & channelBit(std::uint32_t(id)))
                limited(Record(id), value(id));
        // The limits now sit in the single channels, so the composite record goes back to its
        // default and does not add a second correction.
        if (masked == RgbSet)
            Record(0) = LevelsChannelData();
        return;
    }
    // The plain rule; Lab takes the L value whatever its channel.
    if (format.index(std::uint32_t(m_current)) == PixelFormat::NoIndex)
        return;
    // This branch stores the level as picked, without the gap used above.
    const float b = value(model == 4 ? 9 : m_current);
    LevelsChannelData& r = Record(m_current);
    (black ? r.SrcDark : r.SrcLight) = b;
}

// Sets each channel's gamma so that the picked colour turns into a neutral grey. The common target
// is the root mean square of the channels: 0.6, 0.5 and 0.4 give about 0.507.
void Adj_LevelsUI::PickGray(const float* values, const PixelFormat& format)
{
    const ChannelSet masked = MaskedSet();
    if (masked != RgbSet && masked != CmykSet)
        return;
    float sum = 0.0f;
    for (std::uint32_t k = 0; k < format.count(); ++k)
        sum += values[k] * values[k];
    const float rms = std::sqrt(sum / float(format.count()));
    for (std::uint32_t k = 0; k < format.count(); ++k) {
        LevelsChannelData& r = Record(int(format.channelId(k)));
        // The picked value's place in the input range and the target's place in the output range.
        // The gamma below solves tOut ^ gamma = tIn: with both ranges 0 to 1 and a target of
        // 0.507, a value of 0.6 gets about 0.75 and 0.4 about 1.35. A tOut near 1 is excluded
        // because its logarithm, the divisor, approaches 0.
        const float tIn = (values[k] - r.SrcDark) / (r.SrcLight - r.SrcDark);
        const float tOut = (rms - r.DstDark) / (r.DstLight - r.DstDark);
        // A zero-width range gives no finite t: the neutral gamma then, never NaN.
        if (!std::isfinite(tIn) || !std::isfinite(tOut) || std::abs(tIn - tOut) <= 1e-6f || tIn <= 0.0f ||
            tOut <= 0.0f || std::abs(tOut - 1.0f) <= 1e-6f)
            r.Gamma = 1.0f;
        else
            r.Gamma = std::clamp(std::log(tIn) / std::log(tOut), 0.1f, 9.9f);
    }
}

void Adj_LevelsUI::OnAutoBtns()
{
    // Settings are loaded once per session, since start resets Algorithm to 0; later clicks use
    // the values in memory.
    if (m_auto.Algorithm == 0)
        LoadAutoParams(m_auto, kSettingsGroup);
    QObject* s = sender();
    if (s == btnAuto) {
        // A direct call, so the correction is finished when this returns. The sender is not an
        // options dialog then, and the slot uses m_auto.
        QMetaObject::invokeMethod(this, "OnGetAutoLevelsParams", Qt::DirectConnection);
        return;
    }
    if (s != btnAutoOptions)
        return;
    RunAutoOptions(this, m_auto, m_edit.params.Channels, kSettingsGroup, [this] { ParamsToUI(); });
    emit DefferedUpdate();
}

void Adj_LevelsUI::OnGetAutoLevelsParams()
{
    // Without histograms (an empty merged image) there is nothing to correct from.
    if (m_histograms.Empty())
        return;
    // The slot also serves the options dialog: when that is the sender, its current parameters are
    // used instead of m_auto.
    const auto* dialog = qobject_cast<const ACCOptionsDlg*>(sender());
    AutoColorCorrection(dialog ? dialog->params : m_auto, MaskedSet(), m_histograms.List(),
                        m_edit.params.Channels);
    if (m_current != 0)
        ParamsToUI();
    SetCustomPreset();
    emit DefferedUpdate();
}

void Adj_LevelsUI::SetCustomPreset()
{
    if (m_edit.bar)
        m_edit.bar->ActivatePreset(QStringLiteral("Custom"));
}

void Adj_LevelsUI::Preset_Activated(const QString& name)
{
    // Kept for the comparison below: ParamsToUI moves the channel list with its signals blocked,
    // so OnChannelsChanged does not run and the histogram has to be redrawn here.
    const int before = m_current;
    m_edit.Activate(name);
    ChooseCurrentChannel();
    ParamsToUI();
    // The view follows the channel the preset chose.
    if (m_current != before)
        UpdateHistogramView();
    emit DefferedUpdate();
}

void Adj_LevelsUI::Preset_GetParams(Presets::Preset::ptr_t& handle)
{
    LevelsRecord::Params p;
    p.Channels = WorkingMap();
    // Done on the preset's own map, so the working map keeps its records. If nothing remains,
    // ColorSpace becomes 0, which tells LevelsRecord::Load to read no channels.
    RemoveIdentityRecords(p.Channels);
    p.ColorSpace = p.Channels.empty() ? 0 : ChannelSetColorModel(MaskedSet());
    handle = Presets::Preset::ptr_t(new sPreset(p));
}

void Adj_LevelsUI::Preset_Validate(bool silence, const Presets::Preset* preset, bool& valid)
{
    // A null preset or one of another kind fails the cast and is invalid at once, before its
    // colour space is looked at.
    const auto* levels = dynamic_cast<const sPreset*>(preset);
    valid = levels && PresetColorSpaceFits(silence, levels->params.ColorSpace, MaskedSet());
}

} // namespace Zenfa::Document
