#pragma once
// The Black & White panel: the six mixer weights on the gray mixer, hue and saturation of the
// tint on the hue wheel; the coloration has no control of its own (a hidden row shows it).

#include "document/Scriptable.h"
#include "panels/adjustments/AdjustmentPanel.h"
#include "panels/adjustments/PanelRecords.h"

namespace Zenfa::GUI {
class GrayMixer;
class HueSaturationWidget;
class Param;
} // namespace Zenfa::GUI

namespace Zenfa::Document {

class Adj_BlackAndWhiteUI : public BaseAutomationUI {
    Q_OBJECT
public:
    using Edit = AdjustmentPanel<BlackAndWhiteRecord>;
    using sPreset = Edit::sPreset;

    explicit Adj_BlackAndWhiteUI(AdjustLayer* layer);
    ~Adj_BlackAndWhiteUI() override;

    void InitUI(bool withDefaults);
    void ParamsToUI();
    const Edit::Params& WorkingParams() const { return m_edit.params; }
    const Adjustment::ptr_t& EditedAdjustment() const { return m_edit.edited; }

signals:
    void DefferedUpdate();

public slots:
    void retranslate();
    void start(Zenfa::Document::WorkSpace* WS);
    void accept(bool ok);
    void OnRestoreDefaults();
    void OnLayerInvalidate();
    void OnParameterChanged();
    void SetCustomPreset();
    void Preset_Activated(const QString& name);
    void Preset_GetParams(Zenfa::Document::Presets::Preset::ptr_t& handle);

private:
    Edit m_edit;
    Zenfa::GUI::GrayMixer* m_mixer = nullptr;
    Zenfa::GUI::HueSaturationWidget* m_hueSat = nullptr;
    Zenfa::GUI::Param* m_coloration = nullptr;
};

} // namespace Zenfa::Document
