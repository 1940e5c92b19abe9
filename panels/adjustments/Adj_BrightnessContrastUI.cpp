/*
 * Builds two rows for real values and keeps them in step with the working parameters in m_edit. An
 * edit goes from a row's valueChanged to its slot, which stores the value and calls
 * m_edit.Changed; ParamsToUI goes the other way with the rows' signals blocked. The remaining
 * slots pass their call on to m_edit, and the pointer tests cover calls made before InitUI.
 */
#include "panels/adjustments/Adj_BrightnessContrastUI.h"

#include "frame/SignalsBlocker.h"
#include "panels/adjustments/PanelForm.h"
#include "widgets/ParamDbl.h"

#include <QCoreApplication>
#include <QVBoxLayout>

namespace Zenfa::Document {

using Zenfa::GUI::ParamDbl;

Adj_BrightnessContrastUI::Adj_BrightnessContrastUI(AdjustLayer* layer) : m_edit(layer) {}

Adj_BrightnessContrastUI::~Adj_BrightnessContrastUI()
{
    // Done in the destructor body because m_edit and the rows are still alive here.
    m_edit.Flush();
}

void Adj_BrightnessContrastUI::InitUI(bool withDefaults)
{
    QVBoxLayout* layout = beginAdjustmentForm(this, "Adj_BrightnessContrastUIClass", QSize(200, 36), 4,
                                              QMargins(4, 4, 4, 1), m_edit.bar);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_brightness = new ParamDbl(this);
    m_brightness->setObjectName(QStringLiteral("vBrightness"));
    layout->addWidget(m_brightness);
    m_contrast = new ParamDbl(this);
    m_contrast->setObjectName(QStringLiteral("vContrast"));
    layout->addWidget(m_contrast);
    retranslate();
    m_edit.Frame(*this, BrightnessContrastRecord::Adjustment::kTypeId, withDefaults);
    // Both rows get their precision and limits before the connections below, so a value adjusted
    // to fit the range is not taken for an edit.
    for (ParamDbl* row : {m_brightness, m_contrast}) {
        row->SetDecimals(1);
        row->SetRange(-200.0, 200.0);
    }
    connect(m_brightness, &ParamDbl::valueChanged, this, &Adj_BrightnessContrastUI::OnBrightnessChanged);
    connect(m_contrast, &ParamDbl::valueChanged, this, &Adj_BrightnessContrastUI::OnContrastChanged);
}

void Adj_BrightnessContrastUI::ParamsToUI()
{
    // One pointer stands for both, since InitUI creates the two rows together.
    if (!m_brightness)
        return;
    // Without the blocker, showing the brightness could run OnBrightnessChanged, and so
    // m_edit.Changed, before the contrast row has its new value.
    const Zenfa::SignalsBlocker blocker(QList<QObject*>{m_brightness, m_contrast});
    m_brightness->SetValue(realControlValue(m_edit.params.Brightness));
    m_contrast->SetValue(realControlValue(m_edit.params.Contrast));
}

void Adj_BrightnessContrastUI::retranslate()
{
    if (!m_brightness)
        return;
    m_brightness->SetText(QCoreApplication::translate("Adj_BrightnessContrastUIClass", "Brightness"));
    m_contrast->SetText(QCoreApplication::translate("Adj_BrightnessContrastUIClass", "Contrast"));
}

void Adj_BrightnessContrastUI::start(WorkSpace* WS)
{
    m_edit.Start(*this, WS);
}

void Adj_BrightnessContrastUI::accept(bool ok)
{
    m_edit.Accept(ok, this);
}

void Adj_BrightnessContrastUI::OnRestoreDefaults()
{
    m_edit.Defaults(*this);
}

void Adj_BrightnessContrastUI::OnLayerInvalidate()
{
    m_edit.Invalidate();
}

void Adj_BrightnessContrastUI::OnBrightnessChanged(double value)
{
    // An exact comparison: a signal that repeats the stored value ends here. With 12.5 stored,
    // another 12.5 does nothing, while 12.6 is stored and announced.
    if (m_edit.params.Brightness == value)
        return;
    m_edit.params.Brightness = value;
    m_edit.Changed(*this);
}

void Adj_BrightnessContrastUI::OnContrastChanged(double value)
{
    if (m_edit.params.Contrast == value)
        return;
    m_edit.params.Contrast = value;
    m_edit.Changed(*this);
}

void Adj_BrightnessContrastUI::SetCustomPreset()
{
    // The bar may be missing, in which case there is no preset name to switch.
    if (m_edit.bar)
        m_edit.bar->ActivatePreset(QStringLiteral("Custom"));
}

void Adj_BrightnessContrastUI::Preset_Activated(const QString& name)
{
    m_edit.Activated(*this, name);
}

void Adj_BrightnessContrastUI::Preset_GetParams(Presets::Preset::ptr_t& handle)
{
    m_edit.GetParams(handle);
}

} // namespace Zenfa::Document
