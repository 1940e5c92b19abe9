/*
 * Shows a layer's blend mode, opacity, channels and blend-if ranges, and writes the user's changes
 * into the working copy of an open transaction. The constructor fills the widgets from the layer,
 * start assigns the channel boxes and opens the transaction, and accept closes it. Between the
 * two, each handler compares the new value with the current one, lets the Ensure methods provide
 * private copies to write to, and then has the layer invalidated and the changes applied. The
 * layer given at construction stays the baseline that accept compares against, while the current
 * handles follow the edited copies.
 */
#include "panels/CombinerUI.h"

#include "panels/BlendModeCombo.h"

#include "document/DocumentData.h"
#include "frame/SettingsGroup.h"
#include "frame/SettingsMap.h"
#include "pixels/DataTypes.h"
#include "widgets/Param.h"
#include "widgets/RangeGradientSlider.h"
#include "workspace/WorkSpace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Zenfa::Document {

using DataStorage::ChannelSet;
using GUI::Param;
using GUI::RangeGradientSlider;

namespace {

// Bits 1 to 12 are set and bit 0 is clear. The mask limits which channels go into the recorded
// command.
constexpr ChannelSet kColourIds = 0x1FFE;
constexpr int kBoxCount = 4;

// Channel ids 1 to 11 as the boxes name them.
const char* const kChannelLetters[] = {"Gray", "R", "G", "B", "C", "M", "Y", "K", "L", "A", "B"};

// Provides tr() in the context "CombinerUIClass", the same one the QT_TRANSLATE_NOOP marks below
// use; the two must stay equal for the letters to be translated.
struct CombinerForm {
    Q_DECLARE_TR_FUNCTIONS(CombinerUIClass)
};

// A handle position on the 0..255 scale, rounded as the ranges are stored.
std::uint8_t rangeValue(float position)
{
    // Adding 0.5 before cutting rounds to the nearest value: position 0.5 gives 127.5 + 0.5 = 128.
    // A stored 100, shown at 100/255, comes back as 100.
    const float v = std::trunc(position * 255.0f + 0.5f);
    // A position outside 0..1 (or NaN) would not fit the byte.
    return std::uint8_t(v >= 0.0f ? std::min(v, 255.0f) : 0.0f);
}

void setSlider(RangeGradientSlider* slider, const BlendIfRange& range)
{
    // The handles take the range's fields in ascending order, MinBeg, MinEnd, MaxBeg, MaxEnd.
    // OnCombinerFilterChanged reads them back by the same indexes, so both must change together.
    slider->SetPaired(true);
    const float scale = 1.0f / 255.0f;
    slider->SetValues(
        {range.MinBeg * scale, range.MinEnd * scale, range.MaxBeg * scale, range.MaxEnd * scale});
    slider->SetHandleColors(0, Qt::white, Qt::black);
    slider->SetHandleColors(1, Qt::white, Qt::black);
    slider->SetHandleColors(2, Qt::darkGray, Qt::black);
    slider->SetHandleColors(3, Qt::darkGray, Qt::black);
}

QString rangeText(std::uint8_t a, std::uint8_t b)
{
    // A closed pair shows as one number, such as "40", and a split one as both, such as "40 / 60".
    return a == b ? QString::number(a) : QStringLiteral("%1 / %2").arg(a).arg(b);
}

} // namespace

// The panel's widgets and layouts. The pointers don't own them: Qt's parent and child tree does,
// and deleting the form frees the struct alone.
struct CombinerUI::Form {
    QVBoxLayout* verticalLayout = nullptr;
    QGroupBox* groupBox_General = nullptr;
    QGridLayout* gridLayout_General = nullptr;
    QLabel* label_BlendMode = nullptr;
    QComboBox* cbBlendMode = nullptr;
    Param* slOpacity = nullptr;
    QFrame* line = nullptr;
    QLabel* label_Channels = nullptr;
    QCheckBox* checkBoxCh[kBoxCount] = {};
    QGroupBox* groupBoxBlendIf = nullptr;
    QGridLayout* gridLayout_BlendIf = nullptr;
    QLabel* label_ThisLayer = nullptr;
    QLabel* vThisLayerMin = nullptr;
    QLabel* vThisLayerMax = nullptr;
    RangeGradientSlider* slThisLayer = nullptr;
    QLabel* label_UnderLayer = nullptr;
    QLabel* vUnderLayerMin = nullptr;
    QLabel* vUnderLayerMax = nullptr;
    RangeGradientSlider* slUnderLayer = nullptr;

