#include "panels/adjustments/Adj_PosterizeUI.h"

#include "frame/SignalsBlocker.h"
#include "panels/adjustments/PanelForm.h"
#include "widgets/Param.h"

#include <QCoreApplication>
#include <QVBoxLayout>

namespace Zenfa::Document {

using Zenfa::GUI::Param;

Adj_PosterizeUI::Adj_PosterizeUI(AdjustLayer* layer) : m_edit(layer) {}

Adj_PosterizeUI::~Adj_PosterizeUI()
{
    m_edit.Flush();
}

void Adj_PosterizeUI::InitUI(bool withDefaults)
{
    QVBoxLayout* layout = beginAdjustmentForm(this, "Adj_PosterizeUIClass", QSize(200, 36), 3,
                                              QMargins(4, 4, 4, 1), m_edit.bar);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setWindowTitle(QStringLiteral("Posterize"));
    m_sample = new Param(this);
    m_sample->setObjectName(QStringLiteral("vSample"));
    layout->addWidget(m_sample);
    m_simple = new Param(this);
    m_simple->setObjectName(QStringLiteral("vSimple"));
    layout->addWidget(m_simple);
    retranslate();
    m_edit.Frame(*this, PosterizeRecord::Adjustment::kTypeId, withDefaults);
    {
        const Zenfa::SignalsBlocker blocker(QList<QObject*>{m_sample, m_simple});
        m_sample->SetRange(1, 255);
        m_simple->SetRange(0, 8);
    }
    connect(m_sample, &Param::valueChanged, this, &Adj_PosterizeUI::OnParameterChanged);
    connect(m_simple, &Param::valueChanged, this, &Adj_PosterizeUI::OnParameterChanged);
}

void Adj_PosterizeUI::ParamsToUI()
{
    if (!m_sample)
        return;
    {
        const Zenfa::SignalsBlocker blocker(m_sample);
        m_sample->SetValue(m_edit.params.Sample);
    }
    const Zenfa::SignalsBlocker blocker(m_simple);
    m_simple->SetValue(m_edit.params.Simple);
}

void Adj_PosterizeUI::retranslate()
{
    if (!m_sample)
        return;
    m_sample->SetText(QCoreApplication::translate("Adj_PosterizeUIClass", "Sample"));
    m_simple->SetText(QCoreApplication::translate("Adj_PosterizeUIClass", "Simple"));
}

void Adj_PosterizeUI::start(WorkSpace* WS)
{
    m_edit.Start(*this, WS);
}

void Adj_PosterizeUI::accept(bool ok)
{
    m_edit.Accept(ok, this);
}

void Adj_PosterizeUI::OnRestoreDefaults()
{
    m_edit.Defaults(*this);
}

void Adj_PosterizeUI::OnLayerInvalidate()
{
    m_edit.Invalidate();
}

void Adj_PosterizeUI::OnParameterChanged(int value)
{
    if (sender() == m_sample)
        m_edit.params.Sample = value;
    else if (sender() == m_simple)
        m_edit.params.Simple = value;
    m_edit.Changed(*this);
}

void Adj_PosterizeUI::SetCustomPreset()
{
    if (m_edit.bar)
        m_edit.bar->ActivatePreset(QStringLiteral("Custom"));
}

void Adj_PosterizeUI::Preset_Activated(const QString& name)
{
    m_edit.Activated(*this, name);
}

void Adj_PosterizeUI::Preset_GetParams(Presets::Preset::ptr_t& handle)
{
    m_edit.GetParams(handle);
}

} // namespace Zenfa::Document
