/*
 * Builds the black and white form in code and carries values both ways between its widgets and the
 * working parameters in m_edit. ParamsToUI writes the parameters to the widgets with their signals
 * blocked; OnParameterChanged reads back just the widget that emitted, then calls m_edit.Changed.
 * Start, accept, defaults and presets are handed on to m_edit. The widgets exist only once InitUI
 * has run, which is why ParamsToUI and retranslate test a pointer first.
 */
#include "panels/adjustments/Adj_BlackAndWhiteUI.h"

#include "frame/SignalsBlocker.h"
#include "panels/adjustments/PanelForm.h"
#include "widgets/GrayMixer.h"
#include "widgets/HueSaturationWidget.h"
#include "widgets/Param.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace Zenfa::Document {

using Zenfa::GUI::GrayMixer;
using Zenfa::GUI::HueSaturationWidget;
using Zenfa::GUI::Param;

Adj_BlackAndWhiteUI::Adj_BlackAndWhiteUI(AdjustLayer* layer) : m_edit(layer) {}

Adj_BlackAndWhiteUI::~Adj_BlackAndWhiteUI()
{
    // Flushed in the destructor body, while the other members and the child widgets still exist;
    // Qt deletes the children later, in the base destructor.
    m_edit.Flush();
}

void Adj_BlackAndWhiteUI::InitUI(bool withDefaults)
{
    QVBoxLayout* layout = beginAdjustmentForm(this, "Adj_BlackAndWhiteUIClass", QSize(478, 140), 2,
                                              QMargins(4, 3, 4, 1), m_edit.bar);
    setMinimumWidth(270);
    auto* row = new QHBoxLayout();
    row->setObjectName(QStringLiteral("horizontalLayout_2"));
    row->setSpacing(0);
    m_mixer = new GrayMixer(this);
    m_mixer->setObjectName(QStringLiteral("vGrayMixer"));
    m_mixer->setMinimumHeight(115);
    row->addWidget(m_mixer);
    auto* side = new QVBoxLayout();
    side->setObjectName(QStringLiteral("verticalLayout_2"));
    side->setSpacing(0);
    side->setContentsMargins(5, 1, 5, 1);
    m_hueSat = new HueSaturationWidget(this);
    m_hueSat->setObjectName(QStringLiteral("vHueSat"));
    m_hueSat->setMinimumHeight(50);
    side->addWidget(m_hueSat);
    m_coloration = new Param(this);
    m_coloration->setObjectName(QStringLiteral("paramColoration"));
    m_coloration->SetRange(0, 80);
    m_coloration->hide();
    side->addWidget(m_coloration);
    row->addLayout(side);
    layout->addLayout(row);
    // Has to follow the creation of the row, since retranslate skips a null m_coloration and the
    // text would stay unset.
    retranslate();
    m_edit.Frame(*this, BlackAndWhiteRecord::Adjustment::kTypeId, withDefaults);
    // Connected last, so that nothing set while the form is built arrives as an edit. The
    // coloration row gets no connection: its value goes out to the row and does not come back.
    connect(m_mixer, &GrayMixer::changed, this, &Adj_BlackAndWhiteUI::OnParameterChanged);
    connect(m_hueSat, &HueSaturationWidget::changed, this, &Adj_BlackAndWhiteUI::OnParameterChanged);
}

void Adj_BlackAndWhiteUI::ParamsToUI()
{
    if (!m_mixer)
        return;
    // Blocks all three at once; a changed signal from a setter would otherwise reach
    // OnParameterChanged and count as an edit by the user.
    const Zenfa::SignalsBlocker blocker(QList<QObject*>{m_mixer, m_hueSat, m_coloration});
    m_mixer->setValues(m_edit.params.MixerParams);
    m_hueSat->setHueSaturation(m_edit.params.Hue, m_edit.params.Saturation);
    m_coloration->SetValue(truncatedControlValue(m_edit.params.Coloration));
}

void Adj_BlackAndWhiteUI::retranslate()
{
    if (m_coloration)
        m_coloration->SetText(QCoreApplication::translate("Adj_BlackAndWhiteUIClass", "Coloration"));
}

void Adj_BlackAndWhiteUI::start(WorkSpace* WS)
{
    m_edit.Start(*this, WS);
}

void Adj_BlackAndWhiteUI::accept(bool ok)
{
    m_edit.Accept(ok, this);
}

void Adj_BlackAndWhiteUI::OnRestoreDefaults()
{
    m_edit.Defaults(*this);
}

void Adj_BlackAndWhiteUI::OnLayerInvalidate()
{
    m_edit.Invalidate();
}

void Adj_BlackAndWhiteUI::OnParameterChanged()
{
    // The sender decides what is read, so an edit on the wheel leaves the six weights as they are.
    // Hue and saturation share one signal and are taken together.
    if (sender() == m_mixer) {
        m_edit.params.MixerParams = m_mixer->values();
    } else if (sender() == m_hueSat) {
        m_edit.params.Hue = m_hueSat->hue();
        m_edit.params.Saturation = m_hueSat->saturation();
    }
    m_edit.Changed(*this);
}

void Adj_BlackAndWhiteUI::SetCustomPreset()
{
    if (m_edit.bar)
        m_edit.bar->ActivatePreset(QStringLiteral("Custom"));
}

void Adj_BlackAndWhiteUI::Preset_Activated(const QString& name)
{
    m_edit.Activated(*this, name);
}

void Adj_BlackAndWhiteUI::Preset_GetParams(Presets::Preset::ptr_t& handle)
{
    m_edit.GetParams(handle);
}

} // namespace Zenfa::Document