    static QGridLayout* grid(QGroupBox* box, const char* name)
    {
        auto* layout = new QGridLayout(box);
        layout->setObjectName(QString::fromLatin1(name));
        layout->setSpacing(4);
        layout->setContentsMargins(4, 4, 4, 4);
        return layout;
    }

    template <class W> static W* make(QWidget* parent, const char* name)
    {
        auto* w = new W(parent);
        w->setObjectName(QString::fromLatin1(name));
        return w;
    }

    // A new widget of the layout's group box, in the grid at row and column.
    template <class W>
    static W* place(QGridLayout* layout, const char* name, int row, int column, int span = 1)
    {
        // The layout was constructed on its group box, so its parent widget is that box and the
        // new widget becomes the box's child.
        W* w = make<W>(layout->parentWidget(), name);
        layout->addWidget(w, row, column, 1, span);
        return w;
    }

    void setupUi(QWidget* panel)
    {
        if (panel->objectName().isEmpty())
            panel->setObjectName(QStringLiteral("CombinerUIClass"));
        panel->resize(277, 190);
        panel->setMinimumSize(230, 190);
        panel->setSizePolicy(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum));

        verticalLayout = new QVBoxLayout(panel);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSpacing(4);
        verticalLayout->setContentsMargins(4, 4, 4, 4);

        groupBox_General = make<QGroupBox>(panel, "groupBox_General");
        groupBox_General->setFlat(true);
        gridLayout_General = grid(groupBox_General, "gridLayout_General");
        label_BlendMode = place<QLabel>(gridLayout_General, "label_BlendMode", 0, 0);
        cbBlendMode = place<QComboBox>(gridLayout_General, "cbBlendMode", 0, 1, 6);
        cbBlendMode->setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed));
        // The mode items carry empty icons, so no room is kept for any.
        cbBlendMode->setIconSize(QSize(0, 0));
        slOpacity = place<Param>(gridLayout_General, "slOpacity", 1, 0, 7);
        line = place<QFrame>(gridLayout_General, "line", 2, 0, 7);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        label_Channels = place<QLabel>(gridLayout_General, "label_Channels", 4, 0);
        const char* const boxNames[kBoxCount] = {"checkBoxCh1", "checkBoxCh2", "checkBoxCh3", "checkBoxCh4"};
        for (int i = 0; i < kBoxCount; ++i)
            checkBoxCh[i] = place<QCheckBox>(gridLayout_General, boxNames[i], 4, i + 1);
        verticalLayout->addWidget(groupBox_General);

        groupBoxBlendIf = make<QGroupBox>(panel, "groupBoxBlendIf");
        groupBoxBlendIf->setFlat(true);
        gridLayout_BlendIf = grid(groupBoxBlendIf, "gridLayout_BlendIf");
        label_ThisLayer = place<QLabel>(gridLayout_BlendIf, "label_ThisLayer", 0, 0);
        vThisLayerMin = place<QLabel>(gridLayout_BlendIf, "vThisLayerMin", 0, 1);
        vThisLayerMax = place<QLabel>(gridLayout_BlendIf, "vThisLayerMax", 0, 2);
        slThisLayer = place<RangeGradientSlider>(gridLayout_BlendIf, "slThisLayer", 1, 0, 3);
        slThisLayer->setMinimumHeight(13);
        label_UnderLayer = place<QLabel>(gridLayout_BlendIf, "label_UnderLayer", 2, 0);
        vUnderLayerMin = place<QLabel>(gridLayout_BlendIf, "vUnderLayerMin", 2, 1);
        vUnderLayerMax = place<QLabel>(gridLayout_BlendIf, "vUnderLayerMax", 2, 2);
        slUnderLayer = place<RangeGradientSlider>(gridLayout_BlendIf, "slUnderLayer", 3, 0, 3);
        slUnderLayer->setMinimumHeight(13);
        verticalLayout->addWidget(groupBoxBlendIf);

        // Comes last, because it sets texts through the pointers filled above.
        retranslateUi();
    }

    void retranslateUi()
    {
        groupBox_General->setTitle(CombinerForm::tr("General"));
        label_BlendMode->setText(CombinerForm::tr("Blend Mode"));
        slOpacity->SetText(CombinerForm::tr("Opacity"));
        label_Channels->setText(CombinerForm::tr("Channels"));
        // Placeholder letters; start replaces the text of each box it uses and hides the rest.
        const char* const letters[kBoxCount] = {
            QT_TRANSLATE_NOOP("CombinerUIClass", "C"), QT_TRANSLATE_NOOP("CombinerUIClass", "M"),
            QT_TRANSLATE_NOOP("CombinerUIClass", "I"), QT_TRANSLATE_NOOP("CombinerUIClass", "K")};
        for (int i = 0; i < kBoxCount; ++i)
            checkBoxCh[i]->setText(CombinerForm::tr(letters[i]));
        groupBoxBlendIf->setTitle(CombinerForm::tr("Blend If"));
        label_ThisLayer->setText(CombinerForm::tr("This Layer"));
        label_UnderLayer->setText(CombinerForm::tr("Underlying Layer"));
        // These stand only until the constructor writes the actual ranges.
        for (QLabel* value : {vThisLayerMin, vThisLayerMax, vUnderLayerMin, vUnderLayerMax})
            value->setText(CombinerForm::tr("255 / 255"));
    }
};

