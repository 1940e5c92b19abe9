/*
 * Builds a two-row slider form and ties it to the shared edit steps held in m_edit. A moved row
 * stores its value in m_edit.params and calls Changed, which emits DefferedUpdate; the connection
 * made in Start leads that to OnLayerInvalidate, which writes the record into the edited
 * adjustment. Start opens the transaction, calls InitUI and reads the layer's values before
 * ParamsToUI fills the rows, so start comes before any edit and accept ends it.
 */
#include "panels/adjustments/Adj_VibranceSaturationUI.h"

#include "frame/SignalsBlocker.h"
#include "panels/adjustments/PanelForm.h"
#include "widgets/ParamDbl.h"

#include <QCoreApplication>
#include <QVBoxLayout>

namespace Zenfa::Document {

using Zenfa::GUI::ParamDbl;

Adj_VibranceSaturationUI::Adj_VibranceSaturationUI(AdjustLayer* layer) : m_edit(layer) {}

Adj_VibranceSaturationUI::~Adj_VibranceSaturationUI()
{
    // Flush asks for the existing store only, so destroying a panel does not create and load one.
    m_edit.Flush();
}

void Adj_VibranceSaturationUI::InitUI(bool withDefaults)
{
    QVBoxLayout* layout = beginAdjustmentForm(this, "Adj_VibranceSaturationUIClass", QSize(200, 36), 4,
                                              QMargins(4, 4, 4, 1), m_edit.bar);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_vibrance = new ParamDbl(this);
    m_vibrance->setObjectName(QStringLiteral("vVibrance"));
    layout->addWidget(m_vibrance);
    m_saturation = new ParamDbl(this);
    m_saturation->setObjectName(QStringLiteral("vSaturation"));
    layout->addWidget(m_saturation);
    retranslate();
    m_edit.Frame(*this, VibranceSaturationRecord::Adjustment::kTypeId, withDefaults);
    // Decimals and range are set before the signals are connected, so a value change caused by
    // these calls cannot reach the handlers and alter the record.
    for (ParamDbl* row : {m_vibrance, m_saturation}) {
        row->SetDecimals(1);
        row->SetRange(-100.0, 100.0);
    }
    connect(m_vibrance, &ParamDbl::valueChanged, this, &Adj_VibranceSaturationUI::OnVibranceChanged);
    connect(m_saturation, &ParamDbl::valueChanged, this, &Adj_VibranceSaturationUI::OnSaturationChanged);
}

void Adj_VibranceSaturationUI::ParamsToUI()
{
    if (!m_vibrance)
        return;
    // Without the blocker, a row that shows a rounded value, say 12.3 for 12.34, could send it
    // back through its handler, changing the record and switching the bar to "Custom".
    const Zenfa::SignalsBlocker blocker(QList<QObject*>{m_vibrance, m_saturation});
    m_vibrance->SetValue(realControlValue(m_edit.params.Vibrance));
    m_saturation->SetValue(realControlValue(m_edit.params.Saturation));
}

void Adj_VibranceSaturationUI::retranslate()
{
    if (!m_vibrance)
        return;
    m_vibrance->SetText(QCoreApplication::translate("Adj_VibranceSaturationUIClass", "Vibrance"));
    m_saturation->SetText(QCoreApplication::translate("Adj_VibranceSaturationUIClass", "Saturation"));
}

void Adj_VibranceSaturationUI::start(WorkSpace* WS)
{
    m_edit.Start(*this, WS);
}

void Adj_VibranceSaturationUI::accept(bool ok)
{
    m_edit.Accept(ok, this);
}

void Adj_VibranceSaturationUI::OnRestoreDefaults()
{
    m_edit.Defaults(*this);
}

void Adj_VibranceSaturationUI::OnLayerInvalidate()
{
    m_edit.Invalidate();
}

void Adj_VibranceSaturationUI::OnVibranceChanged(double value)
{
    // An unchanged value must not select "Custom" or ask for a redraw.
    if (m_edit.params.Vibrance == value)
        return;
    m_edit.params.Vibrance = value;
    m_edit.Changed(*this);
}

void Adj_VibranceSaturationUI::OnSaturationChanged(double value)
{
    if (m_edit.params.Saturation == value)
        return;
    m_edit.params.Saturation = value;
    m_edit.Changed(*this);
}

void Adj_VibranceSaturationUI::SetCustomPreset()
{
    if (m_edit.bar)
        m_edit.bar->ActivatePreset(QStringLiteral("Custom"));
}

void Adj_VibranceSaturationUI::Preset_Activated(const QString& name)
{
    m_edit.Activated(*this, name);
}

void Adj_VibranceSaturationUI::Preset_GetParams(Presets::Preset::ptr_t& handle)
{
    m_edit.GetParams(handle);
}

} // namespace Zenfa::Document
