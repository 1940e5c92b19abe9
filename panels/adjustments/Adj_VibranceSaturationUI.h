/*
 * Declares a widget that keeps its editing state in one AdjustmentPanel and exposes the slots
 * which that template connects or calls by name.
 */
#pragma once
// The Vibrance/Saturation panel: two real rows, -100 to 100 with one decimal.

#include "document/Scriptable.h"
#include "panels/adjustments/AdjustmentPanel.h"
#include "panels/adjustments/PanelRecords.h"

namespace Zenfa::GUI {
class ParamDbl;
}

namespace Zenfa::Document {

class Adj_VibranceSaturationUI : public BaseAutomationUI {
    Q_OBJECT
public:
    using Edit = AdjustmentPanel<VibranceSaturationRecord>;
    using sPreset = Edit::sPreset;

    explicit Adj_VibranceSaturationUI(AdjustLayer* layer);
    ~Adj_VibranceSaturationUI() override;

    void InitUI(bool withDefaults);
    void ParamsToUI();
    const Edit::Params& WorkingParams() const { return m_edit.params; }
    // Null until the first change that differs from the layer's values has been written by
    // Invalidate.
    const Adjustment::ptr_t& EditedAdjustment() const { return m_edit.edited; }

signals:
    // Emitted by the steps in m_edit once params has changed; Start connects it to
    // OnLayerInvalidate.
    void DefferedUpdate();

public slots:
    void retranslate();
    void start(Zenfa::Document::WorkSpace* WS);
    void accept(bool ok);
    void OnRestoreDefaults();
    void OnLayerInvalidate();
    void OnVibranceChanged(double value);
    void OnSaturationChanged(double value);
    void SetCustomPreset();
    void Preset_Activated(const QString& name);
    void Preset_GetParams(Zenfa::Document::Presets::Preset::ptr_t& handle);

private:
    Edit m_edit;
    // Both rows are created in InitUI with this widget as parent, which deletes them; null before
    // that.
    Zenfa::GUI::ParamDbl* m_vibrance = nullptr;
    Zenfa::GUI::ParamDbl* m_saturation = nullptr;
};

} // namespace Zenfa::Document