// Works without a layer as well: the panel then shows Normal, full opacity and default-constructed
// ranges. Each control gets its value before its signal is connected, so showing the layer's state
// doesn't run the edit handlers.
CombinerUI::CombinerUI(Layer* owner, QWidget* parent)
    : BaseAutomationUI(parent), ui(std::make_unique<Form>()), layer(owner), currentLayer(owner)
{
    if (layer) {
        currentCombiner = layer->Combiner();
        currentFilter = layer->CombinerFilter();
    }
    ui->setupUi(this);

    const bool group = layer && layer->Kind() == Layer::GroupKind;
    FillBlendModeCombo(ui->cbBlendMode, group, false,
                       currentCombiner ? currentCombiner->Mode() : defaultMode());
    connect(ui->cbBlendMode, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CombinerUI::OnBlendModeChanged);

    // The range has to be set first, since the value below is scaled by Maximum(). With 100 as the
    // maximum, an opacity of 0.333 is shown as 33; the layer keeps its exact value until the user
    // moves the slider.
    ui->slOpacity->SetRange(0, 100);
    const float opacity = currentCombiner ? currentCombiner->OpacityCoeff() : 1.0f;
    ui->slOpacity->SetValue(int(std::lround(opacity * float(ui->slOpacity->Maximum()))));
    connect(ui->slOpacity, &Param::valueChanged, this, &CombinerUI::OnOpacityChanged);

    const BlendIfRange neutral;
    const BlendIfRange& thisRange = currentFilter ? currentFilter->ThisLayer : neutral;
    const BlendIfRange& underRange = currentFilter ? currentFilter->UnderlyingLayer : neutral;
    setSlider(ui->slThisLayer, thisRange);
    UpdateRangeLabels(ui->vThisLayerMin, ui->vThisLayerMax, thisRange);
    connect(ui->slThisLayer, &RangeGradientSlider::defferedValueChanged, this,
            &CombinerUI::OnCombinerFilterChanged);
    setSlider(ui->slUnderLayer, underRange);
    UpdateRangeLabels(ui->vUnderLayerMin, ui->vUnderLayerMax, underRange);
    connect(ui->slUnderLayer, &RangeGradientSlider::defferedValueChanged, this,
            &CombinerUI::OnCombinerFilterChanged);
}

// Defined here because deleting the Form needs its complete type, which the header only declares.
CombinerUI::~CombinerUI() = default;

