/*
 * Keeps a set of controls and one working record, m_edit.params, in step. InitUI builds the
 * controls and connects them last; from then on a slot compares its control with the record,
 * stores a difference and only then calls m_edit.Changed. ParamsToUI goes the other way, from
 * record to controls. Starting, accepting, defaults and presets are handed on to m_edit, which
 * gets the panel itself where it has to call back.
 */
#include "panels/adjustments/PhotoFilterUI.h"

#include "panels/adjustments/PanelForm.h"
#include "widgets/Param.h"
#include "widgets/colorButton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Zenfa::Document {

using Zenfa::GUI::colorButton;
using Zenfa::GUI::Param;

namespace {

QString translated(const char* text)
{
    return QCoreApplication::translate("PhotoFilter", text);
}

} // namespace

PhotoFilterUI::PhotoFilterUI(AdjustLayer* layer) : m_edit(layer) {}

PhotoFilterUI::~PhotoFilterUI()
{
    // Runs while m_edit and the child widgets still exist; the children are deleted later, by the
    // base class.
    m_edit.Flush();
}

void PhotoFilterUI::InitUI(bool withDefaults)
{
    // Also fills m_edit.bar, which SetCustomPreset needs.
    QVBoxLayout* layout =
        beginAdjustmentForm(this, "PhotoFilter", QSize(321, 183), 2, QMargins(4, 4, 4, 4), m_edit.bar);
    auto* body = new QVBoxLayout();
    body->setObjectName(QStringLiteral("verticalLayout_3"));
    auto* grid = new QGridLayout();
    grid->setObjectName(QStringLiteral("gridLayout"));
    // In Qt -1 leaves a side unset, so only the top and bottom margins are fixed here.
    grid->setContentsMargins(-1, 5, -1, 5);
    m_rbFilter = new QRadioButton(this);
    m_rbFilter->setObjectName(QStringLiteral("rbFilter"));
    grid->addWidget(m_rbFilter, 0, 0);
    m_filter = new QComboBox(this);
    m_filter->setObjectName(QStringLiteral("cbFilter"));
    m_filter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_filter->setIconSize(QSize(0, 0));
    grid->addWidget(m_filter, 0, 1);
    m_rbColor = new QRadioButton(this);
    m_rbColor->setObjectName(QStringLiteral("rbColor"));
    grid->addWidget(m_rbColor, 1, 0);
    m_color = new colorButton(this);
    m_color->setObjectName(QStringLiteral("photoFilterColor"));
    m_color->setMinimumSize(54, 22);
    grid->addWidget(m_color, 1, 1);
    m_group = new QButtonGroup(this);
    m_group->setObjectName(QStringLiteral("bgFilterColor"));
    // The group is exclusive by default, so checking one button takes the other off.
    m_group->addButton(m_rbFilter, 0);
    m_group->addButton(m_rbColor, 1);
    body->addLayout(grid);
    auto* densityRow = new QHBoxLayout();
    densityRow->setObjectName(QStringLiteral("horizontalLayout_4"));
    m_density = new Param(this);
    m_density->setObjectName(QStringLiteral("vCoefLightness"));
    densityRow->addWidget(m_density);
    body->addLayout(densityRow);
    auto* luminosityRow = new QHBoxLayout();
    luminosityRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_luminosity = new QCheckBox(this);
    m_luminosity->setObjectName(QStringLiteral("chbPerserveLuminocity"));
    m_luminosity->setIconSize(QSize(0, 0));
    luminosityRow->addWidget(m_luminosity);
    luminosityRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    body->addLayout(luminosityRow);
    layout->addLayout(body);
    // The filter list is still empty here, so this call finds no items to rename; the items get
    // their translated text when they are added below.
    retranslate();

    m_edit.Frame(*this, Adjustment_PhotoFilter::kTypeId, withDefaults);
    // No control is connected to this panel's slots yet, so fitting the density to its range or
    // checking a button cannot write into the record.
    m_density->SetRange(1, 100);
    (m_edit.params.IsFilter ? m_rbFilter : m_rbColor)->setChecked(true);
    updateEnabled();
    m_filter->clear();
    // The first item added to an empty list becomes current. Were the list connected already, that
    // would store index 0 over the record's filter. The row number is kept as item data, by which
    // retranslate finds the item again.
    for (int row = 0; row < kPhotoFilterCount; ++row)
        m_filter->addItem(translated(PhotoFilterTable[row].name), row);
    connect(m_density, &Param::valueChanged, this, &PhotoFilterUI::OnCoefLightnessChanged);
    connect(m_group, &QButtonGroup::idToggled, this, &PhotoFilterUI::OnrbFilterOrColorChanged);
    connect(m_color, &colorButton::valueChanged, this, &PhotoFilterUI::OnColorChanged);
    connect(m_filter, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &PhotoFilterUI::OnPositionChanged);
    connect(m_luminosity, &QCheckBox::stateChanged, this, &PhotoFilterUI::OnchbPerserveLuminocityChanged);
}