int CombinerUI::defaultMode() const
{
    return layer && layer->Kind() == Layer::GroupKind ? BlendPassThrough : BlendNormal;
}

void CombinerUI::UpdateRangeLabels(QLabel* low, QLabel* high, const BlendIfRange& range)
{
    low->setText(rangeText(range.MinBeg, range.MinEnd));
    high->setText(rangeText(range.MaxBeg, range.MaxEnd));
}

// Walks the channel ids upwards and gives each channel of the document the next free box. A
// document with ids 2, 3 and 4 gets boxes R, G and B, and the fourth is hidden. Without a document
// no channel is found and all four boxes are hidden.
void CombinerUI::start(WorkSpace* WS)
{
    workSpace = WS;
    if (!WS)
        return;
    const DocumentData::ptr_t& document = WS->Document();
    const ChannelSet channels = document ? document->Channels() : 0;
    int next = 0;
    for (std::uint32_t id = 1; id <= 11 && next < kBoxCount; ++id) {
        if (!(channels & DataStorage::channelBit(id)))
            continue;
        QCheckBox* box = ui->checkBoxCh[next++];
        box->setChecked(layer && (layer->ChannelMask() & DataStorage::channelBit(id)));
        box->setText(QString::fromLatin1(kChannelLetters[id - 1]));
        // OnChannelsChanged reads this id back to learn which channel the box stands for. The
        // state was set before the connection below, so it isn't reported as an edit.
        box->setProperty("channelType", int(id));
        connect(box, &QCheckBox::stateChanged, this, &CombinerUI::OnChannelsChanged);
    }
    for (int i = next; i < kBoxCount; ++i)
        ui->checkBoxCh[i]->hide();
    WS->BeginTransaction(QStringLiteral("Blend Property"), QString(), 18);
    transactionOpen = true;
}

bool CombinerUI::editable() const
{
    // The flag alone isn't enough: the transaction may have been ended elsewhere, and the work
    // space may be gone, in which case the QPointer is null.
    return transactionOpen && layer && workSpace && workSpace->InTransaction();
}

// Makes layerForEdit and combinerForEdit point at objects the panel may write to, and that are in
// the working copy now. Handlers call it only once they know that the value differs, so an edit
// without effect makes no copies.
bool CombinerUI::EnsureCombinerForEdit()
{
    DocumentData::ptr_t* document = workSpace->DocumentForEdit();
    // Compares identity, not content: the id may still exist while another object has taken the
    // layer's place. The combiner and filter belong to the dropped layer, so the three handles are
    // reset together.
    if (layerForEdit && (!*document || (*document)->FindLayer(layer->Id()) != layerForEdit)) {
        layerForEdit.reset();
        combinerForEdit.reset();
        filterForEdit.reset();
    }
    // combinerForEdit is set only while layerForEdit is, so the layer can be dereferenced here. A
    // combiner replaced on the same layer fails the comparison and is cloned again below.
    if (combinerForEdit && layerForEdit->Combiner() == combinerForEdit)
        return true;
    if (!layerForEdit) {
        // The handle is a reference, so the null test sees the slot as DetachForWrite left it.
        Layer::ptr_t& handle = workSpace->LayerForEdit(*document, layer->Id(), 0);
        Scriptable::DetachForWrite(handle);
        if (!handle)
            return false;
        layerForEdit = handle;
        currentLayer = handle;
    }
    // The layer taken for edit shares its combiner with the layer as it was before the transaction,
    // which the undo step keeps (after a replacement, with the layer the panel edited before): the
    // panel edits a copy of its own.
    if (const LayerCombinerHandle& shared = layerForEdit->Combiner()) {
        combinerForEdit = LayerCombinerHandle(shared->Clone());
    } else {
        // The mode the panel shows for a layer without a combiner, so that an opacity, channel or
        // blend-if edit does not switch a group from Pass Through to Normal.
        combinerForEdit = LayerCombinerHandle(new LayerCombiner);
        combinerForEdit->SetMode(defaultMode());
    }
    layerForEdit->SetCombiner(combinerForEdit);
    // From here on the handlers compare new values with the edited combiner instead of the one the
    // panel opened with.
    currentCombiner = combinerForEdit;
    return true;
}

bool CombinerUI::EnsureFilterForEdit()
{
    // Runs first because it provides layerForEdit. On a layer without a combiner, a blend-if edit
    // therefore gives it one too.
    if (!EnsureCombinerForEdit())
        return false;
    if (filterForEdit && layerForEdit->CombinerFilter() == filterForEdit)
        return true;
    // As with the combiner, a filter already on the layer is shared with the layer before the
    // transaction.
    if (const LayerCombinerFilterHandle& shared = layerForEdit->CombinerFilter())
        filterForEdit = LayerCombinerFilterHandle(new LayerCombinerFilter(*shared));
    else
        filterForEdit = LayerCombinerFilterHandle(new LayerCombinerFilter);
    layerForEdit->SetCombinerFilter(filterForEdit);
    currentFilter = filterForEdit;
    return true;
}

void CombinerUI::OnBlendModeChanged(int index)
{
    // A combo reports index -1 when nothing is selected; there is no mode to read then.
    if (!editable() || index < 0)
        return;
    const int mode = ui->cbBlendMode->itemData(index, Qt::UserRole).toInt();
    // Read before EnsureCombinerForEdit, and needed again below to notice a change away from
    // Dissolve.
    const int old = currentCombiner ? currentCombiner->Mode() : defaultMode();
    if (mode == old || !EnsureCombinerForEdit())
        return;
    combinerForEdit->SetMode(mode);
    // Dissolve on either side of the change selects -3, the value blend-if edits pass as well; a
    // change between other modes passes -2.
    const bool dissolve = mode == BlendDissolve || old == BlendDissolve;
    workSpace->InvalidateLayer(layer->Id(), dissolve ? -3 : -2);
    workSpace->ApplyChanges(128);
}

void CombinerUI::OnOpacityChanged(int value)
{
    if (!editable())
        return;
    // Turns the slider's steps back into a coefficient: 37 of 100 gives 0.37.
    const float opacity = std::clamp(float(value) / float(ui->slOpacity->Maximum()), 0.0f, 1.0f);
    const float old = currentCombiner ? currentCombiner->OpacityCoeff() : 1.0f;
    // Differences up to one millionth count as no change, so float rounding alone doesn't start an
    // edit.
    if (std::fabs(opacity - old) <= 1e-6f || !EnsureCombinerForEdit())
        return;
    combinerForEdit->SetOpacityCoeff(opacity);
    // Unlike a mode change, this names the alpha channel alone.
    workSpace->InvalidateLayerChannels(layer->Id(), -2, DataStorage::channelBit(DataStorage::ChannelAlpha));
    workSpace->ApplyChanges(128);
}

// Serves all channel boxes and finds the one that changed through sender(), so it has to be run by
// a box's signal; a direct call finds no box and returns.
void CombinerUI::OnChannelsChanged()
{
    auto* box = qobject_cast<QCheckBox*>(sender());
    if (!box || !editable())
        return;
    const std::uint32_t id = std::uint32_t(box->property("channelType").toInt());
    // A box without the property converts to 0 and is turned away here, which also keeps the id
    // within the channel table.
    if (id < 1 || id > 11)
        return;
    const ChannelSet bit = DataStorage::channelBit(id);
    // currentLayer becomes the edited layer after the first edit, so toggles add up: unticking G
    // and then B starts the second step from a mask already without G.
    const ChannelSet before = currentLayer->ChannelMask();
    const ChannelSet mask = box->isChecked() ? before | bit : before & ~bit;
    // The mask lives on the layer, not the combiner; the call is made for the layerForEdit it
    // provides.
    if (mask == before || !EnsureCombinerForEdit())
        return;
    layerForEdit->SetChannelMask(mask);
    workSpace->InvalidateLayerChannels(layer->Id(), -2, bit);
    workSpace->ApplyChanges(192);
}