void PhotoFilterUI::updateEnabled()
{
    // Exactly one of the two is enabled. The choice follows the record and not the buttons, so it
    // is right only once the record holds the new mode.
    m_filter->setEnabled(m_edit.params.IsFilter);
    m_color->setEnabled(!m_edit.params.IsFilter);
}

// The controls' own signals come back to the slots, which find the stored values equal.
void PhotoFilterUI::ParamsToUI()
{
    // The controls are null until InitUI has run; this one stands for them all.
    if (!m_rbFilter)
        return;
    const PhotoFilterParams& p = m_edit.params;
    // Qt ignores unchecking the checked button of an exclusive group. To go from filter to colour
    // the first call therefore does nothing, and the second makes the switch.
    m_rbFilter->setChecked(p.IsFilter);
    m_rbColor->setChecked(!p.IsFilter);
    m_density->SetValue(p.coef_lightness);
    // A stored index outside the list shows as no item. The slot ignores the resulting -1, so the
    // record keeps its stored number.
    m_filter->setCurrentIndex(p.filterColor >= 0 && p.filterColor < m_filter->count() ? p.filterColor : -1);
    m_luminosity->setChecked(p.preserve_luminosity);
    m_color->setColor(p.color1);
}

void PhotoFilterUI::retranslate()
{
    if (!m_rbFilter)
        return;
    setWindowTitle(QCoreApplication::translate("PhotoFilter", "Form"));
    m_rbFilter->setText(QCoreApplication::translate("PhotoFilter", "Filter"));
    m_rbColor->setText(QCoreApplication::translate("PhotoFilter", "Color"));
    m_color->setStatusTip(QCoreApplication::translate("PhotoFilter", "outlineForeground_HINT"));
    m_density->SetText(QCoreApplication::translate("PhotoFilter", "Lightness Coefficient"));
    m_luminosity->setText(QCoreApplication::translate("PhotoFilter", "Preserve Luminocity"));
    // Items are renamed in place, not rebuilt, so the current index stays and no edit is reported.
    for (int row = 0; row < kPhotoFilterCount; ++row) {
        const int item = m_filter->findData(row);
        if (item >= 0)
            m_filter->setItemText(item, translated(PhotoFilterTable[row].name));
    }
}

void PhotoFilterUI::start(WorkSpace* WS)
{
    m_edit.Start(*this, WS);
}

void PhotoFilterUI::accept(bool ok)
{
    m_edit.Accept(ok, this);
}

void PhotoFilterUI::OnRestoreDefaults()
{
    m_edit.Defaults(*this);
}

void PhotoFilterUI::OnLayerInvalidate()
{
    m_edit.Invalidate();
}

void PhotoFilterUI::OnCoefLightnessChanged(int value)
{
    if (m_edit.params.coef_lightness == value)
        return;
    m_edit.params.coef_lightness = value;
    m_edit.Changed(*this);
}

void PhotoFilterUI::OnrbFilterOrColorChanged(int, bool)
{
    // The exclusive group reports the button going off first, then the one coming on: the second
    // call enables the controls of the new mode.
    updateEnabled();
    // The buttons already show the new state at the first of the two reports, so that call stores
    // the mode and the second finds it equal: one switch gives one Changed.
    const bool filter = m_rbFilter->isChecked();
    if (m_edit.params.IsFilter == filter)
        return;
    m_edit.params.IsFilter = filter;
    m_edit.Changed(*this);
}

void PhotoFilterUI::OnColorChanged(int)
{
    // Read from the button as a QColor, the type the record holds, in place of the signal's
    // integer.
    const QColor colour = m_color->color();
    if (m_edit.params.color1 == colour)
        return;
    m_edit.params.color1 = colour;
    m_edit.Changed(*this);
}

void PhotoFilterUI::OnPositionChanged(int index)
{
    // A list that shows no item (a stored index it does not hold) is not an edit.
    if (index < 0 || m_edit.params.filterColor == index)
        return;
    m_edit.params.filterColor = index;
    m_edit.Changed(*this);
}

void PhotoFilterUI::OnchbPerserveLuminocityChanged(int)
{
    // The signal's argument is a Qt::CheckState, where checked is 2, so the box is asked for a
    // plain bool.
    const bool on = m_luminosity->isChecked();
    if (m_edit.params.preserve_luminosity == on)
        return;
    m_edit.params.preserve_luminosity = on;
    m_edit.Changed(*this);
}

void PhotoFilterUI::SetCustomPreset()
{
    // The same untranslated word that Presets::FindName returns for values matching no preset.
    if (m_edit.bar)
        m_edit.bar->ActivatePreset(QStringLiteral("Custom"));
}

void PhotoFilterUI::Preset_Activated(const QString& name)
{
    m_edit.Activated(*this, name);
}

void PhotoFilterUI::Preset_GetParams(Presets::Preset::ptr_t& handle)
{
    m_edit.GetParams(handle);
}

} // namespace Zenfa::Document