void CombinerUI::OnCombinerFilterChanged()
{
    auto* slider = qobject_cast<RangeGradientSlider*>(sender());
    if (!slider || !editable())
        return;
    const bool thisLayer = slider == ui->slThisLayer;
    std::uint8_t b[4];
    for (int i = 0; i < 4; ++i)
        b[i] = rangeValue(slider->Value(i));
    // Puts the bounds in ascending order by lowering from the top, so each step must see the one
    // above already settled. 10, 200, 150, 255 becomes 10, 150, 150, 255.
    b[2] = std::min(b[2], b[3]);
    b[1] = std::min(b[1], b[2]);
    b[0] = std::min(b[0], b[1]);
    BlendIfRange range;
    range.MinBeg = b[0];
    range.MinEnd = b[1];
    range.MaxBeg = b[2];
    range.MaxEnd = b[3];
    if (thisLayer)
        UpdateRangeLabels(ui->vThisLayerMin, ui->vThisLayerMax, range);
    else
        UpdateRangeLabels(ui->vUnderLayerMin, ui->vUnderLayerMax, range);

    // A layer without a filter is compared with a default range, so a range equal to it creates no
    // filter.
    const BlendIfRange neutral;
    // The reference may point into currentFilter, which EnsureFilterForEdit replaces. It is
    // therefore compared first and must not be read after that call.
    const BlendIfRange& old =
        currentFilter ? (thisLayer ? currentFilter->ThisLayer : currentFilter->UnderlyingLayer) : neutral;
    if (range == old || !EnsureFilterForEdit())
        return;
    (thisLayer ? filterForEdit->ThisLayer : filterForEdit->UnderlyingLayer) = range;
    workSpace->InvalidateLayer(layer->Id(), -3);
    workSpace->ApplyChanges(128);
}

void CombinerUI::accept(bool apply)
{
    if (!transactionOpen || !workSpace)
        return;
    // Cleared before anything else, so a second call returns at once and the handlers refuse edits
    // while the transaction is being closed.
    transactionOpen = false;
    // A transaction someone else ended is not ended again: that would pop another busy state.
    if (!workSpace->InTransaction())
        return;

    bool channelsChanged = false;
    bool combinerChanged = false;
    bool filterChanged = false;
    bool filterRemoved = false;
    if (layerForEdit) {
        // layer is still the object from before the transaction and layerForEdit the edited one,
        // so a value changed and then set back counts as unchanged.
        channelsChanged = layer->ChannelMask() != layerForEdit->ChannelMask();
        combinerChanged =
            combinerForEdit && (!layer->Combiner() || !layer->Combiner()->IsEqual(*combinerForEdit));
        // An edited filter that ended up neutral is taken off the layer, so that it isn't
        // committed.
        if (filterForEdit && filterForEdit->isNeutral()) {
            filterForEdit.reset();
            layerForEdit->SetCombinerFilter(LayerCombinerFilterHandle());
        }
        const LayerCombinerFilter* old = layer->CombinerFilter().get();
        if (old && old->isNeutral())
            old = nullptr;
        filterChanged = bool(old) != bool(filterForEdit) || (old && *old != *filterForEdit);
        filterRemoved = old && !filterForEdit;
    }
    // Accepting without a difference cancels as well, which leaves no empty undo step.
    if (!apply || !(channelsChanged || combinerChanged || filterChanged)) {
        workSpace->CancelTransaction();
        return;
    }
    if (recording) {
        SettingsMap store;
        SettingsGroupRW root(&store, QString());
        if (combinerChanged)
            combinerForEdit->Save(root);
        if (channelsChanged) {
            SettingsGroupRW channels(root, QStringLiteral("BlendChannels"));
            // The mask is limited to kColourIds, so bits outside 1 to 12 don't reach the command.
            DataStorage::channelMaskText(layerForEdit->ChannelMask() & kColourIds, channels);
        }
        if (filterChanged && filterForEdit)
            filterForEdit->Save(root);
        if (filterRemoved) {
            SettingsGroupRW filter(root, QStringLiteral("CombinerFilter"));
            filter.setValue(QStringLiteral("remove"), true);
        }
        // Sent before the commit. The settings are local to this block, so the pointer is good
        // only during the emit and a receiver must not keep it.
        emit WriteCommand("SetLayerBlendParams", workSpace.data(), &root);
    }
    workSpace->CommitTransaction();
}

} // namespace Zenfa::Document
